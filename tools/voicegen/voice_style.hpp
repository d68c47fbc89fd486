// The styling of a spoken line: pitch shift, resampling to the archive's rate, a high-pass, a treble lift, a
// small room and normalisation. All of it is plain arithmetic in this file, with no threads, no temporary files
// and no dither, so the same speech always gives the same samples.
#pragma once

#include "datakit/sound_file.hpp"

namespace voicegen {

struct VoiceStyle {
    int outRate = 44100;
    long shiftCents = 0;   // pitch and formants move together; the caller slows the speech to keep its length
    long reverb = 15;      // 0 = dry .. 100 = a long, loud tail
    double peakDb = -2.0;  // the loudest sample after styling
};

// How much faster the speech is read to move its pitch by the given cents (1 for none).
double shiftRatio(long cents);

// Styles mono speech into a mono sound at style.outRate. Speech with no samples gives an empty sound.
datakit::Pcm styleVoice(const datakit::Pcm& speech, const VoiceStyle& style);

}  // namespace voicegen
