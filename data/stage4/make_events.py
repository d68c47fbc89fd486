# Writes stage 4's event script (events.evt) beside this file: the scroll's schedule, and every enemy placed
# either in screen pixels at a frame or in world pixels on a ship's deck, at the frame when that spot comes
# into view. The decks' rows follow the ships of make_map.py.
# Run: python3 data/stage4/make_events.py
import os
import sys
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from events_kit import Script, p  # noqa: E402
def deck(row): return row * 32 + 8          # the world y where a deck on map row 'row' turns solid (below its railing)
def deck_gun(row): return deck(row) - 17    # a deck gun's base plate ends 17 pixels below its position
def quarter_gun(row): return deck(row) - 16
script = Script(32.0)
at, scroll, sim, frame_at, when = script.at, script.scroll, script.sim, script.frame_at, script.when
world, screen = script.world, script.screen
def runner(frame, y, vx=-6.0, slow=0.1, away=-0.15, frames=50, vy=0.0):   # a sky runner from the right edge
    screen(frame, 680, y, 63, p(vx=vx, vy=vy, ax1=slow, ay1=0.0, ax2=away, ay2=0.0, frames=frames))
def chaser(frame, y, frames=55, bend=0.0):   # a sky runner from behind the heroine: in from the left edge, braking,
    # and away; with a bend it curves toward the middle of the sky as it brakes, and back out as it leaves
    screen(frame, -40, y, 63,
           p(vx=6.0, vy=0.0, ax1=-0.1, ay1=bend, ax2=0.15, ay2=-bend if bend else 0.0, frames=frames))
def swoop(frame, y, bend):   # a runner from the right that curves across the lanes as it comes
    screen(frame, 680, y, 63, p(vx=-7.0, vy=0.0, ax1=0.05, ay1=bend, ax2=-0.05, ay2=-2.2 * bend, frames=45))
def swoops(frame):   # one from the top curving down, one from the bottom curving up, one from the middle
    swoop(frame, 70, 0.15); swoop(frame + 12, 410, -0.15)
    swoop(frame + 30, 240, 0.08 if frame % 2 else -0.08)
def column(frame, x, y=-470, surge=-1.0):   # a column let down from high above: its pods come into view late
    screen(frame, x, y, 73, p(surge=surge))
def behind(frame, y, stop=25):   # a gunship from behind: in from the left edge, it stops at the heroine's back
    screen(frame, -40, y, 64, p(vx=3.0, vy=0.0, frames=stop))
def above(frame, x, stop=20):    # a gunship let down from above the screen, stopping high over her
    screen(frame, x, -40, 64, p(vx=0.0, vy=3.0, frames=stop))
def below(frame, x, stop=20):    # a gunship rising from below the screen, stopping low under her
    screen(frame, x, 520, 64, p(vx=0.0, vy=-3.0, frames=stop))
def pincer(frame, x=200):        # gunships above and below her at once, while the front is busy
    above(frame, x); below(frame + 10, x + 40)
def corner(frame, top=True):     # the sky's corner is a trap: a skimmer lures her to the edge, a gunship closes
    y, c = (60, 90) if top else (420, 390)   # over it and a chaser runs along the edge behind her
    screen(frame, 680, y, 79); chaser(frame + 40, c, 60)
    (above if top else below)(frame + 30, 170)
def barges(frame, ys=(110, 250, 390)):   # barges at several heights: their weaving streams close the lanes in turn
    for k, y in enumerate(ys): screen(frame + 12 * k, 680, y, 78)
def rear(frame, ys=(100, 240, 380)):   # chasers from behind at several heights, one after another, the outer
    for k, y in enumerate(ys): chaser(frame + 22 * k, y, bend=0.06 if y < 200 else (-0.06 if y > 280 else 0.0))
    # ones bending in
def divers(frame, x=540):   # a diver from above and one from below, closing on the heroine's height together
    screen(frame, x, -40, 74); screen(frame + 8, x + 60, 520, 74)

