#pragma once
// The GPU programs of a pass: a Shadrix::Program per program stage holds the variants built for
// this device (Shadrix::SubProgram), one per keyword combination and hardware tier. Shader::
// CreateProgram and Shader::CreateSubProgram (Shader.h) make them from the stored records:
//   - a variant of tier 0, 1 or 2 must match the device's tier (GraphicsCaps::activeTier); tier 3
//     and up fit every device;
//   - a variant that names a blob entry is read from the shader's program blob; an entry of a
//     program type the device rejects makes no variant; an unreadable entry logs the warning
//     "Failed to load GpuProgram from binary shader data in '%s'." and a missing one (on a device
//     with programs) "Failed to find expected binary shader data in '%s'.", and the variant is made
//     from its record alone;
//   - channel bindings to targets 12-27 give the source's texture-coordinate slot (target - 12);
//     the channel mask is the bindings' source map, or 1 when that is 0;
//   - constant buffers are registered with their size rounded up to 16 bytes, their bind index
//     (the binding entry of the same name, the last one) and their kind: the stereo buffers
//     "VexelStereoGlobals" (1088 bytes), "VexelStereoEyeIndex" and "VexelDrawCallInfo" (16 bytes)
//     are kind 2 on device types 2 and 13; of another size they log "Expected size of %s constant
//     buffer is %i, but found %i in shader '%s'. Stereo rendering may not work."; "VexelDrawCallInfo"
//     and names beginning with "VexelInstancing" are kind 1, the rest 0;
//   - more texture parameters than GraphicsCaps::maxTexImageUnits, or random-write parameters than
//     GraphicsCaps::maxRandomWrites, drop the variant with the warning (logged once) "Shader '%s'
//     uses %d texture parameters, more than the %d supported by the current graphics device." or
//     "Shader '%s' uses %d random write textures, more than the %d supported by the current
//     graphics device.".
// Every parameter also enters the pass's property-id set.
//
// Variant selection (GetSubProgram): the variant whose keyword set S scores best against the
// requested set R, score = |S and R| - 16 x |S and not R| (every keyword a variant needs that the
// request lacks costs 16); equal scores keep the earlier variant; variants whose keyword set is
// known not to run are passed over. The device program of the chosen variant is made on first
// use; a variant whose program is missing or unsupported on a real device is answered once with
// status kVariantUnsupported, remembered as unsupported (with the request) and never chosen again.
// Each request's answer is cached (a hash map keyed by xxHash32 of the 32-byte set, seed
// 0x9747B287), and the cache is emptied when variants are removed.
//
// Concurrency invariant: a program's variants, its cache and its unsupported sets are read under
// its lock's read side and changed under its write side (selection runs on the main thread and on
// render-loop jobs); a variant's device program is made under the variant's own mutex and then
// published with a release store, so a thread that sees the program also sees its parameters.
// Variants are removed only while no job selects (RemoveVariantsWithKeywords: main thread, no
// jobified rendering). Thread rules otherwise: made on the thread that loads the shader; only the
// first variant of a program touches the device while it is made.
#include <atomic>
#include <cstdint>
#include <unordered_map>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class GpuProgram;
class GpuProgramParameters;

// The seed of the keyword-set hash of the variant caches.
constexpr uint32_t kKeywordSetHashSeed = 0x9747B287u;
uint32_t HashKeywordSet(const ShaderKeywordSet& keywords);

namespace Shadrix
{
class SubProgram
{
public:
    // The texture-coordinate slots are kept per source channel 0-7.
    static constexpr int kSourceChannelCount = 8;

