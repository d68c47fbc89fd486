#!/usr/bin/env python3
# Writes stage 5's three tracks from their chord progressions and melodies: stage5.mml (entry 326, the theme),
# lastboss.mml (entry 327, the queen's war form) and eclipse.mml (entry 328, the last stretch under the
# eclipse). Run: python3 data/music/make_stage5.py
import os
import re
D = os.path.dirname(os.path.abspath(__file__)) + '/'
NAMES = ['c', 'c+', 'd', 'e-', 'e', 'f', 'f+', 'g', 'a-', 'a', 'b-', 'b']
PC = {'c': 0, 'c+': 1, 'd-': 1, 'd': 2, 'd+': 3, 'e-': 3, 'e': 4, 'f': 5, 'f+': 6, 'g-': 6, 'g': 7, 'g+': 8,
      'a-': 8, 'a': 9, 'a+': 10, 'b-': 10, 'b': 11}


def tok(key, ln):
    """One note by key number: o4c8."""
    return f"o{key // 12 - 1}{NAMES[key % 12]}{ln}"


def chord(keys, ln):
    """A chord of key numbers: o4(ce-g)4, octave steps inside the brackets."""
    keys = sorted(keys)
    o = keys[0] // 12 - 1
    out, cur = f"o{o}(", o
    for k in keys:
        while cur < k // 12 - 1:
            out += '>'
            cur += 1
        out += NAMES[k % 12]
    return out + f"){ln}"


def key(name, octave):
    return (octave + 1) * 12 + PC[name]


# A chord: its root and the pitch classes of its notes, lowest first from the root.
def triad(root, quality):
    r = PC[root]
    iv = {'m': [0, 3, 7], 'M': [0, 4, 7], '7': [0, 4, 7, 10], 'm7': [0, 3, 7, 10]}[quality]
    return root, [(r + i) % 12 for i in iv]


def voicing(ch, low):
    """The chord's notes stacked upwards from the first of them at or above key `low`."""
    _, pcs = ch
    k = low
    while k % 12 != pcs[0]:
        k += 1
    out = [k]
    for p in pcs[1:]:
        n = out[-1] + 1
        while n % 12 != p:
            n += 1
        out.append(n)
    return out


def root_key(ch, low):
    k = low
    while k % 12 != PC[ch[0]]:
        k += 1
    return k


def arp16(ch, low, pattern=(0, 1, 2, 3, 2, 1, 0, 1)):
    """Sixteenths up and down the chord (two rounds of the pattern a bar)."""
    v = voicing(ch, low)
    v = v[:3] + [v[0] + 12, v[1] + 12, v[2] + 12]
    return ' '.join(tok(v[i], '16') for i in list(pattern) * 2)


def write(name, header, parts, intro, body):
    """parts: (name, channel, program, volume, pan, reverb); intro/body: part name -> list of bar strings."""
    L = header[:]
    for p in parts:
        L.append("part " + ' '.join(str(x) for x in p))
    for p in parts:
        n = p[0]
        L.append(f"{n}: " + ' | '.join(intro[n]) + " L")
        bars = body[n]
        for i in range(0, len(bars), 4):
            L.append(f"{n}: " + ' | '.join(bars[i:i + 4]))
    open(D + name, 'w').write("\n".join(L) + "\n")


def check(bars_of_parts, beats_per_bar=4):
    """Every bar of every part lasts a bar (a slip would shift the loop mark)."""
    for n, bars in bars_of_parts.items():
        for i, b in enumerate(bars):
            t = 0.0
            for w in b.split():
                w = re.sub(r'^o\d', '', w)
                if not w or w[0] in 'vq':
                    continue
                m = re.search(r'(\d+)(\.*)$', w)
                ln = add = 4.0 / int(m.group(1))
                for _ in m.group(2):
                    add /= 2
                    ln += add
                t += ln
            if abs(t - beats_per_bar) > 1e-9:
                raise SystemExit(f"{n} bar {i + 1}: {t} beats: {b}")


