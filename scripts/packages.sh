# Sourced by the scripts at the top of the tree.

# What the library itself needs.
core_packages=(g++ cmake make zlib1g-dev libvorbisidec-dev)

# What the test build needs on top: the guests' tool chains, the test host and the benchmark.
test_build_packages=(gcc-m68k-linux-gnu binutils-m68k-linux-gnu binutils-z80 vorbis-tools
    retroarch-dev libgtest-dev libgmock-dev libbenchmark-dev)

# The second compiler, with its sanitizers and libFuzzer, and names for their stack traces.
sanitizer_packages=(clang libclang-rt-dev llvm)

# The front end, and a display for machines that have none.
front_end_packages=(retroarch xvfb xauth)

# install_packages NAME...: installs those of the Debian packages that are missing.
install_packages() {
    local package missing=() sudo=()
    if ! command -v dpkg-query >/dev/null; then
        echo "This is not Debian: assuming that the equivalents of these are installed: $*" >&2
        return
    fi
    for package in "$@"; do
        dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}"
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
