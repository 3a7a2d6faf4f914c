// Realtime reflection probe updates: the queued steps of ReflectionProbeContext and the probe
// camera's renders (ReflectionProbeUpdates.h).
#include "Runtime/Camera/ReflectionProbeUpdates.h"
#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderState.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ReflectionProbeContext.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"

namespace
{
// Bits 0 to 5 stand for the six cube faces: 1 + 2 + 4 + 8 + 16 + 32 = 63.
constexpr uint32_t kProbeAllFaces = 63;
constexpr uint32_t kProbeCameraHideFlags = 61;

// Step kinds carried in ProbeUpdateRequest::kind and dispatched by RunRequest. QueueRequest sends
// the first three to slicedRequests and the full update to immediateRequests, so the kind also
// decides how soon a request runs.
enum ProbeRequestKind : int32_t
{
    kRequestRenderFaces = 0,
    kRequestConvolveFirstLevel = 1,
    kRequestConvolveRemainingAndFinish = 2,
    kRequestFullUpdate = 3,
};

// Frame number used as the stamp for requests and finished updates; 0 when there is no time
// manager.
int32_t ProbeFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Without render settings the count is 1, which makes RenderProbeFaces draw without probe
// reflections and a full update run once.
int32_t ProbeReflectionBounces()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->m_ReflectionBounces : 1;
}

// Enabled means listed in the context. The search compares addresses only, so it reads nothing
// from the probe itself.
bool IsProbeEnabled(const ReflectionProbeContext& context, const ReflectionProbe& probe)
{
    const dynamic_array<ReflectionProbe*>& probes = context.GetProbes();
    return std::find(probes.begin(), probes.end(), &probe) != probes.end();
}

// Id that ties a log message to the probe's object; 0 when the probe has no transform or the
// transform no game object.
int32_t ProbeInstanceID(const ReflectionProbe& probe)
{
    const GameObject* gameObject = probe.GetTransform() != nullptr ? probe.GetTransform()->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetInstanceID() : 0;
}

// Sets the quality level's shadow distance for the probe's render and puts it back afterwards.
class ProbeShadowDistanceScope
{
public:
    explicit ProbeShadowDistanceScope(float distance) : m_Quality(GetQualitySettingsPtr())
    {
        // With no quality settings the scope does nothing, and the destructor tests the same
        // pointer, so it never writes back a distance that was not saved.
        if (m_Quality == nullptr)
            return;
        m_Saved = m_Quality->GetShadowDistance();
        m_Quality->SetShadowDistance(distance);
    }
    ~ProbeShadowDistanceScope()
    {
        if (m_Quality != nullptr)
            m_Quality->SetShadowDistance(m_Saved);
    }
    // A copy would write the saved distance back a second time, possibly in the middle of another
    // render.
    ProbeShadowDistanceScope(const ProbeShadowDistanceScope&) = delete;
    ProbeShadowDistanceScope& operator=(const ProbeShadowDistanceScope&) = delete;

private:
    QualitySettings* m_Quality;
    float m_Saved = 0.0f;
};

// The probe's view settings on the probe camera (near, far, clear flags, background, culling mask).
void SetProbeCameraView(Camera& camera, const ReflectionProbe& probe)
{
    camera.SetNear(probe.nearClip);
    camera.SetFar(probe.farClip);
    camera.SetClearFlags(uint32_t(probe.clearFlags));
    camera.SetBackgroundColor(QuantizeProbeBackgroundColor(probe.backgroundColor));
    camera.SetCullingMask(probe.cullingMask);
}
} // namespace

// Clamping comes before the integer cast, which truncates: 0.5 gives 127.5, then 127, then 127/255
// (about 0.498), while 1.2 is clamped to 1 and stays 1. The alpha passed in is ignored.
ColorRGBAf QuantizeProbeBackgroundColor(const ColorRGBAf& color)
{
    auto quantize = [](float channel)
    { return float(int32_t(std::clamp(channel, 0.0f, 1.0f) * 255.0f)) / 255.0f; };
    return ColorRGBAf(quantize(color.r), quantize(color.g), quantize(color.b), 1.0f);
}

