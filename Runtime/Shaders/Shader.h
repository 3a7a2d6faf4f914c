#pragma once
// Shader: the shader asset (class "Shader", persistent id 48, a named asset). It owns its parsed
// form (SerializedShader.h), the unpacked program blob of the running device's shader platform
// (SubProgramBlob.h), its dependency shaders and the baked flag.
//
// Stored form after the name: m_ParsedForm; the per-platform arrays platforms, offsets,
// compressedLengths, decompressedLengths ("vector" of "unsigned int", run in parallel: entry i is
// the LZ4 block of compressedLengths[i] bytes at offsets[i] of compressedBlob, unpacking to
// decompressedLengths[i] bytes, of shader compiler platform platforms[i]); compressedBlob ("vector"
// of "UInt8"), align; m_Dependencies ("vector" of "PPtr<Shader>"); m_ShaderIsBaked ("bool"), align.
//
// Reading keeps the parsed form and the dependencies and unpacks only the running device's
// platform (SelectPlatformIndex) into the program blob; the packed arrays live for the read only.
// An empty platform list unpacks nothing. A platform entry whose range is not inside the blob, or
// whose lengths are 0, is passed over (the blob stays as it was); one that does not decompress to
// exactly its stored length empties the blob and logs "Shader '%s': the programs of shader platform
// %u do not unpack (%u of %u bytes)." with the shader's name. Writing writes empty packed arrays
// (a written shader carries no programs) unless the shader builder gave the shader its packed
// programs (SetPackedPrograms), and always stores the baked flag as 1. The pointer remapper visits
// the dependencies only.
//
// Thread rules: one thread transfers a shader at a time.
#include <cstdint>
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class IDecompressor;
class ShaderPropertyNameSet;
struct SerializedProgram;
struct SerializedShader;
struct SerializedSubProgram;
namespace Shadrix
{
class Program;
class SubProgram;
} // namespace Shadrix

// Shader compiler platforms of the devices of this system.
enum ShaderCompilerPlatform : uint32_t
{
    kShaderCompilerPlatformGLES20 = 5,
    kShaderCompilerPlatformGLES3x = 9,
    kShaderCompilerPlatformMetal = 14,
    kShaderCompilerPlatformNone = 19,
};

// The packed programs of every platform, as stored.
struct ShaderPackedPrograms
{
    explicit ShaderPackedPrograms(MemLabelId label = kMemShader)
        : platforms(label), offsets(label), compressedLengths(label), decompressedLengths(label),
          compressedBlob(label)
    {
    }

    dynamic_array<uint32_t> platforms;
    dynamic_array<uint32_t> offsets;
    dynamic_array<uint32_t> compressedLengths;
    dynamic_array<uint32_t> decompressedLengths;
    dynamic_array<uint8_t> compressedBlob;
};

class Shader : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Shader, NamedObject)
public:
    Shader(MemLabelId label, ObjectCreationMode mode);

    SerializedShader& GetParsedForm() { return *m_ParsedForm; }
    const SerializedShader& GetParsedForm() const { return *m_ParsedForm; }
    // The unpacked programs of the running device's platform; empty when none were unpacked.
    const dynamic_array<uint8_t>& GetProgramBlob() const { return m_ProgramBlob; }
    dynamic_array<uint8_t>& GetProgramBlob() { return m_ProgramBlob; }
    dynamic_array<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    const dynamic_array<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }

    // What the writer stores in the packed arrays (the shader builder's programs); nothing else
    // sets them, and a read does not keep them.
    void SetPackedPrograms(const ShaderPackedPrograms& programs);
    // Null unless SetPackedPrograms gave the shader packed programs.
    const ShaderPackedPrograms* GetPackedPrograms() const { return m_PackedPrograms; }

    // The current name of a shader an older project knew by `name` (78 built-in renames), or null.
    static const char* GetRenamedShaderName(const char* name);

    // The running device's renderer code (GfxRenderer), kGfxRendererNone (4) without a device.
    static int32_t GetDeviceType();
    // The renderer's shader compiler platform: the table of device types 0-21 (OpenGL ES 2 is 5,
    // OpenGL ES 3 is 9, Metal 14; codes outside the table have none, 19).
    static uint32_t GetShaderCompilerPlatform(int32_t renderer);
    // The index of the running device's platform in the list: 0 without a device (renderer 4);
    // else its position, or 0 after logging "Desired shader compiler platform %u is not available
    // in shader blob" as an error when the list lacks it.
    static uint32_t SelectPlatformIndex(const dynamic_array<uint32_t>& platforms);
    static uint32_t SelectPlatformIndex(const dynamic_array<uint32_t>& platforms, int32_t renderer);

    // Results of DecompressBlobEntry.
    enum UnpackResult
    {
        kUnpackSkipped, // a length is 0 or the range is not inside the compressed bytes
        kUnpacked,
        kUnpackFailed, // the destination is emptied
    };
    // Unpacks the compressedLength bytes at offset of compressed into destination, which must come
    // out exactly decompressedLength bytes long.
    static UnpackResult DecompressBlobEntry(const IDecompressor& decompressor,
                                            const dynamic_array<uint8_t>& compressed,
                                            dynamic_array<uint8_t>& destination, uint32_t decompressedLength,
                                            uint32_t compressedLength, uint32_t offset);

    // ---- GPU programs of a pass (ShaderProgram.h)
    // The program of a stage with the variants that fit this device (variants that do not fit are
    // skipped); the first is built on the device at once.
    static Shadrix::Program* CreateProgram(const SerializedProgram& parsed, int32_t programType,
                                           int32_t gpuProgramID, ShaderPropertyNameSet* names,
                                           const Shader* shader);
    // One variant, read from its entry of the shader's program blob when it names one; null when it
    // does not fit this device (tier, program type, texture or random-write parameter limits).
    static Shadrix::SubProgram* CreateSubProgram(const SerializedSubProgram& parsed,
                                                 ShaderPropertyNameSet* names, const Shader* shader);
    // Whether the running device accepts the program type.
    static bool IsProgramTypeSupported(int32_t programType, const Shader* shader);

    // ---- Global values (the script calls Shader.SetGlobalFloat and Shader.SetGlobalVector)
    // Into the global shader state's property sheet.
    static void SetGlobalFloat(int32_t nameID, float value);
    // A built-in vector id (0x40000000 + index) writes the render device's built-in vector at once
    // and adds nothing to the sheet (refused for an index past the built-ins, nothing without a
    // device); any other id, -1 included, goes to the global property sheet.
    static void SetGlobalVector(int32_t nameID, const Vector4f& value);

protected:
    ~Shader() override;

private:
    template <class TransferFunction> void TransferPackedPrograms(TransferFunction& transfer);
    void UnpackPrograms(const ShaderPackedPrograms& packed);

    SerializedShader* m_ParsedForm;
    dynamic_array<uint8_t> m_ProgramBlob{kMemDynamicArray};
    dynamic_array<PPtr<Shader>> m_Dependencies{kMemShader};
    bool m_ShaderIsBaked = false;
    ShaderPackedPrograms* m_PackedPrograms = nullptr;
};

void RegisterClass_Shader();
