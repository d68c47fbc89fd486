#include "play/game.hpp"
