#pragma once
// Material: pairs a shader with saved property values, shader keywords, tags and a render queue
// (class "Material", persistent id 21, a named asset). Renderers list their materials by
// persistent pointer; a script that asks a renderer for its own material gets a copy that the
// renderer owns (InstantiateForRenderer), recognised by its owner instance id.
//
// The built state a draw reads (the property sheet for the shader, the keyword set, the tag
// overrides and two cached state keys) lives in a SharedMaterialData record that copies of the
// material share until one of them writes (copy on write: every writer calls UnshareMaterialData
// first). Saved values change only for ids the saved maps already hold; the sheet always takes the
// value, so a value set for a property the shader does not declare reaches drawing but is not
// stored. The effective shader is the material's shader, or the error shader when it has none.
//
// Stored form (version 6): "m_Name", "m_Shader", "m_ShaderKeywords" (aligned),
// "m_LightmapFlags", "m_CustomRenderQueue", "stringTagMap" (tag name -> value strings, later pairs
// of names that differ only by case win), "m_SavedProperties" ("VexelPropertySheet" version 2:
// "m_TexEnvs", "m_Floats", "m_Colors", each by ascending property id, the names stored as
// "FastPropertyName"). Readers rebuild the tag list; AwakeFromLoad rebuilds keywords and sheet.
// The writer first adds the shader's declared properties the saved maps lack.
//
// Names read from data join the process-wide property-name and tag tables only when something
// else (a shader, a script, the engine) has put them there: a saved value or a tag pair whose
// names are unknown is kept by its strings, written back unchanged, and found by name
// (GetSavedProperties resolves property names that gained ids; GetTag compares tag names as the
// tag table does). So a data file cannot grow those tables, which are never emptied.
//
// Thread rules: main thread. Render jobs hold SharedMaterialData references (GetProperties,
// AcquireBuiltProperties), which are never written while shared (reference count above 1).
#include <cstdint>
#include <utility>
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class GlobalShaderState;
class Shader;
class Texture;
namespace Shadrix
{
class Pass;
class SubProgram;
} // namespace Shadrix

// Logged when a renderer's own material is made while the world is not playing.
extern const char* const kInstantiateMaterialInEditModeMessage;

// The built state of a material, shared by copies until one of them writes (label Material).
class SharedMaterialData : public ThreadSharedObject
{
public:
    enum Flags : uint8_t
    {
        kBuilt = 1u << 0,
        kKeysStale = 1u << 1,
        // Handed out for drawing although unbuilt: the effective shader cannot run, so there is
        // nothing to build (set by Material::GetProperties, cleared with the built flag).
        kNothingToBuild = 1u << 2,
    };
    SharedMaterialData() : sheet(kMemMaterial) {}
    SharedMaterialData(const SharedMaterialData& other)
        : ThreadSharedObject(other), shader(other.shader), sheet(other.sheet, kMemMaterial),
          keywords(other.keywords), shadowCasterKey(other.shadowCasterKey), stateKey(other.stateKey),
          flags(other.flags), ownerMaterial(other.ownerMaterial), tags(other.tags, kMemMaterial),
          unresolvedTags(other.unresolvedTags, kMemMaterial)
    {
    }

    bool IsBuilt() const { return (flags & kBuilt) != 0 && shader != nullptr; }
    // The tag's value id, or -1.
    int32_t FindTag(int32_t nameID) const;
    // Sets or (value -1) removes the tag of the name, keeping the list sorted by name id; an
    // unresolved pair of that name goes.
    void SetTag(int32_t nameID, int32_t valueID);
    // The value of the unresolved pair whose name equals `name` as tag names compare, or null.
    const char* FindUnresolvedTag(const char* name) const;
    // Sets an unresolved pair (replacing one of that name, any case, resolved or not).
    void SetUnresolvedTag(const EngineString& name, const EngineString& value);

    // The shader the sheet was built for; compared, never dereferenced (the material resolves its
    // shader through its persistent pointer).
    const Shader* shader = nullptr;
    ShaderPropertySheet sheet;
    ShaderKeywordSet keywords;
    uint32_t shadowCasterKey = 0;
    uint32_t stateKey = 0;
    uint8_t flags = 0;
    int32_t ownerMaterial = 0;
    // (tag name id, tag value id), sorted by name id, one entry per name.
    dynamic_array<std::pair<int32_t, int32_t>> tags{kMemMaterial};
    // Pairs read from data whose name or value the tag table does not hold (kept as read, one per
    // name in any case, no name also in `tags`).
    dynamic_array<std::pair<EngineString, EngineString>> unresolvedTags{kMemMaterial};
};