# ====================================================================================================
# Entry 326: stage 5's theme. C minor, 128 beats a minute.
# ====================================================================================================
C5 = {'Cm': triad('c', 'm'), 'Ab': triad('a-', 'M'), 'Bb': triad('b-', 'M'), 'Fm': triad('f', 'm'),
      'G': triad('g', 'M'), 'Eb': triad('e-', 'M'), 'Gm': triad('g', 'm'), 'Db': triad('d-', 'M'),
      'G7': triad('g', '7')}
prog5 = ['Cm', 'Cm', 'Ab', 'Bb', 'Cm', 'Cm', 'Fm', 'G',
         'Cm', 'Cm', 'Ab', 'Bb', 'Eb', 'Ab', 'Fm', 'G',
         'Ab', 'Bb', 'Gm', 'Cm', 'Ab', 'Bb', 'Eb', 'G',
         'Fm', 'G', 'Cm', 'Ab', 'Db', 'Bb', 'G', 'G7']
# The choir's eight opens with the heroine's call from stage 1's theme and climbs like stage 4's trumpet.
lead5 = ["o5g4. o5c8 o5e-4 o5g4", "o5a-4 o5g8 o5f8 o5e-4 o5d4", "o5e-4. o5f8 o5g4 o5a-4", "o5b-2 o5a-8 o5g8 o5f4",
         "o5g4. o5c8 o5e-4 o5g4", "o6c4 o5b-8 o5a-8 o5g4 o6c4", "o5a-4. o5b-8 o6c4 o5a-4", "o5b2. r4",
         "o5g4. o5c8 o5e-4 o5g4", "o6e-4 o6d8 o6c8 o5b-4 o5g4", "o6c4. o5b-8 o5a-4 o6c4", "o6d2 o5b-4 o6f4",
         "o6g2 o6f4 o6e-4", "o6c4. o6d8 o6e-4 o6c4", "o6f4. o6e-8 o6d4 o6c4", "o5b2 o6d4 o6f4",
         "o6c4. o6d8 o6e-4 o6c4", "o6d4. o6e-8 o6d4 o5b-4", "o5g4 o5b-4 o6d4 o6g4", "o6g2 o6e-4 o6f4",
         "o6e-2 o6c4 o6e-4", "o6f2 o6d4 o6f4", "o6g2 o6f4 o6e-4", "o6d2. r4",
         "o6f4. o6g8 o6a-4 o6f4", "o6g2 o6d4 o5b4", "o6c4. o6d8 o6e-4 o6g4", "o6a-2 o6g4 o6e-4",
         "o6f2 o6a-4 o6f4", "o6f4. o6e-8 o6d4 o5b-4", "o5b4 o6d4 o6g4 o6f4", "o6d2. r4"]
# the horns answer the lead in the first half and hold its line an octave down in the climax
horn5 = []
for i, c in enumerate(prog5):
    v = voicing(C5[c], key('g', 3))
    if i < 16:
        horn5.append(f"r2 {chord(v[1:3], '4.')} {chord(v[1:3], '8')}")
    elif i < 24:
        horn5.append(f"{chord(v[:2], '2.')} {chord(v[1:3], '4')}")
    else:
        horn5.append(lead5[i].replace('o6', 'o5x').replace('o5', 'o4').replace('o4x', 'o5'))
strings5 = [chord(voicing(C5[c], key('g', 3) if i < 24 else key('c', 4)), '1') for i, c in enumerate(prog5)]
choir5 = ['r1' if i < 16 else chord(voicing(C5[c], key('c', 4)), '1') for i, c in enumerate(prog5)]
arp5 = [arp16(C5[c], key('c', 4)) for c in prog5]


def bass5(i, c):
    r = root_key(C5[c], key('f', 1))
    lo, hi = tok(r, '8'), tok(r + 12, '8')
    l16 = tok(r, '16')
    if 16 <= i < 24:  # the choir's half walks in plain octaves
        return ' '.join([lo, lo, hi, lo, lo, hi, lo, hi])
    return ' '.join([lo, l16, l16] * 3 + [hi, tok(r + 12, '16'), tok(r + 7, '16')])


