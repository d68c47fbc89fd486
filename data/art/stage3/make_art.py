# Writes stage 3's tile banks beside this file: terrain.art (the rock), depths.art (the far view), columns.art
# (the middle band) and glow.art (the animated crystals, fungus and glow-worms), computing their shapes and the
# colours between the ramps of palette.txt. Run: python3 data/art/stage3/make_art.py
import math, os, random
OUT = os.path.dirname(os.path.abspath(__file__)) + '/'
def hsl(h, s, l):
    h = (h % 360) / 360.0
    def f(t):
        q = l * (1 + s) if l < 0.5 else l + s - l * s; p = 2 * l - q
        t -= math.floor(t)
        if t < 1/6: return p + (q - p) * 6 * t
        if t < 0.5: return q
        if t < 2/3: return p + (q - p) * (2/3 - t) * 6
        return p
    return (f(h + 1/3), f(h), f(h - 1/3))
def ramp(hue, sat):
    out = []
    for i in range(7):
        l = 0.10 + 0.13 * i; shift = (i - 3) * 8.0; target = 250.0 if i < 3 else 55.0
        d = math.remainder(target - hue, 360.0)
        hh = hue + (1 if d > 0 else -1) * min(abs(d), abs(shift))
        s = sat * (0.75 if i in (0, 6) else 1.0)
        out.append(hsl(hh, s, l))
    return out
R = {'cave': ramp(285, .22), 'deep': ramp(222, .32), 'crystal': ramp(305, .75), 'glow': ramp(172, .8), 'amber': ramp(38, .9)}
def col(name, i=None, a=1.0):
    if i is None: r, g, b = name
    else: r, g, b = R[name][i] if isinstance(i, int) else mix(R[name][int(i)], R[name][min(6, int(i) + 1)], i - int(i))
    s = '#%02x%02x%02x' % tuple(int(round(max(0, min(1, v)) * 255)) for v in (r, g, b))
    if a < 1: s += '%02x' % int(round(a * 255))
    return s
def mix(a, b, t): return tuple(a[k] * (1 - t) + b[k] * t for k in range(3))
def P(pts): return 'poly ' + ' '.join('%.2f %.2f' % p for p in pts)

# ---------------- bank 1: rock tiles ----------------
def facets(L, ox, oy, mat, rnd, x0, x1, y0, y1):
    # broken faces of the rock: a lighter plate over a dark crack, kept inside the tile
    for k in range(2):
        cx = rnd.uniform(x0 + 4, x1 - 4); cy = rnd.uniform(y0 + 4, y1 - 4)
        w = min(rnd.uniform(5, 9), cx - x0, x1 - cx); hgt = min(rnd.uniform(4, 7), cy - y0, y1 - cy)
        if w < 2 or hgt < 2: continue
        pts = [(cx - w, cy + rnd.uniform(-1, 1)), (cx - w * 0.3, cy - hgt), (cx + w * 0.6, cy - hgt * 0.8),
               (cx + w, cy + rnd.uniform(-1, 2)), (cx + w * 0.2, cy + hgt)]
        L.append('style fill %s alpha 0.6' % col(mat, 0)); L.append(P([(ox + x + 0.6, oy + y + 1.0) for x, y in pts]))
        L.append('style fill %s alpha 0.32' % col(mat, 2)); L.append(P([(ox + x, oy + y) for x, y in pts]))
        L.append('style fill %s alpha 0.3' % col(mat, 3)); L.append(P([(ox + x, oy + y) for x, y in pts[:3]] + [(ox + cx, oy + cy - hgt * 0.3)]))

EDGE = 2.0
# both rocks share the colour of their mass, so the violet and the blue meet without a seam inside the rock
INNER = mix(R['cave'][1], R['deep'][1], 0.5)
def bump(seed, t):
    # contour depth along an edge: 3 px at both ends, 1.5..5 between
    return max(0.4, EDGE + 1.2 * math.sin(math.pi * t / 32) * math.sin(t * 0.45 + seed) + 0.6 * math.sin(math.pi * t / 16) * math.cos(t * 0.9 + seed * 2))
