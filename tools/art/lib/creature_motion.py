"""Clip poses of the four-legged creatures, as functions of time.

Every function returns a pose: {bone: (pitch, yaw, roll) degrees, "Root.loc": (x, y, z)}.
Pitch is about the creature's right axis (positive lifts the nose or swings a foot forward),
yaw about up (positive turns the nose left), roll about forward (positive lifts the right side).
Loops are periodic in their length, so first and last frames agree.
"""
import math

from creature import add, add_root, ease, keys, lift, wave

LEGS = ("FL", "FR", "BL", "BR")


class Gait:
    """Per-species motion settings."""

    def __init__(self, tail=3, ears=True, swing=1.0, lie_height=0.25, neck_graze=-55.0,
                 stride_bob=1.0, hop=False):
        self.tail = tail              # number of tail bones
        self.ears = ears
        self.swing = swing            # scales leg swing angles
        self.lie_height = lie_height  # half body width: Root lift when lying on the side
        self.neck_graze = neck_graze
        self.stride_bob = stride_bob
        self.hop = hop


def _leg(pose, leg, swing, flex, front):
    add(pose, "Leg" + leg, pitch=swing)
    if front:
        add(pose, "Shin" + leg, pitch=-flex)
        add(pose, "Paw" + leg, pitch=-0.6 * flex)
    else:
        add(pose, "Shin" + leg, pitch=-0.6 * flex)
        add(pose, "Paw" + leg, pitch=0.9 * flex)


def _tail(pose, g, t, period, amp, droop=0.0, lag=0.12, phase=0.0):
    for i in range(g.tail):
        add(pose, f"Tail{i + 1}", pitch=droop,
            yaw=amp * (0.6 + 0.3 * i) * wave(t, period, phase - lag * (i + 1)))


def _ears(pose, g, t, period, flick_at, strength=14.0):
    if not g.ears:
        return
    # a quick twitch around flick_at (in cycles), otherwise still
    x = (t / period - flick_at) % 1.0
    k = math.exp(-((x * period) / 0.08) ** 2) if x * period < 0.4 else 0.0
    add(pose, "EarL", pitch=-strength * k, roll=-4 * k)
    add(pose, "EarR", pitch=-strength * 0.5 * k)


def stride(t, period, g, phases, swing, flex, bob, spine=0.0, head=3.0, tail=8.0, reverse=False):
    """A gait cycle: each leg swings with its phase; lifted feet fold; the body bobs and the
    spine, head and tail follow with a lag."""
    pose = {}
    sign = -1.0 if reverse else 1.0
    for leg, ph in zip(LEGS, phases):
        u = sign * t
        s = swing * g.swing * wave(u, period, ph)
        f = flex * lift(u, period, ph) if not reverse else flex * max(0.0, -math.cos(
            2 * math.pi * (u / period + ph)))
        _leg(pose, leg, s, f, leg[0] == "F")
    add_root(pose, z=bob * g.stride_bob * (0.5 - 0.5 * math.cos(4 * math.pi * t / period)))
    add(pose, "Body", roll=1.5 * wave(t, period))
    add(pose, "Chest", pitch=spine * wave(t, period, 0.25), yaw=2.0 * wave(t, period))
    add(pose, "Hips", pitch=-spine * wave(t, period, 0.25), yaw=-2.0 * wave(t, period))
    add(pose, "Neck", pitch=-head * wave(t, period / 2, 0.1))
    add(pose, "Head", pitch=head * 0.5 * wave(t, period / 2, 0.2))
    _tail(pose, g, t, period, tail, droop=-4.0)
    return pose


def walk(g, period=1.0, reverse=False):
    return lambda t: stride(t, period, g, (0.25, 0.75, 0.0, 0.5), 24.0, 38.0, -0.02,
                            reverse=reverse, tail=10.0)


def trot(g, period=0.6):
    return lambda t: stride(t, period, g, (0.0, 0.5, 0.5, 0.0), 34.0, 55.0, 0.05, spine=3.0,
                            head=4.0, tail=8.0)


def gallop(g, period=0.6):
    def pose(t):
        p = stride(t, period, g, (0.0, 0.12, 0.5, 0.6), 40.0, 52.0, 0.0, spine=9.0 * g.swing,
                   head=5.0, tail=6.0)
        # airborne while the legs gather under the body (about 0.7 of the cycle)
        add_root(p, z=0.025 + 0.07 * g.stride_bob * max(0.0, wave(t, period, 0.53)))
        add(p, "Body", pitch=4.0 * g.swing * wave(t, period, 0.35))
        return p
    return pose


