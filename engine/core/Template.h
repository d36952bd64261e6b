#pragma once
// A named recipe that builds an object tree. Templates have identity: two objects come from
// the same template when their SourceTemplate() pointers are equal.
#include <functional>
#include <string>

namespace vorlin {

class GameObject;

class Template {
public:
    using Builder = std::function<void(GameObject& root)>;
    Template(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& Name() const { return name_; }
    void Build(GameObject& root) const {
        if (builder_) builder_(root);
    }

private:
    std::string name_;
    Builder builder_;
};

}  // namespace vorlin
