#!/usr/bin/env python3
"""Writes the social popups (settings, link, profile, rating, issue report, referral) into the lobby and
table scenes: each popup is one line of JSON under the scene's popup layer, replaced in place when the
script runs again. Run from the repository root: python3 tools/scene_authoring/social_popups.py"""
import json
import re
import sys

GOLD, CREAM, DIM = "#E2B243", "#F5F1E6", "#A9ADBF"


def rect(amin, amax, pos=(0, 0), size=(0, 0), pivot=None):
    r = {"anchorMin": list(amin), "anchorMax": list(amax), "position": list(pos), "size": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def full():
    return rect((0, 0), (1, 1))


def centre(pos, size):
    return rect((0.5, 0.5), (0.5, 0.5), pos, size)


def text(name, value, r, size=36, color=CREAM, bold=True, align=None, wrap=False, fit=False):
    """A text line; with fit, a value too long for its box shrinks until it fits instead of running over."""
    props = {"text": value, "fontSize": size, "color": color, "raycastTarget": False, "bold": bold, "wrap": wrap}
    if fit:
        props = {"bestFit": True, **props}
    if align:
        props["alignment"] = align
    return {"name": name, "rect": r, "components": [{"type": "Text", "properties": props}]}


def image(name, r, sprite=None, color=None, sliced=False, raycast=False, children=None):
    props = {"raycastTarget": raycast}
    if sprite:
        props["sprite"] = sprite
    if color:
        props["color"] = color
    if sliced:
        props["imageType"] = "Sliced"
    o = {"name": name, "rect": r, "components": [{"type": "Image", "properties": props}]}
    if children:
        o["children"] = children
    return o


def button(name, label, r, sprite="Art/UI/ButtonGreen", size=36, children=None, label_color="#FFFFFF", color=None,
           label_rect=None):
    kids = [text("Text", label, label_rect or full(), size, label_color)] if label is not None else []
    look = {"sprite": sprite, "imageType": "Sliced"}
    if color:
        look["color"] = color
    return {"name": name, "rect": r,
            "components": [{"type": "Image", "properties": look}, {"type": "Button"}],
            "children": kids + (children or [])}


def switch(name, label, r):
    """A settings switch: its label and the "On" and "Off" marks under the button."""
    return button(name, label, r, "Art/UI/ButtonBlue", 32, label_rect=rect((0, 0), (1, 1), (-40, 0), (-90, 0)), children=[
        image("On", rect((1, 0.5), (1, 0.5), (-46, 0), (56, 56)), "Art/UI/ButtonGreen", sliced=True,
              children=[text("Mark", "ON", full(), 20, "#FFFFFF")]),
        {**image("Off", rect((1, 0.5), (1, 0.5), (-46, 0), (56, 56)), "Art/UI/ButtonRed", sliced=True,
                 children=[text("Mark", "OFF", full(), 18, "#FFFFFF")]), "active": False}])


ANIMATOR = {"type": "Animator", "properties": {
    "states": [{"name": "Open", "length": 0.2, "next": "Shown", "alpha": [[0, 0], [0.2, 1]], "scale": [[0, 0.92], [0.2, 1]]},
               {"name": "Shown"},
               {"name": "Closing", "length": 0.25, "next": "Closed", "alpha": [[0, 1], [0.25, 0]], "scale": [[0, 1], [0.25, 0.92]]},
               {"name": "Closed"}],
    "transitions": [{"from": "*", "to": "Open", "trigger": "Open"}, {"from": "*", "to": "Closing", "trigger": "Close"}]}}


def popup(name, component, screen, title, size, body, body_name="PopupBG", extra=None, refs=None):
    comp = {"type": component, "properties": {"screenType": "Popup", "thisScreen": screen, **(extra or {})}}
    if refs:
        comp["refs"] = refs
    frame = [text("Title", title, rect((0, 1), (1, 1), (0, -70), (0, 70)), 50, GOLD),
             image("TitleRule", rect((0.5, 1), (0.5, 1), (0, -115), (620, 3)), color="#C9A24A90"),
             button("Close", "X", rect((1, 1), (1, 1), (-50, -50), (76, 76)), "Art/UI/ButtonRed")]
    return {"name": name, "active": False, "rect": full(), "components": [comp, ANIMATOR],
            "children": [image("Dim", full(), color="#000000A8", raycast=True),
                         {"name": body_name, "rect": centre((0, 0), size),
                          "components": [{"type": "Image", "properties": {"sprite": "Art/UI/Panel", "imageType": "Sliced"}}],
                          "children": frame + body}]}


def lobby_settings():
    rows = [switch("Sound", "SOUND ON", centre((-230, 150), (420, 96))),
            switch("Music", "MUSIC ON", centre((230, 150), (420, 96))),
            switch("Vibration", "VIBRATION ON", centre((-230, 30), (420, 96))),
            button("Facebook", "LOGIN", centre((230, 30), (420, 96)), "Art/UI/ButtonBlue", 34),
            button("RateUs", "RATE US", centre((-230, -90), (420, 96)), "Art/UI/ButtonGold", 34, label_color="#3B2213"),
            button("Report", "REPORT A PROBLEM", centre((230, -90), (420, 96)), "Art/UI/ButtonGold", 30, label_color="#3B2213"),
            button("Logout", "EXIT GAME", centre((0, -220), (420, 90)), "Art/UI/ButtonRed", 34)]
    return popup("SettingsPopup", "LobbySettings", "Settings", "SETTINGS", (1000, 640), rows, body_name="BG")


def table_settings(scene_root):
    rows = [switch("SFX", "SOUND", centre((0, 110), (460, 90))),
            switch("Music", "MUSIC", centre((0, -5), (460, 90))),
            switch("Vibration", "VIBRATION", centre((0, -120), (460, 90)))]
    return popup("TableSettingsPopup", "SettingsInGame", "Settings", "SETTINGS", (700, 520), rows, body_name="Panel")


def link_account():
    content = {"name": "Content", "rect": rect((0, 0), (1, 1), (0, -50), (0, -100)), "children": [
        image("FacebookBadge", centre((0, 120), (150, 150)), "Art/UI/ButtonBlue", sliced=True,
              children=[text("F", "f", full(), 110, "#FFFFFF")]),
        text("Heading", "Link your account to keep your progress on every device", centre((0, 0), (860, 60)), 28, CREAM,
             fit=True),
        image("GetFreeContainer", centre((0, -80), (620, 80)), "Art/UI/Rounded", "#00000066", sliced=True,
              children=[text("Text", "Get <size=20><b>0</b></size> FREE CHIPS", full(), 40, "#FFE49A")]),
        button("FacebookLink", "CONNECT WITH FACEBOOK", rect((0.5, 0), (0.5, 0), (0, 80), (600, 100)), "Art/UI/ButtonBlue", 36)]}
    return popup("LinkAccountPopup", "LinkAccount", "LinkAccount", "LINK ACCOUNT", (1000, 640), [content])


def profile(base, lobby):
    row = f"{base}/ProfilePopup/PopupBG/Content/ProfilePicContainer/Scroll View/Viewport/Content"
    scroll = f"{base}/ProfilePopup/PopupBG/Content/ProfilePicContainer/Scroll View"
    name_field = f"{base}/ProfilePopup/PopupBG/Content/PlayerName"
    xp = f"{base}/ProfilePopup/PopupBG/Content/XPBar"
    # The lobby's totals and level numbers shrink to fit their boxes; the tables' copy keeps its fixed sizes.
    content = {"name": "Content", "rect": rect((0, 0), (1, 1), (0, -50), (0, -100)), "children": [
        {"name": "PlayerIconContainer", "rect": centre((-440, 150), (220, 220)),
         "components": [{"type": "Image", "properties": {"sprite": "Art/UI/Circle", "color": "#C9A24A"}}, {"type": "Button"}],
         "children": [{"name": "IconMask", "rect": rect((0, 0), (1, 1), (0, 0), (-16, -16)),
                       "components": [{"type": "Image", "properties": {"sprite": "Art/UI/Circle", "raycastTarget": False}},
                                      {"type": "Mask", "properties": {"showMaskGraphic": True}}],
                       "children": [image("PlayerIcon", full(), "Art/Avatars/1")]},
                      {"name": "ChangePic", "rect": rect((1, 0), (1, 0), (-20, 20), (70, 70)),
                       "components": [{"type": "Image", "properties": {"sprite": "Art/UI/ButtonGold", "imageType": "Sliced"}}, {"type": "Button"}],
                       "children": [text("Text", "EDIT", full(), 18, "#3B2213")]}]},
        {"name": "PlayerName", "rect": centre((80, 220), (640, 84)),
         "components": [{"type": "Image", "properties": {"sprite": "Art/UI/InputField", "imageType": "Sliced"}},
                        {"type": "InputField", "properties": {"characterLimit": 20},
                         "refs": {"textComponent": f"{name_field}/Text", "placeholder": f"{name_field}/Placeholder"}}],
         "children": [text("Placeholder", "", rect((0, 0), (1, 1), (0, 0), (-40, 0)), 36, DIM, False, "MiddleLeft"),
                      text("Text", "", rect((0, 0), (1, 1), (0, 0), (-40, 0)), 36, "#FFFFFF", True, "MiddleLeft")]},
        {**text("NameError", "Names need 4 or more characters, not only digits, and no : , # @ ^ % * ~ $ &",
                centre((80, 160), (760, 40)), 22, "#FF7A6E", False), "active": lobby and False},
        image("ChipsBg", centre((-60, 100), (300, 70)), "Art/UI/Rounded", "#00000066", sliced=True, children=[
            image("Icon", rect((0, 0.5), (0, 0.5), (36, 0), (56, 56)), "Art/Chips/1K"),
            text("Text", "0", rect((0, 0), (1, 1), (30, 0), (-70, 0)), 36, "#FFE49A", fit=lobby)]),
        image("CoinsBG", centre((280, 100), (300, 70)), "Art/UI/Rounded", "#00000066", sliced=True, children=[
            image("Icon", rect((0, 0.5), (0, 0.5), (36, 0), (56, 56)), "Art/UI/Coin"),
            text("Text", "0", rect((0, 0), (1, 1), (30, 0), (-70, 0)), 36, "#FFE49A", fit=lobby)]),
        {**image("LeagueIcon", centre((540, 100), (90, 90)), "Art/UI/Circle", "#8C6A2A"), "active": False,
         "children": [text("Text", "", rect((0.5, 0), (0.5, 0), (0, -20), (200, 30)), 22, GOLD)]},
        {"name": "XPBar", "rect": centre((0, -10), (1000, 40)),
         "components": [{"type": "Image", "properties": {"sprite": "Art/UI/SliderTrack", "imageType": "Sliced"}},
                        {"type": "Slider", "properties": {"minValue": 0, "maxValue": 1, "value": 0, "interactable": False},
                         "refs": {"fillRect": f"{xp}/Fill Area/Fill", "handleRect": f"{xp}/Handle Slide Area/Handle"}}],
         "children": [{"name": "Fill Area", "rect": full(), "children": [image("Fill", full(), "Art/UI/SliderFill", sliced=True)]},
                      {"name": "Handle Slide Area", "rect": full(), "children": [
                          {"name": "Handle", "rect": centre((0, 0), (1, 1)), "children": [
                              text("Text", "0", centre((0, 44), (200, 36)), 26, "#FFFFFF")]}]},
                      image("PreXp", rect((0, 0.5), (0, 0.5), (-50, 0), (80, 80)), "Art/UI/Circle", "#4CCB7A",
                            children=[text("Text", "1", full(), 34, "#FFFFFF", fit=lobby)]),
                      image("NxtXp", rect((1, 0.5), (1, 0.5), (50, 0), (80, 80)), "Art/UI/Circle", "#C9A24A",
                            children=[text("Text", "2", full(), 34, "#FFFFFF", fit=lobby)]),
                      text("DesText", "", rect((0, 0), (1, 0), (0, -40), (0, 40)), 26, DIM, False)]},
        {"name": "ProfilePicContainer", "rect": centre((0, -175), (1200, 170)), "children": [
            {"name": "Scroll View", "active": False, "rect": full(),
             "components": [{"type": "Image", "properties": {"sprite": "Art/UI/Rounded", "color": "#00000088", "imageType": "Sliced"}},
                            {"type": "ScrollRect", "properties": {"horizontal": True, "vertical": False, "movementType": "Clamped"},
                             "refs": {"content": row, "viewport": f"{scroll}/Viewport"}}],
             "children": [{"name": "Viewport", "rect": rect((0, 0), (1, 1), (0, 0), (-20, -10)),
                           "components": [{"type": "Image", "properties": {"color": "#FFFFFF05"}}, {"type": "Mask", "properties": {"showMaskGraphic": True}}],
                           "children": [{"name": "Content", "rect": rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)),
                                         "components": [{"type": "HorizontalLayoutGroup", "properties": {"spacing": 16, "padding": [12, 12, 8, 8], "fitContent": True}},
                                                        {"type": "ToggleGroup", "properties": {"allowSwitchOff": False}}]}]}]}]},
        button("FacebookConnect", "CONNECT", rect((0.5, 0), (0.5, 0), (-230, 70), (400, 90)), "Art/UI/ButtonBlue", 34),
        button("Okay", "OKAY", rect((0.5, 0), (0.5, 0), (230, 70), (400, 90)), "Art/UI/ButtonGreen", 36)]}
    return popup("ProfilePopup", "ChangeAvatarUI", "Profile", "PROFILE", (1400, 880), [content],
                 extra={"avatarElement": "AvatarEntry"})


