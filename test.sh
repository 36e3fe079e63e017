#!/usr/bin/env bash
# Sets up the machine (Debian packages), builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Extra arguments go to ctest, e.g. ./test.sh -L engine
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPETGAME_SANITIZE=ON -DPETGAME_BENCHMARKS=OFF
cmake --build build-test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build-test --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
