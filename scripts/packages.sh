# Installs the Debian packages a command needs, through apt-get, when any of
# them is missing, and says what each long stage of a command is doing.
# Sourced by run.sh, test.sh and bench.sh.

# Announces a stage with the time of day, and ends the one before it with how
# long it took, so that a slow step shows which one it is.
_stage_started=""
stage() {
    stage_done
    echo "== $(date +%H:%M:%S) $*"
    _stage_started=$SECONDS
    _stage_name=$*
}
stage_done() {
    if [ -n "$_stage_started" ]; then
        echo "== $(date +%H:%M:%S) done in $((SECONDS - _stage_started)) s: $_stage_name"
        _stage_started=""
    fi
}

ensure_packages() {
    local missing=()
    local package
    # Each package once, though several lists name it.
    for package in $(printf '%s\n' "$@" | sort -u); do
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
        echo "error: apt-get is not available; this command expects Debian 12 or 13. Missing: ${missing[*]}" >&2
        exit 1
    fi
    stage "installing ${#missing[@]} Debian packages: ${missing[*]}"
    if ! "${sudo[@]}" apt-get update ||
        ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
            "${missing[@]}"; then
        echo "error: apt-get could not install: ${missing[*]}" >&2
        echo "Check the network and the package sources, then run this command again." >&2
        exit 1
    fi
}

# What every build needs.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config)
# What the windowed program needs on top: rsvg-convert and a Python script
# draw its icons; Qt's CMake files look for xkbcommon's (Qt 6 Gui was built
# with it) and warn at every configure when it is missing.
WINDOW_PACKAGES=(qt6-base-dev libxkbcommon-dev libasound2-dev libgl-dev fonts-liberation
    fonts-dejavu-core xdg-utils librsvg2-bin python3)
# What run.sh's tour, on a machine without a display, needs on top.
TOUR_PACKAGES=(xvfb xdotool x11-utils imagemagick openbox dbus at-spi2-core python3-pyatspi)
# What the tests need on top.
TEST_PACKAGES=(libgtest-dev clang-format xvfb xauth xdotool x11-utils imagemagick openbox
    dbus dbus-x11 at-spi2-core python3 python3-pyatspi
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
    nsis liblnk-utils lintian piuparts debootstrap desktop-file-utils appstream dpkg-dev file man-db python3-pil python3-pefile
    strace orca fonts-wine fonts-noto-core fonts-freefont-ttf qt6-gtk-platformtheme
    sway wtype grim xwayland qt6-wayland x11-xserver-utils passwd faketime fakeroot diffoscope-minimal)
# What the web version needs (Emscripten builds it, terser and clean-css make
# its script and stylesheet small), and its tests on top
# (headless Chromium driven through Selenium, Firefox ESR through its own
# WebDriver BiDi websocket, WebKitGTK's MiniBrowser through WebKitWebDriver;
# npm installs the pinned axe-core; the test of Firefox's tone plays into a
# PipeWire of its own, linked by WirePlumber, and records it with parec).
# Neither PulseAudio nor pipewire-alsa, nor pipewire-pulse: the first two make
# ALSA's default device go through any running server, so that every ALSA
# program, this one's Linux build among them, becomes its client and writes
# its folders, which the privacy tests would rightly report; the third would
# take a desktop's PulseAudio socket at its next login.
WEB_PACKAGES=(emscripten terser cleancss chromium chromium-driver python3-selenium npm firefox-esr
    python3-websocket webkit2gtk-driver pipewire-bin wireplumber pulseaudio-utils)
# What scripts/screenshots.sh needs on top: optipng makes the README's
# pictures small.
SCREENSHOT_PACKAGES=(optipng)
# What the benchmarks (scripts/bench.sh, and their smoke test) need on top.
BENCH_PACKAGES=(valgrind libxcb1-dev libx11-dev xvfb dbus python3
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64)
# What scripts/release.sh needs on top of the builds above: git for the
# source archive, dpkg-dev for the package and Debian's build flags, the
# Windows and web toolchains, and NSIS for the Windows installer.
RELEASE_PACKAGES=(git dpkg-dev fakeroot file g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nsis
    emscripten terser cleancss)
