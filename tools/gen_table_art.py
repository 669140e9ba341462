#!/usr/bin/env python3
"""Writes the table extras' drawings into assets/Resources (sprite descriptions, see src/engine/render/Drawing.h).

The gift pictures under GiftItem/ (plain gifts and the neutral box), the animated gifts' frames under
GiftItem/AnimatedGift/<name>/ and the dice-skin previews under Art/DiceSkins/ (the dealers and league icons
come from tools/gen_data_art.py). The gift names are those a lobby catalogue sends (base names; the catalogue
may add ".png").
Run from anywhere: python3 tools/gen_table_art.py
"""

import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources")


def write(path, comment, drawing):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write("// " + comment + "\n")
        f.write(json.dumps(drawing, indent=1) + "\n")


def circle(cx, cy, r, fill, **extra):
    return dict(shape="circle", center=[round(cx, 2), round(cy, 2)], radius=round(r, 2), fill=fill, **extra)


def ring(cx, cy, r, w, fill):
    return dict(shape="ring", center=[round(cx, 2), round(cy, 2)], radius=round(r, 2), width=w, fill=fill)


def rrect(x, y, w, h, r, fill, **extra):
    return dict(shape="roundrect", rect=[x, y, w, h], radius=r, fill=fill, **extra)


def poly(points, fill, **extra):
    return dict(shape="polygon", points=[[round(x, 2), round(y, 2)] for x, y in points], fill=fill, **extra)


def text(x, y, w, h, t, size, color, **extra):
    return dict(shape="text", rect=[x, y, w, h], text=t, size=size, color=color, bold=True, **extra)


def heart_points(cx, cy, s, steps=28):
    pts = []
    for i in range(steps):
        t = 2 * math.pi * i / steps
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s, cy - y * s))
    return pts


def star_points(cx, cy, outer, inner, n=5, turn=0.0):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = -math.pi / 2 + turn + math.pi * i / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def glow(color):
    return circle(64, 64, 62, color, gradient={"from": color, "to": color[:7] + "00", "direction": "radial"})


# --- plain gifts ---------------------------------------------------------------------------------------

def gift_box(ribbon="#E2B243", body="#C8282E"):
    return {"size": [128, 128], "layers": [
        rrect(18, 50, 92, 66, 8, body, outline="#00000055", outlineWidth=2),
        rrect(12, 36, 104, 22, 6, body, outline="#00000055", outlineWidth=2),
        rrect(56, 36, 16, 80, 2, ribbon),
        circle(50, 30, 13, "#00000000", outline=ribbon, outlineWidth=6),
        circle(78, 30, 13, "#00000000", outline=ribbon, outlineWidth=6),
        circle(64, 36, 7, ribbon),
    ]}


def rose():
    layers = [poly([(61, 70), (67, 70), (69, 124), (59, 124)], "#2E7D32"),
              poly([(64, 104), (34, 90), (50, 112)], "#43A047"),
              poly([(64, 96), (96, 84), (80, 108)], "#43A047")]
    for r, c in [(42, "#8E1B24"), (34, "#C4161C"), (25, "#E53935"), (14, "#B71C1C")]:
        layers.append(circle(64, 46, r, c))
    layers.append(ring(64, 46, 29, 2.5, "#7A0F16"))
    layers.append(ring(64, 46, 18, 2.5, "#7A0F16"))
    return {"size": [128, 128], "layers": layers}


def cake():
    return {"size": [128, 128], "layers": [
        rrect(14, 100, 100, 12, 6, "#D7CCC8"),
        rrect(22, 66, 84, 38, 8, "#F8BBD0", outline="#AD1457", outlineWidth=2),
        rrect(32, 44, 64, 26, 8, "#FCE4EC", outline="#AD1457", outlineWidth=2),
        rrect(61, 18, 6, 26, 2, "#64B5F6"),
        poly([(64, 4), (70, 16), (64, 20), (58, 16)], "#FFB300"),
        circle(40, 84, 4, "#E91E63"), circle(64, 86, 4, "#E91E63"), circle(88, 84, 4, "#E91E63"),
    ]}


