#!/usr/bin/env python3
# Writes stage 4's two tracks, stage4.mml (entry 325) and stage4_boss.mml (entry 333), from their chord
# progressions and melodies. Run: python3 data/music/make_stage4.py
import os
D = os.path.dirname(os.path.abspath(__file__)) + '/'
# ---------- stage 4 theme ----------
# chords: root name with octave for bass, triad notes for harp/strings
CH = {'D': ('d', [('d', 0), ('f+', 0), ('a', 0)]), 'Bm': ('b', [('b', -1), ('d', 0), ('f+', 0)]),
      'G': ('g', [('g', -1), ('b', -1), ('d', 0)]), 'A': ('a', [('a', -1), ('c+', 0), ('e', 0)]),
      'F#m': ('f+', [('f+', -1), ('a', -1), ('c+', 0)]), 'Em': ('e', [('e', 0), ('g', 0), ('b', 0)]),
      'A7': ('a', [('a', -1), ('c+', 0), ('g', 0)])}
prog = ['D', 'Bm', 'G', 'A', 'D', 'F#m', 'G', 'A', 'G', 'A', 'F#m', 'Bm', 'Em', 'A', 'D', 'A7']
def harp(c):
    r, t = CH[c]
    up = [f"o{5 + o}{n}" for n, o in t] + [f"o{6 + o}{n}" for n, o in t]
    seq = up[:5] + [up[3], up[2], up[1]]
    return ' '.join(x + '8' for x in seq)
def chord(c, o=4, ln='1'):
    r, t = CH[c]
    base = o + t[0][1]
    out, cur = f"o{base}(", base
    for n, oo in t:
        while cur < o + oo: out += '>'; cur += 1
        while cur > o + oo: out += '<'; cur -= 1
        out += n
    return out + f"){ln}"
def bass(c):
    r, _ = CH[c]
    lo = 'o2' if r in ('d', 'e', 'f+') else 'o1'
    hi = 'o3' if lo == 'o2' else 'o2'
    return f"{lo}{r}4 {lo}{r}8 {hi}{r}8 {lo}{r}4 {hi}{r}8 {lo}{r}8"
lead = ["o5f+4. o5e8 o5d4 o5a4", "o5b2 o5a4 o5f+4", "o5g4 o5a4 o5b4 o6d4", "o5a2. o5e4",
        "o5f+4. o5g8 o5a4 o6d4", "o6c+4 o5a4 o5f+4 o5a4", "o5b4 o6d4 o6g4 o6f+8 o6e8", "o6e2 o5a4 o5b8 o6c+8",
        "o6d2 o5b4 o6d4", "o6c+2 o5a4 o6c+4", "o6c+4 o5a4 o6c+4 o6e4", "o6d2. o6f+4",
        "o6g4. o6f+8 o6e4 o5b4", "o6e2 o6c+4 o5a4", "o6d4. o6c+8 o5b4 o5a4", "o5g2 o5e4 o4a4"]
flute = ["o6a1", "o6f+1", "o6g2 o6b2", "r2 o6a16 o6b16 o7c+16 o7d16 o7e4",
         "o6a1", "o6a2 o6f+2", "o6g2 o6b2", "r2 o6e16 o6f+16 o6g16 o6a16 o6b16 o6a16 o6g16 o6e16",
         "o6b2 o6g4 o6b4", "o6a2 o6e4 o6a4", "o6a4 o6f+4 o6a4 o7c+4", "o6b2. o6a4",
         "o6b2 o6g4 o6e4", "o6a2 o6e4 o6c+4", "o6f+2 o6d4 o6f+4", "o6e2 o6c+16 o6d16 o6e16 o6f+16 o6g16 o6f+16 o6e16 o6c+16"]
horns = []
for c in prog:
    r, t = CH[c]
    horns.append(f"{chord(c, 4, '2.')} {chord(c, 4, '4')}")
drumbar = "o2 v92 c8 v48 f+8 v74 d8 v48 f+8 v86 c8 v84 c8 v74 d8 v56 a+8"
drumfirst = "o2 v100 (c>c+)8 v48 f+8 v74 d8 v48 f+8 v86 c8 v84 c8 v74 d8 v56 a+8"
drumfill = "o2 v92 c8 v48 f+8 v74 d8 v48 f+8 v90 o3c16 o3c16 o2a16 o2a16 o2f16 o2f16 o2d16 o2d16"
drums = [drumfirst if i % 4 == 0 else (drumfill if i % 8 == 7 else drumbar) for i in range(16)]
timp = []
for c in prog:
    r, _ = CH[c]
    o = 'o2' if r in ('d', 'e', 'f+') else 'o1'
    timp.append(f"{o}{r}4 r2 {o}{r}8 {o}{r}8")
