// The records step of the game main task's tear-down.
#include "play/stage_records.hpp"

#include "core/log.hpp"
#include "input/key_player.hpp"
#include "persist/records.hpp"
#include "persist/stage_record.hpp"

namespace play {

void writeStageRecords(std::int32_t stage, std::uint32_t stageScore) {
    if (!input::keyPlayer.saveRecording(persist::lastPlayPath(stage), stageScore))
        app::appLog("the last play of stage %d cannot be written", stage);
    if (!persist::results.noteLastPlay(stage)) {
        app::appLog("the last play of stage %d is not on the disk; its stage best is left as it was", stage);
        return;
    }
    (void)persist::results.updateStageBest(stage);  // a failed copy is logged there; a new best is no failure
}

}  // namespace play