// --- Requests ------------------------------------------------------------------------------------

int32_t ReflectionProbeContext::RequestUpdate(ReflectionProbe& probe, int32_t timeSlicing, int32_t target,
                                              bool force)
{
    // A probe outside the context's list gets a warning and keeps its state; the caller receives
    // the frame stamp of its last accepted request.
    if (!IsProbeEnabled(*this, probe))
    {
        LogMessage(kUpdateDisabledProbeMessage, 0, __FILE__, __LINE__, kLogModeWarning,
                   ProbeInstanceID(probe));
        return probe.lastRenderID;
    }
    // An update still under way absorbs further unforced requests. This lets UpdateRealtimeProbes
    // ask on every call without piling up steps for the same probe.
    if (probe.updatePending && !force)
        return probe.lastRenderID;
    probe.updatePending = false;
    // With no entry held, the first step to run acquires one through ProbePoolEntryOf, and the
    // later steps share it until FinishUpdate lets it go.
    probe.poolEntry = nullptr;
    // The target is kept as a reference and resolved only in CopyProbeResult, which may run
    // several frames later. If it no longer resolves by then, the result goes to the probe's own
    // realtime texture.
    probe.targetTexture = PPtr<RenderTexture>(target);
    probe.updateInProgress = true;
    if (timeSlicing == 1)
    {
        // One face per request, with masks 1, 2, 4, 8, 16 and 32. With the two convolution steps
        // this makes eight requests, so at one sliced request per ProcessRequests call the update
        // needs at least eight calls.
        for (int face = 0; face < 6; ++face)
            QueueRequest(kRequestRenderFaces, probe, 1u << face);
        QueueRequest(kRequestConvolveFirstLevel, probe, kProbeAllFaces);
        QueueRequest(kRequestConvolveRemainingAndFinish, probe, kProbeAllFaces);
        // QueueRequest marks the probe pending only for full updates, so the sliced branches set
        // the flag themselves.
        probe.updatePending = true;
    }
    else if (timeSlicing == 2)
        QueueRequest(kRequestFullUpdate, probe, kProbeAllFaces);
    else
    {
        // All faces in one step, then the two convolutions: three requests, hence at least three
        // ProcessRequests calls. The queue is first in, first out, which keeps the faces ahead of
        // the convolutions that read them.
        QueueRequest(kRequestRenderFaces, probe, kProbeAllFaces);
        QueueRequest(kRequestConvolveFirstLevel, probe, kProbeAllFaces);
        QueueRequest(kRequestConvolveRemainingAndFinish, probe, kProbeAllFaces);
        probe.updatePending = true;
    }
    // The returned id is the frame number of the request, so requests accepted in the same frame
    // share one value.
    probe.lastRenderID = ProbeFrameCount();
    return probe.lastRenderID;
}

// Sorts a step into the queue for its kind. Requests hold the probe's bare address and RunRequest
// dereferences it, so a probe must not be destroyed while a request for it is still queued.
void ReflectionProbeContext::QueueRequest(int32_t kind, ReflectionProbe& probe, uint32_t faceMask)
{
    if (!IsProbeEnabled(*this, probe))
        return;
    const ProbeUpdateRequest request{&probe, faceMask, kind};
    if (kind != kRequestFullUpdate)
    {
        slicedRequests.push_back(request);
        return;
    }
    // A full update repeats every step, so one waiting request per probe is enough.
    for (const ProbeUpdateRequest& queued : immediateRequests)
        if (queued.kind == kRequestFullUpdate && queued.probe == &probe)
            return;
    immediateRequests.push_back(request);
    probe.updatePending = true;
}

