// The mixer measured without a device: sample-exact loops with no step at the seam (WAV exactly, OGG within
// the codec's error), one-shot ends, restart, volume gains, and the device falling back to the dummy driver.
#include "kit/audio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "render/media_fixtures.hpp"
#include "support/test_support.hpp"

namespace {

using fixtures::Bytes;

constexpr int kPeriod = 100;  // 441 Hz: a whole number of samples per period
constexpr int kLoopMs = 500;  // 22050 frames
constexpr int kLoopFrame = 22050;
constexpr int kLength = 22050 + 22000;  // the looped part is 220 whole periods
constexpr double kAmplitude = 12000;

std::vector<std::int16_t> stereo(const std::vector<std::int16_t>& mono) {
    std::vector<std::int16_t> out;
    out.reserve(mono.size() * 2);
    for (std::int16_t s : mono) out.insert(out.end(), {s, static_cast<std::int16_t>(-s)});
    return out;
}

std::vector<std::int16_t> mix(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    kit::mixAudio(out.data(), frames);
    return out;
}

class Audio : public ::testing::Test {
protected:
    // The mixer is measured alone: nothing an earlier test left playing may sound in it.
    void SetUp() override { kit::deleteAllSounds(); }
    void TearDown() override { kit::deleteAllSounds(); }
};

// Plays the sound looped for three seconds (two seams) and measures: the largest step between neighbouring
// samples anywhere, the largest step across each seam, and the largest distance from the ideal sine.
struct SeamMeasure {
    int maxStep = 0;
    int seamStep = 0;
    double maxError = 0;
};

// moreSounds, when given, is loaded 40 times after the first frames are mixed: the sound table then moves its
// entries while the sound plays.
SeamMeasure measureLoop(int handle, const std::string* moreSounds = nullptr) {
    kit::setLoopPosition(handle, kLoopMs);
    EXPECT_TRUE(kit::playSound(handle, true));
    const int frames = 3 * kit::kMixRate;
    std::vector<std::int16_t> out = mix(1000);
    if (moreSounds) {
        for (int i = 0; i < 40; ++i) {
            EXPECT_GE(kit::loadSound(moreSounds->data(), moreSounds->size()), 0);
        }
    }
    const std::vector<std::int16_t> rest = mix(frames - 1000);
    out.insert(out.end(), rest.begin(), rest.end());
    SeamMeasure m;
    for (int i = 1; i < frames; ++i) {
        const int step = std::abs(out[static_cast<std::size_t>(2 * i)] - out[static_cast<std::size_t>(2 * i - 2)]);
        m.maxStep = std::max(m.maxStep, step);
        if ((i - kLength) % (kLength - kLoopFrame) == 0 && i >= kLength) m.seamStep = std::max(m.seamStep, step);
        const double ideal = kAmplitude * std::sin(2.0 * M_PI * (i % kPeriod) / kPeriod);
        m.maxError = std::max(m.maxError, std::abs(out[static_cast<std::size_t>(2 * i)] - ideal));
    }
    EXPECT_TRUE(kit::isSoundPlaying(handle));
    return m;
}

TEST_F(Audio, WavLoopSeamIsSampleExact) {
    const Bytes wav = fixtures::encodeWav(stereo(fixtures::sine(kLength, kPeriod, kAmplitude)), kit::kMixRate, 2);
    const int handle = kit::loadSound(wav.data(), wav.size());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(kit::soundLengthFrames(handle), kLength);
    const SeamMeasure m = measureLoop(handle);
    EXPECT_LE(m.maxError, 1.0) << "the output is the sine itself, seams included";
    EXPECT_LE(m.seamStep, m.maxStep);
}

TEST_F(Audio, OggLoopSeamHasNoStep) {
    testing_support::ScratchDir scratch;
    const Bytes wav = fixtures::encodeWav(stereo(fixtures::sine(kLength, kPeriod, kAmplitude)), kit::kMixRate, 2);
    testing_support::writeText("tone.wav", std::string(wav.begin(), wav.end()));
    if (std::system("oggenc -Q -q 6 -s 1 -o tone.ogg tone.wav") != 0) GTEST_SKIP() << "oggenc is not installed";
    const std::string ogg = testing_support::readText("tone.ogg");
    const int handle = kit::loadSound(ogg.data(), ogg.size());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(kit::soundLengthFrames(handle), kLength);
    EXPECT_LT(kit::soundMemoryBytes(), static_cast<std::size_t>(kLength) * 4 / 2)
        << "kept compressed, not decoded whole";
    // Sounds loaded while it plays move the sound table around; the decoder must keep reading (and seeking in)
    // its own bytes.
    const SeamMeasure m = measureLoop(handle, &ogg);
    EXPECT_LT(m.maxError, kAmplitude * 0.02) << "a click at a seam would stand far out of the codec's error";
    EXPECT_LE(m.seamStep, m.maxStep * 1.02);
}

TEST_F(Audio, OneShotEndsAndRestartsFromTheTop) {
    const Bytes wav = fixtures::encodeWav(fixtures::sine(1000, kPeriod, kAmplitude), 22050, 1);  // resampled to 44100
    const int handle = kit::loadSound(wav.data(), wav.size());
    ASSERT_GE(handle, 0);
    EXPECT_EQ(kit::soundLengthFrames(handle), 2000);
    ASSERT_TRUE(kit::playSound(handle, false));
    mix(1500);
    EXPECT_TRUE(kit::isSoundPlaying(handle));
    const auto tail = mix(1000);
    EXPECT_FALSE(kit::isSoundPlaying(handle));
    EXPECT_EQ(tail[2 * 900], 0) << "silence after the end";
    ASSERT_TRUE(kit::playSound(handle, false));
    mix(1500);
    ASSERT_TRUE(kit::playSound(handle, false));  // playing again starts from the top
    mix(1500);
    EXPECT_TRUE(kit::isSoundPlaying(handle));
    kit::stopSound(handle);
    EXPECT_FALSE(kit::isSoundPlaying(handle));
    EXPECT_EQ(mix(10)[0], 0);
}

TEST_F(Audio, VolumeScalesTheOutputByItsGain) {
    const Bytes wav = fixtures::encodeWav(std::vector<std::int16_t>(4000, 20000), kit::kMixRate, 1);
    const int handle = kit::loadSound(wav.data(), wav.size());
    ASSERT_GE(handle, 0);
    for (int volume : {255, 200, 128, 1, 0}) {
        SCOPED_TRACE(volume);
        kit::setSoundVolume(handle, volume);
        ASSERT_TRUE(kit::playSound(handle, false));
        const auto out = mix(100);
        EXPECT_NEAR(out[50], 20000 * kit::volumeGain(volume), 1.0);
    }
    EXPECT_FLOAT_EQ(kit::volumeGain(255), 1.0f);
    EXPECT_LT(kit::volumeGain(128), 0.3f);
    kit::setSoundVolume(handle, 999);
    EXPECT_EQ(kit::soundVolume(handle), 255);
}

TEST_F(Audio, BadBytesAndHandlesAreRefused) {
    const Bytes junk{'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(kit::loadSound(junk.data(), junk.size()), -1);
    const Bytes notWav(64, 7);
    EXPECT_EQ(kit::loadSound(notWav.data(), notWav.size()), -1);
    EXPECT_EQ(kit::loadSound(nullptr, 0), -1);
    // A WAV whose data chunk claims far more than the file holds (one damaged byte of its size field) is refused
    // rather than given a buffer of that size; cut one byte short, a whole WAV is refused too.
    Bytes claims = fixtures::encodeWav(fixtures::sine(400, kPeriod, kAmplitude), kit::kMixRate, 1);
    ASSERT_EQ(std::string(claims.begin() + 36, claims.begin() + 40), "data");
    ASSERT_GE(kit::loadSound(claims.data(), claims.size()), 0);
    claims[43] = 0x8F;  // the high byte of the data chunk's size
    EXPECT_EQ(kit::loadSound(claims.data(), claims.size()), -1);
    const Bytes whole = fixtures::encodeWav(fixtures::sine(400, kPeriod, kAmplitude), kit::kMixRate, 1);
    EXPECT_EQ(kit::loadSound(whole.data(), whole.size() - 1), -1);
    EXPECT_FALSE(kit::playSound(42, true));
    kit::stopSound(-1);
    kit::setSoundVolume(42, 3);
    EXPECT_FALSE(kit::isSoundPlaying(42));
    // A deleted sound's handle does not reach the sound that takes its place.
    const Bytes wav = fixtures::encodeWav(fixtures::sine(4000, kPeriod, kAmplitude), kit::kMixRate, 1);
    const int first = kit::loadSound(wav.data(), wav.size());
    kit::deleteSound(first);
    const int second = kit::loadSound(wav.data(), wav.size());
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_FALSE(kit::playSound(first, false));
    EXPECT_FALSE(kit::isSoundPlaying(second));
}

TEST_F(Audio, DeviceFallsBackToTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(kit::openAudio());
    EXPECT_STREQ(kit::audioDriverName(), "dummy");
    const Bytes wav = fixtures::encodeWav(fixtures::sine(4000, kPeriod, kAmplitude), kit::kMixRate, 1);
    const int handle = kit::loadSound(wav.data(), wav.size());
    EXPECT_TRUE(kit::playSound(handle, false));
    kit::closeAudio();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