def rate_us():
    stars = [{"name": str(i), "rect": centre((-260 + (i - 1) * 130, 0), (110, 110)),
              "components": [{"type": "Image", "properties": {"sprite": "Art/UI/Circle", "color": "#3A3F5C"}}, {"type": "Button"}],
              "children": [{**image("Filled", rect((0, 0), (1, 1), (0, 0), (-12, -12)), "Art/UI/Circle", "#E2B243"), "active": False},
                           text("Star", "\u2605", full(), 64, "#FFFFFF")]} for i in range(1, 6)]
    content = {"name": "Content", "rect": rect((0, 0), (1, 1), (0, -50), (0, -100)), "children": [
        text("Heading", "Enjoying Vantrel Casino? Tell us how we are doing!", centre((0, 140), (880, 60)), 30, CREAM),
        {"name": "Stars", "rect": centre((0, 20), (700, 120)), "children": stars},
        button("RateUs", "RATE US", rect((0.5, 0), (0.5, 0), (0, 80), (420, 96)), "Art/UI/ButtonGreen", 38),
        {**button("Report", "TELL US WHAT WENT WRONG", rect((0.5, 0), (0.5, 0), (0, 80), (560, 96)), "Art/UI/ButtonGold", 32,
                  label_color="#3B2213"), "active": False}]}
    return popup("RateUsPopup", "RateUs", "RateUs", "RATE US", (1000, 620), [content])


