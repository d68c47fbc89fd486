#!/usr/bin/env python3
# Writes stage 5's world sheets from one layout: the night sky with the darkening moon (sky.art, entry 100, bank
# 0), the flagship's hull, its gilded gantries, its animated lights and decor and the far towers (hull.art, entry
# 101, banks 1 and 2), and the far fleet in the violet haze (haze.art, entry 102, bank 3). The tile codes follow
# the map's (../../stage5/make_map.py, which also writes the terrain table): change them together.
# Run it after changing the layout: python3 data/art/stage5/make_world.py
import math, os, random
D = os.path.dirname(os.path.abspath(__file__)) + '/'


class Art:
    def __init__(s, w, h, head):
        s.L = list(head)
        s.L.append(f"size {w} {h}")
        s.L.append("include palette.txt")
    def add(s, line): s.L.append(line)
    def style(s, *a): s.L.append("style " + " ".join(str(x) for x in a))
    def poly(s, pts): s.L.append("poly " + " ".join(f"{x:.2f} {y:.2f}" for x, y in pts))
    def rect(s, x, y, w, h): s.L.append(f"rect {x:.2f} {y:.2f} {w:.2f} {h:.2f}")
    def circle(s, x, y, r): s.L.append(f"circle {x:.2f} {y:.2f} {r:.2f}")
    def ellipse(s, x, y, rx, ry): s.L.append(f"ellipse {x:.2f} {y:.2f} {rx:.2f} {ry:.2f}")
    def grad(s, x, y, w, h, a, b): s.L.append(f"gradient {x:.2f} {y:.2f} {w:.2f} {h:.2f} {a} {b}")
    def glow(s, x, y, r, c): s.L.append(f"glow {x:.2f} {y:.2f} {r:.2f} {c}")
    def line(s, x1, y1, x2, y2, w, c): s.L.append(f"line {x1:.2f} {y1:.2f} {x2:.2f} {y2:.2f} {w:.2f} {c}")
    def write(s, path): open(path, 'w').write("\n".join(s.L) + "\n")


def hexa(c, a):
    return c + format(max(0, min(255, int(round(a * 255)))), '02x')


# ---------------------------------------------------------------- bank 0: the night sky (entry 100)
# The sky is a plane of 32 x 32 tiles that the map composes from a few of this sheet's tiles (make_map.py): the
# top seven rows are one colour, so their star tiles may stand in any of them; rows 7..14 pale toward the
# horizon, the same in every column; every star lies inside its tile. The moon and its glow fill the block of
# rows 1..4, columns 1..4, which the map shows once in its plane.
SKY_STARS = [(2, 7), (4, 10), (1, 13), (5, 8)]       # the top rows' star tiles (row, column)
SKY_LOW = [6, 9]                                     # the columns of rows 7..10 the map uses (rows 11..14: 6)
a = Art(512, 512, ["# Entry 100: stage 5's night sky (bank 0, 512 x 512, 16 x 16 tiles), shown on a fixed layer that hardly",
 "# moves and that the map composes from these tiles: deep night overhead (one colour in rows 0..6), paling",
 "# to a violet glow at the horizon (rows 7..14), stars of many sizes, each inside its tile, and in the block",
 "# of rows 1..4, columns 1..4 the moon with the eclipse coming over it: a dark disc covering all but a thin",
 "# gold crescent, with its corona beginning and its violet halo. Row 15 is not shown. Written by make_world.py."])
