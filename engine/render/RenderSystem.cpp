/*
 * Turns the renderer registry into GL draw calls, camera by camera. OnRender prepares the context
 * and orders the cameras; RenderCamera then culls the renderers, flattens their sub-meshes into
 * DrawCommands, sorts these and hands them to Impl::Draw, which touches GL state only where it
 * differs from a cached copy. That cache, the uniform locations of each program and the current
 * camera's matrices live in Impl and outlast one call, so RenderCamera resets the cache and
 * advances cameraStamp before its first draw.
 */
#include "engine/render/RenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"

namespace vorlin {

namespace {

// The values index both kEngineUniformNames and ProgramBinding::engine, so a new one goes before
// kEngineUniformCount with its name at the same position in the table.
enum EngineUniform {
    kModel,
    kView,
    kProj,
    kViewProj,
    kInvViewProj,
    kNormalMatrix,
    kCameraPos,
    kOrthographic,
    kLightDir,
    kLightColor,
    kAmbient,
    kFogColor,
    kFogParams,
    kEngineUniformCount
};

// The count fixes the size, so a forgotten name still compiles and leaves a null pointer at the
// end.
constexpr const char* kEngineUniformNames[kEngineUniformCount] = {
    "u_Model",        "u_View",      "u_Proj",         "u_ViewProj", "u_InvViewProj",
    "u_NormalMatrix", "u_CameraPos", "u_Orthographic", "u_LightDir", "u_LightColor",
    "u_Ambient",      "u_FogColor",  "u_FogParams"};

const int kCullId = PropertyToID("_Cull");

// One uniform fed from materials. The property id is made from the uniform's own name, which is
// what ties it to a material value.
struct PropertyUniform {
    int location;
    GLenum type;
    int property;
    // -1 for other types; 2D samplers get 0, 1, 2 and so on in the order the program lists them.
    int unit;  // samplers
};

// How one program's uniforms are fed.
struct ProgramBinding {
    // A negative location means the program does not use that value, and the upload is skipped.
    int engine[kEngineUniformCount];
    std::vector<PropertyUniform> properties;
    // Matches Impl::cameraStamp once the camera's values are in the program. RenderCamera
    // increments that counter before drawing, so the initial 0 makes a fresh binding upload at
    // once.
    uint64_t cameraStamp = 0;
};

}  // namespace

// One sub-mesh to draw. The pointers are borrowed: a command keeps no mesh, material or property
// set alive, so it is good only within the RenderCamera call that built it.
struct DrawCommand {
    Mesh* mesh;
    Material* material;
    Shader* shader;
    const PropertySet* own;
    const PropertySet* block;
    glm::mat4 model;
    uint32_t firstIndex;
    uint32_t indexCount;
    int queue;
    int sortingOrder;
    // Distance of the bounds' centre along the camera's forward axis: a centre 5 units ahead and
    // 10 to the side has depth 5. It is negative behind the camera.
    float depth;
    // Submission number. As the last sort key it settles ties, which std::sort alone would leave
    // in no fixed order.
    uint64_t order;
};

struct RenderSystem::Impl {
    std::vector<DrawCommand> opaque;
    std::vector<DrawCommand> transparent;
    std::vector<Camera*> cameras;
    std::unordered_map<const ShaderProgram*, ProgramBinding> bindings;
    uint64_t bindingsGeneration = 0;
    uint64_t cameraStamp = 0;
    std::shared_ptr<Mesh> skyGrid;
    // Set with the first logged error, so a fault that recurs each frame does not flood the log.
    bool reportedGlError = false;

    // Per-camera values.
    glm::mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f}, invViewProj{1.0f};
    glm::vec3 cameraPos{0.0f};
    bool orthographic = false;

    // Current GL state, to skip redundant calls.
    const ShaderProgram* program = nullptr;
    // Points into bindings. The map's elements stay where they are when it grows, so this holds
    // until BindingFor clears the map.
    ProgramBinding* binding = nullptr;
    const Material* lastMaterial = nullptr;
    const Shader* lastShader = nullptr;
    const PropertySet* lastBlock = nullptr;
    const PropertySet* lastOwn = nullptr;
    // -1 equals no real mode, so after ResetState the first call of each setter reaches GL.
    int blend = -1, cull = -1, zWrite = -1, zTest = -1;

