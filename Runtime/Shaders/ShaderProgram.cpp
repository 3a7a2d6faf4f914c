/*
 * Builds the variants of a shader program from serialized data and picks the one that best fits a
 * requested keyword set. Shader::CreateProgram sends each serialized variant through
 * CreateSubProgram, which resolves blob data and fills in the parameters, and hands the result to
 * a Program, which owns it. GetSubProgram scores the variants, has the winner build its GPU
 * program on first use and caches the choice. One read-write lock guards a Program's variant
 * lists, cache and unsupported sets; building a GPU program has a separate mutex in SubProgram.
 */
#include "Runtime/Shaders/ShaderProgram.h"
#include <cstring>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Shaders/SerializedSubProgram.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SubProgramBlob.h"
#include "Runtime/Utilities/LogMessageOnce.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/XXHash32.h"

namespace
{
// Marks a variant that carries its code and parameters itself instead of referring to a blob
// entry.
constexpr uint32_t kNoBlobIndex = 0xFFFFFFFFu;
// Device types whose stereo constant buffers are of kind 2.
constexpr int32_t kStereoBufferDeviceTypes[] = {2, 13};
constexpr int32_t kDeviceTypeWithoutParameters = 15;

// A constant buffer is recognised by name, then its serialized size, before rounding, must equal
// this one exactly.
struct StereoBuffer
{
    const char* name;
    int32_t size;
};
const StereoBuffer kStereoBuffers[] = {
    {"VexelStereoGlobals", 1088},
    {"VexelStereoEyeIndex", 16},
    {"VexelDrawCallInfo", 16},
};

// constantBuffer is the index AddConstantBuffer returned, or -1 for parameters that belong to no
// constant buffer.
void AddVectorAndMatrixParams(GpuProgramParameters& parameters,
                              const dynamic_array<MatrixParameter>& matrices,
                              const dynamic_array<VectorParameter>& vectors, int32_t constantBuffer,
                              ShaderPropertyNameSet* names)
{
    for (const VectorParameter& vector : vectors)
        parameters.AddValueParam(vector.m_Name.c_str(), vector.m_Index, vector.m_ArraySize, vector.m_Type, 1,
                                 vector.m_Dim, constantBuffer, 0, names);
    for (const MatrixParameter& matrix : matrices)
        parameters.AddMatrixParam(matrix.m_Name.c_str(), matrix.m_Index, matrix.m_ArraySize, matrix.m_Type,
                                  matrix.m_RowCount, 4, constantBuffer, names);
}

// A stereo buffer of the expected size gives 2 on the listed device types and 0 on others. With
// another size it logs a warning and falls back to the instancing test by name:
// "VexelDrawCallInfo" of 32 bytes gives 1, "VexelStereoEyeIndex" of 32 bytes gives 0.
int32_t ConstantBufferKind(const ConstantBuffer& buffer, int32_t deviceType, const char* shaderName)
{
    for (const StereoBuffer& stereo : kStereoBuffers)
    {
        if (buffer.m_Name != stereo.name)
            continue;
        if (buffer.m_Size == stereo.size)
        {
            for (int32_t type : kStereoBufferDeviceTypes)
                if (deviceType == type)
                    return 2;
            return 0;
        }
        SK_LOG_WARNING(
            Format("Expected size of %s constant buffer is %i, but found %i in shader '%s'. Stereo "
                   "rendering may not work.",
                   stereo.name, stereo.size, buffer.m_Size, shaderName)
                .c_str());
        break;
    }
    // 15 is the length of "VexelInstancing", so any buffer name with that prefix counts as
    // instancing.
    const bool instancing = buffer.m_Name == "VexelDrawCallInfo" ||
                            std::strncmp(buffer.m_Name.c_str(), "VexelInstancing", 15) == 0;
    return instancing ? 1 : 0;
}
} // namespace

namespace
{
// On this device type variants are kept and returned even when their GPU program is not supported.
bool IsNullDevice()
{
    return Shader::GetDeviceType() == kGfxRendererNone;
}
} // namespace

