#include "engine/render/ShaderProgram.h"

#include <epoxy/gl.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/platform/GraphicsContext.h"
#include "engine/render/Color.h"

namespace vorlin {

namespace {

// The version line follows the opening parenthesis directly, and because it is there WithPrelude
// passes the text through unchanged.
constexpr std::string_view kPlaceholderVs = R"(#version 300 es
precision highp float;
in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); }
)";

constexpr std::string_view kPlaceholderFs = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Names that already reported a failure: each broken program says so once.
std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> names;
    return names;
}

// Returns the driver's message as a single line for the log: trailing nulls, newlines and spaces
// are cut and inner newlines become spaces, so "a\nb\n" gives "a b".
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminating null, which therefore lands in the string and
    // is trimmed below.
    std::string log(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) {
        if (program)
            glGetProgramInfoLog(object, length, nullptr, log.data());
        else
            glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n' || log.back() == ' ')) log.pop_back();
    for (char& c : log)
        if (c == '\n') c = ' ';
    return log.empty() ? "no message from the driver" : log;
}

// Returns a shader object the caller must delete, or 0 with *error filled in. GL never uses 0 as a
// shader name, so it can mark failure.
GLuint CompileStage(GLenum stage, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // A null length array tells GL the text is null-terminated. GL copies it, so the source need
    // not outlive the call.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Leading whitespace is skipped only for the test; the returned text keeps it. A source that
// already has a version line comes back as it is, so sources completed by Shader::Program are not
// given a second prelude.
std::string ShaderProgram::WithPrelude(std::string_view source, bool fragment) {
    size_t start = 0;
    while (start < source.size() &&
           (source[start] == ' ' || source[start] == '\n' || source[start] == '\r' || source[start] == '\t'))
        ++start;
    if (source.substr(start).starts_with("#version")) return std::string(source);
    std::string out = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    if (fragment) out += "precision mediump sampler2D;\n";
    // Restarts line numbering, so driver messages count lines in the caller's source and not in
    // the prelude.
    out += "#line 1\n";
    out += source;
    return out;
}

// Returns null with *error set when a stage or the link fails, after deleting the GL objects made
// so far. It logs nothing; the callers decide how to report.
std::shared_ptr<ShaderProgram> ShaderProgram::Build(std::string_view name, std::string_view vs,
                                                    std::string_view fs, std::string* error) {
    ++buildCount_;
    GLuint v = CompileStage(GL_VERTEX_SHADER, WithPrelude(vs, false), error);
    if (!v) return nullptr;
    GLuint f = CompileStage(GL_FRAGMENT_SHADER, WithPrelude(fs, true), error);
    if (!f) {
        glDeleteShader(v);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    // Attribute bindings take effect at the next link, so they must come before glLinkProgram.
    // Binding a name the source does not declare is harmless: the placeholder has only a_Position.
    glBindAttribLocation(program, kAttribPosition, "a_Position");
    glBindAttribLocation(program, kAttribNormal, "a_Normal");
    glBindAttribLocation(program, kAttribUV, "a_UV");
    glBindAttribLocation(program, kAttribColor, "a_Color");
    glLinkProgram(program);
    // The linked program no longer needs its stages. Deleting a shader that is still attached
    // would only mark it for deletion, so they are detached first.
    glDetachShader(program, v);
    glDetachShader(program, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        *error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return nullptr;
    }
    // The constructor is private, which std::make_shared cannot reach.
    auto p = std::shared_ptr<ShaderProgram>(new ShaderProgram());
    p->id_ = program;
    p->generation_ = GraphicsContext::Generation();
    p->name_ = std::string(name);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    char buffer[256];
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof buffer, &length, &size, &type, buffer);
        std::string uname(buffer, size_t(length));
        const GLint location = glGetUniformLocation(program, uname.c_str());
        // GL reports an array by its first element: "u_Colors[0]" with size 4 is stored as
        // "u_Colors" with arraySize 4, so setters can use the plain name.
        if (uname.size() > 3 && uname.ends_with("[0]")) uname.resize(uname.size() - 3);
        if (location < 0) continue;  // members of uniform blocks
        p->uniforms_.push_back({uname, location, type, size});
    }
    return p;
}

