/*
 * Turns device calls into text entries such as SetViewport(0,0,64,32) and hands them to Add, so
 * that a test can check what reached the device and in what order. Arg, Join and Entry format the
 * values, Bytes shortens a block of memory to its size and a hash, and the Object method replaces
 * pointers by numbers so that entries do not depend on addresses. Many overrides then pass the
 * call on to NullRenderDevice, while others end at the entry or make up an answer that a test can
 * predict. Find and DeviceCalls read the entries back from recorded.
 */
#include "TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/ComputeKernelDescription.h"
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace
{
// The argument's type picks the branch at compile time. Floating-point values go through %g and
// keep six significant digits, so 0.1f prints as 0.1 and values that differ further down look the
// same. Enums need their own branch because is_signed_v is false for them, and a negative one
// would otherwise print as a huge unsigned number. Pointers and string literals do not compile
// here: wrap them in Object or std::string first.
template <class T> std::string Arg(const T& value)
{
    char text[64];
    if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else if constexpr (std::is_floating_point_v<T>)
        std::snprintf(text, sizeof(text), "%g", double(value));
    else if constexpr (std::is_enum_v<T>)
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    else if constexpr (std::is_signed_v<T>)
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    else
        std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    return text;
}

// Text goes in as it stands, without quotes or escapes. Overrides rely on this to pass a list they
// have already joined as one argument of Entry.
std::string Arg(const std::string& value)
{
    return value;
}

// A rectangle takes up four comma-separated fields of its entry, in the order x, y, width, height.
std::string Arg(const RectInt& rect)
{
    return Arg(rect.x) + "," + Arg(rect.y) + "," + Arg(rect.width) + "," + Arg(rect.height);
}

// Spaces instead of commas keep the 16 elements together as one bracketed field. They follow the
// matrix's own index order, 0 to 15.
std::string Arg(const Matrix4x4f& matrix)
{
    std::string text = "[";
    for (int i = 0; i < 16; ++i)
        text += (i != 0 ? " " : "") + Arg(matrix[i]);
    return text + "]";
}

// Gives "size:hash" with eight hex digits; the single byte 'a' gives 1:e40c292c. Null data is not
// read: it keeps the size passed in and shows hash 0, so 64 bytes of null give 64:00000000. Data
// that is present but has size 0 shows the starting value of the hash, 0:811c9dc5.
std::string Bytes(const void* data, size_t size)
{
    // A short digest keeps entries readable: the size and a 32-bit FNV-1a of the bytes.
    uint32_t hash = 2166136261u;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; data != nullptr && i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    char text[48];
    std::snprintf(text, sizeof(text), "%zu:%08x", size, data != nullptr ? hash : 0u);
    return text;
}

// Serves entries without arguments, for which Entry expands to Join(): Entry("Flush") gives
// "Flush()".
std::string Join()
{
    return "";
}
// Formats the first argument and recurses on the rest, with a comma before the remainder only when
// there is one. An Arg overload for a further type has to be declared above this template, since
// the call below would not find one in this unnamed namespace that is declared later.
template <class First, class... Rest> std::string Join(const First& first, const Rest&... rest)
{
    std::string text = Arg(first);
    if constexpr (sizeof...(rest) > 0)
        text += "," + Join(rest...);
    return text;
}

// Find depends on this shape: the opening parenthesis follows the name directly and marks where it
// ends.
template <class... Args> std::string Entry(const char* name, const Args&... args)
{
    return std::string(name) + "(" + Join(args...) + ")";
}
} // namespace

// Names a pointer by a number given at its first appearance: the first object seen becomes #1 and
// the next #2. Later entries repeat the number, so a test can follow an object from its creation
// to its use. The pointer serves as a key and is not dereferenced, so any address will do.
std::string RecordingGfxDevice::Object(const void* object)
{
    if (object == nullptr)
        return "null";
    auto found = m_ObjectNumbers.find(object);
    // The map's size is read before the insertion, so an empty map yields 1.
    if (found == m_ObjectNumbers.end())
        found = m_ObjectNumbers.emplace(object, int(m_ObjectNumbers.size()) + 1).first;
    return "#" + std::to_string(found->second);
}

// Returns copies of the matching entries in recorded order. The name must be the whole call name,
// because the next character has to be the parenthesis: Find("Clear") accepts Clear(...) but not
// ClearRandomWriteTargets().
std::vector<std::string> RecordingGfxDevice::Find(const char* name) const
{
    std::vector<std::string> result;
    const size_t length = std::strlen(name);
    // The size test comes before the index, so an entry no longer than the name is not read past
    // its end.
    for (const std::string& entry : recorded)
        if (entry.compare(0, length, name) == 0 && entry.size() > length && entry[length] == '(')
            result.push_back(entry);
    return result;
}

// Copies the entries in order but leaves out those of the two thread ownership calls, so that a
// comparison does not depend on when the device changes threads.
std::vector<std::string> RecordingGfxDevice::DeviceCalls() const
{
    std::vector<std::string> calls;
    // With a start position of 0, rfind can match only at the beginning of the entry, which makes
    // it a prefix test.
    for (const std::string& entry : recorded)
        if (entry.rfind("AcquireThreadOwnership", 0) != 0 && entry.rfind("ReleaseThreadOwnership", 0) != 0)
            calls.push_back(entry);
    return calls;
}

void RecordingGfxDevice::InvalidateState()
{
    // The entry is made before the base call. Should the base call lead to another recorded
    // override, the outer call still stands first in the list.
    Add(Entry("InvalidateState"));
    NullRenderDevice::InvalidateState();
}

void RecordingGfxDevice::SetMaxBufferedFrames(int frames)
{
    Add(Entry("SetMaxBufferedFrames", frames));
    NullRenderDevice::SetMaxBufferedFrames(frames);
}

// All four colour components are read whatever the flags say, so color must point to four floats
// even when only depth or stencil is cleared.
void RecordingGfxDevice::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    Add(Entry("Clear", clearFlags, color[0], color[1], color[2], color[3], depth, stencil));
}

void RecordingGfxDevice::SetInvertProjectionMatrix(bool enable)
{
    Add(Entry("SetInvertProjectionMatrix", enable));
    NullRenderDevice::SetInvertProjectionMatrix(enable);
}

void RecordingGfxDevice::BlendBarrier()
{
    Add(Entry("BlendBarrier"));
}