# --- the scroll, by frame: a pixel a frame over the first open sky, then two; it stops for the battleship over
# the sloop, rises to the top of the map over the long flat deck for the tower and stops for it, stops for each
# of the three large craft in the open sky, and stops before the flagship's champion.
V = 2                                        # the scroll's speed past the first stretch of open sky
at(1, 'scrollto 0 32'); at(1, 'playerat 120 272')
scroll(1, 1, 0)
scroll(600, V, 0)
SHIP_STOP = frame_at(3280)                  # the battleship floats at world x 3760, the sloop's deck below it
scroll(SHIP_STOP, 0, 0)
SHIP = SHIP_STOP + 40
scroll(SHIP + 1, V, 0)
RISE = frame_at(8700, SHIP + 1)             # up to scroll y 8 over the corridor's end, before the flat deck
scroll(RISE, V, -0.25)
scroll(RISE + 96, V, 0)
TOWER = frame_at(9000, RISE + 96)           # its blocks fall at world x 9672, onto the deck at 9700
TOWER_STOP = TOWER + round(250 / V)
scroll(TOWER_STOP, 0, 0)
scroll(TOWER_STOP + 2, V, 0)
SINK = frame_at(10700, TOWER_STOP + 2)      # back down to scroll y 32 past the flat deck
scroll(SINK, V, 0.25)
scroll(SINK + 96, V, 0)
CRAFT = []
after = SINK + 96
for k, x in enumerate((12300, 12700, 13100)):
    stop = frame_at(x, after)
    scroll(stop, 0, 0)
    CRAFT.append(stop + 30)
    scroll(stop + 32, V, 0)
    after = stop + 32
BOSS_STOP = frame_at(15240, after)
scroll(BOSS_STOP, 0, 0)

