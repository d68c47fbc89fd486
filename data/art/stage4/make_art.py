#!/usr/bin/env python3
# Writes stage 4's world sheets from one layout: the palette (palette.txt), the high sky (sky.art, entry 98),
# the far and near cloud banks (clouds_far.art, clouds_near.art, entries 344 and 345), the fleet's hulls and
# decks (fleet.art, entry 99) and, from the same shapes the fleet sheet paints, the terrain table
# (../../stage4/terrain.txt). Run it after changing the layout: python3 data/art/stage4/make_art.py
import json, math, os, random
D = os.path.dirname(os.path.abspath(__file__)) + '/'
class Art:
    def __init__(s, w, h, head):
        s.L = list(head)
        s.L.append(f"size {w} {h}")
        s.L.append("include palette.txt")
    def add(s, line): s.L.append(line)
    def style(s, *a): s.L.append("style " + " ".join(a))
    def poly(s, pts): s.L.append("poly " + " ".join(f"{x:.2f} {y:.2f}" for x, y in pts))
    def rect(s, x, y, w, h): s.L.append(f"rect {x:.2f} {y:.2f} {w:.2f} {h:.2f}")
    def circle(s, x, y, r): s.L.append(f"circle {x:.2f} {y:.2f} {r:.2f}")
    def ellipse(s, x, y, rx, ry): s.L.append(f"ellipse {x:.2f} {y:.2f} {rx:.2f} {ry:.2f}")
    def grad(s, x, y, w, h, a, b): s.L.append(f"gradient {x:.2f} {y:.2f} {w:.2f} {h:.2f} {a} {b}")
    def glow(s, x, y, r, c): s.L.append(f"glow {x:.2f} {y:.2f} {r:.2f} {c}")
    def line(s, x1, y1, x2, y2, w, c): s.L.append(f"line {x1:.2f} {y1:.2f} {x2:.2f} {y2:.2f} {w:.2f} {c}")
    def write(s, path):
        open(path, 'w').write("\n".join(s.L) + "\n")

def cloud(a, x, y, w, h, rnd, top, bot, hi=None, shade=None, alpha=1.0, wrap=512, bottom_flat=True):
    """A billowy cumulus: bumps along the top over a flat-ish base, drawn at x and x +- wrap. The lit mass is
    one union; its shadow is a second union of smaller bumps set low and right, so it stays inside."""
    n = max(3, int(w / (h * 0.55)))
    bumps = []
    for i in range(n):
        t = (i + 0.5) / n
        cx = x + t * w
        env = math.sin(math.pi * t) ** 0.7
        r = h * (0.35 + 0.65 * env) * rnd.uniform(0.75, 1.05)
        cy = y + h - r * 0.9
        bumps.append((cx, cy, r))
    offs = [0] if wrap is None else [0, -wrap, wrap]
    for o in offs:
        if wrap is not None and (x + w + o < -40 or x + o > wrap + 40): continue
        a.style("fill", hi or top, "to", bot, "alpha", f"{alpha:.2f}")
        a.add("begin")
        for cx, cy, r in bumps: a.circle(cx + o, cy, r)
        a.rect(x + o + h * 0.2, y + h * 0.55, w - h * 0.4, h * 0.45)
        a.add("paint")
        if shade:
            a.style("fill", shade, "alpha", f"{0.32*alpha:.2f}")
            a.add("begin")
            for cx, cy, r in bumps: a.circle(cx + o + r * 0.12, cy + r * 0.32, r * 0.66)
            a.add("paint")

open(D + 'palette.txt', 'w').write("""# Stage 4's own ramps, the sky fleet above the clouds (with the shared palette's ink and white): the deep azure
# of the high sky, the white and lilac of the cloud tops, the indigo steel of the queen's hulls, the brass of
# their trims and the crimson of her colours, and the warm wood of the decks.
include ../palette.txt
ramp azure 212 0.78
ramp cloud 250 0.30
ramp hull 236 0.30
ramp brass 42 0.82
ramp crimson 350 0.72
ramp deck 28 0.48
color haze #dcecfa
color cloudtop #fffdf8
color cloudlit #fff4e4
color cloudshade #b8c4e8
""")

