#!/usr/bin/env python3
"""Writes the match's content as data assets: the 13 stage scenes, the "blank" scene, the ball,
bot, prop, flag, effect and character templates, and their materials.

Run from the repository root:  python3 tools/stagegen/make_content.py [--out ASSETS_DIR]
The output is committed; run it again after changing a stage here. --out writes into another
asset folder (a copy of assets/) to try a change with tools/balance/balance.py --assets first. Every spawn point and prop
place is checked against the stage's floor before it is written, so a stage never puts a ball
or a prop over a gap.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
LAYER_STAGE, LAYER_PROP, LAYER_CAT = 9, 11, 12


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def r3(v):
    return [round(float(x), 4) for x in v]


# [SECTION] Materials

MATERIALS = {
    "edge": "#5C4632", "bridge": "#A87A4E",
    "crate": "#B07A42", "barrel": "#7A4A2A", "cone": "#F07828", "haybale": "#E4C25A", "watermelon": "#3E9A3A",
    "gold": "#F2C230", "bomb": "#2A2A30", "fuse": "#F0E0A0", "speed": "#3CC8F0", "slow": "#8A5AE0",
    "spring": "#5AE07A", "pole": "#DDDDDD", "cup": "#F5C842", "shadow": "#00000066",
    "trail": "#FFFFFFAA", "star": "#FFE45A", "smoke": "#DDDDDDAA", "fire": "#FF7A28", "key": "#FF4A3AAA",
    "explosion": "#FFB040", "cat_white": "#F4F4F4", "cat_orange": "#F09A3E", "cat_gray": "#8E9398",
    "cat_tuxedo": "#26262A", "cat_siamese": "#E8D8C0", "cat_calico": "#E8A050", "cat_tabby": "#C8843E",
    "cat_black": "#1C1C20", "cat_ninja": "#30304A", "cat_sumo": "#F0C8A0", "cat_astronaut": "#E0E6F0",
    "cat_pirate": "#8A3A2A", "cat_robot": "#A8B4C0", "cat_king": "#8A2AA8", "eye": "#202020", "nose": "#F08CA0",
    "belt": "#C03030", "helmet": "#8AD0F0", "helmet_glass": "#BFE8FF66", "backpack": "#C8D0DC",
    "ear_inner": "#FFB0C0", "bow": "#FF5A8A", "stripe_orange": "#B8581A", "stripe_brown": "#6A3A14",
    "glasses": "#2B2F4A", "belly_white": "#F8F8F8", "tie_red": "#E03040", "siamese_dark": "#5A4030",
    "patch_black": "#24242A", "patch_white": "#FAFAFA", "headphones": "#3A86F0", "headphones_cup": "#2B2F4A",
    "eye_yellow": "#FFD23F", "eye_robot": "#40E0FF", "wizard": "#5B3FA8", "star_gold": "#FFE066",
    "headband": "#E03040", "ninja_cloth": "#1E1E30", "hair_black": "#202024", "antenna_dark": "#4A5560",
    "jewel": "#E0304A", "cape": "#D02040",
    "chest_wood": "#A0612E", "chest_gold": "#F2C230", "chest_dark": "#3A2412", "chest_glow": "#FFF2A0", "crown": "#F2C230", "hat": "#2A2A2A", "antenna": "#E04040",
    "cloud": "#FFFFFF", "balloon_red": "#F0505A", "balloon_yellow": "#FFC83C", "balloon_blue": "#4A90F0",
    "basket": "#8A5A32", "rim_band": "#FFFFFF", "sign_white": "#FFFFFF", "spark": "#FFD24A", "confetti": "#FFFFFF",
    # The player's own colour (the ring under the ball and the arrow over it) and the dark band
    # around it: the bright part shows on the dark floors, the band on the light ones.
    "marker": "#1FE0FF", "marker_rim": "#0A1024",
}
TRANSPARENT = {"shadow", "trail", "smoke", "key", "confetti", "helmet_glass"}
ADDITIVE = {"star", "fire", "explosion", "spark"}
UNLIT = {"marker", "marker_rim"}  # the same colour under every stage's light, night included


def materials():
    for name, colour in MATERIALS.items():
        blend = "additive" if name in ADDITIVE else ("transparent" if name in TRANSPARENT else "opaque")
        write(f"Materials/Match/{name}.json", {"color": colour, "lit": blend == "opaque" and name not in UNLIT,
                                               "blend": blend})
    for pattern in FLOOR_COLOURS:  # the patterned floors: the tile carries the colour
        write(f"Materials/Match/floor_{pattern}.json",
              {"color": "#FFFFFF", "texture": f"Floors/{pattern}", "wrap": "repeat", "lit": True, "blend": "opaque"})


def mr(material, **extra):
    c = {"type": "MeshRenderer", "material": f"Materials/Match/{material}"}
    c.update(extra)
    return c


def mesh(name, **params):
    c = {"type": "MeshFilter", "mesh": name}
    c.update(params)
    return c


# [SECTION] Floors: each stage is a list of pieces; a point is on the floor when a piece holds it.

def disc(x, z, r, holes=()):
    return {"kind": "holes" if holes else "disc", "x": x, "z": z, "r": r, "holes": list(holes)}


def ring(x, z, inner, outer):
    return {"kind": "ring", "x": x, "z": z, "r": outer, "inner": inner}


def bridge(x0, z0, x1, z1, width):
    return {"kind": "box", "a": (x0, z0), "b": (x1, z1), "w": width}


def on_piece(p, x, z, margin):
    if p["kind"] in ("disc", "holes", "ring"):
        d = math.hypot(x - p["x"], z - p["z"])
        if d > p["r"] - margin:
            return False
        if p["kind"] == "ring" and d < p["inner"] + margin:
            return False
        for hx, hz, hr in p["holes"] if p["kind"] == "holes" else ():
            if math.hypot(x - p["x"] - hx, z - p["z"] - hz) < hr + margin:
                return False
        return True
    (ax, az), (bx, bz) = p["a"], p["b"]
    lx, lz = bx - ax, bz - az
    length = math.hypot(lx, lz)
    ux, uz = lx / length, lz / length
    t = (x - ax) * ux + (z - az) * uz
    s = -(x - ax) * uz + (z - az) * ux
    return margin <= t <= length - margin and abs(s) <= p["w"] / 2 - margin


def on_floor(pieces, x, z, margin=0.8):
    return any(on_piece(p, x, z, margin) for p in pieces)


# How far a bridge reaches into the round floor it joins, past the point where its corners
# leave that floor; the rest of it, under the round floor, is never seen and only z-fights.
BRIDGE_OVERLAP = 0.6
# A bridge lies this much above the round floors, like a plank laid over their edges: where
# both overlap only the bridge is drawn (no flicker between two floors at one height) and a
# ball on it sits 1.5 cm higher. The edge bands lie between the two.
BRIDGE_LIFT = 0.015
BAND_LIFT = 0.005
# Width of the light band painted along every edge a ball can fall from.
BAND = 0.35
# Box pieces at least this wide are floors of their own (the stage's material, edge bands);
# narrower ones are bridges.
PLATFORM_WIDTH = 4.0


def inside_round(p, x, z):
    d = math.hypot(x - p["x"], z - p["z"])
    if d > p["r"]:
        return False
    return not (p["kind"] == "ring" and d < p["inner"])


def trim_bridge(p, pieces):
    """The bridge's ends pulled back to BRIDGE_OVERLAP inside the round floors they start in,
    so only the part over the gap and a short overlap are built. The floor under a ball is the
    same either way: the round floor holds the rest."""
    (ax, az), (bx, bz) = p["a"], p["b"]
    length = math.hypot(bx - ax, bz - az)
    ux, uz = (bx - ax) / length, (bz - az) / length
    sx, sz = -uz * p["w"] / 2, ux * p["w"] / 2
    rounds = [q for q in pieces if q["kind"] != "box"]

    def covered(t):
        cx, cz = ax + ux * t, az + uz * t
        return any(inside_round(q, cx + sx, cz + sz) and inside_round(q, cx - sx, cz - sz)
                   and inside_round(q, cx, cz) for q in rounds)

    step = 0.02
    t0 = 0.0
    while t0 < length and covered(t0):
        t0 += step
    t1 = length
    while t1 > 0 and covered(t1):
        t1 -= step
    t0 = max(0.0, t0 - BRIDGE_OVERLAP)
    t1 = min(length, t1 + BRIDGE_OVERLAP)
    if t1 - t0 < 0.5:  # nothing left over a gap: keep it whole
        return p
    return dict(p, a=(ax + ux * t0, az + uz * t0), b=(ax + ux * t1, az + uz * t1))


def lighten(hex_colour, k):
    c = [int(hex_colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5)]
    return [round(v + (1.0 - v) * k, 3) for v in c] + [1]


def band(name, inner, outer, colour, segments):
    return {"name": name, "position": [0, BAND_LIFT, 0],
            "components": [mesh("ring", innerRadius=round(inner, 4), radius=round(outer, 4), segments=segments),
                           mr("rim_band", color=colour)]}


def floor_colour(material):
    return FLOOR_COLOURS[material[len("floor_"):]]


def platform_bands(p, others):
    """The light bands along a box floor's edges, in the box's own frame (name, x, z, size x,
    size z): only where a ball can fall, so an edge where another box floor goes on gets none."""
    (ax, az), (bx, bz) = p["a"], p["b"]
    length = math.hypot(bx - ax, bz - az)
    ux, uz = (bx - ax) / length, (bz - az) / length
    cx, cz, w = (ax + bx) / 2, (az + bz) / 2, p["w"]

    def world(lx, lz):  # the box's x axis points (uz, -ux), its z axis (ux, uz)
        return cx + lx * uz + lz * ux, cz - lx * ux + lz * uz

    def open_runs(start, end, point):
        """Runs of [start, end] along an edge where the point just outside it is no floor."""
        runs, step, t, run0 = [], 0.05, start, None
        while t <= end + 1e-9:
            x, z = world(*point(t))
            is_open = not any(on_piece(q, x, z, 0.0) for q in others)
            if is_open and run0 is None:
                run0 = t
            if not is_open and run0 is not None:
                runs.append((run0, t))
                run0 = None
            t += step
        if run0 is not None:
            runs.append((run0, end))
        return [r for r in runs if r[1] - r[0] > 0.1]

    out = 0.05
    edges = [("EdgeLeft", -1, True), ("EdgeRight", 1, True), ("EdgeBack", -1, False), ("EdgeFront", 1, False)]
    strips = []
    for name, side, along_z in edges:
        if along_z:  # the left and right edges run along the box's length
            runs = open_runs(-length / 2, length / 2, lambda t: (side * (w / 2 + out), t))
        else:
            runs = open_runs(-w / 2, w / 2, lambda t: (t, side * (length / 2 + out)))
        for k, (t0, t1) in enumerate(runs):
            n = name if len(runs) == 1 else f"{name}{k}"
            mid, span = (t0 + t1) / 2, t1 - t0
            if along_z:
                strips.append((n, side * (w - BAND) / 2, mid, BAND, span))
            else:
                strips.append((n, mid, side * (length - BAND) / 2, span, BAND))
    return strips


def piece_node(i, p, material, pieces, tile=1.0, bridge_colour=None):
    if p["kind"] == "box":
        original = p
        p = trim_bridge(p, pieces)
        (ax, az), (bx, bz) = p["a"], p["b"]
        length = math.hypot(bx - ax, bz - az)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        w = p["w"]
        platform = w >= PLATFORM_WIDTH  # a square or long floor of its own, not a bridge
        comps = [{"type": "StageFloor", "shape": "box", "size": r3([w, 0.5, length]), "patternSize": tile},
                 mr(material) if platform else mr("bridge", **({"color": bridge_colour} if bridge_colour else {}))]
        node = {"name": f"{'Floor' if platform else 'Bridge'}{i}", "tag": "Stage", "layer": LAYER_STAGE,
                "position": r3([(ax + bx) / 2, 0 if platform else BRIDGE_LIFT, (az + bz) / 2]), "rotation": r3([0, yaw, 0]),
                "components": comps}
        if platform:
            colour = lighten(floor_colour(material), 0.45)
            others = [q for q in pieces if q["kind"] == "box" and q["w"] >= PLATFORM_WIDTH and q is not original]
            node["children"] = [{"name": n, "position": r3([x, BAND_LIFT, z]),
                                 "components": [mesh("box", size=r3([sx, 0.002, sz])), mr("rim_band", color=colour)]}
                                for n, x, z, sx, sz in platform_bands(p, others)]
        return node
    comp = {"type": "StageFloor", "shape": p["kind"], "radius": p["r"], "thickness": 0.5, "segments": 64,
            "patternSize": tile}
    colour = lighten(floor_colour(material), 0.45)
    bands = [band("EdgeBand", p["r"] - BAND, p["r"], colour, 64)]
    if p["kind"] == "ring":
        comp["innerRadius"] = p["inner"]
        bands.append(band("InnerBand", p["inner"], p["inner"] + BAND, colour, 48))
    if p["kind"] == "holes":
        comp["holes"] = [r3(h) for h in p["holes"]]
        comp["segments"] = 96
        for k, (hx, hz, hr) in enumerate(p["holes"]):
            b = band(f"HoleBand{k}", hr, hr + BAND, colour, 32)
            b["position"] = r3([hx, BAND_LIFT, hz])
            bands.append(b)
    return {"name": f"Floor{i}", "tag": "Stage", "layer": LAYER_STAGE, "position": r3([p["x"], 0, p["z"]]),
            "components": [comp, mr(material)], "children": bands}


def points_on_circle(pieces, n, radius, cx=0.0, cz=0.0, phase=0.0):
    pts = []
    for k in range(n):
        a = phase + 2 * math.pi * k / n
        pts.append((cx + radius * math.sin(a), cz + radius * math.cos(a)))
    return pts


def spread(pieces, n, seed, margin=1.0, min_gap=1.6):
    """n points on the floor, spread out: a deterministic walk over a fine grid."""
    xs = []
    for p in pieces:
        if p["kind"] == "box":
            xs += [p["a"][0], p["b"][0]]
            continue
        xs += [p["x"] - p["r"], p["x"] + p["r"]]
    zs = []
    for p in pieces:
        if p["kind"] == "box":
            zs += [p["a"][1], p["b"][1]]
            continue
        zs += [p["z"] - p["r"], p["z"] + p["r"]]
    cands = []
    step = 0.5
    x = min(xs)
    while x <= max(xs):
        z = min(zs)
        while z <= max(zs):
            if on_floor(pieces, x, z, margin):
                cands.append((x, z))
            z += step
        x += step
    # Farthest-point sampling from a seeded start, so the places cover the whole floor.
    if not cands:
        raise SystemExit("no floor for props")
    chosen = [cands[(seed * 7919) % len(cands)]]
    while len(chosen) < n:
        best, bestd = None, -1.0
        for c in cands:
            d = min(math.hypot(c[0] - q[0], c[1] - q[1]) for q in chosen)
            if d > bestd:
                best, bestd = c, d
        if bestd < min_gap:
            break
        chosen.append(best)
    return chosen


# [SECTION] Stages

STAGES = [
    # id, name, floor material, pieces, spawn layout, prop places, smallest scale, growth k
    # (the whole stage and its spawn layout grown by k about the middle; bridges keep their width).
    # Sizes, bot counts and smallest scales are the balance: see docs/balance.md for the figures.
    (1, "Dojo", "floor_tatami", [disc(0, 0, 9)], ("circle", 9, 6.0), 24, 0.7, 1.6),
    (2, "Garden pond", "floor_grass", [disc(0, 0, 10, [(0, 0, 2.6)])], ("circle", 10, 6.5), 18, 0.7, 1.4),
    (3, "Seaside ring", "floor_sand", [ring(0, 0, 3.2, 10.5)], ("circle", 11, 6.8), 20, 0.7, 1.4),
    (4, "Desert split", "floor_sand",
     [bridge(-5.2, -8, -5.2, 8, 9.0), bridge(5.2, -8, 5.2, 8, 9.0), bridge(-0.8, 0, 0.8, 0, 2.0),
      bridge(-0.8, 5, 0.8, 5, 2.0), bridge(-0.8, -5, 0.8, -5, 2.0)],
     ("rows", 12), 22, 0.3, 1.8),
    (5, "Snow islands", "floor_snow",
     [disc(0, 6, 5.0), disc(-5.6, -3.5, 5.0), disc(5.6, -3.5, 5.0),
      bridge(0, 6, -5.6, -3.5, 3.6), bridge(0, 6, 5.6, -3.5, 3.6), bridge(-5.6, -3.5, 5.6, -3.5, 3.6)],
     ("islands", [(0, 6), (-5.6, -3.5), (5.6, -3.5)], 4), 22, 0.45, 2.1),
    (6, "City holes", "floor_stone", [disc(0, 0, 11, [(0, 4.8, 1.8), (-4.2, -2.4, 1.8), (4.2, -2.4, 1.8)])],
     ("circle", 10, 7.8), 24, 0.7, 1.45),
    (7, "Volcano rim", "floor_lava", [disc(0, 0, 12)], ("circle", 10, 8.5), 24, 0.7, 1.2),
    (8, "Garden moat", "floor_grass", [ring(0, 0, 4.2, 11), disc(0, 0, 2.4), bridge(0, 1.6, 0, 5.0, 1.8)],
     ("circle", 12, 7.6), 24, 0.5, 1.55),
    (9, "Space stations", "floor_space",
     [disc(-6, 6, 5.0), disc(6, 6, 5.0), disc(-6, -6, 5.0), disc(6, -6, 5.0),
      bridge(-6, 6, 6, 6, 4.0), bridge(-6, -6, 6, -6, 4.0), bridge(-6, 6, -6, -6, 4.0), bridge(6, 6, 6, -6, 4.0)],
     ("islands", [(-6, 6), (6, 6), (-6, -6), (6, -6)], 3), 24, 0.62, 1.65),
    # A roof around an open courtyard: four box floors meeting edge to edge.
    (10, "Temple roof", "floor_wood",
     [bridge(-9, 6, 9, 6, 6.0), bridge(-9, -6, 9, -6, 6.0), bridge(-6, -3, -6, 3, 6.0), bridge(6, -3, 6, 3, 6.0)],
     ("circle", 10, 6.5), 20, 0.62, 1.5),
    (11, "Ice field", "floor_ice",
     [disc(0, 0, 10.5, [(0, 0, 1.6), (5.2, 3.0, 1.3), (-5.2, 3.0, 1.3), (0, -6.0, 1.3), (3.0, -3.2, 1.0)])],
     ("circle", 12, 8.0), 24, 0.7, 1.7),
    (12, "Twin rings", "floor_metal", [disc(-6.5, 0, 6), disc(6.5, 0, 6), bridge(-3, 0, 3, 0, 3.2)],
     ("islands", [(-6.5, 0), (6.5, 0)], 5), 24, 0.7, 1.7),
    (13, "Grand final", "floor_gold",
     [disc(0, 0, 4.5), ring(0, 0, 6.3, 12), bridge(0, 3.5, 0, 7.3, 1.8), bridge(0, -3.5, 0, -7.3, 1.8),
      bridge(3.5, 0, 7.3, 0, 1.8), bridge(-3.5, 0, -7.3, 0, 1.8)],
     ("circle", 12, 9.0), 24, 0.5, 1.3),
]


# Each stage's look: its name (the stage table's name), the floor pattern drawn by
# make_floors.py and how many world units one tile of it covers, the sky gradient (top of the
# screen, horizon), the ambient light, the sun's colour and strength (about 0.7: with the ambient
# light a floor facing the sun shows about its own colour instead of washing out), the clouds' tint.
LOOKS = {
    1: dict(name="Dojo", floor="tatami", tile=4.0, top="#6FA8E8", horizon="#F4E6C8", ambient="#747A84",
            sun="#FFF0D8", power=0.72, cloud="#FFFFFF"),
    2: dict(name="Garden Pond", floor="lawn", tile=6.0, top="#7FC4EC", horizon="#E2F4DA", ambient="#70806E",
            sun="#FFF8E6", power=0.72, cloud="#FFFFFF"),
    3: dict(name="Seaside Ring", floor="beach", tile=5.0, top="#2E9BE6", horizon="#BFF0F4", ambient="#748696",
            sun="#FFFFF0", power=0.75, cloud="#FFFFFF"),
    4: dict(name="Desert Split", floor="dunes", tile=7.0, top="#4C8ED8", horizon="#F6CE8C", ambient="#86725E",
            sun="#FFE2B0", power=0.8, cloud="#FBEBD6"),
    5: dict(name="Snow Islands", floor="snow", tile=6.0, top="#8EA4BC", horizon="#E4EAF0", ambient="#8690A0",
            sun="#E6EEFF", power=0.6, cloud="#EEF2F8", bridge="#B8C8D8"),
    6: dict(name="Night Market", floor="paving", tile=4.0, top="#0C1230", horizon="#5A3A6E", ambient="#3A3C5C",
            sun="#FFC878", power=0.62, cloud="#4A4068"),
    7: dict(name="Volcano Rim", floor="lava", tile=6.0, top="#2A0C0C", horizon="#E0562A", ambient="#5C3A34",
            sun="#FF9A5A", power=0.8, cloud="#6A4A46"),
    8: dict(name="Candy Moat", floor="candy", tile=4.0, top="#F0A6D2", horizon="#FFF0D0", ambient="#8A7482",
            sun="#FFF0F6", power=0.7, cloud="#FFE6F2", bridge="#E8C890"),
    9: dict(name="Space Stations", floor="deck", tile=4.0, top="#04040E", horizon="#2A2460", ambient="#42466A",
            sun="#D8E4FF", power=0.78, cloud="#3A3470", bridge="#8A94B0"),
    10: dict(name="Temple Roof", floor="roof", tile=4.0, top="#3E3478", horizon="#F49A6A", ambient="#6A5A66",
             sun="#FFC89A", power=0.72, cloud="#F6C6B4", bridge="#7A4A30"),
    11: dict(name="Ice Rink", floor="rink", tile=6.0, top="#5E8EC8", horizon="#DAF2FF", ambient="#7A8CA6",
             sun="#E0F0FF", power=0.68, cloud="#F2FAFF", bridge="#A8D0E8"),
    12: dict(name="Jungle Rings", floor="moss", tile=5.0, top="#4E9A8C", horizon="#D6EEC0", ambient="#5E7462",
             sun="#F2FFD8", power=0.7, cloud="#E8F6E0"),
    13: dict(name="Grand Arena", floor="gold", tile=4.0, top="#2C2A6A", horizon="#F6B44A", ambient="#746A70",
             sun="#FFE6B0", power=0.76, cloud="#FFE8C8", bridge="#C8963A"),
}
# The floors' average colours: the light bands along their edges are drawn from these.
FLOOR_COLOURS = {"tatami": "#CFC27A", "lawn": "#64B04E", "beach": "#E8D08C", "dunes": "#E3A05C", "snow": "#E8EEF8",
                 "paving": "#7A8098", "lava": "#5A3A34", "candy": "#F6B8D2", "deck": "#4A5068", "roof": "#A65038",
                 "rink": "#C8E8F6", "moss": "#5E8450", "gold": "#E6BA40"}

def spawn_points(pieces, layout):
    if layout[0] == "circle":
        _, n, radius = layout
        pts = points_on_circle(pieces, n, radius)
    elif layout[0] == "rows":
        n, g = layout[1], layout[2]
        pts = []
        for k in range(n):
            side = (-5.2 if k % 2 == 0 else 5.2) * g
            pts.append((side + (1.8 if k % 4 < 2 else -1.8) * g, (-6 + 12 * (k // 2) / max(1, (n // 2) - 1)) * g))
    elif layout[0] == "points":
        pts = list(layout[1])
    else:
        _, centres, per, g = layout
        pts = []
        for ci, (cx, cz) in enumerate(centres):
            for k in range(per):
                a = 2 * math.pi * (k + 0.5 * ci) / per
                pts.append((cx + 2.4 * g * math.sin(a), cz + 2.4 * g * math.cos(a)))
    for x, z in pts:
        if not on_floor(pieces, x, z, 0.9):
            raise SystemExit(f"spawn point ({x:.2f}, {z:.2f}) is not on the floor")

    # The player starts unrotated, rolling towards +z: give it the spawn point with the longest
    # run of floor ahead.
    def reach(pt):
        d = 0.0
        while d < 30 and on_floor(pieces, pt[0], pt[1] + d + 0.25, 0.5):
            d += 0.25
        return d

    best = max(range(len(pts)), key=lambda i: (reach(pts[i]), -i))
    pts = [pts[best]] + pts[:best] + pts[best + 1:]
    if not 6 <= len(pts) <= 12:
        raise SystemExit(f"{len(pts)} spawn points (6 to 12 wanted)")
    return pts


def spawn_yaw(pieces, layout, x, z):
    """The bots' facing at the start: along the floor around its middle (all the same way round),
    not at the middle, so the opening is a merry-go-round instead of a head-on scramble; of the
    two ways along, the one with more floor ahead."""
    cx, cz = 0.0, 0.0
    if layout[0] == "islands":
        cx, cz = min(layout[1], key=lambda c: math.hypot(x - c[0], z - c[1]))
    dx, dz = x - cx, z - cz
    if math.hypot(dx, dz) < 1e-6:
        return 0.0
    tx, tz = dz, -dx  # clockwise seen from above
    length = math.hypot(tx, tz)
    tx, tz = tx / length, tz / length

    def ahead(ux, uz):
        d = 0.0
        while d < 8 and on_floor(pieces, x + ux * (d + 0.25), z + uz * (d + 0.25), 0.5):
            d += 0.25
        return d

    if ahead(-tx, -tz) > ahead(tx, tz) + 1.0:
        tx, tz = -tx, -tz
    return math.degrees(math.atan2(tx, tz)) % 360


def backdrop(sid, cloud_tint="#FFFFFF"):
    """The sky around the floating stage. Six moving things first, in a fixed order (their
    motion draws on the match's random numbers, so they stay the same from stage to stage):
    hot-air balloons far out that rise and sink, and small cloud wisps that bob. Then puffy
    clouds below and around the stage: clusters of lit white spheres that never move, so the
    renderer merges them into one draw call."""
    movers = []
    for i in range(6):
        a = i * 1.3 + 0.4
        if i % 2 == 0:
            colour = ("balloon_red", "balloon_yellow", "balloon_blue")[(i // 2 + sid) % 3]
            movers.append({"name": f"Balloon{i // 2}",
                           "position": r3([42 * math.sin(a), -20 - 4 * (i % 3), 42 * math.cos(a)]),
                           "components": [mesh("sphere", radius=1.6, segments=16), mr(colour),
                                          {"type": "BackgroundObject"}],
                           "children": [{"name": "Basket", "position": [0, -2.1, 0],
                                         "components": [mesh("box", size=[0.8, 0.6, 0.8]), mr("basket")]}]})
        else:
            movers.append({"name": f"Wisp{i // 2}",
                           "position": r3([16 * math.sin(a), -5 - i % 3, 16 * math.cos(a)]), "scale": [2.4, 0.7, 1.6],
                           "components": [mesh("sphere", radius=0.5, segments=16), mr("cloud", color=cloud_tint),
                                          {"type": "FloatEffect", "m_YOffsetFloat": True, "m_MinPosition": [0, -0.8, 0],
                                           "m_MaxPosition": [0, 0.8, 0], "m_MinTime": 2.0, "m_MaxTime": 4.0}]})
    clusters = []
    for i in range(7):
        a = i * 2 * math.pi / 7 + sid * 0.7
        dist = 19 + 3 * ((i * 5 + sid) % 3)
        cx, cz = dist * math.sin(a), dist * math.cos(a)
        cy = -7 - 2 * ((i + sid) % 3)
        puffs = []
        for k, (ox, oy, oz, s) in enumerate(((0, 0, 0, 3.2), (-2.2, -0.4, 0.5, 2.4), (2.3, -0.5, -0.3, 2.2),
                                             (0.8, 0.9, 0.4, 2.0), (-1.0, 0.6, -0.8, 1.8))):
            puffs.append({"name": f"Puff{k}", "position": r3([ox, oy, oz]), "scale": r3([s, s * 0.72, s]),
                          "components": [mesh("sphere", radius=0.5, segments=16),
                                         mr("cloud", isStatic=True, color=cloud_tint)]})
        clusters.append({"name": f"Cloud{i}", "position": r3([cx, cy, cz]), "rotation": r3([0, (i * 47 + sid * 13) % 360, 0]),
                         "children": puffs})
    return {"name": "Backdrop", "children": movers + clusters}


def scaled_piece(p, k):
    """A floor piece grown by `k` about the stage's middle; bridges keep their width."""
    if p["kind"] == "box":
        w = p["w"] * k if p["w"] >= PLATFORM_WIDTH else p["w"]
        return dict(p, a=(p["a"][0] * k, p["a"][1] * k), b=(p["b"][0] * k, p["b"][1] * k), w=w)
    q = dict(p, x=p["x"] * k, z=p["z"] * k, r=p["r"] * k, holes=[(hx * k, hz * k, hr * k) for hx, hz, hr in p.get("holes", ())])
    if p["kind"] == "ring":
        q["inner"] = p["inner"] * k
    return q


def scaled_layout(layout, k):
    if layout[0] == "circle":
        return ("circle", layout[1], layout[2] * k)
    if layout[0] == "rows":
        return ("rows", layout[1], k)
    if layout[0] == "points":
        return ("points", [(x * k, z * k) for x, z in layout[1]])
    return ("islands", [(x * k, z * k) for x, z in layout[1]], layout[2], k)


def stage_scene(sid, title, material, pieces, layout, prop_places, min_scale, k=1.0):
    """Writes one stage scene. `k` grows the whole stage (floors, spawn layout) about its middle."""
    pieces = [scaled_piece(p, k) for p in pieces]
    layout = scaled_layout(layout, k)
    spawns = spawn_points(pieces, layout)
    places = spread(pieces, prop_places, sid, margin=1.2, min_gap=1.4)
    if len(places) < 8:
        raise SystemExit(f"stage {sid}: only {len(places)} prop places")
    for x, z in places:
        if not on_floor(pieces, x, z, 1.0):
            raise SystemExit(f"stage {sid}: prop place off the floor")
    spawn_nodes = []
    for i, (x, z) in enumerate(spawns):
        yaw = spawn_yaw(pieces, layout, x, z)
        spawn_nodes.append({"name": f"Pos{i}", "position": r3([x, 0, z]), "rotation": r3([0, yaw, 0])})
    # The player starts at spawn 0; it faces world forward (the match places it unrotated).
    place_nodes = [{"name": f"Place{i}", "position": r3([x, 0, z])} for i, (x, z) in enumerate(places)]
    look = LOOKS[sid]
    title, material = look["name"], f"floor_{look['floor']}"
    floor = {"name": "Stage", "tag": "Stage", "layer": LAYER_STAGE,
             "children": [piece_node(i, p, material, pieces, look["tile"], look.get("bridge"))
                          for i, p in enumerate(pieces)]}
    objects_backdrop = backdrop(sid, look["cloud"])
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 13.23, -7.21], "rotation": [61.4, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.3, "farClipPlane": 200,
                         "clearFlags": "skybox"}]},
        {"name": "Directional Light", "rotation": [50, -30, 0],
         "components": [{"type": "Light", "color": look["sun"], "intensity": look["power"]}]},
        {"name": "Sky", "components": [{"type": "SkyLook", "skyTop": look["top"], "skyHorizon": look["horizon"],
                                        "ambient": look["ambient"]}]},
        floor,
        {"name": "StageMinScale", "scale": [min_scale, 1, min_scale]},
        {"name": "PlayerPos", "children": spawn_nodes},
        {"name": "PropPos", "children": place_nodes},
        objects_backdrop,
    ]
    write(f"Scenes/stage_{sid:02d}.json", {"about": f"Stage {sid}: {title}", "objects": objects})
    return len(spawns), len(places)


