// Huffman coding of save-file buffers. The tree is built with fixed tie rules so that the same buffer always
// gives the same file: leaves in order of first appearance, and each merge takes the earliest lightest node
// and then the earliest lightest of the rest, appending the new node at the end of the list.
#include "persist/save_codec.hpp"

#include <array>
#include <cstring>

namespace persist {

namespace {

struct TreeNode {
    std::uint64_t weight = 0;
    int left = -1;  // index into the node store, -1 for a leaf
    int right = -1;
    int symbol = -1;  // byte value of a leaf
};

struct Code {
    bool used = false;
    std::uint32_t bits = 0;
    int length = 0;
};

void putWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t getWord(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Index in list of the earliest node with the least weight, skipping position skip.
std::size_t lightest(const std::vector<int>& list, const std::vector<TreeNode>& nodes, std::size_t skip) {
    std::size_t best = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i == skip) continue;
        if (best == list.size() ||
            nodes[static_cast<std::size_t>(list[i])].weight < nodes[static_cast<std::size_t>(list[best])].weight)
            best = i;
    }
    return best;
}

// Gives every leaf under node its code; false when a code would be longer than kMaxCodeLength.
bool assignCodes(const std::vector<TreeNode>& nodes, int node, std::uint32_t bits, int length,
                 std::array<Code, 256>& table) {
    const TreeNode& n = nodes[static_cast<std::size_t>(node)];
    if (n.symbol >= 0) {
        table[static_cast<std::size_t>(n.symbol)] = {true, bits, length};
        return true;
    }
    if (length >= kMaxCodeLength) return false;
    return assignCodes(nodes, n.left, bits << 1, length + 1, table) &&
           assignCodes(nodes, n.right, (bits << 1) | 1u, length + 1, table);
}

// The decoder's view of the code table: a binary trie whose nodes know the byte a code ends in.
struct CodeTrie {
    struct Node {
        std::array<int, 2> child{-1, -1};
        int symbol = -1;
    };
    std::vector<Node> nodes{Node{}};
    int shortest = kMaxCodeLength;

    // Adds a code; returns what is wrong with it (nullptr when it was added).
    const char* insert(std::uint32_t bits, int length, std::uint8_t value) {
        if (length < 1) return "a code of length 0";
        if (length > kMaxCodeLength) return "a code longer than 32 bits";
        if (length < 32 && (bits >> length) != 0) return "a code with bits beyond its length";
        std::size_t at = 0;
        for (int i = length - 1; i >= 0; --i) {
            const int bit = static_cast<int>((bits >> i) & 1u);
            if (nodes[at].child[static_cast<std::size_t>(bit)] < 0) {
                nodes[at].child[static_cast<std::size_t>(bit)] = static_cast<int>(nodes.size());
                nodes.emplace_back();
            }
            at = static_cast<std::size_t>(nodes[at].child[static_cast<std::size_t>(bit)]);
        }
        if (nodes[at].symbol >= 0) return "the same code twice";
        nodes[at].symbol = value;
        if (length < shortest) shortest = length;
        return nullptr;
    }
};

}  // namespace

CodecResult encodeSaveImage(const std::vector<std::uint8_t>& data, std::vector<std::uint8_t>& image,
                            SaveHeader* header) {
    image.clear();
    if (data.empty()) return CodecResult::damaged;

    // Counting: pairs in order of first appearance (the slot table replaces the linear search, same order).
    std::array<int, 256> pairOf;
    pairOf.fill(-1);
    std::vector<TreeNode> nodes;
    nodes.reserve(512);
    for (const std::uint8_t byte : data) {
        int& pair = pairOf[byte];
        if (pair < 0) {
            pair = static_cast<int>(nodes.size());
            TreeNode leaf;
            leaf.symbol = byte;
            nodes.push_back(leaf);
        }
        ++nodes[static_cast<std::size_t>(pair)].weight;
    }

    std::vector<int> list;
    for (std::size_t i = 0; i < nodes.size(); ++i) list.push_back(static_cast<int>(i));
    while (list.size() > 1) {
        const std::size_t w = lightest(list, nodes, list.size());
        const std::size_t v = lightest(list, nodes, w);
        TreeNode joined;
        joined.left = list[w];
        joined.right = list[v];
        joined.weight =
            nodes[static_cast<std::size_t>(list[w])].weight + nodes[static_cast<std::size_t>(list[v])].weight;
        nodes.push_back(joined);
        list.push_back(static_cast<int>(nodes.size() - 1));
        // Erase the later position first so the earlier one stays valid.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(w > v ? w : v));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(w > v ? v : w));
    }

    std::array<Code, 256> table{};
    const int root = list.front();
    if (nodes[static_cast<std::size_t>(root)].symbol >= 0) {
        // One byte value only: a one-bit code, so the reader can count the bytes back out.
        table[static_cast<std::size_t>(nodes[static_cast<std::size_t>(root)].symbol)] = {true, 0, 1};
    } else if (!assignCodes(nodes, root, 0, 0, table)) {
        return CodecResult::damaged;
    }

    std::uint32_t codeCount = 0;
    for (const Code& code : table) codeCount += code.used ? 1 : 0;
    const SaveHeader words{kFormatVersion, kProgramVersion, kHeaderSize, static_cast<std::uint32_t>(data.size()),
                           codeCount};
    image.reserve(kHeaderSize + kCodeEntrySize * codeCount + data.size());
    putWord(image, words.formatVersion);
    putWord(image, words.programVersion);
    putWord(image, words.headerSize);
    putWord(image, words.dataSize);
    putWord(image, words.codeCount);
    for (std::size_t value = 0; value < table.size(); ++value) {
        if (!table[value].used) continue;
        putWord(image, table[value].bits);
        image.push_back(static_cast<std::uint8_t>(value));
        image.push_back(static_cast<std::uint8_t>(table[value].length));
        image.push_back(0xFF);
        image.push_back(0xFF);
    }

    std::uint64_t pending = 0;  // bits not yet written, right-aligned
    int pendingCount = 0;
    for (const std::uint8_t byte : data) {
        const Code& code = table[byte];
        pending = (pending << code.length) | code.bits;
        pendingCount += code.length;
        while (pendingCount >= 8) {
            pendingCount -= 8;
            image.push_back(static_cast<std::uint8_t>(pending >> pendingCount));
        }
        pending &= (std::uint64_t{1} << pendingCount) - 1;
    }
    if (pendingCount > 0) image.push_back(static_cast<std::uint8_t>(pending << (8 - pendingCount)));

    if (header) *header = words;
    return CodecResult::ok;
}

