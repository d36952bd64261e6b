#pragma once
// Scripted pointer and key events, one per line:
//   <frame> down|move|up <x> <y>                     screen pixels, origin at the top left
//   <frame> down-world|move-world|up-world <x> <y>   world units on the plane z = 0
//   <frame> key <name>                               a key press (see Key.h for names)
//   <frame> exec <debug command line>                a debug-console command
// Frames count from 1 (the first frame of the run, or of the origin the player sets); blank lines and lines starting with '#'
// are skipped. Events of one frame keep their order in the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Key.h"

namespace vorlin {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Key, Exec };
    int64_t frame = 0;
    Kind kind = Kind::Move;
    bool world = false;  // x, y are world units on z = 0
    float x = 0.0f;
    float y = 0.0f;
    Key key = Key::None;
    std::string command;  // for Exec
    int line = 0;         // line number in the file
};

class InputScript {
public:
    // Nothing, and a one-line error naming the line ("input script line 4: ..."), when malformed.
    static std::optional<InputScript> Parse(std::string_view text, std::string* error,
                                            std::string_view sourceName = "input script");
    static std::optional<InputScript> Load(const std::string& path, std::string* error);

    // Sorted by frame; file order within a frame.
    const std::vector<ScriptEvent>& Events() const { return events_; }

private:
    std::vector<ScriptEvent> events_;
};

}  // namespace vorlin
