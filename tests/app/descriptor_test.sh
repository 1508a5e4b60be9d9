#!/usr/bin/env bash
# XScreenSaver's descriptor for lumivex: well formed, one control for each of
# the five settings, and every command line its controls can produce (each
# value at its low end, default and high end, alone and together; the
# settings program leaves out a value at its default) is one lumivex accepts.
# Usage: descriptor_test.sh DESCRIPTOR LUMIVEX
set -u
descriptor=$1
lumivex=$2

if ! command -v xmllint >/dev/null; then
  echo "SKIP: xmllint (Debian package libxml2-utils) is not installed"
  exit 77
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
query() { xmllint --xpath "$1" "$descriptor" 2>/dev/null; }

xmllint --noout "$descriptor" || { echo "FAIL: the descriptor is not well formed"; exit 1; }
[ "$(query 'name(/*)')" = screensaver ] || fail "the root element is not <screensaver>"
[ "$(query 'string(/screensaver/@name)')" = lumivex ] || fail "the descriptor is not named lumivex"
command_arg=$(query 'string(/screensaver/command/@arg)')
[ -n "$command_arg" ] || fail "no <command arg=...>"

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
# Without a display an accepted command line ends with status 1 and says so;
# a refused one ends with status 2.
accepted() {
  local errors status
  errors=$(env -u DISPLAY -u XSCREENSAVER_WINDOW LUMIVEX_CONFIG_DIR="$config" "$lumivex" $command_arg "$@" 2>&1)
  status=$?
  if [ $status -ne 1 ] || [[ "$errors" != *"DISPLAY is not set"* ]]; then
    fail "lumivex $command_arg $* ended with status $status: $errors"
  fi
}

count=$(query 'count(/screensaver/number)')
names=() lows=() defaults=() highs=()
help=$("$lumivex" --help)
for ((i = 1; i <= count; i++)); do
  element="/screensaver/number[$i]"
  arg=$(query "string($element/@arg)")
  low=$(query "string($element/@low)")
  default=$(query "string($element/@default)")
  high=$(query "string($element/@high)")
  type=$(query "string($element/@type)")
  [[ "$type" = slider || "$type" = spinbutton ]] || fail "$arg: type '$type'"
  [[ "$arg" =~ ^(--[a-z-]+)\ %$ ]] || { fail "argument '$arg' is not '--name %'"; continue; }
  name=${BASH_REMATCH[1]}
  if ! [[ "$low" =~ ^[0-9]+$ && "$default" =~ ^[0-9]+$ && "$high" =~ ^[0-9]+$ ]] ||
     [ "$low" -gt "$default" ] || [ "$default" -gt "$high" ]; then
    fail "$name: low $low, default $default, high $high"
    continue
  fi
  [[ "$help" == *"$name"* ]] || fail "$name is not in lumivex --help"
  names+=("$name") lows+=("$low") defaults+=("$default") highs+=("$high")
  for value in "$low" "$default" "$high"; do accepted "$name" "$value"; done
done
expected="--max-frames --max-gap --max-size --min-frames --min-gap"
[ "$(printf '%s\n' "${names[@]}" | sort | xargs)" = "$expected" ] ||
  fail "the controls are for ${names[*]}, not $expected"

together() {  # builds the line with every control at the value chosen by $1
  local line=() i
  for i in "${!names[@]}"; do
    case $1 in
      low) line+=("${names[i]}" "${lows[i]}") ;;
      default) line+=("${names[i]}" "${defaults[i]}") ;;
      high) line+=("${names[i]}" "${highs[i]}") ;;
      # The least of each pair at its high end, the greatest at its low end.
      tight) if [[ ${names[i]} == --min-* ]]; then line+=("${names[i]}" "${highs[i]}");
             else line+=("${names[i]}" "${lows[i]}"); fi ;;
      loose) if [[ ${names[i]} == --min-* ]]; then line+=("${names[i]}" "${lows[i]}");
             else line+=("${names[i]}" "${highs[i]}"); fi ;;
    esac
  done
  accepted "${line[@]}"
}
for choice in low default high tight loose; do together $choice; done
# The settings program's preview adds a window id to the command.
errors=$(env -u DISPLAY LUMIVEX_CONFIG_DIR="$config" "$lumivex" $command_arg --window-id 0x400DB4 2>&1)
[ $? -eq 1 ] || fail "the preview's command line was refused: $errors"

[ $failures -eq 0 ] && echo "the descriptor's $count controls give accepted command lines"
[ $failures -eq 0 ]
