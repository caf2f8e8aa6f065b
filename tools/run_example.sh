#!/usr/bin/env bash
# Sets up, builds libdalv.so and runs the example host on the bundled design.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDALV_BUILD_TESTS=OFF -DDALV_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target dalv >/dev/null
exec python3 tools/example_host.py --library build/libdalv.so "$@"
