"""Building blocks for the page templates: every widget of the game's look in one place.

Each function returns a template node (name, components, children) as the engine's template
reader takes it. Sizes are reference pixels of the UI root's 720 x 1200 canvas. The art comes
from tools/uiart (sliced buttons and panels in Sprites/UI, named sprites in Sprites/Atlas).
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

OUTLINE = "#2B2F4A"
TEXT_DARK = "#2B2F4A"
TEXT_LIGHT = "#FFFFFF"
BUTTON_BORDER = [44, 44, 44, 44]
PANEL_BORDER = [56, 56, 56, 56]


def write_template(folder, name, doc):
    """Writes one template as <folder>/<name>.json (one-space indents, a closing newline) and
    prints its path from the repository root."""
    path = os.path.join(folder, f"{name}.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(os.path.relpath(path, ROOT))


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=None):
    """A RectTransform: anchored at one point, or `stretch` = (left, bottom, right, top) insets
    inside the parent."""
    if stretch is not None:
        l, b, r, t = stretch
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                "offsetMin": [l, b], "offsetMax": [-r, -t]}
    c = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        c["pivot"] = list(pivot)
    return c


def node(name, rt, *components, children=(), active=True):
    n = {"name": name, "components": [rt, *components]}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def image(sprite=None, color=None, sliced=None, raycast=False, preserve=False):
    c = {"type": "Image", "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if color is not None:
        c["color"] = color
    if sliced:
        c["imageType"] = "Sliced"
        c["border"] = sliced
    if preserve:
        c["preserveAspect"] = True
    return c


def text(value="", size=32, color=TEXT_LIGHT, align="MiddleCenter", fit=True, min_size=14):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False}
    if fit:
        c.update({"resizeTextForBestFit": True, "resizeTextMinSize": min_size, "resizeTextMaxSize": size})
    return c


def outline(width=3, color=OUTLINE):
    return {"type": "Outline", "effectColor": color, "effectDistance": [width, -width]}


def shadow(dist=3, alpha=0.45):
    return {"type": "Shadow", "effectColor": [0, 0, 0, alpha], "effectDistance": [dist, -dist]}


def localize(key):
    return {"type": "Localize", "key": key}


def click_tween():
    """The press feel of every button: a quick squash to 0.92 and back."""
    return {"type": "UITweenClickScale", "time": 0.08, "from": [1, 1, 1], "to": [0.92, 0.92, 1]}


def label(name, key=None, size=40, color=TEXT_LIGHT, stretch=(12, 8, 12, 8), value="", align="MiddleCenter",
          outline_w=3):
    comps = [text(value, size, color, align)]
    if outline_w:
        comps.append(outline(outline_w))
    if key:
        comps.append(localize(key))
    return node(name, rect(stretch=stretch), *comps)


def button(name, rt, colour, children=(), key=None, size=40, active=True):
    """A sliced coloured button (btn_<colour>) with its press tween; `key` adds a centred label."""
    kids = list(children)
    if key:
        kids.append(label("Label", key, size))
    return node(name, rt, image(f"UI/btn_{colour}", sliced=BUTTON_BORDER, raycast=True),
                {"type": "Button"}, click_tween(), children=kids, active=active)


def icon_button(name, rt, sprite, children=(), active=True):
    """A round icon that is itself the button (settings, close)."""
    return node(name, rt, image(sprite, raycast=True, preserve=True), {"type": "Button"}, click_tween(),
                children=list(children), active=active)


def icon(name, sprite, rt, active=True):
    return node(name, rt, image(sprite, preserve=True), active=active)


def panel(name, rt, children=(), raycast=True):
    return node(name, rt, image("UI/panel", sliced=PANEL_BORDER, raycast=raycast), children=list(children))


def counter_bar(name, rt, icon_sprite, text_name="Text", value="0", size=34, extra=()):
    """A dark rounded bar with an icon on the left and a number (coins, balls alive, kills)."""
    return node(name, rt, image("UI/bar_dark", sliced=[22, 22, 22, 22]), children=[
        icon("Icon", icon_sprite, rect((0, 0.5), (34, 0), (52, 52))),
        node(text_name, rect(stretch=(66, 0, 16, 0)), text(value, size, TEXT_LIGHT, "MiddleRight"), outline(2)),
        *extra])


def page_root(name, children, stage="Normal", layer="Normal", modal=False, back_dark=None, animated=False,
              own_image=None):
    """The page's root: full screen, its own canvas, its sort settings and, when `animated`, a
    0.25 s fade and scale pop played forwards on show and backwards on hide."""
    comps = [rect(stretch=(0, 0, 0, 0)), {"type": "Canvas"}]
    if own_image:
        comps.append(own_image)
    interface = {"type": "UIPageInterface", "mPageStage": stage, "mPageLayer": layer}
    if modal:
        interface["mModal"] = True
    if back_dark:
        interface["mBackDark"] = back_dark
    comps.append(interface)
    if animated:
        comps += [{"type": "CanvasGroup"},
                  {"type": "UITweenAlpha", "from": 0, "to": 1, "duration": 0.25, "tweenGroup": 1, "enabled": False},
                  {"type": "UITweenScale", "from": [0.85, 0.85, 1], "to": [1, 1, 1], "duration": 0.25,
                   "method": "EaseOut", "tweenGroup": 1, "enabled": False},
                  {"type": "PlayTween", "mTweenName": "AnimationShowOrHide", "mTweenGroup": 1, "mTrigger": "NoEvent"}]
    return {"name": name, "components": comps, "children": list(children)}
