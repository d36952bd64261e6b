/*
 * Maps command names to handlers from one or more owners and runs text lines against them. Execute
 * runs a line at once, or queues it while the registry is held or older lines wait, so lines keep
 * their order. RunPending later drains the queue. Both end in Run, which splits the line, finds
 * the name and calls the handlers whose argument count and types fit.
 */
#include "engine/debug/CommandRegistry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace vorlin {

CommandRegistry& CommandRegistry::Instance() {
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::Add(std::string name, Command c) {
    auto& list = commands_[name];
    // One entry per owner and name: registering again replaces the earlier one.
    std::erase_if(list, [&](const Command& e) { return e.owner == c.owner; });
    list.push_back(std::move(c));
}

void CommandRegistry::UnregisterAll(const void* owner) {
    // An owner that goes away must not leave its hold behind, or queued lines would go on waiting
    // for it.
    Release(owner);
    for (auto it = commands_.begin(); it != commands_.end();) {
        std::erase_if(it->second, [owner](const Command& c) { return c.owner == owner; });
        it = it->second.empty() ? commands_.erase(it) : std::next(it);
    }
}

void CommandRegistry::Unregister(const void* owner, std::string_view name) {
    auto it = commands_.find(name);
    if (it == commands_.end()) return;
    std::erase_if(it->second, [owner](const Command& c) { return c.owner == owner; });
    // Empty lists are erased so that Has and Names report just the names that still have a
    // handler.
    if (it->second.empty()) commands_.erase(it);
}

bool CommandRegistry::Has(std::string_view name) const { return commands_.find(name) != commands_.end(); }

std::vector<std::string> CommandRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, l] : commands_) out.push_back(n);
    return out;
}

std::string CommandRegistry::SignatureOf(std::string_view name) const {
    auto it = commands_.find(name);
    // When several owners share a name, this is the signature of the entry that comes first in the
    // list.
    return it == commands_.end() || it->second.empty() ? std::string() : it->second.front().signature;
}

// Give(sword, 3) yields the name Give and the arguments sword and 3. Fails on a missing name, an
// unclosed quote or parenthesis, or text after the closing one; name and args may then be partly
// filled.
bool CommandRegistry::SplitLine(std::string_view line, std::string& name, std::vector<std::string>& args) {
    name.clear();
    args.clear();
    size_t i = 0;
    auto skipSpace = [&] {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    };
    skipSpace();
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_' || line[i] == '.'))
        name += line[i++];
    if (name.empty()) return false;
    skipSpace();
    bool parens = false;
    if (i < line.size() && line[i] == '(') {
        parens = true;
        ++i;
    }
    for (;;) {
        skipSpace();
        if (i >= line.size()) return !parens;
        if (parens && line[i] == ')') {
            ++i;
            skipSpace();
            return i == line.size();
        }
        // Commas only separate, so a,,b gives two arguments. An empty argument has to be written
        // as a pair of quotes.
        if (line[i] == ',') {
            ++i;
            continue;
        }
        std::string arg;
        if (line[i] == '"' || line[i] == '\'') {
            const char q = line[i++];
            while (i < line.size() && line[i] != q) {
                // A backslash makes the next character literal, which lets a quoted argument
                // contain its own quote mark.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                arg += line[i++];
            }
            if (i >= line.size()) return false;
            ++i;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ',' &&
                   !(parens && line[i] == ')'))
                arg += line[i++];
        }
        args.push_back(std::move(arg));
    }
}

bool CommandRegistry::Execute(std::string_view line) {
    // The queue is checked as well as the holds, so a line sent by a handler during RunPending
    // goes behind those already waiting. For a queued line, true means accepted, not yet run.
    if (!Held() && pending_.empty()) return Run(line);
    if (pending_.size() >= kMaxPending) {
        Log::Warning("Debug command \"{}\" refused: {} commands already wait for the game", line,
                     kMaxPending);
        return false;
    }
    Log::Info("Debug command \"{}\" waits until the game is ready", line);
    pending_.emplace_back(line);
    return true;
}

void CommandRegistry::Hold(const void* owner) {
    // Each owner is listed once, so one Release undoes any number of Hold calls by it.
    if (std::find(holders_.begin(), holders_.end(), owner) == holders_.end()) holders_.push_back(owner);
}

void CommandRegistry::Release(const void* owner) {
    std::erase(holders_, owner);
}

void CommandRegistry::RunPending() {
    // Held is asked again each round because the line just run may have called Hold.
    while (!Held() && !pending_.empty()) {
        // Taken off the queue before it runs, since the handler may add lines or clear the queue.
        const std::string line = std::move(pending_.front());
        pending_.pop_front();
        Run(line);
    }
}

void CommandRegistry::ClearPending() {
    holders_.clear();
    pending_.clear();
}

bool CommandRegistry::Run(std::string_view line) {
    std::string name;
    std::vector<std::string> args;
    if (!SplitLine(line, name, args)) {
        Log::Warning("Debug command not understood: \"{}\"", line);
        return false;
    }
    auto it = commands_.find(name);
    if (it == commands_.end() || it->second.empty()) {
        Log::Warning("Unknown debug command \"{}\"", name);
        return false;
    }
    // Handlers may unregister commands; run a copy.
    const std::vector<Command> list = it->second;
    bool ran = false;
    for (const Command& c : list) {
        std::vector<std::string> a = args;
        // Missing arguments are filled with empty strings if all of them are trailing string
        // parameters. With arity 3 and stringTail 2, one argument is enough (3 - 1 = 2); with
        // stringTail 1 the count stays 1 and the handler is skipped.
        if (a.size() < c.arity && c.arity - a.size() <= c.stringTail) a.resize(c.arity);
        if (a.size() != c.arity) {
            Log::Warning("Debug command {} takes {} argument(s) ({}), got {}", name, c.arity, c.signature, args.size());
            continue;
        }
        if (!c.invoke(a)) {
            Log::Warning("Debug command {} has bad arguments; expected ({})", name, c.signature);
            continue;
        }
        ran = true;
    }
    // True when at least one handler ran, even if others under the same name refused the
    // arguments.
    return ran;
}

bool CommandRegistry::ParseArg(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: 12x stops at the x and is refused, as are a leading plus
    // sign and a number too large for int.
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool CommandRegistry::ParseArg(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);  // "nan", "inf" and 1e99 are refused
}

bool CommandRegistry::ParseArg(const std::string& s, bool& out) {
    std::string l;
    for (char c : s) l += char(std::tolower(static_cast<unsigned char>(c)));
    if (l == "true" || l == "1") out = true;
    else if (l == "false" || l == "0") out = false;
    else return false;
    return true;
}

}  // namespace vorlin
