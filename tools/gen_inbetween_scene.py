#!/usr/bin/env python3
"""Writes assets/scenes/Inbetween.json, the In Between table scene.

The table is a world-space canvas seen by a perspective camera ("TableCamera") from (0, 0, -500); one
canvas unit is CANVAS_SCALE world units, so at that distance the 1920 x 1080 canvas fills a 16:9 screen.
The cards are 3D objects just in front of the canvas (three per seat, a face quad and a back quad each),
so they turn and are seen in perspective when the camera comes down to the user's seat for the user's turn.
Run it again after changing the layout: python3 tools/gen_inbetween_scene.py
"""
import json
import math
import os

FOV = 60.0
CAMERA_Z = -500.0
CANVAS_W, CANVAS_H = 1920, 1080
CANVAS_SCALE = 2 * -CAMERA_Z * math.tan(math.radians(FOV / 2)) / CANVAS_H
CARD_W, CARD_H = 96, 134          # canvas units
CARD_Z = -2.0                     # world units in front of the table
CARD_GAP = 104
CLOSED = "Art/InbetweenCards/closed_card"

PANEL = "Canvas/Panel"

# Seat widgets (canvas units from the centre) and where each seat's three cards lie. The upper seats stand
# outside the shoe and the discard tray, the lower left one above the jackpot slider's caption.
SEATS = [(0, -420), (-720, -250), (-720, 260), (720, 260), (720, -250)]
CARD_CENTRES = [(0, -215), (-470, -170), (-400, 130), (400, 130), (470, -170)]
SHOE = (525, 350)
DISCARD = (-525, 350)


def rect(x=0, y=0, w=10, h=10, stretch=False):
    if stretch:
        return {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}
    return {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "position": [x, y], "size": [w, h]}


