#pragma once
// RenderingCommandBuffer: a recorded list of rendering commands (draws, blits, render targets,
// temporary targets, global shader values) that a camera or a light runs at one of its events.
//
// The stream is a sequence of records, each at a 4-byte boundary: a 32-bit kind (0 to 20) and its
// payload, with the record sizes of RenderCommandKind. Every handle a prepared record keeps is a
// 32-bit value: objects by instance id (looked up again when they are used, so an object destroyed
// between prepare and execute is never touched), material data as an index into the held objects.
// A record whose size would pass the end of the stream, or whose element count overflows, stops the
// walk like an unknown kind.
//
// Passes per frame: Prepare (main thread: resolves textures, takes temporary targets, holds material
// data), Execute or ApplyGlobals (render loop), Cleanup (returns temporaries, drops held objects).
//
// Thread rules: one thread at a time uses a buffer; only the reference count is atomic, so copies
// left in old shared render data may be released on any thread.
#include <cstdint>
#include <string>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class GlobalShaderState;
class Material;
class Matrix4x4f;
class RenderNodeQueue;
class RenderTexture;
class ShaderPropertySheet;
class SharedMaterialData;
struct Vector4f;

enum RenderCommandKind : int32_t
{
    kRenderCommandDrawRenderer = 0,           // 28 bytes
    kRenderCommandDrawMesh = 1,               // 96
    kRenderCommandDrawProcedural = 2,         // 100
    kRenderCommandDrawProceduralIndirect = 3, // 100
    kRenderCommandDrawMeshInstanced = 4,      // 32
    kRenderCommandSetRenderTarget = 5,        // 32
    kRenderCommandSetRenderTargets = 6,       // 200
    kRenderCommandBlit = 7,                   // 56
    kRenderCommandClearRenderTarget = 8,      // 32
    kRenderCommandGetTemporaryRT = 9,         // 40
    kRenderCommandReleaseTemporaryRT = 10,    // 8
    kRenderCommandSetGlobalFloat = 11,        // 12
    kRenderCommandSetGlobalVector = 12,       // 24
    kRenderCommandSetGlobalMatrix = 13,       // 72
    kRenderCommandSetGlobalTexture = 14,      // 24
    kRenderCommandSetGlobalBuffer = 15,       // 12
    kRenderCommandSetGlobalFloatArray = 16,   // 12 + 4n
    kRenderCommandSetGlobalVectorArray = 17,  // 12 + 16n
    kRenderCommandSetGlobalMatrixArray = 18,  // 12 + 64n
    kRenderCommandSetShadowSamplingMode = 19, // 24
    kRenderCommandIssuePluginEvent = 20,      // 12 (with a 4-byte callback; 20 here)
    kRenderCommandKindCount = 21,
};

// Identifier types: 0 a texture by instance id (or a temporary by name id), 1 the active render
// texture, 2 to 15 the built-in targets of the current camera (2, the camera's own target, may be
// empty: the back buffer).
enum RenderTargetType : int32_t
{
    kRenderTargetTexture = 0,
    kRenderTargetCurrentActive = 1,
    kRenderTargetCameraTarget = 2,
    kRenderTargetBuiltinLast = 15,
};
constexpr int kRenderTargetBuiltinCount = 16;

// 12 bytes in a record.
struct RenderTargetIdentifier
{
    int32_t textureID = 0;
    int32_t type = kRenderTargetTexture;
    int32_t nameID = -1; // a temporary target's property name; -1 keeps the prepared texture
};
static_assert(sizeof(RenderTargetIdentifier) == 12);

// The most instances one draw-mesh-instanced command carries (the longest array a sheet holds).
constexpr int32_t kMaxInstancesPerCommand = 1023;

// Texts (one message per distinct text).
extern const char* const kUnknownCommandMessage; // "Unknown RenderingCommandBuffer command: %d (previous
                                                 // command: %d) in %s"
extern const char* const kBuiltinTargetMissingMessage; // "CommandBuffer: built-in render texture type %i not
                                                       // found while executing %s (%s)"
extern const char* const kTemporaryTargetMissingMessage; // "CommandBuffer: temporary render texture %s not
                                                         // found while executing %s (%s)"

// Forgets which texts were logged, so that they are logged again.
void ClearCommandBufferMessages();