def rows(name, bars):
    return [f"{name}: " + ' | '.join(bars[i:i + 4]) for i in range(0, 16, 4)]
L = ["# Entry 325: the stage 4 theme, over the clouds with the sky fleet. D major, 150 beats a minute: three beats",
     "# of brass pickup over a timpani roll and a flute run (1200 ms, the loop position of its track), then sixteen",
     "# bars that loop: a trumpet melody soaring over horns, a flute descant, harp arpeggios, strings, bass,",
     "# timpani and light drums; the second half climbs higher and turns back through the dominant seventh.",
     "tempo 150", "loopms 1200",
     "part lead 0 56 96 64 55", "part flute 1 73 72 44 70", "part horns 2 60 74 80 60", "part harp 3 46 72 50 50",
     "part strings 4 48 66 64 80", "part bass 5 32 96 64 20", "part timpani 6 47 88 64 40", "part drums 9 0 78 64 30",
     "lead: v92 o4a4 o5d4 o5e8 r8 L",
     "flute: v80 o5d16 o5e16 o5f+16 o5g16 o5a16 o5b16 o6c+16 o6d16 o6e16 o6f+16 r8 L",
     "horns: v80 o4(a>c+e)2 o4(a>c+e)8 r8 L", "harp: r2. L", "strings: v70 o3(a>c+e)2 r4 L",
     "bass: v90 o1a4 o1a4 o2a8 r8 L", "timpani: v60 o1a16 o1a16 v70 o1a16 o1a16 v80 o1a16 o1a16 v90 o1a16 o1a16 r4 L",
     "drums: o2 v60 f+8 f+8 v70 d16 d16 v80 d16 d16 v90 d8 r8 L"]
L += rows("lead", ["v100 " + lead[0]] + lead[1:])
L += rows("flute", ["v76 " + flute[0]] + flute[1:])
L += rows("horns", ["v78 " + horns[0]] + horns[1:])
L += rows("harp", ["v80 " + harp(prog[0])] + [harp(c) for c in prog[1:]])
L += rows("strings", ["v72 " + chord(prog[0], 4)] + [chord(c, 4) for c in prog[1:]])
L += rows("bass", ["v96 " + bass(prog[0])] + [bass(c) for c in prog[1:]])
L += rows("timpani", ["v96 " + timp[0]] + timp[1:])
L += rows("drums", drums)
open(D + 'stage4.mml', 'w').write("\n".join(L) + "\n")

# ---------- stage 4 boss ----------
CB = {'Cm': ('c', 'o4(ce-g)'), 'Ab': ('a-', 'o3(a->ce-)'), 'Bb': ('b-', 'o3(b->df)'), 'Fm': ('f', 'o3(fa->c)'),
      'G': ('g', 'o3(gb>d)'), 'Eb': ('e-', 'o3(e-gb-)')}
progb = ['Cm', 'Cm', 'Ab', 'Bb', 'Cm', 'Cm', 'Fm', 'G', 'Ab', 'Bb', 'Eb', 'Cm', 'Ab', 'Bb', 'G', 'G']
leadb = ["o5g4. o5f8 o5e-4 o5d4", "o5c2 o4g4 o5c4", "o5e-4. o5f8 o5g4 o5a-4", "o5b-2. o5f4",
         "o5g4. o5a-8 o5g4 o6c4", "o5b-4 o5a-4 o5g4 o5e-4", "o5f4. o5g8 o5a-4 o6c4", "o5b2. o5g4",
         "o6c4. o5b-8 o5a-4 o6c4", "o6d4. o6c8 o5b-4 o6d4", "o6e-2 o5b-4 o5g4", "o6c2. o5g8 o5b-8",
         "o5a-4 o6c4 o6e-4 o6c4", "o5b-4 o6d4 o6f4 o6d4", "o6g2 o6f4 o6d4", "o5b2 o5g4 o5b4"]
