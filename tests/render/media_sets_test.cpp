// Graphics, music and sound-effect sets loaded from a hand-built archive holding every entry the tables name
// (small pictures and tones), then damaged in the ways the loaders must survive.
#include "render/media_sets.hpp"

#include <gtest/gtest.h>

#include <set>

#include "kit/audio.hpp"
#include "kit/draw.hpp"
#include "kit/window.hpp"
#include "render/act.hpp"
#include "render/archive.hpp"
#include "render/archive_writer.hpp"
#include "render/draw_list.hpp"
#include "render/media_fixtures.hpp"
#include "support/test_support.hpp"

namespace {

using fixtures::Bytes;

constexpr int kEntries = 333;

// Every picture entry e is a square of 8 + e % 13 texels, so a texture's size tells which image it came from.
Bytes pictureFor(int entry) {
    const int size = 8 + entry % 13;
    return fixtures::encodePng(size, size,
                               std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), 0xFF336699u), true);
}

Bytes toneFor(int entry) {
    return fixtures::encodeWav(fixtures::sine(44100 / 2 + entry, 100, 8000), 44100, 1);  // half a second
}

bool isPicture(int e) { return e == 2 || (e >= 84 && e <= 210); }
bool isSound(int e) { return e >= 211; }

std::vector<Bytes> fullArchive() {
    std::vector<Bytes> entries(kEntries);
    for (int e = 0; e < kEntries; ++e) {
        if (isPicture(e)) {
            entries[static_cast<std::size_t>(e)] = pictureFor(e);
        } else if (isSound(e)) {
            entries[static_cast<std::size_t>(e)] = toneFor(e);
        } else if (e >= 79 && e <= 83) {
            Bytes animation{1, 0, 0, 0, 3};
            animation.resize(5 + 1024, 0);
            entries[static_cast<std::size_t>(e)] = animation;
        } else if (e == 1 || (e % 2 == 0 && e >= 4 && e <= 40)) {  // act data: plays effect 2, then waits
            entries[static_cast<std::size_t>(e)] =
                fixtures::actData({fixtures::ActAssembler().op(20, fixtures::u16(2)).op(15, fixtures::u16(9)).take()});
        } else {  // character data (3, 5 ... 41) and the entries no set names
            entries[static_cast<std::size_t>(e)] = fixtures::chrData({{1, {8, 8, 4, 4, 0, 0, 1, 1, 0}}}, 2);
        }
    }
    return entries;
}

class MediaSets : public ::testing::Test {
protected:
    void SetUp() override { write(fullArchive()); }
    void TearDown() override {
        render::releaseAllMedia();
        render::music = render::MusicState{};
        render::seEnabled = true;
        kit::closeWindow();
        render::setArchivePath(render::kArchivePath);
    }
    void write(const std::vector<Bytes>& entries) {
        render::ArchiveWriter writer;
        for (const Bytes& e : entries) writer.addEntry(e);
        ASSERT_TRUE(writer.writeTo("data.bin"));
        render::setArchivePath("data.bin");
    }
    void openScreen() {
        kit::ScreenMode mode;
        mode.renderer = "software";
        ASSERT_TRUE(kit::openWindow("sets", mode));
    }
    int playingVolume() {
        return kit::soundVolume(render::music.musicHandles[static_cast<std::size_t>(render::music.musicPlaying)]);
    }
    testing_support::ScratchDir scratch;
};

TEST_F(MediaSets, GraphicsSetMakesEverySlotRepeatingThePreviousImageForEntryZero) {
    openScreen();
    render::layerMask = 0;
    ASSERT_TRUE(render::loadGraphicsSet(1));
    EXPECT_EQ(render::currentGraphicsSet, 1);
    EXPECT_EQ(render::layerMask, 0xFFFFFFFFu);
    ASSERT_EQ(render::textureTableSize(), 21u);
    std::set<int> handles;
    for (std::size_t slot = 0; slot < 21; ++slot) handles.insert(render::textureHandle(slot));
    EXPECT_EQ(handles.size(), 21u) << "each slot has its own handle";
    const auto& row = render::graphicsSets[1];
    int previousSize = 0;
    for (std::size_t slot = 0; slot < 21; ++slot) {
        int w = 0, h = 0;
        ASSERT_TRUE(kit::textureSize(render::textureHandle(slot), w, h));
        const int expected = row.textures[slot] == 0 ? previousSize : 8 + row.textures[slot] % 13;
        EXPECT_EQ(w, expected) << "slot " << slot;
        previousSize = w;
    }
    EXPECT_EQ(render::characterData.cellCount(), 2);
    // Loading another set replaces the textures; a handle of the old set reaches none of the new ones.
    const int oldHandle = render::textureHandle(3);
    ASSERT_TRUE(render::loadGraphicsSet(0));
    EXPECT_EQ(render::textureTableSize(), 1u);
    EXPECT_EQ(kit::textureCount(), 1);
    int w = 0, h = 0;
    EXPECT_FALSE(kit::textureSize(oldHandle, w, h));
    EXPECT_NE(render::textureHandle(0), oldHandle);
}