def report_issue():
    base = "Canvas/Popups/ReportIssuePopup/PopupBG/Content/Panels/Report"
    issues = []
    for i in range(9):
        col, row = i % 3, i // 3
        path = f"{base}/IssueContainer/Issue{i}"
        issues.append({"name": f"Issue{i}", "active": False, "rect": centre((-400 + col * 400, 80 - row * 80), (380, 64)),
                       "components": [{"type": "Image", "properties": {"color": "#00000001"}},
                                      {"type": "Toggle", "properties": {"isOn": False},
                                       "refs": {"group": f"{base}/IssueContainer", "graphic": f"{path}/Background/Checkmark"}}],
                       "children": [image("Background", rect((0, 0.5), (0, 0.5), (30, 0), (48, 48)), "Art/UI/ToggleBox", children=[
                                        image("Checkmark", full(), "Art/UI/Checkmark")]),
                                    text("Label", "", rect((0, 0), (1, 1), (40, 0), (-80, 0)), 28, "#FFFFFF", False, "MiddleLeft")]})
    field = f"{base}/DescriptionField"
    report = {"name": "Report", "rect": full(), "children": [
        text("Text", "Select the issue(s) you are experiencing", centre((0, 170), (1100, 50)), 32, "#FFE49A"),
        {"name": "IssueContainer", "rect": centre((0, 0), (1200, 260)),
         "components": [{"type": "ToggleGroup", "properties": {"allowSwitchOff": True}}], "children": issues},
        {"name": "DescriptionField", "rect": centre((0, -180), (1100, 90)),
         "components": [{"type": "Image", "properties": {"sprite": "Art/UI/InputField", "imageType": "Sliced"}},
                        {"type": "InputField", "properties": {"characterLimit": 200},
                         "refs": {"textComponent": f"{field}/Text", "placeholder": f"{field}/Placeholder"}}],
         "children": [text("Placeholder", "Tell us more (optional)", rect((0, 0), (1, 1), (0, 0), (-40, 0)), 30, DIM, False, "MiddleLeft"),
                      text("Text", "", rect((0, 0), (1, 1), (0, 0), (-40, 0)), 30, "#FFFFFF", False, "MiddleLeft")]}]}
    content = {"name": "Content", "rect": rect((0, 0), (1, 1), (0, -50), (0, -100)), "children": [
        {"name": "Panels", "rect": rect((0, 0), (1, 1), (0, 60), (0, -120)), "children": [report]},
        button("Submit", "SUBMIT", rect((0.5, 0), (0.5, 0), (0, 70), (420, 96)), "Art/UI/ButtonGreen", 38)]}
    return popup("ReportIssuePopup", "Setting", "ReportIssue", "REPORT A PROBLEM", (1400, 820), [content])


