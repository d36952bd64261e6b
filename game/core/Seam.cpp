/*
 * Writes the warning for an unfilled seam, whose own flag prevents repeats.
 */
#include "game/core/Seam.h"

#include "engine/core/Log.h"

namespace vorlin::seam_detail {

void WarnUnwired(const char* name) {
    Log::Warning("{} called but not wired: doing nothing", name);
}

}  // namespace vorlin::seam_detail
