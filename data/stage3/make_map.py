# Writes stage 3's map (layers.map) and terrain table (terrain.txt) beside this file from the layout below: the
# corridor's ceiling and floor in screen rows along the scroll path, the blocks of rock put into it, and the rock
# tiles chosen by which of their neighbours are open. Run: python3 data/stage3/make_map.py
import math, os
HERE = os.path.dirname(os.path.abspath(__file__))
W = 352            # tiles
H = 32             # rows: the upper cave 0..15, the deep cave 16..31
DESC_X0, DESC_LEN, DESC_VY = 7400, 1024, 0.5
def camy(sx):
    if sx <= DESC_X0: return 32.0
    if sx >= DESC_X0 + DESC_LEN: return 32.0 + DESC_LEN * DESC_VY
    return 32.0 + (sx - DESC_X0) * DESC_VY
def h(x, y=0):
    v = (x * 374761393 + y * 668265263) & 0xffffffff
    v = ((v ^ (v >> 13)) * 1274126177) & 0xffffffff
    return (v ^ (v >> 16)) / 4294967296.0
# base corridor: c = solid rows at the top of the view (row 1 is screen 0..32), f = first solid view row
base = []
for cx in range(W):
    c, f = 2, 13
    if cx < 22: c = 2 + (1 if h(cx, 1) > 0.7 else 0); f = 13 - (1 if 8 < cx < 16 else 0)
    elif cx < 62:
        c = 2 + int(1.5 + 1.5 * math.sin(cx * 0.35)); f = 12 + int(0.9 + math.sin(cx * 0.27 + 1.0))
    elif cx < 106: c, f = 2, 13
    elif cx < 145: c, f = 2, 14 if cx > 108 else 13
    elif cx < 167: c, f = 2, 14
    elif cx < 200: c = 2 + (1 if math.sin(cx * 0.4) > 0.3 else 0); f = 13 - (1 if math.sin(cx * 0.31) > 0.5 else 0)
    elif cx < 222: c, f = 2, 15
    elif cx < 264: c, f = 2, 14
    elif cx < 330:
        c = 2 + int(1.2 + 1.2 * math.sin(cx * 0.3)); f = 13 + (1 if math.sin(cx * 0.23) > 0.2 else 0)
    else: c, f = 2, 15
    if 196 <= cx < 200: c, f = 2, 14
    if 218 <= cx < 222: f = 14
    if 326 <= cx < 330: c, f = 2, 14
    base.append((c, f))
# features in view rows (1..15) by column: ('solid', x0, x1, r0, r1) fills, inclusive rows
feat = []
def block(x0, x1, r0, r1): feat.append((x0, x1, r0, r1))
# stalactite knobs in the first corridor
block(34, 35, 1, 5); block(47, 49, 1, 5); block(54, 55, 10, 13)
# hanging pillars (fallers live inside them) and floor mounds (crawlers go round them)
for x0, bottom in ((66, 7), (78, 8), (90, 6), (100, 7)):
    block(x0, x0 + 2, 1, bottom); block(x0 + 1, x0 + 1, bottom, bottom + 1)
for x0, x1, top in ((72, 75, 10), (84, 88, 9), (95, 97, 11)):
    block(x0, x1, top, 13); block(x0 - 1, x0 - 1, top + 1, 13); block(x1 + 1, x1 + 1, top + 2, 13)
# gun walls: from the ceiling or from the floor, staggered
block(110, 111, 1, 8); block(118, 119, 7, 14); block(126, 127, 1, 9); block(134, 135, 6, 14)
block(140, 141, 1, 4)
# crystal gallery: floating rocks
block(174, 178, 6, 8); block(175, 177, 9, 9); block(188, 193, 5, 7); block(189, 191, 4, 4)
# the slope down: hanging rocks and a rising crag
block(236, 239, 1, 4); block(237, 238, 5, 5); block(247, 251, 8, 11); block(248, 250, 7, 7); block(258, 261, 1, 3)
# deep cave: pillars, floating rock, walls, mounds
for x0, bottom in ((272, 7), (292, 8)):
    block(x0, x0 + 2, 1, bottom); block(x0 + 1, x0 + 1, bottom, bottom + 1)
