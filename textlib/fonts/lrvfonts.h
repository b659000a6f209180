#pragma once

// Font resolution: family names, names with style parts, weights and the RTF
// writer's font entries.

#include "lrvfontfamilies.h"
#include "lrvfontnames.h"
#include "lrvfontregistry.h"
#include "lrvfontweights.h"
#include "lrvrtffontentry.h"
