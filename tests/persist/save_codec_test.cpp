// The container coder: the exact bytes of a small file, the tie rules of the tree, the golden files written
// by an independent coder, round trips of many buffers, and every kind of damaged or cut image.
#include "persist/save_codec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kit/files.hpp"

namespace {

using persist::CodecResult;
using persist::decodeImage;
using persist::encodeSaveImage;
using Bytes = std::vector<std::uint8_t>;

struct CodeEntry {
    std::uint32_t bits;
    std::uint8_t value;
    std::uint8_t length;
};

std::vector<CodeEntry> codeTable(const Bytes& image) {
    std::vector<CodeEntry> table;
    std::uint32_t count = 0;
    std::memcpy(&count, image.data() + 16, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = image.data() + 20 + 8 * i;
        std::uint32_t bits = 0;
        std::memcpy(&bits, e, 4);
        table.push_back({bits, e[4], e[5]});
    }
    return table;
}

Bytes encode(const Bytes& data) {
    Bytes image;
    EXPECT_EQ(encodeSaveImage(data, image), CodecResult::ok);
    return image;
}

TEST(SaveCodec, ThreeByteBufferGivesTheKnownFile) {
    const Bytes image = encode({0x00, 0x01, 0x01});
    const Bytes expected = {
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 20, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,  // header
        0,    0,    0,    0,    0x00, 1,    0xFF, 0xFF,                                       // 0x00: code 0
        1,    0,    0,    0,    0x01, 1,    0xFF, 0xFF,                                       // 0x01: code 1
        0x60,                                                                                 // bits 011
    };
    EXPECT_EQ(image, expected);
}

// Each case: the buffer (its bytes in order of first appearance give the leaf order) and the codes expected.
struct TieCase {
    const char* name;
    std::string data;
    std::vector<CodeEntry> codes;  // ascending byte value
};

TEST(SaveCodec, TiesGoToTheNodeNearerTheFront) {
    const TieCase cases[] = {
        // Weights 2, 1, 1: the first merge takes b then c; a then pairs with (b c).
        {"two-one-one", "aabc", {{0, 'a', 1}, {2, 'b', 2}, {3, 'c', 2}}},
        // Weights 1, 1, 2: (a b) is appended after c, so c is the earlier of the two weight-2 nodes.
        {"one-one-two", "abcc", {{2, 'a', 2}, {3, 'b', 2}, {0, 'c', 1}}},
        // Four equal leaves: (a b) then (c d), the first made node on the left.
        {"four-equal", "abcd", {{0, 'a', 2}, {1, 'b', 2}, {2, 'c', 2}, {3, 'd', 2}}},
        // First appearance, not byte value, orders the leaves: z comes first.
        {"appearance-order", "zzab", {{2, 'a', 2}, {3, 'b', 2}, {0, 'z', 1}}},
    };
    for (const TieCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CodeEntry> table = codeTable(encode(Bytes(c.data.begin(), c.data.end())));
        ASSERT_EQ(table.size(), c.codes.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].value, c.codes[i].value);
            EXPECT_EQ(table[i].bits, c.codes[i].bits) << "value " << table[i].value;
            EXPECT_EQ(table[i].length, c.codes[i].length) << "value " << table[i].value;
        }
    }
}

TEST(SaveCodec, GoldenFilesAreCodedByteForByteAlike) {
    // The good golden files were written by a separate coder from the format alone.
    for (const char* name : {"good_stage0.bin", "good_practice.bin", "good_long_hold.bin", "good_no_input.bin"}) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> file;
        ASSERT_TRUE(kit::readWholeFile(std::string(VELNOR_SOURCE_DIR) + "/tests/golden/replay/" + name, file));
        Bytes data;
        ASSERT_EQ(decodeImage(file.data(), file.size(), data), CodecResult::ok);
        EXPECT_EQ(encode(data), Bytes(file.begin(), file.end()));
    }
}

TEST(SaveCodec, OneByteValueReadsBackThroughAOneBitCode) {
    for (const std::size_t size : {1u, 7u, 8u, 9u, 1000u}) {
        const Bytes data(size, 0x5A);
        const Bytes image = encode(data);
        const std::vector<CodeEntry> table = codeTable(image);
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0].length, 1);
        EXPECT_EQ(image.size(), 28 + (size + 7) / 8);
        Bytes back;
        ASSERT_EQ(decodeImage(image.data(), image.size(), back), CodecResult::ok);
        EXPECT_EQ(back, data);
    }
}

TEST(SaveCodec, EmptyBufferIsNotCoded) {
    Bytes image{1, 2, 3};
    EXPECT_EQ(encodeSaveImage({}, image), CodecResult::damaged);
    EXPECT_TRUE(image.empty());
}

// Byte counts 1, 1, 2, 3, 5, ... make a tree one level deeper per value.
Bytes fibonacciBuffer(int values) {
    Bytes data;
    std::uint64_t a = 1, b = 1;
    for (int v = 0; v < values; ++v) {
        data.insert(data.end(), a, static_cast<std::uint8_t>(v));
        const std::uint64_t next = a + b;
        a = b;
        b = next;
    }
    return data;
}