CodecResult decodeImage(const std::uint8_t* image, std::size_t length, std::vector<std::uint8_t>& out,
                        SaveHeader* header, const char** problem) {
    out.clear();
    const auto fail = [&](CodecResult result, const char* why) {
        out.clear();
        if (problem) *problem = why;
        return result;
    };
    if (problem) *problem = nullptr;
    if (length < 4 || getWord(image) != kFormatVersion) {
        if (header && length >= kHeaderSize)
            *header = {getWord(image), getWord(image + 4), getWord(image + 8), getWord(image + 12),
                       getWord(image + 16)};
        return fail(CodecResult::badVersion, length < 4 ? "shorter than a format word" : "wrong format version");
    }
    if (length < kHeaderSize) return fail(CodecResult::damaged, "shorter than the header");
    const SaveHeader words{getWord(image), getWord(image + 4), getWord(image + 8), getWord(image + 12),
                           getWord(image + 16)};
    if (header) *header = words;

    if (words.codeCount == 0 || words.codeCount > 256) return fail(CodecResult::damaged, "code count not 1..256");
    const std::uint64_t tableEnd = kHeaderSize + std::uint64_t{kCodeEntrySize} * words.codeCount;
    if (tableEnd > length) return fail(CodecResult::damaged, "code table runs past the end of the file");

    CodeTrie trie;
    trie.nodes.reserve(words.codeCount * 8);
    for (std::uint32_t i = 0; i < words.codeCount; ++i) {
        const std::uint8_t* entry = image + kHeaderSize + kCodeEntrySize * i;
        if (const char* wrong = trie.insert(getWord(entry), entry[5], entry[4]))
            return fail(CodecResult::damaged, wrong);
    }

    if (words.dataSize == 0) return CodecResult::ok;
    const std::uint64_t bitsStart = std::uint64_t{words.headerSize} + std::uint64_t{kCodeEntrySize} * words.codeCount;
    const std::uint64_t packedBytes = bitsStart < length ? length - bitsStart : 0;
    // Every stored byte takes at least the shortest code's bits: more than that cannot be in the file.
    if (words.dataSize > packedBytes * 8 / static_cast<std::uint64_t>(trie.shortest))
        return fail(CodecResult::damaged, "data size larger than the packed bits can hold");

    out.resize(words.dataSize);
    std::size_t stored = 0;
    std::size_t at = 0;
    const std::uint8_t* bits = image + bitsStart;
    for (std::uint64_t i = 0; i < packedBytes; ++i) {
        const std::uint8_t byte = bits[i];
        for (int b = 7; b >= 0; --b) {
            const int next = trie.nodes[at].child[static_cast<std::size_t>((byte >> b) & 1)];
            // No code goes on from here: nothing later in the file can match either.
            if (next < 0) return fail(CodecResult::damaged, "packed bits that match no code");
            at = static_cast<std::size_t>(next);
            if (trie.nodes[at].symbol < 0) continue;
            out[stored++] = static_cast<std::uint8_t>(trie.nodes[at].symbol);
            at = 0;
            if (stored == words.dataSize) return CodecResult::ok;
        }
    }
    return fail(CodecResult::damaged, "packed bits end before the data size is reached");
}

}  // namespace persist
