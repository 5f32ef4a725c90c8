#!/usr/bin/env python3
"""Writes the seed corpus of fuzz targets: OUT/<target>/<hash>.

Usage: seeds.py OUT [TARGET...]  (every target when none is named)

The seeds are the inputs the tests use: every string literal of the tests of
a reader (adjacent literals joined, escapes decoded), all of them joined by
line breaks as one larger document, and for the binary formats archives and
atlases built the way the tests build theirs.
"""

import hashlib
import io
import json
import re
import shutil
import struct
import sys
import warnings
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Every target, with the test files whose literals seed it.
TEXT_SOURCES = {
    "records_fuzz": ["kv-launcher/tests/records_test.cpp", "kv-launcher/tests/state_files_test.cpp",
                     "kv-launcher/tests/net_test.cpp"],
    "pack_toml_fuzz": ["kv-content/tests/packs_test.cpp"],
    "pack_mcmeta_fuzz": ["kv-content/tests/packs_test.cpp"],
    "palette_fuzz": ["kv-core/tests/palette_test.cpp", "kv-core/tests/color_test.cpp"],
    "px_fuzz": ["kv-core/tests/px_test.cpp"],
    "font_fuzz": ["kv-core/tests/font_test.cpp", "tests/support/include/kv_test/font.hpp"],
    "atlas_fuzz": [],
    "lang_fuzz": ["kv-core/tests/lang_catalog_test.cpp", "kv-core/tests/lang_lookup_test.cpp",
                  "kv-core/tests/lang_translate_test.cpp"],
    "state_fuzz": ["kv-core/tests/block_test.cpp"],
    "block_file_fuzz": ["kv-core/tests/block_file_test.cpp", "kv-core/tests/definition_test.cpp"],
    "item_file_fuzz": ["kv-core/tests/block_file_test.cpp", "kv-core/tests/definition_test.cpp"],
    "mob_file_fuzz": ["kv-core/tests/mobdef_test.cpp", "kv-core/tests/registry_definitions_test.cpp"],
    "model_file_fuzz": ["kv-core/tests/model_test.cpp", "kv-core/tests/mobdef_test.cpp"],
    "wear_file_fuzz": ["kv-core/tests/garment_test.cpp", "kv-core/tests/registry_definitions_test.cpp"],
    "structure_file_fuzz": ["kv-core/tests/structure_test.cpp", "kv-core/tests/registry_definitions_test.cpp"],
    "zip_fuzz": [],
    "index_fuzz": ["kv-content/tests/store_index_test.cpp"],
    "functions_fuzz": ["kv-core/tests/functions_test.cpp"],
    "input_text_fuzz": ["kv-input/tests/text_test.cpp", "kv-input/tests/actions_test.cpp",
                        "kv-input/tests/input_keyboard_test.cpp"],
    "recipe_file_fuzz": ["kv-core/tests/recipe_loader_test.cpp", "kv-core/tests/recipe_templates_test.cpp"],
    "text_field_fuzz": ["kv-ui/tests/text_field_test.cpp"],
    "item_data_fuzz": ["kv-core/tests/weave_test.cpp", "kv-core/tests/survival_test.cpp"],
    "player_model_fuzz": [],
    "block_search_fuzz": ["kv-ui/tests/flat_test.cpp"],
    "seed_text_fuzz": ["kv-ui/tests/create_world_test.cpp"],
}

SIMPLE_ESCAPES = {"n": b"\n", "t": b"\t", "r": b"\r", "0": b"\0", "\\": b"\\", '"': b'"', "'": b"'",
                  "a": b"\a", "b": b"\b", "f": b"\f", "v": b"\v", "?": b"?"}

# A raw string, an ordinary string (after an optional u8 prefix), a character
# literal or a comment, whichever comes first.
TOKEN = re.compile(r'R"(?P<delim>[^(\s]*)\((?P<raw>.*?)\)(?P=delim)"'
                   r'|(?:u8)?"(?P<text>(?:[^"\\\n]|\\.)*)"'
                   r"|'(?:[^'\\\n]|\\.)+'"
                   r"|//[^\n]*|/\*.*?\*/", re.S)
ESCAPE = re.compile(r"\\(x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|.)", re.S)


def decode(body):
    out = bytearray()
    pos = 0
    for escape in ESCAPE.finditer(body):
        out += body[pos:escape.start()].encode()
        code = escape.group(1)
        if code[0] == "x":
            out.append(int(code[1:], 16) & 0xFF)
        elif code[0] in "uU":
            out += chr(int(code[1:], 16)).encode("utf-8", "surrogatepass")
        elif code[0] in "01234567":
            out.append(int(code, 8) & 0xFF)
        else:
            out += SIMPLE_ESCAPES.get(code, code.encode())
        pos = escape.end()
    return bytes(out + body[pos:].encode())


def literals(path):
    """The string literals of a C++ file, adjacent ones joined."""
    source = path.read_text()
    found, current, last_end = [], None, 0
    for token in TOKEN.finditer(source):
        between = source[last_end:token.start()]
        if token.group("raw") is not None:
            value = token.group("raw").encode()
        elif token.group("text") is not None:
            value = decode(token.group("text"))
        else:
            continue  # a comment or a character: it ends nothing and adds nothing
        if current is not None and between.strip() == "":
            current += value
        else:
            if current is not None:
                found.append(current)
            current = value
        last_end = token.end()
    if current is not None:
        found.append(current)
    return [text for text in found if text]


