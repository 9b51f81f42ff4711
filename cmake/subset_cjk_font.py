#!/usr/bin/python3
"""Makes the CJK font linked into the Linux program: a subset of one face of a font collection
that covers printable ASCII, every character of GB 2312 (so that a player's Chinese name draws)
and every character of the given source files (the windows' own texts), under a family name of
its own, so that it never mixes with the same font installed on the system.

usage: subset_cjk_font.py COLLECTION FACE-NAME FAMILY OUTPUT SOURCE...
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection


def gb2312_characters():
    characters = set()
    for lead in range(0xA1, 0xF8):
        for trail in range(0xA1, 0xFF):
            try:
                characters.update(bytes((lead, trail)).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return characters


def source_characters(paths):
    characters = set()
    for path in paths:
        with open(path, encoding="utf-8") as source:
            characters.update(c for c in source.read() if ord(c) >= 0x80)
    return characters


def main(collection, face_name, family, output, *sources):
    faces = [face for face in TTCollection(collection).fonts
             if face["name"].getDebugName(4) == face_name]
    if not faces:
        sys.exit(f"subset_cjk_font: no face \"{face_name}\" in {collection}")
    font = faces[0]
    wanted = set(map(chr, range(0x20, 0x7F))) | gb2312_characters() | source_characters(sources)
    options = subset.Options()
    options.name_IDs = ["*"]  # keeps the copyright and the licence (names 0, 13, 14)
    options.name_languages = [0x409]
    options.notdef_outline = True
    # Horizontal text of one locale: no other locales' forms, no vertical forms or metrics.
    options.layout_features = ["ccmp", "kern", "liga", "calt", "mark", "mkmk"]
    options.drop_tables += ["vhea", "vmtx", "VORG"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in wanted])
    subsetter.subset(font)
    missing = sorted(c for c in source_characters(sources)
                     if c.isprintable() and ord(c) not in font.getBestCmap())
    if missing:
        print("subset_cjk_font: not in the font: " + "".join(missing), file=sys.stderr)
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 3, 4, 6, 16, 17, 18):
            names.removeNames(nameID=record.nameID)
    postscript = family.replace(" ", "") + "-Regular"
    for name_id, text in ((1, family), (3, postscript), (4, family), (6, postscript)):
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)
    font.save(output)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
