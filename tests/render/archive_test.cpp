// The data archive: inline and file-backed entries, failures that keep or empty the buffer, and damaged files
// that must fail with a log line and never read outside the file.
#include "render/archive.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/log.hpp"
#include "render/archive_writer.hpp"
#include "render/media_fixtures.hpp"
#include "support/test_support.hpp"

namespace {

using fixtures::Bytes;

// Neighbouring bytes differ by 7, modulo 256, and the seed sets the first one: seed 5 gives 5, 12,
// 19. A read that starts at the wrong offset or returns another entry therefore shows up as
// different bytes.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

// The scratch directory is a member, so it exists before SetUp runs, and the relative names
// data.bin and AppLog.txt belong to it.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        render::setArchivePath("data.bin");
    }
    // The archive path outlives the test, so the default is put back for whatever runs next in the
    // same process.
    void TearDown() override { render::setArchivePath(render::kArchivePath); }
    // The path is set again after the write because the damage test stores one image after another
    // under the same name, and an index read from the previous image must not answer for the new
    // one.
    void write(const Bytes& image) {
        testing_support::writeText("data.bin", std::string(image.begin(), image.end()));
        render::setArchivePath("data.bin");
    }
    testing_support::ScratchDir scratch;
};

TEST_F(ArchiveTest, EntriesOfEverySizeReadBack) {
    render::ArchiveWriter writer;
    // The sizes straddle the inline limit: up to 16 bytes an entry is held in the index, from 17
    // on it lies in the data area.
    const std::vector<std::size_t> sizes{1, 12, 16, 17, 100, 5000};
    for (std::size_t i = 0; i < sizes.size(); ++i) writer.addEntry(pattern(sizes[i], static_cast<std::uint8_t>(i)));
    ASSERT_TRUE(writer.writeTo("data.bin"));
    render::BindFile file;
    // Before the first read there is no current entry, which is reported as -1 and so differs from
    // an entry of size 0.
    EXPECT_EQ(file.entrySize(), -1);
    EXPECT_EQ(render::archiveEntryCount(), static_cast<std::int32_t>(sizes.size()));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        ASSERT_TRUE(file.readEntry(static_cast<std::int32_t>(i)));
        EXPECT_EQ(file.entrySize(), static_cast<std::int32_t>(sizes[i]));
        EXPECT_EQ(file.entryBytes, pattern(sizes[i], static_cast<std::uint8_t>(i)));
    }
}

TEST_F(ArchiveTest, SmallEntriesComeFromTheIndexOnceTheFileIsGone) {
    render::ArchiveWriter writer;
    writer.addEntry(pattern(12, 1));
    writer.addEntry(pattern(16, 2));
    writer.addEntry(pattern(17, 3));
    ASSERT_TRUE(writer.writeTo("data.bin"));
    // The order matters: constructing the BindFile loads the index, so it has to happen while the
    // file still exists.
    render::BindFile file;
    std::filesystem::remove("data.bin");
    ASSERT_TRUE(file.readEntry(0));
    EXPECT_EQ(file.entryBytes, pattern(12, 1));
    ASSERT_TRUE(file.readEntry(1));
    EXPECT_EQ(file.entryBytes, pattern(16, 2));
    EXPECT_FALSE(file.readEntry(2)) << "17 bytes need the data area";
    // A valid entry whose data cannot be fetched empties the buffer, dropping the 16 bytes of the
    // read before, yet its size of 17 is still known from the index.
    EXPECT_TRUE(file.entryBytes.empty());
    EXPECT_EQ(file.entrySize(), 17);
}

