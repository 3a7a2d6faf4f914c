#pragma once
// GfxDeviceStats: the statistics every render device keeps twice (the current frame's and a
// saved copy). Two blocks of 32-bit counters are cleared each frame; the screen figures and the
// render-texture byte count are not.
#include <cstdint>

class GfxDeviceStats
{
public:
    static constexpr int kFirstBlockCount = 34;
    static constexpr int kSecondBlockCount = 16;

    // Positions of the first block that the device itself maintains; other code keeps the rest.
    enum Counter : int32_t
    {
        kRenderTargetSwitches = 0,
        kVertexBufferUploads = 1,
        kVertexBufferUploadBytes = 2,
        kIndexBufferUploads = 3,
        kIndexBufferUploadBytes = 4,
        kBatches = 5,
        kDrawCalls = 6,
        kPrimitives = 7,
        kPrimitivesTotal = 8,
        kVertices = 9,
        kDynamicBatches = 10,
        kDynamicBatchedMeshes = 11,
        kDynamicBatchedPrimitives = 12,
        kDynamicBatchedVertices = 13,
        kSetPassCalls = 14,
        kBatchingCalls = 22,
        kDynamicBatchingTicksLow = 25,
        kDynamicBatchingTicksHigh = 26,
    };

    GfxDeviceStats() = default;
    GfxDeviceStats(const GfxDeviceStats&) = default;
    GfxDeviceStats& operator=(const GfxDeviceStats&) = default;
    virtual ~GfxDeviceStats() = default;

    // Stores width and height, and a, b, c and samples where they are not negative; the screen
    // byte count becomes width x height x (b + max(samples, 1) x (a + c)).
    virtual void SetScreenParams(int32_t width, int32_t height, int32_t a, int32_t b, int32_t c,
                                 int32_t samples);

    void ResetFrame();
    // Copies both counter blocks and the accumulated render time (SaveStats / RestoreStats).
    void CopyCountersFrom(const GfxDeviceStats& other);

    void Add(Counter counter, int32_t amount) { counters[counter] += amount; }
    // Adds one draw range: one draw call, primitives and vertices times the instance count.
    void AddDrawCall(uint32_t primitives, uint32_t vertices, uint32_t instances);

    int32_t counters[kFirstBlockCount] = {};
    int32_t screenWidth = 64;
    int32_t screenHeight = 64;
    int32_t screenBytesB = 4;
    int32_t screenBytesA = 4;
    int32_t screenBytesC = 4;
    int32_t screenSamples = 0;
    int32_t screenBytes = 64 * 64 * (4 + 1 * (4 + 4));
    int64_t renderTextureBytes = 0;
    int32_t secondCounters[kSecondBlockCount] = {};
    double renderStartTime = 0.0;
    double renderTime = 0.0;
    // On from BeginFrameStats to EndFrameStats; also the client's surface-tracking flag.
    bool renderTimerRunning = false;
};
