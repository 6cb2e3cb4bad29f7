# How the sanitizer trees are built and their suites run; sourced by scripts/test and
# scripts/stress-test from the checkout's top folder, with $jobs set.

# configure_and_build DIR CMAKE_OPTIONS...
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# The main suite under AddressSanitizer and UndefinedBehaviorSanitizer; the benchmarks compile in the
# same tree, on the libraries it builds anyway, so that they cannot rot.
build_asan() {
  configure_and_build build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DPELTA_SANITIZE=ON -DPELTA_BUILD_TESTS=ON -DPELTA_BUILD_BENCH=ON
}

# The thread tests and the program's start-up and shut-down under ThreadSanitizer.
build_tsan() {
  configure_and_build build/tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DPELTA_TSAN=ON -DPELTA_BUILD_TESTS=ON
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

run_tsan_suite() {
  env TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan-qt.supp" \
    ctest --test-dir build/tsan --output-on-failure -j "$jobs"
}

run_asan_suite() {
  ctest --test-dir build/test --output-on-failure -j "$jobs"
}
