/*
 * Appends JSON tokens to the caller's string as they are requested. Keys, values and opening
 * brackets go through BeforeValue, which adds the comma and line break; Open and Close maintain
 * the depth and the item counts it relies on. A detected misuse clears ok_ for good but does not
 * stop the writing, so read Ok() after the last call.
 */
#include "engine/io/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace vorlin {

void JsonTextWriter::NewLine(int depth) {
    if (indent_ < 0) return;
    out_ += '\n';
    out_.append(size_t(depth) * size_t(indent_), ' ');
}

void JsonTextWriter::BeforeValue() {
    // This value belongs to a key that was already separated and counted, so it stays on the key's
    // line.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0) return;
    // The old count is tested: the first item sees 0 and gets no comma, the second sees 1 and gets
    // one.
    if (written_[depth_ - 1]++ > 0) out_ += ',';
    NewLine(depth_);
}

void JsonTextWriter::Key(std::string_view name) {
    if (depth_ == 0 || afterKey_) ok_ = false;
    afterKey_ = false;
    BeforeValue();
    Quoted(name);
    out_ += indent_ < 0 ? ":" : ": ";
    afterKey_ = true;
}

void JsonTextWriter::Open(char bracket) {
    BeforeValue();
    out_ += bracket;
    // written_ has no slot for this level, so the bracket is not counted and depth_ stays within
    // the array.
    if (depth_ == kMaxDepth) {
        ok_ = false;
        return;
    }
    written_[depth_++] = 0;
}

void JsonTextWriter::Close(char bracket) {
    if (depth_ == 0 || afterKey_) {
        ok_ = false;
        return;
    }
    --depth_;
    // The depth is lowered first so the bracket lines up with the line that opened it. An empty
    // container gets no line break and stays "{}" or "[]".
    if (written_[depth_] > 0) NewLine(depth_);
    out_ += bracket;
}

void JsonTextWriter::Int(int64_t v) {
    BeforeValue();
    // The longest value, -9223372036854775808, takes 20 characters; to_chars adds no terminator.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, size_t(r.ptr - buf));
}

void JsonTextWriter::Bool(bool v) {
    BeforeValue();
    out_ += v ? "true" : "false";
}

void JsonTextWriter::Double(double v) {
    BeforeValue();
    // JSON has no text for these, and the conversion below accepts finite numbers only.
    if (!std::isfinite(v)) {
        out_ += "null";
        return;
    }
    // The same digits nlohmann-json's dump writes ("1.0", "0.1", "1e+16").
    char buf[64];
    const char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, size_t(end - buf));
}

void JsonTextWriter::String(std::string_view v) {
    BeforeValue();
    Quoted(v);
}

void JsonTextWriter::Null() {
    BeforeValue();
    out_ += "null";
}

namespace {
// Length of the well-formed UTF-8 sequence at the start of s (1 to 4), or 0 when it is not one.
size_t Utf8Length(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unchecked, so s must not be empty.
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    const auto tail = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    // 0xC0 and 0xC1 are left out because they could only start overlong forms. The bytes C3 A9
    // give 2.
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!tail(1) || !tail(2)) return 0;
        if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F)) return 0;  // overlong, surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!tail(1) || !tail(2) || !tail(3)) return 0;
        if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) > 0x8F)) return 0;  // overlong, too large
        return 4;
    }
    return 0;
}
}  // namespace

// Escapes as nlohmann-json does: quote, backslash and control characters; other text is kept as
// UTF-8. A byte that does not start well-formed UTF-8 is written as U+FFFD, so the file stays
// readable.
void JsonTextWriter::Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\t':
                out_ += "\\t";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\r':
                out_ += "\\r";
                break;
            default:
                if (c < 0x20) {
                    const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                    out_.append(esc, sizeof esc);
                } else if (c < 0x80) {
                    out_ += char(c);
                } else if (const size_t n = Utf8Length(text.substr(i)); n > 0) {
                    out_.append(text.data() + i, n);
                    // The whole sequence is consumed here, so continue skips the single step after
                    // the switch.
                    i += n;
                    continue;
                } else {
                    // Only one byte is consumed, so the cut sequence E2 82 yields two replacement
                    // characters.
                    out_ += "\xEF\xBF\xBD";
                }
        }
        ++i;
    }
    out_ += '"';
}

}  // namespace vorlin