TOP = 'zenith'
a.grad(0, 0, 512, 224, TOP, TOP)
a.grad(0, 224, 512, 128, TOP, '#140a26')
a.grad(0, 352, 512, 64, '#140a26', '#24123a')
a.grad(0, 416, 512, 96, '#24123a', 'horizon')
rnd = random.Random(5100)
star_tiles = SKY_STARS + [(r, c) for r in range(7, 11) for c in SKY_LOW]
for (r, c) in star_tiles:
    n = 3 if r < 7 else 2
    for _ in range(n):
        x = c * 32 + rnd.uniform(6, 26); y = r * 32 + rnd.uniform(6, 26)
        big = rnd.random()
        fade = 1.0 if r < 7 else 0.55
        if big > 0.8:
            a.glow(x, y, 4.5, hexa('#d8c8ff', 0.5 * fade))
            a.style('fill', hexa('#fff6e0', fade)); a.circle(x, y, 1.3)
            a.line(x - 3.5, y, x + 3.5, y, 0.5, hexa('#fff6e0', 0.6 * fade))
            a.line(x, y - 3.5, x, y + 3.5, 0.5, hexa('#fff6e0', 0.6 * fade))
        elif big > 0.45:
            a.style('fill', hexa('#f0e4ff', 0.85 * fade)); a.circle(x, y, 0.9)
        else:
            a.style('fill', hexa(rnd.choice(['#c8b8f0', '#f8f0ff', '#ffe8c0']), 0.7 * fade)); a.circle(x, y, 0.6)
# the moon, about to be eclipsed
MX, MY = 96, 96
a.glow(MX, MY, 63, '#8048d0a0')
a.glow(MX, MY, 50, '#fff0c838')
a.style('fill', '#fff4d8', 'to', '#f0c878'); a.circle(MX, MY, 33)
for (dx, dy, rr, al) in [(-12, -6, 6, 0.18), (8, 12, 4.5, 0.16), (-4, 15, 3.5, 0.14), (13, -10, 3.5, 0.12)]:
    a.style('fill', hexa('#c89850', al)); a.circle(MX + dx, MY + dy, rr)
# the shadow coming over it from the right, leaving a thin crescent lit on the left
SX, SY = MX + 7, MY - 2
a.style('fill', '#0a0612', 'to', '#140a20'); a.circle(SX, SY, 32.5)
a.style('fill', hexa('#5a2a8a', 0.35)); a.circle(SX, SY, 32.5)
a.style('fill', '#08040e'); a.circle(SX + 1, SY, 30)
# the corona beginning round the shadow's rim
for k in range(28):
    t = k / 28 * 2 * math.pi
    r0, r1 = 33, 33 + (6 if k % 2 else 10) * (0.6 + 0.4 * math.sin(3 * t))
    a.line(SX + r0 * math.cos(t), SY + r0 * math.sin(t), SX + r1 * math.cos(t), SY + r1 * math.sin(t),
           1.0, hexa('#ffe8b0', 0.22))
a.write(D + 'sky.art')

# ---------------------------------------------------------------- bank 1 (and 2): the flagship's hull (entry 101)
a = Art(512, 512, [
 "# Entry 101: stage 5 terrain (bank 1, and bank 2 for the far towers), the queen's flagship, drawn by",
 "# make_world.py. Rows 0..1: the obsidian armour, rows 2..3: the gilded gantries, ledges and platforms; in",
 "# rows 0 and 2 column m is the tile whose open sides are m (1 top, 2 right, 4 bottom, 8 left), its open",
 "# edges trimmed in gold and its outer corners rounded; rows 1 and 3 are the inside of the mass (columns 0..2",
 "# plain plates, 4..7 with an open corner NW NE SE SW, 8..10 deep inside). Row 4 holds four frames each of the",
 "# hull's gold running lights (0..3), a violet engine vent (4..7), the gilded lamps (8..11) and lit windows",
 "# deep in the hull (12..15); row 5 four frames each of a gold lantern (0..3), the queen's banner (4..7), a",
 "# violet crystal light (8..11) and a chain with its lamp (12..15). Rows 8..9: the far towers in the haze,",
 "# as rows 0..1 (row 9: 0..3 with lit windows, 4..6 plain)."])
R = 8  # the rounded outer corner: the 8 x 8 corner the terrain leaves free


