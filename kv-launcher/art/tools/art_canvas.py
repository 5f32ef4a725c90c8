"""A picture being drawn: a grid of colour words, written out as .px text."""

import random

KEY_CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"


class Picture:
    def __init__(self, width, height, comment):
        self.width = width
        self.height = height
        self.comment = comment
        self.pixels = [[None] * width for _ in range(height)]
        self.preferred = {}  # colour word -> key character it should keep

    def set(self, x, y, colour):
        """Paints one pixel; pixels outside the picture are skipped."""
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y][x]
        return None

    def fill(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, colour)

    def hline(self, x, y, w, colour):
        self.fill(x, y, w, 1, colour)

    def vline(self, x, y, h, colour):
        self.fill(x, y, 1, h, colour)

    def stamp(self, x, y, rows, keys):
        """Draws ASCII art: each character of `keys` stands for a colour word
        (None erases); "." and " " leave the pixel as it is. The picture
        keeps the drawing's key characters where it can."""
        for dy, row in enumerate(rows_of(rows)):
            for dx, ch in enumerate(row):
                if ch in ". ":
                    continue
                self.set(x + dx, y + dy, keys[ch])
        for ch, colour in keys.items():
            if colour is not None:
                self.preferred.setdefault(colour, ch)

    def prefer(self, **keys):
        """Asks for these key characters for these colour words."""
        for ch, colour in keys.items():
            self.preferred.setdefault(colour, ch)

    def speckle(self, x, y, w, h, colours, chance, seed, only=None):
        """Scatters colours over the area's painted pixels (or only over those
        of colour `only`). Every pixel is decided alone, so a speckled strip
        tiles with itself."""
        rng = random.Random(seed)
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                roll = rng.random()
                pick = rng.random()
                current = self.get(xx, yy)
                if current is None or (only is not None and current != only):
                    continue
                if roll < chance:
                    self.set(xx, yy, colours[int(pick * len(colours))])

    def replace(self, old, new):
        for row in self.pixels:
            for i, colour in enumerate(row):
                if colour == old:
                    row[i] = new

    def copy(self, comment=None):
        other = Picture(self.width, self.height, comment or self.comment)
        other.pixels = [list(row) for row in self.pixels]
        other.preferred = dict(self.preferred)
        return other

    def flipped_x(self, comment=None):
        other = self.copy(comment)
        other.pixels = [list(reversed(row)) for row in self.pixels]
        return other

    def flipped_y(self, comment=None):
        other = self.copy(comment)
        other.pixels = [list(row) for row in reversed(self.pixels)]
        return other

    def corners(self, part):
        """Puts `part` into the top-left corner and its mirror images into the
        other three."""
        for mirrored_x in (False, True):
            for mirrored_y in (False, True):
                piece = part.flipped_x() if mirrored_x else part
                piece = piece.flipped_y() if mirrored_y else piece
                left = self.width - part.width if mirrored_x else 0
                top = self.height - part.height if mirrored_y else 0
                for y in range(part.height):
                    for x in range(part.width):
                        if piece.get(x, y) is not None:
                            self.set(left + x, top + y, piece.get(x, y))
        self.preferred = {**part.preferred, **self.preferred}

    def px_text(self, default_size=False):
        """The picture as .px text: comment, size, keys, then the rows."""
        used = []
        for row in self.pixels:
            for colour in row:
                if colour is not None and colour not in used:
                    used.append(colour)
        keys = {}
        taken = set()
        for colour in used:
            ch = self.preferred.get(colour)
            if ch is not None and ch not in taken:
                keys[colour] = ch
                taken.add(ch)
        free = (ch for ch in KEY_CHARS if ch not in taken)
        for colour in used:
            if colour not in keys:
                keys[colour] = next(free)
        lines = [f"# {self.comment}"]
        if default_size:
            assert (self.width, self.height) == (16, 16)
        else:
            lines.append(f"size {self.width} {self.height}")
        for colour, ch in sorted(keys.items(), key=lambda item: KEY_CHARS.index(item[1])):
            lines.append(f"{ch} {colour}")
        lines.append("---")
        for row in self.pixels:
            lines.append("".join("." if colour is None else keys[colour] for colour in row))
        return "\n".join(lines) + "\n"


def rows_of(text):
    """The rows of a drawing written as a triple-quoted block."""
    if isinstance(text, str):
        return [row for row in text.strip("\n").split("\n")]
    return list(text)


def drawn(width, height, comment, rows, keys):
    """A picture drawn wholly as ASCII art."""
    picture = Picture(width, height, comment)
    art = rows_of(rows)
    assert len(art) == height and all(len(row) == width for row in art), comment
    picture.stamp(0, 0, art, keys)
    return picture


def outlined(width, height, comment, rows, keys, outline, shade=None):
    """A shape drawn without its outline: every transparent pixel touching the
    shape (diagonals too) becomes `outline`. With `shade`, the "x" pixels on
    the shape's lower and right edges take it, so the shape looks lit from
    the top left."""
    art = rows_of(rows)
    assert len(art) == height and all(len(row) == width for row in art), comment
    inside = {(x, y) for y, row in enumerate(art) for x, ch in enumerate(row) if ch != "."}
    picture = Picture(width, height, comment)
    picture.stamp(0, 0, art, keys)
    for y in range(height):
        for x in range(width):
            if (x, y) in inside:
                edge = (x + 1, y) not in inside or (x, y + 1) not in inside
                if shade is not None and art[y][x] == "x" and edge:
                    picture.set(x, y, shade)
            elif any((x + dx, y + dy) in inside for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                picture.set(x, y, outline)
    picture.prefer(o=outline)
    return picture
