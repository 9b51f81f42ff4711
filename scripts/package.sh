#!/bin/sh
# Builds both players' programs and packs what a player downloads into build/dist:
#   tavrik-<version>-linux-x86_64.tar.gz    tavrik, README.txt, LICENSES/
#   tavrik-<version>-windows-x86_64.zip     tavrik.exe, README.txt, LICENSES/
# README.txt is the players' note (docs/dist/README.txt, in CRLF lines and with a byte order mark
# for Windows' Notepad); LICENSES/ holds the licences of what is inside each program
# (docs/dist/NOTICE.txt says which). The archives are the same bytes for the same programs.
set -eu
cd "$(dirname "$0")/.."
project=$(pwd)

sh scripts/install-packages.sh tar gzip zip xz-utils fonts-noto-cjk libxcb-util-dev \
    libxcb-image0-dev libxcb-icccm4-dev libxcb-keysyms1-dev libxcb-render-util0-dev
sh scripts/build-linux.sh
sh scripts/build-windows.sh

version=$(sed -n 's/^project(Tavrik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
dsc=$(sh scripts/qt-source.sh "$qt_version")
orig=$(ls "$(dirname "$dsc")"/qt6-base_*.orig.tar.xz)
dist="$project/build/dist"
work="$dist/work"
rm -rf "$work"
mkdir -p "$work/qt"

# Qt's licences and those of the parts it brings along, from the source the programs were built of.
tar -xJf "$orig" -C "$work/qt" --strip-components=1 --wildcards \
    '*/LICENSES/LGPL-3.0-only.txt' '*/LICENSES/GPL-3.0-only.txt' \
    '*/src/3rdparty/*/LICEN[CS]E*' '*/src/3rdparty/*/COPYING' '*/src/3rdparty/*/*_LICENSE'
# $1: the folder packed; then the parts of Qt's src/3rdparty that its program holds.
licences() {
    folder=$1
    shift
    mkdir -p "$folder/LICENSES/qt-3rdparty"
    cp "$work/qt/LICENSES/LGPL-3.0-only.txt" "$work/qt/LICENSES/GPL-3.0-only.txt" \
        docs/dist/NOTICE.txt "$folder/LICENSES/"
    for part in harfbuzz-ng pcre2 zlib libpng double-conversion forkfd tinycbor blake2 sha3 \
        rfc6234 easing icc "$@"; do
        cp -R "$work/qt/src/3rdparty/$part" "$folder/LICENSES/qt-3rdparty/"
    done
}

linux="$work/tavrik-$version-linux-x86_64"
mkdir -p "$linux"
cp build/linux-portable/tavrik "$linux/"
cp docs/dist/README.txt "$linux/"
licences "$linux" xcb libpsl
# The font's licence is the last stanza of Debian's copyright file, indented, "." for a blank line.
awk '/^License: SIL-1.1$/ { text = ""; keep = 1; next }
     keep && /^[^ ]/ { keep = 0 }
     keep { sub(/^ /, ""); if ($0 == ".") $0 = ""; text = text $0 "\n" }
     END { printf "%s", text }' /usr/share/doc/fonts-noto-cjk/copyright >"$linux/LICENSES/OFL-1.1.txt"
grep -q "SIL OPEN FONT LICENSE Version 1.1" "$linux/LICENSES/OFL-1.1.txt"
for package in libxcb-util-dev libxcb-image0-dev libxcb-icccm4-dev libxcb-keysyms1-dev \
    libxcb-render-util0-dev; do
    name=${package#libxcb-}
    name=${name%-dev}
    cp "/usr/share/doc/$package/copyright" "$linux/LICENSES/xcb-${name%%[0-9]*}.txt"
done

windows="$work/tavrik-$version-windows-x86_64"
mkdir -p "$windows"
cp build/windows-release/tavrik.exe "$windows/"
printf '\357\273\277' >"$windows/README.txt"
sed 's/$/\r/' docs/dist/README.txt >>"$windows/README.txt"
licences "$windows" freetype
cp /usr/share/doc/mingw-w64-common/copyright "$windows/LICENSES/mingw-w64.txt"

# Fixed times, owners and order, so that the same files give the same archive.
find "$work" -exec touch -h -d "@0" {} +
(cd "$work" && tar --sort=name --owner=0 --group=0 --numeric-owner --mode='u+rw,go+r,go-w' \
    -cf - "${linux##*/}" | gzip -9n >"$dist/${linux##*/}.tar.gz")
rm -f "$dist/${windows##*/}.zip"
(cd "$work" && find "${windows##*/}" | LC_ALL=C sort | zip -X -9 -q "$dist/${windows##*/}.zip" -@)
rm -rf "$work"
ls -l "$dist"/*.tar.gz "$dist"/*.zip
