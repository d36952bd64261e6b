/*
 * Draws the batcher's lists with OpenGL, one draw call per batch whose program built. Each Render
 * rebuilds the lists if needed, creates GL objects for the current context, uploads buffers when
 * the batcher's version has moved on, then walks the batches in order, switching program and
 * texture as they require. Glyph atlases are mirrored into textures on demand during that walk.
 * Context generation numbers tell when GL names have become stale, and both the shared programs
 * and each renderer's own objects check them before use.
 */
#include "engine/ui/UiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/platform/GraphicsContext.h"
#include "engine/platform/Screen.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/ui/GlyphAtlas.h"

namespace vorlin {

namespace {

// The vertex inputs sit at fixed locations, so one vertex array serves every fill's program.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec4 a_Border;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Shape;
layout(location = 5) in vec2 a_Params;
layout(location = 6) in vec4 a_Clip;
uniform mat4 u_Projection;
out vec2 v_UV;
out vec4 v_Color;
out vec4 v_Border;
out vec4 v_Shape;
out vec2 v_Params;
out vec4 v_Clip;
void main() {
    v_UV = a_UV;
    v_Color = a_Color;
    v_Border = a_Border;
    v_Shape = a_Shape;
    v_Params = a_Params;
    v_Clip = a_Clip;
    gl_Position = u_Projection * vec4(a_Position, 0.0, 1.0);
}
)";

// FILL is defined in front, one of UiFill's values; for shapes also SOFT (a blurred edge, softness
// > 0) and BORDER (border width > 0), 0 or 1.
constexpr const char* kFragment = R"(
in vec2 v_UV;
in vec4 v_Color;
in vec4 v_Border;
in vec4 v_Shape;
in vec2 v_Params;
in vec4 v_Clip;
uniform sampler2D u_Texture;
uniform sampler2D u_Glyphs;
out vec4 o_Color;

float sdBox(vec2 p, vec2 h, float r) {
    vec2 q = abs(p) - h + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdEllipse(vec2 p, vec2 r) {
    if (abs(r.x - r.y) < 1e-3) return length(p) - r.x;
    float k0 = length(p / r);
    float k1 = length(p / (r * r));
    return k0 * (k0 - 1.0) / max(k1, 1e-6);
}
vec4 premul(vec4 c) { return vec4(c.rgb * c.a, c.a); }

void main() {
    vec2 f = gl_FragCoord.xy;
    if (f.x < v_Clip.x || f.y < v_Clip.y || f.x > v_Clip.z || f.y > v_Clip.w) discard;
#if FILL == 3
    o_Color = premul(texture(u_Texture, v_UV)) * premul(v_Color);
#elif FILL == 5
    o_Color = texture(u_Texture, v_UV) * premul(v_Color);
#elif FILL == 4
    o_Color = premul(v_Color) * texture(u_Glyphs, v_UV).r;
#else
#if FILL == 0
    float d = sdBox(v_UV, v_Shape.xy, v_Shape.z);
#else
    float d = sdEllipse(v_UV, v_Shape.xy);
#endif
    float border = v_Shape.w;
#if FILL == 2
    d = abs(d + border * 0.5) - border * 0.5;
    border = 0.0;
#endif
    float aa = max(fwidth(d), 1e-4);
#if SOFT
    float soft = v_Params.x;
    float cover = 1.0 - smoothstep(-soft, soft, d);
#else
    float cover = clamp(0.5 - d / aa, 0.0, 1.0);
#endif
    vec4 c = v_Color;
#if BORDER
    c = mix(v_Border, v_Color, clamp(0.5 - (d + border) / aa, 0.0, 1.0));
#endif
    o_Color = premul(c) * cover;
#endif
}
)";

// One program per fill kind, and for the three shapes one per blur and border, so a pixel runs
// only its own kind's work.
constexpr int kShapeFills = 3, kFillKinds = 6, kPrograms = kShapeFills * 4 + (kFillKinds - kShapeFills);

// Shapes take four slots each, 0 to 11, and the other fills one each, 12 to 14. A soft, bordered
// ellipse is 1 * 4 + 2 + 1 = 7; a glyph is 12 + 4 - 3 = 13.
int ProgramIndex(const UiBatch& b) {
    const int fill = std::clamp(int(b.fill), 0, kFillKinds - 1);
    if (fill >= kShapeFills) return kShapeFills * 4 + fill - kShapeFills;
    return fill * 4 + (b.soft ? 2 : 0) + (b.border ? 1 : 0);
}

// Inverts ProgramIndex, so the two must change together: 7 gives fill 1 with SOFT and BORDER set,
// and 13 gives fill 13 - 12 + 3 = 4.
std::string FragmentSource(int index) {
    const bool shape = index < kShapeFills * 4;
    const int fill = shape ? index / 4 : index - kShapeFills * 4 + kShapeFills;
    const int soft = shape ? (index / 2) % 2 : 0;
    const int border = shape ? index % 2 : 0;
    return fmt::format("#define FILL {}\n#define SOFT {}\n#define BORDER {}\n{}", fill, soft, border,
                       kFragment);
}

// The programs of the current context, shared by every UI renderer (the loading scene's and the
// game's) and all compiled at the first draw, so a fill first shown late in a session (a popup,
// the end screen) compiles nothing then. Null entries for programs that do not build (their
// error is logged once).
struct UiPrograms {
    std::shared_ptr<ShaderProgram> programs[kPrograms];
    uint64_t generation = 0;

