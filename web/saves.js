// The page's saves: the game keeps its preference file in /data (XDG_DATA_HOME), a folder on the
// browser's IndexedDB. It is loaded before main runs and copied back whenever a frame's commit
// wrote it (Module.creaseSave, called by the game) and at once when the page is hidden or closed.
//
// Only one tab writes: the first to take the "crease-saves" lock. A second tab plays from the saves
// as they were when it opened and keeps nothing, so two tabs never write over each other's file.
//
// Module.creaseStorage tells the page and its tests how it went: state "loading", "ok" or
// "unavailable" (no storage at all, as in some private windows); owner (whether this tab
// writes); pushes (copies that reached the browser's storage); failed (the last copy failed, as
// when the storage is full).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = '/data';
  ENV['CREASE_ASSETS'] = '/assets';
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
      if (err) unavailable(err); else storage.state = 'ok';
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
