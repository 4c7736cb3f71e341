// Kept for the includes that name it; the generator lives in common/.
#pragma once

#include "common/Zufall.h"