bassl5 = [bass5(i, c) for i, c in enumerate(prog5)]


def timp5(i, c):
    r = tok(root_key(C5[c], key('f', 1)), '8')
    r4 = tok(root_key(C5[c], key('f', 1)), '4')
    if i % 8 == 7:
        return "v96 " + ' '.join([r] * 4 + [tok(root_key(C5[c], key('f', 1)), '16')] * 8)
    return f"v96 {r4} r2 v84 {r} v76 {r}"


timpl5 = [timp5(i, c) for i, c in enumerate(prog5)]
d5bar = "o2 v100 c8 v48 f+16 v40 f+16 v96 d8 v48 f+8 v84 c8 v92 c8 v96 d8 v56 a+8"
d5crash = "o2 v88 (c>c+)8 v48 f+16 v40 f+16 v96 d8 v48 f+8 v84 c8 v92 c8 v96 d8 v56 a+8"
d5fill = "o2 v100 c8 v48 f+8 v96 d8 v48 f+8 v96 o3c16 o3c16 o2a16 o2a16 o2f16 o2f16 v110 d16 d16"
d5ride = "o2 v100 c8 v60 o3d+8 v96 o2d8 v60 o3d+8 v84 o2c8 v92 c8 v96 d8 v60 o3d+8"
drums5 = []
for i in range(32):
    if i % 8 == 0:
        drums5.append(d5crash)
    elif i % 8 == 7:
        drums5.append(d5fill)
    elif 16 <= i < 24:
        drums5.append(d5ride)
    else:
        drums5.append(d5bar)
# brass: off-beat stabs in the first half, held chords under the choir, stabs with the climax
brass5 = []
for i, c in enumerate(prog5):
    v = voicing(C5[c], key('g', 3))
    if 16 <= i < 24:
        brass5.append(f"{chord(v, '1')}")
    else:
        brass5.append(f"{chord(v, '8')} r8 r4 r8 {chord(v, '8')} {chord(v, '4')}")

intro5 = {
    'lead': ["r1", "r1", "v96 o5c4. o5c8 o5e-4 o5a-4", "o5g4 o5f8 o5e-8 o5d4 r4"],
    'horns': ["r1", "v70 o4(ce-)1", "v80 o4(ce-)4. o4(ce-)8 o4(ce-a-)2", "o4(dg)4 o4(dg)8 o4(dg)8 o4(db)4 r4"],
    'brass': ["r1", "r1", "v84 o4(a->ce-)8 r8 r4 r8 o4(a->ce-)8 o4(a->ce-)4", "o3(gb>d)4. o3(gb>d)8 o3(gb>d)4 r4"],
    'strings': ["v60 o3(c>c)1", "v70 o3(ce-g>c)1", "v78 o3(a->ce-)1", "o3(gb>d)2. r4"],
    'choir': ["r1", "v64 o4(ce-g)1", "v76 o4(ce-a-)1", "o4(dgb)2. r4"],
    'arp': ["r1", "r1", "v60 " + arp16(C5['Ab'], key('c', 4)),
            ' '.join(arp16(C5['G'], key('c', 4)).split()[:12]) + " r4"],
    'bass': ["r1", "r1", "v92 o1a-4. o1a-8 o1a-4. o1a-8", "o1g8 o1g8 o2g8 o1g8 o1g8 o2g8 r4"],
    'timpani': ["v50 " + ' '.join(f"v{50 + 2 * k} o2c16" for k in range(16)),
                ' '.join(f"v{82 + k} o2c16" for k in range(16)), "v112 o2c4 r4 o1a-4 r4",
                "o1g4 r2."],
    'drums': ["o2 v90 (c>c+)1", "r1", "o2 v100 c4 r4 c4 v80 c8 c8",
              "o2 v96 d16 d16 d16 d16 o3c16 o3c16 o2a16 o2a16 o2f16 o2f16 v110 o2d16 o2d16 r4"],
}
body5 = {
    'lead': ["v104 " + lead5[0]] + lead5[1:],
    'horns': ["v84 " + horn5[0]] + horn5[1:],
    'brass': ["v80 " + brass5[0]] + brass5[1:],
    'strings': ["v72 " + strings5[0]] + strings5[1:],
    'choir': ["v76 " + choir5[0]] + choir5[1:],
    'arp': ["v62 " + arp5[0]] + arp5[1:],
    'bass': ["v100 " + bassl5[0]] + bassl5[1:],
    'timpani': ["v104 " + timpl5[0]] + timpl5[1:],
    'drums': drums5,
}
check(body5)
check(intro5)
write('stage5.mml',
      ["# Entry 326: stage 5's theme, the queen's flagship at night under the coming eclipse. C minor, 128 beats a",
       "# minute: four bars of intro (7500 ms, the loop position of its track): a timpani roll and the choir over",
       "# low strings, then a brass call over a saw arpeggio; then thirty-two bars that loop: a synth-brass lead",
       "# over brass stabs, answering horns, strings, a galloping synth bass, timpani and drums; the choir carries",
       "# the third eight, and the climax doubles the lead with the horns and darkens through D flat major.",
       "tempo 128", "loopms 7500"],
      [('lead', 0, 62, 92, 64, 55), ('horns', 1, 60, 72, 84, 60), ('brass', 2, 61, 70, 44, 50),
       ('strings', 3, 48, 84, 64, 80), ('choir', 4, 52, 84, 64, 90), ('arp', 5, 81, 58, 30, 50),
       ('bass', 6, 38, 104, 64, 20), ('timpani', 7, 47, 76, 64, 40), ('drums', 9, 0, 80, 64, 30)],
      intro5, body5)


