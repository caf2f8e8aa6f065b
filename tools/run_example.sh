#!/usr/bin/env bash
# Sets up, builds libdalv.so and runs the example host on the bundled design.
# Needs only what the library and the example need: no test framework and no
# test peers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# Shares build/ with tools/test.sh and builds only the library.  A new build/
# is configured without tests and benchmarks, whose packages the example
# does not install; an existing one keeps its options.
options=()
if [ ! -f build/CMakeCache.txt ]; then
  options=(-DDALV_BUILD_TESTS=OFF -DDALV_BUILD_BENCH=OFF)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${options[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target dalv >/dev/null
exec python3 tools/example_host.py --library build/libdalv.so --card examples/reference_well_card.txt "$@"