    // Looks the uniforms up by name the first time a program is seen and keeps the result under
    // the program's address.
    ProgramBinding& BindingFor(const ShaderProgram& p) {
        // Locations belong to the context they were queried in, so a new context generation
        // empties the table.
        if (bindingsGeneration != GraphicsContext::Generation()) {
            bindings.clear();
            bindingsGeneration = GraphicsContext::Generation();
        }
        auto it = bindings.find(&p);
        if (it != bindings.end()) return it->second;
        ProgramBinding b;
        for (int i = 0; i < kEngineUniformCount; ++i) b.engine[i] = p.UniformLocation(kEngineUniformNames[i]);
        int unit = 0;
        for (const auto& u : p.uniforms()) {
            // The prefix u_ is kept for the engine, so a material property named that way would
            // not be uploaded.
            if (u.name.starts_with("u_") || u.name.starts_with("gl_")) continue;
            PropertyUniform pu{u.location, u.glType, PropertyToID(u.name), -1};
            if (u.glType == GL_SAMPLER_2D) pu.unit = unit++;
            b.properties.push_back(pu);
        }
        return bindings.emplace(&p, std::move(b)).first->second;
    }

    // Forgets the cached state so the next Draw sets it all again. Each camera needs this, because
    // the end of OnRender and other GL code change the state without telling the cache.
    void ResetState() {
        program = nullptr;
        binding = nullptr;
        lastMaterial = nullptr;
        lastShader = nullptr;
        lastBlock = lastOwn = nullptr;
        blend = cull = zWrite = zTest = -1;
    }