def ostinato(c):
    r, _ = CB[c]
    o = 'o3' if r in ('c', 'd', 'e-', 'f', 'g') else 'o2'
    u = 'o4' if o == 'o3' else 'o3'
    return ' '.join([f"{o}{r}16 {o}{r}16 {u}{r}16 {o}{r}16"] * 4)
def stabs(c):
    _, t = CB[c]
    return f"r8 {t}8 r8 {t}8 r4 {t}8 {t}8"
def low(c):
    r, _ = CB[c]
    o = 'o2' if r in ('c', 'd', 'e-', 'f', 'g') else 'o1'
    return f"{o}{r}2. {o}{r}8 {o}{r}8"
def bassb(c):
    r, _ = CB[c]
    o = 'o2' if r in ('c', 'd', 'e-', 'f', 'g') else 'o1'
    u = 'o3' if o == 'o2' else 'o2'
    return f"{o}{r}8 {o}{r}8 {u}{r}8 {o}{r}8 {o}{r}8 {u}{r}8 {o}{r}8 {u}{r}8"
def timpb(c):
    r, _ = CB[c]
    o = 'o2' if r in ('c', 'd', 'e-', 'f', 'g') else 'o1'
    return f"{o}{r}4 r4 {o}{r}8 {o}{r}8 r4"
db = "o2 v112 c8 v80 c8 v112 d8 v70 f+8 v110 c8 c8 v112 d8 v84 a+8"
dfirst = "o2 v118 (c>c+)8 v80 c8 v112 d8 v70 f+8 v110 c8 c8 v112 d8 v84 a+8"
dfill = "o2 v112 c8 v80 c8 v112 d8 v70 f+8 v110 o3c16 o3c16 o2a16 o2a16 o2f16 o2f16 v120 d16 d16"
drumsb = [dfirst if i % 4 == 0 else (dfill if i % 4 == 3 else db) for i in range(16)]
B = ["# Entry 333: stage 4's boss theme, the duel with the ace's winged machine above the fleet. C minor, 160 beats",
     "# a minute: one bar of pounding timpani, low brass and strings (1500 ms, the loop position of its track), then",
     "# sixteen bars that loop: a trumpet call over driving sixteenth-note strings, off-beat brass stabs, trombones,",
     "# a choir, an octave bass, timpani and heavy drums with tom fills, climbing to the major dominant before it returns.",
     "tempo 160", "loopms 1500",
     "part lead 0 56 100 64 45", "part strings 1 48 108 44 50", "part stabs 2 61 100 84 45", "part low 3 57 100 64 40",
     "part bass 4 33 104 64 15", "part timpani 5 47 60 64 35", "part choir 6 52 84 64 70", "part drums 9 0 74 64 25",
     "lead: r1 L", "strings: v90 " + ostinato('Cm').rsplit(' ', 2)[0] + " r8 L",
     "stabs: v96 o4(ce-g)8 o4(ce-g)8 r8 o4(ce-g)8 r8 o4(ce-g)8 o4(ce-g)8 r8 L",
     "low: v96 o2c8 o2c8 r8 o2c8 r8 o2c8 o2c8 r8 L", "bass: v100 o2c8 o2c8 r8 o2c8 r8 o2c8 o2c8 r8 L",
     "timpani: v110 o2c8 o2c8 r8 o2c8 r8 o2c8 v90 o2c16 v120 o2c16 r8 L",
     "choir: r1 L",
     "drums: o2 v110 c8 c8 r8 c8 r8 c8 v100 d16 v120 d16 r8 L"]
B += rows("lead", ["v108 " + leadb[0]] + leadb[1:])
B += rows("strings", ["v92 " + ostinato(progb[0])] + [ostinato(c) for c in progb[1:]])
B += rows("stabs", ["v96 " + stabs(progb[0])] + [stabs(c) for c in progb[1:]])
B += rows("low", ["v90 " + low(progb[0])] + [low(c) for c in progb[1:]])
B += rows("bass", ["v104 " + bassb(progb[0])] + [bassb(c) for c in progb[1:]])
B += rows("timpani", ["v110 " + timpb(progb[0])] + [timpb(c) for c in progb[1:]])
B += rows("choir", ["v90 " + CB[progb[0]][1] + "1"] + [CB[c][1] + "1" for c in progb[1:]])
B += rows("drums", drumsb)
open(D + 'stage4_boss.mml', 'w').write("\n".join(B) + "\n")
