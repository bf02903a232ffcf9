#!/usr/bin/env bash
# How fast the game starts and how much memory it holds, side by side with a bare window (an SDL
# window, a GLES 3 context, one clear, quit: bench/bare_window.cpp). Run by hand, not by CI:
#   bench/start.sh [PAIRS]        (default 9 pairs; medians; WT_START_BUILD_DIR picks the build)
# WT_START_OTHER_DIR names a second build of the game (an older commit's, say), built by hand:
# each figure then has a row for it, measured in turns with the first so that both see the
# same load.
# Prints one table: start to the first frames and quit under Xvfb and with --offscreen, with the
# ratio to the bare window; peak memory at the menu and in a level at High; launch to the menu
# taking a click, and a story click to the level's first frame, against their designed waits.
# Pairs alternate which program goes first, so that a load spike on this shared machine falls
# on both sides. The load average is printed with the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-9}
build=${WT_START_BUILD_DIR:-build-start}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target wildtrails bare_window -j 6 >/dev/null
other=${WT_START_OTHER_DIR:-}
if [[ -n "$other" && ! -x "$other/app/wildtrails" ]]; then
  echo "start.sh: no game at $other/app/wildtrails (build its wildtrails target)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/wt-start-bench.XXXXXX)
xvfb_pid=""
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# One X server for the whole run: starting it is no part of either program's start.
display=""
for n in $(seq 91 140); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=":$n"; break; fi
done
if [[ -z "$display" ]] || ! command -v Xvfb >/dev/null; then
  echo "start.sh: no free X display or no Xvfb (scripts/setup.sh --test installs it)" >&2
  exit 1
fi
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done

WT_GAME="$build/app/wildtrails" WT_OTHER="${other:+$other/app/wildtrails}" WT_BARE="$build/bench/bare_window" WT_WORK="$work" WT_DISPLAY="$display" \
  WT_PAIRS="$pairs" python3 - <<'PY'
import json, os, statistics, subprocess, time

game, bare, work = os.environ["WT_GAME"], os.environ["WT_BARE"], os.environ["WT_WORK"]
other = os.environ.get("WT_OTHER", "")
pairs = int(os.environ["WT_PAIRS"])
quiet = dict(os.environ, SDL_AUDIODRIVER="dummy")
xvfb = dict(quiet, DISPLAY=os.environ["WT_DISPLAY"])
xvfb.pop("SDL_VIDEODRIVER", None)
offscreen = dict(quiet, SDL_VIDEODRIVER="offscreen")


def data_dir(name):
    path = os.path.join(work, name)
    os.makedirs(path, exist_ok=True)
    return path


