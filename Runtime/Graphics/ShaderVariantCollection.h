#pragma once
// ShaderVariantCollection: an asset (class "ShaderVariantCollection", persistent id 200, a named
// asset) listing shaders with the variants the game draws them with, each variant a pass type (a
// light mode, 0..12) and a keyword list. Warming it up (WarmUp) applies each listed pass once and
// draws one invisible triangle with it, so that the device programs and state objects of those
// variants exist before the first frame that needs them. The graphics settings warm up the
// collections of their preloaded list at start-up.
//
// Stored form after the name: "m_Shaders" ("vector" of "ShaderVariantSet" {"m_Shader"
// "PPtr<Shader>", "m_Variants" ("vector" of "ShaderVariant" {"m_PassType" "int", "m_Keywords"
// ("vector" of "string")})}), in the order the shaders are warmed up. The warmed-up flag is not
// stored: a collection read from a file is warmed up again in the process that reads it. A pass
// type outside 0..12 reads as it is and is passed over by the warm-up.
//
// WarmUp (collection):
//   1. a collection already warmed up is left; otherwise it is marked warmed up; an empty list ends
//      here;
//   2. outside a frame, a frame is begun; when the device then cannot render (IsValidState), the
//      frame is ended and nothing is drawn;
//   3. a chunk of the dynamic vertex buffer for 3 vertices of 60 bytes (channels 0x9F: position,
//      normal, colour, two texture coordinates, tangent) is taken (none on the null renderer),
//      filled with zeros and released with 3 vertices; without a chunk nothing is drawn, but the
//      passes are still applied;
//   4. the device's world, view and projection matrices are saved and the full-screen orthographic
//      projection (near -1, far 100) is loaded;
//   5. for each listed shader that resolves to a loaded shader with a runtime record, for each
//      variant of pass type 0..12: among the sub-shaders within the level of detail limit (the
//      shader's own, else the global one), the first pass of that light mode in the first
//      sub-shader that has one; a normal pass is applied with the shader's default values as the
//      material, a copy of the global shader state whose keywords are the variant's, and state key
//      0, then the chunk is drawn as one triangle with the channels the pass asks for. Grab passes
//      and variants without a pass are passed over, and so are shaders that do not resolve;
//   6. the matrices are restored, and the frame ended when step 2 began it.
//
// Thread rules: main thread (the thread that records device commands); loaded on the loading
// thread like any asset.
#include <cstdint>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class GfxDevice;
class Shader;

// The vertex channels of the warm-up triangle, and the bytes of one of its vertices.
constexpr uint32_t kWarmUpVertexChannels = 0x9Fu;
constexpr uint32_t kWarmUpVertexStride = 60;

struct ShaderVariant
{
    SK_DECLARE_SERIALIZE(ShaderVariant)

    int32_t m_PassType = 0;
    dynamic_array<EngineString> m_Keywords{kMemShader};
};

struct ShaderVariantSet
{
    SK_DECLARE_SERIALIZE(ShaderVariantSet)

    PPtr<Shader> m_Shader;
    dynamic_array<ShaderVariant> m_Variants{kMemShader};
};

class ShaderVariantCollection : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(ShaderVariantCollection, NamedObject)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::ShaderVariantCollection;

    ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode);

    // Adds the variant to the shader's set (a new set at the end for a shader not listed yet).
    void AddVariant(Shader& shader, int32_t passType, const dynamic_array<EngineString>& keywords);
    dynamic_array<ShaderVariantSet>& GetShaders() { return m_Shaders; }
    const dynamic_array<ShaderVariantSet>& GetShaders() const { return m_Shaders; }

    bool IsWarmedUp() const { return m_WarmedUp; }
    // Forgets the warm-up, so that the next WarmUp runs again (the device lost its programs).
    void ClearWarmedUp() { m_WarmedUp = false; }

    // Registers the warm-up triangle's static vertex format; the clean-up unregisters it.
    static void InitializeClass();
    static void CleanupClass();

protected:
    ~ShaderVariantCollection() override = default;

private:
    friend void WarmUp(ShaderVariantCollection& collection);

    dynamic_array<ShaderVariantSet> m_Shaders{kMemShader};
    bool m_WarmedUp = false;
};

// Warms the collection up on the current render device (see the header); nothing without one
// but the mark.
void WarmUp(ShaderVariantCollection& collection);

void RegisterClass_ShaderVariantCollection();
