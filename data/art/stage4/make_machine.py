#!/usr/bin/env python3
"""Writes machine.art, the winged machine's sheet (entry 346): the body in three frames, the two wing roots
lit and dim, and the ten joints of each wing, placed where sets/stage4_machine.chr cuts its cells. Run it again
after changing the layout or the shapes here."""
import os

LINKS = [22, 21, 20, 19, 18, 17, 16, 15, 14, 13]  # the wing's links, root to tip, as the game lays them out
out = []
w = out.append

w("""# Entry 346: the winged machine, stage 4's boss (texture slot 9 of graphics set 4, 512 x 512), written by
# make_machine.py. The queen's great flying engine: a long hull of indigo steel banded in her crimson and
# trimmed with brass, a brass ram at its prow with the gun beneath it, the ace's glass canopy on its back, a
# crimson heart-lens in its flank and two engines breathing azure fire; lit, dim, and raging with its engines
# flaring. Its wing roots (far and near, the gem lit and dim), drawn with their arm reaching left from the hub
# (the game turns them), and the ten joints of each wing: a brass hinge and a steel strut running right with a
# crimson vane trailing from it, longer toward the tip. Cells in sets/stage4_machine.chr.
size 512 512
include palette.txt
""")

w("""
def engine
  # a nacelle with its brass rings, the nozzle at the right
  style fill hull4 to hull1 outline ink 2 rim hull6 1.5
  rrect -34 -11 64 22 10
  style fill brass5 to brass2 outline ink 1.2
  rect -20 -11 5 22
  rect 2 -11 5 22
  style fill hull1 to ink outline ink 1.5
  poly 28 -9 38 -12 38 12 28 9
enddef

def hull
  # the back fin and the keel fin, behind the hull
  style fill hull3 to hull1 outline ink 2 rim hull5 1.5
  poly 56 -40 96 -70 110 -68 100 -34
  poly 24 42 70 44 92 70 80 72 40 54
  style fill crimson4 to crimson2 outline ink 1
  poly 70 -50 98 -66 104 -64 94 -46
  style fill brass5 outline ink 1
  poly 86 62 92 70 80 72 76 66
  # the queen's pennant streaming from the back fin
  style fill crimson5 to crimson2 outline ink 1.2 rim crimson6 1
  poly 104 -68 142 -74 134 -66 143 -58 102 -62
  style fill brass5
  poly 104 -68 112 -69 110 -63 102 -62
  # the two engines
  use engine 98 -28
  use engine 90 28
  # the hull
  style fill hull4 to hull1 outline ink 2.5 rim hull6 2.5
  poly -134 6 -118 -10 -92 -26 -44 -44 8 -52 56 -48 96 -34 120 -12 122 14 100 34 56 48 0 52 -52 44 -96 30 -122 18
  # shade along the belly and light along the back
  style fill hull1 alpha 0.55
  poly -122 18 -96 30 -52 44 0 52 56 48 100 34 122 14 110 28 60 40 0 42 -50 34 -92 20
  style fill hull6 alpha 0.35
  poly -92 -26 -44 -44 8 -52 56 -48 52 -40 6 -44 -40 -36 -84 -20
  # brass trim along the back's ridge
  line -118 -10 -92 -26 1.6 brass4
  line -92 -26 -44 -44 1.6 brass4
  line 24 -50 56 -48 1.6 brass4
  line 56 -48 96 -34 1.6 brass4
  line 96 -34 120 -12 1.6 brass4
  # plate seams
  line -84 -22 -70 26 1.2 #2a2f5cc0
  line -20 -46 -14 48 1.2 #2a2f5cc0
  line 44 -48 50 46 1.2 #2a2f5cc0
  line 96 -34 100 32 1.2 #2a2f5cc0
  # the queen's crimson band, edged in brass
  style fill crimson5 to crimson2 outline ink 1.2
  poly -116 -2 -60 -8 20 -10 96 -8 118 -2 118 10 96 16 20 18 -60 16 -112 10
  line -114 -3 118 -3 1.4 brass5
  line -112 11 118 11 1.4 brass3
  # portholes along the back
  style fill brass4 outline ink 1
  circle -70 -26 4.5
  circle -52 -31 4.5
  circle -34 -35 4.5
  circle 60 -30 4.5
  circle 78 -25 4.5
  style fill azure5 to azure2
  circle -70 -26 2.8
  circle -52 -31 2.8
  circle -34 -35 2.8
  circle 60 -30 2.8
  circle 78 -25 2.8
  # rivets below the band
  style fill hull6
  circle -88 22 1.6
  circle -66 28 1.6
  circle -44 32 1.6
  circle -22 35 1.6
  circle 90 28 1.6
  # the queen's eclipse on the stern
  style fill brass5 to brass2 outline ink 1.2
  circle 74 30 7
  style fill crimson2
  circle 77 28 6
  # the canopy: the ace's glass on its back
  style fill brass5 to brass2 outline ink 2 rim brass6 1
  poly -58 -36 -48 -52 -20 -62 8 -60 24 -48 18 -44 -52 -32
  style fill azure6 to azure2 outline ink 1.5
  poly -52 -38 -44 -50 -20 -58 6 -56 18 -47 -46 -36
  style fill hull1 alpha 0.85
  circle -14 -47 6
  rect -20 -45 12 6
  style fill white alpha 0.7
  poly -46 -42 -40 -50 -24 -55 -30 -49
  line -26 -58 -30 -37 1.2 brass4
  line 0 -57 -4 -40 1.2 brass4
  # the brass ram at the prow, and the gun beneath it
  style fill brass5 to brass1 outline ink 2 rim brass6 1.5
  poly -144 0 -118 -12 -100 -6 -102 4 -118 6
  style fill brass3 outline ink 1
  poly -118 -12 -100 -6 -102 -2 -116 -6
  style fill hull2 to hull0 outline ink 1.5
  rrect -112 3 22 14 5
  style fill ink
  circle -106 10 4.5
enddef

# the heart-lens in the flank: a brass ring round crimson fire
def lensring
  style fill brass5 to brass1 outline ink 2 rim brass6 1.5
  circle 14 -2 19
  style fill hull1 outline ink 1.2
  circle 14 -2 13
  style fill brass6
  circle 14 -20 1.8
  circle 32 -2 1.8
  circle 14 16 1.8
  circle -4 -2 1.8
enddef
def lenslit
  glow 14 -2 30 #ff3a5aa0
  style fill crimson6 to crimson3 outline crimson1 1
  circle 14 -2 10
  style fill white
  circle 14 -2 4.5
  glow 11 -5 6 #fffaf0e0
enddef
def lensdim
  glow 14 -2 18 #c02848a0
  style fill crimson4 to crimson1 outline crimson0 1
  circle 14 -2 9
  style fill crimson6 alpha 0.7
  circle 12 -4 3
enddef
def lensrage
  glow 14 -2 44 #ff2040d0
  style fill crimson6 to crimson4 outline crimson2 1
  circle 14 -2 11
  style fill white
  circle 14 -2 7
  glow 14 -2 10 #fffaf0ff
enddef

# engine fire at the two nozzles (x 136 and 128, y -28 and 28 from the middle)
def firelit
  glow 140 -28 20 #70d8ffb0
  glow 132 28 20 #70d8ffb0
  style fill azure6 alpha 0.9
  ellipse 140 -28 7 7
  ellipse 132 28 7 7
  style fill white alpha 0.9
  circle 139 -28 3.5
  circle 131 28 3.5
enddef
def firedim
  glow 138 -28 12 #4aa0e080
  glow 130 28 12 #4aa0e080
  style fill azure4 alpha 0.8
  ellipse 138 -28 5 6
  ellipse 130 28 5 6
enddef
def firerage
  glow 140 -28 26 #90e8ffd0
  glow 132 28 26 #90e8ffd0
  style fill azure5 alpha 0.85
  poly 136 -36 144 -34 142 -22 136 -20
  poly 128 20 136 22 134 34 128 36
  style fill white alpha 0.95
  ellipse 140 -28 6 6
  ellipse 132 28 6 6
enddef
""")

