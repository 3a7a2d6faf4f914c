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
// Runtime shader (ShaderRuntimeBuild.cpp): when the shader wakes after loading it builds its
// Shadrix::RuntimeShader for the running device (CreateRuntimeShader: the default property values,
// the sub-shaders of the parsed form with their passes and programs, passes reused by name from
// other shaders, the fallback's sub-shaders, then the removal of what the device cannot run),
// frees the parsed form and the program blob, and chooses its sub-shaders (UpdateRuntimeChoices).
// A shader that cannot run prints "WARNING: Shader Unsupported: '%s' - Setting to default
// shader.\n" and uses the default runtime shader, the error shader's, for good (IsSupported is then
// false). Passes of light mode "Deferred" are dropped on devices without deferred shading; a
// use-pass that finds nothing drops its sub-shader; a shadow caster's literal offsets of 1 become 0.
// Shaders whose programs fail while drawing are queued (QueueForReset, QueueForRevalidation) and
// mended in the frame's deferred shader step (ProcessQueues).
//
// Thread rules: one thread transfers a shader at a time; the runtime shader is built and changed
// on the main thread.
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
struct SerializedPass;
struct SerializedSubShader;
namespace Shadrix
{
class Pass;
class Program;
class RuntimeShader;
class SubProgram;
class SubShader;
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

    // Builds the runtime shader (EnsureRuntimeShader).
    void AwakeFromLoad(int32_t mode) override;
    // After a read: MarkForRebuild.
    void AfterDataRead() override;
    // DestroyRuntimeData.
    void CleanupBeforeDestroy() override;

    // ---- Runtime shader
    // The runtime shader: the built one, the default one (the error shader's) when this shader
    // cannot run, null while neither exists.
    Shadrix::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    // The runtime shader, built first when the shader needs a rebuild or has none.
    Shadrix::RuntimeShader* EnsureRuntimeShader();
    // When the runtime shader is the default one: forget it and build at the next use.
    void MarkForRebuild();
    bool NeedsRebuild() const { return m_NeedsRebuild; }
    // True when the shader has a runtime shader of its own (not the default one).
    bool IsSupported() const;
    int32_t GetActiveSubShaderIndex() const;
    // The first sub-shader whose tags map the name to the value, -1 when none.
    int32_t FindSubShaderWithTag(int32_t tagNameID, int32_t tagValueID) const;
    // The shadow-caster pass of a sub-shader (null when it casts no shadows): its own, or the
    // shader's first one; its index within its sub-shader in passIndex (0 when none).
    Shadrix::Pass* GetShadowCasterPass(int32_t subShaderIndex, int32_t& passIndex) const;
    Shadrix::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int32_t GetShadowCasterPassIndex() const { return m_ShadowCasterPassIndex; }
    void RebuildRuntimeShader();
    void UpdateRuntimeChoices();
    void DestroyRuntimeData();

    // The shader of the name: among the dependencies (by name or its renamed name) for a baked
    // shader, else through the ScriptMapper; built when it needs it, and added to the dependencies
    // when not baked.
    static Shader* FindByName(const char* name, dynamic_array<PPtr<Shader>>& dependencies, bool baked);
    // The runtime shader of a parsed form (null, after the console message, when no sub-shader
    // runs).
    static Shadrix::RuntimeShader* CreateRuntimeShader(SerializedShader& parsed,
                                                       dynamic_array<PPtr<Shader>>& dependencies, bool baked,
                                                       Shader* shader);
    static Shadrix::SubShader* CreateSubShader(SerializedSubShader& parsed,
                                               dynamic_array<PPtr<Shader>>& dependencies, bool baked,
                                               Shader* shader);
    static Shadrix::Pass* CreatePass(SerializedPass& parsed, Shader* shader);
    static Shadrix::Pass* CreateGrabPass(const SerializedPass& parsed);

    // The built-in error shader ("Internal-ErrorShader.shader"), loaded on first use through the
    // built-in resources; its runtime shader becomes the default one. Null when it cannot be had.
    static Shader* GetErrorShader();
    // The error shader when it was loaded, else null (never loads it).
    static Shader* GetLoadedErrorShader();
    // The internal clear shader, found on first use: the ScriptMapper's "Internal-Clear", else the
    // built-in resource "Internal-Clear.shader". Null when neither has it; a failure against the
    // filled resource table is remembered (one logged miss) until another ScriptMapper is loaded
    // or ForgetBuiltinShaderLookups runs.
    static Shader* GetClearShader();
    // Forgets a remembered failure of GetClearShader (the Shaders module's stop).
    static void ForgetBuiltinShaderLookups();
    // Destroys the default runtime shader (the render device's stop, while programs can still be
    // handed back to it) and resets the level of detail limit.
    static void DestroyDefaultRuntimeShader();
    // The level of detail limit of shaders whose own limit is -1.
    static int32_t GetGlobalMaximumLOD();
    // Mends the queued shaders: revalidated ones lose the sub-shaders that no longer run (and are
    // reset when none is left); reset ones go back to the default runtime shader.
    static void ProcessQueues();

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

    // ---- Shaders whose programs failed while drawing (ProcessQueues)
    // Appends the shader's instance id (0 for none) to the reset list (its runtime shader is
    // replaced by the default one) or the revalidation list (it loses the sub-shaders that no
    // longer run). Any thread; the lists are guarded by one mutex.
    static void QueueForReset(int32_t instanceID);
    static void QueueForRevalidation(int32_t instanceID);
    // The lists live from the Shaders module's start to the foundation's clean-up; ids queued
    // outside that time are dropped.
    static void CreateQueues();
    // The queued ids (tests), and taking them (the lists are emptied).
    static void GetQueuedShaders(dynamic_array<int32_t>& reset, dynamic_array<int32_t>& revalidation);
    static void TakeQueuedShaders(dynamic_array<int32_t>& reset, dynamic_array<int32_t>& revalidation);

protected:
    ~Shader() override;

private:
    template <class TransferFunction> void TransferPackedPrograms(TransferFunction& transfer);
    void UnpackPrograms(const ShaderPackedPrograms& packed);

    // The parsed form and the program blob are freed once the runtime shader is built.
    void FreeParsedForm();
    // The destructor of the cached error shader forgets it.
    static void ForgetErrorShader(const Shader* shader);

    Shadrix::RuntimeShader* m_RuntimeShader;
    Shadrix::Pass* m_ShadowCasterPass = nullptr;
    int32_t m_ShadowCasterPassIndex = 0;
    bool m_NeedsRebuild = false;
    // Set once a build ran: a shader that fell back is not built again from its freed form.
    bool m_Built = false;
    SerializedShader* m_ParsedForm;
    dynamic_array<uint8_t> m_ProgramBlob{kMemDynamicArray};
    dynamic_array<PPtr<Shader>> m_Dependencies{kMemShader};
    bool m_ShaderIsBaked = false;
    ShaderPackedPrograms* m_PackedPrograms = nullptr;
};

void RegisterClass_Shader();
