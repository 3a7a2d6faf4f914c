/*
 * Holds a loaded shader's passes and sub-shaders and decides which of them this device can use.
 * The build steps depend on each other: AppendFallbackSubShaders adds the fallback's sub-shaders,
 * CheckDependencies drops what the device does not support and gathers state properties, and
 * ChooseSubShaders picks the active sub-shader and one per render path. The support check also
 * stores each pass's light mode and option flags, which the analysis in ChooseSubShaders reads, so
 * it has to run first. Passes are reference counted and may be shared between a shader and the
 * copies made from its sub-shaders.
 */
#include "Runtime/Shaders/RuntimeShader.h"
#include <climits>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/PassApplication.h"

namespace Shadrix
{
namespace
{
// The largest integer as starting value lets sub-shaders of any LOD through.
int32_t s_GlobalMaximumLOD = INT_MAX;
// A plain pointer with no ownership: nothing here frees the shader or clears the pointer when the
// shader goes away.
RuntimeShader* s_DefaultRuntimeShader = nullptr;

constexpr const char* kWarningPrefix = "WARNING: Shader ";

// Blend operation codes (the device's numbering): 1-2 subtract and reverse subtract, 3-4 min and
// max, 5-20 logical operations, 21-35 the advanced modes.
bool IsSubtractOp(int32_t op)
{
    return op == 1 || op == 2;
}
bool IsMinMaxOp(int32_t op)
{
    return op == 3 || op == 4;
}
bool IsLogicalOp(int32_t op)
{
    return op >= 5 && op <= 20;
}
bool IsAdvancedOp(int32_t op)
{
    return op >= 21 && op <= 35;
}

// Looks at the literal values alone, as no material is at hand to resolve a property name.
bool IsBlendSupported(const ShaderState& state)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (state.rtSeparateBlend && !caps.hasSeparateMRTBlend)
        return false;
    for (int target = 0; target < state.GetBlendTargetCount(); ++target)
    {
        const BlendTargetValues& blend = state.rtBlend[target];
        const int32_t colorOp = int32_t(blend.blendOp.value);
        const int32_t alphaOp = int32_t(blend.blendOpAlpha.value);
        // Without separate alpha blending the device applies one setting to colour and alpha, so
        // both factors and the operation have to agree.
        if (!caps.hasSeparateAlphaBlend &&
            (blend.srcBlend.value != blend.srcBlendAlpha.value ||
             blend.destBlend.value != blend.destBlendAlpha.value || colorOp != alphaOp))
            return false;
        if ((IsSubtractOp(colorOp) || IsSubtractOp(alphaOp)) && !caps.hasBlendSubtract)
            return false;
        if ((IsMinMaxOp(colorOp) || IsMinMaxOp(alphaOp)) && !caps.hasBlendMinMax)
            return false;
        if (IsLogicalOp(colorOp) && !caps.hasBlendLogicOps)
            return false;
        // An advanced mode has to be the same for colour and alpha. This test covers an advanced
        // colour operation, and the next one an advanced alpha operation beside a different colour
        // operation.
        if (IsAdvancedOp(colorOp) && (!caps.hasBlendAdvanced || colorOp != alphaOp))
            return false;
        if (IsAdvancedOp(alphaOp) && alphaOp != colorOp)
            return false;
    }
    return true;
}

ShaderTagMap::const_iterator FindTagEntry(const ShaderTagMap& tags, int32_t tagID)
{
    return tags.find(tagID);
}

// A negative path means that the light mode belongs to no render path.
bool ServesRenderPath(int32_t lightMode)
{
    return GetLightModeRenderPath(lightMode) >= 0;
}

// Lays the tag maps out in pass order, so an index found in the array is also the index of the
// pass.
int32_t FindShadowCaster(const SubShader& subShader)
{
    dynamic_array<ShaderTagMap> tags(kMemTempAlloc);
    tags.reserve(subShader.passes.size());
    for (const Pass* pass : subShader.passes)
        tags.push_back(pass->tags);
    return FindShadowCasterPass(tags.data(), int32_t(tags.size()));
}
} // namespace