def zip_seeds():
    text = b"a texture pack's own words, repeated: words words words words"
    archives = []
    for entries, comment in [
        ([("stored", text, zipfile.ZIP_STORED), ("deflated", text, zipfile.ZIP_DEFLATED)], b""),
        ([("textures/", b"", zipfile.ZIP_STORED), ("textures/blocks/stone.px", b"s", zipfile.ZIP_STORED),
          ("\u00e9", b"", zipfile.ZIP_STORED)], b"a comment"),
        ([("pack.toml", b"first", zipfile.ZIP_STORED), ("pack.toml", b"second", zipfile.ZIP_DEFLATED)], b""),
        ([("pack/pack.mcmeta", b'{"pack": {"description": "x"}}', zipfile.ZIP_DEFLATED),
          ("pack/pack.toml", b'name = "Cool Pack"\n', zipfile.ZIP_DEFLATED)], b""),
        ([("zeros", bytes(65536), zipfile.ZIP_DEFLATED)], b""),
    ]:
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w") as archive, warnings.catch_warnings():
            warnings.simplefilter("ignore")  # the duplicate name is meant
            for name, data, method in entries:
                archive.writestr(zipfile.ZipInfo(name), data, compress_type=method)
            archive.comment = comment
        archives.append(buffer.getvalue())
    return archives


def atlas_seeds():
    def header(count, rows=18):
        return b"KLCJ" + struct.pack("<BBHI", 1, rows, 0, count)

    def record(code, width, ink=0):
        return struct.pack("<HBB", code & 0xFFFF, code >> 16, width) + bytes([ink]) * (18 * ((width + 7) // 8))

    return [header(0), header(1) + record(0x4E00, 8, 0x81), header(1) + record(0x4E00, 16, 0xFF),
            header(2) + record(0x4E00, 1) + record(0x4E00, 16, 0x0F), header(1) + record(0xD800, 8),
            header(3) + record(0x1F600, 12, 0x55) + record(0x3042, 9) + record(0x41, 5, 1)]


def font_seeds():
    def glyph(name, row, rows=9):
        return f"glyph {name}\n" + (row + "\n") * rows

    ascii_font = glyph("U+0020", "...") + "".join(glyph(chr(c), "#...#") for c in range(ord("!"), ord("~") + 1))
    return [ascii_font.encode(), ("// a comment\n" + glyph("U+2665", ".#.#.") + glyph("\u00e9", "#####")).encode()]


def index_seeds():
    """Indexes made of the offer the store tests start from, as they vary it."""
    entry = {"id": "stone", "name": "Stone", "description": "Grey blocks", "version": "1.0", "size": 1000,
             "sha256": "a" * 64, "file": "/packs/stone.zip", "icon": "/icons/stone.png"}
    variants = [dict(entry, id="wood", file="https://example.com/wood.zip", sha256="A" * 64),
                dict(entry, size=67108865), dict(entry, name=" " * 40 + "word\u0007"), list(entry.values())[:7]]
    many = [dict(entry, id=f"p{n}") for n in range(70)]
    return [json.dumps(index).encode() for index in
            [{"packs": [entry]}, [[list(entry.values())]], {"packs": [entry] + variants}, {"packs": many}]]


def functions_seeds():
    return [b"say hello\n//say hi\n# a comment\n\n   \n///\n/ # not a comment\r\ntp @s ~ ~1 ~\r\n",
            b"\n".join(b"say %d" % n for n in range(1001))]


def item_data_seeds():
    """Woven designs of every cell character, with and without titles."""
    cells = "0123456789abcdefABCDEF." * 12
    return [("weave:" + cells[:256]).encode(), ("weave:" + "." * 255 + "3;Sunset \u00e9").encode(),
            ("weave:" + ("01" * 8 + "10" * 8) * 8 + "; " + "x" * 40).encode(), b"charm:keen=2,,warding=+9,gale=0"]


def player_model_seeds():
    """A head with a hat and a body, boxes with faces, and a small texture."""
    def floats(*values):
        return struct.pack("<%df" % len(values), *values)

    def bone(name, parent):
        return bytes([name, parent]) + floats(0, 24, 0, 0, 0, 0)

    def cube(bone_index, faces):
        face = floats(0, 0, 4, 4) + bytes([1])
        return bytes([faces]) + face * bin(faces).count("1") + floats(-4, 24, -4, 8, 8, 8) + bytes([bone_index])

    head = bytes([3, 2, 4, 4]) + bone(1, 0xFF) + bone(9, 0) + bone(2, 0xFF) + cube(0, 0x3F) + cube(1, 0x01)
    return [head + bytes(range(64)), head + bytes(range(10)), bytes([2, 1, 0, 4]) + bone(0, 1) + bone(1, 0) +
            cube(7, 0x3F)]


def mcmeta_seeds(texts):
    """Each literal that reads as JSON, as the description of a pack.mcmeta."""
    seeds = []
    for text in texts:
        try:
            json.loads(text)
        except ValueError:
            continue
        seeds.append(b'{"pack": {"pack_format": 1, "description": ' + text + b"}}")
    return seeds


def main():
    out = Path(sys.argv[1])
    built = {"zip_fuzz": zip_seeds(), "atlas_fuzz": atlas_seeds(), "font_fuzz": font_seeds(),
             "index_fuzz": index_seeds(), "functions_fuzz": functions_seeds(), "item_data_fuzz": item_data_seeds(),
             "player_model_fuzz": player_model_seeds()}
    for target in sys.argv[2:] or TEXT_SOURCES:
        sources = TEXT_SOURCES.get(target, [])
        texts = [text for source in sources for text in literals(ROOT / source)]
        seeds = texts + built.get(target, [])
        if texts:
            seeds.append(b"\n".join(texts))
        if target == "pack_mcmeta_fuzz":
            seeds += mcmeta_seeds(texts)
        folder = out / target
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for seed in seeds:
            (folder / hashlib.sha1(seed).hexdigest()).write_bytes(seed)


if __name__ == "__main__":
    main()
