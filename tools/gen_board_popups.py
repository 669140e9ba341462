#!/usr/bin/env python3
"""Writes the leaderboard, league and level-up popups into the lobby scene and their row prefabs.

The popups are one line each among the children of Canvas/Popups in assets/scenes/Lobby.json; a run
replaces the lines it wrote before (found by popup name) and leaves every other line as it is.
Run from the repository root: python3 tools/gen_board_popups.py
"""
import json
import os

SCENE = os.path.join("assets", "scenes", "Lobby.json")
PREFABS = os.path.join("assets", "prefabs")

GOLD = "#E2B243"
CREAM = "#F5F1E6"
PALE = "#FFE49A"
GREY = "#A9ADBF"
INK = "#3B2213"


def rect(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(0, 0), pivot=None):
    r = {"anchorMin": list(amin), "anchorMax": list(amax if amax is not None else amin),
         "position": list(pos), "size": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


FILL = rect((0, 0), (1, 1))


def obj(name, r, components=None, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["rect"] = r
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(sprite=None, color=None, sliced=False, raycast=False):
    p = {}
    if sprite:
        p["sprite"] = sprite
    if color:
        p["color"] = color
    if sliced:
        p["imageType"] = "Sliced"
    if not raycast:
        p["raycastTarget"] = False
    return {"type": "Image", "properties": p}


def text(value, size=32, color=CREAM, bold=True, align=None, wrap=False):
    p = {"text": value, "fontSize": size, "color": color, "raycastTarget": False, "bold": bold, "wrap": wrap}
    if align:
        p["alignment"] = align
    return {"type": "Text", "properties": p}


def label(name, value, r, size=32, color=CREAM, bold=True, align=None, wrap=False, active=True):
    return obj(name, r, [text(value, size, color, bold, align, wrap)], active=active)


def button(name, caption, r, sprite="Art/UI/ButtonGreen", size=36, color="#FFFFFF", active=True):
    return obj(name, r, [image(sprite, sliced=True, raycast=True), {"type": "Button"}],
               [label("Text", caption, FILL, size, color)], active)


def close_button():
    return button("Close", "X", rect((1, 1), pos=(-50, -50), size=(76, 76)), "Art/UI/ButtonRed")


def share_buttons(y):
    """The row that shares a win: WhatsApp, Facebook and the system's share sheet, side by side at height y."""
    return [button("WhatsApp", "WHATSAPP", rect(pos=(-310, y), size=(280, 76)), "Art/UI/ButtonGreen", 30),
            button("FBShare", "FACEBOOK", rect(pos=(0, y), size=(280, 76)), "Art/UI/ButtonBlue", 30),
            button("Share", "MORE", rect(pos=(310, y), size=(280, 76)), "Art/UI/ButtonGold", 30, INK)]


def animator():
    return {"type": "Animator", "properties": {
        "states": [{"name": "Open", "length": 0.2, "next": "Shown", "alpha": [[0, 0], [0.2, 1]], "scale": [[0, 0.92], [0.2, 1]]},
                   {"name": "Shown"},
                   {"name": "Closing", "length": 0.25, "next": "Closed", "alpha": [[0, 1], [0.25, 0]], "scale": [[0, 1], [0.25, 0.92]]},
                   {"name": "Closed"}],
        "transitions": [{"from": "*", "to": "Open", "trigger": "Open"}, {"from": "*", "to": "Closing", "trigger": "Close"}]}}


def popup(name, component, size, title, content_children, extra_children=(), body_name="PopupBG"):
    body = obj(body_name, rect(size=size), [image("Art/UI/Panel", sliced=True, raycast=True)],
               [label("Title", title, rect((0, 1), (1, 1), (0, -70), (0, 70)), 50, GOLD),
                obj("TitleRule", rect((0.5, 1), pos=(0, -115), size=(620, 3)), [image(color="#C9A24A90")]),
                close_button(),
                obj("Content", rect((0, 0), (1, 1), (0, -60), (-80, -160)), children=content_children)]
               + list(extra_children))
    return obj(name, FILL, [component, animator()],
               [obj("Dim", FILL, [image(color="#000000A8", raycast=True)]), body], active=False)


# ---------------------------------------------------------------------------------------------------------
# Leaderboard rows


def board_row(name, own=False, completed=True):
    """A row of rank, player, level, score and prize; the player's own row is drawn in gold."""
    sprite = "Art/Leaderboard/OwnRow" if own else "Art/Leaderboard/Row"
    children = [
        obj("Rank", rect((0, 0), (0.1, 1)), children=[
            obj("RankImage", rect(size=(60, 70)), [image("Art/Leaderboard/Medal1")],
                [label("RankText", "", rect(pos=(0, -8), size=(60, 40)), 24, INK)]),
            label("RankText", "", FILL, 32, PALE)]),
        obj("Player", rect((0.1, 0), (0.5, 1)), children=[
            obj("AvatarBG", rect((0, 0.5), pos=(40, 0), size=(64, 64)), [image("Art/UI/Circle", GOLD)],
                [obj("Avatar", rect(size=(58, 58)), [image("Art/Avatars/1")])]),
            label("Name", "", rect((0, 0), (1, 1), (45, 0), (-110, 0)), 32, CREAM, align="MiddleLeft")]),
        obj("Level", rect((0.5, 0), (0.64, 1)), children=[
            obj("LevelBG", rect(size=(96, 52)), [image("Art/UI/Rounded", "#2F5FB3", sliced=True)],
                [label("Level", "", FILL, 28, "#FFFFFF")])]),
        obj("XP", rect((0.64, 0), (0.82, 1)), children=[label("XP", "", FILL, 32, PALE)]),
        obj("Reward", rect((0.82, 0), (1, 1)), children=[
            obj("Icon", rect((0, 0.5), pos=(30, 0), size=(44, 44)), [image("Art/Chips/10K")]),
            label("Reward", "", rect((0, 0), (1, 1), (25, 0), (-60, 0)), 32, "#4CCB7A")],
            active=completed),
    ]
    return obj(name, rect((0, 1), (1, 1), size=(0, 84)),
               [image(sprite, sliced=True), {"type": "LayoutElement", "properties": {"preferredHeight": 84}}],
               children)


def reward_row():
    return obj("LeaderboardRewardRow", rect((0, 1), (1, 1), size=(0, 64)),
               [image("Art/UI/Rounded", "#2B304A", sliced=True), {"type": "LayoutElement", "properties": {"preferredHeight": 64}}],
               [label("Rank", "", rect((0, 0), (0.4, 1)), 32, PALE),
                label("Chips", "", rect((0.4, 0), (1, 1)), 32, CREAM)])


def headings(completed):
    cols = [("RANK", 0, 0.1), ("PLAYER", 0.1, 0.5), ("LEVEL", 0.5, 0.64), ("SCORE", 0.64, 0.82)]
    if completed:
        cols.append(("PRIZE", 0.82, 1))
    return obj("Headings", rect((0, 1), (1, 1), (0, -20), (0, 40)),
               children=[label(t, t, rect((a, 0), (b, 1)), 26, GREY) for t, a, b in cols])


def scroll(path, r, spacing=10):
    return obj("Scroll View", r, [{"type": "ScrollRect", "properties": {"horizontal": False, "vertical": True, "movementType": "Clamped"},
                                   "refs": {"content": path + "/Scroll View/Viewport/Content", "viewport": path + "/Scroll View/Viewport"}}],
               [obj("Viewport", FILL, [image(color="#FFFFFF08", raycast=True), {"type": "Mask", "properties": {"showMaskGraphic": True}}],
                    [obj("Content", rect((0, 1), (1, 1), size=(0, 0), pivot=(0.5, 1)),
                         [{"type": "VerticalLayoutGroup", "properties": {"spacing": spacing, "padding": [10, 10, 10, 10], "controlChildCross": True, "fitContent": True}}])])])


def board_panel(name, completed, active, base):
    path = base + "/" + name
    children = [headings(completed),
                scroll(path, rect((0, 0), (1, 1), (0, 10), (0, -170)))]
    own = board_row("UserData", own=True, completed=completed)
    own["rect"] = rect((0, 0), (1, 0), (0, 50), (0, 84))
    children.append(own)
    if not completed:
        children.append(obj("Timer", rect((1, 1), pos=(-170, 60), size=(330, 56), pivot=(0.5, 0.5)),
                            [image("Art/UI/Rounded", "#00000066", sliced=True)],
                            [label("Label", "ENDS IN", rect((0, 0), (0.42, 1)), 24, GREY),
                             label("Text", "00:00:00", rect((0.4, 0), (1, 1)), 32, PALE)]))
    else:
        # A finished period's standing can be shared from under the player's own row.
        children.append(button("Share", "SHARE", rect((1, 0), pos=(-170, -40), size=(340, 68)), "Art/UI/ButtonGold", 32, INK))
    return obj(name, rect((0, 0), (1, 1), (0, -45), (0, -260)), children=children, active=active)


def tab(name, caption, group, on):
    return obj(name, rect((0, 1), size=(230, 72), pivot=(0, 1)),
               [image(color="#00000001", raycast=True),
                {"type": "Toggle", "properties": {"isOn": on}, "refs": {"group": group}}],
               [obj("Inactive", FILL, [image("Art/UI/Rounded", "#2E3450", sliced=True)], [label("Text", caption, FILL, 32, GREY)], active=not on),
                obj("Active", FILL, [image("Art/UI/ButtonGold", sliced=True)], [label("Text", caption, FILL, 32, INK)], active=on)])


def leaderboard():
    base = "Canvas/Popups/LeaderboardPopup/PopupBG/Content"
    # The tabs are laid out in a row, so the others close up when the amateur tab is hidden.
    tabs = obj("Tabs", rect((0, 1), pos=(0, -10), size=(730, 72), pivot=(0, 1)),
               [{"type": "ToggleGroup", "properties": {"allowSwitchOff": False}},
                {"type": "HorizontalLayoutGroup", "properties": {"spacing": 20, "childAlignment": "Start"}}],
               [tab("Amateur", "AMATEUR", base + "/Tabs", True), tab("Global", "GLOBAL", base + "/Tabs", False),
                tab("Friends", "FRIENDS", base + "/Tabs", False)])
    slider_path = base + "/LiveToggle/Slider"
    live_toggle = obj("LiveToggle", rect((1, 1), pos=(-280, -46), size=(560, 72)), children=[
        label("LiveOn", "LIVE", rect((0, 0), (0.3, 1)), 34, GOLD),
        label("LiveOff", "LIVE", rect((0, 0), (0.3, 1)), 34, GREY, active=False),
        obj("Slider", rect(size=(140, 56)),
            [image("Art/UI/SliderTrack", sliced=True, raycast=True),
             {"type": "Slider", "properties": {"minValue": 0, "maxValue": 1, "wholeNumbers": True, "value": 0},
              "refs": {"handleRect": slider_path + "/Handle Slide Area/Handle"}}],
            [obj("Handle Slide Area", rect((0, 0), (1, 1), size=(-56, 0)), children=[
                obj("Handle", rect((0, 0.5), size=(56, 56)), [image("Art/UI/SliderKnob", raycast=True), {"type": "Button"}])])]),
        label("CompletedOff", "COMPLETED", rect((0.66, 0), (1, 1)), 30, GREY),
        label("CompletedOn", "COMPLETED", rect((0.66, 0), (1, 1)), 30, GOLD, active=False)])
    live_reward = obj("DataLiveReward", rect((0, 0), (1, 0), (0, 45), (0, 72)), children=[
        obj("RewardBG", rect((0, 0.5), pos=(320, 0), size=(640, 64)), [image("Art/Leaderboard/PrizeBand", sliced=True)],
            [label("Label", "YOUR PRIZE", rect((0, 0), (0.45, 1)), 28, CREAM),
             obj("Chip", rect((0.45, 0.5), pos=(10, 0), size=(48, 48)), [image("Art/Chips/10K")]),
             label("RewardText", "0", rect((0.5, 0), (1, 1)), 36, PALE)]),
        button("Rewards", "PRIZE TABLE", rect((1, 0.5), pos=(-170, 0), size=(340, 68)), "Art/UI/ButtonBlue", 32)])
    coming = obj("ComingSoon", rect((0, 0), (1, 1), (0, -60), (0, -200)), children=[
        label("Text", "Friends leaderboards are coming soon", FILL, 44, GREY)], active=False)
    # The line shown while a board is on its way from the server, and that says so when it never comes.
    waiting = obj("Waiting", rect((0, 0), (1, 1), (0, -60), (0, -200)), children=[
        label("Text", "Loading...", rect((0, 0), (1, 1), size=(-80, 0)), 40, GREY, wrap=True)], active=False)
    rewards_path = "Canvas/Popups/LeaderboardPopup/PopupBG/Content/RewardsPopup"
    rewards = obj("RewardsPopup", FILL,
                  [image("Art/UI/Panel", sliced=True, raycast=True),
                   {"type": "LeaderboardReward", "properties": {"rewardItem": "LeaderboardRewardRow", "color1": "#2B304A", "color2": "#1C2034"},
                    "refs": {"scrollRect": rewards_path + "/Scroll View"}}],
                  [label("Title", "PRIZE TABLE", rect((0, 1), (1, 1), (0, -50), (0, 60)), 44, GOLD),
                   obj("Headings", rect((0, 1), (1, 1), (0, -105), (-120, 40)), children=[
                       label("Rank", "RANK", rect((0, 0), (0.4, 1)), 26, GREY), label("Chips", "CHIPS", rect((0.4, 0), (1, 1)), 26, GREY)]),
                   scroll(rewards_path, rect((0, 0), (1, 1), (0, -40), (-120, -240)), 8),
                   button("RewardClose", "X", rect((1, 1), pos=(-46, -46), size=(70, 70)), "Art/UI/ButtonRed")],
                  active=False)
    ended = obj("LeaderboardEnded", FILL, [image("Art/UI/Panel", sliced=True, raycast=True)],
                [label("Text", "This leaderboard period has ended.\nA new one begins soon.", rect(size=(1000, 200)), 44, CREAM, wrap=True),
                 button("LBEndedClose", "OK", rect((0.5, 0), pos=(0, 90), size=(260, 88)))], active=False)
    content = [tabs, live_toggle,
               board_panel("DataLive", False, True, base), live_reward,
               board_panel("DataCompleted", True, False, base),
               coming, waiting, rewards, ended]
    return popup("LeaderboardPopup",
                 {"type": "LeaderboardUI", "properties": {"screenType": "Popup", "thisScreen": "Leaderboard",
                                                          "leaderboardItem": "LeaderboardRow",
                                                          "rankSprites": ["Art/Leaderboard/Medal1", "Art/Leaderboard/Medal2", "Art/Leaderboard/Medal3"]}},
                 (1640, 980), "LEADERBOARD", content)


def chips_panel(name, r, value_name="Value", icon="Art/Chips/100K", icon_name="Chips"):
    return obj(name, r, [image("Art/UI/Rounded", "#00000066", sliced=True)],
               [obj(icon_name, rect((0, 0.5), pos=(56, 0), size=(72, 72)), [image(icon)]),
                label(value_name, "0", rect((0, 0), (1, 1), (40, 0), (-110, 0)), 52, PALE)])


def leaderboard_result():
    content = [
        obj("Medal", rect(pos=(0, 225), size=(150, 176)), [image("Art/Leaderboard/Medal1")]),
        label("Rank", "", rect(pos=(0, 205), size=(150, 60)), 40, INK),
        label("RankText", "", rect(pos=(0, 100), size=(960, 60)), 32, CREAM),
        chips_panel("ChipBG", rect(pos=(-230, -40), size=(400, 100)), icon_name="Image"),
        chips_panel("CoinsBG", rect(pos=(230, -40), size=(400, 100)), icon="Art/UI/Coin", icon_name="Image")]
    content += share_buttons(-155)
    content.append(button("Back", "COLLECT", rect((0.5, 0), pos=(0, 60), size=(340, 96))))
    return popup("LeaderboardResultPopup",
                 {"type": "LeaderboardResult", "properties": {"screenType": "Popup", "thisScreen": "LeaderboardResult"}},
                 (1100, 820), "CONGRATULATIONS", content)


# ---------------------------------------------------------------------------------------------------------
# Leagues

LEAGUES = ["BRONZE", "SILVER", "GOLD", "PLATINUM", "DIAMOND", "MASTER", "CHAMPION"]
BADGES = ["Art/Leagues/" + n.lower() for n in LEAGUES]


def league_summary_card(i):
    return obj(LEAGUES[i].capitalize(), rect(), [image("Art/UI/Rounded", "#FFFFFF10", sliced=True),
                                                 {"type": "LayoutElement", "properties": {"preferredWidth": 180}}],
               [obj("Badge", rect((0.5, 1), pos=(0, -110), size=(150, 150)), [image(BADGES[i])]),
                label("Title", LEAGUES[i], rect((0, 1), (1, 1), (0, -230), (0, 50)), 30, GOLD),
                obj("LevelBG", rect((0.5, 1), pos=(0, -300), size=(150, 52)), [image("Art/UI/Rounded", "#2F5FB3", sliced=True)]),
                label("Level", "", rect((0.5, 1), pos=(0, -300), size=(150, 52)), 28, "#FFFFFF"),
                label("Caption", "LEVELS", rect((0, 1), (1, 1), (0, -350), (0, 36)), 22, GREY)])


DETAIL_COLUMNS = [("Badge", 0, 0.2), ("Level", 0.2, 0.34), ("Daily", 0.34, 0.5), ("Purchase", 0.5, 0.66),
                  ("LeagueUp", 0.66, 0.83), ("Referral", 0.83, 1)]


def league_detail_row(i):
    cells = [obj("Badge", rect((0, 0.5), pos=(48, 0), size=(64, 64)), [image(BADGES[i])],
                 [label("Text", LEAGUES[i], rect((1, 0.5), pos=(110, 0), size=(200, 50), pivot=(0.5, 0.5)), 28, GOLD, align="MiddleLeft")])]
    for name, a, b in DETAIL_COLUMNS[1:]:
        cells.append(label(name, "", rect((a, 0), (b, 1)), 28, CREAM, wrap=name == "Purchase"))
    return obj(LEAGUES[i].capitalize(), rect((0, 1), (1, 1), size=(0, 74)),
               [image("Art/Leaderboard/OwnRow", sliced=True), {"type": "LayoutElement", "properties": {"preferredHeight": 74}}], cells)


def league():
    scroll_path = "Canvas/Popups/LeaguePopup/PopupBG/Content/Horizontal Scroll Snap"
    page_width = 1460
    summary = obj("LeagueSummary", rect(), [{"type": "HorizontalLayoutGroup", "properties": {"spacing": 22, "padding": [20, 20, 40, 40], "controlChildCross": True}},
                                            {"type": "LayoutElement", "properties": {"preferredWidth": page_width}}],
                  [league_summary_card(i) for i in range(7)])
    heading = obj("Heading", rect((0, 1), (1, 1), size=(0, 50)), [{"type": "LayoutElement", "properties": {"preferredHeight": 50}}],
                  [label(n, t, rect((a, 0), (b, 1)), 24, GREY, wrap=True) for (n, a, b), t in
                   zip(DETAIL_COLUMNS, ["LEAGUE", "LEVELS", "HOURLY BONUS", "PURCHASE BONUS", "LEAGUE UP", "REFERRAL"])])
    detail = obj("LeagueDetail", rect(), [{"type": "VerticalLayoutGroup", "properties": {"spacing": 6, "padding": [20, 20, 10, 10], "controlChildCross": True}},
                                          {"type": "LayoutElement", "properties": {"preferredWidth": page_width}}],
                 [heading] + [league_detail_row(i) for i in range(7)])
    snap = obj("Horizontal Scroll Snap", rect((0.5, 0.5), pos=(0, 10), size=(page_width, 660)),
               [{"type": "ScrollRect", "properties": {"horizontal": True, "vertical": False, "movementType": "Clamped", "pageSnap": True},
                 "refs": {"content": scroll_path + "/Mask/Content", "viewport": scroll_path + "/Mask"}}],
               [obj("Mask", FILL, [image(color="#FFFFFF06", raycast=True), {"type": "Mask", "properties": {"showMaskGraphic": True}}],
                    [obj("Content", rect((0, 0), (0, 1), size=(0, 0), pivot=(0, 0.5)),
                         [{"type": "HorizontalLayoutGroup", "properties": {"spacing": 0, "controlChildCross": True, "fitContent": True}}],
                         [summary, detail])])])
    hint = label("SwipeHint", "Swipe for the bonuses of every league", rect((0.5, 0), pos=(0, 20), size=(900, 40)), 26, GREY)
    return popup("LeaguePopup", {"type": "LeagueUI", "properties": {"screenType": "Popup", "thisScreen": "League"}},
                 (1600, 920), "LEAGUES", [snap, hint])


def level_up():
    holder = obj("Holder", rect(size=(1000, 780)), [image("Art/UI/Panel", sliced=True, raycast=True)], [
        label("Title", "LEVEL UP!", rect((0, 1), (1, 1), (0, -70), (0, 80)), 60, GOLD),
        close_button(),
        obj("LevelGlow", rect(pos=(0, 90), size=(260, 260)), [image("Art/FX/Sparkle", "#FFE49AA0")], [
            obj("Lvl", rect(size=(170, 170)), [image("Art/UI/Circle", "#2F5FB3")], [
                label("Caption", "LEVEL", rect(pos=(0, 40), size=(170, 40)), 26, CREAM),
                label("Text", "", rect(pos=(0, -12), size=(170, 80)), 64, "#FFFFFF")])]),
        label("Reward", "Your level-up reward", rect(pos=(0, -90), size=(800, 50)), 32, CREAM),
        chips_panel("ChipsBG", rect(pos=(-200, -180), size=(360, 100)), "Text"),
        chips_panel("CoinsBG", rect(pos=(200, -180), size=(360, 100)), "Text", "Art/UI/Coin"),
        chips_panel("OnlyChipsBG", rect(pos=(0, -180), size=(460, 100)), "Text")] + share_buttons(-300))
    return obj("LevelUpPopup", FILL,
               [{"type": "LevelUpUI", "properties": {"screenType": "Popup", "thisScreen": "LevelUp"}}, animator()],
               [obj("Dim", FILL, [image(color="#000000A8", raycast=True)]), holder], active=False)


def league_up_content(welcome):
    bonus = obj("Bonus", rect(pos=(0, -200), size=(1100, 110)), children=[
        obj(n, rect((a, 0), (b, 1)), [image("Art/UI/Rounded", "#00000055", sliced=True)],
            [label("Label", t, rect((0, 1), (1, 1), (0, -22), (0, 36)), 22, GREY),
             label("Value", "", rect((0, 0), (1, 1), (0, -14), (0, -40)), 34, PALE)])
        for n, t, a, b in [("LevelUp", "LEVEL UP", 0, 0.24), ("Purchase", "PURCHASE", 0.253, 0.493),
                           ("Free", "FREE BONUS", 0.506, 0.746), ("Referral", "REFERRAL", 0.76, 1)]])
    content = [
        obj("LeagueGlow", rect(pos=(0, 200), size=(210, 210)), [image("Art/FX/Sparkle", "#FFE49AA0")], [
            obj("Icon", rect(size=(170, 170)), [image(BADGES[0])]),
            obj("LevelBG", rect((0.5, 0), pos=(0, -14), size=(240, 50)), [image("Art/UI/Rounded", "#2F5FB3", sliced=True)],
                [label("LevelText", "", FILL, 28, "#FFFFFF")])]),
        obj("League", rect(pos=(0, 20), size=(1100, 60)), [text("", 44, CREAM)]),
        chips_panel("ChipsBG", rect(pos=(0, -75), size=(460, 90))),
        bonus]
    if welcome:
        content.append(button("Start", "START PLAYING", rect((0.5, 0), pos=(0, 44), size=(400, 88))))
    else:
        content += share_buttons(-315)
    return content


def league_up():
    return popup("LeagueUpPopup", {"type": "LevelUpUI", "properties": {"screenType": "Popup", "thisScreen": "LeagueUp"}},
                 (1240, 900), "LEAGUE UP!", league_up_content(False))


def welcome():
    return popup("WelcomeBonusPopup", {"type": "LevelUpUI", "properties": {"screenType": "Popup", "thisScreen": "WelcomeBonus"}},
                 (1240, 900), "WELCOME!", league_up_content(True))


POPUPS = [leaderboard, leaderboard_result, league, level_up, league_up, welcome]


# Popups that every scene showing a level-up shares (the lobby, the slot machine, the tables): written as
# prefabs, and the lobby scene holds a reference to each.
SHARED_POPUPS = {
    "LevelUpPopup": [
        "The level-up popup (screen LevelUp, component LevelUpUI): the level reached and its reward chips, with share",
        "buttons. The lobby, the slot machine and the tables place it, inactive, among their popups, below dialogs:",
        '{ "name": "LevelUpPopup", "prefab": "LevelUpPopup", "active": false }. At a table it closes itself after a',
        "few seconds; a level-up that brings a league chains into LeagueUpPopup.",
    ],
    "LeagueUpPopup": [
        "The league-up popup (screen LeagueUp, component LevelUpUI): the league reached and its bonuses. Every scene",
        'with a level-up places it beside LevelUpPopup, inactive:  { "name": "LeagueUpPopup", "prefab": "LeagueUpPopup",',
        '"active": false }',
    ],
}


def write_prefab(o, comment):
    lines = comment if isinstance(comment, list) else [comment]
    with open(os.path.join(PREFABS, o["name"] + ".json"), "w") as out:
        out.write("".join("// " + line + "\n" for line in lines) + json.dumps(o, indent=1) + "\n")


def shared(o):
    """The scene's line for a popup: a reference to its prefab for the shared ones, else the popup itself."""
    if o["name"] not in SHARED_POPUPS:
        return o
    write_prefab({k: v for k, v in o.items() if k != "active"}, SHARED_POPUPS[o["name"]])
    return {"name": o["name"], "prefab": o["name"], "active": False}


def main():
    write_prefab(board_row("LeaderboardRow"), "One row of a leaderboard: medal or rank, picture and name, level, score and prize.")
    write_prefab(reward_row(), "One row of a leaderboard prize table: the rank and the chips it wins.")
    made = [shared(f()) for f in POPUPS]
    names = {'{"name": "' + o["name"] + '"' for o in made}
    with open(SCENE) as f:
        lines = f.read().split("\n")
    lines = [l for l in lines if not any(l.strip().startswith(n) for n in names)]
    # The popups go last among the children of Canvas/Popups: after the line that closes its last child.
    start = next(i for i, l in enumerate(lines) if l.strip() == '"name": "Popups",')
    indent = None
    depth = 0
    end = None
    for i in range(start + 2, len(lines)):
        s = lines[i]
        if indent is None and s.strip().startswith('"children": ['):
            indent = len(s) - len(s.lstrip())
            continue
        if indent is not None and s.strip() in ("]", "],") and len(s) - len(s.lstrip()) == indent:
            end = i
            break
    last = end - 1
    if not lines[last].rstrip().endswith(","):
        lines[last] = lines[last].rstrip() + ","
    pad = " " * (indent + 2)
    block = [pad + json.dumps(o) + ("," if k < len(made) - 1 else "") for k, o in enumerate(made)]
    lines[end:end] = block
    with open(SCENE, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