def run(argv, env):
    """Wall seconds and peak resident MiB of one run of a program."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit(f"start.sh: {' '.join(argv)} ended with {child.returncode}")
    return seconds, usage.ru_maxrss / 1024.0


def script(name, text):
    path = os.path.join(work, name + ".txt")
    with open(path, "w") as f:
        f.write(text)
    return path


def watched(argv, env, trace, marks):
    """Wall seconds from launch to the first trace line matching each mark (event, field, value)."""
    if os.path.exists(trace):
        os.remove(trace)
    start = time.perf_counter()
    child = subprocess.Popen(argv + ["--trace", trace], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    seen, done, offset, pending = {}, False, 0, ""
    while not done:
        done = child.poll() is not None
        now = time.perf_counter() - start
        try:
            with open(trace) as f:
                f.seek(offset)
                chunk = f.read()
                offset = f.tell()
        except FileNotFoundError:
            chunk = ""
        pending += chunk
        *lines, pending = pending.split("\n")
        for line in lines:
            event = json.loads(line)
            for mark in marks:
                name, field, value = mark
                if mark not in seen and event["event"] == name and (field is None or event.get(field) == value):
                    seen[mark] = now
        time.sleep(0.002)
    if child.returncode != 0 or len(seen) != len(marks):
        raise SystemExit(f"start.sh: {' '.join(argv)} ended with {child.returncode}, saw {list(seen)}")
    return [seen[m] for m in marks]


def in_turns(runs, n):
    """Medians of n rounds of callables returning tuples of figures; each round starts with the
    next one, so that a load spike on this shared machine falls on all of them alike."""
    results = [[] for _ in runs]
    for i in range(n):
        for k in range(len(runs)):
            j = (i + k) % len(runs)
            results[j].append(runs[j]())
    return [tuple(statistics.median(r[f] for r in rs) for f in range(len(rs[0]))) for rs in results]


def add(*row):
    print(f"{row[0]:52} {row[1]:>10} {row[2]:>17} {row[3]:>14}", flush=True)


# The games measured: this build, and the other one when given (its rows are marked "other").
games = [("", game, data_dir("game"))] + ([("  other: ", other, data_dir("other"))] if other else [])

print(f"{'':52} {'game':>10} {'floor':>17} {'ratio':>14}", flush=True)
# The story the click opens must be unlocked. One start beforehand, so that every measured start
# finds what a previous start leaves behind (the progress store, any shader caches): the start
# a player sees every day after the first.
for _, program, folder in games:
    run([program, "--headless", "--no-ads", "--data-dir", folder, "--scene", "Menu",
         "--script", script("unlock", "frames 2\npref-set Story6Locked int 0\nframes 1\n")], quiet)
    run([program, "--offscreen", "--no-ads", "--data-dir", folder, "--frames", "2"], offscreen)
    run([program, "--no-ads", "--data-dir", folder, "--frames", "2"], xvfb)


def two_frames(program, folder, flag, env):
    return lambda: run([program, *flag, "--no-ads", "--data-dir", folder, "--frames", "2"], env)


for label, env, flag in (("Xvfb", xvfb, []), ("--offscreen", offscreen, ["--offscreen"])):
    *measured, (bs, bm) = in_turns([two_frames(p, d, flag, env) for _, p, d in games] + [lambda: run([bare], env)],
                                   pairs)
    for (mark, _, _), (gs, gm) in zip(games, measured):
        add(f"{mark}start -> 2 frames -> quit, {label}", f"{gs:.3f} s", f"{bs:.3f} s", f"{gs / bs:.2f}x")
    for (mark, _, _), (gs, gm) in zip(games, measured):
        add(f"{mark}  peak memory, {label}", f"{gm:.0f} MiB", f"{bm:.0f} MiB", f"{gm / bm:.2f}x")


# Nothing cached anywhere: a fresh data folder and the driver's own cache turned off.
def first_ever(program):
    def once():
        fresh = data_dir(f"fresh{time.perf_counter_ns()}")
        return run([program, "--offscreen", "--no-ads", "--data-dir", fresh, "--frames", "2"],
                   dict(offscreen, MESA_SHADER_CACHE_DISABLE="true"))
    return once


*measured, (bs, _) = in_turns([first_ever(p) for _, p, _ in games] + [lambda: run([bare], offscreen)],
                              max(3, pairs // 3))
for (mark, _, _), (fs, _) in zip(games, measured):
    add(f"{mark}first start ever (no caches), --offscreen", f"{fs:.3f} s", f"{bs:.3f} s", f"{fs / bs:.2f}x")

menus = in_turns([lambda p=p, d=d: run([p, "--offscreen", "--no-ads", "--data-dir", d, "--scene", "Menu",
                                        "--frames", "60"], offscreen) for _, p, d in games], 2)
for (mark, _, _), (_, mib) in zip(games, menus):
    add(f"{mark}peak memory at the menu, --offscreen", f"{mib:.0f} MiB", "", "target <= 150")

levels = []
for mark, program, _ in games:
    high_dir = data_dir("high" + str(len(levels)))
    run([program, "--headless", "--no-ads", "--data-dir", high_dir, "--scene", "Menu",
         "--script", script("high", "frames 2\npref-set quality int 2\nframes 1\n")], quiet)
    levels.append(lambda p=program, d=high_dir: run([p, "--offscreen", "--no-ads", "--data-dir", d, "--story", "6",
                                                     "--frames", "120"], offscreen))
for (mark, _, _), (_, mib) in zip(games, in_turns(levels, 2)):
    add(f"{mark}peak memory, story 6 at High, 120 frames, --offscreen", f"{mib:.0f} MiB", "", "target <= 250")

trace = os.path.join(work, "trace.jsonl")
menu_click = script("menu", "until-scene Menu 20\nclick PlayButton\nquit\n")
clicks = in_turns([lambda p=p, d=d: tuple(watched([p, "--no-ads", "--data-dir", d, "--script", menu_click], xvfb,
                                                  trace, [("click", "object", "PlayButton")]))
                   for _, p, d in games], max(3, pairs // 3))
for (mark, _, _), (c,) in zip(games, clicks):
    add(f"{mark}launch -> menu takes a click, Xvfb", f"{c:.3f} s", "6.000 s designed", f"+{c - 6.0:.3f} s")

story = script("story", "wait 1.1\nclick StoryButton6\nuntil-scene Level 20\n")


def story_wait(program, folder):
    click, first = watched([program, "--no-ads", "--data-dir", folder, "--scene", "SelectStory", "--script", story],
                           xvfb, trace, [("click", "object", "StoryButton6"), ("quit", None, None)])
    return (first - click,)


waits = in_turns([lambda p=p, d=d: story_wait(p, d) for _, p, d in games], max(3, pairs // 3))
for (mark, _, _), (w,) in zip(games, waits):
    add(f"{mark}story click -> level's first frame, Xvfb", f"{w:.3f} s", "1.900 s designed", f"+{w - 1.9:.3f} s")

print(f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}; {pairs} pairs; medians")
PY
