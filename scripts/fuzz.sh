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
# One fuzzer per core at a time: each target still gets its whole time on a
# core of its own, and a two-core machine needs half as long for all of them.
run_one() {
  local name="$1" target="build-fuzz/fuzz/$1" corpus="build-fuzz/corpus/$1" seeds="fuzz/seeds/${1#fuzz_}"
  [ -x "$target" ] || return 0
  mkdir -p "$corpus"
  "$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 "$corpus" \
    $( [ -d "$seeds" ] && echo "$seeds" ) >"build-fuzz/$name.log" 2>&1
}
parallel="$(nproc)"
failed=()
for ((first = 0; first < ${#targets[@]}; first += parallel)); do
  batch=("${targets[@]:first:parallel}")
  pids=()
  for name in "${batch[@]}"; do
    echo "fuzzing $name for ${seconds}s"
    run_one "$name" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    name="${batch[$i]}"
    if wait "${pids[$i]}"; then
      grep -E "stat::number_of_executed_units" "build-fuzz/$name.log" | sed "s/^/$name: /" || true
    else
      tail -n 40 "build-fuzz/$name.log"
      echo "$name failed"
      failed+=("$name")
    fi
  done
done
[ "${#failed[@]}" -eq 0 ]