def cocktail():
    return {"size": [128, 128], "layers": [
        poly([(20, 24), (108, 24), (66, 72), (62, 72)], "#4FC3F7", outline="#E1F5FE", outlineWidth=3),
        poly([(30, 34), (98, 34), (66, 68), (62, 68)], "#FF7043"),
        rrect(61, 70, 6, 36, 2, "#E1F5FE"),
        rrect(40, 104, 48, 8, 4, "#E1F5FE"),
        circle(92, 24, 12, "#C0CA33", outline="#827717", outlineWidth=2),
        poly([(44, 10), (48, 8), (70, 52), (66, 54)], "#EC407A"),
    ]}


def diamond():
    return {"size": [128, 128], "layers": [
        poly([(32, 30), (96, 30), (118, 54), (64, 116), (10, 54)], "#4DD0E1", outline="#E0F7FA", outlineWidth=3),
        poly([(32, 30), (52, 54), (10, 54)], "#80DEEA"),
        poly([(96, 30), (118, 54), (76, 54)], "#26C6DA"),
        poly([(52, 54), (76, 54), (64, 116)], "#B2EBF2"),
        poly([(52, 30), (76, 30), (64, 54)], "#E0F7FA"),
        poly(star_points(102, 20, 10, 3, 4), "#FFFFFF"),
    ]}


def trophy():
    return {"size": [128, 128], "layers": [
        circle(30, 44, 16, "#00000000", outline="#E2B243", outlineWidth=6),
        circle(98, 44, 16, "#00000000", outline="#E2B243", outlineWidth=6),
        poly([(28, 20), (100, 20), (92, 64), (76, 80), (52, 80), (36, 64)], "#E2B243", outline="#9C6E1A", outlineWidth=3),
        rrect(56, 78, 16, 20, 2, "#C99A30"),
        rrect(36, 96, 56, 18, 4, "#6B3F22", outline="#3B2213", outlineWidth=2),
        poly(star_points(64, 46, 16, 7), "#FFF4C2"),
    ]}


def teddy():
    fur, dark = "#A1887F", "#6D4C41"
    return {"size": [128, 128], "layers": [
        circle(34, 28, 14, fur), circle(94, 28, 14, fur), circle(34, 28, 7, dark), circle(94, 28, 7, dark),
        circle(64, 90, 32, fur), circle(64, 50, 30, fur),
        circle(64, 60, 13, "#D7CCC8"), circle(64, 55, 5, "#3E2723"),
        circle(52, 44, 4, "#3E2723"), circle(76, 44, 4, "#3E2723"),
        poly(heart_points(64, 96, 0.9), "#E53935"),
    ]}


PLAIN = {"rose": rose, "cake": cake, "cocktail": cocktail, "diamond": diamond, "trophy": trophy, "teddy": teddy}

# --- animated gifts (12 frames each) -------------------------------------------------------------------

FRAMES = 12


def heart_frame(i):
    beat = 1.0 + 0.18 * math.sin(2 * math.pi * i / FRAMES)
    layers = [glow("#FF4F7BAA"), poly(heart_points(64, 64, 2.9 * beat), "#E53950", outline="#FFFFFF", outlineWidth=3),
              circle(46, 50, 6 * beat, "#FFFFFFAA")]
    for k in range(3):
        a = 2 * math.pi * (i / FRAMES + k / 3)
        layers.append(poly(star_points(64 + 50 * math.cos(a), 64 + 50 * math.sin(a), 8, 3, 4), "#FFE49A"))
    return {"size": [128, 128], "layers": layers}