# ---- bank 0: the high sky (entry 98) ----
a = Art(512, 512, ["# Entry 98: stage 4's high sky (bank 0, 512 x 512, read as 16 x 16 tiles in order), shown on a fixed layer",
 "# that hardly moves: deep azure overhead paling to a warm haze, thin high cirrus, and far below the sea of",
 "# clouds the fleet sails over, in bands. It repeats left to right without a seam; the layer shows its top",
 "# 480 pixels."])
a.grad(0, 0, 512, 210, '#173e9a', '#4a8fd8')
a.grad(0, 210, 512, 150, '#4a8fd8', '#bfe2f6')
a.grad(0, 330, 512, 60, '#bfe2f600', '#fbeed8')
a.grad(0, 360, 512, 152, '#fbeed8', '#f2e6f4')
rnd = random.Random(4)
# high cirrus: long thin streaks leaning right
for i in range(14):
    x = rnd.uniform(0, 512); y = rnd.uniform(40, 250); L = rnd.uniform(60, 150)
    al = 0.10 + 0.22 * (y / 250)
    for o in (0, -512, 512):
        a.style('fill', '#ffffff', 'alpha', f'{al:.2f}')
        a.poly([(x+o, y), (x+o+L*0.5, y-2.5), (x+o+L, y-1), (x+o+L*0.55, y+1.6)])
        a.style('fill', '#ffffff', 'alpha', f'{al*0.6:.2f}')
        a.poly([(x+o+L*0.15, y+5), (x+o+L*0.6, y+3), (x+o+L*0.9, y+4.5), (x+o+L*0.5, y+6.2)])
# far cloud sea: three bands, the farthest palest
for band, (y0, h, top, bot, cnt, al) in enumerate([(344, 26, '#f6f0fa', '#dcd6ee', 14, 0.75), (372, 34, '#fbf6fa', '#d4d0ec', 11, 0.9), (404, 44, '#fffaf4', '#c8cced', 8, 1.0)]):
    rb = random.Random(40 + band)
    x = -20
    while x < 512:
        w = rb.uniform(70, 130)
        cloud(a, x, y0 + rb.uniform(-6, 6), w, h * rb.uniform(0.8, 1.1), rb, top, bot, hi='#ffffff' if band == 2 else None, alpha=al)
        x += w * 0.62
    a.grad(0, y0 + h * 0.75, 512, 512 - y0, bot, '#c4c8ea')
a.write(D + 'sky.art')

# ---- bank 2: far cloud towers and the far fleet (entry 344) ----
a = Art(512, 512, ["# Entry 344: stage 4's far cloud banks (bank 2, repeats every 512 px at a third of the scroll): cumulus",
 "# towers rising out of the cloud sea in the haze, and the queen's far fleet, small grey-blue hulls sailing",
 "# between them. Transparent above."])
# far ships (hazy silhouettes), drawn first so the towers stand before some of them
def farship(x, y, s, al):
    a.style('fill', '#8a9cc4', 'to', '#7488b4', 'alpha', f'{al}')
    a.poly([(x, y), (x+60*s, y-2*s), (x+66*s, y+4*s), (x+56*s, y+12*s), (x+12*s, y+12*s)])
    a.rect(x+24*s, y-8*s, 18*s, 7*s)
    a.rect(x+31*s, y-16*s, 2*s, 9*s)
    a.style('fill', '#a8b8dc', 'alpha', f'{al}')
    a.poly([(x, y), (x+60*s, y-2*s), (x+61*s, y+1*s), (x+3*s, y+2.5*s)])
    a.style('fill', '#fff0c8', 'alpha', f'{al*0.8}')
    for k in range(4): a.circle(x+(18+9*k)*s, y+6*s, 0.9*s)
for (x, y, s, al) in [(60, 190, 0.9, 0.55), (300, 150, 0.6, 0.45), (410, 236, 1.2, 0.6), (190, 262, 0.5, 0.4)]:
    farship(x, y, s, al)
