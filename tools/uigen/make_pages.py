#!/usr/bin/env python3
"""Writes the page templates under assets/Templates/UIPage/ from the widgets in widgets.py, so
every page shares one look and the child paths the page classes look up stay in one place.

Run from anywhere:  python3 tools/uigen/make_pages.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from widgets import (BUTTON_BORDER, ROOT, TEXT_DARK, TEXT_LIGHT, button, click_tween, counter_bar, icon,  # noqa: E402
                     icon_button, image, label, localize, node, outline, page_root, panel, rect, shadow, text,
                     write_template)

OUT = os.path.join(ROOT, "assets", "Templates", "UIPage")
CELL_OUT = os.path.join(ROOT, "assets", "Templates", "UICell")
MAX_PLAYERS = 12  # the most balls a stage holds (its spawn points)


def write(name, doc, folder=None):
    write_template(folder or OUT, name, doc)


# [SECTION] Main page: menu, in-match counters, countdown, guide, character shop

def menu_group():
    top = (0.5, 1)
    return node("Panel", rect(stretch=(0, 0, 0, 0)), children=[
        icon("ImgLogo", "Atlas/logo", rect(top, (0, -250), (540, 254))),
        node("TxtGameName", rect(top, (0, -400), (640, 56)), text("", 34, TEXT_LIGHT), outline(3),
             localize("UIPMain.subtitle")),
        counter_bar("ImgCoin", rect((1, 1), (-20, -24), (190, 68), pivot=(1, 1)), "UI/icon_coin",
                    extra=[node("CoinPos", rect((0, 0.5), (34, 0), (0, 0)))]),
        icon_button("ImgSetting", rect((0, 1), (20, -20), (100, 100), pivot=(0, 1)), "UI/icon_settings"),
        node("InputField", rect(top, (0, -30), (280, 88), pivot=(0.5, 1)),
             image("UI/panel_inner", sliced=[32, 32, 32, 32], raycast=True),
             {"type": "InputField", "characterLimit": 12, "textComponent": "Panel/InputField/Text",
              "placeholder": "Panel/InputField/Placeholder"},
             children=[
                 node("Placeholder", rect(stretch=(20, 6, 20, 6)), text("", 30, "#9A8F7A"),
                      localize("UIPMain.name_hint")),
                 node("Text", rect(stretch=(20, 6, 20, 6)), text("", 32, TEXT_DARK)),
             ]),
        button("ImgCharacter", rect((0, 0), (30, 390), (170, 170), pivot=(0, 0)), "yellow", children=[
            icon("Icon", "UI/icon_character", rect((0.5, 0.5), (0, 16), (104, 104))),
            node("Label", rect((0.5, 0), (0, 26), (160, 40)), text("", 26, TEXT_LIGHT), outline(2),
                 localize("UIPMain.shop")),
            icon("ImgTip", "UI/red_dot", rect((1, 1), (-8, -8), (48, 48)), active=False),
        ]),
        button("BtnPlay", rect((0.5, 0), (0, 200), (460, 150), pivot=(0.5, 0)), "green", key="UIPMain.tap_to_start",
               size=58),
        button("ImgAdBigger", rect((0.5, 0), (0, 86), (460, 100), pivot=(0.5, 0)), "purple", active=False, children=[
            icon("Icon", "UI/icon_video", rect((0, 0.5), (56, 2), (70, 70))),
            label("Label", "UIPMain.start_bigger", 28, stretch=(100, 8, 16, 8)),
        ]),
    ])


def match_group():
    # The buff badge (top right, while the player's buff lasts): its icon, what it does, and a
    # bar that empties as the buff runs out. The lines feed: short news of the match (a bot
    # joined, the stage starts to shrink), newest at the bottom, each fading after a moment.
    buff = node("ImgBuff", rect((1, 1), (-20, -24), (250, 64), pivot=(1, 1)),
                image("UI/bar_dark", sliced=[22, 22, 22, 22]), active=False, children=[
                    node("Icon", rect((0, 0.5), (34, 2), (52, 52)), image(preserve=True)),
                    node("Txt", rect(stretch=(66, 16, 12, 4)), text("", 24, TEXT_LIGHT, "MiddleLeft", min_size=12)),
                    node("Bar", rect((0, 0), (66, 10), (170, 8), pivot=(0, 0)),
                         {"type": "Image", "raycastTarget": False, "color": [1, 0.84, 0.29, 1],
                          "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 1}),
                ])
    lines = node("LineFeed", rect((0.5, 1), (0, -320), (640, 132), pivot=(0.5, 1)), children=[
        node(f"Line{i}", rect((0.5, 1), (0, -i * 44), (640, 42), pivot=(0.5, 1)),
             text("", 28, TEXT_LIGHT, min_size=14), outline(3), active=False) for i in range(3)])
    return node("Panel2", rect(stretch=(0, 0, 0, 0)), active=False, children=[
        counter_bar("ImgAlive", rect((0, 1), (20, -24), (170, 64), pivot=(0, 1)), "UI/icon_character", "Txt"),
        # Wide enough for the word and the count on one line ("Knockouts  12").
        counter_bar("ImgKill", rect((0, 1), (20, -98), (270, 64), pivot=(0, 1)), "UI/icon_star", "Txt"),
        buff, lines,
    ])


def guide():
    slots = [icon(f"P{i}", "UI/icon_character", rect((0, 0.5), (30 + i * 50, 0), (44, 44)), active=False)
             for i in range(MAX_PLAYERS)]
    return [
        node("ImgGuide", rect((0.5, 0), (0, 330), (300, 200)), active=False, children=[
            node("TxtGuide", rect((0.5, 1), (0, 20), (520, 50)), text("", 30, TEXT_LIGHT), outline(3),
                 localize("UIPMain.guide")),
            node("ImgFinger", rect((0.5, 0.5), (-83, -91), (128, 128)), image("Atlas/finger", preserve=True)),
        ]),
        node("ImgConnect", rect((0.5, 1), (0, -190), (640, 110), pivot=(0.5, 1)),
             image("UI/bar_dark", sliced=[22, 22, 22, 22]), active=False, children=[
                 node("TxtConnect", rect((0.5, 1), (0, -6), (600, 44), pivot=(0.5, 1)), text("", 28, TEXT_LIGHT),
                      localize("UIPMain.joining")),
                 node("players", rect((0.5, 0), (0, 30), (620, 50)), children=slots),
             ]),
    ]


def shop():
    """The character panel: its first child (the card) takes the carousel's drags; the card's
    scale tween (group 0) opens and closes it."""
    card_kids = [
        node("TxtTitle", rect((0.5, 1), (0, -62), (250, 64)), text("", 44, TEXT_DARK), localize("UIPMain.shop")),
        counter_bar("ImgCoin", rect((0, 1), (30, -32), (170, 60), pivot=(0, 1)), "UI/icon_coin", size=30),
        icon_button("ImgClose", rect((1, 1), (-18, -18), (96, 96), pivot=(1, 1)), "UI/icon_close"),
        # Sparkles drifting up and right from the card's lower left, under the texts and
        # buttons, until the picture hides them (each has jumped back before it could leave the
        # card on the right).
        node("moving", rect(stretch=(30, 20, 30, 130)), children=[
            node(f"ImgMovingIcon{i + 1}", rect((0, 0), pos, (48, 48)), image(sprite, color=[1, 1, 1, 0.45],
                                                                              preserve=True))
            for i, (sprite, pos) in enumerate([("UI/icon_star", (28, 28)), ("UI/icon_coin", (28, 128)),
                                               ("UI/icon_star", (28, 228))])]),
        node("RawImage", rect((0.5, 1), (0, -130), (600, 560), pivot=(0.5, 1)), {"type": "RawImage",
                                                                                  "raycastTarget": False}),
        node("TxtName", rect((0.5, 0), (0, 330), (500, 56)), text("", 40, TEXT_DARK)),
        node("ImgInfo", rect((0.5, 0), (0, 246), (520, 100)), image("UI/panel_inner", sliced=[32, 32, 32, 32]),
             children=[node("Text", rect(stretch=(16, 6, 16, 6)), text("", 28, TEXT_DARK, min_size=12))]),
        button("ImgOK", rect((0.5, 0), (0, 60), (380, 130), pivot=(0.5, 0)), "green", children=[
            node("ImgCoin", rect(stretch=(0, 0, 0, 0)), children=[
                icon("Icon", "UI/icon_coin", rect((0.5, 0.5), (-70, 4), (64, 64))),
                node("Text", rect((0.5, 0.5), (40, 4), (160, 70)), text("0", 44, TEXT_LIGHT, "MiddleLeft"), outline(3)),
            ]),
            node("ImgAd", rect(stretch=(0, 0, 0, 0)), children=[
                icon("Icon", "UI/icon_video", rect((0.5, 0.5), (-100, 4), (72, 72))),
                label("Label", "UIPMain.watch", 36, stretch=(110, 10, 20, 10)),
            ]),
            node("ImgUse", rect(stretch=(0, 0, 0, 0)), children=[label("Label", "UIPMain.use", 46)]),
        ]),
        # Where the action button would be when there is nothing to do: a flat plate (no button)
        # saying the character is the one in use, or locked until its wins are there.
        node("ImgState", rect((0.5, 0), (0, 60), (380, 130), pivot=(0.5, 0)),
             image("UI/panel_inner", sliced=[32, 32, 32, 32]), active=False, children=[
                 node("InUse", rect(stretch=(0, 0, 0, 0)), children=[
                     label("Label", "UIPMain.in_use", 44, color=TEXT_DARK, outline_w=0)]),
                 node("Locked", rect(stretch=(0, 0, 0, 0)), children=[
                     icon("Icon", "UI/icon_lock", rect((0, 0.5), (70, 2), (72, 72))),
                     label("Label", "UIPMain.locked", 40, color=TEXT_DARK, stretch=(116, 10, 20, 10), outline_w=0),
                 ]),
             ]),
    ]
    card = node("ImgBg", rect((0.5, 0.5), (0, 0), (660, 1040)),
                image("UI/panel", sliced=[56, 56, 56, 56], raycast=True),
                {"type": "UITweenScale", "from": [0, 0, 1], "to": [1, 1, 1], "duration": 0.25, "method": "EaseOut",
                 "tweenGroup": 0, "enabled": False},
                {"type": "PlayTween", "mTweenGroup": 0, "mTrigger": "NoEvent"},
                children=card_kids)
    card["scale"] = [0, 0, 1]
    # The panel's own image dims the game behind it and keeps clicks from reaching the menu.
    return node("PanelCharacter", rect(stretch=(0, 0, 0, 0)), image(color=[0.08, 0.09, 0.16, 0.6], raycast=True),
                active=False, children=[card])


def main_page():
    # Children drawn in order: the steering area first, the shop last (over everything).
    kids = [node("BlankArea", rect(stretch=(0, 0, 0, 0)), image(color=[0, 0, 0, 0], raycast=True)),
            menu_group(), match_group(), *guide(),
            # High enough that the digit, even at the 2.6 times of its punch, ends above the
            # player's ball (the middle of the view) in portrait and landscape alike.
            node("ImgCountdown", rect((0.5, 1), (0, -230), (140, 160)), image(preserve=True)),
            shop()]
    return page_root("UIPMain", kids)


# [SECTION] Result, chest and the coins between them

GOLD = "#FFD54A"


def row(label_name, value_name, y, value="0", value_color=TEXT_DARK, value_children=()):
    """One line of the result card: a caption on the left, its number on the right."""
    return [node(label_name, rect((0.5, 0.5), (-120, y), (260, 64)), text("", 34, TEXT_DARK, "MiddleLeft")),
            node(value_name, rect((0.5, 0.5), (130, y), (220, 64)), text(value, 44, value_color, "MiddleRight"),
                 outline(2) if value_color != TEXT_DARK else shadow(2, 0.15), children=list(value_children))]


def result_page():
    """The result card: badge, result line, rank/kills/coins, double reward and continue. TxtCoin's
    first child is where the chest prize lands."""
    badge = node("Image", rect((0.5, 0.5), (-130, 230), (180, 180)), image("Atlas/paiming1", preserve=True))
    kids = [
        panel("Panel", rect((0.5, 0.5), (0, -40), (640, 880)), raycast=False),
        node("TxtKillBy", rect((0.5, 0.5), (0, 180), (560, 80)), text("", 36, TEXT_DARK, min_size=18)),
        *row("LblRank", "TxtRank", 90, value_children=[badge]),
        *row("LblKill", "TxtKill", 10),
        *row("LblCoin", "TxtCoin", -70, value_color=GOLD,
             value_children=[node("CoinPos", rect((1, 0.5), (-40, 0), (0, 0)))]),
        node("GroupBtns", rect((0.5, 0.5), (0, -270), (480, 260)), children=[
            node("BtnDoubleReward", rect((0.5, 1), (0, 0), (480, 120), pivot=(0.5, 1)),
                 image("UI/btn_purple", sliced=[44, 44, 44, 44], raycast=True), {"type": "Button"},
                 {"type": "UITweenClickScale", "time": 0.08, "from": [1, 1, 1], "to": [0.92, 0.92, 1]},
                 active=False, children=[
                     icon("Icon", "UI/icon_video", rect((0, 0.5), (64, 2), (76, 76))),
                     label("Label", "UIPResult.double_reward", 30, stretch=(110, 52, 20, 8)),
                     node("Text", rect(stretch=(110, 8, 20, 60)), text("", 34, GOLD), outline(2)),
                 ]),
            node("BtnContinue", rect((0.5, 0), (0, 0), (400, 120), pivot=(0.5, 0)),
                 image("UI/btn_green", sliced=[44, 44, 44, 44], raycast=True), {"type": "Button"},
                 {"type": "UITweenClickScale", "time": 0.08, "from": [1, 1, 1], "to": [0.92, 0.92, 1]},
                 children=[node("Text", rect(stretch=(16, 8, 16, 8)), text("", 48, TEXT_LIGHT), outline(3),
                                localize("UIPResult.continue"))]),
        ]),
    ]
    return page_root("UIPGameFinish", kids, layer="Popup", modal=True, back_dark=[0.6, 0.3], animated=True)


def chest_page():
    """The chest offer: the chest model drawn into RawImage, the video button and a plain
    "no thanks" text that works as the decline button (shown a moment later)."""
    kids = [
        panel("Panel", rect((0.5, 0.5), (0, 0), (640, 940)), raycast=False),
        node("TxtTitle", rect((0.5, 0.5), (0, 380), (520, 80)), text("", 50, TEXT_DARK), localize("UIPChest.title")),
        node("RawImage", rect((0.5, 0.5), (0, 60), (540, 540)), {"type": "RawImage", "raycastTarget": False}),
        node("AwardOutPos", rect((0.5, 0.5), (0, 120), (0, 0))),
        node("BtnOpenByVideo", rect((0.5, 0.5), (0, -290), (500, 130)),
             image("UI/btn_green", sliced=[44, 44, 44, 44], raycast=True), {"type": "Button"},
             {"type": "UITweenClickScale", "time": 0.08, "from": [1, 1, 1], "to": [0.92, 0.92, 1]},
             children=[icon("Icon", "UI/icon_video", rect((0, 0.5), (66, 4), (80, 80))),
                       label("Label", "UIPChest.open", 34, stretch=(116, 10, 20, 10))]),
        node("TxtNoThanks", rect((0.5, 0.5), (0, -410), (320, 88)), image(color=[0, 0, 0, 0], raycast=True),
             {"type": "Button"},
             {"type": "UITweenClickScale", "time": 0.08, "from": [1, 1, 1], "to": [0.92, 0.92, 1]},
             active=False,
             children=[node("Text", rect(stretch=(0, 0, 0, 0)), text("", 32, "#7A7F9A"),
                            localize("UIPChest.no_thanks"))]),
    ]
    return page_root("UIPChestAfterGame", kids, layer="Popup", modal=True, back_dark=[0.75, 0.3], animated=True)


def see_through(root):
    """Lets pointer input pass through the page (its widgets never take a tap)."""
    for c in root["components"]:
        if c["type"] == "UIPageInterface":
            c["mPenetrate"] = "Yes"
    return root


def blank_root():
    """Behind every other page and see-through for clicks: the parent of the bots' labels and
    the knock-out coins."""
    return see_through(page_root("UIPBlankRoot", [], stage="Scene", layer="Background"))


def blank_root_front():
    """In front of every other page and see-through for clicks: the parent of flying coins."""
    return see_through(page_root("UIPBlankRootFront", [], layer="MsgDlg"))


def victory_page():
    """The win banner over the arena; the arena stays playable to the eye (and to clicks)."""
    # Across the whole width in either shape, solid, a little above the player's ball.
    across = {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [0, 120],
              "sizeDelta": [-24, 170]}
    banner = node("Banner", across, image("UI/btn_yellow", sliced=BUTTON_BORDER), shadow(6, 0.35), children=[
                      node("TxtTitle", rect(stretch=(20, 0, 20, 0)), text("", 96, TEXT_LIGHT, min_size=40),
                           outline(4, "#7A3B00"), localize("UIPVictory.title"))])
    return see_through(page_root("UIPVictory", [banner], layer="Popup", animated=True))


def loading_page():
    """The loading screen: the logo over a dark backdrop that swallows taps, the loading line,
    and the way on that the page offers when a stage can not be loaded."""
    kids = [
        node("Bg", rect(stretch=(0, 0, 0, 0)), image(color="#161A2E", raycast=True)),
        icon("ImgLogo", "Atlas/logo", rect((0.5, 0.5), (0, 260), (540, 254))),
        node("TxtLoading", rect((0.5, 0.5), (0, 0), (640, 200)), text("", 40, TEXT_LIGHT, min_size=18), outline(2)),
        button("BtnContinue", rect((0.5, 0.5), (0, -180), (420, 120)), "green", key=None, active=False,
               children=[label("Label", None, 40)]),
    ]
    return page_root("UIPLoading", kids, stage="Loading")


def tip_page():
    """The how-to-play tip before the first match: its text (steering, the computer players and
    what the props do) on a card and the OK button."""
    kids = [
        panel("Panel", rect((0.5, 0.5), (0, 110), (640, 760)), children=[
            node("TxtTip", rect(stretch=(36, 36, 36, 36)), text("", 38, TEXT_DARK, min_size=16)),
        ]),
        button("ImgOK", rect((0.5, 0.5), (0, -380), (320, 120)), "green", key="UIPTips.ok", size=48),
    ]
    return page_root("UIPTip", kids, layer="Popup", modal=True, back_dark=[0.55, 0.25], animated=True)


def rate_page():
    """The rating prompt: five stars under "Image" (each a button, lit up to the one tapped) over
    empty slots that show where an unlit star is, and unlike / like below them."""
    xs = [-200, -100, 0, 100, 200]
    stars_rt = rect((0.5, 0.5), (0, 50), (560, 100))
    kids = [
        panel("Panel", rect((0.5, 0.5), (0, 0), (640, 620))),
        node("TxtTitle", rect((0.5, 0.5), (0, 205), (560, 90)), text("", 46, TEXT_DARK, min_size=20),
             localize("UIPRate.title")),
        node("StarSlots", stars_rt, children=[
            icon(f"Slot{i + 1}", "UI/icon_star_empty", rect((0.5, 0.5), (x, 0), (92, 92))) for i, x in enumerate(xs)]),
        node("Image", stars_rt, children=[
            node(f"Star{i + 1}", rect((0.5, 0.5), (x, 0), (96, 96)), image("UI/icon_star", raycast=True, preserve=True),
                 {"type": "Button"}, click_tween()) for i, x in enumerate(xs)]),
        button("ImgUnlike", rect((0.5, 0.5), (-145, -170), (270, 124)), "gray", children=[
            icon("Icon", "UI/icon_unlike", rect((0, 0.5), (54, 2), (70, 70))),
            label("Label", "UIPRate.unlike", 32, stretch=(96, 8, 14, 8))]),
        button("ImgLike", rect((0.5, 0.5), (145, -170), (270, 124)), "green", children=[
            icon("Icon", "UI/icon_like", rect((0, 0.5), (54, 2), (70, 70))),
            label("Label", "UIPRate.like", 32, stretch=(96, 8, 14, 8))]),
    ]
    return page_root("UIPRate", kids, layer="MsgDlg", modal=True, back_dark=[0.55, 0.25], animated=True)


def coin_effect_in_chest():
    """The chest prize: a glow behind a big coin and the amount under it."""
    return node("UICoinEffectInChest", rect((0.5, 0.5), (0, 0), (240, 240)), {"type": "CanvasGroup"}, children=[
        node("ImgLight", rect((0.5, 0.5), (0, 10), (260, 260)), image("UI/icon_star", color=[1, 0.9, 0.4, 0.55],
                                                                      preserve=True)),
        icon("Icon", "UI/icon_coin", rect((0.5, 0.5), (0, 20), (130, 130))),
        node("TxtCoin", rect((0.5, 0), (0, -10), (240, 70)), text("+0", 52, GOLD), outline(3)),
    ])


# [SECTION] Settings

def switch(name, y, knob):
    """A switch: the track picture (on: icon_42, off: icon_43) is the button, its first child the
    knob that slides 98 px either side of the middle."""
    return node(name, rect((0.5, 0.5), (120, y), (300, 100)), image("Atlas/icon_42", raycast=True),
                {"type": "Button"}, children=[
                    node("Knob", rect((0.5, 0.5), (98, 0), (96, 96)), image(f"Atlas/{knob}", preserve=True))])


def settings_page():
    rows = [("Music", "UIPSetting.music", "icon_38"), ("Sound", "UIPSetting.sound", "icon_36"),
            ("Vibrate", "UIPSetting.vibrate", "icon_37"), ("FrameCap", "UIPSetting.frame_cap", "knob_framecap_on"),
            ("Fullscreen", "UIPSetting.fullscreen", "knob_fullscreen_on")]
    kids = [
        panel("Panel", rect((0.5, 0.5), (0, 0), (640, 880))),
        node("TxtTitle", rect((0.5, 0.5), (0, 360), (400, 80)), text("", 50, TEXT_DARK), localize("UIPSetting.title")),
        icon_button("ImgClose", rect((0.5, 0.5), (262, 382), (96, 96)), "UI/icon_close"),
    ]
    for i, (name, key, knob) in enumerate(rows):
        y = 230 - i * 120
        kids.append(node(f"Lbl{name}", rect((0.5, 0.5), (-160, y), (250, 80)),
                         text("", 38, TEXT_DARK, "MiddleLeft", min_size=16), localize(key)))
        kids.append(switch(f"Img{name}", y, knob))
    kids.append(node("TxtInfo", rect((0.5, 0.5), (0, -380), (580, 50)), text("", 24, "#6A6F8A", min_size=12)))
    return page_root("UIPSettings", kids, layer="Popup", modal=True, back_dark=[0.6, 0.3], animated=True)


# [SECTION] Upgrade prompt and the frame counter

def upgrade_page():
    kids = [
        panel("Panel", rect((0.5, 0.5), (0, 0), (620, 620))),
        node("TxtTitle", rect((0.5, 0.5), (0, 230), (440, 80)), text("", 50, TEXT_DARK), localize("UIPUpgrade.title")),
        node("TxtTip", rect((0.5, 0.5), (0, 70), (540, 180)), text("", 34, TEXT_DARK, min_size=16)),
        node("BtnUpgrade", rect((0.5, 0.5), (0, -120), (400, 120)),
             image("UI/btn_green", sliced=[44, 44, 44, 44], raycast=True), {"type": "Button"},
             {"type": "UITweenClickScale", "time": 0.08, "from": [1, 1, 1], "to": [0.92, 0.92, 1]},
             children=[label("Label", "UIPUpgrade.upgrade", 46)]),
        node("TxtInfo", rect((0.5, 0.5), (0, -240), (560, 50)), text("", 24, "#6A6F8A", min_size=12)),
    ]
    return page_root("UIPUpgrade", kids, layer="MsgDlg", modal=True, back_dark=[0.7, 0.3], animated=True)


def debug_page():
    root = page_root("UIPDebug", [
        # Bottom left: clear of the counters at the top and of the menu's buttons.
        node("TxtFPS", rect((0, 0), (16, 16), (200, 50), pivot=(0, 0)), text("", 30, TEXT_LIGHT, "MiddleLeft"),
             outline(2))], layer="MsgDlg")
    for c in root["components"]:
        if c["type"] == "UIPageInterface":
            c["mPenetrate"] = "Yes"
    return root


# [SECTION] Pause (desktop: the back key during a match)

def pause_page():
    kids = [
        panel("Panel", rect((0.5, 0.5), (0, 0), (560, 720))),
        node("TxtTitle", rect((0.5, 0.5), (0, 270), (440, 80)), text("", 54, TEXT_DARK), localize("UIPPause.title")),
        button("BtnResume", rect((0.5, 0.5), (0, 110), (420, 130)), "green", key="UIPPause.resume", size=46),
        button("BtnSettings", rect((0.5, 0.5), (0, -50), (420, 120)), "blue", key="UIPPause.settings", size=40),
        button("BtnMenu", rect((0.5, 0.5), (0, -210), (420, 120)), "yellow", key="UIPPause.menu", size=40),
    ]
    return page_root("UIPPause", kids, layer="Popup", modal=True, back_dark=[0.6, 0.2], animated=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("UIPMain", main_page())
    write("UIPGameFinish", result_page())
    write("UIPChestAfterGame", chest_page())
    write("UIPBlankRoot", blank_root())
    write("UIPBlankRootFront", blank_root_front())
    write("UIPVictory", victory_page())
    write("UIPLoading", loading_page())
    write("UIPTip", tip_page())
    write("UIPRate", rate_page())
    write("UIPSettings", settings_page())
    write("UIPUpgrade", upgrade_page())
    write("UIPDebug", debug_page())
    write("UIPPause", pause_page())
    os.makedirs(CELL_OUT, exist_ok=True)
    write("UICoinEffectInChest", coin_effect_in_chest(), CELL_OUT)


if __name__ == "__main__":
    main()
