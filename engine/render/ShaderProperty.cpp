/*
 * Interns property names to ids and stores typed values under them. A setter in PropertyAccess
 * builds a tagged PropertyValue and puts it into its PropertySet; a getter turns the name into an
 * id, looks there, then asks Fallback, and converts what it finds. The name table is shared by the
 * whole process and only grows, so an id stays valid once given.
 */
#include "engine/render/ShaderProperty.h"

#include <deque>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace vorlin {

namespace {

// is_transparent lets the map be searched with a string_view without building a std::string.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// An id is the index of its name in the deque, and ids maps the name back to it.
struct Interned {
    std::deque<std::string> names;  // stable addresses for PropertyName
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> ids;
};

Interned& Table() {
    static Interned t;
    return t;
}

}  // namespace

// Ids count up from 0. Getters come through here as well, so merely asking for an unknown name
// gives it an id.
int PropertyToID(std::string_view name) {
    Interned& t = Table();
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    const int id = int(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    return id;
}

const std::string& PropertyName(int id) {
    // Returned for ids that were never given out, so the reference is valid in that case too.
    static const std::string none;
    Interned& t = Table();
    return id >= 0 && size_t(id) < t.names.size() ? t.names[size_t(id)] : none;
}

void PropertySet::Set(int id, const PropertyValue& value) {
    // Counts every Set, even one that stores an equal value.
    ++version_;
    for (Entry& e : entries_)
        if (e.id == id) {
            e.value = value;
            return;
        }
    entries_.push_back({id, value});
}

// The pointer leads into the vector, so adding or removing an entry can invalidate it.
const PropertyValue* PropertySet::Find(int id) const {
    for (const Entry& e : entries_)
        if (e.id == id) return &e.value;
    return nullptr;
}

bool PropertySet::Remove(int id) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id) {
            entries_.erase(entries_.begin() + long(i));
            ++version_;
            return true;
        }
    return false;
}

void PropertyAccess::SetFloat(int id, float v) {
    PropertyValue p;
    p.kind = PropertyKind::Float;
    p.v = glm::vec4(v, 0, 0, 0);
    values_.Set(id, p);
}

void PropertyAccess::SetInt(int id, int v) {
    PropertyValue p;
    p.kind = PropertyKind::Int;
    p.i = v;
    // Kept as a float too, for GetVector and other readers of v: 5 is stored as i = 5 and v = (5,
    // 0, 0, 0).
    p.v = glm::vec4(float(v), 0, 0, 0);
    values_.Set(id, p);
}

void PropertyAccess::SetColor(int id, const Color& c) {
    PropertyValue p;
    p.kind = PropertyKind::Color;
    p.v = c.ToVec4();
    values_.Set(id, p);
}

void PropertyAccess::SetVector(int id, const glm::vec4& v) {
    PropertyValue p;
    p.kind = PropertyKind::Vector;
    p.v = v;
    values_.Set(id, p);
}

void PropertyAccess::SetTexture(int id, std::shared_ptr<Texture> t) {
    PropertyValue p;
    p.kind = PropertyKind::Texture;
    p.texture = std::move(t);
    values_.Set(id, p);
}

const PropertyValue* PropertyAccess::Lookup(int id) const {
    if (const PropertyValue* v = values_.Find(id)) return v;
    return Fallback(id);
}

// An Int is converted; a Color or Vector gives its first component.
float PropertyAccess::GetFloat(std::string_view name, float fallback) const {
    const PropertyValue* v = Lookup(PropertyToID(name));
    if (!v || v->kind == PropertyKind::Texture) return fallback;
    return v->AsFloat();
}

int PropertyAccess::GetInt(std::string_view name, int fallback) const {
    const PropertyValue* v = Lookup(PropertyToID(name));
    if (!v || v->kind == PropertyKind::Texture) return fallback;
    // Other kinds are cut towards zero: a Float of 2.9 gives 2.
    return v->AsInt();
}

Color PropertyAccess::GetColor(std::string_view name, const Color& fallback) const {
    const PropertyValue* v = Lookup(PropertyToID(name));
    // Stricter than GetVector: a Float or Int is not taken as a colour.
    if (!v || (v->kind != PropertyKind::Color && v->kind != PropertyKind::Vector)) return fallback;
    return Color(v->v);
}

glm::vec4 PropertyAccess::GetVector(std::string_view name, const glm::vec4& fallback) const {
    const PropertyValue* v = Lookup(PropertyToID(name));
    if (!v || v->kind == PropertyKind::Texture) return fallback;
    return v->v;
}

std::shared_ptr<Texture> PropertyAccess::GetTexture(std::string_view name) const {
    const PropertyValue* v = Lookup(PropertyToID(name));
    return v && v->kind == PropertyKind::Texture ? v->texture : nullptr;
}

}  // namespace vorlin
