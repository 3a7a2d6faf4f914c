#pragma once
// The fixed payload blocks of the render commands that the threaded client writes and the worker
// reads: each is written and read as one reservation, so both sides take the same pieces. Object
// references are full pointers (64-bit layouts from sizeof).
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Math/Matrix4x4f.h"

class GfxBuffer;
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
    GfxBuffer* sourceMesh;
    GfxBuffer* poseBuffer;
    GfxBuffer* destination;
    int32_t sourceVertexCount;
    int32_t boneCount;
    int32_t bonesPerVertex;
    uint32_t lastThisFrame;
};