// The hash covers the words in index order, so equal sets always give the same value.
uint32_t HashKeywordSet(const ShaderKeywordSet& keywords)
{
    uint32_t words[ShaderKeywordSet::kWordCount];
    for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
        words[i] = keywords.GetWord(i);
    return XXHash32(words, sizeof(words), kKeywordSetHashSeed);
}

namespace Shadrix
{
// The code is copied, because the GPU program may be built long after the serialized data is gone:
// CreateSubProgram deletes a record read from the blob as soon as the variant exists.
SubProgram::SubProgram(const char* shaderName, int32_t programType, const dynamic_array<uint8_t>& code,
                       const ShaderKeywordSet& keywords)
    : m_ShaderName(shaderName, kMemShader), m_ProgramType(programType), m_Code(kMemShader),
      m_Keywords(keywords), m_Parameters(SK_NEW(GpuProgramParameters, kMemShader)())
{
    m_Code = code;
    // -1 means that the source channel has no texture coordinate slot; GetTexCoordSlot gives the
    // same answer for a source out of range.
    for (int32_t& slot : m_TexCoordSlots)
        slot = -1;
}

SubProgram::~SubProgram()
{
    if (GpuProgram* program = m_GpuProgram.load(std::memory_order_acquire))
    {
        if (GfxDevice* device = GetGfxDevice())
            device->DestroyGpuProgram(program);
    }
    // Owned in either case, whether still the object made by the constructor or the one
    // EnsureGpuProgram took from the device.
    SK_DELETE(m_Parameters, kMemShader);
}

int32_t SubProgram::GetTexCoordSlot(int32_t source) const
{
    return source >= 0 && source < kSourceChannelCount ? m_TexCoordSlots[source] : -1;
}

void SubProgram::SetTexCoordSlot(int32_t source, int32_t slot)
{
    if (source >= 0 && source < kSourceChannelCount)
        m_TexCoordSlots[source] = slot;
}

// A null GPU program counts as unsupported, so EnsureGpuProgram has to run first, as it does in
// GetSubProgram.
bool SubProgram::IsGpuProgramSupported() const
{
    const GpuProgram* program = GetGpuProgram();
    return program != nullptr && program->IsSupported();
}

// Builds the GPU program at most once and returns whether there is one. A failed creation also
// sets m_Built, so later calls return false without a new attempt; a missing device returns before
// that and leaves a later call free to build. A true result does not mean supported, which
// IsGpuProgramSupported tells.
bool SubProgram::EnsureGpuProgram()
{
    if (m_Built.load(std::memory_order_acquire))
        return GetGpuProgram() != nullptr;
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    Mutex::AutoLock lock(m_BuildMutex);
    // Another thread may have finished the build while this one waited for the mutex.
    if (m_Built.load(std::memory_order_relaxed))
        return GetGpuProgram() != nullptr;
    const EngineString source(reinterpret_cast<const char*>(m_Code.data()), m_Code.size(), kMemTempAlloc);
    GpuProgramCreateOutput output;
    // The size travels with the data: a Metal program blob holds zero bytes before its source.
    GpuProgram* program =
        device->CreateGpuProgram(m_ProgramType, source.c_str(), output, uint32_t(m_Code.size()));
    if (program != nullptr && program->IsSupported())
        device->SetGpuProgramName(program, m_ShaderName.c_str());
    // Parameters supplied by the device replace those filled in by CreateSubProgram, and this
    // object takes ownership of them. References to the old parameters are invalid from here on.
    if (output.parameters != nullptr)
    {
        SK_DELETE(m_Parameters, kMemShader);
        m_Parameters = output.parameters;
        output.parameters = nullptr;
    }
    // The code and the name serve only the creation, so they are released once it has succeeded.
    if (program != nullptr)
    {
        m_Code.clear_dealloc();
        m_ShaderName.clear();
    }
    // The parameters are complete before the program is visible to other threads.
    m_GpuProgram.store(program, std::memory_order_release);
    // Stored last, because a thread that sees m_Built set skips the mutex and reads m_GpuProgram
    // at once.
    m_Built.store(true, std::memory_order_release);
    return program != nullptr;
}

// The count only reserves space; variants dropped during loading may leave the lists shorter.
Program::Program(int32_t variantCount, int32_t programType) : m_ProgramType(programType)
{
    if (variantCount > 0)
    {
        m_Variants.reserve(size_t(variantCount));
        m_VariantKeywords.reserve(size_t(variantCount));
    }
}

Program::~Program()
{
    for (SubProgram* variant : m_Variants)
        SK_DELETE(variant, kMemShader);
}

// Each keyword the variant shares with the request adds 1, and each one the request lacks costs
// 16. For a request of SPOT and FOG_LINEAR, a variant with both scores 2, one with SPOT alone 1,
// one with no keywords 0, and one with both plus SHADOWS_SOFT 2 - 16 = -14. Requested keywords
// that the variant lacks cost nothing.
int32_t Program::MatchScore(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested)
{
    int32_t matched = 0;
    int32_t missing = 0;
    for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
    {
        matched += __builtin_popcount(variant.GetWord(i) & requested.GetWord(i));
        missing += __builtin_popcount(variant.GetWord(i) & ~requested.GetWord(i));
    }
    return matched - 16 * missing;
}

// Takes ownership of the variant and may delete it before returning, so the caller must not use
// the pointer afterwards. A variant not built yet is accepted, since its support is still unknown;
// GetSubProgram finds that out when it chooses it.
void Program::AddSubProgram(SubProgram* variant)
{
    if (variant == nullptr)
        return;
    m_HasVariants = true;
    const GpuProgram* built = variant->GetGpuProgram();
    if (built == nullptr || built->IsSupported() || IsNullDevice())
    {
        ReadWriteLock::AutoWriteLock write(m_Lock);
        // m_Variants and m_VariantKeywords run in parallel: entry i of both describes the same
        // variant, so they must grow and shrink together.
        m_Variants.push_back(variant);
        m_VariantKeywords.push_back(variant->GetKeywords());
        // Keywords 5-7 are the shadow keywords SHADOWS_DEPTH, SHADOWS_SCREEN and SHADOWS_CUBE.
        if ((variant->GetKeywords().GetWord(0) & 0xE0u) != 0)
            m_HasShadowVariants = true;
        return;
    }
    {
        // The keywords are recorded although the variant is dropped, so FindBestLocked also passes
        // over any other variant with the same set.
        ReadWriteLock::AutoWriteLock write(m_Lock);
        MarkUnsupportedLocked(variant->GetKeywords());
    }
    SK_DELETE(variant, kMemShader);
}

// The caller holds m_Lock, for reading or writing.
bool Program::IsUnsupportedLocked(const ShaderKeywordSet& keywords) const
{
    for (const ShaderKeywordSet& unsupported : m_UnsupportedKeywords)
        if (unsupported == keywords)
            return true;
    return false;
}

// The first usable variant is taken whatever its score, so a poor match still wins when it is the
// only one: SPOT plus SHADOWS_SOFT for a request of SPOT scores 1 - 16 = -15 and is returned. On
// equal scores the earlier variant stays. Null means that no variant is left after the unsupported
// ones are skipped. The caller holds m_Lock.
SubProgram* Program::FindBestLocked(const ShaderKeywordSet& requested) const
{
    SubProgram* best = nullptr;
    int32_t bestScore = 0;
    for (size_t i = 0; i < m_Variants.size(); ++i)
    {
        if (IsUnsupportedLocked(m_VariantKeywords[i]))
            continue;
        const int32_t score = MatchScore(m_VariantKeywords[i], requested);
        if (best == nullptr || score > bestScore)
        {
            best = m_Variants[i];
            bestScore = score;
        }
    }
    return best;
}

// The result stays owned by the Program and is deleted if RemoveVariantsWithKeywords removes it.
SubProgram* Program::FindBestSubProgram(const ShaderKeywordSet& requested) const
{
    ReadWriteLock::AutoReadLock read(m_Lock);
    return FindBestLocked(requested);
}

// Returns null when there are no variants or none is usable. matched is written only together with
// kVariantUnsupported; otherwise it keeps the caller's value.
SubProgram* Program::GetSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet& matched,
                                   SubProgramStatus& status)
{
    status = kVariantOk;
    {
        ReadWriteLock::AutoReadLock read(m_Lock);
        if (m_Variants.empty())
            return nullptr;
        const auto cached = m_VariantCache.find(requested);
        if (cached != m_VariantCache.end())
            return cached->second;
    }
    // The read lock has been released: FindBestSubProgram takes it again by itself, and the GPU
    // program is then built without holding up other users of this Program.
    SubProgram* choice = FindBestSubProgram(requested);
    if (choice != nullptr)
    {
        choice->EnsureGpuProgram();
        if (!choice->IsGpuProgramSupported() && !IsNullDevice())
        {
            {
                ReadWriteLock::AutoWriteLock write(m_Lock);
                // The failed choice is returned but not cached. With its keywords marked, the next
                // call for this request skips it and takes the next best: if the variant with SPOT
                // and FOG_LINEAR fails, one with SPOT alone can follow.
                MarkUnsupportedLocked(requested);
                MarkUnsupportedLocked(choice->GetKeywords());
            }
            matched = choice->GetKeywords();
            status = kVariantUnsupported;
            return choice;
        }
    }
    ReadWriteLock::AutoWriteLock write(m_Lock);
    // A null choice is stored as well, so a repeated request is answered from the cache without
    // scoring again.
    m_VariantCache.emplace(requested, choice);
    return choice;
}

