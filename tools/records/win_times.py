#!/usr/bin/env python3
"""Plays each story's win headless, walking to every target along the navigation mesh as a
player would (no jumps), and prints the seconds it took and, for timed stories, the countdown
left (the countdown loses 0.9 a second at 60 frames a second). These are a clean, fast run's
figures; the star rules in content/records/ are set from them:
  three stars: within 1.5 x the clean time + 10 s (timed stories: the countdown left then),
  two stars:   within 3 x the clean time + 30 s, never under a fifth of the countdown,
values rounded by 5 s in the player's favour.
Usage: tools/records/win_times.py BUILD_DIR [STORY ...]"""
import json, os, re, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BIN = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ROOT + '/build', 'app/wildtrails')
scene = json.load(open(ROOT + '/content/scenes/Level.json'))
panel = [c for r in scene['objects'] if r['name'] == 'UI' for c in r['children'] if c['name'] == 'TutorialPanel'][0]
def tutorial(story):
    t = panel['children'][story - 1]
    texts = [c['TutorialString'] for c in t['components'] if c['type'] == 'TypewriterText'][0]
    s = ''
    for i, x in enumerate(texts):
        s += 'wait %r\n' % (0.8 + 0.1 * len(x) + 0.3)
        if i + 1 < len(texts): s += 'click TutorialNextButton\n'
    return s + 'wait 2.2\n'
tool = lambda n: 'click ChangeToolButton\nwait 1.3\n' * n
strike = lambda t: 'walk-to %s 90\nclick HitButton\nwait 1.3\n' % t
hunt = lambda t: strike(t) + strike(t)
pick = lambda i: 'walk-to %s 90\nclick PickUpButton\nwait 1.3\n' % i
s2 = tool(1) + ''.join(strike('Tree%d' % i) for i in range(1, 5)) + tool(1) + ''.join(strike('Rock%d' % i) for i in range(1, 4))
runs = {
 1: 'walk-to FinishZone 60\n',
 2: 'wait 1\n' + s2,
 3: 'wait 4\n' + tool(1) + hunt('Rabbit1') + hunt('Goat1') + hunt('Deer1'),
 4: ''.join('walk-to Sign%d 60\n' % i for i in range(1, 5)) + 'walk-to FinishZone 60\n',
 5: pick('Medicine1') + pick('Medicine2') + 'walk-to Destination 90\n',
 6: 'wait 4\n' + tool(1) + ''.join(hunt(x) for x in ['Rabbit2', 'Deer1', 'Goat1', 'Deer2', 'Rabbit1', 'Goat2']) + 'walk-to Destination 90\n',
 7: 'wait 1\n' + tool(1) + ''.join(strike('Tree%d' % i) for i in range(1, 6)) + tool(1) + ''.join(strike('Rock%d' % i) for i in range(1, 4)) + 'walk-to Destination 90\n',
 8: pick('Medicine1') + 'walk-to Destination 120\n',
 9: 'wait 4\n' + tool(1) + hunt('Rabbit1') + hunt('Goat1') + hunt('Rabbit2'),
 10: pick('Medicine3') + pick('Medicine2') + pick('Medicine1') + tool(1) + hunt('Goat1') + hunt('Rabbit1') + hunt('Deer1') + 'walk-to Destination 90\n',
}
# The countdowns the first run seeds: ["Story2Time", "float", 200].
seeds = ''.join(open(os.path.join(ROOT, 'content/progress', f)).read() for f in os.listdir(ROOT + '/content/progress'))
limits = {int(n): float(v) for n, v in re.findall(r'\["Story(\d+)Time", "float", ([0-9.]+)\]', seeds)}
for n in [int(a) for a in sys.argv[2:]] or sorted(runs):
    d = tempfile.mkdtemp(prefix='wt-win%d-' % n)
    open(d + '/play.txt', 'w').write(tutorial(n) + runs[n] + 'until-scene Complete 30\n')
    r = subprocess.run([BIN, '--headless', '--width', '1560', '--height', '720', '--story', str(n), '--data-dir', d + '/data', '--script', d + '/play.txt'], capture_output=True, text=True)
    if r.returncode != 0:
        print('story', n, 'did not finish:', r.stderr.strip()[-200:], flush=True)
        continue
    txt = open(d + '/data/progress.json').read()
    t = re.search(r'"LastWinTime"[^0-9]*([0-9.]+)', txt)
    st = re.search(r'"LastWinStars"[^0-9]*([0-9]+)', txt)
    secs = float(t.group(1)) if t else None
    left = limits[n] - 0.9 * secs if (secs and n in limits) else None
    print('story', n, 'seconds', secs, 'left', left, 'stars', st.group(1) if st else None, flush=True)