    void SetBlend(BlendMode mode) {
        if (blend == int(mode)) return;
        blend = int(mode);
        switch (mode) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                // Alpha has factors of its own so that coverage builds up in the target: 0.5 drawn
                // over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                // The factors zero and one leave the target's alpha as it was.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
            case BlendMode::Premultiplied:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
                break;
        }
    }

    // Takes an int because the mode may come from a material property; a value other than Off or
    // Front culls back faces.
    void SetCull(int mode) {
        if (cull == mode) return;
        cull = mode;
        if (mode == int(CullMode::Off)) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(mode == int(CullMode::Front) ? GL_FRONT : GL_BACK);
        }
    }

    // GL updates no depth while the test is disabled, so write has an effect only together with
    // test.
    void SetDepth(bool test, bool write) {
        if (zTest != int(test)) {
            zTest = int(test);
            if (test)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
        }
        if (zWrite != int(write)) {
            zWrite = int(write);
            glDepthMask(write ? GL_TRUE : GL_FALSE);
        }
    }

    // Fills the program in use, which must be the one b belongs to, and then stamps b so this
    // happens once per program and camera. A light or setting changed between two draws of a
    // camera reaches only programs not stamped yet.
    void UploadCamera(ProgramBinding& b) {
        const int* e = b.engine;
        if (e[kView] >= 0) glUniformMatrix4fv(e[kView], 1, GL_FALSE, &view[0][0]);
        if (e[kProj] >= 0) glUniformMatrix4fv(e[kProj], 1, GL_FALSE, &proj[0][0]);
        if (e[kViewProj] >= 0) glUniformMatrix4fv(e[kViewProj], 1, GL_FALSE, &viewProj[0][0]);
        if (e[kInvViewProj] >= 0) glUniformMatrix4fv(e[kInvViewProj], 1, GL_FALSE, &invViewProj[0][0]);
        if (e[kCameraPos] >= 0) glUniform3f(e[kCameraPos], cameraPos.x, cameraPos.y, cameraPos.z);
        if (e[kOrthographic] >= 0) glUniform1f(e[kOrthographic], orthographic ? 1.0f : 0.0f);
        const Light* light = Light::Active();
        // Without a light the colour is black, and the direction still has unit length.
        glm::vec3 dir(0, 1, 0), color(0.0f);
        if (light) {
            // Negated, so the shader gets the direction towards the light and not the one it
            // shines in.
            dir = -glm::normalize(light->transform().Forward());
            color = light->color.ToVec3() * light->intensity;
        }
        if (e[kLightDir] >= 0) glUniform3f(e[kLightDir], dir.x, dir.y, dir.z);
        if (e[kLightColor] >= 0) glUniform3f(e[kLightColor], color.x, color.y, color.z);
        const Color amb = RenderSettings::ambientLight;
        if (e[kAmbient] >= 0) glUniform3f(e[kAmbient], amb.r, amb.g, amb.b);
        const Color fog = RenderSettings::fogColor;
        if (e[kFogColor] >= 0) glUniform4f(e[kFogColor], fog.r, fog.g, fog.b, fog.a);
        // The first component is both switch and mode: 0 is off, otherwise the FogMode value. The
        // default settings give (0, 0.01, 0, 300), and with fog turned on (3, 0.01, 0, 300).
        if (e[kFogParams] >= 0)
            glUniform4f(e[kFogParams], RenderSettings::fog ? float(int(RenderSettings::fogMode)) : 0.0f,
                        RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                        RenderSettings::fogEndDistance);
        b.cameraStamp = cameraStamp;
    }

    // The first set that knows the id wins: block, renderer, material, globals, shader default. A
    // global therefore shows only where the material leaves the value unset. Null means nobody has
    // one, and the caller must supply a fallback.
    static const PropertyValue* Resolve(int id, const PropertySet* block, const PropertySet* own,
                                        const Material* m, const Shader* s) {
        if (block)
            if (const PropertyValue* v = block->Find(id)) return v;
        if (own)
            if (const PropertyValue* v = own->Find(id)) return v;
        if (m)
            if (const PropertyValue* v = m->values().Find(id)) return v;
        if (const PropertyValue* v = Shader::Globals().Find(id)) return v;
        return s ? s->DefaultValue(id) : nullptr;
    }

    // Walks the program's uniforms and not the material's values, so one the material lacks is set
    // to white or zero and does not keep what the previous draw left there.
    void UploadProperties(const DrawCommand& c) {
        for (const PropertyUniform& u : binding->properties) {
            const PropertyValue* v = Resolve(u.property, c.block, c.own, c.material, c.shader);
            switch (u.type) {
                case GL_SAMPLER_2D: {
                    Texture* t = v && v->kind == PropertyKind::Texture && v->texture ? v->texture.get()
                                                                                     : Texture::White().get();
                    t->Bind(u.unit);
                    glUniform1i(u.location, u.unit);
                    break;
                }
                case GL_FLOAT:
                    glUniform1f(u.location, v && v->kind != PropertyKind::Texture ? v->AsFloat() : 0.0f);
                    break;
                case GL_INT:
                case GL_BOOL:
                    glUniform1i(u.location, v && v->kind != PropertyKind::Texture ? v->AsInt() : 0);
                    break;
                case GL_FLOAT_VEC2:
                case GL_FLOAT_VEC3:
                case GL_FLOAT_VEC4: {
                    // Shorter vectors take the leading components of the stored four.
                    const glm::vec4 x = v && v->kind != PropertyKind::Texture ? v->v : glm::vec4(0.0f);
                    if (u.type == GL_FLOAT_VEC4)
                        glUniform4f(u.location, x.x, x.y, x.z, x.w);
                    else if (u.type == GL_FLOAT_VEC3)
                        glUniform3f(u.location, x.x, x.y, x.z);
                    else
                        glUniform2f(u.location, x.x, x.y);
                    break;
                }
                default:
                    break;
            }
        }
        // GL has a single active unit, so later texture calls start from unit 0 whichever samplers
        // were just bound.
        glActiveTexture(GL_TEXTURE0);
    }

    // A _Cull value from the usual lookup overrides the shader's own mode. It is clamped, so 7
    // becomes 2 and -1 becomes 0.
    int CullFor(const DrawCommand& c) {
        const PropertyValue* v = Resolve(kCullId, c.block, c.own, c.material, c.shader);
        return v ? std::clamp(v->AsInt(), 0, 2) : int(c.shader->description().cull);
    }

    void Draw(const DrawCommand& c, RenderSystem::Stats& stats) {
        ShaderProgram* p = c.shader->Program();
        // Without a program the command is dropped and does not count in the stats.
        if (!p) return;
        if (p != program) {
            p->Use();
            program = p;
            binding = &BindingFor(*p);
            // Uniform values are stored per program, so what was uploaded for the last one says
            // nothing about this one; clearing these forces UploadProperties.
            lastMaterial = nullptr;
            lastShader = nullptr;
            lastBlock = lastOwn = nullptr;
        }
        if (binding->cameraStamp != cameraStamp) UploadCamera(*binding);
        const ShaderDescription& d = c.shader->description();
        SetBlend(d.blend);
        SetDepth(d.zTest, d.zWrite);
        SetCull(CullFor(c));
        // Shaders of one source share a program, so a change of shader alone re-uploads too.
        if (c.material != lastMaterial || c.shader != lastShader || c.block != lastBlock ||
            c.own != lastOwn || c.block || c.own) {
            // Skipped only when shader and material repeat and the command has neither block nor
            // own values, since an equal pointer to a set does not prove equal contents.
            UploadProperties(c);
            lastShader = c.shader;
            lastMaterial = c.material;
            lastBlock = c.block;
            lastOwn = c.own;
        }
        if (binding->engine[kModel] >= 0)
            glUniformMatrix4fv(binding->engine[kModel], 1, GL_FALSE, &c.model[0][0]);
        if (binding->engine[kNormalMatrix] >= 0) {
            // The inverse transpose keeps normals perpendicular to surfaces under uneven scale:
            // scaling by (2, 1, 1) scales normals by (0.5, 1, 1). The inverse is worked out only
            // for programs that use it.
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(c.model)));
            glUniformMatrix3fv(binding->engine[kNormalMatrix], 1, GL_FALSE, &n[0][0]);
        }
        if (!c.mesh->BindForDraw()) return;
        // The last argument is a byte offset into the bound index buffer: firstIndex 300 becomes
        // 1200.
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += c.indexCount / 3;
    }
};