# ====================================================================================================
# Entry 327: the last boss, the queen's war form. B minor, 144 beats a minute (a hair more, so that the five
# bars of intro end on the sample of the 8333 ms loop position and not a third of a millisecond after it).
# ====================================================================================================
CB = {'Bm': triad('b', 'm'), 'C': triad('c', 'M'), 'G': triad('g', 'M'), 'A': triad('a', 'M'),
      'F#': triad('f+', 'M'), 'Em': triad('e', 'm'), 'F#7': triad('f+', '7')}
progb = ['Bm', 'C', 'Bm', 'C', 'G', 'A', 'F#', 'F#',
         'Bm', 'C', 'Bm', 'C', 'G', 'Em', 'F#', 'F#',
         'G', 'A', 'Bm', 'Bm', 'G', 'A', 'C', 'F#',
         'Bm', 'C', 'Bm', 'F#7']
leadb = ["o4b4 o5f+4 o5e8 o5d8 o5c+8 o5d8", "o5e4 o5g4 o5e8 o5d8 o5c8 o5e8",
         "o5f+4 o5b4 o5a8 o5g8 o5f+8 o5d8", "o5e2 o5c4 o5e4",
         "o5d4. o5e8 o5f+4 o5g4", "o5a4. o5g8 o5f+4 o5e4", "o5f+2 o5c+4 o4a+4", "o5c+2. r4",
         "o4b4 o5f+4 o5e8 o5d8 o5c+8 o5d8", "o5e4 o5g4 o5e8 o5d8 o5c8 o5e8",
         "o5f+4 o5b4 o5a8 o5g8 o5f+8 o5a8", "o5g2 o5e4 o5g4",
         "o5b4. o5a8 o5g4 o5d4", "o5e4 o5g4 o5b4 o5g4", "o5a+4. o5g8 o5f+4 o5e4", "o5c+2 o5f+4 o5a+4",
         "o5b2 o5a4 o5b4", "o6c+2 o6e4 o6c+4", "o6d2. o6c+8 o5b8", "o5f+2 o5b4 o6d4",
         "o6d2 o5b4 o5g4", "o5a4. o5b8 o6c+4 o6e4", "o6e2 o6g4 o6e4", "o6f+2 o6c+4 o5a+4",
         "o5b4 o5b8 o5a8 o5b4 o6d4", "o6c4 o6c8 o5b8 o6c4 o6e4", "o6d4 o6c+8 o5b8 o5a4 o5f+4", "o5f+2. r4"]


