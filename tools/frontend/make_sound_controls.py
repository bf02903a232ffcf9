#!/usr/bin/env python3
"""Writes content/templates/frontend/SoundControls.json: the persistent sound settings and
key-binding panels, in the look of the other front-end panels. The binding table has one row
per action and three slot buttons per row, which is why it is generated."""
import json
import pathlib
import sys

ROOT = "SoundControls"
HEADING = [1, 0.93, 0.8, 1]
BODY = [0.85, 0.88, 0.85, 1]
WINDOW = [0.09, 0.12, 0.11, 0.96]
KEY = [0.22, 0.34, 0.3, 1]
KEY_PRESSED = [0.16, 0.25, 0.22, 1]
ORANGE = [0.95, 0.58, 0.14, 1]
CLOSE = [0.75, 0.2, 0.2, 1]

# Action names as the input bindings know them, with what the player reads.
ACTIONS = [
    ("MoveForward", "Move forward"), ("MoveBackward", "Move back"), ("TurnLeft", "Turn left"),
    ("TurnRight", "Turn right"), ("Hit", "Hit"), ("ChangeTool", "Change tool"), ("PickUp", "Pick up"),
    ("Pause", "Pause"), ("Back", "Back / close"),
]


def rect(position, size, **extra):
    r = {"type": "UiRect", "position": position, "size": size}
    r.update(extra)
    return r


def text(name, position, size, value, font, **style):
    t = {"type": "Text", "text": value, "fontSize": font, "align": style.pop("align", "center"),
         "verticalAlign": "middle"}
    t.update(style)
    return {"name": name, "components": [rect(position, size), t]}


def op(component, name, arg=None):
    o = {"object": ROOT, "component": component, "op": name}
    if arg is not None:
        o["arg"] = arg
    return o


