#pragma once
// Named shader values ("_Color", "_MainTex", "UnscaledTime"): names are interned to small ids,
// values are tagged by kind. Materials, property blocks and the global table all hold these.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace vorlin {

class Texture;

// Interns a property name; the same name always gives the same id.
int PropertyToID(std::string_view name);
const std::string& PropertyName(int id);

enum class PropertyKind : uint8_t { Float, Int, Color, Vector, Texture };

struct PropertyValue {
    PropertyKind kind = PropertyKind::Float;
    glm::vec4 v{0.0f};  // Float in x, Color as rgba, Vector as xyzw
    int i = 0;
    std::shared_ptr<Texture> texture;

    float AsFloat() const { return kind == PropertyKind::Int ? float(i) : v.x; }
    int AsInt() const { return kind == PropertyKind::Int ? i : int(v.x); }
};

// A small set of named values, looked up by id (linear: sets hold a handful of entries).
class PropertySet {
public:
    void Set(int id, const PropertyValue& value);
    const PropertyValue* Find(int id) const;
    bool Remove(int id);
    void Clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    // Grows each time a value changes.
    uint64_t version() const { return version_; }

    struct Entry {
        int id;
        PropertyValue value;
    };
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    uint64_t version_ = 0;
};

// The typed setters and getters shared by materials, property blocks and the global table.
// Getters return the fallback when the value is absent.
class PropertyAccess {
public:
    void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }
    void SetInt(std::string_view name, int v) { SetInt(PropertyToID(name), v); }
    void SetColor(std::string_view name, const Color& c) { SetColor(PropertyToID(name), c); }
    void SetVector(std::string_view name, const glm::vec4& v) { SetVector(PropertyToID(name), v); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetTexture(PropertyToID(name), std::move(t));
    }
    void SetFloat(int id, float v);
    void SetInt(int id, int v);
    void SetColor(int id, const Color& c);
    void SetVector(int id, const glm::vec4& v);
    void SetTexture(int id, std::shared_ptr<Texture> t);

    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    int GetInt(std::string_view name, int fallback = 0) const;
    Color GetColor(std::string_view name, const Color& fallback = Color::Black()) const;
    glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    // Whether a value was set here (not counting shader defaults).
    bool HasValue(std::string_view name) const { return values_.Find(PropertyToID(name)) != nullptr; }

    const PropertySet& values() const { return values_; }

protected:
    // Where getters look when nothing was set here (materials look at their shader's defaults).
    virtual const PropertyValue* Fallback(int /*id*/) const { return nullptr; }
    const PropertyValue* Lookup(int id) const;
    PropertySet values_;
};

}  // namespace vorlin
