// The fuzz targets' seeds of the shader readers are made by the writers here: with
// SKARROW_WRITE_SHADER_SEEDS set they are written to Fuzz/Seeds; every run checks that the stored
// seeds still read as they were made.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Runtime/Archives/Compression.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/SubProgramBlob.h"
#include "TestSupport/ObjectTransferTest.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// One file of seed data. The path starts with the name of the fuzz target's folder, and the bytes
// are the whole content of the file, any leading mode byte included.
struct Seed
{
    std::string path; // below Fuzz/Seeds
    std::vector<uint8_t> bytes;
};

// The prefix is taken by value and extended, so a mode byte can be put before a stream: a prefix
// of {0} and an n-byte stream give n + 1 bytes. Without a prefix the result is a plain copy.
std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes, std::vector<uint8_t> prefix = {})
{
    prefix.insert(prefix.end(), bytes.begin(), bytes.end());
    return prefix;
}

// Serializes one sub-program entry whose type, code and keyword vary while its bindings, buffer
// and texture stay fixed. A null keyword leaves the keyword list empty, which makes the variant
// without keywords.
dynamic_array<uint8_t> Entry(int32_t programType, const char* code, const char* keyword)
{
    SubProgramBlobEntry entry;
    entry.programType = programType;
    if (keyword != nullptr)
        entry.keywords.push_back(EngineString(keyword));
    // strlen leaves out the terminating zero, so the stored code is exactly the text.
    entry.code.assign(reinterpret_cast<const uint8_t*>(code),
                      reinterpret_cast<const uint8_t*>(code) + std::strlen(code));
    entry.sourceMap = 1;
    entry.bindings.push_back({0, 0});
    entry.bindings.push_back({3, 3});
    SubProgramBlobEntry::Buffer& buffer = entry.constantBuffers.emplace_back();
    buffer.name = "VexelPerMaterial";
    buffer.size = 32;
    buffer.members.emplace_back().name = "_Color";
    entry.AddTexture("_MainTex", 0, -1, 2);
    entry.AddConstantBufferBinding("VexelPerMaterial", 0);
    dynamic_array<uint8_t> bytes(kMemTest);
    WriteSubProgramBlob(entry, bytes);
    return bytes;
}

// The order of the entries is a contract with MakeShader: its variant with FOG_LINEAR points at
// blob index 0 and its variant without keywords at index 1. Swapping them here would pair each
// variant with the other's code.
dynamic_array<uint8_t> ProgramBlob()
{
    dynamic_array<dynamic_array<uint8_t>> entries(kMemTest);
    entries.push_back(Entry(4, "#version 300 es\n#ifdef VERTEX\nvoid main() {}\n#endif\n", "FOG_LINEAR"));
    entries.push_back(Entry(4, "#version 300 es\nvoid main() {}\n", nullptr));
    dynamic_array<uint8_t> blob(kMemTest);
    WriteProgramBlob(entries, blob);
    return blob;
}

// Compresses the program blob once and stores the same block for platforms 5 and 9. The four
// arrays run parallel, so index i in each of them describes one platform.
ShaderPackedPrograms Packed()
{
    ShaderPackedPrograms packed(kMemTest);
    const dynamic_array<uint8_t> blob = ProgramBlob();
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTest);
    dynamic_array<uint8_t> block(kMemTest);
    // The size goes in as the capacity of the block and comes back as the number of bytes written.
    // The block keeps its larger capacity, so the copy below must stop at size and not at the
    // block's end.
    uint32_t size = compressor->GetMaxCompressedSize(uint32_t(blob.size()));
    block.resize_uninitialized(size);
    compressor->Compress(blob.data(), uint32_t(blob.size()), block.data(), &size, 0);
    SK_DELETE(compressor, kMemTest);
    for (uint32_t platform : {5u, 9u})
    {
        packed.platforms.push_back(platform);
        // The offset is taken before the block is appended: 0 for platform 5, and size for
        // platform 9.
        packed.offsets.push_back(uint32_t(packed.compressedBlob.size()));
        packed.compressedLengths.push_back(size);
        packed.decompressedLengths.push_back(uint32_t(blob.size()));
        for (uint32_t i = 0; i < size; ++i)
            packed.compressedBlob.push_back(block[i]);
    }
    return packed;
}