def button(name, position, size, label, font, listener, color=KEY, shortcut=None, **flags):
    b = {"type": "Button", "onClick": [listener], "normalColor": color, "pressedColor": KEY_PRESSED}
    if shortcut:
        b["shortcut"] = shortcut
    b.update(flags)
    return {"name": name, "components": [rect(position, size), {"type": "Image", "shape": "rounded", "cornerRadius": 14}, b],
            "children": [{"name": "Label", "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                {"type": "Text", "text": label, "fontSize": font, "bold": True, "align": "center", "verticalAlign": "middle"}]}]}


def shade(name, window):
    return {"name": name, "active": False, "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Panel", "color": [0, 0, 0, 0.6], "shape": "rect"}], "children": [window]}


def volume_row(label, y, key, step_op, slider, value_text, minus_keys, plus_keys):
    return [
        text(label + "Label", [-200, y], [200, 44], label.upper(), 26, bold=True, align="left", color=HEADING),
        button(label + "Down", [-70, y], [56, 56], "-", 34, op("SoundSettings", step_op, -1), shortcut=minus_keys),
        {"name": slider, "components": [rect([80, y], [230, 40]), {"type": "Slider", "stepSize": 0.05}]},
        button(label + "Up", [230, y], [56, 56], "+", 34, op("SoundSettings", step_op, 1), shortcut=plus_keys),
        text(value_text, [320, y], [110, 44], "100 %", 26, bold=True, color=BODY),
    ]


def sound_panel():
    w = {"name": "Window", "components": [rect([0, 0], [720, 480]), {"type": "Panel", "color": WINDOW, "cornerRadius": 22}],
         "children": [
             text("Heading", [0, -190], [640, 50], "SOUND AND CONTROLS", 36, bold=True, color=HEADING),
             *volume_row("Music", -100, "MusicVolume", "MusicStepPressed", "MusicSlider", "MusicValue",
                         "Left Pad_Left", "Right Pad_Right"),
             *volume_row("Effects", -20, "EffectsVolume", "EffectsStepPressed", "EffectsSlider", "EffectsValue",
                         "Down Pad_Down", "Up Pad_Up"),
             button("MuteButton", [-150, 80], [260, 70], "MUTE", 28, op("SoundSettings", "MuteButtonPressed"),
                    shortcut="M Pad_Y"),
             button("ControlsButton", [150, 80], [260, 70], "CONTROLS", 28, op("ControlSettings", "OpenButtonPressed"),
                    shortcut="C Pad_X"),
             text("KeysHint", [0, 150], [660, 30], "Arrows or d-pad change the volumes - M mutes - C opens the controls",
                  18, color=BODY),
             button("CloseButton", [0, 200], [260, 60], "CLOSE", 26, op("SoundSettings", "CloseButtonPressed"),
                    color=ORANGE, shortcut="Pad_B", backKey=True),
         ]}
    return shade("SoundPanel", w)


def controls_panel():
    rows = []
    slot_paths = []
    top = -215
    for i, (action, label) in enumerate(ACTIONS):
        y = top + 50 + i * 38
        rows.append(text("Action%d" % i, [-250, y], [230, 36], label, 22, align="left", color=BODY))
        for s, x in enumerate([-40, 110, 260]):
            name = "Slot%d_%d" % (i, s)
            b = button(name, [x, y], [140, 32], "-", 20, op("ControlSettings", "SlotButtonPressed", i * 3 + s))
            rows.append(b)
            slot_paths.append("%s/ControlsPanel/Window/%s/Label" % (ROOT, name))
    w = {"name": "Window", "components": [rect([0, 0], [760, 600]), {"type": "Panel", "color": WINDOW, "cornerRadius": 22}],
         "children": [
             text("Heading", [0, -262], [680, 46], "CONTROLS", 34, bold=True, color=HEADING),
             text("KeyboardHeading", [-40, -215], [150, 30], "KEY", 18, bold=True, color=HEADING),
             text("SecondHeading", [110, -215], [150, 30], "OTHER KEY", 18, bold=True, color=HEADING),
             text("PadHeading", [260, -215], [150, 30], "CONTROLLER", 18, bold=True, color=HEADING),
             *rows,
             text("Hint", [0, 182], [700, 28], "Choose a slot, then press the key or button for it", 18, color=BODY),
             text("Conflict", [0, 212], [700, 28], "Marked keys do two things: change one of them", 18, bold=True,
                  color=[1, 0.42, 0.36, 1]),
             button("ResetButton", [-150, 262], [260, 56], "DEFAULTS", 24, op("ControlSettings", "ResetButtonPressed"),
                    shortcut="R Pad_Y"),
             button("CloseButton", [150, 262], [260, 56], "CLOSE", 24, op("ControlSettings", "CloseButtonPressed"),
                    color=ORANGE, shortcut="Pad_B", backKey=True),
         ]}
    return shade("ControlsPanel", w), slot_paths


def main():
    controls, slots = controls_panel()
    root = {"name": ROOT, "components": [
        {"type": "Canvas", "sortOrder": 45},
        {"type": "SoundSettings", "Panel": ROOT + "/SoundPanel",
         "MusicSlider": ROOT + "/SoundPanel/Window/MusicSlider",
         "EffectsSlider": ROOT + "/SoundPanel/Window/EffectsSlider",
         "MusicValueText": ROOT + "/SoundPanel/Window/MusicValue",
         "EffectsValueText": ROOT + "/SoundPanel/Window/EffectsValue",
         "MuteText": ROOT + "/SoundPanel/Window/MuteButton/Label"},
        {"type": "ControlSettings", "Panel": ROOT + "/ControlsPanel", "SlotTexts": slots,
         "ConflictText": ROOT + "/ControlsPanel/Window/Conflict", "HintText": ROOT + "/ControlsPanel/Window/Hint"}],
        "children": [sound_panel(), controls]}
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parents[2] / "content/templates/frontend/SoundControls.json")
    out.write_text(json.dumps({"objects": [root]}, indent=1) + "\n")


if __name__ == "__main__":
    main()
