#!/usr/bin/env python3
"""The page in a real browser, one engine a run, each through its own
driver (tests/support/browsers.py). Every engine gets the same checks: the
canvas after N ticks against the desktop program's headless render of the
same size, settings and clock, the saver mode and the setup page.

Usage: browser_test.py chromium|firefox|webkit LUMIVEX_BINARY PAGE_HTML WORK_DIR
Exit status: 0 pass, 1 fail, 77 skipped (no browser or driver, or no page built).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browsers import ENGINES  # noqa: E402

SKIP = 77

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
