#!/bin/sh
# Makes a minimal Debian system, once per machine, and prints the folder it is in (the only line
# on standard output): debootstrap's minbase variant plus only the libraries the portable
# program loads from the system (README, "For players"), so no Qt and no CJK font. The test of
# the portable program starts it there (scripts/test-linux-portable.sh).
#
# It comes from the suite and the mirror of the system's own apt sources and is kept in
# $TAVRIK_CACHE (default /var/cache/tavrik), in a folder named by the suite and a digest of the
# package list: changing the list makes a new one beside the old.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh debootstrap debian-archive-keyring >&2
say() { echo "debian-root: $*" >&2; }

# Every library the program names (readelf -d) but the C library, with what those pull in.
libraries="libfreetype6,libfontconfig1,libxkbcommon0,libxkbcommon-x11-0,libx11-6,libx11-xcb1,\
libxcb1,libxcb-randr0,libxcb-render0,libxcb-shape0,libxcb-shm0,libxcb-sync1,libxcb-xfixes0,\
libxcb-xkb1"

suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources |
        grep -v security | head -n 1)
elif [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++)
        if ($i ~ /^https?:/) { print $i; exit } }' /etc/apt/sources.list)
fi
mirror=${mirror:-http://deb.debian.org/debian}

digest=$( (echo "$suite"; echo "$libraries") | sha256sum | cut -c1-12)
cache=${TAVRIK_CACHE:-/var/cache/tavrik}
root="$cache/debian-$suite-minbase-$digest"
done_mark="$root.complete"

mkdir -p "$cache" || {
    say "cannot create $cache; set TAVRIK_CACHE to a folder you can write"
    exit 1
}
exec 9>"$root.lock"
flock 9
if [ -f "$done_mark" ]; then
    say "using $root"
    echo "$root"
    exit 0
fi

say "making a minimal Debian $suite in $root from $mirror (once per machine)"
start=$(date +%s)
rm -rf "$root" "$root.part"
debootstrap --variant=minbase --include="$libraries" "$suite" "$root.part" "$mirror" \
    >"$root.log" 2>&1 || {
    tail -n 20 "$root.log" >&2
    say "debootstrap failed; log in $root.log"
    exit 1
}
rm -rf "$root.part/var/cache/apt/archives"/*.deb
mv "$root.part" "$root"
echo "$suite $libraries" >"$done_mark"
say "made in $(($(date +%s) - start)) s: $(du -sh "$root" | cut -f1)"
echo "$root"