TEST_F(MediaSets, NextSetKeepsThePicturesItSharesAndDecodesOnlyTheNewOnes) {
    openScreen();
    ASSERT_TRUE(render::loadGraphicsSet(16));  // MENU: the font (entry 2) and the cockpit (87) among others
    const int font = render::textureHandle(0);
    // The archive loses the font's picture: a set that shows it again must not need to read it.
    std::vector<Bytes> entries = fullArchive();
    entries[2].clear();
    write(entries);
    ASSERT_TRUE(render::loadGraphicsSet(8));  // LOGO: the font, the cockpit and the splash
    EXPECT_EQ(render::textureHandle(0), font);
    int w = 0, h = 0;
    ASSERT_TRUE(kit::textureSize(render::textureHandle(10), w, h));
    EXPECT_EQ(w, 8 + 106 % 13) << "the splash is loaded";
    // Only the font's picture and its repeats are alive besides the new set's: the menu's own pictures went.
    EXPECT_EQ(kit::textureCount(), 21);
    // Once the pictures are released, the missing entry is needed again and the set fails.
    render::releaseAllMedia();
    EXPECT_FALSE(render::loadGraphicsSet(0));
}

TEST_F(MediaSets, SharedPictureLivesUntilItsLastHandleGoes) {
    openScreen();
    const Bytes png = pictureFor(5);
    const int first = kit::createTexture(png.data(), png.size());
    const int second = kit::shareTexture(first);
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    kit::deleteTexture(first);
    int w = 0, h = 0;
    EXPECT_FALSE(kit::textureSize(first, w, h));
    ASSERT_TRUE(kit::textureSize(second, w, h));
    EXPECT_EQ(w, 8 + 5 % 13);
    EXPECT_EQ(kit::shareTexture(first), -1) << "a deleted handle shares nothing";
    kit::deleteTexture(second);
    EXPECT_EQ(kit::textureCount(), 0);
}

