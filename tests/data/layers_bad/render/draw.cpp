#include "persist/save.hpp"
