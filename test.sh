#!/usr/bin/env bash
# Sets everything up (packages, builds) and runs every test: once on a normal
# build and once built with AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
jobs="$(nproc)"

cmake -S . -B build -DVANTREL_TESTS=ON -DVANTREL_SANITIZE=OFF >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DVANTREL_TESTS=ON -DVANTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --no-tests=error --output-on-failure -j"$jobs"

if [ -d fuzz ] && ls fuzz/*.cpp >/dev/null 2>&1; then
  bash scripts/fuzz.sh 30
fi
