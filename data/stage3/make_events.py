# Writes stage 3's event script (events.evt) beside this file: the scroll's schedule, and every enemy placed
# either in screen pixels at a frame or in world pixels on the map's rock, at the frame when that spot comes
# into view. It reads the map's rock from make_map.py (which it runs, so the map is written too).
# Run: python3 data/stage3/make_events.py
import struct, os
HERE = os.path.dirname(os.path.abspath(__file__))
_g = {'__file__': os.path.join(HERE, 'make_map.py'), '__name__': 'make_map'}
exec(open(os.path.join(HERE, 'make_map.py')).read(), _g)
SOLID = _g['solid']
def ceil_y(x, row):   # just under the ceiling above world row 'row' at x
    c = x // 32; r = row
    while not SOLID[r][c]: r -= 1
    while SOLID[r][c]: r += 1
    return r * 32 + 8
def floor_y(x, row, up=8):   # just above the floor below world row 'row' at x
    c = x // 32; r = row
    while not SOLID[r][c]: r += 1
    while SOLID[r][c]: r -= 1
    return (r + 1) * 32 - up
NAMED = {39, 40, 49, 50, 51, 54, 88, 90}   # types whose named fields the stage compiler knows
def f32(v): return list(struct.pack('<f', v))
def i16(v): return list(struct.pack('<h', v))
def params(t, **kw):
    if t in NAMED:
        return 'param ' + ' '.join(f'{k}={v:g}' if isinstance(v, float) else f'{k}={v}' for k, v in kw.items())
    b = []
    if t in (39, 40): b = [0, 0, 0, 0] + f32(kw['height'])
    elif t == 88: b = [kw['right']]
    elif t == 90: b = i16(kw['frames']) + [kw['right']]
    elif t == 49: b = [kw['variant'], kw['turn'], kw['count']]
    elif t in (50, 51): b = [kw['variant']]
    elif t == 54: b = f32(kw['speed'])
    return 'param ' + ' '.join(str(x) for x in b)
ev = []   # (frame, order, text)
def at(frame, text): ev.append((frame, len(ev), text))
# scroll schedule: (frame, vx, vy); sx/sy before frame n's scroll update
sched = {}
def scroll(frame, vx, vy): sched[frame] = (vx, vy); at(frame, f'scrollspeed {vx:g} {vy:g}')
# --- the scroll, by frame
STOP_SQUAD, SQUAD = 4640, 4700
at(1, 'scrollto 0 32'); at(1, 'playerat 120 272')
scroll(1, 1, 0)
scroll(STOP_SQUAD, 0, 0)
scroll(SQUAD + 1, 1, 0)
def sim(upto):
    sx, sy, vx, vy = 0.0, 32.0, 0.0, 0.0
    pos = {}
    for n in range(1, upto + 1):
        pos[n] = (sx, sy)
        if n in sched: vx, vy = sched[n]
        sx += vx; sy += vy
    return pos
def frame_at(x, after=1):
    pos = sim(20000)
    for n in range(after, 20000):
        if pos[n][0] >= x: return n
LASER_STOP = frame_at(6400, SQUAD + 1)
scroll(LASER_STOP, 0, 0)
LASER = LASER_STOP + 40
scroll(LASER + 1, 1, 0)
DESC = frame_at(7400, LASER + 1)
scroll(DESC, 1, 0.5)
scroll(DESC + 1024, 1, 0)
BOSS_STOP = frame_at(10560, DESC + 1024)
scroll(BOSS_STOP, 0, 0)
pos = sim(20000)
def world(frame, x, y, t, extra=''):   # an enemy at a world position, created at the frame given
    at(frame, f'enemy {t} at {x} {y}' + (' ' + extra if extra else ''))
def when(x, lead=660, after=1):         # the frame at which world x lies lead pixels right of the screen's left edge
    return frame_at(x - lead, after)
def screen(frame, x, y, t, extra=''):
    at(frame, f'enemy {t} screen {x} {y}' + (' ' + extra if extra else ''))
