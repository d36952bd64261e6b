#pragma once
// The publisher shell's data (assets/data/publisher.json): the crash reporter's application
// identifier and the redemption codes with the character skin each one unlocks.
#include <string>
#include <string_view>
#include <vector>

namespace vorlin {

struct CodeSkin {
    int code = 0;  // six decimal digits, 100000 .. 999999
    std::string skin;
};

struct PublisherContent {
    std::string crashReporterAppId;
    std::vector<CodeSkin> codes;

    // Nothing is kept and error names the entry when the text is not a valid file.
    static bool Parse(std::string_view text, PublisherContent& out, std::string& error);
    // Reads the shipped file (start-up checks it with the other data files).
    static bool Load(std::string& error);
    // The shipped file, read once; empty (with one log line) when it is broken.
    static const PublisherContent& Game();
};

}  // namespace vorlin
