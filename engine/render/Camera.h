#pragma once
// A camera component. It looks along its transform's forward (+z) with +y up and +x to the right
// on screen, like the game's side view: a camera at z = -10 sees the plane z = 0 face on.
//
// Coordinate spaces used by the helpers:
//   screen:   physical pixels of the screen (or of the target texture), origin at the TOP LEFT,
//             y down (the same as Input's pointer position); z is the distance in front of the
//             camera along its forward.
//   viewport: normalised within the camera's rect, origin at the BOTTOM LEFT (0..1), z as above.
//   rect:     the normalised viewport rectangle on the screen, origin at the bottom left.
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Rect.h"

namespace vorlin {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
    // Where the ray meets the plane z = planeZ; nothing when parallel or behind the origin.
    std::optional<glm::vec3> IntersectPlaneZ(float planeZ) const;
    std::optional<float> IntersectPlane(const glm::vec3& point, const glm::vec3& normal) const;
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // The enabled camera tagged "MainCamera" with the lowest depth; else the first enabled
    // camera that draws to the screen; else null.
    static Camera* main();
    // Every enabled camera in an active object.
    static void AllCameras(std::vector<Camera*>& out);

    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n draws GameObjects on layer n
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;  // lower depths draw first
    std::shared_ptr<RenderTexture> targetTexture;

    // Size of the target (the texture, else the screen) in pixels.
    glm::ivec2 TargetSize() const;
    // The viewport in target pixels, origin at the bottom left (GL's).
    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width); }
    int pixelHeight() const { return int(pixelRect().height); }
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;  // maps to GL eye space (looking down -z)
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    // The point on the plane z = planeZ under a screen position.
    std::optional<glm::vec3> ScreenToPlaneZ(const glm::vec2& screen, float planeZ = 0.0f) const;

    // Whether a layer is drawn by this camera.
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
};

}  // namespace vorlin
