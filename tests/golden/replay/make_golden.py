#!/usr/bin/env python3
"""Writes the golden record files of this folder: good_*.bin pass `velnor-replay check`, bad_*.bin must fail it.

The container coder here is written apart from the game's, from the file format alone, so the good files also
check that the game codes a buffer into exactly these bytes. Run from anywhere: python3 make_golden.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def huffman_image(data: bytes) -> bytes:
    # Leaves in order of first appearance; each merge takes the earliest lightest node, then the earliest
    # lightest of the rest, and appends the new node at the end of the list.
    order, counts = [], {}
    for b in data:
        if b not in counts:
            order.append(b)
            counts[b] = 0
        counts[b] += 1
    nodes = [{"w": counts[b], "sym": b} for b in order]
    live = list(range(len(nodes)))
    while len(live) > 1:
        def lightest(skip):
            best = None
            for pos, n in enumerate(live):
                if pos != skip and (best is None or nodes[n]["w"] < nodes[live[best]]["w"]):
                    best = pos
            return best
        w = lightest(None)
        v = lightest(w)
        nodes.append({"w": nodes[live[w]]["w"] + nodes[live[v]]["w"], "l": live[w], "r": live[v]})
        a, b = live[w], live[v]
        live.remove(a)
        live.remove(b)
        live.append(len(nodes) - 1)
    codes = {}

    def walk(n, bits, length):
        node = nodes[n]
        if "sym" in node:
            codes[node["sym"]] = (bits, max(length, 1))  # a lone value gets a one-bit code
            return
        walk(node["l"], bits * 2, length + 1)
        walk(node["r"], bits * 2 + 1, length + 1)

    walk(live[0], 0, 0)
    out = struct.pack("<5I", 0x00010000, 0x00010001, 20, len(data), len(codes))
    for value in sorted(codes):
        bits, length = codes[value]
        out += struct.pack("<IBBBB", bits, value, length, 0xFF, 0xFF)
    bitstring = "".join(format(codes[b][0], "0%db" % codes[b][1]) for b in data)
    bitstring += "0" * (-len(bitstring) % 8)
    out += bytes(int(bitstring[i:i + 8], 2) for i in range(0, len(bitstring), 8))
    return out


def record(entries, *, flags=0, name="", title="", stage_score=0, carried=0, seed=0, life=29999, gauge=8192,
           slot=0, types=(0, 3, 2), version=0x00010001, header_size=124, entry_count=None):
    head = struct.pack("<IIHBBBBBB", version, header_size, 2026, 12, 15, 4, 30, flags, 0)
    head += name.encode("cp932").ljust(16, b"\0") + title.encode("cp932").ljust(64, b"\0")
    head += struct.pack("<IIIiiBBBBI", stage_score, carried, seed, life, gauge, slot, *types,
                        len(entries) if entry_count is None else entry_count)
    assert len(head) == 124
    stream = b"".join(struct.pack("<7I", repeat, *words) for repeat, words in entries)
    return head + stream


def live_entries(frames):
    """Run-length entries of a list of held words, with the three extra words as the recorder leaves them."""
    entries, old, frame = [], 0, 0
    for held in frames:
        words = (held, held & ~old, old & ~held)
        if entries and entries[-1][1][:3] == words:
            entries[-1][0] += 1
        else:
            entries.append([0, words + (0, frame, 0)])
        old, frame = held, frame + 1
    return [(r, w) for r, w in entries]


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def patch(image, offset, fmt, *values):
    b = bytearray(image)
    struct.pack_into(fmt, b, offset, *values)
    return bytes(b)


def main():
    play = [0] * 30 + [0x80] * 100 + [0x88] * 40 + [0x81, 0x81, 0x01] * 20 + [0x100] * 3 + [0] * 50
    stage0 = huffman_image(record(live_entries(play), name="ほし", title="はじめての記録", stage_score=123450,
                                  seed=0x1234ABCD))
    write("good_stage0.bin", stage0)
    write("good_practice.bin", huffman_image(record(live_entries([0x10] * 5 + [0] * 5), flags=3, seed=7,
                                                    life=49999, gauge=16384, slot=2, types=(1, 2, 3))))
    # A hold longer than a 16-bit count can hold.
    write("good_long_hold.bin", huffman_image(record([(0, (8, 8, 0, 0, 0, 0)), (70000, (8, 0, 0, 0, 1, 0))],
                                                     carried=4000000, seed=99)))
    write("good_no_input.bin", huffman_image(record([], seed=1)))

    write("bad_version.bin", patch(stage0, 0, "<I", 0x00010001))
    write("bad_short_header.bin", stage0[:12])
    write("bad_cut_in_bits.bin", stage0[:len(stage0) - 40])
    write("bad_zero_codes.bin", patch(stage0, 16, "<I", 0))
    write("bad_code_count.bin", patch(stage0, 16, "<I", 0xFFFFFF))
    write("bad_table_beyond_file.bin", patch(stage0[:60], 16, "<I", 200))
    write("bad_data_size.bin", patch(stage0, 12, "<I", 0x7FFFFFFF))
    # The second table entry repeats the first one's code.
    bits, _, length = struct.unpack_from("<IBB", stage0, 20)
    write("bad_duplicate_code.bin", patch(patch(stage0, 28, "<I", bits), 33, "<B", length))
    write("bad_long_code.bin", patch(stage0, 25, "<B", 40))
    write("bad_zero_length_code.bin", patch(stage0, 25, "<B", 0))
    write("bad_stray_code_bits.bin", patch(stage0, 20, "<I", 0xFFFFFFFF))
    write("bad_record_short.bin", huffman_image(record([])[:100]))
    write("bad_entry_count.bin", huffman_image(record(live_entries(play), entry_count=5000)))
    write("bad_record_version.bin", huffman_image(record(live_entries(play), version=0x00020001)))
    write("bad_torn_entry.bin", huffman_image(record(live_entries(play))[:-3]))


if __name__ == "__main__":
    main()