# ---- the open sky: single runners and skimmers, gently
at(60, 'music 0')
for k, y in enumerate((160, 320)): runner(300 + 60 * k, y, frames=40)
screen(520, 680, 240, 79)
for k, y in enumerate((120, 200, 280)): screen(640 + 30 * k, 680, y, 79)
screen(860, 680, 140, 64, p(vx=-3.0, vy=0.0, frames=60))
screen(1000, 680, -60, 73, p(surge=-2.0))                       # the column's leader above the screen
# the sky's edges are no shelter: runners skim the top and the bottom, skimmers hold the top lane, and the first
# chasers come in from behind
for k, y in enumerate((70, 410)): runner(420 + 16 * k, y, frames=45)
for k, y in enumerate((60, 104)): screen(760 + 26 * k, 680, y, 79)
chaser(1180, 90); chaser(1200, 380)
screen(1320, 680, 240, 66); screen(1480, 680, 330, 64, p(vx=-3.0, vy=0.0, frames=50))
# ---- the first frigate (columns 42-57, deck on row 12): deck guns fore and aft, a quarter gun amidships
for x in (1440, 1472, 1760): world(when(x), x, deck_gun(12), 76)
world(when(1664), 1664, quarter_gun(12), 77)
screen(when(1500), 680, 120, 66)
for k, y in enumerate((100, 180)): runner(when(1700) + 40 * k, y, frames=45)
screen(when(1850), 420, 500, 62); screen(when(1850) + 20, 460, 500, 62)
divers(when(1600)); screen(when(1750), 680, 80, 64, p(vx=-3.0, vy=0.0, frames=50))
# ---- under the frigate's keel: divers and the charging gunship
screen(when(2300), 560, 520, 74); screen(when(2300) + 60, 600, -40, 74)
screen(when(2500), 720, 260, 75)
for k, y in enumerate((200, 300, 380)): screen(when(2700) + 24 * k, 680, y, 79)
screen(when(2900), 680, 340, 64, p(vx=-3.5, vy=0.0, frames=50))
runner(when(3000), 260, frames=40)
for k, y in enumerate((70, 400)): screen(when(3050) + 20 * k, 680, y, 79)
chaser(when(3100), 120); chaser(when(3100) + 14, 330)
# ---- over the sloop: the battleship, which only the option can drag back over the sloop's deck to sink it
screen(SHIP_STOP, 380, 470, 62); screen(SHIP_STOP + 14, 520, 470, 62); screen(SHIP_STOP + 28, 300, 470, 62)
at(SHIP, 'calm'); world(SHIP, 3760, 196, 85)
# while the battleship holds the sky a column is let down late behind it (nothing else comes between the option
# and the battleship: a battleship left afloat stays with the scroll for the rest of the stage)
column(SHIP, 600, -470, -0.6)
at(SHIP, 'halt')
# ---- the cutter at mid height and the carrier: spinners, weaving gunships, barges, guns along the deck
f0 = SHIP + 1
screen(f0 + 120, 680, 120, 65, p(variant=0))
for k, y in enumerate((380, 420)): screen(f0 + 300 + 30 * k, 680, y, 79)
screen(f0 + 520, 680, 120, 78)
for k, y in enumerate((140, 330)): runner(f0 + 700 + 30 * k, y)
for x in (5024, 5248, 5632, 6016, 6336): world(when(x, 660, f0), x, deck_gun(14), 76)
for x in (5440, 6208): world(when(x, 660, f0), x, quarter_gun(14), 77)
screen(when(5000, 660, f0), 680, 160, 67)
screen(when(5300, 660, f0), 680, 260, 68)
screen(when(5500, 660, f0), 680, -60, 73, p(surge=-2.5))
screen(when(5800, 660, f0), 680, 360, 78)
screen(when(5900, 660, f0), 680, 140, 66)
screen(when(6100, 660, f0), 720, 200, 75)
for k, y in enumerate((100, 180, 260)): screen(when(6300, 660, f0) + 20 * k, 680, y, 79)
screen(when(6400, 660, f0), 420, 500, 62); screen(when(6400, 660, f0) + 16, 480, 500, 62)
# ---- the gap and the corridor between the cruiser overhead and the ship below
screen(when(6700, 660, f0), 680, 240, 65, p(variant=1))
runner(when(6900, 660, f0), 200); runner(when(6900, 660, f0) + 24, 300)
screen(when(7300, 660, f0), 680, 160, 64, p(vx=-3.0, vy=0.0, frames=60))
screen(when(7300, 660, f0) + 30, 680, 320, 64, p(vx=-3.0, vy=0.0, frames=60))
for x in (8256, 8512, 8960): world(when(x, 660, f0), x, deck_gun(13), 76)
world(when(8704, 660, f0), 8704, quarter_gun(13), 77)
for x in (8576, 8896): world(when(x, 660, f0), x, quarter_gun(13), 77)   # the corridor's floor fires up through it
screen(when(8200, 660, f0), 680, 200, 67); screen(when(8450, 660, f0), 680, 280, 68)
screen(when(8600, 660, f0), 560, -40, 74)
for k, y in enumerate((150, 250, 350)): screen(when(8800, 660, f0) + 20 * k, 680, y, 79)
# in the corridor there is no room to turn: chasers come up behind, a gunship brakes ahead
chaser(when(8300, 660, f0), 200); chaser(when(8300, 660, f0) + 16, 290)
screen(when(8650, 660, f0), 680, 240, 64, p(vx=-3.5, vy=0.0, frames=40))
# ---- the long flat deck: the tower drops its blocks onto it, the scroll stops until they are gone
screen(TOWER - 120, 680, 200, 78)
at(TOWER, 'calm'); screen(TOWER, 0, 0, 83)
for x in (9536, 9600): world(TOWER, x, deck_gun(13), 76)          # the deck's guns in front of the tower
column(TOWER, 560, -470, -0.5)
screen(TOWER, 680, 80, 78)
at(TOWER_STOP + 1, 'halt')
# ---- three cutters in the open: everything at once, harder
f1 = TOWER_STOP + 2
for x, row in ((10944, 3), (11104, 3)): world(when(x, 660, f1), x, quarter_gun(row), 77)
world(when(11488, 660, f1), 11488, deck_gun(9), 76); world(when(11616, 660, f1), 11616, quarter_gun(9), 77)
world(when(11968, 660, f1), 11968, deck_gun(4), 76)
screen(f1 + 100, 680, 380, 65, p(variant=1))
for k, y in enumerate((200, 300)): runner(f1 + 300 + 24 * k, y)
screen(f1 + 420, 680, -100, 73, p(surge=-3.0))
screen(f1 + 640, 680, 420, 78)
screen(f1 + 800, 720, 240, 75)
for k, y in enumerate((120, 220, 320, 420)): screen(f1 + 980 + 18 * k, 680, y, 79)
screen(f1 + 1150, 540, 520, 74); screen(f1 + 1180, 600, -40, 74)
screen(f1 + 1300, 680, 120, 66); screen(f1 + 1330, 680, 360, 67)
# the cutters' gaps are held from both sides: chasers behind, gunships braking ahead, divers closing
chaser(f1 + 520, 150); chaser(f1 + 536, 330)
for k, y in enumerate((100, 380)): screen(f1 + 700 + 20 * k, 680, y, 64, p(vx=-3.5, vy=0.0, frames=40))
divers(f1 + 1060, 520)
chaser(f1 + 1240, 240)
# ---- the open sky: the three large craft, each holding the scroll and the script
for k, (t, extra) in enumerate(((80, ''), (81, ''), (82, p(up=1))), start=0):
    c = CRAFT[k]
    at(c, 'calm'); screen(c, 700, 240, t, extra)
    # ESCORTS
    if k == 0:
        screen(c, 680, 420, 78); screen(c, 680, 80, 78); screen(c, 720, 250, 75)
    elif k == 1:
        screen(c, 680, 420, 78); screen(c, 680, 80, 78); column(c, 560, -470, -0.8)
    else:
        screen(c, 680, 420, 78); screen(c, 680, 80, 78); screen(c, 680, 330, 65, p(variant=0))
    behind(c, 240); pincer(c, 180)   # the craft's halt is no rest: gunships hold her back and both flanks
    corner(c + 1, k % 2 == 0); rear(c + 120, (100, 380)); rear(c + 300, (170, 310))
    corner(c + 200, k % 2 == 1); swoops(c + 60); swoops(c + 260)
    at(c, 'halt')
    g = c + 1
    if k < 2:
        for j, y in enumerate((140, 340)): runner(g + 100 + 30 * j, y)
        screen(g + 200, 680, 240, 64, p(vx=-3.0, vy=0.0, frames=60))
