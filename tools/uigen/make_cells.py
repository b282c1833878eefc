#!/usr/bin/env python3
"""Writes the in-match overlay and coin templates under assets/Templates/UICell/ from the widgets
in widgets.py: the bots' name labels, the rear-hit and kill tips, the dead-soul marker, and the
knock-out and flying coins. The classes in src/screens look their children up by these names.

Every cell is anchored at the middle of its parent, so its anchored position is the point the
overlay follows (see OverlayCell.h); the name label's pivot is its left middle.

Run from anywhere:  python3 tools/uigen/make_cells.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from widgets import (ROOT, TEXT_LIGHT, icon, image, localize, node, outline, rect, shadow, text,  # noqa: E402
                     write_template)

OUT = os.path.join(ROOT, "assets", "Templates", "UICell")
GOLD = "#FFD54A"
KICK_ORANGE = "#FF8A1F"


def write(name, doc):
    write_template(OUT, name, doc)


def country():
    """A bot's label: the flag, then the name, on a faint dark bar that fits the name so it reads
    over any floor."""
    return node("UICountry", rect((0.5, 0.5), (0, 0), (200, 40), pivot=(0, 0.5)),
                image("UI/bar_dark", color=[1, 1, 1, 0.55], sliced=[18, 18, 18, 18]),
                {"type": "HorizontalLayoutGroup", "padding": [6, 12, 4, 4], "spacing": 6,
                 "childAlignment": "MiddleLeft", "childControlWidth": True},
                {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}, children=[
                    node("ImgFlag", rect((0, 0.5), (0, 0), (42, 28)), image(),
                         {"type": "LayoutElement", "preferredWidth": 42, "preferredHeight": 28}),
                    node("TxtPlayerName", rect((0, 0.5), (0, 0), (120, 36)),
                         text("", 24, TEXT_LIGHT, "MiddleLeft", fit=False), outline(2)),
                ])


def kick_ass_tip():
    """Over a ball hit from behind: a short shout in the player's language."""
    return node("UIKickAssTip", rect((0.5, 0.5), (0, 0), (220, 60)), children=[
        node("Text", rect(stretch=(0, 0, 0, 0)), text("", 38, KICK_ORANGE, min_size=16), outline(3),
             localize("UIKickAssTip.text")),
    ])


def kill_one_tip():
    """"+ n" over the player's ball after a kill."""
    return node("UIKillOneTip", rect((0.5, 0.5), (0, 0), (200, 70)), children=[
        node("Text", rect(stretch=(0, 0, 0, 0)), text("+ 1", 48, GOLD, fit=False), outline(3), shadow(3, 0.35)),
    ])


def dead_soul():
    """The little ghost rising from where a ball fell; its own image is what fades."""
    return node("UIDeadSoul", rect((0.5, 0.5), (0, 0), (64, 64)), image("UI/icon_soul", preserve=True))


def get_coin_effect():
    """Knock-out coins: a coin and the amount beside it."""
    return node("UIGetCoinEffect", rect((0.5, 0.5), (0, 0), (150, 56)), {"type": "CanvasGroup"}, children=[
        icon("Icon", "UI/icon_coin", rect((0, 0.5), (28, 0), (50, 50))),
        node("TxtCoin", rect(stretch=(56, 0, 0, 0)), text("+0", 34, GOLD, "MiddleLeft", min_size=14), outline(3)),
    ])


def fly_coin_effect():
    """The coins flying into the main page's counter: a stack of three coins and the amount."""
    coins = [icon(f"Coin{i}", "UI/icon_coin", rect((0.5, 0.5), (dx, dy), (70, 70)))
             for i, (dx, dy) in enumerate([(-26, -6), (26, -6), (0, 14)])]
    return node("UIFlyCoinEffect", rect((0.5, 0.5), (0, 0), (160, 130)), {"type": "CanvasGroup"}, children=[
        *coins,
        node("TxtCoin", rect((0.5, 0), (0, -6), (200, 56)), text("+0", 40, GOLD, min_size=14), outline(3)),
    ])


def main():
    os.makedirs(OUT, exist_ok=True)
    write("UICountry", country())
    write("UIKickAssTip", kick_ass_tip())
    write("UIKillOneTip", kill_one_tip())
    write("UIDeadSoul", dead_soul())
    write("UIGetCoinEffect", get_coin_effect())
    write("UIFlyCoinEffect", fly_coin_effect())


if __name__ == "__main__":
    main()
