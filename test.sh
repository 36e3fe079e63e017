#!/usr/bin/env bash
# Sets up the machine (Debian packages), builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Extra arguments go to ctest, e.g. ./test.sh -L engine
#   ./test.sh --release   the same tests (and the benchmarks) built optimised without sanitizers, in build-release
# The compilers are CMake's choice unless CC and CXX name others (a build folder keeps the compiler it was
# made with; another CC/CXX makes it anew).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-deps.sh
compilers=()
[ -n "${CC:-}" ] && compilers+=("-DCMAKE_C_COMPILER=$CC")
[ -n "${CXX:-}" ] && compilers+=("-DCMAKE_CXX_COMPILER=$CXX")
if [ "${1:-}" = "--release" ]; then
  shift
  build=build-release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPETGAME_SANITIZE=OFF -DPETGAME_BENCHMARKS=ON "${compilers[@]}"
else
  build=build-test
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPETGAME_SANITIZE=ON -DPETGAME_BENCHMARKS=OFF "${compilers[@]}"
  # The leak checker does not follow the GL driver's dynamic thread-local blocks: its walk of them can
  # crash the checker itself at exit ("Tracer caught signal 11") after every case has passed.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
  export UBSAN_OPTIONS=print_stacktrace=1
fi
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@"
