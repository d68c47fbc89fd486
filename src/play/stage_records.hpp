// The records step at the end of a normal or practice stage: the stage's record and key stream are written to
// its last-play file, the last play's summary is read back from that file, and the stage best is replaced
// when the stage beat it.
#pragma once

#include <cstdint>

namespace play {

// Writes the records of stage (0..4), which scored stageScore, from the key player's recording. A write that
// fails is logged and leaves the summaries as the disk is.
void writeStageRecords(std::int32_t stage, std::uint32_t stageScore);

}  // namespace play
