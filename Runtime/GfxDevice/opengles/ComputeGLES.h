#pragma once
// Compute on the OpenGL ES device: memory barriers between shader writes and later uses, compute
// buffers (shader storage buffers from the data buffer pool) with their counters, compute constant
// buffers, compute uniforms and random-write targets (images and storage buffers).
//
// Barriers: the tracker keeps a serial that advances at every issue. A resource written by a shader
// records serial + 1; each of the 13 barrier kinds (GLEnumTablesGLES::MemoryBarrier) records the
// serial it was last issued at. A use needs a barrier of a kind when the resource's write serial is
// above that kind's last-issued serial, so glMemoryBarrier runs only between a write and the first
// use after it, with every pending kind flushed in one call.
//
// Thread rules: the thread that owns the GL context (plain fields of the device).
#include <cstdint>
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"

class DataBufferGLES;

// Barrier kind indices (GLEnumTablesGLES::MemoryBarrier).
enum MemoryBarrierKindGLES : int
{
    kBarrierVertexAttribArray = 0,
    kBarrierElementArray = 1,
    kBarrierUniform = 2,
    kBarrierTextureFetch = 3,
    kBarrierShaderImageAccess = 4,
    kBarrierCommand = 5,
    kBarrierPixelBuffer = 6,
    kBarrierTextureUpdate = 7,
    kBarrierBufferUpdate = 8,
    kBarrierFramebuffer = 9,
    kBarrierTransformFeedback = 10,
    kBarrierAtomicCounter = 11,
    kBarrierShaderStorage = 12,
    kBarrierKindCount = 13,
};

class MemoryBarrierTrackerGLES
{
public:
    // The kinds a draw may flush; dispatches flush fewer, indirect draws the command kind too.
    static constexpr GLbitfield kDefaultEnabled = 0x3C2F;
    static constexpr GLbitfield kDispatchEnabled = 0x382C;
    static constexpr GLbitfield kIndirectDrawEnabled = 0x3C6F;

    uint64_t Serial() const { return m_Serial; }
    // The serial a resource records when a shader writes it.
    uint64_t WriteSerial() const { return m_Serial + 1; }
    GLbitfield Pending() const { return m_Pending; }
    void SetEnabled(GLbitfield mask) { m_Enabled = mask; }

    // Adds the kind to the pending barriers when the resource was written after its last issue.
    void MarkNeeded(uint64_t writeSerial, int kind);
    // Issues the kind at once when the resource was written after its last issue.
    void IssueNow(GLDispatchGLES& dispatch, uint64_t writeSerial, int kind);
    // Issues every pending kind that is enabled in one glMemoryBarrier; the enabled mask returns to
    // kDefaultEnabled.
    void IssuePending(GLDispatchGLES& dispatch);

private:
    void Issued(GLbitfield bits);

    uint64_t m_Serial = 1;
    GLbitfield m_Pending = 0;
    GLbitfield m_Enabled = kDefaultEnabled;
    uint64_t m_LastIssued[kBarrierKindCount] = {};
};

// A compute buffer: count x stride bytes of shader storage. A buffer with a counter (append,
// consume and counter buffers) keeps it in a 4-byte buffer of its own, or, while it is bound with a
// counter binding, in its slot of the device's shared atomic-counter buffer.
struct ComputeBufferGLES
{
    DataBufferGLES* data = nullptr;
    uint32_t count = 0;
    uint32_t stride = 0;
    uint32_t flags = 0; // bits 1 and 2: has a counter; bit 8: holds indirect arguments
    uint64_t writeSerial = 0;
    DataBufferGLES* counter = nullptr; // the counter's own buffer (null without counter)
    int32_t counterBinding = -1;       // the atomic-counter binding it was last bound with (-1 never)
    int32_t counterOffset = 0;         // and the byte offset there
    int32_t counterSlot = -1;          // the shared buffer's slot it holds, -1 none
    uint64_t counterSerial = 0;        // write serial of the counter
};

constexpr int kMaxRandomWriteTargets = 8;
constexpr uint32_t kComputeBufferCounterFlags = 0x6;
constexpr uint32_t kComputeBufferIndirectArguments = 0x100;
// The shared atomic-counter buffer: 256 slots of 4 bytes.
constexpr int kSharedCounterSlots = 256;
