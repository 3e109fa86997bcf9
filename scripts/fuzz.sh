#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (every library instrumented with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for the given
# number of seconds (default 30): ./scripts/fuzz.sh 3600 for a long run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVANTREL_FUZZ=ON -DVANTREL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for src in fuzz/*.cpp; do
  [ -e "$src" ] || continue
  targets+=("fuzz_$(basename "$src" .cpp)")
done
[ "${#targets[@]}" -gt 0 ] || exit 0
# Only the fuzz targets and what they link, so no other part of the tree has to
# build with clang.
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}" >/dev/null
for name in "${targets[@]}"; do
  target="build-fuzz/fuzz/$name"
  [ -x "$target" ] || continue
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  echo "fuzzing $name for ${seconds}s"
  log="build-fuzz/$name.log"
  if ! "$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 "$corpus" \
       $( [ -d "$seeds" ] && echo "$seeds" ) >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$name failed"
    exit 1
  fi
  grep -E "stat::number_of_executed_units" "$log" || true
done
