#pragma once
// The last records of something that happens again and again (events, calls), kept for tests and
// state dumps. Its slots are made once and written over: adding a record reuses a slot's strings
// and lists, so it allocates nothing once they are large enough. When full, the older half goes.
#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace vorlin {

template <typename T>
class RecentList {
public:
    // prepare(slot) runs once for each slot as it is made (to reserve room, say).
    template <typename Prepare>
    RecentList(size_t capacity, Prepare prepare) : slots_(std::max<size_t>(capacity, 2)) {
        for (T& slot : slots_) prepare(slot);
    }
    explicit RecentList(size_t capacity) : slots_(std::max<size_t>(capacity, 2)) {}

    // The slot for a new record, oldest first after the others; it still holds an old record.
    T& Next() {
        if (count_ == slots_.size()) {
            const size_t drop = slots_.size() / 2;
            std::rotate(slots_.begin(), slots_.begin() + long(drop), slots_.end());
            count_ -= drop;
        }
        return slots_[count_++];
    }
    std::span<const T> Items() const { return {slots_.data(), count_}; }
    void Clear() { count_ = 0; }

private:
    std::vector<T> slots_;
    size_t count_ = 0;
};

}  // namespace vorlin
