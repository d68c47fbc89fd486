# Writes stage 5's event script (events.evt) beside this file: the scroll's schedule, and every enemy placed
# either in screen pixels at a frame or in world pixels on the flagship's hull, at the frame when that spot comes
# into view. The hull's floors, ledges and steps follow the layout table of make_map.py.
# Run: python3 data/stage5/make_events.py
import os
import sys
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from events_kit import Script, p  # noqa: E402
LOW_Y, HIGH_Y = 544, 32                     # the scroll's height over the lower hull and over the upper deck
CLIMB_X0, CLIMB_FRAMES = 6912, 1024         # the climb: up half a pixel a frame from this scroll x, for so long
script = Script(LOW_Y)
at, scroll, sim, frame_at, when = script.at, script.scroll, script.sim, script.frame_at, script.when
world, screen = script.world, script.screen
# A drop bonus makes the kill leave a better life item: 1 a small one, 2 a larger one (make the heroine's losses good)
# Where each kind stands on a surface at world y 'top' (its hit box resting on it).
def turret_on(top): return top - 20           # the obsidian turret's box of 40
def walker_on(top): return top - 26           # a walker's box of 52
def cycle_on(top): return top - 22            # the cycle gun's circle of 22
def emplacement_on(top): return top - 28      # the emplacement's box of 56
def warden_under(underside): return underside + 22   # the warden gun's box of 44 hangs from a gantry
def sentinel(frame, y, glide=60): screen(frame, 700, y, 91, p(frames=glide))
def watcher(frame, x, rate=0.03): screen(frame, x, -40, 107, p(rate=rate))
def herald(frame, x, variant=0): screen(frame, x, -40, 117, p(variant=variant), drop=1 if variant == 0 else 0)
def turret(frame, x, top, variant=0): world(frame, x, turret_on(top), 111, p(variant=variant))

# --- the scroll, by frame: a pixel a frame over the stern, then V over the lower decks; it stops for the ledge
# crawler under the tower, crawls over the open sky for the swarm and stops there for the first turret ring,
# stops for the heavy crawler at the rock's cliff; a pixel a frame up the climb (half a pixel up each frame) to
# the upper deck, V again along it, stops over the open court for the second ring, and stops over the bow for
# the last boss (scroll x 11264, her arena).
V = 2
at(1, f'scrollto 0 {LOW_Y}'); at(1, f'playerat 120 {LOW_Y + 272}')      # world pixels: 272 down the screen
scroll(1, 1, 0)
scroll(480, V, 0)
LEDGE_X, LEDGE_Y = 3630, 752                 # the ledge crawler's place: its foot on the ledge's tip
LEDGE_STOP = frame_at(LEDGE_X - 470)
scroll(LEDGE_STOP, 0, 0)
LEDGE = LEDGE_STOP + 30
scroll(LEDGE + 1, V, 0)
SWARM_X = 4480                               # the tower is gone from the screen's left edge, open sky ahead
SWARM = frame_at(SWARM_X, LEDGE + 1)
scroll(SWARM, 0.4, 0)
SKY_RING = SWARM + 1500                      # the first turret ring, the swarm still about and the sky still open
scroll(SKY_RING, 0, 0)
scroll(SKY_RING + 700, 1, 0)
CRAWLER_X, CRAWLER_Y = 5912, 846             # the heavy crawler at the rock's cliff, its foot on the rock
CRAWLER_STOP = frame_at(CRAWLER_X - 440, SKY_RING + 700)
scroll(CRAWLER_STOP, 0, 0)
CRAWLER = CRAWLER_STOP + 40
scroll(CRAWLER + 1, V, 0)
CLIMB = frame_at(CLIMB_X0, CRAWLER + 1)
scroll(CLIMB, 1, -0.5)
scroll(CLIMB + CLIMB_FRAMES, 1, 0)
TOP = CLIMB + CLIMB_FRAMES
scroll(TOP + 240, V, 0)
COURT_X = 9600                               # the open court fills the screen
RING = frame_at(COURT_X, TOP + 240)
scroll(RING, 0, 0)
RING_GO = RING + 1100
scroll(RING_GO, V, 0)
BOSS_STOP = frame_at(11264, RING_GO)
scroll(BOSS_STOP, 0, 0)

