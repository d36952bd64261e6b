#pragma once
// The debug-console command registry. Objects register named commands with typed parameters
// (int, float, bool, string) and unregister them when they go away. A line is either
// "Name arg1 arg2" or "Name(arg1, arg2)"; arguments may be quoted. Unknown names and bad
// arguments log one clear line and run nothing.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace vorlin {

class CommandRegistry {
public:
    static CommandRegistry& Instance();

    template <typename... A>
    void Register(const void* owner, std::string name, std::function<void(A...)> fn) {
        Command c;
        c.owner = owner;
        c.signature = Signature<A...>();
        c.invoke = [fn = std::move(fn), name](const std::vector<std::string>& args) -> bool {
            std::tuple<std::decay_t<A>...> values;
            if (!ParseAll(values, args, std::index_sequence_for<A...>{})) return false;
            std::apply(fn, values);
            return true;
        };
        c.arity = sizeof...(A);
        c.stringTail = TrailingStrings<A...>();
        Add(std::move(name), std::move(c));
    }
    template <typename F>
    void Add(const void* owner, std::string name, F&& f) {
        Register(owner, std::move(name), std::function(std::forward<F>(f)));
    }

    void UnregisterAll(const void* owner);
    void Unregister(const void* owner, std::string_view name);
    bool Has(std::string_view name) const;
    // Runs a command line, or queues it while the registry is held or earlier lines still wait;
    // false when the line was refused (not understood, unknown, bad arguments, queue full).
    bool Execute(std::string_view line);

    void Hold(const void* owner);
    void Release(const void* owner);
    bool Held() const { return !holders_.empty(); }
    size_t PendingCount() const { return pending_.size(); }
    // Runs the waiting lines in order until none is left or a line holds the registry again.
    void RunPending();
    // Drops holds and waiting lines (tests start clean).
    void ClearPending();
    static constexpr size_t kMaxPending = 256;
    std::vector<std::string> Names() const;
    std::string SignatureOf(std::string_view name) const;

    static bool SplitLine(std::string_view line, std::string& name, std::vector<std::string>& args);

private:
    struct Command {
        const void* owner = nullptr;
        std::string signature;
        std::function<bool(const std::vector<std::string>&)> invoke;
        size_t arity = 0;
        size_t stringTail = 0;  // how many trailing parameters are strings (may be left out)
    };
    void Add(std::string name, Command c);
    bool Run(std::string_view line);

    static bool ParseArg(const std::string& s, int& out);
    static bool ParseArg(const std::string& s, float& out);
    static bool ParseArg(const std::string& s, bool& out);
    static bool ParseArg(const std::string& s, std::string& out) {
        out = s;
        return true;
    }
    template <typename Tuple, size_t... I>
    static bool ParseAll(Tuple& t, const std::vector<std::string>& args, std::index_sequence<I...>) {
        return (ParseArg(args[I], std::get<I>(t)) && ...);
    }
    template <typename T>
    static const char* TypeName() {
        if constexpr (std::is_same_v<std::decay_t<T>, int>) return "int";
        else if constexpr (std::is_same_v<std::decay_t<T>, float>) return "float";
        else if constexpr (std::is_same_v<std::decay_t<T>, bool>) return "bool";
        else return "string";
    }
    template <typename... A>
    static std::string Signature() {
        std::string s;
        ((s += (s.empty() ? "" : ", "), s += TypeName<A>()), ...);
        return s;
    }
    template <typename... A>
    static size_t TrailingStrings() {
        constexpr bool isString[] = {std::is_same_v<std::decay_t<A>, std::string>..., false};
        size_t n = 0;
        for (size_t i = sizeof...(A); i > 0 && isString[i - 1]; --i) ++n;
        return n;
    }

    std::map<std::string, std::vector<Command>, std::less<>> commands_;
    std::vector<const void*> holders_;
    std::deque<std::string> pending_;
};

}  // namespace vorlin