def tile_shape(ox, oy, m, inset=0.0, rad=R):
    """The tile's outline: open sides pulled in by inset, corners between two open sides rounded."""
    x0 = ox + (inset if m & 8 else 0); x1 = ox + 32 - (inset if m & 2 else 0)
    y0 = oy + (inset if m & 1 else 0); y1 = oy + 32 - (inset if m & 4 else 0)
    rr = max(0.5, rad - inset)
    def arc(cx, cy, a0):
        return [(cx + rr * math.cos(a0 + k * math.pi / 16), cy + rr * math.sin(a0 + k * math.pi / 16)) for k in range(9)]
    pts = []
    # top-left, top-right, bottom-right, bottom-left
    if m & 1 and m & 8: pts += arc(x0 + rr, y0 + rr, math.pi)
    else: pts.append((x0, y0))
    if m & 1 and m & 2: pts += arc(x1 - rr, y0 + rr, -math.pi / 2)
    else: pts.append((x1, y0))
    if m & 4 and m & 2: pts += arc(x1 - rr, y1 - rr, 0)
    else: pts.append((x1, y1))
    if m & 4 and m & 8: pts += arc(x0 + rr, y1 - rr, math.pi / 2)
    else: pts.append((x0, y1))
    return pts


HULL = ('hulltop', 'hullfoot')      # obsidian plate, lit top to shaded foot
HULL_DEEP = ('#241c34', '#16111f')
GILT_PANEL = ('#2e2440', '#1e182c')
GOLD = ('gilt', 'giltshade')
FAR = ('farstone', '#201a3a')


def plate(ox, oy, m, colours, rim_w, rim_cols, seams=True, sheen=True):
    """One plate of the hull: a gold rim along the open sides, the plate inside, its seams and rivets."""
    if m:
        a.style('fill', rim_cols[0], 'to', rim_cols[1]); a.poly(tile_shape(ox, oy, m))
    a.style('fill', colours[0], 'to', colours[1]); a.poly(tile_shape(ox, oy, m, rim_w if m else 0))
    if sheen:
        # the violet sheen of the black glass, from the upper left
        a.style('fill', hexa('#9a70d8', 0.10)); a.poly([(ox + 2, oy + 2), (ox + 16, oy + 2), (ox + 2, oy + 16)])
    if seams:
        if not m & 4: a.line(ox, oy + 31.5, ox + 32, oy + 31.5, 1.0, '#0e0a16')
        if not m & 2: a.line(ox + 31.5, oy, ox + 31.5, oy + 32, 1.0, '#0e0a16')
        if not m & 1: a.line(ox, oy + 0.5, ox + 32, oy + 0.5, 0.6, '#4a3e62')
    if m & 1:  # the lit top edge: a highlight on the gold and violet light just under it
        a.line(ox + (R if m & 8 else 0), oy + 0.8, ox + 32 - (R if m & 2 else 0), oy + 0.8, 0.9, '#fff4c8')
        a.line(ox + (rim_w + 2 if m & 8 else 0), oy + rim_w + 0.8, ox + 32 - (rim_w + 2 if m & 2 else 0), oy + rim_w + 0.8, 0.8, hexa('#b080ff', 0.55))
    if m & 8:
        a.line(ox + rim_w + 0.8, oy + (rim_w + 2 if m & 1 else 0), ox + rim_w + 0.8, oy + 32 - (rim_w + 2 if m & 4 else 0), 0.7, hexa('#b080ff', 0.4))


def rivets(ox, oy, m, c='#5a4c74'):
    for (x, y, need) in [(5, 5, 1 | 8), (27, 5, 1 | 2), (5, 27, 4 | 8), (27, 27, 4 | 2)]:
        if m & need: continue
        a.style('fill', c); a.circle(ox + x, oy + y, 1.1)
        a.style('fill', hexa('#ffffff', 0.25)); a.circle(ox + x - 0.3, oy + y - 0.3, 0.4)


