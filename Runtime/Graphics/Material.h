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

// Logged when a renderer's own material is made while the world is not playing.
extern const char* const kInstantiateMaterialInEditModeMessage;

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

    int32_t GetShaderInstanceID() const { return m_Shader; }
    void SetShaderInstanceID(int32_t shaderInstanceID) { m_Shader = shaderInstanceID; }
    // A negative queue means the shader's.
    int32_t GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int32_t queue) { m_CustomRenderQueue = queue; }
    // The renderer that owns this material as its private copy; 0 for a shared material.
    int32_t GetOwnerInstanceID() const { return m_Owner; }
    const EngineString& GetShaderKeywords() const { return m_ShaderKeywords; }
    void SetShaderKeywords(const char* keywords) { m_ShaderKeywords = keywords; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }

    // Copies the keyword string, the custom queue and the lightmap flags.
    void CopyCommonState(const Material& source);

    // The class callbacks: the built-in material is forgotten when the class goes.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Material() override = default;

private:
    int32_t m_Shader = 0;
    int32_t m_CustomRenderQueue = -1;
    int32_t m_Owner = 0;
    EngineString m_ShaderKeywords;
    uint32_t m_LightmapFlags = 5;
};

void RegisterClass_Material();