# [SECTION] Templates

# Height of the speed-up and slow-down pads' collider: the flag on the pad reaches 0.72.
PAD_COLLIDER_HEIGHT = 0.8

CHARACTERS = {
    # name: (body material, accessories). Each cat has its own silhouette so a child can tell
    # them apart at a glance in the shop and on the stage: ears, hats, patterns and colours differ.
    "cat_white": ("cat_white", ["bow"]),
    "cat_orange": ("cat_orange", ["stripes"]),
    "cat_gray": ("cat_gray", ["glasses", "round_ears"]),
    "cat_tuxedo": ("cat_tuxedo", ["belly", "bowtie"]),
    "cat_siamese": ("cat_siamese", ["mask", "dark_ears"]),
    "cat_calico": ("cat_calico", ["patches"]),
    "cat_tabby": ("cat_tabby", ["headphones", "stripes_dark"]),
    "cat_black": ("cat_black", ["yellow_eyes", "wizard_hat"]),
    "cat_ninja": ("cat_ninja", ["headband", "mask_band"]),
    "cat_sumo": ("cat_sumo", ["belt", "topknot"]),
    "cat_astronaut": ("cat_astronaut", ["helmet", "backpack"]),
    "cat_pirate": ("cat_pirate", ["pirate_hat", "eyepatch"]),
    "cat_robot": ("cat_robot", ["box_head", "antenna"]),
    "cat_king": ("cat_king", ["crown", "cape"]),
}