def rock_tile(L, ox, oy, mat, m, seed):
    N, E, S, W = bool(m & 1), bool(m & 2), bool(m & 4), bool(m & 8)
    base = col(INNER)
    rc = 11
    pts = []
    # walk clockwise: top edge left->right, right edge top->bottom, bottom right->left, left bottom->top
    def top(x): return bump(seed, x) if N else 0.0
    def right(y): return 32 - bump(seed + 1, y) if E else 32.0
    def bottom(x): return 32 - bump(seed + 2, x) if S else 32.0
    def left(y): return bump(seed + 3, y) if W else 0.0
    def arc(cx, cy, a0, a1, r=rc):
        return [(cx + r * math.cos(a0 + (a1 - a0) * k / 8), cy + r * math.sin(a0 + (a1 - a0) * k / 8)) for k in range(9)]
    # top edge
    x0 = rc + EDGE if (N and W) else 0; x1 = 32 - rc - EDGE if (N and E) else 32
    if N and W: pts += arc(EDGE + rc, EDGE + rc, math.pi, 1.5 * math.pi)
    pts += [(x, top(x)) for x in [x0 + (x1 - x0) * k / 12 for k in range(13)]]
    if N and E: pts += arc(32 - EDGE - rc, EDGE + rc, 1.5 * math.pi, 2 * math.pi)
    y0 = rc + EDGE if (N and E) else 0; y1 = 32 - rc - EDGE if (S and E) else 32
    pts += [(right(y), y) for y in [y0 + (y1 - y0) * k / 12 for k in range(13)]]
    if S and E: pts += arc(32 - EDGE - rc, 32 - EDGE - rc, 0, 0.5 * math.pi)
    x0b = 32 - rc - EDGE if (S and E) else 32; x1b = rc + EDGE if (S and W) else 0
    pts += [(x, bottom(x)) for x in [x0b + (x1b - x0b) * k / 12 for k in range(13)]]
    if S and W: pts += arc(EDGE + rc, 32 - EDGE - rc, 0.5 * math.pi, math.pi)
    y0l = 32 - rc - EDGE if (S and W) else 32; y1l = rc + EDGE if (N and W) else 0
    pts += [(left(y), y) for y in [y0l + (y1l - y0l) * k / 12 for k in range(13)]]
    pts = [(ox + x, oy + y) for x, y in pts]
    L.append('style fill ' + base); L.append(P(pts))
    rnd = random.Random(seed * 7 + m)
    lo = 7 if W else 0; hi = 25 if E else 32; t0 = 8 if N else 0; t1 = 25 if S else 32
    facets(L, ox, oy, mat, rnd, max(lo, 5), min(hi, 27), max(t0, 5), min(t1, 27))
    # pebbles and pits well inside the tile
    for k in range(3):
        x = rnd.uniform(max(lo, 6), min(hi, 26)); y = rnd.uniform(max(t0, 6), min(t1, 26)); r = rnd.uniform(1.2, 2.8)
        L.append('style fill %s alpha 0.55' % col(mat, 0)); L.append('circle %.1f %.1f %.1f' % (ox + x, oy + y + 0.6, r))
        L.append('style fill %s alpha 0.45' % col(mat, 2)); L.append('circle %.1f %.1f %.1f' % (ox + x - 0.5, oy + y - 0.4, r * 0.6))
    # lit and shaded faces along the open sides (light from the upper left and from the glow in the caves)
    def band(edge, d0, d1, c, a):
        q = []
        if edge == 'N':
            xs = [x0 + (x1 - x0) * k / 12 for k in range(13)]
            q = [(x, top(x) + d0) for x in xs] + [(x, top(x) + d1) for x in reversed(xs)]
        elif edge == 'S':
            xs = [x0b + (x1b - x0b) * k / 12 for k in range(13)]
            q = [(x, bottom(x) - d0) for x in xs] + [(x, bottom(x) - d1) for x in reversed(xs)]
        elif edge == 'W':
            ys = [y0l + (y1l - y0l) * k / 12 for k in range(13)]
            q = [(left(y) + d0, y) for y in ys] + [(left(y) + d1, y) for y in reversed(ys)]
        elif edge == 'E':
            ys = [y0 + (y1 - y0) * k / 12 for k in range(13)]
            q = [(right(y) - d0, y) for y in ys] + [(right(y) - d1, y) for y in reversed(ys)]
        L.append('style fill %s alpha %.2f' % (c, a)); L.append(P([(ox + x, oy + y) for x, y in q]))
    def corner_band(cx, cy, a0, a1, d0, d1, c, a):
        o = [(cx + (rc - d0) * math.cos(a0 + (a1 - a0) * k / 8), cy + (rc - d0) * math.sin(a0 + (a1 - a0) * k / 8)) for k in range(9)]
        i = [(cx + (rc - d1) * math.cos(a0 + (a1 - a0) * k / 8), cy + (rc - d1) * math.sin(a0 + (a1 - a0) * k / 8)) for k in reversed(range(9))]
        L.append('style fill %s alpha %.2f' % (c, a)); L.append(P([(ox + x, oy + y) for x, y in o + i]))
    if S:
        band('S', 0, 7, col(mat, 0), 0.7); band('S', 0, 1.6, col('glow' if mat == 'deep' else 'crystal', 2), 0.8)
        if S and E: corner_band(32 - EDGE - rc, 32 - EDGE - rc, 0, 0.5 * math.pi, 0, 7, col(mat, 0), 0.7)
        if S and W: corner_band(EDGE + rc, 32 - EDGE - rc, 0.5 * math.pi, math.pi, 0, 7, col(mat, 0), 0.7)
    if E:
        band('E', 0, 6, col(mat, 0), 0.55)
        if N and E: corner_band(32 - EDGE - rc, EDGE + rc, 1.5 * math.pi, 2 * math.pi, 0, 5, col(mat, 0), 0.45)
    if W:
        band('W', 0, 6, col(mat, 3), 0.55); band('W', 0, 1.8, col(mat, 4), 0.8)
        if S and W: corner_band(EDGE + rc, 32 - EDGE - rc, 0.5 * math.pi, math.pi, 0, 1.8, col(mat, 3), 0.6)
    if N:
        band('N', 0, 8, col(mat, 3), 0.6); band('N', 0, 3, col(mat, 4), 0.9); band('N', 0, 1.2, col(mat, 5), 0.9)
        if N and W: corner_band(EDGE + rc, EDGE + rc, math.pi, 1.5 * math.pi, 0, 3, col(mat, 4), 0.9); corner_band(EDGE + rc, EDGE + rc, math.pi, 1.5 * math.pi, 0, 1.2, col(mat, 5), 0.9)
        if N and E: corner_band(32 - EDGE - rc, EDGE + rc, 1.5 * math.pi, 2 * math.pi, 0, 3, col(mat, 4), 0.8)
        # lichen on the upper cave's floors, crystal grit on the deep cave's
        for k in range(4):
            x = rnd.uniform(x0 + 2, x1 - 2)
            c = col('amber', 5) if mat == 'cave' else col('glow', 5)
            L.append('style fill %s alpha 0.85' % c); L.append('circle %.1f %.1f %.1f' % (ox + x, oy + top(x) + 1.4, rnd.uniform(0.6, 1.1)))
    if S:
        # short drips under the ceiling, inside the tile
        for k in range(2):
            x = rnd.uniform(x0b - 6 if S and E else 26, x1b + 6 if S and W else 6)
            y = bottom(x)
            L.append('style fill ' + col(mat, 1)); L.append(P([(ox + x - 1.8, oy + y - 0.5), (ox + x + 1.8, oy + y - 0.5), (ox + x, oy + min(31.5, y + 3.5))]))