rnd = random.Random(344)
towers = [(0, 330, 150, 100), (130, 352, 110, 76), (215, 312, 170, 120), (360, 345, 120, 84), (440, 328, 130, 100)]
for (x, y, w, h) in towers:
    for o in (0, -512, 512):
        if x + o > 512 or x + w + o < 0: continue
        rr = random.Random(int(x) + 7)
        cloud(a, x + o, y, w, h * 0.55, rr, '#fbf8ff', '#c9d0ee', hi='#ffffff', shade='#aab4de', alpha=0.92, wrap=None)
        cloud(a, x + o + w * 0.15, y + h * 0.4, w * 0.9, h * 0.6, rr, '#f4f2fc', '#bcc4e6', hi='#ffffff', alpha=0.95, wrap=None)
a.grad(0, 420, 512, 92, '#e4e2f4', '#c8cceb')
x = -10; rb = random.Random(3440)
while x < 520:
    w = rb.uniform(60, 110)
    cloud(a, x, 392 + rb.uniform(-8, 8), w, 40, rb, '#fbf8ff', '#d6d8f0', alpha=1.0)
    x += w * 0.6
a.write(D + 'clouds_far.art')

# ---- bank 3: near cloud banks (entry 345) ----
a = Art(512, 512, ["# Entry 345: stage 4's near cloud banks (bank 3, repeats every 512 px at two thirds of the scroll, behind",
 "# the fleet): bright billows along the bottom lit warm from the upper left with lilac shadows, and loose",
 "# cloudlets drifting at mid height. Transparent elsewhere."])
for (x, y, w, h, al) in [(30, 130, 100, 30, 0.6), (300, 80, 70, 22, 0.45), (380, 230, 110, 32, 0.6)]:
    rr = random.Random(int(x * 3 + y))
    cloud(a, x, y, w, h, rr, '#ffffff', '#d2d6f0', hi='#fffaf0', shade='#b0b8e0', alpha=al)
rb = random.Random(345)
x = -30
while x < 512:
    w = rb.uniform(80, 150); h = rb.uniform(36, 60)
    cloud(a, x, 500 - h + rb.uniform(-8, 8), w, h, rb, '#fffdf8', '#c4c8ea', hi='#fff6e6', shade='#a8b0dc')
    x += w * 0.55
a.grad(0, 496, 512, 16, '#d4d6f0', '#c0c4e8')
a.write(D + 'clouds_near.art')


def clip(poly, x0, y0, x1, y1):
    def cut(pts, inside, inter):
        out = []
        for i in range(len(pts)):
            p, q = pts[i - 1], pts[i]
            if inside(q):
                if not inside(p): out.append(inter(p, q))
                out.append(q)
            elif inside(p): out.append(inter(p, q))
        return out
    def ix(xv):
        return lambda p, q: (xv, p[1] + (q[1] - p[1]) * (xv - p[0]) / (q[0] - p[0]))
    def iy(yv):
        return lambda p, q: (p[0] + (q[0] - p[0]) * (yv - p[1]) / (q[1] - p[1]), yv)
    pts = poly
    for ins, it in [(lambda p: p[0] >= x0, ix(x0)), (lambda p: p[0] <= x1, ix(x1)), (lambda p: p[1] >= y0, iy(y0)), (lambda p: p[1] <= y1, iy(y1))]:
        if not pts: return []
        pts = cut(pts, ins, it)
    return pts

def inside(poly, x, y):
    c = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i - 1], poly[i]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1): c = not c
    return c

a = Art(512, 512, [
 "# Entry 99: stage 4 terrain (bank 1), the hulls and decks of the queen's sky fleet, drawn by a layout script.",
 "# A ship is three rows: the deck (railing, brass edge, crimson band), the hull's indigo plates and the keel",
 "# with its brass band. Column 0: deck, hull, keel; column 1: deck with crates, hull with portholes, keel",
 "# with vents, (row 3) keel with a rotor strut. Columns 2-3: the bow with the eclipse emblem; 4-5: the stern",
 "# with its lit windows. Columns 6-8: a deck cabin (left, middle, right; row 1 the deck beneath it); column 7",
 "# row 2 the cabin under the bridge; column 9: the bridge; column 10: the mast. Columns 12-15 hold the",
 "# animated tiles, four frames each: the pennant on the masthead (row 0), the lift rotor under a keel (row 1),",
 "# an engine vent in the hull (row 2) and a keel with a blinking lamp (row 3)."])

