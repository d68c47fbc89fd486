// Styling of spoken lines in our own code (see voice_style.hpp). Every stage works in double precision on the
// whole line at once.
#include "voicegen/voice_style.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace voicegen {
namespace {

constexpr double kPi = std::numbers::pi;

// Reads the speech at positions start + i * step with a Blackman-windowed sinc. The step is below 1 for every
// shift we allow, so the filter's cut-off is the speech's own Nyquist frequency.
std::vector<double> resample(const std::vector<float>& in, double step, std::size_t outFrames) {
    constexpr int kHalf = 24;
    const double cutoff = std::min(1.0, 1.0 / step) * 0.95;
    std::vector<double> out(outFrames, 0.0);
    for (std::size_t i = 0; i < outFrames; ++i) {
        double pos = static_cast<double>(i) * step;
        long centre = static_cast<long>(std::floor(pos));
        double sum = 0.0;
        for (long k = centre - kHalf + 1; k <= centre + kHalf; ++k) {
            if (k < 0 || k >= static_cast<long>(in.size())) continue;
            double x = pos - static_cast<double>(k);
            double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x * cutoff) / (kPi * x * cutoff);
            double w = (x + kHalf) / (2.0 * kHalf);  // 0..1 across the window
            double blackman = 0.42 - 0.5 * std::cos(2.0 * kPi * w) + 0.08 * std::cos(4.0 * kPi * w);
            sum += in[static_cast<std::size_t>(k)] * cutoff * sinc * blackman;
        }
        out[i] = sum;
    }
    return out;
}

// A biquad from the audio-EQ cookbook, run in direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    void run(std::vector<double>& s) const {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : s) {
            double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
};

Biquad highPass(double hz, double rate) {
    double w = 2.0 * kPi * hz / rate, alpha = std::sin(w) / std::numbers::sqrt2;  // Q = 1/sqrt(2)
    double c = std::cos(w), a0 = 1.0 + alpha;
    return {(1.0 + c) / 2.0 / a0, -(1.0 + c) / a0, (1.0 + c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

// A shelf that lifts everything above hz by db, with a gentle slope.
Biquad highShelf(double hz, double db, double rate) {
    double A = std::pow(10.0, db / 40.0), w = 2.0 * kPi * hz / rate;
    double c = std::cos(w), alpha = std::sin(w) / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / 0.5 - 1.0) + 2.0);
    double r = 2.0 * std::sqrt(A) * alpha;
    double a0 = (A + 1) - (A - 1) * c + r;
    return {A * ((A + 1) + (A - 1) * c + r) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
            A * ((A + 1) + (A - 1) * c - r) / a0, 2 * ((A - 1) - (A + 1) * c) / a0, ((A + 1) - (A - 1) * c - r) / a0};
}

// A small room: eight damped feedback combs in parallel, then four all-passes in series. The amount sets both
// the tail's length and its level; the tail is appended to the line.
std::vector<double> addRoom(const std::vector<double>& dry, long amount, double rate) {
    if (amount <= 0) return dry;
    constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<int, 4> kPasses = {556, 441, 341, 225};
    const double scale = rate / 44100.0, level = amount / 100.0;
    const double feedback = 0.70 + 0.25 * level, damp = 0.4;
    const std::size_t tail = static_cast<std::size_t>(rate * (0.15 + 0.9 * level));
    std::vector<double> in(dry);
    in.resize(dry.size() + tail, 0.0);
    std::vector<double> wet(in.size(), 0.0);
    for (int len : kCombs) {
        std::vector<double> buf(static_cast<std::size_t>(len * scale), 0.0);
        std::size_t at = 0;
        double low = 0.0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            double out = buf[at];
            low = out * (1.0 - damp) + low * damp;
            buf[at] = in[i] * 0.015 + low * feedback;
            if (++at == buf.size()) at = 0;
            wet[i] += out;
        }
    }
    for (int len : kPasses) {
        std::vector<double> buf(static_cast<std::size_t>(len * scale), 0.0);
        std::size_t at = 0;
        for (double& v : wet) {
            double delayed = buf[at];
            buf[at] = v + delayed * 0.5;
            v = delayed - v;
            if (++at == buf.size()) at = 0;
        }
    }
    const double wetGain = 0.9 * level;
    for (std::size_t i = 0; i < in.size(); ++i) in[i] += wet[i] * wetGain;
    return in;
}

}  // namespace

double shiftRatio(long cents) { return std::pow(2.0, static_cast<double>(cents) / 1200.0); }

datakit::Pcm styleVoice(const datakit::Pcm& speech, const VoiceStyle& style) {
    datakit::Pcm out;
    out.rate = style.outRate;
    out.channels = 1;
    if (speech.frames() == 0 || speech.channels != 1) return out;
    const double rate = style.outRate;
    const double step = static_cast<double>(speech.rate) / rate * shiftRatio(style.shiftCents);
    auto frames = static_cast<std::size_t>(static_cast<double>(speech.frames()) / step);
    std::vector<double> s = resample(speech.samples, step, frames);
    highPass(110.0, rate).run(s);
    highShelf(4000.0, 3.0, rate).run(s);
    s = addRoom(s, style.reverb, rate);
    // Drop the tail once it has faded below hearing, then fade the last 5 ms so the end is never a step.
    double peak = 0.0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    if (peak <= 0.0) return out;
    std::size_t end = s.size();
    while (end > frames && std::abs(s[end - 1]) < peak * 1e-3) --end;
    s.resize(end);
    std::size_t fade = std::min<std::size_t>(s.size(), static_cast<std::size_t>(rate * 0.005));
    for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    const double gain = std::pow(10.0, style.peakDb / 20.0) / peak;
    out.samples.reserve(s.size());
    for (double v : s) out.samples.push_back(static_cast<float>(v * gain));
    return out;
}

}  // namespace voicegen