def inner_tile(L, ox, oy, mat, k, seed):
    # rock inside the mass: plain (k 0..2) or with one open diagonal corner (k 4..7: NW NE SE SW)
    L.append('style fill ' + col(INNER)); L.append('rect %d %d 32 32' % (ox, oy))
    rnd = random.Random(seed * 13 + k)
    if k >= 8:
        # deep in the mass the rock's faces fade into its dark
        n0 = len(L); facets(L, ox, oy, mat, rnd, 4, 28, 4, 28)
        for i in range(n0, len(L)):
            if 'alpha' in L[i]:
                a = float(L[i].split('alpha')[1]); L[i] = L[i].split(' alpha')[0] + ' alpha %.2f' % (a * 0.45)
    else:
        facets(L, ox, oy, mat, rnd, 4, 28, 4, 28)
    for j in range(4 if k < 3 else 2 if k < 8 else 1):
        x = rnd.uniform(7, 25); y = rnd.uniform(7, 25); r = rnd.uniform(1.2, 3.2)
        L.append('style fill %s alpha 0.55' % col(mat, 0)); L.append('circle %.1f %.1f %.1f' % (ox + x, oy + y + 0.6, r))
        L.append('style fill %s alpha 0.45' % col(mat, 2)); L.append('circle %.1f %.1f %.1f' % (ox + x - 0.5, oy + y - 0.4, r * 0.6))
    if k == 1 and mat == 'deep':
        # a vein of crystal in the deep rock
        L.append('style fill %s alpha 0.8' % col('glow', 3)); L.append(P([(ox + 8, oy + 26), (ox + 14, oy + 17), (ox + 16, oy + 19), (ox + 11, oy + 27)]))
        L.append('style fill %s alpha 0.9' % col('glow', 5)); L.append(P([(ox + 13, oy + 18), (ox + 14, oy + 17), (ox + 15, oy + 18.5)]))
    if k == 2 and mat == 'cave':
        L.append('style fill %s alpha 0.8' % col('crystal', 2)); L.append(P([(ox + 18, oy + 8), (ox + 24, oy + 14), (ox + 22, oy + 15), (ox + 17, oy + 10)]))
    if 4 <= k < 8:
        cx, cy = [(0, 0), (32, 0), (32, 32), (0, 32)][k - 4]
        a0 = [0, 0.5, 1.0, 1.5][k - 4] * math.pi
        def ring(r): return [(ox + cx + r * math.cos(a0 + 0.5 * math.pi * j / 8), oy + cy + r * math.sin(a0 + 0.5 * math.pi * j / 8)) for j in range(9)]
        lit = k in (4, 7)  # the open corner lies above-left or below-left: a lit face; else a shaded one
        if k in (4, 5):    # a floor meets a wall: the lit floor top curves round
            L.append('style fill %s alpha 0.6' % col(mat, 3)); L.append(P(ring(8) + list(reversed(ring(EDGE)))))
            L.append('style fill %s alpha 0.9' % col(mat, 4)); L.append(P(ring(6) + list(reversed(ring(EDGE)))))
        else:
            L.append('style fill %s alpha 0.7' % col(mat, 0)); L.append(P(ring(9) + list(reversed(ring(EDGE)))))
        L.append('style fill clear cut'); L.append(P([(ox + cx, oy + cy)] + ring(EDGE)))
        L.append('style fill clear')
