#pragma once
// The runtime form of a shader: Shadrix::RuntimeShader holds the sub-shaders (alternative
// implementations, best first; the first that runs wins), each Shadrix::SubShader its passes, each
// Shadrix::Pass its render state and programs (ShaderState.h). The shader asset builds it from the
// parsed form (Shader::CreateRuntimeShader) and then runs the steps here:
//
// - AppendFallbackSubShaders: copies of the fallback shader's sub-shaders (sharing their passes)
//   follow the shader's own; console texts "Shader '%s': fallback shader '%s' not found\n" and
//   "Shader '%s': failed to set fallback shader '%s'\n" (found, but it does not run).
// - CheckDependencies: "Shader '%s': dependency '%s' shader '%s' not found\n" for each missing
//   dependency, then RemoveUnsupportedSubShaders and the state properties of every pass.
// - RemoveUnsupportedSubShaders: a sub-shader goes when IsSubShaderSupported fails. Unsupported
//   passes are removed; one without a light mode tag or of mode "Vertex", "VertexLM" or
//   "VertexLMRGBM" removes the whole sub-shader at once (silently); after removals every pass of a
//   removed light mode or render path goes too, so no path is served by half its passes; a
//   sub-shader left without passes prints "WARNING: Shader Unsupported: '%s' - All passes
//   removed\n". Passes without a vertex or fragment program print "WARNING: Shader Unsupported: '%s'
//   - Pass '%s' has no vertex shader\n" (or "fragment"); grab passes need render textures; blend
//   settings are checked against the device's blend capabilities.
// - ChooseSubShaders: each sub-shader analysed (render paths served, forward-lighting traits,
//   shadow caster pass, queue), then per render path 0-5 the first sub-shader within the level of
//   detail limit that serves it (paths 2-5 only when no earlier path uses an earlier sub-shader),
//   the active sub-shader (the first one within the limit), and the shader's queue, projector and
//   batching switches from the active sub-shader's tags ("Shader %s uses undefined Queue: '%s'" is
//   logged as an error for a queue that does not parse).
//
// The level of detail limit is the shader's maximumLOD, or the process-wide one (GetGlobalMaximumLOD,
// the largest int32 at first) when that is -1.
//
// Passes are reference counted: sub-shaders that share one (fallback copies, passes reused by
// name) each hold a reference; the last release destroys the pass.
//
// Thread rules: built and changed on the main thread (or the loading thread before the shader is
// published); read by recording threads while drawing. A pass's program and state-object caches
// guard themselves (ShaderProgram.h, ShaderState.h).
#include <atomic>
#include <cstdint>
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Shaders/ShaderState.h"
#include "Runtime/Shaders/ShaderTags.h"

class ShaderPropertySheet;

namespace Shadrix
{
// Pass kinds.
enum PassType : int32_t
{
    kPassNormal = 0,
    kPassUseNameUnresolved = 1, // a pass reused by name that was not found
    kPassGrab = 2,
};

// Render paths 0-5 (GetLightModeRenderPath).
constexpr int kRenderPathCount = 6;

class Pass
{
public:
    // A new pass (label Shader) with one reference.
    static Pass* Create(int32_t type);
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the pass.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    ShaderState state;
    int32_t lightMode = kLightModeAlways;
    uint32_t optionFlags = 0;
    EngineString name{kMemShader};
    int32_t type = kPassNormal;
    ShaderTagMap tags;
    // The grab texture of a grab pass; -1: the unnamed one ("_GrabTexture").
    FastPropertyName grabTextureName;
    // The plain property ids the state and the programs read.
    ShaderPropertyNameSet propertyIDs;
    bool hasInstancingVariant = false;

private:
    explicit Pass(int32_t passType);
    ~Pass();
    std::atomic<int32_t> m_RefCount{1};
};

class SubShader
{
public:
    SubShader() = default;
    // Releases the passes.
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // A copy for a fallback: the passes shared (one reference each), tags, lod, castsShadows and
    // shadowCasterPass copied; no render path, no forward flags, queue -1.
    SubShader* CreateCopy() const;

