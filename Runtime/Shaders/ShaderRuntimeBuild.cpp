// Shader: building, choosing and mending its runtime shader (Shader.h, RuntimeShader.h).
#include <climits>
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// Filled by GetErrorShader on its first successful load and cleared by ForgetErrorShader, so the
// cached address does not outlive the shader. ForgetErrorShader does the same for s_ClearShader.
Shader* s_ErrorShader = nullptr;
Shader* s_ClearShader = nullptr;
// Set when neither the ScriptMapper (instance id below, 0 for none) nor the filled built-in
// resource table had the clear shader: quad clears do not ask (and log) again until another
// ScriptMapper is there or the Shaders module starts again.
bool s_ClearShaderMissing = false;
int32_t s_ClearShaderMissingMapper = 0;
// False makes the next CreateRuntimeShader lift the global LOD limit to INT_MAX.
// DestroyDefaultRuntimeShader puts it back to false.
bool s_LODLimitSet = false;

constexpr const char* kErrorShaderResource = "Internal-ErrorShader.shader";
constexpr const char* kClearShaderResource = "Internal-Clear.shader";
// The ScriptMapper is asked by this exact name, without the file ending that the built-in resource
// table uses.
constexpr const char* kClearShaderName = "Internal-Clear";

// Property types of the parsed form.
enum ParsedPropertyType : int32_t
{
    // Compared directly with the stored m_Type of a property, so the numbers belong to the data
    // and must not be reordered.
    kParsedPropertyColor = 0,
    kParsedPropertyVector = 1,
    kParsedPropertyFloat = 2,
    kParsedPropertyRange = 3,
    kParsedPropertyTexture = 4,
};
// The property flag that marks a vector or float given in gamma space.
constexpr uint32_t kParsedPropertyGammaFlag = 0x20;

struct FindContext
{
    // The list of the shader being built. An unbaked lookup appends to it, so it can grow while
    // fallbacks are being resolved.
    dynamic_array<PPtr<Shader>>* dependencies;
    bool baked;
};

// Fallbacks and dependencies: a shader that exists but does not run counts as found without a
// runtime record.
bool FindRuntimeShaderByName(const char* name, void* context, Shadrix::RuntimeShader** out)
{
    // The return value and *out answer different questions: false means no shader has the name,
    // while true with a null *out means it exists but cannot lend its subshaders. The second also
    // happens when two shaders fall back to each other, since the outer one still has no runtime
    // while it is being built.
    FindContext& find = *static_cast<FindContext*>(context);
    Shader* shader = Shader::FindByName(name, *find.dependencies, find.baked);
    if (shader == nullptr)
        return false;
    shader->EnsureRuntimeShader();
    *out = shader->IsSupported() ? shader->GetRuntimeShader() : nullptr;
    return true;
}

// True only for a plain number. A value driven by a property has a valid name and fails even if
// its stored number happens to equal the constant, because the property can change it later.
bool IsLiteral(const Shadrix::StateValue& value, float constant)
{
    return !value.name.IsValid() && value.value == constant;
}

// Null when the tag is absent, so callers test the result before comparing it.
const char* TagValueName(const ShaderTagMap& tags, int32_t tagID)
{
    const auto found = tags.find(tagID);
    return found != tags.end() ? ShaderTagID::GetName(found->second) : nullptr;
}

// Folds only the ASCII letters A to Z, independent of locale: 'S' becomes 'S' - 'A' + 'a' = 's'.
// Strings of different length fail where one has its terminator and the other a character, so
// neither is read past its end. Both pointers must be non-null.
bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const char ca = *a >= 'A' && *a <= 'Z' ? char(*a - 'A' + 'a') : *a;
        const char cb = *b >= 'A' && *b <= 'Z' ? char(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return false;
        if (ca == '\0')
            return true;
    }
}

