#!/usr/bin/env bash
# Formats the project's C and C++ sources with .clang-format, in place.
# The generated pumping-unit table is left as its generator writes it, and
# the layer check's fixtures as their expected line numbers need them.
# Usage: tools/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(-i)
[[ "${1:-}" == "--check" ]] && mode=(--dry-run --Werror)
git ls-files -z '*.c' '*.cpp' '*.h' ':!:catalog/PumpingUnitTable.cpp' ':!:tests/abi/fixtures' |
  xargs -0 clang-format "${mode[@]}"