# ---- the flagship's escort above and below: guns on its deck, barges, divers, gunships
f2 = CRAFT[2] + 1
for x in (14400, 14656, 14944, 15040): world(when(x, 660, f2), x, deck_gun(12), 76)
world(when(14720, 660, f2), 14720, quarter_gun(12), 77)
for x in (14336, 15008): world(when(x, 660, f2), x, quarter_gun(12), 77)
screen(when(14200, 660, f2), 680, 200, 68)
screen(when(14300, 660, f2), 720, 240, 75)
screen(when(14500, 660, f2), 680, 150, 78)
for k, y in enumerate((140, 220, 300)): runner(when(14700, 660, f2) + 24 * k, y)
screen(when(14900, 660, f2), 680, 260, 65, p(variant=0))
screen(when(15100, 660, f2), 680, 180, 66); screen(when(15100, 660, f2) + 30, 680, 300, 67)
screen(when(15300, 660, f2), 480, 500, 62); screen(when(15300, 660, f2) + 16, 540, 500, 62)
# between the flagship's escorts, fire from both ends of the corridor
chaser(when(14600, 660, f2), 180); chaser(when(14600, 660, f2) + 16, 300)
screen(when(14800, 660, f2), 680, 230, 64, p(vx=-3.5, vy=0.0, frames=40))
chaser(when(15000, 660, f2), 240, 45)

# ---- fire from several sides while the front is busy: gunships stop behind the heroine, above and below her
pincer(1080, 200); behind(1400, 240)
pincer(when(1900), 180); behind(when(2600), 300); above(when(2800), 160)
behind(SHIP + 200, 240); pincer(f0 + 400, 220); behind(f0 + 900, 160)
pincer(when(5700, 660, f0), 200); behind(when(6200, 660, f0), 320)
above(when(7000, 660, f0), 150); below(when(7100, 660, f0), 220)
behind(when(8400, 660, f0), 240)
pincer(f1 + 200, 190); behind(f1 + 600, 240); pincer(f1 + 1100, 170)
behind(when(14300, 660, f2), 200); pincer(when(14650, 660, f2), 180); behind(when(15000, 660, f2) + 40, 300)
# the sky's corners and lanes are closed in turn: skimmers lure her to an edge where gunships close over it,
# barges' streams weave across the lanes, divers close on her own column
corner(700, True); corner(1560, False); barges(when(2400), (140, 340)); divers(when(2450), 240)
corner(when(3000), True); corner(when(5300, 660, f0), False)
divers(when(6000, 660, f0), 220); corner(when(6800, 660, f0), True)
corner(f1 + 250, False); barges(f1 + 900, (110, 390)); divers(f1 + 1200, 220)
corner(when(14250, 660, f2), True); barges(when(14550, 660, f2), (110, 390)); divers(when(14850, 660, f2), 220)
# the back of the screen is no shelter: chasers come from behind at several heights all along the fleet
for f in (900, 1500, when(2200), when(2800), f0 + 250, f0 + 800, when(5600, 660, f0), when(6500, 660, f0),
          when(7500, 660, f0), when(8100, 660, f0), f1 + 150, f1 + 700, f1 + 1000, when(14400, 660, f2),
          when(14800, 660, f2), when(15200, 660, f2)):
    rear(f)
    rear(f + 70, (60, 420)); behind(f + 40, 100 if f % 2 else 380)   # and along the edges, a gunship at her back
