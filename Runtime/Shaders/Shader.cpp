/*
 * Reads and writes a shader asset, unpacks the GPU programs of one platform out of its packed
 * blob, and keeps two queues of shaders that failed while drawing. On a read, control runs from
 * Transfer through TransferPackedPrograms and UnpackPrograms to DecompressBlobEntry, which fills
 * m_ProgramBlob; the platform entry comes from the device's renderer code by way of
 * SelectPlatformIndex. The queues are the state shared between threads: CreateQueues has to run
 * before ids can be kept, and one mutex guards both lists. The global setters stand apart from
 * this and write to the global property sheet or to the device's built-in vectors.
 */
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Archives/Compression.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Shader compiler platform by device type 0-21.
constexpr uint32_t kPlatformOfDeviceType[] = {19, 1,  4,  19, 19, 19, 19, 19, 5,  19, 19,
                                              9,  10, 11, 12, 13, 14, 15, 4,  16, 17, 18};

// An LZ4 block expands at most about 255 times; a larger stored length is not a block's.
constexpr uint64_t kMaxLz4Expansion = 255;

// Shaders whose programs failed while drawing; recording threads append, the main thread drains.
struct ShaderQueues
{
    // Guards both lists; it is held just for a single append, copy or erase, so recording threads
    // wait briefly.
    Mutex mutex;
    dynamic_array<int32_t> reset{kMemShader};
    dynamic_array<int32_t> revalidation{kMemShader};
};
// constinit means the holder needs no run-time initialisation. The queues inside it may not exist
// yet or any more, which is why each user tests Get() for null.
constinit RuntimeStatic<ShaderQueues> s_Queues("Shaders", "ShaderQueues", kMemShader,
                                               kRuntimeStaticCreateOnInitialize);
} // namespace

void Shader::CreateQueues()
{
    s_Queues.Create();
}

void Shader::QueueForReset(int32_t instanceID)
{
    if (ShaderQueues* queues = s_Queues.Get())
    {
        Mutex::AutoLock lock(queues->mutex);
        queues->reset.push_back(instanceID);
    }
}

void Shader::QueueForRevalidation(int32_t instanceID)
{
    if (ShaderQueues* queues = s_Queues.Get())
    {
        Mutex::AutoLock lock(queues->mutex);
        queues->revalidation.push_back(instanceID);
    }
}

// Copies under one lock and erases under a second, so ids can arrive in between. Because producers
// append at the back, the copied ids are still the front of each list: with 3 ids copied and a
// fourth queued before the erase, the first 3 go and the fourth stays. This relies on a single
// taker at a time, since a second one could erase the same front and leave the counts too large.
void Shader::TakeQueuedShaders(dynamic_array<int32_t>& reset, dynamic_array<int32_t>& revalidation)
{
    GetQueuedShaders(reset, revalidation);
    if (ShaderQueues* queues = s_Queues.Get())
    {
        Mutex::AutoLock lock(queues->mutex);
        // Ids queued since the copy stay for the next step.
        queues->reset.erase(queues->reset.begin(), queues->reset.begin() + reset.size());
        queues->revalidation.erase(queues->revalidation.begin(),
                                   queues->revalidation.begin() + revalidation.size());
    }
}

void Shader::GetQueuedShaders(dynamic_array<int32_t>& reset, dynamic_array<int32_t>& revalidation)
{
    // Cleared before the null test, so the caller gets empty lists, not its old contents, when the
    // queues do not exist.
    reset.clear();
    revalidation.clear();
    if (ShaderQueues* queues = s_Queues.Get())
    {
        Mutex::AutoLock lock(queues->mutex);
        reset = queues->reset;
        revalidation = queues->revalidation;
    }
}