def add_friend():
    field = "Canvas/Popups/AddFriendPopup/PopupBG/Content/Redeem/FriendCode"
    content = {"name": "Content", "rect": rect((0, 0), (1, 1), (0, -50), (0, -100)), "children": [
        image("Header2BG", centre((0, 220), (900, 70)), "Art/UI/Rounded", "#C9A24A40", sliced=True,
              children=[text("Text", "INVITE FRIENDS AND PLAY TOGETHER !!", full(), 36, "#FFE49A")]),
        text("YourCode", "YOUR REFERRAL CODE", centre((0, 140), (700, 44)), 30, DIM),
        button("Copy", None, centre((0, 70), (620, 90)), "Art/UI/Rounded", color="#12141F", children=[
            text("Code", "", rect((0, 0), (1, 1), (-60, 0), (-140, 0)), 46, "#FFFFFF"),
            image("CopyMark", rect((1, 0.5), (1, 0.5), (-60, 0), (100, 60)), "Art/UI/ButtonGold", sliced=True,
                  children=[text("Text", "COPY", full(), 26, "#3B2213")])]),
        button("WhatsApp", "WHATSAPP", centre((-330, -40), (300, 84)), "Art/UI/ButtonGreen", 30),
        button("FBShare", "FACEBOOK", centre((0, -40), (300, 84)), "Art/UI/ButtonBlue", 30),
        button("Share", "MORE", centre((330, -40), (300, 84)), "Art/UI/ButtonGold", 30, label_color="#3B2213"),
        {"name": "Redeem", "rect": centre((0, -170), (980, 100)), "children": [
            {"name": "FriendCode", "rect": rect((0, 0.5), (0, 0.5), (330, 0), (640, 84)),
             "components": [{"type": "Image", "properties": {"sprite": "Art/UI/InputField", "imageType": "Sliced"}},
                            {"type": "InputField", "properties": {"characterLimit": 16},
                             "refs": {"textComponent": f"{field}/Text", "placeholder": f"{field}/Placeholder"}}],
             "children": [text("Placeholder", "Enter a friend's code", rect((0, 0), (1, 1), (0, 0), (-40, 0)), 32, DIM, False, "MiddleLeft"),
                          text("Text", "", rect((0, 0), (1, 1), (0, 0), (-40, 0)), 32, "#FFFFFF", True, "MiddleLeft")]},
            button("Redeem", "REDEEM", rect((1, 0.5), (1, 0.5), (-160, 0), (300, 84)), "Art/UI/ButtonGreen", 32)]}]}
    return popup("AddFriendPopup", "AddFriendUI", "AddFriend", "INVITE FRIENDS", (1100, 720), [content])