L = ['# Entry 95: stage 3 terrain (bank 1), drawn by make_art.py. Row 0: the upper cave\'s violet rock, column m',
     '# the tile whose open sides are m (1 top, 2 right, 4 bottom, 8 left): a lit rim with amber lichen on top, a',
     '# lit face on the left, shade on the right, a dark underside with drips and a faint crystal glow below;',
     '# the outer corners are rounded. Row 1: the rock inside the mass (columns 0..2 plain, 4..7 with one open',
     '# corner, NW NE SE SW, 8..10 faint, deep in the mass). Rows 2 and 3: the same in the deep cave\'s blue rock, with teal crystal grit and',
     '# veins. Every tile joins its neighbours: the rims are 3 px deep at the tile edges and the strata line up.',
     'size 512 512', 'include palette.txt']
for mat, row in (('cave', 0), ('deep', 2)):
    for m in range(1, 16):
        rock_tile(L, m * 32, row * 32, mat, m, m * 3 + row)
    for k in (0, 1, 2, 4, 5, 6, 7, 8, 9, 10):
        inner_tile(L, k * 32, (row + 1) * 32, mat, k, row)
open(OUT + 'terrain.art', 'w').write('\n'.join(L) + '\n')

# ---------------- bank 0: the far depths (entry 94) ----------------
def periodic(seed, x, terms):
    return sum(a * math.sin(2 * math.pi * k * x / 512 + seed * (k + 1.7)) for k, a in terms)
L = ['# Entry 94: stage 3 far view (bank 0, shown as one picture at a quarter of the scroll): the depths of the',
     '# cavern in the dark, far walls of rock hanging and rising in two rows of haze, crystal clusters glowing',
     '# magenta and teal on the far floor, a faint underground lake, shafts of pale light and drifting spores.',
     '# Drawn by make_art.py; the picture joins itself left and right.', 'size 512 512', 'include palette.txt']
L.append('gradient 0 0 512 200 %s %s' % (col('cave', 0), col('deep', 0)))
L.append('gradient 0 200 512 312 %s %s' % (col('deep', 0), col(mix(R['deep'][0], R['glow'][1], 0.35))))
# far glows behind the rock, soft
for x, y, r, c in ((90, 300, 150, col('glow', 2, 0.22)), (330, 280, 170, col('crystal', 2, 0.2)), (470, 330, 120, col('glow', 2, 0.18))):
    for dx in (-512, 0, 512): L.append('glow %d %d %d %s' % (x + dx, y, r, c))
