// velnor-replay: a command-line inspector for the game's coded save files and stage records.
//
//   velnor-replay info FILE      which record of the game the file is (last play, stage best, ranking entry or
//                                replay slot, by its name), the stage record's header and key-stream summary
//   velnor-replay dump FILE      the decoded bytes to standard output
//   velnor-replay pack IN OUT    codes the raw file IN into the container OUT
//   velnor-replay check FILE     exit 0 only when the container and the record are well formed
//
// The tool's messages go to standard error; the game's log lines are dropped unless VELNOR_LOG names a file
// for them. Exit codes: 0 success, 1 bad or unreadable input, 2 wrong usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "input/key_player.hpp"
#include "kit/files.hpp"
#include "persist/cp932.hpp"
#include "persist/records.hpp"
#include "persist/save_codec.hpp"
#include "persist/stage_record.hpp"

namespace {

constexpr int kExitBad = 1;
constexpr int kExitUsage = 2;

int usage() {
    std::fputs("usage: velnor-replay info FILE | dump FILE | pack IN OUT | check FILE\n", stderr);
    return kExitUsage;
}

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
    const auto base = [](const std::string& p) { return std::filesystem::path(p).filename().string(); };
    const std::string name = base(path);
    char text[64];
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
    const std::uint64_t expected =
        persist::kRecordHeaderSize + std::uint64_t{record.entryCount} * sizeof(persist::KeyEntry);
    if (content.size() != expected) {
        std::snprintf(text, sizeof text, "key stream holds %zu bytes for %u entries (%llu expected)",
                      content.size() - persist::kRecordHeaderSize, record.entryCount,
                      static_cast<unsigned long long>(expected - persist::kRecordHeaderSize));
        return text;
    }
    if (record.magicSlot > 2) return "magic slot out of range";
    return {};
}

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
    std::uint64_t frames = 0;
    for (const persist::KeyEntry& entry : entries) frames += std::uint64_t{entry.repeat} + 1;
    std::printf("file            %s\n", path);
    std::printf("record of       %s\n", recordPlace(path).c_str());
    std::printf("container       %u bytes decoded, %u codes\n", header.dataSize, header.codeCount);
    std::printf("version         0x%08X (header %u bytes)\n", record.version, record.headerSize);
    std::printf("date            %04u/%02u/%02u %02u:%02u\n", record.year, record.month, record.day, record.hour,
                record.minute);
    std::printf("flags           0x%02X%s%s\n", record.flags,
                (record.flags & persist::kRecordPractice) ? " practice" : "",
                (record.flags & persist::kRecordOptionType) ? " option-type-1" : " option-type-0");
    std::printf("name            %s\n", persist::cp932ToUtf8(record.name.data(), record.name.size()).c_str());
    std::printf("title           %s\n", persist::cp932ToUtf8(record.title.data(), record.title.size()).c_str());
    std::printf("stage score     %u\n", record.stageScore);
    std::printf("carried score   %u\n", record.carriedScore);
    std::printf("seed            0x%08X\n", record.seed);
    std::printf("life            %d\n", record.life);
    std::printf("magic gauge     %d\n", static_cast<int>(static_cast<std::int16_t>(record.magicGauge & 0xFFFF)));
    std::printf("magic slot      %u\n", record.magicSlot);
    std::printf("magic types     %u %u %u\n", record.magicTypes[0], record.magicTypes[1], record.magicTypes[2]);
    std::printf("entries         %u (%zu present)\n", record.entryCount, entries.size());
    std::printf("frames covered  %llu\n", static_cast<unsigned long long>(frames));
    const std::string problem = recordProblem(content, record);
    if (!problem.empty()) std::printf("problem         %s\n", problem.c_str());
    return 0;
}

int dump(const char* path) {
    std::vector<std::uint8_t> content;
    persist::SaveHeader header;
    if (!decodeFile(path, content, header)) return kExitBad;
    if (std::fwrite(content.data(), 1, content.size(), stdout) != content.size()) return kExitBad;
    return std::fflush(stdout) == 0 ? 0 : kExitBad;
}

int pack(const char* in, const char* out) {
    std::vector<unsigned char> raw;
    if (!kit::readWholeFile(in, raw)) {
        std::fprintf(stderr, "velnor-replay: cannot read %s\n", in);
        return kExitBad;
    }
    std::vector<std::uint8_t> image;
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

}  // namespace

int main(int argc, char** argv) {
    // The decoder logs in Japanese to the game's log; keep that out of the working folder unless asked.
    const char* logPath = std::getenv("VELNOR_LOG");
    app::setLogPath(logPath ? logPath : "/dev/null");
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "info" && argc == 3) return info(argv[2]);
    if (command == "dump" && argc == 3) return dump(argv[2]);
    if (command == "pack" && argc == 4) return pack(argv[2], argv[3]);
    if (command == "check" && argc == 3) return check(argv[2]);
    return usage();
}
