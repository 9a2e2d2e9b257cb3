#!/usr/bin/env bash
# Whole-process figures of `axle sim` on one pinned core, medians of RUNS runs:
#   start-up   `--seconds 0`: the fifty scenes checked, the first scene up, nothing run;
#              cold with no check record in the data directory (every scene is checked),
#              warm with the record the previous run left (the files are hashed instead)
#   race       a minute of level 10 driven by bench/race.session (race, finish, end flow)
#   autopilot  a minute from level 10 played by the computer player (`--autopilot`)
# and each one's peak resident memory, beside the floors they stand on: the process floor (a
# program loading the same shared libraries and doing nothing, build/bench/process_floor) and,
# for the autopilot minute, Bullet's own step and ray tests in that same minute (race_bench's
# AutopilotMinute). Usage: bench/sim_race.sh [BUILD_DIR] [CORE] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
core="${2:-0}"
runs="${3:-9}"
axle="$build/src/app/axle"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# Prints "median_seconds peak_kb" over the runs of one command line; COLD=1 removes the
# level check record before each run; FLOOR=1 runs the process floor instead of axle.
measure() {
  local times=() peak=0
  for _ in $(seq "$runs"); do
    echo '{"currentlevel": 9}' >"$data/settings.json"
    [ "${COLD:-0}" = 1 ] && rm -f "$data/levels-check.txt"
    local begin=$EPOCHREALTIME
    if [ "${FLOOR:-0}" = 1 ]; then
      /usr/bin/time -o "$data/time" -f "%M" taskset -c "$core" "$build/bench/process_floor"
    else
      /usr/bin/time -o "$data/time" -f "%M" taskset -c "$core" "$axle" sim --data-dir "$data" \
        --levels "$root/levels" --seed 3 "$@" >/dev/null 2>&1
    fi
    local end=$EPOCHREALTIME kb
    kb=$(tail -1 "$data/time")
    times+=("$(awk -v a="$begin" -v b="$end" 'BEGIN {print b - a}')")
    ((kb > peak)) && peak=$kb
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v p="$peak" '{a[NR]=$1} END {print a[int((NR+1)/2)], p}'
}

read -r floor _ < <(FLOOR=1 measure)
read -r cold cold_kb < <(COLD=1 measure --seconds 0)
read -r start start_kb < <(measure --seconds 0)
read -r race race_kb < <(measure --seconds 60 --script "$root/bench/race.session")
read -r pilot pilot_kb < <(measure --seconds 60 --autopilot)
# Bullet's own work in the autopilot minute, the median of three in-process runs (ms).
bullet=$(taskset -c "$core" "$build/bench/race_bench" --benchmark_filter=AutopilotMinute \
  --benchmark_repetitions=3 --benchmark_format=json 2>/dev/null |
  python3 -c 'import json, sys
runs = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"]
print(runs[0]["bullet_ms"] / 1000)')
awk -v fl="$floor" -v c="$cold" -v ck="$cold_kb" -v s="$start" -v r="$race" -v sk="$start_kb" \
  -v rk="$race_kb" -v p="$pilot" -v pk="$pilot_kb" -v b="$bullet" 'BEGIN {
  printf "process floor     %7.1f ms\n", fl * 1000
  printf "start-up, cold    %7.1f ms  peak %5.1f MB\n", c * 1000, ck / 1024
  printf "start-up, warm    %7.1f ms  peak %5.1f MB  (%.2fx the process floor)\n", s * 1000, sk / 1024, s / fl
  printf "60 s race process %7.1f ms  peak %5.1f MB  (%.0fx real time)\n", r * 1000, rk / 1024, 60 / r
  f = r - s
  if (f > 0) printf "frames alone      %7.1f ms  (%.0fx real time)\n", f * 1000, 60 / f
  printf "60 s autopilot    %7.1f ms  peak %5.1f MB  floor %.1f ms (Bullet %.1f + process %.1f): %.2fx\n",
    p * 1000, pk / 1024, (b + fl) * 1000, b * 1000, fl * 1000, p / (b + fl)
}'
