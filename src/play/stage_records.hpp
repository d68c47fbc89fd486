// The stage's summaries kept beside its last-play file.
//
// PLACEHOLDER: the record summaries (noting the last play, replacing the stage best) are not built yet;
// noteStageRecords does nothing. The call is made at the end of every normal and practice stage.
#pragma once

#include <cstdint>

namespace play {

void noteStageRecords(std::int32_t stage, std::uint32_t stageScore);

}  // namespace play
