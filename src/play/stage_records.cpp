// PLACEHOLDER stage summaries (see stage_records.hpp).
#include "play/stage_records.hpp"

#include "app/log.hpp"

namespace play {

void noteStageRecords(std::int32_t stage, std::uint32_t stageScore) {
    app::appLog("stage %d ended with %u points (the stage summaries are a placeholder)", stage, stageScore);
}

}  // namespace play