def hull_tile(ox, oy, m, variant=0, deep=False):
    plate(ox, oy, m, HULL_DEEP if deep else HULL, 3.2 if m & 1 else 2.4, GOLD)
    rivets(ox, oy, m)
    if m & 1:  # the gunwale under a deck's edge: a dark groove and a thin gold inlay along it
        x0 = 3 if m & 8 else 0; x1 = 29 if m & 2 else 32
        a.line(ox + x0, oy + 11, ox + x1, oy + 11, 1.6, '#120c1c')
        a.line(ox + x0, oy + 13, ox + x1, oy + 13, 0.8, '#a87c34')
    if variant == 1:   # a bevelled panel set into the plate
        a.style('fill', '#140e1e'); a.rect(ox + 7, oy + 9, 18, 14)
        a.style('fill', '#3e3256', 'to', '#241c34'); a.rect(ox + 8, oy + 10, 16, 12)
        a.line(ox + 8, oy + 10.4, ox + 24, oy + 10.4, 0.7, '#c8a050')
    elif variant == 2:  # the queen's crest, a small gold diamond round a dark eye
        a.style('fill', '#e8c070', 'to', '#a87828'); a.poly([(ox + 16, oy + 9), (ox + 23, oy + 16), (ox + 16, oy + 23), (ox + 9, oy + 16)])
        a.style('fill', '#140c20'); a.circle(ox + 16, oy + 16, 3.2)
        a.style('fill', hexa('#c080ff', 0.8)); a.circle(ox + 16, oy + 16, 1.4)
    elif deep:          # violet veins in the black glass
        a.line(ox + 3, oy + 20 + 3 * variant, ox + 14 + 2 * variant, oy + 12 - variant, 0.6, hexa('#7a4ab0', 0.26))
        a.line(ox + 14 + 2 * variant, oy + 12 - variant, ox + 29, oy + 17 + 2 * variant, 0.6, hexa('#7a4ab0', 0.2))


def gilt_tile(ox, oy, m, variant=0):
    """A gilded girder: a dark panel in a gold frame with a W of gold braces."""
    plate(ox, oy, m, GILT_PANEL, 3.6 if m & (1 | 4) else 3.0, GOLD, sheen=False)
    t = 3.6 if m & 1 else 0; b = 32 - (3.6 if m & 4 else 0)
    l = 3.0 if m & 8 else 0; r = 32 - (3.0 if m & 2 else 0)
    for (x1, y1, x2, y2) in [(l, b, (l + 16) / 2 + 4, t), ((l + 16) / 2 + 4, t, 16, b), (16, b, (16 + r) / 2 - 4, t), ((16 + r) / 2 - 4, t, r, b)]:
        a.line(ox + x1, oy + y1, ox + x2, oy + y2, 1.8, '#b88a34')
        a.line(ox + x1, oy + y1 - 0.6, ox + x2, oy + y2 - 0.6, 0.6, '#f4d88a')
    if not m & 1: a.style('fill', '#c89a40'); a.rect(ox, oy, 32, 2)
    if not m & 4: a.style('fill', '#8a6222'); a.rect(ox, oy + 30, 32, 2)
    for x in (l + 1.5, 16, r - 1.5):
        for y in (t + 2.5, b - 2.5):
            a.style('fill', '#ffe8a8'); a.circle(ox + x, oy + y, 1.0)
    if variant == 2:
        a.style('fill', hexa('#c080ff', 0.7)); a.circle(ox + 16, oy + 16, 2.2)


# rows 0..1: obsidian hull; rows 2..3: gilded
for mm in range(16):
    if mm: hull_tile(mm * 32, 0, mm)
    if mm: gilt_tile(mm * 32, 64, mm)
INNER = {0: 0, 1: 1, 2: 2, 8: 0, 9: 1, 10: 2}
for col, v in INNER.items():
    hull_tile(col * 32, 32, 0, variant=v if col < 8 else col - 8, deep=col >= 8)
    gilt_tile(col * 32, 96, 0, variant=v)
for k in range(4):   # inside, with one open corner: a gold fillet where the corner is
    for (row, fn) in ((1, hull_tile), (3, gilt_tile)):
        ox, oy = (4 + k) * 32, row * 32
        fn(ox, oy, 0)
        cx, cy = [(0, 0), (32, 0), (32, 32), (0, 32)][k]
        sx, sy = (1 if cx == 0 else -1), (1 if cy == 0 else -1)
        a.style('fill', GOLD[0], 'to', GOLD[1])
        a.poly([(ox + cx, oy + cy), (ox + cx + sx * 6, oy + cy), (ox + cx, oy + cy + sy * 6)])

# row 4: animated hull
for f in range(4):
    ox, oy = f * 32, 128                      # gold running lights along a hull top
    hull_tile(ox, oy, 1)
    for i, lx in enumerate((8, 24)):
        on = [1.0, 0.35, 0.1, 0.35][(f + 2 * i) % 4]
        a.glow(ox + lx, oy + 7, 3 + 4 * on, hexa('#ffd070', 0.7 * on))
        a.style('fill', '#4a3018'); a.circle(ox + lx, oy + 7, 2.0)
        a.style('fill', hexa('#fff0b0', 0.3 + 0.7 * on)); a.circle(ox + lx, oy + 7, 1.6)
