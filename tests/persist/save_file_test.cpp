// SaveFile: its states, sequential reads and writes, the log line of every failure, the flush that never
// destroys the old file, and the free functions on coded files.
#include "persist/save_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "kit/files.hpp"
#include "support/test_support.hpp"

namespace {

using persist::SaveFile;
using testing_support::readText;
using testing_support::writeText;
using Bytes = std::vector<std::uint8_t>;

// Fixture for the coded-file tests. All paths are bare relative names, so the files and the log
// land in whatever folder is current. The scratch member is built before SetUp runs and outlives
// the test body, and thus every SaveFile a test creates.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override { app::setLogPath("AppLog.txt"); }

    // The log written so far, then cleared.
    std::string takeLog() {
        // Reading and then deleting the log makes each call return only the lines added since the
        // last one. The tests therefore call this after their setup, so that a later search cannot
        // match an older message.
        std::string text = readText("AppLog.txt");
        (void)kit::deleteFile("AppLog.txt");
        return text;
    }

    // Writes a coded file holding bytes.
    void writeCoded(const std::string& path, const Bytes& bytes) {
        SaveFile file;
        file.openWrite(path);
        file.write(bytes.data(), bytes.size());
        // Closing by hand exposes the result, which the destructor could not report. A failed
        // ASSERT leaves only this helper, not the test that called it, so the test runs on without
        // its file.
        ASSERT_EQ(file.close(), SaveFile::kOk);
    }

    Bytes readCoded(const std::string& path) {
        SaveFile file;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // The return below copies the buffer out before the local file is destroyed.
        EXPECT_EQ(file.openRead(path), SaveFile::kOk);
        return file.data();
    }

    testing_support::ScratchDir scratch;
};

TEST_F(SaveFileTest, WrittenFileReadsBackThroughTheStates) {
    SaveFile file;
    EXPECT_EQ(file.state(), SaveFile::kClosed);
    file.openWrite("a.bin");
    EXPECT_EQ(file.state(), SaveFile::kWriting);
    EXPECT_FALSE(kit::fileExists("a.bin"));  // nothing reaches the disk before the flush
    const Bytes first{1, 2, 3, 4, 5};
    file.write(first.data(), first.size());
    const std::uint8_t patch[2] = {9, 9};
    // Editing through data() changes the buffer in place and does not move the position, which
    // stays at 5. The next write appends its two bytes there, giving 7 2 3 4 5 9 9 and position 7.
    file.data()[0] = 7;
    // Writing past the end grows the buffer with zeros.
    file.write(patch, 2);
    EXPECT_EQ(file.position(), 7u);
    EXPECT_EQ(file.close(), SaveFile::kOk);
    EXPECT_EQ(file.state(), SaveFile::kClosed);
    // Closing also drops the buffer, so the same object can be opened again below without old
    // bytes showing.
    EXPECT_TRUE(file.data().empty());

    EXPECT_EQ(file.openRead("a.bin"), SaveFile::kOk);
    EXPECT_EQ(file.state(), SaveFile::kReading);
    EXPECT_EQ(file.data(), (Bytes{7, 2, 3, 4, 5, 9, 9}));
    EXPECT_EQ(file.header().dataSize, 7u);
    std::uint8_t got[3] = {};
    file.read(got, 3);
    EXPECT_EQ(got[2], 3);
    EXPECT_EQ(file.position(), 3u);
    file.write(patch, 2);  // ignored while reading
    EXPECT_EQ(file.data().size(), 7u);
    EXPECT_EQ(file.close(), SaveFile::kOk);
    // The whole round trip has to be silent, including the write that was ignored in the reading
    // state.
    EXPECT_EQ(takeLog(), "");
}

// A read is all or nothing: when fewer bytes remain than were asked for, neither the target nor
// the position changes.
TEST_F(SaveFileTest, ReadPastTheEndCopiesNothing) {
    writeCoded("r.bin", Bytes(100, 0x42));
    SaveFile file;
    ASSERT_EQ(file.openRead("r.bin"), SaveFile::kOk);
    // The record is 24 bytes longer than the file's 100. The 0xCD fill would show even a partial
    // copy of the 0x42 bytes.
    std::vector<std::uint8_t> record(124, 0xCD);
    file.read(record.data(), record.size());
    EXPECT_EQ(record, std::vector<std::uint8_t>(124, 0xCD));
    EXPECT_EQ(file.position(), 0u);
    // Asking for exactly the bytes that remain is still allowed, and after it even a single byte
    // is too many.
    file.read(record.data(), 100);
    EXPECT_EQ(file.position(), 100u);
    file.read(record.data(), 1);
    EXPECT_EQ(file.position(), 100u);
}

