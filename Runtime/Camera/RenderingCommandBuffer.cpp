/*
 * Records rendering commands as a flat byte stream and later plays them back on the graphics
 * device. Recording methods append records, each a 4-byte kind and a payload; Walk is the one
 * reader and runs in three modes. Prepare resolves ids, holds material data, takes temporaries and
 * writes the results back into the records. Execute issues the device work, while ApplyGlobals
 * replays just the global-state records into a given sheet. The order is record, Prepare,
 * SetBuiltinTarget where needed, Execute or ApplyGlobals, then Cleanup, which returns temporaries
 * and releases held data.
 */
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include <algorithm>
#include <cstring>
#include <optional>
#include <mutex>
#include <set>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Instancing.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"

// The arguments are the unreadable kind, the kind of the record before it and the buffer's name.
// The previous kind matters because a record of the wrong length shows up as a bad kind in the one
// that follows.
const char* const kUnknownCommandMessage =
    "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s";
const char* const kBuiltinTargetMissingMessage =
    "CommandBuffer: built-in render texture type %i not found while executing %s (%s)";
// IsGone uses this text as well, with a fixed phrase in place of the property name, so the three
// string arguments must stay in this order.
const char* const kTemporaryTargetMissingMessage =
    "CommandBuffer: temporary render texture %s not found while executing %s (%s)";

namespace
{
constexpr int kLogModeOnceWarning = 512;
constexpr int kLogModeOnceError = 256;

std::mutex s_LoggedLock;
// One set shared by all command buffers, built on first use. The returned reference is not guarded
// by itself: hold s_LoggedLock for as long as it is used.
std::set<std::string>& LoggedTexts()
{
    static std::set<std::string> texts;
    return texts;
}

// Turns a recorded id back into an object at the moment of use. Id 0, an id that no longer maps to
// an object and an object of another type all give null, so callers that must tell "never set"
// from "destroyed" also test the id, as IsGone does.
template <class T> T* FindObject(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

const char* PropertyNameText(int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name.GetName();
}

// The inverse of FindObject: null becomes 0, which FindObject turns back into null, so "no object"
// survives the trip through a record.
int32_t IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// ---- Payloads (after the 4-byte kind); every handle is 32 bits.
struct DrawRendererData
{
    int32_t rendererID, materialID;
    int16_t subMesh, pass;
    int32_t shaderID, materialData, nodeIndex;
};
struct DrawMeshData
{
    float matrix[16];
    int32_t meshID, materialID;
    int16_t subMesh, pass;
    int32_t blockIndex, shaderID, materialData, nodeIndex;
};
// Serves the direct and the indirect draw. countOrBuffer is a vertex count or a compute buffer id,
// and instancesOrOffset is an instance count or an offset into that buffer; the record's kind
// decides which reading applies.
struct DrawProceduralData
{
    float matrix[16];
    int32_t materialID, pass, primitive, countOrBuffer, instancesOrOffset, blockIndex, shaderID, materialData;
};
// The same fields as DrawMeshData without the matrix, because the instance matrices travel in the
// property block at blockIndex. Walk widens it to DrawMeshData while it works and narrows it again
// before writing back.
struct DrawMeshInstancedData
{
    int32_t meshID, materialID;
    int16_t subMesh, pass;
    int32_t blockIndex, shaderID, materialData, nodeIndex;
};
struct SetRenderTargetData
{
    RenderTargetIdentifier target;
    int32_t mipLevel, cubeFace, depthSlice, resolved;
};
// The identifiers are split into parallel arrays, so entry i of colorIDs, colorTypes and
// colorNames together make one target. resolvedColors and resolvedDepth stay 0 until the prepare
// walk stores the ids of live render textures there.
struct SetRenderTargetsData
{
    int32_t colorCount;
    int32_t colorIDs[8], colorTypes[8], colorNames[8];
    int32_t depthID, depthType, depthName;
    int32_t mipLevel, cubeFace, depthSlice;
    int32_t resolvedColors[8], resolvedDepth;
    int32_t surfaces[9];
};
struct BlitData
{
    int32_t sourceTextureID;
    RenderTargetIdentifier source, destination;
    int16_t pass, padding;
    int32_t resolvedSource, resolvedDestination, shaderID, materialID;
    uint32_t flags;
};
struct ClearData
{
    float color[4];
    uint32_t flags;
    float depth;
    int32_t stencil;
};
struct GetTemporaryData
{
    int32_t nameID, width, height, format, depthBits, filterMode, readWrite, antiAliasing, prepared;
};
struct NameData
{
    int32_t nameID;
};
// Also carries SetGlobalBuffer's value, whose 32 integer bits are stored in the float field
// unchanged.
struct GlobalFloatData
{
    int32_t nameID;
    float value;
};
struct GlobalVectorData
{
    int32_t nameID;
    float value[4];
};
struct GlobalMatrixData
{
    int32_t nameID;
    float value[16];
};
struct GlobalTextureData
{
    int32_t nameID;
    RenderTargetIdentifier texture;
    int32_t resolved;
};
// Followed directly by count elements of 4, 16 or 64 bytes, depending on the kind. It is the one
// payload whose record length is not fixed.
struct GlobalArrayHeader
{
    int32_t nameID, count;
};
struct ShadowSamplingData
{
    RenderTargetIdentifier target;
    int32_t mode, resolved;
};
struct PluginEventData
{
    RenderingCommandBuffer::PluginEventFunction callback;
    int32_t eventID;
    int32_t reserved;
};
// The 32-bit design's record: kind, event id and a 4-byte callback.
constexpr uint32_t kPluginEventRecordSize32Bit = 12;
static_assert(kPluginEventRecordSize32Bit == 12 && 4 + sizeof(PluginEventData) == 20,
              "64-bit host: the callback takes 8 bytes and keeps the record's words aligned");

// Full record sizes indexed by kind, so the entries must stand in the order of the kind values. A
// blit, for example, is 4 + 52 = 56 bytes. The three entries of 12 are the array kinds, counting
// just the kind and the header; Walk adds the elements from the header's count.
constexpr uint32_t kRecordSize[kRenderCommandKindCount] = {
    4 + sizeof(DrawRendererData),
    4 + sizeof(DrawMeshData),
    4 + sizeof(DrawProceduralData),
    4 + sizeof(DrawProceduralData),
    4 + sizeof(DrawMeshInstancedData),
    4 + sizeof(SetRenderTargetData),
    4 + sizeof(SetRenderTargetsData),
    4 + sizeof(BlitData),
    4 + sizeof(ClearData),
    4 + sizeof(GetTemporaryData),
    4 + sizeof(NameData),
    4 + sizeof(GlobalFloatData),
    4 + sizeof(GlobalVectorData),
    4 + sizeof(GlobalMatrixData),
    4 + sizeof(GlobalTextureData),
    4 + sizeof(GlobalFloatData),
    12,
    12,
    12,
    4 + sizeof(ShadowSamplingData),
    4 + sizeof(PluginEventData),
};
// These checks stop the build when a payload struct gains a field or compiler padding. Walk steps
// from record to record by these numbers, so a changed size has to be a deliberate change here
// too.
static_assert(kRecordSize[0] == 28 && kRecordSize[1] == 96 && kRecordSize[2] == 100 && kRecordSize[3] == 100);
static_assert(kRecordSize[4] == 32 && kRecordSize[5] == 32 && kRecordSize[6] == 200 && kRecordSize[7] == 56);
static_assert(kRecordSize[8] == 32 && kRecordSize[9] == 40 && kRecordSize[10] == 8 && kRecordSize[11] == 12);
static_assert(kRecordSize[12] == 24 && kRecordSize[13] == 72 && kRecordSize[14] == 24 &&
              kRecordSize[15] == 12);
static_assert(kRecordSize[19] == 24 && kRecordSize[20] == 20);

// The element size of kinds 16 to 18, 0 for the others.
uint32_t ArrayElementBytes(int32_t kind)
{
    switch (kind)
    {
    case kRenderCommandSetGlobalFloatArray:
        return 4;
    case kRenderCommandSetGlobalVectorArray:
        return 16;
    case kRenderCommandSetGlobalMatrixArray:
        return 64;
    // Zero doubles as "not an array kind": SetGlobalArray refuses such a kind, and Walk keeps the
    // fixed size from the table.
    default:
        return 0;
    }
}

// The depth format of a temporary's depth-buffer bits: none, 16 bits, or 24 with stencil.
int32_t DepthFormatOfBits(int32_t bits)
{
    // Both limits are inclusive: 0 and negative counts give no depth, 1 to 16 give the 16-bit
    // format, and 17 and up give 24 bits with stencil.
    return bits <= 0 ? kDepthFormatNone : bits <= 16 ? kDepthFormat16 : kDepthFormat24Stencil;
}

// Copies the bytes instead of casting the pointer, in the same element order in which the
// recording methods stored the matrix.
Matrix4x4f ToMatrix(const float values[16])
{
    Matrix4x4f matrix;
    std::memcpy(&matrix, values, sizeof(float) * 16);
    return matrix;
}

// The pass range of a prepared draw: false (after the message) for a pass outside -1..count-1.
bool PassRange(int32_t pass, int32_t passCount, const char* what, int32_t& first, int32_t& end,
               const RenderingCommandBuffer& buffer);
} // namespace

// Forgets which texts were logged, for all buffers at once, so that each one can appear once more.
void ClearCommandBufferMessages()
{
    std::lock_guard<std::mutex> lock(s_LoggedLock);
    LoggedTexts().clear();
}

RenderingCommandBuffer::RenderingCommandBuffer(const char* name)
    : m_Stream(kMemRenderer), m_Blocks(kMemShader), m_Temporaries(kMemRenderer), m_Held(kMemMaterial),
      m_Name(name != nullptr ? name : "")
{
}

// Makes a copy that owns its own property blocks and its own references to the held data. The
// stream is copied byte for byte with indices into both lists, so the lists must keep their order.
// Render nodes and temporaries are not copied, so renderer draws and named temporaries need a
// Prepare on the copy before it executes.
RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& source)
    : ThreadSharedObject(source), m_Stream(source.m_Stream), m_NodeCount(source.m_NodeCount),
      m_HasGlobalState(source.m_HasGlobalState), m_Blocks(kMemShader), m_Temporaries(kMemRenderer),
      m_Held(source.m_Held), m_Name(source.m_Name)
{
    // m_Held was copied as bare pointers. Without a reference per entry, the copy and the source
    // would each release the same one.
    for (const ThreadSharedObject* held : m_Held)
        held->AddRef();
    for (const ShaderPropertySheet* block : source.m_Blocks)
        m_Blocks.push_back(SK_NEW(ShaderPropertySheet, kMemShader)(*block, kMemShader));
    std::memcpy(m_Builtin, source.m_Builtin, sizeof(m_Builtin));
}