// Keeps the list free of duplicates, so repeated failures do not lengthen the search in
// IsUnsupportedLocked. The caller holds the write lock.
void Program::MarkUnsupportedLocked(const ShaderKeywordSet& keywords)
{
    if (!IsUnsupportedLocked(keywords))
        m_UnsupportedKeywords.push_back(keywords);
}

void Program::MarkKeywordsUnsupported(const ShaderKeywordSet& keywords)
{
    ReadWriteLock::AutoWriteLock write(m_Lock);
    MarkUnsupportedLocked(keywords);
}

void Program::GetUnsupportedKeywords(dynamic_array<ShaderKeywordSet>& out) const
{
    ReadWriteLock::AutoReadLock read(m_Lock);
    // Copied out under the lock, so the caller can walk the list without holding it.
    out = m_UnsupportedKeywords;
}

// Compares whole sets and not scores: a variant with SPOT and FOG_LINEAR does not match a listed
// set of SPOT alone.
bool Program::HasVariantWithKeywords(const dynamic_array<ShaderKeywordSet>& list) const
{
    ReadWriteLock::AutoReadLock read(m_Lock);
    for (const ShaderKeywordSet& keywords : m_VariantKeywords)
        for (const ShaderKeywordSet& listed : list)
            if (keywords == listed)
                return true;
    return false;
}

