#!/usr/bin/env bash
# Sets everything up (packages, build) and starts the game. The build packs
# data/ into build/data.arc, and the game plays from that archive.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
# The build's own output goes to a log and is shown only when the build fails,
# so that what the game itself prints is not buried.
mkdir -p build
log=build/run-build.log
echo "Building (output in $log) ..."
if ! { cmake -S . -B build && cmake --build build -j"$(nproc)" --target vantrel; } >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "The build failed; the whole output is in $log."
  exit 1
fi
exec ./build/vantrel
