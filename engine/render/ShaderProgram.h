#pragma once
// A linked GL program, compiled from GLSL ES 3.00 sources, and the helpers to feed it.
//
// Sources may leave out the version line: "#version 300 es" and default precisions
// ("precision highp float; precision mediump sampler2D;" etc.) are put in front when missing.
// Vertex inputs are bound by name before linking to fixed locations, so any mesh drawn by the
// engine lines up with any program: a_Position 0, a_Normal 1, a_UV 2, a_Color 3.
//
// Compile() never returns null. A source that fails to compile or link logs one error (once per
// program name) with the name and the driver's message, and yields the magenta placeholder
// program instead, which draws a_Position through u_Model and u_ViewProj in plain magenta.
// Everything here needs a current GL context (GraphicsContext::Available()).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace vorlin {

struct Color;

enum VertexAttribute : unsigned { kAttribPosition = 0, kAttribNormal = 1, kAttribUV = 2, kAttribColor = 3 };

class ShaderProgram {
public:
    struct Uniform {
        std::string name;  // without "[0]" for arrays
        int location = -1;
        unsigned glType = 0;  // GL_FLOAT_VEC4, GL_SAMPLER_2D, ...
        int arraySize = 1;
    };

    static std::shared_ptr<ShaderProgram> Compile(std::string_view name, std::string_view vertexSource,
                                                  std::string_view fragmentSource);
    // Reads both sources from files; a missing file counts as a broken shader.
    static std::shared_ptr<ShaderProgram> CompileFiles(std::string_view name, const std::string& vertexPath,
                                                       const std::string& fragmentPath);
    // The shared magenta program.
    static std::shared_ptr<ShaderProgram> Placeholder();
    // Programs linked in this process so far (every attempt, broken ones too).
    static int64_t BuildCount() { return buildCount_; }
    // Puts the version line and default precisions in front of a source that lacks them.
    static std::string WithPrelude(std::string_view source, bool fragment);

    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned id() const { return id_; }
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return placeholder_; }
    // The compile or link message when this is a stand-in for a broken program.
    const std::string& error() const { return error_; }
    const std::vector<Uniform>& uniforms() const { return uniforms_; }

    void Use() const;
    // -1 when the program has no such active uniform.
    int UniformLocation(std::string_view name) const;

    // Set on the program in use (call Use() first); unknown names are ignored.
    void SetInt(std::string_view name, int v) const;
    void SetFloat(std::string_view name, float v) const;
    void SetVec2(std::string_view name, const glm::vec2& v) const;
    void SetVec3(std::string_view name, const glm::vec3& v) const;
    void SetVec4(std::string_view name, const glm::vec4& v) const;
    void SetColor(std::string_view name, const Color& c) const;
    void SetMat3(std::string_view name, const glm::mat3& m) const;
    void SetMat4(std::string_view name, const glm::mat4& m) const;

private:
    ShaderProgram() = default;
    static std::shared_ptr<ShaderProgram> Build(std::string_view name, std::string_view vs,
                                                std::string_view fs, std::string* error);

    static inline int64_t buildCount_ = 0;
    unsigned id_ = 0;
    uint64_t generation_ = 0;
    std::string name_;
    std::string error_;
    bool placeholder_ = false;
    std::vector<Uniform> uniforms_;
    std::shared_ptr<ShaderProgram> owner_;  // for a stand-in: the placeholder whose GL program it shares
};

}  // namespace vorlin
