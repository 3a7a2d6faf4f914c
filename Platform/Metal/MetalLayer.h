#pragma once
// A Metal-shaped GPU interface with a recording implementation. The engine's Metal device talks
// to these objects the way it would talk to the system's framework: a device makes queues,
// buffers, textures, state objects and libraries; a queue makes command buffers; a command buffer
// makes render, blit and compute encoders and is committed. Here nothing reaches a GPU:
// - buffers and textures are CPU arrays whose contents, uploads (replaceRegion), read-backs
//   (getBytes) and blit copies really work; a render pass with a Clear load action fills its
//   attachments with the clear value;
// - every encoder call is recorded as a line of text in its command buffer ("render.setViewport
//   0 0 64 48"), and the queue keeps the lines of every committed command buffer in commit order,
//   so that tests compare command sequences;
// - completion runs at once on commit (the default) or, in manual mode, when a test's "GPU"
//   thread calls CompleteNext; completing a command buffer "runs" its draws: the queue logs each
//   draw with a digest of the bytes it reads from its bound buffers at that moment, so a test
//   sees whether the CPU changed data the GPU had not read yet;
// - the feature-set and sample-count answers of the device are settable.
//
// Objects are shared (std::shared_ptr): holding a reference keeps an object alive, as retaining
// does on the real platform. Descriptors are plain structs copied by value.
//
// Thread rules: an object is used by one thread at a time, except the command queue's completion
// state: commit, CompleteNext, waitUntilCompleted and the queue's counters are guarded by the
// queue's mutex, and completion handlers run on the completing thread outside that mutex.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mtl
{
// Pixel formats, numbered as the platform numbers them.
enum PixelFormat : uint32_t
{
    PixelFormatInvalid = 0,
    PixelFormatA8Unorm = 1,
    PixelFormatR8Unorm = 10,
    PixelFormatR16Float = 25,
    PixelFormatRG8Unorm = 30,
    PixelFormatB5G6R5Unorm = 40,
    PixelFormatABGR4Unorm = 42,
    PixelFormatBGR5A1Unorm = 43,
    PixelFormatR32Float = 55,
    PixelFormatRG16Float = 65,
    PixelFormatRGBA8Unorm = 70,
    PixelFormatRGBA8Unorm_sRGB = 71,
    PixelFormatBGRA8Unorm = 80,
    PixelFormatBGRA8Unorm_sRGB = 81,
    PixelFormatRGB10A2Unorm = 90,
    PixelFormatRG32Float = 105,
    PixelFormatRGBA16Float = 115,
    PixelFormatRGBA32Float = 125,
    PixelFormatPVRTC_RGB_2BPP = 160,
    PixelFormatPVRTC_RGB_4BPP = 162,
    PixelFormatPVRTC_RGBA_2BPP = 164,
    PixelFormatPVRTC_RGBA_4BPP = 166,
    PixelFormatEAC_RGBA8 = 178,
    PixelFormatETC2_RGB8 = 180,
    PixelFormatASTC_4x4_LDR = 204,
    PixelFormatDepth32Float = 252,
    PixelFormatStencil8 = 253,
    PixelFormatDepth32Float_Stencil8 = 260,
};
// Bytes of one pixel of an uncompressed format; for block formats the bytes of one block, with
// the block's width and height.
struct PixelFormatInfo
{
    uint32_t blockBytes = 0;
    uint32_t blockWidth = 1;
    uint32_t blockHeight = 1;
};
PixelFormatInfo GetPixelFormatInfo(PixelFormat format);

enum TextureType : uint32_t
{
    TextureType1D = 0,
    TextureType2D = 2,
    TextureType2DArray = 3,
    TextureType2DMultisample = 4,
    TextureTypeCube = 5,
    TextureTypeCubeArray = 6,
    TextureType3D = 7,
};
enum LoadAction : uint32_t
{
    LoadActionDontCare = 0,
    LoadActionLoad = 1,
    LoadActionClear = 2,
};
enum StoreAction : uint32_t
{
    StoreActionDontCare = 0,
    StoreActionStore = 1,
    StoreActionMultisampleResolve = 2,
};
enum CompareFunction : uint32_t
{
    CompareFunctionNever = 0,
    CompareFunctionLess = 1,
    CompareFunctionEqual = 2,
    CompareFunctionLessEqual = 3,
    CompareFunctionGreater = 4,
    CompareFunctionNotEqual = 5,
    CompareFunctionGreaterEqual = 6,
    CompareFunctionAlways = 7,
};
enum StencilOperation : uint32_t
{
    StencilOperationKeep = 0,
    StencilOperationZero = 1,
    StencilOperationReplace = 2,
    StencilOperationIncrementClamp = 3,
    StencilOperationDecrementClamp = 4,
    StencilOperationInvert = 5,
    StencilOperationIncrementWrap = 6,
    StencilOperationDecrementWrap = 7,
};
enum PrimitiveType : uint32_t
{
    PrimitiveTypePoint = 0,
    PrimitiveTypeLine = 1,
    PrimitiveTypeLineStrip = 2,
    PrimitiveTypeTriangle = 3,
    PrimitiveTypeTriangleStrip = 4,
};
enum IndexType : uint32_t
{
    IndexTypeUInt16 = 0,
    IndexTypeUInt32 = 1,
};
enum CullMode : uint32_t
{
    CullModeNone = 0,
    CullModeFront = 1,
    CullModeBack = 2,
};
enum VertexFormat : uint32_t
{
    VertexFormatInvalid = 0,
    VertexFormatUChar2 = 1,
    VertexFormatUChar3 = 2,
    VertexFormatUChar4 = 3,
    VertexFormatUChar4Normalized = 9,
    VertexFormatHalf2 = 25,
    VertexFormatHalf3 = 26,
    VertexFormatHalf4 = 27,
    VertexFormatFloat = 28,
    VertexFormatFloat2 = 29,
    VertexFormatFloat3 = 30,
    VertexFormatFloat4 = 31,
};
enum SamplerAddressMode : uint32_t
{
    SamplerAddressModeClampToEdge = 0,
    SamplerAddressModeRepeat = 2,
};
enum SamplerMinMagFilter : uint32_t
{
    SamplerMinMagFilterNearest = 0,
    SamplerMinMagFilterLinear = 1,
};
enum SamplerMipFilter : uint32_t
{
    SamplerMipFilterNotMipmapped = 0,
    SamplerMipFilterNearest = 1,
    SamplerMipFilterLinear = 2,
};

struct Origin
{
    uint32_t x = 0, y = 0, z = 0;
};
struct Size
{
    uint32_t width = 0, height = 0, depth = 1;
};
struct Region
{
    Origin origin;
    Size size;
};
inline Region MakeRegion2D(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    return Region{Origin{x, y, 0}, Size{width, height, 1}};
}
struct Viewport
{
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};
struct ScissorRect
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
};
struct ClearColor
{
    double red = 0, green = 0, blue = 0, alpha = 0;
};

