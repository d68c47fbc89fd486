// Score totals and the names of the record files under save/.
#include "persist/stage_record.hpp"

#include <cstdio>

namespace persist {

std::uint32_t cappedScoreSum(const std::uint32_t* scores, std::size_t count) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Compare before adding so a sum past 2^32 cannot wrap below the cap.
        if (scores[i] >= kScoreCap - sum) return kScoreCap;
        sum += scores[i];
    }
    return sum;
}

namespace {

// Names are built into a 64-byte buffer, as the file names have always been.
template <typename... Args>
std::string formatName(const char* format, Args... args) {
    char name[64];
    std::snprintf(name, sizeof name, format, args...);
    return name;
}

}  // namespace

std::string rankingPath(int position, int stage) { return formatName("save/ranking/rank%d_%d.bin", position, stage); }
std::string replayPath(int slot, int stage) { return formatName("save/replay/replay%02d_%d.bin", slot, stage); }
std::string stageBestPath(int stage) { return formatName("save/stagebest/stg%d.bin", stage); }
std::string lastPlayPath(int stage) { return formatName("save/temp/lastplay0%d.bin", stage); }

}  // namespace persist