// Turns the parsed property list into the sheet of default values. Properties of an unknown type
// are left out without a message.
ShaderPropertySheet* CreateDefaultProperties(const SerializedShader& parsed)
{
    ShaderPropertySheet* sheet = SK_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    for (const SerializedProperty& property : parsed.m_PropInfo.m_Props)
    {
        const FastPropertyName name(property.m_Name.c_str());
        const float* value = property.m_DefValue;
        // For example, flags 0x21 contain 0x20 and give kSetGamma, while flags 0x01 give 0. Colors
        // ignore this value and are set as gamma whatever their flags say.
        const uint32_t gamma = (property.m_Flags & kParsedPropertyGammaFlag) != 0
                                   ? uint32_t(ShaderPropertySheet::kSetGamma)
                                   : 0u;
        switch (property.m_Type)
        {
        case kParsedPropertyColor:
            sheet->SetVector(name.index, Vector4f(value[0], value[1], value[2], value[3]),
                             ShaderPropertySheet::kSetGamma);
            break;
        case kParsedPropertyVector:
            sheet->SetVector(name.index, Vector4f(value[0], value[1], value[2], value[3]), gamma);
            break;
        case kParsedPropertyFloat:
        // A range takes the same path as a float: only value[0] is its default, and the other
        // stored numbers are not read here.
        case kParsedPropertyRange:
            sheet->SetFloat(name.index, value[0], gamma);
            break;
        case kParsedPropertyTexture:
        {
            const char* defaultName = property.m_DefTexture.m_DefaultName.c_str();
            // A texture without a default name gets -1 instead of a property index made from an
            // empty string.
            const int32_t defaultTexture = defaultName[0] != '\0' ? FastPropertyName(defaultName).index : -1;
            sheet->AddTextureProperty(name.index, property.m_DefTexture.m_TexDim, defaultTexture);
            break;
        }
        default:
            break;
        }
    }
    return sheet;
}
} // namespace

// ---- Life of the runtime shader

void Shader::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    EnsureRuntimeShader();
}

// Freshly read data does not throw away a runtime shader that works: MarkForRebuild acts only on
// one that equals the default.
void Shader::AfterDataRead()
{
    Super::AfterDataRead();
    MarkForRebuild();
}

void Shader::CleanupBeforeDestroy()
{
    DestroyRuntimeData();
    Super::CleanupBeforeDestroy();
}

// Decided by address, so the error shader itself also reports false once its own runtime has
// become the default one.
bool Shader::IsSupported() const
{
    return m_RuntimeShader != nullptr && m_RuntimeShader != Shadrix::GetDefaultRuntimeShader();
}

// Drops the pointer without deleting, which is right only because the guard lets through nothing
// but the shared default runtime, or null when there is no default. The rebuild itself waits for
// the next EnsureRuntimeShader.
void Shader::MarkForRebuild()
{
    if (m_RuntimeShader != Shadrix::GetDefaultRuntimeShader())
        return;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_NeedsRebuild = true;
    m_Built = false;
}

// A build that ended without any runtime is not repeated on every call: m_Built stays true and
// null is returned until MarkForRebuild clears it. The same test answers a nested call for a
// shader that is still being built.
Shadrix::RuntimeShader* Shader::EnsureRuntimeShader()
{
    if (!m_NeedsRebuild && (m_RuntimeShader != nullptr || m_Built))
        return m_RuntimeShader;
    RebuildRuntimeShader();
    UpdateRuntimeChoices();
    return m_RuntimeShader;
}

// Puts an empty form in place of the old one, so m_ParsedForm can be dereferenced afterwards
// without a null check.
void Shader::FreeParsedForm()
{
    SK_DELETE(m_ParsedForm, kMemShader);
    m_ParsedForm = SK_NEW(SerializedShader, kMemShader)();
    m_ProgramBlob.clear_dealloc();
}

