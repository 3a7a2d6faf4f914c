/*
 * Checks how a pass shares one table of names among its programs and how whole shaders stream.
 * Packing walks the sub-programs, gives each new name the next number and stores those numbers in
 * parameters and keyword lists; unpacking goes the other way and restores names and keyword sets.
 * Writing a pass packs it first and reading one unpacks it, so the tests compare indices after a
 * write and names after a read. MakePass supplies a pass whose names overlap between variants,
 * buffers and keywords, and some tests patch the written bytes to reach cases the writer does not
 * produce.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "TestSupport/TestRuntime.h"
#include "TestSupport/TransferRoundTrip.h"

namespace
{
class SerializedShaderTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }

    // Builds one variant with four-component vectors placed 16 apart: the first name gets 0, the
    // second 16. Keywords go into the set only; m_KeywordIndices stays empty until the pass is
    // packed.
    static SerializedSubProgram Variant(std::initializer_list<const char*> vectors,
                                        std::initializer_list<const char*> keywords)
    {
        SerializedSubProgram program;
        int32_t index = 0;
        for (const char* name : vectors)
            program.AddVectorParam(name, 16 * index++, 0, 0, 4);
        for (const char* keyword : keywords)
            program.m_KeywordSet.Enable(ShaderKeyword::Create(keyword));
        return program;
    }

    // The order of the Add calls matters. Vectors from Variant come before the constant buffer and
    // belong to the sub-program, while the matrix and _Tint come after it and land inside
    // VexelPerDraw.
    static SerializedPass MakePass()
    {
        SerializedPass pass;
        pass.m_Name = "FORWARD";
        // One bit per program slot. Names are resolved on reading just for slots whose bit is set,
        // so a program added without its bit would come back nameless.
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        SerializedSubProgram vertex = Variant({"_Color", "_MainTex_ST"}, {"FOG_LINEAR"});
        vertex.AddTextureParam("_MainTex", 0, -1, 2);
        vertex.AddConstantBuffer("VexelPerDraw", 128);
        vertex.AddMatrixParam("vexel_ObjectToWorld", 0, 0, 0, 4);
        vertex.AddVectorParam("_Tint", 64, 0, 0, 4);
        // Uses the buffer's own name, so packing must find the existing entry instead of adding
        // another.
        vertex.AddConstantBufferBinding("VexelPerDraw", 0);
        vertex.AddBufferParam("_Instances", 1);
        vertex.AddUAVParam("_Out", 2, 3);
        pass.GetProgram(kProgramSlotVertex).m_SubPrograms.push_back(vertex);
        pass.GetProgram(kProgramSlotVertex).m_SubPrograms.push_back(Variant({"_Color"}, {"FOG_EXP"}));
        // FOG_LINEAR is both a vector name and a keyword here, which makes the two kinds of name
        // meet in one table.
        pass.GetProgram(kProgramSlotFragment)
            .m_SubPrograms.push_back(Variant({"_Color", "FOG_LINEAR"}, {"FOG_LINEAR"}));
        pass.m_State.m_Name = "FORWARD";
        pass.m_Tags.tags[kShaderTagLightMode] = ShaderTagID::Create("ForwardBase").id;
        return pass;
    }
};
} // namespace

TEST_F(SerializedShaderTest, PackingNumbersNamesInTheOrderFirstMet)
{
    SerializedPass pass = MakePass();
    pass.PackNameIndices();
    const SerializedSubProgram& vertex = pass.GetProgram(kProgramSlotVertex).m_SubPrograms[0];
    // vectors, matrices, textures, UAVs, buffer names, buffer members, bindings, buffers, keywords
    EXPECT_EQ(vertex.m_VectorParams[0].m_NameIndex, 0);
    EXPECT_EQ(vertex.m_VectorParams[1].m_NameIndex, 1);
    EXPECT_EQ(vertex.m_TextureParams[0].m_NameIndex, 2);
    EXPECT_EQ(vertex.m_UAVParams[0].m_NameIndex, 3);
    EXPECT_EQ(vertex.m_ConstantBuffers[0].m_NameIndex, 4);
    // Inside a buffer vectors are numbered before matrices, so _Tint gets 5 and the matrix 6
    // although MakePass adds the matrix first.
    EXPECT_EQ(vertex.m_ConstantBuffers[0].m_VectorParams[0].m_NameIndex, 5);
    EXPECT_EQ(vertex.m_ConstantBuffers[0].m_MatrixParams[0].m_NameIndex, 6);
    EXPECT_EQ(vertex.m_ConstantBufferBindings[0].m_NameIndex, 4) << "the buffer's name is known";
    EXPECT_EQ(vertex.m_BufferParams[0].m_NameIndex, 7);
    ASSERT_EQ(vertex.m_KeywordIndices.size(), 1u);
    EXPECT_EQ(vertex.m_KeywordIndices[0], 8);

    // Two variants using _Color share its index; a keyword and a parameter of one name share one entry.
    const SerializedSubProgram& second = pass.GetProgram(kProgramSlotVertex).m_SubPrograms[1];
    EXPECT_EQ(second.m_VectorParams[0].m_NameIndex, 0);
    EXPECT_EQ(second.m_KeywordIndices[0], 9) << "FOG_EXP";
    const SerializedSubProgram& fragment = pass.GetProgram(kProgramSlotFragment).m_SubPrograms[0];
    EXPECT_EQ(fragment.m_VectorParams[1].m_NameIndex, 8);
    EXPECT_EQ(fragment.m_KeywordIndices[0], 8);
    // Numbers 0 to 8 come from the first vertex variant and 9 is FOG_EXP. The fragment program
    // adds nothing, as both of its names are already known.
    EXPECT_EQ(pass.m_NameIndices.size(), 10u);
    EXPECT_EQ(pass.m_NameIndices[EngineString("_Color")], 0);

    // Writing renumbers: another first-use order gives other indices for the same names.
    SerializedPass other = MakePass();
    // Swapping the first two vector names changes which is met first, so _MainTex_ST takes 0 and
    // _Color takes 1.
    std::swap(other.GetProgram(kProgramSlotVertex).m_SubPrograms[0].m_VectorParams[0].m_Name,
              other.GetProgram(kProgramSlotVertex).m_SubPrograms[0].m_VectorParams[1].m_Name);
    // An entry no parameter uses, with a number well past the others, shows whether old contents
    // survive a write.
    other.m_NameIndices[EngineString("stale")] = 40;
    TransferTest::WriteToBytes(other);
    EXPECT_EQ(other.m_NameIndices[EngineString("_MainTex_ST")], 0);
    EXPECT_EQ(other.m_NameIndices[EngineString("_Color")], 1);
    EXPECT_EQ(other.m_NameIndices.count(EngineString("stale")), 0u) << "the table is rebuilt";
}

TEST_F(SerializedShaderTest, ReadingResolvesNamesAndKeywordsOfThePresentProgramsOnly)
{
    SerializedPass pass = MakePass();
    pass.m_ProgramMask |= 1u << kProgramSlotGeometry;
    pass.GetProgram(kProgramSlotGeometry).m_SubPrograms.push_back(Variant({"_Wind"}, {"SPOT"}));
    // This write also packs the pass. The offset below measures pass.m_NameIndices, so it is right
    // only after this call has filled the table.
    const dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(pass);
    // The stored mask follows the name table, the pass type and the state.
    const size_t maskAt = TransferTest::WriteToBytes(pass.m_NameIndices).size() + 4 +
                          TransferTest::WriteToBytes(pass.m_State).size();
    uint32_t storedMask;
    std::memcpy(&storedMask, bytes.data() + maskAt, 4);
    // Vertex, fragment and geometry give bits 1 to 3, or 0x0E. Finding that value also confirms
    // that the computed offset points at the mask.
    ASSERT_EQ(storedMask, 0x0Eu);

    // The first round leaves the mask as written; the second, 0x06, drops the geometry bit and
    // changes nothing else in the bytes.
    for (const uint32_t mask : {0x0Eu, 0x06u})
    {
        dynamic_array<uint8_t> stored = bytes;
        std::memcpy(stored.data() + maskAt, &mask, 4);
        SerializedPass read;
        TransferTest::ReadFromBytes(read, stored, false);
        const SerializedSubProgram& vertex = read.GetProgram(kProgramSlotVertex).m_SubPrograms[0];
        EXPECT_STREQ(vertex.m_VectorParams[0].m_Name.c_str(), "_Color");
        EXPECT_STREQ(vertex.m_ConstantBuffers[0].m_MatrixParams[0].m_Name.c_str(), "vexel_ObjectToWorld");
        EXPECT_STREQ(vertex.m_BufferParams[0].m_Name.c_str(), "_Instances");
        EXPECT_STREQ(vertex.m_KeywordSet.ToString().c_str(), "FOG_LINEAR");
        EXPECT_STREQ(read.GetProgram(kProgramSlotFragment).m_SubPrograms[0].m_VectorParams[1].m_Name.c_str(),
                     "FOG_LINEAR");
        // The geometry sub-program is stored whatever the mask says, so it can be indexed in both
        // rounds. The mask decides whether its names and keywords are resolved.
        const SerializedSubProgram& geometry = read.GetProgram(kProgramSlotGeometry).m_SubPrograms[0];
        if (mask == 0x0Eu)
        {
            EXPECT_STREQ(geometry.m_VectorParams[0].m_Name.c_str(), "_Wind");
            EXPECT_STREQ(geometry.m_KeywordSet.ToString().c_str(), "SPOT");
        }
        else
        {
            EXPECT_STREQ(geometry.m_VectorParams[0].m_Name.c_str(), "") << "a program outside the mask";
            EXPECT_TRUE(geometry.m_KeywordSet.IsEmpty());
        }
    }
}

TEST_F(SerializedShaderTest, IndicesTheTableLacksAreSkippedOnReading)
{
    SerializedPass pass;
    pass.m_ProgramMask = 1u << kProgramSlotVertex;
    // The reference stays usable through UnpackNameIndices because nothing more is added to this
    // list.
    SerializedSubProgram& variant = pass.GetProgram(kProgramSlotVertex).m_SubPrograms.emplace_back();
    variant.AddVectorParam("", 0, 0, 0, 4);
    variant.AddVectorParam("", 16, 0, 0, 4);
    variant.AddVectorParam("kept", 32, 0, 0, 4);
    // The three vectors cover the three cases: the first keeps the default index -1, the second
    // has 0, which the table knows, and the third has 5, which it lacks.
    variant.m_VectorParams[1].m_NameIndex = 0;
    variant.m_VectorParams[2].m_NameIndex = 5;
    variant.m_KeywordIndices.push_back(1);
    variant.m_KeywordIndices.push_back(7);
    // Unpacking rebuilds the set from the indices, so a keyword enabled beforehand must be gone
    // afterwards. Index 1 turns into SHADOWS_CUBE and index 7 adds nothing.
    variant.m_KeywordSet.Enable(kKeywordSpot);
    pass.m_NameIndices[EngineString("_Color")] = 0;
    pass.m_NameIndices[EngineString("SHADOWS_CUBE")] = 1;
    pass.UnpackNameIndices();
    EXPECT_STREQ(variant.m_VectorParams[0].m_Name.c_str(), "") << "index -1";
    EXPECT_STREQ(variant.m_VectorParams[1].m_Name.c_str(), "_Color");
    EXPECT_STREQ(variant.m_VectorParams[2].m_Name.c_str(), "kept") << "an index the table lacks";
    EXPECT_STREQ(variant.m_KeywordSet.ToString().c_str(), "SHADOWS_CUBE") << "7 has no name; SPOT is cleared";
}

TEST_F(SerializedShaderTest, ARepeatedNameTableKeyKeepsItsFirstIndex)
{
    SerializedPass pass;
    // An empty pass begins with a name count of 0 in 4 bytes; what follows those bytes is reused
    // behind the hand-made table.
    dynamic_array<uint8_t> bytes = TransferTest::WriteToBytes(pass);
    // The stored table: two entries "_MainTex" -> 3 and "_MainTex" -> 4.
    dynamic_array<uint8_t> table(kMemTest);
    auto word = [&](uint32_t value)
    {
        const size_t at = table.size();
        table.resize_uninitialized(at + 4);
        std::memcpy(table.data() + at, &value, 4);
    };
    // The entry count, followed for each entry by the name length, the characters and the index.
    word(2);
    for (uint32_t index : {3u, 4u})
    {
        // Eight characters fill two whole words, so no padding follows the name. The table takes 4
        // + 2 * 16 = 36 bytes.
        word(8);
        for (char c : std::string("_MainTex"))
            table.push_back(uint8_t(c));
        word(index);
    }
    dynamic_array<uint8_t> stored(kMemTest);
    stored.assign(table.begin(), table.end());
    // Starts at 4 to skip the empty table's count, which the new table replaces.
    for (size_t i = 4; i < bytes.size(); ++i)
        stored.push_back(bytes[i]);
    SerializedPass read;
    bool outOfBounds = true;
    // Consuming the full length shows that the second entry is read past even though it is
    // dropped; otherwise the fields after the table would be read from the wrong place.
    EXPECT_EQ(TransferTest::ReadFromBytes(read, stored, false, &outOfBounds), stored.size());
    EXPECT_FALSE(outOfBounds);
    ASSERT_EQ(read.m_NameIndices.size(), 1u);
    EXPECT_EQ(read.m_NameIndices.begin()->second, 3);
}

TEST_F(SerializedShaderTest, PropertiesStartWithTextureDimensionOne)
{
    // The dimension is the one default here that is not zero, so zeroed memory alone would not
    // give a correct property.
    const SerializedProperty property;
    EXPECT_EQ(property.m_DefTexture.m_TexDim, 1);
    for (float value : property.m_DefValue)
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(property.m_Type, 0);
    EXPECT_EQ(property.m_Flags, 0u);
}

TEST_F(SerializedShaderTest, AWholeShaderRoundTrips)
{
    SerializedShader shader;
    shader.m_Name = "Skarrow/Lit";
    shader.m_FallbackName = "Skarrow/Unlit";
    shader.m_CustomEditorName = "LitEditor";
    shader.m_DisableNoSubshadersMessage = true;
    // The reference is used up before the next emplace_back, which may move the list's elements.
    SerializedProperty& color = shader.m_PropInfo.m_Props.emplace_back();
    color.m_Name = "_Color";
    color.m_Description = "Main Color";
    color.m_Attributes.push_back(EngineString("HDR"));
    color.m_Type = 0;
    color.m_DefValue[0] = color.m_DefValue[3] = 1;
    SerializedProperty& texture = shader.m_PropInfo.m_Props.emplace_back();
    texture.m_Name = "_MainTex";
    texture.m_Type = 4;
    texture.m_DefTexture.m_DefaultName = "white";
    texture.m_DefTexture.m_TexDim = 2;
    SerializedSubShader& subShader = shader.m_SubShaders.emplace_back();
    subShader.m_LOD = 200;
    subShader.m_Tags.tags[kShaderTagQueue] = ShaderTagID::Create("Geometry").id;
    subShader.m_Passes.push_back(MakePass());
    // An empty pass next to a full one checks that a pass with no programs, just a used pass name,
    // streams as well.
    subShader.m_Passes.push_back(SerializedPass());
    subShader.m_Passes.back().m_UseName = "SKARROW/UNLIT/BASE";
    shader.m_Dependencies.push_back(
        SerializedShaderDependency{EngineString("ShadowPass"), EngineString("Skarrow/Shadow")});
    // The writer numbers the name tables: compare with the numbered form.
    subShader.m_Passes[0].PackNameIndices();
    // The second pass needs no packing by hand, since it has no programs and its table stays
    // empty. Without the numbering of the first, the original would hold -1 where the copy read
    // back holds real indices.
    EXPECT_TRUE(TransferRoundTrips(shader));
}
