// The page's saves: the game keeps its preference file in /data (XDG_DATA_HOME), a folder on the
// browser's IndexedDB. It is loaded before main runs and copied back whenever a frame's commit
// wrote it (Module.creaseSave, called by the game) and at once when the page is hidden or closed.
//
// A copy to IndexedDB takes a few turns of the event loop, and a tab closed meanwhile loses it. So
// each save also leaves the whole file (small, and complete after the game's checkpoint) in
// localStorage, which is written at once; at the next load the newer of the two is used.
//
// Only one tab writes: the first to take the "crease-saves" lock. A second tab plays from the saves
// as they were when it opened and keeps nothing, so two tabs never write over each other's file.
//
// Module.creaseStorage tells the page and its tests how it went: state "loading", "ok" or
// "unavailable" (no storage at all, as in some private windows); owner (whether this tab
// writes); pushes (copies that reached IndexedDB); failed (the last copy failed, as when the
// storage is full); restored (this load took the localStorage copy, newer than IndexedDB's).
var creaseSaveFile = '/data/crease/prefs.sqlite';
var creaseBackupKey = 'crease.saves.latest';
var creasePushedKey = 'crease.saves.pushed';

function creaseLocal() {
  try {
    return window.localStorage || null;
  } catch (e) {
    return null;  // a browser that forbids it throws on the mere access
  }
}

function creaseToBase64(bytes) {
  var text = '';
  for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

function creaseFromBase64(text) {
  var raw = atob(text);
  var bytes = new Uint8Array(raw.length);
  for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
}

// The newest save as one localStorage entry: {gen, db}. Its generation only grows.
function creaseWriteBackup(storage) {
  var local = creaseLocal();
  if (!local) return 0;
  try {
    var bytes = FS.readFile(creaseSaveFile);
    var previous = JSON.parse(local.getItem(creaseBackupKey) || '{"gen":0}');
    var gen = (previous.gen || 0) + 1;
    local.setItem(creaseBackupKey, JSON.stringify({gen: gen, db: creaseToBase64(bytes)}));
    storage.backupFailed = false;
    return gen;
  } catch (e) {
    storage.backupFailed = true;  // full, or no file yet: IndexedDB still gets its copy
    return 0;
  }
}

// After IndexedDB's copy is loaded: a newer localStorage copy (a tab closed before its last push
// ended) replaces it. Its file is whole, so the log beside IndexedDB's older file goes.
function creaseRestoreBackup(storage) {
  var local = creaseLocal();
  if (!local) return;
  try {
    var backup = JSON.parse(local.getItem(creaseBackupKey) || 'null');
    var pushed = Number(local.getItem(creasePushedKey) || 0);
    if (!backup || !backup.db || backup.gen <= pushed) return;
    FS.mkdirTree('/data/crease');
    ['-wal', '-shm'].forEach(function (end) {
      try { FS.unlink(creaseSaveFile + end); } catch (e) { /* not there */ }
    });
    FS.writeFile(creaseSaveFile, creaseFromBase64(backup.db));
    storage.restored = true;
  } catch (e) {
    storage.restoreError = String(e);
  }
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = '/data';
  ENV['CREASE_ASSETS'] = '/assets';
  // The browser's Web Audio, which SDL resumes at the first touch or key.
  ENV['SDL_AUDIODRIVER'] = 'emscripten';
  // index.html?offline: no web request leaves the page (tests), as CREASE_OFFLINE=1 on the desktop.
  if (/[?&]offline(=1)?(&|$)/.test(location.search)) ENV['CREASE_OFFLINE'] = '1';
  var storage = Module['creaseStorage'] = {
    state: 'loading', owner: true, pushes: 0, failed: false, error: '', busy: false, pending: false
  };
  FS.mkdir('/data');
  function unavailable(why) {
    storage.state = 'unavailable';
    storage.error = String(why);
    if (Module['creaseNotice']) Module['creaseNotice']();
  }
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('this browser has no IndexedDB');
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    unavailable(e);
    return;
  }
  addRunDependency('crease-saves');
  var settled = false;
  function load() {
    FS.syncfs(true, function (err) {
      if (settled) return;
      settled = true;
      if (err) {
        unavailable(err);
      } else {
        storage.state = 'ok';
        if (storage.owner) creaseRestoreBackup(storage);
      }
      if (!storage.owner && Module['creaseNotice']) Module['creaseNotice']();
      removeRunDependency('crease-saves');
    });
  }
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('crease-saves', {ifAvailable: true}, function (lock) {
      storage.owner = lock !== null;
      load();
      // Held for as long as the page lives.
      return storage.owner ? new Promise(function () {}) : undefined;
    }).catch(function () { load(); });
  } else {
    load();
  }
});

Module['creaseSave'] = function () {
  var s = Module['creaseStorage'];
  if (!s || s.state !== 'ok' || !s.owner) return;
  var gen = creaseWriteBackup(s);
  if (s.busy) {
    s.pending = true;
    return;
  }
  s.busy = true;
  FS.syncfs(false, function (err) {
    s.busy = false;
    var was = s.failed;
    if (err) {
      s.failed = true;
      s.error = String(err && (err.message || err.name) || err);
    } else {
      s.failed = false;
      s.pushes++;
      var local = creaseLocal();
      try {
        if (local && gen > Number(local.getItem(creasePushedKey) || 0)) local.setItem(creasePushedKey, String(gen));
      } catch (e) { /* the localStorage copy stays the newer; harmless */ }
    }
    if (was !== s.failed && Module['creaseNotice']) Module['creaseNotice']();
    if (s.pending) {
      s.pending = false;
      Module['creaseSave']();
    }
  });
};

(function () {
  function leaving() {
    if (Module['calledRun'] && Module['_crease_flush']) {
      try { Module['_crease_flush'](); } catch (e) { /* the game may have stopped */ }
    }
    Module['creaseSave']();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });
  window.addEventListener('pagehide', leaving);
})();
