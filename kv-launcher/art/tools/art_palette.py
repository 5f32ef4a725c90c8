"""The palette: named colour ramps of five shades, dark to light.

Shadows lean towards violet and lights towards warm yellow, so that stone,
wood, cloth and metal sit together on the dark interface.
"""

RAMPS = [
    ("gray", "#6a6a6a #858585 #9e9e9e #b8b8b8 #d3d3d3"),
    ("stone", "#4a4450 #605a63 #767177 #8e8a8c #a9a5a3"),
    ("slate", "#2e3240 #3b4152 #4a5164 #5c6477 #727a8c"),
    ("limestone", "#8f8672 #a69d86 #bdb49b #d2cab0 #e4ddc6"),
    ("granite", "#5e4a4c #77605e #8f7872 #a89086 #c2ab9e"),
    ("marble", "#9d99a3 #b5b1b9 #cac6cd #dddadf #eeecef"),
    ("basalt", "#1f1c24 #2b2731 #37333e #45404c #55505c"),
    ("dirt", "#4a3224 #5f4030 #76523c #8d654a #a57a5a"),
    ("mud", "#2f2624 #3d312d #4c3d37 #5c4a43 #6d5a51"),
    ("sand", "#b39e6e #c7b37f #d8c692 #e6d6a6 #f1e4bd"),
    ("redsand", "#8a4a2c #a55d36 #bd7342 #d08a54 #dea26a"),
    ("clay", "#6e6e80 #828299 #9797ad #abacbf #c0c1d1"),
    ("gravel", "#4e4a4e #666061 #7e7776 #968f8b #b0a8a2"),
    ("moss", "#2c3b24 #3b4f2e #4d6437 #627a43 #7a9151"),
    ("grass", "#2f5a27 #3f7331 #548c3d #6ca64b #88bd5d"),
    ("leaf", "#1f4a24 #2b602e #3a7837 #4d9043 #65a853"),
    ("pinkleaf", "#a2506f #bd6586 #d47d9c #e597b2 #f2b4c9"),
    ("redleaf", "#6e1f1e #8c2c24 #a8402e #c2573b #d8744d"),
    ("goldleaf", "#8a5a16 #a8741d #c49029 #dcae3b #eccb5b"),
    ("oak", "#5a4129 #735434 #8e6a42 #a88353 #c09c67"),
    ("birch", "#a69c87 #bdb39d #d0c8b3 #e1dac7 #efe9da"),
    ("spruce", "#2e2017 #3e2c1f #503a28 #664b34 #7d5e42"),
    ("maple", "#6a2e1e #864027 #a25433 #bb6a41 #d08453"),
    ("cherry", "#5a2a30 #74363b #8e4649 #a85a5b #c0736f"),
    ("willow", "#4a5a3b #5d6f49 #718458 #879a69 #9fb07d"),
    ("palm", "#6a5a3d #84714b #9e8a5b #b6a26d #ccb983"),
    ("bark", "#2a2019 #3a2c22 #4a392c #5b4837 #6d5843"),
    ("water", "#1d3568 #274a86 #3262a3 #427dbd #5c9bd3"),
    ("lava", "#8c1a0c #c43c0e #e86810 #f89a23 #ffd049"),
    ("snow", "#b8c0d0 #cdd4e0 #dfe4ec #eef1f6 #fafbfd"),
    ("ice", "#6a8ec8 #82a4d6 #9cbbe2 #b8d2ee #d6e8f8"),
    ("gold", "#7a4e10 #a8720f #d09a19 #eec23b #fde57b"),
    ("iron", "#55555f #77777f #9a99a3 #bebdc6 #e0dfe7"),
    ("copper", "#6a3224 #8c4631 #b0603d #cc7c53 #e49a6d"),
    ("verdigris", "#2a5a53 #3a7467 #4e8e7d #68a895 #88c2ad"),
    ("brass", "#6a5222 #8c6e2b #ae8c39 #cca94f #e6c86d"),
    ("crystal", "#5a3a8c #7450a8 #9070c4 #b094dc #d4bef0"),
    ("ink", "#0e0b12 #17131d #221c2a #2e2738 #3a3246"),
    ("cream", "#c9b990 #dacba3 #e7dab5 #f1e7c7 #f9f2dd"),
    ("skin", "#8a5a43 #a87050 #c4895f #d8a273 #e8bc8f"),
    ("skindeep", "#3a2219 #4e2e21 #643c2b #7a4c37 #925e45"),
    ("berry", "#4a1431 #64203f #802e51 #9c4065 #b8587d"),
    ("honey", "#8a4a09 #b0680d #d28a15 #eaad29 #f8cc51"),
    ("night", "#0c0e1f #141a31 #1e2645 #2a3459 #38446f"),
    ("ember", "#5a1409 #8a240b #bc3c0d #e06415 #f89831"),
    ("blood", "#3a0809 #5a0e10 #7a1416 #9a1c1e #b8282a"),
    ("bone", "#a49c89 #bab29d #cec6b1 #e0d9c5 #eeebd9"),
    ("ash", "#3a3839 #4c4a4b #5e5c5d #727071 #888687"),
    ("venom", "#2a4a10 #3e6a13 #56881b #72a829 #92c83d"),
    ("void", "#06040b #0e0a17 #181025 #221635 #2e1e47"),
    ("flesh", "#7a3a3b #9a4c49 #b86259 #d07c6d #e49a89"),
    ("rot", "#3a3a1b #4e4c23 #64602d #7a7439 #908a49"),
]