block(280, 285, 7, 9); block(281, 284, 6, 6)
block(300, 301, 1, 8); block(308, 309, 7, 14); block(316, 317, 1, 7)
block(320, 324, 10, 13); block(322, 323, 9, 9)
solid = [[False] * W for _ in range(H)]
for cx in range(W):
    s_lo, s_hi = cx * 32 - 640, cx * 32 + 32
    ys = [camy(s) for s in range(max(0, s_lo), max(1, s_hi), 16)]
    lo, hi, mid = min(ys), max(ys), camy(max(0, cx * 32 - 304))
    c, f = base[cx]
    ceil_w = lo + (c - 1) * 32       # world y where the ceiling ends
    floor_w = hi + (f - 1) * 32      # world y where the floor begins
    off = int(round((mid - 32) / 32))
    for r in range(H):
        y = r * 32 + 16
        solid[r][cx] = y < ceil_w or y > floor_w
    for (x0, x1, r0, r1) in feat:
        if x0 <= cx <= x1:
            boff = int(round((camy(max(0, x0 * 32 - 304)) - 32) / 32))   # one offset for the whole block
            for vr in range(r0, r1 + 1):
                rr = vr + boff
                if 0 <= rr < H: solid[rr][cx] = True
def S(r, c):
    if c < 0: c = 0
    if c >= W: c = W - 1
    if r < 0 or r >= H: return True
    return solid[r][c]
# codes: bank 1. Material A (upper cave) rows 0..1, material B (deep cave) rows 2..3:
# row 0/2 column m = exposed sides N1 E2 S4 W8; row 1/3: columns 0..2 plain inside, 4..7 inner corners NW NE SE SW
def code(bank, row, col): return row | (bank << 4) | (col << 8)
grid = [[0] * W for _ in range(H)]
decor_floor = [code(3, 0, 0), code(3, 0, 4), code(3, 2, 0), code(3, 2, 4)]
decor_ceil = [code(3, 1, 0), code(3, 1, 4), code(3, 3, 0), code(3, 3, 4)]
for r in range(H):
    for cx in range(W):
        mat = 0 if r < 16 else 2
        if solid[r][cx]:
            m = (not S(r - 1, cx)) * 1 + (not S(r, cx + 1)) * 2 + (not S(r + 1, cx)) * 4 + (not S(r, cx - 1)) * 8
            if m:
                grid[r][cx] = code(1, mat, m)
            else:
                near = any(not S(r + dr, cx + dc) for dr in (-2, -1, 0, 1, 2) for dc in (-2, -1, 0, 1, 2))
                col = int(h(cx, r) * 3) + (0 if near else 8)
                for k, (dr, dc) in enumerate(((-1, -1), (-1, 1), (1, 1), (1, -1))):
                    if not S(r + dr, cx + dc): col = 4 + k; break
                grid[r][cx] = code(1, mat + 1, col)
        else:
            below, above = S(r + 1, cx), S(r - 1, cx)
            hv = h(cx, r + 100)
            deep = r >= 16
            if below and not above and hv < 0.22:
                k = int(hv * 1000) % 2
                grid[r][cx] = (code(3, 0, 4), code(3, 2, 4))[k] if deep else (code(3, 0, 0), code(3, 2, 0))[k]
            elif above and not below and hv < 0.2:
                k = int(hv * 1000) % 2
                grid[r][cx] = (code(3, 1, 4), code(3, 3, 0))[k] if deep else (code(3, 1, 0), code(3, 3, 4))[k]
# the starting screen keeps the player's entry point clear; the arena keeps its floor plain
chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&*+-/:;<=>?@^_~|"
legend = {}
for r in range(H):
    for cx in range(W):
        c = grid[r][cx]
        if c and c not in legend: legend[c] = chars[len(legend)]