def obj(name, r=None, components=None, children=None, active=True, transform=None, tag=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    if transform is not None:
        o["transform"] = transform
    if r is not None:
        o["rect"] = r
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(sprite, color=None, raycast=False, sliced=False, extra=None):
    p = {"sprite": sprite, "raycastTarget": raycast}
    if color:
        p["color"] = color
    if sliced:
        p["imageType"] = "Sliced"
    if extra:
        p.update(extra)
    return {"type": "Image", "properties": p}


def text(value, size=24, color="#FFFFFF", bold=True, align="MiddleCenter"):
    return {"type": "Text", "properties": {"text": value, "fontSize": size, "color": color, "bold": bold,
                                           "alignment": align, "raycastTarget": False}}


def label(name, value, x, y, w, h, size=24, color="#FFFFFF", align="MiddleCenter", active=True):
    return obj(name, rect(x, y, w, h), [text(value, size, color, True, align)], active=active)


def button(name, caption, x, y, w, h, sprite="Art/UI/ButtonBlue", size=26, interactable=True):
    b = {"type": "Button"}
    if not interactable:
        b["properties"] = {"interactable": False}
    return obj(name, rect(x, y, w, h), [image(sprite, raycast=True, sliced=True), b],
               [label("Text", caption, 0, 0, w, h, size)])


def slider(path, name, x, y, w, h, value_text=True, direction=None, handle=52, interactable=True, extra=None,
           active=True):
    props = {"minValue": 0, "maxValue": 1, "value": 0}
    if direction:
        props["direction"] = direction
    if not interactable:
        props["interactable"] = False
    knob_children = [label("ValueText", "", 0, 46, 160, 36, 24, "#FFFFFF")] if value_text else []
    children = [
        obj("Background", rect(stretch=True), [image("Art/UI/SliderTrack", sliced=True)]),
        obj("Fill Area", rect(stretch=True), None,
            [obj("Fill", rect(stretch=True), [image("Art/UI/SliderFill", "#F2C14E", sliced=True)])]),
        obj("Handle Slide Area", rect(stretch=True), None,
            [obj("Handle", rect(0, 0, handle, handle), [image("Art/UI/SliderKnob")], knob_children)]),
    ]
    if extra:
        children += extra
    return obj(name, rect(x, y, w, h),
               [{"type": "Slider", "properties": props,
                 "refs": {"fillRect": path + "/" + name + "/Fill Area/Fill",
                          "handleRect": path + "/" + name + "/Handle Slide Area/Handle"}}],
               children, active=active)


# Where each seat's chat bubble opens: beside or below the seat, clear of its cards, the shoe, the discard
# tray and the HUD above the table.
CHAT_BUBBLES = [(-290, 20), (20, -125), (470, 30), (-470, 30), (-20, -125)]
# Where each seat's win mark and its rolling counter stand: clear of the seat's three cards, which the 3D
# camera draws over the table canvas (the user's mark sits above the user's cards, towards the table).
WIN_MARKS = [(0, 322), (0, 200), (0, 150), (0, 150), (0, 200)]


def seat_extras(index):
    """The resting gift pictures, the chat bubble and (the user's seat only) the gained-experience label."""
    gifts = [obj(name, rect(-118, 52, 72, 72), [image("")], active=False)
             for name in ("GiftItem", "GiftItemGif", "GiftStatic")]
    bubble = {"name": "ChatBG", "prefab": "SeatChatBubble", "active": False,
              "rect": rect(*CHAT_BUBBLES[index], 300, 72)}
    extras = gifts + [bubble]
    if index == 0:
        extras.append(label("GainXP", "", 0, 92, 240, 44, 30, "#FFE49A", active=False))
    return extras


def seat(index, x, y):
    children = [
        obj("ProfilePicMask", rect(-62, 0, 96, 96), [image("Art/UI/Circle", "#F2C14E")],
            [obj("Pic", rect(0, 0, 88, 88), [image("Art/Avatars/1", raycast=True), {"type": "Button"}])]),
        label("Name", "", 48, 40, 150, 34, 20, "#FFFFFF", "MiddleLeft"),
        obj("ChipsBG", rect(48, 0, 150, 34), [image("Art/UI/Rounded", "#00000080", sliced=True)],
            [obj("ChipIcon", rect(-60, 0, 30, 30), [image("Art/UI/Coin"),
                                                     {"type": "ParticleEffect",
                                                      "properties": {"duration": 1.0, "looping": False,
                                                                     "playOnAwake": False, "rate": 50,
                                                                     "maxParticles": 60, "radius": 40, "speed": 50,
                                                                     "startSize": 24, "maxLifetime": 0.6,
                                                                     "color": "#FFE27A"}}])]),
        label("Chips", "0", 60, 0, 120, 34, 24, "#F2C14E"),
        obj("LevelBG", rect(48, -40, 150, 30), None,
            [obj("Star", rect(-55, 0, 30, 30), [image("Art/UI/Circle", "#3E7BD6")],
                 [label("Level", "1", 0, 0, 30, 30, 18)])]),
        label("Waiting", "Waiting...", 0, -80, 200, 28, 20, "#F5F1E6", active=False),
        obj("TimerBG", rect(0, -75, 240, 14), [image("Art/UI/Rounded", "#00000099", sliced=True)],
            [obj("Timer", rect(stretch=True),
                 [image("Art/UI/SliderFill", "#3CC45A", extra={"imageType": "Filled", "fillMethod": "Horizontal",
                                                               "fillAmount": 1.0})])], active=False),
        obj("PlayerBet", rect(0, 95, 170, 44), [image("Art/UI/Rounded", "#000000A0", sliced=True)],
            [obj("Icon", rect(-58, 0, 38, 38), [image("Art/Chips/10K")]),
             label("PlayerBetText", "0", 18, 0, 120, 40, 24, "#F2C14E")], active=False),
        obj("YouWon", rect(*WIN_MARKS[index], 300, 80), [image("Art/UI/Panel", "#FFFFFFF0", sliced=True)],
            [label("Title", "WIN", 0, 24, 280, 28, 22, "#F2C14E"),
             obj("WinNumber", rect(0, -12, 280, 44), [{"type": "HorizontalLayoutGroup",
                                                       "properties": {"spacing": 2, "childAlignment": "Center"}}],
                 [obj("Digit", rect(0, 0, 28, 44), [image("Art/Digits/0")])])], active=False),
    ]
    # The gift button stands beside the name, not on it.
    children.append(obj("Gift_%d" % index, rect(142, 40, 36, 36),
                        [image("Art/UI/ButtonGold", raycast=True, sliced=True), {"type": "Button"}],
                        [label("Text", "G", 0, 0, 36, 36, 22)], active=False))
    children += seat_extras(index)
    return obj("Seat%d" % index, rect(x, y, 260, 130), [image("Art/UI/Panel", "#FFFFFFE0", sliced=True)], children,
               active=False)


def payouts():
    rows = [("2", "10 x"), ("3 - 5", "4 x"), ("6 - 8", "2 x"), ("9 +", "1.5 x"), ("0 - 1", "PUSH")]
    children = [label("Title", "PAYOUT", 0, 175, 240, 40, 26, "#F2C14E")]
    # The marker's slider runs from the top row (0) to the push row (1); rows sit where the marker stops.
    stops = [0.0, 0.19, 0.4, 0.59, 1.0]
    top, height = 130, 300
    for (spread, pays), stop in zip(rows, stops):
        y = top - stop * height
        children.append(obj("Row", rect(0, y, 240, 40), None,
                            [label("Spread", spread, -60, 0, 110, 36, 22, "#F5F1E6"),
                             label("Pays", pays, 65, 0, 110, 36, 22, "#FFFFFF")]))
    # The marker is a slider without a track: its handle is a gold band over the row it stops at.
    children.append(obj("Slider", rect(0, top - height / 2, 250, height),
                        [{"type": "Slider", "properties": {"minValue": 0, "maxValue": 1, "value": 0,
                                                           "direction": "TopToBottom", "interactable": False},
                          "refs": {"handleRect": "TableWorldCanvas/Table/Payouts/Slider/Handle Slide Area/Handle"}}],
                        [obj("Handle Slide Area", rect(stretch=True), None,
                             [obj("Handle", rect(0, 0, 250, 44), [image("Art/UI/Rounded", "#F2C14E70", sliced=True)])])],
                        active=False))
    return obj("Payouts", rect(-760, 30, 280, 420), [image("Art/UI/Panel", "#000000B0", sliced=True)], children)


def table_canvas():
    table = obj("Table", rect(stretch=True), None, [
        obj("TableImage", rect(0, 0, 1560, 860), [image("Art/UI/Table")]),
        label("Title", "IN BETWEEN", 0, 60, 600, 60, 40, "#F2C14E"),
        label("Rule", "Raise on the third card falling between the two", 0, 15, 900, 34, 22, "#F5F1E6"),
        obj("Dealer", rect(0, 420, 120, 120), [image("Art/UI/Circle", "#F2C14E")],
            [obj("Face", rect(0, 0, 110, 110), [image("Art/Avatars/7")])]),
        button("ChangeDealer", "DEALER", 170, 440, 170, 50, "Art/UI/ButtonGold", 22),
        obj("DealerMsg", rect(0, 315, 620, 70), [image("Art/UI/Panel", sliced=True)],
            [label("Text", "", 0, 0, 600, 60, 24, "#F5F1E6")], active=False),
        obj("CardShoe", rect(SHOE[0], SHOE[1], 110, 150), [image("Art/UI/Panel", "#3A1E10", sliced=True)],
            [obj("Cards", rect(0, 2, 96, 134), [image(CLOSED)]),
             label("Caption", "SHOE", 0, -90, 110, 30, 20, "#F5F1E6"),
             label("Text", "52", 0, -118, 110, 30, 22, "#F2C14E")]),
        obj("DiscardTray", rect(DISCARD[0], DISCARD[1], 110, 150), [image("Art/UI/Rounded", "#00000060", sliced=True)],
            [label("Caption", "DISCARD", 0, -90, 110, 30, 20, "#F5F1E6")]),
        obj("PotAmountBG", rect(0, 190, 300, 70), [image("Art/UI/Rounded", "#000000A0", sliced=True)],
            [label("Caption", "POT", -100, 0, 90, 60, 26, "#F5F1E6"),
             label("PotAmount", "0", 40, 0, 200, 60, 34, "#F2C14E")]),
        obj("OfflinePotBG", rect(0, 190, 300, 70), [image("Art/UI/Rounded", "#000000A0", sliced=True)],
            [label("Caption", "POT", -100, 0, 90, 60, 26, "#F5F1E6")]),
        label("OfflinePot", "0", 40, 190, 200, 60, 34, "#F2C14E"),
        obj("PlayerJackpotBG", rect(320, 190, 280, 70), [image("Art/UI/Rounded", "#1E3A8AC0", sliced=True)],
            [label("Caption", "JACKPOT", -55, 0, 150, 60, 22, "#F5F1E6"),
             label("PlayerBetText", "0", 80, 0, 110, 60, 30, "#FFE27A")]),
        payouts(),
    ])
    players = obj("Players", rect(stretch=True), None, [seat(i, x, y) for i, (x, y) in enumerate(SEATS)])
    return obj("TableWorldCanvas", {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                    "size": [CANVAS_W, CANVAS_H]},
               [{"type": "Canvas", "properties": {"renderMode": "WorldSpace"}}],
               # The felt reaches below the canvas as far as the camera's close view of the user's seat looks,
               # and above it as far as a 4:3 screen shows, and no further: the software renderer pays for
               # every pixel of a stretched picture.
               [obj("Felt", rect(0, -130, 1920, 1700), [image("Art/UI/Felt")]), table, players,
                obj("ChipHolder", rect(stretch=True))],
               transform={"position": [0, 0, 0], "scale": [CANVAS_SCALE, CANVAS_SCALE, 1]})


def world(x, y, z=CARD_Z):
    return [round(x * CANVAS_SCALE, 3), round(y * CANVAS_SCALE, 3), z]


def card(name, position):
    w, h = round(CARD_W * CANVAS_SCALE, 3), round(CARD_H * CANVAS_SCALE, 3)
    return obj(name, None, [{"type": "InBetweenCard"}], [
        obj("ClosedCard", None, None, [
            obj("Face", None, [{"type": "QuadRenderer", "properties": {"sprite": CLOSED, "size": [w, h]}}],
                transform={"position": [0, 0, 0]}),
            obj("Back", None, [{"type": "QuadRenderer", "properties": {"sprite": CLOSED, "size": [w, h]}}],
                transform={"position": [0, 0, 0], "rotation": [0, 180, 0]}),
        ], transform={"rotation": [0, 180, 0]}),
    ], active=False, transform={"position": position})


def cards_holder():
    holders = []
    for i, (cx, cy) in enumerate(CARD_CENTRES):
        cards = [card("Card%d" % (k + 1), world(cx + (k - 1) * CARD_GAP, cy)) for k in range(3)]
        holders.append(obj("Holder%d" % i, None, None, [obj("CardHolder", None, None, cards)]))
    return obj("CardsHolder", None, None, holders)


def hud():
    right = [
        button("Raise", "RAISE", -330, 0, 150, 70, "Art/UI/ButtonBlue", 26, False),
        button("Draw", "DRAW", -170, 0, 150, 70, "Art/UI/ButtonGreen", 26, False),
        button("Drop", "DROP", -10, 0, 150, 70, "Art/UI/ButtonRed", 26, False),
        button("MaxBet", "MAX", 140, 0, 120, 70, "Art/UI/ButtonGold", 26, False),
        obj("BetAmountBG", rect(-170, 70, 300, 46), [image("Art/UI/Rounded", "#000000B0", sliced=True)],
            [label("Caption", "RAISE", -90, 0, 100, 40, 20, "#F5F1E6"), label("Text", "0", 40, 0, 180, 40, 26, "#F2C14E")],
            active=False),
    ]
    footer = obj("Footer", rect(0, -490, 1920, 100), None, [
        obj("Left", rect(-700, 0, 400, 100), None, [button("Chat", "CHAT", -120, 0, 130, 64, "Art/UI/ButtonBlue", 24)]),
        obj("Right", rect(650, 0, 700, 100), None, right),
    ])
    # A tap on the panel around the slider closes it ("BetSlider" is also a button).
    raise_panel = obj("BetSlider", rect(620, -312, 620, 150),
                      [image("Art/UI/Panel", "#101820E8", raycast=True, sliced=True), {"type": "Button"}], [
        label("Caption", "CHOOSE YOUR RAISE", 0, 50, 560, 36, 22, "#F5F1E6"),
        slider(PANEL + "/BetSlider", "BetSlider", 0, -20, 540, 26),
    ], active=False)
    jackpot = slider(PANEL, "JackpotSlider", -380, -360, 420, 26, extra=[
        label("Caption", "JACKPOT COINS", 0, 60, 300, 30, 20, "#FFE27A"),
        obj("Min", rect(-210, -36, 60, 28), None, [label("Text", "0", 0, 0, 60, 28, 18, "#F5F1E6")]),
        obj("Mid", rect(0, -36, 80, 28), None, [label("Text", "0", 0, 0, 80, 28, 18, "#F5F1E6")]),
        obj("Max", rect(210, -36, 80, 28), None, [label("Text", "0", 0, 0, 80, 28, 18, "#F5F1E6")]),
    ], active=False)
    children = [
        obj("StartTimerPanel", rect(0, 40, 620, 90), [image("Art/UI/Panel", "#FFFFFFE8", sliced=True)],
            [label("GameStartTimer", "", 0, 0, 600, 80, 34, "#F2C14E")], active=False),
        button("Back", "BACK", -880, 500, 120, 56, "Art/UI/ButtonRed", 24),
        button("Info", "INFO", -740, 500, 120, 56, "Art/UI/ButtonBlue", 24),
        button("Bonus", "BONUS", -880, 435, 120, 56, "Art/UI/ButtonGold", 22),
        button("SettingsButton", "SETTINGS", 690, 500, 150, 56, "Art/UI/ButtonBlue", 22),
        button("Buy", "SHOP", 850, 500, 120, 56, "Art/UI/ButtonGreen", 24),
        footer, raise_panel, jackpot,
        obj("AutoPlayState", rect(-880, 370, 40, 40), [image("Art/UI/Circle")], active=False),
        obj("SettingsInGame", rect(0, 0, 400, 300), [image("Art/UI/Panel", sliced=True)], active=False),
        obj("RewardCollectionEffect", rect(0, 0, 60, 60), [image("Art/UI/Coin")], active=False),
    ]
    return obj("Canvas", rect(stretch=True), [{"type": "Canvas", "properties": {"sortOrder": 1}}], tag="Canvas", children=[
        obj("Panel", rect(stretch=True), [
            {"type": "InBetweenTableView", "properties": {"screenType": "FullScreen", "thisScreen": "GameUI"},
             "refs": {"discardedCards": "DiscardPile", "tableCanvas": "TableWorldCanvas", "chatUI": "Canvas/Chat",
                      "dealer": "TableWorldCanvas/Table/Dealer/Face",
                      "opponentProfilePanel": "Canvas/OpponentProfilePanel",
                      "rewardTargetParticle": "TableWorldCanvas/Players/Seat0/ChipsBG/ChipIcon"}},
            {"type": "BetManager", "properties": {"chipTemplate": "BetChip", "coinTemplate": "BetCoin"}},
            {"type": "ObjectMovementHelper"},
        ], children)] + table_popups())


def table_popups():
    """The chat, gift and dealer popups and the opponent panel, the prefabs every table screen shares."""
    return [{"name": name, "prefab": prefab, "active": False}
            for name, prefab in (("Chat", "ChatPopup"), ("Gift", "GiftPopup"), ("ChangeDealer", "DealerPopup"),
                                 ("OpponentProfilePanel", "OpponentProfilePanel"))]


def win_popups():
    def banner(name, title, color):
        return obj(name, rect(0, 250, 760, 150), [image("Art/UI/Panel", "#101820F0", sliced=True)],
                   [label("Title", title, 0, 0, 720, 120, 64, color),
                    obj("Sparkles", rect(0, 0, 10, 10), [{"type": "ParticleEffect",
                                                          "properties": {"duration": 1.5, "looping": True,
                                                                         "playOnAwake": True, "rate": 40,
                                                                         "maxParticles": 80, "radius": 360,
                                                                         "speed": 60, "startSize": 18,
                                                                         "maxLifetime": 0.9, "color": "#FFE27A"}}])],
                   active=False)
    jackpot = obj("JackpotWin", rect(0, 120, 900, 380), [image("Art/UI/Panel", "#1E3A8AF0", sliced=True)], [
        obj("YouWonAnim", rect(0, 0, 880, 360), None, [
            label("Title", "JACKPOT!", 0, 120, 860, 90, 72, "#FFE27A"),
            obj("Text", rect(0, -40, 860, 200), [{"type": "Text", "properties": {
                "text": "", "fontSize": 40, "color": "#FFFFFF", "bold": True, "alignment": "MiddleCenter",
                "wrap": True, "raycastTarget": False}}]),
        ]),
    ], active=False)
    return obj("WinPopupCanvas", rect(stretch=True), [{"type": "Canvas", "properties": {"sortOrder": 5}}],
               [banner("YouWin", "YOU WON!", "#F2C14E"), banner("OthersWin", "WINNER", "#F5F1E6"), jackpot])


def info_popup():
    body = obj("PopupBG", rect(0, 0, 700, 460), [image("Art/UI/Panel", "#101820F4", sliced=True)], [
        label("Title", "TABLE INFO", 0, 180, 600, 60, 40, "#F2C14E"),
        obj("Content", rect(0, -20, 620, 300), None, [
            obj("Labels", rect(-150, 0, 300, 300), [{"type": "Text", "properties": {
                "text": "Game\nAnte\nMin Bet\nMax Bet\nGame Id", "fontSize": 30, "color": "#F5F1E6", "bold": True,
                "alignment": "MiddleRight", "wrap": True, "raycastTarget": False}}]),
            obj("GameInfo", rect(150, 0, 300, 300), [{"type": "Text", "properties": {
                "text": "", "fontSize": 30, "color": "#FFFFFF", "bold": True, "alignment": "MiddleLeft",
                "wrap": True, "raycastTarget": False}}]),
        ]),
        button("Close", "OK", 0, -190, 160, 60, "Art/UI/ButtonGreen", 26),
    ])
    popup = obj("GameInfo", rect(stretch=True),
                [image("Art/UI/Rounded", "#00000090", raycast=True),
                 {"type": "InBetweenGameInfo", "properties": {"screenType": "Popup", "thisScreen": "GameInfo"}}],
                [body], active=False)
    return obj("PopupCanvas", rect(stretch=True), [{"type": "Canvas", "properties": {"sortOrder": 8}}], [popup],
               tag="Canvas")


def six_dice_root(here, name):
    """A root of the Six Dice scene taken as it is (the table shop, the settings and profile popups, the level-up
    popups), so every table's buttons and rewards open the same popups."""
    with open(os.path.join(here, "..", "assets", "scenes", "SixDice.json")) as f:
        text = "\n".join(line for line in f.read().split("\n") if not line.startswith("//"))
    for root in json.loads(text)["objects"]:
        if root.get("name") == name:
            return root
    raise SystemExit("SixDice.json has no " + name)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    scene = {"objects": [
        obj("TableCamera", None, [{"type": "Camera", "properties": {"projection": "perspective", "fieldOfView": FOV,
                                                                   "nearClip": 1, "farClip": 2000,
                                                                   "sortOrder": 0}},
                                  {"type": "CameraController"}, {"type": "CameraKeepsCanvasScale"}],
            transform={"position": [0, 0, CAMERA_Z]}, tag="TableCamera"),
        table_canvas(),
        cards_holder(),
        obj("CardDistributionPoint", None, None, transform={"position": world(*SHOE, CARD_Z - 4)}),
        obj("DiscardPile", None, None, transform={"position": world(*DISCARD, CARD_Z - 1)}),
        dict(card("SpareCard", world(*SHOE, CARD_Z - 4))),
        hud(),
        win_popups(),
        info_popup(),
        six_dice_root(here, "SocialCanvas"),
        six_dice_root(here, "StoreCanvas"),
        six_dice_root(here, "RewardCanvas"),
    ]}
    header = ("// The In Between table (made by tools/gen_inbetween_scene.py): the table is a world-space canvas seen\n"
              "// by the perspective camera \"TableCamera\"; the cards lie just in front of it in 3D, three per seat;\n"
              "// the shoe, the discard pile and the spare burn card are 3D points on the table; the HUD with the raise\n"
              "// controls and the win popups are screen canvases above it.\n")
    path = os.path.join(here, "..", "assets", "scenes", "Inbetween.json")
    with open(path, "w") as f:
        f.write(header + json.dumps(scene, indent=1) + "\n")


if __name__ == "__main__":
    main()
