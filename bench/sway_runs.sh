# Sourced by the whole-run scripts that run the saver under headless sway
# (pixman renderer): starting sway, ending a run, and the table of medians.
# The caller sets work (its scratch folder, cleaned on exit), bench (its
# name, for messages) and, to run sway from the Debian 13 root,
# sway_prefix=(bash tools/in_debian13.sh).

# start_sway OUTPUTS ("output" lines, ';' between outputs): sets server_pid,
# ipc and client_env, the environment the saver needs. sway will not run as
# root: as root it runs as nobody, in a private runtime folder.
start_sway() {
  local run outputs count=0 as=()
  run=$(mktemp -d /tmp/lumivex-sway-XXXXXX)
  echo "$run" >>"$work/runtime_dirs"
  IFS=';' read -r -a outputs <<<"$1"
  {
    echo "xwayland disable"
    for output in "${outputs[@]}"; do
      count=$((count + 1))
      echo "output HEADLESS-$count $output"
    done
  } >"$run/config"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$run"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="$count" \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "${sway_prefix[@]}" "${as[@]}" \
    sway -c "$run/config" >"$work/sway.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    local socket
    socket=$(cd "$run" && ls wayland-? 2>/dev/null | head -n1 || true)
    ipc=$(ls "$run"/sway-ipc.* 2>/dev/null | head -n1 || true)
    if [ -n "$socket" ] && [ -n "$ipc" ]; then
      client_env=(XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY="$socket" LUMIVEX_BACKEND=wayland)
      sleep 0.5
      return 0
    fi
    sleep 0.1
  done
  echo "$bench: sway would not start ($1)" >&2
  cat "$work/sway.log" >&2
  exit 1
}

# end_run NAME SAVER C0 C1 S0 S1 PEAK: ends the saver (and what it started)
# and the server, then prints "NAME saver_cpu_ns server_cpu_ns peak_kb
# ticks elapsed_s", the ticks from the saver's tick report.
end_run() {
  local name=$1 saver=$2 ticks elapsed
  kill -TERM "$saver"
  wait "$saver" 2>/dev/null || true
  pkill -KILL -P "$saver" 2>/dev/null || true
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
  read -r ticks elapsed < <(awk '/^lumivex: ticks / { printf "%d %.6f\n", $3, ($7 - $5) / 1e9 }' "$work/saver.err")
  echo "$name $(($4 - $3)) $(($6 - $5)) $7 ${ticks:-0} ${elapsed:-0}"
}

# print_medians RESULTS: a line a case, the run with the median total of
# REPEAT runs, in CPU-seconds a second over SECONDS.
print_medians() {
  printf '%-18s %14s %14s %14s %10s %9s\n' case "saver CPU s/s" "server CPU s/s" "together s/s" "peak MB" "ticks/s"
  awk '{ print $1 }' "$1" | awk '!seen[$0]++' | while read -r name; do
    grep "^$name " "$1" | awk '{ print ($2 + $3), $0 }' | sort -n |
      awk -v n="$repeat" 'NR == int((n + 1) / 2) { $1 = ""; print }' |
      awk -v s="$seconds" '{ printf "%-18s %14.4f %14.4f %14.4f %10.1f %9.1f\n", $1, $2 / 1e9 / s, $3 / 1e9 / s,
                             ($2 + $3) / 1e9 / s, $4 / 1024, ($6 > 0 ? $5 / $6 : 0) }'
  done
}