// The base runs first because the entry ends with the number of the state it returns. The
// description goes in as a digest of the whole struct: two entries can be compared for equal
// settings, but the digest does not tell which field differs.
const DeviceBlendState* RecordingGfxDevice::CreateBlendState(const GfxBlendStateDesc& desc)
{
    const DeviceBlendState* state = NullRenderDevice::CreateBlendState(desc);
    Add(Entry("CreateBlendState", Bytes(&desc, sizeof(desc)), Object(state)));
    return state;
}

// Unlike blend and stencil descriptions, this one is written field by field, so a test can read
// the depth write flag and the comparison function directly from the entry.
const DeviceDepthState* RecordingGfxDevice::CreateDepthState(const GfxDepthStateDesc& desc)
{
    const DeviceDepthState* state = NullRenderDevice::CreateDepthState(desc);
    Add(Entry("CreateDepthState", desc.depthWrite, desc.depthFunc, Object(state)));
    return state;
}

// As with blend states, the digest stands for the whole description, and the number after it links
// the entry to later SetStencilState calls.
const DeviceStencilState* RecordingGfxDevice::CreateStencilState(const GfxStencilStateDesc& desc)
{
    const DeviceStencilState* state = NullRenderDevice::CreateStencilState(desc);
    Add(Entry("CreateStencilState", Bytes(&desc, sizeof(desc)), Object(state)));
    return state;
}

// The cull mode and both depth bias values are written out, followed by the number of the state
// returned by the base.
const DeviceRasterState* RecordingGfxDevice::CreateRasterState(const GfxRasterStateDesc& desc)
{
    const DeviceRasterState* state = NullRenderDevice::CreateRasterState(desc);
    Add(Entry("CreateRasterState", desc.cullMode, desc.depthBias, desc.slopeScaledDepthBias, Object(state)));
    return state;
}

// A state repeats the number from its creation entry: after CreateBlendState(...,#1), binding it
// gives SetBlendState(#1). A null state is written as null.
void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state)
{
    Add(Entry("SetBlendState", Object(state)));
    NullRenderDevice::SetBlendState(state);
}

void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    Add(Entry("SetRasterState", Object(state)));
    NullRenderDevice::SetRasterState(state);
}

void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    Add(Entry("SetDepthState", Object(state)));
    NullRenderDevice::SetDepthState(state);
}

// The reference value is a separate field after the state, so a change of reference alone can be
// seen while the state's number remains the same.
void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    Add(Entry("SetStencilState", Object(state), stencilRef));
    NullRenderDevice::SetStencilState(state, stencilRef);
}

void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    Add(Entry("SetSRGBWrite", enable));
    NullRenderDevice::SetSRGBWrite(enable);
}

void RecordingGfxDevice::SetUserBackfaceMode(bool enable)
{
    Add(Entry("SetUserBackfaceMode", enable));
    NullRenderDevice::SetUserBackfaceMode(enable);
}

// The mode is written as the enum's numeric value, not its name.
void RecordingGfxDevice::SetForceCullMode(GfxCullMode mode)
{
    Add(Entry("SetForceCullMode", mode));
    NullRenderDevice::SetForceCullMode(mode);
}

void RecordingGfxDevice::SetWireframe(bool wireframe)
{
    Add(Entry("SetWireframe", wireframe));
    NullRenderDevice::SetWireframe(wireframe);
}

// The entry holds the elements rounded to six significant digits, while the base receives the
// matrix unchanged. The view and projection setters work the same way.
void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    Add(Entry("SetWorldMatrix", matrix));
    NullRenderDevice::SetWorldMatrix(matrix);
}

void RecordingGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    Add(Entry("SetViewMatrix", matrix));
    NullRenderDevice::SetViewMatrix(matrix);
}

void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    Add(Entry("SetProjectionMatrix", matrix));
    NullRenderDevice::SetProjectionMatrix(matrix);
}

void RecordingGfxDevice::UpdateViewProjectionMatrix()
{
    Add(Entry("UpdateViewProjectionMatrix"));
    NullRenderDevice::UpdateViewProjectionMatrix();
}

void RecordingGfxDevice::SetWindingInverted(bool inverted)
{
    Add(Entry("SetWindingInverted", inverted));
    NullRenderDevice::SetWindingInverted(inverted);
}

void RecordingGfxDevice::SetViewport(const RectInt& rect)
{
    Add(Entry("SetViewport", rect));
    NullRenderDevice::SetViewport(rect);
}

void RecordingGfxDevice::SetScissorRect(const RectInt& rect)
{
    Add(Entry("SetScissorRect", rect));
    NullRenderDevice::SetScissorRect(rect);
}

void RecordingGfxDevice::DisableScissor()
{
    Add(Entry("DisableScissor"));
    NullRenderDevice::DisableScissor();
}

// The bindings form one text, with semicolons between them and texture unit, sampler unit and
// texture id within each: two of them may read 0,0,5;1,1,6. A count of 0 leaves that text empty,
// and bindings is not read then.
void RecordingGfxDevice::SetTextures(ShaderStage stage, int count, const GfxTextureBinding* bindings)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i != 0 ? ";" : "") +
                Join(bindings[i].textureUnit, bindings[i].samplerUnit, bindings[i].textureID);
    Add(Entry("SetTextures", stage, count, text));
}

void RecordingGfxDevice::SetTextureParams(int32_t textureID, int32_t dimension, int32_t filter, int32_t wrap,
                                          int32_t anisotropy, float mipBias, bool hasMips, int32_t colorSpace,
                                          int32_t compareMode)
{
    Add(Entry("SetTextureParams", textureID, dimension, filter, wrap, anisotropy, mipBias, hasMips,
              colorSpace, compareMode));
}

// The sheet's contents do not enter the entry; it shows only that the call came and at what point
// in the sequence.
void RecordingGfxDevice::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    Add(Entry("SetShaderPropertiesCopied"));
}

void RecordingGfxDevice::DestroySubProgram(ShaderSubProgram* subProgram)
{
    Add(Entry("DestroySubProgram", Object(subProgram)));
}

void RecordingGfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    Add(Entry("DestroyGpuProgram", Object(program)));
    NullRenderDevice::DestroyGpuProgram(program);
}