// ---- Passes and sub-shaders

Pass* Pass::Create(int32_t type)
{
    return SK_NEW(Pass, kMemShader)(type);
}

Pass::Pass(int32_t passType) : type(passType) {}

Pass::~Pass() = default;

void Pass::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the writes of other threads that dropped their references
    // visible before the destructor runs.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // Destruction and freeing are separate steps here; the label has to match the one Create
        // allocated with.
        this->~Pass();
        DeleteWithLabel(this, kMemShader);
    }
}

SubShader::~SubShader()
{
    // Drops one reference per pass. A pass that a copied sub-shader still holds lives on.
    for (Pass* pass : passes)
        pass->Release();
}

// The copy shares the passes and takes a reference to each, which its destructor gives back. The
// path mask, lit flag and queue are not copied; AnalyseSubShader works them out for the copy.
SubShader* SubShader::CreateCopy() const
{
    SubShader* copy = SK_NEW(SubShader, kMemShader)();
    copy->passes.reserve(passes.size());
    for (Pass* pass : passes)
    {
        pass->AddRef();
        copy->passes.push_back(pass);
    }
    copy->tags = tags;
    copy->lod = lod;
    copy->castsShadows = castsShadows;
    copy->shadowCasterPass = shadowCasterPass;
    return copy;
}

// An index out of range is ignored. Later passes move down by one, so a stored pass index such as
// shadowCasterPass has to be found again, and a loop must not advance after a removal.
void SubShader::RemovePass(int32_t index)
{
    if (index < 0 || size_t(index) >= passes.size())
        return;
    passes[size_t(index)]->Release();
    passes.erase(passes.begin() + index);
}

// Adds to the list without clearing it. Each pass handed out carries a new reference that the
// receiver has to release.
void SubShader::CollectPassesByName(const char* passName, dynamic_array<Pass*>& out) const
{
    for (Pass* pass : passes)
    {
        if (pass->name == passName)
        {
            pass->AddRef();
            out.push_back(pass);
        }
    }
}

// ---- The runtime shader

RuntimeShader::RuntimeShader() = default;

RuntimeShader::~RuntimeShader()
{
    // A sub-shader sits in one of the two lists at a time, so each is deleted once.
    ThreadSharedObject::Release(defaultProperties, kMemShader);
    for (SubShader* subShader : subShaders)
        SK_DELETE(subShader, kMemShader);
    for (SubShader* subShader : removedSubShaders)
        SK_DELETE(subShader, kMemShader);
}

// The range check also covers a shader without sub-shaders, where ChooseSubShaders leaves the
// index at 0.
SubShader* RuntimeShader::GetActiveSubShader() const
{
    if (activeSubShader < 0 || activeSubShader >= GetSubShaderCount())
        return nullptr;
    return subShaders[size_t(activeSubShader)];
}

int32_t RuntimeShader::GetSubShaderQueue(int32_t index) const
{
    if (index < 0 || index >= GetSubShaderCount())
        return queue;
    // -1 marks a sub-shader without a queue tag of its own, which then takes the shader's queue.
    const int32_t own = subShaders[size_t(index)]->queue;
    return own == -1 ? queue : own;
}

int32_t RuntimeShader::FindTag(int32_t tagID, bool activeOnly) const
{
    if (activeOnly)
    {
        const SubShader* active = GetActiveSubShader();
        if (active == nullptr)
            return -1;
        const auto found = FindTagEntry(active->tags, tagID);
        return found != active->tags.end() ? found->second : -1;
    }
    // The first sub-shader in list order that carries the tag decides, so the shader's own come
    // before those of its fallback.
    for (const SubShader* subShader : subShaders)
    {
        const auto found = FindTagEntry(subShader->tags, tagID);
        if (found != subShader->tags.end())
            return found->second;
    }
    return -1;
}

// ---- Build steps

