#!/usr/bin/env python3
"""What the X server spends a tick on a client: the saver against the box floor.

Runs Xvfb under callgrind (default settings, no cache simulation), starts
the client on its root window, lets it run WARM seconds, zeroes the
server's counters (callgrind_control -z), lets it run SECONDS more and
dumps them (callgrind_control -d). Both clients tick 20 times a second on
a fixed grid, so the server's instructions a tick are the dump's total over
20 * SECONDS. Prints one line a case: the saver's, the floor client's and
their ratio. Instruction counts do not move with the machine's load.

Usage: bench/server_profile.py LUMIVEX [ONE_PUT_CLIENT]
Environment: CASES ("small large" by default: 1920x1080 with the default
picture and a 150-pixel floor; 3840x2160 with --max-size 1000 and a
300-pixel floor), WARM (s, 4), RUN_SECONDS (s, 10).
"""
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CASES = {
    "small": ("1920x1080", [], 150),
    "large": ("3840x2160", ["--max-size", "1000"], 300),
}


def start_server(screen, work):
    for display in range(200, 250):
        if os.path.exists(f"/tmp/.X11-unix/X{display}") or os.path.exists(f"/tmp/.X{display}-lock"):
            continue
        out = os.path.join(work, f"server.{display}.cg")
        server = subprocess.Popen(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                                   "Xvfb", f":{display}", "-screen", "0", f"{screen}x24", "-nolisten", "tcp",
                                   "-noreset"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(300):
            if os.path.exists(f"/tmp/.X11-unix/X{display}") and server.poll() is None:
                time.sleep(1)
                return server, f":{display}", out
            time.sleep(0.1)
        server.kill()
        server.wait()
    sys.exit("server_profile: no Xvfb would start under callgrind")


def total_instructions(path):
    for line in open(path):
        if line.startswith("summary:") or line.startswith("totals:"):
            return int(line.split()[1])
    sys.exit(f"server_profile: no totals in {path}")


def server_per_tick(screen, command, warm, seconds):
    work = tempfile.mkdtemp()
    server, display, out = start_server(screen, work)
    env = dict(os.environ, DISPLAY=display, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
    client = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(warm)
        subprocess.run(["callgrind_control", "-z", str(server.pid)], check=True, capture_output=True)
        time.sleep(seconds)
        subprocess.run(["callgrind_control", "-d", str(server.pid)], check=True, capture_output=True)
        dumps = sorted(glob.glob(out + ".*"))
        if not dumps:
            sys.exit("server_profile: callgrind wrote no dump")
        return total_instructions(dumps[-1]) / (20 * seconds)
    finally:
        client.send_signal(signal.SIGTERM)
        client.wait()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    lumivex = os.path.abspath(sys.argv[1])
    floor = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(
        os.path.dirname(lumivex), "..", "bench", "one_put_client")
    warm = float(os.environ.get("WARM", "4"))
    seconds = float(os.environ.get("RUN_SECONDS", "10"))
    print("| case | X server for lumivex | for the box floor | ratio |")
    print("|---|---|---|---|")
    for name in os.environ.get("CASES", "small large").split():
        screen, options, box = CASES[name]
        saver = server_per_tick(screen, [lumivex, "--root", *options], warm, seconds)
        floor_cost = server_per_tick(screen, [floor, str(box)], warm, seconds)
        print(f"| {screen} {' '.join(options) or 'default'} (floor {box} px) | {saver:.0f} | {floor_cost:.0f} | "
              f"{saver / floor_cost:.2f}x |", flush=True)


if __name__ == "__main__":
    main()
