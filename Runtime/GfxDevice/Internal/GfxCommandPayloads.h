#pragma once
// The fixed payload blocks of the render commands that the threaded client writes and the worker
// reads: each is written and read as one reservation, so both sides take the same pieces. Object
// references are full pointers (64-bit layouts from sizeof).
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Math/Matrix4x4f.h"

class GfxBuffer;
struct ComputeKernelDescription;
class ImageReference;
class VertexDeclaration;
class GpuProgram;
class GpuProgramParameters;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;
struct ShaderSubProgram;

struct GfxCmdClearPayload
{
    uint32_t clearFlags;
    float color[4];
    float depth;
    int32_t stencil;
};

struct GfxCmdStencilPayload
{
    const ClientStencilState* state;
    int32_t stencilRef;
};

struct GfxCmdTextureParamsPayload
{
    int32_t textureID;
    int32_t dimension;
    int32_t filter;
    int32_t wrap;
    int32_t anisotropy;
    float mipBias;
    uint32_t hasMips; // a byte in a 32-bit slot
    int32_t colorSpace;
    int32_t compareMode;
};

struct GfxCmdSetTexturesHeader
{
    int32_t stage;
    int32_t count;
};

struct GfxCmdConstantBufferHeader
{
    int32_t nameID;
    uint32_t size;
    uint32_t hasData;
};

struct GfxCmdUpdateBufferHeader
{
    GfxBuffer* buffer; // the client's wrapper
    int32_t usage;
    int32_t mode;
    uint32_t size;
    uint32_t hasData;
};

struct GfxCmdDrawBuffersHeader
{
    GfxBuffer* indexBuffer; // the client's wrapper, null for none
    int32_t streamCount;
    int32_t rangeCount;
    void* declaration;
    uint32_t channelMask;
};

struct GfxCmdUploadTexture2DHeader
{
    int32_t textureID;
    int32_t dimension;
    uint32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t usageMode;
    int32_t colorSpace;
};

// Followed by the six faces' bytes (six times faceDataSize, none without data).
struct GfxCmdUploadTextureCubeHeader
{
    int32_t textureID;
    uint32_t faceDataSize;
    uint32_t dataSize;
    int32_t size;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t colorSpace;
};

// Followed by dataSize bytes (none without data).
struct GfxCmdUploadTexture3DHeader
{
    int32_t textureID;
    uint32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
};

struct GfxCmdUploadSubData2DHeader
{
    int32_t textureID;
    uint32_t dataSize;
    int32_t mipLevel;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t colorSpace;
};

// Bit 0: signal the present-done semaphore; bit 8: a hint follows.
struct GfxCmdPresentPayload
{
    uint32_t flags;
    int32_t frameNumber;
};
constexpr uint32_t kPresentSignalsDone = 1u;
constexpr uint32_t kPresentHasHint = 0x100u;

struct GfxCmdVector4Payload
{
    float x, y, z, w;
};

struct GfxCmdTexCoordPayload
{
    int32_t unit;
    float x, y, z;
};

struct GfxCmdImmediateBeginPayload
{
    int32_t shape;
    uint32_t hasChannels;
    uint32_t channels;
};

struct GfxCmdCapturePayload
{
    int32_t x, y, width, height;
    uint8_t* rgba;
    bool* result;
};

struct GfxCmdDepthBiasPayload
{
    float bias;
    float slopeBias;
};

struct GfxCmdSurfacePairPayload
{
    RenderSurfaceBase* first;
    RenderSurfaceBase* second;
};

struct GfxCmdSurfaceFlagsPayload
{
    RenderSurfaceBase* surface;
    uint32_t setBits;
    uint32_t keepMask;
};

struct GfxCmdAllocSurfacePayload
{
    ClientRenderSurface* surface;
    uint32_t isColor;
};

// The description travels with the command: the render thread never reads the client's record,
// which the calling thread may change meanwhile.
struct GfxCmdCreateSurfacePayload
{
    ClientRenderSurface* surface;
    int32_t format;
    RenderSurfaceBase desc;
};