class Device;
class Texture;
class Buffer;
class Function;
using TexturePtr = std::shared_ptr<Texture>;
using BufferPtr = std::shared_ptr<Buffer>;
using FunctionPtr = std::shared_ptr<Function>;

// ---- Resources

class Buffer
{
public:
    explicit Buffer(uint32_t length) : m_Bytes(length) {}
    uint32_t length() const { return static_cast<uint32_t>(m_Bytes.size()); }
    void* contents() { return m_Bytes.data(); }
    const void* contents() const { return m_Bytes.data(); }
    std::string label;

private:
    std::vector<uint8_t> m_Bytes;
};

struct TextureDescriptor
{
    TextureType textureType = TextureType2D;
    PixelFormat pixelFormat = PixelFormatRGBA8Unorm;
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    uint32_t arrayLength = 1;
    uint32_t usage = 1; // bit 0 shader read, bit 1 shader write, bit 2 render target
};

// A texture: one byte array per (slice, level), where a cube has six slices per array element
// and a 3-D texture keeps its depth inside each level's array.
class Texture
{
public:
    explicit Texture(const TextureDescriptor& descriptor);

    TextureType textureType() const { return m_Desc.textureType; }
    PixelFormat pixelFormat() const { return m_Desc.pixelFormat; }
    uint32_t width() const { return m_Desc.width; }
    uint32_t height() const { return m_Desc.height; }
    uint32_t depth() const { return m_Desc.depth; }
    uint32_t mipmapLevelCount() const { return m_Desc.mipmapLevelCount; }
    uint32_t sampleCount() const { return m_Desc.sampleCount; }
    uint32_t arrayLength() const { return m_Desc.arrayLength; }
    uint32_t sliceCount() const;
    const TextureDescriptor& descriptor() const { return m_Desc; }
    std::string label;

