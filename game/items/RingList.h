#pragma once
// A list kept in a ring: moving the first element to the end is O(1) and allocates nothing, so a
// pool used as a queue (take from the front region, recycle the front to the back) stays cheap
// however large it grows. Indexing, iteration and push_back work in list order.
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorlin {

template <typename T>
class RingList {
public:
    template <bool Const>
    class Iter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using List = std::conditional_t<Const, const RingList, RingList>;
        using reference = std::conditional_t<Const, const T&, T&>;
        using pointer = std::conditional_t<Const, const T*, T*>;

        Iter() = default;
        Iter(List* list, size_t i) : list_(list), i_(i) {}
        reference operator*() const { return (*list_)[i_]; }
        pointer operator->() const { return &(*list_)[i_]; }
        Iter& operator++() {
            ++i_;
            return *this;
        }
        Iter operator++(int) {
            Iter old = *this;
            ++i_;
            return old;
        }
        bool operator==(const Iter& o) const { return i_ == o.i_; }

    private:
        List* list_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void reserve(size_t n) { items_.reserve(n); }
    void clear() {
        items_.clear();
        head_ = 0;
    }

    T& operator[](size_t i) { return items_[Physical(i)]; }
    const T& operator[](size_t i) const { return items_[Physical(i)]; }
    T& front() { return items_[head_]; }
    T& back() { return (*this)[size() - 1]; }

    // Appends at the end of the list order.
    template <typename... A>
    T& emplace_back(A&&... args) {
        if (head_ == 0) return items_.emplace_back(std::forward<A>(args)...);
        // The list's end sits just before the head in storage.
        auto it = items_.emplace(items_.begin() + std::ptrdiff_t(head_), std::forward<A>(args)...);
        ++head_;
        return *it;
    }
    void push_back(const T& v) { emplace_back(v); }
    void push_back(T&& v) { emplace_back(std::move(v)); }

    // The first element becomes the last.
    void RotateFrontToBack() {
        if (items_.empty()) return;
        head_ = (head_ + 1) % items_.size();
    }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    size_t Physical(size_t i) const {
        const size_t p = head_ + i;
        return p >= items_.size() ? p - items_.size() : p;
    }
    std::vector<T> items_;
    size_t head_ = 0;
};

}  // namespace vorlin
