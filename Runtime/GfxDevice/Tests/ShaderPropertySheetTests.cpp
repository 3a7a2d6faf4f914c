/*
 * Checks how a shader property sheet stores its values and how a draw finds them again. Entries
 * are keyed by name index and kind and kept sorted by kind, while their values lie in one byte
 * buffer in the order they were added, so an entry index can go stale when a byte offset does not.
 * The first tests cover sorting, colour conversion, array limits, clearing and the flattened form.
 * The later ones look values up through a material sheet, a global sheet and the builtins, and
 * follow textures with the companion vectors tied to them.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Math/ColorSpace.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
int LinearSpace()
{
    return kLinearColorSpace;
}
int GammaSpace()
{
    return kGammaColorSpace;
}

// The sheet takes this integer as its key, so tests use the same string wherever they mean the
// same property.
int32_t Name(const char* name)
{
    return FastPropertyName(name).index;
}

// A fatal failure in SetUp makes gtest skip the test body, so no test runs on an engine that did
// not start; TearDown is still called.
class ShaderPropertySheetTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
};
} // namespace

TEST_F(ShaderPropertySheetTest, AFloatAddedLaterGoesInFrontOfTheOtherKindsAndAtTheEndOfTheValues)
{
    ShaderPropertySheet sheet;
    // The three kinds are added as vector, texture, matrix, which differs from their sorted order,
    // so the index checks below can tell sorting from insertion order.
    sheet.SetVector(Name("_Color"), Vector4f(1, 2, 3, 4));
    sheet.SetTextureEnv(Name("_MainTex"), 7, 2);
    sheet.SetMatrix(Name("_Matrix"), Matrix4x4f::identity);
    ASSERT_EQ(sheet.GetPropertyCount(), 3);
    const int32_t colorOffset = sheet.FindProperty(Name("_Color"), kShaderPropVector);
    const int32_t textureOffset = sheet.FindProperty(Name("_MainTex"), kShaderPropTexture);
    const size_t bytesBefore = sheet.GetValueByteCount();
    // One vector takes 16 bytes, one texture record 32 and one matrix 64, which makes 112 in
    // total.
    EXPECT_EQ(bytesBefore, 16u + 32u + 64u);

    sheet.SetFloat(Name("_Cutoff"), 0.5f);
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    // Floats sort before the other kinds, so the new entry takes index 0 and the older ones shift
    // up by one. An index held across an insertion has to be looked up again.
    EXPECT_EQ(sheet.FindPropertyIndex(Name("_Cutoff"), kShaderPropFloat), 0);
    EXPECT_EQ(sheet.FindPropertyIndex(Name("_Color"), kShaderPropVector), 1);
    EXPECT_EQ(sheet.FindPropertyIndex(Name("_Matrix"), kShaderPropMatrix), 2);
    EXPECT_EQ(sheet.FindPropertyIndex(Name("_MainTex"), kShaderPropTexture), 3);
    EXPECT_EQ(sheet.GetRangeBegin(kShaderPropVector), 1);
    // No buffer was added, so that last range is empty and its end equals the entry count of 4.
    EXPECT_EQ(sheet.GetRangeEnd(kShaderPropBuffer), 4);
    EXPECT_EQ(sheet.FindProperty(Name("_Color"), kShaderPropVector), colorOffset) << "values never move";
    EXPECT_EQ(sheet.FindProperty(Name("_MainTex"), kShaderPropTexture), textureOffset);
    // FindProperty gives a byte offset, not an entry index: the float lands at 112, right behind
    // the older values, and the buffer grows to 116.
    EXPECT_EQ(sheet.FindProperty(Name("_Cutoff"), kShaderPropFloat), int32_t(bytesBefore));
    EXPECT_EQ(sheet.GetValueByteCount(), bytesBefore + 4);
    EXPECT_EQ(sheet.GetVector(1).z, 3.0f);
    EXPECT_EQ(sheet.GetTexture(3).textureID, 7);
    EXPECT_EQ(sheet.GetPropertyKind(3), kShaderPropTexture);
    EXPECT_TRUE(sheet.HasProperty(Name("_Matrix")));
    EXPECT_EQ(sheet.FindProperty(Name("_Cutoff"), kShaderPropVector), -1) << "names are per kind";
}

TEST_F(ShaderPropertySheetTest, GammaValuesAreStoredLinearAndReadBackAsGiven)
{
    {
        // The colour space decides whether a gamma value is converted when it is set, so the
        // override has to be in place before the first SetFloat.
        ScopedEngineService<int (*)()> linear(&EngineServices::activeColorSpace, &LinearSpace);
        ShaderPropertySheet sheet;
        sheet.SetFloat(Name("_Gloss"), 0.5f, ShaderPropertySheet::kSetGamma);
        float stored;
        // The value bytes are untyped, so the float is copied out rather than read through a cast
        // pointer. This shows the stored number, which GetFloat would convert back.
        std::memcpy(&stored, sheet.GetValueBytes() + sheet.FindProperty(Name("_Gloss"), kShaderPropFloat), 4);
        // The sRGB curve gives ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214.
        EXPECT_FLOAT_EQ(stored, 0.21404114f);
        // Going to linear and back rounds twice, hence a tolerance instead of an exact match.
        EXPECT_NEAR(sheet.GetFloat(0), 0.5f, 1e-6f);

        sheet.SetVector(Name("_Tint"), Vector4f(0.5f, 1.0f, 2.0f, 0.5f), ShaderPropertySheet::kSetGamma);
        int32_t count = 0;
        const float* raw = sheet.GetValues(sheet.FindPropertyIndex(Name("_Tint"), kShaderPropVector), count);
        EXPECT_FLOAT_EQ(raw[0], 0.21404114f);
        EXPECT_EQ(raw[1], 1.0f) << "1 stays 1";
        // Above 1 the conversion is a plain power of 2.2: 2 becomes about 4.59, where the sRGB
        // formula would have given about 4.95.
        EXPECT_FLOAT_EQ(raw[2], std::pow(2.0f, 2.2f));
        EXPECT_EQ(raw[3], 0.5f) << "alpha is stored as given";

        // Without the flag nothing converts; a later gamma set marks the entry.
        sheet.SetFloat(Name("_Plain"), 0.5f);
        EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(Name("_Plain"), kShaderPropFloat)), 0.5f);
        sheet.SetFloat(Name("_Plain"), 0.5f, ShaderPropertySheet::kSetGamma);
        const int32_t plain = sheet.FindPropertyIndex(Name("_Plain"), kShaderPropFloat);
        // The gamma mark lives in the entry's descriptor, and setting an existing plain entry with
        // the flag has to add it there.
        EXPECT_NE(sheet.GetDescriptor(plain) & ShaderPropertySheet::kGammaBit, 0u);

        // No flag is passed here: the entry's own gamma mark decides. The last argument is a
        // starting vector for a missing entry and plays no part, since _Tint exists.
        sheet.SetVectorComponent(Name("_Tint"), 3, 0.25f, Vector4f(0, 0, 0, 0));
        // Component 3 is w. SetVector stored it as given, but setting it alone converts it, so the
        // raw value is no longer the number passed in.
        EXPECT_EQ(sheet.GetValues(sheet.FindPropertyIndex(Name("_Tint"), kShaderPropVector), count)[3],
                  GammaToLinear(0.25f))
            << "a component of a gamma vector converts";
        // _New does not exist yet, so it starts from (1, 2, 3, 4) and only component 1 is
        // replaced, which gives x = 1 and y = 3.
        sheet.SetVectorComponent(Name("_New"), 1, 3.0f, Vector4f(1, 2, 3, 4));
        EXPECT_EQ(sheet.GetVector(sheet.FindPropertyIndex(Name("_New"), kShaderPropVector)).x, 1.0f);
        EXPECT_EQ(sheet.GetVector(sheet.FindPropertyIndex(Name("_New"), kShaderPropVector)).y, 3.0f);
    }
    ScopedEngineService<int (*)()> gamma(&EngineServices::activeColorSpace, &GammaSpace);
    ShaderPropertySheet sheet;
    sheet.SetFloat(Name("_Gloss"), 0.5f, ShaderPropertySheet::kSetGamma);
    float stored;
    // The sheet holds a single value, so it starts at byte 0.
    std::memcpy(&stored, sheet.GetValueBytes(), 4);
    // In gamma space the same flag leaves the number untouched, both in the bytes and when read
    // back.
    EXPECT_EQ(stored, 0.5f);
    EXPECT_EQ(sheet.GetFloat(0), 0.5f);
}

TEST_F(ShaderPropertySheetTest, ArraysAreCappedWithWarnings)
{
    ShaderPropertySheet sheet;
    // An array of no elements is not an error: it returns -1 and adds no entry.
    EXPECT_EQ(sheet.SetArray(Name("_Empty"), kShaderPropFloat, static_cast<const float*>(nullptr), 0), -1);
    EXPECT_TRUE(sheet.IsEmpty());

    dynamic_array<float> many(kMemTest);
    // Each vector needs four floats, so 2000 elements take 8000. The count given to SetArray is in
    // elements, not floats.
    many.resize_initialized(2000 * 4, 1.0f);
    {
        LogCapture log;
        const int32_t index = sheet.SetArray(Name("_Many"), kShaderPropVector, many.data(), 2000);
        ASSERT_GE(index, 0);
        EXPECT_EQ(sheet.GetPropertyArraySize(index), 1023);
        // The cap applies before storage is taken: 1023 vectors of 16 bytes are 16368 bytes, and
        // the other 977 elements are dropped.
        EXPECT_EQ(sheet.GetValueByteCount(), 1023u * 16u);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message,
                  "Property (_Many) exceeds maximum allowed array size (2000). Cap to (1023).");
        EXPECT_EQ(log.Count(kLogTypeWarning), 1u);
    }

    const float four[4] = {1, 2, 3, 4};
    const int32_t small = sheet.SetArray(Name("_Four"), kShaderPropFloat, four, 4);
    const float ten[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    {
        LogCapture log;
        // The first set fixes an array's size. Ten elements offered to an array of four keep the
        // entry and its index, and only the first four are written.
        EXPECT_EQ(sheet.SetArray(Name("_Four"), kShaderPropFloat, ten, 10), small);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message,
                  "Property (_Four) exceeds previous array size (10 vs 4). Cap to previous size.");
    }
    ShaderPropertySheet::ArrayView view = sheet.GetArray(small);
    ASSERT_EQ(view.size, 4);
    // Element 3 comes from the longer source, ten[3] = 13, so the capped call did overwrite the
    // old values.
    EXPECT_EQ(static_cast<const float*>(view.data)[3], 13.0f);
    // A null source clears the elements.
    sheet.SetArray(Name("_Four"), kShaderPropFloat, nullptr, 4, 2);
    // The last argument limited the clear to the first two elements, so element 0 is now 0 while
    // element 2 still holds 12.
    view = sheet.GetArray(small);
    EXPECT_EQ(static_cast<const float*>(view.data)[0], 0.0f);
    EXPECT_EQ(static_cast<const float*>(view.data)[2], 12.0f);

    {
        LogCapture log;
        // Reserving an array without data goes through the same cap: 5000 becomes 1023 with one
        // message.
        sheet.AddArray(Name("_Reserved"), kShaderPropMatrix, 5000);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    const int32_t reserved = sheet.FindPropertyIndex(Name("_Reserved"), kShaderPropMatrix);
    EXPECT_EQ(sheet.GetPropertyArraySize(reserved), 1023);
    EXPECT_EQ(sheet.GetArray(sheet.FindPropertyIndex(Name("_Four"), kShaderPropFloat)).size, 4);
    const float single = 2.0f;
    const int32_t plain = sheet.SetArray(Name("_Single"), kShaderPropFloat, &single, 1);
    // An array of one element is still an array and can be read as a view.
    EXPECT_EQ(sheet.GetArray(plain).size, 1);
    sheet.SetFloat(Name("_Value"), 1.0f);
    // A value set with SetFloat is not an array, and the null data pointer is how a caller tells
    // it from an array of one.
    EXPECT_EQ(sheet.GetArray(sheet.FindPropertyIndex(Name("_Value"), kShaderPropFloat)).data, nullptr);
}

TEST_F(ShaderPropertySheetTest, ClearingWithKeepMemoryReusesTheStorage)
{
    ShaderPropertySheet sheet;
    // The 256 bytes reserved cover the 20 used below (4 for the float, 16 for the vector), so the
    // buffer need not grow and its address can be compared later.
    sheet.ReserveProperties(8);
    sheet.ReserveValues(256);
    sheet.SetFloat(Name("_A"), 1.0f);
    sheet.SetVector(Name("_B"), Vector4f(1, 1, 1, 1));
    const uint8_t* storage = sheet.GetValueBytes();
    sheet.ComputeHashes();
    const uint32_t hash = sheet.GetValueHash();
    sheet.Clear(true);
    EXPECT_EQ(sheet.GetPropertyCount(), 0);
    // Clearing also resets the stored hash. It stays 0 until ComputeHashes runs again, so call
    // that after changing a sheet and before comparing hashes.
    EXPECT_EQ(sheet.GetValueHash(), 0u);
    sheet.SetFloat(Name("_A"), 1.0f);
    sheet.SetVector(Name("_B"), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(sheet.GetValueBytes(), storage);
    sheet.ComputeHashes();
    // The same names and values set in the same order give the same hash, although the sheet was
    // cleared in between.
    EXPECT_EQ(sheet.GetValueHash(), hash);
    sheet.Clear(false);
    // Without the keep flag the storage is given up, so value pointers taken earlier must not be
    // used any more.
    EXPECT_EQ(sheet.GetValueBytes(), nullptr);
}

TEST_F(ShaderPropertySheetTest, FlattenedSheetsReadBackInPlaceWithEqualHashes)
{
    ShaderPropertySheet empty;
    empty.ComputeHashes();
    EXPECT_EQ(empty.GetValueHash(), 0u);
    EXPECT_EQ(empty.GetLayoutHash(), 0u);

    ShaderPropertySheet sheet;
    sheet.SetFloat(Name("_Cutoff"), 0.25f);
    sheet.SetVector(Name("_Color"), Vector4f(1, 0.5f, 0, 1));
    sheet.SetMatrix(Name("_Matrix"), Matrix4x4f::identity);
    sheet.SetTextureEnv(Name("_MainTex"), 12, 2, 3);
    // This handle needs 33 bits, so a read or write that cut it to 32 would show below.
    sheet.SetBuffer(Name("_Buffer"), intptr_t(0x123456789));
    sheet.ComputeHashes();
    EXPECT_NE(sheet.GetLayoutHash(), 0u);
    // The flattened form adds 8 bytes for each of the five entries and 32 fixed bytes. As the
    // values start at 24 + 40, 24 of the fixed bytes come first and the last 8 follow the values.
    ASSERT_EQ(sheet.GetFlattenedSize(), sheet.GetValueByteCount() + 8 * 5 + 32);

    dynamic_array<uint8_t> block(kMemTest);
    ASSERT_TRUE(sheet.WriteTo(block));
    ShaderPropertySheet view;
    // The view reads its values straight from the block, so the block must outlive the view and
    // must not be resized meanwhile.
    ASSERT_TRUE(view.UnflattenInPlace(block.data(), block.size()));
    EXPECT_EQ(view.GetValueBytes(), block.data() + 24 + 40) << "the values stay in the block";
    EXPECT_EQ(view.GetValueHash(), sheet.GetValueHash());
    EXPECT_EQ(view.GetLayoutHash(), sheet.GetLayoutHash());
    // The hashes were already available after unflattening; computing them afresh from the block
    // has to give the same numbers.
    view.ComputeHashes();
    EXPECT_EQ(view.GetValueHash(), sheet.GetValueHash());
    EXPECT_EQ(view.GetFloat(view.FindPropertyIndex(Name("_Cutoff"), kShaderPropFloat)), 0.25f);
    EXPECT_EQ(view.GetTexture(view.FindPropertyIndex(Name("_MainTex"), kShaderPropTexture)).bindingValue, 3);
    EXPECT_EQ(view.GetBuffer(view.FindPropertyIndex(Name("_Buffer"), kShaderPropBuffer)),
              intptr_t(0x123456789));

    // A copy owns its storage.
    ShaderPropertySheet copy(view, kMemTest);
    EXPECT_NE(copy.GetValueBytes(), view.GetValueBytes());
    // The copy starts a reference count of its own, whatever the count of its source.
    EXPECT_EQ(copy.GetRefCount(), 1);
    // Adding to the copy must leave the view at its five entries.
    copy.SetFloat(Name("_Extra"), 1.0f);
    EXPECT_EQ(view.GetPropertyCount(), 5);
}

TEST_F(ShaderPropertySheetTest, BlocksThatAreNoSheetAreRefused)
{
    ShaderPropertySheet sheet;
    // The vector is set first, so its value is at byte 0 and the float's at 16, 20 bytes in all.
    // The entries are sorted the other way: float first, then vector.
    sheet.SetVector(Name("_Color"), Vector4f(1, 2, 3, 4));
    sheet.SetFloat(Name("_Cutoff"), 0.5f);
    dynamic_array<uint8_t> block(kMemTest);
    ASSERT_TRUE(sheet.WriteTo(block));
    struct Case
    {
        const char* what;
        size_t offset; // of the 32-bit word to change
        uint32_t value;
    } cases[] = {
        {"ranges that do not start at 0", 0, 1},
        {"ranges out of order", 4, 3},
        {"more entries than bytes", 20, 100000},
        {"a value past the end", 24 + 8 + 4, 5000},
        {"an array past the end", 24 + 8 + 4, 2u << 20 | 4},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        // Every case damages a fresh copy, so just one word is wrong at a time.
        dynamic_array<uint8_t> bad(block, kMemTest);
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        ShaderPropertySheet read;
        EXPECT_FALSE(read.ReadFrom(bad.data(), uint32_t(bad.size()))) << c.what;
        EXPECT_FALSE(read.UnflattenInPlace(bad.data(), bad.size())) << c.what;
        // A refused block must leave no partly read entries behind.
        EXPECT_TRUE(read.IsEmpty()) << c.what;
    }
    // Both readers log one error per case, so five cases give ten.
    EXPECT_EQ(log.Count(kLogTypeError), 2 * std::size(cases));
    ShaderPropertySheet good;
    EXPECT_TRUE(good.ReadFrom(block.data(), uint32_t(block.size())));
    EXPECT_EQ(good.GetVector(good.FindPropertyIndex(Name("_Color"), kShaderPropVector)).w, 4.0f);
}

TEST_F(ShaderPropertySheetTest, DrawingLooksInTheMaterialThenTheGlobalSheetThenTheBuiltins)
{
    ShaderPropertySheet material, global;
    material.SetFloat(Name("_Shared"), 1.0f);
    global.SetFloat(Name("_Shared"), 2.0f);
    global.SetFloat(Name("_GlobalOnly"), 3.0f);
    global.SetBuffer(Name("_NoBuffer"), 0);
    global.SetBuffer(Name("_Buffer"), 9);

    // Both sheets hold this name, and the material is asked first, so 1 wins over the global 2.
    ShaderValueLookup found = LookupFloat(&material, &global, nullptr, Name("_Shared"));
    EXPECT_EQ(found.source, kShaderValueFromMaterial);
    EXPECT_EQ(*static_cast<const float*>(found.value), 1.0f);
    found = LookupFloat(&material, &global, nullptr, Name("_GlobalOnly"));
    EXPECT_EQ(found.source, kShaderValueFromGlobal);
    EXPECT_EQ(*static_cast<const float*>(found.value), 3.0f);
    found = LookupFloat(&material, &global, nullptr, Name("_Nowhere"));
    EXPECT_EQ(found.source, kShaderValueDefault);
    // A miss still returns a pointer that can be read, here to a zero, so callers need not test
    // for null.
    EXPECT_EQ(*static_cast<const float*>(found.value), 0.0f);
    // Index -1 means that no name was given, which is reported differently from a name that is not
    // found. Sheets may be null.
    EXPECT_EQ(LookupVector(&material, nullptr, nullptr, -1).source, kShaderValueUnsetName);
    const ShaderValueLookup matrix = LookupMatrix(nullptr, nullptr, nullptr, Name("_NoMatrix"));
    // The default for a matrix is the identity, not zeros; 64 bytes are its 16 floats.
    EXPECT_EQ(std::memcmp(matrix.value, Matrix4x4f::identity.GetPtr(), 64), 0);

    BuiltinShaderParamValues builtins;
    builtins.vectors[kBuiltinVectorProjectionParams] = Vector4f(5, 6, 7, 8);
    found = LookupVector(&material, &global, &builtins, Name("_ProjectionParams"));
    EXPECT_EQ(found.source, kShaderValueBuiltin);
    EXPECT_EQ(static_cast<const Vector4f*>(found.value)->y, 6.0f);
    found = LookupFloat(&material, &global, &builtins, Name("_ProjectionParams"));
    EXPECT_EQ(*static_cast<const float*>(found.value), 5.0f) << "the first component";

    EXPECT_EQ(LookupBuffer(&material, &global, Name("_NoBuffer")).source, kShaderValueDefault)
        << "a zero handle is no buffer";
    found = LookupBuffer(&material, &global, Name("_Buffer"));
    EXPECT_EQ(found.source, kShaderValueFromGlobal);
    intptr_t handle;
    // The result is an untyped pointer into the sheet's bytes; memcpy reads the handle without
    // relying on its alignment.
    std::memcpy(&handle, found.value, sizeof(handle));
    EXPECT_EQ(handle, 9);
}

TEST_F(ShaderPropertySheetTest, TextureDimensionsMustMatchTheProperty)
{
    ShaderPropertySheet sheet;
    // A texture property first created by this call accepts other dimensions later, unlike one
    // declared through AddTextureProperty.
    sheet.SetTextureEnv(Name("_AnyTex"), 5, 4);
    LogCapture log;
    sheet.SetTextureEnv(Name("_AnyTex"), 6, 3); // declared "any"
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(sheet.GetTexture(0).textureID, 6);
    EXPECT_EQ(sheet.GetTexture(0).assignedDimension, 3);
    // -1 marks a scale and offset companion that has not been resolved for this texture.
    EXPECT_EQ(sheet.GetTexture(0).stIndex, -1);
}

TEST_F(ShaderPropertySheetTest, ACubemapInA2DPropertyIsLoggedAndKept)
{
    ShaderPropertySheet sheet;
    // Declaring the property with dimension 2 is what makes the later assignment of dimension 4, a
    // cubemap, a mismatch.
    sheet.AddTextureProperty(Name("_MainTex"), 2, Name("white"));
    {
        LogCapture log;
        sheet.SetTextureEnv(Name("_MainTex"), 5, 4);
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0].message,
                  "Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match");
        EXPECT_EQ(log.Count(kLogTypeError), 1u);
    }
    const int32_t index = sheet.FindPropertyIndex(Name("_MainTex"), kShaderPropTexture);
    EXPECT_EQ(sheet.GetTexture(index).textureID, 5) << "the assignment stays";
    EXPECT_EQ(sheet.GetTexture(index).assignedDimension, 4);
    LogCapture log;
    sheet.SetTextureEnv(Name("_MainTex"), 0, 0); // no texture fits every property
    sheet.SetTextureEnv(Name("_MainTex"), 6, 2);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(ShaderPropertySheetTest, ScaleOffsetCompanionsAreMadeOnceAndSnapNearIdentity)
{
    ShaderPropertySheet sheet;
    sheet.SetTextureEnv(Name("_MainTex"), 3, 2);
    const int32_t texture = sheet.FindPropertyIndex(Name("_MainTex"), kShaderPropTexture);
    EXPECT_EQ(sheet.GetTextureCompanionIndex(texture, kTextureCompanionST), -1);

    // The inputs are off by at most about 0.0000005, and the sheet stores exactly (1, 1, 0, 0), as
    // the exact comparisons below require.
    sheet.SetTextureScaleOffset(Name("_MainTex"), Vector2f(1.0000005f, 0.9999995f), Vector2f(0.0000004f, 0));
    const int32_t st = sheet.FindPropertyIndex(Name("_MainTex_ST"), kShaderPropVector);
    ASSERT_GE(st, 0);
    // The new vector went in front of the textures.
    EXPECT_EQ(sheet.GetTextureCompanionIndex(sheet.FindPropertyIndex(Name("_MainTex"), kShaderPropTexture),
                                             kTextureCompanionST),
              st);
    EXPECT_NE(sheet.GetDescriptor(st) & ShaderPropertySheet::kTextureCompanionBit, 0u);
    Vector4f value = sheet.GetVector(st);
    EXPECT_EQ(value.x, 1.0f);
    EXPECT_EQ(value.y, 1.0f);
    EXPECT_EQ(value.z, 0.0f);
    EXPECT_EQ(value.w, 0.0f);

    const int32_t count = sheet.GetPropertyCount();
    // The vector packs scale in x and y and offset in z and w. These values are too far from the
    // identity to snap, so 1.5 and 0.25 arrive unchanged.
    sheet.SetTextureScaleOffset(Name("_MainTex"), Vector2f(1.5f, 1), Vector2f(0.25f, 0));
    EXPECT_EQ(sheet.GetPropertyCount(), count) << "the companion is reused";
    value = sheet.GetVector(st);
    EXPECT_EQ(value.x, 1.5f);
    EXPECT_EQ(value.z, 0.25f);

    // Floats added in front keep the companion reachable.
    sheet.SetFloat(Name("_Cutoff"), 0.5f);
    // The float takes index 0, which moves the companion from 0 to 1 and the texture from 1 to 2.
    // The link between them has to follow that shift.
    const int32_t textureNow = sheet.FindPropertyIndex(Name("_MainTex"), kShaderPropTexture);
    EXPECT_EQ(sheet.GetTextureCompanionIndex(textureNow, kTextureCompanionST),
              sheet.FindPropertyIndex(Name("_MainTex_ST"), kShaderPropVector));
    sheet.SetTextureScaleOffsetComponent(Name("_MainTex"), 3, 0.75f);
    EXPECT_EQ(sheet.GetVector(sheet.FindPropertyIndex(Name("_MainTex_ST"), kShaderPropVector)).w, 0.75f);

    // A vector of the companion's name that exists already is taken over.
    ShaderPropertySheet other;
    other.SetVector(Name("_BumpMap_ST"), Vector4f(2, 2, 0, 0));
    // This sheet has no _BumpMap texture yet, so the call creates one and links the existing
    // vector. The old (2, 2, 0, 0) is not kept: component 0 is set on the default, giving x = 3
    // and y = 1.
    other.SetTextureScaleOffsetComponent(Name("_BumpMap"), 0, 3.0f);
    const int32_t bumpST = other.FindPropertyIndex(Name("_BumpMap_ST"), kShaderPropVector);
    EXPECT_NE(other.GetDescriptor(bumpST) & ShaderPropertySheet::kTextureCompanionBit, 0u);
    EXPECT_EQ(other.GetVector(bumpST).x, 3.0f);
    EXPECT_EQ(other.GetVector(bumpST).y, 1.0f) << "an unresolved companion starts from (1, 1, 0, 0)";
    // The two entries are the texture and the vector; no second _BumpMap_ST was added.
    EXPECT_EQ(other.GetPropertyCount(), 2);
}

TEST_F(ShaderPropertySheetTest, TexturesByIdAndCopiesCarryTheirCompanions)
{
    ShaderPropertySheet sheet;
    sheet.SetTextureByID(Name("_Shadow"), 9, 256, 128, 1.0f / 256, 1.0f / 128);
    const int32_t index = sheet.FindPropertyIndex(Name("_Shadow"), kShaderPropTexture);
    // The texel size companion holds (1 / width, 1 / height, width, height), here with 256 and 128
    // in z and w.
    const int32_t texel = sheet.GetTextureCompanionIndex(index, kTextureCompanionTexelSize);
    ASSERT_GE(texel, 0);
    EXPECT_EQ(sheet.GetVector(texel).z, 256.0f);
    EXPECT_EQ(sheet.GetVector(texel).w, 128.0f);
    EXPECT_EQ(sheet.GetVector(sheet.GetTextureCompanionIndex(index, kTextureCompanionHDR)).x, 1.0f);
    EXPECT_EQ(sheet.GetTexture(index).assignedDimension, 2);
    sheet.SetTextureByID(Name("_Shadow"), 0, 256, 128, 0.5f, 0.5f);
    EXPECT_EQ(sheet.GetTexture(index).assignedDimension, 0) << "id 0 is no texture";
    // With id 0 the size arguments are not taken over: x reads 1, not the 0.5 passed. The indices
    // from above still hold, because this call adds no entry.
    EXPECT_EQ(sheet.GetVector(texel).x, 1.0f);

    sheet.SetTextureByID(Name("_Shadow"), 9, 256, 128, 1.0f / 256, 1.0f / 128);
    ShaderPropertySheet copy;
    // This float shifts the entries of the target sheet, so companion indices taken over unchanged
    // from the source would point at the wrong entries.
    copy.SetFloat(Name("_First"), 1.0f);
    copy.CopyTextureFrom(sheet, Name("_Shadow"));
    const int32_t copied = copy.FindPropertyIndex(Name("_Shadow"), kShaderPropTexture);
    ASSERT_GE(copied, 0);
    EXPECT_EQ(copy.GetTexture(copied).textureID, 9);
    EXPECT_EQ(copy.GetTextureCompanionIndex(copied, kTextureCompanionST), -1) << "never resolved there";
    const int32_t copiedTexel = copy.GetTextureCompanionIndex(copied, kTextureCompanionTexelSize);
    ASSERT_GE(copiedTexel, 0);
    EXPECT_EQ(copy.GetVector(copiedTexel).z, 256.0f);
    EXPECT_NE(copy.GetDescriptor(copiedTexel) & ShaderPropertySheet::kTextureCompanionBit, 0u);
}

namespace
{
// Adding the dimension to 1000 lets a test read from the returned id which dimension was asked
// for.
int32_t DefaultTextureForTests(int32_t dimension)
{
    return 1000 + dimension;
}
} // namespace

TEST_F(ShaderPropertySheetTest, TextureLookupsFallBackToTheDefaultTextureOrTheDevicesDefault)
{
    ScopedEngineService<int32_t (*)(int32_t)> defaults(&EngineServices::defaultTextureID,
                                                       &DefaultTextureForTests);
    BuiltinShaderParamValues builtins;
    const int32_t white = Name("white");
    // The index of a builtin name carries tag bits, which must be masked off before it can address
    // the table. Slot 0 holds the texture id and slot 1 its dimension.
    builtins.textures[uint32_t(white) & ~kBuiltinTagMask].values[0] = 77; // the white texture
    builtins.textures[uint32_t(white) & ~kBuiltinTagMask].values[1] = 2;

    ShaderPropertySheet material, global;
    // Both properties are declared but have no texture assigned: _MainTex names white as its
    // default, _Detail has none.
    material.AddTextureProperty(Name("_MainTex"), 2, white);
    material.AddTextureProperty(Name("_Detail"), 2, -1);
    ShaderTextureLookup found = LookupTexture(&material, &global, &builtins, Name("_MainTex"), 2);
    EXPECT_EQ(found.source, kShaderValueBuiltin);
    EXPECT_EQ(found.textureID, 77);
    found = LookupTexture(&material, &global, &builtins, Name("_Detail"), 2);
    EXPECT_EQ(found.source, kShaderValueDefault);
    EXPECT_EQ(found.textureID, 1002);
    // White has dimension 2 and the draw wants 4, so the lookup goes on to the service, which
    // answers 1000 + 4.
    found = LookupTexture(&material, &global, &builtins, Name("_MainTex"), 4);
    EXPECT_EQ(found.source, kShaderValueDefault) << "white is no cubemap";
    EXPECT_EQ(found.textureID, 1004);

    // A material property without a texture does not hide a global one: the global sheet is asked
    // before the fallbacks.
    global.SetTextureEnv(Name("_Detail"), 12, 2);
    found = LookupTexture(&material, &global, &builtins, Name("_Detail"), 2);
    EXPECT_EQ(found.source, kShaderValueFromGlobal);
    EXPECT_EQ(found.textureID, 12);
    material.SetTextureEnv(Name("_Detail"), 13, 2);
    // The draw asks for dimension 1, yet the assigned texture of dimension 2 is returned: the
    // material's own texture is not filtered by dimension here.
    EXPECT_EQ(LookupTexture(&material, &global, &builtins, Name("_Detail"), 1).textureID, 13);
    EXPECT_EQ(LookupTexture(&material, &global, &builtins, white, 2).textureID, 77);
    EXPECT_EQ(LookupTexture(&material, &global, &builtins, -1, 2).source, kShaderValueUnsetName);
}