// The data is represented by its digest, so a test can tell whether two updates carried the same
// bytes without storing them.
void RecordingGfxDevice::UpdateConstantBuffer(int32_t nameID, uint32_t size, const void* data)
{
    Add(Entry("UpdateConstantBuffer", nameID, Bytes(data, size)));
}

// The buffer has to exist before the entry is made, since the entry carries its number. Vertex
// buffers follow the same order.
GfxBuffer* RecordingGfxDevice::CreateIndexBuffer()
{
    GfxBuffer* buffer = NullRenderDevice::CreateIndexBuffer();
    Add(Entry("CreateIndexBuffer", Object(buffer)));
    return buffer;
}

GfxBuffer* RecordingGfxDevice::CreateVertexBuffer()
{
    GfxBuffer* buffer = NullRenderDevice::CreateVertexBuffer();
    Add(Entry("CreateVertexBuffer", Object(buffer)));
    return buffer;
}

// Null data with a size shows as that size with hash 0, which tells an update without contents
// apart from one that brings bytes.
void RecordingGfxDevice::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                                      const void* data)
{
    Add(Entry("UpdateBuffer", Object(buffer), usage, mode, Bytes(data, size)));
    NullRenderDevice::UpdateBuffer(buffer, usage, mode, size, data);
}

// Only the range is known at this point. The caller writes through the returned pointer
// afterwards, so the contents are digested in EndBufferWrite.
void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    Add(Entry("BeginBufferWrite", Object(buffer), offset, size));
    return NullRenderDevice::BeginBufferWrite(buffer, offset, size);
}

// The digest covers the buffer's entire storage, not just the bytesWritten bytes, so it also
// reflects what earlier writes left there. The cast requires a non-null buffer that really is a
// NullGfxBuffer, such as those the base device creates.
void RecordingGfxDevice::EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten)
{
    const NullGfxBuffer* nullBuffer = static_cast<const NullGfxBuffer*>(buffer);
    Add(Entry("EndBufferWrite", Object(buffer), bytesWritten,
              Bytes(nullBuffer->bytes.data(), nullBuffer->bytes.size())));
}

// The offerSkinPoseBuffers flag lets a test choose between a device with these buffers and one
// without: when it is off, the caller gets null and the entry reads CreateGPUSkinPoseBuffer(null).
// The buffer is an ordinary vertex buffer of the base, and the qualified call keeps a
// CreateVertexBuffer entry out of the list.
GfxBuffer* RecordingGfxDevice::CreateGPUSkinPoseBuffer()
{
    GfxBuffer* buffer = offerSkinPoseBuffers ? NullRenderDevice::CreateVertexBuffer() : nullptr;
    Add(Entry("CreateGPUSkinPoseBuffer", Object(buffer)));
    return buffer;
}

// A null buffer is recorded and nothing more. Otherwise the qualified base call deletes it without
// going through this class's DeleteBuffer, which would add a second entry.
void RecordingGfxDevice::DeleteGPUSkinPoseBuffer(GfxBuffer* buffer)
{
    Add(Entry("DeleteGPUSkinPoseBuffer", Object(buffer)));
    if (buffer != nullptr)
    {
        m_ObjectNumbers.erase(buffer);
        NullRenderDevice::DeleteBuffer(buffer);
    }
}

// The matrices are left out of the entry; it shows which buffer was addressed and for how many
// bones.
void RecordingGfxDevice::UpdateSkinPoseBuffer(GfxBuffer* buffer, const Matrix4x4f* boneMatrices,
                                              int boneCount)
{
    Add(Entry("UpdateSkinPoseBuffer", Object(buffer), boneCount));
}

// Names only the destination, the counts and the flags. The source streams, the skin data and the
// pose buffer are not part of the entry, and no skinning is carried out.
void RecordingGfxDevice::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinData,
                                   GfxBuffer* poseBuffer, GfxBuffer* destination, int vertexCount,
                                   int bonesPerVertex, uint32_t channelFlags, bool flush)
{
    Add(Entry("SkinOnGPU", Object(destination), vertexCount, bonesPerVertex, channelFlags, flush ? 1 : 0));
}

void RecordingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    Add(Entry("DeleteBuffer", Object(buffer)));
    // The number is forgotten after the entry has used it; the other way round, Object would put
    // the pointer back into the map. Without the erase, a new object allocated at the same address
    // would appear under the old number.
    m_ObjectNumbers.erase(buffer);
    NullRenderDevice::DeleteBuffer(buffer);
}

// Packs the whole draw into one field: the index buffer, then each stream as number/stride, then
// each range as seven values. Index buffer #1, one stream #2 with stride 32 and one range of 36
// indices may read #1;#2/32;0,0,36,0,0,24,1. The declaration and the channel mask follow as fields
// of their own.
void RecordingGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams,
                                     int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                     VertexDeclaration* declaration, uint32_t channelMask)
{
    std::string text = Object(indexBuffer);
    for (int i = 0; i < streamCount; ++i)
        text += ";" + Object(vertexStreams[i].buffer) + "/" + Arg(vertexStreams[i].stride);
    for (int i = 0; i < rangeCount; ++i)
        text += ";" + Join(ranges[i].topology, ranges[i].firstIndexByte, ranges[i].indexCount,
                           ranges[i].baseVertex, ranges[i].firstVertex, ranges[i].vertexCount,
                           ranges[i].instanceCount);
    Add(Entry("DrawBuffers", text, Object(declaration), channelMask));
    NullRenderDevice::DrawBuffers(indexBuffer, vertexStreams, streamCount, ranges, rangeCount, declaration,
                                  channelMask);
}

void RecordingGfxDevice::AddBatchingStats(int batchedPrimitives, int batchedVertices, int batchedCalls)
{
    Add(Entry("AddBatchingStats", batchedPrimitives, batchedVertices, batchedCalls));
    NullRenderDevice::AddBatchingStats(batchedPrimitives, batchedVertices, batchedCalls);
}

// Records the two surfaces in the order source, destination. No pixels are copied here.
void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    Add(Entry("ResolveColorSurface", Object(source), Object(destination)));
}

void RecordingGfxDevice::DiscardContents(RenderSurfaceHandle& surface)
{
    Add(Entry("DiscardContents", Object(surface)));
}