void Program::RemoveVariantsWithKeywords(const dynamic_array<ShaderKeywordSet>& list)
{
    dynamic_array<SubProgram*> removed(kMemTempAlloc);
    {
        ReadWriteLock::AutoWriteLock write(m_Lock);
        // Cached choices may point to variants that are about to be deleted, so the cache must be
        // emptied under the same lock.
        m_VariantCache.clear();
        for (const ShaderKeywordSet& listed : list)
        {
            for (size_t i = 0; i < m_Variants.size();)
            {
                if (m_VariantKeywords[i] != listed)
                {
                    ++i;
                    continue;
                }
                // The last variant moves into the gap in both lists, and i stays put so that the
                // moved one is tested too. Removing A from A, B, C leaves C, B, and index 0 is
                // then compared again. The order changes, which can decide between equal scores in
                // FindBestLocked.
                removed.push_back(m_Variants[i]);
                m_Variants[i] = m_Variants.back();
                m_VariantKeywords[i] = m_VariantKeywords.back();
                m_Variants.pop_back();
                m_VariantKeywords.pop_back();
            }
        }
    }
    // Deleted after the lock is released, since a variant's destructor calls into the graphics
    // device.
    for (SubProgram* variant : removed)
        SK_DELETE(variant, kMemShader);
}
} // namespace Shadrix

