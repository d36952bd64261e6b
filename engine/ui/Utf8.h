#pragma once
// UTF-8 decoding for text layout; malformed bytes read as U+FFFD.
#include <string>
#include <string_view>

namespace vorlin {

void DecodeUtf8(std::string_view text, std::u32string& out);

}  // namespace vorlin
