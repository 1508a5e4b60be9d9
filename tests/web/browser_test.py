#!/usr/bin/env python3
"""The page in a real browser, one engine a run, each through its own
driver: Debian's chromium over the DevTools protocol on a pipe, firefox-esr
over WebDriver BiDi through puppeteer-core (firefox_driver.mjs), and
WebKitGTK over W3C WebDriver through WebKitWebDriver (webkit_shell.py, under
a private Xvfb). Every engine gets the same checks: the canvas after N ticks
against the desktop program's headless render of the same size, settings
and clock, the saver mode and the setup page.

Usage: browser_test.py chromium|firefox|webkit LUMIVEX_BINARY PAGE_HTML WORK_DIR
Exit status: 0 pass, 1 fail, 77 skipped (no browser or driver, or no page built).
"""
import base64
import fcntl
import json
import os
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.geteuid() == 0
SKIP = 77
READBACK_ADVICE = "Canvas2D: Multiple readback operations using getImageData"

# size, settings, clock, ticks: the default settings, and short waits and
# transitions with a small picture so that several figures flow into others,
# given by CONTROL.INI's names and by the command line's.
RENDER_CASES = [
    ((320, 240), {}, 1000, 40),
    ((500, 300), {"DelayMin": "20", "DelayMax": "40", "MorphDelay": "5", "MorphSteps": "10",
                  "MaxSize": "60"}, 1234567, 300),
    ((400, 300), {"min-gap": "20", "max-gap": "40", "min-frames": "10", "max-frames": "15",
                  "max-size": "60"}, 4242, 300),
]
# The same at a device pixel ratio of 2: a canvas of twice the page's size,
# the desktop's picture at that size.
SCALE_2_CASES = [
    ((320, 240), {}, 1000, 40),
]


# Keeps every screen wake lock the page is given, to see which are held.
WAKE_LOCK_WATCH = """
if (navigator.wakeLock) {
    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
    window.lumivexWakeLocks = [];
    navigator.wakeLock.request = type => request(type).then(lock => {
        window.lumivexWakeLocks.push(lock);
        return lock;
    });
}
"""


class Driver:
    """What the checks ask of a browser, whichever protocol drives it."""

    # Whether the device pixel ratio can change while a page is open.
    ratio_changes = True

    def open(self, url, timeout=30):
        self.navigate(url)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            # The old document may still answer until the new one is in place.
            ready = self.evaluate(f"location.href === {json.dumps(url)} && document.documentElement "
                                  "&& document.documentElement.dataset.lumivexReady || ''")
            if ready == "1":
                return True
            if self.console_errors():
                return False
            time.sleep(0.05)
        return False

    def console_errors(self):
        """Every error and warning the page reported since it was opened,
        apart from the browser's advice about this script's own readbacks."""
        return [e for e in self.said() if not (e or "").startswith(READBACK_ADVICE)]

    def canvas_rgb(self):
        size = self.evaluate("[document.getElementById('lumivex').width, "
                             "document.getElementById('lumivex').height]")
        data = self.evaluate("""(() => {
            const canvas = document.getElementById('lumivex');
            const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const rgb = new Uint8Array(rgba.length / 4 * 3);
            for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
                rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
            }
            let text = '';
            for (let i = 0; i < rgb.length; i += 0x8000)
                text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
            return btoa(text);
        })()""")
        return tuple(size), base64.b64decode(data)

    def viewport(self):
        """The page's size in CSS pixels and its device pixel ratio."""
        return tuple(self.evaluate("[innerWidth, innerHeight, devicePixelRatio]"))