bool Shader::IsProgramTypeSupported(int32_t programType, const Shader*)
{
    return !IsGpuProgramTypeUnsupported(programType);
}

// Variants that CreateSubProgram turns down are skipped, so the result may hold fewer than were
// serialized, or none. The caller receives ownership of the program.
Shadrix::Program* Shader::CreateProgram(const SerializedProgram& parsed, int32_t programType,
                                        int32_t gpuProgramID, ShaderPropertyNameSet* names,
                                        const Shader* shader)
{
    Shadrix::Program* program =
        SK_NEW(Shadrix::Program, kMemShader)(int32_t(parsed.m_SubPrograms.size()), programType);
    program->gpuProgramID = gpuProgramID;
    for (const SerializedSubProgram& variant : parsed.m_SubPrograms)
    {
        Shadrix::SubProgram* created = CreateSubProgram(variant, names, shader);
        if (created == nullptr)
            continue;
        // Variants are built right away only until the program has accepted one: a variant found
        // unsupported is dropped by AddSubProgram and the next is tried. Later ones wait until
        // GetSubProgram chooses them.
        if (program->GetVariantCount() == 0)
            created->EnsureGpuProgram();
        program->AddSubProgram(created);
    }
    return program;
}

// Returns a variant owned by the caller, or null when it is for another hardware tier, its program
// type is unsupported or it exceeds a device limit. A variant that refers to a blob entry is
// handled in two passes: the entry is read into a full record, and a nested call builds the
// variant from that.
Shadrix::SubProgram* Shader::CreateSubProgram(const SerializedSubProgram& parsed,
                                              ShaderPropertyNameSet* names, const Shader* shader)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Tiers up to 2 must equal the active one; a higher value fits every tier.
    if (parsed.m_ShaderHardwareTier <= 2 && parsed.m_ShaderHardwareTier != caps.activeTier)
        return nullptr;
    const char* shaderName = shader != nullptr ? shader->GetName() : "<unknown shader>";
    const int32_t deviceType = GetDeviceType();

    if (parsed.m_BlobIndex != kNoBlobIndex)
    {
        // Type 0 passes here and leaves the decision to the type stored in the blob entry.
        if (parsed.m_GpuProgramType != 0 && !IsProgramTypeSupported(parsed.m_GpuProgramType, shader))
            return nullptr;
        const uint8_t* entry = nullptr;
        size_t entrySize = 0;
        const dynamic_array<uint8_t>* blob = shader != nullptr ? &shader->GetProgramBlob() : nullptr;
        if (blob != nullptr &&
            GetProgramBlobEntry(blob->data(), blob->size(), parsed.m_BlobIndex, entry, entrySize))
        {
            // Tested before the entry is read, so an unsupported one is turned down early.
            const int32_t entryType = PeekSubProgramBlobType(entry, entrySize);
            if (entryType != 0 && !IsProgramTypeSupported(entryType, shader))
                return nullptr;
            if (SerializedSubProgram* read = ReadSubProgramBlob(entry, entrySize))
            {
                // Without a blob index the nested call goes straight to the building steps below,
                // which limits the recursion to one level.
                read->m_BlobIndex = kNoBlobIndex;
                Shadrix::SubProgram* created = CreateSubProgram(*read, names, shader);
                SK_DELETE(read, kMemNewDelete);
                return created;
            }
            SK_LOG_WARNING(
                Format("Failed to load GpuProgram from binary shader data in '%s'.", shaderName).c_str());
        }
        else if (deviceType != kGfxRendererNone)
        {
            SK_LOG_WARNING(Format("Failed to find expected binary shader data in '%s'.", shaderName).c_str());
        }
    }
    // Also reached when the blob entry could not be found or read; the type and code held in
    // parsed itself are then used.
    if (!IsProgramTypeSupported(parsed.m_GpuProgramType, shader))
        return nullptr;

    Shadrix::SubProgram* program = SK_NEW(Shadrix::SubProgram, kMemShader)(
        shaderName, parsed.m_GpuProgramType, parsed.m_ProgramCode, parsed.m_KeywordSet);
    // On this device type the parameters stay as the constructor made them, and the limits below
    // are not checked.
    if (deviceType == kDeviceTypeWithoutParameters)
        return program;

    // Targets 12 to 27 become slots 0 to 15, so target 14 gives slot 2. Other targets are ignored,
    // and of several bindings for one source the last wins.
    for (const ShaderBindChannel& binding : parsed.m_Channels.m_Channels)
        if (binding.source != -1 && binding.target >= 12 && binding.target <= 27)
            program->SetTexCoordSlot(binding.source, binding.target - 12);
    if (program->GetChannelMask() == 0)
        program->SetChannelMask(parsed.m_Channels.m_SourceMap != 0 ? parsed.m_Channels.m_SourceMap : 1u);

    GpuProgramParameters& parameters = program->GetParameters();
    AddVectorAndMatrixParams(parameters, parsed.m_MatrixParams, parsed.m_VectorParams, -1, names);

    for (const ConstantBuffer& buffer : parsed.m_ConstantBuffers)
    {
        // Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32.
        const int32_t size = (buffer.m_Size + 15) & ~15;
        // The bind index is the position in the binding list of the entry with the same name, the
        // last one if several match, and -1 when there is none.
        int32_t bindIndex = -1;
        for (size_t b = 0; b < parsed.m_ConstantBufferBindings.size(); ++b)
            if (parsed.m_ConstantBufferBindings[b].m_Name == buffer.m_Name)
                bindIndex = int32_t(b);
        const int32_t index = parameters.AddConstantBuffer(
            buffer.m_Name.c_str(), size, ConstantBufferKind(buffer, deviceType, shaderName));
        parameters.SetConstantBufferBindIndex(index, bindIndex);
        AddVectorAndMatrixParams(parameters, buffer.m_MatrixParams, buffer.m_VectorParams, index, names);
    }

    for (const TextureParameter& texture : parsed.m_TextureParams)
        parameters.AddTextureParam(texture.m_Name.c_str(), texture.m_Index, texture.m_SamplerIndex,
                                   texture.m_Dim, names);
    // Checked once all textures are added. A variant over the limit is dropped as a whole, leaving
    // the choice to the program's other variants.
    const int32_t textureCount = int32_t(parameters.GetTextureParams().size());
    if (textureCount > caps.maxTexImageUnits)
    {
        LogMessageOnce(
            Format("Shader '%s' uses %d texture parameters, more than the %d supported by the current "
                   "graphics device.",
                   shaderName, textureCount, caps.maxTexImageUnits)
                .c_str(),
            kLogModeWarning);
        SK_DELETE(program, kMemShader);
        return nullptr;
    }

    for (const UAVParameter& uav : parsed.m_UAVParams)
        parameters.AddBindingParam(uav.m_Name.c_str(), uav.m_Index, uav.m_OriginalIndex, names);
    const int32_t randomWrites = int32_t(parameters.GetBindingParams().size());
    if (randomWrites > caps.maxRandomWrites)
    {
        LogMessageOnce(Format("Shader '%s' uses %d random write textures, more than the %d supported by the "
                              "current graphics device.",
                              shaderName, randomWrites, caps.maxRandomWrites)
                           .c_str(),
                       kLogModeWarning);
        SK_DELETE(program, kMemShader);
        return nullptr;
    }

    for (const BufferBinding& buffer : parsed.m_BufferParams)
        parameters.AddBufferParam(buffer.m_Name.c_str(), buffer.m_Index, names, -1, -1);
    // Comes after the last parameter has been added; variants dropped above are deleted without
    // reaching it.
    parameters.Finish();
    return program;
}
