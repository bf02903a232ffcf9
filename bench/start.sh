#!/usr/bin/env bash
# How fast the game starts and how much memory it holds, side by side with a bare window (an SDL
# window, a GLES 3 context, one clear, quit: bench/bare_window.cpp). Run by hand, not by CI:
#   bench/start.sh [PAIRS]        (default 9 pairs; medians; WT_START_BUILD_DIR picks the build)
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

WT_GAME="$build/app/wildtrails" WT_BARE="$build/bench/bare_window" WT_WORK="$work" WT_DISPLAY="$display" \
  WT_PAIRS="$pairs" python3 - <<'PY'
import json, os, statistics, subprocess, time

game, bare, work = os.environ["WT_GAME"], os.environ["WT_BARE"], os.environ["WT_WORK"]
pairs = int(os.environ["WT_PAIRS"])
quiet = dict(os.environ, SDL_AUDIODRIVER="dummy")
xvfb = dict(quiet, DISPLAY=os.environ["WT_DISPLAY"])
xvfb.pop("SDL_VIDEODRIVER", None)
offscreen = dict(quiet, SDL_VIDEODRIVER="offscreen")
runs = 0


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


def paired(a, b, n):
    """Medians of n paired runs of two callables returning (seconds, MiB); order alternates."""
    first, second = [], []
    for i in range(n):
        if i % 2 == 0:
            first.append(a()); second.append(b())
        else:
            second.append(b()); first.append(a())
    med = lambda xs, k: statistics.median(x[k] for x in xs)
    return (med(first, 0), med(first, 1)), (med(second, 0), med(second, 1))


def add(*row):
    print(f"{row[0]:52} {row[1]:>10} {row[2]:>17} {row[3]:>14}", flush=True)


print(f"{'':52} {'game':>10} {'floor':>17} {'ratio':>14}", flush=True)
game_dir = data_dir("game")
# The story the click opens must be unlocked. One start beforehand, so that every measured start
# finds what a previous start leaves behind (the progress store, any shader caches): the start
# a player sees every day after the first.
run([game, "--headless", "--no-ads", "--data-dir", game_dir, "--scene", "Menu",
     "--script", script("unlock", "frames 2\npref-set Story6Locked int 0\nframes 1\n")], quiet)
run([game, "--offscreen", "--no-ads", "--data-dir", game_dir, "--frames", "2"], offscreen)
run([game, "--no-ads", "--data-dir", game_dir, "--frames", "2"], xvfb)

for label, env, flag in (("Xvfb", xvfb, []), ("--offscreen", offscreen, ["--offscreen"])):
    (gs, gm), (bs, bm) = paired(
        lambda: run([game, *flag, "--no-ads", "--data-dir", game_dir, "--frames", "2"], env),
        lambda: run([bare], env), pairs)
    add(f"start -> 2 frames -> quit, {label}", f"{gs:.3f} s", f"{bs:.3f} s", f"{gs / bs:.2f}x")
    add(f"  peak memory, {label}", f"{gm:.0f} MiB", f"{bm:.0f} MiB", f"{gm / bm:.2f}x")

# Nothing cached anywhere: a fresh data folder and the driver's own cache turned off.
def first_ever():
    fresh = data_dir(f"fresh{time.perf_counter_ns()}")
    return run([game, "--offscreen", "--no-ads", "--data-dir", fresh, "--frames", "2"],
               dict(offscreen, MESA_SHADER_CACHE_DISABLE="true"))
(fs, fm), (bs, _) = paired(first_ever, lambda: run([bare], offscreen), max(3, pairs // 3))
add("first start ever (no caches), --offscreen", f"{fs:.3f} s", f"{bs:.3f} s", f"{fs / bs:.2f}x")

menu = [run([game, "--offscreen", "--no-ads", "--data-dir", game_dir, "--scene", "Menu", "--frames", "60"],
            offscreen)[1] for _ in range(2)]
add("peak memory at the menu, --offscreen", f"{statistics.median(menu):.0f} MiB", "", "target <= 150")

high_dir = data_dir("high")
run([game, "--headless", "--no-ads", "--data-dir", high_dir, "--scene", "Menu",
     "--script", script("high", "frames 2\npref-set quality int 2\nframes 1\n")], quiet)
level = [run([game, "--offscreen", "--no-ads", "--data-dir", high_dir, "--story", "6", "--frames", "120"],
             offscreen)[1] for _ in range(2)]
add("peak memory, story 6 at High, 120 frames, --offscreen", f"{statistics.median(level):.0f} MiB", "",
             "target <= 250")

trace = os.path.join(work, "trace.jsonl")
menu_click = script("menu", "until-scene Menu 20\nclick PlayButton\nquit\n")
clicks = [watched([game, "--no-ads", "--data-dir", game_dir, "--script", menu_click], xvfb, trace,
                  [("click", "object", "PlayButton")])[0] for _ in range(max(3, pairs // 3))]
c = statistics.median(clicks)
add("launch -> menu takes a click, Xvfb", f"{c:.3f} s", "6.000 s designed", f"+{c - 6.0:.3f} s")

story = script("story", "wait 1.1\nclick StoryButton6\nuntil-scene Level 20\n")
waits = []
for _ in range(max(3, pairs // 3)):
    click, first = watched([game, "--no-ads", "--data-dir", game_dir, "--scene", "SelectStory", "--script", story],
                           xvfb, trace, [("click", "object", "StoryButton6"), ("quit", None, None)])
    waits.append(first - click)
w = statistics.median(waits)
add("story click -> level's first frame, Xvfb", f"{w:.3f} s", "1.900 s designed", f"+{w - 1.9:.3f} s")

print(f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}; {pairs} pairs; medians")
PY