class Chromium(Driver):
    """One chromium with one page, spoken to through fds 3 and 4."""

    FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--remote-debugging-pipe", *(["--no-sandbox"] if ROOT else []), "about:blank"]

    @staticmethod
    def missing():
        if shutil.which("chromium") is None:
            return "chromium is not installed (tools/deps.sh test installs it)"
        return None

    def __init__(self, profile_dir, scale=None):
        """scale: a device pixel ratio to force (as a screen of that ratio
        would), or None for the page's size in device pixels at ratio 1."""
        self.scale = scale
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def child_fds():
            # Out of the way first, so that neither lands on the other's place.
            reading = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            writing = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self.process = subprocess.Popen(
            [shutil.which("chromium"), *self.FLAGS, "--user-data-dir=" + profile_dir,
             *([f"--force-device-scale-factor={scale}"] if scale else [])],
            pass_fds=(3, 4, to_browser_r, from_browser_w), preexec_fn=child_fds,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": page["targetId"], "flatten": True})["sessionId"]
        for domain in ("Runtime", "Log", "Page"):
            self.call(domain + ".enable")

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("the browser did not answer")
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, timeout=30):
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if self.session:
            request["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(request).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]
            self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def set_size(self, width, height, scale=None):
        """The page's size in CSS pixels; scale overrides the device pixel
        ratio (0: the browser's own)."""
        if scale is None:
            scale = 0 if self.scale else 1
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})

    def navigate(self, url):
        self.events.clear()
        self.call("Page.navigate", {"url": url})

    def said(self):
        errors = []
        for event in self.events:
            method, params = event.get("method"), event.get("params", {})
            if method == "Runtime.consoleAPICalled" and params["type"] in ("error", "warning", "assert"):
                errors.append(" ".join(str(a.get("value", a.get("description"))) for a in params["args"]))
            elif method == "Runtime.exceptionThrown":
                errors.append(params["exceptionDetails"].get("exception", {}).get("description")
                              or params["exceptionDetails"].get("text"))
            elif method == "Log.entryAdded" and params["entry"]["level"] in ("error", "warning"):
                errors.append(params["entry"]["text"])
        return errors

    def key(self, key, code):
        self.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": key, "code": code})

    def move(self, x, y):
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})

    def press(self, x, y):
        self.call("Input.dispatchMouseEvent",
                  {"type": "mousePressed", "x": x, "y": y, "button": "left", "clickCount": 1})

    def watch_wake_locks(self):
        """From the next page on, every screen wake lock a page is given is
        kept in window.lumivexWakeLocks; returns what unwatch_wake_locks takes."""
        return self.call("Page.addScriptToEvaluateOnNewDocument", {"source": WAKE_LOCK_WATCH})["identifier"]

    def unwatch_wake_locks(self, identifier):
        self.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": identifier})

    def hide_page(self):
        """Another tab in front, as when the user switches tabs: the page is hidden."""
        self.other_tab = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]

    def show_page(self):
        self.call("Target.closeTarget", {"targetId": self.other_tab})

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as file:
            file.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Firefox(Driver):
    """Debian's firefox-esr, headless at a viewport of the size asked, through
    firefox_driver.mjs."""

    EXECUTABLE = "/usr/bin/firefox-esr"
    # As chromium's flags: no network of its own, no QUIC, no updates, no sync.
    PREFS = {
        "network.connectivity-service.enabled": False, "network.captive-portal-service.enabled": False,
        "network.dns.disablePrefetch": True, "network.prefetch-next": False, "network.http.http3.enable": False,
        "app.update.enabled": False, "app.normandy.enabled": False, "extensions.update.enabled": False,
        "media.gmp-manager.updateEnabled": False, "browser.safebrowsing.update.enabled": False,
        "services.settings.server": "data:,", "browser.region.network.url": "", "dom.push.connection.enabled": False,
        "identity.fxaccounts.enabled": False, "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.enabled": False,
    }

    @staticmethod
    def missing():
        if not os.access(Firefox.EXECUTABLE, os.X_OK):
            return "firefox-esr is not installed (tools/deps.sh test installs it)"
        if shutil.which("node") is None:
            return "node is not installed (tools/deps.sh test installs nodejs)"
        if not os.path.isdir(os.path.join(HERE, "node_modules", "puppeteer-core")):
            return "puppeteer-core is not installed (tools/test.sh runs npm ci in tests/web)"
        return None

    def __init__(self, profile_dir, scale=None):
        self.scale = scale or 1
        # Its own home: Firefox keeps files there even with a profile given.
        env = dict(os.environ, HOME=profile_dir)
        self.process = subprocess.Popen(
            ["node", os.path.join(HERE, "firefox_driver.mjs"), self.EXECUTABLE,
             os.path.join(profile_dir, "profile"), json.dumps(self.PREFS)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        self.set_size(800, 600)

    def call(self, method, params=None, timeout=60):
        self.process.stdin.write(json.dumps({"method": method, "params": params or {}}).encode() + b"\n")
        self.process.stdin.flush()
        if not select.select([self.process.stdout], [], [], timeout)[0]:
            raise TimeoutError(f"{method}: the driver did not answer")
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"{method}: the driver ended")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(answer["error"])
        return answer.get("result")

    def evaluate(self, expression):
        return self.call("evaluate", {"expression": expression})

    def set_size(self, width, height, scale=None):
        self.call("size", {"width": width, "height": height, "ratio": scale or self.scale})

    def navigate(self, url):
        self.call("navigate", {"url": url})

    def said(self):
        return self.call("console")

    def key(self, key, code):
        self.call("key", {"key": key})

    def move(self, x, y):
        self.call("move", {"x": x, "y": y})

    def press(self, x, y):
        self.move(x, y)
        self.call("press")

    def screenshot(self, path):
        self.call("screenshot", {"path": path})

    def close(self):
        try:
            self.call("close", timeout=10)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class WebKit(Driver):
    """WebKitGTK in webkit_shell.py under its own Xvfb, through WebKitWebDriver.
    Its ratio is the display's (GDK_SCALE), fixed when it starts."""

    ratio_changes = False
    SHELL = os.path.join(HERE, "webkit_shell.py")

    @staticmethod
    def missing():
        if shutil.which("WebKitWebDriver") is None:
            return "WebKitWebDriver is not installed (tools/deps.sh test installs webkit2gtk-driver)"
        if shutil.which("Xvfb") is None:
            return "Xvfb is not installed"
        probe = subprocess.run(["/usr/bin/python3", "-c", "import gi; gi.require_version('WebKit2', '4.1')"],
                               capture_output=True)
        if probe.returncode != 0:
            return "WebKitGTK's Python binding is missing (tools/deps.sh test installs gir1.2-webkit2-4.1)"
        return None

    def __init__(self, profile_dir, scale=None):
        self.scale = scale or 1
        self.processes = []
        self.session = None
        try:
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            self.processes.append(xvfb)
            display = xvfb.stdout.readline().decode().strip()
            with socket.socket() as free:
                free.bind(("127.0.0.1", 0))
                port = free.getsockname()[1]
            # A home of its own for its storage and caches, a fresh one each run.
            env = dict(os.environ, DISPLAY=":" + display, HOME=profile_dir, XDG_DATA_HOME=profile_dir + "/data",
                       XDG_CACHE_HOME=profile_dir + "/cache", XDG_CONFIG_HOME=profile_dir + "/config",
                       GDK_SCALE=str(self.scale), GDK_BACKEND="x11")
            self.processes.append(subprocess.Popen(["WebKitWebDriver", f"--port={port}", "--host=127.0.0.1"],
                                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            self.base = f"http://127.0.0.1:{port}"
            deadline = time.monotonic() + 30
            while True:
                try:
                    self.request("GET", "/status")
                    break
                except (urllib.error.URLError, ConnectionError):
                    if time.monotonic() > deadline:
                        raise
                    time.sleep(0.1)
            options = {"binary": self.SHELL, "args": ["--automation", *([] if ROOT else ["--sandbox"])]}
            self.session = self.request("POST", "/session", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": options}}})["sessionId"]
            # No script timeout: WebKit would time a script with the page's
            # own setTimeout, which the checks count as the page's.
            self.command("POST", "/timeouts", {"script": None})
            self.set_size(800, 600)
        except BaseException:
            self.close()
            raise

    def request(self, method, path, body=None):
        request = urllib.request.Request(self.base + path, method=method,
                                         data=None if body is None else json.dumps(body).encode(),
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as error:
            raise RuntimeError(f"{method} {path}: {json.load(error)['value']}") from None

    def command(self, method, path, body=None):
        return self.request(method, f"/session/{self.session}{path}", body)

    def evaluate(self, expression):
        return self.command("POST", "/execute/sync",
                            {"script": "return (0, eval)(arguments[0]);", "args": [expression]})

    def set_size(self, width, height, scale=None):
        if scale and scale != self.scale:
            raise RuntimeError(f"webkit cannot change its device pixel ratio to {scale}")
        # No toolbar nor frame: the window is the page.
        self.command("POST", "/window/rect", {"x": 0, "y": 0, "width": width, "height": height})

    def navigate(self, url):
        self.command("POST", "/url", {"url": url})

    def said(self):
        return self.evaluate("window.lumivexConsole || []")

    def actions(self, *sources):
        self.command("POST", "/actions", {"actions": list(sources)})

    def key(self, key, code):
        self.actions({"type": "key", "id": "keyboard",
                      "actions": [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]})

    def pointer(self, *actions):
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": list(actions)})

    def move(self, x, y):
        self.pointer({"type": "pointerMove", "duration": 0, "origin": "viewport", "x": x, "y": y})

    def press(self, x, y):
        self.move(x, y)
        self.pointer({"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0})

    def screenshot(self, path):
        with open(path, "wb") as file:
            file.write(base64.b64decode(self.command("GET", "/screenshot")))

    def close(self):
        if self.session:
            try:
                self.request("DELETE", f"/session/{self.session}")
            except Exception:
                pass
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}


def native_render(lumivex, work, size, settings, clock, ticks):
    """The desktop program's picture as raw red, green, blue bytes. Settings
    named as the command line's options are given as options, the others in
    CONTROL.INI."""
    config = tempfile.mkdtemp(dir=work)
    in_file = {key: value for key, value in settings.items() if "-" not in key}
    options = [f"--{key}={value}" for key, value in settings.items() if "-" in key]
    if in_file:
        with open(os.path.join(config, "CONTROL.INI"), "w") as file:
            file.write("[Screen Saver.Lumivex]\n")
            file.writelines(f"{key}={value}\n" for key, value in in_file.items())
    png = os.path.join(work, "native.png")
    env = dict(os.environ, LUMIVEX_CONFIG_DIR=config)
    subprocess.run([lumivex, "--render", png, "--size", f"{size[0]}x{size[1]}", "--ticks", str(ticks),
                    "--clock", str(clock), *options], check=True, env=env)
    return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout


def compare(expected, actual, width):
    """Every differing pixel as (x, y, expected, actual)."""
    differences = []
    for i in range(0, min(len(expected), len(actual)), 3):
        if expected[i:i + 3] != actual[i:i + 3]:
            pixel = i // 3
            differences.append((pixel % width, pixel // width, tuple(expected[i:i + 3]),
                                tuple(actual[i:i + 3])))
    return differences


def check_render(browser, page_url, lumivex, work, size, scale, settings, clock, ticks, failures):
    """The page of size CSS pixels at this device pixel ratio after ticks
    against the desktop's render at the size in device pixels."""
    device = (size[0] * scale, size[1] * scale)
    name = f"{size[0]}x{size[1]} at ratio {scale} clock={clock} ticks={ticks} {settings or 'defaults'}"
    browser.set_size(*size)
    query = "&".join([f"clock={clock}", f"ticks={ticks}"] +
                     [f"{key}={value}" for key, value in settings.items()])
    if not browser.open(page_url + "?" + query):
        failures.append(f"{name}: the page did not get ready")
        return
    errors = browser.console_errors()
    if errors:
        failures.append(f"{name}: console errors: {errors}")
    # A window of another size (a kiosk window without a window manager, a
    # toolbar) or ratio would make another picture.
    viewport = browser.viewport()
    if viewport != (*size, scale):
        failures.append(f"{name}: the viewport is {viewport[0]}x{viewport[1]} CSS pixels at ratio {viewport[2]}, "
                        f"not {size[0]}x{size[1]} at {scale}: the pixels are not compared")
        return
    ran = browser.evaluate("document.documentElement.dataset.lumivexTicks")
    if ran != str(ticks):
        failures.append(f"{name}: the page ran {ran} ticks, not {ticks}")
    shown = browser.evaluate("(r => [r.width, r.height])(document.getElementById('lumivex')"
                             ".getBoundingClientRect())")
    if tuple(shown) != size:
        failures.append(f"{name}: the canvas is shown at {shown} CSS pixels, not {size}")
    canvas_size, actual = browser.canvas_rgb()
    if canvas_size != device:
        failures.append(f"{name}: the canvas is {canvas_size}, not {device}")
        return
    expected = native_render(lumivex, work, device, settings, clock, ticks)
    lit = sum(1 for i in range(0, len(expected), 3) if expected[i:i + 3] != b"\0\0\0")
    differences = compare(expected, actual, device[0])
    print(f"{name}: {lit} lit pixels in the desktop render, {len(differences)} differ")
    if lit == 0:
        failures.append(f"{name}: the desktop render is all black")
    for x, y, want, got in differences[:20]:
        print(f"  ({x}, {y}): desktop {want}, browser {got}")
    if differences:
        failures.append(f"{name}: {len(differences)} pixels differ from the desktop render")
    if settings and native_render(lumivex, work, device, {}, clock, ticks) == actual:
        failures.append(f"{name}: the page ignored its settings (it shows the defaults' picture)")


def wait_for_canvas_size(browser, size, seconds=5):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and browser.canvas_rgb()[0] != size:
        time.sleep(0.1)
    return browser.canvas_rgb()[0]


def check_wake_lock(browser, page_url, failures):
    """?saver keeps the screen on: the browser lets the lock go whenever the
    page is hidden, and the page takes it again each time it is shown, until
    the saver ends. Only where the driver can hide a page and watch locks."""
    if not hasattr(browser, "hide_page"):
        return
    held = "(window.lumivexWakeLocks || []).filter(lock => !lock.released).length"
    taken = "(window.lumivexWakeLocks || []).length"

    def becomes(expression, want, seconds=3):
        deadline = time.monotonic() + seconds
        while browser.evaluate(expression) != want and time.monotonic() < deadline:
            time.sleep(0.05)
        return browser.evaluate(expression) == want

    def hide_and_show():
        browser.hide_page()
        if not becomes("document.visibilityState", "hidden") or not becomes(held, 0):
            failures.append("wake lock: the page hidden, the browser still shows it or holds the lock")
        browser.show_page()
        if not becomes("document.visibilityState", "visible"):
            failures.append("wake lock: the page is not shown again")

    watch = browser.watch_wake_locks()
    try:
        if not browser.open(page_url + "?saver&clock=5"):
            failures.append("wake lock: the saver did not get ready")
            return
        if not becomes(held, 1):
            failures.append("wake lock: not held while the saver runs")
        for turn in ("first", "second"):
            hide_and_show()
            if not becomes(held, 1):
                failures.append(f"wake lock: not held again after the page was shown the {turn} time")
        browser.key("a", "KeyA")
        if not becomes(held, 0):
            failures.append("wake lock: still held after the saver ended")
        before = browser.evaluate(taken)
        hide_and_show()
        time.sleep(0.3)
        if browser.evaluate(taken) != before:
            failures.append("wake lock: taken again after the saver ended")
        errors = browser.console_errors()
        if errors:
            failures.append(f"wake lock: console errors: {errors}")
    finally:
        browser.unwatch_wake_locks(watch)


def check_scale_2(engine, page_url, lumivex, work, failures):
    """A screen of device pixel ratio 2: the canvas in device pixels, and a
    change of ratio followed as a new size."""
    browser = engine(tempfile.mkdtemp(dir=work, prefix="profile-"), scale=2)
    try:
        for size, settings, clock, ticks in SCALE_2_CASES:
            check_render(browser, page_url, lumivex, work, size, 2, settings, clock, ticks, failures)
        if not browser.ratio_changes:
            print(f"ratio 2: a change of ratio is not checked here: {engine.__doc__.splitlines()[-1].strip()}")
            return
        browser.set_size(320, 240)
        if not browser.open(page_url + "?clock=8"):
            failures.append("ratio 2, plain page: did not get ready")
            return
        # The emulated screen's ratio changes with its size here: chromium
        # tells a page of an emulated ratio alone neither by resize nor by
        # its resolution query, as it does on a real move or zoom.
        for size, scale, want in [((300, 200), 1, (300, 200)), ((310, 210), 3, (930, 630)),
                                  ((320, 240), 0, (640, 480))]:
            browser.set_size(*size, scale)
            got = wait_for_canvas_size(browser, want)
            if got != want:
                failures.append(f"ratio 2, plain page: {size} at ratio {scale or 2}: the canvas is {got}, "
                                f"not {want}")
        time.sleep(0.5)
        if not any(browser.canvas_rgb()[1]):
            failures.append("ratio 2, plain page: nothing is shown after the ratio changed")
        errors = browser.console_errors()
        if errors:
            failures.append(f"ratio 2, plain page: console errors: {errors}")
    finally:
        browser.close()


def main():
    name, lumivex, page, work = sys.argv[1:5]
    engine = ENGINES[name]
    missing = engine.missing()
    if missing:
        print(f"{name} test skipped: {missing}")
        return SKIP
    if not os.path.exists(page):
        print(f"{name} test skipped: no page at {page} (the web preset builds it; it needs emscripten)")
        return SKIP
    if shutil.which("convert") is None:
        print(f"{name} test skipped: ImageMagick's convert is not installed")
        return SKIP
    os.makedirs(work, exist_ok=True)
    page_url = "file://" + os.path.abspath(page)
    failures = []
    profile = tempfile.mkdtemp(dir=work, prefix="profile-")
    browser = engine(profile)
    try:
        for size, settings, clock, ticks in RENDER_CASES:
            check_render(browser, page_url, lumivex, work, size, 1, settings, clock, ticks, failures)
        # The plain page: no errors, the saver moves, and the canvas follows the page's size.
        browser.set_size(400, 300)
        if not browser.open(page_url + "?clock=77"):
            failures.append("plain page: did not get ready")
        else:
            time.sleep(1.0)
            size_before, first = browser.canvas_rgb()
            time.sleep(0.5)
            _, second = browser.canvas_rgb()
            if size_before != (400, 300):
                failures.append(f"plain page: canvas {size_before}, not (400, 300)")
            if first == second:
                failures.append("plain page: the picture did not move in half a second")
            browser.screenshot(os.path.join(work, "screenshot.png"))
            browser.set_size(640, 360)
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline and browser.canvas_rgb()[0] != (640, 360):
                time.sleep(0.1)
            if browser.canvas_rgb()[0] != (640, 360):
                failures.append(f"plain page: after a resize the canvas is {browser.canvas_rgb()[0]}")
            time.sleep(0.5)
            if not any(browser.canvas_rgb()[1]):
                failures.append("plain page: nothing is shown after a resize")
            errors = browser.console_errors()
            if errors:
                failures.append(f"plain page: console errors: {errors}")

        # ?saver: the cursor hidden; a pointer resting within a few pixels
        # keeps it, a key ends it.
        for name, events in [
            ("a key", [("key", "a", "KeyA")]),
            # The pointer comes to rest first: a driver's click moves it there.
            ("a click", [("move", 10, 10), ("press", 10, 10)]),
            ("a motion", [("move", 100, 100), ("move", 102, 103), ("move", 150, 100)]),
        ]:
            if not browser.open(page_url + "?saver&clock=5"):
                failures.append(f"saver, {name}: did not get ready")
                continue
            ended = "document.documentElement.dataset.lumivexEnded || ''"
            if browser.evaluate("document.documentElement.style.cursor") != "none":
                failures.append(f"saver, {name}: the cursor is not hidden")
            for method, *given in events[:-1]:
                getattr(browser, method)(*given)
            if browser.evaluate(ended) == "1":
                failures.append(f"saver, {name}: ended before the input that should end it")
            getattr(browser, events[-1][0])(*events[-1][1:])
            if browser.evaluate(ended) != "1":
                failures.append(f"saver, {name}: did not end")
            # Nothing is left to drive: the page's timer stops.
            browser.evaluate("window.lumivexTimeouts = 0; { const set = window.setTimeout; window.setTimeout = "
                             "(...given) => { ++window.lumivexTimeouts; return set(...given); }; }")
            time.sleep(0.3)
            if browser.evaluate("window.lumivexTimeouts") != 0:
                failures.append(f"saver, {name}: the timer still runs after the end")
            errors = browser.console_errors()
            if errors:
                failures.append(f"saver, {name}: console errors: {errors}")

        check_wake_lock(browser, page_url, failures)

        # ?configure: the setup dialog refuses and accepts as on the desktop;
        # OK stores the six keys, which the next visit reads back.
        setup = "dialog.lumivex-dialog[data-template='2003']"
        fields = {"1004": "MorphSteps", "1005": None, "1001": "DelayMin", "1002": "DelayMax",
                  "1006": "MaxSize"}

        def fill(values):
            for item_id, value in values.items():
                browser.evaluate(f"document.querySelector(\"{setup} [data-id='{item_id}']\").value = "
                                 f"{json.dumps(value)}")

        def press(item_id):
            browser.evaluate(f"document.querySelector(\"{setup} [data-id='{item_id}']\").click()")

        def shown():
            return browser.evaluate(f"Array.from(document.querySelectorAll(\"{setup} input\"))"
                                    ".map(e => e.dataset.id + '=' + e.value).join(' ')")

        stored = "localStorage.getItem('lumivex/CONTROL.INI')"
        if not browser.open(page_url + "?configure"):
            failures.append("configure: did not get ready")
        else:
            browser.evaluate("localStorage.clear()")
            good = {"1004": "12", "1005": "40", "1001": "70", "1002": "90", "1006": "150"}
            illegal = "ErrorIllegal parameters!OK"
            # Storage that refuses (full, or not to be had as in private
            # mode): OK says why and keeps the dialog, as on the desktop.
            save_failed = "ErrorCould not save the settings to /lumivex/CONTROL.INI: {}OK"
            keep_storage = ("window.lumivexSetItem = Storage.prototype.setItem; window.lumivexStorage = "
                            "Object.getOwnPropertyDescriptor(window, 'localStorage'); true")
            full = ("Storage.prototype.setItem = function () { "
                    "throw new DOMException('full', 'QuotaExceededError'); }; true")
            private = ("Object.defineProperty(window, 'localStorage', {configurable: true, "
                       "get() { throw new DOMException('denied', 'SecurityError'); }}); true")
            give_back = ("Storage.prototype.setItem = window.lumivexSetItem; "
                         "Object.defineProperty(window, 'localStorage', window.lumivexStorage); true")
            browser.evaluate(keep_storage)
            for name, change, refusal, want in [
                    ("no least frames", {"1004": "0"}, None, illegal),
                    ("greatest frames not above least", {"1005": "12"}, None, illegal),
                    ("no least delay", {"1001": "0"}, None, illegal),
                    ("greatest delay below least", {"1002": "69"}, None, illegal),
                    ("picture below 50", {"1006": "49"}, None, illegal),
                    ("not a number", {"1001": "soon"}, None, illegal),
                    ("storage full", {}, full, save_failed.format("No space left on device")),
                    ("no storage", {}, private, save_failed.format("Permission denied"))]:
                fill({**good, **change})
                if refusal:
                    browser.evaluate(refusal)
                press("1")
                if refusal:
                    browser.evaluate(give_back)
                message = browser.evaluate("Array.from(document.querySelectorAll('dialog.lumivex-message'))"
                                           ".map(d => d.textContent).join('|')")
                if message != want:
                    failures.append(f"configure, {name}: message {message!r}")
                if browser.evaluate(stored) is not None:
                    failures.append(f"configure, {name}: settings were stored")
                if browser.evaluate(f"!!document.querySelector(\"{setup}\")") is not True:
                    failures.append(f"configure, {name}: the dialog closed")
                    browser.evaluate("localStorage.clear()")
                    browser.open(page_url + f"?configure&after={len(failures)}")
                    browser.evaluate(keep_storage)
                browser.evaluate("document.querySelectorAll('dialog.lumivex-message button')"
                                 ".forEach(b => b.click())")
                # The browser closes a dialog in a task of its own.
                deadline = time.monotonic() + 5
                while (time.monotonic() < deadline and
                       browser.evaluate("document.querySelectorAll('dialog.lumivex-message').length")):
                    time.sleep(0.02)
            fill(good)
            press("1")
            if browser.evaluate(f"!!document.querySelector('dialog.lumivex-dialog')") is not False:
                failures.append("configure: OK with good values left the dialog open")
            text = browser.evaluate(stored) or ""
            keys = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
            want = {"DelayMin": "70", "DelayMax": "90", "DelayCount": "100", "MorphDelay": "28",
                    "MorphSteps": "12", "MaxSize": "150"}
            if "[Screen Saver.Lumivex]" not in text or keys != want:
                failures.append(f"configure: stored {text!r}, wanted the keys {want}")
            browser.open(page_url + "?configure&again")
            if shown() != "1004=12 1005=40 1001=70 1002=90 1006=150":
                failures.append(f"configure: a new visit shows {shown()}")
            press("2")  # Cancel
            errors = browser.console_errors()
            if errors:
                failures.append(f"configure: console errors: {errors}")
            # The saver reads what was stored.
            browser.set_size(300, 300)
            browser.open(page_url + "?clock=99&ticks=200")
            if browser.canvas_rgb()[1] != native_render(lumivex, work, (300, 300), want, 99, 200):
                failures.append("configure: the saver's picture is not the desktop's with the stored settings")
            # A visit's setting lies over the stored ones, and is not stored.
            before = browser.evaluate(stored)
            browser.open(page_url + "?clock=99&ticks=200&max-size=60")
            if browser.canvas_rgb()[1] != native_render(lumivex, work, (300, 300), {**want, "max-size": "60"},
                                                        99, 200):
                failures.append("configure: ?max-size over the stored settings is not the desktop's picture")
            if browser.evaluate(stored) != before:
                failures.append("configure: a visit's setting was stored")
            browser.evaluate("localStorage.clear()")

        # A bad parameter is reported on the console and nothing is shown;
        # the settings by the setup dialog's rules, as on the command line.
        for query, message in [("clock=soon", "invalid clock='soon'"),
                               ("max-size=10", "max-size must be 50 or more, not 10"),
                               ("MorphDelay=0", "MorphDelay must be 1 or more, not 0")]:
            if browser.open(page_url + "?" + query, timeout=5):
                failures.append(f"{query}: the page started")
            if not any(message in (e or "") for e in browser.console_errors()):
                failures.append(f"{query}: no message on the console: {browser.console_errors()}")
    finally:
        browser.close()
    check_scale_2(engine, page_url, lumivex, work, failures)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
