#pragma once
// Builds the ribbon mesh shared by line and trail renderers.
#include <span>

#include <glm/glm.hpp>

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

namespace vorlin {

struct StripPoint {
    glm::vec3 position;
    float width;
    Color color;
    float u;  // texture coordinate along the strip
};

// Fills mesh with a strip through the points, widened across `facing` (the direction from the
// viewer to the strip, or the plane's normal), front faces towards the viewer. Returns false
// (and leaves the mesh empty) for fewer than two points.
bool BuildStrip(Mesh& mesh, std::span<const StripPoint> points, const glm::vec3& viewerPosition,
                bool perspective, const glm::vec3& facing);

}  // namespace vorlin
