#!/usr/bin/env python3
# Writes stage 4's layers (layers.map: the sky, the two cloud banks and the fleet as terrain) and its tile
# animation (tiles.anim). The ships are placed by the calls below; the tile codes follow the fleet sheet
# (art/stage4/make_art.py, which also writes the terrain table). Run: python3 data/stage4/make_map.py
import os
HERE = os.path.dirname(os.path.abspath(__file__)) + '/'
W, Hrows = 512, 16
g = [['.'] * W for _ in range(Hrows)]
def put(r, c, ch):
    if 0 <= r < Hrows and 0 <= c < W: g[r][c] = ch
def ship(c, r, n, cabins=(), bridge=None, masts=(), rotors=(), ports=3, crates=(), vent=True, lamps=()):
    """A ship of n columns (bow 2, stern 2) with its deck on row r; offsets are from the ship's first column."""
    mid = range(2, n - 2)
    for i in range(n):
        cc = c + i
        if i < 2: d, h, k = '12'[i], '34'[i], '56'[i]
        elif i >= n - 2: d, h, k = '78'[i - n + 2], '90'[i - n + 2], '!@'[i - n + 2]
        else:
            d = 'd' if i in crates else 'D'
            h = 'v' if (vent and i == n - 3) else ('o' if ports and (i % ports == 0) else 'H')
            k = 'j' if i in rotors else ('x' if i in lamps else ('k' if i % 5 == 2 else 'K'))
        put(r, cc, d); put(r + 1, cc, h); put(r + 2, cc, k)
    for i in rotors: put(r + 3, c + i, 'p')
    for (i0, i1) in cabins:
        for i in range(i0, i1 + 1):
            put(r - 1, c + i, 'L' if i == i0 else ('R' if i == i1 else 'M'))
            put(r, c + i, 'l' if i == i0 else ('r' if i == i1 else 'm'))
    if bridge is not None:
        put(r - 1, c + bridge, 'U'); put(r - 2, c + bridge, 'T')
    for i in masts:
        put(r - 1, c + i, 'I'); put(r - 2, c + i, 'F')

def carrier(c, n, cabins=(), bridge=None, masts=()):
    """A carrier so deep that its keel lies below the screen: deck on row 14, hull on row 15."""
    for i in range(n):
        cc = c + i
        if i < 2: d, h = '12'[i], '34'[i]
        elif i >= n - 2: d, h = '78'[i - n + 2], '90'[i - n + 2]
        else: d, h = 'D', ('o' if i % 3 == 0 else ('v' if i == n - 3 else 'H'))
        put(14, cc, d); put(15, cc, h)
    for (i0, i1) in cabins:
        for i in range(i0, i1 + 1):
            put(13, c + i, 'L' if i == i0 else ('R' if i == i1 else 'M'))
            put(14, c + i, 'l' if i == i0 else ('r' if i == i1 else 'm'))
    if bridge is not None: put(13, c + bridge, 'U'); put(12, c + bridge, 'T')
    for i in masts: put(13, c + i, 'I'); put(12, c + i, 'F')

# 0-40: the open sky over the cloud sea
ship(42, 12, 16, cabins=[(5, 8)], bridge=7, masts=[11], rotors=[4, 10], crates=[3])
ship(70, 0, 24, rotors=[5, 11, 17], lamps=[8, 14])                     # overhead: the keel of a frigate
ship(104, 13, 14, masts=[4, 9], rotors=[], crates=[6], lamps=[7])
ship(122, 6, 9, cabins=[(3, 5)], rotors=[4], ports=2)                  # a cutter at mid height
carrier(150, 52, cabins=[(8, 12), (30, 35)], bridge=33, masts=[18, 24, 42])
ship(212, 0, 12, rotors=[4, 8], lamps=[6])
ship(248, 0, 40, rotors=[5, 12, 19, 26, 33], lamps=[9, 16, 23, 30])    # the corridor: a cruiser overhead
ship(254, 13, 30, cabins=[(6, 9), (19, 22)], bridge=8, masts=[14, 25], crates=[12, 17])
ship(296, 13, 36, crates=[5, 30], lamps=[10, 20])                      # the long flat deck where the tower falls
ship(340, 3, 10, cabins=[(3, 5)], rotors=[5], ports=2)                 # three cutters in the open
ship(356, 9, 11, masts=[5], rotors=[3, 7], ports=2)
ship(372, 4, 10, cabins=[(4, 6)], bridge=5, rotors=[4])
ship(440, 0, 34, rotors=[5, 12, 19, 26], lamps=[8, 15, 22])            # the flagship's escort overhead
ship(446, 12, 28, cabins=[(5, 9), (16, 19)], bridge=7, masts=[13, 22], rotors=[6, 14, 21], crates=[11])
# 480-512: open sky where the fleet's champion comes; the map repeats this stretch
codes = {'D': (0, 0), 'd': (1, 0), 'H': (0, 1), 'o': (1, 1), 'K': (0, 2), 'k': (1, 2), 'j': (1, 3),
         '1': (2, 0), '2': (3, 0), '3': (2, 1), '4': (3, 1), '5': (2, 2), '6': (3, 2),
         '7': (4, 0), '8': (5, 0), '9': (4, 1), '0': (5, 1), '!': (4, 2), '@': (5, 2),
         'L': (6, 0), 'M': (7, 0), 'R': (8, 0), 'l': (6, 1), 'm': (7, 1), 'r': (8, 1), 'U': (7, 2), 'T': (9, 0),
         'Y': (10, 0), 'I': (10, 1), 'F': (12, 0), 'p': (12, 1), 'v': (12, 2), 'x': (12, 3)}