    // Copies rows in and out of a level of a slice. Regions outside the level are refused
    // (false, nothing copied).
    bool replaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes,
                       uint32_t bytesPerRow, uint32_t bytesPerImage);
    bool replaceRegion(const Region& region, uint32_t level, const void* bytes, uint32_t bytesPerRow)
    {
        return replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    bool getBytes(void* bytes, uint32_t bytesPerRow, const Region& region, uint32_t level,
                  uint32_t slice = 0) const;

    // The raw storage of a level of a slice (tests and blits).
    std::vector<uint8_t>& Storage(uint32_t slice, uint32_t level);
    const std::vector<uint8_t>& Storage(uint32_t slice, uint32_t level) const;
    uint32_t LevelWidth(uint32_t level) const;
    uint32_t LevelHeight(uint32_t level) const;
    uint32_t LevelDepth(uint32_t level) const;
    uint32_t LevelRowBytes(uint32_t level) const;
    // Fills a level of a slice (a 3-D texture's depth plane, or all planes when plane < 0) with
    // one encoded pixel value.
    void Fill(uint32_t slice, uint32_t level, int32_t plane, const std::vector<uint8_t>& pixel);

private:
    TextureDescriptor m_Desc;
    std::vector<std::vector<uint8_t>> m_Images;
};

// ---- State objects and their descriptors

struct StencilDescriptor
{
    CompareFunction stencilCompareFunction = CompareFunctionAlways;
    StencilOperation stencilFailureOperation = StencilOperationKeep;
    StencilOperation depthFailureOperation = StencilOperationKeep;
    StencilOperation depthStencilPassOperation = StencilOperationKeep;
    uint32_t readMask = 0xFF;
    uint32_t writeMask = 0xFF;
};
struct DepthStencilDescriptor
{
    CompareFunction depthCompareFunction = CompareFunctionAlways;
    bool depthWriteEnabled = false;
    bool stencilEnabled = false; // front and back apply only when set
    StencilDescriptor frontFaceStencil;
    StencilDescriptor backFaceStencil;
    std::string label;
};
class DepthStencilState
{
public:
    explicit DepthStencilState(const DepthStencilDescriptor& d) : descriptor(d) {}
    const DepthStencilDescriptor descriptor;
};
using DepthStencilStatePtr = std::shared_ptr<DepthStencilState>;

struct RenderPipelineColorAttachmentDescriptor
{
    PixelFormat pixelFormat = PixelFormatInvalid;
    bool blendingEnabled = false;
    uint32_t sourceRGBBlendFactor = 1, destinationRGBBlendFactor = 0;
    uint32_t sourceAlphaBlendFactor = 1, destinationAlphaBlendFactor = 0;
    uint32_t rgbBlendOperation = 0, alphaBlendOperation = 0;
    uint32_t writeMask = 0xF;
};
struct VertexAttributeDescriptor
{
    VertexFormat format = VertexFormatInvalid;
    uint32_t offset = 0;
    uint32_t bufferIndex = 0;
};
struct VertexBufferLayoutDescriptor
{
    uint32_t stride = 0;
    uint32_t stepFunction = 1; // 0 constant, 1 per vertex, 2 per instance
    uint32_t stepRate = 1;
};
struct VertexDescriptor
{
    VertexAttributeDescriptor attributes[31];
    VertexBufferLayoutDescriptor layouts[31];
};
struct RenderPipelineDescriptor
{
    FunctionPtr vertexFunction;
    FunctionPtr fragmentFunction;
    VertexDescriptor vertexDescriptor;
    RenderPipelineColorAttachmentDescriptor colorAttachments[8];
    PixelFormat depthAttachmentPixelFormat = PixelFormatInvalid;
    PixelFormat stencilAttachmentPixelFormat = PixelFormatInvalid;
    uint32_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    std::string label;
};
class RenderPipelineState
{
public:
    explicit RenderPipelineState(const RenderPipelineDescriptor& d) : descriptor(d) {}
    const RenderPipelineDescriptor descriptor;
};
using RenderPipelineStatePtr = std::shared_ptr<RenderPipelineState>;

