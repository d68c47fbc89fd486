// What a stage's record keeps of the play state: the starting state taken when recording begins, and given
// back when a recording is played.
#pragma once

#include "persist/stage_record.hpp"

namespace play {

// The record's starting state from gmPlayState: practice and option-type flags, the score carried into the
// stage, life and magic. The key player stamps version, time and seed.
persist::stageRecord stageStartRecord();

// Restores the play state a record captured (seed, life, magic, scores, option type, practice) and seeds the
// generator with the record's seed.
void applyStageRecord(const persist::stageRecord& record);

}  // namespace play
