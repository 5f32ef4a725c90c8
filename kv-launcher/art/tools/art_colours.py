"""The interface's own colours: outline ink and a violet-grey stone ramp from
dark to light, chosen to carry the interface's text colours (white labels on
buttons and fields, dark violet text on panels)."""

INK = "#17131d"
STONE = [
    "#231e29",  # 0
    "#2f2936",  # 1
    "#3c3543",  # 2
    "#4a4352",  # 3
    "#595162",  # 4
    "#6a6273",  # 5
    "#7c7485",  # 6
    "#8f8797",  # 7
    "#a39ba9",  # 8
    "#b7b0bb",  # 9
    "#c9c2cb",  # 10
    "#dad4db",  # 11
    "#ebe6ea",  # 12
    "#f7f3f4",  # 13
]
# The warm light of things under the pointer or holding the focus.
GLOW = "#f3e3a6"
GLOW_DEEP = "#b89a52"
# The well of text fields and scroll grooves.
WELL = "#1e1924"