struct ComputePipelineDescriptor
{
    FunctionPtr computeFunction;
    std::string label;
};
class ComputePipelineState
{
public:
    explicit ComputePipelineState(const ComputePipelineDescriptor& d) : descriptor(d) {}
    const ComputePipelineDescriptor descriptor;
    uint32_t maxTotalThreadsPerThreadgroup() const { return 512; }
};
using ComputePipelineStatePtr = std::shared_ptr<ComputePipelineState>;

struct SamplerDescriptor
{
    SamplerMinMagFilter minFilter = SamplerMinMagFilterNearest;
    SamplerMinMagFilter magFilter = SamplerMinMagFilterNearest;
    SamplerMipFilter mipFilter = SamplerMipFilterNotMipmapped;
    SamplerAddressMode sAddressMode = SamplerAddressModeClampToEdge;
    SamplerAddressMode tAddressMode = SamplerAddressModeClampToEdge;
    SamplerAddressMode rAddressMode = SamplerAddressModeClampToEdge;
    uint32_t maxAnisotropy = 1;
    float lodMinClamp = 0.0f;
    float lodMaxClamp = 3.402823e38f;
    std::string label;
};
class SamplerState
{
public:
    explicit SamplerState(const SamplerDescriptor& d) : descriptor(d) {}
    const SamplerDescriptor descriptor;
};
using SamplerStatePtr = std::shared_ptr<SamplerState>;

// ---- Libraries and functions

class Function
{
public:
    Function(std::string name, int kind) : m_Name(std::move(name)), m_Kind(kind) {}
    const std::string& name() const { return m_Name; }
    // 1 vertex, 2 fragment, 3 kernel.
    int functionType() const { return m_Kind; }

private:
    std::string m_Name;
    int m_Kind;
};
// A compiled library: it keeps its source and finds the functions declared in it ("vertex",
// "fragment" or "kernel" followed by a return type and the function's name).
class Library
{
public:
    explicit Library(std::string source);
    const std::string& source() const { return m_Source; }
    // Null when the source declares no such function.
    FunctionPtr newFunctionWithName(const std::string& name) const;
    std::vector<std::string> functionNames() const;

private:
    std::string m_Source;
    std::vector<FunctionPtr> m_Functions;
};
using LibraryPtr = std::shared_ptr<Library>;
struct CompileOptions
{
    bool fastMathEnabled = true;
};

// ---- Render passes

struct RenderPassAttachmentDescriptor
{
    TexturePtr texture;
    uint32_t level = 0;
    uint32_t slice = 0;
    uint32_t depthPlane = 0;
    LoadAction loadAction = LoadActionDontCare;
    StoreAction storeAction = StoreActionDontCare;
    TexturePtr resolveTexture;
};
struct RenderPassColorAttachmentDescriptor : RenderPassAttachmentDescriptor
{
    ClearColor clearColor;
};
struct RenderPassDepthAttachmentDescriptor : RenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};
struct RenderPassStencilAttachmentDescriptor : RenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};
struct RenderPassDescriptor
{
    RenderPassColorAttachmentDescriptor colorAttachments[8];
    RenderPassDepthAttachmentDescriptor depthAttachment;
    RenderPassStencilAttachmentDescriptor stencilAttachment;
};

