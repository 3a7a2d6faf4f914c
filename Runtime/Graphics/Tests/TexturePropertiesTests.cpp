/*
 * Checks how texture objects, scales, offsets and saved values reach a ShaderPropertySheet, and
 * how saved sets are filled from a sheet, merged and sorted. The fixture starts the engine with a
 * callback that registers a small texture class, so NewTexture can produce its objects. Tests
 * write through free functions, then find the property again by its interned name index and read
 * the slot, going from a texture slot to its companion vectors by GetTextureCompanionIndex.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// A texture of a chosen size and dimension.
class PropertyTestTexture : public Texture
{
    SK_DECLARE_OBJECT_CLASS(PropertyTestTexture, Texture)
public:
    PropertyTestTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    int32_t GetDimension() const override { return dimension; }
    // Sets the size and the base class's texel size together; writing width or height alone would
    // leave the texel size stale. Both sides must be nonzero because they are divisors.
    void SetSize(int32_t w, int32_t h)
    {
        width = w;
        height = h;
        m_TexelSizeX = 1.0f / float(w);
        m_TexelSizeY = 1.0f / float(h);
    }
    int32_t width = 1, height = 1, dimension = 2;
};
} // namespace

// Transfers the base class's fields only, so width, height and dimension are not serialized.
template <class TransferFunction> void PropertyTestTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(PropertyTestTexture)

namespace
{
void RegisterTexturePropertyTestClasses()
{
    RegisterObjectClass<PropertyTestTexture>(ClassID::FirstTest + 22);
}

// Sheets and saved sets are keyed by this index and not by the string, so equal names have to give
// equal indices on every call.
int32_t Name(const char* name)
{
    return FastPropertyName(name).index;
}

class TexturePropertiesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so
        // StopTestEngine is reached even after a failed start.
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterTexturePropertyTestClasses));
    }
    void TearDown() override { StopTestEngine(); }

    PropertyTestTexture& NewTexture(int32_t width, int32_t height, int32_t dimension = 2)
    {
        auto* texture = static_cast<PropertyTestTexture*>(
            Object::Produce(PropertyTestTexture::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->SetSize(width, height);
        texture->dimension = dimension;
        return *texture;
    }
};
} // namespace

TEST_F(TexturePropertiesTest, ATextureObjectFillsItsSlotAndCompanions)
{
    PropertyTestTexture& texture = NewTexture(64, 32);
    ShaderPropertySheet sheet;
    // The sheet is still empty, so this call has to add the texture slot as well as fill it.
    SetTextureWithScaleOffset(sheet, Name("_MainTex"), &texture, Vector2f(2, 2), Vector2f(0.5f, 0));
    const int32_t index = sheet.FindPropertyIndex(Name("_MainTex"), kShaderPropTexture);
    ASSERT_GE(index, 0);
    EXPECT_EQ(sheet.GetTexture(index).textureID, texture.GetTextureID());
    EXPECT_EQ(sheet.GetTexture(index).assignedDimension, 2);
    // Texel size is laid out as 1/width, 1/height, width, height: 64 x 32 gives (1/64, 1/32, 64,
    // 32).
    const Vector4f texel = sheet.GetVector(sheet.GetTextureCompanionIndex(index, kTextureCompanionTexelSize));
    EXPECT_FLOAT_EQ(texel.x, 1.0f / 64);
    EXPECT_FLOAT_EQ(texel.y, 1.0f / 32);
    EXPECT_EQ(texel.z, 64.0f);
    EXPECT_EQ(texel.w, 32.0f);
    // ST holds the scale in x and y and the offset in z and w, so offset x = 0.5 is found in z.
    const Vector4f st = sheet.GetVector(sheet.GetTextureCompanionIndex(index, kTextureCompanionST));
    EXPECT_EQ(st.x, 2.0f);
    EXPECT_EQ(st.z, 0.5f);
    EXPECT_GE(sheet.GetTextureCompanionIndex(index, kTextureCompanionHDR), 0);

    // Null clears the texture ID but keeps the slot, so the old index still works; the texel size
    // then reports a width of 1.
    SetTexture(sheet, Name("_MainTex"), nullptr);
    EXPECT_EQ(sheet.GetTexture(index).textureID, 0);
    EXPECT_EQ(sheet.GetVector(sheet.GetTextureCompanionIndex(index, kTextureCompanionTexelSize)).z, 1.0f);
}

TEST_F(TexturePropertiesTest, ACubemapInA2DPropertyLogsTheDimensionText)
{
    PropertyTestTexture& cube = NewTexture(16, 16, 4);
    ShaderPropertySheet sheet;
    // Declaring the slot with dimension 2 first gives the assignment of a dimension 4 texture
    // something to conflict with.
    sheet.AddTextureProperty(Name("_MainTex"), 2);
    LogCapture log;
    SetTexture(sheet, Name("_MainTex"), &cube);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message,
              "Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match");
    // The mismatch is only reported: the cubemap's ID is stored in the slot all the same.
    EXPECT_EQ(sheet.GetTexture(sheet.FindPropertyIndex(Name("_MainTex"), kShaderPropTexture)).textureID,
              cube.GetTextureID());
}

TEST_F(TexturePropertiesTest, SavedValuesApplyOnlyToDeclaredNamesAndAreAddedWithoutOverwriting)
{
    PropertyTestTexture& texture = NewTexture(8, 8);
    ShaderPropertySheet sheet;
    // Setting a value declares the name; these three entries are the ones the saved set may write
    // to.
    sheet.SetFloat(Name("_Glossiness"), 0.0f);
    sheet.SetVector(Name("_Color"), Vector4f(0, 0, 0, 0));
    sheet.AddTextureProperty(Name("_MainTex"), 2);

    VexelPropertySheet saved;
    saved.floats[Name("_Glossiness")] = 0.75f;
    saved.floats[Name("_NotDeclared")] = 1.0f;
    saved.colors[Name("_Color")] = ColorRGBAf(1, 0.5f, 0.25f, 1);
    VexelTexEnv env;
    env.scale = Vector2f(3, 3);
    env.texture = PPtr<Texture>(&texture);
    saved.textures[Name("_MainTex")] = env;
    ApplySavedProperties(saved, sheet);
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(Name("_Glossiness"), kShaderPropFloat)), 0.75f);
    EXPECT_FALSE(sheet.HasProperty(Name("_NotDeclared")));
    EXPECT_EQ(sheet.GetVector(sheet.FindPropertyIndex(Name("_Color"), kShaderPropVector)).y, 0.5f);
    const int32_t mainTex = sheet.FindPropertyIndex(Name("_MainTex"), kShaderPropTexture);
    EXPECT_EQ(sheet.GetTexture(mainTex).textureID, texture.GetTextureID());
    EXPECT_EQ(sheet.GetVector(sheet.GetTextureCompanionIndex(mainTex, kTextureCompanionST)).x, 3.0f);

    // Adding the sheet's values to a set that has them all changes nothing; companions are no colours.
    EXPECT_FALSE(AddMissingSavedProperties(saved, sheet));
    EXPECT_EQ(saved.colors.size(), 1u);
    VexelPropertySheet fresh;
    fresh.floats[Name("_Glossiness")] = 0.1f;
    // True because _Color and _MainTex were missing; _Glossiness stays at 0.1 although the sheet
    // has 0.75.
    EXPECT_TRUE(AddMissingSavedProperties(fresh, sheet));
    EXPECT_EQ(fresh.floats[Name("_Glossiness")], 0.1f) << "an existing value is kept";
    EXPECT_EQ(fresh.colors.size(), 1u);
    EXPECT_EQ(fresh.textures[Name("_MainTex")].scale.x, 3.0f);
    // The scale is recovered from the sheet, but the texture reference is not, even though the
    // slot holds a texture ID.
    EXPECT_TRUE(fresh.textures[Name("_MainTex")].texture.IsNull());

    VexelPropertySheet merged;
    merged.floats[Name("_Glossiness")] = 0.2f;
    // Merging needs no sheet, so _NotDeclared is copied too: with the kept _Glossiness of 0.2 that
    // makes two floats.
    MergeSavedProperties(merged, saved);
    EXPECT_EQ(merged.floats[Name("_Glossiness")], 0.2f);
    EXPECT_EQ(merged.floats.size(), 2u);
    EXPECT_EQ(merged.textures.size(), 1u);
}

TEST_F(TexturePropertiesTest, SavedValuesSortByTheNamesBytes)
{
    VexelPropertySheet saved;
    // Interned in another order than they sort.
    for (const char* name : {"_TintColor", "_MainTex", "_Color", "_color"})
        saved.colors[Name(name)] = ColorRGBAf(0, 0, 0, 1);
    const SortedSavedPropertyLists lists = SortedSavedProperties(saved);
    ASSERT_EQ(lists.colors.size(), 4u);
    // Upper-case letters have lower byte values than lower-case ones, so "_TintColor" comes before
    // "_color"; a case-insensitive sort would put the two colour names side by side.
    const char* expected[] = {"_Color", "_MainTex", "_TintColor", "_color"};
    for (size_t i = 0; i < 4; ++i)
    {
        // Setting the index on an empty name turns the list's key back into its text.
        FastPropertyName name;
        name.index = lists.colors[i].first;
        EXPECT_STREQ(name.GetName(), expected[i]) << i;
    }
}
