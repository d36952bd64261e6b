#pragma once
// The engine's own shaders and the GLSL put in front of every shader registered through Shader.
#include <string>

#include "engine/render/Shader.h"

namespace vorlin {

// Uniforms, inputs and helpers (see Shader.h) for the vertex or fragment stage.
const std::string& ShaderLibrary(bool fragment);
// Registers "Lit", "Unlit", "Transparent", ... (called once, on the first Shader::Find).
void RegisterBuiltinShaders();

}  // namespace vorlin