    SubProgram(const char* shaderName, int32_t programType, const dynamic_array<uint8_t>& code,
               const ShaderKeywordSet& keywords);
    // Hands the device program (when one was made) to the device for destruction.
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    int32_t GetProgramType() const { return m_ProgramType; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    // Empty once the device program exists.
    const dynamic_array<uint8_t>& GetCode() const { return m_Code; }
    GpuProgramParameters& GetParameters() { return *m_Parameters; }
    const GpuProgramParameters& GetParameters() const { return *m_Parameters; }

    // The vertex channels the variant reads.
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const uint32_t* GetChannelMaskPointer() const { return &m_ChannelMask; }
    void SetChannelMask(uint32_t mask) { m_ChannelMask = mask; }
    // -1 when the source binds to no texture-coordinate slot.
    int32_t GetTexCoordSlot(int32_t source) const;
    void SetTexCoordSlot(int32_t source, int32_t slot);

    // Makes the device's program from the code once, the first time it is asked (the device's own
    // reflection of the program, when it gives one, replaces the parameters; a program that
    // reports itself supported takes the shader's name as its label, and the code is then freed).
    // True when a device program exists; false without a device, or when the device made none.
    bool EnsureGpuProgram();
    GpuProgram* GetGpuProgram() const { return m_GpuProgram.load(std::memory_order_acquire); }
    // Whether a device program exists and reports itself supported.
    bool IsGpuProgramSupported() const;

private:
    EngineString m_ShaderName;
    int32_t m_ProgramType;
    dynamic_array<uint8_t> m_Code;
    ShaderKeywordSet m_Keywords;
    GpuProgramParameters* m_Parameters;
    uint32_t m_ChannelMask = 0;
    int32_t m_TexCoordSlots[kSourceChannelCount];
    std::atomic<GpuProgram*> m_GpuProgram{nullptr};
    std::atomic<bool> m_Built{false};
    Mutex m_BuildMutex;
};

// What GetSubProgram reports.
enum SubProgramStatus : int32_t
{
    kVariantOk = 0,
    kVariantUnsupported = 2, // the chosen variant does not run on this device
};

class Program : public ThreadSharedObject
{
public:
    // Reserves room for the expected variants; programType is the stage (ShaderProgramSlot).
    Program(int32_t variantCount, int32_t programType);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int32_t GetProgramType() const { return m_ProgramType; }
    size_t GetVariantCount() const { return m_Variants.size(); }
    SubProgram* GetVariant(size_t index) const { return m_Variants[index]; }
    // Set once a variant was offered (kept or not).
    bool HasVariants() const { return m_HasVariants; }
    // A variant's keyword set holds SHADOWS_DEPTH, SHADOWS_SCREEN or SHADOWS_CUBE (5, 6, 7).
    bool HasShadowVariants() const { return m_HasShadowVariants; }

    // Takes the variant: kept unless its device program exists and reports itself unsupported on a
    // real device; then its keyword set is remembered as unsupported and the variant destroyed.
    void AddSubProgram(SubProgram* variant);
    // The variant for the requested keywords (null when there is none); see the header.
    SubProgram* GetSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& matched,
                              SubProgramStatus& status);
    // The best-scoring variant that is not known to be unsupported, or null; nothing is cached.
    SubProgram* FindBestSubProgram(const ShaderKeywordSet& requested) const;
    // Adds the set to the unsupported sets unless an equal one is there.
    void MarkKeywordsUnsupported(const ShaderKeywordSet& keywords);
    // A copy of the unsupported sets.
    void GetUnsupportedKeywords(dynamic_array<ShaderKeywordSet>& out) const;
    // Whether a variant's keyword set equals one of the list.
    bool HasVariantWithKeywords(const dynamic_array<ShaderKeywordSet>& list) const;
    // Destroys every variant whose keyword set equals one of the list (the last variant moves into
    // the gap) and empties the cache. Main thread, while no job selects.
    void RemoveVariantsWithKeywords(const dynamic_array<ShaderKeywordSet>& list);

    // The score of a variant's set against a request.
    static int32_t MatchScore(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested);

    // The pass state's program id.
    int32_t gpuProgramID = 0;

protected:
    // Destroys every variant (each hands its device program to the device) and the cache.
    ~Program() override;

private:
    struct KeywordSetHash
    {
        size_t operator()(const ShaderKeywordSet& keywords) const { return HashKeywordSet(keywords); }
    };
    using VariantCache =
        std::unordered_map<ShaderKeywordSet, SubProgram*, KeywordSetHash, std::equal_to<ShaderKeywordSet>,
                           StlAllocator<std::pair<const ShaderKeywordSet, SubProgram*>, kMemShader>>;

    bool IsUnsupportedLocked(const ShaderKeywordSet& keywords) const;
    SubProgram* FindBestLocked(const ShaderKeywordSet& requested) const;
    void MarkUnsupportedLocked(const ShaderKeywordSet& keywords);

    int32_t m_ProgramType;
    dynamic_array<SubProgram*> m_Variants{kMemDynamicArray}; // owned
    dynamic_array<ShaderKeywordSet> m_VariantKeywords{kMemDynamicArray};
    dynamic_array<ShaderKeywordSet> m_UnsupportedKeywords{kMemDynamicArray};
    VariantCache m_VariantCache;
    mutable ReadWriteLock m_Lock;
    bool m_HasVariants = false;
    bool m_HasShadowVariants = false;
};
} // namespace Shadrix
