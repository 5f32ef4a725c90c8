"""Nine-slice frames. The UI draws them at one picture pixel per screen pixel
and repeats the edges and the middle to fill any size, so every edge strip
and the middle hold either flat colour or a speckle that tiles with itself,
and shading lives in the borders only."""

from art_canvas import Picture
from art_colours import GLOW, GLOW_DEEP, INK, STONE as S, WELL


def ring(pic, x, y, w, h, top_left, bottom_right, corner):
    """A one-pixel ring: top and left in one colour, bottom and right in
    another, the top-right and bottom-left pixels in `corner`."""
    pic.hline(x, y, w - 1, top_left)
    pic.vline(x, y, h - 1, top_left)
    pic.hline(x + 1, y + h - 1, w - 1, bottom_right)
    pic.vline(x + w - 1, y + 1, h - 1, bottom_right)
    pic.set(x + w - 1, y, corner)
    pic.set(x, y + h - 1, corner)


def bevel(pic, layers, inner, x=0, y=0, w=None, h=None, rounded=True):
    """Rings from the outside in, (top-left, bottom-right, corner) each, and
    the inside filled; rounded cuts the outer corners by one pixel."""
    w = pic.width if w is None else w
    h = pic.height if h is None else h
    n = len(layers)
    pic.fill(x + n, y + n, w - 2 * n, h - 2 * n, inner)
    for i, (tl, br, corner) in enumerate(layers):
        ring(pic, x + i, y + i, w - 2 * i, h - 2 * i, tl, br, corner)
    if rounded:
        for cx, cy in ((x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)):
            pic.set(cx, cy, None)
        tl, br, corner = layers[0]
        pic.set(x + 1, y + 1, tl)
        pic.set(x + w - 2, y + h - 2, br)
        pic.set(x + w - 2, y + 1, corner)
        pic.set(x + 1, y + h - 2, corner)


def panel():
    pic = Picture(32, 32, "chiselled stone panel, nine-slice with 4-pixel borders")
    bevel(pic, [(INK, INK, INK), (S[13], S[7], S[10]), (S[10], S[10], S[10]), (S[8], S[12], S[10])], S[10])
    pic.speckle(0, 0, 32, 32, [S[9], S[11]], 0.05, seed=11, only=S[10])
    return pic


# Button faces: (outline, top light, face, right and bottom shade, bottom lip).
BUTTON_UP = (INK, S[9], S[5], S[3], S[2])
BUTTON_HOVER = (INK, GLOW, S[6], S[4], S[2])


def button_raised(comment, colours, seed):
    outline, light, face, shade, lip = colours
    pic = Picture(32, 20, comment)
    pic.fill(0, 0, 32, 20, face)
    ring(pic, 0, 0, 32, 20, outline, outline, outline)
    pic.hline(1, 1, 30, light)
    pic.vline(1, 1, 17, light)
    pic.vline(30, 2, 16, shade)
    pic.hline(2, 17, 29, shade)
    pic.hline(1, 18, 30, lip)
    pic.speckle(2, 2, 28, 15, [S[S.index(face) - 1], S[S.index(face) + 1]], 0.07, seed=seed, only=face)
    cut_corners(pic)
    return pic


def button_sunken(comment, face, seed, glow_edge=None):
    pic = Picture(32, 20, comment)
    pic.fill(0, 0, 32, 20, face)
    ring(pic, 0, 0, 32, 20, INK, INK, INK)
    dark = S[S.index(face) - 2]
    pic.hline(1, 1, 30, dark)
    pic.vline(1, 1, 18, dark)
    pic.hline(2, 2, 29, S[S.index(face) - 1])
    pic.vline(2, 2, 16, S[S.index(face) - 1])
    pic.hline(2, 18, 29, glow_edge or S[S.index(face) + 1])
    pic.vline(30, 2, 17, S[S.index(face) + 1])
    pic.speckle(3, 3, 27, 15, [S[S.index(face) - 1], S[S.index(face) + 1]], 0.07, seed=seed, only=face)
    cut_corners(pic)
    return pic


def cut_corners(pic):
    for x, y in ((0, 0), (pic.width - 1, 0), (0, pic.height - 1), (pic.width - 1, pic.height - 1)):
        pic.set(x, y, None)


def button():
    return button_raised("stone button, nine-slice with 3-pixel borders", BUTTON_UP, seed=21)


def button_hover():
    return button_raised("stone button under the pointer, lit warm", BUTTON_HOVER, seed=22)


def button_down():
    return button_sunken("stone button held down, pushed in", S[4], seed=23)


def button_on():
    return button_sunken("stone button latched in, as a selected tab", S[4], seed=24, glow_edge=GLOW_DEEP)


def button_off():
    pic = Picture(32, 20, "disabled stone button, flat and dim")
    pic.fill(0, 0, 32, 20, S[2])
    ring(pic, 0, 0, 32, 20, INK, INK, INK)
    ring(pic, 1, 1, 30, 18, S[3], S[1], S[2])
    pic.hline(1, 18, 30, S[1])
    pic.speckle(2, 2, 28, 15, [S[1], S[3]], 0.06, seed=25, only=S[2])
    cut_corners(pic)
    return pic


def field(comment, edge_light, edge_dark, rim):
    pic = Picture(16, 16, comment)
    bevel(pic, [(edge_dark, edge_light, S[8]), (rim, rim, rim)], WELL, rounded=False)
    return pic


def text_field():
    return field("sunken text box, nine-slice with 2-pixel borders", S[12], S[5], INK)


def text_field_focus():
    return field("sunken text box holding text entry, rimmed warm", GLOW, GLOW, "#4a3d24")