for f in range(4):
    ox, oy = 128 + f * 32, 128                # a violet engine vent in a hull face that looks left
    hull_tile(ox, oy, 8)
    k = [1.0, 0.7, 0.4, 0.7][f]
    a.style('fill', '#120a1c'); a.rect(ox + 8, oy + 8, 16, 16)
    a.glow(ox + 16, oy + 16, 6 + 6 * k, hexa('#a050ff', 0.55 * k + 0.15))
    for i in range(4):
        a.line(ox + 9, oy + 10 + i * 4, ox + 23, oy + 10 + i * 4, 1.2, hexa('#e0b0ff', 0.35 + 0.5 * k))
    for (x1, y1, x2, y2) in ((8, 8, 24, 8), (24, 8, 24, 24), (24, 24, 8, 24), (8, 24, 8, 8)):
        a.line(ox + x1, oy + y1, ox + x2, oy + y2, 1.2, '#c89a40')
for f in range(4):
    ox, oy = 256 + f * 32, 128                # the gilded lamps on a gantry's top
    gilt_tile(ox, oy, 1)
    k = [1.0, 0.6, 0.25, 0.6][f]
    a.glow(ox + 16, oy + 6, 4 + 5 * k, hexa('#ffe08a', 0.75 * k))
    a.style('fill', hexa('#fff6d0', 0.35 + 0.65 * k)); a.circle(ox + 16, oy + 6, 2.0)
for f in range(4):
    ox, oy = 384 + f * 32, 128                # lit windows deep in the hull
    hull_tile(ox, oy, 0, variant=0, deep=True)
    for i, (wx, wy) in enumerate(((9, 10), (19, 10))):
        k = [[1, 0.8, 1, 0.6], [0.7, 1, 0.5, 1]][i][f]
        a.style('fill', '#0e0818'); a.rect(ox + wx - 1, oy + wy - 1, 6, 12)
        a.style('fill', hexa('#c890ff', k), 'to', hexa('#6a30b0', k)); a.rect(ox + wx, oy + wy, 4, 10)
        a.glow(ox + wx + 2, oy + wy + 5, 6, hexa('#a060ff', 0.3 * k))

# row 5: animated decor, not solid
for f in range(4):
    ox, oy = f * 32, 160                      # a gold lantern standing on the floor
    k = [1.0, 0.75, 0.55, 0.8][f]
    a.style('fill', '#b88a34', 'to', '#7a5420'); a.rect(ox + 14.8, oy + 18, 2.4, 14)
    a.style('fill', '#f0d080', 'to', '#a87828'); a.rect(ox + 11, oy + 29, 10, 3)
    a.glow(ox + 16, oy + 12, 7 + 5 * k, hexa('#ffc870', 0.55 * k))
    a.style('fill', '#e8c070', 'to', '#a07028', 'outline', '#2a1a10', '0.7')
    a.poly([(ox + 12, oy + 8), (ox + 20, oy + 8), (ox + 21, oy + 17), (ox + 11, oy + 17)])
    a.style('fill', hexa('#fff4c0', 0.5 + 0.5 * k), 'to', hexa('#ffb050', 0.5 + 0.5 * k)); a.rect(ox + 13.5, oy + 9.5, 5, 6)
    a.style('fill', '#c89a40'); a.poly([(ox + 11, oy + 8), (ox + 16, oy + 4), (ox + 21, oy + 8)])