// The result is null only when Placeholder() has none to give: without a context, or when the
// placeholder itself fails to build.
std::shared_ptr<ShaderProgram> ShaderProgram::Compile(std::string_view name, std::string_view vertexSource,
                                                      std::string_view fragmentSource) {
    if (!GraphicsContext::Available()) {
        if (Reported().insert(std::string(name)).second)
            Log::Error("Shader {}: no GL context to compile it; using the placeholder", name);
        return Placeholder();
    }
    std::string error;
    if (auto p = Build(name, vertexSource, fragmentSource, &error)) return p;
    if (Reported().insert(std::string(name)).second) Log::Error("Shader {} is broken: {}", name, error);
    auto placeholder = Placeholder();
    if (!placeholder) return nullptr;
    // A stand-in that names the broken program and carries its message.
    auto stand = std::shared_ptr<ShaderProgram>(new ShaderProgram());
    stand->id_ = placeholder->id_;
    stand->generation_ = placeholder->generation_;
    stand->uniforms_ = placeholder->uniforms_;
    stand->name_ = std::string(name);
    stand->error_ = error;
    stand->placeholder_ = true;
    stand->owner_ = placeholder;
    return stand;
}

std::shared_ptr<ShaderProgram> ShaderProgram::CompileFiles(std::string_view name,
                                                           const std::string& vertexPath,
                                                           const std::string& fragmentPath) {
    // A file that exists but cannot be read counts as missing too. If both fail, the vertex path
    // is the one reported.
    auto vs = FileExists(vertexPath) ? ReadFile(vertexPath) : std::nullopt;
    auto fs = FileExists(fragmentPath) ? ReadFile(fragmentPath) : std::nullopt;
    if (!vs || !fs) {
        const std::string& missing = !vs ? vertexPath : fragmentPath;
        if (Reported().insert(std::string(name)).second)
            Log::Error("Shader {} is missing: cannot read {}", name, missing);
        auto placeholder = Placeholder();
        if (!placeholder) return nullptr;
        auto stand = std::shared_ptr<ShaderProgram>(new ShaderProgram());
        stand->id_ = placeholder->id_;
        stand->generation_ = placeholder->generation_;
        stand->uniforms_ = placeholder->uniforms_;
        stand->name_ = std::string(name);
        stand->error_ = "cannot read " + missing;
        stand->placeholder_ = true;
        stand->owner_ = placeholder;
        return stand;
    }
    return Compile(name, *vs, *fs);
}

std::shared_ptr<ShaderProgram> ShaderProgram::Placeholder() {
    static std::shared_ptr<ShaderProgram> cached;
    if (!GraphicsContext::Available()) return nullptr;
    if (!cached || cached->generation_ != GraphicsContext::Generation()) {
        // Anyone still holding the old object now sees id 0 instead of a number that could name
        // something else in the new context.
        if (cached) cached->id_ = 0;  // made in a context that is gone
        std::string error;
        cached = Build("placeholder", kPlaceholderVs, kPlaceholderFs, &error);
        // The cache is left null, so the next call tries to build again.
        if (!cached) {
            Log::Error("The placeholder shader does not compile: {}", error);
            return nullptr;
        }
        cached->placeholder_ = true;
    }
    return cached;
}

ShaderProgram::~ShaderProgram() {
    // Deletes only an id this object owns in the context that made it. After a context change the
    // same number may belong to another program.
    if (id_ && !owner_ && GraphicsContext::Available() && generation_ == GraphicsContext::Generation())
        glDeleteProgram(id_);
}

void ShaderProgram::Use() const {
    glUseProgram(id_);
}

// Uniforms the linker removed as unused are not in the list, so they give -1 just like misspelt
// names.
int ShaderProgram::UniformLocation(std::string_view name) const {
    for (const Uniform& u : uniforms_)
        if (u.name == name) return u.location;
    return -1;
}

// Serves samplers as well, where the value is the texture unit.
void ShaderProgram::SetInt(std::string_view name, int v) const {
    if (int l = UniformLocation(name); l >= 0) glUniform1i(l, v);
}
void ShaderProgram::SetFloat(std::string_view name, float v) const {
    if (int l = UniformLocation(name); l >= 0) glUniform1f(l, v);
}
void ShaderProgram::SetVec2(std::string_view name, const glm::vec2& v) const {
    if (int l = UniformLocation(name); l >= 0) glUniform2f(l, v.x, v.y);
}
void ShaderProgram::SetVec3(std::string_view name, const glm::vec3& v) const {
    if (int l = UniformLocation(name); l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void ShaderProgram::SetVec4(std::string_view name, const glm::vec4& v) const {
    if (int l = UniformLocation(name); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}
void ShaderProgram::SetColor(std::string_view name, const Color& c) const {
    SetVec4(name, c.ToVec4());
}
void ShaderProgram::SetMat3(std::string_view name, const glm::mat3& m) const {
    // glm stores matrices by column, as GL expects, so no transpose is asked for and the address
    // of the first element is enough.
    if (int l = UniformLocation(name); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, &m[0][0]);
}
void ShaderProgram::SetMat4(std::string_view name, const glm::mat4& m) const {
    if (int l = UniformLocation(name); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, &m[0][0]);
}

}  // namespace vorlin
