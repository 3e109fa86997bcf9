#!/usr/bin/env bash
# Sets everything up (packages, build) and starts the game. The build packs
# data/ into build/data.arc, and the game plays from that archive.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target vantrel
exec ./build/vantrel
