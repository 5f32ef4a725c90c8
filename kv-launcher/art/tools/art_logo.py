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
FACE = ["marble.4", "marble.3", "marble.2", "marble.1", "stone.4"]
MORTAR = "stone.2"
SIDE = [S[6], S[4], S[3]]


def logo(width, height, cell_w, cell_h, depth, gaps, top, comment, seed):
    pic = Picture(width, height, comment)
    face = set()
    x = 1
    for i, letter in enumerate("KELVARN"):
        grid = LETTERS[letter]
        for gy, row in enumerate(grid):
            for gx, ch in enumerate(row):
                if ch == "#":
                    for py in range(cell_h):
                        for px in range(cell_w):
                            face.add((x + gx * cell_w + px, top + gy * cell_h + py))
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

    # Cobbles: every face pixel belongs to its nearest seed; where two
    # cobbles meet lies a mortar line.
    rng = random.Random(seed)
    seeds = [(rng.uniform(0, width), rng.uniform(0, height), rng.random()) for _ in range(width * height // 40)]

    def cobble(p):
        best = min(range(len(seeds)), key=lambda i: (seeds[i][0] - p[0]) ** 2 + 1.6 * (seeds[i][1] - p[1]) ** 2)
        return best

    owner = {p: cobble(p) for p in face}
    for (px, py) in face:
        row = (py - top) / max(face_h - 1, 1)
        tone = seeds[owner[(px, py)]][2]
        shade = min(len(FACE) - 1, max(0, int(row * 3.2 + tone * 1.6)))
        colour = FACE[shade]
        right, below = owner.get((px + 1, py)), owner.get((px, py + 1))
        if (right is not None and right != owner[(px, py)]) or (below is not None and below != owner[(px, py)]):
            colour = MORTAR
        pic.set(px, py, colour)
    for (px, py) in face:
        if (px, py - 1) not in face or (px - 1, py) not in face:
            pic.set(px, py, "marble.4" if (px, py - 1) not in face else "marble.3")
        elif (px, py + 1) not in face or (px + 1, py) not in face:
            pic.set(px, py, "stone.3")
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
