#!/usr/bin/env python3
"""Where a tick of the web page goes, by instruction: Linux perf on
chromium's renderer over a visit of ?ticks=N, with V8 writing its compiled
WebAssembly for perf (--perf-prof), so that each function, JavaScript and
the browser's own code alike, shows with its share and perf annotate shows
the machine code V8 made of each WebAssembly function.

Usage: bench/web_perf.py PAGE_HTML [WxH [TICKS]]
(defaults 1920x1080 and 40000). Names need a page linked with
--profiling-funcs (see bench/web_profile.py). It leaves perf.data (the
samples with the compiled code injected) in the current folder and prints
the top of the report; for one function's instructions:
  perf annotate -i perf.data --stdio -s 'JS:NAME-...-turbofan'
The visit's loading is in the counts too.
"""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from browsers import Chromium  # noqa: E402


class PerfChromium(Chromium):
    # One renderer, and V8's code maps for perf in the current folder (which
    # the sandbox would not let it write).
    FLAGS = [flag for flag in Chromium.FLAGS if flag not in ("about:blank", "--no-sandbox")] + [
        "--js-flags=--perf-prof --no-write-protect-code-memory", "--renderer-process-limit=1", "--no-sandbox",
        "about:blank"]


def renderers():
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as file:
                if b"--type=renderer" in file.read():
                    found.append(entry)
        except OSError:
            continue
    return found


def main():
    if len(sys.argv) < 2 or shutil.which("perf") is None:
        print(__doc__, file=sys.stderr)
        return 2
    page = os.path.abspath(sys.argv[1])
    width, height = map(int, (sys.argv[2] if len(sys.argv) > 2 else "1920x1080").split("x"))
    ticks = int(sys.argv[3]) if len(sys.argv) > 3 else 40000
    work = tempfile.mkdtemp(prefix="lumivex-web-perf-")
    before = set(glob.glob("jit-*.dump") + glob.glob("isolate-*-v8.log"))
    browser = PerfChromium(os.path.join(work, "profile"))
    try:
        browser.set_size(width, height)
        browser.open(f"file://{page}?clock=1&ticks=100")  # compiled and warm
        record = subprocess.Popen(["perf", "record", "-q", "-k", "mono", "-F", "15000", "-o",
                                   os.path.join(work, "raw.data"), "-p", ",".join(renderers())])
        time.sleep(1)
        if not browser.open(f"file://{page}?clock=1&ticks={ticks}", timeout=300):
            raise RuntimeError(f"the page did not get ready: {browser.console_errors()}")
        record.send_signal(signal.SIGINT)
        record.wait()
    finally:
        browser.close()
    try:
        subprocess.run(["perf", "inject", "--jit", "-i", os.path.join(work, "raw.data"), "-o", "perf.data"],
                       check=True)
        report = subprocess.run(["perf", "report", "-i", "perf.data", "--no-children", "--comm", "chromium",
                                 "--sort", "dso,symbol"], check=True, capture_output=True, text=True).stdout
        lines = [line for line in report.splitlines() if line.strip() and not line.startswith("#")]
        print("\n".join(line[:160] for line in lines[:25]))
    finally:
        # V8's code maps and logs of this visit.
        for made in set(glob.glob("jit-*.dump") + glob.glob("isolate-*-v8.log")) - before:
            os.remove(made)
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