TEST_F(SaveFileTest, SecondOpenIsRefusedAndKeepsTheFirstFile) {
    writeCoded("one.bin", {1, 2});
    writeCoded("two.bin", {3, 4});
    SaveFile file;
    ASSERT_EQ(file.openRead("one.bin"), SaveFile::kOk);
    (void)takeLog();
    EXPECT_EQ(file.openRead("two.bin"), SaveFile::kMisuse);
    // These two calls are checked through the log and the unchanged state, not through a result.
    file.openWrite("two.bin");
    file.openUpdate("two.bin");
    EXPECT_EQ(file.name(), "one.bin");
    EXPECT_EQ(file.state(), SaveFile::kReading);
    EXPECT_EQ(file.data(), (Bytes{1, 2}));
    const std::string log = takeLog();
    // Searching again from one past each hit counts every occurrence. Three are expected, one for
    // each refused open, and each names the file that was refused rather than the one held open.
    std::size_t count = 0;
    for (std::size_t at = log.find("２重にオープンしようとしました：two.bin"); at != std::string::npos;
         at = log.find("２重にオープンしようとしました：two.bin", at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
}

TEST_F(SaveFileTest, FailuresLogTheirMessage) {
    writeCoded("good.bin", {1, 2, 3, 4});
    std::vector<unsigned char> good;
    ASSERT_TRUE(kit::readWholeFile("good.bin", good));
    std::vector<unsigned char> otherVersion = good;
    // The version is stored low byte first, so changing byte 0 alone alters it and leaves the rest
    // of the image intact.
    otherVersion[0] = 1;  // 0x00010001
    writeText("version.bin", std::string(otherVersion.begin(), otherVersion.end()));
    // Only the last byte is missing, so the version check passes and the damage is found later,
    // which gives a different result and message.
    writeText("cut.bin", std::string(good.begin(), good.end() - 1));
    // The explicit length is needed because the text starts with a zero byte and would otherwise
    // become an empty string. Three bytes cannot hold the four-byte version, hence the version
    // message.
    writeText("tiny.bin", std::string("\x00\x00\x01", 3));
    (void)takeLog();

    const struct {
        const char* path;
        int result;
        const char* message;
    } cases[] = {
        {"missing.bin", SaveFile::kCannotOpen, "ファイルが開けませんでした：missing.bin"},
        {"version.bin", SaveFile::kCannotOpen, "ファイルバージョン異常です：version.bin"},
        {"tiny.bin", SaveFile::kCannotOpen, "ファイルバージョン異常です：tiny.bin"},
        {"cut.bin", SaveFile::kDamaged, "不正なファイルもしくは破損したファイルです(C)：cut.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh object for each case keeps one failure from affecting the next, and takeLog
        // below empties the log between cases.
        SaveFile file;
        EXPECT_EQ(file.openRead(c.path), c.result);
        EXPECT_EQ(file.state(), SaveFile::kClosed);
        EXPECT_NE(takeLog().find(c.message), std::string::npos);
    }
}

TEST_F(SaveFileTest, FlushOutsideTheWritingStateIsRefused) {
    writeCoded("r.bin", {1, 2});
    (void)takeLog();
    SaveFile closed;
    EXPECT_EQ(closed.flush(), SaveFile::kMisuse);
    // The message ends at the colon in this search because the object was never opened and has no
    // name to show.
    EXPECT_NE(takeLog().find("オープンされていないファイルに書き出そうとしました："), std::string::npos);
    SaveFile reading;
    ASSERT_EQ(reading.openRead("r.bin"), SaveFile::kOk);
    EXPECT_EQ(reading.flush(), SaveFile::kMisuse);
    EXPECT_NE(takeLog().find("リードオンリーで開いたファイルに書き出そうとしました：r.bin"), std::string::npos);
}

TEST_F(SaveFileTest, EmptyBufferWritesNoFile) {
    SaveFile file;
    file.openWrite("empty.bin");
    // An empty buffer is refused at close with the (N) message, and since opening for writing does
    // not touch the disk, no file is left behind.
    EXPECT_EQ(file.close(), SaveFile::kDamaged);
    EXPECT_FALSE(kit::fileExists("empty.bin"));
    EXPECT_NE(takeLog().find("不正なファイルもしくは破損したファイルです(N)：empty.bin"), std::string::npos);
}

// The destructor flushes a file still in the writing state, so the inner scope must end before the
// file is read back.
TEST_F(SaveFileTest, DestroyingAWritingFileWritesIt) {
    {
        SaveFile file;
        file.openWrite("left.bin");
        const std::uint8_t bytes[] = {5, 6, 7};
        file.write(bytes, 3);
    }
    EXPECT_EQ(readCoded("left.bin"), (Bytes{5, 6, 7}));
}

// Update has three outcomes: a missing file starts as an empty buffer in the writing state, a good
// file is loaded for patching, and a damaged one leaves the object closed.
TEST_F(SaveFileTest, UpdateCreatesAMissingFileAndLeavesADamagedOneAlone) {
    {
        SaveFile file;
        file.openUpdate("new.bin");
        EXPECT_EQ(file.state(), SaveFile::kWriting);
        const std::uint8_t bytes[] = {1, 2};
        file.write(bytes, 2);
        EXPECT_EQ(file.close(), SaveFile::kOk);
    }
    EXPECT_EQ(readCoded("new.bin"), (Bytes{1, 2}));

    writeCoded("rec.bin", {1, 2, 3, 4, 5, 6});
    {
        SaveFile file;
        file.openUpdate("rec.bin");
        // Fatal, because the patch below indexes byte 2 and would run outside an empty buffer if
        // loading had failed.
        ASSERT_EQ(file.data().size(), 6u);
        file.data()[2] = 0x33;  // patch a field in place
    }
    EXPECT_EQ(readCoded("rec.bin"), (Bytes{1, 2, 0x33, 4, 5, 6}));

    writeText("bad.bin", "not a save file at all");
    {
        SaveFile file;
        file.openUpdate("bad.bin");
        EXPECT_EQ(file.state(), SaveFile::kClosed);
        const std::uint8_t bytes[] = {1};
        // Ignored because the object is closed. The destructor then has nothing to flush, which is
        // what keeps the damaged file as it was.
        file.write(bytes, 1);
    }
    EXPECT_EQ(readText("bad.bin"), "not a save file at all");
}

TEST_F(SaveFileTest, FailedFlushKeepsTheOldFileWhole) {
    writeCoded("keep.bin", {1, 2, 3});
    // The raw coded bytes are kept, not the decoded ones, so any change on disk would show.
    std::vector<unsigned char> before;
    ASSERT_TRUE(kit::readWholeFile("keep.bin", before));
    // A folder where the temporary file would go makes every write fail, even for root.
    std::filesystem::create_directory("keep.bin.tmp");
    (void)takeLog();
    {
        SaveFile file;
        file.openWrite("keep.bin");
        const std::uint8_t bytes[] = {9, 9, 9, 9};
        file.write(bytes, 4);
        EXPECT_EQ(file.close(), SaveFile::kCannotOpen);
    }
    EXPECT_NE(takeLog().find("ファイルが開けませんでした：keep.bin"), std::string::npos);
    std::vector<unsigned char> after;
    ASSERT_TRUE(kit::readWholeFile("keep.bin", after));
    EXPECT_EQ(after, before);

    // The byte copy has the same guarantee.
    writeText("other.bin", "other");
    // The destination comes first, so keep.bin is the file at risk here, and the folder blocking
    // its temporary name is still in place.
    EXPECT_FALSE(persist::copyFileBytes("keep.bin", "other.bin"));
    ASSERT_TRUE(kit::readWholeFile("keep.bin", after));
    EXPECT_EQ(after, before);
}

TEST_F(SaveFileTest, CopyFileBytesCopiesTheCodedImage) {
    writeCoded("src.bin", {4, 4, 2});
    EXPECT_TRUE(persist::copyFileBytes("dst.bin", "src.bin"));
    EXPECT_EQ(readText("dst.bin"), readText("src.bin"));
    writeText("dst.bin", "untouched");
    // A missing source fails without emptying or removing the existing destination.
    EXPECT_FALSE(persist::copyFileBytes("dst.bin", "missing.bin"));
    EXPECT_EQ(readText("dst.bin"), "untouched");
}

TEST_F(SaveFileTest, FreeFunctions) {
    writeCoded("sum.bin", {0xFF, 0x01});
    // The sum runs over the decoded bytes and does not wrap at 8 bits: 255 + 1 = 256. A missing
    // file also gives 0, so 0 alone does not prove that a file exists.
    EXPECT_EQ(persist::sumSaveBytes("sum.bin"), 256u);
    EXPECT_EQ(persist::sumSaveBytes("missing.bin"), 0u);

    std::filesystem::create_directory("folder");
    EXPECT_TRUE(persist::fileExists("sum.bin"));
    EXPECT_TRUE(persist::fileExists("folder"));
    EXPECT_FALSE(persist::fileExists("missing.bin"));
}

TEST_F(SaveFileTest, InMemoryImagesLogTheirOwnMessages) {
    writeCoded("img.bin", {1, 2, 3});
    std::vector<unsigned char> image;
    ASSERT_TRUE(kit::readWholeFile("img.bin", image));
    (void)takeLog();
    Bytes out;
    EXPECT_EQ(persist::decodeSaveImage(image.data(), image.size(), out), SaveFile::kOk);
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
    // One byte short gives the same result as a cut file on disk, but the message differs and
    // carries no file name.
    EXPECT_EQ(persist::decodeSaveImage(image.data(), image.size() - 1, out), SaveFile::kDamaged);
    EXPECT_NE(takeLog().find("不正なファイルです(C)"), std::string::npos);
    // Byte 2 belongs to the version. The image is passed at full length again, so the version is
    // the only thing wrong with it.
    image[2] = 2;
    EXPECT_EQ(persist::decodeSaveImage(image.data(), image.size(), out), SaveFile::kCannotOpen);
    EXPECT_NE(takeLog().find("内部ファイルバージョン異常"), std::string::npos);
}

}  // namespace
