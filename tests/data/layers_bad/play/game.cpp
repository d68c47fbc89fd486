#include "kit/window.hpp"
#include "render/draw.hpp"
