/*
 * Appends shapes as indexed triangles, offsetting each shape's indices by the vertices already in
 * the mesh.
 */
#include "engine/ui/UiMesh.h"

namespace vorlin {

void UiMesh::AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br) {
    const auto base = uint32_t(vertices.size());
    vertices.push_back(bl);
    vertices.push_back(tl);
    vertices.push_back(tr);
    vertices.push_back(br);
    const uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices.insert(indices.end(), idx, idx + 6);
}

void UiMesh::AddFan(const UiVertex* fan, int count) {
    if (count < 3) return;
    const auto base = uint32_t(vertices.size());
    vertices.insert(vertices.end(), fan, fan + count);
    // Every triangle starts at the first point: five points give (0,1,2), (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < count; ++i) {
        indices.push_back(base);
        indices.push_back(base + uint32_t(i));
        indices.push_back(base + uint32_t(i + 1));
    }
}

}  // namespace vorlin