// ---- Encoders. Each call is recorded in the command buffer as one line.

class CommandBuffer;

class CommandEncoder
{
public:
    explicit CommandEncoder(CommandBuffer* owner, const char* prefix) : m_Owner(owner), m_Prefix(prefix) {}
    virtual ~CommandEncoder() = default;
    void endEncoding();
    bool IsEnded() const { return m_Ended; }
    std::string label;

protected:
    void Record(const std::string& line);
    CommandBuffer* m_Owner;
    const char* m_Prefix;
    bool m_Ended = false;
};

class RenderCommandEncoder : public CommandEncoder
{
public:
    RenderCommandEncoder(CommandBuffer* owner, const RenderPassDescriptor& pass);
    const RenderPassDescriptor& passDescriptor() const { return m_Pass; }
    // Ends the pass; a colour attachment stored with MultisampleResolve into a resolve texture of
    // its size and format gets the average of its samples (8-bit formats; samples are stored one
    // image after the other).
    void endEncoding();

    void setViewport(const Viewport& viewport);
    void setScissorRect(const ScissorRect& rect);
    void setRenderPipelineState(const RenderPipelineStatePtr& state);
    void setDepthStencilState(const DepthStencilStatePtr& state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(CullMode mode);
    void setFrontFacingWinding(uint32_t winding); // 0 clockwise, 1 counter-clockwise
    void setTriangleFillMode(uint32_t mode);      // 0 fill, 1 lines
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setBlendColor(float r, float g, float b, float a);
    void setVertexBuffer(const BufferPtr& buffer, uint32_t offset, uint32_t index);
    void setVertexBytes(const void* bytes, uint32_t length, uint32_t index);
    void setFragmentBuffer(const BufferPtr& buffer, uint32_t offset, uint32_t index);
    void setVertexTexture(const TexturePtr& texture, uint32_t index);
    void setFragmentTexture(const TexturePtr& texture, uint32_t index);
    void setVertexSamplerState(const SamplerStatePtr& sampler, uint32_t index);
    void setFragmentSamplerState(const SamplerStatePtr& sampler, uint32_t index);
    void drawPrimitives(PrimitiveType type, uint32_t vertexStart, uint32_t vertexCount,
                        uint32_t instanceCount = 1);
    void drawIndexedPrimitives(PrimitiveType type, uint32_t indexCount, IndexType indexType,
                               const BufferPtr& indexBuffer, uint32_t indexBufferOffset,
                               uint32_t instanceCount = 1);
    // The draw's counts come from the argument buffer at the offset when the GPU runs it.
    void drawPrimitives(PrimitiveType type, const BufferPtr& indirectBuffer, uint32_t indirectBufferOffset);
    void drawIndexedPrimitives(PrimitiveType type, IndexType indexType, const BufferPtr& indexBuffer,
                               uint32_t indexBufferOffset, const BufferPtr& indirectBuffer,
                               uint32_t indirectBufferOffset);

    // What the encoder has set (tests read them).
    RenderPipelineStatePtr currentPipeline;
    DepthStencilStatePtr currentDepthStencil;
    uint32_t currentStencilReference = 0;
    std::vector<uint8_t> lastVertexBytes;

private:
    void RecordDraw(const std::string& line);
    RenderPassDescriptor m_Pass;
    // The buffers bound at each index, with their offsets (what the encoder's draws read).
    std::vector<std::pair<BufferPtr, uint32_t>> m_VertexBuffers, m_FragmentBuffers;
};

class BlitCommandEncoder : public CommandEncoder
{
public:
    explicit BlitCommandEncoder(CommandBuffer* owner) : CommandEncoder(owner, "blit") {}
    void copyFromTexture(const TexturePtr& source, uint32_t sourceSlice, uint32_t sourceLevel,
                         Origin sourceOrigin, Size sourceSize, const TexturePtr& destination,
                         uint32_t destinationSlice, uint32_t destinationLevel, Origin destinationOrigin);
    void copyFromBuffer(const BufferPtr& source, uint32_t sourceOffset, const BufferPtr& destination,
                        uint32_t destinationOffset, uint32_t size);
    // Each level below the first becomes a 2 x 2 box-filtered copy of the level above (8-bit
    // formats); other formats are recorded only.
    void generateMipmapsForTexture(const TexturePtr& texture);
};

class ComputeCommandEncoder : public CommandEncoder
{
public:
    explicit ComputeCommandEncoder(CommandBuffer* owner) : CommandEncoder(owner, "compute") {}
    void setComputePipelineState(const ComputePipelineStatePtr& state);
    void setBuffer(const BufferPtr& buffer, uint32_t offset, uint32_t index);
    void setTexture(const TexturePtr& texture, uint32_t index);
    void setSamplerState(const SamplerStatePtr& sampler, uint32_t index);
    void dispatchThreadgroups(Size groups, Size threadsPerGroup);
};

using RenderCommandEncoderPtr = std::shared_ptr<RenderCommandEncoder>;
using BlitCommandEncoderPtr = std::shared_ptr<BlitCommandEncoder>;
using ComputeCommandEncoderPtr = std::shared_ptr<ComputeCommandEncoder>;

// ---- Command buffers and queues

class CommandQueue;
enum CommandBufferStatus : uint32_t
{
    CommandBufferStatusNotEnqueued = 0,
    CommandBufferStatusEnqueued = 1,
    CommandBufferStatusCommitted = 2,
    CommandBufferStatusCompleted = 4,
};

class CommandBuffer : public std::enable_shared_from_this<CommandBuffer>
{
public:
    explicit CommandBuffer(CommandQueue* queue) : m_Queue(queue) {}
    void enqueue();
    void commit();
    // Blocks until the buffer has completed (in manual mode another thread completes it).
    void waitUntilCompleted();
    void addCompletedHandler(std::function<void(CommandBuffer&)> handler);
    // Records a drawable's presentation (the platform's drawable is a texture here).
    void presentDrawable(const TexturePtr& drawable);
    RenderCommandEncoderPtr renderCommandEncoderWithDescriptor(const RenderPassDescriptor& pass);
    BlitCommandEncoderPtr blitCommandEncoder();
    ComputeCommandEncoderPtr computeCommandEncoder();
    CommandBufferStatus status() const;
    std::string label;