RenderSystem::RenderSystem(int opaqueDraws, int transparentDraws) : impl_(std::make_unique<Impl>()) {
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    impl_->opaque.reserve(size_t(std::max(opaqueDraws, 0)));
    impl_->transparent.reserve(size_t(std::max(transparentDraws, 0)));
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
RenderSystem::~RenderSystem() = default;

namespace {

// The screen in clip space as a grid of kSkyColumns x kSkyRows cells, for the sky's per-vertex
// gradient; rows are denser than the gradient's bands so it stays smooth.
constexpr int kSkyColumns = 4, kSkyRows = 32;

// Gives 5 x 33 = 165 vertices and 4 x 32 x 2 = 256 triangles.
std::shared_ptr<Mesh> MakeSkyGrid() {
    std::vector<glm::vec3> points;
    std::vector<uint32_t> indices;
    for (int y = 0; y <= kSkyRows; ++y)
        for (int x = 0; x <= kSkyColumns; ++x)
            points.emplace_back(-1.0f + 2.0f * float(x) / kSkyColumns, -1.0f + 2.0f * float(y) / kSkyRows,
                                0.0f);
    for (int y = 0; y < kSkyRows; ++y)
        for (int x = 0; x < kSkyColumns; ++x) {
            // Corners of one cell: a and b below, c and d above them. A row holds 5 points, so the
            // cell at x = 1, y = 2 has a = 11, b = 12, c = 16, d = 17.
            const uint32_t a = uint32_t(y * (kSkyColumns + 1) + x), b = a + 1, c = a + kSkyColumns + 1,
                           d = c + 1;
            // Both triangles run clockwise, matching the front face RenderCamera sets.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    auto mesh = std::make_shared<Mesh>("sky");
    mesh->SetVertices(points);
    mesh->SetTriangles(indices);
    return mesh;
}

bool ClearsColor(const Camera& c) {
    return c.clearFlags == CameraClearFlags::Skybox || c.clearFlags == CameraClearFlags::SolidColor;
}

// The camera's viewport is all of what it draws into.
bool CoversTarget(const Camera& c) {
    const Rect r = c.pixelRect();
    const int tw = c.targetTexture ? c.targetTexture->width() : Screen::width();
    const int th = c.targetTexture ? c.targetTexture->height() : Screen::height();
    // Edges round to the nearest pixel, so a viewport 1919.6 wide at x = 0 covers a target of
    // 1920.
    return int(r.x + 0.5f) <= 0 && int(r.y + 0.5f) <= 0 && int(r.x + r.width + 0.5f) >= tw &&
           int(r.y + r.height + 0.5f) >= th;
}

struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // glm stores columns, so the transpose makes t[i] a row. Clip space keeps -w <= x, y, z <=
        // w, hence each plane is the w row plus or minus another row, positive on the inside. The
        // planes are not normalised; Visible scales both sides of its test alike.
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }
    // Rejects a box only when it lies wholly outside one plane. A box near a corner of the frustum
    // can pass without being seen, which costs a draw but loses no picture.
    bool Visible(const Bounds& b) const {
        for (const glm::vec4& p : planes) {
            const glm::vec3 n(p);
            // The right side is the box's reach towards the plane. For n = (1, 0, 0), w = 1 and an
            // extent of 0.5, a centre at x = -2 gives -1 < -0.5 and is culled, while x = -1.4
            // gives -0.4 and stays.
            if (glm::dot(n, b.center) + p.w < -glm::dot(glm::abs(n), b.extents)) return false;
        }
        return true;
    }
};

}  // namespace