def one_line(obj):
    return json.dumps(obj, ensure_ascii=False)


def replace_or_insert(lines, name, line, after_index):
    marker = '{"name": "' + name + '"'
    for i, existing in enumerate(lines):
        if existing.lstrip().startswith(marker):
            indent = existing[: len(existing) - len(existing.lstrip())]
            lines[i] = indent + line + ("," if existing.rstrip().endswith(",") else "") + "\n"
            return after_index
    indent = lines[after_index][: len(lines[after_index]) - len(lines[after_index].lstrip())]
    lines.insert(after_index + 1, indent + line + ",\n")
    return after_index + 1


def author_lobby(path, popups):
    lines = open(path).readlines()
    anchor = next(i for i, l in enumerate(lines) if l.lstrip().startswith('{"name": "AdBannerPopup"'))
    for p in popups:
        anchor = replace_or_insert(lines, p["name"], one_line(p), anchor)
    open(path, "w").writelines(lines)


def root_start(lines, name):
    """The line that opens the scene root `name`: its one line, or the "{" above its name when it is spread over
    several lines (as tools/gen_inbetween_scene.py writes its scene); None when the scene has no such root."""
    for i, l in enumerate(lines):
        if l.lstrip().startswith('{"name": "' + name + '"'):
            return i
        if l.strip() == '"name": "' + name + '",':
            return i - 1
    return None