// The surface already exists, so its number can be written before the base call, and the entry
// shows the fields as the caller filled them in. The surface is dereferenced for this and must not
// be null.
bool RecordingGfxDevice::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format)
{
    Add(Entry("CreateColorRenderSurfacePlatform", Object(surface), surface->textureID, surface->width,
              surface->height, surface->depth, surface->samples, surface->dim, surface->flags, format));
    return NullRenderDevice::CreateColorRenderSurfacePlatform(surface, format);
}

bool RecordingGfxDevice::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat)
{
    Add(Entry("CreateDepthRenderSurfacePlatform", Object(surface), surface->textureID, surface->width,
              surface->height, surface->depth, surface->samples, surface->dim, surface->flags, depthFormat));
    return NullRenderDevice::CreateDepthRenderSurfacePlatform(surface, depthFormat);
}

// The entry pairs the surface's own texture id with the one it is to share; the surface itself is
// left unchanged.
void RecordingGfxDevice::AliasRenderSurfaceTexture(RenderSurfaceBase* surface, int32_t sourceTextureID)
{
    Add(Entry("AliasRenderSurfaceTexture", Object(surface), surface->textureID, sourceTextureID));
}

void RecordingGfxDevice::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    // A std::string must not be built from a null pointer, so a missing name is written as empty
    // text and cannot be told apart from an empty one. The other naming calls do the same.
    Add(Entry("SetRenderSurfaceName", Object(surface), std::string(name != nullptr ? name : "")));
}

void RecordingGfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    Add(Entry("ResolveDepthIntoTexture", Object(color), Object(depth)));
}

// The image is not described in the entry, just the source rectangle and the destination offset.
// The result is whatever the base returns.
bool RecordingGfxDevice::ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width,
                                       int32_t height, int32_t destinationX, int32_t destinationY)
{
    Add(Entry("ReadbackImage", x, y, width, height, destinationX, destinationY));
    return NullRenderDevice::ReadbackImage(image, x, y, width, height, destinationX, destinationY);
}

void RecordingGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                               int32_t x, int32_t y, int32_t width, int32_t height)
{
    Add(Entry("GrabIntoRenderTexture", Object(color), Object(depth), x, y, width, height));
}

// The entry comes first, while the surface still has its number; then the number is dropped, as
// the address may be used again once the surface is gone.
void RecordingGfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    Add(Entry("DestroyRenderSurfacePlatform", Object(surface)));
    m_ObjectNumbers.erase(surface);
    NullRenderDevice::DestroyRenderSurfacePlatform(surface);
}

void RecordingGfxDevice::UpdateRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t setBits,
                                                  uint32_t keepMask)
{
    Add(Entry("UpdateRenderSurfaceFlags", Object(surface), setBits, keepMask));
    NullRenderDevice::UpdateRenderSurfaceFlags(surface, setBits, keepMask);
}

// The pixels appear as their digest, so equal images give equal entries. Nothing is stored, and
// the texture id is written as the plain number the caller passed.
void RecordingGfxDevice::UploadTexture2D(int32_t textureID, int32_t dimension, const uint8_t* data,
                                         uint32_t dataSize, int32_t width, int32_t height, int32_t format,
                                         int32_t mipCount, uint32_t uploadFlags, int32_t usageMode,
                                         int32_t colorSpace)
{
    Add(Entry("UploadTexture2D", textureID, dimension, Bytes(data, dataSize), width, height, format, mipCount,
              uploadFlags, usageMode, colorSpace));
}

// The size passed in counts one face, so the digest covers six times as much: 1024 bytes a face
// give a field beginning with 6144. The conversion to size_t before the multiplication avoids
// 32-bit overflow on a 64-bit platform. Null data gives 0:00000000, while faceDataSize remains
// visible in the next field.
void RecordingGfxDevice::UploadTextureCube(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                           int32_t size, int32_t format, int32_t mipCount,
                                           uint32_t uploadFlags, int32_t colorSpace)
{
    Add(Entry("UploadTextureCube", textureID, Bytes(data, data != nullptr ? size_t(faceDataSize) * 6 : 0),
              faceDataSize, size, format, mipCount, uploadFlags, colorSpace));
}

void RecordingGfxDevice::UploadTexture3D(int32_t textureID, const uint8_t* data, uint32_t dataSize,
                                         int32_t width, int32_t height, int32_t depth, int32_t format,
                                         int32_t mipCount, uint32_t uploadFlags)
{
    Add(Entry("UploadTexture3D", textureID, Bytes(data, dataSize), width, height, depth, format, mipCount,
              uploadFlags));
}

// The digest covers just the bytes of the updated region, so it says nothing about the rest of the
// texture.
void RecordingGfxDevice::UploadTextureSubData2D(int32_t textureID, const uint8_t* data, uint32_t dataSize,
                                                int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                                int32_t height, int32_t format, int32_t colorSpace)
{
    Add(Entry("UploadTextureSubData2D", textureID, Bytes(data, dataSize), mipLevel, x, y, width, height,
              format, colorSpace));
}

// Texture ids are integers supplied by the caller and do not pass through Object, so there is no
// number to forget here.
void RecordingGfxDevice::DeleteTexture(int32_t textureID)
{
    Add(Entry("DeleteTexture", textureID));
}

void RecordingGfxDevice::BeginFrame()
{
    Add(Entry("BeginFrame"));
    NullRenderDevice::BeginFrame();
}

void RecordingGfxDevice::EndFrame()
{
    Add(Entry("EndFrame"));
    NullRenderDevice::EndFrame();
}

void RecordingGfxDevice::PresentFrame()
{
    Add(Entry("PresentFrame"));
    NullRenderDevice::PresentFrame();
}

void RecordingGfxDevice::NewDynamicVBOFrame(int32_t frameIndex)
{
    Add(Entry("NewDynamicVBOFrame", frameIndex));
    NullRenderDevice::NewDynamicVBOFrame(frameIndex);
}

// The query is recorded like any command, and the answer is left to the base.
bool RecordingGfxDevice::HandleInvalidState()
{
    Add(Entry("HandleInvalidState"));
    return NullRenderDevice::HandleInvalidState();
}

// The entry is the whole effect: this device has no queued work here to push out or, in Finish, to
// wait for.
void RecordingGfxDevice::Flush()
{
    Add(Entry("Flush"));
}

void RecordingGfxDevice::Finish()
{
    Add(Entry("Finish"));
}