void ReflectionProbeContext::UpdateRealtimeProbes()
{
    // RequestUpdate leaves the list as it is: walk it by index all the same.
    for (size_t i = 0; i < m_Probes.size(); ++i)
    {
        ReflectionProbe& probe = *m_Probes[i];
        // Probes in refresh mode 1 are asked for an update on each call; since force is false, one
        // whose update is pending returns at once. Target 0 names no texture, so the result goes
        // to the probe's own.
        if (probe.mode == ReflectionProbe::kModeRealtime && probe.refreshMode == 1)
            RequestUpdate(probe, probe.timeSlicingMode, 0, false);
    }
}

// Runs the waiting full updates first, then at most one sliced step. That limit is what spreads a
// sliced update over several calls, and probes with sliced updates share it: two probes with three
// steps each need six calls.
void ReflectionProbeContext::ProcessRequests()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // With realtime probes switched off in the quality level, both queues keep their contents and
    // resume once it is switched on again.
    if (quality == nullptr || !quality->GetCurrent().realtimeReflectionProbes)
        return;
    // No global-illumination runtime computes anything here, so its systems are up to date.
    const bool illuminationUpToDate = true;
    for (size_t i = 0; i < immediateRequests.size();)
    {
        // Copied because the erase below moves the following requests down over this slot. For the
        // same reason the index stays put after an erase.
        const ProbeUpdateRequest request = immediateRequests[i];
        if (request.probe->refreshMode != 0 || illuminationUpToDate)
        {
            // Taken out before it runs, so a full update requested for the same probe during the
            // render is queued anew and not dropped as a duplicate.
            immediateRequests.erase(immediateRequests.begin() + i);
            RunRequest(request);
        }
        else
            ++i;
    }
    if (!slicedRequests.empty())
    {
        // Copied before pop_front, which destroys the queued element.
        const ProbeUpdateRequest request = slicedRequests.front();
        slicedRequests.pop_front();
        RunRequest(request);
    }
}

void ReflectionProbeContext::RunRequest(const ProbeUpdateRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    switch (request.kind)
    {
    case kRequestRenderFaces:
        RenderProbeFaces(probe, request.faceMask);
        break;
    case kRequestConvolveFirstLevel:
        ConvolveFirstLevel(probe);
        break;
    case kRequestConvolveRemainingAndFinish:
        // The last sliced step both completes the mip chain and publishes the result, so the probe
        // shows its old texture until all its levels are ready.
        ConvolveRemainingLevels(probe);
        FinishUpdate(probe);
        break;
    case kRequestFullUpdate:
        // Each bounce after the first renders with the result of the one before.
        for (int32_t bounce = 0, bounces = ProbeReflectionBounces(); bounce < bounces; ++bounce)
        {
            // FinishUpdate gives the pool entry back and clears probe.poolEntry, so each bounce
            // acquires an entry again. With three bounces a cube probe draws 3 x 6 = 18 faces
            // within this one request.
            RenderProbeFaces(probe, kProbeAllFaces);
            ConvolveFirstLevel(probe);
            ConvolveRemainingLevels(probe);
            FinishUpdate(probe);
        }
        break;
    default:
        break;
    }
}

// --- Steps ---------------------------------------------------------------------------------------

namespace
{
// The first step of an update acquires the entry and stores it on the probe; later steps, which
// may run in other frames, find it there and go on with the same textures.
ProbeTexturePoolEntry& ProbePoolEntryOf(ReflectionProbeContext& context, ReflectionProbe& probe)
{
    if (probe.poolEntry == nullptr)
        probe.poolEntry = context.AcquirePoolEntry(probe);
    return *probe.poolEntry;
}
} // namespace

void ReflectionProbeContext::RenderProbeFaces(ReflectionProbe& probe, uint32_t faceMask)
{
    // With one bounce the render shows no probe reflections.
    const bool oneBounce = ProbeReflectionBounces() == 1;
    // The textures of all enabled probes are taken away, not just this one's, because any of them
    // could show up in the faces being drawn.
    if (oneBounce)
        for (ReflectionProbe* enabled : m_Probes)
            SetProbeTexture(*enabled, nullptr);
    ProbeTexturePoolEntry& entry = ProbePoolEntryOf(*this, probe);
    RenderProbe(entry, probe, faceMask, probe.occlusionCulling);
    // The clearing above touched every enabled probe, so the probe data is rebuilt as a whole, and
    // only after the faces are drawn.
    if (oneBounce)
        RebuildProbeData();
}

