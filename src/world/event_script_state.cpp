// The one stage-script state of the running stage.
#include "world/event_script_state.hpp"

namespace stage {

gmEventSequencer eventSequencer;

}  // namespace stage
