// velnor-replay: inspects, decodes and packs the game's coded save files, moves replays in and out of the game
// as bundles, and replays records headless to check that they still play as they were recorded. `velnor-replay
// --help` lists the commands.
//
// The tool's messages go to standard error; the game's log lines are dropped unless VELNOR_LOG names a file
// for them (export and import show them on standard error). Exit codes: 0 success, 1 bad or unreadable input
// or a desync, 2 wrong usage.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/scene_table.hpp"
#include "core/log.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "kit/window.hpp"
#include "persist/bundle.hpp"
#include "persist/cp932.hpp"
#include "persist/records.hpp"
#include "persist/save_codec.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "play/game_main.hpp"
#include "render/archive.hpp"
#include "render/draw_list.hpp"
#include "render/media_sets.hpp"
#include "scene/scene.hpp"
#include "stage/fade.hpp"
#include "world/play_state.hpp"

namespace {

// Unusable input and a desync share this code. A script can tell them apart by the stream: the
// desync line goes to standard output, while the reasons for refusing input go to standard error.
constexpr int kExitBad = 1;
constexpr int kExitUsage = 2;

// The ranges and the comment size are typed out in this text, while the commands check against the
// constants in persist, so a change to those constants needs an edit here too.
constexpr const char* kHelp =
    R"help(usage: velnor-replay COMMAND ARGUMENTS

Inspecting files
  info FILE            which record of the game FILE is (by its name), its stage record and key stream
  check FILE           exit 0 only when FILE is a well-formed container holding a well-formed record
  dump [--force] FILE  the decoded bytes to standard output; refuses a terminal unless --force is given
  pack IN OUT          codes the raw file IN into the container OUT (dump and pack are inverse)

Bundles (run in the game's folder: they read and write its save/ folder as the replay menu does)
  export slot S COMMENT     packs replay slot S (0..9) into save/export/sn_YYYYMMDD_hhmmss.rep
  export ranking P COMMENT  the same for ranking entry P (1..5)
  export best K COMMENT     the same for the stage best of stage K (1..5)
      COMMENT (at most 50 bytes in Shift-JIS) becomes every record's title; the bundle's path is printed.
  import BUNDLE S [--replace]
      unpacks BUNDLE into replay slot S (0..9), which must be empty unless --replace is given. A damaged
      bundle is refused and leaves the slot as it was.

Replaying (headless; needs the data archive; save/ is not touched)
  verify [--archive FILE] [--stage K] FILE|FOLDER
      replays every record of FILE (a record file or a .rep bundle) or of every .bin, .rec and .rep file in
      FOLDER against the archive and the state checks stored in the recording, and prints per stage
      "ok N frames" or "desync at frame F (state check differs)". Stops with exit 1 at the first desync.
  frames [--archive FILE] [--stage K] FILE OUT_DIR --every N
      replays the record FILE (or each record of a bundle) and writes every N-th frame to OUT_DIR as PNG.
      The stage of a record comes from its game file name (stg2.bin, replay03_1.bin, ...), from a name like
      stage1.rec, or from --stage K (1..5). The archive defaults to data/data.bin.

  --help               this text
)help";

// Returns the exit code as well as printing, so a command can end with `return usage()`.
int usage() {
    std::fputs(
        "usage: velnor-replay info FILE | check FILE | dump [--force] FILE | pack IN OUT |\n"
        "                     export slot|ranking|best N COMMENT | import BUNDLE SLOT [--replace] |\n"
        "                     verify [--archive F] [--stage K] FILE|FOLDER |\n"
        "                     frames [--archive F] [--stage K] FILE OUT_DIR --every N\n"
        "       velnor-replay --help explains every command\n",
        stderr);
    return kExitUsage;
}

// The switch has no default, so a compiler that checks enum switches can point out a newly added
// result. `damaged` leaves the switch and shares the final return with any value outside the
// listed ones.
const char* codecError(persist::CodecResult result) {
    switch (result) {
        case persist::CodecResult::ok:
            return "ok";
        case persist::CodecResult::badVersion:
            return "not a save file";
        case persist::CodecResult::damaged:
            break;
    }
    return "damaged save file";
}

// Reads and decodes a container; prints why not to stderr.
bool decodeFile(const char* path, std::vector<std::uint8_t>& content, persist::SaveHeader& header) {
    std::vector<unsigned char> image;
    if (!kit::readWholeFile(path, image)) {
        std::fprintf(stderr, "velnor-replay: cannot read %s\n", path);
        return false;
    }
    // Stays null when the decoder names no problem; the message below then says "unknown" instead
    // of handing a null pointer to %s.
    const char* problem = nullptr;
    const persist::CodecResult result = persist::decodeImage(image.data(), image.size(), content, &header, &problem);
    if (result != persist::CodecResult::ok) {
        std::fprintf(stderr, "velnor-replay: %s: %s: %s\n", path, codecError(result), problem ? problem : "unknown");
        return false;
    }
    return true;
}

// Which of the game's records a file is, from its name ("ranking entry 1, stage 2"), by the names the game
// gives its record files.
std::string recordPlace(const char* path) {
    // Only the last path component is compared, so a record copied out of the save folder is still
    // recognised as long as it keeps its name.
    const auto base = [](const std::string& p) { return std::filesystem::path(p).filename().string(); };
    const std::string name = base(path);
    char text[64];
    // Tries each name the game could give a record and returns at the first match. Ranking entries
    // and stages are printed counting from 1, slots from 0 as on the command line: s = 3, k = 0
    // gives "replay slot 3, stage 1".
    for (int k = 0; k < persist::kRecordStages; ++k) {
        for (int p = 0; p < persist::kRankingEntries; ++p) {
            if (name == base(persist::rankingPath(p, k))) {
                std::snprintf(text, sizeof text, "ranking entry %d, stage %d", p + 1, k + 1);
                return text;
            }
        }
        for (int s = 0; s < persist::kReplaySlots; ++s) {
            if (name == base(persist::replayPath(s, k))) {
                std::snprintf(text, sizeof text, "replay slot %d, stage %d", s, k + 1);
                return text;
            }
        }
        if (name == base(persist::stageBestPath(k))) {
            std::snprintf(text, sizeof text, "stage best of stage %d", k + 1);
            return text;
        }
        if (name == base(persist::lastPlayPath(k))) {
            std::snprintf(text, sizeof text, "last play, stage %d", k + 1);
            return text;
        }
    }
    return "no record name of the game";
}

// Problems of a decoded record that make it unusable for playback; empty when it is well formed.
std::string recordProblem(const std::vector<std::uint8_t>& content, const persist::stageRecord& record) {
    // The tests run from the outside in and the first failure is reported. The size test has to
    // come first: it shows that the header fields were really present, and it keeps the later
    // subtraction of the header size from wrapping below zero.
    char text[160];
    if (content.size() < persist::kRecordHeaderSize) {
        std::snprintf(text, sizeof text, "record too short: %zu bytes, a record needs %u", content.size(),
                      persist::kRecordHeaderSize);
        return text;
    }
    if (record.version != persist::kRecordVersion) {
        std::snprintf(text, sizeof text, "record version 0x%08X, expected 0x%08X", record.version,
                      persist::kRecordVersion);
        return text;
    }
    if (record.headerSize != persist::kRecordHeaderSize) {
        std::snprintf(text, sizeof text, "record header size %u, expected %u", record.headerSize,
                      persist::kRecordHeaderSize);
        return text;
    }
    // Worked out in 64 bits, so that a huge entryCount in a damaged header cannot wrap round to a
    // small size that happens to match.
    const std::uint64_t expected =
        persist::kRecordHeaderSize + std::uint64_t{record.entryCount} * sizeof(persist::KeyEntry);
    // The match must be exact: a stream that was cut short is refused, and so are extra bytes
    // after the last entry.
    if (content.size() != expected) {
        std::snprintf(text, sizeof text, "key stream holds %zu bytes for %u entries (%llu expected)",
                      content.size() - persist::kRecordHeaderSize, record.entryCount,
                      static_cast<unsigned long long>(expected - persist::kRecordHeaderSize));
        return text;
    }
    // Slots 0, 1 and 2 pass.
    if (record.magicSlot > 2) return "magic slot out of range";
    return {};
}

// Prints whatever can be read and returns 0 even when recordProblem finds something, which then
// appears as the last line. Use check when the exit code has to tell whether the record is well
// formed.
int info(const char* path) {
    std::vector<std::uint8_t> content;
    persist::SaveHeader header;
    if (!decodeFile(path, content, header)) return kExitBad;
    persist::stageRecord record;
    std::vector<persist::KeyEntry> entries;
    if (!input::parseRecording(content, record, entries)) {
        std::fprintf(stderr, "velnor-replay: %s: decoded %zu bytes, too short for a stage record\n", path,
                     content.size());
        return kExitBad;
    }
    // An entry covers one frame plus its repeats, so entries with repeat 0, 4 and 9 cover 1 + 5 +
    // 10 = 16 frames. The sum is 64 bits wide because many long repeats can add up past 32 bits.
    std::uint64_t frames = 0;
    for (const persist::KeyEntry& entry : entries) frames += std::uint64_t{entry.repeat} + 1;
    std::printf("file            %s\n", path);
    std::printf("record of       %s\n", recordPlace(path).c_str());
    std::printf("container       %u bytes decoded, %u codes\n", header.dataSize, header.codeCount);
    std::printf("version         0x%08X (header %u bytes)\n", record.version, record.headerSize);
    std::printf("date            %04u/%02u/%02u %02u:%02u\n", record.year, record.month, record.day, record.hour,
                record.minute);
    // "practice" shows only when its bit is set, while the option type is printed either way, as 0
    // or 1.
    std::printf("flags           0x%02X%s%s\n", record.flags,
                (record.flags & persist::kRecordPractice) ? " practice" : "",
                (record.flags & persist::kRecordOptionType) ? " option-type-1" : " option-type-0");
    // Name and title are stored as Shift-JIS bytes in fields of fixed size, so they are passed
    // with their length and converted to UTF-8 for printing.
    std::printf("name            %s\n", persist::cp932ToUtf8(record.name.data(), record.name.size()).c_str());
    std::printf("title           %s\n", persist::cp932ToUtf8(record.title.data(), record.title.size()).c_str());
    std::printf("stage score     %u\n", record.stageScore);
    std::printf("carried score   %u\n", record.carriedScore);
    std::printf("seed            0x%08X\n", record.seed);
    std::printf("life            %d\n", record.life);
    // Only the low 16 bits are shown, read as a signed number: 0x0064 prints 100 and 0xFFFF prints
    // -1.
    std::printf("magic gauge     %d\n", static_cast<int>(static_cast<std::int16_t>(record.magicGauge & 0xFFFF)));
    std::printf("magic slot      %u\n", record.magicSlot);
    std::printf("magic types     %u %u %u\n", record.magicTypes[0], record.magicTypes[1], record.magicTypes[2]);
    // The first number is the count the header claims, the second is how many entries
    // parseRecording delivered. A difference points to a stream that does not fit its header.
    std::printf("entries         %u (%zu present)\n", record.entryCount, entries.size());
    std::printf("frames covered  %llu\n", static_cast<unsigned long long>(frames));
    const std::string problem = recordProblem(content, record);
    if (!problem.empty()) std::printf("problem         %s\n", problem.c_str());
    return 0;
}

int dump(const char* path, bool force) {
    // Tested before the file is opened, so the refusal counts as wrong usage whether or not FILE
    // can be read.
    if (!force && isatty(STDOUT_FILENO)) {
        std::fputs("velnor-replay: dump writes binary; redirect it to a file or a pipe, or give --force\n", stderr);
        return kExitUsage;
    }
    std::vector<std::uint8_t> content;
    persist::SaveHeader header;
    if (!decodeFile(path, content, header)) return kExitBad;
    // Standard output carries nothing but the decoded bytes, so that pack can turn them back into
    // a container. A short write, for example to a full disk, makes the command fail.
    if (std::fwrite(content.data(), 1, content.size(), stdout) != content.size()) return kExitBad;
    // Output is buffered, so a write error may only show up at the flush; without this test a
    // truncated dump could still exit with 0.
    return std::fflush(stdout) == 0 ? 0 : kExitBad;
}

// Codes any bytes it is given and does not test whether they form a record; run check on the
// result for that.
int pack(const char* in, const char* out) {
    std::vector<unsigned char> raw;
    if (!kit::readWholeFile(in, raw)) {
        std::fprintf(stderr, "velnor-replay: cannot read %s\n", in);
        return kExitBad;
    }
    std::vector<std::uint8_t> image;
    // The whole image is built in memory first, so input that cannot be coded leaves OUT
    // untouched.
    if (persist::encodeSaveImage(raw, image) != persist::CodecResult::ok) {
        std::fprintf(stderr, "velnor-replay: %s cannot be coded (empty, or its code tree is too deep)\n", in);
        return kExitBad;
    }
    if (!kit::writeFileAtomically(out, image.data(), image.size())) {
        std::fprintf(stderr, "velnor-replay: cannot write %s\n", out);
        return kExitBad;
    }
    return 0;
}

// Stricter than info: the container must decode and recordProblem must have nothing to say. The
// verdict goes to standard output only on success.
int check(const char* path) {
    std::vector<std::uint8_t> content;
    persist::SaveHeader header;
    if (!decodeFile(path, content, header)) return kExitBad;
    persist::stageRecord record;
    (void)persist::recordFromContent(content, record);  // a short record is named by recordProblem
    const std::string problem = recordProblem(content, record);
    if (!problem.empty()) {
        std::fprintf(stderr, "velnor-replay: %s: %s\n", path, problem.c_str());
        return kExitBad;
    }
    std::printf("%s: ok (%u entries)\n", path, record.entryCount);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Bundles, with the game's own export and import.

// A number argument within [low, high]; false when it is not one.
bool numberArg(const char* text, int low, int high, int& value) {
    // `end` shows how far the number reached: "7" is taken, while "", "x" and "7x" are refused.
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The range is tested on the long, before the cast to int. Input too large for a long is
    // clamped by strtol to its limits and so falls outside every range used here. `value` keeps
    // its old content on failure.
    if (end == text || *end != '\0' || v < low || v > high) return false;
    value = static_cast<int>(v);
    return true;
}

int exportCommand(const char* kind, const char* number, const char* commentUtf8) {
    persist::BundlePaths paths;
    int n = 0;
    // Kind and number are tested together, so a known kind with a number out of range also ends in
    // usage().
    if (std::strcmp(kind, "slot") == 0 && numberArg(number, 0, persist::kReplaySlots - 1, n)) {
        paths = persist::replayBundlePaths(n);
    } else if (std::strcmp(kind, "ranking") == 0 && numberArg(number, 1, persist::kRankingEntries, n)) {
        // Ranking entries count from 1 for the user and from 0 in the persist functions, so
        // "ranking 1" asks for entry 0. Stages below are treated alike; slots already start at 0.
        paths = persist::rankingBundlePaths(n - 1);
    } else if (std::strcmp(kind, "best") == 0 && numberArg(number, 1, persist::kRecordStages, n)) {
        paths = persist::stageBestBundlePaths(n - 1);
    } else {
        return usage();
    }
    std::string comment;
    if (!persist::utf8ToCp932(commentUtf8, comment)) {
        std::fputs("velnor-replay: the comment holds a character that Shift-JIS cannot hold\n", stderr);
        return kExitUsage;
    }
    // The limit applies to the converted text, not to what was typed. A full-width kana takes 3
    // bytes in UTF-8 but 2 in Shift-JIS, so 25 of them come to 75 bytes as typed and to 50 here.
    if (comment.size() > persist::kExportCommentBytes) {
        std::fprintf(stderr, "velnor-replay: the comment takes %zu bytes in Shift-JIS, at most %zu fit\n",
                     comment.size(), persist::kExportCommentBytes);
        return kExitUsage;
    }
    if (!kit::folderExists(persist::kExportFolder) && !kit::makeFolder(persist::kExportFolder)) {
        std::fprintf(stderr, "velnor-replay: cannot create %s (run this in the game's folder)\n",
                     persist::kExportFolder);
        return kExitBad;
    }
    // An empty path means failure. The reason is not known here: it comes from the game's log,
    // which main sends to standard error for this command unless VELNOR_LOG redirects it.
    const std::string bundle = persist::exportBundle(paths, comment);
    if (bundle.empty()) {
        std::fputs("velnor-replay: nothing exported\n", stderr);
        return kExitBad;
    }
    // The path is the only thing this command prints on standard output, so a script can capture
    // it.
    std::printf("%s\n", bundle.c_str());
    return 0;
}

int importCommand(const char* bundle, const char* slotText, bool replace) {
    int slot = 0;
    if (!numberArg(slotText, 0, persist::kReplaySlots - 1, slot)) return usage();
    // Looked for first, since the slot's files are found relative to the current folder and in the
    // wrong folder the slot test below would say nothing useful.
    if (!kit::folderExists("save/replay")) {
        std::fputs("velnor-replay: there is no save/replay folder here (run this in the game's folder)\n", stderr);
        return kExitBad;
    }
    persist::gmResult records;
    const bool readable = records.reloadReplay(slot);
    // A slot whose files cannot be read counts as occupied, because something may be there that
    // the import would overwrite. With --replace neither test matters.
    if (!replace && (!readable || !records.replays[static_cast<std::size_t>(slot)].empty())) {
        std::fprintf(stderr, "velnor-replay: replay slot %d is not empty; --replace overwrites it\n", slot);
        return kExitBad;
    }
    if (!persist::importBundle(records, bundle, slot)) {
        std::fprintf(stderr, "velnor-replay: %s was not imported\n", bundle);
        return kExitBad;
    }
    std::printf("replay slot %d: %s\n", slot,
                persist::cp932ToUtf8(records.replays[static_cast<std::size_t>(slot)].title.data(), persist::kTitleBytes)
                    .c_str());
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Replaying records headless.

constexpr int kFrameLimit = 60 * 60 * 15;  // a stage replay that runs longer than this has gone astray

// One record to replay: where it came from, its stage and its decoded content.
struct Replayable {
    // Starts each message about this record, for example "save/a.rep stage 2".
    std::string label;
    // Counted from 0, while labels and messages add 1; -1 means not set.
    int stage = -1;
    // The record as decoded, header and key stream together, without the container's coding. For a
    // bundle this is a copy of one entry's bytes.
    std::vector<std::uint8_t> content;
};

// The stage of a record file from its name: the game's record names, or "stageN" (N 1..5) in the name.
int stageFromName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    const auto base = [](const std::string& p) { return std::filesystem::path(p).filename().string(); };
    // The game's own names are tried before the looser "stageN" rule, so an exact name decides the
    // stage whatever else it contains.
    for (int k = 0; k < persist::kRecordStages; ++k) {
        if (name == base(persist::stageBestPath(k)) || name == base(persist::lastPlayPath(k))) return k;
        for (int p = 0; p < persist::kRankingEntries; ++p)
            if (name == base(persist::rankingPath(p, k))) return k;
        for (int s = 0; s < persist::kReplaySlots; ++s)
            if (name == base(persist::replayPath(s, k))) return k;
    }
    // Only the first "stage" in the name counts, and only the one character after it. In
    // "stage3.rec" it is found at 0, the character at 5 is '3', and the result is 2. The length
    // test keeps a name that ends in "stage" from being read past its end.
    const std::size_t at = name.find("stage");
    if (at != std::string::npos && at + 5 < name.size() && name[at + 5] >= '1' &&
        name[at + 5] < '1' + persist::kRecordStages)
        return name[at + 5] - '1';
    return -1;
}

// The records of a record file or a bundle; false, with the reason printed, when the file cannot be used.
bool collectRecords(const std::string& path, int stageOption, std::vector<Replayable>& out) {
    // Appends to `out` instead of replacing it, so that replayCommand can gather the records of
    // several files in one list.
    std::vector<std::uint8_t> content;
    persist::SaveHeader header;
    if (!decodeFile(path.c_str(), content, header)) return false;
    // The suffix alone decides whether the decoded content is read as a bundle or as a single
    // record.
    if (std::filesystem::path(path).extension() == persist::kBundleSuffix) {
        persist::BundleLayout layout;
        std::string problem;
        if (!persist::readBundleLayout(content, layout, problem)) {
            std::fprintf(stderr, "velnor-replay: %s: damaged bundle: %s\n", path.c_str(), problem.c_str());
            return false;
        }
        // An entry's position in the bundle is its stage, so neither --stage nor the file name
        // plays a part here. Stages without a record are skipped, and the rest come out in stage
        // order.
        for (int k = 0; k < persist::kBundleEntries; ++k) {
            const persist::BundleEntry& e = layout.entries[static_cast<std::size_t>(k)];
            if (!e.present()) continue;
            // Offset and size refer to the decoded content, not to the coded file on disk.
            out.push_back({path + " stage " + std::to_string(k + 1),
                           k,
                           {content.begin() + e.offset, content.begin() + e.offset + e.size}});
        }
        return true;
    }
    // An explicit --stage wins over the name. When it is given with a folder, it applies to every
    // single-record file in it.
    const int stage = stageOption >= 0 ? stageOption : stageFromName(path);
    if (stage < 0) {
        std::fprintf(stderr, "velnor-replay: %s: which stage it records is not in its name; give --stage K\n",
                     path.c_str());
        return false;
    }
    out.push_back({path + " stage " + std::to_string(stage + 1), stage, std::move(content)});
    return true;
}

// The files to replay: FILE itself, or the record files and bundles of FOLDER by name.
std::vector<std::string> replayFiles(const std::string& target) {
    // Whatever is not a folder is returned as it stands; a path that does not exist is reported
    // later, when decodeFile fails to read it.
    if (!kit::folderExists(target)) return {target};
    std::vector<std::string> files;
    for (const char* suffix : {".bin", ".rec", persist::kBundleSuffix})
        for (const std::string& name : kit::listFiles(target, suffix)) files.push_back(target + "/" + name);
    // The listings come one suffix after another; sorting merges them into a single order by name,
    // so repeated runs meet the files, and the first desync, in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// A scratch folder (save/ is written there as a replay plays), a headless window and the archive.
class ReplayRoom {
public:
    explicit ReplayRoom(const std::string& archive) {
        // The process id in the name keeps runs that go on at the same time out of each other's
        // files.
        scratch_ =
            std::filesystem::temp_directory_path() / ("velnor-replay-" + std::to_string(static_cast<long>(::getpid())));
        std::error_code ec;
        std::filesystem::create_directories(scratch_ / "save" / "temp", ec);
        // Remembered before the folder changes, since the destructor has to go back there.
        home_ = std::filesystem::current_path();
        // From here on relative paths point into the scratch folder, which keeps the user's save/
        // untouched. If it cannot be entered, open_ stays false and no window is opened.
        std::filesystem::current_path(scratch_, ec);
        if (ec) return;
        // The last argument 0 keeps a driver the user has already chosen. These variables must be
        // set before the window is opened, because SDL reads them when it starts up.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The current folder has already changed, so the path must be absolute; replayCommand
        // takes care of that.
        render::setArchivePath(archive);
        kit::ScreenMode mode;
        mode.renderer = "software";
        open_ = kit::openWindow("velnor-replay", mode);
    }
    ~ReplayRoom() {
        // Game objects, scenes and media are let go before the window they were used with is
        // closed.
        play::playRoot.reset();
        scene::resetSceneManager();
        render::releaseAllMedia();
        kit::closeWindow();
        std::error_code ec;
        // The process leaves the scratch folder before deleting it; otherwise it would be left
        // standing in a folder that no longer exists.
        std::filesystem::current_path(home_, ec);
        std::filesystem::remove_all(scratch_, ec);
    }
    // A copy would run the teardown twice and delete the scratch folder while the other one still
    // uses it.
    ReplayRoom(const ReplayRoom&) = delete;
    ReplayRoom& operator=(const ReplayRoom&) = delete;
    bool open() const { return open_; }

private:
    std::filesystem::path scratch_, home_;
    bool open_ = false;
};

struct ReplayOutcome {
    // Counts the steps after which GAME MAIN was still running; the step that ends the replay is
    // not included.
    int frames = 0;
    // The frame at which the key player noticed a difference from the recording, or -1 when it
    // noticed none.
    std::int64_t divergedAt = -1;
};

// Plays one record as a stage replay, GAME MAIN alone, until it hands on; with shotDir, every `every`-th
// frame is drawn and saved there.
ReplayOutcome replayRecord(const Replayable& r, const std::string& shotDir, int every) {
    // The game loads a replay from its save files, so the record is coded again and stored as the
    // last play of its stage. The path is relative, which is why a ReplayRoom must be open:
    // otherwise this would overwrite the user's own last play.
    if (persist::writeSaveFile(persist::lastPlayPath(r.stage), r.content.data(), r.content.size()) !=
        persist::SaveFile::kOk)
        return {0, 0};
    // A copy of the scene table, made on the first call and reused, in which only GAME_MAIN keeps
    // its handlers. When the game moves on to another scene nothing runs there, and the loop below
    // sees the change and stops.
    static const auto table = [] {
        auto rows = scene::sceneTable;
        for (auto& row : rows)
            if (&row != &rows[scene::GAME_MAIN]) row.enter = row.update = row.leave = nullptr;
        return rows;
    }();
    // Several records are replayed in one process, so objects, scenes, input and fade are put back
    // to their initial state first; anything left from the previous record could make this one run
    // differently.
    play::playRoot.reset();
    scene::resetSceneManager();
    scene::installSceneTable(table.data(), scene::kSceneCount);
    input::padInput = {};
    stage::screenFade = {};
    play::resetForNewGame();
    // These fields are set after resetForNewGame, so that the reset cannot undo them, and before
    // the jump, so that GAME MAIN finds them when it starts.
    play::gmPlayState.playMode = play::kPlayStageReplay;
    play::gmPlayState.replaySource = 3;  // the last play
    play::gmPlayState.stageNo = static_cast<std::int8_t>(r.stage);
    scene::jumpToScene(scene::GAME_MAIN);
    ReplayOutcome out;
    // The limit is 60 * 60 * 15 = 54000 steps. It guarantees an end even if the game never leaves
    // GAME MAIN.
    for (int i = 0; i < kFrameLimit; ++i) {
        // Decided before the step, so the file number is the count of frames before it: with
        // `every` 60 these are 0, 60, 120 and so on. For verify the empty shotDir ends the test
        // early, so `every`, which is 0 there, never becomes a divisor.
        const bool shoot = !shotDir.empty() && out.frames % every == 0;
        scene::stepScenes();
        if (shoot) {
            stage::drawFade();
            kit::clearScreen();
            render::renderDrawList();
            kit::presentFrame();
            char name[32];
            // The leading slash joins the name to shotDir: stage index 1 at frame 120 gives
            // "/stage2_000120.png". The zeros make the files sort in playing order.
            std::snprintf(name, sizeof name, "/stage%d_%06d.png", r.stage + 1, out.frames);
            if (!kit::saveScreenshot((shotDir + name).c_str()))
                std::fprintf(stderr, "velnor-replay: cannot write %s%s\n", shotDir.c_str(), name);
        } else {
            // Frames that are not saved still queue their drawing; it is thrown away so that it
            // does not pile up until the next saved frame.
            render::discardDrawList();
        }
        // The replay ends when the game has switched scenes or the GAME MAIN task is gone.
        if (scene::currentScene() != scene::GAME_MAIN || !play::gameMainTask()) break;
        ++out.frames;
    }
    // Read only once the replay is over. A divergence does not stop the loop, so a replay that has
    // lost sync still plays to its end or to the limit.
    out.divergedAt = input::keyPlayer.divergedAt();
    return out;
}

// The options shared by verify and frames; the rest of the arguments are left in `rest`.
struct ReplayOptions {
    // Relative to the folder the tool was started in; replayCommand makes it absolute before the
    // scratch folder is entered.
    std::string archive = "data/data.bin";
    int stage = -1;
    // 0 means not given. main relies on this: verify accepts only 0 and frames only a positive
    // number.
    int every = 0;
    std::vector<std::string> rest;
};

bool parseReplayOptions(int argc, char** argv, ReplayOptions& o) {
    // Starts at 2, after the program name and the command. Options and plain arguments may be
    // mixed in any order.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that comes last, with no value after it, fails this test and is refused by the
        // "--" branch below.
        if ((a == "--archive" || a == "--stage" || a == "--every") && i + 1 < argc) {
            const char* v = argv[++i];
            if (a == "--archive") {
                o.archive = v;
            } else if (a == "--stage") {
                if (!numberArg(v, 1, persist::kRecordStages, o.stage)) return false;
                // The user's 1..5 becomes the index 0..4 that the rest of the code uses; this also
                // keeps a given stage distinct from the -1 that means none.
                --o.stage;
            } else if (!numberArg(v, 1, 1 << 24, o.every)) {
                return false;
            }
        } else if (a.rfind("--", 0) == 0) {
            // Unknown options are errors, not file names. A file whose name starts with "--" can
            // be given as "./--name".
            return false;
        } else {
            o.rest.push_back(a);
        }
    }
    return true;
}

// verify (shotDir empty) and frames: replays every record of the target.
int replayCommand(const ReplayOptions& o, const std::string& target, const std::string& shotDir) {
    if (!kit::fileExists(o.archive)) {
        std::fprintf(stderr, "velnor-replay: the data archive %s is missing; give --archive FILE\n", o.archive.c_str());
        return kExitBad;
    }
    std::vector<Replayable> records;
    // All records are gathered and then checked before anything is played, so one unusable file in
    // a folder ends the command before the first replay.
    for (const std::string& file : replayFiles(target))
        if (!collectRecords(file, o.stage, records)) return kExitBad;
    if (records.empty()) {
        std::fprintf(stderr, "velnor-replay: %s holds no record\n", target.c_str());
        return kExitBad;
    }
    for (const Replayable& r : records) {
        persist::stageRecord record;
        (void)persist::recordFromContent(r.content, record);
        const std::string problem = recordProblem(r.content, record);
        if (!problem.empty()) {
            std::fprintf(stderr, "velnor-replay: %s: %s\n", r.label.c_str(), problem.c_str());
            return kExitBad;
        }
    }
    std::error_code ec;
    // Both paths are resolved here, because building the ReplayRoom changes the current folder and
    // relative ones would then point into the scratch folder.
    const std::string archive = std::filesystem::absolute(o.archive, ec).string();
    // An empty shotDir has to stay empty, since replayRecord takes that to mean that no pictures
    // are wanted.
    const std::string shots = shotDir.empty() ? shotDir : std::filesystem::absolute(shotDir, ec).string();
    // create_directories also returns false when the folder already exists, so only a false result
    // together with an error counts as a failure.
    if (!shots.empty() && !std::filesystem::create_directories(shots, ec) && ec) {
        std::fprintf(stderr, "velnor-replay: cannot create %s\n", shots.c_str());
        return kExitBad;
    }
    // One room serves all records. Its destructor restores the folder and removes the scratch
    // files on each return below, including the one for a desync.
    ReplayRoom room(archive);
    if (!room.open()) {
        std::fputs("velnor-replay: no headless window can be opened\n", stderr);
        return kExitBad;
    }
    for (const Replayable& r : records) {
        const ReplayOutcome out = replayRecord(r, shots, o.every);
        if (out.divergedAt >= 0) {
            std::printf("%s: desync at frame %lld (state check differs)\n", r.label.c_str(),
                        static_cast<long long>(out.divergedAt));
            return kExitBad;
        }
        std::printf("%s: ok %d frames\n", r.label.c_str(), out.frames);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // The game's log is in Japanese and belongs to the game's folder: it is dropped unless asked for, except
    // for export and import, whose reasons for failing are its lines.
    const char* logPath = std::getenv("VELNOR_LOG");
    const bool bundles = command == "export" || command == "import";
    // Set before any command runs, so that no log line gets out first. VELNOR_LOG takes precedence
    // for every command, export and import included.
    app::setLogPath(logPath ? logPath : bundles ? "/dev/stderr" : "/dev/null");
    // Each command needs its exact number of arguments. Whatever matches none of these lines, an
    // unknown command included, falls through to usage() at the end.
    if (command == "info" && argc == 3) return info(argv[2]);
    if (command == "dump" && argc == 3) return dump(argv[2], false);
    // --force is recognised only in front of the file name.
    if (command == "dump" && argc == 4 && std::strcmp(argv[2], "--force") == 0) return dump(argv[3], true);
    if (command == "pack" && argc == 4) return pack(argv[2], argv[3]);
    if (command == "check" && argc == 3) return check(argv[2]);
    if (command == "export" && argc == 5) return exportCommand(argv[2], argv[3], argv[4]);
    if (command == "import" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "--replace") == 0)))
        return importCommand(argv[2], argv[3], argc == 5);
    ReplayOptions options;
    // The && chain parses the options only for the command that was named, so `options` still
    // holds its defaults when the frames line is reached with that command. An --every given to
    // verify is refused as wrong usage.
    if (command == "verify" && parseReplayOptions(argc, argv, options) && options.rest.size() == 1 &&
        options.every == 0)
        return replayCommand(options, options.rest[0], {});
    if (command == "frames" && parseReplayOptions(argc, argv, options) && options.rest.size() == 2 && options.every > 0)
        return replayCommand(options, options.rest[0], options.rest[1]);
    return usage();
}