TEST_F(ArchiveTest, FailuresKeepThePreviousBytes) {
    render::ArchiveWriter writer;
    writer.addEntry(pattern(40, 9));
    writer.addEntry(Bytes{});
    ASSERT_TRUE(writer.writeTo("data.bin"));
    render::BindFile file;
    ASSERT_TRUE(file.readEntry(0));
    // With two entries, 2 is the first invalid number. A refused number changes neither the bytes
    // nor the size.
    EXPECT_FALSE(file.readEntry(2)) << "number N";
    EXPECT_FALSE(file.readEntry(-1));
    EXPECT_EQ(file.entryBytes, pattern(40, 9));
    EXPECT_EQ(file.entrySize(), 40);
    EXPECT_FALSE(file.readEntry(1)) << "size 0";
    // An empty entry does become the current one, so the size turns 0 while the buffer still holds
    // the 40 old bytes. Callers must go by the result of readEntry, not by the buffer.
    EXPECT_EQ(file.entrySize(), 0);
    EXPECT_EQ(file.entryBytes, pattern(40, 9));
}

TEST_F(ArchiveTest, MissingArchiveFailsEveryReadAndIsLoggedOnce) {
    render::BindFile file;
    EXPECT_FALSE(file.readEntry(0));
    EXPECT_FALSE(file.readEntry(1));
    const std::string log = testing_support::readText("AppLog.txt");
    EXPECT_NE(log.find("data.bin cannot be opened"), std::string::npos);
    // The first and the last match are at the same position, so the message occurs exactly once
    // after two failed reads.
    EXPECT_EQ(log.find("cannot be opened"), log.rfind("cannot be opened"));
    // A later construction finds the archive once it exists.
    render::ArchiveWriter writer;
    writer.addEntry(pattern(20, 4));
    ASSERT_TRUE(writer.writeTo("data.bin"));
    render::BindFile later;
    EXPECT_TRUE(later.readEntry(0));
}

// Each damage is applied to a good two-entry archive; every read must fail (or succeed only from the index)
// and a line must be logged.
struct Damage {
    const char* name;
    void (*apply)(Bytes& image);
    // True when the damage leaves the index usable and hits only entry 0, so that the 8-byte entry
    // 1 can still be served from it.
    bool inlineEntryStillReads;
    const char* logged;
};

// Copies the value with memcpy, so the offset needs no alignment. There is no bounds check: at + 4
// must lie within the image.
void setU32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The edits rely on the layout: record size at byte 4, record count at 12, and the first record at
// 32 with its offset followed by its size. The huge values also probe the arithmetic: offset
// 0xFFFFFF00 plus 300 bytes wraps to 44 in 32 bits, which would look like a place inside the file.
const Damage kDamages[] = {
    {"record size not 32", [](Bytes& b) { setU32(b, 4, 16); }, false, "index record size"},
    {"more records than the file holds", [](Bytes& b) { setU32(b, 12, 1000000); }, false, "does not fit"},
    {"negative record count", [](Bytes& b) { setU32(b, 12, 0x80000000u); }, false, "does not fit"},
    {"header cut short", [](Bytes& b) { b.resize(20); }, false, "header"},
    {"entry larger than the file", [](Bytes& b) { setU32(b, 32 + 4, 0x7FFFFFF0u); }, true, "outside the file"},
    {"entry offset past the end", [](Bytes& b) { setU32(b, 32, 0xFFFFFF00u); }, true, "outside the file"},
    {"file truncated in the data", [](Bytes& b) { b.resize(b.size() - 10); }, true, "outside the file"},
};

TEST_F(ArchiveTest, DamagedArchivesFailWithALogLine) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // Several damages expect the same words, so the log is removed each time to make sure a
        // match comes from the current one.
        std::filesystem::remove("AppLog.txt");
        render::ArchiveWriter writer;
        // 300 bytes have to come from the data area and 8 fit in the index, which gives each
        // damage one entry of either kind.
        writer.addEntry(pattern(300, 5));
        writer.addEntry(pattern(8, 6));
        Bytes image = writer.build();
        damage.apply(image);
        write(image);
        render::BindFile file;
        EXPECT_FALSE(file.readEntry(0));
        EXPECT_TRUE(file.entryBytes.empty());
        EXPECT_EQ(file.readEntry(1), damage.inlineEntryStillReads);
        EXPECT_NE(testing_support::readText("AppLog.txt").find(damage.logged), std::string::npos);
    }
}

}  // namespace
