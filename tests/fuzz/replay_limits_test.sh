#!/bin/sh
# The seed replays' limits (fuzz/replay_main.cpp): an input running past its time, one growing
# past the resident limit and (in the sanitizer build, whose allocator reports allocations) one
# asking for more than the limit at once each fail the replay, which names the input and the
# limit; an input within them passes. No replay leaves its scratch folder behind.
#   replay_limits_test.sh <replay_limits_target> <1 when allocations are checked, else 0>
target="$1"
allocations="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
failed=0

# replay INPUT EXPECTED FLAGS...: replays a file holding INPUT, with the limits' flags; EXPECTED is
# "passes" or the words the failure must print after the input's path.
replay() {
  input="$1" expected="$2"
  shift 2
  printf '%s' "$input" >"$dir/$input"
  start=$(date +%s)
  "$target" "$@" "$dir/$input" 2>"$dir/$input.log"
  status=$?
  took=$(($(date +%s) - start))
  scratch="$(sed -n 's/^scratch: //p' "$dir/$input.log")"
  if [ "$expected" = passes ]; then
    [ "$status" = 0 ] || { echo "FAIL $input: the replay failed (status $status)"; failed=1; }
  elif [ "$status" = 0 ]; then
    echo "FAIL $input: the replay passed after $took s; expected: $expected"
    failed=1
  elif ! grep -qF "replay: $dir/$input: $expected" "$dir/$input.log"; then
    echo "FAIL $input: the replay failed (status $status) without naming the input and \"$expected\""
    failed=1
  fi
  if [ -z "$scratch" ]; then
    echo "FAIL $input: the target named no scratch folder"
    failed=1
  elif [ -e "$scratch" ]; then
    echo "FAIL $input: the replay left $scratch behind"
    rm -rf "$scratch"
    failed=1
  fi
  echo "$input: status $status after $took s"
  sed 's/^/  | /' "$dir/$input.log" | grep -v '^  | *#' | head -5
}

replay pass passes -timeout=2 -rss_limit_mb=256
replay slow "still running after the per-input limit" -timeout=2
replay grow "resident memory past the limit" -rss_limit_mb=256
if [ "$allocations" = 1 ]; then
  replay allocate "one allocation larger than the limit" -rss_limit_mb=256
fi
exit $failed
