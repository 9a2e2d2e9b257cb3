#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan + UBSan), replays every input that
# ever broke one (fuzz/regressions/TARGET/), then fuzzes each target for a bounded time from
# its seeds (fuzz/corpus/TARGET/).
#
#   scripts/fuzz.sh [SECONDS]        seconds per target (default 10)
#
# AXLE_FUZZ_BUILD_DIR (default build-fuzz), AXLE_JOBS and AXLE_FUZZ_TARGETS ("fuzz_scene ...")
# change where, how wide and what. New corpus entries go to BUILD/corpus/TARGET, crashing
# inputs to BUILD/crashes/; once mended, copy a crashing input into fuzz/regressions/TARGET/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${AXLE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-10}"
targets=(${AXLE_FUZZ_TARGETS:-fuzz_scene fuzz_settings fuzz_script fuzz_ads fuzz_frames fuzz_session})

# -O1 with line tables: the sanitizers' usual level, half the compile time of -O2 -g.
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DAXLE_FUZZ=ON -DAXLE_WINDOW=OFF -DAXLE_BENCH=OFF -- "${targets[@]}"

mkdir -p "$build/crashes"
# The targets' scratch folders go in one of ours, removed at the end: libFuzzer ends some runs
# (a time limit, a crash) without the exit handlers that would remove them.
scratch="$(mktemp -d -t axle-fuzz-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
for t in "${targets[@]}"; do
  bin="$build/fuzz/$t"
  shopt -s nullglob
  known=("$root/fuzz/regressions/$t"/*)
  shopt -u nullglob
  if [ ${#known[@]} -gt 0 ]; then
    echo "== $t: replaying ${#known[@]} inputs that once broke it"
    "$bin" -timeout=10 "${known[@]}" 2>"$build/$t.replay.log" || {
      tail -n 40 "$build/$t.replay.log"
      exit 1
    }
  fi
  echo "== $t: fuzzing for ${seconds} s"
  mkdir -p "$build/corpus/$t"
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$t-" "$build/corpus/$t" "$root/fuzz/corpus/$t" \
    2>"$build/$t.fuzz.log" || {
    tail -n 60 "$build/$t.fuzz.log"
    echo "fuzz: $t broke; the input is in $build/crashes/" >&2
    exit 1
  }
  grep -E "stat::number_of_executed_units" "$build/$t.fuzz.log" || true
done
echo "== fuzzing found nothing"