def hop(g, period=0.5):
    """Rabbit hop: hind legs push together, the body arcs through the air, front legs land."""
    def pose(t):
        p = {}
        x = t / period
        air = max(0.0, math.sin(2 * math.pi * x))
        push = wave(t, period, -0.05)
        for leg in ("BL", "BR"):
            _leg(p, leg, -38.0 * push, 40.0 * max(0.0, -push), False)
        for leg in ("FL", "FR"):
            _leg(p, leg, 40.0 * wave(t, period, 0.2), 30.0 * lift(t, period, 0.2), True)
        add_root(p, z=0.14 * air)
        add(p, "Body", pitch=10.0 * wave(t, period, 0.1))
        add(p, "Chest", pitch=4.0 * wave(t, period, 0.2))
        add(p, "Hips", pitch=-6.0 * wave(t, period, 0.2))
        add(p, "Neck", pitch=-6.0 * wave(t, period, 0.25))
        if g.ears:
            add(p, "EarL", pitch=-18.0 * air - 6.0)
            add(p, "EarR", pitch=-18.0 * air - 6.0)
        _tail(p, g, t, period, 0.0, droop=8.0 * air)
        return p
    return pose


def idle(g, period=2.0):
    def pose(t):
        p = {}
        breath = wave(t, period)
        add(p, "Chest", pitch=1.2 * breath)
        add(p, "Body", pitch=-0.6 * breath)
        add(p, "Neck", pitch=2.0 * wave(t, period, 0.1), yaw=6.0 * wave(t, period, 0.25))
        add(p, "Head", yaw=5.0 * wave(t, period, 0.15), roll=3.0 * wave(t, period, 0.4))
        _tail(p, g, t, period, 14.0, droop=-3.0, lag=0.1)
        _ears(p, g, t, period, 0.65)
        return p
    return pose


def swim(g, period=1.0, paddle=1.0, sink=-0.45):
    def pose(t):
        p = {}
        add_root(p, z=sink + 0.02 * wave(t, period, 0.25))
        add(p, "Body", pitch=7.0)
        add(p, "Neck", pitch=16.0 + 2.0 * wave(t, period))
        add(p, "Head", pitch=6.0)
        for leg, ph in zip(LEGS, (0.0, 0.5, 0.5, 0.0)):
            s = 38.0 * paddle * wave(t, period, ph)
            f = 55.0 * paddle * lift(t, period, ph)
            _leg(p, leg, s - 10.0, f, leg[0] == "F")
        _tail(p, g, t, period, 18.0 * paddle, droop=10.0, lag=0.15)
        _ears(p, g, t, period, 0.3, 8.0)
        return p
    return pose


def lying(g, t, period=3.0, head_lift=0.0):
    """Lying on the left side (rolled 90 degrees about forward), Root raised by half the
    body width so the flank rests on the ground; legs limp."""
    p = {}
    add(p, "Root", roll=-90.0)
    add_root(p, z=g.lie_height)
    breath = wave(t, period / 2)
    add(p, "Chest", pitch=1.5 * breath)
    add(p, "Body", roll=0.8 * breath)
    # the ground is on the creature's left: yaw left lays the head down, right lifts it
    add(p, "Neck", yaw=10.0 - 22.0 * head_lift, pitch=-6.0)
    add(p, "Head", yaw=6.0 - 12.0 * head_lift, pitch=-4.0 + 6.0 * head_lift)
    for leg, s in zip(LEGS, (8.0, 14.0, -8.0, -14.0)):
        _leg(p, leg, s, 22.0, leg[0] == "F")
    for i in range(g.tail):
        add(p, f"Tail{i + 1}", yaw=6.0, pitch=-4.0)
    return p


def injured(g, period=3.0):
    def pose(t):
        x = t / period
        head = ease((x - 0.3) / 0.15) * (1.0 - ease((x - 0.62) / 0.18))
        p = lying(g, t, period, head_lift=head)
        _ears(p, g, t, period, 0.85, 10.0)
        return p
    return pose