class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    explicit RenderingCommandBuffer(const char* name = "");
    // Copies the stream, counts, held objects (each gains a reference) and name; property blocks are
    // deep-copied. The temporaries the source's Prepare took stay the source's to return.
    RenderingCommandBuffer(const RenderingCommandBuffer& source);
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;
    ~RenderingCommandBuffer() override;

    const std::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }
    size_t GetStreamSize() const { return m_Stream.size(); }
    int32_t GetNodeCount() const { return m_NodeCount; }
    bool HasGlobalState() const { return m_HasGlobalState; }
    size_t GetTemporaryCount() const { return m_Temporaries.size(); }
    size_t GetHeldCount() const { return m_Held.size(); }
    size_t GetPropertyBlockCount() const { return m_Blocks.size(); }
    // The used size, node count and flag to 0; property blocks released.
    void ClearCommands();

    // ---- Recording (the record layouts of RenderCommandKind; pass -1 = every pass; a property block
    // is copied into the buffer, null = none)
    void DrawRenderer(int32_t rendererID, int32_t materialID, int32_t subMesh, int32_t pass);
    void DrawMesh(const Matrix4x4f& matrix, int32_t meshID, int32_t materialID, int32_t subMesh, int32_t pass,
                  const ShaderPropertySheet* block);
    void DrawProcedural(const Matrix4x4f& matrix, int32_t materialID, int32_t pass, int32_t primitive,
                        int32_t vertexCount, int32_t instanceCount, const ShaderPropertySheet* block);
    // The block carries the instances: its "vexel_ObjectToWorldArray" matrix array.
    void DrawMeshInstanced(int32_t meshID, int32_t materialID, int32_t subMesh, int32_t pass,
                           const ShaderPropertySheet* block);
    // The same with the instances' matrices (1 to kMaxInstancesPerCommand) put into the buffer's
    // copy of the block (null: a block of its own).
    void DrawMeshInstanced(int32_t meshID, int32_t materialID, int32_t subMesh, int32_t pass,
                           const Matrix4x4f* matrices, int32_t count, const ShaderPropertySheet* block);
    void SetRenderTarget(const RenderTargetIdentifier& target, int32_t mipLevel = 0, int32_t cubeFace = -1,
                         int32_t depthSlice = 0);
    // 1 to 8 colour targets and a depth target (a texture id 0 with name -1: the back buffer's).
    void SetRenderTargets(const RenderTargetIdentifier* colors, int32_t colorCount,
                          const RenderTargetIdentifier& depth, int32_t mipLevel = 0, int32_t cubeFace = -1,
                          int32_t depthSlice = 0);
    void Blit(int32_t sourceTextureID, const RenderTargetIdentifier& source,
              const RenderTargetIdentifier& destination, int32_t materialID = 0, int32_t pass = -1);
    void ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int32_t stencil);
    // depthBits: 0 none, up to 16 a 16-bit buffer, more 24 bits with stencil.
    void GetTemporaryRT(int32_t nameID, int32_t width, int32_t height, int32_t depthBits = 0,
                        int32_t filterMode = 1, int32_t format = 7, int32_t readWrite = 0,
                        int32_t antiAliasing = 1);
    void ReleaseTemporaryRT(int32_t nameID);
    void SetGlobalFloat(int32_t nameID, float value);
    void SetGlobalVector(int32_t nameID, const Vector4f& value);
    void SetGlobalMatrix(int32_t nameID, const Matrix4x4f& value);
    void SetGlobalTexture(int32_t nameID, const RenderTargetIdentifier& texture);
    void SetGlobalBuffer(int32_t nameID, int32_t value);
    // kind 16, 17 or 18; count elements of 1, 4 or 16 floats.
    void SetGlobalArray(int32_t kind, int32_t nameID, const float* values, int32_t count);
    void SetShadowSamplingMode(const RenderTargetIdentifier& target, int32_t mode);
    // A plug-in event: the callback (the event's data) is called with the event id through the
    // render device's plug-in event operation, between its plug-in brackets; without a callback
    // the event id goes to every native plug-in's render-event callback.
    using PluginEventFunction = void (*)(int32_t eventID);
    void IssuePluginEvent(PluginEventFunction callback, int32_t eventID);
    // Appends one record as given (kind and payload words; for streams read from elsewhere). A
    // plug-in event's callback never comes from such a stream: it is cleared.
    void AppendRecord(int32_t kind, const void* payload, size_t payloadBytes);

    // ---- Running
    void Prepare();
    void Execute(GlobalShaderState& context);
    // Only kinds 9 and 11 to 18, into sheet.
    void ApplyGlobals(GlobalShaderState& context, ShaderPropertySheet& sheet);
    void Cleanup();

    // type 1: the active render texture; 2 to 15 the built-in targets; others a temporary by name id
    // (-1 keeps target). False after the message.
    bool ResolveTarget(int32_t type, const RenderTargetIdentifier& identifier, const char* commandName,
                       RenderTexture*& target) const;
    // Takes a reference to the material's shared data and keeps it; the index + 1 in the held list,
    // 0 for a null material.
    int32_t HoldObject(Material* material);
    // The held material data of a prepared index (0: none).
    SharedMaterialData* GetHeld(int32_t index) const;
    // The current camera's built-in targets as Prepare captured them (instance ids).
    void SetBuiltinTarget(int32_t type, RenderTexture* texture);

private:
    struct Temporary
    {
        int32_t nameID;
        int32_t textureID; // instance id of the pool's texture
    };
    enum WalkMode
    {
        kWalkPrepare,
        kWalkExecute,
        kWalkGlobals,
    };
    void Walk(WalkMode mode, GlobalShaderState* context, ShaderPropertySheet* sheet);
    void Append(int32_t kind, const void* payload, size_t payloadBytes);
    int32_t AddBlock(const ShaderPropertySheet* block);
    void LogOnce(const char* text, int mode) const;
    // A texture prepared by instance id and destroyed since: true after the target message.
    bool IsGone(int32_t textureID, const char* commandName) const;
    // IsGone, then ResolveTarget from the prepared texture.
    bool ResolvePrepared(int32_t resolvedID, const RenderTargetIdentifier& identifier,
                         const char* commandName, RenderTexture*& target) const;

    dynamic_array<uint8_t> m_Stream;
    int32_t m_NodeCount = 0;
    bool m_HasGlobalState = false;
    dynamic_array<ShaderPropertySheet*> m_Blocks;
    dynamic_array<Temporary> m_Temporaries;
    dynamic_array<const ThreadSharedObject*> m_Held;
    int32_t m_Builtin[kRenderTargetBuiltinCount] = {};
    std::string m_Name;
    // The nodes of draw-renderer commands, from prepare to clean-up (made on first need).
    RenderNodeQueue* m_Nodes = nullptr;
};
