// Saving onto a full disk or into a folder that cannot be written: every thing the game saves (settings, key
// assignment, last play and stage best, ranking, replay slot, export, layer editor file) fails with a line in
// the log, leaves every file of the save folder exactly as it was, and works again once there is room.
//
// The full disk is the kernel's own: every temporary file the savers write through is a link to /dev/full, so
// writing it fails with "no space left on device". The read-only folder is a folder without write permission;
// root ignores that, so there the saver runs in a child process under the unprivileged user "nobody".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/settings.hpp"
#include "editor/bg_edit_state.hpp"
#include "input/button_config.hpp"
#include "input/game_input.hpp"
#include "input/key_player.hpp"
#include "kit/clock.hpp"
#include "kit/files.hpp"
#include "persist/bundle.hpp"
#include "persist/records.hpp"
#include "persist/stage_record.hpp"
#include "play/stage_records.hpp"
#include "support/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<unsigned char>>;

constexpr const char* kFolders[] = {"save",           "save/temp",   "save/ranking", "save/replay",
                                    "save/stagebest", "save/import", "save/export",  "bgedit"};
constexpr int kSlot = 2;

// Every file below the save and editor folders with its bytes.
Files savedFiles() {
    Files files;
    for (const char* top : {"save", "bgedit"}) {
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file() && !entry.is_symlink()) continue;
            std::vector<unsigned char> bytes;
            if (entry.is_regular_file()) (void)kit::readWholeFile(entry.path().string(), bytes);
            files[entry.path().string()] = bytes;
        }
    }
    return files;
}

// The files that differ between two listings, by name.
std::string changedFiles(const Files& now, const Files& before) {
    std::string changed;
    for (const auto& [path, bytes] : now) {
        const auto old = before.find(path);
        if (old == before.end())
            changed += path + " (new) ";
        else if (old->second != bytes)
            changed += path + " (changed) ";
    }
    for (const auto& [path, bytes] : before)
        if (!now.count(path)) changed += path + " (gone) ";
    return changed;
}

// One stage of a run: its key stream recorded and its records written as the game main task's tear-down does.
void playStage(int stage, std::uint32_t score) {
    persist::stageRecord start;
    start.life = 3;
    input::keyPlayer.startRecording(score, start);
    input::InputWords last{};
    for (std::uint32_t f = 0; f < 300; ++f) last = input::keyPlayer.recordLiveFrame((f / 9) % 2 ? 0x10 : 0x1, last);
    play::writeStageRecords(stage, score);
}

// What the game saves, one case each: the save done with the values of run n (1 the first, 2 the one that meets
// the failure), true when it reports success; and the log line its failure leaves.
struct SaveCase {
    const char* name;
    std::function<bool(int run)> save;
    const char* logged;
};

persist::StageScores scoresOf(int run) { return {100u * static_cast<std::uint32_t>(run), 50, 0, 0, 0}; }

const std::vector<SaveCase>& saveCases() {
    static const std::vector<SaveCase> cases = {
        {"settings",
         [](int run) {
             app::sysSettings = app::SettingsRecord{};
             app::sysSettings.seVolume = 10 * run;
             app::SettingFileIF file;
             return file.saveSettings();
         },
         "the settings cannot be written to save/settings.txt"},
        {"key assignment",
         [](int run) {
             return input::saveButtonConfig({run, 2, 3, 4, 5, 6, 7});
         },
         "the key assignment cannot be written to save/button.txt"},
        {"last play and stage best",
         [](int run) {
             playStage(0, 100u * static_cast<std::uint32_t>(run));
             persist::stageRecord r;
             return persist::readRecordFile(persist::lastPlayPath(0), r) == persist::RecordRead::ok &&
                    r.stageScore == 100u * static_cast<std::uint32_t>(run);
         },
         "the last play of stage 0 cannot be written"},
        {"ranking",
         [](int run) {
             return persist::results.registerRanking("RUN" + std::to_string(run), scoresOf(run)) !=
                    persist::kNoRankPosition;
         },
         "the run is not ranked"},
        {"replay slot", [](int run) { return persist::results.saveReplay(kSlot, "RUN" + std::to_string(run)); },
         "cannot be written"},
        {"export",
         [](int run) {
             return !persist::exportBundle(persist::replayBundlePaths(kSlot), "EXPORT" + std::to_string(run)).empty();
         },
         "cannot be written"},
        {"layer editor file",
         [](int run) {
             editor::EditorState s = editor::freshEditor();
             s.editLayers.resize(static_cast<std::size_t>(run), editor::newLayer());
             return editor::saveEditFile(s) == "SAVE SUCCEED";
         },
         "SAVE FAILED bgedit/stg00.dat"},
    };
    return cases;
}

