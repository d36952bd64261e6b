#pragma once
// Multicast events. Subscribe returns an id to unsubscribe with; a subscription made with an
// owner object ends by itself when that object is destroyed. Handlers may subscribe or
// unsubscribe while the event is being raised.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace vorlin {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int Subscribe(Handler handler) { return Add(std::move(handler), nullptr); }
    int Subscribe(const Object& owner, Handler handler) { return Add(std::move(handler), owner.Life()); }
    void Unsubscribe(int id) {
        for (auto& e : entries_)
            if (e.id == id) e.handler = nullptr;
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.handler = nullptr;
        Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (e.handler && (!e.owner || e.owner.Alive())) ++n;
        return n;
    }
    void Invoke(Args... args) {
        ++raising_;
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!entries_[i].handler) continue;
            if (entries_[i].owner && !entries_[i].owner.Alive()) {
                entries_[i].handler = nullptr;
                continue;
            }
            // Copy: the handler may unsubscribe itself.
            Handler h = entries_[i].handler;
            h(args...);
        }
        --raising_;
        Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        int id;
        Handler handler;
        LifeLink owner;
    };
    int Add(Handler handler, LifeLink owner) {
        entries_.push_back({nextId_, std::move(handler), std::move(owner)});
        return nextId_++;
    }
    void Compact() {
        if (raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
    int raising_ = 0;
};

}  // namespace vorlin