void ReflectionProbeContext::ConvolveFirstLevel(ReflectionProbe& probe)
{
    ProbeTexturePoolEntry& entry = ProbePoolEntryOf(*this, probe);
    // Filters level 1 alone, as its own step, to split the cost of convolution. A texture without
    // mip maps has no lower levels to fill and is skipped.
    if (entry.textureA != nullptr && entry.textureA->GetMipMap())
        ConvolveCubemap(entry.textureA, entry.textureB, true, kProbeAllFaces, 1, 1, false);
}

void ReflectionProbeContext::ConvolveRemainingLevels(ReflectionProbe& probe)
{
    ProbeTexturePoolEntry& entry = ProbePoolEntryOf(*this, probe);
    // Continues at level 2, where ConvolveFirstLevel stopped, with -1 in place of a fixed last
    // level.
    if (entry.textureA != nullptr && entry.textureA->GetMipMap())
        ConvolveCubemap(entry.textureA, entry.textureB, true, kProbeAllFaces, 2, -1, true);
}

// The order matters: the copy reads texture A, so the entry may be marked free only afterwards.
// From then on another probe can acquire it.
void ReflectionProbeContext::FinishUpdate(ReflectionProbe& probe)
{
    ProbeTexturePoolEntry& entry = ProbePoolEntryOf(*this, probe);
    CopyProbeResult(probe, entry);
    // Comes after the copy, which may have created or destroyed the probe's realtime texture.
    FillProbeEntries(probe);
    probe.updateInProgress = false;
    entry.inUse = false;
    probe.poolEntry = nullptr;
}

// One camera serves all probes and is made on first use. It is held by reference, so if it has
// been destroyed the next call makes another. Callers must accept null, which means the camera
// could not be made.
Camera* ReflectionProbeContext::GetProbeCamera()
{
    if (Camera* camera = probeCamera.Dereference())
        return camera;
    GameObject* gameObject = CreateGameObjectWithHideFlags(
        "Reflection Probes Camera", true, kProbeCameraHideFlags, "Transform", "Camera", nullptr);
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    probeCamera = PPtr<Camera>(camera);
    // Disabled, it stays out of RenderManager's lists of enabled cameras and draws only when a
    // probe render calls it.
    camera->SetEnabled(false);
    return camera;
}

// --- The probe camera's renders ------------------------------------------------------------------

void RenderProbe(ProbeTexturePoolEntry& entry, ReflectionProbe& probe, uint32_t faceMask,
                 bool occlusionCulling)
{
    // A card has a single view, so the face mask plays no part here: under time slicing 1 each of
    // the six face requests draws the whole view.
    if (probe.type == ReflectionProbe::kTypeCard)
        RenderCardProbe(probe, entry.textureA, occlusionCulling);
    else if (probe.type == ReflectionProbe::kTypeCube)
        RenderCubeProbe(probe, entry.textureA, faceMask, occlusionCulling);
}

