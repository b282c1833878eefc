#!/usr/bin/env python3
"""Draws the game's interface art as SVG and rasterises it into the sprite folders.

Every picture is written first as an SVG source under tools/uiart/svg/ (committed, so an artist
can open and edit one) and then turned into a PNG with rsvg-convert (Debian package
librsvg2-bin). Outputs:

  assets/Sprites/Atlas/<name>.png   sprites the game asks for by name (switch icons "icon_36" ..
                                    "icon_43", rank badges "paiming1".."paiming3", countdown
                                    digits "1" "2" "3" "go", the guide finger, the title logo)
  assets/Sprites/UI/<name>.png      template-only art: sliced buttons and panels, small icons

One palette serves every picture (PALETTE below): a dark navy outline around every shape, a
soft drop shadow under buttons and panels, and a lighter top half so buttons read as pressable.
Texts in the logo and digits use "WenQuanYi Micro Hei" (fonts-wqy-microhei, the game's own UI
font) with a thick outline, so the generated pictures match the in-game texts.

Run from anywhere:  python3 tools/uiart/make_ui_art.py
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SVG_DIR = os.path.join(HERE, "svg")
ATLAS = os.path.join(ROOT, "assets", "Sprites", "Atlas")
UI = os.path.join(ROOT, "assets", "Sprites", "UI")

PALETTE = {
    "outline": "#2B2F4A",   # every shape's outline
    "shadow": "#1A1C2E",    # drop shadows (drawn at 35 % opacity)
    "green": ("#5FDB7E", "#2FB457"),    # (light top, body) play / confirm
    "yellow": ("#FFE066", "#FFC21A"),   # coins, rewards
    "blue": ("#6EB6FF", "#3A86F0"),     # secondary actions
    "red": ("#FF7A86", "#EF4255"),      # warnings, red dot, close
    "purple": ("#C49BFF", "#9B63F5"),   # video rewards
    "gray": ("#D9DCE6", "#A9AEC0"),     # disabled / off
    "panel": ("#FFFFFF", "#FFF4DE"),    # panels: white fading to cream
    "white": "#FFFFFF",
    "coin_dark": "#C98A00",
}
FONT = "WenQuanYi Micro Hei"
OUTLINE_W = 6


def defs_shadow(blur=3, dy=5):
    return (f'<filter id="sh" x="-20%" y="-20%" width="140%" height="150%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{blur}"/>'
            f'<feOffset dy="{dy}"/><feComponentTransfer><feFuncA type="linear" slope="0.35"/>'
            f'</feComponentTransfer><feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/>'
            f'</feMerge></filter>')


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}"><defs>{defs}</defs>{body}</svg>\n')


def gradient(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="0.55" stop-color="{bottom}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')


# [SECTION] sliced shapes: buttons, panels, pills

def button(colour, pressed=False):
    """A 120x120 rounded button for 9-slicing (borders 44 px): light top, darker lip below."""
    top, body = PALETTE[colour]
    w = h = 120
    lip = 0 if pressed else 8
    y0 = 6 + (8 - lip)
    shape = (f'<rect x="6" y="{y0 + lip}" width="{w - 12}" height="{h - 20 - (8 - lip)}" rx="30" '
             f'fill="{PALETTE["outline"]}"/>'
             f'<rect x="6" y="{y0}" width="{w - 12}" height="{h - 20 - (8 - lip)}" rx="30" '
             f'fill="url(#g)" stroke="{PALETTE["outline"]}" stroke-width="{OUTLINE_W}"/>'
             f'<rect x="20" y="{y0 + 10}" width="{w - 40}" height="16" rx="8" fill="#FFFFFF" '
             f'fill-opacity="0.35"/>')
    return svg(w, h, f'<g filter="url(#sh)">{shape}</g>', defs_shadow() + gradient("g", top, body))


def panel():
    """A 160x160 panel for 9-slicing (borders 56 px): white to cream, outline, soft shadow."""
    top, body = PALETTE["panel"]
    shape = (f'<rect x="8" y="6" width="144" height="140" rx="36" fill="url(#g)" '
             f'stroke="{PALETTE["outline"]}" stroke-width="{OUTLINE_W}"/>')
    return svg(160, 160, f'<g filter="url(#sh)">{shape}</g>', defs_shadow(4, 6) + gradient("g", top, body))


def panel_inner():
    """A 96x96 inset box (borders 32 px) for rows inside panels."""
    return svg(96, 96, f'<rect x="4" y="4" width="88" height="88" rx="22" fill="#F1E6CF" '
                       f'stroke="#D9C8A5" stroke-width="4"/>')


def bar(colour):
    """A 96x48 rounded bar (borders 22 px) behind counters on the match screen."""
    return svg(96, 48, f'<rect x="3" y="3" width="90" height="42" rx="21" fill="{colour}" '
                       f'fill-opacity="0.78" stroke="{PALETTE["outline"]}" stroke-width="4"/>')


def focus_ring():
    """A 96x96 outline (borders 34 px) drawn round the button the keys or a gamepad point at."""
    return svg(96, 96, f'<rect x="5" y="5" width="86" height="86" rx="28" fill="none" '
                       f'stroke="{PALETTE["outline"]}" stroke-width="10"/>'
                       f'<rect x="5" y="5" width="86" height="86" rx="28" fill="none" '
                       f'stroke="#FFE14D" stroke-width="6"/>')


def switch_bg(on):
    """Switch background "icon_42" (on, green) / "icon_43" (off, grey): 300x100 pill.
    The knob travels between x = -98 and 98 around the centre."""
    top, body = PALETTE["green" if on else "gray"]
    shape = (f'<rect x="6" y="8" width="288" height="84" rx="42" fill="url(#g)" '
             f'stroke="{PALETTE["outline"]}" stroke-width="{OUTLINE_W}"/>')
    return svg(300, 100, shape, gradient("g", body, top))


# [SECTION] icons (drawn in a 100x100 box)

def knob(inner, on):
    """Round switch knob with an icon: white when on, grey with a red slash when off."""
    fill = PALETTE["white"] if on else "#E4E6EE"
    body = (f'<circle cx="50" cy="50" r="42" fill="{fill}" stroke="{PALETTE["outline"]}" '
            f'stroke-width="{OUTLINE_W}"/>'
            f'<g transform="translate(50 50) scale(0.62) translate(-50 -50)">{inner}</g>')
    if not on:
        body += (f'<line x1="28" y1="72" x2="72" y2="28" stroke="{PALETTE["red"][1]}" stroke-width="9" '
                 f'stroke-linecap="round"/>')
    return svg(100, 100, f'<g filter="url(#sh)">{body}</g>', defs_shadow(2, 3))


O = PALETTE["outline"]

ICON_SPEAKER = (f'<path d="M14 38 H32 L56 16 V84 L32 62 H14 Z" fill="{O}" stroke="{O}" stroke-width="6" '
                f'stroke-linejoin="round"/>'
                f'<path d="M68 34 Q80 50 68 66" fill="none" stroke="{O}" stroke-width="8" stroke-linecap="round"/>'
                f'<path d="M78 22 Q98 50 78 78" fill="none" stroke="{O}" stroke-width="8" stroke-linecap="round"/>')
ICON_NOTE = (f'<path d="M38 76 V22 L82 12 V66" fill="none" stroke="{O}" stroke-width="9" stroke-linejoin="round"/>'
             f'<ellipse cx="28" cy="76" rx="14" ry="11" fill="{O}"/>'
             f'<ellipse cx="72" cy="66" rx="14" ry="11" fill="{O}"/>')
ICON_SCREEN = (f'<rect x="14" y="22" width="72" height="50" rx="6" fill="#9FD3FF" stroke="{O}" stroke-width="7"/>'
               f'<path d="M42 86 H58 M50 74 V86" stroke="{O}" stroke-width="7" stroke-linecap="round"/>'
               f'<path d="M24 40 V32 H34 M76 40 V32 H66 M24 54 V62 H34 M76 54 V62 H66" fill="none" stroke="{O}" '
               f'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
ICON_GAUGE = (f'<path d="M14 70 A36 36 0 0 1 86 70" fill="none" stroke="{O}" stroke-width="9" stroke-linecap="round"/>'
              f'<path d="M50 70 L70 40" stroke="{PALETTE["red"][1]}" stroke-width="8" stroke-linecap="round"/>'
              f'<circle cx="50" cy="70" r="8" fill="{O}"/>')
ICON_PHONE = (f'<rect x="32" y="12" width="36" height="76" rx="8" fill="{O}"/>'
              f'<rect x="38" y="22" width="24" height="52" rx="3" fill="#9FD3FF"/>'
              f'<path d="M20 34 L12 42 L20 50 L12 58 L20 66" fill="none" stroke="{O}" stroke-width="6" '
              f'stroke-linecap="round" stroke-linejoin="round"/>'
              f'<path d="M80 34 L88 42 L80 50 L88 58 L80 66" fill="none" stroke="{O}" stroke-width="6" '
              f'stroke-linecap="round" stroke-linejoin="round"/>')


def icon(body, size=100):
    return svg(size, size, f'<g filter="url(#sh)">{body}</g>', defs_shadow(2, 3))


def gear():
    import math
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        cx, cy = 50 + 34 * math.cos(a), 50 + 34 * math.sin(a)
        teeth.append(f'<rect x="{cx - 9:.1f}" y="{cy - 9:.1f}" width="18" height="18" rx="4" '
                     f'transform="rotate({i * 45} {cx:.1f} {cy:.1f})" fill="{PALETTE["blue"][1]}" '
                     f'stroke="{O}" stroke-width="5"/>')
    return icon("".join(teeth) + f'<circle cx="50" cy="50" r="30" fill="{PALETTE["blue"][1]}" stroke="{O}" '
                f'stroke-width="6"/><circle cx="50" cy="50" r="12" fill="#FFFFFF" stroke="{O}" stroke-width="5"/>')


def cat_head():
    y, b = PALETTE["yellow"]
    return icon(f'<path d="M16 40 L20 8 L42 26 Q50 24 58 26 L80 8 L84 40 Q92 86 50 90 Q8 86 16 40 Z" '
                f'fill="{b}" stroke="{O}" stroke-width="6" stroke-linejoin="round"/>'
                f'<ellipse cx="36" cy="52" rx="6" ry="8" fill="{O}"/><ellipse cx="64" cy="52" rx="6" ry="8" fill="{O}"/>'
                f'<path d="M44 66 Q50 72 56 66" fill="none" stroke="{O}" stroke-width="5" stroke-linecap="round"/>'
                f'<ellipse cx="26" cy="66" rx="7" ry="4" fill="#FF9AA8"/><ellipse cx="74" cy="66" rx="7" ry="4" fill="#FF9AA8"/>')


def coin():
    y, b = PALETTE["yellow"]
    return icon(f'<circle cx="50" cy="50" r="40" fill="{b}" stroke="{O}" stroke-width="6"/>'
                f'<circle cx="50" cy="50" r="28" fill="{y}" stroke="{PALETTE["coin_dark"]}" stroke-width="5"/>'
                f'<path d="M50 32 L55 45 L69 45 L58 54 L62 68 L50 60 L38 68 L42 54 L31 45 L45 45 Z" '
                f'fill="{PALETTE["coin_dark"]}"/>')


def video():
    y, b = PALETTE["purple"]
    return icon(f'<rect x="10" y="22" width="80" height="56" rx="14" fill="{b}" stroke="{O}" stroke-width="6"/>'
                f'<path d="M42 36 L64 50 L42 64 Z" fill="#FFFFFF" stroke="{O}" stroke-width="4" '
                f'stroke-linejoin="round"/>')


def lock():
    return icon(f'<path d="M32 44 V32 Q32 14 50 14 Q68 14 68 32 V44" fill="none" stroke="{O}" stroke-width="9"/>'
                f'<rect x="20" y="42" width="60" height="46" rx="10" fill="{PALETTE["yellow"][1]}" stroke="{O}" '
                f'stroke-width="6"/><circle cx="50" cy="60" r="7" fill="{O}"/><rect x="46" y="62" width="8" '
                f'height="14" rx="3" fill="{O}"/>')


def close_btn():
    y, b = PALETTE["red"]
    return icon(f'<circle cx="50" cy="50" r="40" fill="{b}" stroke="{O}" stroke-width="6"/>'
                f'<path d="M34 34 L66 66 M66 34 L34 66" stroke="#FFFFFF" stroke-width="11" stroke-linecap="round"/>')


def star(filled):
    import math
    pts = []
    for i in range(10):
        r = 42 if i % 2 == 0 else 19
        a = math.radians(-90 + i * 36)
        pts.append(f"{50 + r * math.cos(a):.1f},{52 + r * math.sin(a):.1f}")
    fill = PALETTE["yellow"][1] if filled else "#D5D8E2"
    return icon(f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{O}" stroke-width="6" '
                f'stroke-linejoin="round"/>')


def thumb(up):
    colour = PALETTE["green"][1] if up else PALETTE["gray"][1]
    shape = (f'<path d="M14 46 H30 V86 H14 Z" fill="{colour}" stroke="{O}" stroke-width="6" stroke-linejoin="round"/>'
             f'<path d="M30 46 L46 14 Q58 14 56 30 L54 42 H80 Q90 44 86 56 L78 80 Q74 86 66 86 H30 Z" '
             f'fill="{colour}" stroke="{O}" stroke-width="6" stroke-linejoin="round"/>')
    if not up:
        shape = f'<g transform="rotate(180 50 50)">{shape}</g>'
    return icon(shape)


def soul():
    """A small pale ghost: the marker that rises from where a ball fell."""
    return icon(f'<path d="M22 86 V44 Q22 14 50 14 Q78 14 78 44 V86 L68 78 L59 88 L50 78 L41 88 L32 78 Z" '
                f'fill="#F4F7FF" stroke="{O}" stroke-width="6" stroke-linejoin="round"/>'
                f'<ellipse cx="40" cy="46" rx="5" ry="7" fill="{O}"/><ellipse cx="60" cy="46" rx="5" ry="7" fill="{O}"/>'
                f'<ellipse cx="50" cy="62" rx="6" ry="5" fill="{O}"/>')


def buff_icon(kind):
    """The in-match buff badges, in the colours of their flags: speed-up two chevrons forward,
    slow-down two chevrons back, the spring a coil."""
    if kind == "spring":
        coil = "M30 78 H70 M30 78 L70 66 L30 54 L70 42 L30 30 M30 30 H70"
        return icon(f'<circle cx="50" cy="50" r="42" fill="#5AE07A" stroke="{O}" stroke-width="6"/>'
                    f'<path d="{coil}" fill="none" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" '
                    f'stroke-linejoin="round"/>')
    fill = "#3CC8F0" if kind == "speed" else "#8A5AE0"
    chevrons = "M28 30 L48 50 L28 70 M52 30 L72 50 L52 70"
    flip = "" if kind == "speed" else ' transform="rotate(180 50 50)"'
    return icon(f'<circle cx="50" cy="50" r="42" fill="{fill}" stroke="{O}" stroke-width="6"/>'
                f'<path d="{chevrons}"{flip} fill="none" stroke="#FFFFFF" stroke-width="10" stroke-linecap="round" '
                f'stroke-linejoin="round"/>')


def red_dot():
    return icon(f'<circle cx="24" cy="24" r="17" fill="{PALETTE["red"][1]}" stroke="#FFFFFF" stroke-width="5"/>'
                f'<text x="24" y="32" font-family="{FONT}" font-size="24" text-anchor="middle" '
                f'fill="#FFFFFF">!</text>', 48)


def finger():
    skin, nail = "#FFD9B8", "#FFF1E4"
    return svg(128, 128, f'<g filter="url(#sh)"><path d="M46 20 Q46 8 56 8 Q66 8 66 20 V58 L94 64 Q110 68 106 86 '
                         f'L98 112 Q96 120 86 120 H56 Q48 120 44 112 L22 76 Q18 66 28 64 Q36 64 46 76 Z" fill="{skin}" '
                         f'stroke="{O}" stroke-width="6" stroke-linejoin="round"/>'
                         f'<path d="M50 22 Q50 14 56 14 Q62 14 62 22 V28 H50 Z" fill="{nail}"/></g>',
               defs_shadow(3, 4))


def badge(rank):
    colours = {1: ("#FFE066", "#F5B400"), 2: ("#EEF1F7", "#B4BCCB"), 3: ("#F6C59A", "#CD7F45")}
    top, body = colours[rank]
    ribbon = (f'<path d="M30 62 L20 118 L38 108 L48 122 L54 70 Z" fill="{PALETTE["red"][1]}" stroke="{O}" '
              f'stroke-width="5" stroke-linejoin="round"/>'
              f'<path d="M98 62 L108 118 L90 108 L80 122 L74 70 Z" fill="{PALETTE["blue"][1]}" stroke="{O}" '
              f'stroke-width="5" stroke-linejoin="round"/>')
    medal = (f'<circle cx="64" cy="56" r="44" fill="url(#g)" stroke="{O}" stroke-width="{OUTLINE_W}"/>'
             f'<circle cx="64" cy="56" r="32" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="4"/>'
             f'<text x="64" y="74" font-family="{FONT}" font-size="50" text-anchor="middle" fill="{O}">{rank}</text>')
    return svg(128, 128, f'<g filter="url(#sh)">{ribbon}{medal}</g>', defs_shadow(2, 3) + gradient("g", top, body))


def outlined_text(w, h, text, size, fill, y=None, stroke=12, spacing=0):
    y = y if y is not None else h * 0.5 + size * 0.36
    common = (f'x="{w / 2}" y="{y}" font-family="{FONT}" font-size="{size}" text-anchor="middle" '
              f'letter-spacing="{spacing}"')
    return (f'<text {common} fill="{O}" stroke="{O}" stroke-width="{stroke}" stroke-linejoin="round">{text}</text>'
            f'<text {common} fill="{fill}" stroke="{fill}" stroke-width="2">{text}</text>')


def digit(text, colour):
    top, body = PALETTE[colour]
    w, h = (300, 160) if len(text) > 1 else (140, 160)
    return svg(w, h, f'<g filter="url(#sh)">{outlined_text(w, h, text, 132, "url(#g)", stroke=18)}</g>',
               defs_shadow(3, 6) + gradient("g", top, body))


def logo():
    """Title logo: the game's name on two lines over a rolling ball."""
    w, h = 640, 300
    ball = (f'<circle cx="320" cy="150" r="118" fill="url(#ball)" stroke="{O}" stroke-width="8"/>'
            f'<path d="M232 110 Q320 60 408 110" fill="none" stroke="#FFFFFF" stroke-opacity="0.5" '
            f'stroke-width="14" stroke-linecap="round"/>')
    motion = "".join(f'<path d="M{40 + i * 22} {130 + i * 30} H{180 - i * 10}" stroke="{PALETTE["blue"][0]}" '
                     f'stroke-width="12" stroke-linecap="round"/>' for i in range(3))
    title = outlined_text(w, h, "SUMO", 118, "url(#gy)", y=132, stroke=22, spacing=6)
    title += outlined_text(w, h, "ROLL", 118, "url(#gg)", y=262, stroke=22, spacing=6)
    defs = (defs_shadow(4, 7) + gradient("gy", *PALETTE["yellow"]) + gradient("gg", *PALETTE["green"]) +
            '<radialGradient id="ball" cx="0.38" cy="0.32" r="0.8"><stop offset="0" stop-color="#FFB3C1"/>'
            f'<stop offset="1" stop-color="{PALETTE["red"][1]}"/></radialGradient>')
    return svg(w, h, f'<g filter="url(#sh)">{motion}{ball}{title}</g>', defs)