# light shafts from cracks above
for x, w, a in ((150, 26, 0.06), (400, 18, 0.05)):
    L.append('style fill %s alpha %.2f' % (col('glow', 5), a)); L.append(P([(x, 0), (x + w, 0), (x + w + 90, 512), (x + 40, 512)]))
# two rows of far rock, hanging from above and rising from below
for depth, cA, yTop, yBot, sd in ((0, mix(R['deep'][0], R['cave'][1], 0.4), 120, 380, 1.3), (1, mix(R['cave'][0], R['deep'][1], 0.5), 80, 420, 2.9)):
    top = [(x, yTop + periodic(sd, x, ((1, 22), (3, 18), (7, 9), (13, 5)))) for x in range(0, 513, 4)]
    L.append('style fill ' + col(cA)); L.append(P([(0, 0)] + top + [(512, 0)]))
    # stalactite spikes on the row
    rnd = random.Random(sd * 100)
    for k in range(14):
        x = rnd.uniform(0, 512); y0 = yTop + periodic(sd, x, ((1, 22), (3, 18), (7, 9), (13, 5))) - 4; ln = rnd.uniform(20, 70) * (0.6 if depth == 0 else 1)
        for dx in (-512, 0, 512):
            L.append(P([(x + dx - 7, y0), (x + dx + 7, y0), (x + dx + 1, y0 + ln)]))
    bot = [(x, yBot + periodic(sd + 5, x, ((1, 18), (2, 14), (5, 10), (11, 5)))) for x in range(0, 513, 4)]
    L.append(P([(0, 512)] + bot + [(512, 512)]))
    for k in range(12):
        x = rnd.uniform(0, 512); y0 = yBot + periodic(sd + 5, x, ((1, 18), (2, 14), (5, 10), (11, 5))) + 4; ln = rnd.uniform(20, 60) * (0.6 if depth == 0 else 1)
        for dx in (-512, 0, 512):
            L.append(P([(x + dx - 8, y0), (x + dx + 8, y0), (x + dx - 1, y0 - ln)]))
    if depth == 0:
        # haze between the rows
        L.append('style fill %s alpha 0.35' % col('deep', 1)); L.append('rect 0 %d 512 30' % (yBot + 10))
# the far floor's crystal clusters, glowing
rnd = random.Random(77)
for k in range(9):
    x = rnd.uniform(0, 512); y = 430 + rnd.uniform(-10, 20); hue = 'crystal' if k % 2 else 'glow'; s = rnd.uniform(0.6, 1.1)
    for dx in (-512, 0, 512):
        X = x + dx
        L.append('glow %.1f %.1f %.1f %s' % (X, y - 10 * s, 26 * s, col(hue, 4, 0.5)))
        for ang, ln in ((-0.35, 26), (0.0, 34), (0.3, 22), (0.6, 14), (-0.7, 12)):
            ln *= s; wdt = 3.5 * s
            tipx, tipy = X + ln * math.sin(ang), y - ln * math.cos(ang)
            L.append('style fill %s to %s' % (col(hue, 5), col(hue, 2)))
            L.append(P([(X - wdt * math.cos(ang), y - wdt * math.sin(ang)), (tipx, tipy), (X + wdt * math.cos(ang), y + wdt * math.sin(ang))]))
# the lake far below: a band of glimmer
L.append('style fill %s alpha 0.5' % col('deep', 2)); L.append('rect 0 470 512 42')
for k in range(40):
    x = rnd.uniform(0, 512); y = rnd.uniform(474, 508)
    L.append('style fill %s alpha %.2f' % (col('glow', 4), rnd.uniform(0.25, 0.6))); L.append('rect %.1f %.1f %.1f 1' % (x, y, rnd.uniform(6, 18)))
L.append('stars 31 90 0 120 512 300 ' + col('glow', 5))
L.append('stars 32 50 0 100 512 320 ' + col('amber', 5))
open(OUT + 'depths.art', 'w').write('\n'.join(L) + '\n')

