#!/bin/sh
# Builds a static Qt for 64-bit Linux, once per machine, and prints the folder it is installed
# in (the only line on standard output; progress goes to standard error). The player's Linux
# program (scripts/build-linux.sh) links it, so that it runs where no Qt is installed.
#
# The source is Debian's own qt6-base (scripts/qt-source.sh), of the same version as the
# system's Qt, whose moc, rcc and uic the build uses instead of building its own. The install
# is kept in $TAVRIK_CACHE (default /var/cache/tavrik) beside the static Qt for Windows, in a
# folder named by the Qt version and a digest of the configure options: changing them builds a
# new Qt beside the old one. The build tree is deleted once the install is done.
set -eu
cd "$(dirname "$0")/.."

sh scripts/install-packages.sh cmake ninja-build perl dpkg-dev xz-utils g++ pkg-config \
    qt6-base-dev qt6-base-dev-tools libfontconfig-dev libfreetype-dev libx11-dev \
    libx11-xcb-dev libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev libxcb-keysyms1-dev \
    libxcb-randr0-dev libxcb-render-util0-dev libxcb-render0-dev libxcb-shape0-dev \
    libxcb-shm0-dev libxcb-sync-dev libxcb-util-dev libxcb-xfixes0-dev libxcb-xkb-dev \
    libxkbcommon-dev libxkbcommon-x11-dev >&2

say() { echo "qt-linux: $*" >&2; }

version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)

# Core, Gui, Widgets, Network (the local socket that keeps one copy per game folder) and Test,
# with the xcb, offscreen and minimal platform plugins. What every Linux desktop has comes from
# the system: the C library, libX11 and libxcb with their extensions, xkbcommon, fontconfig and
# FreeType. Qt's own copies of the rest (zlib, libpng, HarfBuzz, PCRE2, double-conversion, the
# XInput part of xcb) are linked in. No OpenGL, no D-Bus, no GLib, no ICU: the windows are
# painted by Qt's raster engine, and Qt's own text codecs read what the program reads.
options="
-DCMAKE_BUILD_TYPE=Release
-DBUILD_SHARED_LIBS=OFF
-DQT_BUILD_EXAMPLES=OFF
-DQT_BUILD_TESTS=OFF
-DQT_HOST_PATH=/usr
-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
-DQT_FORCE_FIND_TOOLS=ON
-DFEATURE_sql=OFF
-DFEATURE_network=ON
-DINPUT_openssl=no
-DFEATURE_libproxy=OFF
-DFEATURE_gssapi=OFF
-DFEATURE_brotli=OFF
-DFEATURE_sctp=OFF
-DFEATURE_dnslookup=OFF
-DFEATURE_dbus=OFF
-DFEATURE_glib=OFF
-DFEATURE_icu=OFF
-DFEATURE_journald=OFF
-DFEATURE_lttng=OFF
-DFEATURE_opengl=OFF
-DINPUT_opengl=no
-DFEATURE_egl=OFF
-DFEATURE_vulkan=OFF
-DFEATURE_xml=OFF
-DFEATURE_printsupport=OFF
-DFEATURE_concurrent=OFF
-DFEATURE_zstd=OFF
-DFEATURE_system_zlib=OFF
-DFEATURE_system_png=OFF
-DFEATURE_system_doubleconversion=OFF
-DFEATURE_system_libb2=OFF
-DFEATURE_freetype=ON
-DFEATURE_system_freetype=ON
-DFEATURE_fontconfig=ON
-DFEATURE_harfbuzz=ON
-DFEATURE_system_harfbuzz=OFF
-DFEATURE_pcre2=ON
-DFEATURE_system_pcre2=OFF
-DFEATURE_xcb=ON
-DFEATURE_xkbcommon=ON
-DINPUT_bundled_xcb_xinput=yes
-DFEATURE_xcb_sm=OFF
-DFEATURE_sessionmanager=OFF
-DFEATURE_libudev=OFF
-DFEATURE_libinput=OFF
-DFEATURE_evdev=OFF
-DFEATURE_mtdev=OFF
-DFEATURE_tslib=OFF
-DFEATURE_linuxfb=OFF
-DFEATURE_vnc=OFF
-DFEATURE_kms=OFF
-DFEATURE_gbm=OFF
-DFEATURE_eglfs=OFF
-DFEATURE_gtk3=OFF
-DFEATURE_jpeg=OFF
-DFEATURE_gif=OFF
-DFEATURE_ico=OFF
-DFEATURE_mimetype=OFF
-DFEATURE_textodfwriter=OFF
-DFEATURE_textmarkdownreader=OFF
-DFEATURE_textmarkdownwriter=OFF
-DFEATURE_pdf=OFF
-DFEATURE_movie=OFF
-DFEATURE_style_fusion=OFF
-DFEATURE_accessibility=ON
-DFEATURE_tabletevent=OFF
-DFEATURE_androiddeployqt=OFF
"

digest=$( (echo "$version"; echo "$options") | sha256sum | cut -c1-12)
cache=${TAVRIK_CACHE:-/var/cache/tavrik}
prefix="$cache/qt-$version-linux-$digest"

. scripts/qt-install.sh
qt_install Linux
