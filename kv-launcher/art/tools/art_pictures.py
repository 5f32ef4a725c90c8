"""Every interface picture with the size the interface expects of it."""

import art_boards
import art_frames
import art_icons
import art_logo

SIZES = {
    "fm_planks": (16, 16), "logo": (239, 46), "logo_small": (159, 28),
    "ui_armour_empty": (9, 9), "ui_armour_full": (9, 9), "ui_armour_half": (9, 9),
    "ui_arrow": (22, 15), "ui_arrow_full": (22, 15), "ui_book": (32, 32),
    "ui_button": (32, 20), "ui_button_down": (32, 20), "ui_button_hover": (32, 20),
    "ui_button_off": (32, 20), "ui_button_on": (32, 20), "ui_cork": (40, 40), "ui_crosshair": (11, 11),
    "ui_emote_angry": (16, 16), "ui_emote_dance": (16, 16), "ui_emote_happy": (16, 16),
    "ui_emote_hop": (16, 16), "ui_emote_wave": (16, 16), "ui_field": (16, 16), "ui_field_focus": (16, 16),
    "ui_flame": (14, 14), "ui_flame_full": (14, 14), "ui_focus": (16, 16), "ui_grip": (4, 5),
    "ui_heart_empty": (9, 9), "ui_heart_full": (9, 9), "ui_heart_half": (9, 9),
    "ui_heart_hard_empty": (9, 9), "ui_heart_hard_full": (9, 9), "ui_heart_hard_half": (9, 9),
    "ui_hotbar_cell": (20, 20), "ui_icon_close": (9, 9), "ui_icon_destroy": (16, 16),
    "ui_icon_down": (9, 9), "ui_icon_recipes": (14, 14), "ui_icon_reset": (9, 9),
    "ui_icon_satchel": (16, 16), "ui_icon_search": (16, 16), "ui_icon_up": (9, 9),
    "ui_knob": (8, 20), "ui_knob_hover": (8, 20), "ui_panel": (32, 32), "ui_paper": (32, 32),
    "ui_pin": (7, 7), "ui_place_tarnwick": (16, 16), "ui_place_rift": (16, 16),
    "ui_scroll_thumb": (10, 15), "ui_scroll_track": (12, 16), "ui_select": (24, 24), "ui_sign": (32, 32),
    "ui_slot": (18, 18), "ui_tab": (26, 28), "ui_tab_active": (26, 28), "ui_tab_active_low": (26, 28),
    "ui_tab_low": (26, 28), "ui_tooltip": (16, 16), "ui_wheel_pick": (16, 16), "ui_wheel_redo": (16, 16),
    "ui_wheel_undo": (16, 16), "ui_wheel_view": (16, 16), "ui_worn_chest": (16, 16),
    "ui_worn_feet": (16, 16), "ui_worn_head": (16, 16), "ui_worn_legs": (16, 16),
}


def pictures():
    """(name, picture) for all 67, sorted by name."""
    drawn = {
        "fm_planks": art_boards.planks(),
        "ui_paper": art_boards.paper(),
        "ui_sign": art_boards.sign(),
        "ui_cork": art_boards.cork(),
        "ui_book": art_boards.book(),
        "ui_panel": art_frames.panel(),
        "ui_button": art_frames.button(),
        "ui_button_hover": art_frames.button_hover(),
        "ui_button_down": art_frames.button_down(),
        "ui_button_on": art_frames.button_on(),
        "ui_button_off": art_frames.button_off(),
        "ui_field": art_frames.text_field(),
        "ui_field_focus": art_frames.text_field_focus(),
        "ui_scroll_track": art_frames.scroll_track(),
        "ui_scroll_thumb": art_frames.scroll_thumb(),
        "ui_knob": art_frames.slider_knob(),
        "ui_knob_hover": art_frames.slider_knob_hover(),
        "ui_grip": art_frames.grip(),
        "ui_slot": art_frames.slot(),
        "ui_hotbar_cell": art_frames.hotbar_cell(),
        "ui_select": art_frames.select(),
        "ui_focus": art_frames.focus_ring(),
        "ui_tooltip": art_frames.tooltip(),
    }
    drawn.update(art_frames.tabs())
    drawn.update(art_icons.icons())
    drawn.update(art_logo.logos())
    assert set(drawn) == set(SIZES), set(drawn) ^ set(SIZES)
    for name, picture in drawn.items():
        assert (picture.width, picture.height) == SIZES[name], name
    return sorted(drawn.items())
