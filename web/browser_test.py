#!/usr/bin/env python3
"""Plays the web build in Debian's headless Chromium, driven over the DevTools protocol.

    browser_test.py SITE_DIR OUT_DIR SOLUTION_JSON

SITE_DIR is served on 127.0.0.1; screenshots and a figures file go to OUT_DIR. SOLUTION_JSON is
crease-solve's --json line for the first level. On a phone-sized touch screen it loads the page,
taps Play, folds level 1 by touch swipes, sees level 2 start and the save reach the browser's
storage; restarts the browser on the same profile and finds level 2 again; a save made just
before the tab closes survives; then the faults: no storage, a failed download, a second tab.
Every wait is on a flag the page sets; the time limits only turn a hang into a failure.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time
import urllib.request

import websocket  # Debian's python3-websocket

LIMIT = float(os.environ.get("CREASE_BROWSER_LIMIT", "180"))  # only for a page that never sets its flag
PORTRAIT = (390, 844)
BROWSERS = []  # every browser started, so that a failed run leaves none behind
LANDSCAPE = (844, 390)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(site):
    port = free_port()
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Offline: the game sends no request off the machine.
    return server, "http://127.0.0.1:%d/index.html?offline" % port


class Browser:
    def __init__(self, profile, log, out):
        self.out = out
        self.port = free_port()
        self.proc = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--autoplay-policy=no-user-gesture-required", "--no-first-run", "--no-default-browser-check",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=%d" % self.port,
             "--user-data-dir=" + profile, "about:blank"],
            stdout=log, stderr=log, start_new_session=True)
        BROWSERS.append(self)
        deadline = time.time() + LIMIT
        while True:
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % self.port, timeout=5) as r:
                    self.version = json.load(r)
                break
            except OSError:
                if time.time() > deadline or self.proc.poll() is not None:
                    raise RuntimeError("chromium did not start")
                time.sleep(0.2)
        self.ws = websocket.create_connection(self.version["webSocketDebuggerUrl"], timeout=LIMIT)
        self.next_id = 0
        self.events = []  # what arrived while a reply was awaited

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        while True:
            reply = json.loads(self.ws.recv())
            if "method" in reply:
                self.events.append(reply)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def send_together(self, session, calls):
        """Sends several commands before reading any reply, so that they reach the page together
        however slow each round trip is (a swipe must finish within half a second)."""
        first = self.next_id + 1
        for method, params in calls:
            self.next_id += 1
            self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params, "sessionId": session}))
        waiting = set(range(first, self.next_id + 1))
        while waiting:
            reply = json.loads(self.ws.recv())
            if "method" in reply:
                self.events.append(reply)
            if reply.get("id") in waiting:
                if "error" in reply:
                    raise RuntimeError("%s" % reply["error"])
                waiting.discard(reply["id"])

    def open_tab(self, url, size, before_load=None):
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        tab = Tab(self, target, session)
        tab.resize(size)
        self.call("Emulation.setTouchEmulationEnabled", session, enabled=True, maxTouchPoints=5)
        if before_load:
            self.call("Page.addScriptToEvaluateOnNewDocument", session, source=before_load)
        self.call("Page.enable", session)
        self.call("Runtime.enable", session)  # the page's console, printed when a wait fails
        self.call("Page.navigate", session, url=url)
        return tab

    def event(self, method):
        while True:
            for e in self.events:
                if e["method"] == method:
                    self.events.remove(e)
                    return e
            message = json.loads(self.ws.recv())
            if "method" in message:
                self.events.append(message)

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            pass
        self.kill()

    def kill(self):
        """Ends the browser and its helper processes (its own process group)."""
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()


class Tab:
    def __init__(self, browser, target, session):
        self.b, self.target, self.session = browser, target, session

    def call(self, method, **params):
        return self.b.call(method, self.session, **params)

    def resize(self, size):
        self.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1], deviceScaleFactor=2,
                  mobile=True, screenOrientation={"type": "portraitPrimary" if size[1] > size[0]
                                                  else "landscapePrimary", "angle": 0 if size[1] > size[0] else 90})

    def turn(self, size):
        """Turns the phone and waits until the game has drawn a frame at the new size."""
        self.resize(size)
        self.wait("Module.canvas.width === %d && Module.canvas.height === %d" % (size[0] * 2, size[1] * 2),
                  "the canvas to take the new size")
        self.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))")

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError("page: %s: %s" % (expression, r["exceptionDetails"].get("text")))
        return r["result"].get("value")

    def wait(self, expression, what):
        deadline = time.time() + LIMIT
        while time.time() < deadline:
            value = self.eval(expression)
            if value:
                return value
            # The page's next animation frame, not a fixed time.
            self.eval("new Promise(r => requestAnimationFrame(() => r(1)))")
        self.screenshot(os.path.join(self.b.out, "failure.png"))
        for e in self.b.events:
            if e.get("method") == "Runtime.consoleAPICalled" and e.get("sessionId") == self.session:
                print("console: " + " ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
            if e.get("method") == "Runtime.exceptionThrown" and e.get("sessionId") == self.session:
                print("exception: " + json.dumps(e["params"]["exceptionDetails"].get("exception", {}).get("description")))
        raise RuntimeError("waited %.0f s for %s (state: %s; picture: failure.png)" %
                           (LIMIT, what, self.eval("Module.ccall('crease_query', 'string', ['string'], ['dump state'])")))

    def ui_point(self, name):
        """The named button's centre once it stands still (menus grow and slide in)."""
        return self.still_point("Module.ccall('crease_ui_point', 'string', ['string'], [%s])" % json.dumps(name),
                                "the %s button" % name)

    def query(self, line):
        return self.eval("Module.ccall('crease_query', 'string', ['string'], [%s])" % json.dumps(line))

    def point(self, expression):
        text = self.eval(expression)
        if not text:
            return None
        x, y = text.split()
        return float(x), float(y)

    def touch(self, kind, x=None, y=None):
        points = [] if x is None else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, p):
        # A finger rests a moment: down in one frame, up in a later one.
        self.touch("touchStart", *p)
        self.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))")
        self.touch("touchEnd")

    def click(self, p):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=p[0], y=p[1], button="left", clickCount=1)
            if kind == "mousePressed":
                self.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))")

    def key(self, name, code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=name, code=name, windowsVirtualKeyCode=code,
                      nativeVirtualKeyCode=code)

    def swipe(self, p, dx, dy, steps=4):
        def point(x, y):
            return [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        calls = [("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point(*p)})]
        for i in range(1, steps + 1):
            calls.append(("Input.dispatchTouchEvent",
                          {"type": "touchMove", "touchPoints": point(p[0] + dx * i / steps, p[1] + dy * i / steps)}))
        calls.append(("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []}))
        self.b.send_together(self.session, calls)

    def still_point(self, expression, what):
        """A point that has stopped moving (the camera frames the board after Play)."""
        last = None
        deadline = time.time() + LIMIT
        while time.time() < deadline:
            now = self.eval(expression)
            if now and now == last:
                x, y = now.split()
                return float(x), float(y)
            last = now
            self.eval("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))")
        raise RuntimeError("waited %.0f s for %s to stand still" % (LIMIT, what))

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        self.b.call("Target.closeTarget", targetId=self.target)


def state_field(state, name):
    for part in state.split():
        if part.startswith(name + "="):
            return part.split("=", 1)[1]
    return None


FIRST_FRAME = "typeof Module !== 'undefined' && Module.creaseFirstFrameMs"
DIRS = {"Right": (1, 0), "Left": (-1, 0), "Up": (0, -1), "Down": (0, 1)}


def answer_consent(tab):
    """The first run asks about privacy first; its Play button goes on with both switches off."""
    tab.tap(tab.ui_point("ConsentPlay"))
    tab.wait("!Module.ccall('crease_ui_point', 'string', ['string'], ['ConsentPlay'])", "the privacy screen to go")


def play_level(tab, solution, figures):
    """Taps Play, then swipes the solution by touch; returns once level 2 has started."""
    tab.tap(tab.ui_point("Play"))
    tab.wait("!Module.ccall('crease_ui_point', 'string', ['string'], ['Play'])", "the start screen to go")
    tab.wait("/folding=0/.test(Module.ccall('crease_query', 'string', ['string'], ['dump state']))", "a still board")
    recording = False
    for step in solution:
        p = tab.still_point("Module.ccall('crease_world_point', 'string', ['number', 'number'], [%r, %r])" %
                            (step["x"], step["z"]), "the tile at %r, %r" % (step["x"], step["z"]))
        dx, dy = DIRS[step["dir"]]
        if not recording:
            tab.eval("Module.ccall('crease_frame_costs', 'string', ['number'], [1])")
            recording = True
        tab.swipe(p, dx * 120, dy * 120)
    pushes_before = tab.eval("Module.creaseStorage.pushes")
    tab.wait("/level=2/.test(Module.ccall('crease_query', 'string', ['string'], ['dump state']))",
             "level 2 after the win")
    won_at = time.time()
    figures["frame_costs"] = tab.eval("Module.ccall('crease_frame_costs', 'string', ['number'], [0])")
    # The win's commit reaches the browser's storage promptly.
    tab.wait("Module.creaseStorage.pushes > %d && !Module.creaseStorage.busy" % pushes_before, "the save's push")
    figures["win_to_pushed_s"] = round(time.time() - won_at, 3)


def main():
    site, out, solution_file = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(solution_file) as f:
        solution = json.loads(f.readline())["solution"]
    os.makedirs(out, exist_ok=True)
    profile = os.path.join(out, "profile")
    shutil.rmtree(profile, ignore_errors=True)
    log = open(os.path.join(out, "chromium.log"), "w")
    server, url = serve(site)
    figures = {}
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            failures.append(what)

    # 1. Load, play level 1 by touch, see level 2 and the save pushed.
    b = Browser(profile, log, out)
    tab = b.open_tab(url, PORTRAIT)
    tab.wait(FIRST_FRAME, "the first frame")
    figures["first_frame_ms"] = round(tab.eval("Module.creaseFirstFrameMs"), 1)
    figures["runtime_ready_ms"] = round(tab.eval("Module.creaseRuntimeReadyMs || 0"), 1)
    figures["startup_after_main_ms"] = tab.eval("Module.ccall('crease_startup', 'string', [], [])")
    figures["load_average_1min"] = os.getloadavg()[0]
    figures["cores"] = os.cpu_count()
    figures["load_event_ms"] = round(tab.eval("performance.timing.loadEventEnd - performance.timing.navigationStart"), 1)
    tab.wait("Module.creaseStorage.state !== 'loading'", "the saves to load")
    check(tab.eval("Module.creaseStorage.state") == "ok" and tab.eval("Module.creaseStorage.owner"),
          "storage is IndexedDB and this tab writes it")
    check(tab.eval("window.innerWidth") == PORTRAIT[0] and tab.eval("Module.canvas.width") == PORTRAIT[0] * 2,
          "the canvas fills the screen at the device pixel ratio")
    tab.screenshot(os.path.join(out, "portrait-privacy.png"))
    check(state_field(tab.query("dump state"), "level") == "1", "a fresh profile starts at level 1")
    answer_consent(tab)
    tab.screenshot(os.path.join(out, "portrait-start.png"))
    play_level(tab, solution, figures)
    check(True, "level 1 won by touch swipes, level 2 started, the save pushed")
    tab.screenshot(os.path.join(out, "portrait-level2.png"))
    tab.turn(LANDSCAPE)
    tab.screenshot(os.path.join(out, "landscape-level2.png"))
    check(tab.eval("document.scrollingElement.scrollTop") == 0, "the page does not scroll")
    coins = state_field(tab.query("dump state"), "coins")
    b.close()

    # 2. A browser restart on the same profile keeps level and coins.
    b = Browser(profile, log, out)
    tab = b.open_tab(url, LANDSCAPE)
    tab.wait(FIRST_FRAME, "the first frame after the restart")
    state = tab.query("dump state")
    check(state_field(state, "level") == "2" and state_field(state, "coins") == coins,
          "after a browser restart: level 2 and the same coins (%s)" % state.strip())
    tab.screenshot(os.path.join(out, "landscape-restart.png"))

    # 3. A second tab at once: it reads the saves but never writes them.
    second = b.open_tab(url, PORTRAIT)
    second.wait(FIRST_FRAME + " && Module.creaseStorage.state !== 'loading'", "the second tab")
    check(second.eval("Module.creaseStorage.owner") is False and "another tab" in second.eval("Module.creaseNoticeText"),
          "a second tab says it keeps nothing")
    second.screenshot(os.path.join(out, "portrait-second-tab.png"))
    second.query("dump state")
    second.close()
    # The first tab is the one in front again, its animation frames running.
    tab.call("Page.bringToFront")

    # 4. A setting changed just before the tab closes is there after the restart.
    tab.turn(PORTRAIT)
    before = tab.query("dump prefs")
    tab.tap(tab.ui_point("Settings"))
    tab.tap(tab.ui_point("Sound"))
    tab.wait("Module.ccall('crease_query', 'string', ['string'], ['dump prefs']) !== %s" % json.dumps(before),
             "the switch to change a preference")
    changed = tab.query("dump prefs")
    tab.close()
    b.close()
    b = Browser(profile, log, out)
    tab = b.open_tab(url, PORTRAIT)
    tab.wait(FIRST_FRAME, "the first frame after the second restart")
    check(tab.query("dump prefs") == changed, "a change made just before the tab closed survives the restart")
    b.close()

    # 5. No storage at all (as some private windows): a notice, and the game plays.
    b = Browser(profile + "-private", log, out)
    tab = b.open_tab(url, PORTRAIT, before_load="Object.defineProperty(window, 'indexedDB', {value: undefined});")
    tab.wait(FIRST_FRAME, "the first frame without storage")
    check(tab.eval("Module.creaseStorage.state") == "unavailable" and
          "not be kept" in tab.eval("Module.creaseNoticeText") and
          tab.eval("getComputedStyle(document.getElementById('notice')).display") == "block",
          "without storage the start screen says progress will not be kept")
    tab.screenshot(os.path.join(out, "portrait-no-storage.png"))
    # As on a desktop browser: the mouse and the keyboard.
    tab.click(tab.ui_point("ConsentPlay"))
    tab.wait("!Module.ccall('crease_ui_point', 'string', ['string'], ['ConsentPlay'])", "the privacy screen to go")
    tab.click(tab.ui_point("Play"))
    tab.wait("!Module.ccall('crease_ui_point', 'string', ['string'], ['Play'])", "play without storage")
    check(True, "without storage the game plays, by mouse")
    tab.key("Escape", 27)
    tab.ui_point("Sound")
    check(True, "Escape on the keyboard opens the settings")
    tab.close()

    # 6. The packed assets fail to download: a readable error page.
    tab = b.open_tab("about:blank", PORTRAIT)
    tab.call("Fetch.enable", patterns=[{"urlPattern": "*index.data*"}])
    tab.call("Page.navigate", url=url)
    event = b.event("Fetch.requestPaused")
    tab.call("Fetch.fulfillRequest", requestId=event["params"]["requestId"], responseCode=404,
             body=base64.b64encode(b"missing").decode())
    failed = tab.wait("Module.creaseFailed", "the error page")
    check(tab.eval("getComputedStyle(document.getElementById('failure')).display") == "flex",
          "a failed download shows the error page (%s)" % failed)
    tab.screenshot(os.path.join(out, "portrait-download-failed.png"))
    b.close()
    server.shutdown()

    with open(os.path.join(out, "figures.json"), "w") as f:
        json.dump(figures, f, indent=1)
    print("figures " + json.dumps(figures), flush=True)
    if failures:
        print("browser test: %d check(s) failed" % len(failures))
        return 1
    print("browser test: all checks passed")
    return 0


if __name__ == "__main__":
    try:
        code = main()
    finally:
        for browser in BROWSERS:
            browser.kill()
    sys.exit(code)