void AppendFallbackSubShaders(RuntimeShader& shader, FindRuntimeShaderFunction find, void* context)
{
    if (shader.fallbackName.empty())
        return;
    RuntimeShader* fallback = nullptr;
    // Two failures are told apart: the lookup reports that the name is unknown, or it succeeds but
    // yields no shader. Both are logged, and the shader keeps just its own sub-shaders.
    if (find == nullptr || !find(shader.fallbackName.c_str(), context, &fallback))
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", shader.name.c_str(),
                      shader.fallbackName.c_str());
        return;
    }
    if (fallback == nullptr)
    {
        ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", shader.name.c_str(),
                      shader.fallbackName.c_str());
        return;
    }
    // Copies go to the end of the list, and ChooseSubShaders takes the first match, so the
    // shader's own sub-shaders are preferred.
    for (const SubShader* subShader : fallback->subShaders)
        shader.subShaders.push_back(subShader->CreateCopy());
}

void CheckDependencies(RuntimeShader& shader, FindRuntimeShaderFunction find, void* context)
{
    // A missing dependency is only logged. The shader found is not used further.
    for (const ShaderDependency& dependency : shader.dependencies)
    {
        RuntimeShader* found = nullptr;
        if (find == nullptr || !find(dependency.shaderName.c_str(), context, &found))
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", shader.name.c_str(),
                          dependency.name.c_str(), dependency.shaderName.c_str());
    }
    // Removal comes before gathering, so that dropped passes add no properties to the shader's
    // list and thus to its state key.
    RemoveUnsupportedSubShaders(shader);
    for (SubShader* removed : shader.removedSubShaders)
        SK_DELETE(removed, kMemShader);
    // The pointers have just been freed; left in the list, they would be deleted again by the
    // destructor.
    shader.removedSubShaders.clear();
    for (SubShader* subShader : shader.subShaders)
    {
        for (Pass* pass : subShader->passes)
        {
            if (pass->type != kPassNormal)
                continue;
            GatherStateProperties(pass->state, shader.defaultProperties, shader.stateProperties);
        }
    }
}

void RemoveUnsupportedSubShaders(RuntimeShader& shader)
{
    // Walks from the end, so that erasing an entry does not shift those still to be visited.
    for (size_t i = shader.subShaders.size(); i-- > 0;)
    {
        SubShader* subShader = shader.subShaders[i];
        if (IsSubShaderSupported(*subShader, shader.name.c_str()))
            continue;
        // Ownership moves to the removed list, which CheckDependencies or the destructor empties.
        shader.removedSubShaders.push_back(subShader);
        shader.subShaders.erase(shader.subShaders.begin() + ptrdiff_t(i));
    }
}

bool IsPassSupported(const Pass& pass, const char* shaderName)
{
    if (pass.type == kPassUseNameUnresolved)
        return false;
    // A grab pass is judged before the program checks, because it has no need of a vertex or
    // fragment program.
    if (pass.type == kPassGrab)
        return GetGraphicsCaps().supportsRenderTextures;
    if (pass.state.GetProgram(kProgramSlotVertex) == nullptr)
    {
        ConsolePrintf("%sUnsupported: '%s' - Pass '%s' has no vertex shader\n", kWarningPrefix, shaderName,
                      pass.name.c_str());
        return false;
    }
    if (pass.state.GetProgram(kProgramSlotFragment) == nullptr)
    {
        ConsolePrintf("%sUnsupported: '%s' - Pass '%s' has no fragment shader\n", kWarningPrefix, shaderName,
                      pass.name.c_str());
        return false;
    }
    if (pass.state.IsUnsupported())
        return false;
    return IsBlendSupported(pass.state);
}