    static UiPrograms& Current() {
        static UiPrograms set;
        // Programs belong to a context, so a new generation replaces the whole set. The caller
        // needs a current context, since this may compile.
        if (set.generation != GraphicsContext::Generation()) {
            set.generation = GraphicsContext::Generation();
            for (int i = 0; i < kPrograms; ++i)
                set.programs[i] = ShaderProgram::Compile(fmt::format("ui {}", i), kVertex, FragmentSource(i));
        }
        return set;
    }
    // A placeholder is treated like a missing program, so Render skips the batch instead of
    // drawing it with the wrong shader.
    const ShaderProgram* Get(int index) const {
        const ShaderProgram* p = programs[index].get();
        return p && !p->isPlaceholder() ? p : nullptr;
    }
};

// Records what was last uploaded from an atlas. A differing size forces a new texture, a differing
// version an upload, and a differing generation an upload of all rows rather than the dirty ones.
struct GlyphTexture {
    GLuint id = 0;
    uint64_t atlasId = 0;
    uint64_t version = 0;
    uint64_t generation = 0;
    int size = 0;
};

}  // namespace

struct UiRenderer::Impl {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboCapacity = 0, iboCapacity = 0;
    uint64_t uploadedVersion = 0;  // the batcher's lists now in the buffers
    uint64_t contextGeneration = 0;
    std::map<uint64_t, GlyphTexture> glyphTextures;  // by atlas id
    std::shared_ptr<Texture> white;

    void Drop() {
        // Objects of a lost context are gone with it; just forget them.
        vao = vbo = ibo = 0;
        // Zero capacities make the next upload allocate storage, and version 0 makes it happen at
        // all: lists with anything to draw come from a build numbered 1 or higher.
        vboCapacity = iboCapacity = 0;
        uploadedVersion = 0;
        glyphTextures.clear();
    }

    // Checks the generation before testing vao, because a name from a lost context is nonzero yet
    // means nothing in the new one.
    void Ensure() {
        if (contextGeneration != GraphicsContext::Generation()) {
            Drop();
            contextGeneration = GraphicsContext::Generation();
        }
        if (vao) return;
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The index buffer binding is stored in the bound vertex array, so Render gets it back by
        // binding vao alone. The array buffer is not stored that way and has to be bound again
        // before uploads.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        auto attrib = [](GLuint loc, GLint size, GLenum type, GLboolean norm, size_t offset) {
            glEnableVertexAttribArray(loc);
            // Each pointer remembers the buffer bound at this moment. Reallocating that buffer
            // later keeps its name, so the pointers stay valid.
            glVertexAttribPointer(loc, size, type, norm, sizeof(UiGpuVertex),
                                  reinterpret_cast<const void*>(offset));
        };
        attrib(0, 2, GL_FLOAT, GL_FALSE, offsetof(UiGpuVertex, x));
        // Normalised bytes reach the shader as 0..1, so 128 arrives as about 0.502.
        attrib(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiGpuVertex, border));
        attrib(2, 2, GL_FLOAT, GL_FALSE, offsetof(UiGpuVertex, u));
        attrib(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(UiGpuVertex, color));
        attrib(4, 4, GL_FLOAT, GL_FALSE, offsetof(UiGpuVertex, shape));
        // Reads softness and mode together, which relies on them being adjacent in UiGpuVertex.
        attrib(5, 2, GL_FLOAT, GL_FALSE, offsetof(UiGpuVertex, softness));
        attrib(6, 4, GL_FLOAT, GL_FALSE, offsetof(UiGpuVertex, clip));
        glBindVertexArray(0);
        white = Texture::White();
    }

    // Returns with the atlas texture bound on unit 1, the unit u_Glyphs samples, and brings its
    // pixels up to date first.
    GLuint GlyphTextureFor(GlyphAtlas& atlas) {
        GlyphTexture& t = glyphTextures[atlas.id()];
        const int size = atlas.size();
        glActiveTexture(GL_TEXTURE1);
        // Rows are tightly packed single bytes. Under the default alignment of 4, a 510-pixel row
        // would be read as 512 bytes and the image would skew.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t.id && t.size != size) {
            glDeleteTextures(1, &t.id);  // the atlas grew
            t.id = 0;
        }
        if (!t.id) {
            glGenTextures(1, &t.id);
            t.size = size;
            glBindTexture(GL_TEXTURE_2D, t.id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels());
            t.version = atlas.contentVersion();
            t.generation = atlas.generation();
            atlas.MarkUploaded();
        } else {
            glBindTexture(GL_TEXTURE_2D, t.id);
            if (t.version != atlas.contentVersion()) {
                // Only the changed rows are sent, at full width: rows 32 to 40 of a 512-pixel
                // atlas are 8 rows starting at byte 16384.
                int y0 = atlas.dirtyMin(), y1 = atlas.dirtyMax();
                // In a new generation the dirty rows alone may not cover what differs from this
                // texture, so everything is sent.
                if (t.generation != atlas.generation()) {
                    y0 = 0;
                    y1 = size;
                }
                if (y1 > y0)
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, size, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                                    atlas.pixels() + size_t(y0) * size_t(size));
                t.version = atlas.contentVersion();
                t.generation = atlas.generation();
                atlas.MarkUploaded();
            }
        }
        // Back to GL's default, which other texture uploads may count on.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        return t.id;
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

