#pragma once
// A 2D RGBA8 texture. Pixels are kept on the CPU until the texture is first used with a GL
// context, so textures can be made in headless runs (they are simply never uploaded).
// A painted texture holds no pixels: it paints them when it is first uploaded, sends them and
// lets them go, and paints again only if the GL context is lost. Headless runs never paint.
//
// A PNG that is missing or cannot be decoded logs one error with its path and yields the
// placeholder texture (magenta and black checks), so the fault is plain on screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace vorlin {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp, Mirror };

class Texture {
public:
    // rgba holds width * height * 4 bytes, the top row first.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const uint8_t> rgba,
                                               std::string name = "texture");
    // paint returns width * height * 4 bytes, the top row first (anything else shows the
    // placeholder, with one log line).
    using Painter = std::function<std::vector<uint8_t>()>;
    static std::shared_ptr<Texture> Painted(int width, int height, Painter paint,
                                            std::string name = "texture");
    // A texture made of blocks written over transparent black (an atlas filled as it is used).
    // It keeps no pixels: WriteRegion's blocks wait only until they are sent at the next use,
    // and repaint gives the whole texture again when a new GL context needs it (it must include
    // every block written so far). Headless runs send nothing and keep nothing.
    static std::shared_ptr<Texture> Blocks(int width, int height, Painter repaint,
                                           std::string name = "texture");
    // One colour everywhere.
    static std::shared_ptr<Texture> Solid(const Color& color, int width = 1, int height = 1);
    // A PNG (or any format stb_image reads) from disk.
    static std::shared_ptr<Texture> Load(const std::string& path);
    static std::shared_ptr<Texture> White();
    static std::shared_ptr<Texture> Placeholder();

    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool isPlaceholder() const { return placeholder_; }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    bool mipmaps = false;

    // Replaces the pixels (same rules as FromPixels); uploaded at the next use.
    void SetPixels(int width, int height, std::span<const uint8_t> rgba);
    // Writes a w x h block of RGBA pixels (top row first) at (x, y) from the top left; only that
    // block is sent at the next use. A block reaching outside the texture is refused with a log.
    void WriteRegion(int x, int y, int w, int h, std::span<const uint8_t> rgba);
    // The CPU copy (empty for render textures, and for painted and block ones except while
    // uploading).
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Bytes the texture holds on the CPU now (pixels and blocks waiting to be sent).
    size_t HeldBytes() const;

    // The GL texture name, uploading first when needed; 0 without a GL context.
    virtual unsigned Handle();
    // Binds to a texture unit (0-based) with its filter and wrap modes.
    void Bind(int unit);

protected:
    Texture() = default;
    void ReleaseGpu();
    void ApplySampling();
    // A painted texture's pixels, painted now if they are not at hand.
    void EnsurePixels();
    // Takes the placeholder's size and pixels in place of pixels that cannot be used.
    void BecomePlaceholder();
    // A block texture's first upload in a context: blank (or repainted) plus waiting blocks.
    void UploadBlocks(bool fresh);
    void SendRows(int x, int y, int w, int h, const uint8_t* topRow, size_t stride);

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    bool placeholder_ = false;
    std::vector<uint8_t> pixels_;
    Painter painter_;
    struct Block {
        int x, y, w, h;
        std::vector<uint8_t> rgba;
    };
    bool blocks_ = false;         // made by Blocks()
    bool blocksLost_ = false;     // blocks were dropped (no context, or a lost one): repaint
    std::vector<Block> waiting_;  // blocks not sent yet
    unsigned id_ = 0;
    uint64_t generation_ = 0;
    bool dirty_ = true;
    // Rows [dirtyTop_, dirtyBottom_) and columns [dirtyLeft_, dirtyRight_) written since the
    // last upload (empty when left == right); a full upload covers them.
    int dirtyLeft_ = 0, dirtyRight_ = 0, dirtyTop_ = 0, dirtyBottom_ = 0;
    FilterMode appliedFilter_ = FilterMode::Point;
    WrapMode appliedWrap_ = WrapMode::Repeat;
    bool samplingApplied_ = false;
};

struct SharedDepthBuffer;

// A texture a camera renders into, with a depth buffer. Render textures of one size share one
// depth buffer: a camera clears depth before it draws, so what another texture left there does
// not matter, and a picture painted once keeps only its colour.
//
// Its picture lives only on the GPU, so a lost GL context (a phone app sent to the background)
// takes it away. A texture given a repaint asks its owner to draw it again: once in each new
// context, before anything is drawn in a frame (RepaintLost), unless something already drew into
// it in that context.
class RenderTexture : public Texture {
public:
    static std::shared_ptr<RenderTexture> Create(int width, int height, std::string name = "render texture");
    ~RenderTexture() override;

    // The owner's drawing of the picture (it renders into this texture); empty removes it. It
    // must not hold the texture itself (a weak handle will do), or the texture never goes.
    using Repaint = std::function<void()>;
    void SetRepaint(Repaint repaint);
    // Asks for the repaint of every render texture whose picture is not in the current context.
    // Called at the start of the world's drawing; does nothing without a GL context.
    static void RepaintLost();

    void Resize(int width, int height);
    // The colour texture (created on first use, 0 without a GL context).
    unsigned Handle() override;
    // The framebuffer to draw into; 0 without a GL context.
    unsigned Framebuffer();
    // Reads the current content back (top row first); empty without a GL context.
    std::vector<uint8_t> ReadPixels();

private:
    RenderTexture() = default;
    void EnsureGpu();
    unsigned fbo_ = 0;
    std::shared_ptr<SharedDepthBuffer> depth_;
    Repaint repaint_;
    // The context generation whose picture this texture holds (drawn into, or asked to be).
    uint64_t paintedIn_ = 0;
};

}  // namespace vorlin
