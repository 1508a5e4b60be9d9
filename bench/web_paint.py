#!/usr/bin/env python3
"""The web page's size, and the time of a tick in the browser beside the same
ticks in the desktop program's headless render, as a ratio.

Usage: bench/web_paint.py [LUMIVEX_BINARY [PAGE_HTML]]
(defaults: build/native/platform/app/lumivex, build/web/platform/web/lumivex.html)
Environment: RUNS (default 5).

A tick in the page is the timer's work, one paint and the putImageData of
what changed, timed inside the page around ?ticks=N; natively it is the same
work with a blit into the headless framebuffer: `lumivex --render` with N
ticks less the same with one, so that starting and writing the picture
cancel out. Default settings, at 640x480 and at 1920x1080. The runs take
turns (page, then native) so that a busy machine weighs on both alike; each
line shows the medians and the median of the runs' ratios, which is the
number to read (the page's target is at most 2).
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

# size, ticks
CASES = [((640, 480), 20000), ((1920, 1080), 4000)]
RUNS = int(os.environ.get("RUNS", "5"))


def native_seconds(lumivex, size, ticks, work):
    start = time.perf_counter()
    subprocess.run([lumivex, "--render", os.path.join(work, "bench.png"), "--size", f"{size[0]}x{size[1]}",
                    "--ticks", str(ticks), "--clock", "1"], check=True,
                   env=dict(os.environ, LUMIVEX_CONFIG_DIR=work))
    return time.perf_counter() - start


def page_milliseconds(browser, page, size, ticks):
    browser.set_size(*size)
    if not browser.open(f"file://{os.path.abspath(page)}?clock=1&ticks={ticks}", timeout=300):
        raise RuntimeError(f"the page did not get ready: {browser.console_errors()}")
    if browser.evaluate("document.documentElement.dataset.lumivexTicks") != str(ticks):
        raise RuntimeError("the page did not run every tick")
    return float(browser.evaluate("document.documentElement.dataset.lumivexTicksMilliseconds"))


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
        try:
            for size, ticks in CASES:
                page_us, native_us = [], []
                page_milliseconds(browser, page, size, ticks // 10)  # compiled and warm
                for _ in range(RUNS):
                    page_us.append(page_milliseconds(browser, page, size, ticks) * 1000 / ticks)
                    native = native_seconds(lumivex, size, ticks + 1, work) - native_seconds(lumivex, size, 1, work)
                    native_us.append(native * 1e6 / ticks)
                ratios = [p / n for p, n in zip(page_us, native_us)]
                print(f"{size[0]}x{size[1]}, {ticks} ticks, {RUNS} runs: "
                      f"page {statistics.median(page_us):.1f} us a tick, "
                      f"native {statistics.median(native_us):.1f} us, "
                      f"page/native {statistics.median(ratios):.2f} "
                      f"(runs {', '.join(f'{r:.2f}' for r in ratios)})")
        finally:
            browser.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
