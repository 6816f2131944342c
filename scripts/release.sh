#!/usr/bin/env bash
# Builds a release from a clean checkout into dist/: the Debian package, the
# Windows ZIP and installer, the web site as a ZIP, the source as
# `git archive` makes it, and SHA256SUMS over them all. Installs what it
# needs on Debian 12 or 13.
#
# The same commit gives the same files, byte for byte, whoever builds it,
# wherever, whenever: every time stamp is the release date, the newest entry
# of NEWS.md, and the build settings keep the folder, the clock, the time
# zone, the locale and the umask out of the files.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}"

if [ -n "$(git status --porcelain --untracked-files=normal)" ]; then
    echo "error: the checkout has changes that are not committed (git status):" >&2
    git status --short >&2
    echo "A release is built from a commit as it is: commit or stash them first." >&2
    exit 1
fi

# The newest entry of NEWS.md, "## VERSION (YYYY-MM-DD)"; CMake checks that it
# is this version's when it configures.
newest=$(grep -m 1 '^## ' NEWS.md)
if ! [[ $newest =~ ^'## '([0-9.]+)' ('([0-9]{4}-[0-9]{2}-[0-9]{2})')'$ ]]; then
    echo "error: NEWS.md's newest entry \"$newest\" is not \"## VERSION (YYYY-MM-DD)\"" >&2
    exit 1
fi
version=${BASH_REMATCH[1]}
# Noon UTC of the release day, as the Debian changelog says it.
SOURCE_DATE_EPOCH=$(date -u -d "${BASH_REMATCH[2]} 12:00:00" +%s)
export SOURCE_DATE_EPOCH
# The .deb's outer members take their modes from the umask of the process
# that packs them. The order of the files in SHA256SUMS is the shell's, which
# sorts by the locale.
umask 022
export LC_ALL=C.UTF-8

rm -rf build/release dist
mkdir -p dist

stage "building the Linux release (build/release/linux)"
cmake --preset release >/dev/null
nice cmake --build --preset release
stage "packing the Debian package"
(cd build/release/linux && cpack -G DEB >/dev/null)
cp build/release/linux/packages/*.deb dist/

stage "building the Windows release (build/release/windows)"
cmake --preset release-windows >/dev/null
nice cmake --build --preset release-windows
stage "packing the Windows program"
# Every generator the Windows packaging names: the ZIP and the installer.
# The CPack of Debian 12 and 13 writes the packer's own user and group into
# each ZIP entry, and has no setting for them; under fakeroot they are root's
# whoever packs, as Debian packs its own archives.
(cd build/release/windows && fakeroot cpack >/dev/null)
cp build/release/windows/packages/*-windows-x64.* dist/

stage "building the web site (build/release/web)"
cmake --preset release-web >/dev/null
nice cmake --build --preset release-web
stage "packing the web site"
python3 packaging/web/zip_site.py build/release/web/site \
    "dist/sociability-test-$version-web.zip" "sociability-test-$version-web" "$SOURCE_DATE_EPOCH"

stage "archiving the source"
git archive --format=tar.gz --prefix="sociability-test-$version/" \
    -o "dist/sociability-test-$version-source.tar.gz" HEAD

(cd dist && sha256sum -- * >SHA256SUMS)
stage_done

echo "The release $version, in dist/:"
for file in dist/*; do
    printf '  %-48s %9d bytes (%s)\n' "${file#dist/}" "$(stat -c %s "$file")" \
        "$(numfmt --to=iec-i --suffix=B "$(stat -c %s "$file")")"
done