# [SECTION] the list of pictures and the rasteriser

def pictures():
    out = []  # (folder, name, svg text)
    for c in ("green", "yellow", "blue", "red", "purple", "gray"):
        out.append((UI, f"btn_{c}", button(c)))
        out.append((UI, f"btn_{c}_pressed", button(c, pressed=True)))
    out += [(UI, "panel", panel()), (UI, "panel_inner", panel_inner()),
            (UI, "bar_dark", bar("#2B2F4A")), (UI, "bar_light", bar("#FFFFFF"))]
    out += [(UI, "icon_settings", gear()), (UI, "icon_character", cat_head()), (UI, "icon_coin", coin()),
            (UI, "icon_video", video()), (UI, "icon_lock", lock()), (UI, "icon_close", close_btn()),
            (UI, "icon_star", star(True)), (UI, "icon_star_empty", star(False)),
            (UI, "icon_like", thumb(True)), (UI, "icon_unlike", thumb(False)), (UI, "red_dot", red_dot()),
            (UI, "icon_soul", soul()), (UI, "focus_ring", focus_ring()),
            (UI, "icon_buff_speed", buff_icon("speed")), (UI, "icon_buff_slow", buff_icon("slow")),
            (UI, "icon_buff_spring", buff_icon("spring"))]
    # Switch knobs and backgrounds, asked for by name by the settings page.
    out += [(ATLAS, "icon_36", knob(ICON_SPEAKER, True)), (ATLAS, "icon_41", knob(ICON_SPEAKER, False)),
            (ATLAS, "icon_38", knob(ICON_NOTE, True)), (ATLAS, "icon_39", knob(ICON_NOTE, False)),
            (ATLAS, "icon_37", knob(ICON_PHONE, True)), (ATLAS, "icon_40", knob(ICON_PHONE, False)),
            (ATLAS, "icon_42", switch_bg(True)), (ATLAS, "icon_43", switch_bg(False))]
    # Desktop-only switches: fullscreen and the 60/30 frame cap.
    out += [(ATLAS, "knob_fullscreen_on", knob(ICON_SCREEN, True)), (ATLAS, "knob_fullscreen_off", knob(ICON_SCREEN, False)),
            (ATLAS, "knob_framecap_on", knob(ICON_GAUGE, True)), (ATLAS, "knob_framecap_off", knob(ICON_GAUGE, False))]
    out += [(ATLAS, f"paiming{r}", badge(r)) for r in (1, 2, 3)]
    out += [(ATLAS, "3", digit("3", "red")), (ATLAS, "2", digit("2", "yellow")),
            (ATLAS, "1", digit("1", "green")), (ATLAS, "go", digit("GO!", "blue"))]
    out += [(ATLAS, "finger", finger()), (ATLAS, "logo", logo())]
    return out


def main():
    if subprocess.run(["which", "rsvg-convert"], capture_output=True).returncode != 0:
        sys.exit("make_ui_art: rsvg-convert not found (apt-get install librsvg2-bin)")
    os.makedirs(SVG_DIR, exist_ok=True)
    for folder in (ATLAS, UI):
        os.makedirs(folder, exist_ok=True)
    for folder, name, text in pictures():
        src = os.path.join(SVG_DIR, f"{name}.svg")
        with open(src, "w", encoding="utf-8") as f:
            f.write(text)
        dst = os.path.join(folder, f"{name}.png")
        subprocess.run(["rsvg-convert", "-o", dst, src], check=True)
        print(os.path.relpath(dst, ROOT))


if __name__ == "__main__":
    main()