def power(ch, low, ln):
    r = root_key(ch, low)
    return chord([r, r + 7, r + 12], ln)


def chug(ch):
    x8, x16 = power(ch, key('e', 2), '8'), power(ch, key('e', 2), '16')
    return ' '.join([x8, x16, x16] * 3 + [x8, x8])


def bassb(ch):
    r = root_key(ch, key('f', 1))
    lo8, lo16, hi8 = tok(r, '8'), tok(r, '16'), tok(r + 12, '8')
    return ' '.join([lo8, lo16, lo16] * 3 + [hi8, lo8])


guitarb = [chug(CB[c]) for c in progb]
bassbl = [bassb(CB[c]) for c in progb]
organb = ['r1' if 24 <= i else chord(voicing(CB[c], key('f+', 3)), '1') for i, c in enumerate(progb)]
choirb = []
for i, c in enumerate(progb):
    v = voicing(CB[c], key('b', 3))
    if 16 <= i < 24:
        choirb.append(chord(v, '1'))
    elif i >= 24:
        choirb.append(f"{chord(v, '4')} r8 {chord(v, '8')} r4 {chord(v, '4')}")
    else:
        choirb.append('r1')
brassb = []
for i, c in enumerate(progb):
    v = voicing(CB[c], key('f+', 3))
    brassb.append(f"{chord(v, '8')} r8 r8 {chord(v, '8')} r4 {chord(v, '8')} {chord(v, '8')}")
stringsb = []
for i, c in enumerate(progb):
    if 16 <= i:
        stringsb.append(arp16(CB[c], key('f+', 4), (0, 1, 2, 1, 3, 2, 1, 2)))
    else:
        stringsb.append('r1')


def timpb(i, ch):
    r = root_key(ch, key('f', 1))
    if i >= 24:
        return ' '.join([tok(r, '8'), tok(r, '8'), tok(r, '4')] * 2)
    if i % 8 == 7:
        return ' '.join([tok(r, '16')] * 8 + [tok(r, '8')] * 4)
    return f"{tok(r, '4')} r4 {tok(r, '8')} {tok(r, '8')} r4"


timpbl = [timpb(i, CB[c]) for i, c in enumerate(progb)]
# drums: a rock beat with a sixteenth hat in the first eights, double kicks under the choir and the coda
db_rock = "o2 v108 c8 v56 f+16 v44 f+16 v104 d8 v108 c16 c16 v56 f+8 v100 c8 v104 d8 v56 f+16 v48 f+16"
db_crash = "o2 v100 (c>c+)8 v56 f+16 v44 f+16 v104 d8 v108 c16 c16 v56 f+8 v100 c8 v104 d8 v56 f+16 v48 f+16"
db_fill = "o2 v108 c8 v56 f+8 v104 d8 v108 c16 c16 v100 o3c16 o3c16 o2a16 o2a16 o2f16 o2f16 v112 d16 d16"
db_double = ' '.join(["v100 (cf+)16", "v80 c16", "v90 c16", "v80 c16", "v100 (cd)16", "v80 c16", "v90 c16", "v80 c16"] * 2)
db_double1 = "v100 (c>c+)16 " + ' '.join(db_double.split()[2:])
drumsb = []
for i in range(28):
    if i in (0, 8):
        drumsb.append(db_crash)
    elif i in (16, 24):
        drumsb.append("o2 " + db_double1)
    elif i in (7, 15, 23):
        drumsb.append(db_fill)
    elif i >= 16:
        drumsb.append("o2 " + db_double)
    else:
        drumsb.append(db_rock)