// Frees the nodes, the blocks and the held references. Temporaries go back to their pool in
// Cleanup and not here, so Cleanup has to run before a prepared buffer is destroyed.
RenderingCommandBuffer::~RenderingCommandBuffer()
{
    if (m_Nodes != nullptr)
        SK_DELETE(m_Nodes, kMemRenderer);
    ClearCommands();
    for (const ThreadSharedObject* held : m_Held)
        ThreadSharedObject::Release(held, kMemMaterial);
}

// Empties the recording along with everything counted from it. The blocks go with the stream
// because its records are what refer to them by index. Held data and temporaries belong to a
// preparation and are left for Cleanup.
void RenderingCommandBuffer::ClearCommands()
{
    m_Stream.clear();
    m_NodeCount = 0;
    m_HasGlobalState = false;
    for (ShaderPropertySheet* block : m_Blocks)
        SK_DELETE(block, kMemShader);
    m_Blocks.clear();
}

// Tells a destroyed texture from one that was never there. Id 0 means the prepare walk found no
// texture and is no error; a nonzero id that no longer finds a texture is reported and makes the
// caller skip its command.
bool RenderingCommandBuffer::IsGone(int32_t textureID, const char* commandName) const
{
    if (textureID == 0 || FindObject<Texture>(textureID) != nullptr)
        return false;
    LogOnce(FormatBuffer(kTemporaryTargetMissingMessage, "(destroyed texture)", m_Name.c_str(), commandName)
                .Text(),
            kLogModeOnceWarning);
    return true;
}

// Starts from the texture found at prepare time and lets ResolveTarget replace it for the active,
// built-in and named types. For a plain texture identifier ResolveTarget leaves the prepared one
// in place. True with a null target is a valid result; in SetActiveTargets, for one, it selects
// the back buffer.
bool RenderingCommandBuffer::ResolvePrepared(int32_t resolvedID, const RenderTargetIdentifier& identifier,
                                             const char* commandName, RenderTexture*& target) const
{
    if (IsGone(resolvedID, commandName))
        return false;
    target = FindObject<RenderTexture>(resolvedID);
    return ResolveTarget(identifier.type, identifier, commandName, target);
}

// Logs a text the first time it is seen. The whole formatted text is the key, so the same problem
// in a buffer of another name, or in another command, is logged separately. This keeps a buffer
// that runs every frame from repeating its message.
void RenderingCommandBuffer::LogOnce(const char* text, int mode) const
{
    {
        // The inner scope ends the lock before LogMessage runs; it covers just the lookup and
        // insertion.
        std::lock_guard<std::mutex> lock(s_LoggedLock);
        if (!LoggedTexts().insert(text).second)
            return;
    }
    LogMessage(text, 0, __FILE__, __LINE__, mode);
}

// ---- Recording

void RenderingCommandBuffer::Append(int32_t kind, const void* payload, size_t payloadBytes)
{
    const size_t start = m_Stream.size();
    // Rounds up to whole words so that every record starts on a multiple of four: a 5-byte payload
    // takes 8 bytes, and the record 12. Walk steps by the table's sizes and not by what was
    // appended here, so the payload must have exactly the size its kind calls for.
    const size_t padded = (payloadBytes + 3) & ~size_t(3);
    m_Stream.resize_uninitialized(start + 4 + padded);
    std::memcpy(m_Stream.data() + start, &kind, 4);
    if (payloadBytes != 0)
        std::memcpy(m_Stream.data() + start + 4, payload, payloadBytes);
    // The resize leaves new bytes uninitialised, so the tail is zeroed to keep stray memory out of
    // the stream.
    if (padded != payloadBytes)
        std::memset(m_Stream.data() + start + 4 + payloadBytes, 0, padded - payloadBytes);
    // Counts the kinds that take a slot in the node queue. Walk advances its node index for the
    // same three kinds; if the two sets differed, slots would be missing or left over.
    if (kind == kRenderCommandDrawRenderer || kind == kRenderCommandDrawMesh ||
        kind == kRenderCommandDrawMeshInstanced)
        ++m_NodeCount;
    // Lets ApplyGlobals return without walking. The test must match globalKind in Walk, or a
    // recorded global would never reach the sheet. GetTemporaryRT counts because its texture is
    // also set under its name.
    if (kind == kRenderCommandGetTemporaryRT ||
        (kind >= kRenderCommandSetGlobalFloat && kind <= kRenderCommandSetGlobalMatrixArray))
        m_HasGlobalState = true;
}

// Takes a ready-made payload, for instance one from a serialised stream. A plugin event goes
// through a copy with its callback set to null, which makes the execute walk send the event id to
// the device instead of calling an address.
void RenderingCommandBuffer::AppendRecord(int32_t kind, const void* payload, size_t payloadBytes)
{
    if (kind == kRenderCommandIssuePluginEvent && payload != nullptr &&
        payloadBytes >= sizeof(PluginEventData))
    {
        // Code addresses are never taken from a stream.
        PluginEventData data;
        std::memcpy(&data, payload, sizeof(data));
        data.callback = nullptr;
        dynamic_array<uint8_t> copy(kMemTempAlloc);
        copy.resize_uninitialized(payloadBytes);
        std::memcpy(copy.data(), payload, payloadBytes);
        std::memcpy(copy.data(), &data, sizeof(data));
        Append(kind, copy.data(), copy.size());
        return;
    }
    Append(kind, payload, payloadBytes);
}

// Stores a private copy, so the caller may change or free its sheet right after recording. The
// result is the index kept in the record, or -1 for no block, which BlockAt turns back into null.
// The copies live until ClearCommands.
int32_t RenderingCommandBuffer::AddBlock(const ShaderPropertySheet* block)
{
    if (block == nullptr)
        return -1;
    m_Blocks.push_back(SK_NEW(ShaderPropertySheet, kMemShader)(*block, kMemShader));
    return int32_t(m_Blocks.size() - 1);
}