    const std::vector<std::string>& Commands() const { return m_Commands; }
    void Record(const std::string& line) { m_Commands.push_back(line); }
    // A draw and the buffers it reads (index, buffer, offset; vertex stage first), run when the
    // buffer completes.
    struct DrawReads
    {
        std::string line;
        std::vector<std::pair<BufferPtr, uint32_t>> vertex, fragment;
    };
    void RecordDraw(DrawReads draw) { m_Draws.push_back(std::move(draw)); }

private:
    friend class CommandQueue;
    CommandQueue* m_Queue;
    std::vector<std::string> m_Commands;
    std::vector<DrawReads> m_Draws;
    std::vector<std::function<void(CommandBuffer&)>> m_Handlers;
    CommandBufferStatus m_Status = CommandBufferStatusNotEnqueued;
};
using CommandBufferPtr = std::shared_ptr<CommandBuffer>;

class CommandQueue
{
public:
    CommandQueue() = default;
    CommandBufferPtr commandBuffer();

    // Manual completion: committed buffers wait until CompleteNext runs their handlers (on the
    // calling thread, the test's "GPU" thread). Off by default: commit completes at once.
    void SetManualCompletion(bool manual);
    // Completes the oldest committed buffer; false when none is waiting.
    bool CompleteNext();
    int PendingCount() const;
    uint64_t CommittedCount() const;
    uint64_t CompletedCount() const;
    // Blocks until a committed buffer waits for completion or the time (milliseconds) runs out.
    bool WaitForPending(int count, int timeoutMs) const;
    // Threads blocked in waitUntilCompleted on a buffer of this queue.
    int WaitingCount() const;
    // The lines of every committed buffer, each buffer's lines after a "commit" line of its own.
    std::vector<std::string> CommittedCommands() const;
    void ClearCommittedCommands();
    // Every draw the "GPU" ran, in completion order: the draw's line, then for each bound buffer
    // " v<index>:<digest>" (vertex stage) or " f<index>:<digest>" (fragment stage) of the first
    // kDrawReadBytes bytes from its offset, read when the command buffer completed.
    static constexpr uint32_t kDrawReadBytes = 256;
    std::vector<std::string> ExecutedDraws() const;

private:
    friend class CommandBuffer;
    void Commit(CommandBuffer& buffer);
    void Complete(CommandBufferPtr buffer);
    void WaitCompleted(const CommandBuffer& buffer);

    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Changed;
    bool m_Manual = false;
    std::vector<CommandBufferPtr> m_Pending;
    std::vector<std::string> m_Log;
    std::vector<std::string> m_Executed;
    uint64_t m_Committed = 0;
    uint64_t m_Completed = 0;
    int m_Waiting = 0;
};
using CommandQueuePtr = std::shared_ptr<CommandQueue>;

// ---- The device

// Feature sets that the engine asks about.
enum FeatureSet : uint32_t
{
    FeatureSet_iOS_GPUFamily1_v1 = 0,
    FeatureSet_iOS_GPUFamily2_v1 = 1,
    FeatureSet_iOS_GPUFamily1_v2 = 2,
    FeatureSet_iOS_GPUFamily2_v2 = 3,
    FeatureSet_iOS_GPUFamily3_v1 = 4,
};

class Device
{
public:
    explicit Device(std::string name = "Recording GPU") : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }

    CommandQueuePtr newCommandQueue();
    BufferPtr newBufferWithLength(uint32_t length);
    BufferPtr newBufferWithBytes(const void* bytes, uint32_t length);
    // Null for a zero size or a mip count beyond what the size allows.
    TexturePtr newTextureWithDescriptor(const TextureDescriptor& descriptor);
    DepthStencilStatePtr newDepthStencilStateWithDescriptor(const DepthStencilDescriptor& descriptor);
    // Null with an error text when a function is missing.
    RenderPipelineStatePtr newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor& descriptor,
                                                                std::string* error);
    ComputePipelineStatePtr newComputePipelineStateWithFunction(const FunctionPtr& function,
                                                                std::string* error);
    SamplerStatePtr newSamplerStateWithDescriptor(const SamplerDescriptor& descriptor);
    // Null with an error text when the source declares no function.
    LibraryPtr newLibraryWithSource(const std::string& source, const CompileOptions& options,
                                    std::string* error);

    bool supportsFeatureSet(FeatureSet set) const;
    // Whether the device answers supportsTextureSampleCount (older systems do not).
    bool respondsToSupportsTextureSampleCount() const { return m_RespondsToSampleCount; }
    bool supportsTextureSampleCount(uint32_t count) const;

    // Settable answers (tests).
    void SetFeatureSetSupported(FeatureSet set, bool supported);
    void SetRespondsToSupportsTextureSampleCount(bool responds) { m_RespondsToSampleCount = responds; }
    void SetSupportedSampleCounts(uint32_t mask) { m_SampleCounts = mask; }
    // How many objects of each kind were made (tests).
    uint32_t RenderPipelinesCreated() const { return m_PipelinesCreated; }
    uint32_t DepthStencilStatesCreated() const { return m_DepthStencilCreated; }
    uint32_t SamplerStatesCreated() const { return m_SamplersCreated; }
    uint32_t TexturesCreated() const { return m_TexturesCreated; }
    uint32_t BuffersCreated() const { return m_BuffersCreated; }

private:
    std::string m_Name;
    uint32_t m_FeatureSets = 0x1F; // every feature set
    bool m_RespondsToSampleCount = true;
    uint32_t m_SampleCounts = 0x116; // 1, 2, 4 and 8 samples
    uint32_t m_PipelinesCreated = 0, m_DepthStencilCreated = 0, m_SamplersCreated = 0;
    uint32_t m_TexturesCreated = 0, m_BuffersCreated = 0;
};
using DevicePtr = std::shared_ptr<Device>;

} // namespace mtl