# ---- A, the stern approach: sentinels glide in and fire their bolts, watchers sink onto the heroine, heralds
# fan at her and diagonal runners pour down from a gate above the screen; turrets on the low gun mount
at(60, 'music 0')
sentinel(100, 150); sentinel(130, 330, glide=80)
watcher(200, 220); watcher(230, 420)
herald(300, 460)
for k, y in enumerate((60, 240, 400)): sentinel(380 + 20 * k, y, glide=50 + 20 * k)
world(420, 560, LOW_Y - 20, 120)                  # the runner gate above the top of the screen
turret(when(800), 800, 896); turret(when(864), 864, 896)
herald(520, 200, variant=1)
watcher(600, 300, rate=0.05); watcher(640, 520, rate=0.05)
for k, y in enumerate((100, 200, 300, 400)): sentinel(700 + 24 * k, y, glide=40 + 10 * k)
herald(820, 520); herald(860, 280)
world(960, 1500, LOW_Y - 20, 120)                 # a second gate, over the first walker deck
screen(1000, 40, -30, 119)                         # and a runner of its own, down from behind her
for k, y in enumerate((80, 180, 280, 380)): sentinel(1040 + 16 * k, y, glide=30 + 20 * k)
# ---- B, the lower decks: walkers pace their decks, a gate keeps its walkers coming on the second deck, warden
# guns hang under the gilded gantry and fire down its corridor, turrets line the turret deck, a cycle gun on
# the platform sprays the way ahead once it is behind the heroine
world(when(1600), 1600, walker_on(928), 108, p(left=1440, right=1760))
world(when(1700), 1700, walker_on(928), 108, p(left=1440, right=1760))
watcher(when(1500), 360)
herald(when(1700), 480, variant=1)
world(when(2200), 2200, walker_on(896), 110, p(left=1880, right=2280))
for x in (2080, 2336, 2592): world(when(x), x, warden_under(608), 116, p(variant=0))
sentinel(when(2100), 200, glide=70)
for x in (2400, 2560, 2720): turret(when(x), x, 928)
herald(when(2500), 360); sentinel(when(2600), 300, glide=60)
herald(when(2300), 200, variant=1); herald(when(2340), 440, variant=1)
watcher(when(2650), 300, rate=0.06); watcher(when(2700), 540, rate=0.06)
for k, y in enumerate((90, 190, 290)): sentinel(when(2800) + 20 * k, y, glide=50)
world(when(2912), 2912, cycle_on(864), 118)
watcher(when(2900), 200, rate=0.04); watcher(when(2950), 460, rate=0.04)
for k, y in enumerate((120, 380)): sentinel(when(3000) + 30 * k, y, glide=60)
# ---- C, the ledge: the crawler under the tower holds the scroll and the script until the option takes hold
# of it or its time is up; then its rocks come down while the scroll goes on past the tower
herald(LEDGE_STOP - 60, 300); herald(LEDGE - 10, 120, variant=1)
watcher(LEDGE - 20, 240, rate=0.05)
at(LEDGE, 'calm'); world(LEDGE, LEDGE_X, LEDGE_Y, 100, drop=2)
screen(LEDGE, 60, -20, 120)                        # runners down from behind her while the scroll stands
screen(LEDGE, 320, 240, 95)                        # and the swarm's first flight
at(LEDGE, 'halt')
l0 = LEDGE + 1
watcher(l0 + 60, 160, rate=0.05)
sentinel(l0 + 150, 120, glide=40); sentinel(l0 + 180, 320, glide=40)
herald(l0 + 240, 400, variant=1); herald(l0 + 300, 180)
# over the tower the way narrows to the top 192 pixels of the screen: a cycle gun at the tower's near end sprays
# it (shoot it down from its own height first), turrets behind it, and bolts come down the passage
world(when(3992, 660, l0), 3992, cycle_on(736), 118)
turret(when(4080, 660, l0), 4080, 736); turret(when(4190, 660, l0), 4190, 736)
for k, y in enumerate((40, 100, 160)): sentinel(when(3900, 660, l0) + 16 * k, y, glide=40 + 30 * k)
for k, y in enumerate((70, 150)): sentinel(when(4150, 660, l0) + 16 * k, y, glide=70)
# ---- D, the open sky: the swarm comes from behind for 2000 frames while the scroll crawls on
screen(SWARM, 320, 240, 95); screen(SWARM + 500, 320, 240, 95)   # the swarm, and a second on its heels
herald(SWARM + 400, 480)
for k, y in enumerate((100, 380)): sentinel(SWARM + 650 + 20 * k, y, glide=60)
watcher(SWARM + 900, 400, rate=0.04); watcher(SWARM + 940, 200, rate=0.04)
herald(SWARM + 1200, 520); herald(SWARM + 1400, 240, variant=1)
for k, y in enumerate((140, 240, 340)): sentinel(SWARM + 1700 + 20 * k, y, glide=50)
screen(SKY_RING, 320, 240, 114, drop=2)
# ---- E, the crawler's rock: the heavy crawler at the cliff's edge holds the script until the option drags it
# off to its death (the boss music meanwhile); then turrets, walkers and heralds along the rock's flat top
at(CRAWLER_STOP, 'fadeout 60')
herald(CRAWLER - 20, 200, variant=1)
at(CRAWLER - 10, 'music 1')
at(CRAWLER, 'calm'); world(CRAWLER, CRAWLER_X, CRAWLER_Y, 112, drop=2)
screen(CRAWLER, 60, -20, 120); screen(CRAWLER, 320, 240, 95)
at(CRAWLER, 'halt')
c0 = CRAWLER + 1
at(c0, 'music 0')
for x in (6200, 6560, 7000, 7400): turret(when(x, 660, c0), x, 896)
world(when(6700, 660, c0), 6700, walker_on(896), 108, p(left=6600, right=6900))
world(when(7200, 660, c0), 7200, walker_on(896), 108, p(left=7100, right=7500))
herald(when(6400, 660, c0), 420); herald(when(6900, 660, c0), 200, variant=1)
sentinel(when(6600, 660, c0), 140, glide=60); sentinel(when(7100, 660, c0), 60, glide=40)
world(when(6800, 660, c0), 6800, LOW_Y - 20, 120)
watcher(when(7000, 660, c0), 380, rate=0.05); watcher(when(7040, 660, c0), 180, rate=0.05)
herald(when(7300, 660, c0), 460, variant=1)
# ---- F, the climb: emplacements against the risers, walkers on the steps, cycle guns on the terraces spraying
# up the climb, watchers sinking from above
steps = [(7552, 7744, 864), (7744, 7936, 768), (7936, 8128, 672), (8128, 8320, 576), (8320, 8512, 480)]
for x0, x1, top in steps[:4]:                     # against the riser at the terrace's right end
    world(when(x1, 660, CLIMB), x1 - 40, emplacement_on(top), 106, p(variant=0), drop=1)
