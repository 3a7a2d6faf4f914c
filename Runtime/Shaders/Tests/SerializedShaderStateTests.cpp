/*
 * Checks how a shader state starts out, how it streams to bytes, and what a read changes in an
 * object that already holds values. Two small structs write a shorter field list under the real
 * type's name; ReadConverting hands their type tree and bytes to a real state, so a test sees
 * which fields are filled and which stay as they were. Other tests look at the bytes themselves,
 * where property names and tags are stored as text rather than as ids. The fixture runs the test
 * engine around each test, and the tag map test restarts it midway to read with a fresh tag
 * registry.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/PropertyNameTransfer.h"
#include "Runtime/Shaders/SerializedShaderState.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
class SerializedShaderStateTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
};

// A state stored with version 1: one blend state's values directly under the state.
struct VersionOneState
{
    EngineString m_Name{"Old"};
    SerializedShaderFloatValue srcBlend{5.0f};
    SerializedShaderFloatValue destBlend{10.0f};
    SerializedShaderFloatValue zTest{4.0f};
    // Returns the real type's name, so the generated tree describes an older SerializedShaderState
    // and not an unrelated type.
    static const char* GetTypeString() { return "SerializedShaderState"; }
    // Makes no SetVersion call, unlike StateWithoutTags, and writes the blend values with no
    // rtBlend level around them.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(srcBlend, "srcBlend");
        transfer.Transfer(destBlend, "destBlend");
        transfer.Transfer(zTest, "zTest");
    }
};

// A state without its tag map.
struct StateWithoutTags
{
    EngineString m_Name{"NoTags"};
    int32_t m_LOD = 300;
    static const char* GetTypeString() { return "SerializedShaderState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Version 2 sets this data apart from the version 1 layout above, so the test covers
        // plainly missing fields and not the conversion of old blend values.
        transfer.SetVersion(2);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_LOD, "m_LOD");
    }
};

// Builds the type tree and the bytes from the same stored object, so the two agree, then reads
// them into value. The caller can fill value beforehand to find out which fields the read leaves
// alone.
template <class Stored, class T> void ReadConverting(Stored& stored, T& value)
{
    TypeTree tree(kMemTest);
    TransferTest::GenerateTypeTree(stored, tree);
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(stored);
    // Starts as true so that the check below passes only if the reader itself reports false.
    bool outOfBounds = true;
    TransferTest::ReadConvertingFromBytes(value, tree, bytes, 0, &outOfBounds);
    EXPECT_FALSE(outOfBounds);
}

// The two arrays run in parallel: factors one and zero for colour and for alpha, both blend
// operations 0, and colMask 15, which is four set bits. A name index of -1 means that no property
// drives the value. A new entry has to go into both arrays and into the loop count.
void ExpectBlendDefaults(const SerializedShaderRTBlendState& blend, const char* what)
{
    const SerializedShaderFloatValue* values[] = {
        &blend.srcBlend, &blend.destBlend,    &blend.srcBlendAlpha, &blend.destBlendAlpha,
        &blend.blendOp,  &blend.blendOpAlpha, &blend.colMask};
    const float expected[] = {1, 0, 1, 0, 0, 0, 15};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(values[i]->val, expected[i]) << what << " value " << i;
        EXPECT_EQ(values[i]->name.index, -1) << what << " value " << i;
    }
}
} // namespace

TEST_F(SerializedShaderStateTest, AFreshStateBlendsOneZeroInAllEightTargets)
{
    const SerializedShaderState state;
    for (int i = 0; i < SerializedShaderState::kRenderTargetCount; ++i)
        ExpectBlendDefaults(state.rtBlend[i], ("target " + std::to_string(i)).c_str());
    EXPECT_FALSE(state.rtSeparateBlend);
    // A sample of fields from the different groups, including one value from each of two stencil
    // operations and one fog colour component; zero and no property name are expected in each.
    const SerializedShaderFloatValue* values[] = {
        &state.zTest,       &state.zWrite,      &state.culling,        &state.offsetFactor,
        &state.offsetUnits, &state.alphaToMask, &state.stencilOp.comp, &state.stencilOpBack.pass,
        &state.stencilRef,  &state.fogDensity,  &state.fogColor.w};
    for (const SerializedShaderFloatValue* value : values)
    {
        EXPECT_EQ(value->val, 0.0f);
        EXPECT_EQ(value->name.index, -1);
    }
    // The fog colour has a name of its own beside its components, so it is checked apart from
    // them.
    EXPECT_EQ(state.fogColor.name.index, -1);
    EXPECT_TRUE(state.m_Tags.tags.empty());
}

TEST_F(SerializedShaderStateTest, AVersionOneStateFillsTargetZeroOnly)
{
    VersionOneState old;
    SerializedShaderState state;
    // Both values differ from the defaults on purpose: the separate blend flag must be cleared by
    // the read, while colMask 7 must survive it. With default values neither effect would show.
    state.rtSeparateBlend = true;
    state.rtBlend[0].colMask.val = 7;
    ReadConverting(old, state);
    EXPECT_STREQ(state.m_Name.c_str(), "Old");
    EXPECT_EQ(state.rtBlend[0].srcBlend.val, 5.0f);
    EXPECT_EQ(state.rtBlend[0].destBlend.val, 10.0f);
    // The old layout has no alpha factors, so this is still the 1 that a fresh state holds.
    EXPECT_EQ(state.rtBlend[0].srcBlendAlpha.val, 1.0f);
    EXPECT_EQ(state.rtBlend[0].colMask.val, 7.0f) << "a value the data lacks keeps its value";
    for (int i = 1; i < SerializedShaderState::kRenderTargetCount; ++i)
        ExpectBlendDefaults(state.rtBlend[i], ("target " + std::to_string(i)).c_str());
    EXPECT_FALSE(state.rtSeparateBlend);
    EXPECT_EQ(state.zTest.val, 4.0f);
}

TEST_F(SerializedShaderStateTest, PropertyNamesReadAndWriteByName)
{
    // A value without a property: the float, the length 9, "<noninit>" and 3 padding bytes.
    SerializedShaderFloatValue constant{2.0f};
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(constant);
    // 4 bytes of float, 4 of length, 9 characters and 3 of padding make 20. The assertion also
    // guards the raw offsets used below.
    ASSERT_EQ(bytes.size(), 20u);
    uint32_t length;
    std::memcpy(&length, bytes.data() + 4, 4);
    EXPECT_EQ(length, 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 8), 9), "<noninit>");

    SerializedShaderFloatValue read;
    // A name is set first, so the -1 below must come from the read and not from the default.
    read.name = FastPropertyName("_Old");
    TransferTest::ReadFromBytes(read, bytes, false);
    EXPECT_EQ(read.name.index, -1) << "\"<noninit>\" reads as -1";
    EXPECT_EQ(read.val, 2.0f);

    SerializedShaderFloatValue named{0.5f};
    named.name = FastPropertyName("_SrcBlend");
    const dynamic_array<uint8_t> namedBytes = TransferTest::WriteToBytes(named);
    SerializedShaderFloatValue namedRead;
    TransferTest::ReadFromBytes(namedRead, namedBytes, false);
    EXPECT_EQ(namedRead.name, FastPropertyName("_SrcBlend"));
    EXPECT_STREQ(namedRead.name.GetName(), "_SrcBlend");
    EXPECT_EQ(namedRead.val, 0.5f) << "the constant is kept beside the name";
}

TEST_F(SerializedShaderStateTest, TagMapsRegisterValuesFirstAndWriteInKeyOrder)
{
    // Registered in this order, the ids run against the names' byte order.
    SerializedTagMap map;
    const int32_t zebra = ShaderTagID::Create("Zebra").id;
    const int32_t apple = ShaderTagID::Create("Apple").id;
    map.tags[zebra] = ShaderTagID::Create("One").id;
    map.tags[apple] = ShaderTagID::Create("Two").id;
    // The ids are integers in registration order, so a writer that followed the map's own integer
    // keys would put Zebra first.
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(map);
    const std::string text(bytes.begin(), bytes.end());
    ASSERT_NE(text.find("Apple"), std::string::npos);
    EXPECT_LT(text.find("Apple"), text.find("Zebra")) << "keys in byte order";

    // Key and value both new: the value is registered first.
    SerializedTagMap fresh;
    fresh.tags[ShaderTagID::Create("RenderType").id] = ShaderTagID::Create("Opaque").id;
    const dynamic_array<uint8_t> freshBytes = TransferTest::WriteToBytes(fresh);
    // The bytes hold names, so they outlive the registry. After the restart neither tag has been
    // created by the test, and the read has to register both; without it the old ids would be
    // found again and the order of registration would not show.
    StopTestEngine();
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
    SerializedTagMap read;
    TransferTest::ReadFromBytes(read, freshBytes, false);
    ASSERT_EQ(read.tags.size(), 1u);
    const int32_t key = read.tags.begin()->first;
    const int32_t value = read.tags.begin()->second;
    EXPECT_STREQ(ShaderTagID::GetName(key), "RenderType");
    EXPECT_STREQ(ShaderTagID::GetName(value), "Opaque");
    // Ids are handed out in sequence: if Opaque gets n, RenderType gets n + 1. Registering the key
    // first would turn this round.
    EXPECT_EQ(value + 1, key);

    // An id the registry does not know is written as "<unknown tag>".
    SerializedTagMap unknown;
    unknown.tags[9999] = kShaderTagTrue;
    const dynamic_array<uint8_t> unknownBytes = TransferTest::WriteToBytes(unknown);
    EXPECT_NE(std::string(unknownBytes.begin(), unknownBytes.end()).find("<unknown tag>"), std::string::npos);
}

TEST_F(SerializedShaderStateTest, AConvertingReadWithoutTagsKeepsTheMap)
{
    StateWithoutTags stored;
    SerializedShaderState state;
    // StateWithoutTags writes no tag map, so this entry has to be there unchanged after the read.
    state.m_Tags.tags[kShaderTagQueue] = ShaderTagID::Create("Transparent").id;
    ReadConverting(stored, state);
    EXPECT_STREQ(state.m_Name.c_str(), "NoTags");
    EXPECT_EQ(state.m_LOD, 300);
    // Checked before the lookup below, because operator[] on a map inserts a missing key and would
    // change the size.
    ASSERT_EQ(state.m_Tags.tags.size(), 1u);
    EXPECT_EQ(state.m_Tags.tags[kShaderTagQueue], ShaderTagID::Create("Transparent").id);
}

TEST_F(SerializedShaderStateTest, AFilledStateRoundTrips)
{
    // Touches one field of each kind: a target other than 0, values with a constant, values with a
    // property name, plain integers, a flag and a tag. A field left out of the transfer would go
    // unnoticed if it held its default.
    SerializedShaderState state;
    state.m_Name = "Lit";
    state.rtSeparateBlend = true;
    state.rtBlend[3].srcBlend.val = 5;
    state.rtBlend[3].destBlend.name = FastPropertyName("_DstBlend");
    state.zWrite.name = FastPropertyName("_ZWrite");
    state.culling.val = 2;
    state.stencilOpFront.comp.val = 8;
    state.fogColor.y.val = 0.25f;
    state.fogColor.name = FastPropertyName("_FogColor");
    state.fogMode = 3;
    state.gpuProgramID = 77;
    state.m_Tags.tags[kShaderTagLightMode] = ShaderTagID::Create("ForwardBase").id;
    state.m_LOD = 200;
    state.lighting = true;
    EXPECT_TRUE(TransferRoundTrips(state));
    EXPECT_TRUE(TransferRoundTrips(SerializedShaderState()));
}