void RenderSystem::OnRender() {
    // Comes before the context check, so the counts read zero when nothing can be drawn.
    stats_ = Stats{};
    if (!GraphicsContext::Available()) return;
    Shader::CompileRegistered();
    // Pictures a lost context took are drawn again before anything shows them.
    RenderTexture::RepaintLost();
    Impl& m = *impl_;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    // glClear obeys the scissor box and the depth mask, so both are opened before the clear below.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);

    m.cameras.clear();
    Camera::AllCameras(m.cameras);
    // The screen is cleared once: by a camera that clears all of it, else here.
    bool screenCleared = false;
    for (const Camera* c : m.cameras)
        if (!c->targetTexture && ClearsColor(*c) && CoversTarget(*c)) screenCleared = true;
    if (!screenCleared) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // Cameras drawing into textures go first so screen cameras can show their pictures; then by
    // depth. An insertion sort: stable, and no allocation for a handful of cameras.
    auto before = [](const Camera* a, const Camera* b) {
        // Screen cameras of depth 0 and -1 and a texture camera of depth 5 run as texture 5,
        // screen -1, screen 0.
        const bool at = bool(a->targetTexture), bt = bool(b->targetTexture);
        if (at != bt) return at;
        return a->depth < b->depth;
    };
    for (size_t i = 1; i < m.cameras.size(); ++i)
        for (size_t j = i; j > 0 && before(m.cameras[j], m.cameras[j - 1]); --j)
            std::swap(m.cameras[j], m.cameras[j - 1]);
    for (Camera* c : m.cameras) RenderCamera(*c);

    // The state the UI starts from.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Back to GL's default, since RenderCamera switched to clockwise.
    glFrontFace(GL_CCW);
    // GL holds an error until it is asked, so this can also report one raised by earlier GL calls
    // elsewhere.
    if (const GLenum err = glGetError(); err != GL_NO_ERROR && !m.reportedGlError) {
        m.reportedGlError = true;
        Log::Error("GL error 0x{:x} while drawing the world", err);
    }
}

