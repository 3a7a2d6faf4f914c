#pragma once
// Material: pairs a shader with saved property values, shader keywords and a render queue
// (class "Material", persistent id 21, a named asset). Renderers list their materials by
// persistent pointer; a script that asks a renderer for its own material gets a copy that the
// renderer owns (InstantiateForRenderer), recognised by its owner instance id.
//
// This class holds the material's identity and common state: the shader reference, the custom
// render queue, the owning renderer, the keyword string and the lightmap flags. Property sheets
// and passes belong to the shader system.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

// Logged when a renderer's own material is made while the world is not playing.
extern const char* const kInstantiateMaterialInEditModeMessage;

// The part of a material that render nodes and their jobs hold while the material may change: the
// shader and the tag overrides. Reference-counted (label Material); a change of the material builds
// a new record, so a record that a node holds never changes.
class SharedMaterialData : public ThreadSharedObject
{
public:
    struct TagOverride
    {
        int32_t tag;
        int32_t value;
    };
    static constexpr int kMaxTagOverrides = 8;

    int32_t shaderInstanceID = 0;
    // Tag ids the material sets itself, with their value ids.
    TagOverride tagOverrides[kMaxTagOverrides] = {};
    int32_t tagOverrideCount = 0;

    // The material's value for the tag, or -1 when it does not set it.
    int32_t FindTagOverride(int32_t tag) const;
};

class Material : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Material, NamedObject)
public:
    Material(MemLabelId label, ObjectCreationMode mode);

    // Back to a material without shader: custom queue -1, owner 0, no keywords, lightmap flags 5.
    void Reset() override;

    // A new material (label BaseObject, reset and woken as created by code) with the hide flags,
    // named like the shader and using it (shader instance id 0: none).
    static Material* CreateMaterial(int32_t shaderInstanceID, const char* shaderName, uint32_t hideFlags);
    // The renderer's own copy of a material: the material itself when the renderer already owns
    // it; otherwise a copy named "<name> (Instance)" with the source's shader and common state,
    // owned by the renderer. A null material copies the default Standard material. Outside play
    // mode, and unless silent, the copy is logged as an error (kInstantiateMaterialInEditModeMessage).
    static Material* InstantiateForRenderer(Material* material, const Object& renderer, bool silent);
    // The built-in material without a shader (hide flags 61), made on first use.
    static Material* GetDefaultStandardMaterial();
    // Its instance id, 0 while it was not made (never makes it; any thread).
    static int32_t GetDefaultStandardMaterialID();

    int32_t GetShaderInstanceID() const { return m_Shader; }
    void SetShaderInstanceID(int32_t shaderInstanceID)
    {
        m_Shader = shaderInstanceID;
        m_SharedDataOutOfDate = true;
    }
    // A negative queue means the shader's.
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    // The renderer that owns this material as its private copy; 0 for a shared material.
    int32_t GetOwnerInstanceID() const { return m_Owner; }
    const EngineString& GetShaderKeywords() const { return m_ShaderKeywords; }
    void SetShaderKeywords(const char* keywords) { m_ShaderKeywords = keywords; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }

    // The shared data with one reference taken for the caller, built first when it is missing or
    // out of date. Main thread.
    SharedMaterialData* GetProperties();
    // The shared data with one reference taken when it is built and up to date, else null; builds
    // nothing, so worker threads may call it while the main thread does not change the material.
    SharedMaterialData* TryGetProperties() const;
    // Sets the material's own value of a tag (value -1 removes it); the shared data is rebuilt.
    void SetTagOverride(int32_t tag, int32_t value);

    // Copies the keyword string, the custom queue and the lightmap flags.
    void CopyCommonState(const Material& source);

    // The class callbacks: the built-in material is forgotten when the class goes.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Material() override;

private:
    int32_t m_Shader = 0;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_Owner = 0;
    EngineString m_ShaderKeywords;
    uint32_t m_LightmapFlags = 5;
    SharedMaterialData::TagOverride m_TagOverrides[SharedMaterialData::kMaxTagOverrides] = {};
    int32_t m_TagOverrideCount = 0;
    SharedMaterialData* m_SharedData = nullptr;
    bool m_SharedDataOutOfDate = true;
};

void RegisterClass_Material();