def part(name, shape, material, position, rotation=None, scale=None, **params):
    node = {"name": name, "position": position, "components": [mesh(shape, **params), mr(material)]}
    if rotation:
        node["rotation"] = rotation
    if scale:
        node["scale"] = scale
    return node


def character_parts(body, extras):
    """The parts of one cat in the model's own units (head at y 0.14, face towards +z)."""
    head = (part("Head", "box", body, [0, 0.14, 0.06], size=[0.21, 0.19, 0.19]) if "box_head" in extras
            else part("Head", "sphere", body, [0, 0.14, 0.06], radius=0.11))
    eye = "eye_yellow" if "yellow_eyes" in extras else ("eye_robot" if "box_head" in extras else "eye")
    eye_r = 0.022 if "yellow_eyes" in extras or "box_head" in extras else 0.016
    parts = [head,
             part("EyeL", "sphere", eye, [-0.04, 0.16, 0.16], radius=eye_r),
             part("EyeR", "sphere", eye, [0.04, 0.16, 0.16], radius=eye_r),
             part("Nose", "sphere", "nose", [0, 0.13, 0.17], radius=0.01),
             part("Tail", "capsule", "siamese_dark" if "dark_ears" in extras else body, [0, 0.02, -0.2],
                  rotation=[-40, 0, 0], radius=0.02, height=0.16)]
    if "round_ears" in extras:
        ears = [part("EarL", "sphere", body, [-0.08, 0.24, 0.06], scale=[1, 1, 0.45], radius=0.045),
                part("EarR", "sphere", body, [0.08, 0.24, 0.06], scale=[1, 1, 0.45], radius=0.045)]
    elif "box_head" in extras:
        ears = [part("EarL", "box", body, [-0.07, 0.25, 0.06], size=[0.05, 0.04, 0.05]),
                part("EarR", "box", body, [0.07, 0.25, 0.06], size=[0.05, 0.04, 0.05])]
    else:
        ear = "siamese_dark" if "dark_ears" in extras else body
        ears = [part("EarL", "cone", ear, [-0.07, 0.25, 0.06], rotation=[0, 0, 20], radius=0.035, height=0.07),
                part("EarR", "cone", ear, [0.07, 0.25, 0.06], rotation=[0, 0, -20], radius=0.035, height=0.07)]
        ears += [part("InnerEarL", "cone", "ear_inner", [-0.068, 0.245, 0.075], rotation=[0, 0, 20],
                      radius=0.02, height=0.045),
                 part("InnerEarR", "cone", "ear_inner", [0.068, 0.245, 0.075], rotation=[0, 0, -20],
                      radius=0.02, height=0.045)]
    parts += ears
    # Accessories on the head and the body.
    add = {
        "bow": [part("BowL", "sphere", "bow", [-0.1, 0.24, 0.08], scale=[1, 0.7, 0.6], radius=0.035),
                part("BowR", "sphere", "bow", [-0.04, 0.26, 0.08], scale=[1, 0.7, 0.6], radius=0.035)],
        "stripes": [part(f"Stripe{i}", "torus", "stripe_orange", [0, y, 0], rotation=[0, 0, 0], radius=r, tube=0.012)
                    for i, (y, r) in enumerate([(-0.08, 0.18), (0.0, 0.2), (0.08, 0.18)])],
        "stripes_dark": [part(f"Stripe{i}", "torus", "stripe_brown", [0, y, 0], radius=r, tube=0.012)
                         for i, (y, r) in enumerate([(-0.1, 0.17), (-0.03, 0.195), (0.04, 0.195)])],
        "glasses": [part("GlassL", "torus", "glasses", [-0.045, 0.16, 0.165], rotation=[90, 0, 0], radius=0.032, tube=0.007),
                    part("GlassR", "torus", "glasses", [0.045, 0.16, 0.165], rotation=[90, 0, 0], radius=0.032, tube=0.007)],
        "belly": [part("Belly", "sphere", "belly_white", [0, -0.02, 0.12], scale=[1, 1.1, 0.5], radius=0.13)],
        "bowtie": [part("TieL", "cone", "tie_red", [-0.03, 0.05, 0.19], rotation=[0, 0, 90], radius=0.025, height=0.05),
                   part("TieR", "cone", "tie_red", [0.03, 0.05, 0.19], rotation=[0, 0, -90], radius=0.025, height=0.05)],
        "mask": [part("Mask", "sphere", "siamese_dark", [0, 0.13, 0.14], scale=[1, 0.8, 0.6], radius=0.055)],
        "dark_ears": [], "round_ears": [],
        "patches": [part("PatchA", "sphere", "patch_black", [0.1, 0.05, 0.13], radius=0.07),
                    part("PatchB", "sphere", "patch_white", [-0.12, -0.04, 0.1], radius=0.075),
                    part("PatchC", "sphere", "patch_black", [-0.06, 0.2, 0.0], radius=0.06)],
        "headphones": [part("Band", "torus", "headphones", [0, 0.16, 0.06], rotation=[90, 0, 0], radius=0.12, tube=0.012),
                       part("CupL", "cylinder", "headphones_cup", [-0.115, 0.14, 0.06], rotation=[0, 0, 90],
                            radius=0.04, height=0.04),
                       part("CupR", "cylinder", "headphones_cup", [0.115, 0.14, 0.06], rotation=[0, 0, 90],
                            radius=0.04, height=0.04)],
        "yellow_eyes": [],
        "wizard_hat": [part("HatBrim", "cylinder", "wizard", [0, 0.235, 0.06], radius=0.12, height=0.015),
                       part("HatTop", "cone", "wizard", [0, 0.31, 0.05], rotation=[-10, 0, 0], radius=0.07, height=0.16),
                       part("HatStar", "sphere", "star_gold", [0, 0.3, 0.12], radius=0.018)],
        "headband": [part("Headband", "torus", "headband", [0, 0.19, 0.06], radius=0.105, tube=0.015),
                     part("BandTail", "capsule", "headband", [0.03, 0.17, -0.06], rotation=[-60, 0, 30],
                          radius=0.012, height=0.1)],
        "mask_band": [part("Mouthcover", "sphere", "ninja_cloth", [0, 0.11, 0.13], scale=[1.1, 0.55, 0.6], radius=0.07)],
        "belt": [part("Belt", "torus", "belt", [0, -0.02, 0], radius=0.19, tube=0.02)],
        "topknot": [part("Topknot", "sphere", "hair_black", [0, 0.265, 0.02], radius=0.035),
                    part("KnotBand", "torus", "belt", [0, 0.245, 0.025], radius=0.025, tube=0.008)],
        "helmet": [part("Helmet", "sphere", "helmet_glass", [0, 0.15, 0.06], radius=0.14),
                   part("HelmetRing", "torus", "backpack", [0, 0.04, 0.06], radius=0.12, tube=0.02)],
        "backpack": [part("Backpack", "box", "backpack", [0, 0.02, -0.19], size=[0.2, 0.22, 0.08])],
        "pirate_hat": [part("PirateHat", "cylinder", "hat", [0, 0.24, 0.06], scale=[1.4, 1, 0.8], radius=0.09, height=0.05),
                       part("HatSkull", "sphere", "belly_white", [0, 0.25, 0.135], radius=0.015)],
        "eyepatch": [part("Eyepatch", "cylinder", "hat", [0.042, 0.162, 0.168], rotation=[90, 0, 0], radius=0.03,
                          height=0.01),
                     part("PatchStrap", "torus", "hat", [0, 0.17, 0.06], rotation=[-20, 0, 0], radius=0.112, tube=0.005)],
        "box_head": [part("Mouthgrill", "box", "antenna_dark", [0, 0.095, 0.16], size=[0.1, 0.02, 0.01])],
        "antenna": [part("Antenna", "cylinder", "antenna_dark", [0, 0.27, 0.06], radius=0.008, height=0.08),
                    part("AntennaTip", "sphere", "antenna", [0, 0.315, 0.06], radius=0.02)],
        "crown": [part("Crown", "cylinder", "crown", [0, 0.255, 0.06], radius=0.065, height=0.04)] +
                 [part(f"CrownSpike{i}", "cone", "crown", [0.055 * math.cos(math.radians(i * 72)), 0.29,
                                                          0.06 + 0.055 * math.sin(math.radians(i * 72))],
                       radius=0.016, height=0.04) for i in range(5)] +
                 [part("CrownJewel", "sphere", "jewel", [0, 0.26, 0.125], radius=0.014)],
        "cape": [part("Cape", "sphere", "cape", [0, 0.02, -0.1], scale=[1.1, 1.15, 0.6], radius=0.2),
                 part("Collar", "torus", "belly_white", [0, 0.07, 0.0], radius=0.13, tube=0.025)],
    }
    for e in extras:
        parts += add[e]
    return parts


