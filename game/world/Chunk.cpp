/*
 * Keeps the links between chunks and builds the chunk component that fits a template's kind.
 * AddChunkComponent creates the component, then records the template and copies its settings; from
 * then on Source and Kind answer from the template itself, while the copied fields belong to the
 * chunk.
 */
#include "game/world/Chunk.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/world/SpecialChunks.h"

namespace vorlin {

bool ChunkSet::Add(Chunk* c) {
    // Refusing duplicates here is what lets Remove stop at its first match.
    if (!c || Contains(c)) return false;
    items_.emplace_back(c);
    return true;
}

bool ChunkSet::Remove(const Chunk* c) {
    if (!c) return false;
    auto it = std::find_if(items_.begin(), items_.end(), [c](const Ref<Chunk>& r) { return r.Get() == c; });
    if (it == items_.end()) return false;
    // Erasing shifts the later entries down, which keeps the insertion order.
    items_.erase(it);
    return true;
}

bool ChunkSet::Contains(const Chunk* c) const {
    return std::any_of(items_.begin(), items_.end(), [c](const Ref<Chunk>& r) { return r.Get() == c; });
}

const ChunkTemplate* Chunk::Source() const {
    return source_;
}

ChunkKind Chunk::Kind() const {
    const ChunkTemplate* t = Source();
    // A chunk without a template counts as Plain.
    return t ? t->Kind : ChunkKind::Plain;
}

glm::vec3 Chunk::Position() const {
    return transform().Position();
}

void Chunk::ApplySettings(const ChunkSettings& s) {
    IsDownSpike = s.IsDownSpike;
    IsUpSpike = s.IsUpSpike;
    HaveFloor = s.HaveFloor;
    SafeSpot = s.SafeSpot;
    AppearanceProbabilityRanges = s.AppearanceProbabilityRanges;
}

Chunk* AddChunkComponent(GameObject& root, const ChunkTemplate& tpl) {
    Chunk* c = nullptr;
    switch (tpl.Kind) {
        case ChunkKind::Plain:
            c = root.AddComponent<Chunk>();
            break;
        case ChunkKind::IceFloor:
            c = root.AddComponent<IceFloorChunk>();
            break;
        case ChunkKind::IceRamp:
            c = root.AddComponent<IceRampChunk>(tpl.Settings.SlopeFactor);
            break;
        case ChunkKind::UpDownFloor:
            c = root.AddComponent<UpDownFloorChunk>(tpl.Settings.MoveAmount, tpl.Settings.MoveDuration);
            break;
        case ChunkKind::InversionSpike:
            c = root.AddComponent<InversionSpikeChunk>(tpl.Settings.InversionTiming);
            break;
        case ChunkKind::PassThrough:
            c = root.AddComponent<PassThroughChunk>();
            break;
    }
    // Just the address is stored, so the template has to outlive the chunk.
    c->source_ = &tpl;
    c->ApplySettings(tpl.Settings);
    return c;
}

}  // namespace vorlin