# band colours by ship-local y (0..96); every piece paints its shape through these bands
BANDS = [(8, 11.5, '#f4d27a', '#b8862e'), (11.5, 19, '#d4445c', '#9a2a46'), (19, 20.2, '#f0c860', '#f0c860'),
         (20.2, 32, '#6c78a8', '#5e6a9e'), (32, 64, '#5e6a9e', '#4e5a90'), (64, 78, '#4e5a90', '#3e4878'),
         (78, 81.5, '#f0c860', '#a87a2a'), (81.5, 96, '#30386a', '#222852')]

def paint_shape(ox, oy, shape, y_from=0, y_to=96):
    """Paints a ship-local shape (polygon) at sheet offset, band by band, between ship-local y_from..y_to."""
    for (b0, b1, c0, c1) in BANDS:
        lo, hi = max(b0, y_from), min(b1, y_to)
        if lo >= hi: continue
        p = clip(shape, -1e9, lo, 1e9, hi)
        if len(p) < 3: continue
        # the gradient runs over the whole band, so pieces cut from one band match
        t0 = (lo - b0) / (b1 - b0); t1 = (hi - b0) / (b1 - b0)
        def mix(t):
            A = [int(c0[i:i+2], 16) for i in (1, 3, 5)]; B = [int(c1[i:i+2], 16) for i in (1, 3, 5)]
            return '#' + ''.join(f'{round(A[k] + (B[k] - A[k]) * t):02x}' for k in range(3))
        a.style('fill', mix(t0), 'to', mix(t1))
        a.poly([(ox + x, oy + y - y_from) for x, y in p])

def rivets(ox, oy, y, x0=0, x1=32, c='#8894c4'):
    a.style('fill', c)
    x = x0 + 4
    while x < x1 - 1:
        a.circle(ox + x, oy + y, 0.9)
        x += 8

def seams(ox, oy, y0, y1, xs, c='#3a4478'):
    for x in xs: a.line(ox + x, oy + y0, ox + x, oy + y1, 0.8, c)

def railing(ox, oy, x0, x1):
    # posts every 8 px from x 4, the rail at y 2.5, all in the free top 8 px of the deck
    for x in range(0, 32 * 8, 8):
        px = x + 4
        if x0 + 1 <= px <= x1 - 1: a.line(ox + px, oy + 2.5, ox + px, oy + 8.5, 1.0, '#c8963a')
    a.line(ox + x0, oy + 2.5, ox + x1, oy + 2.5, 1.4, '#f4d27a')
    a.line(ox + x0, oy + 5.5, ox + x1, oy + 5.5, 0.7, '#c8963a')

RECT = [(0, 8), (32, 8), (32, 88), (0, 88)]
def mid_piece(ox, oy, row):
    paint_shape(ox, oy, RECT, 32 * row, 32 * row + 32)

# column 0: deck, hull, keel
def deck_deco(ox, oy, x0=0, x1=32):
    railing(ox, oy, x0, x1)
    rivets(ox, oy, 26, x0, x1)
def hull_deco(ox, oy):
    seams(ox, oy, 0, 32, [0.5])
    a.line(ox, oy + 16, ox + 32, oy + 16, 0.8, '#46528a')
    rivets(ox, oy, 4, c='#7480b4'); rivets(ox, oy, 28, c='#7480b4')
def keel_deco(ox, oy):
    seams(ox, oy, 0, 14, [0.5])
    rivets(ox, oy, 6, c='#6a76aa')
    a.style('fill', '#1a1e40'); a.rect(ox, oy + 22.5, 32, 1.5)

mid_piece(0, 0, 0); deck_deco(0, 0)
mid_piece(0, 32, 1); hull_deco(0, 32)
mid_piece(0, 64, 2); keel_deco(0, 64)
# column 1: crates on the deck, portholes, vents, strut
mid_piece(32, 0, 0); deck_deco(32, 0)
a.style('fill', '#c89a62', 'to', '#8a6238', 'outline', '#3a2a20', '0.8')
a.rect(38, 1.5, 8, 7); a.rect(47, 3.5, 6, 5)
a.style('fill', '#e0b478'); a.rect(38, 1.5, 8, 1.2)
mid_piece(32, 32, 1); hull_deco(32, 32)
for cx in (40, 56):
    a.style('fill', '#f4d27a', 'to', '#a87a2a', 'outline', '#262c52', '0.8'); a.circle(cx, 48, 5)
    a.style('fill', '#c8f4ff', 'to', '#4ab0e0'); a.circle(cx, 48, 3.2)
    a.style('fill', '#ffffff', 'alpha', '0.8'); a.circle(cx - 1.2, 46.8, 1)