for f in range(4):
    ox, oy = 128 + f * 32, 160                # the queen's banner hanging under a gantry
    ph = f * math.pi / 2
    left = []; right = []
    for i in range(9):
        t = i / 8; y = 2 + t * 27; sway = 1.8 * math.sin(ph + t * 3.0) * t
        left.append((ox + 8 + sway, oy + y)); right.append((ox + 24 + sway, oy + y))
    hem = [(right[-1][0], right[-1][1]), (ox + 16 + 1.8 * math.sin(ph + 3.0), oy + 25), (left[-1][0], left[-1][1])]
    a.style('fill', '#6a2aa8', 'to', '#3a1468', 'outline', '#1a0a28', '0.7'); a.poly(left[:1] + right + hem[1:2] + left[::-1])
    a.line(left[0][0], oy + 4, right[0][0], oy + 4, 2.0, '#e8c070')
    a.line(ox + 7, oy + 1.5, ox + 25, oy + 1.5, 1.4, '#b88a34')
    ex = ox + 16 + 1.2 * math.sin(ph + 1.4)
    a.style('fill', '#f0d080'); a.circle(ex, oy + 14, 4.4)
    a.style('fill', '#1a0e28'); a.circle(ex + 1.2, oy + 13.5, 3.4)
for f in range(4):
    ox, oy = 256 + f * 32, 160                # a violet crystal light on the floor
    k = [0.6, 0.85, 1.0, 0.85][f]
    a.glow(ox + 16, oy + 18, 8 + 6 * k, hexa('#a050ff', 0.5 * k))
    a.style('fill', '#c89a40', 'to', '#7a5420'); a.poly([(ox + 10, oy + 32), (ox + 12, oy + 27), (ox + 20, oy + 27), (ox + 22, oy + 32)])
    a.style('fill', hexa('#e8c8ff', 0.7 + 0.3 * k), 'to', hexa('#7a30d0', 0.8 + 0.2 * k), 'outline', '#2a1040', '0.6')
    a.poly([(ox + 16, oy + 7), (ox + 20, oy + 17), (ox + 17.5, oy + 27), (ox + 14.5, oy + 27), (ox + 12, oy + 17)])
    a.style('fill', hexa('#ffffff', 0.5 * k)); a.poly([(ox + 16, oy + 9), (ox + 17.2, oy + 17), (ox + 15, oy + 24)])
for f in range(4):
    ox, oy = 384 + f * 32, 160                # a chain with its lamp hanging under a ledge
    sw = [0, 1.6, 0, -1.6][f]
    for i in range(6):
        t0, t1 = i / 6, (i + 1) / 6
        a.line(ox + 16 + sw * t0, oy + t0 * 22, ox + 16 + sw * t1, oy + t1 * 22, 1.6 if i % 2 else 1.0, '#c89a40')
    lx, ly = ox + 16 + sw, oy + 25
    k = [1.0, 0.8, 0.9, 0.7][f]
    a.glow(lx, ly, 5 + 3 * k, hexa('#c070ff', 0.6 * k))
    a.style('fill', '#e8c070', 'outline', '#2a1a10', '0.6'); a.circle(lx, ly - 2.5, 2.2)
    a.style('fill', hexa('#e0b8ff', 0.7 + 0.3 * k)); a.circle(lx, ly + 0.5, 2.6)

# rows 8..9: the far towers in the night haze (bank 2): dim violet stone, lit only at their edges and windows
for mm in range(1, 16):
    plate(mm * 32, 256, mm, FAR, 1.6, ('#6a58a8', '#3e3270'), seams=False, sheen=False)
    if mm & 1 and mm & 2 and mm & 8:   # a spire's tip: a violet beacon
        a.glow(mm * 32 + 16, 256 + 5, 7, hexa('#c080ff', 0.55))
        a.style('fill', '#f0d8ff'); a.circle(mm * 32 + 16, 256 + 5, 1.2)
    elif mm & 1:                        # a roof: its small gold lights
        for lx in (8, 24):
            a.style('fill', hexa('#ffd88a', 0.75)); a.circle(mm * 32 + lx, 256 + 5, 0.8)
for col in range(7):
    ox, oy = col * 32, 288
    plate(ox, oy, 0, FAR, 0, FAR, seams=False, sheen=False)
    if col < 4:
        rw = random.Random(900 + col)
        for (wx, wy) in [(6, 6), (18, 6), (6, 18), (18, 18)]:
            if rw.random() < 0.55:
                c = rw.choice(['#ffd88a', '#f0b060', '#c890ff'])
                a.glow(ox + wx + 3, oy + wy + 3, 5, hexa(c, 0.25))
                a.style('fill', hexa(c, 0.85)); a.rect(ox + wx + 1, oy + wy, 4, 6)
    else:
        a.line(ox + 10 + 4 * (col - 4), oy, ox + 10 + 4 * (col - 4), oy + 32, 0.8, hexa('#4a3a70', 0.7))
