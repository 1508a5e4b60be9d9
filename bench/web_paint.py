#!/usr/bin/env python3
"""The web page's size, and the time of a tick in the browser beside the same
ticks in the desktop program's headless render, as a ratio.

Usage: bench/web_paint.py [LUMIVEX_BINARY [PAGE_HTML]]
(defaults: build/native/app/lumivex, build/web/platform/web/lumivex.html)
Environment: RUNS (default 5).

A tick in the page is the timer's work, one paint and the putImageData of
what changed; natively it is the same work with a blit into the headless
framebuffer. Each is the CPU time of a run of N ticks less that of a run of
one, so that starting, loading and writing the picture cancel out: for the
page the run time of the renderer's main thread (/proc/PID/task/PID/
schedstat) around ?ticks=N, natively the child's user and system time of
`lumivex --render`. CPU time rather than the clock, since the machine is
shared; the page's own clock around its ticks is shown beside. Default
settings, at 640x480 and at 1920x1080. The runs take turns (page, then
native); each line shows the medians and the median of the runs' ratios,
which is the number to read (the page's target is at most 2).
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from browsers import Chromium  # noqa: E402

# size, ticks
CASES = [((640, 480), 20000), ((1920, 1080), 4000)]
RUNS = int(os.environ.get("RUNS", "5"))


def native_seconds(lumivex, size, ticks, work):
    """The CPU time of one render."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([lumivex, "--render", os.path.join(work, "bench.png"), "--size", f"{size[0]}x{size[1]}",
                    "--ticks", str(ticks), "--clock", "1"], check=True,
                   env=dict(os.environ, LUMIVEX_CONFIG_DIR=work))
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime


def renderers_ns(browser_pid):
    """The run time of the main threads of the browser's renderers."""
    children = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as file:
                parent = int(file.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(parent, []).append(int(entry))
        except (ValueError, OSError, IndexError):
            continue
    total, todo = 0, [browser_pid]
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                if b"--type=renderer" not in file.read():
                    continue
            with open(f"/proc/{pid}/task/{pid}/schedstat") as file:
                total += int(file.read().split()[0])
        except OSError:
            continue
    return total


def page_run(browser, page, size, ticks):
    """The renderers' CPU seconds for a visit of ticks ticks, and the page's
    own clock around its ticks in seconds."""
    browser.set_size(*size)
    before = renderers_ns(browser.process.pid)
    if not browser.open(f"file://{os.path.abspath(page)}?clock=1&ticks={ticks}", timeout=300):
        raise RuntimeError(f"the page did not get ready: {browser.console_errors()}")
    cpu = (renderers_ns(browser.process.pid) - before) / 1e9
    if browser.evaluate("document.documentElement.dataset.lumivexTicks") != str(ticks):
        raise RuntimeError("the page did not run every tick")
    return cpu, float(browser.evaluate("document.documentElement.dataset.lumivexTicksMilliseconds")) / 1000


def main():
    root = os.path.join(HERE, "..")
    lumivex = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build/native/app/lumivex")
    page = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build/web/platform/web/lumivex.html")
    work = tempfile.mkdtemp(prefix="lumivex-web-bench-")
    try:
        sizes = {name: os.path.getsize(os.path.join(os.path.dirname(page), name))
                 for name in ("lumivex.html", "lumivex.js")}
        print("page:", ", ".join(f"{name} {size} bytes" for name, size in sizes.items()),
              f"(total {sum(sizes.values())})")
        browser = Chromium(os.path.join(work, "profile"))
        try:
            for size, ticks in CASES:
                page_us, clock_us, native_us = [], [], []
                page_run(browser, page, size, ticks // 10)  # compiled and warm
                for _ in range(RUNS):
                    cpu, clock = page_run(browser, page, size, ticks + 1)
                    page_us.append((cpu - page_run(browser, page, size, 1)[0]) * 1e6 / ticks)
                    clock_us.append(clock * 1e6 / (ticks + 1))
                    native = native_seconds(lumivex, size, ticks + 1, work) - native_seconds(lumivex, size, 1, work)
                    native_us.append(native * 1e6 / ticks)
                ratios = [p / n for p, n in zip(page_us, native_us)]
                print(f"{size[0]}x{size[1]}, {ticks} ticks, {RUNS} runs: "
                      f"page {statistics.median(page_us):.1f} us a tick "
                      f"(its own clock {statistics.median(clock_us):.1f}), "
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
