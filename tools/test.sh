#!/usr/bin/env bash
# Sets up, builds and runs every test: a Release build with its tests, the
# library alone built with clang, a build with AddressSanitizer and
# UndefinedBehaviorSanitizer running the tests again, and in both test builds
# the ctypes host test that loads libdalv.so as a Python host does and the
# test that installs the library and builds against the install; then the
# cloud tests and the test of designs on separate threads once more under
# ThreadSanitizer.  Every build fails on a compiler warning (DALV_WERROR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --tests
jobs=$(nproc)

echo "== Release build and tests"
# build/ may come from tools/run_example.sh, which builds no tests.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDALV_BUILD_TESTS=ON -DDALV_BUILD_BENCH=ON \
  -DDALV_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== clang build of the library alone"
# The compiler is taken when build-clang is first configured.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release \
  -DDALV_BUILD_TESTS=OFF -DDALV_BUILD_BENCH=OFF -DDALV_WERROR=ON
cmake --build build-clang -j"$jobs" --target dalv

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDALV_SANITIZE=ON -DDALV_BUILD_BENCH=OFF \
  -DDALV_WERROR=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer build: the cloud tests and the designs run on separate threads"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDALV_SANITIZE_THREAD=ON \
  -DDALV_BUILD_BENCH=OFF -DDALV_WERROR=ON
cmake --build build-tsan -j"$jobs" --target dalv_cloud_tests dalv_core_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L cloud
ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R '^core\.Threads\.'