# ---- the entrance and the first corridor: single fliers, then weavers and drifters
at(60, 'music 0')
for k, y in enumerate((150, 230, 310)): screen(300 + 24 * k, 680, y, 43)
for k in range(3): screen(560 + 18 * k, 680, 200, 88, params(88, right=0))
for k, y in enumerate((130, 300)): screen(820 + 30 * k, 680, y, 89)
screen(1060, 520, -40, 39, params(39, height=150.0))
for k in range(3): screen(1260 + 18 * k, -40, 260, 88, params(88, right=1))
screen(1440, 680, 140, 41); screen(1470, 680, 300, 42)
for k, y in enumerate((120, 200, 280)): screen(1640 + 20 * k, 680, y, 43)
# ---- hanging pillars with fallers inside, mounds with crawlers
world(when(2192, 650), 2192, 128, 45)
world(when(2368, 640), 2368, 300, 49, params(49, side=0, way=0, count=5))
screen(when(2368, 640) + 60, 680, 180, 89)
world(when(2752, 640), 2752, 270, 49, params(49, side=0, way=1, count=6))
world(when(2960, 650), 2960, 120, 45)
screen(when(2960, 650) + 200, 680, 250, 41)
world(when(3072, 640), 3072, 330, 49, params(49, side=0, way=0, count=5))
world(when(3280, 650), 3280, 140, 45)
screen(when(3280, 650) + 120, 560, -40, 40, params(40, height=260.0))
for k in range(4): screen(when(3280, 650) + 240 + 16 * k, 680, 300, 88, params(88, right=0))
# ---- the gun walls: invincible guns on the walls' faces, stationary guns on the ceiling and floor
for x, y in ((3516, 176), (3772, 368), (4028, 208), (4284, 336)):
    world(when(x, 700), x, y, 50, params(50, variant=1))
for x, y, v in ((3660, 72, 3), (3920, 440, 2), (4170, 72, 3), (4420, 440, 2), (4560, 72, 0)):
    world(when(x, 680), x, y, 51, params(51, variant=v))
for k, y in enumerate((250, 330)): screen(when(3900, 680) + 30 * k, 680, y, 89)
screen(when(4200, 680), 680, 120, 42)
for k in range(3): screen(when(4400, 680) + 20 * k, -40, 140, 88, params(88, right=1))
# ---- the squad's cavern: the scroll stops and the squad fights until it is gone or its time is up
at(SQUAD, 'calm'); screen(SQUAD, 0, 0, 53); at(SQUAD, 'halt')
# ---- the crystal gallery: floating rocks with crawlers, mines, droppers, darting weavers
f0 = SQUAD + 1
world(when(5600, 640, f0), 5600, 160, 49, params(49, side=0, way=0, count=6))
world(when(5600, 640, f0) + 40, 5600, 340, 49, params(49, side=1, way=1, count=6))
for k, y in enumerate((110, 350)): screen(f0 + 200 + 20 * k, 680, y, 90, params(90, frames=60, right=0))
screen(f0 + 420, 480, -40, 40, params(40, height=300.0))
for k, y in enumerate((100, 220, 340)): screen(f0 + 560 + 40 * k, 680, y, 41 if k % 2 else 42)
world(when(6080, 640, f0), 6080, 120, 49, params(49, side=0, way=1, count=6))
world(when(6080, 640, f0) + 30, 6080, 260, 49, params(49, side=1, way=0, count=6))
screen(f0 + 900, 560, -40, 39, params(39, height=120.0))
for k, y in enumerate((140, 300)): screen(f0 + 1050 + 24 * k, 680, y, 90, params(90, frames=40, right=0))
for k, y in enumerate((200, 280)): screen(f0 + 1150 + 24 * k, -40, y, 90, params(90, frames=40, right=1))
screen(f0 + 1300, 620, -40, 40, params(40, height=220.0))
screen(f0 + 1420, 680, 120, 42); screen(f0 + 1440, 680, 330, 41)
# ---- the laser cavern: the scroll stops for the laser waves, which release the script when they are done
at(LASER, 'calm'); screen(LASER, 0, 0, 47); at(LASER, 'halt')
# ---- the cross-shooters in the great cavern; the slope down leaves them above
f1 = LASER + 1
screen(f1 + 120, 660, 110, 54, params(54, speed=-1.0))
screen(f1 + 120, 148, 110, 54, params(54, speed=-1.0))
screen(f1 + 300, 620, 360, 54, params(54, speed=1.0))
for k, y in enumerate((200, 280)): screen(f1 + 420 + 20 * k, 680, y, 43)
screen(f1 + 600, 60, 230, 55)
for k in range(3): screen(DESC + 200 + 20 * k, 680, 420, 88, params(88, right=0))
screen(DESC + 420, 680, 380, 89)
screen(DESC + 600, 680, 300, 42); screen(DESC + 640, 680, 420, 41)
for k, y in enumerate((320, 400)): screen(DESC + 800 + 24 * k, 680, y, 90, params(90, frames=50, right=0))
# ---- the deep cave: everything at once, harder
f2 = DESC + 1024
world(when(8768, 650, f2), 8768, 640, 45)
for k, y in enumerate((150, 300)): screen(when(8768, 650, f2) + 60 + 20 * k, 680, y, 43)
world(when(9056, 640, f2), 9056, 680, 49, params(49, side=0, way=0, count=7))
world(when(9056, 640, f2) + 30, 9056, 860, 49, params(49, side=1, way=1, count=7))
screen(when(9056, 640, f2) + 120, 500, -40, 40, params(40, height=250.0))
world(when(9408, 650, f2), 9408, 660, 45)
for k, y in enumerate((120, 260, 380)): screen(when(9408, 650, f2) + 100 + 30 * k, 680, y, 90, params(90, frames=30, right=0))
for x, y in ((9596, 688), (9852, 880), (10108, 656)):
    world(when(x, 700, f2), x, y, 50, params(50, variant=1))