// Works on the framebuffer already bound. glClear ignores the viewport, so a camera covering part
// of its target needs the scissor box to spare what others drew around it.
void RenderSystem::Clear(const Camera& camera, bool color) {
    const Rect r = camera.pixelRect();
    // A scissored clear is drawn pixel by pixel on some rasterisers; a whole one is not.
    if (!CoversTarget(camera)) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(r.x + 0.5f), GLint(r.y + 0.5f), GLsizei(r.width + 0.5f), GLsizei(r.height + 0.5f));
    }
    // A draw of the previous camera may have left depth writes off, which would make the depth
    // clear do nothing. The cached value is set along with the direct call.
    glDepthMask(GL_TRUE);
    impl_->zWrite = 1;
    GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (color) {
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        bits |= GL_COLOR_BUFFER_BIT;
    } else if (CoversTarget(camera)) {
        // The old colour is not cleared but is not wanted either: saying so spares a tiled phone
        // GPU from loading the last frame's pixels into its tiles.
        const GLenum attachment = camera.targetTexture ? GL_COLOR_ATTACHMENT0 : GL_COLOR;
        // Invalidation ignores the scissor box, hence only for a camera that covers its target.
        // The default framebuffer calls its colour buffer GL_COLOR, while a framebuffer object
        // goes by attachment points.
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &attachment);
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