def scroll_track():
    pic = Picture(12, 16, "scroll bar groove, nine-slice with 2-pixel borders")
    bevel(pic, [(S[5], S[12], S[8]), (INK, INK, INK)], WELL, rounded=False)
    return pic


def scroll_thumb():
    pic = Picture(10, 15, "scroll bar handle, light stone, nine-slice with 4-pixel borders")
    bevel(pic, [(INK, INK, INK), (S[13], S[7], S[10]), (S[11], S[9], S[10])], S[10])
    return pic


def knob(comment, light, face, seed):
    pic = Picture(8, 20, comment)
    pic.fill(0, 0, 8, 20, face)
    ring(pic, 0, 0, 8, 20, INK, INK, INK)
    pic.hline(1, 1, 6, light)
    pic.vline(1, 1, 17, light)
    pic.vline(6, 2, 16, S[6])
    pic.hline(2, 17, 5, S[6])
    pic.hline(1, 18, 6, S[4])
    pic.speckle(2, 2, 4, 15, [S[S.index(face) - 1], S[S.index(face) + 1]], 0.08, seed=seed, only=face)
    cut_corners(pic)
    return pic


def slider_knob():
    return knob("slider handle, nine-slice with 3-pixel borders", S[12], S[9], seed=31)


def slider_knob_hover():
    return knob("slider handle under the pointer, lit warm", GLOW, S[10], seed=32)


def grip():
    pic = Picture(4, 5, "grip lines of a handle")
    for y in (0, 2, 4):
        pic.hline(0, y, 4, S[4])
    for y in (1, 3):
        pic.hline(0, y, 4, S[13])
    return pic


def slot():
    pic = Picture(18, 18, "inventory slot sunk into the panel, nine-slice with 2-pixel borders")
    bevel(pic, [(S[4], S[13], S[9]), (S[6], S[7], S[7])], S[7], rounded=False)
    return pic


def hotbar_cell():
    pic = Picture(20, 20, "hotbar well over the world, nine-slice with 2-pixel borders")
    bevel(pic, [(INK + "e0", INK + "e0", INK + "e0"), (S[8], S[5], S[6])], INK + "80", rounded=False)
    return pic


def select():
    pic = Picture(24, 24, "frame round the held hotbar slot, nine-slice with 4-pixel borders")
    bevel(pic, [(INK, INK, INK), (S[13], S[13], S[13]), (S[11], S[9], S[10]), (INK, INK, INK)], None)
    return pic


def focus_ring():
    pic = Picture(16, 16, "focus ring corners, nine-slice with 7-pixel borders")
    corner = """
.dddddd
dllllld
dlldddd
dld....
dld....
dld....
ddd....
"""
    top_left = Picture(7, 7, "")
    top_left.stamp(0, 0, corner, {"d": INK, "l": GLOW})
    pic.corners(top_left)
    return pic


def tooltip():
    pic = Picture(16, 16, "tooltip tag, nine-slice with 3-pixel borders")
    back = "#140e1af0"
    bevel(pic, [("#0b0810e8", "#0b0810e8", "#0b0810e8"), ("#6c4f96", "#3a2a5c", "#523c78"), (back, back, back)], back)
    return pic


def tab(comment, face, light, shade, active, low):
    """An inventory tab: open towards the panel it stands on (below it, or
    above it for the bottom row); an active tab's open end takes the panel's
    own colours, so that it reads as one piece with the panel."""
    pic = Picture(26, 28, comment)
    pic.fill(0, 0, 26, 28, face)
    pic.vline(0, 1, 27, INK)
    pic.vline(25, 1, 27, INK)
    pic.hline(1, 0, 24, INK)
    pic.set(1, 1, INK)
    pic.set(24, 1, INK)
    pic.hline(2, 1, 22, light)
    pic.vline(1, 2, 26, light)
    pic.vline(24, 2, 26, shade)
    if active:
        # The last four rows lie over the panel's border: outline, light,
        # face and groove, which the tab opens.
        pic.fill(2, 24, 22, 4, face)
        join_panel(pic, 24, [INK, S[13], S[10], S[8]])
        pic.vline(24, 24, 4, face)
        pic.vline(1, 26, 2, face)
    if low:
        pic = low_tab(pic, comment, face, light, shade, active)
    return pic


def join_panel(pic, y, colours):
    """The tab's outer columns where they lie over the panel's border: they
    take the border's own colours, row by row, so the border turns into the
    tab's outline."""
    for x in (0, pic.width - 1):
        for i, colour in enumerate(colours):
            pic.set(x, y + i, colour)


def low_tab(top, comment, face, light, shade, active):
    """The same tab for the bottom row: turned upside down, lit from above."""
    pic = top.flipped_y(comment)
    # The flipped top edge now lies at the bottom: its light row becomes shade.
    pic.hline(2, 26, 22, shade)
    pic.vline(24, 0, 26, shade)
    if active:
        join_panel(pic, 0, [S[12], S[10], S[7], INK])
        pic.vline(1, 0, 2, face)
        pic.vline(24, 0, 4, face)
    return pic


def tabs():
    return {
        "ui_tab": tab("inventory tab, unselected, nine-slice with 4-pixel borders", S[8], S[11], S[6], False, False),
        "ui_tab_active": tab("inventory tab, selected and joined to the panel below", S[10], S[13], S[7], True, False),
        "ui_tab_active_low": tab("bottom-row inventory tab, selected and joined to the panel above", S[10], S[13], S[7], True, True),
        "ui_tab_low": tab("bottom-row inventory tab, unselected", S[8], S[11], S[6], False, True),
    }