for i, (fire, lens) in enumerate((("firelit", "lenslit"), ("firedim", "lensdim"), ("firerage", "lensrage"))):
    cx, cy = 144, 80 + 160 * i
    w(f"use hull {cx} {cy}\nuse lensring {cx} {cy}\nuse {lens} {cx} {cy}\nuse {fire} {cx - 4} {cy}\n")
# the raging frame glows crimson along its band
w("glow 144 400 120 #ff204018\n")

w("""
# wing roots: hub at (0, 0), the armoured arm reaching left along the wing
def rootarm
  style fill brass4 to brass1 outline ink 2 rim brass6 1.2
  poly -6 -10 -40 -5 -46 0 -40 5 -6 10
enddef
def rootfar
  use rootarm 0 0
  style fill hull3 to hull0 outline ink 2 rim hull4 1.5
  poly -4 -13 -30 -8 -34 0 -30 8 -4 13
  style fill brass3 to brass1 outline ink 2 rim brass5 1.2
  circle 0 0 15
  style fill hull1 outline ink 1
  circle 0 0 9
enddef
def rootnear
  use rootarm 0 0
  style fill hull5 to hull2 outline ink 2 rim hull6 1.5
  poly -4 -13 -30 -8 -34 0 -30 8 -4 13
  style fill brass5 to brass2 outline ink 2 rim brass6 1.5
  circle 0 0 15
  style fill hull1 outline ink 1
  circle 0 0 9
enddef
def gemdim
  style fill crimson3 to crimson1 outline crimson0 1
  circle 0 0 6
  style fill crimson5 alpha 0.6
  circle -2 -2 2
enddef
def gemlit
  glow 0 0 16 #ff4060c0
  style fill crimson6 to crimson3 outline crimson1 1
  circle 0 0 6.5
  style fill white
  circle -1.5 -1.5 2.5
enddef
use rootfar 336 32
use gemdim 336 32
use rootfar 400 32
use gemlit 400 32
use rootnear 336 96
use gemdim 336 96
use rootnear 400 96
use gemlit 400 96
""")