// Sub-mesh and pass are stored in 16 bits and must fit. Pass -1 stands for all passes. The
// trailing -1 is the node index, which makes the command draw nothing until Prepare has run.
void RenderingCommandBuffer::DrawRenderer(int32_t rendererID, int32_t materialID, int32_t subMesh,
                                          int32_t pass)
{
    DrawRendererData data{rendererID, materialID, int16_t(subMesh), int16_t(pass), 0, 0, -1};
    Append(kRenderCommandDrawRenderer, &data, sizeof(data));
}

void RenderingCommandBuffer::DrawMesh(const Matrix4x4f& matrix, int32_t meshID, int32_t materialID,
                                      int32_t subMesh, int32_t pass, const ShaderPropertySheet* block)
{
    DrawMeshData data{};
    std::memcpy(data.matrix, &matrix, sizeof(data.matrix));
    data.meshID = meshID;
    data.materialID = materialID;
    data.subMesh = int16_t(subMesh);
    data.pass = int16_t(pass);
    data.blockIndex = AddBlock(block);
    data.nodeIndex = -1;
    Append(kRenderCommandDrawMesh, &data, sizeof(data));
}

void RenderingCommandBuffer::DrawProcedural(const Matrix4x4f& matrix, int32_t materialID, int32_t pass,
                                            int32_t primitive, int32_t vertexCount, int32_t instanceCount,
                                            const ShaderPropertySheet* block)
{
    DrawProceduralData data{};
    std::memcpy(data.matrix, &matrix, sizeof(data.matrix));
    data.materialID = materialID;
    data.pass = pass;
    data.primitive = primitive;
    data.countOrBuffer = vertexCount;
    data.instancesOrOffset = instanceCount;
    data.blockIndex = AddBlock(block);
    Append(kRenderCommandDrawProcedural, &data, sizeof(data));
}

// The instance matrices have to be in the block already, under the object-to-world array name.
// Without them InstanceMatrices returns an empty list and nothing is drawn.
void RenderingCommandBuffer::DrawMeshInstanced(int32_t meshID, int32_t materialID, int32_t subMesh,
                                               int32_t pass, const ShaderPropertySheet* block)
{
    DrawMeshInstancedData data{meshID, materialID, int16_t(subMesh), int16_t(pass), AddBlock(block), 0,
                               0,      -1};
    Append(kRenderCommandDrawMeshInstanced, &data, sizeof(data));
}

// Puts the matrices into a temporary sheet under the object-to-world array name and records
// through the overload above. Count must lie in 1 to kMaxInstancesPerCommand.
void RenderingCommandBuffer::DrawMeshInstanced(int32_t meshID, int32_t materialID, int32_t subMesh,
                                               int32_t pass, const Matrix4x4f* matrices, int32_t count,
                                               const ShaderPropertySheet* block)
{
    SK_REFUSE_IF_VOID(count < 1 || count > kMaxInstancesPerCommand || matrices == nullptr,
                      "CommandBuffer: DrawMeshInstanced refused: %d instances (1 to %d)", int(count),
                      int(kMaxInstancesPerCommand));
    const int32_t name = GetObjectToWorldArrayName();
    // A block that already has an array of this name is refused, since two sets of instance
    // matrices would compete for one property.
    SK_REFUSE_IF_VOID(block != nullptr && block->FindPropertyIndex(name, kShaderPropMatrix) >= 0,
                      "CommandBuffer: DrawMeshInstanced refused: the property block has instance matrices "
                      "of its own");
    // The caller's block is constant, so the matrices go into a temporary copy of it. AddBlock
    // copies that again, so it may end with this function. Each matrix is 64 bytes, 16 floats.
    ShaderPropertySheet instances =
        block != nullptr ? ShaderPropertySheet(*block, kMemTempAlloc) : ShaderPropertySheet(kMemTempAlloc);
    instances.SetArray(name, kShaderPropMatrix, matrices, 64, count);
    DrawMeshInstanced(meshID, materialID, subMesh, pass, &instances);
}

// Needs 1 to 8 colour targets, the size of the payload's arrays. Unused entries stay zero, and the
// walk reads just the first colorCount of them.
void RenderingCommandBuffer::SetRenderTargets(const RenderTargetIdentifier* colors, int32_t colorCount,
                                              const RenderTargetIdentifier& depth, int32_t mipLevel,
                                              int32_t cubeFace, int32_t depthSlice)
{
    SK_REFUSE_IF_VOID(colorCount < 1 || colorCount > 8 || colors == nullptr,
                      "CommandBuffer: SetRenderTargets refused: %d colour targets (1 to 8)", int(colorCount));
    SetRenderTargetsData data{};
    data.colorCount = colorCount;
    for (int32_t i = 0; i < colorCount; ++i)
    {
        data.colorIDs[i] = colors[i].textureID;
        data.colorTypes[i] = colors[i].type;
        data.colorNames[i] = colors[i].nameID;
    }
    data.depthID = depth.textureID;
    data.depthType = depth.type;
    data.depthName = depth.nameID;
    data.mipLevel = mipLevel;
    data.cubeFace = cubeFace;
    data.depthSlice = depthSlice;
    Append(kRenderCommandSetRenderTargets, &data, sizeof(data));
}

void RenderingCommandBuffer::SetRenderTarget(const RenderTargetIdentifier& target, int32_t mipLevel,
                                             int32_t cubeFace, int32_t depthSlice)
{
    SetRenderTargetData data{target, mipLevel, cubeFace, depthSlice, 0};
    Append(kRenderCommandSetRenderTarget, &data, sizeof(data));
}

// sourceTextureID wins when it names a live texture; otherwise the source identifier decides. The
// material is optional, and without one the execute walk does a plain blit.
void RenderingCommandBuffer::Blit(int32_t sourceTextureID, const RenderTargetIdentifier& source,
                                  const RenderTargetIdentifier& destination, int32_t materialID, int32_t pass)
{
    BlitData data{};
    data.sourceTextureID = sourceTextureID;
    data.source = source;
    data.destination = destination;
    data.pass = int16_t(pass);
    data.materialID = materialID;
    Append(kRenderCommandBlit, &data, sizeof(data));
}

void RenderingCommandBuffer::ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth,
                                               int32_t stencil)
{
    ClearData data{{color[0], color[1], color[2], color[3]}, clearFlags, depth, stencil};
    Append(kRenderCommandClearRenderTarget, &data, sizeof(data));
}

// Records the request only. The texture is taken from the pool by the prepare walk, so nothing is
// allocated here and a recording that is never prepared costs no texture.
void RenderingCommandBuffer::GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBits,
                                            int32_t filterMode, int32_t format, int32_t readWrite,
                                            int32_t antiAliasing)
{
    GetTemporaryData data{nameID, width, height, format, depthBits, filterMode, readWrite, antiAliasing, 0};
    Append(kRenderCommandGetTemporaryRT, &data, sizeof(data));
}

void RenderingCommandBuffer::ReleaseTemporaryRT(int32_t nameID)
{
    NameData data{nameID};
    Append(kRenderCommandReleaseTemporaryRT, &data, sizeof(data));
}

void RenderingCommandBuffer::SetGlobalFloat(int32_t nameID, float value)
{
    GlobalFloatData data{nameID, value};
    Append(kRenderCommandSetGlobalFloat, &data, sizeof(data));
}

void RenderingCommandBuffer::SetGlobalVector(int32_t nameID, const Vector4f& value)
{
    GlobalVectorData data{nameID, {value.x, value.y, value.z, value.w}};
    Append(kRenderCommandSetGlobalVector, &data, sizeof(data));
}

void RenderingCommandBuffer::SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value)
{
    GlobalMatrixData data{};
    data.nameID = nameID;
    std::memcpy(data.value, &value, sizeof(data.value));
    Append(kRenderCommandSetGlobalMatrix, &data, sizeof(data));
}

void RenderingCommandBuffer::SetGlobalTexture(int32_t nameID, const RenderTargetIdentifier& texture)
{
    GlobalTextureData data{nameID, texture, 0};
    Append(kRenderCommandSetGlobalTexture, &data, sizeof(data));
}

