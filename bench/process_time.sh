# Sourced by the whole-run scripts: what a running process has cost.

# Time a process has run on a CPU, in nanoseconds (user and kernel alike;
# utime and stime in /proc/PID/stat only count whole clock ticks).
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
# Its peak resident memory, in kB.
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }
