#pragma once
// ReflectionProbeContext: the one process-wide record of the enabled reflection probes and of the
// default reflection (the cubemap and intensity the active render settings choose). It keeps the
// per-probe arrays and the default blend record in a ReflectionProbeData that each camera copies
// into its SharedRendererScene; RebuildProbeData refreshes them (after the render settings change
// and after the off-screen cameras rendered).
//
// For each render node the setup chooses up to two cube probes whose boxes meet the node's
// selection bounds (higher importance first, then the larger intersection volume, then the nearer
// box center) and a factor that blends them; a node with no probe, or with probe usage 0, gets the
// default record (both entries the default reflection with infinite boxes, factor 0). No
// component of this system enables probes, so unless probes are added through AddProbe every node
// gets the default record.
//
// Probe usage of a renderer (flag bits 14-15): 0 off, 1 blend probes, 2 blend probes with the
// default, 3 single probe.
//
// Concurrency: the context, its probe list and its data change only on the main thread, never
// while render nodes are prepared; ComputeBlend and GetNodeReflectionProbes read only the data
// record and their arguments, so the node jobs call them on worker threads against a camera's copy
// of the data.
#include <cstdint>
#include <deque>
#include "Runtime/Graphics/ReflectionProbeData.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"

class Camera;
class RenderTexture;
class Texture;
class Transform;
struct RenderNode;
struct ProbeTexturePoolEntry;

// A reflection probe's settings and the state the context keeps for it.
struct ReflectionProbe
{
    enum Type : int32_t
    {
        kTypeCube = 0,
        kTypeCard = 1
    };
    enum Mode : int32_t
    {
        kModeBaked = 0,
        kModeRealtime = 1,
        kModeCustom = 2
    };

    // The probe's transform (its game object's), kept by instance id: null once it is destroyed.
    void SetTransform(const Transform* transform);
    Transform* GetTransform() const;
    int32_t transformID = 0;
    int32_t type = kTypeCube;
    int32_t mode = kModeBaked;
    int32_t refreshMode = 0;
    int32_t timeSlicingMode = 0;
    int32_t resolution = 128;
    int16_t importance = 1;
    Vector3f boxSize{10, 10, 10};
    Vector3f boxOffset{0, 0, 0};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float shadowDistance = 100.0f;
    uint32_t cullingMask = ~0u;
    int32_t clearFlags = 1;
    ColorRGBAf backgroundColor{0.192157f, 0.301961f, 0.47451f, 0.0f};
    PPtr<Texture> bakedTexture;
    PPtr<Texture> customTexture;
    float intensity = 1.0f;
    bool hdr = true;
    bool boxProjection = false;
    bool occlusionCulling = true;

    // Kept for the probe: its index into the data arrays (-1 until the data is built).
    int32_t dataIndex = -1;
    bool updatePending = false;
    int32_t lastRenderID = -1;
    int32_t lastFinishTime = -1;
    bool updateInProgress = false;
    RenderTexture* realtimeTexture = nullptr;
    ProbeTexturePoolEntry* poolEntry = nullptr;
    PPtr<RenderTexture> targetTexture;
    bool renderedOnce = false;

    // The instance id of the texture the probe shows: mode 2 the custom texture; mode 1 the target
    // texture when it resolves, else the realtime render texture once it was rendered, else the
    // baked texture; mode 0 the baked texture. Another mode logs "Unknown probe mode: %d" and
    // answers 0.
    int32_t GetTexture() const;
    // Center = transform position + box offset, extents = |box size| / 2 per axis.
    AABB GetWorldBox() const;
};

// One queued step of a realtime probe update.
struct ProbeUpdateRequest
{
    ReflectionProbe* probe = nullptr;
    // Bit i: cube face i; 63 all six.
    uint32_t faceMask = 63;
    // 0 render faces, 1 convolve the first mip level, 2 convolve the rest and finish, 3 full update.
    int32_t kind = 0;
};

// Render textures of probe updates, shared by probes of equal parameters (allocated with label
// "Renderer", 16-byte aligned; the context's pool owns it). Free (not in use) after construction.
struct alignas(16) ProbeTexturePoolEntry
{
    uint64_t key[2] = {0, 0};
    bool inUse = false;
    RenderTexture* textureA = nullptr;
    RenderTexture* textureB = nullptr;
    bool ownsTextures = false;
};

class ReflectionProbeContext
{
public:
    ReflectionProbeContext();
    ~ReflectionProbeContext();
    ReflectionProbeContext(const ReflectionProbeContext&) = delete;
    ReflectionProbeContext& operator=(const ReflectionProbeContext&) = delete;

    // The default reflection: a texture instance id (0 or unresolvable: the built-in black cube).
    void SetDefaultReflection(int32_t textureInstanceID) { m_DefaultReflection = textureInstanceID; }
    int32_t GetDefaultReflection() const { return m_DefaultReflection; }
    // Stored in gamma space.
    void SetDefaultIntensity(float intensity) { m_DefaultIntensity = intensity; }
    float GetDefaultIntensity() const { return m_DefaultIntensity; }

    // Enabling and disabling a probe (the list keeps enabling order; a probe enters once). The
    // data arrays follow at the next RebuildProbeData. A removed probe's queued update steps are
    // dropped and its pool entry is free again.
    void AddProbe(ReflectionProbe& probe);
    void RemoveProbe(ReflectionProbe& probe);
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    // Rebuilds the four arrays and the default record from the enabled probes and the default
    // reflection.
    void RebuildProbeData();
    const ReflectionProbeData& GetData() const { return m_Data; }

    // Writes the texture (null: the built-in black cube for cube probes, the built-in black texture
    // for card probes) and its decode values for the probe's intensity into the probe's shader data.
    void SetProbeTexture(ReflectionProbe& probe, const Texture* texture);

    // The two probes that light a node with selection bounds b (see the header comment); anchor
    // index -1 means no anchor probe; a probe anchor forces the single-probe usage.
    static void ComputeBlend(const ReflectionProbeData& data, const AABB& b, int16_t anchorIndex,
                             int16_t anchorImportance, int32_t usage, ProbeBlendData& out);

    // --- Realtime probe updates (Runtime/Camera/ReflectionProbeUpdates.cpp: they render with the
    // probe camera) --------------------------------------------------------------------------------
    // A realtime probe (mode 1) updates in steps queued here and run after the off-screen cameras
    // of each frame: UpdateRealtimeProbes, RebuildProbeData, ProcessRequests. Time slicing 0 queues
    // the faces in one step and two convolution steps (three frames), 1 one step per face and the
    // two convolution steps (eight frames), 2 one immediate full update. One sliced step runs per
    // frame, for all probes together, in queue order.
    //
    // Queues the probe's update and answers its render id (the frame count of the request). A probe
    // that is not enabled logs "Attempting to update a disabled Reflection Probe. Action will be
    // ignored." (warning, the probe's id as context) and answers its last render id; so does a
    // pending probe unless force. target: a render texture's instance id, 0 for none.
    int32_t RequestUpdate(ReflectionProbe& probe, int32_t timeSlicing, int32_t target, bool force);
    // Kinds 0-2 go to the back of the sliced queue; kind 3 to the immediate list unless it holds a
    // kind-3 request of the probe already (then the probe is pending). Nothing for a probe that is
    // not enabled.
    void QueueRequest(int32_t kind, ReflectionProbe& probe, uint32_t faceMask);
    // Requests the update of every enabled realtime probe that refreshes every frame (refresh mode 1).
    void UpdateRealtimeProbes();
    // Nothing while the quality level's realtime probes are off. Runs the immediate requests (those
    // of refresh mode 0 only while the global-illumination runtime is up to date; without such a
    // runtime, as in this program, nothing is pending and they run), then the front of the sliced
    // queue.
    void ProcessRequests();
    void RunRequest(const ProbeUpdateRequest& request);
    void RenderProbeFaces(ReflectionProbe& probe, uint32_t faceMask);
    void ConvolveFirstLevel(ReflectionProbe& probe);
    void ConvolveRemainingLevels(ReflectionProbe& probe);
    // The result copied into the probe's target texture or its own realtime texture; the probe's
    // data entries rewritten; the probe idle and its pool entry free.
    void FinishUpdate(ReflectionProbe& probe);
    // The hidden, disabled probe camera ("Reflection Probes Camera", hide flags 61), made when the
    // pointer does not resolve.
    Camera* GetProbeCamera();

    // --- The texture pool (ReflectionProbeTexturePool.cpp) ----------------------------------------
    // The first free entry whose key (the parameters of the probe's textures) matches, else a new
    // one with two new textures; in use either way.
    ProbeTexturePoolEntry* AcquirePoolEntry(ReflectionProbe& probe);
    // Removes every free entry (entries in use stay, in order), destroying the textures it owns
    // when asked. The active scene's change calls it with true, the context's destruction with false.
    void ReleaseFreePoolEntries(bool destroyTextures);

    PPtr<Camera> probeCamera;
    // The quality level's realtime-probe flag as last seen; -1 not known.
    int32_t cachedRealtimeFlag = -1;
    dynamic_array<ProbeTexturePoolEntry*> texturePool;
    dynamic_array<ProbeUpdateRequest> immediateRequests;
    std::deque<ProbeUpdateRequest> slicedRequests;

private:
    // Writes the probe's box and shader data at its index.
    void FillProbeEntries(ReflectionProbe& probe);

    int32_t m_DefaultReflection = 0;
    float m_DefaultIntensity = 1.0f;
    dynamic_array<ReflectionProbe*> m_Probes;
    ReflectionProbeData m_Data;
};

// The texts of realtime probe updates (warnings).
extern const char* const
    kUpdateDisabledProbeMessage; // "Attempting to update a disabled Reflection Probe. ..."
extern const char* const kMinimumProbeResolutionMessage; // "The minimum cubemap resolution is %d. ..."
extern const char* const kMaximumProbeResolutionMessage; // "The maximum cubemap resolution is %d. ..."
constexpr int32_t kMinimumProbeResolution = 16;
constexpr int32_t kMaximumProbeResolution = 2048;

// Whether probe textures have mip maps: never on an OpenGL ES 2.0 device (no capability of this
// build reports shader texture LOD there), elsewhere with a shader level above 20.
bool ProbeTexturesUseMipMaps();
// A probe's render texture (hide flags 61, the probe's name, no depth, cube for a cube probe and
// 2D otherwise, trilinear with mip maps), created on the device. Its size is the target texture's
// width when that resolves (mip maps then only when the target has them), else the probe's
// resolution, kept within kMinimumProbeResolution..kMaximumProbeResolution with a warning.
RenderTexture* CreateProbeRenderTexture(const ReflectionProbe& probe, bool mipMaps);

// Null before CreateReflectionProbeContext and after DestroyReflectionProbeContext.
ReflectionProbeContext* GetReflectionProbeContext();
// Created and destroyed with the render settings class (a second create does nothing).
void CreateReflectionProbeContext();
void DestroyReflectionProbeContext();

// The decode values of a texture (null: usage mode 0) for an intensity stored in gamma space, in
// the active colour space.
Vector4f GetProbeHDRDecodeValues(const Texture* texture, float intensity);

// Usage 0 copies the default record; otherwise ComputeBlend with the node's selection bounds,
// anchor probe index and importance and its usage.
void GetNodeReflectionProbes(const ReflectionProbeData& data, const RenderNode& node,
                             const ProbeBlendData& defaultBlend, ProbeBlendData& out);

// The selection bounds of a renderer with world bounds `bounds` and probe anchor `anchor`: the
// bounds without an anchor; with an anchor that carries an enabled cube probe, the bounds, that
// probe's index and importance (the probe is answered); otherwise the bounds moved to the anchor's
// position. Both outputs are -1 unless an anchor probe is found.
const ReflectionProbe* GetProbeSelectionBounds(const Transform* anchor, const AABB& bounds, AABB& out,
                                               int16_t& anchorIndex, int16_t& anchorImportance);

// The volume of the boxes' intersection, at least 1e-5; -1 when they do not intersect.
float IntersectionWeight(const AABB& a, const AABB& b);

struct ProbeCandidate
{
    int32_t index = 0;
    float weight = 0.0f;
    int32_t importance = 0;
};
// Whether x sorts before y: higher importance, then (when the weights differ by more than the
// tolerance) the larger weight, then the box center nearer to the center of b.
bool CompareProbeCandidates(const ProbeCandidate& x, const ProbeCandidate& y, const ReflectionProbeData& data,
                            const AABB& b);
// The blend factor of two candidates (w1 <= 0: one candidate) for bounds b and usage u.
float ProbeBlendFactor(float w0, float w1, int32_t i0, const AABB& box0, int32_t i1, const AABB& box1,
                       const AABB& b, int32_t usage);