TEST(SaveCodec, TreesUpTo32LevelsCodeAndDeeperOnesAreRefused) {
    const Bytes deepest = fibonacciBuffer(33);  // 32 levels: the longest codes fill the whole word
    const Bytes image = encode(deepest);
    std::uint8_t longest = 0;
    for (const CodeEntry& e : codeTable(image)) longest = std::max(longest, e.length);
    EXPECT_EQ(longest, 32);
    Bytes back;
    ASSERT_EQ(decodeImage(image.data(), image.size(), back), CodecResult::ok);
    EXPECT_EQ(back, deepest);

    Bytes refused;
    EXPECT_EQ(encodeSaveImage(fibonacciBuffer(34), refused), CodecResult::damaged);
    EXPECT_TRUE(refused.empty());
}

TEST(SaveCodec, RandomBuffersRoundTrip) {
    std::mt19937 rng(20261215);
    // Byte distributions: uniform, a few values, heavily skewed, long runs.
    const auto uniform = [](std::mt19937& r) { return static_cast<std::uint8_t>(r()); };
    const auto fewValues = [](std::mt19937& r) { return static_cast<std::uint8_t>(r() % 3 + 100); };
    const auto skewed = [](std::mt19937& r) {
        std::geometric_distribution<int> g(0.3);
        return static_cast<std::uint8_t>(std::min(g(r), 255));
    };
    std::uint8_t runValue = 0;
    const auto runs = [&runValue](std::mt19937& r) {
        if (r() % 50 == 0) runValue = static_cast<std::uint8_t>(r());
        return runValue;
    };
    const std::function<std::uint8_t(std::mt19937&)> distributions[] = {uniform, fewValues, skewed, runs};
    for (const std::size_t size : {1u, 2u, 3u, 17u, 124u, 255u, 256u, 1000u, 4096u, 65537u}) {
        for (std::size_t d = 0; d < std::size(distributions); ++d) {
            SCOPED_TRACE(testing::Message() << "size " << size << " distribution " << d);
            Bytes data(size);
            for (std::uint8_t& byte : data) byte = distributions[d](rng);
            const Bytes image = encode(data);
            Bytes back;
            ASSERT_EQ(decodeImage(image.data(), image.size(), back), CodecResult::ok);
            ASSERT_EQ(back, data);
        }
    }
}

class DamagedImage : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 600; ++i) data.push_back(static_cast<std::uint8_t>((i * i) % 37));
        image = encode(data);
    }
    Bytes patched(std::size_t offset, std::uint32_t value, std::size_t width = 4) const {
        Bytes copy = image;
        std::memcpy(copy.data() + offset, &value, width);
        return copy;
    }
    CodecResult decode(const Bytes& bytes) {
        out.assign(5, 0xEE);
        return decodeImage(bytes.data(), bytes.size(), out);
    }
    Bytes data, image, out;
};

TEST_F(DamagedImage, EveryKindOfDamageIsRejected) {
    std::uint32_t firstBits = 0;
    std::memcpy(&firstBits, image.data() + 20, 4);
    const struct {
        const char* name;
        Bytes bytes;
        CodecResult expected;
    } cases[] = {
        {"next format version", patched(0, 0x00010001), CodecResult::badVersion},
        {"no bytes at all", Bytes{}, CodecResult::badVersion},
        {"code count 0", patched(16, 0), CodecResult::damaged},
        {"code count 257", patched(16, 257), CodecResult::damaged},
        {"code count past the file", patched(16, 0xFFFFFFFF), CodecResult::damaged},
        {"data size far too large", patched(12, 0xFFFFFFFF), CodecResult::damaged},
        {"data size one too large", patched(12, static_cast<std::uint32_t>(data.size()) + 1000), CodecResult::damaged},
        {"code of length 0", patched(25, 0, 1), CodecResult::damaged},
        {"code of length 33", patched(25, 33, 1), CodecResult::damaged},
        {"code bits beyond its length", patched(20, 0xFFFFFFFF), CodecResult::damaged},
        {"second code repeats the first",
         [&] {
             Bytes b = patched(28, firstBits);
             b[33] = b[25];
             return b;
         }(),
         CodecResult::damaged},
        {"header size pushes the bits past the end", patched(8, 0x7FFFFFFF), CodecResult::damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.expected);
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(DamagedImage, EveryCutIsRejectedAndExtraBytesAreIgnored) {
    for (std::size_t length = 0; length < image.size(); ++length) {
        const Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(decode(cut), CodecResult::ok) << "cut at " << length;
    }
    Bytes longer = image;
    longer.insert(longer.end(), 40, 0xA5);
    ASSERT_EQ(decode(longer), CodecResult::ok);
    EXPECT_EQ(out, data);
}

TEST_F(DamagedImage, HeaderSizeMovesOnlyTheStartOfTheBits) {
    // The table is always read from offset 20; a larger header size skips that many bytes before the bits.
    Bytes moved = patched(8, 24);
    moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(20 + 8 * codeTable(image).size()), {1, 2, 3, 4});
    ASSERT_EQ(decode(moved), CodecResult::ok);
    EXPECT_EQ(out, data);
}

}  // namespace
