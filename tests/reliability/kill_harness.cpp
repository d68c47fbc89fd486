// Kill at any moment: a scripted run of the game's own saving code, killed with SIGKILL at seeded random
// moments, and after every kill a check that every save file holds either what it held before or what the run
// was writing, whole, and that the game starts on the folder.
//
// velnor-kill-harness [--runs N] [--seed S] [--max-ms M] [--folder DIR] [--game BIN] [--game-every K]
//   Runs N kills (default 8) in one run folder (a fresh one below the temporary folder unless --folder names
//   one), each after a random delay of up to M milliseconds (default 400) from the start of a writer. With
//   --game the game BIN (with the archive of its build tree) is started headless on the folder after every K-th kill
//   (default every kill) and must come up without moving a record aside or logging a damaged file. Prints one line per
//   kill and a summary; exits 1 when any check failed.
// velnor-kill-harness --sweep [--folder DIR]
//   Kills at every moment a file changes instead: a folder holding two whole generations is copied, and a
//   writer of the third is killed right before its first, second, ... rename or deletion, until one gets
//   through the whole generation; every copy is checked as above.
// velnor-kill-harness --save-into DIR G [LOG]
//   Writes generation G once in DIR (made if missing), as the writer does, and prints the lines the save
//   logged (into LOG when given, else into DIR); with --check DIR LO HI then, every save file must be whole and of a
//   generation from LO to HI.
// velnor-kill-harness --write DIR FIRST [DIE_AT]
//   The writer: in DIR, generation after generation from FIRST on, until it is killed, it saves what a player's
//   session saves: the settings, the key assignment, a run of three stages (last play and stage bests), a
//   ranking entry, a replay slot and an export of that slot. Every value written is made from the generation
//   number, so that the checker can tell which generation a file comes from. It writes "B g" to its standard
//   output before generation g and "D g" once every file of it is written. With DIE_AT it writes generation FIRST
//   alone and kills itself right before the DIE_AT-th rename or deletion of it (a larger number: it ends).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "core/settings.hpp"
#include "input/button_config.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "persist/bundle.hpp"
#include "persist/records.hpp"
#include "persist/save_file.hpp"
#include "persist/stage_record.hpp"
#include "play/stage_records.hpp"

namespace fs = std::filesystem;

