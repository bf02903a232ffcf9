#!/usr/bin/env python3
"""Writes content/scenes/Survival.json from the level scene content/scenes/Level.json.

The survival mode plays on the level's island with the level's player, camera, HUD, minimap,
pause, store and quality adaptation. This keeps one source for all of those: it takes the level
scene, drops what only the stories use (their containers and tutorials), switches the story
controller off (the world's contacts still raise its counters) and adds the run, its clock and
light, its HUD rows and its end panel. Island life (wildlife, regrowth, landmines) is one
template line in the survival additions below.

Run after generate_level.py; --check compares instead of writing (exit 1 when out of date).
"""
import argparse
import copy
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
sys.path.insert(0, os.path.join(HERE, "..", "level"))
from generate_level import dump_scene  # noqa: E402  one scene layout for both files

HOME = [-40, 1.925, 45]   # the first story's clearing by the cottage: home
HOME_Y_ANGLE = 54
# A drinking place on the lake's shore, marked on the minimap: the nearest to home.
SPRING = {"name": "Spring", "position": [-10.5, 0.98, 17],
          "components": [{"type": "MinimapMarker", "color": [0.3, 0.72, 0.98, 1], "size": 10, "shape": "circle"}]}
BOAT = {"template": "templates/story/boat.json", "name": "Boat", "position": [42, 0, 10]}
# Where the goals lead, on the minimap: home (wood is brought there) and the boat's landing.
HOME_MARKER = {"type": "MinimapMarker", "color": [1, 0.85, 0.1, 1], "size": 12, "shape": "square"}
LANDING = {"name": "Landing", "position": [42, 0, 10],
           "components": [{"type": "MinimapMarker", "color": [0.62, 0.4, 0.22, 1], "size": 10, "shape": "square"}]}
ISLAND_LIFE = {"template": "templates/survival/island_life.json", "name": "IslandLife"}

PANEL = [0.07, 0.09, 0.11, 0.72]
WHITE = [1, 1, 1, 1]


def rect(anchor, pivot, position, size, anchor_max=None):
    return {"type": "UiRect", "anchorMin": anchor, "anchorMax": anchor_max or anchor, "pivot": pivot,
            "position": position, "size": size}


def text(name, r, value, size, bold=False, align="left", color=WHITE, wrap=False, valign="middle"):
    """A text of the scene's own words, shown through the player's language."""
    return {"name": name, "components": [r, {"type": "Text", "text": value, "fontSize": size, "color": color,
                                             "align": align, "verticalAlign": valign, "wrap": wrap, "bold": bold}]}


def built_text(name, r, size, **style):
    """A text the run writes, already in the player's language: empty until then."""
    t = text(name, r, "", size, **style)
    t["components"][1]["localized"] = False
    return t


def bar_row(name, label, colour, y):
    """A need's row: its name, then a rounded bar filled from the left, as the level's energy bar."""
    left = [0, 0]
    return {"name": name + "Bar", "components": [rect(left, [0, 0.5], [0, y], [396, 26])], "children": [
        text("Label", rect([0, 0.5], [0, 0.5], [12, 0], [96, 26]), label, 18, bold=True),
        {"name": "Back", "components": [rect([0, 0.5], [0, 0.5], [110, 0], [276, 16]),
                                        {"type": "Image", "color": [0.2, 0.22, 0.25, 1], "shape": "rounded",
                                         "cornerRadius": 8, "raycastTarget": False}]},
        {"name": "Fill", "components": [rect([0, 0.5], [0, 0.5], [110, 0], [276, 16]),
                                        {"type": "Image", "color": colour, "shape": "rounded", "cornerRadius": 8,
                                         "fillMethod": "horizontal", "fillAmount": 1.0, "raycastTarget": False}]},
    ]}