mid_piece(32, 64, 2); keel_deco(32, 64)
for vx in (36, 52):
    a.style('fill', '#2a2e54', 'outline', '#d8ac50', '0.7'); a.rect(vx, 68, 10, 6)
    for k in range(3): a.line(vx + 1, 69.5 + k * 1.7, vx + 9, 69.5 + k * 1.7, 0.6, '#8a7040')
def strut(ox, oy, y0, y1):
    a.style('fill', '#8a94c0', 'to', '#4a5488', 'outline', '#1a1e40', '0.6'); a.rect(ox + 14, oy + y0, 4, y1 - y0)
mid_piece(32, 96, 2); keel_deco(32, 96); strut(32, 96, 23, 32)

# bow (columns 2-3) and stern (4-5): one shape each over three rows
BOW = [(3, 8), (64, 8), (64, 88), (50, 86.5), (38, 79), (27, 64), (18, 46), (11, 28), (6, 15)]
STERN = [(0, 8), (54, 8), (60, 5), (63, 6), (62.5, 16), (60, 38), (55, 60), (47, 76), (36, 86), (0, 88)]
for shape, ox in ((BOW, 64), (STERN, 128)):
    paint_shape(ox, 0, shape)
    # plate seams every tile edge and the mid-hull line
    for x in (32.5, 0.5):
        p = clip(shape, x - 0.4, 20, x + 0.4, 80)
        if len(p) >= 3: a.style('fill', '#3a4478'); a.poly([(ox + u, v) for u, v in p])
    p = clip(shape, -1e9, 47.6, 1e9, 48.4)
    if len(p) >= 3: a.style('fill', '#46528a'); a.poly([(ox + u, v) for u, v in p])
    for (ry, c) in ((26, '#8894c4'), (36, '#7480b4'), (60, '#7480b4'), (70, '#6a76aa')):
        a.style('fill', c)
        for x in range(4, 64, 8):
            if inside(shape, x - 2, ry) and inside(shape, x + 2, ry): a.circle(ox + x, ry, 0.9)
    a.style('fill', '#1a1e40')
    p = clip(shape, -1e9, 86.5, 1e9, 88)
    if len(p) >= 3: a.poly([(ox + u, v) for u, v in p])
# bow railing and the queen's emblem: a gold ring round a dark disc, the eclipse
railing(64, 0, 6, 64)
a.style('fill', '#ffe9a0', 'to', '#c08a2a', 'outline', '#1a1e40', '1')
a.circle(64 + 36, 46, 9)
a.style('fill', '#1c1838'); a.circle(64 + 37.5, 45, 6.6)
a.style('fill', '#fff6d0', 'alpha', '0.9'); a.circle(64 + 31, 41.5, 1.4)
a.glow(64 + 36, 46, 14, '#ffe08c50')
# stern: raised rail, lit windows, a lantern
railing(128, 0, 0, 56)
a.line(128 + 54, 8, 128 + 61, 4.5, 1.4, '#f4d27a')
for wx in (20, 30, 40):
    a.style('fill', '#fff0b0', 'to', '#f0a040', 'outline', '#262c52', '0.8'); a.rect(128 + wx, 24, 6, 9)
    a.style('fill', '#ffffff', 'alpha', '0.6'); a.rect(128 + wx + 1, 25, 1.5, 3)
a.glow(128 + 33, 29, 16, '#ffd48040')
a.style('fill', '#f4d27a', 'outline', '#262c52', '0.7'); a.rect(128 + 44, 52, 10, 5)