def replace_spread(lines, start, obj):
    """Replaces the root object spread over several lines from `start` with `obj` laid out the same way."""
    indent = lines[start][: len(lines[start]) - len(lines[start].lstrip())]
    end = next(i for i in range(start + 1, len(lines)) if lines[i].rstrip() in (indent + "}", indent + "},"))
    laid = [indent + l + "\n" for l in json.dumps(obj, indent=1).split("\n")]
    if lines[end].rstrip().endswith(","):
        laid[-1] = laid[-1].rstrip("\n") + ",\n"
    lines[start:end + 1] = laid


def author_table(path, popups):
    canvas = {"name": "SocialCanvas", "tag": "Canvas", "rect": full(),
              "components": [{"type": "Canvas", "properties": {"sortOrder": 15}}], "children": popups}
    lines = open(path).readlines()
    start = root_start(lines, "SocialCanvas")
    if start is not None and lines[start].strip() == "{":
        replace_spread(lines, start, canvas)
    else:
        # Before the store's canvas, which closes the root list.
        replace_or_insert(lines, "SocialCanvas", one_line(canvas), root_start(lines, "StoreCanvas") - 1)
    open(path, "w").writelines(lines)


def main():
    extra = [globals()[n]() for n in ("rate_us", "report_issue", "add_friend") if n in globals()]
    author_lobby("assets/scenes/Lobby.json",
                 [lobby_settings(), link_account(), profile("Canvas/Popups", True)] + extra)
    for scene in ("assets/scenes/SixDice.json", "assets/scenes/DicePoker.json", "assets/scenes/Inbetween.json"):
        author_table(scene, [table_settings("SocialCanvas"), profile("SocialCanvas", False)])
    # The slot machine has no seats to open a profile from: its settings button opens the table settings.
    author_table("assets/scenes/SlotMachine.json", [table_settings("SocialCanvas")])


if __name__ == "__main__":
    sys.exit(main())
