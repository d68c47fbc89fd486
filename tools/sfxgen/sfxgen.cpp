// velnor-sfxgen: synthesises a sound effect from a parameter file (an sfxr-style voice: one oscillator with a
// frequency slide, vibrato, arpeggio jump and repeat, shaped by an attack/sustain/punch/decay envelope and a
// low-pass filter) and writes a 16-bit mono WAV at 44.1 kHz. Noise uses a fixed seed, so the output depends on
// the parameters alone.
//
//   velnor-sfxgen SOURCE OUTPUT.wav      (SOURCE "@beep" makes the soft placeholder beep; "@beep:NAME" the same
//                                         beep standing in for a sound named NAME)
//
// Parameters, one per line (times in seconds, frequencies in Hz):
//   wave square|saw|triangle|sine|noise    duty D (square, 0..1)     dutysweep D (per second)
//   freq F   slide HZ_PER_S   accel HZ_PER_S2   minfreq F
//   vibrato DEPTH(0..1) RATE   arp RATIO AT   repeat PERIOD
//   attack T   sustain T   punch P(0..1)   decay T   lowpass F   highpass F   volume V(0..1)   seed N
//   layer                                  starts another voice, mixed with the ones before
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datakit/output.hpp"
#include "datakit/sound_file.hpp"
#include "datakit/text.hpp"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Voice {
    std::string wave = "square";
    double duty = 0.5, dutySweep = 0, freq = 440, slide = 0, accel = 0, minFreq = 20;
    double vibDepth = 0, vibRate = 0, arpRatio = 1, arpAt = 0, repeat = 0;
    double attack = 0.005, sustain = 0.1, punch = 0, decay = 0.2, lowpass = 0, highpass = 0, volume = 0.5;
    std::uint32_t seed = 1;
    double length() const { return attack + sustain + decay; }
};

std::vector<Voice> readVoices(const std::string& path) {
    std::vector<Voice> voices(1);
    for (const auto& line : datakit::readSource(path)) {
        const auto& t = line.tokens;
        const auto& pos = line.pos;
        if (t[0] == "layer") {
            voices.emplace_back();
            continue;
        }
        Voice& v = voices.back();
        auto num = [&](std::size_t i) {
            if (t.size() <= i) datakit::fail(pos, "missing value for '" + t[0] + "'");
            return datakit::toFloat(pos, t[i]);
        };
        const std::string& k = t[0];
        if (k == "wave") {
            if (t.size() != 2 ||
                (t[1] != "square" && t[1] != "saw" && t[1] != "triangle" && t[1] != "sine" && t[1] != "noise"))
                datakit::fail(pos, "wave is square, saw, triangle, sine or noise");
            v.wave = t[1];
        } else if (k == "duty")
            v.duty = num(1);
        else if (k == "dutysweep")
            v.dutySweep = num(1);
        else if (k == "freq")
            v.freq = num(1);
        else if (k == "slide")
            v.slide = num(1);
        else if (k == "accel")
            v.accel = num(1);
        else if (k == "minfreq")
            v.minFreq = num(1);
        else if (k == "vibrato")
            v.vibDepth = num(1), v.vibRate = num(2);
        else if (k == "arp")
            v.arpRatio = num(1), v.arpAt = num(2);
        else if (k == "repeat")
            v.repeat = num(1);
        else if (k == "attack")
            v.attack = num(1);
        else if (k == "sustain")
            v.sustain = num(1);
        else if (k == "punch")
            v.punch = num(1);
        else if (k == "decay")
            v.decay = num(1);
        else if (k == "lowpass")
            v.lowpass = num(1);
        else if (k == "highpass")
            v.highpass = num(1);
        else if (k == "volume")
            v.volume = num(1);
        else if (k == "seed")
            v.seed = static_cast<std::uint32_t>(datakit::toInt(pos, t[1], 0, 0xFFFFFFFFLL));
        else
            datakit::fail(pos, "unknown parameter '" + k + "'");
        if (v.length() <= 0 || v.length() > 10) datakit::fail(pos, "the effect must last between 0 and 10 seconds");
        if (v.freq <= 0 || v.freq > 20000) datakit::fail(pos, "freq out of range");
    }
    return voices;
}

