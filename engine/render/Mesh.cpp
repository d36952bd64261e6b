/*
 * Keeps mesh data in CPU arrays and copies it to OpenGL buffers when it is about to be drawn. Each
 * setter changes an array and calls Touch, which records the affected channels and vertex range;
 * no GL call is made until BindForDraw, which uploads what is marked and clears the marks. Code
 * that edits data in place has to report it through MarkChanged. Bounds are likewise worked out on
 * demand. The GL objects belong to one context generation and are rebuilt from the arrays when
 * that changes. The shape builders at the end fill meshes through the same setters.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/render/ShaderProgram.h"

namespace vorlin {

// The four-element arrays are indexed by channel: positions, normals, UVs, colours. The same index
// is the vertex attribute location in BindForDraw.
struct Mesh::Gpu {
    GLuint vao = 0;
    GLuint vbo[4] = {0, 0, 0, 0};
    size_t capacity[4] = {0, 0, 0, 0};  // bytes
    bool bound[4] = {false, false, false, false};
    GLuint ibo = 0;
    size_t indexCapacity = 0;  // bytes
    uint64_t generation = 0;
    bool indicesValid = false;
    bool reportedBadIndices = false;

    ~Gpu() {
        // GL names mean something only in the context that made them. After a context change the
        // same numbers could belong to other objects, so they are deleted only when the generation
        // still matches.
        if (!GraphicsContext::Available() || generation != GraphicsContext::Generation()) return;
        glDeleteBuffers(4, vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

namespace {
// triangles() returns a reference, so an invalid submesh needs an empty list that outlives the
// call.
const std::vector<uint32_t> kNoIndices;
}

Mesh::Mesh() : submeshes_(1) {}
Mesh::Mesh(std::string n) : name(std::move(n)), submeshes_(1) {}
Mesh::~Mesh() = default;

// Merges a change into the pending upload. One range serves all vertex channels: touching vertices
// 10 to 19 and then 40 to 49 leaves the range 10 to 50 (end exclusive), which covers both and the
// gap between them.
void Mesh::Touch(uint32_t channels, int first, int count) {
    ++version_;
    constexpr uint32_t vertexBits = kChannelPositions | kChannelNormals | kChannelUVs | kChannelColors;
    if (channels & vertexBits) {
        // dirtyFirst_ == dirtyEnd_ stands for "every vertex".
        const bool whole = count < 0 || count == 0;
        // The first vertex change since the last upload sets the range and later ones widen it.
        // Once it stands for every vertex it stays so, because equal ends skip the branch below.
        if (!(dirty_ & vertexBits)) {
            dirtyFirst_ = whole ? 0 : first;
            dirtyEnd_ = whole ? 0 : first + count;
        } else if (dirtyFirst_ != dirtyEnd_) {
            if (whole) {
                dirtyFirst_ = dirtyEnd_ = 0;
            } else {
                dirtyFirst_ = std::min(dirtyFirst_, first);
                dirtyEnd_ = std::max(dirtyEnd_, first + count);
            }
        }
    }
    dirty_ |= channels;
    if (channels & kChannelPositions) boundsDirty_ = true;
}

void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    // Emptying the lists before the resize leaves one submesh without triangles, so there is still
    // at least one.
    for (auto& s : submeshes_) s.clear();
    submeshes_.resize(1);
    Touch(kChannelAll, 0, -1);
}

void Mesh::SetVertices(std::span<const glm::vec3> p) {
    positions_.assign(p.begin(), p.end());
    Touch(kChannelPositions, 0, -1);
}
void Mesh::SetNormals(std::span<const glm::vec3> n) {
    normals_.assign(n.begin(), n.end());
    Touch(kChannelNormals, 0, -1);
}
void Mesh::SetUVs(std::span<const glm::vec2> uv) {
    uvs_.assign(uv.begin(), uv.end());
    Touch(kChannelUVs, 0, -1);
}
void Mesh::SetColors(std::span<const Color> c) {
    colors_.assign(c.begin(), c.end());
    Touch(kChannelColors, 0, -1);
}
void Mesh::SetColor(const Color& everywhere) {
    // Sized by the current positions, so set the vertices first.
    colors_.assign(positions_.size(), everywhere);
    Touch(kChannelColors, 0, -1);
}

void Mesh::SetSubMeshCount(int count) {
    // Lowering the count discards the triangles of the submeshes cut off.
    submeshes_.resize(size_t(std::max(count, 1)));
    Touch(kChannelIndices, 0, -1);
}

void Mesh::SetTriangles(std::span<const uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    if (size_t(submesh) >= submeshes_.size()) submeshes_.resize(size_t(submesh) + 1);
    submeshes_[size_t(submesh)].assign(indices.begin(), indices.end());
    Touch(kChannelIndices, 0, -1);
}

const std::vector<uint32_t>& Mesh::triangles(int submesh) const {
    return submesh >= 0 && size_t(submesh) < submeshes_.size() ? submeshes_[size_t(submesh)] : kNoIndices;
}

// Does not mark anything as changed: after editing the list, call MarkChanged with kChannelIndices
// or the new triangles are not uploaded. Adding submeshes later can move the lists and invalidate
// the reference.
std::vector<uint32_t>& Mesh::MutableTriangles(int submesh) {
    if (submesh < 0) submesh = 0;
    if (size_t(submesh) >= submeshes_.size()) submeshes_.resize(size_t(submesh) + 1);
    return submeshes_[size_t(submesh)];
}

void Mesh::MarkChanged(uint32_t channels, int firstVertex, int count) {
    // A count of zero or less means the whole mesh. MarkChanged(kChannelPositions, 100, 4) marks
    // vertices 100 to 103.
    Touch(channels, std::max(firstVertex, 0), count);
}

// Sums the face normals at each vertex and normalises the sums. Vertices shared between triangles
// are therefore shaded smoothly; a hard edge needs duplicated vertices, as in Cube. Clockwise
// triangles get normals pointing at the viewer: Quad's first one yields (0, 0, -1).
void Mesh::RecalculateNormals() {
    normals_.assign(positions_.size(), glm::vec3(0.0f));
    const size_t n = positions_.size();
    for (const auto& tris : submeshes_)
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            // Triangles that refer to missing vertices are skipped, as reading them would run past
            // the array.
            if (a >= n || b >= n || c >= n) continue;
            // Not normalised: larger triangles weigh more.
            const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
            normals_[a] += face;
            normals_[b] += face;
            normals_[c] += face;
        }
    for (glm::vec3& v : normals_) {
        const float len = glm::length(v);
        // Unused vertices, and those whose faces cancel out, have no direction to normalise. They
        // get the same -z normal that BindForDraw supplies for meshes without normals.
        v = len > 1e-12f ? v / len : glm::vec3(0, 0, -1);
    }
    Touch(kChannelNormals, 0, -1);
}

// Computes the box at once, even after SetBounds. It leaves autoBounds_ alone, so a mesh with
// bounds set by hand does not start following its vertices again.
void Mesh::RecalculateBounds() {
    bounds_ = Bounds::FromPoints(positions_);
    boundsDirty_ = false;
    ++version_;
}

const Bounds& Mesh::bounds() const {
    // Recomputed on the first request after positions change, so several edits in a row cost one
    // pass.
    if (boundsDirty_ && autoBounds_) {
        bounds_ = Bounds::FromPoints(positions_);
        boundsDirty_ = false;
    }
    return bounds_;
}

void Mesh::SetBounds(const Bounds& b) {
    bounds_ = b;
    boundsDirty_ = false;
    // From here on, position changes no longer replace the given box.
    autoBounds_ = false;
    ++version_;
}

// Gives a submesh's place in the shared index buffer, counted in indices rather than bytes. With
// submeshes of 6, 3 and 12 indices, submesh 2 starts at 9 and has 12. This relies on BindForDraw
// packing the lists in order without gaps. An invalid submesh gives an empty range.
void Mesh::SubMeshRange(int submesh, uint32_t& firstIndex, uint32_t& indexCount) const {
    firstIndex = 0;
    indexCount = 0;
    if (submesh < 0 || size_t(submesh) >= submeshes_.size()) return;
    for (int i = 0; i < submesh; ++i) firstIndex += uint32_t(submeshes_[size_t(i)].size());
    indexCount = uint32_t(submeshes_[size_t(submesh)].size());
}

// Brings the GL copy up to date and leaves the vertex array bound for the draw call. On false the
// caller must not draw: there is no context, no vertex, or an index out of range.
bool Mesh::BindForDraw() {
    if (!GraphicsContext::Available() || positions_.empty()) return false;
    if (gpu_ && gpu_->generation != GraphicsContext::Generation()) {
        gpu_->generation = 0;  // objects of a context that is gone: forget, do not delete
        gpu_.reset();
    }
    if (!gpu_) {
        gpu_ = std::make_unique<Gpu>();
        gpu_->generation = GraphicsContext::Generation();
        glGenVertexArrays(1, &gpu_->vao);
        glGenBuffers(4, gpu_->vbo);
        glGenBuffers(1, &gpu_->ibo);
        // The new buffers are empty, so everything is uploaded whatever was marked before.
        dirty_ = kChannelAll;
        dirtyFirst_ = dirtyEnd_ = 0;
    }
    Gpu& g = *gpu_;
    // Must come before the uploads: the attribute setup and the index buffer binding below are
    // stored in the bound vertex array.
    glBindVertexArray(g.vao);
    const size_t count = positions_.size();
    if (dirty_) {
        struct Channel {
            uint32_t bit;
            const void* data;
            size_t size;  // elements
            size_t stride;
            GLint components;
        };
        const Channel channels[4] = {
            {kChannelPositions, positions_.data(), positions_.size(), sizeof(glm::vec3), 3},
            {kChannelNormals, normals_.data(), normals_.size(), sizeof(glm::vec3), 3},
            {kChannelUVs, uvs_.data(), uvs_.size(), sizeof(glm::vec2), 2},
            {kChannelColors, colors_.data(), colors_.size(), sizeof(Color), 4},
        };
        for (int i = 0; i < 4; ++i) {
            const Channel& c = channels[i];
            if (!(dirty_ & c.bit)) continue;
            // A channel counts as present when it has one value per vertex. An empty one is simply
            // absent, while any other size is reported once per mesh.
            const bool present = c.size == count;
            if (!present) {
                if (c.size != 0 && !reportedMismatch_) {
                    reportedMismatch_ = true;
                    Log::Warning("Mesh {}: a channel has {} values for {} vertices; it is ignored", name,
                                 c.size, count);
                }
                glDisableVertexAttribArray(GLuint(i));
                g.bound[i] = false;
                continue;
            }
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo[i]);
            const size_t bytes = count * c.stride;
            // For example, 100 positions take exactly 1200 bytes. Growing to 125 needs 1500, and
            // 2250 are allocated.
            if (bytes > g.capacity[i]) {
                // Exact at first; a mesh that outgrows its buffer gets room to grow, so one
                // rebuilt every frame does not reallocate each time.
                const size_t capacity = g.capacity[i] ? bytes + bytes / 2 : bytes;
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
                g.capacity[i] = capacity;
                // The reallocation discarded the old contents, so the whole channel is sent, not
                // just the dirty range.
                glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), c.data);
            } else {
                size_t first = 0, end = count;
                // Equal ends mean every vertex. Otherwise the range is cut to the current count,
                // since the mesh may have shrunk after it was marked.
                if (dirtyEnd_ > dirtyFirst_) {
                    first = std::min(size_t(dirtyFirst_), count);
                    end = std::min(size_t(dirtyEnd_), count);
                }
                if (end > first)
                    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * c.stride),
                                    GLsizeiptr((end - first) * c.stride),
                                    static_cast<const char*>(c.data) + first * c.stride);
            }
            // The attribute pointer refers to the buffer by name, and glBufferData keeps that
            // name, so this is needed once and not after each reallocation.
            if (!g.bound[i]) {
                glEnableVertexAttribArray(GLuint(i));
                glVertexAttribPointer(GLuint(i), c.components, GL_FLOAT, GL_FALSE, GLsizei(c.stride),
                                      nullptr);
                g.bound[i] = true;
            }
        }
        if (dirty_ & kChannelIndices) {
            size_t total = 0;
            uint32_t maxIndex = 0;
            for (const auto& s : submeshes_) {
                total += s.size();
                // The largest index is enough to validate all of them against the vertex count.
                for (uint32_t v : s) maxIndex = std::max(maxIndex, v);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            const size_t bytes = total * sizeof(uint32_t);
            if (bytes > g.indexCapacity) {
                const size_t capacity = g.indexCapacity ? bytes + bytes / 2 : bytes;
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
                g.indexCapacity = capacity;
            }
            size_t offset = 0;
            for (const auto& s : submeshes_) {
                if (!s.empty())
                    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(offset),
                                    GLsizeiptr(s.size() * sizeof(uint32_t)), s.data());
                offset += s.size() * sizeof(uint32_t);
            }
            // A mesh without triangles counts as valid, since it has no index that could be wrong.
            g.indicesValid = total == 0 || maxIndex < count;
        } else if (dirty_ & kChannelPositions) {
            // The indices are unchanged, but new positions may have altered the vertex count, so
            // the old verdict has to be checked again.
            uint32_t maxIndex = 0;
            size_t total = 0;
            for (const auto& s : submeshes_) {
                total += s.size();
                for (uint32_t v : s) maxIndex = std::max(maxIndex, v);
            }
            g.indicesValid = total == 0 || maxIndex < count;
        }
        dirty_ = 0;
        dirtyFirst_ = dirtyEnd_ = 0;
    }
    if (!g.indicesValid) {
        if (!g.reportedBadIndices) {
            // The flag lives in Gpu, so the error is logged once for each set of GL objects rather
            // than every frame.
            g.reportedBadIndices = true;
            Log::Error("Mesh {}: triangle indices point past its {} vertices; it is not drawn", name, count);
        }
        return false;
    }
    // Channels the mesh lacks read constants (not part of the vertex array's state).
    if (!g.bound[1]) glVertexAttrib4f(kAttribNormal, 0.0f, 0.0f, -1.0f, 0.0f);
    if (!g.bound[2]) glVertexAttrib4f(kAttribUV, 0.0f, 0.0f, 0.0f, 0.0f);
    if (!g.bound[3]) glVertexAttrib4f(kAttribColor, 1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

// --- ready-made shapes ---

std::shared_ptr<Mesh> Mesh::Cube() {
    // Uses 24 vertices rather than 8, because each corner needs a separate normal and UV for each
    // of its three faces.
    auto m = std::make_shared<Mesh>("Cube");
    std::vector<glm::vec3> p, n;
    std::vector<glm::vec2> uv;
    std::vector<uint32_t> idx;
    // Each face: normal, and two axes u, v with u x v = -normal (clockwise seen from outside).
    const glm::vec3 faces[6][3] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const auto& f : faces) {
        const glm::vec3 normal = f[0], u = f[1], v = f[2];
        const uint32_t base = uint32_t(p.size());
        const glm::vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const glm::vec2& c : corners) {
            // The first face with corner (0, 0) gives (-0.5, -0.5, -0.5): half a unit along the
            // normal and half back along both axes.
            p.push_back(normal * 0.5f + u * (c.x - 0.5f) + v * (c.y - 0.5f));
            n.push_back(normal);
            uv.push_back(c);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
    }
    m->SetVertices(p);
    m->SetNormals(n);
    m->SetUVs(uv);
    m->SetTriangles(idx);
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = std::make_shared<Mesh>("Quad");
    // Listed clockwise from the bottom left as seen from -z, the side a camera looking along +z
    // views it from.
    const glm::vec3 p[4] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    const glm::vec3 n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    m->SetVertices(p);
    m->SetNormals(n);
    m->SetUVs(uv);
    m->SetTriangles(idx);
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    auto m = std::make_shared<Mesh>("Sphere");
    std::vector<glm::vec3> p, n;
    std::vector<glm::vec2> uv;
    std::vector<uint32_t> idx;
    for (int r = 0; r <= rings; ++r) {
        const float v = float(r) / float(rings);
        const float phi = v * float(M_PI);  // 0 at the top
        // The inclusive end repeats the first column at the seam, with the same positions but u =
        // 1 instead of 0. Without it the last strip would run the texture backwards. With 3
        // segments and 2 rings this makes 4 * 3 = 12 vertices.
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / float(segments);
            const float theta = u * 2.0f * float(M_PI);
            const glm::vec3 dir(std::sin(phi) * std::cos(theta), std::cos(phi),
                                std::sin(phi) * std::sin(theta));
            p.push_back(dir * 0.5f);
            n.push_back(dir);
            // v runs down from the top here, so it is flipped to put the top of the texture at the
            // top pole.
            uv.push_back({u, 1.0f - v});
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = uint32_t(r) * row + uint32_t(s), b = a + row;
            // Two clockwise triangles per cell, seen from outside. In the first and last ring one
            // of the two has no area, because a whole row of vertices meets at the pole.
            for (uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) idx.push_back(i);
        }
    m->SetVertices(p);
    m->SetNormals(n);
    m->SetUVs(uv);
    m->SetTriangles(idx);
    return m;
}

}  // namespace vorlin
