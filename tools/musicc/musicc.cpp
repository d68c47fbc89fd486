// velnor-musicc: renders an MML song through FluidSynth with the General MIDI sound font and writes Ogg Vorbis.
//
//   velnor-musicc SOURCE SOUNDFONT OUTPUT.ogg
//   velnor-musicc @placeholder:LOOPMS SOUNDFONT OUTPUT.ogg     (a plain, clearly temporary loop)
//
// A looping track is laid out for a player that, at the end of the file, jumps back to the loop position:
// the intro lasts exactly loopms (rounded to the sample), the body follows, and the sound that rings on past
// the body's end (release and reverb) is added onto the start of the body, so the jump back joins seamlessly.
// A track played once simply keeps its tail. The stream serial is derived from the output file's name, so
// the same source always gives the same bytes.
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "datakit/diag.hpp"
#include "datakit/output.hpp"
#include "datakit/sound_file.hpp"
#include "musicc/mml.hpp"

namespace {

constexpr int kRate = 44100;

musicc::Song placeholderSong(const std::string& spec) {
    // A soft two-note pulse on a music box; four beats of intro at the tempo that makes them last loopMs, or a
    // short phrase played once.
    musicc::Song s;
    if (spec == "once") {
        s.once = true;
        s.tempo = 120;
        s.endBeat = 4;
        s.parts.push_back(musicc::Part{"pulse", 0, 10, 70, 64, 40, "", 0});
        for (int b = 0; b < 4; ++b) s.notes.push_back({static_cast<double>(b), 0.5, 0, 72 - b * 2, 70});
        return s;
    }
    int loopMs = std::atoi(spec.c_str());
    if (loopMs < 100) datakit::fail("placeholder music needs a loop position in ms or 'once'");
    s.tempo = 4 * 60000.0 / loopMs;
    s.loopMs = loopMs;
    s.loopBeat = 4;
    s.endBeat = 12;
    musicc::Part p;
    p.name = "pulse";
    p.program = 10;
    p.volume = 70;
    s.parts.push_back(p);
    for (int b = 0; b < 12; ++b) s.notes.push_back({static_cast<double>(b), 0.5, 0, b % 4 == 0 ? 72 : 67, 70});
    return s;
}

struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Synth() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: velnor-musicc SOURCE SOUNDFONT OUTPUT.ogg\n");
        return 2;
    }
    std::string source = argv[1];
    musicc::Song song = source.rfind("@placeholder:", 0) == 0 ? placeholderSong(source.substr(13))
                                                               : musicc::readSong(source);

    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    Synth fs;
    fs.settings = new_fluid_settings();
    fluid_settings_setnum(fs.settings, "synth.sample-rate", kRate);
    fluid_settings_setint(fs.settings, "synth.cpu-cores", 1);
    fluid_settings_setint(fs.settings, "synth.threadsafe-api", 0);
    fluid_settings_setnum(fs.settings, "synth.gain", 0.5);
    fluid_settings_setint(fs.settings, "synth.reverb.active", 1);
    fluid_settings_setint(fs.settings, "synth.chorus.active", 0);
    fs.synth = new_fluid_synth(fs.settings);
    if (!fs.synth || fluid_synth_sfload(fs.synth, argv[2], 1) == FLUID_FAILED)
        datakit::fail(std::string("cannot load the sound font ") + argv[2]);
    fluid_synth_set_reverb_group_roomsize(fs.synth, -1, 0.5);
    fluid_synth_set_reverb_group_level(fs.synth, -1, 0.6);
    for (const auto& p : song.parts) {
        if (p.channel == 9) fluid_synth_bank_select(fs.synth, 9, 128);
        fluid_synth_program_change(fs.synth, p.channel, p.program);
        fluid_synth_cc(fs.synth, p.channel, 7, p.volume);
        fluid_synth_cc(fs.synth, p.channel, 10, p.pan);
        fluid_synth_cc(fs.synth, p.channel, 91, p.reverb);
    }

    const double samplesPerBeat = kRate * 60.0 / song.tempo;
    // The loop mark lands exactly on the sample the player loops back to: pad the start by the rounding.
    const long loopSample = song.once ? 0 : std::lround(song.loopMs * (kRate / 1000.0));
    const long pad = song.once ? 0 : loopSample - std::lround(song.loopBeat * samplesPerBeat);
    if (pad < 0) datakit::fail("internal: negative pad");
    const long bodyEnd = pad + std::lround(song.endBeat * samplesPerBeat);
    const long tail = 4 * kRate;
    const long total = bodyEnd + tail;

    struct Ev {
        long at;
        bool on;
        int ch, key, vel;
    };
    std::vector<Ev> evs;
    for (const auto& n : song.notes) {
        long on = pad + std::lround(n.beat * samplesPerBeat);
        long off = pad + std::lround((n.beat + n.length) * samplesPerBeat);
        if (off <= on) off = on + 1;
        evs.push_back({on, true, n.channel, n.key, n.velocity});
        evs.push_back({std::min(off, bodyEnd), false, n.channel, n.key, 0});
    }
    std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) {
        return a.at != b.at ? a.at < b.at : (!a.on && b.on);
    });

    std::vector<float> left(static_cast<std::size_t>(total)), right(static_cast<std::size_t>(total));
    long at = 0;
    std::size_t next = 0;
    while (at < total) {
        while (next < evs.size() && evs[next].at <= at) {
            const Ev& e = evs[next++];
            if (e.on) fluid_synth_noteon(fs.synth, e.ch, e.key, e.vel);
            else fluid_synth_noteoff(fs.synth, e.ch, e.key);
        }
        long until = next < evs.size() ? std::min(evs[next].at, total) : total;
        until = std::min(until, at + 512);
        if (until <= at) until = at + 1;
        int n = static_cast<int>(until - at);
        fluid_synth_write_float(fs.synth, n, left.data() + at, 0, 1, right.data() + at, 0, 1);
        at = until;
    }

    long length = total;
    if (!song.once) {
        for (long i = 0; i < tail && loopSample + i < bodyEnd; ++i) {
            left[static_cast<std::size_t>(loopSample + i)] += left[static_cast<std::size_t>(bodyEnd + i)];
            right[static_cast<std::size_t>(loopSample + i)] += right[static_cast<std::size_t>(bodyEnd + i)];
        }
        length = bodyEnd;
    } else {
        // Trim the silent end of a track played once.
        while (length > bodyEnd && std::fabs(left[static_cast<std::size_t>(length - 1)]) < 1e-4f &&
               std::fabs(right[static_cast<std::size_t>(length - 1)]) < 1e-4f)
            --length;
    }
    datakit::Pcm pcm;
    pcm.rate = kRate;
    pcm.channels = 2;
    pcm.samples.resize(static_cast<std::size_t>(length) * 2);
    float peak = 0;
    for (long i = 0; i < length; ++i) peak = std::fmax(peak, std::fmax(std::fabs(left[i]), std::fabs(right[i])));
    // Every track is brought to the same peak level so the tracks of a set sit together.
    float gain = peak > 0 ? 0.85f / peak : 1.0f;
    for (long i = 0; i < length; ++i) {
        pcm.samples[static_cast<std::size_t>(2 * i)] = left[static_cast<std::size_t>(i)] * gain;
        pcm.samples[static_cast<std::size_t>(2 * i + 1)] = right[static_cast<std::size_t>(i)] * gain;
    }
    std::uint32_t serial = 0x56454C00u;  // unsigned: the hash must wrap the same way in every build
    std::string name = argv[3];
    name = name.substr(name.find_last_of('/') + 1);
    for (char c : name) serial = serial * 31u + static_cast<unsigned char>(c);
    datakit::writeOutput(argv[3], datakit::encodeOgg(pcm, 0.4f, static_cast<int>(serial & 0x7FFFFFFF)));
    return 0;
}
