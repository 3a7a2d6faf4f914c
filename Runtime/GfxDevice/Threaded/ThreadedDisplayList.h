#pragma once
// Display lists of the threaded client: a recorded run of render commands that plays many times
// with fresh shader property values. GfxDeviceClient::BeginRecording points the client at a
// growable recording stream; every operation then lands there, and GPU program values written by
// SetShadersMainThread leave a patch (where the value sits in the recorded bytes and which
// property it came from). GfxDeviceClient::EndRecording copies the bytes and patches into a
// ThreadedDisplayList. Calling the list resolves every patch against the caller's property sheet
// and plays the bytes: on the render thread (the values travel after a CallDisplayList command
// and the worker writes them into the bytes just before it plays them) or, without a render
// thread, at once on the calling thread.
//
// Invariant: a list's recorded bytes are written only by the thread that plays the list (the
// render thread for calls through the stream, the calling thread otherwise), immediately before it
// plays them; the calling thread only reads the patch tables. Every queued call holds a reference,
// dropped by the worker when the list's EndOfDisplayList has run.
//
// Thread rules: Call on the thread that uses the client.
#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/CommandRingBuffer.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

class GfxDeviceClient;
class GfxDisplayList;
class GpuProgramParameters;
class ShaderPropertySheet;
struct BuiltinShaderParamValues;

enum ShaderParamPatchKind : int32_t
{
    kPatchFloats = 0,
    kPatchVectors = 1,
    kPatchMatrices = 2,
    kPatchTextures = 3,
    kPatchBuffers = 4,
    kShaderParamPatchKindCount = 5,
};

// Bytes of one patched element of each kind (a buffer patch holds an address).
uint32_t GetPatchElementSize(ShaderParamPatchKind kind);

// One place in the recorded bytes that receives a property value.
struct ShaderParamPatch
{
    // The property's index in the patch source where the name was last found, or -1: tried first
    // (and kept when the property there still has the patch's name and kind), else the name is
    // looked up.
    int32_t valueIndex = -1;
    int32_t nameID = 0;
    // Where the value goes in the recorded bytes.
    int32_t dataOffset = 0;
    // Textures: the texture unit; others: unused.
    int32_t unit = 0;
    // Values: the number of elements. Textures: the sampler index.
    int32_t arrayCount = 1;
};

// The patches of one recording, by kind, with the element totals of the value kinds.
struct ShaderParamPatchTable
{
    dynamic_array<ShaderParamPatch> patches[kShaderParamPatchKindCount];
    int32_t totals[kShaderParamPatchKindCount] = {};

    void Add(ShaderParamPatchKind kind, const ShaderParamPatch& patch);
    void Clear();
    // The bytes a call sends for one kind (0 when the kind has no patch).
    uint32_t GetValueBytes(ShaderParamPatchKind kind) const;
};

// Walks a GPU program value stream (layout in GpuProgram.h) and answers its size in bytes; with a
// table, adds a patch for every value, texture binding and buffer in it, at baseOffset plus its
// position in the stream.
uint32_t CollectValuePatches(const GpuProgramParameters& parameters, const uint8_t* values,
                             uint32_t baseOffset, ShaderParamPatchTable* table);

// What the client collects while it records.
struct RecordingContext
{
    RecordingContext();
    CommandRingBuffer stream;
    ShaderParamPatchTable patches;
    // Lists called while recording; the recorded list keeps the reference each call took.
    dynamic_array<GfxDisplayList*> calledLists;
    bool uncacheable = false;
    bool stageFlagsValid = false;
    bool stageFlags[kShaderStageCount] = {};
    int32_t displayListState = 0;

    // Back to empty; the stream keeps its storage.
    void Reset();
};

class GfxDisplayList : public ThreadSharedObject
{
public:
    // Plays the list with the values of patchSource (none: every patch gets its missing value).
    virtual void Call(const ShaderPropertySheet* patchSource) = 0;
    static void Release(GfxDisplayList* list) { ThreadSharedObject::Release(list, kMemGfxDevice); }
};

class ThreadedDisplayList : public GfxDisplayList
{
public:
    // Copies the recorded bytes and the context's patches, stage flags and state word.
    ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, uint32_t size,
                        const RecordingContext& context);
    ~ThreadedDisplayList() override;

    void Call(const ShaderPropertySheet* patchSource) override;

    // The values of one kind for patchSource, patch after patch, into destination
    // (GetValueBytes(kind) bytes). Missing properties give zeros (matrices: identity; buffers: null).
    // Built-in names take the device's built-in values and textures. Remembers where each name was
    // found (the calling thread's patch tables only).
    void ResolvePatchValues(ShaderParamPatchKind kind, const ShaderPropertySheet* patchSource,
                            const BuiltinShaderParamValues& builtins, uint8_t* destination);
    // Writes values laid out as ResolvePatchValues gives them into the recorded bytes.
    void ApplyPatchValues(ShaderParamPatchKind kind, const uint8_t* values);

    const ShaderParamPatchTable& GetPatches() const { return m_Patches; }
    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    uint32_t GetSize() const { return uint32_t(m_Bytes.size()); }

private:
    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t> m_Bytes;
    ShaderParamPatchTable m_Patches;
    dynamic_array<GfxDisplayList*> m_CalledLists;
    bool m_StageFlagsValid;
    bool m_StageFlags[kShaderStageCount];
    int32_t m_DisplayListState;
};