TEST_F(MediaSets, GraphicsSetFailsWhenAnyPartIsMissing) {
    openScreen();
    struct Case {
        const char* name;
        int entry;
        Bytes replacement;
    };
    const Case cases[] = {
        {"texture entry empty", 141, {}},
        {"character data empty", 5, {}},
        {"act data empty", 4, {}},
        {"tile animation too short", 79, Bytes{4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bytes> entries = fullArchive();
        entries[static_cast<std::size_t>(c.entry)] = c.replacement;
        write(entries);
        EXPECT_FALSE(render::loadGraphicsSet(1));
    }
    EXPECT_FALSE(render::loadGraphicsSet(21));
    EXPECT_FALSE(render::loadGraphicsSet(-1));
}

TEST_F(MediaSets, MusicSetLoadsItsTracksAndSkipsUnreadableOnes) {
    EXPECT_FALSE(render::loadMusicSet(8));
    ASSERT_TRUE(render::loadMusicSet(6));
    EXPECT_EQ(render::music.musicHandles.size(), 4u);
    EXPECT_EQ(render::musicTrackCount(), 16);
    // Same set again: nothing reloads and the track plays on.
    render::requestMusic(1);
    render::updateSound();
    const std::vector<int> before = render::music.musicHandles;
    ASSERT_TRUE(render::loadMusicSet(6));
    EXPECT_EQ(render::music.musicHandles, before);
    EXPECT_TRUE(kit::isSoundPlaying(before[1]));
    // After an effect set load the same number loads afresh.
    ASSERT_TRUE(render::loadSeSet(0));
    EXPECT_EQ(render::music.currentMusicSet, 0xFF);
    std::vector<Bytes> entries = fullArchive();
    entries[327].clear();  // track 13, third of set 6
    write(entries);
    ASSERT_TRUE(render::loadMusicSet(6));
    ASSERT_EQ(render::music.musicHandles.size(), 3u) << "the later tracks move up";
    EXPECT_EQ(kit::soundLengthFrames(render::music.musicHandles[2]), 44100 / 2 + 328) << "track 16 is now index 2";
}

TEST_F(MediaSets, RequestsFadesAndVolumes) {
    ASSERT_TRUE(render::loadMusicSet(2));
    render::setMusicVolume(200);
    render::requestMusic(0);
    render::updateSound();
    ASSERT_EQ(render::music.musicPlaying, 0);
    EXPECT_EQ(playingVolume(), 200);
    // Index 1 while 0 plays: 0 stops, 1 starts at full level.
    render::music.musicLevel = 0x8000;
    render::requestMusic(1);
    render::updateSound();
    EXPECT_FALSE(kit::isSoundPlaying(render::music.musicHandles[0]));
    EXPECT_TRUE(kit::isSoundPlaying(render::music.musicHandles[1]));
    EXPECT_EQ(render::music.musicLevel, 0x10000);
    // Half level at volume 200 plays at 100.
    render::music.musicLevel = 0x8000;
    render::setMusicVolume(200);
    render::updateSound();
    EXPECT_EQ(playingVolume(), 100);
    // A 60-frame fade from full level: step 1092; the level ends at 16, which is volume 0, so the track stops in
    // the 60th frame.
    render::requestMusic(1);
    render::updateSound();
    render::fadeOutMusic(60);
    EXPECT_EQ(render::music.musicFadeStep, 1092);
    for (int frame = 1; frame < 60; ++frame) {
        render::updateSound();
        ASSERT_EQ(render::music.musicPlaying, 1) << "frame " << frame;
    }
    EXPECT_EQ(playingVolume(), 200 * (65536 - 59 * 1092) / 65536);
    render::updateSound();
    EXPECT_EQ(render::music.musicPlaying, -1);
    EXPECT_EQ(render::music.musicLevel, 0);
    EXPECT_EQ(render::music.musicFadeStep, 0);
    EXPECT_FALSE(kit::isSoundPlaying(render::music.musicHandles[1]));
    // Zero frames cannot be divided into: the music stops at once.
    render::requestMusic(0);
    render::updateSound();
    render::fadeOutMusic(0);
    EXPECT_EQ(render::music.musicPlaying, -1);
    // A request beyond the loaded tracks plays nothing.
    render::requestMusic(5);
    render::updateSound();
    EXPECT_EQ(render::music.musicPlaying, -1);
}

TEST_F(MediaSets, SoundEffectsFollowTheSwitchAndTheirSet) {
    render::setSeVolume(90);
    EXPECT_FALSE(render::loadSeSet(6));
    EXPECT_EQ(render::seCount(), 0u);
    ASSERT_TRUE(render::loadSeSet(1));
    EXPECT_EQ(render::seCount(), 55u);
    render::seEnabled = false;
    render::playSe(3);
    EXPECT_FALSE(render::isSePlaying(3));
    render::playSeAlways(3);
    EXPECT_TRUE(render::isSePlaying(3));
    render::seEnabled = true;
    render::playSe(40);  // an empty place
    EXPECT_FALSE(render::isSePlaying(40));
    render::playSe(55);  // beyond the set
    EXPECT_FALSE(render::isSePlaying(55));
    EXPECT_FALSE(render::isAnyOfSe53to55Playing());
    render::playSe(54);
    EXPECT_TRUE(render::isAnyOfSe53to55Playing());
    render::stopAllSe();
    EXPECT_FALSE(render::isSePlaying(3));
    render::setSeVolume(30);
    render::playSe(3);
    std::vector<std::int16_t> out(200);
    kit::mixAudio(out.data(), 100);
    EXPECT_GT(std::abs(out[50]), 0) << "effect 3 sounds";
    // An act's sound instruction plays through the same switch.
    render::stopAllSe();
    ASSERT_TRUE(render::actData.load(1));
    render::sysActGenerator player;
    render::startAct(player, 1);
    render::seEnabled = false;
    render::stepActs(player);
    EXPECT_FALSE(render::isSePlaying(2));
    render::seEnabled = true;
    render::startAct(player, 1);
    render::stepActs(player);
    EXPECT_TRUE(render::isSePlaying(2));
}

TEST_F(MediaSets, MissingArchiveStillLetsEffectSetZeroLoadEmpty) {
    render::setArchivePath("nowhere/data.bin");
    ASSERT_TRUE(render::loadSeSet(0));
    EXPECT_EQ(render::seCount(), 50u);
    render::playSe(0);
    EXPECT_FALSE(render::isSePlaying(0));
    ASSERT_TRUE(render::loadMusicSet(1));
    EXPECT_TRUE(render::music.musicHandles.empty());
    EXPECT_NE(testing_support::readText("AppLog.txt").find("cannot be opened"), std::string::npos);
}

}  // namespace
