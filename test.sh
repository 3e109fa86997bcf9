#!/usr/bin/env bash
# Sets everything up (packages, builds) and runs every test: once on a normal
# build and once built with AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short run of each fuzz target; between them the whole game is played
# in a real window on a virtual display. Ends with one summary line.
set -uo pipefail
cd "$(dirname "$0")"
jobs="$(nproc)"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0
started=$SECONDS
# How long each stage took, so a slow stage shows in the log.
stage() { echo "[$((SECONDS - started)) s] $*"; }
failures=()

# Adds one ctest run's counts from its closing line ("... N tests failed out of M").
count_ctest() {
  local log="$1" name="$2" line total bad
  line="$(grep -E 'tests? failed out of [0-9]+' "$log" | tail -n 1)"
  if [ -z "$line" ]; then
    failures+=("$name: no test ran")
    failed=$((failed + 1))
    return
  fi
  total="$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")"
  bad="$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")"
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  [ "$bad" -eq 0 ] || failures+=("$name: $bad failed")
}

# Builds one tree; a failed set-up or build stops here.
build_tree() {
  local dir="$1" name="$2"; shift 2
  cmake -S . -B "$dir" -DVANTREL_TESTS=ON "$@" >/dev/null || { echo "summary: configuring $name failed"; exit 1; }
  cmake --build "$dir" -j"$jobs" || { echo "summary: building $name failed"; exit 1; }
}

# Runs one tree's tests.
run_tests() {
  local dir="$1" name="$2"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    ctest --test-dir "$dir" --no-tests=error --output-on-failure -j"$jobs" 2>&1 | tee "$logs/$name.log"
  count_ctest "$logs/$name.log" "$name"
}

bash scripts/deps.sh || { echo "summary: installing packages failed"; exit 1; }
stage "packages ready"
build_tree build tests -DVANTREL_SANITIZE=OFF
stage "built"
run_tests build tests
stage "tests run"
# The whole game in a real window on a virtual display, played from outside.
# It mostly waits on the game's own pace, so the sanitized tree builds beside
# it (at a lower priority, so the game keeps its frame rate); the sanitized
# tests wait for it, as both run the game, which allows one copy at a time.
bash scripts/acceptance.sh build >"$logs/acceptance.log" 2>&1 &
acceptance=$!
if ! (renice -n 10 -p "$BASHPID" >/dev/null; build_tree build-asan sanitized-tests -DVANTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug); then
  wait "$acceptance"
  exit 1
fi
stage "sanitized tree built"
if wait "$acceptance"; then
  cat "$logs/acceptance.log"
  passed=$((passed + 1))
else
  cat "$logs/acceptance.log"
  failed=$((failed + 1))
  failures+=("real-window acceptance")
fi
stage "real-window run over"
run_tests build-asan sanitized-tests
stage "sanitized tests run"

if [ -d fuzz ] && ls fuzz/*.cpp >/dev/null 2>&1; then
  if bash scripts/fuzz.sh 30; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("fuzzing")
  fi
fi

stage "fuzzing over"
[ "${#failures[@]}" -eq 0 ] || echo "failed: ${failures[*]}"
echo "summary: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