def blast_death(g, length=1.2):
    def pose(t):
        p = {}
        z = keys(t, [(0.0, 0.0), (0.25, 0.5), (0.6, g.lie_height + 0.03), (0.8, g.lie_height + 0.05),
                     (1.2, g.lie_height)])
        add_root(p, z=z)
        roll = keys(t, [(0.0, 0.0), (0.25, -30.0), (0.6, -95.0), (0.8, -85.0), (1.2, -90.0)])
        pitch = keys(t, [(0.0, 0.0), (0.25, -20.0), (0.6, 0.0)])
        add(p, "Root", pitch=pitch, roll=roll)
        flail = keys(t, [(0.0, 0.0), (0.25, 1.0), (0.6, 0.6), (1.2, 0.35)])
        for leg, s in zip(LEGS, (-40.0, -30.0, 35.0, 45.0)):
            _leg(p, leg, s * flail, 30.0 * flail, leg[0] == "F")
        add(p, "Neck", pitch=keys(t, [(0.0, 0.0), (0.25, 20.0), (0.6, -5.0), (1.2, -6.0)]),
            yaw=keys(t, [(0.0, 0.0), (0.6, 14.0), (1.2, 10.0)]))
        for i in range(g.tail):
            add(p, f"Tail{i + 1}", pitch=keys(t, [(0.0, 0.0), (0.25, 25.0), (0.7, -10.0), (1.2, -4.0)]))
        return p
    return pose


def death(g, length=1.0):
    """Wildlife falling on its side: buckles, rolls over, legs kick and go still."""
    def pose(t):
        p = {}
        roll = keys(t, [(0.0, 0.0), (0.5, -95.0), (0.7, -86.0), (1.0, -90.0)])
        add(p, "Root", roll=roll)
        add_root(p, z=g.lie_height * ease(t / 0.5) - 0.05 * math.sin(math.pi * min(t / 0.5, 1.0)))
        add(p, "Neck", pitch=keys(t, [(0.0, 0.0), (0.3, 15.0), (0.6, -10.0)]),
            yaw=keys(t, [(0.0, 0.0), (0.6, 12.0)]))
        add(p, "Head", pitch=keys(t, [(0.0, 0.0), (0.6, 20.0)]))
        kick = keys(t, [(0.0, 0.0), (0.6, 1.0), (0.8, 0.7), (1.0, 0.8)])
        for leg, s in zip(LEGS, (-25.0, -15.0, 20.0, 30.0)):
            _leg(p, leg, s * kick, 18.0 * kick, leg[0] == "F")
        for i in range(g.tail):
            add(p, f"Tail{i + 1}", pitch=-6.0 * kick)
        return p
    return pose


def graze(g, period=3.0):
    def pose(t):
        p = {}
        down = keys(t, [(0.0, 0.0), (0.8, 1.0), (2.2, 1.0), (3.0, 0.0)])
        chew = math.sin(2 * math.pi * t / 0.35) * (1.0 if 0.9 < t < 2.1 else 0.0)
        add(p, "Chest", pitch=-8.0 * down)
        add(p, "Neck", pitch=g.neck_graze * down, yaw=keys(t, [(0, 0.0), (1.2, 5.0), (1.6, -5.0), (2.2, 0.0)]))
        add(p, "Head", pitch=-18.0 * down + 3.0 * chew)
        for leg in ("FL", "FR"):
            _leg(p, leg, -6.0 * down, 8.0 * down, True)
        _tail(p, g, t, period / 2, 12.0, droop=-2.0)
        _ears(p, g, t, period, 0.45, 18.0)
        return p
    return pose


def look_around(g, period=3.0):
    def pose(t):
        p = {}
        turn = keys(t, [(0.0, 0.0), (0.75, 1.0), (1.5, 0.0), (2.25, -1.0), (3.0, 0.0)])
        add(p, "Neck", pitch=6.0 * abs(turn), yaw=22.0 * turn)
        add(p, "Head", pitch=4.0 * abs(turn), yaw=13.0 * turn, roll=-4.0 * turn)
        add(p, "Chest", pitch=1.0 * wave(t, period / 2), yaw=3.0 * turn)
        _tail(p, g, t, period, 16.0, droop=-2.0)
        if g.ears:
            add(p, "EarL", yaw=10.0 * turn, pitch=-6.0 * abs(turn))
            add(p, "EarR", yaw=10.0 * turn, pitch=-6.0 * abs(turn))
        return p
    return pose


# ------------------------------------------------------------- player actions