// The moments a file changes: every rename and deletion of the writer goes through these, and the writer with a
// DIE_AT dies right before the one it was told.
namespace {
long dieAt = -1;
long fileChanges = 0;
void beforeFileChange() {
    if (dieAt > 0 && ++fileChanges == dieAt) ::kill(::getpid(), SIGKILL);
}
template <typename Fn>
Fn realFunction(const char* name) {
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto real = realFunction<int (*)(const char*, const char*)>("rename");
    beforeFileChange();
    return real(from, to);
}
extern "C" int remove(const char* path) {
    static const auto real = realFunction<int (*)(const char*)>("remove");
    beforeFileChange();
    return real(path);
}
extern "C" int unlink(const char* path) {
    static const auto real = realFunction<int (*)(const char*)>("unlink");
    beforeFileChange();
    return real(path);
}

namespace {

constexpr int kStages = 3;      // the scripted run plays three stages
constexpr int kReplaySlot = 1;  // and is kept in this slot
constexpr const char* kSaveFolders[] = {"save",           "save/temp",   "save/ranking", "save/replay",
                                        "save/stagebest", "save/import", "save/export"};

// --- what generation g writes ---

app::SettingsRecord settingsFor(std::uint32_t g) {
    app::SettingsRecord s;
    s.seVolume = static_cast<std::int32_t>(g % 256);
    s.bgmVolume = static_cast<std::int32_t>((g / 256) % 256);
    s.voVolume = static_cast<std::int32_t>((g * 7) % 256);
    s.tutorial = (g & 1) != 0;
    return s;
}

std::array<int, input::kAssignableCount> buttonsFor(std::uint32_t g) {
    std::array<int, input::kAssignableCount> b{};
    std::uint32_t v = g;
    for (int& n : b) {
        n = static_cast<int>(v % 8) + 1;
        v = v / 8 + g;
    }
    return b;
}

std::uint32_t scoreFor(std::uint32_t g, int stage) { return g * 10 + static_cast<std::uint32_t>(stage); }
std::string titleFor(std::uint32_t g) {
    char title[16];
    std::snprintf(title, sizeof title, "G%u", g);
    return title;
}

void say(const char* what, std::uint32_t g) {
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%s %u\n", what, g);
    if (::write(1, line, static_cast<std::size_t>(n)) != n) std::_Exit(3);
}

void writeGeneration(std::uint32_t g) {
    app::sysSettings = settingsFor(g);
    app::SettingFileIF settings;
    if (!settings.saveSettings()) app::appLog("harness: the settings cannot be written");
    if (!input::saveButtonConfig(buttonsFor(g))) app::appLog("harness: the key assignment cannot be written");

    persist::StageScores scores{};
    std::uint32_t carried = 0;
    for (int k = 0; k < kStages; ++k) {
        persist::stageRecord start;
        start.carriedScore = carried;
        start.life = 3;
        input::keyPlayer.startRecording(g * 31 + static_cast<std::uint32_t>(k), start);
        // A stage's worth of input: runs of held buttons that change every few frames.
        input::InputWords last{};
        for (std::uint32_t f = 0; f < 600 + g % 97; ++f) {
            const std::uint32_t held = ((f / 7 + g) % 5 == 0) ? 0u : (1u << ((f / 11 + k) % 8));
            last = input::keyPlayer.recordLiveFrame(held, last);
        }
        scores[static_cast<std::size_t>(k)] = scoreFor(g, k);
        play::writeStageRecords(k, scoreFor(g, k));
        carried += scoreFor(g, k);
    }
    (void)persist::results.registerRanking(titleFor(g), scores);
    if (!persist::results.saveReplay(kReplaySlot, titleFor(g))) app::appLog("harness: the replay cannot be saved");
    if (persist::exportBundle(persist::replayBundlePaths(kReplaySlot), titleFor(g)).empty())
        app::appLog("harness: the export cannot be written");
}

[[noreturn]] void runWriter(const std::string& folder, std::uint32_t first, long dieAtChange) {
    fs::current_path(folder);
    app::setLogPath("harness-log.txt");
    for (const char* f : kSaveFolders)
        if (!kit::folderExists(f)) (void)kit::makeFolder(f);
    (void)persist::results.loadAll();
    for (std::uint32_t g = first;; ++g) {
        say("B", g);
        dieAt = dieAtChange;
        writeGeneration(g);
        dieAt = -1;
        say("D", g);
        if (dieAtChange > 0) std::exit(0);
    }
}

// --- the check ---

struct Check {
    std::vector<std::string> problems;
    void fail(std::string text) { problems.push_back(std::move(text)); }
};

// The generations a file may come from: any from the last one written whole (lo; 0 = nothing yet, in which case
// the file may also be absent) to the last one begun (hi).
struct Span {
    std::uint32_t lo = 0, hi = 0;
    bool mayBeAbsent() const { return lo == 0; }
    bool holds(std::uint32_t g) const { return g >= std::max<std::uint32_t>(lo, 1) && g <= hi; }
};

std::vector<unsigned char> bytesOf(const std::string& path) {
    std::vector<unsigned char> b;
    if (!kit::readWholeFile(path, b)) b.clear();
    return b;
}

// A file whose whole bytes must be what one generation of the span writes.
template <typename Expected>
void checkTextFile(Check& c, const Span& span, const std::string& path, Expected expected) {
    if (!kit::fileExists(path)) {
        if (!span.mayBeAbsent()) c.fail(path + " is missing");
        return;
    }
    const std::vector<unsigned char> got = bytesOf(path);
    for (std::uint32_t g = std::max<std::uint32_t>(span.lo, 1); g <= span.hi; ++g)
        if (got == expected(g)) return;
    c.fail(path + " (" + std::to_string(got.size()) + " bytes) is no generation's whole file");
}

// A record file: readable, with the stage's score (and, when asked, the title) of one generation of the span.
void checkRecord(Check& c, const Span& span, const std::string& path, int stage, bool titled) {
    persist::stageRecord r;
    switch (persist::readRecordFile(path, r)) {
        case persist::RecordRead::absent:
            if (!span.mayBeAbsent()) c.fail(path + " is missing");
            return;
        case persist::RecordRead::damaged:
            c.fail(path + " is damaged");
            return;
        case persist::RecordRead::ok:
            break;
    }
    const std::uint32_t g = r.stageScore / 10;
    if (r.stageScore % 10 != static_cast<std::uint32_t>(stage) || !span.holds(g)) {
        c.fail(path + " holds score " + std::to_string(r.stageScore) + ", of no generation from " +
               std::to_string(span.lo) + " to " + std::to_string(span.hi));
        return;
    }
    if (titled && std::string(r.title.data(), strnlen(r.title.data(), r.title.size())) != titleFor(g))
        c.fail(path + " has a title that is not its generation's");
}

std::vector<std::string> checkFolder(const std::string& folder, const Span& span) {
    Check c;
    const fs::path back = fs::current_path();
    fs::current_path(folder);
    // The expected key file is written by the game's own writer, outside the folder (which may be full).
    const std::string expectDir =
        (fs::temp_directory_path() / ("velnor-expect-" + std::to_string(::getpid()))).string();
    fs::create_directories(expectDir);
    checkTextFile(c, span, app::kSettingsPath, [](std::uint32_t g) {
        const std::string t = app::settingsText(settingsFor(g), {});
        return std::vector<unsigned char>(t.begin(), t.end());
    });
    checkTextFile(c, span, input::kButtonConfigPath, [&](std::uint32_t g) {
        const std::string path = expectDir + "/button.txt";
        if (!input::saveButtonConfig(buttonsFor(g), path)) return std::vector<unsigned char>{};
        return bytesOf(path);
    });
    for (int k = 0; k < kStages; ++k) {
        checkRecord(c, span, persist::lastPlayPath(k), k, false);
        checkRecord(c, span, persist::stageBestPath(k), k, false);
        checkRecord(c, span, persist::replayPath(kReplaySlot, k), k, true);
        checkRecord(c, span, persist::rankingPath(0, k), k, false);
    }
    // The lower ranking places hold earlier generations; each file is whole.
    for (int p = 1; p < persist::kRankingEntries; ++p) {
        for (int k = 0; k < persist::kRecordStages; ++k) {
            persist::stageRecord r;
            if (persist::readRecordFile(persist::rankingPath(p, k), r) == persist::RecordRead::damaged)
                c.fail(persist::rankingPath(p, k) + " is damaged");
        }
    }
    for (const std::string& name : kit::listFiles(persist::kExportFolder, persist::kBundleSuffix)) {
        const std::string path = std::string(persist::kExportFolder) + "/" + name;
        persist::SaveFile bundle;
        persist::BundleLayout layout;
        std::string problem;
        if (bundle.openRead(path) != persist::SaveFile::kOk)
            c.fail(path + " cannot be read");
        else if (!persist::readBundleLayout(bundle.data(), layout, problem))
            c.fail(path + " is damaged: " + problem);
    }
    fs::remove_all(expectDir);

    // The game starts on it: the start-up readers find nothing to move aside.
    app::SettingFileIF settings;
    if (kit::fileExists(app::kSettingsPath) && !settings.loadSettings()) c.fail("the settings cannot be loaded");
    if (kit::fileExists(input::kButtonConfigPath) && !input::loadButtonConfig())
        c.fail("the key assignment cannot be loaded");
    persist::gmResult start;
    if (const int aside = start.loadAll(); aside != 0)
        c.fail("start-up moved " + std::to_string(aside) + " damaged records aside");
    fs::current_path(back);
    return c.problems;
}

// Starts the game headless in folder for a moment and reads its log: it must not have found a damaged file.
std::vector<std::string> startGame(const std::string& game, const std::string& folder) {
    std::vector<std::string> problems;
    // The archive the game was built with, beside the game in its build tree.
    const fs::path archive = fs::path(game).parent_path() / "data" / "data.bin";
    std::error_code ec;
    fs::create_directories(fs::path(folder) / "data", ec);
    if (!fs::exists(fs::path(folder) / "data" / "data.bin"))
        fs::create_symlink(archive, fs::path(folder) / "data" / "data.bin", ec);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) std::_Exit(126);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(game.c_str(), game.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
        problems.push_back("the game stopped by itself on the folder (status " + std::to_string(status) + ")");
    } else {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            problems.push_back("the game did not close cleanly (status " + std::to_string(status) + ")");
    }
    const std::vector<unsigned char> log = bytesOf(folder + "/AppLog.txt");
    const std::string text(log.begin(), log.end());
    for (const char* bad : {"cannot be read", "damaged", "FAILED"})
        if (text.find(bad) != std::string::npos)
            problems.push_back(std::string("the game's log says \"") + bad + "\": " + text);
    return problems;
}

// Starts the writer on folder from generation first; its standard output comes through the returned pipe end.
pid_t startWriter(const char* self, const std::string& folder, std::uint32_t first, long dieAtChange, int& output) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const std::string firstText = std::to_string(first), dieText = std::to_string(dieAtChange);
        ::execl(self, self, "--write", folder.c_str(), firstText.c_str(), dieText.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    output = out[0];
    return pid;
}

// Reads what the writer said until it ended: the last generation begun and the last one done.
void readWriter(int output, std::uint32_t& begun, std::uint32_t& done) {
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(output, buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(output);
    begun = done = 0;
    for (std::size_t at = 0; at < said.size();) {
        const std::size_t end = said.find('\n', at);
        if (end == std::string::npos) break;
        unsigned g = 0;
        char what = 0;
        if (std::sscanf(said.c_str() + at, "%c %u", &what, &g) == 2) (what == 'B' ? begun : done) = g;
        at = end + 1;
    }
}

int runSweep(std::string folder, const char* self) {
    const bool scratch = folder.empty();
    if (scratch) {
        char name[] = "/tmp/velnor-sweep-XXXXXX";
        if (!::mkdtemp(name)) return 2;
        folder = name;
    }
    const std::string base = folder + "/base", trial = folder + "/trial";
    fs::create_directories(base);
    for (std::uint32_t g = 1; g <= 2; ++g) {
        int output = -1;
        const pid_t pid = startWriter(self, base, g, 1000000, output);
        std::uint32_t begun = 0, done = 0;
        readWriter(output, begun, done);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (done != g) {
            std::printf("sweep: the writer did not write generation %u whole\n", g);
            return 2;
        }
    }
    int failed = 0, kills = 0;
    for (long at = 1;; ++at) {
        fs::remove_all(trial);
        fs::copy(base, trial, fs::copy_options::recursive);
        int output = -1;
        const pid_t pid = startWriter(self, trial, 3, at, output);
        std::uint32_t begun = 0, done = 0;
        readWriter(output, begun, done);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        const Span span{done == 3 ? 3u : 2u, 3};
        const std::vector<std::string> problems = checkFolder(trial, span);
        if (!problems.empty()) {
            ++failed;
            std::printf("sweep: killed before file change %ld of generation 3: FAILED\n", at);
            for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
        }
        if (!killed) break;
        ++kills;
    }
    std::printf("sweep: %d kills, one before every rename and deletion of a generation, then one whole; %d failed\n",
                kills, failed);
    if (scratch && failed == 0) fs::remove_all(folder);
    return failed == 0 ? 0 : 1;
}

int runHarness(int runs, std::uint32_t seed, int maxMs, std::string folder, const std::string& game, int gameEvery,
               const char* self) {
    const bool scratch = folder.empty();
    if (scratch) {
        char name[] = "/tmp/velnor-kill-XXXXXX";
        if (!::mkdtemp(name)) return 2;
        folder = name;
    }
    fs::create_directories(folder);
    folder = fs::canonical(folder).string();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, maxMs * 1000);
    Span span;  // what the folder may hold now
    int failed = 0, generationsDone = 0, killsMidGeneration = 0, gameStarts = 0;
    std::printf("kill harness: %d runs, seed %u, up to %d ms, folder %s\n", runs, seed, maxMs, folder.c_str());
    for (int run = 1; run <= runs; ++run) {
        const std::uint32_t first = span.hi + 1;
        int output = -1;
        const pid_t pid = startWriter(self, folder, first, -1, output);
        if (pid < 0) return 2;
        const int waitUs = delay(random);
        std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::uint32_t begun = 0, done = 0;
        readWriter(output, begun, done);
        if (done > 0) span.lo = done;
        if (begun > 0) span.hi = begun;
        generationsDone += done ? static_cast<int>(done - first + 1) : 0;
        const bool mid = begun != 0 && begun != done;
        killsMidGeneration += mid ? 1 : 0;
        std::vector<std::string> problems = checkFolder(folder, span);
        if (!game.empty() && run % gameEvery == 0) {
            ++gameStarts;
            const std::vector<std::string> more = startGame(game, folder);
            problems.insert(problems.end(), more.begin(), more.end());
        }
        std::printf("kill %3d after %6.1f ms: %s generation %u%s, files of %u..%u: %s\n", run, waitUs / 1000.0,
                    mid ? "inside" : "after", mid ? begun : done, mid ? "" : " (whole)", span.lo, span.hi,
                    problems.empty() ? "ok" : "FAILED");
        for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
        if (!problems.empty()) ++failed;
        std::fflush(stdout);
    }
    std::printf(
        "kill harness: %d kills, %d inside a generation, %d generations written whole, %d game starts, "
        "%d failed\n",
        runs, killsMidGeneration, generationsDone, gameStarts, failed);
    if (scratch && failed == 0) fs::remove_all(folder);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--write") == 0)
        runWriter(argv[2], static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)),
                  argc == 5 ? std::strtol(argv[4], nullptr, 10) : -1);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--save-into") == 0) {
        const std::string logPath = argc == 5 ? fs::absolute(argv[4]).string() : std::string("harness-log.txt");
        fs::create_directories(argv[2]);
        const fs::path back = fs::current_path();
        fs::current_path(argv[2]);
        for (const char* f : kSaveFolders)
            if (!kit::folderExists(f)) (void)kit::makeFolder(f);
        std::error_code ec;
        fs::remove(logPath, ec);
        app::setLogPath(logPath);
        (void)persist::results.loadAll();
        writeGeneration(static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
        std::vector<unsigned char> log = bytesOf(logPath);
        std::fwrite(log.data(), 1, log.size(), stdout);
        fs::current_path(back);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--check") == 0) {
        app::setLogPath("/dev/null");
        const Span span{static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)),
                        static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10))};
        const std::vector<std::string> problems = checkFolder(argv[2], span);
        for (const std::string& p : problems) std::printf("    %s\n", p.c_str());
        std::printf("check of %s for generations %u..%u: %s\n", argv[2], span.lo, span.hi,
                    problems.empty() ? "ok" : "FAILED");
        return problems.empty() ? 0 : 1;
    }
    bool sweep = false;
    int runs = 8, maxMs = 400, gameEvery = 1;
    std::uint32_t seed = 1;
    std::string folder, game;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sweep") {
            sweep = true;
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) {
            std::fprintf(stderr, "velnor-kill-harness: %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--runs")
            runs = std::atoi(v);
        else if (a == "--seed")
            seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        else if (a == "--max-ms")
            maxMs = std::atoi(v);
        else if (a == "--folder")
            folder = v;
        else if (a == "--game")
            game = fs::absolute(v).string();  // it is started in the run folder
        else if (a == "--game-every")
            gameEvery = std::max(1, std::atoi(v));
        else {
            std::fprintf(stderr, "velnor-kill-harness: unknown option %s\n", a.c_str());
            return 2;
        }
        ++i;
    }
    app::setLogPath("/dev/null");
    if (sweep) return runSweep(folder, "/proc/self/exe");
    return runHarness(runs, seed, maxMs, folder, game, gameEvery, "/proc/self/exe");
}