# ---------------- bank 2: stalactites, stalagmites, crystal columns (entry 96) ----------------
L = ['# Entry 96: stage 3 middle band (bank 2, half the scroll, repeating left and right and up and down):',
     '# stalactites hanging from a dark ceiling band, stalagmites rising from the floor band, and tall columns',
     '# where the two have met, with a faint crystal glint on their lit edges; see-through between them.',
     '# Drawn by make_art.py.', 'size 512 512', 'include palette.txt']
dark, rim = mix(R['cave'][0], R['deep'][1], 0.55), R['deep'][3]
L.append('style fill ' + col(dark)); L.append('rect 0 0 512 10'); L.append('rect 0 502 512 10')
rnd = random.Random(5)
def spike(x, y0, ln, w, down):
    sgn = 1 if down else -1
    pts = [(x - w, y0), (x - w * 0.55, y0 + sgn * ln * 0.45), (x - w * 0.15, y0 + sgn * ln * 0.85), (x, y0 + sgn * ln),
           (x + w * 0.2, y0 + sgn * ln * 0.8), (x + w * 0.6, y0 + sgn * ln * 0.4), (x + w, y0)]
    for dx in (-512, 0, 512):
        L.append('style fill %s' % col(dark)); L.append(P([(px + dx, py) for px, py in pts]))
        L.append('style fill %s alpha 0.55' % col(rim)); L.append(P([(px + dx, py) for px, py in pts[:4]] + [(x + dx - w * 0.6 + 2.5, y0)]))
for k in range(16):
    x = rnd.uniform(0, 512); spike(x, 8, rnd.uniform(40, 170), rnd.uniform(9, 22), True)
for k in range(13):
    x = rnd.uniform(0, 512); spike(x, 504, rnd.uniform(40, 150), rnd.uniform(12, 26), False)
for x in (120, 380):
    w = 26
    for dx in (-512, 0, 512):
        X = x + dx
        pts = [(X - w, 0)] + [(X - w * (0.45 + 0.2 * math.sin(y / 40.0)), y) for y in range(20, 500, 20)] + [(X - w, 512), (X + w, 512)] + \
              [(X + w * (0.5 + 0.2 * math.cos(y / 37.0)), y) for y in range(480, 19, -20)] + [(X + w, 0)]
        L.append('style fill %s' % col(dark)); L.append(P(pts))
        L.append('style fill %s alpha 0.5' % col(rim)); L.append(P([(X - w * (0.45 + 0.2 * math.sin(y / 40.0)), y) for y in range(20, 500, 20)] + [(X - w * (0.45 + 0.2 * math.sin(y / 40.0)) + 3, y) for y in range(480, 19, -20)]))
    # a cluster of crystals grows from the column's side, glowing
    for y, side in (((190, -1), (330, 1)) if x == 120 else ((110, 1), (270, -1))):
        for dx in (-512, 0, 512):
            X = x + dx + side * 12
            L.append('glow %d %d 22 %s' % (X + side * 6, y - 4, col('crystal', 4, 0.4)))
            for a, ln, wd in ((0.35, 20, 4.5), (0.75, 15, 3.5), (0.05, 13, 3.2), (1.1, 10, 2.8)):
                ang = side * a
                tx, ty = X + math.sin(ang) * ln, y - math.cos(ang) * ln
                px, py = math.cos(ang) * wd, math.sin(ang) * wd
                L.append('style fill %s to %s outline %s 1' % (col('crystal', 5), col('crystal', 2), col('crystal', 0)))
                L.append(P([(X - px, y - py), (X + (tx - X) * 0.72 - px * 0.8, y + (ty - y) * 0.72 - py * 0.8), (tx, ty), (X + (tx - X) * 0.72 + px * 0.8, y + (ty - y) * 0.72 + py * 0.8), (X + px, y + py)]))
open(OUT + 'columns.art', 'w').write('\n'.join(L) + '\n')

# ---------------- bank 3: crystals, fungus, glow-worms, four frames each (entry 97) ----------------
L = ['# Entry 97: stage 3 living and glowing things (bank 3, not solid), four frames in columns 0..3 and 4..7',
     '# that the tile animation steps through. Row 0: crystal clusters standing on a floor (magenta, then teal),',
     '# their glow pulsing; row 1: crystals hanging from a ceiling; row 2: glowing fungus (amber caps, then green);',
     '# row 3: glow-worm threads hanging from a ceiling, their beads swaying (teal, then amber). Drawn by a',
     '# make_art.py.', 'size 512 512', 'include palette.txt']
