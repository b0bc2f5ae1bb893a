#!/usr/bin/env bash
# Installs what is missing, then builds and tests everything: optimised, and under sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
install_packages "${core_packages[@]}" "${test_build_packages[@]}" "${front_end_packages[@]}"

# build_and_test FOLDER [CMAKE OPTION...]
build_and_test() {
    local folder=$1 jobs
    shift
    jobs=$(nproc)
    cmake -B "$folder" -DBUILD_TESTING=ON "$@"
    cmake --build "$folder" --parallel "$jobs"
    ctest --test-dir "$folder" --parallel "$jobs" --output-on-failure --no-tests=error
}

sanitizers="-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all -D_GLIBCXX_ASSERTIONS"
build_and_test build
build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$sanitizers"
