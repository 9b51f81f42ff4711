# shellcheck shell=sh disable=SC2154
# Sourced by scripts/qt-linux.sh and scripts/qt-windows.sh once they have set say, version,
# options, cache and prefix: builds that Qt once per machine and prints its folder.
#
# qt_install WHAT [CMAKE-ARGUMENT...]: WHAT names the target in the progress line; the arguments
# go to Qt's configure before the install prefix and the options.
qt_install() {
    what=$1
    shift
    work="$prefix.work"
    done_mark="$prefix/tavrik-qt-complete"

    mkdir -p "$cache" || {
        say "cannot create $cache; set TAVRIK_CACHE to a folder you can write"
        exit 1
    }
    # Two runs on one machine wait for each other instead of building the same Qt twice.
    exec 9>"$prefix.lock"
    flock 9

    if [ -f "$done_mark" ]; then
        say "using $prefix"
        echo "$prefix"
        exit 0
    fi

    say "building Qt $version for $what into $prefix (once per machine)"
    # The source package is kept beside the install: it is the complete source of the Qt that
    # the program links.
    dsc=$(sh scripts/qt-source.sh "$version")
    rm -rf "$prefix" "$work"
    mkdir -p "$work/build"
    dpkg-source -x "$dsc" "$work/qtbase" >/dev/null

    start=$(date +%s)
    # shellcheck disable=SC2086
    cmake -S "$work/qtbase" -B "$work/build" -G Ninja "$@" -DCMAKE_INSTALL_PREFIX="$prefix" \
        $options >"$work/configure.log" 2>&1 || {
        tail -n 40 "$work/configure.log" >&2
        say "configure failed; log in $work/configure.log"
        exit 1
    }
    cmake --build "$work/build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >&2
    cmake --install "$work/build" >/dev/null
    echo "$version$options" >"$done_mark"
    rm -rf "$work"
    say "built in $(($(date +%s) - start)) s: $(du -sh "$prefix" | cut -f1) in $prefix"
    echo "$prefix"
}