Shader::Shader(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_RuntimeShader(Shadrix::GetDefaultRuntimeShader()),
      m_ParsedForm(SK_NEW(SerializedShader, kMemShader)())
{
    // The members already point at the default runtime shader and a fresh parsed form here; an
    // object made without registering skips the choice of sub-shaders.
    if (mode != kCreateObjectWithoutRegistering)
        UpdateRuntimeChoices();
}

Shader::~Shader()
{
    ForgetErrorShader(this);
    SK_DELETE(m_ParsedForm, kMemShader);
    SK_DELETE(m_PackedPrograms, kMemShader);
}

void Shader::SetPackedPrograms(const ShaderPackedPrograms& programs)
{
    // The copy is allocated once and reused by later calls; the shader owns it until the
    // destructor, and the caller keeps its own arrays.
    if (m_PackedPrograms == nullptr)
        m_PackedPrograms = SK_NEW(ShaderPackedPrograms, kMemShader)(kMemShader);
    m_PackedPrograms->platforms = programs.platforms;
    m_PackedPrograms->offsets = programs.offsets;
    m_PackedPrograms->compressedLengths = programs.compressedLengths;
    m_PackedPrograms->decompressedLengths = programs.decompressedLengths;
    m_PackedPrograms->compressedBlob = programs.compressedBlob;
}

uint32_t Shader::GetShaderCompilerPlatform(int32_t renderer)
{
    // The negative test comes first because the cast would turn -1 into a huge index. Example:
    // renderer 16 gives platform 14, while 22 is past the table and gives none.
    if (renderer < 0 || size_t(renderer) >= std::size(kPlatformOfDeviceType))
        return kShaderCompilerPlatformNone;
    return kPlatformOfDeviceType[renderer];
}

// The first match wins when a platform is listed twice. A result of 0 does not prove that an entry
// exists: it is also returned for an empty list, so callers must check it against their arrays.
uint32_t Shader::SelectPlatformIndex(const dynamic_array<uint32_t>& platforms, int32_t renderer)
{
    if (renderer == kGfxRendererNone)
        return 0;
    const uint32_t platform = GetShaderCompilerPlatform(renderer);
    for (size_t i = 0; i < platforms.size(); ++i)
        if (platforms[i] == platform)
            return uint32_t(i);
    SK_LOG_ERROR(
        Format("Desired shader compiler platform %u is not available in shader blob", platform).c_str());
    return 0;
}

int32_t Shader::GetDeviceType()
{
    const GfxDevice* device = GetRealGfxDevice();
    return device != nullptr ? device->GetRenderer() : int32_t(kGfxRendererNone);
}

void Shader::SetGlobalFloat(int32_t nameID, float value)
{
    GetGlobalShaderState().properties.SetFloat(nameID, value);
}

void Shader::SetGlobalVector(int32_t nameID, const Vector4f& value)
{
    if ((uint32_t(nameID) & kBuiltinTagMask) != kBuiltinVectorTag)
    {
        GetGlobalShaderState().properties.SetVector(nameID, value);
        return;
    }
    // With the tag bits removed the rest is the array index, so 0x40000003 addresses vector 3. The
    // range is checked before the device is fetched, so a bad index is refused even without a
    // device.
    const uint32_t index = uint32_t(nameID) & ~kBuiltinTagMask;
    SK_REFUSE_IF_VOID(index >= uint32_t(kBuiltinVectorCount),
                      "Shader.SetGlobalVector refused: built-in vector %u does not exist", index);
    if (GfxDevice* device = GetGfxDevice())
        device->GetBuiltinParamValues().vectors[index] = value;
}

uint32_t Shader::SelectPlatformIndex(const dynamic_array<uint32_t>& platforms)
{
    return SelectPlatformIndex(platforms, GetDeviceType());
}

Shader::UnpackResult Shader::DecompressBlobEntry(const IDecompressor& decompressor,
                                                 const dynamic_array<uint8_t>& compressed,
                                                 dynamic_array<uint8_t>& destination,
                                                 uint32_t decompressedLength, uint32_t compressedLength,
                                                 uint32_t offset)
{
    // The sum is taken in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32
    // bits and pass the range test. A skipped entry leaves the destination untouched.
    if (decompressedLength == 0 || compressedLength == 0 ||
        uint64_t(offset) + compressedLength > compressed.size())
        return kUnpackSkipped;
    // Bounds the stored length before memory is reserved for it: 10 compressed bytes may claim at
    // most 10 * 255 + 16 = 2566. A failed allocation takes the same path.
    if (uint64_t(decompressedLength) > uint64_t(compressedLength) * kMaxLz4Expansion + 16 ||
        !destination.resize_uninitialized(decompressedLength))
    {
        destination.clear();
        return kUnpackFailed;
    }
    // Both lengths go in as limits and are updated by the call. Output shorter than the stored
    // length counts as a failure, so no partly filled blob is kept.
    uint32_t consumed = compressedLength;
    uint32_t produced = decompressedLength;
    if (!decompressor.Decompress(compressed.data() + offset, &consumed, destination.data(), &produced) ||
        produced != decompressedLength)
    {
        destination.clear();
        return kUnpackFailed;
    }
    return kUnpacked;
}

void Shader::UnpackPrograms(const ShaderPackedPrograms& packed)
{
    if (packed.platforms.empty())
        return;
    // Must be deleted with the same label at the end of the method; an early return added in
    // between would leak it.
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4Variant, kMemTempAlloc);
    if (decompressor == nullptr)
        return;
    const uint32_t index = SelectPlatformIndex(packed.platforms);
    // The four arrays run in parallel; a platform entry must exist in each.
    if (index < packed.decompressedLengths.size() && index < packed.compressedLengths.size() &&
        index < packed.offsets.size() && index < packed.platforms.size())
    {
        const uint32_t decompressedLength = packed.decompressedLengths[index];
        // Only a failed unpack is logged; a skipped entry passes silently and m_ProgramBlob keeps
        // what it held. The message can use the shader's name because Transfer reads the base
        // class first.
        if (DecompressBlobEntry(*decompressor, packed.compressedBlob, m_ProgramBlob, decompressedLength,
                                packed.compressedLengths[index], packed.offsets[index]) == kUnpackFailed)
        {
            LogMessage(
                Format("Shader '%s': the programs of shader platform %u do not unpack (%u of %u bytes).",
                       GetName(), packed.platforms[index], packed.compressedLengths[index],
                       decompressedLength)
                    .c_str(),
                0, __FILE__, __LINE__, kLogModeErrorAndScript, GetInstanceID());
        }
    }
    SK_DELETE(decompressor, kMemTempAlloc);
}

