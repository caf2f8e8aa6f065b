#!/usr/bin/env bash
# Sets up, builds libdalv.so and runs the example host on the bundled design.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# Shares build/ with tools/test.sh: the tree's test and benchmark options are
# left as they are, and only the library is built.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target dalv >/dev/null
exec python3 tools/example_host.py --library build/libdalv.so --card examples/reference_well_card.txt "$@"
