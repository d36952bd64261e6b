/*
 * Turns UTF-8 bytes into code points in one forward pass, writing U+FFFD for a byte it can't use
 * and trying again at the next one.
 */
#include "engine/ui/Utf8.h"

namespace vorlin {

void DecodeUtf8(std::string_view s, std::u32string& out) {
    out.clear();
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0, min = 0;
        if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
            min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
            min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
            min = 0x10000;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The length is checked before any continuation byte is read, so a cut-off sequence can't
        // read past the end: E2 82 alone gives two U+FFFD.
        bool ok = i + size_t(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((b & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (b & 0x3F);
        }
        // min rejects overlong forms: C0 80 decodes to 0, below 0x80. Only the lead byte is
        // skipped, so a valid character right after it survives.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
}

}  // namespace vorlin