class Material : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Material, NamedObject)
public:
    Material(MemLabelId label, ObjectCreationMode mode);

    // The shared data made fresh: sheet empty and unbuilt, saved maps empty, the shader stored;
    // with a shader (or an error shader) its defaults are applied (ResetShaderDefaults).
    void Reset() override;
    // Keywords rebuilt from the keyword string, the sheet built again.
    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    // The built sheet's memory and its shared record; 0 while not built.
    size_t GetExtraMemorySize() const override;

    // ---- Creation and copies
    // A new material (label BaseObject, reset and woken as created by code) with the hide flags,
    // named like the shader, using it and built for it.
    static Material* CreateMaterial(Shader* shader, uint32_t hideFlags);
    // A new material named like the source, with its shader, saved values, keywords, tags, queue
    // and lightmap flags.
    static Material* CreateMaterialCopy(const Material& source, uint32_t hideFlags);
    // The renderer's own copy of a material: the material itself when the renderer already owns
    // it; otherwise a copy named "<name> (Instance)" sharing the source's built data until either
    // writes, owned by the renderer. A null material copies the default Standard material. Outside
    // play mode, and unless silent, the copy is logged as an error
    // (kInstantiateMaterialInEditModeMessage).
    static Material* InstantiateForRenderer(Material* material, const Object& renderer, bool silent);
    // Replaces the saved values and the built sheet by the source's; keywords, queue and tags too.
    void CopyPropertiesFromMaterial(Material& source);
    // Copies the keyword string and set, the custom queue, the lightmap flags and the tags.
    void CopyCommonState(Material& source);

    // The built-in materials (hide flags 61), made on first use: without a shader; from the shader
    // found for "Standard"; from the one for "Hidden/Internal-StencilWrite" (else the error shader).
    static Material* GetDefaultMaterial();
    static Material* GetDefaultStandardMaterial();
    static Material* GetStencilWriteMaterial();
    // The default Standard material's instance id, 0 while it was not made (never makes it; any
    // thread).
    static int32_t GetDefaultStandardMaterialID();
    // The default material's instance id, 0 while it was not made (never makes it). The engine's
    // initialised event makes it.
    static int32_t GetDefaultMaterialID();

    // ---- Shader
    // The effective shader: the material's, else the error shader (null when neither exists).
    Shader* GetShader() const;
    int32_t GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    // Keeps the saved values; queue back to -1, "RenderType" tag removed, sheet rebuilt for it.
    void SetShader(Shader* shader);
    // Passes of the effective shader's active sub-shader (0 without a runtime shader).
    int32_t GetPassCount() const;

    // ---- Properties (ids are FastPropertyName ids)
    void SetFloat(int32_t nameID, float value);
    void SetColor(int32_t nameID, const ColorRGBAf& color);
    void SetColorComponent(int32_t nameID, int32_t component, float value);
    void SetTexture(int32_t nameID, Texture* texture);
    void SetTextureScaleAndOffset(int32_t nameID, const Vector2f& scale, const Vector2f& offset);
    // Component 0..3 over scale x, scale y, offset x, offset y.
    void SetTextureScaleOffsetComponent(int32_t nameID, int32_t component, float value);
    // Sheet only: matrices are not saved.
    void SetMatrix(int32_t nameID, const Matrix4x4f& matrix);
    // 0, (0, 0, 0, 0), null and (1, 1, 0, 0) for what is absent. Without a runtime shader (no sheet
    // to build) floats and colours come from the saved maps.
    float GetFloat(int32_t nameID);
    ColorRGBAf GetColor(int32_t nameID);
    Texture* GetTexture(int32_t nameID);
    Vector4f GetTextureScaleAndOffset(int32_t nameID);
    bool HasProperty(int32_t nameID);
    // The saved values, names that gained ids since they were read moved into the id maps first.
    const VexelPropertySheet& GetSavedProperties() const { return Saved(); }
    VexelPropertySheet& GetSavedProperties() { return Saved(); }

    // The shared data with one more reference (the caller releases it with label Material; holders
    // never write it): built first when needed, keys refreshed. A material whose effective shader
    // cannot run hands out its unbuilt data. Main thread.
    SharedMaterialData* GetProperties();
    // The same when built with fresh keys, else null; never builds, so render jobs may call it
    // while the main thread does not change the material.
    SharedMaterialData* AcquireBuiltProperties() const;
    // The built sheet (building first); null when the effective shader has no runtime shader.
    const ShaderPropertySheet* GetPropertySheet();
    // 1 when built, 0 when the effective shader has no runtime shader.
    bool BuildProperties();
    // Unshares, empties the sheet and clears the built flag.
    void ClearBuiltProperties();
    // Adds every property the shader declares that the saved maps lack, with its default.
    void CompleteSavedProperties();
    bool IsBuilt() const { return m_SharedData != nullptr && m_SharedData->IsBuilt(); }
    // The shared data itself (tests and the stored form); may be null.
    const SharedMaterialData* GetSharedData() const { return m_SharedData; }

    // ---- Keywords
    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    bool IsKeywordEnabled(const char* name) const;
    // The keyword string as stored (names sorted by byte value, single spaces).
    const EngineString& GetShaderKeywords() const { return m_ShaderKeywords; }
    // Stores the string and rebuilds the keyword set from its space-separated names.
    void SetShaderKeywords(const char* keywords);
    // The names of the set's keywords, sorted by byte value.
    void GetShaderKeywordNames(dynamic_array<EngineString>& names) const;

    // ---- Render queue and tags
    // A negative queue means the shader's.
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    // The custom queue when 0 or more, else the effective shader's (2000 without one).
    int32_t GetActualRenderQueue() const;
    // Names and values compare without regard to case; an empty value removes the tag.
    void SetTag(const char* name, const char* value);
    // The tag's value, "" when the material has no such tag.
    const char* GetTag(const char* name) const;
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    // The renderer that owns this material as its private copy; 0 for a shared material.
    int32_t GetOwnerInstanceID() const { return m_Owner; }

    // ---- Drawing
    // Applies that pass of that sub-shader of the effective shader's runtime shader (indices are
    // the caller's, unchecked) with the material's keywords ORed into the state's for the call;
    // answers what the pass application answers (the channel mask; null for a grab pass).
    const uint32_t* SetPass(int32_t passIndex, GlobalShaderState& state, int32_t subShaderIndex);
    const uint32_t* SetPassWithShader(Shadrix::Pass& pass, GlobalShaderState& state, Shader* shader,
                                      int32_t passIndex);
    // The same for holders of a shared data reference instead of the material; programsOut (may be
    // null) receives the chosen variant of each program slot.
    static const uint32_t* SetPassWithSharedData(const SharedMaterialData& data, GlobalShaderState& state,
                                                 Shader* shader, Shadrix::Pass& pass, int32_t passIndex,
                                                 Shadrix::SubProgram** programsOut = nullptr);

    // Every live material whose built data is for the shader moves to the error shader.
    static void ReplaceShaderInAllMaterials(const Shader* shader);

    // The class callbacks: the default material is made on the engine's initialised event, shader
    // destruction reaches ReplaceShaderInAllMaterials, and the built-in materials are forgotten
    // when the class goes.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Material() override;

private:
    void UnshareMaterialData();
    SharedMaterialData& EnsureSharedData();
    // Builds when the sheet is not built; true when built afterwards.
    bool EnsureBuilt();
    void ResetShaderDefaults();
    void UpdatePassStateKeys();
    void NotifyPropertyChanged(int32_t nameID);
    void UpdateKeywordString();
    void RebuildKeywordSet();
    static Material* ProduceMaterial();
    // m_SavedProperties after ResolveSavedPropertyNames: every access by id goes through it.
    VexelPropertySheet& Saved() const;

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_Owner = 0;
    // Mutable: moving a value whose name gained an id from the unresolved maps into the id maps
    // changes its form, not the material's values.
    mutable VexelPropertySheet m_SavedProperties;
    EngineString m_ShaderKeywords;
    uint32_t m_LightmapFlags = 5;
    SharedMaterialData* m_SharedData = nullptr;
};

void RegisterClass_Material();