struct GfxCmdAliasSurfacePayload
{
    ClientRenderSurface* surface;
    int32_t textureID;       // the alias's own id
    int32_t sourceTextureID; // the id of the surface it aliases
};

struct GfxCmdReadbackPayload
{
    ImageReference* image;
    int32_t x, y, width, height, destinationX, destinationY;
    bool* result;
};

struct GfxCmdGrabPayload
{
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    int32_t x, y, width, height;
};

// A released dynamic-buffer chunk: its vertex bytes (vertexCount x stride) and, when indexCount is
// not 0, its index bytes follow as bulk data.
struct GfxCmdDynamicChunkHeader
{
    uint32_t stride;
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t topology;
    int32_t chunkID;
    uint32_t chunkFrame;
};

// Dynamic geometry jobs: the functions, the caller's job data and headers (the render thread fills
// the headers' write pointers), the client's fence handle and the chunk the client handed out.
struct GfxCmdScheduleDynamicGeometryJobsPayload
{
    void (*jobFunction)(void* userData, uint32_t index);
    void (*cleanupFunction)(void* userData);
    void* jobData;
    DynamicGeometryJobHeader* jobs;
    int32_t jobCount;
    uint32_t fence;
    uint32_t topology;
    int32_t chunkID;
    uint32_t chunkFrame;
};

// Followed by rangeCount DrawBuffersRange records (none: the whole chunk).
struct GfxCmdDrawDynamicChunkPayload
{
    uint32_t channelMask;
    int32_t chunkID;
    uint32_t chunkFrame;
    VertexDeclaration* declaration;
    int32_t rangeCount;
};

// GPU programs set inside a recording: per stage the program, its parameters and the size of its
// value stream (GpuProgram.h), the streams following as blocks for the stages whose size is not 0.
struct GfxCmdSetShadersHeader
{
    GpuProgram* programs[kShaderStageCount];
    const GpuProgramParameters* parameters[kShaderStageCount];
    uint32_t valueSizes[kShaderStageCount];
};

// A pose buffer's update: the wrapper and the bone count; count x 64 bytes of matrices follow.
struct GfxCmdUpdateSkinPoseHeader
{
    ThreadedGPUSkinPoseBuffer* buffer;
    int32_t boneCount;
};

// GPU skinning with client wrappers (the worker passes their real buffers).
struct GfxCmdSkinOnGPUPayload
{
    GfxBuffer* sourceBuffer;
    uint32_t sourceStride;
    GfxBuffer* skinData;
    GfxBuffer* poseBuffer;
    GfxBuffer* destination;
    int32_t vertexCount;
    int32_t bonesPerVertex;
    uint32_t channelFlags;
    uint32_t flush;
};

struct GfxCmdNativeTexturePayload
{
    int32_t textureID;
    intptr_t nativeTexture;
};

// Followed by elementSize x depth bytes (none without data).
struct GfxCmdUploadTexture2DArrayHeader
{
    int32_t textureID;
    uint32_t elementSize;
    uint32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t colorSpace;
};

// Followed by faceDataSize x cubeCount x 6 bytes (none without data).
struct GfxCmdUploadTextureCubeArrayHeader
{
    int32_t textureID;
    uint32_t faceDataSize;
    uint32_t dataSize;
    int32_t cubeCount;
    int32_t size;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t colorSpace;
};

struct GfxCmdCopyTextureElementPayload
{
    int32_t source;
    int32_t sourceElement;
    int32_t sourceMip;
    int32_t destination;
    int32_t destinationElement;
    int32_t destinationMip;
};

struct GfxCmdCopyTextureRegionPayload
{
    int32_t source;
    int32_t sourceElement;
    int32_t sourceMip;
    int32_t sourceX;
    int32_t sourceY;
    int32_t width;
    int32_t height;
    int32_t destination;
    int32_t destinationElement;
    int32_t destinationMip;
    int32_t destinationX;
    int32_t destinationY;
};