void Shader::RebuildRuntimeShader()
{
    // Both flags are set before the build starts. Resolving a fallback or a used pass can lead
    // back to this shader, and EnsureRuntimeShader must then return the null runtime instead of
    // recursing without end.
    m_NeedsRebuild = false;
    m_Built = true;
    // The default runtime is shared by every shader that failed to build, so no single shader may
    // delete it.
    if (m_RuntimeShader != Shadrix::GetDefaultRuntimeShader())
        SK_DELETE(m_RuntimeShader, kMemShader);
    m_RuntimeShader = nullptr;
    // The name is set before the build, because FindByName compares object names when it searches
    // the dependency list and the warning below prints it.
    if (!m_ParsedForm->m_Name.empty())
        SetName(m_ParsedForm->m_Name.c_str());
    Shadrix::RuntimeShader* built = CreateRuntimeShader(*m_ParsedForm, m_Dependencies, m_ShaderIsBaked, this);
    // Freed whether the build succeeded or not. Another rebuild therefore needs the data to be
    // read again, otherwise it starts from an empty form.
    FreeParsedForm();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (built == nullptr)
    {
        ConsolePrintf("WARNING: Shader Unsupported: '%s' - Setting to default shader.\n", GetName());
        // Loading the error shader is what normally installs the default runtime. If that fails,
        // the default is still null and this shader ends up with no runtime at all.
        if (s_ErrorShader == nullptr && this != s_ErrorShader)
            GetErrorShader();
        built = Shadrix::GetDefaultRuntimeShader();
    }
    m_RuntimeShader = built;
}

// Must run again whenever the subshader list changes, because m_ShadowCasterPass points into it
// and would otherwise refer to a deleted pass.
void Shader::UpdateRuntimeChoices()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    Shadrix::ChooseSubShaders(*m_RuntimeShader, GetInstanceID());
    // Searches all subshaders in order, not just the active one, and takes the first pass whose
    // LightMode is SHADOWCASTER in any letter case.
    for (const Shadrix::SubShader* subShader : m_RuntimeShader->subShaders)
    {
        for (int32_t i = 0; i < subShader->GetPassCount(); ++i)
        {
            const char* mode = TagValueName(subShader->GetPass(i)->tags, kShaderTagLightMode);
            if (mode != nullptr && EqualsIgnoringCase(mode, "SHADOWCASTER"))
            {
                m_ShadowCasterPass = subShader->GetPass(i);
                m_ShadowCasterPassIndex = i;
                return;
            }
        }
    }
}

void Shader::DestroyRuntimeData()
{
    if (m_RuntimeShader != Shadrix::GetDefaultRuntimeShader())
        SK_DELETE(m_RuntimeShader, kMemShader);
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    FreeParsedForm();
    // Materials built for this shader must not keep its address once it is gone.
    if (auto replace = GetEngineServices().replaceShaderInAllMaterials)
        replace(this);
}

// Gives 0 without a runtime shader, so a result of 0 does not prove that a subshader exists.
int32_t Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->activeSubShader : 0;
}

// Compares tag ids, not text, and returns the first match in list order, or -1.
int32_t Shader::FindSubShaderWithTag(int32_t tagNameID, int32_t tagValueID) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (int32_t i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
    {
        const ShaderTagMap& tags = m_RuntimeShader->GetSubShader(i).tags;
        const auto found = tags.find(tagNameID);
        if (found != tags.end() && found->second == tagValueID)
            return i;
    }
    return -1;
}