introb = {
    'lead': ["r1", "r1", "r1", "r1", "r4 v96 o4f+8 o4a+8 o5c+8 o5e8 o5f+8 r8"],
    'guitar': ["r1", "r1", "v88 " + chug(CB['Bm']), chug(CB['C']),
               f"{power(CB['F#'], key('e', 2), '8')} {power(CB['F#'], key('e', 2), '8')} r8 "
               f"{power(CB['F#'], key('e', 2), '8')} r8 {power(CB['F#'], key('e', 2), '8')} r4"],
    'organ': ["v84 o3(b>df+)1", "o4(ceg)1", "o3(b>df+)1", "o4(ceg)1", "o3(f+a+>c+)2. r4"],
    'choir': ["r1", "r1", "v72 o3(b>df+)1", "o4(ceg)1", "o3(a+>c+f+)2. r4"],
    'brass': ["r1", "r1", "r1", "r1", "v96 o3(f+a+>c+)8 o3(f+a+>c+)8 r8 o3(f+a+>c+)8 r8 o3(f+a+>c+)8 r4"],
    'strings': ["r1", "r1", "r1", "r1", "r1"],
    'bass': ["r1", "r1", "v96 " + bassb(CB['Bm']), bassb(CB['C']), "o1f+8 o1f+8 r8 o1f+8 r8 o1f+8 r4"],
    'timpani': ["v96 o1b4 r2.", ' '.join(f"v{56 + 3 * k} o1b16" for k in range(16)), "v100 o1b4 r2.", "o2c4 r2.",
                "o1f+8 o1f+8 r8 o1f+8 r8 o1f+8 r4"],
    'drums': ["o2 v96 (c>c+)1", "r1", "o2 v100 c4 v90 d4 v100 c8 c8 v90 d4", "o2 v100 c4 v90 d4 v100 c8 c8 v90 d4",
              "o2 v108 (cd)8 v100 c8 r8 v100 (cd)8 r8 v96 o3c16 o2a16 v104 o2f16 o2f16 r8"],
}
bodyb = {
    'lead': ["v104 " + leadb[0]] + leadb[1:],
    'guitar': ["v92 " + guitarb[0]] + guitarb[1:],
    'organ': ["v72 " + organb[0]] + organb[1:],
    'choir': ["v80 " + choirb[0]] + choirb[1:],
    'brass': ["v88 " + brassb[0]] + brassb[1:],
    'strings': ["v70 " + stringsb[0]] + stringsb[1:],
    'bass': ["v104 " + bassbl[0]] + bassbl[1:],
    'timpani': ["v104 " + timpbl[0]] + timpbl[1:],
    'drums': drumsb,
}
check(bodyb)
check(introb)
write('lastboss.mml',
      ["# Entry 327: the last boss, the queen's war form before the eclipse. B minor, 144 beats a minute: five",
       "# bars of intro (8333 ms, the loop position of its track): a church organ swelling over a timpani roll,",
       "# then chugging guitars and the choir, and a hammered call to arms; then twenty-eight bars that loop: a",
       "# distorted guitar lead over power chords, organ, brass stabs, a sixteenth-note synth bass and a rock beat,",
       "# turning to the flat second (C major) again and again; the choir and string runs take the third eight",
       "# over double kicks, and four bars of hammered chords lead back.",
       "tempo 144.01", "loopms 8333"],
      [('lead', 0, 30, 96, 64, 45), ('guitar', 1, 29, 96, 40, 30), ('organ', 2, 19, 90, 88, 70),
       ('choir', 3, 52, 80, 64, 90), ('brass', 4, 61, 84, 76, 50), ('strings', 5, 48, 72, 50, 70),
       ('bass', 6, 38, 100, 64, 15), ('timpani', 7, 47, 80, 64, 40), ('drums', 9, 0, 84, 64, 25)],
      introb, bodyb)


# ====================================================================================================
# Entry 328: the eclipse. F sharp minor, 152 beats a minute: one bar of intro (1579 ms, the loop position of
# its track), then twenty-eight bars that loop.
# ====================================================================================================
CE = {'F#m': triad('f+', 'm'), 'G': triad('g', 'M'), 'D': triad('d', 'M'), 'C#': triad('c+', 'M'),
      'E': triad('e', 'M'), 'C#7': triad('c+', '7')}
proge = ['F#m', 'G', 'F#m', 'G', 'F#m', 'G', 'D', 'C#',
         'F#m', 'G', 'F#m', 'G', 'D', 'E', 'C#', 'C#',
         'D', 'E', 'F#m', 'F#m', 'D', 'E', 'G', 'C#',
         'F#m', 'G', 'F#m', 'C#7']
