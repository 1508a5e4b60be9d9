#!/usr/bin/env python3
"""Where a tick of the web page goes: chromium's sampling profiler over a
visit of ?ticks=N, as time per tick for each function.

Usage: bench/web_profile.py PAGE_HTML [WxH [TICKS]]
(defaults 1920x1080 and 8000). Function names need a page linked with
--profiling-funcs, for instance:
  emcmake cmake -S . -B /tmp/web-names -DCMAKE_BUILD_TYPE=Release \\
      -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
  NODE_PATH=/usr/share/nodejs cmake --build /tmp/web-names --target lumivex_page
Loading the page (the canvas's first fill, the module's start) is in the
counts too, spread over the ticks: profile a visit of one tick to see it.
"""
import collections
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from browsers import Chromium  # noqa: E402

SAMPLE_US = 100


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    page = os.path.abspath(sys.argv[1])
    width, height = map(int, (sys.argv[2] if len(sys.argv) > 2 else "1920x1080").split("x"))
    ticks = int(sys.argv[3]) if len(sys.argv) > 3 else 8000
    work = tempfile.mkdtemp(prefix="lumivex-web-profile-")
    browser = Chromium(os.path.join(work, "profile"))
    try:
        browser.set_size(width, height)
        browser.open(f"file://{page}?clock=1&ticks=100")  # compiled and warm
        browser.call("Profiler.enable")
        browser.call("Profiler.setSamplingInterval", {"interval": SAMPLE_US})
        browser.call("Profiler.start")
        if not browser.open(f"file://{page}?clock=1&ticks={ticks}", timeout=300):
            raise RuntimeError(f"the page did not get ready: {browser.console_errors()}")
        answer = browser.call("Profiler.stop", timeout=60)
        nodes = answer.get("result", answer)["profile"]["nodes"]
        hits = collections.Counter()
        for node in nodes:
            frame = node["callFrame"]
            hits[frame["functionName"] or frame["url"][-40:]] += node.get("hitCount", 0)
        total = sum(hits.values()) or 1
        for name, count in hits.most_common(20):
            print(f"{100 * count / total:5.1f}% {count * SAMPLE_US / ticks:7.2f} us a tick  {name}")
    finally:
        browser.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
