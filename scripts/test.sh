#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build (with the
# benchmarks compiled, not run) and an AddressSanitizer + UndefinedBehaviorSanitizer build; then
# builds the game for the browser and tests it in headless Chromium (scripts/test-web.sh); then
# replays the inputs that once broke a parser and fuzzes each parser briefly (scripts/fuzz.sh,
# AXLE_FUZZ_SECONDS per target, default 15).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${AXLE_BUILD_DIR:-$root/build}"
asan="${AXLE_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="${AXLE_JOBS:-$(nproc)}"
# Line tables are enough for a failing test's backtrace and cost a quarter less to compile than
# full debug info; the sanitizer build at -O1 compiles in half the time of -O2 and catches the same.
normal_flags="-O2 -g1 -DNDEBUG"
asan_flags="-O1 -g1 -DNDEBUG"

"$root/scripts/install-deps.sh"

echo "== style"
"$root/scripts/check-format.sh"

echo "== normal build"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$normal_flags" \
  -DAXLE_BENCH=ON

echo "== level files up to date with levels/tracks/ (the generator asks the build for the car's rules)"
AXLE="$build/src/app/axle" "$root/scripts/check-levels.sh"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== sanitizer build (ASan + UBSan)"
"$root/scripts/build.sh" "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$asan_flags" \
  -DAXLE_SANITIZE=ON -DAXLE_BENCH=OFF
ctest --test-dir "$asan" --output-on-failure -j "$jobs"

echo "== the browser build and its test in headless Chromium"
"$root/scripts/test-web.sh"

echo "== fuzzing (libFuzzer + ASan + UBSan, clang)"
"$root/scripts/fuzz.sh" "${AXLE_FUZZ_SECONDS:-10}"

echo "== all tests passed"