a.write(D + 'hull.art')

# ---------------------------------------------------------------- bank 3: the far fleet in the haze (entry 102)
a = Art(512, 512, ["# Entry 102: stage 5's far fleet (bank 3, repeats every 512 px at a quarter of the scroll, fixed up and",
 "# down): the queen's far ships and the spires of her escorts in the violet haze, their gold lights, and the",
 "# sea of night clouds below lit violet by the coming eclipse. Transparent above. Written by make_world.py."])


def farship(x, y, s, al, lights=5):
    for o in (0, -512, 512):
        X = x + o
        if X + 90 * s < 0 or X - 20 * s > 512: continue
        a.style('fill', hexa('#3a2a58', al), 'to', hexa('#2a1e44', al))
        a.poly([(X, y), (X + 80 * s, y - 3 * s), (X + 88 * s, y + 4 * s), (X + 74 * s, y + 14 * s), (X + 14 * s, y + 14 * s)])
        a.rect(X + 30 * s, y - 10 * s, 24 * s, 8 * s)
        a.poly([(X + 40 * s, y - 28 * s), (X + 43 * s, y - 10 * s), (X + 37 * s, y - 10 * s)])
        a.poly([(X + 62 * s, y - 18 * s), (X + 64.5 * s, y - 3 * s), (X + 59.5 * s, y - 3 * s)])
        a.style('fill', hexa('#6a4a9a', al)); a.poly([(X, y), (X + 80 * s, y - 3 * s), (X + 81 * s, y), (X + 3 * s, y + 2 * s)])
        for k in range(lights):
            lx = X + (20 + 11 * k) * s
            a.glow(lx, y + 6 * s, 3 * s + 1, hexa('#ffd070', 0.35 * al))
            a.style('fill', hexa('#ffe4a0', 0.9 * al)); a.circle(lx, y + 6 * s, 0.9 * s)
        a.glow(X + 40 * s, y - 28 * s, 4 * s, hexa('#c080ff', 0.5 * al))


for (x, y, s, al) in [(40, 250, 0.55, 0.55), (300, 212, 0.4, 0.45), (190, 300, 0.8, 0.7), (420, 320, 0.95, 0.75)]:
    farship(x, y, s, al)
# the night cloud sea, in three banks, the nearest darkest, each lit violet along its top
for band, (y0, hgt, top, bot, rim, al) in enumerate([(338, 26, '#4a2e6e', '#2e1c4a', '#8a60c0', 0.85),
                                                       (372, 34, '#3a2458', '#24163c', '#7a52b0', 0.95),
                                                       (410, 44, '#2c1a46', '#1a1030', '#6a44a0', 1.0)]):
    rb = random.Random(5200 + band)
    x = -30
    bumps = []
    while x < 512:
        w = rb.uniform(60, 120)
        bumps.append((x, w, rb.uniform(0.7, 1.1)))
        x += w * 0.6
    for o in (0, -512, 512):
        a.style('fill', hexa(top, al), 'to', hexa(bot, al))
        a.add('begin')
        for (bx, w, k) in bumps:
            cx = bx + w / 2 + o
            if cx + w < -40 or cx - w > 552: continue
            a.ellipse(cx, y0 + hgt * 0.55, w * 0.55, hgt * 0.5 * k)
        a.rect(-40 + o, y0 + hgt * 0.55, 600, hgt * 0.5)
        a.add('paint')
        for (bx, w, k) in bumps:
            cx = bx + w / 2 + o
            if cx + w < -40 or cx - w > 552: continue
            a.style('fill', hexa(rim, 0.35 * al))
            a.ellipse(cx - w * 0.08, y0 + hgt * 0.55 - hgt * 0.5 * k + 3, w * 0.3, 2.2)
    a.grad(0, y0 + hgt, 512, 512 - y0 - hgt, hexa(bot, al), hexa('#140a24', al))
a.write(D + 'haze.art')
