// velnor-voicegen: speaks a kana line with espeak-ng's Japanese voice and styles it in our own code (pitch,
// filters, a little room, see voice_style.hpp), writing a 16-bit mono WAV at 44.1 kHz. espeak-ng runs with fixed
// settings and the styling is plain arithmetic, so the same source gives the same bytes.
//
//   velnor-voicegen SOURCE OUTPUT.wav
//
// Source lines:
//   text KANA            what is said (kana; no ASCII letters are needed)
//   voice NAME           espeak-ng voice, default "ja+f3"
//   pitch P | speed WPM  espeak-ng pitch (0..99) and speed (80..450)
//   shift CENTS          pitch and formant shift (the line keeps its length)
//   reverb PERCENT       the room's size and level (0 = dry)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datakit/output.hpp"
#include "datakit/sound_file.hpp"
#include "datakit/text.hpp"
#include "voicegen/voice_style.hpp"

namespace {

// Runs a program with arguments (no shell); stops the tool when it fails.
void run(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid < 0) datakit::fail("cannot start " + args[0]);
    if (pid == 0) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) datakit::fail(args[0] + " failed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velnor-voicegen SOURCE OUTPUT.wav\n");
        return 2;
    }
    std::string text, voice = "ja+f3";
    long pitch = 60, speed = 150, shift = 0, reverb = 15;
    for (const auto& line : datakit::readSource(argv[1])) {
        const auto& t = line.tokens;
        if (t.size() != 2) datakit::fail(line.pos, "expected: NAME VALUE");
        if (t[0] == "text")
            text = t[1];
        else if (t[0] == "voice")
            voice = t[1];
        else if (t[0] == "pitch")
            pitch = datakit::toInt(line.pos, t[1], 0, 99);
        else if (t[0] == "speed")
            speed = datakit::toInt(line.pos, t[1], 80, 450);
        else if (t[0] == "shift")
            shift = datakit::toInt(line.pos, t[1], -1200, 1200);
        else if (t[0] == "reverb")
            reverb = datakit::toInt(line.pos, t[1], 0, 100);
        else
            datakit::fail(line.pos, "unknown setting '" + t[0] + "'");
    }
    if (text.empty()) datakit::fail(datakit::SourcePos{argv[1], 1}, "a voice needs 'text'");
    for (char c : voice)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-'))
            datakit::fail(datakit::SourcePos{argv[1], 1}, "bad voice name");

    std::string out = argv[2];
    if (auto dir = std::filesystem::path(out).parent_path(); !dir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
    }
    // The styling reads the speech faster to raise it, so espeak-ng speaks slower by the same ratio.
    const double ratio = voicegen::shiftRatio(shift);
    long spoken = std::clamp(std::lround(static_cast<double>(speed) / ratio), 80L, 450L);
    std::string raw = out + ".speech.wav";
    run({"espeak-ng", "-v", voice, "-p", std::to_string(pitch), "-s", std::to_string(spoken), "-w", raw, text});
    auto bytes = datakit::readBytes(raw);
    std::filesystem::remove(raw);
    datakit::Pcm speech;
    if (!datakit::decodeSound(bytes, speech) || speech.frames() == 0 || speech.channels != 1)
        datakit::fail("espeak-ng wrote no usable speech");
    datakit::Pcm styled = voicegen::styleVoice(speech, voicegen::VoiceStyle{.shiftCents = shift, .reverb = reverb});
    if (styled.frames() == 0) datakit::fail("the styled line is silent");
    datakit::writeOutput(out, datakit::encodeWav(styled));
    return 0;
}
