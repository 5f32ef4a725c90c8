"""Boards drawn in the palette's materials: planks, paper, a painted sign, a
cork board and a book cover."""

from art_canvas import Picture
from art_colours import INK
from art_frames import bevel, ring


def planks():
    pic = Picture(16, 16, "dark spruce boards with knots; the launcher screen's tiled background")
    pic.stamp(0, 0, """
ddddddddddbddddd
cdccccdcccbcdccc
cccbcccccccbcccd
aaaaaaaaaaaaaaaa
dddbdddddddddddd
ccdbccccccbbbccc
cccbcdcccbbabccc
aaaaaaaaaaaaaaaa
ddddddddddddbddd
ccccdcccccccbcdc
cdccccccbccccbcc
aaaaaaaaaaaaaaaa
ddddddbddddddddd
cbbbccbccccdcccc
bbabccbcccccccdc
aaaaaaaaaaaaaaaa
""", {"a": "spruce.0", "b": "spruce.1", "c": "spruce.2", "d": "spruce.3"})
    return pic


def paper():
    pic = Picture(32, 32, "sheet of paper, nine-slice with 5-pixel borders")
    bevel(pic, [("cream.0", "bone.0", "cream.0"), ("cream.3", "cream.1", "cream.2"),
                ("cream.3", "cream.2", "cream.3"), ("cream.4", "cream.3", "cream.3"),
                ("cream.4", "cream.4", "cream.4")], "cream.4", rounded=False)
    pic.speckle(1, 1, 30, 30, ["cream.3"], 0.04, seed=41, only="cream.4")
    pic.speckle(1, 1, 30, 30, ["cream.4"], 0.15, seed=42, only="cream.3")
    # A folded-over corner at the bottom right.
    pic.stamp(27, 27, """
...ff
..fed
.fee0
feee0
d000.
""", {"f": "cream.4", "e": "cream.2", "d": "cream.1", "0": "bone.0"})
    pic.set(31, 31, None)
    return pic


def sign():
    pic = Picture(32, 32, "painted sign board in a wooden frame, nine-slice with 5-pixel borders")
    bevel(pic, [("bark.0", "bark.0", "bark.0"), ("oak.4", "oak.1", "oak.2"), ("oak.3", "oak.2", "oak.2"),
                ("oak.2", "oak.2", "oak.2"), ("oak.0", "birch.4", "oak.2")], "birch.3")
    # Painted boards: a seam every eleven rows, so the middle tiles.
    for y in (15, 26):
        pic.hline(5, y, 22, "birch.1")
    pic.speckle(5, 5, 22, 22, ["birch.2", "birch.4"], 0.08, seed=51, only="birch.3")
    pic.speckle(5, 5, 22, 22, ["oak.3"], 0.015, seed=52, only="birch.3")
    pic.speckle(1, 1, 30, 30, ["oak.1", "oak.3"], 0.12, seed=53, only="oak.2")
    for x, y in ((2, 2), (29, 2), (2, 29), (29, 29)):
        pic.set(x, y, "iron.3")
        pic.set(x + 1, y + 1, "iron.0")
    return pic


def cork():
    pic = Picture(40, 40, "cork board in a wooden frame, nine-slice with 8-pixel borders")
    bevel(pic, [("bark.0", "bark.0", "bark.0"), ("oak.4", "oak.1", "oak.2"), ("oak.3", "oak.2", "oak.2"),
                ("oak.3", "oak.2", "oak.3"), ("oak.3", "oak.2", "oak.3"), ("oak.2", "oak.3", "oak.2"),
                ("oak.1", "oak.4", "oak.2"), ("dirt.0", "dirt.3", "dirt.1")], "dirt.4")
    pic.speckle(2, 2, 36, 36, ["oak.2", "oak.4"], 0.18, seed=61, only="oak.3")
    pic.speckle(8, 8, 24, 24, ["dirt.3", "oak.3", "oak.4", "dirt.2"], 0.45, seed=62, only="dirt.4")
    return pic


def book():
    pic = Picture(32, 32, "stitched leather book cover with brass corners, nine-slice with 7-pixel borders")
    bevel(pic, [(INK, INK, INK), ("cherry.4", "cherry.0", "cherry.2"), ("cherry.3", "cherry.1", "cherry.2")],
          "cherry.2")
    pic.speckle(3, 3, 26, 26, ["cherry.1", "cherry.3"], 0.10, seed=71, only="cherry.2")
    # Stitches four pixels in, two on and one off, a period that divides the
    # 18-pixel middle so the stitching runs on when the edges repeat.
    for i in range(4, 28):
        if (i - 4) % 3 != 2:
            for x, y in ((i, 4), (i, 27), (4, i), (27, i)):
                pic.set(x, y, "cream.2")
            pic.set(i, 5, "cherry.0")
            pic.set(5, i, "cherry.0")
    corner = """
.bbbbb
bdcccb
bcca.
bca.
bca
bb
"""
    cap = Picture(6, 6, "")
    cap.stamp(0, 0, corner, {"b": "brass.1", "c": "brass.3", "d": "brass.4", "a": "brass.0"})
    pic.corners(cap)
    pic.set(0, 0, None)
    pic.set(31, 0, None)
    pic.set(0, 31, None)
    pic.set(31, 31, None)
    return pic