def character(name, body, extras):
    # Sizes are in the model's own units; the match scales models by 2.268, so the body's
    # radius 0.2 makes a ball of about 0.45.
    write(f"Templates/Characters/{name}.json", {
        "name": name, "layer": LAYER_CAT,
        "children": [{"name": "Body", "layer": LAYER_CAT, "position": [0, 0.2, 0],
                      "components": [mesh("sphere", radius=0.2), mr(body),
                                     {"type": "Animator", "kickTrigger": "kick", "kickAmount": 0.25, "kickDuration": 0.3}],
                      "children": character_parts(body, extras)}]})


def chest():
    """The treasure chest "baoxiang" of the chest page: a wooden box with gold bands and a rounded
    lid hinged at its back edge; its Animator swings the lid open while the bool "open" is set.
    Drawn on the render-texture layer (13) so the page's camera sees it alone."""
    layer = 13
    def node(name, shape, material, position, rotation=None, scale=None, **params):
        n = part(name, shape, material, position, rotation, scale, **params)
        n["layer"] = layer
        return n
    base = [node("Box", "box", "chest_wood", [0, 0.25, 0], size=[1.0, 0.5, 0.66]),
            node("BandL", "box", "chest_gold", [-0.36, 0.25, 0], size=[0.08, 0.52, 0.68]),
            node("BandR", "box", "chest_gold", [0.36, 0.25, 0], size=[0.08, 0.52, 0.68]),
            node("Rim", "box", "chest_gold", [0, 0.49, 0], size=[1.04, 0.05, 0.7]),
            node("Glow", "box", "chest_glow", [0, 0.47, 0], size=[0.9, 0.02, 0.56])]
    lid_parts = [node("LidTop", "cylinder", "chest_wood", [0, 0, 0.33], rotation=[0, 0, 90],
                      scale=[1, 1, 0.94], radius=0.35, height=1.0),
                 node("LidBandL", "cylinder", "chest_gold", [-0.36, 0, 0.33], rotation=[0, 0, 90],
                      scale=[1, 1, 0.96], radius=0.36, height=0.08),
                 node("LidBandR", "cylinder", "chest_gold", [0.36, 0, 0.33], rotation=[0, 0, 90],
                      scale=[1, 1, 0.96], radius=0.36, height=0.08),
                 node("Lock", "box", "chest_gold", [0, -0.02, 0.68], size=[0.16, 0.2, 0.06]),
                 node("Keyhole", "box", "chest_dark", [0, -0.04, 0.715], size=[0.04, 0.08, 0.01])]
    # The lid's pivot sits on the back top edge so opening turns it up and backwards.
    lid = {"name": "Lid", "layer": layer, "position": [0, 0.5, -0.33], "children": lid_parts}
    write("Templates/baoxiang.json", {
        "name": "baoxiang", "layer": layer,
        "components": [{"type": "Animator", "openBool": "open", "lid": "Lid", "lidOpenEuler": [-105, 0, 0],
                        "openDuration": 0.45}],
        "children": base + [lid]})