void RenderCubeProbe(ReflectionProbe& probe, RenderTexture* cube, uint32_t faceMask, bool occlusionCulling)
{
    ReflectionProbeContext* context = GetReflectionProbeContext();
    if (cube == nullptr || context == nullptr)
        return;
    // Colour is discarded only when all six faces are about to be redrawn. With a partial mask,
    // such as 4, the other faces hold the results of earlier steps and must survive.
    cube->DiscardContents(faceMask == kProbeAllFaces, true);
    Camera* camera = context->GetProbeCamera();
    if (camera == nullptr)
        return;
    Transform* transform = camera->GetGameObjectPtr()->GetTransform();
    // The faces are drawn along the world axes; the probe contributes its position but not its
    // rotation.
    SetRotation(*transform, Quaternionf::identity);
    // The camera is shared with card probes, whose render leaves it orthographic.
    camera->SetOrthographic(false);
    // A global counter, so increment and decrement must stay paired: an early return added between
    // them would leave the sun suppressed in later skybox draws.
    ++gSkyboxSunSuppressCount;
    const Transform* probeTransform = probe.GetTransform();
    SetPosition(*transform, probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f(0, 0, 0));
    {
        // The inner block ends the scope right after the render, which restores the quality
        // level's shadow distance.
        ProbeShadowDistanceScope shadows(probe.shadowDistance);
        SetProbeCameraView(*camera, probe);
        camera->SetAspect(1.0f);
        camera->SetOcclusionCulling(occlusionCulling);
        camera->RenderToCubemap(cube, faceMask);
    }
    --gSkyboxSunSuppressCount;
}

void RenderCardProbe(ReflectionProbe& probe, RenderTexture* texture, bool occlusionCulling)
{
    ReflectionProbeContext* context = GetReflectionProbeContext();
    Camera* camera = context != nullptr ? context->GetProbeCamera() : nullptr;
    if (camera == nullptr || texture == nullptr)
        return;
    const Matrix4x4f m =
        probe.GetTransform() != nullptr ? probe.GetTransform()->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    const Vector3f scale =
        probe.GetTransform() != nullptr ? probe.GetTransform()->GetWorldScaleLossy() : Vector3f(1, 1, 1);
    Transform* transform = camera->GetGameObjectPtr()->GetTransform();
    Quaternionf rotation = Quaternionf::identity;
    // The camera looks back along the card's negative z axis, with the card's negative y axis as
    // up.
    LookRotation(-m.GetAxisZ(), -m.GetAxisY(), rotation);
    // Moved along the card's z axis by the near distance, the camera has its near plane on the
    // card itself. With unit z scale and nearClip 0.3 it stands at 0.3, and its near plane lies at
    // 0.
    SetPositionAndRotation(*transform, m.GetPosition() + m.GetAxisZ() * probe.nearClip, rotation);
    ProbeShadowDistanceScope shadows(probe.shadowDistance);
    SetProbeCameraView(*camera, probe);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    camera->SetOrthographic(true);
    // Orthographic size is half the view's height, so scale.y gives the card's half height and
    // scale.x / scale.y the aspect: scale (4, 2) gives size 2 and aspect 2. The 0.01 floor keeps a
    // zero or negative scale from producing an empty view or a division by zero.
    const float size = std::max(scale.y, 0.01f);
    camera->SetOrthographicSize(size);
    camera->SetAspect(std::max(scale.x, 0.01f) / size);
    camera->SetOcclusionCulling(occlusionCulling);
    camera->SetTargetTexture(texture);
    camera->RenderImmediately(kRenderImmediateScript, nullptr, "");
}

void CopyProbeResult(ReflectionProbe& probe, ProbeTexturePoolEntry& entry)
{
    if (RenderTexture* target = probe.targetTexture.Dereference())
    {
        // Both sources are texture A, so the blend amounts to a plain copy.
        CubeBlend(entry.textureA, entry.textureA, target, 1.0f);
        if (probe.realtimeTexture != nullptr)
            DestroyObjectImmediate(probe.realtimeTexture);
        probe.realtimeTexture = nullptr;
    }
    else
    {
        // Made on the first update without a target and then reused by later ones.
        if (probe.realtimeTexture == nullptr)
            probe.realtimeTexture = CreateProbeRenderTexture(probe, ProbeTexturesUseMipMaps());
        CubeBlend(entry.textureA, entry.textureA, probe.realtimeTexture, 1.0f);
    }
    probe.renderedOnce = true;
    // From here on, unforced requests for this probe are accepted again.
    probe.updatePending = false;
    // Holds a frame number, not seconds.
    probe.lastFinishTime = ProbeFrameCount();
}
