#!/usr/bin/env python3
# Writes stage 5's map (layers.map), terrain table (terrain.txt) and tile animation (tiles.anim) beside this
# file from the layout below: the queen's flagship at night under the coming eclipse. The hull is built of
# blocks in tile columns and rows; every hull tile is chosen by which of its neighbours are open, the gilded
# pieces (gantries, ledges, platforms, pylons) in a material of their own; lanterns, banners, crystal lights and
# chains stand on the floors and hang under the gantries and ledges. Run: python3 data/stage5/make_map.py
#
# LAYOUT (world pixels; a tile is 32; the map is 384 tiles = 12288 px wide and 32 rows = 1024 px high)
# The stage has two levels: the lower hull (rows 17..31, seen with the scroll at y 544: world y 544..1024) and
# the upper deck (rows 1..15, seen with the scroll at y 32: world y 32..512), joined by a climb up the stepped
# superstructure. The scroll this map is made for:
#   frame 1: scrollto 0 544, playerat 120 816 (world pixels: screen 120, 272; open), scrollspeed 1 0
#   when scroll x reaches 6912 (not earlier): scrollspeed 1 -0.5 for 1024 frames (scroll y 544 -> 32, scroll x
#   6912 -> 7936), then scrollspeed 1 0 at scroll y 32; stop with scroll x >= 11264 for the last boss.
#   Stopping the scroll anywhere is fine; scrolling faster than 1 a frame sideways during the climb is not.
#
#  x from - to   | section                | terrain (y = world y of a surface)
#  0     - 1280  | A the stern approach   | low hull floor at y 960 (screen 416); a low gun mount x 768-896 up to y 896;
#                |                        | nothing overhead
#  1280  - 3200  | B the lower decks      | x 1280-1408 floor y 928; walker deck 1 x 1408-1792 at y 928 (flat);
#                |                        | bulkhead x 1792-1856 up to y 832; walker deck 2 x 1856-2304 at y 896 (flat);
#                |                        | turret deck x 2304-2816 at y 928 (flat); gilded gantry overhead
#                |                        | x 1984-2688, y 544-608 (its underside y 608: warden guns hang there; corridor
#                |                        | 608-896 below it); x 2816-3200 floor y 960 with a gilded platform x 2816-3008
#                |                        | at y 864
#  3200  - 4480  | C the ledge            | floor y 960; tower x 3968-4224 up to y 736 (passage 544-736 above it); the
#                |                        | gilded ledge x 3648-3968, y 800-832, jutting left from the tower with open air
#                |                        | below it (832-960) and above it: its tip (left end) is x 3648, its top y 800.
#                |                        | Ledge crawler (100): foot point (x + 48, y + 57) on the ledge, e.g. x 3630,
#                |                        | y 752; dragged left past x 3600 it falls. Floor ends at x 4480
#  4480  - 5920  | D open sky             | nothing at all from the top of the screen to the bottom (swarm 92-95)
#  5920  - 7552  | E the crawler's rock   | solid from y 896 down, its left cliff at x 5920 over the open sky (heavy
#                |                        | crawler 112: foot (x + 48, y + 57) on the rock, e.g. x 5912, y 846; dragged
#                |                        | left past x 5872 it falls); flat top y 896 up to x 7552
#  7552  - 8512  | F the climb            | stepped terraces, each flat, solid below: x 7552-7744 y 864; 7744-7936 y 768;
#                |                        | 7936-8128 y 672; 8128-8320 y 576; 8320-8512 y 480; each riser faces left
#                |                        | (emplacements 106 on the risers, walkers on the steps); open sky above and
#                |                        | to the left. Every step lies at screen y >= 320 as it comes in at the right
#  8512  - 9600  | G the upper deck       | deck y 416 (screen 384) from x 8512; gilded gantry overhead x 8704-9280,
#                |                        | y 32-96 (underside y 96: warden guns; corridor 96-416); walker stretch on the
#                |                        | deck x 8512-8960 (flat); spire x 9280-9408 up to y 224 (passage 32-224);
#                |                        | deck ends x 9600
#  9600  - 10624 | H the open court       | nothing at all, top to bottom: a whole screen and more (turret ring 114/115)
#  10624 - 11264 | I the throne bridge    | deck y 416; gilded platforms x 10816-10944 and x 11072-11136 up to y 352
#  11264 - 12288 | J the last arena       | only the bow's deck at y 480 (screen 448); open above (the last boss at
#                |                        | screen 480, 200, level with the finale's line). The map repeats this
#                |                        | last stretch (return 32 tiles)
# The lower level's rows above y 544 and the upper level's rows below y 512 are never in view: the lower
# level is open above, the upper deck solid below (open under the court).
import os
HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 384, 32
CLIMB_X0, CLIMB_LEN, CLIMB_VY = 6912, 1024, -0.5
LOW_Y, HIGH_Y = 544, 32