PULSE = [0.45, 0.7, 1.0, 0.7]
def crystals(ox, oy, hue, f, hang):
    p = PULSE[f]
    base_y = oy + (0 if hang else 32); sgn = 1 if hang else -1
    L.append('glow %d %d %.1f %s' % (ox + 16, base_y + sgn * 12, 10 + 3 * p, col(hue, 4, 0.35 + 0.4 * p)))
    for cx, ang, ln, w in ((16, 0.0, 22, 4.2), (10, -0.45, 15, 3.2), (22, 0.4, 17, 3.4), (6, -0.8, 8, 2.4), (26, 0.75, 9, 2.4)):
        X = ox + cx; tipx = X + ln * math.sin(ang); tipy = base_y + sgn * ln * math.cos(ang)
        mx, my = X + ln * 0.75 * math.sin(ang), base_y + sgn * ln * 0.75 * math.cos(ang)
        L.append('style fill %s to %s outline %s 1' % (col(hue, 4 + (1 if p > 0.9 else 0)), col(hue, 2), col(hue, 0)))
        L.append(P([(X - w, base_y), (mx - w * 0.8, my), (tipx, tipy), (mx + w * 0.8, my), (X + w, base_y)]))
        L.append('style fill %s alpha %.2f' % ('white', 0.35 + 0.4 * p)); L.append(P([(X - w * 0.5, base_y + sgn * 1), (mx - w * 0.3, my), (tipx, tipy)]))
    L.append('style fill %s' % col(R['cave'][1] if hue == 'crystal' else R['deep'][1])); L.append('ellipse %d %d 13 %s' % (ox + 16, base_y + (1 if hang else -1), '2.5'))
def white():
    return None
R['white'] = [(1, .98, .94)] * 7
def fungus(ox, oy, hue, f):
    p = PULSE[f]
    L.append('glow %d %d %.1f %s' % (ox + 15, oy + 22, 11 + 2 * p, col(hue, 4, 0.3 + 0.4 * p)))
    for cx, hgt, r in ((9, 9, 5), (19, 14, 6.5), (26, 6, 3.5)):
        X = ox + cx
        L.append('style fill %s to %s' % (col('cave', 5), col('cave', 3))); L.append('rect %.1f %.1f 2.4 %d' % (X - 1.2, oy + 32 - hgt, hgt))
        L.append('style fill %s to %s outline %s 1' % (col(hue, 5 if p > 0.9 else 4), col(hue, 2), col(hue, 0)))
        L.append(P([(X - r, oy + 32 - hgt + 1)] + [(X + r * math.cos(math.pi + math.pi * k / 10), oy + 32 - hgt + 1 + r * 0.8 * math.sin(math.pi + math.pi * k / 10)) for k in range(11)]))
        L.append('style fill %s alpha %.2f' % (col(hue, 6), 0.5 + 0.4 * p)); L.append('circle %.1f %.1f %.1f' % (X - r * 0.35, oy + 32 - hgt - r * 0.35, r * 0.22))
def worms(ox, oy, hue, f):
    sway = [0, 1.2, 0, -1.2][f]; p = PULSE[(f + 1) % 4]
    for cx, ln in ((7, 24), (15, 14), (23, 27), (28, 10)):
        X = ox + cx
        L.append('line %.1f %.1f %.1f %.1f 0.7 %s' % (X, oy, X + sway * ln / 27, oy + ln, col(hue, 3, 0.7)))
        for k in range(1, 5):
            y = oy + ln * k / 4; x = X + sway * (ln * k / 4) / 27
            L.append('glow %.1f %.1f %.1f %s' % (x, y, 2.5 + (1.5 * p if k == 4 else 0), col(hue, 5, 0.6)))
            L.append('style fill %s' % col(hue, 6 if k == 4 else 5)); L.append('circle %.1f %.1f %.1f' % (x, y, 1.5 if k == 4 else 0.8))
for f in range(4):
    crystals(f * 32, 0, 'crystal', f, False); crystals((4 + f) * 32, 0, 'glow', f, False)
    crystals(f * 32, 32, 'crystal', f, True); crystals((4 + f) * 32, 32, 'glow', f, True)
    fungus(f * 32, 64, 'amber', f); fungus((4 + f) * 32, 64, 'glow', f)
    worms(f * 32, 96, 'glow', f); worms((4 + f) * 32, 96, 'amber', f)
open(OUT + 'glow.art', 'w').write('\n'.join(L) + '\n')