// Moves the 32 bits over with memcpy, because an assignment would convert the number: handle 7
// must arrive as the bit pattern 7 and not as 7.0f. Walk reads it back the same way.
void RenderingCommandBuffer::SetGlobalBuffer(int32_t nameID, int32_t value)
{
    GlobalFloatData data{nameID, 0.0f};
    std::memcpy(&data.value, &value, 4);
    Append(kRenderCommandSetGlobalBuffer, &data, sizeof(data));
}

// The kind must be one of the three array kinds, and values must hold count elements of that
// kind's size. Three vectors give a payload of 8 + 3 * 16 = 56 bytes and a record of 60, the
// length Walk works out from the header. A count of 0 is recorded, but sets nothing later.
void RenderingCommandBuffer::SetGlobalArray(int32_t kind, int32_t nameID, const float* values, int32_t count)
{
    const uint32_t element = ArrayElementBytes(kind);
    SK_REFUSE_IF_VOID(element == 0 || count < 0 || (count > 0 && values == nullptr),
                      "SetGlobalArray: kind %d with %d elements refused", int(kind), int(count));
    dynamic_array<uint8_t> payload(kMemTempAlloc);
    payload.resize_uninitialized(8 + size_t(count) * element);
    GlobalArrayHeader header{nameID, count};
    std::memcpy(payload.data(), &header, 8);
    if (count > 0)
        std::memcpy(payload.data() + 8, values, size_t(count) * element);
    Append(kind, payload.data(), payload.size());
}

void RenderingCommandBuffer::SetShadowSamplingMode(const RenderTargetIdentifier& target, int32_t mode)
{
    ShadowSamplingData data{target, mode, 0};
    Append(kRenderCommandSetShadowSamplingMode, &data, sizeof(data));
}

void RenderingCommandBuffer::IssuePluginEvent(PluginEventFunction callback, int32_t eventID)
{
    PluginEventData data{callback, eventID, 0};
    Append(kRenderCommandIssuePluginEvent, &data, sizeof(data));
}

// ---- Targets and held objects

void RenderingCommandBuffer::SetBuiltinTarget(int32_t type, RenderTexture* texture)
{
    if (type >= kRenderTargetCameraTarget && type <= kRenderTargetBuiltinLast)
        m_Builtin[type] = IDOf(texture);
}

// Finds the texture for an identifier at the moment of the call. It writes target for the active
// type, for built-in types and for a found temporary name, and otherwise leaves the caller's
// value. False means the target is missing, a message has been given and the command should be
// skipped.
bool RenderingCommandBuffer::ResolveTarget(int32_t type, const RenderTargetIdentifier& identifier,
                                           const char* commandName, RenderTexture*& target) const
{
    if (type == kRenderTargetCurrentActive)
    {
        target = RenderTexture::GetActive(0);
        return true;
    }
    if (type >= kRenderTargetCameraTarget && type <= kRenderTargetBuiltinLast)
    {
        target = FindObject<RenderTexture>(m_Builtin[type]);
        // A null camera target is accepted because a camera may have no target texture. Any other
        // built-in type has to have a live texture.
        if (target != nullptr || type == kRenderTargetCameraTarget)
            return true;
        LogOnce(FormatBuffer(kBuiltinTargetMissingMessage, int(type), m_Name.c_str(), commandName).Text(),
                kLogModeOnceWarning);
        return false;
    }
    // Name -1 marks an identifier that gives its texture by id. The caller has looked that up
    // already, so target stays as it came in.
    if (identifier.nameID == -1)
        return true;
    // Entries are searched in the order they were taken. With two temporaries of one name the
    // earlier one is returned for as long as its texture lives; a destroyed one is passed over for
    // the next match.
    for (const Temporary& temporary : m_Temporaries)
        if (temporary.nameID == identifier.nameID)
            if (RenderTexture* texture = FindObject<RenderTexture>(temporary.textureID))
            {
                target = texture;
                return true;
            }
    LogOnce(FormatBuffer(kTemporaryTargetMissingMessage, PropertyNameText(identifier.nameID), m_Name.c_str(),
                         commandName)
                .Text(),
            kLogModeOnceWarning);
    return false;
}

// Keeps a material's shared data for the time between Prepare and Cleanup and returns its position
// plus one, so that 0 can mean "none". The first call gives 1, which GetHeld maps to entry 0. No
// reference is added here, yet each entry is released once later, so the pointer from
// GetProperties has to bring its own. Preparing one material twice makes two entries.
int32_t RenderingCommandBuffer::HoldObject(Material* material)
{
    if (material == nullptr)
        return 0;
    SharedMaterialData* data = material->GetProperties();
    if (data == nullptr)
        return 0;
    m_Held.push_back(data);
    return int32_t(m_Held.size());
}

SharedMaterialData* RenderingCommandBuffer::GetHeld(int32_t index) const
{
    // Also covers records whose preparation has been cleaned up: m_Held is empty then, each index
    // is past its end, and the draw is skipped.
    if (index <= 0 || size_t(index) > m_Held.size())
        return nullptr;
    return static_cast<SharedMaterialData*>(const_cast<ThreadSharedObject*>(m_Held[size_t(index) - 1]));
}

// ---- Passes

void RenderingCommandBuffer::Prepare()
{
    if (m_Stream.empty())
        return;
    Camera* camera = GetRenderManager().GetCurrentCamera();
    for (int32_t& builtin : m_Builtin)
        builtin = 0;
    if (camera != nullptr)
        m_Builtin[kRenderTargetCameraTarget] = IDOf(camera->GetTargetTexture());
    if (m_NodeCount > 0)
    {
        // The queue is created once and reused by later preparations. Without a device it is built
        // from the memory label alone, since the prepare walk may also run with no device.
        if (m_Nodes == nullptr)
        {
            GfxDevice* device = GetGfxDevice();
            m_Nodes = device != nullptr ? SK_NEW(RenderNodeQueue, kMemRenderer)(*device, kMemRenderer)
                                        : SK_NEW(RenderNodeQueue, kMemRenderer)(kMemRenderer);
        }
        m_Nodes->Cleanup();
        // One default node per draw command, created up front, so that the n-th draw always owns
        // slot n even when an earlier one fails to produce a node.
        m_Nodes->GetNodes().resize_initialized(size_t(m_NodeCount), RenderNode());
    }
    Walk(kWalkPrepare, nullptr, nullptr);
}

// Needs a Prepare first: renderer and mesh draws are recorded with node index -1 and are passed
// over until it has filled them in. Global values go into the context's own sheet.
void RenderingCommandBuffer::Execute(GlobalShaderState& context)
{
    if (m_Stream.empty())
        return;
    Walk(kWalkExecute, &context, &context.properties);
}

// Replays just the global-state records, into a sheet the caller chooses. Nothing is drawn or
// cleared and no target is bound. Built-in vectors and matrices still go to the device's table and
// not to the sheet.
void RenderingCommandBuffer::ApplyGlobals(GlobalShaderState& context, ShaderPropertySheet& sheet)
{
    if (m_Stream.empty() || !m_HasGlobalState)
        return;
    Walk(kWalkGlobals, &context, &sheet);
}

// Ends a preparation while keeping the recording, so the same commands can be prepared again. The
// node queue is emptied but kept for reuse. Records still hold their old indices afterwards, so
// Prepare has to run before the next Execute.
void RenderingCommandBuffer::Cleanup()
{
    if (TempBufferManager* pool = GetTempBufferManager())
        for (const Temporary& temporary : m_Temporaries)
            pool->ReleaseTempBuffer(FindObject<RenderTexture>(temporary.textureID));
    m_Temporaries.clear();
    m_Temporaries.shrink_to_fit();
    for (const ThreadSharedObject* held : m_Held)
        ThreadSharedObject::Release(held, kMemMaterial);
    m_Held.clear();
    m_Held.shrink_to_fit();
    if (m_Nodes != nullptr)
        m_Nodes->Cleanup();
}