void render(const Voice& v, std::vector<float>& out) {
    const std::size_t n = static_cast<std::size_t>(v.length() * kRate);
    if (out.size() < n) out.resize(n, 0.0f);
    std::uint32_t rng = v.seed * 2654435761u + 1;
    double phase = 0, noiseVal = 0, lp = 0, hpPrev = 0, hpOut = 0;
    double t0 = 0;  // time since the last repeat
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        t0 = v.repeat > 0 ? std::fmod(t, v.repeat) : t;
        double f = v.freq + v.slide * t0 + 0.5 * v.accel * t0 * t0;
        if (v.arpAt > 0 && t0 >= v.arpAt) f *= v.arpRatio;
        if (v.vibDepth > 0) f *= 1.0 + v.vibDepth * std::sin(2 * kPi * v.vibRate * t);
        if (f < v.minFreq) f = v.minFreq;
        double prev = phase;
        phase += f / kRate;
        phase -= std::floor(phase);
        double duty = std::fmin(0.95, std::fmax(0.05, v.duty + v.dutySweep * t));
        double s = 0;
        if (v.wave == "square")
            s = phase < duty ? 0.6 : -0.6;
        else if (v.wave == "saw")
            s = 1.0 - 2.0 * phase;
        else if (v.wave == "triangle")
            s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        else if (v.wave == "sine")
            s = std::sin(2 * kPi * phase);
        else {
            if (phase < prev) {  // a new random level every cycle
                rng = rng * 1664525u + 1013904223u;
                noiseVal = static_cast<double>(rng >> 8) / 8388608.0 - 1.0;
            }
            s = noiseVal;
        }
        if (v.lowpass > 0) {
            double a = 1.0 - std::exp(-2 * kPi * v.lowpass / kRate);
            lp += a * (s - lp);
            s = lp;
        }
        if (v.highpass > 0) {
            double rc = 1.0 / (2 * kPi * v.highpass), a = rc / (rc + 1.0 / kRate);
            hpOut = a * (hpOut + s - hpPrev);
            hpPrev = s;
            s = hpOut;
        }
        double env;
        if (t < v.attack)
            env = t / v.attack;
        else if (t < v.attack + v.sustain)
            env = 1.0 + v.punch * (1.0 - (t - v.attack) / v.sustain);
        else
            env = std::pow(1.0 - (t - v.attack - v.sustain) / v.decay, 2.0);
        out[i] += static_cast<float>(s * env * v.volume);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velnor-sfxgen SOURCE OUTPUT.wav\n");
        return 2;
    }
    std::vector<Voice> voices;
    if (const std::string src = argv[1]; src == "@beep" || src.rfind("@beep:", 0) == 0) {
        Voice beep;
        beep.wave = "sine";
        beep.freq = 660;
        beep.attack = 0.01;
        beep.sustain = 0.08;
        beep.decay = 0.08;
        beep.volume = 0.25;
        voices.push_back(beep);
    } else {
        voices = readVoices(argv[1]);
    }
    datakit::Pcm pcm;
    pcm.rate = kRate;
    pcm.channels = 1;
    for (const auto& v : voices) render(v, pcm.samples);
    // Gentle end: the last 5 ms fade out so no effect ends on a click.
    std::size_t fade = std::min<std::size_t>(pcm.samples.size(), kRate / 200);
    for (std::size_t i = 0; i < fade; ++i) pcm.samples[pcm.samples.size() - 1 - i] *= static_cast<float>(i) / fade;
    float peak = 0;
    for (float s : pcm.samples) peak = std::fmax(peak, std::fabs(s));
    if (peak > 0.98f)
        for (float& s : pcm.samples) s *= 0.98f / peak;
    datakit::writeOutput(argv[2], datakit::encodeWav(pcm));
    return 0;
}