def hit(g):
    """Swipe with the right front paw: wind-up until 0.25 s, strike 0.25-0.5 s, hold, recover."""
    def pose(t):
        p = {}
        k = [(0.0, 0.0), (0.25, 1.0), (0.5, -1.0), (0.75, -1.0), (1.0, 0.0)]
        a = keys(t, k)
        up = max(a, 0.0)
        down = max(-a, 0.0)
        add(p, "LegFR", pitch=75.0 * up + 28.0 * down, yaw=-10.0 * up + 12.0 * down)
        add(p, "ShinFR", pitch=-70.0 * up - 10.0 * down)
        add(p, "PawFR", pitch=-20.0 * up + 10.0 * down)
        add(p, "LegFL", pitch=-10.0 * up + 8.0 * down)
        add(p, "Chest", pitch=8.0 * up - 6.0 * down, yaw=-6.0 * up + 8.0 * down,
            roll=-5.0 * up + 4.0 * down)
        add(p, "Body", pitch=4.0 * up - 3.0 * down)
        add(p, "Neck", pitch=-8.0 * up - 4.0 * down, yaw=-8.0 * up + 10.0 * down)
        add(p, "Head", pitch=-6.0 * up - 8.0 * down)
        add(p, "LegBL", pitch=-6.0 * up)
        add(p, "LegBR", pitch=-6.0 * up)
        add_root(p, y=-0.04 * up + 0.08 * down, z=0.02 * up)
        _tail(p, g, t, 1.0, 6.0, droop=10.0 * up)
        return p
    return pose


def pick_up(g):
    def pose(t):
        p = {}
        d = keys(t, [(0.0, 0.0), (0.35, 1.0), (0.7, 1.0), (1.0, 0.0)])
        nod = keys(t, [(0.0, 0.0), (0.35, 0.0), (0.55, 1.0), (0.7, 0.0)])
        add_root(p, z=-0.05 * d)
        add(p, "Chest", pitch=-12.0 * d)
        add(p, "Neck", pitch=-40.0 * d + 8.0 * nod)
        add(p, "Head", pitch=-20.0 * d)
        for leg in ("FL", "FR"):
            _leg(p, leg, 10.0 * d, 24.0 * d, True)
        for leg in ("BL", "BR"):
            _leg(p, leg, -4.0 * d, 8.0 * d, False)
        _tail(p, g, t, 1.0, 8.0, droop=8.0 * d)
        return p
    return pose


def change_tool(g):
    """Raises the right front paw to the chest, turns it over and puts it down again."""
    def pose(t):
        p = {}
        r = keys(t, [(0.0, 0.0), (0.3, 1.0), (0.8, 1.0), (1.0, 0.0)])
        turn = keys(t, [(0.0, 0.0), (0.3, 0.0), (0.45, 1.0), (0.6, -1.0), (0.8, 0.0)])
        add(p, "LegFR", pitch=55.0 * r, yaw=12.0 * r)
        add(p, "ShinFR", pitch=-95.0 * r)
        add(p, "PawFR", pitch=-10.0 * r, roll=50.0 * turn)
        add(p, "Neck", pitch=-14.0 * r, yaw=-8.0 * r)
        add(p, "Head", pitch=-12.0 * r, roll=6.0 * turn)
        add(p, "Chest", pitch=4.0 * r, roll=-3.0 * r)
        _tail(p, g, t, 1.0, 8.0)
        return p
    return pose


def hold_tool(pose_fn):
    """RunSword: the run, with the right front paw held up, holding the tool."""
    def pose(t):
        p = pose_fn(t)
        for b in ("LegFR", "ShinFR", "PawFR"):
            p.pop(b, None)
        add(p, "LegFR", pitch=48.0 + 4.0 * wave(t, 0.6), yaw=8.0)
        add(p, "ShinFR", pitch=-80.0)
        add(p, "PawFR", pitch=-5.0)
        return p
    return pose


def player_clips(g):
    run = gallop(g, 0.6)
    return {
        "Idle": (2.0, True, idle(g, 2.0)),
        "Walk_Forward": (1.0, True, walk(g, 1.0)),
        "Walk_Backward": (1.2, True, walk(g, 1.2, reverse=True)),
        "Run": (0.6, True, run),
        "RunSword": (0.6, True, hold_tool(run)),
        "Swim": (1.0, True, swim(g, 1.0)),
        "swimIdle": (2.0, True, swim(g, 2.0, paddle=0.35)),
        "Hit": (1.0, False, hit(g)),
        "PickUp": (1.0, False, pick_up(g)),
        "Change_Weapon": (1.0, False, change_tool(g)),
        "BlastDeath": (1.2, False, blast_death(g)),
        "Injured": (3.0, True, injured(g, 3.0)),
    }


def wildlife_clips(g):
    return {
        "idle1": (3.0, True, graze(g, 3.0)),
        "idle2": (3.0, True, look_around(g, 3.0)),
        "run": (0.5, True, hop(g, 0.5) if g.hop else gallop(g, 0.5)),
        "death": (1.0, False, death(g, 1.0)),
    }