// Works in two sweeps. The first removes passes the device cannot run and notes their light modes
// and paths; the second removes supported passes of those same modes and paths, so that none is
// left with part of its passes. Returning false rejects the whole sub-shader, possibly after some
// passes are already gone.
bool IsSubShaderSupported(SubShader& subShader, const char* shaderName)
{
    uint32_t removedModes = 0;
    uint32_t removedPaths = 0;
    bool removedAny = false;
    for (size_t i = 0; i < subShader.passes.size();)
    {
        Pass* pass = subShader.passes[i];
        const PassLightModeInfo mode = ParseLightMode(pass->tags);
        // Stored before the support test, because the second sweep and AnalyseSubShader rely on
        // it.
        pass->lightMode = mode.lightMode;
        pass->optionFlags = mode.flags;
        if (IsPassSupported(*pass, shaderName))
        {
            ++i;
            continue;
        }
        // An unsupported pass without a LightMode tag, or with one of the three vertex modes,
        // rejects the whole sub-shader.
        const auto lightModeTag = pass->tags.find(kShaderTagLightMode);
        if (lightModeTag == pass->tags.end() || lightModeTag->second == kShaderTagVertex ||
            lightModeTag->second == kShaderTagVertexLM || lightModeTag->second == kShaderTagVertexLMRGBM)
            return false;
        // One bit per light mode, and below one per path: a failed pass that serves path 1 puts
        // the value 2 into removedPaths.
        removedModes |= 1u << pass->lightMode;
        if (ServesRenderPath(pass->lightMode))
            removedPaths |= 1u << GetLightModeRenderPath(pass->lightMode);
        // The index stays as it is, since the next pass has moved into this place.
        subShader.RemovePass(int32_t(i));
        removedAny = true;
    }
    if (removedAny)
    {
        for (size_t i = 0; i < subShader.passes.size();)
        {
            const Pass* pass = subShader.passes[i];
            const int32_t path = GetLightModeRenderPath(pass->lightMode);
            const bool modeRemoved = (removedModes >> pass->lightMode) & 1u;
            const bool pathRemoved = path >= 0 && ((removedPaths >> path) & 1u);
            if (modeRemoved || pathRemoved)
                subShader.RemovePass(int32_t(i));
            else
                ++i;
        }
        // The removals may have shifted the index or taken the caster itself.
        if (subShader.shadowCasterPass >= 0)
            subShader.shadowCasterPass = FindShadowCaster(subShader);
    }
    if (!subShader.passes.empty())
        return true;
    ConsolePrintf("%sUnsupported: '%s' - All passes removed\n", kWarningPrefix, shaderName);
    return false;
}

// Derives the per-sub-shader facts from the passes that are left. The flags it gathers are reset
// first, so it can be run again; castsShadows is the exception, as the tag can clear it but
// nothing here sets it back.
void AnalyseSubShader(SubShader& subShader, const char* shaderName, int32_t instanceID)
{
    subShader.pathMask = 0;
    subShader.hasForwardAdd = false;
    subShader.forwardBaseOnlyDirectional = false;
    subShader.forwardAddShadows = false;
    subShader.litPath = false;
    bool hasAlwaysPass = false;
    for (const Pass* pass : subShader.passes)
    {
        const int32_t path = GetLightModeRenderPath(pass->lightMode);
        if (path >= 0)
            subShader.pathMask |= 1u << path;
        if (pass->lightMode == kLightModeAlways)
            hasAlwaysPass = true;
        if (pass->lightMode == kLightModeForwardBase && (pass->optionFlags & kPassFlagOnlyDirectional) != 0)
            subShader.forwardBaseOnlyDirectional = true;
        if (pass->lightMode == kLightModeForwardAdd)
        {
            subShader.hasForwardAdd = true;
            // The mere presence of the tag is enough; its value is not looked at.
            if (pass->state.HasShadowVariants() || pass->tags.count(kShaderTagShadowSupport) != 0)
                subShader.forwardAddShadows = true;
        }
    }
    // 0xD has bits 0, 2 and 3, so path 1 alone does not count as lit. The test has to come before
    // the mask is replaced below: the value 5 shares bits with 0xD and would make a sub-shader
    // with nothing but Always passes look lit.
    subShader.litPath = (subShader.pathMask & 0xDu) != 0;
    if (subShader.pathMask == 0 && hasAlwaysPass)
        subShader.pathMask = 5; // paths 0 and 2
    subShader.shadowCasterPass = FindShadowCaster(subShader);
    if (ReadForceNoShadowCastingTag(subShader.tags))
        subShader.castsShadows = false;
    subShader.queue = -1;
    if (subShader.tags.count(kShaderTagQueue) != 0)
        subShader.queue = ReadRenderQueueTag(subShader.tags, -1, shaderName, instanceID);
}

