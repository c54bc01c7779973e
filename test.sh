#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the normal build, the same suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, a short smoke run of every fuzzer, and the
# benchmarks built (not timed).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
cindral_install_packages

echo "== build and test"
cindral_build build/release
ctest --test-dir build/release -j "$(nproc)" --output-on-failure

echo "== sanitizers (ASan + UBSan)"
# -O1: the sanitizers need no more, and it compiles a good deal faster than -O2 on two cores.
cindral_build build/asan -DCINDRAL_SANITIZE=ON -DCINDRAL_BENCH=OFF -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp \
    ctest --test-dir build/asan -j "$(nproc)" --output-on-failure

echo "== fuzz smoke run"
fuzzers=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//' | tr '\n' ' ')
CC=clang CXX=clang++ CINDRAL_TARGETS="$fuzzers" \
    cindral_build build/fuzz -DCINDRAL_FUZZ=ON -DCINDRAL_TESTS=OFF -DCINDRAL_BENCH=OFF
scripts/fuzz-smoke.sh build/fuzz "${CINDRAL_FUZZ_SECONDS:-5}"
