#!/usr/bin/env python3
"""Draws the launcher's own art and writes it as the text files it carries.

Writes, under kv-launcher/art/:
  textures/palette.toml   the colour ramps every picture names its colours by
  font/default.txt        the bitmap font of all interface text
  textures/gui/*.px       the 67 interface pictures: frames, buttons, icons, logos

The committed text files are what the launcher embeds; this tool is how they
were drawn. Edit the drawings here, run it again (python3, standard library
only) and commit what it writes. The pictures come out the same on every run:
their stone and wood speckles use fixed random seeds.
"""

import os
import sys

sys.dont_write_bytecode = True  # leave no __pycache__ beside the art

from art_font import font_text
from art_palette import palette_text
from art_pictures import pictures

ART = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def write(relative, text):
    path = os.path.join(ART, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    write("textures/palette.toml", palette_text())
    write("font/default.txt", font_text())
    count = 0
    for name, picture in pictures():
        write(f"textures/gui/{name}.px", picture.px_text(default_size=(name == "fm_planks")))
        count += 1
    print(f"wrote the palette, the font and {count} pictures under {ART}")


if __name__ == "__main__":
    sys.exit(main())