# cabins (columns 6-8 row 0) and the deck beneath them (row 1)
CAB = {6: (6, 32), 7: (0, 32), 8: (0, 26)}
for col, (x0, x1) in CAB.items():
    ox = col * 32
    # roof overhang and walls
    a.style('fill', '#f4ecdc', 'to', '#cfc2ae')
    a.rect(ox + x0, 10, x1 - x0, 22)
    rx0 = x0 - 3 if col == 6 else x0; rx1 = x1 + 3 if col == 8 else x1
    a.style('fill', '#e0506a', 'to', '#a02e4a')
    a.poly([(ox + rx0, 10), (ox + rx1, 10), (ox + rx1 - (2 if col == 8 else 0), 5), (ox + rx0 + (2 if col == 6 else 0), 5)])
    a.style('fill', '#f0c860'); a.rect(ox + rx0, 10, rx1 - rx0, 1.2)
    for wx in range(x0 + 3, x1 - 6, 10):
        a.style('fill', '#d4f6ff', 'to', '#5ab8e8', 'outline', '#5a5060', '0.7'); a.rect(ox + wx, 15, 6, 8)
        a.style('fill', '#ffffff', 'alpha', '0.7'); a.rect(ox + wx + 1, 16, 1.4, 3)
    a.style('fill', '#b8a892'); a.rect(ox + x0, 28, x1 - x0, 4)
    # the deck beneath: the cabin's foot in the top 8 px, the railing beside it
    paint_shape(ox, 32, RECT, 0, 32)
    a.style('fill', '#b8a892', 'to', '#a89680'); a.rect(ox + x0, 32, x1 - x0, 8)
    if col == 6: railing(ox, 32, 0, x0)
    if col == 8: railing(ox, 32, x1, 32)
    rivets(ox, 32, 26)
# column 7 row 2: cabin under the bridge (the bridge's foot through the roof)
ox, oy = 224, 64
a.style('fill', '#f4ecdc', 'to', '#cfc2ae'); a.rect(ox, oy + 10, 32, 22)
a.style('fill', '#e0506a', 'to', '#a02e4a'); a.rect(ox, oy + 5, 32, 5)
a.style('fill', '#f0c860'); a.rect(ox, oy + 10, 32, 1.2)
a.style('fill', '#dcd2c0', 'to', '#c8bca8'); a.rect(ox + 7, oy, 18, 7)
for wx in (3, 23):
    a.style('fill', '#d4f6ff', 'to', '#5ab8e8', 'outline', '#5a5060', '0.7'); a.rect(ox + wx, oy + 15, 6, 8)
a.style('fill', '#f0c860', 'outline', '#5a5060', '0.7'); a.rect(ox + 12, oy + 14, 8, 14)
a.style('fill', '#b8a892'); a.rect(ox, oy + 28, 32, 4)
# column 9 row 0: the bridge, a domed wheelhouse with a lit band and an aerial
ox = 288
a.line(ox + 16, 0.5, ox + 16, 8, 1, '#c8963a')
a.glow(ox + 16, 1.5, 4, '#ff6070c0')
a.style('fill', '#e8e0d0', 'to', '#bcb09c', 'outline', '#3a3448', '0.8')
a.add('begin'); a.ellipse(ox + 16, 12, 9, 6); a.rect(ox + 7, 12, 18, 20); a.add('paint')
a.style('fill', '#c8f0ff', 'to', '#3a9ad0', 'outline', '#3a3448', '0.7'); a.rect(ox + 8.5, 15, 15, 6)
a.style('fill', '#ffffff', 'alpha', '0.6'); a.rect(ox + 10, 16, 3, 2)
a.style('fill', '#f0c860'); a.rect(ox + 7, 23, 18, 1.4)
# column 10: the mast, a pole with a yard (row 0) and the pole with its rigging (row 1)
def mast(ox, oy, top):
    if top:
        a.style('fill', '#b08458', 'to', '#7a5634'); a.rect(ox + 15, oy + 6, 2.4, 26)
        a.style('fill', '#c89a62', 'outline', '#3a2a20', '0.6'); a.rect(ox + 6, oy + 14, 20, 2)
        a.style('fill', '#f4d27a'); a.circle(ox + 16.2, oy + 5.5, 1.8)
    else:
        a.style('fill', '#b08458', 'to', '#8a6038'); a.rect(ox + 15, oy, 2.4, 32)
        a.line(ox + 16, oy + 1, ox + 3, oy + 31, 0.6, '#5a4a3a')
        a.line(ox + 17, oy + 1, ox + 29, oy + 31, 0.6, '#5a4a3a')
