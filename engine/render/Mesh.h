#pragma once
// Geometry built at run time: vertex channels (positions, normals, uvs, colours), one or more
// triangle index lists (sub-meshes, one per material), and bounds.
//
// Edit the channels through the setters, or in place through the mutable accessors followed by
// MarkChanged(). The GPU copy is refreshed at the next draw, only for what changed: a mesh
// rebuilt every frame with the same vertex count costs one glBufferSubData per changed channel
// (or per changed vertex range), with no reallocation. Meshes made without a GL context are
// never uploaded.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/Color.h"

namespace vorlin {

enum MeshChannel : uint32_t {
    kChannelPositions = 1u << 0,
    kChannelNormals = 1u << 1,
    kChannelUVs = 1u << 2,
    kChannelColors = 1u << 3,
    kChannelIndices = 1u << 4,
    kChannelAll = 0x1Fu,
};

class Mesh {
public:
    Mesh();
    explicit Mesh(std::string name);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    // Empties every channel (keeps the allocated capacity).
    void Clear();

    void SetVertices(std::span<const glm::vec3> positions);
    void SetNormals(std::span<const glm::vec3> normals);
    void SetUVs(std::span<const glm::vec2> uvs);
    void SetColors(std::span<const Color> colors);
    void SetColor(const Color& everywhere);  // one colour for every vertex
    // Triangles as index triples; submesh grows the sub-mesh count when needed.
    void SetTriangles(std::span<const uint32_t> indices, int submesh = 0);
    void SetSubMeshCount(int count);

    const std::vector<glm::vec3>& vertices() const { return positions_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<uint32_t>& triangles(int submesh = 0) const;
    int subMeshCount() const { return int(submeshes_.size()); }
    int vertexCount() const { return int(positions_.size()); }

    // In-place editing; call MarkChanged with the channels (and optionally the vertex range).
    std::vector<glm::vec3>& MutableVertices() { return positions_; }
    std::vector<glm::vec3>& MutableNormals() { return normals_; }
    std::vector<glm::vec2>& MutableUVs() { return uvs_; }
    std::vector<Color>& MutableColors() { return colors_; }
    std::vector<uint32_t>& MutableTriangles(int submesh = 0);
    void MarkChanged(uint32_t channels, int firstVertex = 0, int vertexCount = -1);

    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Bounds of the positions; kept up to date when positions change, unless set by hand.
    void RecalculateBounds();
    const Bounds& bounds() const;
    void SetBounds(const Bounds& b);

    // Grows on every change.
    uint64_t version() const { return version_; }

    // Makes the GPU copy current and binds its vertex array; false without a GL context or
    // vertices. Used by the renderer.
    bool BindForDraw();
    // Index range of a sub-mesh inside the shared index buffer.
    void SubMeshRange(int submesh, uint32_t& firstIndex, uint32_t& indexCount) const;

    // Ready-made shapes: a unit cube centred on the origin, a quad of size 1 in the xy plane
    // facing -z (towards a camera behind it), a UV sphere of radius 0.5.
    static std::shared_ptr<Mesh> Cube();
    static std::shared_ptr<Mesh> Quad();
    static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);

private:
    struct Gpu;
    void Touch(uint32_t channels, int first, int count);

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> submeshes_;
    mutable Bounds bounds_;
    mutable bool boundsDirty_ = true;
    bool autoBounds_ = true;
    bool reportedMismatch_ = false;
    uint64_t version_ = 1;
    uint32_t dirty_ = kChannelAll;
    int dirtyFirst_ = 0;
    int dirtyEnd_ = 0;  // exclusive; dirtyFirst_ == dirtyEnd_ means the whole range
    std::unique_ptr<Gpu> gpu_;
};

}  // namespace vorlin
