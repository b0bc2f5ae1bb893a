#!/usr/bin/env bash
# Installs what is missing, then builds and tests everything: optimised, and with Clang under its
# sanitizers, where each fuzzer also has a brief run.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/sanitizers.sh
install_packages "${core_packages[@]}" "${test_build_packages[@]}" "${sanitizer_packages[@]}" \
    "${front_end_packages[@]}"

# build_and_test FOLDER [CMAKE OPTION...]
build_and_test() {
    local folder=$1 jobs
    shift
    jobs=$(nproc)
    cmake -B "$folder" -DBUILD_TESTING=ON "$@"
    cmake --build "$folder" --parallel "$jobs"
    ctest --test-dir "$folder" --parallel "$jobs" --output-on-failure --no-tests=error
}

build_and_test build
build_and_test build-sanitized "${sanitizer_options[@]}"
