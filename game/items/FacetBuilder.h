#pragma once
// Builds flat-shaded meshes out of polygons and simple solids, each face with its own normal and
// colour, wound the way the renderer draws front faces (clockwise seen from outside).
#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Color.h"

namespace vorlin {

class Mesh;

class FacetBuilder {
public:
    // A convex polygon facing `outward` (points in either order around it).
    void AddPolygon(std::span<const glm::vec3> points, const glm::vec3& outward, const Color& color);
    void AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                 const glm::vec3& outward, const Color& color);
    // A box centred on `center`, turned by `degreesZ` about z.
    void AddBox(const glm::vec3& center, const glm::vec3& size, float degreesZ, const Color& color);
    // A cube of edge `size` whose edges and corners are cut by `chamfer` (facets catch the light).
    void AddChamferedCube(const glm::vec3& center, float size, float chamfer, const Color& faces,
                          const Color& bevels);
    // A prism along z: the outline (xy, convex, around the origin) extruded from z0 to z1.
    void AddPrism(std::span<const glm::vec2> outline, float z0, float z1, const Color& caps,
                  const Color& sides);
    // A ring of `segments` boxes between the two radii, from z0 to z1, over [a0, a1] degrees.
    void AddArc(float innerRadius, float outerRadius, float z0, float z1, float a0, float a1, int segments,
                const Color& caps, const Color& sides, const glm::vec2& center = glm::vec2(0.0f));
    // A cone from a base circle (centre, radius) to the tip.
    void AddCone(const glm::vec3& base, const glm::vec3& tip, float radius, int segments, const Color& color);
    // Every face so far into a new sub-mesh (one material each).
    void NextSubMesh();

    std::shared_ptr<Mesh> Build(const char* name) const;

private:
    std::vector<glm::vec3> positions_, normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> submeshes_{1};
};

}  // namespace vorlin