// The caller waits: the render thread writes the real device's answer into `result`.
struct GfxCmdCreateSparseTexturePayload
{
    int32_t textureID;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t mipCount;
    GfxDevice::SparseTileSize* result;
};

// Followed by dataSize bytes when hasData is 1.
struct GfxCmdSparseTileHeader
{
    int32_t textureID;
    int32_t tileX;
    int32_t tileY;
    int32_t mip;
    uint32_t dataSize;
    int32_t rowPitch;
    uint32_t hasData;
};

// The caller waits: the render thread stores the real device's new back-buffer surfaces into the
// two client records.
struct GfxCmdBackBufferRecreatedPayload
{
    uint32_t flags;
    ClientRenderSurface* color;
    ClientRenderSurface* depth;
};

struct GfxCmdComputeBufferValuePayload
{
    ComputeBufferID id;
    uint32_t value;
};

struct GfxCmdCopyComputeBufferCountPayload
{
    ComputeBufferID source;
    ComputeBufferID destination;
    uint32_t destinationOffset;
};

// The caller waits until the render thread has filled destination.
struct GfxCmdGetComputeBufferDataPayload
{
    ComputeBufferID id;
    uint32_t size;
    void* destination;
};

// Two ids: a random-write target's index and its texture or buffer, or a copy's source and
// destination textures.
struct GfxCmdIntPairPayload
{
    int32_t first;
    int32_t second;
};

struct GfxCmdCreateComputeBufferPayload
{
    ComputeBufferID id;
    uint32_t count;
    uint32_t stride;
    uint32_t flags;
};

// The caller waits (the description is the caller's until the call returns).
struct GfxCmdResolveComputeResourcesPayload
{
    ClientComputeProgram* program;
    ComputeKernelDescription* kernelDescription;
    uint32_t refresh;
};

// Followed by blocks: count cells, then when hasArrays the sizes, offsets and bind indices (count
// each), then dataSize bytes of data.
struct GfxCmdUpdateComputeConstantBuffersHeader
{
    int32_t count;
    uint32_t dirtyMask;
    uint32_t hasArrays;
    uint32_t dataSize;
};

// Followed by blocks of the arrays in the operation's order; the random-write texture ids only
// when hasRandomWriteTextureIDs.
struct GfxCmdUpdateComputeResourcesHeader
{
    int32_t textureCount;
    int32_t bufferCount;
    int32_t randomWriteCount;
    uint32_t hasRandomWriteTextureIDs;
};

struct GfxCmdDispatchPayload
{
    ClientComputeProgram* program;
    uint32_t groupsX;
    uint32_t groupsY;
    uint32_t groupsZ;
};

struct GfxCmdDispatchIndirectPayload
{
    ClientComputeProgram* program;
    ComputeBufferID arguments;
    uint32_t argumentOffset;
};

struct GfxCmdDrawNullGeometryPayload
{
    uint32_t topology;
    int32_t vertexCount;
    int32_t instanceCount;
};

struct GfxCmdDrawNullGeometryIndirectPayload
{
    uint32_t topology;
    ComputeBufferID arguments;
    uint32_t argumentOffset;
};

struct GfxCmdDrawIndexedNullGeometryPayload
{
    uint32_t topology;
    GfxBuffer* indexBuffer; // the client's wrapper
    int32_t indexCount;
    int32_t instanceCount;
    int32_t startIndex;
};

struct GfxCmdDrawIndexedNullGeometryIndirectPayload
{
    uint32_t topology;
    GfxBuffer* indexBuffer; // the client's wrapper
    ComputeBufferID arguments;
    uint32_t argumentOffset;
};

struct GfxCmdForwardToOptionalModulePayload
{
    int32_t value;
    intptr_t argument;
};

struct GfxCmdAsyncUploadPayload
{
    int32_t timeSliceMs;
    int32_t bufferSizeMB;
};

// An upload request the caller needs finished: its texture, the request and the version recorded
// for it, and the ring size.
struct GfxCmdSyncAsyncUploadPayload
{
    int32_t textureID;
    uintptr_t request;
    int32_t version;
    int32_t bufferSizeMB;
};
