#pragma once
// The ending's part of the run's state dump, as a JSON object: the ending's quality and flags,
// the finish ramp, the panel landed on and the panels' values in stage order.
#include <string>

namespace vorlin {

std::string EndingStateJson();

}  // namespace vorlin
