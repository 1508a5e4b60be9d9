#!/usr/bin/env python3
"""Where a tick of the real run goes, inside the paint and outside it.

Runs `lumivex --root --clock 1000` on a fresh Xvfb under callgrind with its
cache simulation, once for SHORT and once for LONG seconds, and divides the
difference by the difference in ticks, so that start-up and the end cancel
out. Prints per tick the instructions, the first-level data misses (reads and
writes; times 64 bytes, the memory a tick touches) and the last-level misses
of the paint's parts (fill, draw, copy
into the X image, transition step) and of what lies around them (timers,
the message loop, waiting and reading the X connection, the put), then the
system calls a tick from `strace -c` of a run at full speed.

Instruction counts are the same whatever the machine's load; callgrind's
caches are those of one processor that nothing else uses, so the real run,
where the saver sleeps 50 ms between ticks, misses at least as often.

Usage: bench/tick_profile.py LUMIVEX [SCREEN [OPTIONS...]]
  e.g. bench/tick_profile.py build/bench/app/lumivex 3840x2160 --max-size 1000
Environment: SHORT (s, 6), LONG (s, 21), STRACE_SECONDS (10, 0 for none).
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

EVENTS = ("Ir", "Dr", "Dw", "I1mr", "D1mr", "D1mw", "ILmr", "DLmr", "DLmw")

# name shown, functions whose inclusive cost it is (summed), functions whose
# inclusive cost is taken off it
PARTS = [
    ("paint: fill (PatBlt)", ["PatBlt("], []),
    ("paint: draw and depth sort", ["Dots::draw("], []),
    ("paint: copy into the X image (BitBlt)", ["BitBlt("], ["(anonymous namespace)::present(", "(anonymous namespace)::place("]),
    ("  of it: placing the X image", ["(anonymous namespace)::place("], []),
    ("  of it: the put (present)", ["(anonymous namespace)::present("], []),
    ("transition step", ["Morph::step("], []),
    ("timers and the tick (WM_TIMER without the paint)", ["lvFireDueTimers("], ["UpdateWindow("]),
    ("waiting and reading the X connection", ["(anonymous namespace)::waitEvents("], []),
]


def inclusive_costs(path):
    out = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", path],
                         capture_output=True, text=True, check=True).stdout
    costs = {}
    total = None
    for line in out.splitlines():
        cleaned = re.sub(r"\(\s*[\d.]+%\)", "", line).split()
        values = []
        i = 0
        while i < len(cleaned) and len(values) < len(EVENTS) and re.fullmatch(r"[\d,]+|\.", cleaned[i]):
            values.append(0 if cleaned[i] == "." else int(cleaned[i].replace(",", "")))
            i += 1
        if len(values) != len(EVENTS):
            continue
        name = " ".join(cleaned[i:])
        if name == "PROGRAM TOTALS":
            total = values
            continue
        # The function's own line, not a caller's listing of it; recursion
        # ('2) is already inside the outer call.
        if name.startswith("=>") or "'" in name.split("(")[0]:
            continue
        previous = costs.get(name)
        if previous is None or previous[0] < values[0]:
            costs[name] = values
    return total, costs


def cost_of(costs, patterns):
    summed = [0] * len(EVENTS)
    for pattern in patterns:
        best = None
        for name, values in costs.items():
            function = name.split(":", 1)[-1]
            if function.startswith(pattern) or (":" + pattern) in name:
                if best is None or values[0] > best[0]:
                    best = values
        if best is not None:
            summed = [a + b for a, b in zip(summed, best)]
    return summed


def start_xvfb(screen, work):
    for display in range(150, 200):
        if os.path.exists(f"/tmp/.X11-unix/X{display}") or os.path.exists(f"/tmp/.X{display}-lock"):
            continue
        server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", f"{screen}x24", "-nolisten", "tcp",
                                   "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(50):
            if os.path.exists(f"/tmp/.X11-unix/X{display}") and server.poll() is None:
                return server, f":{display}"
            time.sleep(0.1)
        server.kill()
        server.wait()
    sys.exit("tick_profile: no Xvfb would start")


def target_of(process, traced):
    # strace holds fatal signals while it runs a command: the end goes to
    # the traced program itself.
    if not traced:
        return process.pid
    for _ in range(50):
        try:
            children = open(f"/proc/{process.pid}/task/{process.pid}/children").read().split()
        except OSError:
            children = []
        if children:
            return int(children[0])
        time.sleep(0.1)
    return process.pid


def run(command, seconds, work, name, display, traced=False):
    env = dict(os.environ, DISPLAY=display, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"),
               LUMIVEX_TICK_REPORT="1")
    err_path = os.path.join(work, name + ".err")
    with open(err_path, "w") as err:
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=err)
        time.sleep(seconds)
        os.kill(target_of(process, traced), signal.SIGTERM)
        process.wait()
    text = open(err_path).read()
    ticks = re.search(r"lumivex: ticks (\d+)", text)
    if not ticks:
        sys.exit(f"tick_profile: {name} reported no ticks:\n{text[-2000:]}")
    return int(ticks.group(1)), text


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    lumivex = os.path.abspath(sys.argv[1])
    screen = sys.argv[2] if len(sys.argv) > 2 else "1920x1080"
    options = sys.argv[3:]
    short = float(os.environ.get("SHORT", "6"))
    long = float(os.environ.get("LONG", "21"))
    strace_seconds = float(os.environ.get("STRACE_SECONDS", "10"))
    work = tempfile.mkdtemp()
    server, display = start_xvfb(screen, work)
    try:
        results = {}
        for name, seconds in (("short", short), ("long", long)):
            out = os.path.join(work, name + ".cg")
            command = ["valgrind", "--tool=callgrind", "--cache-sim=yes", f"--callgrind-out-file={out}",
                       lumivex, "--root", "--clock", "1000", *options]
            ticks, _ = run(command, seconds, work, name, display)
            results[name] = (ticks,) + inclusive_costs(out)
        ticks = results["long"][0] - results["short"][0]
        if ticks <= 0:
            sys.exit("tick_profile: the long run had no more ticks than the short one")

        def per_tick(patterns, minus):
            values = [a - b for a, b in zip(cost_of(results["long"][2], patterns),
                                            cost_of(results["short"][2], patterns))]
            for pattern in minus:
                taken = [a - b for a, b in zip(cost_of(results["long"][2], [pattern]),
                                               cost_of(results["short"][2], [pattern]))]
                values = [a - b for a, b in zip(values, taken)]
            return [v / ticks for v in values]

        total = [(a - b) / ticks for a, b in zip(results["long"][1], results["short"][1])]
        load = open("/proc/loadavg").read().split()[:3]
        print(f"A tick of `lumivex --root {' '.join(options)}` on a {screen} Xvfb under callgrind "
              f"({ticks} ticks: {long:g} s less {short:g} s), load average {' '.join(load)}")
        print("| part | instructions | D1 misses read | D1 misses write | LL misses |")
        print("|---|---|---|---|---|")
        shown = [0.0] * len(EVENTS)
        for label, patterns, minus in PARTS:
            values = per_tick(patterns, minus)
            if not label.startswith(" "):
                shown = [a + b for a, b in zip(shown, values)]
            print(f"| {label} | {values[0]:.0f} | {values[4]:.0f} | {values[5]:.0f} | {values[7] + values[8]:.1f} |")
        rest = [a - b for a, b in zip(total, shown)]
        print(f"| everything else (message loop, clock, Xlib, xcb) | {rest[0]:.0f} | {rest[4]:.0f} | "
              f"{rest[5]:.0f} | {rest[7] + rest[8]:.1f} |")
        print(f"| whole tick | {total[0]:.0f} | {total[4]:.0f} | {total[5]:.0f} | {total[7] + total[8]:.1f} |")
        # Each first-level miss brings in or writes back a line of 64 bytes.
        print(f"Memory a tick touches: {(total[4] + total[5]) * 64 / 1000:.0f} KB (first-level data misses, "
              f"reads and writes, of 64-byte lines)")

        if strace_seconds > 0 and shutil.which("strace"):
            trace = os.path.join(work, "strace.txt")
            command = ["strace", "-f", "-c", "-o", trace, lumivex, "--root", "--clock", "1000", *options]
            traced_ticks, _ = run(command, strace_seconds, work, "strace", display, traced=True)
            calls = 0
            for line in open(trace):
                fields = line.split()
                # % time, seconds, usecs/call, calls, [errors,] total
                if line.strip().endswith("total") and len(fields) >= 5:
                    calls = int(fields[3])
            if traced_ticks > 0:
                print(f"System calls: {calls / traced_ticks:.1f} a tick (strace -c, {traced_ticks} ticks with "
                      f"start-up and end)")
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
