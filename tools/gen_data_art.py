#!/usr/bin/env python3
"""Writes the dealer portraits, the league badges and the "Data" asset that lists them with the avatars.

Run from the repository root: python3 tools/gen_data_art.py
"""
import json
import os

RESOURCES = os.path.join("assets", "Resources")
AVATAR_COUNT = 12

# name, suit colour, hair colour, skin shade
DEALERS = [
    ("dealer_anna", "#7A1F2B", "#3B2414", "#F1C9A5"),
    ("dealer_bob", "#1F3A7A", "#1A1A1A", "#D9A27A"),
    ("dealer_carla", "#1F6B3A", "#B5651D", "#F5D0B0"),
    ("dealer_dev", "#4B2A6B", "#2B1B0E", "#A8734F"),
]

# league name, badge colours (dark, light), letter
LEAGUES = [
    ("bronze", "#6B3F1F", "#D08A4E", "B"),
    ("silver", "#5E6670", "#D5DAE0", "S"),
    ("gold", "#7A5A10", "#F4D36B", "G"),
    ("platinum", "#3E6A73", "#BDE6EC", "P"),
    ("diamond", "#1E4F8C", "#8FD3FF", "D"),
    ("master", "#5A1E72", "#D39BF0", "M"),
    ("champion", "#7A1420", "#FF8A6B", "C"),
]


def write(path, comment, drawing):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write("// " + comment + "\n")
        out.write(json.dumps(drawing, indent=2) + "\n")


def dealer(suit, hair, skin):
    clip = [64, 64, 60]
    return {
        "size": [128, 128],
        "layers": [
            {"shape": "circle", "center": [64, 64], "radius": 62, "fill": "$feltDark",
             "gradient": {"from": "$feltLight", "to": "$feltDark", "direction": "radial"}},
            {"shape": "circle", "center": [64, 136], "radius": 50, "fill": suit, "clipCircle": clip},
            {"shape": "polygon", "points": [[50, 90], [78, 90], [64, 112]], "fill": "$white", "clipCircle": clip},
            {"shape": "polygon", "points": [[57, 92], [71, 92], [64, 99]], "fill": "$ink", "clipCircle": clip},
            {"shape": "circle", "center": [64, 50], "radius": 26, "fill": hair},
            {"shape": "circle", "center": [64, 57], "radius": 22, "fill": skin},
            {"shape": "circle", "center": [56, 56], "radius": 2.6, "fill": "$ink"},
            {"shape": "circle", "center": [72, 56], "radius": 2.6, "fill": "$ink"},
            {"shape": "roundrect", "rect": [57, 66, 14, 3], "radius": 1.5, "fill": "#8A4A3A"},
            {"shape": "ring", "center": [64, 64], "radius": 63, "width": 4, "fill": "$gold"},
        ],
    }


def badge(dark, light, letter):
    return {
        "size": [96, 112],
        "layers": [
            {"shape": "polygon", "points": [[48, 4], [90, 22], [86, 72], [48, 108], [10, 72], [6, 22]],
             "fill": dark},
            {"shape": "polygon", "points": [[48, 12], [82, 27], [79, 69], [48, 99], [17, 69], [14, 27]],
             "fill": light, "gradient": {"from": light, "to": dark, "direction": "vertical"}},
            {"shape": "text", "rect": [0, 22, 96, 60], "text": letter, "size": 46, "bold": True,
             "color": "$white", "outline": dark, "outlineWidth": 3},
        ],
    }


def main():
    dealers = []
    for name, suit, hair, skin in DEALERS:
        write(os.path.join(RESOURCES, "Art", "Dealers", name + ".json"), "A table dealer's portrait.",
              dealer(suit, hair, skin))
        dealers.append("Art/Dealers/" + name)
    leagues = []
    for name, dark, light, letter in LEAGUES:
        write(os.path.join(RESOURCES, "Art", "Leagues", name + ".json"), "The " + name + " league's badge.",
              badge(dark, light, letter))
        leagues.append("Art/Leagues/" + name)
    data = {
        "avatars": ["Art/Avatars/%d" % n for n in range(1, AVATAR_COUNT + 1)],
        "dealers": dealers,
        "leagueIcons": leagues,
    }
    with open(os.path.join(RESOURCES, "Data.json"), "w") as out:
        out.write("// The pictures screens show by position: avatars, dealers (found by name), league badges.\n")
        out.write(json.dumps(data, indent=2) + "\n")


if __name__ == "__main__":
    main()
