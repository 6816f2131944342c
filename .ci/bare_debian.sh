# Bare Debian roots for CI, made with mmdebstrap from the archive this
# machine's apt sources name, each with /tmp on a tmpfs as on Debian 13.
# Sourced by .ci/run; a developer can source it too, to try a command on a
# bare Debian by hand (bare_root_make trixie DIR; bare_root_mount DIR;
# bare_root_run DIR 'cd /src && bash scripts/test.sh'; bare_root_umount DIR).

# The mirror of this machine's apt sources: the first deb.debian.org-like URI
# that is not the security archive.
bare_mirror() {
    local uri
    uri=$(grep -h -E '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
        grep -v -- '-security' | grep -o -E 'https?://[^ ]+' | head -n 1)
    echo "${uri:-http://deb.debian.org/debian}"
}

# The base root of SUITE, as a tarball kept between runs on one machine: only
# what mmdebstrap's apt variant installs, never a package the project asks for.
bare_base_tarball() {
    local suite=$1 cache=${BARE_ROOT_CACHE:-/var/cache/sociability-ci}
    local tarball="$cache/$suite-base.tar"
    mkdir -p "$cache"
    # A week-old base is made again, so that its packages stay current.
    if [ ! -s "$tarball" ] || [ -n "$(find "$tarball" -mtime +7)" ]; then
        local mirror security
        mirror=$(bare_mirror)
        security=${mirror%/debian}/debian-security
        local sources=("deb $mirror $suite main" "deb $mirror $suite-updates main"
            "deb $security $suite-security main")
        mmdebstrap --quiet --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' \
            "$suite" "$cache/$suite-new.tar" "${sources[@]}" >&2
        mv "$cache/$suite-new.tar" "$tarball"
    fi
    echo "$tarball"
}

# Unpacks a fresh root of SUITE into DIR.
bare_root_make() {
    local suite=$1 dir=$2 tarball
    tarball=$(bare_base_tarball "$suite")
    mkdir -p "$dir"
    tar -C "$dir" -xf "$tarball"
    cp /etc/resolv.conf "$dir/etc/resolv.conf"
    printf 'Acquire::Check-Valid-Until "false";\n' >"$dir/etc/apt/apt.conf.d/99check-valid-until"
    # The root is thrown away after the run, so dpkg need not sync each file
    # it unpacks to the disk, as Debian's container images skip it too.
    printf 'force-unsafe-io\n' >"$dir/etc/dpkg/dpkg.cfg.d/unsafe-io"
    # The root trusts the certificate authorities this machine adds to
    # Debian's, as its network may need them (npm's registry is reached
    # through it); ca-certificates takes them in when apt installs it.
    if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
        mkdir -p "$dir/usr/local/share/ca-certificates"
        cp /usr/local/share/ca-certificates/*.crt "$dir/usr/local/share/ca-certificates/"
    fi
}

bare_root_mount() {
    local dir=$1
    mount -t proc proc "$dir/proc"
    mount --rbind /sys "$dir/sys" && mount --make-rslave "$dir/sys"
    mount --rbind /dev "$dir/dev" && mount --make-rslave "$dir/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$dir/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$dir/tmp"
}

# Undoes bare_root_mount, innermost first; quiet about what is not mounted.
bare_root_umount() {
    local dir=$1 target
    dir=$(realpath "$dir")
    for target in $(findmnt -rn -o TARGET | grep -E "^$dir(/|$)" | sort -r); do
        umount -l "$target" 2>/dev/null || true
    done
}

# Runs a shell command in the root as root, with a clean environment: what a
# newcomer's fresh login shell would have, and no display.
bare_root_run() {
    local dir=$1
    shift
    chroot "$dir" /usr/bin/env -i HOME=/root USER=root LOGNAME=root TERM=dumb LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        CI="${CI:-}" ${BARE_ROOT_ENV:-} /bin/bash -c "$*"
}
