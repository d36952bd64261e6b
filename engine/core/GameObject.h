#pragma once
// A named node of the scene: a Transform plus components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace vorlin {

class Scene;
class Template;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // render layer

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent, before any OnEnable or OnDisable runs.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // The template this object was instantiated from (identity comparisons), or null.
    const Template* SourceTemplate() const { return template_; }
    // Objects marked so survive scene loads (only meaningful on roots).
    void DontDestroyOnLoad() { persistent_ = true; }
    bool IsPersistent() const { return persistent_; }
    bool IsDestroying() const { return destroying_; }
    // For pools that reuse objects: the object, its components and its children begin a new
    // life, so the refs, tween links and event subscriptions made until now read as gone. With
    // startAgain their Start runs again when they are next enabled, as a new object's would.
    void Renew(bool startAgain = false);

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (includeInactive || activeInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.Children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents<T>(out);
        for (Transform* c : transform_.Children())
            c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Transform;
    friend class Scene;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void OnHierarchyChanged(bool wasActiveInHierarchy);
    void PropagateActivation(bool nowActive);
    void RefreshActiveInHierarchy();

    Scene& scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    const Template* template_ = nullptr;
    size_t sceneIndex_ = 0;  // place in the scene's object list
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this object and of every ancestor
    bool persistent_ = false;
    bool destroying_ = false;
};

}  // namespace vorlin
