#pragma once
// The shader builder: makes Shader assets from shader descriptions (JSON, one file per shader; the
// form is documented in Tools/DataBuilder/Shaders/README.md) and the program texts they name: per
// pass a GLSL ES 3.00 file with "#ifdef VERTEX" and "#ifdef FRAGMENT" blocks, optionally a GLSL ES
// 1.00 file and a Metal shading language file. Each pass's keyword variants get the text with one
// "#define <KEYWORD> 1" line per keyword after the leading "#version" and "#extension" lines.
//
// The programs are stored the way the engine reads them: every variant of every pass is an entry of
// each platform's program blob (the same index on every platform; a platform a pass has no text
// for holds an entry of program type 25, which no device runs), the blob is LZ4-compressed per
// platform (5 GLSL ES 1.00, 9 GLSL ES 3.00, 14 Metal), and the stored records name their entries.
// GLSL programs serve both stages from the vertex slot; the fragment slot holds an entry of the
// same program type with empty code.
//
// With a program check (ShaderCompileCheck.h) every GLSL variant is compiled and linked on the
// machine's driver; a variant that does not build fails the shader with the driver's log, and the
// linked program's textures and uniform blocks become the entry's parameters.
//
// Failures are logged as "Shader builder: <file>: <reason>". Main thread.
#include <string>
#include <vector>

class GLESProgramCheck;
class Shader;

// The shaders the engine needs, by name; the engine's descriptions make them.
constexpr const char* kEngineShaderNames[] = {
    "Internal-ErrorShader",
    "Internal-Clear",
    "Hidden/Internal-StencilWrite",
    "Hidden/BlitCopy",
    "Hidden/BlitCopyDepth",
    "Unlit/Texture",
    "Legacy Shaders/Diffuse",
    "Hidden/Internal-Halo",
    "Skybox/6 Sided",
    "Hidden/CubeBlend",
    "Hidden/CubeCopy",
    "Hidden/CubeBlur",
    "Hidden/Internal-ScreenSpaceShadows",
    "Hidden/Internal-DepthNormalsTexture",
    "Hidden/Internal-DeferredShading",
    "Hidden/Internal-DeferredReflections",
    "Hidden/Internal-CombineDepthNormals",
    "Hidden/Internal-MotionVectors",
    "Hidden/Internal-PrePassLighting",
    "Hidden/Internal-GUITexture",
    "Hidden/Internal-GUITextureClip",
    "Hidden/Internal-GUITextureClipText",
    // The UI toolkit's family (Managed/Skarrow/UI/UIShaderNames.h).
    "Skarrow/UI/Unlit Transparent Colored",
    "Hidden/Skarrow/UI/Unlit Transparent Colored 1",
    "Hidden/Skarrow/UI/Unlit Transparent Colored 2",
    "Hidden/Skarrow/UI/Unlit Transparent Colored 3",
    "Hidden/Skarrow/UI/Unlit Transparent Colored (TextureClip)",
    "Skarrow/UI/Unlit Transparent Colored (SoftClip)",
    "Skarrow/UI/Unlit Text",
    "Hidden/Skarrow/UI/Unlit Text 1",
    "Hidden/Skarrow/UI/Unlit Text 2",
    "Hidden/Skarrow/UI/Unlit Text 3",
    // Particles (kParticleShaderName).
    "Skarrow/Particles/Alpha Blended",
};

// The folder of the engine's shader descriptions (in the sources).
const char* GetEngineShaderFolder();

// A new Shader (label BaseObject, not persistent; the caller deletes it) from the description at
// `path`; null when the description or a program text cannot be read or a checked program does not
// build. `check` may be null (no program check).
Shader* BuildShader(const std::string& path, GLESProgramCheck* check);

// Makes a built shader ready to draw as one read from a file is: unpacks the programs of the shader
// platform (9: OpenGL ES 3) into its program blob and builds its runtime shader. False when the
// shader has no packed programs or no runtime shader could be made.
bool PrepareBuiltShaderForPlatform(Shader& shader, uint32_t platform);

// Every description ("*.json") of the folder, in name order; false on the first failure (the shaders
// made so far are deleted and `shaders` is left empty).
bool BuildShadersOfFolder(const std::string& folder, GLESProgramCheck* check, std::vector<Shader*>& shaders);