def camy(sx):
    if sx <= CLIMB_X0: return float(LOW_Y)
    if sx >= CLIMB_X0 + CLIMB_LEN: return float(HIGH_Y)
    return LOW_Y + (sx - CLIMB_X0) * CLIMB_VY


def h(x, y=0):
    v = (x * 374761393 + y * 668265263) & 0xffffffff
    v = ((v ^ (v >> 13)) * 1274126177) & 0xffffffff
    return (v ^ (v >> 16)) / 4294967296.0


# solid: 0 open, 1 hull (obsidian armour), 2 gilded (gantries, ledges, platforms, pylons)
solid = [[0] * W for _ in range(H)]


def fill(c0, c1, r0, r1, m=1):
    """Columns c0..c1 and rows r0..r1, inclusive."""
    for r in range(max(0, r0), min(H - 1, r1) + 1):
        for c in range(max(0, c0), min(W - 1, c1) + 1):
            solid[r][c] = m


def ground(c0, c1, row, m=1):
    fill(c0, c1, row, H - 1, m)


T = 32
# A: the stern approach
ground(0, 39, 30)
ground(24, 27, 28)
# B: the lower decks
ground(40, 87, 29)
ground(56, 57, 26)                     # bulkhead
ground(58, 71, 28)                     # walker deck 2
ground(88, 99, 30)
fill(88, 93, 27, 29, 2)                # gilded platform
fill(62, 83, 17, 18, 2)                # gantry overhead
# C: the ledge
ground(100, 139, 30)
ground(124, 131, 23)                   # tower
fill(114, 123, 25, 25, 2)              # the ledge
# D: open sky (140..184)
# E: the crawler's rock, and F: the climb
ground(185, 235, 28)
STEPS = [(236, 241, 27), (242, 247, 24), (248, 253, 21), (254, 259, 18), (260, 265, 15)]
for c0, c1, row in STEPS: ground(c0, c1, row)
# G: the upper deck
ground(266, 299, 13)
fill(272, 289, 1, 2, 2)                # gantry overhead
ground(290, 293, 7)                    # spire
# H: the open court (300..331)
# I: the throne bridge
ground(332, 351, 13)
fill(338, 341, 11, 12, 2)
fill(346, 347, 11, 12, 2)
# J: the last arena
ground(352, 383, 15)


def S(r, c):
    if c < 0: c = 0
    if c >= W: c = W - 1
    if r < 0: return False
    if r >= H: return True
    return solid[r][c] != 0


def code(bank, row, col): return row | (bank << 4) | (col << 8)