namespace
{
// Turns a pass number into the half-open range first to end. With three passes, -1 gives 0 to 3
// and 2 gives 2 to 3, while 3 and -2 are refused. With no passes at all, -1 gives the empty range
// 0 to 0 and still returns true.
bool PassRange(int32_t pass, int32_t passCount, const char* what, int32_t& first, int32_t& end,
               const RenderingCommandBuffer& buffer)
{
    (void)buffer;
    if (pass < -1 || pass >= passCount)
    {
        const std::string text =
            FormatBuffer("RenderingCommandBuffer: invalid pass index %i in %s", int(pass), what).Text();
        std::lock_guard<std::mutex> lock(s_LoggedLock);
        if (LoggedTexts().insert(text).second)
            LogMessage(text.c_str(), 0, __FILE__, __LINE__, kLogModeOnceError);
        return false;
    }
    first = pass < 0 ? 0 : pass;
    end = pass < 0 ? passCount : pass + 1;
    return true;
}

// The state one execution keeps while it walks.
struct ExecuteState
{
    bool targetsChanged = false;
    RenderTexture* savedTarget = nullptr;
    // The bound surfaces when more than one colour target was active.
    RenderTargetSetup savedSurfaces;
    int32_t shadowTextureID = 0;
    int32_t shadowFilterMode = 0;
};

struct PreparedDraw
{
    Shader* shader = nullptr;
    SharedMaterialData* data = nullptr;
    Shadrix::SubShader* subShader = nullptr;
};

// Collects what SetPassWithSharedData needs: the shader looked up again by id, and the material
// data held since Prepare. False when either is gone or the shader has no active sub-shader; the
// caller then skips the command.
bool FindPreparedDraw(const RenderingCommandBuffer& buffer, int32_t shaderID, int32_t materialData,
                      PreparedDraw& draw)
{
    draw.shader = FindObject<Shader>(shaderID);
    draw.data = buffer.GetHeld(materialData);
    Shadrix::RuntimeShader* runtime = draw.shader != nullptr ? draw.shader->EnsureRuntimeShader() : nullptr;
    draw.subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    return draw.data != nullptr && draw.subShader != nullptr;
}

// The instances of a draw-mesh-instanced command: the block's object-to-world matrix array.
dynamic_array<Matrix4x4f> InstanceMatrices(const ShaderPropertySheet* block)
{
    dynamic_array<Matrix4x4f> matrices(kMemTempAlloc);
    const int32_t index =
        block != nullptr ? block->FindPropertyIndex(GetObjectToWorldArrayName(), kShaderPropMatrix) : -1;
    int32_t count = 0;
    const float* values = index >= 0 ? block->GetValues(index, count) : nullptr;
    // No block, no matrix array, a count of zero and a failed allocation all end in an empty list,
    // which the caller takes as nothing to draw.
    if (values == nullptr || count <= 0 || !matrices.resize_uninitialized(size_t(count)))
        return matrices;
    std::memcpy(matrices.data(), values, size_t(count) * 16 * sizeof(float));
    return matrices;
}

// Per pass: one instanced draw of every instance when the device and the pass's programs draw
// instanced, else one draw per instance at its matrix.
void DrawInstancedCommand(GfxDevice& device, GlobalShaderState& context, const PreparedDraw& draw, Mesh& mesh,
                          int32_t subMesh, int32_t firstPass, int32_t endPass,
                          const ShaderPropertySheet* block)
{
    const dynamic_array<Matrix4x4f> matrices = InstanceMatrices(block);
    if (matrices.empty())
        return;
    const bool deviceInstancing = GetGraphicsCaps().hasInstancing;
    for (int32_t i = firstPass; i < endPass; ++i)
    {
        // Filled in for each pass, since every pass can use programs of its own and the instancing
        // layout is built from their parameters.
        Shadrix::SubProgram* programs[kProgramSlotCount] = {};
        const uint32_t* channels = Material::SetPassWithSharedData(*draw.data, context, draw.shader,
                                                                   *draw.subShader->GetPass(i), i, programs);
        if (channels == nullptr)
            continue;
        // Given to the device after the pass's own state and once more for each pass, so the
        // block's values are the last ones set before the draw.
        if (block != nullptr)
            device.SetShaderPropertiesCopied(*block);
        InstancingLayout layout;
        if (deviceInstancing)
        {
            const GpuProgramParameters* stages[kShaderStageCount] = {};
            // The two arrays have separate sizes, so the loop stops at the smaller one. Stages
            // without a program stay null.
            for (int slot = 0; slot < kProgramSlotCount && slot < kShaderStageCount; ++slot)
                if (programs[slot] != nullptr)
                    stages[slot] = &programs[slot]->GetParameters();
            BuildInstancingLayout(layout, stages);
        }
        if (layout.maxInstances > 0)
        {
            DrawInstancedMesh(device, layout, mesh.GetSharedData(), mesh.GetRenderingData(),
                              uint32_t(subMesh), matrices.data(), uint32_t(matrices.size()), *channels,
                              &draw.data->sheet);
            continue;
        }
        for (const Matrix4x4f& matrix : matrices)
            DrawMeshWithMatrix(device, *channels, mesh.GetSharedData(), mesh.GetRenderingData(), matrix,
                               subMesh);
    }
}

// Binds several colour targets and a depth target at once; a null target takes the back buffer's
// surface. The viewport covers the first colour target.
void SetActiveTargets(GfxDevice& device, RenderTexture* const* colors, int32_t count, RenderTexture* depth,
                      int32_t mipLevel, int32_t cubeFace, int32_t depthSlice)
{
    RenderTargetSetup setup;
    setup.colorCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        RenderTexture* color = colors[i];
        // Textures are created on first use. If that fails, the slot takes the back buffer's
        // surface, as for a null target, so the setup never holds the surface of a texture that
        // was not created.
        if (color != nullptr && !color->IsCreated() && !color->Create())
            color = nullptr;
        setup.color[i] = color != nullptr ? color->GetColorSurface() : device.GetBackBufferColorSurface();
    }
    if (depth != nullptr && !depth->IsCreated() && !depth->Create())
        depth = nullptr;
    setup.depth = depth != nullptr ? depth->GetDepthSurface() : device.GetBackBufferDepthSurface();
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    device.SetRenderTargetsWithState(setup);
    if (const RenderSurfaceBase* first = setup.color[0])
        device.SetViewport(RectInt{0, 0, first->width, first->height});
}

// The built-in table index of a property id carrying the tag, or -1 (another tag, or an index past
// the table).
int32_t BuiltinIndex(int32_t nameID, uint32_t tag, int32_t tableSize)
{
    // Splits the id into tag bits and index bits. An id with the asked-for tag and index bits of 3
    // gives 3, provided the table has more than three entries; ids of ordinary properties carry
    // another tag and give -1.
    if ((uint32_t(nameID) & kBuiltinTagMask) != tag)
        return -1;
    const int32_t index = int32_t(uint32_t(nameID) & ~kBuiltinTagMask);
    return index < tableSize ? index : -1;
}

const ShaderPropertySheet* BlockAt(const dynamic_array<ShaderPropertySheet*>& blocks, int32_t index)
{
    return index >= 0 && size_t(index) < blocks.size() ? blocks[size_t(index)] : nullptr;
}
} // namespace

