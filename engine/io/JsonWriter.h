#pragma once
// Writes JSON text straight into a string the caller keeps, laid out as nlohmann-json's dump does
// (the same text for the same values), without building a document first: a string reused from
// one write to the next allocates nothing once it is large enough.
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlin {

class JsonTextWriter {
public:
    // Appends to out. indent >= 0: one member or element per line, indented by that many spaces a
    // level; indent < 0: all on one line.
    explicit JsonTextWriter(std::string& out, int indent = 2) : out_(out), indent_(indent) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The name of the next member of the object being written.
    void Key(std::string_view name);

    void Int(int64_t v);
    void Bool(bool v);
    // Shortest text that reads back as the same number; not-a-number and infinities become null.
    void Double(double v);
    void String(std::string_view v);
    void Null();

    // False once the nesting went deeper than it can track or a close did not match an open.
    bool Ok() const { return ok_; }

private:
    static constexpr int kMaxDepth = 32;
    void Open(char bracket);
    void Close(char bracket);
    void BeforeValue();
    void NewLine(int depth);
    void Quoted(std::string_view text);

    std::string& out_;
    int indent_;
    int depth_ = 0;
    bool afterKey_ = false;
    bool ok_ = true;
    int64_t written_[kMaxDepth] = {};  // members or elements written at each open level
};

}  // namespace vorlin
