#!/usr/bin/env python3
"""Writes the page templates under assets/Templates/UIPage/ from the widgets in widgets.py, so
every page shares one look and the child paths the page classes look up stay in one place.

Run from anywhere:  python3 tools/uigen/make_pages.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from widgets import (TEXT_DARK, TEXT_LIGHT, button, counter_bar, icon, icon_button, image, label,  # noqa: E402
                     localize, node, outline, page_root, panel, rect, shadow, text)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Templates", "UIPage")
MAX_PLAYERS = 12  # the most balls a stage holds (its spawn points)


def write(name, doc):
    path = os.path.join(OUT, f"{name}.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(os.path.relpath(path, ROOT))


# [SECTION] Main page: menu, in-match counters, countdown, guide, character shop

def menu_group():
    top = (0.5, 1)
    return node("Panel", rect(stretch=(0, 0, 0, 0)), children=[
        icon("ImgLogo", "Atlas/logo", rect(top, (0, -250), (540, 254))),
        node("TxtGameName", rect(top, (0, -400), (640, 56)), text("", 34, TEXT_LIGHT), outline(3),
             localize("UIPMain.subtitle")),
        counter_bar("ImgCoin", rect((1, 1), (-20, -24), (230, 68), pivot=(1, 1)), "UI/icon_coin",
                    extra=[node("CoinPos", rect((0, 0.5), (34, 0), (0, 0)))]),
        icon_button("ImgSetting", rect((0, 1), (20, -20), (100, 100), pivot=(0, 1)), "UI/icon_settings"),
        node("InputField", rect(top, (0, -36), (340, 76), pivot=(0.5, 1)),
             image("UI/panel_inner", sliced=[32, 32, 32, 32], raycast=True),
             {"type": "InputField", "characterLimit": 12, "textComponent": "Panel/InputField/Text",
              "placeholder": "Panel/InputField/Placeholder"},
             children=[
                 node("Placeholder", rect(stretch=(20, 6, 20, 6)), text("", 30, "#9A8F7A"),
                      localize("UIPMain.name_hint")),
                 node("Text", rect(stretch=(20, 6, 20, 6)), text("", 32, TEXT_DARK)),
             ]),
        button("ImgCharacter", rect((0, 0), (30, 300), (170, 170), pivot=(0, 0)), "yellow", children=[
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
    return node("Panel2", rect(stretch=(0, 0, 0, 0)), active=False, children=[
        counter_bar("ImgAlive", rect((0, 1), (20, -24), (170, 64), pivot=(0, 1)), "UI/icon_character", "Txt"),
        counter_bar("ImgKill", rect((0, 1), (20, -98), (170, 64), pivot=(0, 1)), "UI/icon_star", "Txt"),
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
        node("moving", rect(stretch=(30, 300, 30, 130)), children=[
            icon(f"ImgMovingIcon{i + 1}", sprite, rect((0, 0), pos, (56, 56)))
            for i, (sprite, pos) in enumerate([("UI/icon_star", (0, 0)), ("UI/icon_coin", (0, 180)),
                                               ("UI/icon_star", (0, 360))])]),
        node("RawImage", rect((0.5, 1), (0, -130), (600, 560), pivot=(0.5, 1)), {"type": "RawImage",
                                                                                  "raycastTarget": False}),
        node("TxtName", rect((0.5, 0), (0, 330), (500, 56)), text("", 40, TEXT_DARK)),
        node("ImgInfo", rect((0.5, 0), (0, 236), (520, 100)), image("UI/panel_inner", sliced=[32, 32, 32, 32]),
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
            node("ImgCountdown", rect((0.5, 1), (0, -380), (140, 160)), image(preserve=True)),
            shop()]
    return page_root("UIPMain", kids)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("UIPMain", main_page())


if __name__ == "__main__":
    main()