for x0, x1, top in (steps[1], steps[3]):         # short of the emplacement
    world(when(x0 + 64, 660, CLIMB), x0 + 64, walker_on(top), 108, p(left=x0 + 16, right=x1 - 96))
for x0, x1, top in (steps[0], steps[2]):
    world(when(x0 + 64, 660, CLIMB), x0 + 64, cycle_on(top), 118)
screen(CLIMB - 200, 320, 240, 95)                # the swarm hounds her up the climb
watcher(CLIMB + 200, 300, rate=0.05); watcher(CLIMB + 520, 140, rate=0.05)
herald(CLIMB + 700, 400); herald(CLIMB + 360, 200, variant=1)
for k, y in enumerate((80, 200)): sentinel(CLIMB + 450 + 20 * k, y, glide=60)
watcher(CLIMB + 860, 460, rate=0.06)
# ---- G, the upper deck: warden guns under the second gantry, a walker gate on the deck, turrets at the ends,
# heralds and sentinels over the spire
screen(TOP + 100, 320, 240, 95)
for x in (8800, 9000, 9200): world(when(x, 660, TOP), x, warden_under(96), 116, p(variant=0))
world(when(8900, 660, TOP), 8900, walker_on(416), 110, p(left=8540, right=8940))
turret(when(8600, 660, TOP), 8600, 416); turret(when(9500, 660, TOP), 9500, 416)
sentinel(when(9100, 660, TOP), 260, glide=60); sentinel(when(9200, 660, TOP), 180, glide=50)
# over the spire, the same squeeze: the top 192 pixels
world(when(9304, 660, TOP), 9304, cycle_on(224), 118)
for k, y in enumerate((30, 90, 150)): sentinel(when(9250, 660, TOP) + 16 * k, y, glide=40 + 30 * k)
for k, y in enumerate((60, 130)): sentinel(when(9400, 660, TOP) + 16 * k, y, glide=70)
herald(when(9350, 660, TOP), 320, variant=1)
herald(when(8700, 660, TOP), 480); watcher(when(8800, 660, TOP), 260, rate=0.05)
for k, y in enumerate((150, 250, 350)): sentinel(when(9450, 660, TOP) + 20 * k, y, glide=40 + 20 * k)
# ---- H, the open court: the turret ring holds the screen (the eclipse's music from here to the end)
at(RING - 60, 'music 3')
screen(RING, 320, 240, 114, drop=2)
# ---- I, the throne bridge: turrets on its platforms, a runner gate above, heralds and sentinels
g0 = RING_GO
turret(when(10880, 660, g0), 10880, 352); turret(when(11104, 660, g0), 11104, 352)
world(when(10700, 660, g0), 10700, HIGH_Y - 20, 120)
herald(when(10800, 660, g0), 460); herald(when(11000, 660, g0), 240, variant=1)
for k, y in enumerate((100, 200, 300)): sentinel(when(11100, 660, g0) + 20 * k, y, glide=50)
watcher(when(10900, 660, g0), 340, rate=0.06); watcher(when(10940, 660, g0), 140, rate=0.06)
herald(when(11200, 660, g0), 360, variant=1)
# ---- all along the scroll, between the set pieces: the queen's guard keeps coming, a wave every few seconds in
# turn: a column of sentinels, a pair of shadowing heralds, three watchers, a sentinel pair high and low
def guard(first, last, every=300):
    for k, f in enumerate(range(first, last, every)):
        kind = k % 4
        if kind == 0:
            for j, y in enumerate((70, 160, 250, 340, 430)): sentinel(f + 12 * j, y, glide=30 + 15 * ((j * 3) % 5))
        elif kind == 1:
            for j, x in enumerate((80, 200, 320)): herald(f + 30 * j, x + 20 * (k % 3), variant=1)
        elif kind == 2:
            for j, x in enumerate((60, 150, 240)): watcher(f + 20 * j, x, rate=0.06)
        else:
            sentinel(f, 100, glide=70); sentinel(f + 10, 380, glide=70); herald(f + 30, 140); herald(f + 60, 300)