for f in (1250, when(2150), when(3150), f0 + 700, when(5900, 660, f0), when(7200, 660, f0), f1 + 500,
          f1 + 850, when(14500, 660, f2), when(15100, 660, f2), 500, 1800, when(2600), when(3250), f0 + 150,
          f0 + 450, when(5400, 660, f0), when(6300, 660, f0), when(6900, 660, f0), when(8000, 660, f0),
          f1 + 350, f1 + 1150, when(14300, 660, f2), when(14950, 660, f2)):
    corner(f, f % 2 == 0)
    if f > 2500: corner(f + 90, f % 2 == 1); below(f + 150, 200) if f % 2 else above(f + 150, 200)   # past the first frigate the other corner closes soon after
# runners swoop across the lanes from the top and the bottom
for f in (800, 1350, when(2000), when(2700), when(3300), f0 + 350, f0 + 1000, when(5500, 660, f0),
          when(6100, 660, f0), when(6800, 660, f0), when(7400, 660, f0), when(8300, 660, f0), f1 + 250, f1 + 650,
          f1 + 1050, when(14350, 660, f2), when(14750, 660, f2), when(15150, 660, f2), 1080, 1650, when(2350),
          when(3000), f0 + 150, f0 + 650, when(5800, 660, f0), when(6450, 660, f0), when(7100, 660, f0),
          when(7700, 660, f0), when(8600, 660, f0), f1 + 450, f1 + 850, f1 + 1250, when(14550, 660, f2),
          when(14950, 660, f2)):
    swoops(f)
    if f < f2: swoop(f + 150, 150 if f % 3 else 330, 0.1 if f % 3 else -0.1)   # and one more between
# ---- the open sky at the end: the winged machine
at(BOSS_STOP + 1, 'fadeout 90')
at(BOSS_STOP + 120, 'music 1')
at(BOSS_STOP + 180, 'talk 3')
screen(BOSS_STOP + 181, 660, -100, 69)
at(BOSS_STOP + 182, 'halt')
script.ev.sort()
head = f"""# Event script of stage 4, the sky fleet above the clouds. Written by make_events.py along the scroll: runners
# and skimmers in the open sky, on its edges too, and chasers from behind; the first frigate with guns on its
# deck, divers and the charging gunship under a frigate's keel, the battleship over the sloop (the scroll stops,
# frame {SHIP}, until the option drags it back past the sloop's deck and it sinks, or its time is up; a column
# is let down behind it), spinners, weaving gunships, barges and deck guns along the cutter and the long
# carrier, the corridor between a cruiser overhead and a ship below (guns fire up through it), the long flat
# deck where the tower drops its blocks (the scroll rises to the map's top and stops, frame {TOWER_STOP}, until
# they are gone), the three cutters with everything at once, the three large craft in the open sky (each stops
# the scroll and holds the script, frames {CRAFT[0]}, {CRAFT[1]}, {CRAFT[2]}, each with weaving gunships of its
# own), the flagship's escort, and the open sky at the end (the scroll stops at frame {BOSS_STOP}; the
# boss-arrival conversation, the boss music and the winged machine). All along the fleet the fire comes from
# several sides while the front is busy: gunships stop behind the heroine, above and below her, chasers come
# from behind at several heights, skimmers lure her to the sky's corners where a gunship closes over her and a
# chaser runs along the edge, runners swoop across the lanes from the top, the bottom and the middle, barges'
# streams weave across the lanes. Guns on decks and the battleship are
# placed in world pixels, fliers in screen pixels."""
script.write(HERE, head)