// Prefers the subshader's own shadow caster and otherwise takes the shader-wide one found by
// UpdateRuntimeChoices. That pass may lie in another subshader, so passIndex belongs with the
// returned pass, not with subShaderIndex. Every null return from the early checks leaves passIndex
// at 0.
Shadrix::Pass* Shader::GetShadowCasterPass(int32_t subShaderIndex, int32_t& passIndex) const
{
    passIndex = 0;
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 ||
        subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const Shadrix::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (!subShader.castsShadows)
        return nullptr;
    if (subShader.shadowCasterPass >= 0 && subShader.shadowCasterPass < subShader.GetPassCount())
    {
        passIndex = subShader.shadowCasterPass;
        return subShader.GetPass(subShader.shadowCasterPass);
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

// ---- Building

Shader* Shader::FindByName(const char* name, dynamic_array<PPtr<Shader>>& dependencies, bool baked)
{
    if (name == nullptr)
        return nullptr;
    Shader* found = nullptr;
    if (baked)
    {
        const char* renamed = GetRenamedShaderName(name);
        for (const PPtr<Shader>& dependency : dependencies)
        {
            Shader* shader = dependency;
            if (shader == nullptr)
                continue;
            // Built before its name is read, since the build is what copies the name out of the
            // parsed form.
            if (shader->NeedsRebuild())
                shader->EnsureRuntimeShader();
            const char* own = shader->GetName();
            if (std::strcmp(own, name) == 0 || (renamed != nullptr && std::strcmp(own, renamed) == 0))
            {
                found = shader;
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
    }
    else
    {
        ScriptMapper* mapper = GetScriptMapper();
        found = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        if (found == nullptr)
            return nullptr;
    }
    if (found->NeedsRebuild())
        found->EnsureRuntimeShader();
    if (!baked)
    {
        bool listed = false;
        // Matched by instance id, so a shader used by several passes or fallbacks is recorded
        // once.
        for (const PPtr<Shader>& dependency : dependencies)
            listed = listed || dependency.GetInstanceID() == found->GetInstanceID();
        if (!listed)
            dependencies.push_back(PPtr<Shader>(found));
    }
    return found;
}

// Returns a new runtime shader that the caller owns, or null when neither the shader nor its
// fallbacks supply a subshader. The caller then substitutes the default runtime.
Shadrix::RuntimeShader* Shader::CreateRuntimeShader(SerializedShader& parsed,
                                                    dynamic_array<PPtr<Shader>>& dependencies, bool baked,
                                                    Shader* shader)
{
    if (!s_LODLimitSet)
    {
        Shadrix::SetGlobalMaximumLOD(INT_MAX);
        s_LODLimitSet = true;
    }
    Shadrix::RuntimeShader* runtime = SK_NEW(Shadrix::RuntimeShader, kMemShader)();
    runtime->name = parsed.m_Name;
    runtime->customEditorName = parsed.m_CustomEditorName;
    // A shader never falls back to itself.
    if (parsed.m_FallbackName != parsed.m_Name)
        runtime->fallbackName = parsed.m_FallbackName;
    for (const SerializedShaderDependency& dependency : parsed.m_Dependencies)
        runtime->dependencies.push_back(Shadrix::ShaderDependency{dependency.from, dependency.to});
    runtime->defaultProperties = CreateDefaultProperties(parsed);

    // A subshader that could not be made is skipped, not fatal: later ones or the fallbacks can
    // still carry the shader.
    for (SerializedSubShader& parsedSubShader : parsed.m_SubShaders)
        if (Shadrix::SubShader* subShader = CreateSubShader(parsedSubShader, dependencies, baked, shader))
            runtime->subShaders.push_back(subShader);

    FindContext context{&dependencies, baked};
    // Appended after the shader's own subshaders, which keeps those first in the list, and before
    // the emptiness test, so a shader with only fallback subshaders still counts as supported.
    Shadrix::AppendFallbackSubShaders(*runtime, &FindRuntimeShaderByName, &context);
    Shadrix::CheckDependencies(*runtime, &FindRuntimeShaderByName, &context);

    if (runtime->subShaders.empty())
    {
        if (!parsed.m_DisableNoSubshadersMessage)
            ConsolePrintf(
                "ERROR: Shader Shader is not supported on this GPU (none of subshaders/fallbacks are "
                "suitable)\n");
        SK_DELETE(runtime, kMemShader);
        return nullptr;
    }
    return runtime;
}

// Null only when a pass taken from another shader cannot be found. A normal pass that CreatePass
// declines is merely left out and the subshader is kept.
Shadrix::SubShader* Shader::CreateSubShader(SerializedSubShader& parsed,
                                            dynamic_array<PPtr<Shader>>& dependencies, bool baked,
                                            Shader* shader)
{
    Shadrix::SubShader* subShader = SK_NEW(Shadrix::SubShader, kMemShader)();
    subShader->passes.reserve(parsed.m_Passes.size());
    for (SerializedPass& parsedPass : parsed.m_Passes)
    {
        if (parsedPass.m_Type == Shadrix::kPassNormal)
        {
            if (Shadrix::Pass* pass = CreatePass(parsedPass, shader))
                subShader->AddPass(pass);
        }
        else if (parsedPass.m_Type == Shadrix::kPassUseNameUnresolved)
        {
            // "<shader name>/<pass name>", split at the last "/"; a name without one, or starting
            // with it, finds nothing.
            const char* useName = parsedPass.m_UseName.c_str();
            // With "Group/Lit/SHADOW" the shader name is "Group/Lit" and the pass name "SHADOW".
            // Splitting at the last slash is needed because shader names can contain slashes
            // themselves.
            const char* slash = std::strrchr(useName, '/');
            const size_t before = subShader->passes.size();
            if (slash != nullptr && slash != useName)
            {
                const EngineString shaderName(useName, size_t(slash - useName), kMemTempAlloc);
                Shader* used = FindByName(shaderName.c_str(), dependencies, baked);
                Shadrix::RuntimeShader* usedRuntime = used != nullptr ? used->EnsureRuntimeShader() : nullptr;
                // Only the first subshader of the used shader is searched, even if a later one has
                // a pass of that name.
                if (usedRuntime != nullptr && usedRuntime->GetSubShaderCount() > 0)
                    usedRuntime->GetSubShader(0).CollectPassesByName(slash + 1, subShader->passes);
            }
            // An unchanged count means that the lookup failed at some step. The whole subshader is
            // given up, including passes already collected, since it would otherwise draw with a
            // pass missing.
            if (subShader->passes.size() == before)
            {
                SK_DELETE(subShader, kMemShader);
                return nullptr;
            }
        }
        else if (parsedPass.m_Type == Shadrix::kPassGrab)
        {
            subShader->AddPass(CreateGrabPass(parsedPass));
        }
    }
    subShader->tags = parsed.m_Tags.tags;
    subShader->lod = parsed.m_LOD;
    return subShader;
}

Shadrix::Pass* Shader::CreatePass(SerializedPass& parsed, Shader* shader)
{
    const ShaderTagMap& tags = parsed.m_State.m_Tags.tags;
    // Without deferred shading on the device, a deferred pass is dropped before any of its
    // programs are created.
    if (!GetGraphicsCaps().supportsDeferredShading)
    {
        const char* mode = TagValueName(tags, kShaderTagLightMode);
        if (mode != nullptr && EqualsIgnoringCase(mode, "Deferred"))
            return nullptr;
    }
    Shadrix::Pass* pass = Shadrix::Pass::Create(Shadrix::kPassNormal);
    Shadrix::ShaderState& state = pass->state;
    state.SetValues(parsed.m_State);
    const FastPropertyName stencilRef = state.stencilRef.name;
    // Ids with either of the top two bits set are kept out of the set: 0x40000005 & 0xC0000000 is
    // 0x40000000, so it is not added, while 0x00000005 is.
    if (stencilRef.IsValid() && (uint32_t(stencilRef.index) & 0xC0000000u) == 0)
        pass->propertyIDs.Add(stencilRef.index);
    // A shadow caster's literal offsets of 1 are no offset at all.
    if (IsLiteral(state.offsetUnits, 1.0f) && IsLiteral(state.offsetFactor, 1.0f) && !tags.empty())
    {
        const char* mode = TagValueName(tags, kShaderTagLightMode);
        if (mode != nullptr && EqualsIgnoringCase(mode, "SHADOWCASTER"))
        {
            state.offsetUnits.value = 0.0f;
            state.offsetFactor.value = 0.0f;
        }
    }
    pass->tags = tags;
    // An explicit LightMode tag wins. Only a pass with lighting on and no such tag is treated as a
    // vertex-lit one.
    if (parsed.m_State.lighting && pass->tags.find(kShaderTagLightMode) == pass->tags.end())
        pass->tags[kShaderTagLightMode] = kShaderTagVertex;
    pass->hasInstancingVariant = parsed.m_HasInstancingVariant;
    pass->name = parsed.m_State.m_Name;
    // Bit n of the mask stands for stage n: a mask of 5 creates programs for slots 0 and 2 and
    // leaves the others unset.
    for (int32_t type = 0; type < kProgramSlotCount; ++type)
    {
        if ((parsed.m_ProgramMask & (1u << type)) == 0)
            continue;
        Shadrix::Program* program = CreateProgram(parsed.m_Programs[type], type, parsed.m_State.gpuProgramID,
                                                  &pass->propertyIDs, shader);
        state.SetProgram(type, program);
        // Gives up the reference from CreateProgram. From here the program lives on through the
        // one the state keeps, so the release must come after SetProgram.
        ThreadSharedObject::Release(program, kMemShader);
    }
    return pass;
}

Shadrix::Pass* Shader::CreateGrabPass(const SerializedPass& parsed)
{
    Shadrix::Pass* pass = Shadrix::Pass::Create(Shadrix::kPassGrab);
    pass->name = parsed.m_Name;
    pass->tags = parsed.m_Tags.tags;
    if (!parsed.m_TextureName.empty())
        pass->grabTextureName = FastPropertyName(parsed.m_TextureName.c_str());
    return pass;
}

// ---- Built-in shaders

namespace
{
// Null when there is no built-in resource manager, so callers must handle a missing shader.
Shader* LoadBuiltinShader(const char* resource)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManager();
    return resources != nullptr ? resources->GetResource<Shader>(resource) : nullptr;
}
} // namespace

Shader* Shader::GetErrorShader()
{
    if (s_ErrorShader != nullptr)
        return s_ErrorShader;
    Shader* shader = LoadBuiltinShader(kErrorShaderResource);
    if (shader == nullptr)
        return nullptr;
    // Remembered before its runtime is built, so a failure during that build does not come back
    // here to load the shader again.
    s_ErrorShader = shader;
    Shadrix::RuntimeShader* runtime = shader->EnsureRuntimeShader();
    // The first runtime obtained becomes the default for all shaders that do not run. It is then
    // no longer deleted through the error shader but by DestroyDefaultRuntimeShader.
    if (runtime != nullptr && Shadrix::GetDefaultRuntimeShader() == nullptr)
        Shadrix::SetDefaultRuntimeShader(runtime);
    return shader;
}

// Never starts a load; null until GetErrorShader has succeeded.
Shader* Shader::GetLoadedErrorShader()
{
    return s_ErrorShader;
}

Shader* Shader::GetClearShader()
{
    if (s_ClearShader != nullptr)
        return s_ClearShader;
    // A player's data names the engine's shaders in the ScriptMapper; the built-in resource file is
    // asked only when it does not, since that file is not part of every player.
    ScriptMapper* mapper = GetScriptMapper();
    // Id 0 stands for no mapper. A miss recorded with 0 is therefore asked again as soon as a
    // mapper with another id appears.
    const int32_t mapperID = mapper != nullptr ? mapper->GetInstanceID() : 0;
    if (s_ClearShaderMissing && mapperID == s_ClearShaderMissingMapper)
        return nullptr;
    Shader* named = mapper != nullptr ? mapper->FindShaderByExactName(kClearShaderName) : nullptr;
    s_ClearShader = named != nullptr ? named : LoadBuiltinShader(kClearShaderResource);
    const BuiltinResourceManager* resources = GetBuiltinResourceManager();
    // A miss is remembered only once the resource table is ready. An earlier call may fail just
    // because the table is not filled yet, and must stay free to try again.
    if (s_ClearShader == nullptr && resources != nullptr && resources->IsReady())
    {
        s_ClearShaderMissing = true;
        s_ClearShaderMissingMapper = mapperID;
    }
    return s_ClearShader;
}

// Lifts only the remembered miss; a clear shader already found stays cached.
void Shader::ForgetBuiltinShaderLookups()
{
    s_ClearShaderMissing = false;
    s_ClearShaderMissingMapper = 0;
}

void Shader::ForgetErrorShader(const Shader* shader)
{
    if (shader == s_ErrorShader)
        s_ErrorShader = nullptr;
    if (shader == s_ClearShader)
        s_ClearShader = nullptr;
}

void Shader::DestroyDefaultRuntimeShader()
{
    Shadrix::RuntimeShader* runtime = Shadrix::GetDefaultRuntimeShader();
    // The global is cleared first and the shaders are detached before the delete, so nothing still
    // reaches the runtime when it goes. Detached shaders keep m_Built, so EnsureRuntimeShader
    // returns null for them until they are marked for rebuild.
    Shadrix::SetDefaultRuntimeShader(nullptr);
    if (runtime != nullptr)
    {
        // Every shader that points at it (the error shader, those that do not run) lets go.
        dynamic_array<Object*> shaders(kMemTempAlloc);
        Object::FindObjectsOfType(*Shader::GetTypeStatic(), shaders);
        for (Object* object : shaders)
        {
            Shader& shader = *static_cast<Shader*>(object);
            if (shader.m_RuntimeShader != runtime)
                continue;
            shader.m_RuntimeShader = nullptr;
            shader.m_ShadowCasterPass = nullptr;
            shader.m_ShadowCasterPassIndex = 0;
        }
    }
    SK_DELETE(runtime, kMemShader);
    Shadrix::SetGlobalMaximumLOD(INT_MAX);
    s_LODLimitSet = false;
}

int32_t Shader::GetGlobalMaximumLOD()
{
    return Shadrix::GetGlobalMaximumLOD();
}

namespace
{
// Queues hold instance ids rather than pointers, since a shader can be destroyed between being
// queued and being processed. An id that no longer leads to a shader gives null.
Shader* FindLiveShader(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<Shader>() ? static_cast<Shader*>(object) : nullptr;
}
} // namespace

// ---- Mending shaders whose programs failed while drawing

void Shader::ProcessQueues()
{
    dynamic_array<int32_t> revalidate(kMemTempAlloc);
    dynamic_array<int32_t> reset(kMemTempAlloc);
    TakeQueuedShaders(reset, revalidate);
    if (reset.empty() && revalidate.empty())
        return;
    Shadrix::RuntimeShader* const defaultShader = Shadrix::GetDefaultRuntimeShader();
    for (int32_t instanceID : revalidate)
    {
        Shader* shader = FindLiveShader(instanceID);
        // The default runtime is shared, so it is never trimmed on behalf of one shader.
        if (shader == nullptr || shader->m_RuntimeShader == nullptr ||
            shader->m_RuntimeShader == defaultShader)
            continue;
        Shadrix::RuntimeShader& runtime = *shader->m_RuntimeShader;
        for (Shadrix::SubShader* subShader : runtime.subShaders)
        {
            for (Shadrix::Pass* pass : subShader->passes)
            {
                if (pass->type != Shadrix::kPassNormal)
                    continue;
                pass->state.GatherUnsupported();
                if (pass->state.HasUnsupportedVariants())
                    pass->state.RemoveUnsupportedVariants();
            }
        }
        Shadrix::RemoveUnsupportedSubShaders(runtime);
        // The removed subshaders are deleted here and the list is then emptied, so it keeps no
        // dangling pointers.
        for (Shadrix::SubShader* removed : runtime.removedSubShaders)
            SK_DELETE(removed, kMemShader);
        runtime.removedSubShaders.clear();
        // Joins the reset list, which is processed afterwards in the same call. Otherwise the
        // shadow caster and active subshader are chosen anew, as either may have been removed.
        if (runtime.subShaders.empty())
            reset.push_back(instanceID);
        else
            shader->UpdateRuntimeChoices();
    }
    for (int32_t instanceID : reset)
    {
        Shader* shader = FindLiveShader(instanceID);
        // Also covers an id that is listed twice: after the first round the runtime already equals
        // the default, and deleting it would break every shader that shares it.
        if (shader == nullptr || shader->m_RuntimeShader == defaultShader)
            continue;
        SK_DELETE(shader->m_RuntimeShader, kMemShader);
        shader->m_RuntimeShader = defaultShader;
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCasterPassIndex = 0;
    }
    // Called once, after the last runtime has been swapped, with null instead of a particular
    // shader's address.
    if (auto replace = GetEngineServices().replaceShaderInAllMaterials)
        replace(nullptr);
}