def joint(hx, hy, k, near):
    L = LINKS[k]
    s = -1 if near else 1          # the vane trails below the strut on the far wing, above it on the near one
    v = 16 + 2.2 * k               # vane length, longer toward the tip
    t = 3.2 - 0.15 * k             # strut half-thickness
    strut = ("hull5 to hull2", "hull6") if near else ("hull3 to hull1", "hull4")
    vane = ("crimson5 to crimson2", "crimson6") if near else ("crimson3 to crimson1", "crimson4")
    edge = "hull4" if near else "hull2"
    def P(*pts):
        return " ".join(f"{hx + x:.1f} {hy + s * y:.1f}" for x, y in zip(pts[0::2], pts[1::2]))
    # the vane, a swept blade with a steel trailing edge and a brass rib
    w(f"style fill {vane[0]} outline ink 1.2 rim {vane[1]} 1")
    w("poly " + P(0, 2, L + 1, 2, L + 8, v, L + 3, v + 2, 3, v - 7))
    w(f"style fill {edge} alpha 0.8")
    w("poly " + P(L + 8, v, L + 3, v + 2, 3, v - 7, 5, v - 10, L + 4, v - 2))
    w(f"line {hx + 2:.1f} {hy + s * 4:.1f} {hx + L + 5:.1f} {hy + s * (v - 2):.1f} 1 brass4")
    # the strut, and at the tip a brass spike
    reach = L + 5 if k < 9 else L + 14
    w(f"style fill {strut[0]} outline ink 1.2 rim {strut[1]} 1")
    w("poly " + P(0, -t, reach - 3, -t * 0.8, reach, 0, reach - 3, t * 0.8, 0, t))
    if k == 9:
        w("style fill brass5 to brass2 outline ink 1")
        w("poly " + P(L + 6, -2.5, L + 18, 0, L + 6, 2.5))
    # the hinge
    w(f"style fill {'brass5 to brass2' if near else 'brass4 to brass1'} outline ink 1.2")
    w(f"circle {hx} {hy} {4.6 - 0.12 * k:.1f}")
    w(f"style fill {'crimson5' if near else 'crimson3'}")
    w(f"circle {hx} {hy} 1.6")

w("\n# wing joints: far wing (hinge at 8 12 of each 56 x 52 cell), near wing (hinge at 8 40)")
for k in range(10):
    joint(288 + 56 * (k % 4) + 8, 128 + 52 * (k // 4) + 12, k, False)
for k in range(10):
    joint(288 + 56 * (k % 4) + 8, 284 + 52 * (k // 4) + 40, k, True)

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "machine.art"), "w") as f:
    f.write("\n".join(out) + "\n")