mast(320, 0, True); mast(320, 32, False)

# animated: pennants (columns 12-15, row 0), four frames of a crimson pennant in the wind
for f in range(4):
    ox = 384 + 32 * f
    mast(ox, 0, True)
    ph = f * math.pi / 2
    up = []; dn = []
    for i in range(9):
        t = i / 8; x = 17.4 + t * 13.5; w = 3.2 * (1 - t) + 0.5
        y = 8.5 + 1.6 * math.sin(ph + t * 4.2) * t
        up.append((ox + x, y - w)); dn.append((ox + x, y + w))
    a.style('fill', '#e84a62', 'to', '#a82a48', 'outline', '#3a1428', '0.6')
    a.poly(up + dn[::-1])
    a.style('fill', '#f4d27a'); a.circle(ox + 20, 8.6, 1.1)
# lift rotors (row 1): a strut from the keel above, the hub and two blades seen edge on, turning
for f in range(4):
    ox, oy = 384 + 32 * f, 32
    strut(ox, oy, 0, 8)
    th = f * math.pi / 4
    L = 14 * math.cos(th)
    a.style('fill', '#dce4ff', 'alpha', '0.28'); a.ellipse(ox + 16, oy + 10, 15, 2.2)
    a.style('fill', '#c8d0f0', 'to', '#6a74a8', 'outline', '#1a1e40', '0.6')
    if abs(L) > 1.5: a.poly([(ox + 16 - abs(L), oy + 9.6 - 0.6 * math.sin(th)), (ox + 16 + abs(L), oy + 9.6 + 0.6 * math.sin(th)), (ox + 16 + abs(L), oy + 10.8 + 0.6 * math.sin(th)), (ox + 16 - abs(L), oy + 10.8 - 0.6 * math.sin(th))])
    a.style('fill', '#f4d27a', 'outline', '#1a1e40', '0.6'); a.circle(ox + 16, oy + 10, 2.4)
# engine vents (row 2): hull plate with a brass nozzle whose ember core pulses
for f in range(4):
    ox, oy = 384 + 32 * f, 64
    paint_shape(ox, oy, RECT, 32, 64); hull_deco(ox, oy)
    k = [1.0, 0.75, 0.5, 0.75][f]
    a.glow(ox + 16, oy + 16, 8 + 6 * k, '#ff9040' + format(int(0x70 * k + 0x30), '02x'))
    a.style('fill', '#f4d27a', 'to', '#a87a2a', 'outline', '#1a1e40', '0.8'); a.circle(ox + 16, oy + 16, 6.5)
    a.style('fill', '#3a1a20'); a.circle(ox + 16, oy + 16, 4.2)
    a.style('fill', '#ffe0a0', 'to', '#ff6a30', 'alpha', f'{0.45 + 0.55 * k:.2f}'); a.circle(ox + 16, oy + 16, 3.4 * (0.6 + 0.4 * k))
# keel lamps (row 3): the keel with a lamp that blinks
for f in range(4):
    ox, oy = 384 + 32 * f, 96
    paint_shape(ox, oy, RECT, 64, 96); keel_deco(ox, oy)
    k = [1.0, 0.4, 0.0, 0.0][f]
    a.style('fill', '#f4d27a', 'outline', '#1a1e40', '0.6'); a.rect(ox + 13, oy + 16, 6, 3)
    a.style('fill', '#4a2a30'); a.circle(ox + 16, oy + 21, 2.8)
    if k > 0:
        a.glow(ox + 16, oy + 21, 9 * k + 3, '#ff4a5a' + format(int(0xc0 * k), '02x'))
        a.style('fill', '#ffd0d0', 'to', '#ff3a4a', 'alpha', f'{k:.2f}'); a.circle(ox + 16, oy + 21, 2.6)
a.write(D + 'fleet.art')

# solid shapes per tile, for the terrain masks (tile-local polygons; None = free)
def band_shape(shape, row):
    return [(x, y - 32 * row) for x, y in clip(shape, -1e9, 32 * row, 1e9, 32 * row + 32)]