// The single loop over the stream, shared by the three modes so that record sizes and order are
// decided in one place. The prepare mode writes back into the records and gets no context or
// sheet; the execute and globals modes read the records and need a device and both pointers.
void RenderingCommandBuffer::Walk(WalkMode mode, GlobalShaderState* context, ShaderPropertySheet* sheet)
{
    GfxDevice* device = GetGfxDevice();
    // Preparing works on objects and records and can do without a device. The other modes use the
    // pointer unchecked from here on.
    if (mode != kWalkPrepare && device == nullptr)
        return;
    static constinit CachedPropertyName kMainTex("_MainTex");
    ExecuteState state;
    // An optional, so that just the execute mode makes one. It lives until Walk returns, past the
    // restoring steps at the end.
    std::optional<DeviceMVPMatricesState> savedMatrices;
    if (mode == kWalkExecute)
    {
        savedMatrices.emplace(*device);
        // Taken before the first command, because target commands and blits change the active
        // target. The bound surfaces are kept as well, since a single render texture cannot
        // describe several colour targets bound at once.
        state.savedTarget = RenderTexture::GetActive(0);
        state.savedSurfaces.colorCount =
            std::min(device->GetActiveRenderTargetCount(), kMaxColorRenderTargets);
        for (int i = 0; i < state.savedSurfaces.colorCount; ++i)
            state.savedSurfaces.color[i] = device->GetActiveRenderColorSurface(i);
        state.savedSurfaces.depth = device->GetActiveRenderDepthSurface();
    }
    int32_t nodeIndex = 0; // the next draw command's node
    // Starts one past the last valid kind, so a message about the very first record shows a
    // previous command that cannot be real.
    int32_t previous = kRenderCommandKindCount;
    size_t offset = 0;
    const size_t used = m_Stream.size();
    // At least the 4-byte kind has to fit. The length of the rest is checked below, before a
    // payload is read.
    while (offset + 4 <= used)
    {
        int32_t kind = 0;
        std::memcpy(&kind, m_Stream.data() + offset, 4);
        // A kind outside the table gets size 0, which the check below treats as unreadable.
        uint64_t size = kind >= 0 && kind < kRenderCommandKindCount ? kRecordSize[kind] : 0;
        // If the stream ends inside an array header, the size stays at the table's 12 and is
        // refused below as too long. Otherwise the length is worked out in 64 bits, where the
        // largest count times 64 cannot overflow; a negative count gives 0 and is refused as well.
        if (const uint32_t element = ArrayElementBytes(kind); element != 0 && offset + 12 <= used)
        {
            GlobalArrayHeader header{};
            std::memcpy(&header, m_Stream.data() + offset + 4, 8);
            size = header.count >= 0 ? 12 + uint64_t(header.count) * element : 0;
        }
        // With no known length there is no way to find the next record, so the walk stops here.
        // Commands before this point have taken effect, and an execute walk still restores its
        // state after the loop.
        if (size == 0 || size > used - offset)
        {
            LogOnce(FormatBuffer(kUnknownCommandMessage, int(kind), int(previous), m_Name.c_str()).Text(),
                    kLogModeOnceError);
            break;
        }
        // Points into the stream itself, which is how the prepare mode writes its results back.
        // Nothing in this loop may append to the stream, because a reallocation would leave the
        // pointer dangling.
        uint8_t* payload = m_Stream.data() + offset + 4;
        const bool globalKind =
            kind == kRenderCommandGetTemporaryRT ||
            (kind >= kRenderCommandSetGlobalFloat && kind <= kRenderCommandSetGlobalMatrixArray);
        if (mode == kWalkGlobals && !globalKind)
        {
            offset += size_t(size);
            previous = kind;
            continue;
        }
        switch (kind)
        {
        case kRenderCommandDrawRenderer:
        {
            DrawRendererData data;
            // Payloads are copied into a local struct because records are aligned to four bytes at
            // most, and then copied back if they changed.
            std::memcpy(&data, payload, sizeof(data));
            if (mode == kWalkPrepare)
            {
                Renderer* renderer = FindObject<Renderer>(data.rendererID);
                Material* material = FindObject<Material>(data.materialID);
                // Cleared first, so that a result from an earlier preparation cannot survive when
                // the renderer or the material is gone this time.
                data.nodeIndex = -1;
                if (renderer != nullptr && material != nullptr && m_Nodes != nullptr &&
                    size_t(nodeIndex) < m_Nodes->GetNodeCount())
                {
                    data.shaderID = IDOf(material->GetShader());
                    data.materialData = HoldObject(material);
                    RenderNodeAddInfo info;
                    info.renderer = renderer;
                    info.outputIndex = nodeIndex;
                    info.scratch = &m_Nodes->GetMainScratch();
                    const int32_t added = renderer->AddAsRenderNode(*m_Nodes, info);
                    // The node counts just when the renderer put it into the requested slot and
                    // gave it a draw callback, since the execute mode calls that callback without
                    // a test.
                    if (added == nodeIndex && m_Nodes->GetNode(nodeIndex).drawCallback != nullptr)
                        data.nodeIndex = nodeIndex;
                }
                // Puts the slot back to a default node, in case the renderer had written part of
                // it before giving up.
                if (data.nodeIndex < 0 && m_Nodes != nullptr && size_t(nodeIndex) < m_Nodes->GetNodeCount())
                    m_Nodes->GetNode(nodeIndex) = RenderNode();
                // Advances for failed draws too, which keeps later commands matched to their own
                // slots.
                ++nodeIndex;
                std::memcpy(payload, &data, sizeof(data));
                break;
            }
            PreparedDraw draw;
            // The break leaves the switch and not the loop: this draw is skipped, and the walk
            // carries on with the next record.
            if (data.nodeIndex < 0 || m_Nodes == nullptr ||
                size_t(data.nodeIndex) >= m_Nodes->GetNodeCount() ||
                !FindPreparedDraw(*this, data.shaderID, data.materialData, draw))
                break;
            const RenderNode& node = m_Nodes->GetNode(data.nodeIndex);
            int32_t first = 0, end = 0;
            if (!PassRange(data.pass, draw.subShader->GetPassCount(), "DrawRenderer", first, end, *this))
                break;
            // The recorded sub-mesh counts from the node's first one, and a negative value means
            // that first one. With first 2 and count 3, a recorded 1 gives 3, and a recorded 5
            // gives 7, which is cut to the last one, 4. A node with count 0 is not cut.
            int32_t subMesh = int32_t(node.firstSubMesh) + std::max<int32_t>(data.subMesh, 0);
            if (node.subMeshCount > 0)
                subMesh = std::min<int32_t>(subMesh, int32_t(node.firstSubMesh) + node.subMeshCount - 1);
            device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
            for (int32_t i = first; i < end; ++i)
            {
                // Null means the pass could not be set, so just this pass is left out and the
                // others are still tried.
                const uint32_t* channels = Material::SetPassWithSharedData(*draw.data, *context, draw.shader,
                                                                           *draw.subShader->GetPass(i), i);
                if (channels == nullptr)
                    continue;
                node.drawCallback(m_Nodes->GetView(), uint32_t(data.nodeIndex), uint32_t(subMesh), *channels);
            }
            break;
        }
        case kRenderCommandDrawMesh:
        case kRenderCommandDrawMeshInstanced:
        {
            // The instanced record has no matrix. Widening it with an identity matrix lets the
            // preparation and the checks below serve both kinds.
            const bool instanced = kind == kRenderCommandDrawMeshInstanced;
            DrawMeshData data{};
            if (instanced)
            {
                DrawMeshInstancedData compact;
                std::memcpy(&compact, payload, sizeof(compact));
                Matrix4x4f identity = Matrix4x4f::identity;
                std::memcpy(data.matrix, &identity, sizeof(data.matrix));
                data.meshID = compact.meshID;
                data.materialID = compact.materialID;
                data.subMesh = compact.subMesh;
                data.pass = compact.pass;
                data.blockIndex = compact.blockIndex;
                data.shaderID = compact.shaderID;
                data.materialData = compact.materialData;
                data.nodeIndex = compact.nodeIndex;
            }
            else
                std::memcpy(&data, payload, sizeof(data));
            if (mode == kWalkPrepare)
            {
                Material* material = FindObject<Material>(data.materialID);
                Mesh* mesh = FindObject<Mesh>(data.meshID);
                data.nodeIndex = -1;
                if (material != nullptr && mesh != nullptr)
                {
                    data.shaderID = IDOf(material->GetShader());
                    data.materialData = HoldObject(material);
                    // Uploaded during Prepare, so that the execute mode finds the mesh data ready
                    // to draw.
                    if (mesh->IsDirty())
                        mesh->UploadMeshData();
                    // A mesh draw leaves its queue node at the default. The index serves here as
                    // the mark that both material and mesh were found; without it the execute mode
                    // skips the draw.
                    data.nodeIndex = nodeIndex;
                }
                ++nodeIndex;
                // Must go back in its own shape: the wide struct is 92 bytes and this payload 28,
                // so writing the wide one would run over the following records.
                if (instanced)
                {
                    DrawMeshInstancedData compact{data.meshID,       data.materialID, data.subMesh,
                                                  data.pass,         data.blockIndex, data.shaderID,
                                                  data.materialData, data.nodeIndex};
                    std::memcpy(payload, &compact, sizeof(compact));
                }
                else
                    std::memcpy(payload, &data, sizeof(data));
                break;
            }
            PreparedDraw draw;
            Mesh* mesh = FindObject<Mesh>(data.meshID);
            if (data.nodeIndex < 0 || mesh == nullptr ||
                !FindPreparedDraw(*this, data.shaderID, data.materialData, draw))
                break;
            int32_t first = 0, end = 0;
            if (!PassRange(data.pass, draw.subShader->GetPassCount(), "DrawMesh", first, end, *this))
                break;
            const int32_t subMeshCount = int32_t(mesh->GetSubMeshCount());
            // Keeps the index inside the mesh: with three sub-meshes, -1 becomes 0 and 5 becomes
            // 2. A mesh without sub-meshes gives 0, since clamp needs an upper limit no lower than
            // its lower one.
            const int32_t subMesh =
                subMeshCount <= 0 ? 0 : std::clamp<int32_t>(data.subMesh, 0, subMeshCount - 1);
            const ShaderPropertySheet* block = BlockAt(m_Blocks, data.blockIndex);
            if (instanced)
            {
                DrawInstancedCommand(*device, *context, draw, *mesh, subMesh, first, end, block);
                break;
            }
            for (int32_t i = first; i < end; ++i)
            {
                const uint32_t* channels = Material::SetPassWithSharedData(*draw.data, *context, draw.shader,
                                                                           *draw.subShader->GetPass(i), i);
                if (channels == nullptr)
                    continue;
                if (block != nullptr)
                    device->SetShaderPropertiesCopied(*block);
                DrawMeshWithMatrix(*device, *channels, mesh->GetSharedData(), mesh->GetRenderingData(),
                                   ToMatrix(data.matrix), subMesh);
            }
            break;
        }
        case kRenderCommandDrawProcedural:
        case kRenderCommandDrawProceduralIndirect:
        {
            DrawProceduralData data;
            std::memcpy(&data, payload, sizeof(data));
            if (mode == kWalkPrepare)
            {
                Material* material = FindObject<Material>(data.materialID);
                // A missing material leaves 0 in both fields, which FindPreparedDraw rejects.
                // There is no node index here, because procedural draws take no slot in the queue.
                data.shaderID = material != nullptr ? IDOf(material->GetShader()) : 0;
                data.materialData = HoldObject(material);
                std::memcpy(payload, &data, sizeof(data));
                break;
            }
            PreparedDraw draw;
            if (!FindPreparedDraw(*this, data.shaderID, data.materialData, draw))
                break;
            int32_t first = 0, end = 0;
            const bool indirect = kind == kRenderCommandDrawProceduralIndirect;
            if (!PassRange(data.pass, draw.subShader->GetPassCount(),
                           indirect ? "DrawProceduralIndirect" : "DrawProcedural", first, end, *this))
                break;
            const ShaderPropertySheet* block = BlockAt(m_Blocks, data.blockIndex);
            // Made before the world matrix changes and ends with this case, so its scope covers
            // just this command's passes.
            DeviceMVPMatricesState savedWorld(*device);
            device->SetWorldMatrix(ToMatrix(data.matrix));
            for (int32_t i = first; i < end; ++i)
            {
                if (Material::SetPassWithSharedData(*draw.data, *context, draw.shader,
                                                    *draw.subShader->GetPass(i), i) == nullptr)
                    continue;
                if (block != nullptr)
                    device->SetShaderPropertiesCopied(*block);
                if (indirect)
                    device->DrawNullGeometryIndirect(uint32_t(data.primitive),
                                                     ComputeBufferID(data.countOrBuffer),
                                                     uint32_t(data.instancesOrOffset));
                else
                    device->DrawNullGeometry(uint32_t(data.primitive), data.countOrBuffer,
                                             data.instancesOrOffset);
            }
            break;
        }
        case kRenderCommandSetRenderTarget:
        {
            SetRenderTargetData data;
            std::memcpy(&data, payload, sizeof(data));
            if (mode == kWalkPrepare)
            {
                // Just a texture given by id is settled here. The active target, built-in targets
                // and temporary names wait for the execute mode, because earlier commands and
                // SetBuiltinTarget can still change them.
                data.resolved = IDOf(FindObject<RenderTexture>(data.target.textureID));
                std::memcpy(payload, &data, sizeof(data));
                break;
            }
            RenderTexture* target = nullptr;
            if (!ResolvePrepared(data.resolved, data.target, "SetRenderTarget", target))
                break;
            if (mode == kWalkExecute)
            {
                RenderTexture::SetActive(target, data.mipLevel, data.cubeFace, data.depthSlice);
                state.targetsChanged = true;
            }
            break;
        }
        case kRenderCommandSetRenderTargets:
        {
            SetRenderTargetsData data;
            std::memcpy(&data, payload, sizeof(data));
            // The count is read back from the stream, so it is limited to the size of the local
            // colors array before it serves as an index.
            const int32_t count = std::clamp<int32_t>(data.colorCount, 0, kMaxColorRenderTargets);
            if (mode == kWalkPrepare)
            {
                for (int32_t i = 0; i < count; ++i)
                    data.resolvedColors[i] = IDOf(FindObject<RenderTexture>(data.colorIDs[i]));
                data.resolvedDepth = IDOf(FindObject<RenderTexture>(data.depthID));
                std::memcpy(payload, &data, sizeof(data));
                break;
            }
            RenderTexture* colors[kMaxColorRenderTargets] = {};
            // All or nothing: the first target that cannot be resolved ends the search, and the
            // old targets stay bound. A count of 0 binds nothing either.
            bool resolved = count > 0;
            for (int32_t i = 0; i < count && resolved; ++i)
                resolved = ResolvePrepared(data.resolvedColors[i],
                                           {data.colorIDs[i], data.colorTypes[i], data.colorNames[i]},
                                           "SetRenderTarget color buffer", colors[i]);
            RenderTexture* depth = nullptr;
            resolved = resolved &&
                       ResolvePrepared(data.resolvedDepth, {data.depthID, data.depthType, data.depthName},
                                       "SetRenderTarget depth buffer", depth);
            if (resolved && mode == kWalkExecute)
            {
                SetActiveTargets(*device, colors, count, depth, data.mipLevel, data.cubeFace,
                                 data.depthSlice);
                state.targetsChanged = true;
            }
            break;
        }
        case kRenderCommandBlit:
        {
            BlitData data;
            std::memcpy(&data, payload, sizeof(data));
            if (mode == kWalkPrepare)
            {
                RenderTexture* source = nullptr;
                Texture* sourceTexture = FindObject<Texture>(data.sourceTextureID);
                // An active-target source is left open, since what is active depends on the
                // commands executed before this one. A temporary is found here only if its
                // GetTemporaryRT stands earlier in the stream, because this same walk fills the
                // list as it goes.
                if (sourceTexture == nullptr && data.source.type != kRenderTargetCurrentActive)
                {
                    source = FindObject<RenderTexture>(data.source.textureID);
                    ResolveTarget(data.source.type, data.source, "Blit source", source);
                    sourceTexture = source;
                }
                RenderTexture* destination = FindObject<RenderTexture>(data.destination.textureID);
                Material* material = FindObject<Material>(data.materialID);
                data.flags = 1u;
                // Bit 2 records whether the material has a main texture property. The execute mode
                // takes that bit alone from the flags and hands it to BlitMaterial.
                if (material != nullptr && material->HasProperty(kMainTex.Get()))
                    data.flags |= 2u;
                data.resolvedSource = IDOf(sourceTexture);
                data.resolvedDestination = IDOf(destination);
                data.shaderID = material != nullptr ? IDOf(material->GetShader()) : 0;
                std::memcpy(payload, &data, sizeof(data));
                break;
            }
            Texture* source = FindObject<Texture>(data.resolvedSource);
            // Null from the lookup above can mean "none" or "destroyed". Just the second stops the
            // blit here; the first may still be an active-target source.
            if (IsGone(data.resolvedSource, "Blit source"))
                break;
            if (source == nullptr && data.source.type == kRenderTargetCurrentActive)
            {
                RenderTexture* active = nullptr;
                if (!ResolveTarget(data.source.type, data.source, "Blit source", active))
                    break;
                source = active;
            }
            RenderTexture* destination = FindObject<RenderTexture>(data.resolvedDestination);
            if (IsGone(data.resolvedDestination, "Blit destination"))
                break;
            if (!ResolveTarget(data.destination.type, data.destination, "Blit destination", destination))
                break;
            if (Material* material = FindObject<Material>(data.materialID))
                Graphics::BlitMaterial(*context, source, destination, material, data.pass,
                                       Graphics::kBlitSetRenderTarget | (data.flags & 2u));
            else
                Graphics::Blit(*context, source, destination);
            // Set for both kinds of blit, so the targets bound before the buffer ran are put back
            // at the end.
            state.targetsChanged = true;
            break;
        }
        case kRenderCommandClearRenderTarget:
        {
            if (mode != kWalkExecute)
                break;
            ClearData data;
            std::memcpy(&data, payload, sizeof(data));
            // Clears whatever is bound at this point of the stream, so its place after the command
            // that sets the target matters.
            device->Clear(data.flags, data.color, data.depth, data.stencil);
            break;
        }
        case kRenderCommandGetTemporaryRT:
        {
            GetTemporaryData data;
            std::memcpy(&data, payload, sizeof(data));
            if (mode == kWalkPrepare)
            {
                TempBufferManager* pool = GetTempBufferManager();
                GfxDevice* gfx = GetGfxDevice();
                const uint32_t options =
                    gfx != nullptr && gfx->GetRenderTargetMode() == 1 ? uint32_t(kTempBufferCreateLater) : 0u;
                RenderTexture* texture =
                    pool != nullptr
                        ? pool->GetTempBuffer(data.width, data.height, DepthFormatOfBits(data.depthBits),
                                              data.format, options, data.readWrite, 0, data.antiAliasing)
                        : nullptr;
                // If the pool gives no texture, no entry is made. Later commands that use the name
                // then get a missing-target message and are skipped.
                if (texture != nullptr)
                {
                    texture->SetFilterMode(data.filterMode);
                    m_Temporaries.push_back(Temporary{data.nameID, texture->GetInstanceID()});
                }
                data.prepared = IDOf(texture);
                std::memcpy(payload, &data, sizeof(data));
                break;
            }
            RenderTexture* target = nullptr;
            RenderTargetIdentifier identifier{0, kRenderTargetTexture, data.nameID};
            // Outside the prepare mode the temporary is set as a texture property under its own
            // name, so shaders can sample it without a separate SetGlobalTexture.
            if (ResolveTarget(identifier.type, identifier, "Temporary Render Target", target) &&
                target != nullptr)
                sheet->SetTexture(data.nameID, target->GetTextureID(), target->GetDimension());
            break;
        }
        // Does nothing on purpose in each mode: the texture stays in the list, and can still be
        // found by name, until Cleanup returns it to the pool.
        case kRenderCommandReleaseTemporaryRT:
            break;
        case kRenderCommandSetGlobalFloat:
        {
            if (mode == kWalkPrepare)
                break;
            GlobalFloatData data;
            std::memcpy(&data, payload, sizeof(data));
            sheet->SetFloat(data.nameID, data.value);
            break;
        }
        case kRenderCommandSetGlobalVector:
        {
            if (mode == kWalkPrepare)
                break;
            GlobalVectorData data;
            std::memcpy(&data, payload, sizeof(data));
            const Vector4f value(data.value[0], data.value[1], data.value[2], data.value[3]);
            // Programs read built-in names from the device's table, never from a sheet.
            if (const int32_t builtin = BuiltinIndex(data.nameID, kBuiltinVectorTag, kBuiltinVectorCount);
                builtin >= 0)
                device->GetBuiltinParamValues().vectors[builtin] = value;
            else
                sheet->SetVector(data.nameID, value);
            break;
        }
        case kRenderCommandSetGlobalMatrix:
        {
            if (mode == kWalkPrepare)
                break;
            GlobalMatrixData data;
            std::memcpy(&data, payload, sizeof(data));
            if (const int32_t builtin = BuiltinIndex(data.nameID, kBuiltinMatrixTag, kBuiltinMatrixCount);
                builtin >= 0)
                device->GetBuiltinParamValues().matrices[builtin] = ToMatrix(data.value);
            else
                sheet->SetMatrix(data.nameID, ToMatrix(data.value));
            break;
        }
        case kRenderCommandSetGlobalTexture:
        {
            GlobalTextureData data;
            std::memcpy(&data, payload, sizeof(data));
            if (mode == kWalkPrepare)
            {
                data.resolved = IDOf(FindObject<Texture>(data.texture.textureID));
                std::memcpy(payload, &data, sizeof(data));
                break;
            }
            Texture* texture = FindObject<Texture>(data.resolved);
            if (IsGone(data.resolved, "SetGlobalTexture"))
                break;
            // Type -1 means the texture is given by id alone, and the prepared one is used as it
            // is.
            if (data.texture.type != -1)
            {
                RenderTexture* target = FindObject<RenderTexture>(data.resolved);
                if (!ResolveTarget(data.texture.type, data.texture, "SetGlobalTexture", target))
                    break;
                // A texture by id (no temporary name) stays the prepared one, render texture or not.
                if (data.texture.type != kRenderTargetTexture || data.texture.nameID != -1)
                    texture = target;
            }
            if (texture != nullptr)
                sheet->SetTexture(data.nameID, texture->GetTextureID(), texture->GetDimension());
            break;
        }
        case kRenderCommandSetGlobalBuffer:
        {
            if (mode == kWalkPrepare)
                break;
            GlobalFloatData data;
            std::memcpy(&data, payload, sizeof(data));
            int32_t value = 0;
            std::memcpy(&value, &data.value, 4);
            // Undoes the bit copy made by SetGlobalBuffer, then widens the number with its sign.
            sheet->SetBuffer(data.nameID, intptr_t(value));
            break;
        }
        case kRenderCommandSetGlobalFloatArray:
        case kRenderCommandSetGlobalVectorArray:
        case kRenderCommandSetGlobalMatrixArray:
        {
            if (mode == kWalkPrepare)
                break;
            GlobalArrayHeader header;
            std::memcpy(&header, payload, 8);
            const ShaderPropertyKind propertyKind =
                kind == kRenderCommandSetGlobalFloatArray    ? kShaderPropFloat
                : kind == kRenderCommandSetGlobalVectorArray ? kShaderPropVector
                                                             : kShaderPropMatrix;
            // An empty array sets nothing, so a value set earlier under this name stays. The
            // elements start 8 bytes into the payload, right after name and count.
            if (header.count > 0)
                sheet->SetArray(header.nameID, propertyKind, payload + 8, ArrayElementBytes(kind),
                                header.count);
            break;
        }
        case kRenderCommandSetShadowSamplingMode:
        {
            ShadowSamplingData data;
            std::memcpy(&data, payload, sizeof(data));
            if (mode == kWalkPrepare)
            {
                data.resolved = IDOf(FindObject<RenderTexture>(data.target.textureID));
                std::memcpy(payload, &data, sizeof(data));
                break;
            }
            RenderTexture* target = nullptr;
            if (!ResolvePrepared(data.resolved, data.target, "Shadowmap", target) || target == nullptr)
                break;
            if (target->GetColorFormat() != kRTFormatShadowMap)
                break;
            // Saved once, before the first change. A second command on the same texture would
            // otherwise store the filter mode 0 that mode 1 sets below, and the original would be
            // lost.
            if (state.shadowTextureID == 0)
            {
                state.shadowTextureID = target->GetInstanceID();
                state.shadowFilterMode = target->GetSettings().filterMode;
            }
            target->SetShadowSamplingMode(data.mode);
            if (data.mode == 1)
                target->SetFilterMode(0);
            break;
        }
        case kRenderCommandIssuePluginEvent:
        {
            if (mode != kWalkExecute)
                break;
            PluginEventData data;
            std::memcpy(&data, payload, sizeof(data));
            // Null is what AppendRecord stores for plugin events; those reach the plugin by event
            // id alone.
            if (data.callback != nullptr)
                device->IssuePluginEvent(data.callback, data.eventID);
            else
                device->SendPluginDeviceEvent(data.eventID);
            break;
        }
        default:
            break;
        }
        // Every case that breaks out of the switch arrives here, so a skipped command moves the
        // walk on just like one that was carried out.
        offset += size_t(size);
        previous = kind;
    }
    // The other modes saved nothing and bound nothing, so there is nothing to put back.
    if (mode != kWalkExecute)
        return;
    // Stands before the early return below, because a shadow sampling command does not set
    // targetsChanged. Without such a command the id is 0 and the lookup gives null; a texture
    // destroyed meanwhile is passed over too.
    if (RenderTexture* shadow = FindObject<RenderTexture>(state.shadowTextureID))
    {
        shadow->SetShadowSamplingMode(0);
        shadow->SetFilterMode(state.shadowFilterMode);
    }
    if (!state.targetsChanged)
        return;
    // The single target goes first and the full set of surfaces second. The other way round,
    // SetActive would replace the set again and leave one colour target bound where there had been
    // several.
    RenderTexture::SetActive(state.savedTarget);
    if (state.savedSurfaces.colorCount > 1)
        device->SetRenderTargetsWithState(state.savedSurfaces);
}
