# Sourced by the scripts that make build-sanitized, the build that has the fuzzers.
sanitizer_flags=(-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all
    -D_GLIBCXX_ASSERTIONS)
sanitizer_options=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_CXX_FLAGS="${sanitizer_flags[*]}")
