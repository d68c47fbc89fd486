// The save-file container image: header, code table in ascending byte order, packed codes MSB first.
#include "stagec/container.hpp"

#include <cstdint>

#include "datakit/diag.hpp"
#include "datakit/output.hpp"

namespace stagec {

namespace {
// Children are indexes into the vector that holds the nodes, not pointers, because that vector
// reallocates as it grows. A node's id equals its index there.
struct Node {
    int id;
    int symbol;  // byte value for a leaf, -1 for an inner node
    std::uint64_t weight;
    int left = -1, right = -1;
};

// Walks the tree from the root, appending bit 0 on the way left and 1 on the way right; each leaf
// stores the path that reached it and its length.
void assign(const std::vector<Node>& all, int id, std::uint32_t code, int len, std::uint32_t (&codes)[256],
            int (&lens)[256]) {
    const Node& n = all[static_cast<std::size_t>(id)];
    if (n.symbol >= 0) {
        codes[n.symbol] = code;
        lens[n.symbol] = len;
        return;
    }
    // A leaf may sit at depth 32, which just fills the 32-bit code; an inner node there would push
    // its children past it.
    if (len >= 32) datakit::fail("demo recording: code tree deeper than 32 levels");
    assign(all, n.left, code * 2, len + 1, codes, lens);
    assign(all, n.right, code * 2 + 1, len + 1, codes, lens);
}
}  // namespace

std::vector<unsigned char> encodeContainer(const std::vector<unsigned char>& data) {
    std::vector<Node> all;
    for (unsigned char b : data) {
        bool found = false;
        for (auto& n : all)
            if (n.symbol == b) {
                ++n.weight;
                found = true;
                break;
            }
        if (!found) all.push_back({static_cast<int>(all.size()), b, 1});
    }
    // With one distinct value the root would be a leaf with a code of length 0, and length 0 marks
    // an unused byte value below.
    if (all.size() < 2) datakit::fail("demo recording: a buffer needs at least two distinct byte values");
    std::vector<int> list;
    for (const auto& n : all) list.push_back(n.id);
    while (list.size() > 1) {
        // Returns a position in the list, not a node id. The strict comparison lets the earliest
        // entry win a tie, so equal input gives the same tree.
        auto least = [&](int skip) {
            int best = -1;
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (static_cast<int>(i) == skip) continue;
                if (best < 0 || all[list[i]].weight < all[list[best]].weight) best = static_cast<int>(i);
            }
            return best;
        };
        int wi = least(-1);
        int vi = least(wi);
        Node inner{static_cast<int>(all.size()), -1, all[list[wi]].weight + all[list[vi]].weight, list[wi], list[vi]};
        all.push_back(inner);
        list.push_back(inner.id);
        // The new node went on at the end, so both positions still hold; erasing the higher one
        // first keeps the lower one valid.
        int hi = std::max(wi, vi), lo = std::min(wi, vi);
        list.erase(list.begin() + hi);
        list.erase(list.begin() + lo);
    }
    std::uint32_t codes[256] = {};
    int lens[256] = {};
    for (auto& l : lens) l = 0;
    assign(all, list[0], 0, 0, codes, lens);

    datakit::ByteWriter w;
    int used = 0;
    for (int b = 0; b < 256; ++b) used += lens[b] > 0;
    w.u32(0x00010000);
    w.u32(0x00010001);
    w.u32(20);
    w.u32(static_cast<std::uint32_t>(data.size()));
    w.u32(static_cast<std::uint32_t>(used));
    for (int b = 0; b < 256; ++b) {
        if (lens[b] == 0) continue;
        // Eight bytes per entry: code, byte value at offset 4, length at offset 5, two filler
        // bytes. The decoder relies on these offsets.
        w.u32(codes[b]);
        w.u8(static_cast<unsigned>(b));
        w.u8(static_cast<unsigned>(lens[b]));
        w.u8(0xFF);
        w.u8(0xFF);
    }
    std::uint32_t acc = 0;
    int pending = 0;
    for (unsigned char b : data) {
        for (int i = lens[b] - 1; i >= 0; --i) {
            acc = (acc << 1) | ((codes[b] >> i) & 1);
            if (++pending == 8) {
                w.u8(acc & 0xFF);
                acc = 0;
                pending = 0;
            }
        }
    }
    // Moves the leftover bits to the top of the last byte. For data 5, 5, 7 the codes are 1 and 0,
    // the bits 110 become 0xC0, and the image is 20 + 16 + 1 bytes.
    if (pending) w.u8((acc << (8 - pending)) & 0xFF);
    return std::move(w.bytes());
}

bool decodeContainer(const std::vector<unsigned char>& image, std::vector<unsigned char>& out) {
    auto le32 = [&](std::size_t at) {
        return std::uint32_t(image[at]) | (std::uint32_t(image[at + 1]) << 8) | (std::uint32_t(image[at + 2]) << 16) |
               (std::uint32_t(image[at + 3]) << 24);
    };
    if (image.size() < 20 || le32(0) != 0x00010000) return false;
    std::uint32_t headerSize = le32(8), dataSize = le32(12), codeCount = le32(16);
    // The 8ull makes the sum 64-bit; the check keeps each table read below inside the image.
    if (codeCount < 1 || codeCount > 256 || 20 + 8ull * codeCount > image.size()) return false;
    std::size_t bitsAt = headerSize + 8ull * codeCount;
    if (bitsAt > image.size()) return false;
    out.clear();
    std::uint32_t acc = 0;
    int len = 0;
    // Stopping at dataSize keeps the padding bits of the last byte from being decoded as another
    // value.
    for (std::size_t i = bitsAt; i < image.size() && out.size() < dataSize; ++i) {
        for (int bit = 7; bit >= 0 && out.size() < dataSize; --bit) {
            acc = acc * 2 + ((image[i] >> bit) & 1);
            ++len;
            if (len > 32) return false;
            for (std::uint32_t k = 0; k < codeCount; ++k) {
                std::size_t e = 20 + 8 * k;
                if (image[e + 5] == len && le32(e) == acc) {
                    out.push_back(image[e + 4]);
                    acc = 0;
                    len = 0;
                    break;
                }
            }
        }
    }
    // Input that ends early returns false and leaves the values decoded so far in out.
    return out.size() == dataSize;
}

}  // namespace stagec
