#pragma once
// Redemption-code storage in the settings store: the reveal state of code i under "CURCDK" + i
// (six characters, each the code's digit at that place or '*'), and the code being revealed
// under "CDKINDEX".
#include <string>

namespace vorlin {

struct KxDataManager {
    static constexpr const char* CURCDK = "CURCDK";
    static constexpr const char* CDKINDEX = "CDKINDEX";
    static constexpr const char* Hidden = "******";

    // The reveal state of code `index` (whose value is `code`). A stored value that does not fit
    // the code (wrong length, a digit that is not the code's) is damaged: it is logged and reset.
    static std::string GetCurCDK(int index, int code);
    static void SetCurCDK(int index, const std::string& val);
    // The stored index of the code being revealed; -1 when none or damaged (reset).
    static int GetCdkIndex(int codeCount);
    static void SetCdkIndex(int index);
    // The six digits of a code, "012345" style.
    static std::string Digits(int code);
};

}  // namespace vorlin
