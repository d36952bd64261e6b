/*
 * Keeps RGBA pictures on the CPU or behind a painting callback and moves them to GL when a handle
 * is asked for. Changes only set flags or queue data; Handle then uploads a whole picture, a
 * changed box or the waiting blocks, and sets the filter and wrap modes. When the context
 * generation no longer matches, the old GL names are forgotten and the picture is sent or painted
 * again. Render textures follow the same pattern through EnsureGpu, but have no CPU copy, so
 * RepaintLost asks their owners to draw.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/GraphicsContext.h"

namespace vorlin {

namespace {

// GL names mean something only in the context that made them; in a later one the same number may
// belong to another object. Deleting or reusing a name depends on this test.
bool LiveIn(uint64_t generation) {
    return GraphicsContext::Available() && generation == GraphicsContext::Generation();
}

std::set<std::string, std::less<>>& ReportedPaths() {
    static std::set<std::string, std::less<>> paths;
    return paths;
}

// Render textures that have a repaint, in the order they were given one. Never destroyed: a
// texture held by a static (a catalogue's pictures) leaves it as the program ends.
std::vector<RenderTexture*>& Repaintable() {
    static auto* textures = new std::vector<RenderTexture*>();
    return *textures;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const uint8_t> rgba,
                                             std::string name) {
    auto t = std::shared_ptr<Texture>(new Texture());
    t->name_ = std::move(name);
    t->SetPixels(width, height, rgba);
    return t;
}

// Only the size and the callback are stored here; EnsurePixels runs the callback when pixels are
// needed.
std::shared_ptr<Texture> Texture::Painted(int width, int height, Painter paint, std::string name) {
    auto t = std::shared_ptr<Texture>(new Texture());
    t->name_ = std::move(name);
    t->width_ = std::max(width, 0);
    t->height_ = std::max(height, 0);
    t->painter_ = std::move(paint);
    return t;
}

// The repaint goes into the same painter_ a painted texture uses; the blocks_ flag is what sends
// Handle to UploadBlocks instead of EnsurePixels.
std::shared_ptr<Texture> Texture::Blocks(int width, int height, Painter repaint, std::string name) {
    auto t = Painted(width, height, std::move(repaint), std::move(name));
    t->blocks_ = true;
    return t;
}

// Counts capacity, not size, so memory that a vector has reserved but not filled is included.
size_t Texture::HeldBytes() const {
    size_t bytes = pixels_.capacity();
    for (const Block& b : waiting_) bytes += b.rgba.capacity();
    return bytes;
}

// The size can change here, so callers must read width_ and height_ afterwards. Filter and wrap
// modes are left as this texture has them.
void Texture::BecomePlaceholder() {
    auto p = Placeholder();
    width_ = p->width_;
    height_ = p->height_;
    pixels_ = p->pixels_;
    placeholder_ = true;
}

void Texture::EnsurePixels() {
    if (!painter_ || !pixels_.empty()) return;
    std::vector<uint8_t> rgba = painter_();
    if (rgba.size() != size_t(width_) * size_t(height_) * 4) {
        Log::Error("Texture {}: painted {} bytes for {}x{} RGBA pixels; using the placeholder", name_,
                   rgba.size(), width_, height_);
        BecomePlaceholder();
        // Without a painter the placeholder's pixels stay on the CPU after the upload, and the
        // failed painting is not tried again in a later context.
        painter_ = nullptr;
        return;
    }
    pixels_ = std::move(rgba);
}

std::shared_ptr<Texture> Texture::Solid(const Color& color, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Clamps, then rounds to the nearest byte: 0.5 becomes 127.5 + 0.5, which is 128.
    auto byteOf = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = byteOf(color.r);
        px[i + 1] = byteOf(color.g);
        px[i + 2] = byteOf(color.b);
        px[i + 3] = byteOf(color.a);
    }
    return FromPixels(width, height, px, "solid");
}

// Every caller shares one texture, so changing its modes or pixels changes it for all of them.
std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = [] {
        auto t = Solid(Color::White());
        t->name_ = "white";
        return t;
    }();
    return white;
}

std::shared_ptr<Texture> Texture::Placeholder() {
    static std::shared_ptr<Texture> checks = [] {
        constexpr int n = 8;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Halving x and y makes checks of 2x2 pixels: in the top row x = 0 and 1 are
                // magenta, 2 and 3 black.
                const bool magenta = ((x / 2) + (y / 2)) % 2 == 0;
                uint8_t* p = &px[size_t(y * n + x) * 4];
                p[0] = magenta ? 255 : 0;
                p[1] = 0;
                p[2] = magenta ? 255 : 0;
                p[3] = 255;
            }
        auto t = FromPixels(n, n, px, "placeholder");
        t->placeholder_ = true;
        t->filterMode = FilterMode::Point;
        t->wrapMode = WrapMode::Repeat;
        return t;
    }();
    return checks;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The last argument makes stb_image return four channels whatever the file holds, so the size
    // below is always w * h * 4.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        // insert tells whether the path is new, so loading the same bad path again stays silent.
        if (ReportedPaths().insert(path).second)
            Log::Error("Cannot load texture {}: {}; using the placeholder", path,
                       stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
        return Placeholder();
    }
    auto t = FromPixels(w, h, std::span<const uint8_t>(data, size_t(w) * size_t(h) * 4), path);
    // FromPixels has copied the bytes, so the decoder's buffer can go.
    stbi_image_free(data);
    return t;
}

Texture::~Texture() {
    ReleaseGpu();
}

void Texture::ReleaseGpu() {
    // A name from a lost context is dropped without a GL call, since deleting it now could remove
    // a texture of the new context.
    if (id_ && LiveIn(generation_)) {
        GLuint id = id_;
        glDeleteTextures(1, &id);
    }
    id_ = 0;
}

void Texture::SetPixels(int width, int height, std::span<const uint8_t> rgba) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const size_t need = size_t(width) * size_t(height) * 4;
    // Too few bytes are refused, while extra bytes are ignored.
    if (rgba.size() < need) {
        Log::Error("Texture {}: {} bytes given for {}x{} RGBA pixels; using the placeholder", name_,
                   rgba.size(), width, height);
        BecomePlaceholder();
    } else {
        width_ = width;
        height_ = height;
        pixels_.assign(rgba.begin(), rgba.begin() + long(need));
    }
    painter_ = nullptr;  // these pixels are the texture now
    // A block texture becomes an ordinary one here: Handle takes the pixel path from now on, and
    // blocks still waiting must not be drawn over the new picture.
    blocks_ = blocksLost_ = false;
    waiting_.clear();
    dirty_ = true;
}

void Texture::WriteRegion(int x, int y, int w, int h, std::span<const uint8_t> rgba) {
    // The sizes are subtracted from the texture's rather than added to x and y, so large values
    // cannot overflow. In a texture 64 wide, a block 16 wide fits up to x = 48.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x > width_ - w || y > height_ - h ||
        rgba.size() < size_t(w) * size_t(h) * 4) {
        Log::Error("Texture {}: block {}x{} at ({}, {}) does not fit {}x{}", name_, w, h, x, y, width_,
                   height_);
        return;
    }
    if (blocks_) {
        if (!GraphicsContext::Available()) {
            blocksLost_ = true;  // nothing to send it to; a context made later repaints
            return;
        }
        Block& b = waiting_.emplace_back();
        // The bytes are copied because the block has to outlive the caller's span.
        b = {x, y, w, h, std::vector<uint8_t>(rgba.begin(), rgba.begin() + long(size_t(w) * size_t(h) * 4))};
        return;
    }
    // A painted texture may have let its pixels go after an upload, so the whole picture is
    // painted again before the block is laid into it.
    EnsurePixels();
    painter_ = nullptr;  // a painting would lose the block
    const size_t stride = size_t(width_) * 4, row = size_t(w) * 4;
    for (int r = 0; r < h; ++r)
        std::copy_n(rgba.data() + size_t(r) * row, row,
                    pixels_.data() + size_t(y + r) * stride + size_t(x) * 4);
    // Equal edges mean nothing is pending. Otherwise the box grows to hold both: columns 0 to 8
    // and 32 to 40 become 0 to 40, and the untouched columns between are sent again from pixels_.
    if (dirtyLeft_ == dirtyRight_) {
        dirtyLeft_ = x;
        dirtyRight_ = x + w;
        dirtyTop_ = y;
        dirtyBottom_ = y + h;
    } else {
        dirtyLeft_ = std::min(dirtyLeft_, x);
        dirtyRight_ = std::max(dirtyRight_, x + w);
        dirtyTop_ = std::min(dirtyTop_, y);
        dirtyBottom_ = std::max(dirtyBottom_, y + h);
    }
}

// Sets the modes on whichever texture is bound, so callers bind this one first.
void Texture::ApplySampling() {
    if (samplingApplied_ && appliedFilter_ == filterMode && appliedWrap_ == wrapMode) return;
    // A mipmap filter on a texture without mip levels makes it incomplete in GL. Render textures
    // have neither pixels nor a painter and so get plain filters; a painted one whose pixels were
    // freed still counts through its painter.
    const bool mips = mipmaps && (!pixels_.empty() || painter_);
    GLint minFilter = GL_LINEAR, magFilter = GL_LINEAR;
    switch (filterMode) {
        case FilterMode::Point:
            minFilter = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear:
            minFilter = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            break;
        case FilterMode::Trilinear:
            minFilter = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            break;
    }
    const GLint wrap = wrapMode == WrapMode::Repeat   ? GL_REPEAT
                       : wrapMode == WrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                      : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    appliedFilter_ = filterMode;
    appliedWrap_ = wrapMode;
    samplingApplied_ = true;
}

// Row y from the top lands on GL row height_ - 1 - y, so in a texture 64 high the top row goes to
// 63. Rows are sent singly because their order is reversed.
void Texture::SendRows(int x, int y, int w, int h, const uint8_t* topRow, size_t stride) {
    // Rows are stored top first; GL's v = 0 is the bottom row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    for (int r = 0; r < h; ++r)
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, height_ - 1 - (y + r), w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        topRow + size_t(r) * stride);
}

void Texture::UploadBlocks(bool fresh) {
    // Storage made from a null pointer has undefined content, so one of the paths below must fill
    // all of it.
    if (fresh)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (fresh && blocksLost_) {
        waiting_.clear();  // the painting holds them
        std::vector<uint8_t> rgba = painter_();
        if (rgba.size() == size_t(width_) * size_t(height_) * 4) {
            SendRows(0, 0, width_, height_, rgba.data(), size_t(width_) * 4);
            blocksLost_ = false;
            return;
        }
        Log::Error("Texture {}: repainted {} bytes for {}x{} RGBA pixels; it stays blank", name_, rgba.size(),
                   width_, height_);
        // Cleared after a failure too, so the painting is not tried again in this context; blocks
        // written later are still sent.
        blocksLost_ = false;
    }
    if (fresh) {
        // With a stride of 0 the same clear row is sent for each line, so blanking needs memory
        // for one row only.
        const std::vector<uint8_t> clearRow(size_t(width_) * 4, 0);
        SendRows(0, 0, width_, height_, clearRow.data(), 0);
    }
    // Sent in the order written, so where blocks overlap the later one wins.
    for (const Block& b : waiting_) SendRows(b.x, b.y, b.w, b.h, b.rgba.data(), size_t(b.w) * 4);
    // The swap frees the vector's memory, which clear() would keep.
    std::vector<Block>().swap(waiting_);
}

// May bind this texture on the active unit as a side effect.
unsigned Texture::Handle() {
    if (!GraphicsContext::Available()) return 0;
    if (id_ && !LiveIn(generation_)) {
        id_ = 0;  // the context it lived in is gone
        dirty_ = true;
        // Blocks already sent were not kept, so only the repaint can bring them back.
        if (blocks_) blocksLost_ = true;
    }
    if (!id_) {
        GLuint id = 0;
        glGenTextures(1, &id);
        id_ = id;
        generation_ = GraphicsContext::Generation();
        dirty_ = true;
        samplingApplied_ = false;
    }
    if (blocks_) {
        if (dirty_ || !waiting_.empty()) {
            glBindTexture(GL_TEXTURE_2D, id_);
            // dirty_ stands for a first upload in this context; without it, only the waiting
            // blocks are added to the existing storage.
            UploadBlocks(dirty_);
            if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
            if (dirty_) samplingApplied_ = false;
            dirty_ = false;
        }
        if (!samplingApplied_ || appliedFilter_ != filterMode || appliedWrap_ != wrapMode) {
            glBindTexture(GL_TEXTURE_2D, id_);
            ApplySampling();
        }
        return id_;
    }
    if (!dirty_ && dirtyLeft_ != dirtyRight_) {
        // Only a block changed: its rows go up one by one, bottom-up as GL counts them.
        glBindTexture(GL_TEXTURE_2D, id_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
        const size_t stride = size_t(width_) * 4;
        for (int y = dirtyTop_; y < dirtyBottom_; ++y)
            glTexSubImage2D(GL_TEXTURE_2D, 0, dirtyLeft_, height_ - 1 - y, dirtyRight_ - dirtyLeft_, 1,
                            GL_RGBA, GL_UNSIGNED_BYTE,
                            pixels_.data() + size_t(y) * stride + size_t(dirtyLeft_) * 4);
        // Back to GL's default, because the full upload below sets only the alignment and relies
        // on a row length of 0.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        dirtyLeft_ = dirtyRight_ = 0;
    }
    if (dirty_ || !samplingApplied_ || appliedFilter_ != filterMode || appliedWrap_ != wrapMode) {
        glBindTexture(GL_TEXTURE_2D, id_);
        if (dirty_) {
            // Must come before the sizes are read, as a failed painting swaps in the placeholder's
            // width and height.
            EnsurePixels();
            dirtyLeft_ = dirtyRight_ = 0;
            // Rows are stored top first; GL's v = 0 is the bottom row.
            std::vector<uint8_t> flipped(pixels_.size());
            const size_t stride = size_t(width_) * 4;
            for (int y = 0; y < height_; ++y)
                std::copy_n(pixels_.data() + size_t(y) * stride, stride,
                            flipped.data() + size_t(height_ - 1 - y) * stride);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         flipped.empty() ? nullptr : flipped.data());
            if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
            dirty_ = false;
            samplingApplied_ = false;
            // The painter can make these pixels again, so they are freed; a later full upload
            // finds them empty and paints.
            if (painter_) std::vector<uint8_t>().swap(pixels_);
        }
        ApplySampling();
    }
    return id_;
}

void Texture::Bind(int unit) {
    // Comes before the unit is chosen, because an upload binds on whatever unit is active at that
    // moment.
    const unsigned id = Handle();
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, id);
}

// --- RenderTexture ---

// One depth and stencil buffer per size and context, alive while a render texture uses it.
struct SharedDepthBuffer {
    GLuint id = 0;
    uint64_t generation = 0;
    ~SharedDepthBuffer() {
        if (id && LiveIn(generation)) glDeleteRenderbuffers(1, &id);
    }
    static std::shared_ptr<SharedDepthBuffer> For(int width, int height) {
        // Weak pointers let a buffer go with its last render texture; the map entry remains and is
        // filled again on demand.
        static std::map<std::pair<int, int>, std::weak_ptr<SharedDepthBuffer>> buffers;
        std::weak_ptr<SharedDepthBuffer>& slot = buffers[{width, height}];
        // Textures not used since a context loss may still hold the old buffer, so being alive is
        // not enough: it must also belong to the current context.
        if (auto b = slot.lock(); b && LiveIn(b->generation)) return b;
        auto b = std::make_shared<SharedDepthBuffer>();
        glGenRenderbuffers(1, &b->id);
        b->generation = GraphicsContext::Generation();
        glBindRenderbuffer(GL_RENDERBUFFER, b->id);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        slot = b;
        return b;
    }
};

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, std::string name) {
    auto t = std::shared_ptr<RenderTexture>(new RenderTexture());
    t->name_ = std::move(name);
    t->width_ = std::max(width, 1);
    t->height_ = std::max(height, 1);
    t->wrapMode = WrapMode::Clamp;
    return t;
}

RenderTexture::~RenderTexture() {
    // The list holds raw pointers, so the texture must leave it before it is gone. The base
    // destructor then deletes the colour texture.
    if (repaint_) std::erase(Repaintable(), this);
    if (LiveIn(generation_)) {
        if (fbo_) {
            GLuint f = fbo_;
            glDeleteFramebuffers(1, &f);
        }
    }
}

// Replacing one repaint with another keeps the texture's place in the list, and it is never listed
// twice.
void RenderTexture::SetRepaint(Repaint repaint) {
    const bool listed = bool(repaint_);
    repaint_ = std::move(repaint);
    if (repaint_ && !listed) Repaintable().push_back(this);
    if (!repaint_ && listed) std::erase(Repaintable(), this);
}

void RenderTexture::RepaintLost() {
    if (!GraphicsContext::Available()) return;
    const uint64_t now = GraphicsContext::Generation();
    std::vector<RenderTexture*>& textures = Repaintable();
    // A repaint may make or drop other render textures, so the list is walked by index; each
    // texture is marked before its owner is asked, so it is asked once per context.
    for (size_t i = 0; i < textures.size(); ++i) {
        RenderTexture* t = textures[i];
        if (t->paintedIn_ == now) continue;
        t->paintedIn_ = now;
        t->repaint_();
    }
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Asking for the same size keeps the picture.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // The new storage is made by EnsureGpu at the next use, not here.
    dirty_ = true;
    paintedIn_ = 0;  // the new storage starts blank
}

void RenderTexture::EnsureGpu() {
    if (!GraphicsContext::Available()) return;
    if (id_ && !LiveIn(generation_)) {
        // The old names are forgotten, not deleted, because their context is gone.
        id_ = fbo_ = 0;
        depth_.reset();
        dirty_ = true;
    }
    if (id_ && !dirty_) {
        if (!samplingApplied_ || appliedFilter_ != filterMode || appliedWrap_ != wrapMode) {
            glBindTexture(GL_TEXTURE_2D, id_);
            ApplySampling();
        }
        return;
    }
    // After a Resize both names still exist and are reused, so only the storage and the
    // attachments change.
    GLuint ids[2] = {id_, fbo_};
    if (!ids[0]) glGenTextures(1, &ids[0]);
    if (!ids[1]) glGenFramebuffers(1, &ids[1]);
    id_ = ids[0];
    fbo_ = ids[1];
    generation_ = GraphicsContext::Generation();
    GLint previousFbo = 0;
    // The caller may be in the middle of drawing elsewhere, so its framebuffer is remembered and
    // bound again at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    samplingApplied_ = false;
    ApplySampling();
    depth_ = SharedDepthBuffer::For(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_->id);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Render texture {} ({}x{}) is incomplete (0x{:x})", name_, width_, height_, status);
    // New storage has undefined content, so the picture starts as transparent black.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    dirty_ = false;
}

unsigned RenderTexture::Handle() {
    EnsureGpu();
    return id_;
}

// Asking for the framebuffer counts as painting: RepaintLost then skips this texture in the
// current context, even if nothing is drawn.
unsigned RenderTexture::Framebuffer() {
    EnsureGpu();
    if (fbo_) paintedIn_ = generation_;  // the caller draws the picture of this context
    return fbo_;
}

std::vector<uint8_t> RenderTexture::ReadPixels() {
    std::vector<uint8_t> out;
    EnsureGpu();
    if (!fbo_) return out;
    GLint previousFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    std::vector<uint8_t> rows(size_t(width_) * size_t(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFbo));
    out.resize(rows.size());
    const size_t stride = size_t(width_) * 4;
    // GL returns the bottom row first, so with a height of 4 the row read last, 3, becomes the top
    // row 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.data() + size_t(height_ - 1 - y) * stride, stride, out.data() + size_t(y) * stride);
    return out;
}

}  // namespace vorlin