def kiss_frame(i):
    rise = (i % FRAMES) / FRAMES
    layers = [glow("#FF80ABAA"),
              poly([(24, 68), (44, 52), (64, 60), (84, 52), (104, 68), (84, 88), (64, 94), (44, 88)], "#D81B60",
                   outline="#880E4F", outlineWidth=3),
              poly([(30, 68), (64, 72), (98, 68), (64, 76)], "#880E4F")]
    for k, x in enumerate((34, 64, 94)):
        t = (rise + k / 3) % 1.0
        layers.append(poly(heart_points(x, 44 - 36 * t, 0.7 * (1 - t) + 0.3), "#FF4081" if k != 1 else "#F48FB1"))
    return {"size": [128, 128], "layers": layers}


def fireworks_frame(i):
    t = (i % FRAMES) / FRAMES
    colors = ["#FFD54F", "#4FC3F7", "#F06292"]
    layers = [circle(64, 64, 62, "#1A237E88", gradient={"from": "#1A237E88", "to": "#1A237E00", "direction": "radial"})]
    for k, (cx, cy) in enumerate(((64, 60), (36, 40), (94, 44))):
        p = (t + k / 3) % 1.0
        r = 8 + 40 * p
        c = colors[k]
        for s in range(8):
            a = 2 * math.pi * s / 8
            layers.append(circle(cx + r * math.cos(a), cy + r * math.sin(a), 5 * (1 - p) + 1.5, c))
        layers.append(circle(cx, cy, 4 * (1 - p) + 1, "#FFFFFF"))
    return {"size": [128, 128], "layers": layers}


def champagne_frame(i):
    t = (i % FRAMES) / FRAMES
    layers = [glow("#FFE49A88"),
              poly([(48, 120), (80, 120), (72, 112), (56, 112)], "#E0F7FA"),
              rrect(61, 76, 6, 38, 2, "#E0F7FA"),
              poly([(40, 14), (88, 14), (80, 66), (64, 78), (48, 66)], "#FFF59D", outline="#E0F7FA", outlineWidth=3),
              poly([(44, 30), (84, 30), (79, 64), (64, 74), (49, 64)], "#FBC02D")]
    for k in range(6):
        p = (t + k / 6) % 1.0
        x = 52 + (k * 7) % 24
        layers.append(circle(x, 68 - 60 * p, 2.5 + 2 * p, "#FFFFFFCC"))
    return {"size": [128, 128], "layers": layers}


ANIMATED = {"heart": heart_frame, "kiss": kiss_frame, "fireworks": fireworks_frame, "champagne": champagne_frame}

# --- dice skins ----------------------------------------------------------------------------------------

DICE_SKINS = [("Ivory", "#F4EFE1", "#151515"), ("Ruby", "#C4161C", "#FFFFFF"), ("Emerald", "#1F8A4C", "#FFE49A"),
              ("Midnight", "#1C2340", "#E2B243")]


def die_preview(body, pip):
    pips = [(34, 34), (94, 34), (64, 64), (34, 94), (94, 94)]
    return {"size": [128, 128], "layers": [
        rrect(10, 14, 108, 108, 22, "#00000066"),
        rrect(8, 8, 108, 108, 22, body, outline="#00000055", outlineWidth=3)] + [circle(x - 2, y - 2, 10, pip) for x, y in pips]}


def main():
    write("GiftItem/GiftBox", "The neutral gift box: shown for a gift without a picture of its own.", gift_box())
    for name, draw in PLAIN.items():
        write("GiftItem/" + name, "The plain gift \"" + name + "\".", draw())
    for name, draw in ANIMATED.items():
        for i in range(FRAMES):
            write("GiftItem/AnimatedGift/%s/%02d" % (name, i), "Frame %d of the animated gift \"%s\"." % (i, name), draw(i))
    for name, body, pip in DICE_SKINS:
        write("Art/DiceSkins/" + name, "The preview of the dice skin " + name + ".", die_preview(body, pip))


if __name__ == "__main__":
    main()