void RecordingGfxDevice::ImmediateVertex(float x, float y, float z)
{
    Add(Entry("ImmediateVertex", x, y, z));
    NullRenderDevice::ImmediateVertex(x, y, z);
}

void RecordingGfxDevice::ImmediateNormal(float x, float y, float z)
{
    Add(Entry("ImmediateNormal", x, y, z));
    NullRenderDevice::ImmediateNormal(x, y, z);
}

void RecordingGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    Add(Entry("ImmediateColor", r, g, b, a));
    NullRenderDevice::ImmediateColor(r, g, b, a);
}

void RecordingGfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    Add(Entry("ImmediateTexCoordAll", x, y, z));
    NullRenderDevice::ImmediateTexCoordAll(x, y, z);
}

void RecordingGfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Add(Entry("ImmediateTexCoord", unit, x, y, z));
    NullRenderDevice::ImmediateTexCoord(unit, x, y, z);
}

// The channel mask is optional. Null is written as "all", anything else as the value pointed to;
// both arms of the choice have to be std::string, which Arg then passes through.
void RecordingGfxDevice::ImmediateBegin(int32_t shape, const uint32_t* vertexChannels)
{
    Add(Entry("ImmediateBegin", shape,
              vertexChannels != nullptr ? Arg(*vertexChannels) : std::string("all")));
    NullRenderDevice::ImmediateBegin(shape, vertexChannels);
}

bool RecordingGfxDevice::ImmediateFlush()
{
    Add(Entry("ImmediateFlush"));
    return NullRenderDevice::ImmediateFlush();
}

// The entry is made before the base sees the output buffer, so it holds the requested rectangle
// and nothing about the pixels.
bool RecordingGfxDevice::CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    Add(Entry("CaptureScreenshot", x, y, width, height));
    return NullRenderDevice::CaptureScreenshot(x, y, width, height, rgba);
}

void RecordingGfxDevice::ResetFrameStats()
{
    Add(Entry("ResetFrameStats"));
    NullRenderDevice::ResetFrameStats();
}

void RecordingGfxDevice::BeginFrameStats()
{
    Add(Entry("BeginFrameStats"));
    NullRenderDevice::BeginFrameStats();
}

void RecordingGfxDevice::EndFrameStats()
{
    Add(Entry("EndFrameStats"));
    NullRenderDevice::EndFrameStats();
}

void RecordingGfxDevice::SaveStats()
{
    Add(Entry("SaveStats"));
    NullRenderDevice::SaveStats();
}

void RecordingGfxDevice::RestoreStats()
{
    Add(Entry("RestoreStats"));
    NullRenderDevice::RestoreStats();
}

void RecordingGfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    Add(Entry("SetGlobalDepthBias", bias, slopeBias));
    NullRenderDevice::SetGlobalDepthBias(bias, slopeBias);
}

void RecordingGfxDevice::SetTextureName(int32_t textureID, const char* name)
{
    Add(Entry("SetTextureName", textureID, std::string(name != nullptr ? name : "")));
}

// The bytes are digested and not kept. GetComputeBufferData therefore does not return them but
// fills in a pattern of its own.
void RecordingGfxDevice::SetComputeBufferData(ComputeBufferID id, const void* data, uint32_t size)
{
    Add(Entry("SetComputeBufferData", id, Bytes(data, size)));
}

void RecordingGfxDevice::DrawNullGeometry(uint32_t topology, int vertexCount, int instanceCount)
{
    Add(Entry("DrawNullGeometry", topology, vertexCount, instanceCount));
}

void RecordingGfxDevice::SetStereoTarget(int32_t eye)
{
    Add(Entry("SetStereoTarget", eye));
}

void RecordingGfxDevice::SetStereoMode(int32_t mode)
{
    Add(Entry("SetStereoMode", mode));
    NullRenderDevice::SetStereoMode(mode);
}

void RecordingGfxDevice::SetActiveDisplay(int32_t displayIndex)
{
    Add(Entry("SetActiveDisplay", displayIndex));
}

// Builds two texts alongside each other, one of surfaces and one of load/store actions, both
// ending with the depth surface's part. Two colour surfaces and a depth surface may give #1;#2;#3
// with actions 0/1;0/1;0/1.
void RecordingGfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    std::string text;
    std::string actions;
    // The bound on kMaxColorRenderTargets keeps the loop inside the arrays, while the entry still
    // shows colorCount as it was passed.
    for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        text += Object(setup.color[i]) + ";";
        actions += Arg(setup.colorLoadAction[i]) + "/" + Arg(setup.colorStoreAction[i]) + ";";
    }
    actions += Arg(setup.depthLoadAction) + "/" + Arg(setup.depthStoreAction);
    Add(Entry("SetRenderTargets", text + Object(setup.depth), setup.colorCount, setup.mipLevel,
              setup.cubemapFace, setup.depthSlice, actions, setup.flags));
    NullRenderDevice::SetRenderTargets(setup);
}

// Records the request without taking a lock. DeviceCalls filters this entry and its release
// counterpart out again.
void RecordingGfxDevice::AcquireThreadOwnership()
{
    Add(Entry("AcquireThreadOwnership"));
}

void RecordingGfxDevice::ReleaseThreadOwnership()
{
    Add(Entry("ReleaseThreadOwnership"));
}

void RecordingGfxDevice::DrawNullGeometryIndirect(uint32_t topology, ComputeBufferID arguments,
                                                  uint32_t argumentOffset)
{
    Add(Entry("DrawNullGeometryIndirect", topology, arguments, argumentOffset));
}

void RecordingGfxDevice::DrawIndexedNullGeometry(uint32_t topology, GfxBuffer* indexBuffer, int indexCount,
                                                 int instanceCount, int startIndex)
{
    // Here the index buffer is an object with a number, whereas compute buffers, as in the
    // indirect variant, are written by their id.
    Add(Entry("DrawIndexedNullGeometry", topology, Object(indexBuffer), indexCount, instanceCount,
              startIndex));
}

void RecordingGfxDevice::DrawIndexedNullGeometryIndirect(uint32_t topology, GfxBuffer* indexBuffer,
                                                         ComputeBufferID arguments, uint32_t argumentOffset)
{
    Add(Entry("DrawIndexedNullGeometryIndirect", topology, Object(indexBuffer), arguments, argumentOffset));
}

