# Installs the Debian packages a command needs, through apt-get, when any of
# them is missing. Sourced by run.sh and test.sh.

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "error: these packages are missing and neither root nor sudo is at hand to install them:" >&2
            echo "  ${missing[*]}" >&2
            echo "Install them as root (apt-get install ${missing[*]}) and run this command again." >&2
            exit 1
        fi
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "error: apt-get is not available; this command expects Debian 12. Missing: ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    if ! "${sudo[@]}" apt-get update -q >/dev/null ||
        ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
            "${missing[@]}" >/dev/null; then
        echo "error: apt-get could not install: ${missing[*]}" >&2
        echo "Check the network and the package sources, then run this command again." >&2
        exit 1
    fi
}

# What every build needs.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config)
# What the windowed program needs on top (rsvg-convert draws its icons).
WINDOW_PACKAGES=(qt6-base-dev libasound2-dev libgl-dev fonts-liberation fonts-dejavu-core xdg-utils
    librsvg2-bin)
# What the tests need on top.
TEST_PACKAGES=(libgtest-dev clang-format xvfb xauth xdotool x11-utils imagemagick openbox
    dbus dbus-x11 at-spi2-core python3 python3-pyatspi
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
    lintian desktop-file-utils appstream dpkg-dev file man-db python3-pil python3-pefile
    strace orca fonts-wine)
# What the benchmarks (scripts/bench.sh, and their smoke test) need on top.
BENCH_PACKAGES=(valgrind libxcb1-dev libx11-dev xvfb dbus python3
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64)
