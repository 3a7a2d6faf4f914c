#pragma once
// The shaders of the data builder's OpenGL ES tests: built from a shader description (the tests'
// data folder holds theirs) and prepared for the OpenGL ES platform, owned by a pointer that deletes
// the shader object.
#include <memory>
#include <string>
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/ShaderBuilder.h"

namespace DataBuilderGLESTests
{
// A file of the shader builder's test data folder.
inline std::string DataPath(const char* name)
{
    return std::string(SKARROW_SHADER_BUILDER_TEST_DATA) + "/" + name;
}

struct ShaderDeleter
{
    void operator()(Shader* shader) const { Object::DeleteObjectInternal(shader); }
};
using ShaderPtr = std::unique_ptr<Shader, ShaderDeleter>;

// The shader of the description at `path`, prepared for the OpenGL ES platform; null when either
// step fails.
inline ShaderPtr BuildPreparedShader(const std::string& path)
{
    ShaderPtr shader(BuildShader(path, nullptr));
    if (shader != nullptr && !PrepareBuiltShaderForPlatform(*shader, 9))
        shader.reset();
    return shader;
}
} // namespace DataBuilderGLESTests