guard(1200, LEDGE_STOP - 120)
guard(LEDGE + 400, SWARM - 60)
guard(CRAWLER + 200, CLIMB - 60)
guard(CLIMB + 150, TOP + 600)
guard(TOP + 700, RING - 100)
guard(RING_GO + 60, BOSS_STOP - 500)            # the arena is clear when the queen comes
# ---- J, the last arena over the bow: the queen
at(BOSS_STOP + 1, 'fadeout 90')
at(BOSS_STOP + 180, 'talk 4')
at(BOSS_STOP + 181, 'music 2')
screen(BOSS_STOP + 182, 480, 200, 57, p(frames=2400))
at(BOSS_STOP + 183, 'halt')
script.ev.sort()
head = f"""# Event script of stage 5, the queen's flagship at night under the coming eclipse. Written by make_events.py
# along the scroll: sentinels, watchers, heralds and runner gates over the stern; walkers, a walker gate, warden
# guns under the gantry, turrets and a cycle gun on the lower decks; the ledge crawler under the tower (the scroll
# stops, frame {LEDGE}, until the option takes hold of it or its time is up) and the squeeze over the tower; the
# swarm from behind over the open sky (frame {SWARM}) and the first turret ring there (frame {SKY_RING}); the heavy
# crawler at the rock's cliff (the scroll stops, frame {CRAWLER}, until the option drags it off the edge), to the
# boss theme; emplacements, walkers and cycle guns up the climb (frames {CLIMB}-{TOP}); warden guns, a walker gate
# and turrets on the upper deck and the squeeze over the spire; the second ring over the open court (frame {RING},
# to the eclipse's music until the end); turrets and runners on the throne bridge; and the last arena (the scroll
# stops at frame {BOSS_STOP}; the boss-arrival conversation, the last boss's theme and the queen, placed level with
# the heroine's finale point so that the option she launches there catches the crystal). Between the set pieces
# the queen's guard comes in waves, and her swarm hounds the heroine again at the ledge, at the rock, up the climb
# and on the upper deck. Guns, walkers and crawlers stand on the hull in world pixels, fliers come in screen
# pixels; heralds that sway, the emplacements, the crawlers and the rings leave better life items."""
script.write(HERE, head)
