// velnor-voicegen: speaks a kana line with espeak-ng's Japanese voice and styles it with sox (pitch, speed,
// filters, a little room), writing a 16-bit mono WAV at 44.1 kHz. Both programs run with fixed settings
// (sox -R), so the same source gives the same bytes.
//
//   velnor-voicegen SOURCE OUTPUT.wav
//
// Source lines:
//   text KANA            what is said (kana; no ASCII letters are needed)
//   voice NAME           espeak-ng voice, default "ja+f3"
//   pitch P | speed WPM  espeak-ng pitch (0..99) and speed (80..450)
//   shift CENTS          sox pitch shift      reverb PERCENT     sox reverberance (0 = dry)
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datakit/output.hpp"
#include "datakit/sound_file.hpp"
#include "datakit/text.hpp"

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
        if (t[0] == "text") text = t[1];
        else if (t[0] == "voice") voice = t[1];
        else if (t[0] == "pitch") pitch = datakit::toInt(line.pos, t[1], 0, 99);
        else if (t[0] == "speed") speed = datakit::toInt(line.pos, t[1], 80, 450);
        else if (t[0] == "shift") shift = datakit::toInt(line.pos, t[1], -1200, 1200);
        else if (t[0] == "reverb") reverb = datakit::toInt(line.pos, t[1], 0, 100);
        else datakit::fail(line.pos, "unknown setting '" + t[0] + "'");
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
    std::string raw = out + ".speech.wav", styled = out + ".styled.wav";
    run({"espeak-ng", "-v", voice, "-p", std::to_string(pitch), "-s", std::to_string(speed), "-w", raw, text});
    std::vector<std::string> sox = {"sox", "-R", "-V1", raw, "-r", "44100", "-c", "1", "-b", "16", styled};
    if (shift) sox.insert(sox.end(), {"pitch", std::to_string(shift)});
    sox.insert(sox.end(), {"highpass", "110", "treble", "+3", "4000"});
    if (reverb) sox.insert(sox.end(), {"reverb", std::to_string(reverb), "50", "40"});
    sox.insert(sox.end(), {"norm", "-2"});
    run(sox);
    auto bytes = datakit::readBytes(styled);
    std::filesystem::remove(raw);
    std::filesystem::remove(styled);
    datakit::Pcm pcm;
    if (!datakit::decodeSound(bytes, pcm) || pcm.frames() == 0) datakit::fail("sox wrote no usable sound");
    datakit::writeOutput(out, datakit::encodeWav(pcm));
    return 0;
}