# over the first bars of each eight the bass keeps its F sharp under G: the half step above it never resolves
pedal = {0, 1, 2, 3, 8, 9, 10, 11, 24, 25, 26}
hornl = ["o4f+2. o4a4", "o4b2 o4a4 o4g4", "o4f+1", "o4g2. r4",
         "o4a2. o5c+4", "o5d2 o4b4 o5d4", "o5f+2 o5e4 o5d4", "o5c+2. r4",
         "o5c+2. o5f+4", "o5g2 o5f+4 o5d4", "o5c+2 o4a4 o5c+4", "o5d1",
         "o5f+2. o5a4", "o5g+2 o5e4 o5g+4", "o5f2. o5c+4", "o5g+2. r4",
         "o5a2. o5f+4", "o5b2 o5g+4 o5e4", "o5f+2. o5a4", "o5g+4 o5a4 o5b4 o6c+4",
         "o6d2. o5a4", "o5b2 o5g+4 o5b4", "o5b2 o6d4 o5b4", "o5g+2. r4",
         "r1", "r1", "r1", "r1"]
# the three-three-two pulse: eighths 0, 3 and 6 of a bar are struck
ACC = (0, 3, 6)


def pulse(i, c):
    r = key('f+', 1) if i in pedal else root_key(CE[c], key('f', 1))
    out = []
    for k in range(8):
        v = 112 if k in ACC else 72
        out.append(f"v{v} {tok(r + (12 if k in (3, 7) else 0), '8')}")
    return ' '.join(out)


def stabs(v):
    x = chord(v, '8')
    return f"{x} r4 {x} r4 {x} r8"


def pizz(c):
    v = voicing(CE[c], key('f+', 4))
    return ' '.join(tok(v[j], '8') for j in (0, 2, 1, 2, 0, 2, 1, 2))


K, S, H, O, CR, RD, T1, T2, T3, WB1, WB2 = 36, 38, 42, 46, 49, 51, 48, 45, 41, 76, 77


def grid(slots, ln='8'):
    out = []
    for s in slots:
        if not s:
            out.append('r' + ln)
        else:
            keys, vel = s
            out.append(f"v{vel} {chord(keys, ln)}")
    return ' '.join(out)


def drums_e(i):
    if i < 8:  # the clock: wood blocks tick and tock over a low three-three-two kick
        return grid([([K, WB1], 84), None, ([WB2], 60), ([K], 72), ([WB1], 66), None, ([K, WB2], 76), None])
    if i < 16:
        first = [K, CR] if i == 8 else [K, H]
        if i == 15:
            return grid([([K, H], 88), ([H], 52), ([S, H], 84), ([K, H], 80), ([T1], 84), ([T1], 80), ([T2], 88), ([T3], 92)])
        return grid([(first, 96), ([H], 50), ([S, H], 88), ([K, H], 88), ([H], 52), ([H], 50), ([K, S, H], 82), ([O], 60)])
    if i < 24:
        first = [K, CR] if i == 16 else [K, RD]
        if i == 23:
            return grid([([K, RD], 100), ([S], 70), ([S], 84), ([K, T1], 84), ([T1], 84), ([T2], 84), ([K, T2], 86),
                         ([T3], 100)])
        return grid([(first, 100), ([RD], 60), ([S, RD], 92), ([K, RD], 80), ([RD], 60), ([K, RD], 76), ([K, S, RD], 84),
                     ([RD], 62)])
    if i == 27:  # the snare roll back into the clock
        return ' '.join(f"v{60 + 4 * k} o2d16" for k in range(14)) + " r8"
    first = [K, CR] if i == 24 else [K, T3]
    return grid([(first, 104), None, ([S], 60), ([K, T2], 100), None, ([S], 60), ([K, T1], 100), ([S], 70)])


def timp_e(i, c):
    r = key('f+', 1) if i in pedal else root_key(CE[c], key('f', 1))
    if i >= 16:
        x = tok(r, '8')
        if i == 27:
            return ' '.join(f"v{70 + 3 * k} {tok(r, '16')}" for k in range(14)) + " r8"
        return f"v{92 if i >= 24 else 64} {x} r4 {x} r4 {x} r8"
    return 'r1'


