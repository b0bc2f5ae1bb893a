#!/usr/bin/env bash
# scripts/fuzz.sh [MINUTES [FUZZER...]]: a long run of the fuzzers side by side, by default of all
# four for 15 minutes. Corpora, logs and findings stay in build-sanitized/fuzzing, and a later run
# goes on from them. To repeat a finding: build-sanitized/tests/fuzz/fuzz_NAME FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
source scripts/sanitizers.sh
install_packages "${core_packages[@]}" "${test_build_packages[@]}" "${sanitizer_packages[@]}"

minutes=${1:-15}
fuzzers=("${@:2}")
((${#fuzzers[@]})) || fuzzers=(game disc state bus)

cmake -B build-sanitized -DBUILD_TESTING=ON "${sanitizer_options[@]}"
cmake --build build-sanitized --parallel "$(nproc)" --target "${fuzzers[@]/#/fuzz_}"

results=build-sanitized/fuzzing
declare -A process
for name in "${fuzzers[@]}"; do
    mkdir -p "$results/$name"
    UBSAN_OPTIONS=print_stacktrace=1 nice "build-sanitized/tests/fuzz/fuzz_$name" "$results/$name" \
        -max_total_time=$((minutes * 60)) -timeout=60 -entropic_scale_per_exec_time=1 \
        -artifact_prefix="$results/$name-" >"$results/$name.log" 2>&1 &
    process[$name]=$!
done

status=0
for name in "${fuzzers[@]}"; do
    if wait "${process[$name]}"; then
        echo "$name: $(tail -n 1 "$results/$name.log")"
    else
        echo "$name: a finding, see $results/$name.log"
        status=1
    fi
done
exit $status
