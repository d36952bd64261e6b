#pragma once
// The state dump's "publisher" object: the loading bar seen, the quit dialog, the floating
// texts, the cross-promotion item, the channel and the redemption codes with their revealed digits.
#include <string>

namespace vorlin {

std::string PublisherStateJson();

}  // namespace vorlin
