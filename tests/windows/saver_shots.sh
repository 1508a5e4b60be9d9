# Shell helpers for the full-screen tests, sourced by them.
# Expects $shots (a scratch folder) and $check (screen_check.exe).

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits up to $2 seconds for process $1 to end; sets status to its exit
# status, or to "timeout". Not in a subshell: only this shell can wait for it.
wait_exit() {
  status=timeout
  for _ in $(seq $(($2 * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      status=$?
      return
    fi
    sleep 0.1
  done
}

shoot() { xwd -root -silent | convert xwd:- "ppm:$1"; }

# Passes when three screenshots in a row, a second apart, show the saver
# (process $1) drawing a moving picture whose dots fit in $2 pixels square.
expect_moving_picture() {
  local n passed=no
  for n in $(seq 1 30); do
    sleep 1
    kill -0 "$1" 2>/dev/null || fail "the saver ended by itself"
    shoot "$shots/$n.ppm"
    if [ "$n" -ge 3 ] &&
       wine "$check" "$2" "$shots/$((n - 2)).ppm" "$shots/$((n - 1)).ppm" "$shots/$n.ppm" >"$shots/check.log" 2>&1; then
      passed=yes
      break
    fi
  done
  cat "$shots/check.log"
  [ $passed = yes ] || fail "no three screenshots in a row showed a moving picture of $2 pixels"
}