// Builds a small shader with one pass and two vertex variants, plus the packed programs they refer
// to. The caller owns the result and has to release it with Object::DeleteObjectInternal, as Seeds
// does.
Shader* MakeShader()
{
    Shader* shader = static_cast<Shader*>(
        Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetName("Seed/Unlit");
    SerializedShader& parsed = shader->GetParsedForm();
    parsed.m_Name = "Seed/Unlit";
    SerializedProperty& property = parsed.m_PropInfo.m_Props.emplace_back();
    property.m_Name = "_MainTex";
    property.m_Type = 4;
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 1u << kProgramSlotVertex;
    pass.m_State.m_Tags.tags[kShaderTagLightMode] = ShaderTagID::Create("ForwardBase").id;
    SerializedSubProgram& variant = pass.GetProgram(kProgramSlotVertex).m_SubPrograms.emplace_back();
    variant.m_BlobIndex = 0;
    // The keyword and the texture parameter repeat what ProgramBlob's first entry was built with,
    // so the parsed form and the blob describe the same variant.
    variant.m_KeywordSet.Enable(ShaderKeyword::Create("FOG_LINEAR"));
    variant.AddTextureParam("_MainTex", 0, -1, 2);
    pass.GetProgram(kProgramSlotVertex).m_SubPrograms.emplace_back().m_BlobIndex = 1;
    shader->SetPackedPrograms(Packed());
    return shader;
}

// Builds the seeds in a fixed order; the test below picks the shader seed by its index 2, so a new
// seed belongs after it. The first byte of each ShaderReaderFuzzer seed is a mode: 0 for the
// stream as written, 1 for packed programs, 2 for the swapped stream.
std::vector<Seed> Seeds()
{
    std::vector<Seed> seeds;
    seeds.push_back({"SubProgramBlobFuzzer/entry-gles3", ToVector(Entry(4, "void main() {}", "SPOT"))});
    seeds.push_back({"SubProgramBlobFuzzer/program-blob", ToVector(ProgramBlob())});

    Shader* shader = MakeShader();
    const dynamic_array<uint8_t> stream = ObjectsTest::WriteObject(*shader);
    seeds.push_back({"ShaderReaderFuzzer/shader", ToVector(stream, {0})});
    TypeTree tree(kMemTest);
    // The tree has to come from the shader that wrote the stream, because the swap follows it to
    // find where each value begins and how wide it is.
    ObjectsTest::GenerateObjectTypeTree(*shader, tree);
    dynamic_array<uint8_t> swapped(kMemTest);
    std::string error;
    EXPECT_TRUE(TransferTest::SwapStreamByTypeTree(tree, stream, swapped, error)) << error;
    seeds.push_back({"ShaderReaderFuzzer/shader-swapped", ToVector(swapped, {2})});
    Object::DeleteObjectInternal(shader);

    // The packed-programs path: mode 1, the count, 16 bytes per platform, the blob.
    const ShaderPackedPrograms packed = Packed();
    std::vector<uint8_t> described = {1, uint8_t(packed.platforms.size())};
    // Appends the lowest byte first whatever the host's byte order, so the seed is the same on
    // every machine: 9 becomes 9, 0, 0, 0.
    auto word = [&](uint32_t value)
    {
        for (int b = 0; b < 4; ++b)
            described.push_back(uint8_t(value >> (8 * b)));
    };
    for (size_t i = 0; i < packed.platforms.size(); ++i)
    {
        word(packed.platforms[i]);
        word(packed.offsets[i]);
        word(packed.compressedLengths[i]);
        word(packed.decompressedLengths[i]);
    }
    // With two platforms the blob starts at byte 34: 2 bytes for mode and count, then 2 * 16 for
    // the descriptions. The offsets written above count from the start of the blob, not of the
    // seed.
    described.insert(described.end(), packed.compressedBlob.begin(), packed.compressedBlob.end());
    seeds.push_back({"ShaderReaderFuzzer/packed-programs", described});
    return seeds;
}

std::string SeedPath(const std::string& name)
{
    return std::string(SKARROW_FUZZ_SEEDS_DIR) + "/" + name;
}

class ShaderSeedTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
};
} // namespace

TEST_F(ShaderSeedTest, TheStoredSeedsAreTheWritersOutput)
{
    const std::vector<Seed> seeds = Seeds();
    // Only the presence of the variable counts, so even an empty value rewrites the files. The
    // comparison below still runs afterwards and then reads back what was just written.
    if (std::getenv("SKARROW_WRITE_SHADER_SEEDS") != nullptr)
        for (const Seed& seed : seeds)
        {
            const std::string path = SeedPath(seed.path);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            // The stream is a temporary that closes at the end of this statement, so the file is
            // complete before the loop below opens it.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        }
    for (const Seed& seed : seeds)
    {
        // A file that cannot be opened yields an empty vector, so an absent seed shows up as a
        // mismatch that names its path.
        std::ifstream file(SeedPath(seed.path), std::ios::binary);
        const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, seed.bytes) << seed.path << " (rewrite with SKARROW_WRITE_SHADER_SEEDS=1)";
        EXPECT_LE(stored.size(), 4096u) << seed.path << ": the fuzzers read at most 4,096 bytes";
    }

    // The shader seed reads back with its programs (no device: the first platform).
    const Seed& shaderSeed = seeds[2];
    dynamic_array<uint8_t> stream(kMemTest);
    // Skips the leading mode byte, which belongs to the fuzz target and is not part of the
    // serialized object.
    stream.assign(shaderSeed.bytes.data() + 1, shaderSeed.bytes.data() + shaderSeed.bytes.size());
    Shader* read = static_cast<Shader*>(
        Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_TRUE(ObjectsTest::ReadObject(*read, stream, false));
    // Two is the number of entries ProgramBlob packs, so this shows that the block was both found
    // and decompressed during the read.
    EXPECT_EQ(GetProgramBlobEntryCount(read->GetProgramBlob().data(), read->GetProgramBlob().size()), 2u);
    EXPECT_STREQ(read->GetParsedForm().m_Name.c_str(), "Seed/Unlit");
    Object::DeleteObjectInternal(read);
}
