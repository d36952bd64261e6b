#pragma once
// The hidden stage that shows one skin as a live picture: a character skin standing (or dancing
// on a turntable), or a ramp skin turning slowly, seen by the booth's own camera and rendered
// into a texture the popups show. It also paints the shop's pictures of every skin, one per
// frame after start-up, so the shop never draws them by hand.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"

namespace vorlin {

class Camera;
class GameObject;
class RenderSystem;
class RenderTexture;
class Scene;
class Sprite;
struct SkinObject;

enum class Skin3DDiplayMode { Classic = 0, Fill = 1, Fiesta = 2 };

class SkinPhotoBooth : public Component {
public:
    static inline SkinPhotoBooth* Instance = nullptr;
    static constexpr int kBoothLayer = 16;

    SkinPhotoBooth();
    ~SkinPhotoBooth() override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Replaces what the stage shows; the camera renders it into Picture() from then on.
    void Display3DSkin(const SkinObject& skin, const Color& bgColor, Skin3DDiplayMode mode);
    void Close3DSkin();
    const std::shared_ptr<RenderTexture>& Picture() const { return SkinRenderTexture; }
    // The same picture as a sprite for the interface's images.
    const std::shared_ptr<Sprite>& PictureSprite() const { return pictureSprite_; }
    // What the stage shows now (empty when closed), and how many renders it made.
    const std::string& Shown() const { return shown_; }
    bool Rotating() const { return _rotate; }
    int Renders() const { return renders_; }
    // Queues the shop pictures of these skins; they are painted one per frame, pixelSize square
    // (clamped to 32..512).
    void QueueShopPictures(const std::vector<SkinObject*>& skins, int pixelSize);
    bool ShopPicturesPending() const { return !pictureQueue_.empty(); }

    Camera* BoothCamera = nullptr;
    Transform* SkinRoot = nullptr;
    glm::vec3 RampPoints[2] = {glm::vec3(-2.2f, -0.4f, 0.0f), glm::vec3(2.2f, 0.4f, 0.0f)};
    glm::vec3 CharacterModeCameraPosition{0.0f, 0.8f, -3.5f};
    glm::vec3 CharacterFillModeCameraPosition{0.0f, 1.0f, -3.6f};
    glm::vec3 RampModeCameraPosition{0.0f, 0.8f, -10.0f};
    float RotationSpeed = -20.0f;
    // A turning stage is painted again every this many frames (the picture follows the turn
    // without a render on every frame).
    int RotatingRenderInterval = 3;
    std::shared_ptr<RenderTexture> SkinRenderTexture;
    bool _rotate = false;

private:
    void Build(const SkinObject& skin, Skin3DDiplayMode mode);
    void Render(const std::shared_ptr<RenderTexture>& target);
    void PaintNextShopPicture();
    // Queues one shop picture (once per skin); into is the texture to paint it in again, or
    // empty for a new picture.
    void QueuePicture(SkinObject* skin, std::weak_ptr<RenderTexture> into);

    std::unique_ptr<RenderSystem> renderer_;
    std::shared_ptr<Sprite> pictureSprite_;
    std::string shown_;
    bool dirty_ = false;
    int framesSinceRender_ = 0;
    int renders_ = 0;
    struct PictureJob {
        SkinObject* skin;
        std::weak_ptr<RenderTexture> into;
    };
    std::vector<PictureJob> pictureQueue_;
    int pictureSize_ = 256;
    Rng poseRng_{0xb007};
};

// Builds the booth far from the level (once per scene) and returns it.
SkinPhotoBooth& EnsureSkinPhotoBooth(Scene& scene);

}  // namespace vorlin
