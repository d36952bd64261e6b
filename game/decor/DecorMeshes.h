#pragma once
// Flat meshes of the backdrop, built once per look: silhouette profiles (mountains, dunes, a
// skyline, ...), strips, discs, rings and the props standing on the near silhouette.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Random.h"
#include "engine/render/Color.h"
#include "game/decor/EnvironmentContent.h"

namespace vorlin {

class Mesh;

// Triangles in the xy plane at a given z, wound for the camera looking along +z.
class FlatMesh {
public:
    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, float z, Color ca, Color cb, Color cc,
                  glm::vec2 ua = {0, 0}, glm::vec2 ub = {0, 0}, glm::vec2 uc = {0, 0});
    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, float z, Color col) {
        Triangle(a, b, c, z, col, col, col);
    }
    void Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float z, Color col);
    void Rect(glm::vec2 min, glm::vec2 max, float z, Color col) {
        Quad(min, {min.x, max.y}, max, {max.x, min.y}, z, col);
    }
    // A disc whose centre has colour inner and rim colour outer (soft glows with alpha 0 outside).
    void Disc(glm::vec2 c, float r, float z, Color inner, Color outer, int segments = 28);
    void Ring(glm::vec2 c, float r0, float r1, float z, Color col, int segments = 32, float from = 0.0f,
              float to = 6.2831853f);
    bool empty() const { return positions_.empty(); }
    std::shared_ptr<Mesh> Build(const char* name) const;

private:
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
};

// The top line of one silhouette layer (0 far, 1 middle, 2 near) over [-halfWidth, halfWidth],
// as points with non-decreasing x.
std::vector<glm::vec2> SilhouetteProfile(DecorShape shape, int layer, float halfWidth, Rng& rng);
// Height of a profile at x (linear between points).
float ProfileHeight(const std::vector<glm::vec2>& profile, float x);
// The top line one piece draws when its neighbours stand `pitch` apart and overlap it: it stops
// where the right neighbour begins, and its own left end takes the higher of its line and the
// left neighbour's. A row of pieces then draws every point once and shows what the overlapping
// pieces showed. A profile no wider than pitch comes back as it is.
std::vector<glm::vec2> TiledProfile(const std::vector<glm::vec2>& profile, float pitch);
// The profile with the points dropped that lie within `tolerance` of the line through their
// neighbours (Douglas-Peucker): the straight flanks of peaks and mesas become one segment each.
// The first and last points, and both ends of a vertical wall, are kept.
std::vector<glm::vec2> SimplifiedProfile(const std::vector<glm::vec2>& profile, float tolerance);
// The area under a profile down to base, with v = 0 at base and 1 at top (the gradient's range)
// and u the v of the band line (see the backdrop shader), which sits under `low`, the lowest
// point of the layer's whole top line. Rows are kRowStep apart.
inline constexpr float kRowStep = 30.0f;
inline constexpr float kColumnStep = 50.0f;
void AddSilhouette(FlatMesh& mesh, const std::vector<glm::vec2>& profile, float base, float top, float low,
                   float z, Color tint);
// Snow or sugar caps on the peaks of a profile that stand out (local maxima).
void AddCaps(FlatMesh& mesh, const std::vector<glm::vec2>& profile, float z, Color cap, Rng& rng);
// One prop standing at (x, ground), its size about `size` units; glowing parts go to glow.
void AddProp(FlatMesh& mesh, FlatMesh& glow, DecorProps kind, glm::vec2 foot, float size, float z,
             const std::array<Color, 2>& colours, Rng& rng);
// Lit windows over the buildings of a skyline profile.
void AddWindows(FlatMesh& glow, const std::vector<glm::vec2>& profile, float base, float z, Color lit,
                Rng& rng);
// A puffy cloud centred on the origin.
void AddCloudPuffs(FlatMesh& mesh, Color colour, float scale, Rng& rng);

}  // namespace vorlin
