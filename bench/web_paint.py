#!/usr/bin/env python3
"""The web page's size and the time of a tick in the browser, beside the same
ticks in the desktop program's headless render.

Usage: bench/web_paint.py [LUMIVEX_BINARY [PAGE_HTML]]
(defaults: build/native/platform/app/lumivex, build/web/platform/web/lumivex.html)

A tick in the page is the timer's work, one paint and the putImageData of
the changed rectangle; natively it is the timer's work, one paint and the
blit into the headless framebuffer. Both at 1920x1080 with the default
settings, the median of three runs of 2000 ticks.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from browser_test import Browser  # noqa: E402

WIDTH, HEIGHT, TICKS, RUNS = 1920, 1080, 2000, 3


def native_seconds(lumivex, ticks, work):
    start = time.perf_counter()
    subprocess.run([lumivex, "--render", os.path.join(work, "bench.png"), "--size",
                    f"{WIDTH}x{HEIGHT}", "--ticks", str(ticks), "--clock", "1"], check=True,
                   env=dict(os.environ, LUMIVEX_CONFIG_DIR=work))
    return time.perf_counter() - start


def main():
    root = os.path.join(HERE, "..")
    lumivex = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/native/platform/app/lumivex")
    page = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build/web/platform/web/lumivex.html")
    work = tempfile.mkdtemp(prefix="lumivex-web-bench-")
    try:
        sizes = {name: os.path.getsize(os.path.join(os.path.dirname(page), name))
                 for name in ("lumivex.html", "lumivex.js")}
        print("page:", ", ".join(f"{name} {size} bytes" for name, size in sizes.items()),
              f"(total {sum(sizes.values())})")
        browser = Browser(shutil.which("chromium"), os.path.join(work, "profile"))
        browser_ms = []
        try:
            browser.set_size(WIDTH, HEIGHT)
            for _ in range(RUNS):
                if not browser.open(f"file://{os.path.abspath(page)}?clock=1&ticks={TICKS}", timeout=120):
                    raise RuntimeError("the page did not get ready")
                browser_ms.append(float(browser.evaluate(
                    "document.documentElement.dataset.lumivexTicksMilliseconds")))
        finally:
            browser.close()
        native_ms = [(native_seconds(lumivex, TICKS, work) - native_seconds(lumivex, 1, work)) * 1000
                     for _ in range(RUNS)]
        for name, values in (("browser (chromium, headless)", browser_ms), ("native headless", native_ms)):
            median = statistics.median(values)
            print(f"{name}: {median / TICKS * 1000:.1f} us a tick "
                  f"(runs: {', '.join(f'{v / TICKS * 1000:.1f}' for v in values)})")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
