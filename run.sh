#!/usr/bin/env bash
# ./run.sh [GAME]: installs what is missing, builds the core, and plays GAME in RetroArch.
set -euo pipefail

fail() {
    echo "run.sh: $*" >&2
    exit 1
}

(($# <= 1)) || fail "give one game at most, in quotes if its name has spaces"
if (($#)); then
    [[ -f $1 && -r $1 ]] || fail "cannot read the game $1"
    game=$(realpath -s -- "$1")
fi
cd "$(dirname "$0")"
build=$PWD/build
source scripts/packages.sh

# A player's own game needs none of the tool chains that the scenes are built with.
if (($#)); then
    packages=("${core_packages[@]}")
    targets=(quenlow_libretro)
    testing=OFF
else
    packages=("${core_packages[@]}" "${test_build_packages[@]}")
    targets=(quenlow_libretro scenes)
    testing=ON
    game=$build/guests/scene_md.gen
fi
install_packages "${packages[@]}" "${front_end_packages[@]}"

echo "Building Quenlow"
mkdir -p "$build"
{
    cmake -B "$build" -DBUILD_TESTING=$testing &&
        cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
} >"$build/build.log" 2>&1 || fail "the build failed: see $build/build.log"

# RetroArch gets a home of its own, so that the player's usual settings stay as they are.
home=${XDG_DATA_HOME:-$HOME/.local/share}/quenlow
system=$home/system
mkdir -p "$home/saves" "$home/states" "$system"
for bios in "$(dirname "$game")"/bios_CD_[EJU].bin; do
    [[ -f $bios && ${game,,} =~ \.(cue|iso|bin)$ ]] && system=$(dirname "$game")
done
settings=$build/retroarch.cfg
cat >"$settings" <<EOF
libretro_directory = "$build"
libretro_info_path = "$build"
core_info_cache_enable = "false"
savefile_directory = "$home/saves"
savestate_directory = "$home/states"
system_directory = "$system"
rgui_config_directory = "$home/retroarch/config"
menu_driver = "rgui"
EOF
echo "Saves go in $home/saves and states in $home/states"
echo "BIOS files and the Mega CD's backup RAM go in $system"

play=(retroarch --verbose -L "$build/quenlow_libretro.so" "$game")
screenshot=
if [[ ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    # Whatever else the player has changed in RetroArch's menus is kept from one run to the next.
    touch "$home/retroarch.cfg"
    merged=$(awk '!seen[$1]++' "$settings" "$home/retroarch.cfg")
    echo "$merged" >"$home/retroarch.cfg"
    play+=(-c "$home/retroarch.cfg")
else
    screenshot=$build/screenshot.png
    rm -f "$screenshot"
    cat scripts/headless.cfg >>"$settings"
    play=(xvfb-run -a "${play[@]}" -c "$settings" --max-frames=300)
    play+=(--max-frames-ss --max-frames-ss-path="$screenshot")
fi

log=$build/retroarch.log
if ! XDG_CONFIG_HOME=$home "${play[@]}" >"$log" 2>&1; then
    reason=$(sed -n 's/^\[libretro ERROR\] //p' "$log" | tail -n 1)
    fail "could not play $game: ${reason:-see $log}"
fi
if [[ $screenshot ]]; then
    [[ -f $screenshot ]] || fail "RetroArch took no screenshot: see $log"
    echo "There is no display, so it ran 300 frames and wrote $screenshot"
fi