// Recording and forgetting come before the base call, because the object may no longer exist after
// its release and its address may return for another one. ReleaseSharedMeshData and
// ReleaseAsyncCommandArg keep the same order.
void RecordingGfxDevice::ReleaseSharedTextureData(ThreadSharedObject* object)
{
    Add(Entry("ReleaseSharedTextureData", Object(object)));
    m_ObjectNumbers.erase(object);
    NullRenderDevice::ReleaseSharedTextureData(object);
}

void RecordingGfxDevice::ReleaseSharedMeshData(ThreadSharedObject* object)
{
    Add(Entry("ReleaseSharedMeshData", Object(object)));
    m_ObjectNumbers.erase(object);
    NullRenderDevice::ReleaseSharedMeshData(object);
}

void RecordingGfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination,
                                               const RenderSurfaceBase* source)
{
    Add(Entry("CopyRenderSurfaceDesc", Object(destination), Object(source)));
    NullRenderDevice::CopyRenderSurfaceDesc(destination, source);
}

// Either surface may be null and is then written as null; the pair goes on to the base unchanged.
void RecordingGfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    Add(Entry("SetBackBufferColorDepthSurface", Object(color), Object(depth)));
    NullRenderDevice::SetBackBufferColorDepthSurface(color, depth);
}

void RecordingGfxDevice::SendPluginDeviceEvent(int32_t eventCode)
{
    Add(Entry("SendPluginDeviceEvent", eventCode));
    NullRenderDevice::SendPluginDeviceEvent(eventCode);
}

void RecordingGfxDevice::IssuePluginEvent(PluginEventCallback callback, int32_t eventID)
{
    // Object takes a data pointer, so the function pointer is cast for it. The same callback keeps
    // its number, which lets a test see that two events went to one function.
    Add(Entry("IssuePluginEvent", Object(reinterpret_cast<const void*>(callback)), eventID));
    NullRenderDevice::IssuePluginEvent(callback, eventID);
}

// The hint survives only in the entry, as the base is asked for an ordinary present. The qualified
// call bypasses this class's PresentFrame, so one present leaves one entry.
void RecordingGfxDevice::PresentFrameWithHint(int32_t hint)
{
    Add(Entry("PresentFrameWithHint", hint));
    NullRenderDevice::PresentFrame();
}

void RecordingGfxDevice::ReloadResources()
{
    Add(Entry("ReloadResources"));
}

void RecordingGfxDevice::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* object)
{
    Add(Entry("ReleaseAsyncCommandArg", Object(object)));
    m_ObjectNumbers.erase(object);
    NullRenderDevice::ReleaseAsyncCommandArg(object);
}

// The native handle is written by value and not numbered, so the entry is the same from run to run
// only if the caller passes a fixed value.
void RecordingGfxDevice::RegisterNativeTexture(int32_t textureID, intptr_t nativeTexture)
{
    Add(Entry("RegisterNativeTexture", textureID, int64_t(nativeTexture)));
    NullRenderDevice::RegisterNativeTexture(textureID, nativeTexture);
}

void RecordingGfxDevice::UnregisterNativeTexture(int32_t textureID)
{
    Add(Entry("UnregisterNativeTexture", textureID));
    NullRenderDevice::UnregisterNativeTexture(textureID);
}

// The digest spans elementSize times depth bytes: 256 bytes and 4 elements give 1024. A depth of 0
// or less counts as no bytes, because a negative value converted to size_t would become an
// enormous length.
void RecordingGfxDevice::UploadTexture2DArray(int32_t textureID, const uint8_t* data, uint32_t elementSize,
                                              int32_t width, int32_t height, int32_t depth, int32_t format,
                                              int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace)
{
    Add(Entry("UploadTexture2DArray", textureID,
              Bytes(data, data != nullptr && depth > 0 ? size_t(elementSize) * size_t(depth) : 0),
              elementSize, width, height, depth, format, mipCount, uploadFlags, colorSpace));
}

// Every cube has six faces, so 100 bytes a face and 2 cubes give a digest over 1200 bytes. Null
// data or a count that is not positive gives size 0, for the same reason as with 2D arrays.
void RecordingGfxDevice::UploadTextureCubeArray(int32_t textureID, const uint8_t* data, uint32_t faceDataSize,
                                                int32_t cubeCount, int32_t size, int32_t format,
                                                int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace)
{
    Add(Entry(
        "UploadTextureCubeArray", textureID,
        Bytes(data, data != nullptr && cubeCount > 0 ? size_t(faceDataSize) * size_t(cubeCount) * 6 : 0),
        faceDataSize, cubeCount, size, format, mipCount, uploadFlags, colorSpace));
}

void RecordingGfxDevice::GenerateMips(RenderSurfaceBase* surface)
{
    Add(Entry("GenerateMips", Object(surface)));
}

void RecordingGfxDevice::CopyTexture(int32_t source, int32_t destination)
{
    Add(Entry("CopyTexture", source, destination));
}

void RecordingGfxDevice::CopyTextureElement(int32_t source, int32_t sourceElement, int32_t sourceMip,
                                            int32_t destination, int32_t destinationElement,
                                            int32_t destinationMip)
{
    Add(Entry("CopyTextureElement", source, sourceElement, sourceMip, destination, destinationElement,
              destinationMip));
}

void RecordingGfxDevice::CopyTextureRegion(int32_t source, int32_t sourceElement, int32_t sourceMip,
                                           int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                                           int32_t destination, int32_t destinationElement,
                                           int32_t destinationMip, int32_t destinationX, int32_t destinationY)
{
    Add(Entry("CopyTextureRegion", source, sourceElement, sourceMip, sourceX, sourceY, width, height,
              destination, destinationElement, destinationMip, destinationX, destinationY));
}

// Answers with a made-up tile size that depends on the texture, so a test can tell that the result
// for the right id came back. Id 10 gives width 10 % 7 + 1 = 4, and ids from 0 upwards give widths
// from 1 to 7; the height is fixed at 4.
GfxDevice::SparseTileSize RecordingGfxDevice::CreateSparseTexture(int32_t textureID, int32_t width,
                                                                  int32_t height, int32_t format,
                                                                  int32_t mipCount)
{
    Add(Entry("CreateSparseTexture", textureID, width, height, format, mipCount));
    SparseTileSize tile;
    tile.width = textureID % 7 + 1;
    tile.height = 4;
    return tile;
}