for x, y, v in ((9720, ceil_y(9720, 22), 3), (9980, floor_y(9980, 26), 2), (10240, floor_y(10240, 26), 2), (10380, ceil_y(10380, 22), 3)):
    world(when(x, 680, f2), x, y, 51, params(51, variant=v))
world(when(10304, 640, f2), 10304, floor_y(10304, 22, 24), 49, params(49, side=0, way=1, count=6))
screen(when(9900, 680, f2), 680, 150, 42); screen(when(9900, 680, f2) + 40, 680, 330, 41)
for k in range(4): screen(when(10100, 680, f2) + 16 * k, -40, 300, 88, params(88, right=1))
screen(when(10300, 680, f2), 560, -40, 39, params(39, height=140.0))
# ---- the core's arena
at(BOSS_STOP + 1, 'fadeout 90')
at(BOSS_STOP + 120, 'music 1')
at(BOSS_STOP + 180, 'talk 2')
screen(BOSS_STOP + 181, 600, 240, 32)
at(BOSS_STOP + 182, 'halt')
ev.sort()
head = f"""# Event script of stage 3, inside the rock. Written by make_events.py along the scroll: the entrance and its
# corridor (drifters, weavers, a descender), the hanging pillars with fallers inside and the mounds with wall
# crawlers, the staggered gun walls (invincible guns on their faces, stationary guns on the ceiling and floor),
# the squad's cavern (the scroll stops until the squad is gone or its time is up, frame {SQUAD}), the crystal
# gallery with its floating rocks, the laser cavern (the scroll stops for the laser waves, frame {LASER}), the
# cross-shooters of the great cavern, left above by the slope down into the deep cave (frames {DESC}..{DESC + 1024}),
# the deep cave with everything at once, and the core's arena (the scroll stops at frame {BOSS_STOP}; the
# boss-arrival conversation, the boss music and the core with its satellites). Ground enemies are placed in
# world pixels, fliers in screen pixels."""
out = [head]
last = None
for frame, _, text in ev:
    if frame != last: out.append(f'frame {frame}: {text}'); last = frame
    else: out.append(text)
open(os.path.join(HERE, 'events.evt'), 'w').write('\n'.join(out) + '\n')
