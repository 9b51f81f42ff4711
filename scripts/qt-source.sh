#!/bin/sh
# Fetches Debian's own qt6-base source of the given version once per machine and prints the path
# of its .dsc (the only line on standard output). It is fetched with apt-get source through a
# private source list and private apt state, so the system's sources and package lists stay as
# they are, and kept in $TAVRIK_CACHE (default /var/cache/tavrik)/qt6-base-source: the complete
# source of the static Qts that scripts/qt-windows.sh and scripts/qt-linux.sh build from it.
set -eu
version=$1
cache=${TAVRIK_CACHE:-/var/cache/tavrik}
source_dir="$cache/qt6-base-source"
dsc="$source_dir/qt6-base_$(echo "$version" | sed 's/^[0-9]*://').dsc"

mkdir -p "$cache"
# Both static Qts fetch it: the second waits for the first instead of fetching it again.
exec 8>"$source_dir.lock"
flock 8
if [ ! -f "$dsc" ]; then
    work=$(mktemp -d "$cache/qt6-base-source.apt.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/sources.list.d"
    # deb-src entries for the system's own Debian mirrors and suites.
    : >"$work/sources.list"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >"$work/sources.list.d/debian-src.sources"
    else
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
            "http://deb.debian.org/debian $(. /etc/os-release && echo "$VERSION_CODENAME") main" \
            >"$work/sources.list"
    fi
    set -- -o Dir::Etc::SourceList="$work/sources.list" \
        -o Dir::Etc::SourceParts="$work/sources.list.d" \
        -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache" \
        -o APT::Sandbox::User=root
    apt-get "$@" -qq update >&2
    rm -rf "$source_dir.part"
    mkdir -p "$source_dir.part"
    (cd "$source_dir.part" && apt-get "$@" -qq source --download-only "qt6-base=$version" >&2)
    rm -rf "$source_dir"
    mv "$source_dir.part" "$source_dir"
fi
echo "$dsc"