void ChooseSubShaders(RuntimeShader& shader, int32_t instanceID)
{
    shader.anyLitPath = false;
    for (SubShader* subShader : shader.subShaders)
    {
        AnalyseSubShader(*subShader, shader.name.c_str(), instanceID);
        shader.anyLitPath = shader.anyLitPath || subShader->litPath;
    }
    // A shader's own limit of -1 defers to the global one. Any other value replaces the global
    // limit, even when it is higher.
    const int32_t limit = shader.maximumLOD == -1 ? s_GlobalMaximumLOD : shader.maximumLOD;
    auto eligible = [&](const SubShader& subShader)
    { return !subShader.passes.empty() && subShader.lod <= limit; };

    shader.activeSubShader = -1;
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        shader.pathSubShader[path] = -1;
        for (int32_t i = 0; i < shader.GetSubShaderCount(); ++i)
        {
            const SubShader& subShader = shader.GetSubShader(i);
            if (!eligible(subShader))
                continue;
            // The search for path 0 starts at the first sub-shader, so the first eligible one
            // becomes active whether or not it serves a path.
            if (shader.activeSubShader < 0)
                shader.activeSubShader = i;
            if ((subShader.pathMask >> path) & 1u)
            {
                shader.pathSubShader[path] = i;
                break;
            }
        }
    }
    // A path only uses a sub-shader that no better sub-shader of an earlier path precedes.
    for (int path = 2; path < kRenderPathCount; ++path)
    {
        for (int earlier = 0; earlier < path; ++earlier)
        {
            // If path 0 uses sub-shader 0 and path 2 uses sub-shader 1, path 2 is cleared; if both
            // use sub-shader 0, it stays. Paths already cleared no longer count against later
            // ones. Path 1 itself is not checked, as the loop starts at 2.
            if (shader.pathSubShader[earlier] >= 0 && shader.pathSubShader[path] >= 0 &&
                shader.pathSubShader[earlier] < shader.pathSubShader[path])
            {
                shader.pathSubShader[path] = -1;
                break;
            }
        }
    }
    // With nothing eligible, the first sub-shader becomes active despite its LOD or lack of
    // passes.
    if (shader.activeSubShader < 0)
        shader.activeSubShader = 0;

    // These defaults remain when there is no sub-shader at all.
    shader.queue = kRenderQueueGeometry;
    shader.ignoreProjector = false;
    shader.batchingMode = 0;
    if (const SubShader* active = shader.GetActiveSubShader())
    {
        shader.queue =
            ReadRenderQueueTag(active->tags, kRenderQueueGeometry, shader.name.c_str(), instanceID);
        shader.ignoreProjector = ReadIgnoreProjectorTag(active->tags);
        shader.batchingMode = ReadDisableBatchingTag(active->tags);
    }
}

// ---- Process-wide state

int32_t GetGlobalMaximumLOD()
{
    return s_GlobalMaximumLOD;
}

void SetGlobalMaximumLOD(int32_t lod)
{
    // Stores the limit and nothing more. Shaders that already chose their sub-shaders keep them
    // until ChooseSubShaders runs again.
    s_GlobalMaximumLOD = lod;
}

RuntimeShader* GetDefaultRuntimeShader()
{
    return s_DefaultRuntimeShader;
}

void SetDefaultRuntimeShader(RuntimeShader* shader)
{
    s_DefaultRuntimeShader = shader;
}
} // namespace Shadrix
