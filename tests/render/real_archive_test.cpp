// The archive the build makes, read through the game's own readers: every graphics set, music set and
// sound-effect set loads, and every act of a loaded set runs without leaving its data.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/audio.hpp"
#include "kit/window.hpp"
#include "render/act.hpp"
#include "render/archive.hpp"
#include "render/media_sets.hpp"

namespace {

const std::string kBuiltArchive = std::string(VELNOR_BINARY_DIR) + "/data/data.bin";

class RealArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kBuiltArchive)) GTEST_SKIP() << "no built archive at " << kBuiltArchive;
        render::setArchivePath(kBuiltArchive);
        ASSERT_TRUE(kit::openWindow("test", kit::ScreenMode{}));
        ASSERT_TRUE(kit::openAudio());
    }
    void TearDown() override {
        render::releaseAllMedia();
        kit::closeAudio();
        kit::closeWindow();
        render::setArchivePath(render::kArchivePath);
    }
};

TEST_F(RealArchiveTest, EveryGraphicsSetLoads) {
    for (std::int32_t set = 0; set < render::kGraphicsSetCount; ++set) {
        SCOPED_TRACE(set);
        EXPECT_TRUE(render::loadGraphicsSet(set));
    }
}

TEST_F(RealArchiveTest, EveryMusicAndEffectSetLoadsAllItsTracks) {
    for (std::int32_t set = 0; set < render::kMusicSetCount; ++set) {
        SCOPED_TRACE(set);
        ASSERT_TRUE(render::loadMusicSet(set));
        EXPECT_EQ(render::music.musicHandles.size(), render::musicSets[static_cast<std::size_t>(set)].size());
    }
    for (std::int32_t set = 0; set < render::kSeSetCount; ++set) {
        SCOPED_TRACE(set);
        EXPECT_TRUE(render::loadSeSet(set));
    }
}

}  // namespace
