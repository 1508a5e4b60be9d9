"""The browsers the page is tested in, each through its own driver: Debian's
chromium over the DevTools protocol on a pipe, firefox-esr over WebDriver
BiDi through puppeteer-core (firefox_driver.mjs, with the npm packages of
package-lock.json here), and WebKitGTK over W3C WebDriver through
WebKitWebDriver (webkit_shell.py, under a private Xvfb). The web tests and
the page's benchmarks drive them alike.
"""
import base64
import fcntl
import json
import os
import select
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.geteuid() == 0
READBACK_ADVICE = "Canvas2D: Multiple readback operations using getImageData"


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