def needs_panel():
    rows = [("Health", "Health", [0.88, 0.28, 0.26, 1]), ("Hunger", "Hunger", [0.95, 0.62, 0.2, 1]),
            ("Thirst", "Thirst", [0.3, 0.72, 0.98, 1]), ("Energy", "Energy", [0.58, 0.86, 0.3, 1])]
    children = [built_text("DayText", rect([0, 0], [0, 0], [12, 6], [190, 32]), 24, bold=True, color=[1, 0.9, 0.62, 1]),
                built_text("ScoreText", rect([1, 0], [1, 0], [-12, 6], [190, 32]), 24, bold=True, align="right")]
    children += [bar_row(n, label, c, 56 + i * 28) for i, (n, label, c) in enumerate(rows)]
    return {"name": "SurvivalNeeds", "components": [rect([0.5, 0], [0.5, 0], [0, 16], [396, 172]),
                                                    {"type": "Panel", "color": PANEL, "cornerRadius": 14}],
            "children": children}


def goal_panel():
    return {"name": "SurvivalGoal", "components": [rect([0, 0], [0, 0], [16, 134], [394, 56]),
                                                   {"type": "Panel", "color": PANEL, "cornerRadius": 14}],
            "children": [built_text("GoalText", rect([0, 0], [0, 0], [14, 0], [370, 56]), 19, bold=True,
                                    color=[1, 0.94, 0.82, 1], wrap=True)]}


def button(name, label, colour, y, op):
    return {"name": name, "components": [
        rect([0.5, 1], [0.5, 0.5], [0, y], [300, 68]),
        {"type": "Image", "color": colour, "shape": "rounded", "cornerRadius": 16, "raycastTarget": True},
        {"type": "Button", "onClick": [{"object": "GameManager", "component": "SurvivalEnd", "op": op}]}],
        "children": [text("Label", {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                    "position": [0, 0], "size": [0, 0]}, label, 30, bold=True, align="center")]}


def end_panel():
    top = [0.5, 0]
    box = {"name": "Box", "components": [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [680, 600]),
                                         {"type": "Panel", "color": [0.08, 0.1, 0.13, 0.95], "cornerRadius": 20}],
           "children": [
               text("Title", rect(top, [0.5, 0], [0, 20], [600, 56]), "The run is over", 42, bold=True, align="center"),
               built_text("DaysText", rect(top, [0.5, 0], [0, 84], [600, 36]), 26, align="center"),
               built_text("ScoreText", rect(top, [0.5, 0], [0, 122], [600, 36]), 26, bold=True, align="center",
                    color=[1, 0.84, 0.32, 1]),
               built_text("CauseText", rect(top, [0.5, 0], [0, 160], [600, 36]), 26, align="center",
                    color=[1, 0.6, 0.52, 1]),
               text("BestRunsTitle", rect(top, [0.5, 0], [0, 204], [600, 30]), "Best runs", 22, bold=True,
                    align="center", color=[0.8, 0.86, 0.94, 1]),
               built_text("BestRunsText", rect(top, [0.5, 0], [0, 236], [520, 228]), 17, color=[0.92, 0.92, 0.9, 1],
                    wrap=True, valign="top"),
               button("ReplayButton", "Replay", [0.85, 0.55, 0.15, 1], -96, "ReplayPressed"),
               button("MenuButton", "Main menu", [0.3, 0.42, 0.7, 1], -20, "MenuPressed"),
           ]}
    box["children"][-2]["components"][0]["position"] = [-160, -52]
    box["children"][-1]["components"][0]["position"] = [160, -52]
    for b in box["children"][-2:]:
        b["components"][0]["size"] = [280, 68]
    return {"name": "SurvivalEndPanel", "active": False, "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "position": [0, 0],
         "size": [0, 0]},
        {"type": "Panel", "color": [0, 0, 0, 0.55], "cornerRadius": 0}], "children": [box]}


def child(o, name):
    for c in o.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(f"{o['name']} has no child {name}")


def component(o, kind):
    for c in o["components"]:
        if c["type"] == kind:
            return c
    raise KeyError(f"{o['name']} has no {kind}")