// The digest covers size bytes in a row, regardless of rowPitch, which is just recorded.
void RecordingGfxDevice::UploadSparseTextureTile(int32_t textureID, int32_t tileX, int32_t tileY, int32_t mip,
                                                 const uint8_t* data, uint32_t size, int32_t rowPitch)
{
    Add(Entry("UploadSparseTextureTile", textureID, tileX, tileY, mip, Bytes(data, size), rowPitch));
}

void RecordingGfxDevice::OnBackBufferRecreated(uint32_t flags)
{
    Add(Entry("OnBackBufferRecreated", flags));
    // A recreated back buffer: the size the flags give.
    if (RenderSurfaceBase* color = GetBackBufferColorSurface())
    {
        // The low 16 bits carry the width and the high 16 bits the height: flags 0x02580320 give
        // 800 x 600. Without a back buffer colour surface the entry is all that happens.
        color->width = int32_t(flags & 0xFFFFu);
        color->height = int32_t(flags >> 16);
    }
}

void RecordingGfxDevice::SetBufferName(GfxBuffer* buffer, const char* name)
{
    Add(Entry("SetBufferName", Object(buffer), std::string(name != nullptr ? name : "")));
}

void RecordingGfxDevice::SetGpuProgramName(GpuProgram* program, const char* name)
{
    Add(Entry("SetGpuProgramName", Object(program), std::string(name != nullptr ? name : "")));
}

// Returns the buffer's own address, so a test can compare the result with the pointer it holds,
// while the entry shows just the number.
intptr_t RecordingGfxDevice::GetNativeVertexBufferPointer(GfxBuffer* buffer)
{
    Add(Entry("GetNativeVertexBufferPointer", Object(buffer)));
    return reinterpret_cast<intptr_t>(buffer);
}

intptr_t RecordingGfxDevice::GetNativeIndexBufferPointer(GfxBuffer* buffer)
{
    Add(Entry("GetNativeIndexBufferPointer", Object(buffer)));
    return reinterpret_cast<intptr_t>(buffer);
}

// The value is derived from the id so that a test can predict it: id 3 gives 48. Different ids
// give different values, and id 0 gives 0.
intptr_t RecordingGfxDevice::GetNativeComputeBufferPointer(ComputeBufferID id)
{
    Add(Entry("GetNativeComputeBufferPointer", id));
    return intptr_t(id) * 16;
}

// Fills the destination with a pattern based on the id: byte i is the low eight bits of id + i, so
// id 5 with size 3 gives 5, 6, 7, and after 255 the pattern continues at 0. A null destination is
// recorded but not written to.
void RecordingGfxDevice::GetComputeBufferData(ComputeBufferID id, void* destination, uint32_t size)
{
    Add(Entry("GetComputeBufferData", id, size));
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; bytes != nullptr && i < size; ++i)
        bytes[i] = uint8_t(uint32_t(id) + i);
}

void RecordingGfxDevice::SetComputeBufferCounterValue(ComputeBufferID id, uint32_t value)
{
    Add(Entry("SetComputeBufferCounterValue", id, value));
}

void RecordingGfxDevice::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                                uint32_t destinationOffset)
{
    Add(Entry("CopyComputeBufferCount", source, destination, destinationOffset));
}

void RecordingGfxDevice::SetRandomWriteTargetTexture(int index, int32_t textureID)
{
    Add(Entry("SetRandomWriteTargetTexture", index, textureID));
}

void RecordingGfxDevice::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    Add(Entry("SetRandomWriteTargetBuffer", index, id));
}

void RecordingGfxDevice::ClearRandomWriteTargets()
{
    Add(Entry("ClearRandomWriteTargets"));
}

// Code that is null, empty or starts with a zero byte stands for a program that cannot be made:
// the entry ends in null and the handle is 0. A test uses this to drive the failure path. Any
// other code yields a handle that the caller gives back through DestroyComputeProgram.
ComputeProgramHandle RecordingGfxDevice::CreateComputeProgram(const uint8_t* code, uint32_t size)
{
    // The order of the tests matters, as the first byte may be read only once the pointer and the
    // size are known to be good.
    if (code == nullptr || size == 0 || code[0] == 0)
    {
        Add(Entry("CreateComputeProgram", Bytes(code, size), std::string("null")));
        return 0;
    }
    // The program is a small heap record that holds the code size, and its address serves as the
    // handle. ResolveComputeProgramResources reads the size back from it.
    uint32_t* program = new uint32_t(size);
    Add(Entry("CreateComputeProgram", Bytes(code, size), Object(program)));
    return reinterpret_cast<ComputeProgramHandle>(program);
}

// Frees the record and sets the caller's handle to 0, so a second call with the same variable
// merely records null. Copies of the handle held elsewhere are not reset and must not be used
// afterwards. Handle 0 is accepted, since deleting a null pointer does nothing.
void RecordingGfxDevice::DestroyComputeProgram(ComputeProgramHandle& program)
{
    uint32_t* record = reinterpret_cast<uint32_t*>(program);
    Add(Entry("DestroyComputeProgram", Object(record)));
    m_ObjectNumbers.erase(record);
    delete record;
    program = 0;
}

// A non-zero program must be a live handle from CreateComputeProgram, because its record is read
// here. A program made from 48 bytes of code reports 48 as workGroupSize[0], which shows a test
// that this program's data reached the description.
void RecordingGfxDevice::ResolveComputeProgramResources(ComputeProgramHandle program,
                                                        ComputeKernelDescription* kernelDescription,
                                                        bool refresh)
{
    Add(Entry("ResolveComputeProgramResources", Object(reinterpret_cast<void*>(program)), refresh));
    // The caller's description gets the program's code size as its work-group width.
    if (kernelDescription != nullptr && program != 0)
        kernelDescription->workGroupSize[0] = *reinterpret_cast<const uint32_t*>(program);
}

// Gives each non-zero size the next id from m_NextConstantBuffer, while a size of 0 gets id 0 and
// uses none up. With the counter at 100, sizes 64, 0 and 16 yield ids 100, 0 and 101, written as
// 64,100;0,0;16,101. The caller provides room for count ids in outBuffers.
void RecordingGfxDevice::CreateComputeConstantBuffers(int count, const uint32_t* sizes,
                                                      ComputeBufferID* outBuffers)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        outBuffers[i] = sizes[i] != 0 ? m_NextConstantBuffer++ : 0;
        text += (i != 0 ? ";" : "") + Join(sizes[i], outBuffers[i]);
    }
    Add(Entry("CreateComputeConstantBuffers", count, text));
}