strings_e = [chord(voicing(CE[c], key('c+', 4)), '1') for c in proge]
choir_e = []
brass_e = []
for i, c in enumerate(proge):
    v = voicing(CE[c], key('c+', 4))
    if 16 <= i < 24:
        choir_e.append(chord(v, '1'))
        brass_e.append(hornl[i])  # the brass takes the horn's line at its height, the horn drops an octave
    elif i >= 24:
        choir_e.append(stabs(v) if i < 27 else f"{chord(v, '2.')} r4")
        brass_e.append(stabs(voicing(CE[c], key('f', 3))) if i < 27 else f"{chord(voicing(CE[c], key('f', 3)), '2.')} r4")
    else:
        choir_e.append('r1')
        brass_e.append('r1')
bells_e = []
for i, c in enumerate(proge):
    r = tok(root_key(CE[c], key('c', 4)), '1')
    bells_e.append(f"v84 {r}" if i < 8 and i % 2 == 0 else f"v64 {r}" if 16 <= i < 24 else 'r1')
pizz_e = [pizz(c) if 8 <= i < 24 else 'r1' for i, c in enumerate(proge)]

def octave_down(bar):
    return ' '.join(f"o{int(w[1]) - 1}{w[2:]}" if w[0] == 'o' else w for w in bar.split())


introe = {
    'horn': ["r1"],
    'strings': ["v56 o4(c+f+a)2 v64 o4(c+f+a)4. r8"],
    'choir': ["r1"],
    'brass': ["r1"],
    'bells': ["v80 o4f+2. r4"],
    'pizz': ["r1"],
    'pulse': [' '.join(f"v{56 + 6 * k} {tok(key('f+', 1 if k % 4 != 3 else 2), '8')}" for k in range(7)) + " r8"],
    'timpani': ["r1"],
    'drums': [grid([([WB1], 56), None, ([WB2], 50), None, ([WB1], 60), None, ([WB2], 54), None])],
}
bodye = {
    'horn': ["v100 " + hornl[0]] + hornl[1:16] + [octave_down(b) for b in hornl[16:24]] + hornl[24:],
    'strings': ["v90 " + strings_e[0]] + strings_e[1:],
    'choir': ["v80 " + choir_e[0]] + choir_e[1:],
    'brass': ["v84 " + brass_e[0]] + brass_e[1:],
    'bells': bells_e,
    'pizz': ["v84 " + pizz_e[0]] + pizz_e[1:],
    'pulse': [pulse(i, c) for i, c in enumerate(proge)],
    'timpani': [timp_e(i, c) for i, c in enumerate(proge)],
    'drums': [drums_e(i) for i in range(28)],
}
check(bodye)
check(introe)
write('eclipse.mml',
      ["# Entry 328: the eclipse, the last stretch of stage 5 before the queen speaks. F sharp minor, 152 beats a",
       "# minute: one bar of tremolo strings, a bell and a clock of wood blocks over the pulse (1579 ms, the loop",
       "# position of its track), then twenty-eight bars that loop over a synth bass pulsing three-three-two on",
       "# F sharp, with G major pressing a half step above it: a horn line over tremolo strings, tolling bells and",
       "# the clock; then pizzicato and a backbeat; then the choir and brass swell and the bells toll every bar;",
       "# four bars of struck chords and a snare roll lead back to the clock.",
       "tempo 152", "loopms 1579"],
      [('horn', 0, 60, 112, 64, 60), ('strings', 1, 44, 108, 50, 80), ('choir', 2, 52, 76, 64, 90),
       ('brass', 3, 61, 74, 80, 50), ('bells', 4, 14, 70, 40, 80), ('pizz', 5, 45, 100, 90, 50),
       ('pulse', 6, 38, 108, 64, 20), ('timpani', 7, 47, 80, 64, 40), ('drums', 9, 0, 80, 64, 35)],
      introe, bodye)
