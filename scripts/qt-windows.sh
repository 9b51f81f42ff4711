#!/bin/sh
# Builds a static Qt for 64-bit Windows with mingw-w64, once per machine, and prints the folder it
# is installed in (the only line on standard output; progress goes to standard error).
#
# The source is Debian's own qt6-base, of the same version as the host Qt whose moc, rcc and uic
# the cross build runs (scripts/qt-source.sh fetches it).
#
# The install is kept in $TAVRIK_CACHE (default /var/cache/tavrik), in a folder named by the Qt
# version and a digest of the configure options and the toolchain file: changing either builds
# a new Qt beside the old one. The build tree (about 2 GB) is deleted once the install is done.
set -eu
cd "$(dirname "$0")/.."
project=$(pwd)

sh scripts/install-packages.sh cmake ninja-build perl dpkg-dev xz-utils qt6-base-dev \
    qt6-base-dev-tools g++-mingw-w64-x86-64-posix >&2

say() { echo "qt-windows: $*" >&2; }

version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
toolchain="$project/cmake/mingw-w64-x86_64.cmake"

# Only Core, Gui, Widgets and Test, with the windows, offscreen and minimal platform plugins and
# Qt's own copies of the image and text libraries. The cuts keep the build within a CI run on
# two cores; accessibility stays for screen readers.
options="
-DCMAKE_BUILD_TYPE=Release
-DBUILD_SHARED_LIBS=OFF
-DQT_BUILD_EXAMPLES=OFF
-DQT_BUILD_TESTS=OFF
-DQT_HOST_PATH=/usr
-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
-DFEATURE_sql=OFF
-DFEATURE_network=OFF
-DFEATURE_dbus=OFF
-DFEATURE_opengl=OFF
-DINPUT_opengl=no
-DFEATURE_vulkan=OFF
-DFEATURE_xml=OFF
-DFEATURE_printsupport=OFF
-DFEATURE_concurrent=OFF
-DFEATURE_icu=OFF
-DFEATURE_zstd=OFF
-DFEATURE_system_zlib=OFF
-DFEATURE_system_png=OFF
-DFEATURE_freetype=ON
-DFEATURE_system_freetype=OFF
-DFEATURE_harfbuzz=ON
-DFEATURE_system_harfbuzz=OFF
-DFEATURE_pcre2=ON
-DFEATURE_system_pcre2=OFF
-DFEATURE_jpeg=OFF
-DFEATURE_gif=OFF
-DFEATURE_ico=OFF
-DFEATURE_mimetype=OFF
-DFEATURE_textodfwriter=OFF
-DFEATURE_textmarkdownreader=OFF
-DFEATURE_textmarkdownwriter=OFF
-DFEATURE_pdf=OFF
-DFEATURE_movie=OFF
-DFEATURE_sessionmanager=OFF
-DFEATURE_style_fusion=OFF
-DFEATURE_accessibility=ON
-DFEATURE_tabletevent=OFF
-DFEATURE_direct2d=OFF
-DFEATURE_directwrite3=OFF
-DFEATURE_androiddeployqt=OFF
"
# Why the last four: Debian's +dfsg source has no src/3rdparty/wintab, which tablet events need;
# without Direct2D the DirectWrite 3 font database is left unbuilt but still referenced; Debian's
# cross patch lets androiddeployqt build in any cross build.

digest=$( (echo "$version"; echo "$options"; cat "$toolchain") | sha256sum | cut -c1-12)
cache=${TAVRIK_CACHE:-/var/cache/tavrik}
prefix="$cache/qt-$version-mingw-w64-$digest"

. scripts/qt-install.sh
qt_install Windows -DCMAKE_TOOLCHAIN_FILE="$toolchain"