def templates():
    # The player's ball: the trigger that meets other balls on the root, child 0 the solid
    # pusher that moves props (hidden when the ball falls), child 1 the default model. Under the
    # pusher, besides the shadow, the player's marker: a ring in the player's colour on a dark
    # band around the ball and an arrow over it, so the ball is found at a glance on any floor.
    # Neither has a collider; both grow with the ball and go with the pusher when it falls.
    marker = [
        {"name": "MarkerBand", "position": [0, 0.02, 0],
         "components": [mesh("ring", radius=0.9, innerRadius=0.55), mr("marker_rim", castShadows=False)]},
        {"name": "MarkerRing", "position": [0, 0.03, 0],
         "components": [mesh("ring", radius=0.82, innerRadius=0.62), mr("marker", castShadows=False)]},
        # The arrow lies across the camera's line of sight (the camera looks down at 61.4 degrees,
        # facing world forward) so it shows its full length, pointing down at the ball, however
        # the ball turns.
        {"name": "MarkerArrow", "position": [0, 2.0, 0], "rotation": [118.6, 0, 0],
         "components": [mesh("cone", radius=0.2, height=0.5), mr("marker", castShadows=False),
                        {"type": "WorldRotation", "euler": [118.6, 0, 0]}]},
    ]
    write("Templates/player.json", {
        "name": "player", "layer": LAYER_CAT,
        "components": [{"type": "SphereCollider", "radius": 0.5, "center": [0, 0.6, 0], "isTrigger": True},
                       {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                       {"type": "BallCollision"}],
        "children": [
            {"name": "Pusher", "layer": LAYER_CAT,
             "components": [{"type": "SphereCollider", "radius": 0.45, "center": [0, 0.6, 0]},
                            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                            {"type": "PropChecker", "m_PlayerId": 0}],
             "children": [{"name": "Shadow", "position": [0, 0.01, 0],
                           "components": [mesh("disc", radius=0.5), mr("shadow", castShadows=False)]}] + marker},
            {"name": "cat_white", "template": "Characters/cat_white", "scale": [2.268, 2.268, 2.268]}]})
    write("Templates/EnemyFactory.json", {
        "name": "EnemyFactory", "layer": LAYER_CAT,
        "components": [{"type": "SphereCollider", "radius": 0.5, "center": [0, 0.6, 0], "isTrigger": True},
                       {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                       {"type": "BallCollision"},
                       {"type": "EnemyBall", "m_Ball": "."}],
        "children": [
            {"name": "Pusher", "layer": LAYER_CAT,
             "components": [{"type": "SphereCollider", "radius": 0.45, "center": [0, 0.6, 0]},
                            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                            {"type": "PropChecker", "m_PlayerId": 1}],
             "children": [{"name": "Shadow", "position": [0, 0.01, 0],
                           "components": [mesh("disc", radius=0.5), mr("shadow", castShadows=False)]}]}]})
    write("Templates/enemy.json", {"name": "enemy", "template": "EnemyFactory"})
    write("Templates/CatTrail.json", {
        "name": "CatTrail", "components": [{"type": "TrailRenderer", "time": 0.35, "startWidth": 0.5, "endWidth": 0.05,
                                            "startColor": [1, 1, 1, 0.6], "endColor": [1, 1, 1, 0],
                                            "minVertexDistance": 0.2, "material": "Materials/Match/trail"}]})
    write("Templates/cup.json", {
        "name": "cup", "scale": [1, 1, 1],
        "components": [{"type": "CupRotate", "speed": 120}],
        "children": [
            {"name": "Bowl", "position": [0, 0.0025, 0], "components": [mesh("cylinder", radius=0.0018, height=0.0025), mr("cup")]},
            {"name": "Stem", "position": [0, 0.0008, 0], "components": [mesh("cylinder", radius=0.0005, height=0.0012), mr("cup")]},
            {"name": "Base", "components": [mesh("cylinder", radius=0.0012, height=0.0004), mr("cup")]}]})

    def particles(name, colour, **ps):
        base = {"type": "ParticleSystem", "duration": 1.0, "looping": False, "playOnAwake": True,
                "startLifetime": [0.3, 0.6], "startSpeed": [1, 3], "startSize": [0.1, 0.25],
                "startColor": colour, "endColor": [1, 1, 1, 0], "emissionRate": 0, "bursts": [[0, 12]],
                "maxParticles": 64, "shape": "sphere", "shapeRadius": 0.2, "material": f"Materials/Match/{name}"}
        base.update(ps)
        return base

    write("Templates/star.json", {"name": "star", "components": [particles("star", "#FFE45A", bursts=[[0, 10]])]})
    write("Templates/smoke.json", {"name": "smoke", "components": [particles("smoke", "#DDDDDD", shape="cone", shapeAngle=25,
                                                                             startSize=[0.3, 0.6], bursts=[[0, 14]])]})
    write("Templates/fire_ball.json", {"name": "fire_ball", "components": [
        particles("fire", "#FF7A28", looping=True, duration=2.0, emissionRate=40, bursts=[], startSpeed=[0.2, 0.8],
                  simulateInWorldSpace=True)]})
    write("Templates/huoqiu.json", {"name": "huoqiu", "components": [
        particles("fire", "#FF9A38", looping=True, duration=2.0, emissionRate=30, bursts=[], startSpeed=[0.5, 1.5],
                  shape="cone", shapeAngle=15, simulateInWorldSpace=True)]})
    write("Templates/BombExplosion.json", {"name": "BombExplosion", "components": [
        particles("explosion", "#FFB040", bursts=[[0, 40]], startSpeed=[3, 7], startSize=[0.3, 0.7], startLifetime=[0.2, 0.4])]})
    write("Templates/Key.json", {"name": "Key", "layer": LAYER_PROP, "components": [
        mesh("ring", radius=0.6, innerRadius=0.45), mr("key", castShadows=False),
        {"type": "ScaleEffect", "m_MinScaleFrom": [0.9, 1, 0.9], "m_MaxScaleFrom": [0.9, 1, 0.9],
         "m_MinScaleTo": [1.2, 1, 1.2], "m_MaxScaleTo": [1.2, 1, 1.2], "m_MinTime": 0.4, "m_MaxTime": 0.4}]})
    write("Templates/Particle/HappyFinish.json", {"name": "HappyFinish", "components": [
        particles("confetti", "#FF5A9A", startColor2="#4AB4FF", bursts=[[0, 80]], startSpeed=[4, 9],
                  startLifetime=[1.0, 2.0], gravityModifier=0.6, duration=3.0)]})

    # Props: dynamic bodies on the prop layer.
    def prop(name, shape, size, material, mass, kids=(), look=None, collider=None):
        """`collider`: a box size for the collider when it differs from the drawn shape."""
        col_y = None
        if collider:
            col = {"type": "BoxCollider", "size": collider}
            col_y = collider[1] / 2
        if shape == "box":
            col = col if collider else {"type": "BoxCollider", "size": size}
            m = mesh("box", size=size)
            y = size[1] / 2
        elif shape == "cylinder":
            col = {"type": "CapsuleCollider", "radius": size[0], "height": max(size[1], 2 * size[0])}
            m = mesh("cylinder", radius=size[0], height=size[1])
            y = size[1] / 2
        else:
            col = {"type": "SphereCollider", "radius": size[0]}
            m = mesh("sphere", radius=size[0])
            y = size[0]
        body = {"name": "Model", "position": [0, 0, 0], "components": [look or m, mr(material)], "children": list(kids)}
        write(f"Templates/Props/{name}.json", {
            "name": name, "layer": LAYER_PROP,
            "components": [dict(col, center=[0, y if col_y is None else col_y, 0]),
                           {"type": "Rigidbody", "mass": mass, "drag": 0.4, "angularDrag": 0.5},
                           {"type": "PropItem"}],
            "children": [dict(body, position=[0, y, 0])]})

    prop("prop_crate", "box", [0.8, 0.8, 0.8], "crate", 1.5)
    prop("prop_barrel", "cylinder", [0.35, 0.9], "barrel", 1.8)
    # A traffic cone looks like one (it still collides as the capsule of its size), on a square foot.
    prop("prop_cone", "cylinder", [0.25, 0.6], "cone", 0.6,
         [{"name": "Foot", "position": [0, -0.28, 0], "components": [mesh("box", size=[0.5, 0.04, 0.5]), mr("cone")]},
          {"name": "Stripe", "position": [0, 0.0, 0],
           "components": [mesh("cylinder", radius=0.135, height=0.1), mr("sign_white")]}],
         look=mesh("cone", radius=0.25, height=0.6))
    prop("prop_haybale", "box", [1.0, 0.6, 0.7], "haybale", 1.2)
    prop("prop_watermelon", "sphere", [0.35], "watermelon", 1.0)
    prop("prop_golden_pot", "cylinder", [0.3, 0.5], "gold", 2.0)
    prop("prop_bomb", "sphere", [0.35], "bomb", 1.0,
         [{"name": "Fuse", "position": [0, 0.38, 0], "components": [mesh("cylinder", radius=0.04, height=0.15), mr("fuse")]},
          {"name": "Spark", "position": [0, 0.47, 0], "components": [mesh("sphere", radius=0.07, segments=12), mr("spark")]}])
    # The flags differ in shape as well as colour, for players who do not tell the colours
    # apart: speed-up flies a pointed pennant with a forward arrow on its pad, slow-down a round
    # sign with a white bar, spring a coil on its pole.
    def flag_kids(kind):
        pole = {"name": "Pole", "position": [0, 0.35, 0],
                "components": [mesh("cylinder", radius=0.03, height=0.7), mr("pole")]}
        if kind == "speed":
            return [pole,
                    {"name": "Cloth", "position": [0.2, 0.55, 0], "rotation": [0, 0, -90], "scale": [1, 1, 0.18],
                     "components": [mesh("cone", radius=0.13, height=0.36), mr("speed")]}]
        if kind == "slow":
            return [pole,
                    {"name": "Cloth", "position": [0.17, 0.56, 0], "rotation": [90, 0, 0],
                     "components": [mesh("cylinder", radius=0.16, height=0.04), mr("slow")]},
                    {"name": "Bar", "position": [0.17, 0.56, -0.025],
                     "components": [mesh("box", size=[0.2, 0.05, 0.02]), mr("sign_white")]}]
        return [pole,
                {"name": "Cloth", "position": [0, 0.66, 0],
                 "components": [mesh("torus", radius=0.1, tube=0.035), mr("spring")]},
                {"name": "Cloth2", "position": [0, 0.56, 0],
                 "components": [mesh("torus", radius=0.1, tube=0.035), mr("spring")]}]

    def pad_marks(kind):
        if kind == "speed":  # an arrow pointing forward (+z)
            return [{"name": "ArrowHead", "position": [0, 0.08, 0.08], "rotation": [90, 0, 0], "scale": [1, 1, 0.2],
                     "components": [mesh("cone", radius=0.2, height=0.22), mr("sign_white")]},
                    {"name": "ArrowStem", "position": [0, 0.08, -0.12],
                     "components": [mesh("box", size=[0.13, 0.03, 0.2]), mr("sign_white")]}]
        return [{"name": "Dot", "position": [0, 0.08, 0],
                 "components": [mesh("cylinder", radius=0.2, height=0.01), mr("sign_white")]}]

    # A pad is flat but collides as the box around its flag: a ball of any size meets it (a
    # ball's solid pusher starts 0.2 above the floor and rises as it grows), and it is deep
    # enough that a landing from the sky at full speed never passes through a floor in one step.
    pad_box = [0.6, PAD_COLLIDER_HEIGHT, 0.6]
    prop("prop_speed_up", "box", [0.6, 0.15, 0.6], "speed", 0.8, pad_marks("speed") + flag_kids("speed"), collider=pad_box)
    prop("prop_slow_down", "box", [0.6, 0.15, 0.6], "slow", 0.8, pad_marks("slow") + flag_kids("slow"), collider=pad_box)
    prop("prop_spring", "cylinder", [0.3, 0.3], "spring", 0.8,
         [{"name": "Coil", "position": [0, 0.2, 0], "components": [mesh("torus", radius=0.25, tube=0.05), mr("spring")]}])
    for name, mat in (("acceleration_flag", "speed"), ("decelerate_flag", "slow"), ("spring_flag", "spring")):
        write(f"Templates/Props/{name}.json", {"name": name, "scale": [0.8, 0.8, 0.8], "children": flag_kids(mat)})
    for name, (body, extras) in CHARACTERS.items():
        character(name, body, extras)
    chest()


def main():
    global ROOT
    if len(sys.argv) == 3 and sys.argv[1] == "--out":
        ROOT = sys.argv[2]
    elif len(sys.argv) != 1:
        sys.exit("usage: make_content.py [--out ASSETS_DIR]")
    materials()
    templates()
    write("Scenes/blank.json", {"about": "The transit scene: loads the destination in the background.",
                                "objects": [{"name": "BlankObj", "components": [{"type": "BlankObj", "m_ProgressSpeed": 3}]}]})
    for st in STAGES:
        n_spawn, n_places = stage_scene(*st)
        print(f"stage {st[0]:2d} {LOOKS[st[0]]['name']:16s} spawn points {n_spawn:2d}  prop places {n_places:2d}")


if __name__ == "__main__":
    sys.exit(main())