code = lambda cr: 0x10 | cr[1] | (cr[0] << 8)
names = {'D': 'deck', 'd': 'deck with crates', 'H': 'hull', 'o': 'hull with portholes', 'K': 'keel', 'k': 'keel with vents',
         'j': 'keel with a rotor strut', '1': 'bow', '7': 'stern', 'L': 'cabin', 'l': 'deck under a cabin', 'U': 'cabin under the bridge',
         'T': 'bridge', 'I': 'mast', 'F': 'masthead pennant', 'p': 'lift rotor', 'v': 'engine vent', 'x': 'keel lamp'}
out = ["# Layers of stage 4, the sky fleet above the clouds: the high sky and the far cloud sea (fixed plane, barely",
 "# moving), the far cloud towers with the fleet's distant hulls (a third of the scroll), the near cloud banks",
 "# (two thirds), and the terrain (basis layer): the hulls and decks of the queen's ships. A ship is its deck",
 "# (D, d with crates), hull (H, o with portholes, v engine vent) and keel (K, k with vents, j with a rotor",
 "# strut, x with a lamp), bow 1-6 and stern 7-0 ! @ in pairs of columns; cabins L M R stand on the decks l m r",
 "# beneath them, the bridge T on the cabin U, masts I with their pennants F; lift rotors p hang under the",
 "# keels. Pennants, rotors, vents and lamps are animated; masts, pennants and rotors are not solid."]
for ch, cr in codes.items(): out.append(f"legend {ch} 0x{code(cr):04X}")
out += ["basis 3", "", "layer fix", "opacity 255", "depth 250", "parallax 0.0625 0", "picture 0 32 32", "",
        "layer free", "opacity 255", "depth 220", "parallax 0.33 1", "return 16 0", "picture 2 64 16", "",
        "layer free", "opacity 255", "depth 180", "parallax 0.66 1", "return 16 0", "picture 3 64 16", "",
        "# The fleet, 512 tiles wide in chunks of 32: open sky, a frigate with its cabin and bridge, a frigate's keel",
        "# overhead, a sloop low and a cutter at mid height, the long carrier, the corridor between a cruiser overhead",
        "# and a ship below, the long flat deck, three cutters in the open, open sky, the flagship's escort above and",
        "# below, and open sky at the end; past its end it repeats its last 32 columns.",
        "layer free", "opacity 255", "depth 100", "parallax 1 1", "return 32 0"]
for ch0 in range(0, W, 32):
    if ch0: out.append("chunk")
    for r in range(Hrows): out.append("row " + ''.join(g[r][ch0:ch0 + 32]))
open(HERE + 'layers.map', 'w').write("\n".join(out) + "\n")

anim = ["# Tile animation of stage 4: the pennants wave and the lift rotors turn (every 4 frames), the engine vents",
        "# pulse and the keel lamps blink (every 8 frames); each steps through four frames of bank 1, columns 12..15.",
        "clock 3", "clock 7",
        f"animate 0x{code((12,0)):04X} 0 3", f"animate 0x{code((12,1)):04X} 0 3",
        f"animate 0x{code((12,2)):04X} 1 3", f"animate 0x{code((12,3)):04X} 1 3"]
open(HERE + 'tiles.anim', 'w').write("\n".join(anim) + "\n")