STORY_ONLY_FIELDS = ["TutorialPanel", "TutotialPanelBackgroundImage", "StoryContainer", "PlayerSpawnPoint",
                     "PlayerYAngle", "DestinationLevel5", "DestinationLevel6", "DestinationLevel7",
                     "DestinationLevel8", "DestinationLevel10"]


def survival_scene(level):
    scene = copy.deepcopy(level)
    objects = {o["name"]: o for o in scene["objects"]}
    manager, ui, world = objects["GameManager"], objects["UI"], objects["World"]

    story = component(manager, "LevelManager")
    for f in STORY_ONLY_FIELDS:
        story.pop(f, None)
    story["enabled"] = False
    story["CurrentStory"] = -1  # no story's plays or records are touched by a survival run
    manager["components"].append({
        "type": "SurvivalRun", "tuning": "survival/run.json", "Home": "World/Survival/Home",
        "HomeYAngle": HOME_Y_ANGLE,
        "HealthFill": "UI/HUD/SurvivalNeeds/HealthBar/Fill", "HungerFill": "UI/HUD/SurvivalNeeds/HungerBar/Fill",
        "ThirstFill": "UI/HUD/SurvivalNeeds/ThirstBar/Fill", "EnergyFill": "UI/HUD/SurvivalNeeds/EnergyBar/Fill",
        "DayText": "UI/HUD/SurvivalNeeds/DayText", "GoalText": "UI/HUD/SurvivalGoal/GoalText",
        "ScoreText": "UI/HUD/SurvivalNeeds/ScoreText", "End": "GameManager"})
    manager["components"].append({
        "type": "SurvivalEnd", "Panel": "UI/SurvivalEndPanel", "DaysText": "UI/SurvivalEndPanel/Box/DaysText",
        "ScoreText": "UI/SurvivalEndPanel/Box/ScoreText", "CauseText": "UI/SurvivalEndPanel/Box/CauseText",
        "BestRunsText": "UI/SurvivalEndPanel/Box/BestRunsText"})

    hud = child(ui, "HUD")
    for name in ["CollectionContainer", "HuntedContainer", "MedicineContainer", "TimeContainer", "EnergyBar"]:
        child(hud, name)["active"] = False  # the story's rows; the run shows its own
    hud["children"].insert(hud["children"].index(child(hud, "EnergyBar")) + 1, needs_panel())
    hud["children"].insert(hud["children"].index(child(hud, "Counters")) + 1, goal_panel())
    ui["children"].remove(child(ui, "TutorialPanel"))
    replay = child(child(child(ui, "PauseContainer"), "Box"), "ReplayButton")
    component(replay, "Button")["onClick"] = [{"object": "GameManager", "component": "SurvivalEnd",
                                               "op": "ReplayPressed"}]
    ui["children"].append(end_panel())

    component(child(world, "Sun"), "Sun")  # the light the island's day drives
    child(world, "Sun")["components"].append({"type": "IslandLight", "tuning": "survival/day.json"})
    world["children"].remove(child(world, "Stories"))
    world["children"].append({"name": "Survival", "children": [
        {"name": "Home", "position": HOME, "components": [HOME_MARKER]}, SPRING, BOAT, LANDING, ISLAND_LIFE]})

    scene["objects"].insert(1, {"name": "SurvivalClock", "components": [
        {"type": "SurvivalClock", "tuning": "survival/day.json"}]})
    return scene


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--content", default=CONTENT, help="the content folder")
    ap.add_argument("--check", action="store_true", help="compare with the file instead of writing it")
    args = ap.parse_args(argv)
    with open(os.path.join(args.content, "scenes", "Level.json")) as f:
        level = json.load(f)
    data = dump_scene(survival_scene(level))
    path = os.path.join(args.content, "scenes", "Survival.json")
    if args.check:
        old = open(path).read() if os.path.exists(path) else None
        if old != data:
            print("make_survival_scene: out of date: scenes/Survival.json", file=sys.stderr)
            return 1
        return 0
    with open(path, "w") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