DYES = [
    ("white", "#a8a8b0 #c4c4ca #d8d8dc #eaeaec #fafafa"),
    ("light_gray", "#6e6c74 #86848c #9e9ca2 #b4b2b8 #cac8cc"),
    ("gray", "#2e2c34 #3c3a42 #4c4a52 #5e5c64 #706e76"),
    ("black", "#0c0a10 #16141a #201e26 #2a2830 #36343c"),
    ("brown", "#3e2415 #52301d #683e25 #7e4e31 #94603f"),
    ("red", "#6a1415 #8a1c1d #a82829 #c23a35 #d85249"),
    ("orange", "#a04a0d #c4600f #e07a19 #f09631 #f8b44f"),
    ("yellow", "#a8820d #c8a015 #e0bc23 #f0d43d #f8e669"),
    ("lime", "#3e7011 #52901b #68ac25 #80c635 #9cdc4d"),
    ("green", "#22400f #2e5415 #3c6a1b #4c8023 #5e962d"),
    ("cyan", "#0e5a63 #147079 #1c8891 #2aa0a7 #44b8bd"),
    ("light_blue", "#2a6aa9 #3a82c5 #4e9ad9 #68b2e7 #88caf1"),
    ("blue", "#1a2267 #222e83 #2c3c9f #3a4eb7 #4c64cd"),
    ("purple", "#461a6f #5a2489 #7030a3 #863ebd #9e52d3"),
    ("magenta", "#7a1a6b #962483 #b0329b #c846b3 #dc62c9"),
    ("pink", "#b04a6f #c85e85 #dc789b #ec94b1 #f6b2c9"),
]

HEAD = """\
# The colour ramps of the game's hand-made pictures, five shades each, from dark to light.
# Pictures and definitions name a shade as ramp.index, such as water.2, or water.2/128 with an alpha.
# Textures that are tinted by the biome (grass tops, leaves and vines) must be drawn in the "gray" ramp.
"""


def ramp(name):
    """The shades of a general ramp, as hexadecimal texts."""
    for ramp_name, shades in RAMPS:
        if ramp_name == name:
            return shades.split()
    raise KeyError(name)


def _table(title, ramps):
    lines = [f"[{title}]"]
    for name, shades in ramps:
        quoted = ", ".join(f'"{shade}"' for shade in shades.split())
        lines.append(f"{name:<9} = [{quoted}]")
    return "\n".join(lines) + "\n"


def palette_text():
    assert len(RAMPS) == 52 and len(DYES) == 16
    assert all(len(shades.split()) == 5 for _, shades in RAMPS + DYES)
    return HEAD + _table("ramps", RAMPS) + "\n" + _table("dyes", DYES)