# Bank 1 (the hull sheet): material 1 in rows 0..1, material 2 in rows 2..3. Row 0/2 column m is the tile whose
# open sides are m (1 top, 2 right, 4 bottom, 8 left); row 1/3: columns 0..2 plain inside, 4..7 inside with an
# open corner (NW NE SE SW), 8..10 deep in the mass. Row 4 holds animated hull (four frames each): 0..3 a hull
# top with its gold running lights, 4..7 a hull face with a violet engine vent, 8..11 a gilded top with its
# lamps, 12..15 hull inside with lit windows. Row 5 holds the animated decor (not solid): 0..3 a gold lantern
# on a floor, 4..7 a banner hanging under a ceiling, 8..11 a violet crystal light on a floor, 12..15 a chain
# with a lamp hanging under a ledge.
RUN_LIGHTS, VENT, GILT_LAMPS, WINDOWS = code(1, 4, 0), code(1, 4, 4), code(1, 4, 8), code(1, 4, 12)
LANTERN, BANNER, CRYSTAL, CHAIN = code(1, 5, 0), code(1, 5, 4), code(1, 5, 8), code(1, 5, 12)
grid = [[0] * W for _ in range(H)]
for r in range(H):
    for cx in range(W):
        m0 = solid[r][cx]
        if m0:
            base = 0 if m0 == 1 else 2
            m = (not S(r - 1, cx)) * 1 + (not S(r, cx + 1)) * 2 + (not S(r + 1, cx)) * 4 + (not S(r, cx - 1)) * 8
            if m:
                grid[r][cx] = code(1, base, m)
                if m == 1 and m0 == 1 and h(cx, r) < 0.16: grid[r][cx] = RUN_LIGHTS
                if m == 1 and m0 == 2 and h(cx, r) < 0.3: grid[r][cx] = GILT_LAMPS
                if m == 8 and m0 == 1 and h(cx, r + 7) < 0.35: grid[r][cx] = VENT
            else:
                near = any(not S(r + dr, cx + dc) for dr in (-2, -1, 0, 1, 2) for dc in (-2, -1, 0, 1, 2))
                hv = h(cx, r)
                col = (0 if hv < 0.72 else 1 if hv < 0.93 else 2) + (0 if near else 8)
                for k, (dr, dc) in enumerate(((-1, -1), (-1, 1), (1, 1), (1, -1))):
                    if not S(r + dr, cx + dc): col = 4 + k; break
                grid[r][cx] = code(1, base + 1, col)
                if m0 == 1 and not near and h(cx, r + 3) < 0.08: grid[r][cx] = WINDOWS
        else:
            below, above = S(r + 1, cx), S(r - 1, cx)
            hv = h(cx, r + 100)
            if below and not above and r + 1 < H and solid[r + 1][cx] == 1:
                if hv < 0.10: grid[r][cx] = LANTERN
                elif hv < 0.16: grid[r][cx] = CRYSTAL
            elif above and not below and r > 0:
                if solid[r - 1][cx] == 2 and hv < 0.35: grid[r][cx] = BANNER if (cx // 3) % 2 == 0 else CHAIN
# the heroine's first screen and the arena keep their floors plain; so do the crawlers' edges
for (c0, c1) in ((0, 10), (352, 383), (112, 116), (184, 188)):
    for r in range(H):
        for cx in range(c0, c1 + 1):
            if grid[r][cx] in (LANTERN, CRYSTAL, BANNER, CHAIN): grid[r][cx] = 0

# The far towers (bank 2, the same sheet, rows 8..9: the flagship's superstructure in the night haze, not
# solid), at half the scroll both ways: 128 tiles that repeat, 24 rows (the lower level shows rows 8..23, the
# upper deck rows 0..15).
FW, FH = 128, 24
far = [[False] * FW for _ in range(FH)]
cx = 0
while cx < FW:
    w = 2 + int(h(cx, 900) * 4)
    top = 10 + int(h(cx, 901) * 10)
    if cx + w > FW: w = FW - cx
    for c in range(cx, cx + w):
        for r in range(top, FH): far[r][c] = True
    if w >= 4 and h(cx, 902) < 0.5:               # a spire on the wider towers
        m = cx + w // 2
        for r in range(max(0, top - 3), top): far[r][m] = True
    cx += w + 2 + int(h(cx, 903) * 5)
for c in range(FW):
    for r in range(FH - 3, FH): far[r][c] = True


def FS(r, c):
    c %= FW
    if r < 0: return False
    if r >= FH: return True
    return far[r][c]


fgrid = [[0] * FW for _ in range(FH)]
for r in range(FH):
    for c in range(FW):
        if not far[r][c]: continue
        m = (not FS(r - 1, c)) * 1 + (not FS(r, c + 1)) * 2 + (not FS(r + 1, c)) * 4 + (not FS(r, c - 1)) * 8
        if m:
            fgrid[r][c] = code(2, 8, m)
        else:
            fgrid[r][c] = code(2, 9, int(h(c, r + 50) * 4) if h(c, r + 60) < 0.45 else 4 + int(h(c, r) * 3))

# The night sky (bank 0), a fixed plane of 32 x 32 tiles laid from a few tiles of the sky sheet
# (art/stage5/make_world.py): star tiles in the top seven rows, the rows paling to the horizon below them, and
# the moon once, in plane columns 26..29, rows 1..4 (plane x 832..960: at a sixteenth of the scroll it comes
# in at the right as the ledge does and stands high on the left over the last arena).
SKY_STARS = [(2, 7), (4, 10), (1, 13), (5, 8)]
SKY_LOW = [6, 9]
MOON_C0 = 26
sky = [[0] * 32 for _ in range(32)]
for r in range(32):
    for c in range(32):
        rr = r % 16
        if 1 <= rr <= 4 and MOON_C0 <= c < MOON_C0 + 4:
            sky[r][c] = code(0, rr, c - MOON_C0 + 1)
        elif rr < 7 or rr == 15:
            sr, sc = SKY_STARS[int(h(c, r + 300) * 4)]
            sky[r][c] = code(0, sr, sc)
        elif rr <= 10:
            sky[r][c] = code(0, rr, SKY_LOW[int(h(c, r + 400) * 2)])
        else:
            sky[r][c] = code(0, rr, 6)
# legend characters: any but '.', '#' (a comment), '"' (a quote) and ',' (a separator)
chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&*+-/:;<=>?@^_~|(){}[]`'\\"
used = {c for g in (grid, fgrid, sky) for row in g for c in row if c}
assert len(used) <= len(chars), f"{len(used)} tile codes, but only {len(chars)} legend characters"
legend = {}
for g in (grid, fgrid, sky):
    for row in g:
        for c in row:
            if c and c not in legend: legend[c] = chars[len(legend)]
out = ["# Layers of stage 5, the queen's flagship at night under the coming eclipse: the night sky with its stars and",
       "# the darkening moon (fixed plane, barely moving), the far fleet's lights and spires in the violet haze (a",
       "# quarter of the scroll, fixed up and down), the flagship's far towers (half the scroll both ways, bank 2)",
       "# and the terrain (basis layer, 384 tiles wide and 32 high): the lower hull, the climb up the stepped",
       "# superstructure, the upper deck, the open court, the throne bridge and the bow where the last boss waits.",
       "# Obsidian hull in bank 1 rows 0..1, gilded gantries, ledges and platforms in rows 2..3, each tile showing",
       "# which of its sides are open; running lights, engine vents, lanterns, banners, crystal lights and chains",
       "# are animated (rows 4..5). Written by make_map.py; see its layout table."]
for c, ch in sorted(legend.items(), key=lambda kv: kv[1]):
    out.append(f"legend {ch} 0x{c:04X}")
out.append("basis 3")
out.append("")
out.append("layer fix\nopacity 255\ndepth 250\nparallax 0.0625 0")
for r in range(32): out.append("row " + "".join(legend[c] for c in sky[r]))
out.append("")
out.append("layer free\nopacity 255\ndepth 220\nparallax 0.25 0\nreturn 16 0\npicture 3 64 16\n")
out.append(f"layer free\nopacity 240\ndepth 180\nparallax 0.5 0.5\nreturn {FW} 0")
for b in range(0, FW, 32):
    if b: out.append("chunk")
    for r in range(FH):
        out.append("row " + "".join(legend[fgrid[r][c]] if fgrid[r][c] else '.' for c in range(b, b + 32)))
out.append("")
out.append("layer free\nopacity 255\ndepth 100\nparallax 1 1\nreturn 32 0")
for b in range(0, W, 32):
    if b: out.append("chunk")
    for r in range(H):
        out.append("row " + "".join(legend[grid[r][c]] if grid[r][c] else '.' for c in range(b, b + 32)))
open(os.path.join(HERE, 'layers.map'), 'w').write("\n".join(out) + "\n")


# terrain table: every hull tile is solid but the 8 x 8 corner of a rounded outer corner; decor is free
def corner_mask(m):
    mask = 0xFFFF
    if m & 1 and m & 8: mask &= ~0x0001
    if m & 1 and m & 2: mask &= ~0x0008
    if m & 4 and m & 8: mask &= ~0x1000
    if m & 4 and m & 2: mask &= ~0x8000
    return mask


t = ["# Terrain of stage 5 (written by make_map.py): bank 1 holds the flagship's hull, two materials (rows 0..1 the",
     "# obsidian armour, rows 2..3 the gilded gantries, ledges and platforms). Row 0/2 column m is a tile whose open",
     "# sides are m (1 top, 2 right, 4 bottom, 8 left); its rounded outer corners leave their 8 x 8 corner free.",
     "# Rows 1/3 are the inside of the mass; the animated hull of row 4 is solid like the tiles it stands for.",
     "# Lanterns, banners, crystal lights and chains (row 5) are not solid.",
     "pattern 1 0xFFFF"]
pats = {}
for m in range(1, 16):
    mask = corner_mask(m)
    if mask != 0xFFFF and mask not in pats: pats[mask] = len(pats) + 2
for mask, n in pats.items(): t.append(f"pattern {n} 0x{mask:04X}")
for base in (0, 2):
    for m in range(1, 16):
        t.append(f"tile 0x{code(1, base, m):04X} {pats.get(corner_mask(m), 1)}")
    for col in (0, 1, 2, 4, 5, 6, 7, 8, 9, 10):
        t.append(f"tile 0x{code(1, base + 1, col):04X} 1")
for c in (RUN_LIGHTS, VENT, GILT_LAMPS, WINDOWS):
    t.append(f"tile 0x{c:04X} 1")
open(os.path.join(HERE, 'terrain.txt'), 'w').write("\n".join(t) + "\n")

anim = ["# Tile animation of stage 5 (written by make_map.py): the gold running lights and the gilded lamps blink and",
        "# the engine vents pulse every 4 frames; the lanterns and the lit windows flicker every 8; the banners and",
        "# chains sway every 12; the crystal lights breathe every 16. Each steps through four frames of bank 1.",
        "clock 3", "clock 7", "clock 11", "clock 15",
        f"animate 0x{RUN_LIGHTS:04X} 0 3", f"animate 0x{VENT:04X} 0 3", f"animate 0x{GILT_LAMPS:04X} 0 3",
        f"animate 0x{WINDOWS:04X} 1 3", f"animate 0x{LANTERN:04X} 1 3",
        f"animate 0x{BANNER:04X} 2 3", f"animate 0x{CHAIN:04X} 2 3", f"animate 0x{CRYSTAL:04X} 3 3"]
open(os.path.join(HERE, 'tiles.anim'), 'w').write("\n".join(anim) + "\n")

if __name__ == "__main__" and os.environ.get("PREVIEW"):
    for r in range(H):
        print("".join('#' if solid[r][c] == 1 else ('=' if solid[r][c] else ('*' if grid[r][c] else '.'))
                      for c in range(0, W)))
