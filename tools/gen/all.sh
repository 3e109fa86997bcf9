#!/usr/bin/env bash
# Regenerates every generated file under data/ from our generator programs.
# Building, running and testing never need this: data/ is committed.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/deps.sh --generators
for generator in tools/gen/images.py tools/gen/audio.py tools/gen/omake.py; do
  if [ -f "$generator" ]; then
    echo "running $generator"
    /usr/bin/python3 "$generator"
  fi
done
