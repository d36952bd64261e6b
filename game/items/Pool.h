#pragma once
// A small pool of reusable objects: idle objects wait on a stack, Grab takes one (making a new
// one while fewer than MaxCapacity exist), Drop gives one back. The pool holds pointers; the
// objects themselves belong to whoever the constructor gives them to (usually the scene).
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace vorlin {

template <typename T>
class Pool {
public:
    using Constructor = std::function<T*()>;
    using Callback = std::function<void(T*)>;

    Pool(Constructor constructor, int startSize, std::string name,
         int maxCapacity = std::numeric_limits<int>::max())
        : Pool(std::move(constructor), nullptr, nullptr, startSize, std::move(name), maxCapacity) {}

    Pool(Constructor constructor, Callback grabEvent, Callback dropEvent, int startSize, std::string name,
         int maxCapacity = std::numeric_limits<int>::max())
        : Name(std::move(name)),
          MaxCapacity(maxCapacity),
          constructor_(std::move(constructor)),
          grab_(std::move(grabEvent)),
          drop_(std::move(dropEvent)) {
        Fill(startSize);
    }

    // Creates `size` objects and drops each into the pool.
    void Fill(int size) {
        if (size <= 0) return;
        idle_.reserve(idle_.size() + size_t(size));
        for (int i = 0; i < size; ++i) {
            T* obj = Create();
            if (!obj) break;
            Drop(obj);
        }
    }

    // An idle object, a new one while fewer than MaxCapacity exist, or null.
    T* Grab() {
        T* obj = nullptr;
        if (!idle_.empty()) {
            obj = idle_.back();
            idle_.pop_back();
        } else if (_objectCount < MaxCapacity) {
            obj = Create();
        }
        if (obj && grab_) grab_(obj);
        return obj;
    }

    bool TryGrab(T*& out) {
        out = Grab();
        return out != nullptr;
    }

    // Gives an object back; null is ignored.
    void Drop(T* obj) {
        if (!obj) return;
        idle_.push_back(obj);
        if (drop_) drop_(obj);
    }

    int ObjectCount() const { return _objectCount; }
    int IdleCount() const { return int(idle_.size()); }

    std::string Name;
    int MaxCapacity = std::numeric_limits<int>::max();

private:
    T* Create() {
        if (!constructor_) return nullptr;
        T* obj = constructor_();
        if (obj) ++_objectCount;
        return obj;
    }

    Constructor constructor_;
    Callback grab_, drop_;
    int _objectCount = 0;
    std::vector<T*> idle_;
};

}  // namespace vorlin
