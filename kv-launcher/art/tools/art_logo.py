"""The title logo: KELVARN in blocks of stone, drawn on a coarse letter grid,
cut into cobbles, lit from the top left and set on a short extruded side."""

import random

from art_canvas import Picture
from art_colours import INK, STONE as S

LETTERS = {
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "E": ["####", "#...", "#...", "###.", "#...", "#...", "####"],
    "L": ["#...", "#...", "#...", "#...", "#...", "#...", "####"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
}

# Face shades from the lit top of a letter to its foot.
FACE = ["marble.3", "marble.2", "marble.1", "stone.4", "stone.3"]
MORTAR = "stone.1"
EDGE_LIT = "marble.4"
EDGE_SHADE = "stone.2"
SIDE = [S[6], S[4], S[3]]


def letter_face(grid, x0, y0, cell_w, cell_h):
    """The pixels of a letter drawn on its grid; where two cells touch only at
    a corner, the two empty cells beside them are cut along the diagonal and
    half filled, so the stroke runs on at 45 degrees."""
    filled = {(gx, gy) for gy, row in enumerate(grid) for gx, ch in enumerate(row) if ch == "#"}
    pixels = set()

    def cell(gx, gy, keep=lambda u, v: True):
        for py in range(cell_h):
            for px in range(cell_w):
                if keep(px / (cell_w - 1), py / (cell_h - 1)):
                    pixels.add((x0 + gx * cell_w + px, y0 + gy * cell_h + py))

    for gx, gy in filled:
        cell(gx, gy)
    for gx, gy in filled:
        if (gx + 1, gy + 1) in filled and (gx + 1, gy) not in filled and (gx, gy + 1) not in filled:
            cell(gx + 1, gy, lambda u, v: v >= u)
            cell(gx, gy + 1, lambda u, v: u >= v)
        if (gx - 1, gy + 1) in filled and (gx - 1, gy) not in filled and (gx, gy + 1) not in filled:
            cell(gx - 1, gy, lambda u, v: u + v >= 1)
            cell(gx, gy + 1, lambda u, v: u + v <= 1)
    return pixels


def logo(width, height, cell_w, cell_h, depth, gaps, top, comment, seed):
    pic = Picture(width, height, comment)
    face = set()
    x = 1
    for i, letter in enumerate("KELVARN"):
        grid = LETTERS[letter]
        face |= letter_face(grid, x, top, cell_w, cell_h)
        x += len(grid[0]) * cell_w + (gaps[i] if i < len(gaps) else 0)
    assert x + depth + 1 == width, (x, width)
    face_h = 7 * cell_h

    side = {}
    for d in range(depth, 0, -1):
        for fx, fy in face:
            p = (fx + d, fy + d)
            if p not in face:
                side[p] = d
    solid = face | set(side)
    for (px, py) in solid:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                q = (px + dx, py + dy)
                if q not in solid:
                    pic.set(q[0], q[1], INK)

    # Cobbles: every face pixel belongs to its nearest seed. Each cobble has
    # its own shade, darker towards the letters' feet; mortar lines run along
    # the cobbles' lower and right sides and light catches their upper ones.
    rng = random.Random(seed)
    seeds = [(rng.uniform(0, width), rng.uniform(0, height), rng.randrange(3)) for _ in range(width * height // 55)]

    def nearest(p):
        return min(range(len(seeds)), key=lambda i: (seeds[i][0] - p[0]) ** 2 + 1.5 * (seeds[i][1] - p[1]) ** 2)

    owner = {p: nearest(p) for p in face}
    for (px, py) in face:
        mine = owner[(px, py)]
        row = (py - top) / max(face_h - 1, 1)
        shade = int(row * 1.8 + 0.5) + seeds[mine][2]
        if owner.get((px + 1, py), mine) != mine or owner.get((px, py + 1), mine) != mine:
            colour = MORTAR
        elif owner.get((px - 1, py), mine) != mine or owner.get((px, py - 1), mine) != mine:
            colour = FACE[max(shade - 1, 0)]
        else:
            colour = FACE[min(shade, len(FACE) - 1)]
        pic.set(px, py, colour)
    for (px, py) in face:
        if (px, py - 1) not in face or (px - 1, py) not in face:
            pic.set(px, py, EDGE_LIT)
        elif (px, py + 1) not in face or (px + 1, py) not in face:
            pic.set(px, py, EDGE_SHADE)
    for (px, py), d in side.items():
        under = (px, py - 1) in face or side.get((px, py - 1), 99) < d
        pic.set(px, py, SIDE[min(d, len(SIDE)) - 1] if not under else SIDE[min(d, len(SIDE) - 1)])
    return pic


def logos():
    return {
        "logo": logo(239, 46, 6, 6, 2, [6, 6, 7, 6, 6, 6], 1, "title logo: KELVARN in stone letters", seed=91),
        "logo_small": logo(159, 28, 4, 3, 2, [4, 4, 3, 4, 4, 4], 2, "one-line logo: KELVARN in stone letters",
                           seed=92),
    }