void UiRenderer::Install(Application& app, int order) {
    app.AddSystem(this, order);
}
void UiRenderer::Uninstall(Application& app) {
    app.RemoveSystem(this);
}

void UiRenderer::OnRender() {
    Render();
}

// Needs the target framebuffer bound and a viewport matching the screen size, since clipping
// compares gl_FragCoord with window pixels. With nothing to draw it returns before touching any GL
// state.
void UiRenderer::Render() {
    stats_ = {};
    if (!GraphicsContext::Available()) return;
    const glm::vec2 screen{float(Screen::width()), float(Screen::height())};
    // The result can be ignored: comparing versions below decides about uploading, which also
    // covers unchanged lists after the context was replaced.
    batcher_.Build(screen);
    stats_.graphics = batcher_.stats().graphics;
    stats_.rebuilt = batcher_.stats().rebuilt;
    const auto& vertices = batcher_.vertices();
    const auto& indices = batcher_.indices();
    if (indices.empty()) return;

    Impl& im = *impl_;
    im.Ensure();

    // Remembered so that the scene's own passes find these switches as they left them.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    // AddQuad winds clockwise on screen, which GL counts as back-facing by default, and a mirrored
    // scale flips the winding again. With culling on, graphics would vanish.
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // The shader outputs colour already multiplied by alpha, so the source is added unscaled:
    // half-transparent white over 0.2 grey gives 0.5 + 0.2 * 0.5 = 0.6.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);

    glBindVertexArray(im.vao);
    glBindBuffer(GL_ARRAY_BUFFER, im.vbo);
    if (im.uploadedVersion != batcher_.version()) {
        const size_t vbytes = vertices.size() * sizeof(UiGpuVertex);
        if (vbytes > im.vboCapacity) {
            // Doubling leaves room to grow: 1000 vertices need 64000 bytes and reserve 128000, so
            // up to 2000 fit without reallocating.
            im.vboCapacity = vbytes * 2;
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(im.vboCapacity), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), vertices.data());
        const size_t ibytes = indices.size() * sizeof(uint32_t);
        if (ibytes > im.iboCapacity) {
            im.iboCapacity = ibytes * 2;
            // Writes to im.ibo through the bound vertex array, so vao must stay bound here.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(im.iboCapacity), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), indices.data());
        im.uploadedVersion = batcher_.version();
        stats_.uploaded = true;
    }

    // Maps window pixels to clip space with the origin at the bottom left: on a 1920-pixel-wide
    // screen, x = 960 lands at 0.
    const glm::mat4 projection = glm::ortho(0.0f, screen.x, 0.0f, screen.y, -1.0f, 1.0f);
    const UiPrograms& programs = UiPrograms::Current();
    const ShaderProgram* current = nullptr;
    for (const UiBatch& b : batcher_.batches()) {
        const ShaderProgram* program = programs.Get(ProgramIndex(b));
        if (!program) continue;
        // Uniform values belong to the program, so they are set after each switch, and consecutive
        // batches sharing a program skip the work.
        if (program != current) {
            current = program;
            program->Use();
            program->SetMat4("u_Projection", projection);
            program->SetInt("u_Texture", 0);
            program->SetInt("u_Glyphs", 1);
        }
        // White leaves the vertex colour as it is, standing in for an absent texture.
        if (b.fill == UiFill::Texture || b.fill == UiFill::PremultipliedTexture)
            (b.texture ? b.texture : im.white.get())->Bind(0);
        // Checked on every draw, even when the vertex lists were kept, so glyphs added to the
        // atlas since the last frame still reach the texture.
        if (b.fill == UiFill::Glyph && b.glyphs) im.GlyphTextureFor(*b.glyphs);
        glActiveTexture(GL_TEXTURE0);
        // With an index buffer bound, the last argument is a byte offset: a batch starting at
        // index 300 begins at byte 1200.
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    stats_.vertices = int(vertices.size());

    // Released first, so that an index buffer bound by later code does not replace the one stored
    // in vao.
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    // Undoes only what was changed: the three switches turned off come back if they were on, and
    // blending goes off if it was off.
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace vorlin