template <class TransferFunction> void Shader::TransferPackedPrograms(TransferFunction& transfer)
{
    ShaderPackedPrograms empty(kMemTempAlloc);
    // A read fills the temporary, which is gone when this method returns, and never touches
    // m_PackedPrograms. A write without packed programs stores five empty arrays.
    ShaderPackedPrograms& packed =
        TransferFunction::IsWriting() && m_PackedPrograms != nullptr ? *m_PackedPrograms : empty;
    transfer.Transfer(packed.platforms, "platforms");
    transfer.Transfer(packed.offsets, "offsets");
    transfer.Transfer(packed.compressedLengths, "compressedLengths");
    transfer.Transfer(packed.decompressedLengths, "decompressedLengths");
    transfer.Transfer(packed.compressedBlob, "compressedBlob");
    // The blob is a byte array and can end off a 4-byte boundary: 5 bytes need 3 of padding before
    // the next field.
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        UnpackPrograms(packed);
}

// The order of these calls is the stored layout, so moving one breaks existing data. m_ParsedForm
// is dereferenced and must exist.
template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(*m_ParsedForm, "m_ParsedForm");
    TransferPackedPrograms(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    // A write stores true whatever the member says and leaves the member alone. A read starts from
    // the current flag, so a transfer that does not set the local changes nothing.
    bool baked = true;
    if constexpr (TransferFunction::IsReading())
        baked = m_ShaderIsBaked;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        m_ShaderIsBaked = baked;
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Shader)

void RegisterClass_Shader()
{
    RegisterObjectClass<Shader>(ClassID::Shader);
}
