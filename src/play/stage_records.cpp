// PLACEHOLDER stage summaries (see stage_records.hpp).
#include "play/stage_records.hpp"

namespace play {

void noteStageRecords(std::int32_t, std::uint32_t) {}

}  // namespace play
