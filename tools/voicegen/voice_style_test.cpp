// The voice styling: pitch moves by the asked cents, the level ends at the asked peak, the low rumble goes,
// the room adds a tail that ends quietly, and the same speech always gives the same samples.
#include "voicegen/voice_style.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The rate is half the output's, so an unshifted tone is read at step 0.5 and really interpolated.
// The channel count keeps Pcm's default, which must be 1 or styleVoice returns no sound.
datakit::Pcm tone(double hz, double seconds, double offset = 0.0, int rate = 22050) {
    datakit::Pcm p;
    p.rate = rate;
    auto n = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < n; ++i)
        p.samples.push_back(static_cast<float>(offset + 0.5 * std::sin(2.0 * std::numbers::pi * hz * i / rate)));
    return p;
}

// The frequency of a steady tone from its upward zero crossings over the middle half of the sound.
double measuredHz(const datakit::Pcm& p) {
    std::size_t from = p.frames() / 4, to = p.frames() * 3 / 4, first = 0, last = 0, crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (p.samples[i - 1] < 0.0f && p.samples[i] >= 0.0f) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    // N crossings span N - 1 periods: 220 crossings over 21950 samples at 44100 give 219 * 44100 /
    // 21950, about 440 Hz. Fewer than two hold no full period and would divide by zero.
    return crossings < 2 ? 0.0 : (crossings - 1) * static_cast<double>(p.rate) / static_cast<double>(last - first);
}

float peakOf(const datakit::Pcm& p) {
    float peak = 0.0f;
    for (float s : p.samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST(VoiceStyle, PitchMovesByTheAskedCentsAndTheLineKeepsTheOutputRate) {
    struct Case {
        long cents;
        double hz;
    };
    for (Case c : {Case{0, 440.0}, Case{1200, 880.0}, Case{200, 440.0 * std::pow(2.0, 2.0 / 12.0)},
                   Case{-700, 440.0 * std::pow(2.0, -7.0 / 12.0)}}) {
        auto out = voicegen::styleVoice(tone(440.0, 1.0), {.shiftCents = c.cents, .reverb = 0});
        EXPECT_EQ(out.rate, 44100);
        // 0.3 % is about 5 cents, far finer than the shifts tried here.
        EXPECT_NEAR(measuredHz(out), c.hz, c.hz * 0.003) << c.cents << " cents";
    }
}

TEST(VoiceStyle, ARaisedLineIsShorterByTheShiftRatio) {
    auto plain = voicegen::styleVoice(tone(300.0, 1.0), {.shiftCents = 0, .reverb = 0});
    auto raised = voicegen::styleVoice(tone(300.0, 1.0), {.shiftCents = 1200, .reverb = 0});
    // With no room there is no tail, so the lengths are frames / step: 44100 at step 0.5 against
    // 22050 at step 1.
    EXPECT_NEAR(static_cast<double>(raised.frames()), plain.frames() / 2.0, 2.0);
}

TEST(VoiceStyle, TheLoudestSampleSitsAtTheAskedPeak) {
    for (long reverb : {0L, 30L, 100L}) {
        auto out = voicegen::styleVoice(tone(500.0, 0.5), {.reverb = reverb, .peakDb = -2.0});
        // -2 dB is about 0.794 of full scale. The gain is taken from the peak after the room is
        // added, so the reverb amount must not change it.
        EXPECT_NEAR(peakOf(out), std::pow(10.0, -2.0 / 20.0), 1e-4) << "reverb " << reverb;
    }
}

TEST(VoiceStyle, AnOffsetIsFilteredAway) {
    auto out = voicegen::styleVoice(tone(400.0, 1.0, 0.3), {.reverb = 0});
    double sum = 0.0;
    // The first half is left out while the high-pass settles; the rest holds 200 whole cycles,
    // which sum to about zero.
    for (std::size_t i = out.frames() / 2; i < out.frames(); ++i) sum += out.samples[i];
    EXPECT_NEAR(sum / (out.frames() / 2), 0.0, 0.002);
}

TEST(VoiceStyle, TheRoomAddsATailThatEndsInSilence) {
    auto dry = voicegen::styleVoice(tone(400.0, 0.5), {.reverb = 0});
    auto wet = voicegen::styleVoice(tone(400.0, 0.5), {.reverb = 40});
    EXPECT_GT(wet.frames(), dry.frames());
    // The fade multiplies the last sample by 0 / fade.
    for (const auto* p : {&dry, &wet}) EXPECT_LT(std::abs(p->samples.back()), 1e-3f);
}

TEST(VoiceStyle, TheSameSpeechGivesTheSameSamples) {
    auto speech = tone(350.0, 0.7);
    speech.samples[1000] = 0.9f;  // a click, so the room has something sharp to smear
    voicegen::VoiceStyle style{.shiftCents = 200, .reverb = 30};
    // Exact equality is intended, since styleVoice keeps no state between calls.
    EXPECT_EQ(voicegen::styleVoice(speech, style).samples, voicegen::styleVoice(speech, style).samples);
}

TEST(VoiceStyle, NoSpeechOrStereoGivesNoSound) {
    datakit::Pcm stereo = tone(300.0, 0.2);
    stereo.channels = 2;
    EXPECT_EQ(voicegen::styleVoice(datakit::Pcm{}, {}).frames(), 0u);
    EXPECT_EQ(voicegen::styleVoice(stereo, {}).frames(), 0u);
}

}  // namespace