class SaveFailures : public ::testing::Test {
protected:
    void SetUp() override {
        app::setLogPath("AppLog.txt");
        for (const char* f : kFolders) ASSERT_TRUE(kit::makeFolder(f)) << f;
        persist::results = persist::gmResult{};
        // A first session: everything saved once, so that each save below has an old file to keep.
        for (const SaveCase& c : saveCases()) ASSERT_TRUE(c.save(1)) << c.name;
        playStage(1, 50);
        ASSERT_TRUE(persist::results.saveReplay(kSlot, "RUN1"));
        before = savedFiles();
    }
    void TearDown() override {
        for (const char* f : kFolders) ::chmod(f, 0755);
        input::keyMasks = input::defaultKeyMasks();
        app::sysSettings = app::SettingsRecord{};
        persist::results = persist::gmResult{};
        app::setLogPath("AppLog.txt");
    }
    std::string logSince(std::size_t size) {
        const std::string text = testing_support::readText("AppLog.txt");
        return text.size() > size ? text.substr(size) : std::string();
    }

    testing_support::ScratchDir scratch;
    Files before;
};

// Every temporary file a saver may write through (and the export names of the next seconds) is a link to
// /dev/full; afterwards the links that are left are removed.
class FullDisk {
public:
    FullDisk() {
        std::vector<std::string> targets = {app::kSettingsPath, input::kButtonConfigPath, editor::editFilePath(0)};
        for (int k = 0; k < persist::kRecordStages; ++k) {
            targets.push_back(persist::lastPlayPath(k));
            targets.push_back(persist::stageBestPath(k));
            targets.push_back(persist::replayPath(kSlot, k));
            for (int p = 0; p < persist::kRankingEntries; ++p) targets.push_back(persist::rankingPath(p, k));
        }
        const std::time_t now = std::time(nullptr);
        for (std::time_t t = now; t < now + 5; ++t) {
            std::tm local{};
            localtime_r(&t, &local);
            char name[128];
            std::strftime(name, sizeof name, "save/export/sn_%Y%m%d_%H%M%S.rep", &local);
            targets.push_back(name);
        }
        for (const std::string& t : targets) {
            links_.push_back(t + ".tmp");
            fs::create_symlink("/dev/full", links_.back());
        }
    }
    ~FullDisk() {
        for (const std::string& l : links_) {
            std::error_code ec;
            fs::remove(l, ec);
        }
    }

private:
    std::vector<std::string> links_;
};

// Runs check with the save folders unwritable: directly when the process is not root, else in a child under
// the user nobody. Returns what check found wrong.
std::string inReadOnlyFolders(const std::function<std::string()>& check) {
    for (const char* f : kFolders) ::chmod(f, 0555);
    if (::geteuid() != 0) return check();
    ::chmod(".", 0755);
    if (!kit::fileExists("AppLog.txt")) testing_support::writeText("AppLog.txt", "");
    ::chmod("AppLog.txt", 0666);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        std::string found;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            found = "cannot become nobody";
        else
            found = check();
        if (::write(pipeEnds[1], found.data(), found.size()) < 0) found.clear();
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string found;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        found.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) found += " (the child stopped with status " + std::to_string(status) + ")";
    return found;
}

// The save of run 2 under the failure: it reports failure, logs, and no file changed.
std::string failsCleanly(const SaveCase& c, std::size_t logSize,
                         const std::function<std::string(std::size_t)>& logSince) {
    std::string found;
    if (c.save(2)) found += "it reported success; ";
    const std::string log = logSince(logSize);
    if (log.find(c.logged) == std::string::npos)
        found += "no log line \"" + std::string(c.logged) + "\" in: " + log + "; ";
    return found;
}

TEST_F(SaveFailures, OnAFullDiskEverySaveFailsWithALogLineAndLeavesEveryFileAsItWas) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const SaveCase& c : saveCases()) {
        const std::size_t logSize = testing_support::readText("AppLog.txt").size();
        std::string found;
        {
            FullDisk full;
            found = failsCleanly(c, logSize, [&](std::size_t s) { return logSince(s); });
        }
        EXPECT_EQ(found, "") << c.name;
        EXPECT_EQ(changedFiles(savedFiles(), before), "") << c.name;
        // The game goes on: with room again the same save works.
        EXPECT_TRUE(c.save(2)) << c.name;
        before = savedFiles();
    }
}

TEST_F(SaveFailures, InAFolderThatCannotBeWrittenEverySaveFailsWithALogLineAndLeavesEveryFileAsItWas) {
    for (const SaveCase& c : saveCases()) {
        const std::size_t logSize = testing_support::readText("AppLog.txt").size();
        const std::string found = inReadOnlyFolders([&] {
            std::string f = failsCleanly(c, logSize, [&](std::size_t s) { return logSince(s); });
            f += changedFiles(savedFiles(), before);
            return f;
        });
        for (const char* f : kFolders) ::chmod(f, 0755);
        EXPECT_EQ(found, "") << c.name;
        EXPECT_EQ(changedFiles(savedFiles(), before), "") << c.name;
        EXPECT_TRUE(c.save(2)) << c.name;
        before = savedFiles();
    }
}

}  // namespace
