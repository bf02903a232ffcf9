#!/usr/bin/env python3
"""Writes content/scenes/Records.json: the records screen, in the look of the other front-end
screens. Ten story rows and the lifetime counters are one pattern each, which is why it is
generated; story titles are taken from the story selection's cards so they never drift apart."""
import json
import pathlib
import sys

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"
HEADING = [1, 0.94, 0.82, 1]
GOLD = [1, 0.82, 0.3, 1]
BODY = [0.9, 0.9, 0.88, 1]
DIM = [0.68, 0.72, 0.7, 1]
WINDOW = [0.07, 0.09, 0.11, 0.88]
ROW = [1, 1, 1, 0.05]
ORANGE = [0.95, 0.58, 0.14, 1]

# Lifetime counters: the store key and what the player reads.
COUNTERS = [
    ("Rabbit", "Rabbits hunted"), ("Deer", "Deer hunted"), ("Goat", "Goats hunted"),
    ("Wood", "Wood gathered"), ("Rock", "Rock broken"), ("MedicineFound", "Medicine found"),
    ("MetresWalked", "Metres walked"), ("MetresSwum", "Metres swum"), ("LandminesTriggered", "Landmines set off"),
]
ROW_HEIGHT = 40


def rect(position, size, **extra):
    r = {"type": "UiRect", "position": position, "size": size}
    r.update(extra)
    return r


def text(value, size, color, align="left", bold=False):
    return {"type": "Text", "text": value, "fontSize": size, "bold": bold, "align": align,
            "verticalAlign": "middle", "color": color}


def label(name, position, size, value, font, color, align="left", bold=False):
    return {"name": name, "components": [rect(position, size), text(value, font, color, align, bold)]}


def story_titles():
    scene = json.loads((CONTENT / "scenes" / "SelectStory.json").read_text())
    canvas = next(o for o in scene["objects"] if o["name"] == "SelectCanvas")
    cards = next(c for c in canvas["children"] if c["name"] == "Cards")
    titles = []
    for card in cards["children"]:
        title = next(k for k in card["children"] if k["name"] == "Title")
        titles.append(next(c["text"] for c in title["components"] if c["type"] == "Text"))
    return titles


def story_table(titles):
    top = -ROW_HEIGHT * (len(titles) + 1) / 2
    rows = [{"name": "Header", "components": [rect([0, top], [700, ROW_HEIGHT])], "children": [
        label("Story", [-170, 0], [340, ROW_HEIGHT], "STORY", 18, DIM, bold=True),
        label("Stars", [95, 0], [130, ROW_HEIGHT], "STARS", 18, DIM, "center", True),
        label("Time", [210, 0], [130, ROW_HEIGHT], "BEST", 18, DIM, "center", True),
        label("Plays", [300, 0], [80, ROW_HEIGHT], "PLAYS", 18, DIM, "center", True)]}]
    for i, title in enumerate(titles):
        n = i + 1
        rows.append({"name": f"Story{n}", "components": [
            rect([0, top + ROW_HEIGHT * n], [700, ROW_HEIGHT - 4]),
            {"type": "Image", "shape": "rounded", "cornerRadius": 8, "color": ROW, "raycastTarget": False}],
            "children": [
                label("Name", [-170, 0], [340, ROW_HEIGHT], f"{n}. {title}", 20, BODY),
                label("Stars", [95, 0], [130, ROW_HEIGHT], "", 24, GOLD, "center"),
                label("Time", [210, 0], [100, ROW_HEIGHT], "", 20, BODY, "center", True),
                label("Plays", [300, 0], [80, ROW_HEIGHT], "", 20, BODY, "center")]})
    return {"name": "Stories", "components": [rect([-250, 0], [700, ROW_HEIGHT * (len(titles) + 1)])], "children": rows}


def counter_table():
    top = -ROW_HEIGHT * (len(COUNTERS) + 1) / 2
    rows = [label("Heading", [0, top], [400, ROW_HEIGHT], "ON ALL TRAILS", 18, DIM, "center", True)]
    for i, (key, name) in enumerate(COUNTERS):
        rows.append({"name": key, "components": [
            rect([0, top + ROW_HEIGHT * (i + 1)], [400, ROW_HEIGHT - 4]),
            {"type": "Image", "shape": "rounded", "cornerRadius": 8, "color": ROW, "raycastTarget": False}],
            "children": [
                label("Name", [-50, 0], [280, ROW_HEIGHT], name, 20, BODY),
                label("Value", [140, 0], [100, ROW_HEIGHT], "0", 22, GOLD, "right", True)]})
    return {"name": "Counters", "components": [rect([340, 0], [400, ROW_HEIGHT * (len(COUNTERS) + 1)])], "children": rows}


def scene():
    titles = story_titles()
    base = "RecordsCanvas/Window"
    manager = {"type": "RecordsManager",
               "StoryStars": [f"{base}/Stories/Story{n}/Stars" for n in range(1, len(titles) + 1)],
               "StoryTimes": [f"{base}/Stories/Story{n}/Time" for n in range(1, len(titles) + 1)],
               "StoryPlays": [f"{base}/Stories/Story{n}/Plays" for n in range(1, len(titles) + 1)],
               "CounterKeys": [key for key, _ in COUNTERS],
               "CounterValues": [f"{base}/Counters/{key}/Value" for key, _ in COUNTERS]}
    back = {"name": "BackButton", "components": [
        rect([0, -62], [300, 66], anchorMin=[0.5, 1], anchorMax=[0.5, 1]),
        {"type": "Image", "shape": "rounded", "cornerRadius": 20, "color": ORANGE},
        {"type": "Button", "onClick": [{"object": "RecordsManager", "component": "RecordsManager", "op": "BackButtonPressed"}]}],
        "children": [{"name": "Label", "components": [
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            text("BACK", 30, [1, 1, 1, 1], "center", True)]}]}
    canvas = {"name": "RecordsCanvas", "components": [{"type": "Canvas", "match": "fit"}], "children": [
        {"name": "Background", "components": [
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            {"type": "Image", "sprite": "pictures/menu.png", "raycastTarget": False}]},
        {"name": "Shade", "components": [
            {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            {"type": "Image", "color": [0.02, 0.03, 0.05, 0.55], "raycastTarget": False}]},
        {"name": "Heading", "components": [
            rect([0, 48], [1000, 60], anchorMin=[0.5, 0], anchorMax=[0.5, 0]),
            text("RECORDS", 44, HEADING, "center", True)]},
        {"name": "Window", "components": [rect([0, -6], [1220, 490]),
                                          {"type": "Panel", "color": WINDOW, "cornerRadius": 26}],
         "children": [story_table(titles), counter_table()]},
        back]}
    return {"objects": [{"name": "RecordsManager", "components": [manager]}, canvas]}


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else CONTENT / "scenes" / "Records.json"
    out.write_text(json.dumps(scene(), indent=1, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