out = []
out.append("# Layers of stage 3, inside the rock: the far depths of the cavern (fixed plane at a quarter of the scroll),")
out.append("# a band of stalactites, stalagmites and crystal columns (half the scroll sideways, fixed up and down), and the")
out.append("# terrain (basis layer, 352 tiles wide, 32 high): the upper cave of violet rock (rows 0..15) with its")
out.append("# corridor, hanging pillars, mounds, staggered gun walls, the squad's cavern, the crystal gallery with its")
out.append("# floating rocks and the laser cavern; the slope down into the deep cave of blue rock (rows 16..31) with its")
out.append("# pillars, walls and the core's arena. Every rock tile shows which of its sides are open; crystals,")
out.append("# glowing fungus, hanging crystals and glow-worm threads stand on floors and hang from ceilings (bank 3,")
out.append("# animated, not solid). Written by make_map.py; the legend codes are bank 1 rock and bank 3 decor.")
for c, ch in sorted(legend.items(), key=lambda kv: kv[1]):
    out.append(f"legend {ch} 0x{c:04X}")
out.append("basis 2")
out.append("")
out.append("layer fix\nopacity 255\ndepth 250\nparallax 0.25 0\npicture 0 32 32\n")
out.append("layer free\nopacity 255\ndepth 200\nparallax 0.5 0\nreturn 16 0\npicture 2 64 16\n")
out.append("layer free\nopacity 255\ndepth 100\nparallax 1 1\nreturn 20 0")
for b in range(0, W, 32):
    if b: out.append("chunk")
    for r in range(H):
        out.append("row " + "".join(legend.get(grid[r][cx], '.') if grid[r][cx] else '.' for cx in range(b, min(W, b + 32))))
open(os.path.join(HERE, 'layers.map'), 'w').write("\n".join(out) + "\n")
# terrain table
t = ["# Terrain of stage 3: bank 1 holds the rock, two materials (rows 0..1 the upper cave's violet rock, rows",
     "# 2..3 the deep cave's blue rock). Row 0/2 column m is a rock tile whose open sides are m (1 top, 2 right,",
     "# 4 bottom, 8 left); its rounded outer corners leave their 8 x 8 corner free. Rows 1/3 are rock inside the",
     "# mass (columns 8..10 deep in it). The crystals, fungus and glow-worms of bank 3 are not solid.",
     "pattern 1 0xFFFF"]
pats = {}
for m in range(1, 16):
    mask = 0xFFFF
    if m & 1 and m & 8: mask &= ~0x0001
    if m & 1 and m & 2: mask &= ~0x0008
    if m & 4 and m & 8: mask &= ~0x1000
    if m & 4 and m & 2: mask &= ~0x8000
    if mask != 0xFFFF and mask not in pats: pats[mask] = len(pats) + 2
for mask, n in pats.items(): t.append(f"pattern {n} 0x{mask:04X}")
for mat in (0, 2):
    for m in range(1, 16):
        mask = 0xFFFF
        if m & 1 and m & 8: mask &= ~0x0001
        if m & 1 and m & 2: mask &= ~0x0008
        if m & 4 and m & 8: mask &= ~0x1000
        if m & 4 and m & 2: mask &= ~0x8000
        t.append(f"tile 0x{code(1, mat, m):04X} {pats.get(mask, 1)}")
    for col in (0, 1, 2, 4, 5, 6, 7, 8, 9, 10):
        t.append(f"tile 0x{code(1, mat + 1, col):04X} 1")
open(os.path.join(HERE, 'terrain.txt'), 'w').write("\n".join(t) + "\n")
if __name__ == "__main__" and os.environ.get("PREVIEW"):
    for r in range(H):
        print("".join('#' if solid[r][cx] else ('*' if grid[r][cx] else '.') for cx in range(0, W)))
