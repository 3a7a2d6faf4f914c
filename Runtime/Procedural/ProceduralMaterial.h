#pragma once
// ProceduralMaterial: a material whose textures the procedural system generates from a graph of a
// package (SubstanceArchive) (class "ProceduralMaterial", persistent id 185). It names one graph of
// the package (its prototype), owns the graph's input values, lists one ProceduralTexture per graph
// output, decides by its loading behaviour when they are generated, and hands copies of its state
// to the system's worker (QueueSubstance); results come back through TakeStateBack and the
// textures' ApplyGeneratedOutput.
//
// Stored form: the Material form, then "m_Width", "m_Height", "m_GenerateMipmaps" (aligned),
// "m_Textures", "m_Flags", "m_LoadingBehavior", "m_SubstancePackage", "m_Inputs",
// "m_PrototypeName" (aligned), "m_AnimationUpdateRate", "m_Hash". Readers take the loading
// behaviour from flag bit 0 and clear bits 0 and 17 before "m_LoadingBehavior" (which overrides it
// when present); data of version 2 or lower holds one "m_MaximumSize" for width and height. An empty
// prototype name becomes the object's name.
//
// Thread rules: main thread; the worker only sees state copies.
#include <cstdint>
#include <vector>
#include "Runtime/Graphics/Material.h"
#include "Runtime/Procedural/ProceduralTypes.h"

class ProceduralTexture;
class SubstanceArchive;

extern const char* const kBakeAndDiscardInputsMessage; // "ProceduralMaterial %s is in 'BakeAndDiscard' ..."
extern const char* const kFrozenMaterialMessage;       // "ProceduralMaterial %s has been frozen ..."

class ProceduralMaterial : public Material
{
    SK_DECLARE_OBJECT_CLASS(ProceduralMaterial, Material)
public:
    static constexpr int32_t kDefaultAnimationUpdateRate = 42;

    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;

    void SetupTextures();
    void QueueSubstance(bool release);
    // True when the request was already queued.
    bool RequestLink();
    void RequestRegeneration();
    static void RegenerateAllProceduralMaterials(bool unloadUploaded, bool regenerate);

    SubstanceInput* FindInput(const char* text);
    void SetInputVector(const char* name, float x, float y, float z, float w);
    void ApplyInputValue(SubstanceInput& input, const SubstanceValue& value);
    bool InputsSettable() const;
    void UpdateAnimatedTime(float time);
    // Whether the material may be used; a frozen one raises InvalidOperationException through the
    // scripting bridge (EngineServices::raiseInvalidOperation) and answers false.
    bool CheckNotFrozen(const char* operation) const;

    ProceduralMaterial* CloneProceduralMaterial();
    // The clone of a material that is a procedural material, null for any other
    // (EngineServices::cloneProceduralMaterial, filled by the module while it runs).
    static Material* CloneIfProcedural(Material& source);
    void CloneTextures(bool rename);
    void Unlink();
    void TakeStateBack(ProceduralMaterialState& state);
    // A copy of the state for a request: output ready flags from whether their textures exist.
    ProceduralMaterialState* MakeStateCopy() const;

    ProceduralMaterialState& GetState() { return m_State; }
    const ProceduralMaterialState& GetState() const { return m_State; }
    uint32_t GetFlags() const { return m_State.flags; }
    int32_t GetLoadingBehavior() const { return m_State.loadingBehavior; }
    void SetLoadingBehavior(int32_t behavior) { m_State.loadingBehavior = behavior; }
    bool IsBroken() const { return m_State.IsBroken(); }
    bool IsReadable() const { return (m_State.flags & kProceduralReadable) != 0; }
    void SetReadable(bool readable);
    int32_t GetPendingGenerations() const { return m_PendingGenerations; }
    void LowerPendingGenerations() { --m_PendingGenerations; }
    void RaisePendingGenerations() { ++m_PendingGenerations; }
    std::vector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    void SetPackage(SubstanceArchive* package);
    int32_t GetPackageID() const { return m_SubstancePackage.GetInstanceID(); }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    void SetSize(int32_t width, int32_t height) { m_Width = width, m_Height = height; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int32_t rate) { m_AnimationUpdateRate = rate; }
    float GetLastTime() const { return m_LastTime; }

protected:
    ~ProceduralMaterial() override;

private:
    void ResolveAlphaSources();
    void MarkAllInputsForPush();

    int32_t m_PendingGenerations = 0;
    PPtr<SubstanceArchive> m_SubstancePackage;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialState m_State;
    int32_t m_AnimationUpdateRate = kDefaultAnimationUpdateRate;
    float m_LastTime = 0.0f;
};

void RegisterClass_ProceduralMaterial();
