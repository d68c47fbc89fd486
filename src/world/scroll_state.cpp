// The one scroll state of the running stage.
#include "world/scroll_state.hpp"

namespace stage {

ScrollState scroll;

}  // namespace stage