// Can be called outside OnRender. It sets up the state it needs but leaves its framebuffer,
// viewport and clockwise front face in place for the caller.
void RenderSystem::RenderCamera(Camera& camera) {
    if (!GraphicsContext::Available()) return;
    Impl& m = *impl_;
    ++stats_.cameras;
    const Rect r = camera.pixelRect();
    if (r.width < 1.0f || r.height < 1.0f) return;
    GLuint fbo = 0;
    if (camera.targetTexture) {
        fbo = camera.targetTexture->Framebuffer();
        // Going on with 0 would draw the texture's picture onto the screen.
        if (!fbo) return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLint x = GLint(r.x + 0.5f), y = GLint(r.y + 0.5f);
    const GLsizei w = GLsizei(r.width + 0.5f), h = GLsizei(r.height + 0.5f);
    glViewport(x, y, w, h);
    // Meshes are wound clockwise as seen from the front.
    glFrontFace(GL_CW);
    m.ResetState();

    m.view = camera.worldToCameraMatrix();
    m.proj = camera.projectionMatrix();
    m.viewProj = m.proj * m.view;
    m.invViewProj = glm::inverse(m.viewProj);
    m.cameraPos = camera.transform().Position();
    m.orthographic = camera.orthographic;
    // Makes the camera uniforms of all programs out of date, so each gets the new values at its
    // first draw.
    ++m.cameraStamp;

    const bool drawSky = camera.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox;
    RenderView view;
    view.camera = &camera;
    view.position = m.cameraPos;
    view.right = camera.transform().Right();
    view.up = camera.transform().Up();
    view.forward = camera.transform().Forward();
    view.view = m.view;
    view.proj = m.proj;
    view.orthographic = camera.orthographic;

    const Frustum frustum(m.viewProj);
    m.opaque.clear();
    m.transparent.clear();
    uint64_t order = 0;
    // References to the live registry, where the same index means the same renderer. Creating or
    // destroying a renderer inside the loop would change both lists under it.
    const std::vector<Renderer*>& renderers = Renderer::All();
    const std::vector<uint8_t>& active = Renderer::ActiveFlags();
    for (size_t ri = 0; ri < renderers.size(); ++ri) {
        if (!active[ri]) continue;
        Renderer* rend = renderers[ri];
        if (!rend->isActiveAndEnabled() || !camera.DrawsLayer(rend->gameObject().layer)) continue;
        const Bounds b = rend->worldBounds();
        if (!frustum.Visible(b)) {
            ++stats_.culled;
            continue;
        }
        // Comes after the culling test, so geometry built here cannot change that test for this
        // camera, and before DrawMesh, whose mesh it may rebuild.
        rend->PrepareForView(view);
        Mesh* mesh = rend->DrawMesh();
        if (!mesh || mesh->vertexCount() == 0) continue;
        const glm::mat4 model = rend->DrawMatrix();
        const float depth = glm::dot(b.center - view.position, view.forward);
        const PropertySet* block = rend->HasPropertyBlock() ? &rend->propertyBlock().values() : nullptr;
        const PropertySet* own = rend->OwnProperties();
        // A set without values would still make Draw upload the properties for each command.
        if (own && own->empty()) own = nullptr;
        const auto& materials = rend->sharedMaterials;
        const int subCount = mesh->subMeshCount();
        // Without materials only the first sub-mesh is drawn, with the default material. Otherwise
        // the shorter list decides: 3 materials on 2 sub-meshes give 2 draws, 1 material on 3
        // gives 1.
        const int drawCount =
            materials.empty() ? (rend->DefaultMaterial() ? 1 : 0) : std::min(int(materials.size()), subCount);
        for (int i = 0; i < drawCount; ++i) {
            Material* mat = materials.empty() ? rend->DefaultMaterial().get() : materials[size_t(i)].get();
            if (!mat) continue;
            DrawCommand c;
            c.mesh = mesh;
            c.material = mat;
            c.shader = mat->shader().get();
            c.own = own;
            c.block = block;
            c.model = model;
            mesh->SubMeshRange(i, c.firstIndex, c.indexCount);
            if (c.indexCount == 0) continue;
            // The queue alone picks the list below: up to and including AlphaTest + 50 is opaque,
            // above it transparent, whatever the shader's blend mode.
            c.queue = mat->renderQueue();
            c.sortingOrder = rend->sortingOrder;
            c.depth = depth;
            c.order = order++;
            (c.queue > RenderQueue::AlphaTest + 50 ? m.transparent : m.opaque).push_back(c);
        }
    }
    // Equal shaders and materials end up side by side, so Draw can skip uploads; within a material
    // nearer draws go first and hide farther pixels early. sortingOrder plays no part here.
    std::sort(m.opaque.begin(), m.opaque.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.order < b.order;
    });
    // sortingOrder outranks distance: order 1 at 50 units is drawn after order 0 at 2 units.
    // Blending needs this sequence, so draws are not grouped by material.
    std::sort(m.transparent.begin(), m.transparent.end(), [](const DrawCommand& a, const DrawCommand& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });

    if (camera.clearFlags != CameraClearFlags::Nothing) {
        // The sky writes every pixel the opaque queue leaves, so the colour needs no clear unless
        // an opaque draw blends with what is under it.
        bool clearColor = camera.clearFlags != CameraClearFlags::Depth;
        if (clearColor && drawSky)
            clearColor = std::any_of(m.opaque.begin(), m.opaque.end(), [](const DrawCommand& c) {
                // An additive draw, for example, would otherwise add to colours left from the last
                // frame.
                return c.shader->description().blend != BlendMode::Opaque;
            });
        Clear(camera, clearColor);
    }
    // Lets a fragment at the far depth of 1.0 pass against the cleared 1.0, which GL's default
    // GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    for (const DrawCommand& c : m.opaque) m.Draw(c, stats_);

    // After the opaque draws, whose depth can hide sky pixels, and before the transparent ones,
    // which blend over it.
    if (drawSky) {
        if (!m.skyGrid) m.skyGrid = MakeSkyGrid();
        // Zeroed, so block and own are null and the sky's values come from its material, the
        // globals and the shader defaults.
        DrawCommand c{};
        c.mesh = m.skyGrid.get();
        c.material = RenderSettings::skybox.get();
        c.shader = c.material->shader().get();
        c.model = glm::mat4(1.0f);
        m.skyGrid->SubMeshRange(0, c.firstIndex, c.indexCount);
        m.Draw(c, stats_);
    }

    for (const DrawCommand& c : m.transparent) m.Draw(c, stats_);
    // The index buffer binding is part of the vertex array, so later buffer calls must not find a
    // mesh's array still bound.
    glBindVertexArray(0);
}

}  // namespace vorlin