def rows_of(shape, ox):
    return [clip([(x - ox, y) for x, y in band_shape(shape, r)], 0, 0, 32, 32) for r in range(3)]
solid = {}
for col in (0, 1):
    for r in range(3): solid[(col, r)] = band_shape(RECT, r)
solid[(1, 3)] = band_shape(RECT, 2)
for c0, shape in ((2, BOW), (4, STERN)):
    for dc in range(2):
        for r, p in enumerate(rows_of(shape, 32 * dc)): solid[(c0 + dc, r)] = p
for col, (x0, x1) in CAB.items():
    solid[(col, 0)] = [(x0, 6), (x1, 6), (x1, 32), (x0, 32)]
solid[(7, 2)] = [(0, 5), (32, 5), (32, 32), (0, 32)]
solid[(9, 0)] = [(7, 6), (25, 6), (25, 32), (7, 32)]
for f in range(4):
    solid[(12 + f, 2)] = band_shape(RECT, 1)
    solid[(12 + f, 3)] = band_shape(RECT, 2)
def mask_of(p, extra=None):
    m = 0
    for r in range(4):
        for c in range(4):
            x, y = c * 8 + 4, r * 8 + 4
            if (p and len(p) >= 3 and inside(p, x, y)) or (extra and extra(x, y)): m |= 1 << (r * 4 + c)
    return m
masks = {}
for k, p in solid.items(): masks[k] = mask_of(p)
# decks beneath the cabin ends: the cabin's foot is solid above the deck
for col, (x0, x1) in CAB.items():
    masks[(col, 1)] = mask_of(band_shape(RECT, 0), lambda x, y, x0=x0, x1=x1: x0 <= x <= x1)

# the terrain table: each tile code's solid cells
codes = {'D': (0, 0), 'd': (1, 0), 'H': (0, 1), 'o': (1, 1), 'K': (0, 2), 'k': (1, 2), 'j': (1, 3),
         '1': (2, 0), '2': (3, 0), '3': (2, 1), '4': (3, 1), '5': (2, 2), '6': (3, 2),
         '7': (4, 0), '8': (5, 0), '9': (4, 1), '0': (5, 1), '!': (4, 2), '@': (5, 2),
         'L': (6, 0), 'M': (7, 0), 'R': (8, 0), 'l': (6, 1), 'm': (7, 1), 'r': (8, 1), 'U': (7, 2), 'T': (9, 0),
         'Y': (10, 0), 'I': (10, 1), 'F': (12, 0), 'p': (12, 1), 'v': (12, 2), 'x': (12, 3)}
code = lambda cr: 0x10 | cr[1] | (cr[0] << 8)
names = {'D': 'deck', 'd': 'deck with crates', 'H': 'hull', 'o': 'hull with portholes', 'K': 'keel', 'k': 'keel with vents',
         'j': 'keel with a rotor strut', '1': 'bow', '7': 'stern', 'L': 'cabin', 'l': 'deck under a cabin', 'U': 'cabin under the bridge',
         'T': 'bridge', 'I': 'mast', 'F': 'masthead pennant', 'p': 'lift rotor', 'v': 'engine vent', 'x': 'keel lamp'}
pats = {}
lines = ["# Terrain of stage 4: every hull tile's solid 8-pixel cells as its pattern (computed from the same shapes the",
         "# fleet sheet paints): the top 8 pixels of a deck (its railing) are free, the bottom 8 of a keel; the bow",
         "# and stern cut away along their curves; cabins and the bridge are solid from their roofs; masts, pennants",
         "# and rotors are free."]
tl = []
for ch, cr in codes.items():
    m = masks.get(cr, 0)
    if m == 0: continue
    if m not in pats: pats[m] = len(pats) + 1
    tl.append(f"tile 0x{code(cr):04X} {pats[m]}" + (f"      # {names[ch]}" if ch in names else ""))
for m, n in sorted(pats.items(), key=lambda t: t[1]): lines.append(f"pattern {n} 0x{m:04X}")
lines += tl
open(D + '../../stage4/terrain.txt', 'w').write("\n".join(lines) + "\n")
