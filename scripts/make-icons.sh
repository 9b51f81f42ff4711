#!/bin/sh
# Renders the program's icon, ui/resources/tavrik.svg, at the sizes Windows shows (16, 24, 32,
# 48 and 256 pixels) into the PNG files the windows load, and packs the same images into
# tavrik.ico for the resources of tavrik.exe: the small ones as bitmaps, 256 as PNG. Run it
# after a change of the drawing and commit what it writes.
set -eu
cd "$(dirname "$0")/../ui/resources"
sh ../../scripts/install-packages.sh librsvg2-bin icoutils
for size in 16 24 32 48 256; do
    rsvg-convert -w "$size" -h "$size" -o "tavrik-$size.png" tavrik.svg
done
icotool -c -o tavrik.ico tavrik-16.png tavrik-24.png tavrik-32.png tavrik-48.png -r tavrik-256.png
icotool -l tavrik.ico