// Lists the ids and leaves the counter alone, so a destroyed id is not handed out again by
// stepping back.
void RecordingGfxDevice::DestroyComputeConstantBuffers(int count, const ComputeBufferID* buffers)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i != 0 ? ";" : "") + Arg(buffers[i]);
    Add(Entry("DestroyComputeConstantBuffers", count, text));
}

void RecordingGfxDevice::CreateComputeBuffer(ComputeBufferID id, uint32_t count, uint32_t stride,
                                             uint32_t flags)
{
    Add(Entry("CreateComputeBuffer", id, count, stride, flags));
}

void RecordingGfxDevice::DestroyComputeBuffer(ComputeBufferID id)
{
    Add(Entry("DestroyComputeBuffer", id));
}

// The values are digested as raw bytes, so the entry does not depend on what type the parameter
// has.
void RecordingGfxDevice::SetComputeUniforms(ComputeProgramHandle program, int32_t parameter, const void* data,
                                            uint32_t byteCount)
{
    Add(Entry("SetComputeUniforms", Object(reinterpret_cast<void*>(program)), parameter,
              Bytes(data, byteCount)));
}

// Writes one item per buffer, separated by semicolons. Sizes, offsets and bind indices count as a
// set: if one of the arrays is null, the item is just the id. Otherwise those three values and a
// digest of the buffer's part of data follow.
void RecordingGfxDevice::UpdateComputeConstantBuffers(int count, const ComputeBufferID* buffers,
                                                      uint32_t dirtyMask, const uint8_t* data,
                                                      const uint32_t* sizes, const uint32_t* offsets,
                                                      const int32_t* bindIndices)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        text += (i != 0 ? ";" : "") + Arg(buffers[i]);
        if (sizes != nullptr && offsets != nullptr && bindIndices != nullptr)
        {
            // Bit i of the mask belongs to buffer i. The test against 32 comes first because a
            // shift by 32 or more is undefined, so buffers beyond the mask count as unchanged.
            const bool dirty = i < 32 && (dirtyMask & (1u << i)) != 0;
            // An unchanged buffer is passed as null with size 0 and shows 0:00000000, although its
            // real size still stands before the digest. With mask 2 and two buffers, only the
            // second is hashed, starting at data + offsets[1].
            text += "/" + Join(sizes[i], offsets[i], bindIndices[i]) + "/" +
                    Bytes(dirty && data != nullptr ? data + offsets[i] : nullptr, dirty ? sizes[i] : 0);
        }
    }
    Add(Entry("UpdateComputeConstantBuffers", count, dirtyMask, text));
}

// Merges three lists into one text, with t for textures, b for buffers and w for random write
// targets, and a semicolon after each item: t7,0;b3,1;w4,-1,0; is one of each. The counts are not
// written, since the items show them. An array may be null if its count is 0.
void RecordingGfxDevice::UpdateComputeResources(int textureCount, const int32_t* textureIDs,
                                                const int32_t* textureUnits, int bufferCount,
                                                const ComputeBufferID* buffers, const int32_t* bufferBindings,
                                                int randomWriteCount,
                                                const ComputeBufferID* randomWriteBuffers,
                                                const int32_t* randomWriteTextureIDs,
                                                const int32_t* randomWriteIndices)
{
    std::string text;
    for (int i = 0; i < textureCount; ++i)
        text += "t" + Join(textureIDs[i], textureUnits[i]) + ";";
    for (int i = 0; i < bufferCount; ++i)
        text += "b" + Join(buffers[i], bufferBindings[i]) + ";";
    for (int i = 0; i < randomWriteCount; ++i)
        text += "w" +
                Join(randomWriteBuffers[i], randomWriteTextureIDs != nullptr ? randomWriteTextureIDs[i] : -1,
                     randomWriteIndices[i]) +
                ";";
    Add(Entry("UpdateComputeResources", text));
}

// Handle 0 converts to a null pointer and is written as null; a live program shows the number from
// its creation entry.
void RecordingGfxDevice::SetComputeProgram(ComputeProgramHandle program)
{
    Add(Entry("SetComputeProgram", Object(reinterpret_cast<void*>(program))));
}

void RecordingGfxDevice::DispatchComputeProgram(ComputeProgramHandle program, uint32_t groupsX,
                                                uint32_t groupsY, uint32_t groupsZ)
{
    Add(Entry("DispatchComputeProgram", Object(reinterpret_cast<void*>(program)), groupsX, groupsY, groupsZ));
}

// The group counts lie in the arguments buffer and are not read here, so the entry identifies them
// by buffer id and offset.
void RecordingGfxDevice::DispatchComputeProgramIndirect(ComputeProgramHandle program,
                                                        ComputeBufferID arguments, uint32_t argumentOffset)
{
    Add(Entry("DispatchComputeProgramIndirect", Object(reinterpret_cast<void*>(program)), arguments,
              argumentOffset));
}

// The argument is written as a plain number, not through Object, because nothing here says whether
// it is a pointer.
void RecordingGfxDevice::ForwardToOptionalModule(int32_t value, intptr_t argument)
{
    Add(Entry("ForwardToOptionalModule", value, int64_t(argument)));
}

void RecordingGfxDevice::AsyncResourceUpload(int32_t timeSliceMs, int32_t bufferSizeMB)
{
    Add(Entry("AsyncResourceUpload", timeSliceMs, bufferSizeMB));
    NullRenderDevice::AsyncResourceUpload(timeSliceMs, bufferSizeMB);
}

// The request is widened to 64 bits and written by value, so the entry repeats between runs only
// when the caller's value does.
void RecordingGfxDevice::SyncAsyncResourceUpload(int32_t textureID, uintptr_t request, int32_t version,
                                                 int32_t bufferSizeMB)
{
    Add(Entry("SyncAsyncResourceUpload", textureID, uint64_t(request), version, bufferSizeMB));
    NullRenderDevice::SyncAsyncResourceUpload(textureID, request, version, bufferSizeMB);
}