    int32_t GetPassCount() const { return int32_t(passes.size()); }
    Pass* GetPass(int32_t index) const { return passes[size_t(index)]; }
    // Takes over one reference of the pass.
    void AddPass(Pass* pass) { passes.push_back(pass); }
    // Releases the pass at the index and closes the gap.
    void RemovePass(int32_t index);
    // Appends every pass whose name equals the text exactly, each with a new reference.
    void CollectPassesByName(const char* passName, dynamic_array<Pass*>& out) const;

    dynamic_array<Pass*> passes{kMemDynamicArray};
    ShaderTagMap tags;
    int32_t lod = 0;
    uint32_t pathMask = 0; // bit n: a pass serves render path n
    bool hasForwardAdd = false;
    bool forwardBaseOnlyDirectional = false;
    bool forwardAddShadows = false;
    bool litPath = false; // paths 0, 2 or 3
    bool castsShadows = true;
    int32_t shadowCasterPass = -1;
    int32_t queue = -1; // -1: the shader's
};

struct ShaderDependency
{
    EngineString name{kMemShader};
    EngineString shaderName{kMemShader};
};

class RuntimeShader
{
public:
    RuntimeShader();
    // Frees every sub-shader (current and removed) and releases the default sheet.
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    int32_t GetSubShaderCount() const { return int32_t(subShaders.size()); }
    SubShader& GetSubShader(int32_t index) const { return *subShaders[size_t(index)]; }
    SubShader* GetActiveSubShader() const;
    // The sub-shader's queue, or the shader's when it is -1.
    int32_t GetSubShaderQueue(int32_t index) const;
    // The value id of the tag in the active sub-shader, or, when not restricted, in the first
    // sub-shader that has it; -1 when none.
    int32_t FindTag(int32_t tagID, bool activeOnly) const;

    dynamic_array<SubShader*> subShaders{kMemShader};
    dynamic_array<SubShader*> removedSubShaders{kMemShader};
    int32_t pathSubShader[kRenderPathCount] = {-1, -1, -1, -1, -1, -1};
    int32_t activeSubShader = 0;
    int32_t queue = 2000;
    int32_t maximumLOD = -1;
    bool ignoreProjector = false;
    int32_t batchingMode = 0;
    bool anyLitPath = false;
    dynamic_array<FastPropertyName> stateProperties{kMemDynamicArray};
    // The shader's default property values; one reference, released with the record.
    ShaderPropertySheet* defaultProperties = nullptr;
    EngineString name{kMemShader};
    EngineString customEditorName{kMemShader};
    EngineString fallbackName{kMemShader};
    dynamic_array<ShaderDependency> dependencies{kMemShader};
};

// Finds a shader's runtime record by name for fallbacks and dependencies: false when no shader has
// the name; true with a null record when the shader exists but does not run.
using FindRuntimeShaderFunction = bool (*)(const char* name, void* context, RuntimeShader** out);

void AppendFallbackSubShaders(RuntimeShader& shader, FindRuntimeShaderFunction find, void* context);
void CheckDependencies(RuntimeShader& shader, FindRuntimeShaderFunction find, void* context);
void RemoveUnsupportedSubShaders(RuntimeShader& shader);
bool IsSubShaderSupported(SubShader& subShader, const char* shaderName);
bool IsPassSupported(const Pass& pass, const char* shaderName);
// instanceID: the shader asset the queue error is logged against (0 for none).
void AnalyseSubShader(SubShader& subShader, const char* shaderName, int32_t instanceID);
void ChooseSubShaders(RuntimeShader& shader, int32_t instanceID);

// The process-wide level of detail limit; the first shader created sets it to the largest int32.
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);

// The runtime shader of the error shader, used by every shader that does not run and by passes
// whose programs cannot run; null before the error shader is loaded.
RuntimeShader* GetDefaultRuntimeShader();
void SetDefaultRuntimeShader(RuntimeShader* shader);
} // namespace Shadrix
