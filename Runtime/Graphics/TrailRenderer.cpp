/*
 * Turns recorded movement into drawn strips. Reset or AwakeFromLoad links a trail into a
 * process-wide update list, and ProcessTrailUpdates runs UpdateRenderer, which expires old points,
 * may add a new one and links the trail again. BuildGeometryForCamera takes references to the
 * point ring and the parameters, schedules the geometry jobs and stores the resulting chunk and
 * vertex range in the trail; AddAsRenderNode copies these into a render node, so it depends on the
 * build for the same camera having run. Jobs may still hold the two shared records, so the methods
 * that write to them first make sure the trail has a private copy.
 */
#include "Runtime/Graphics/TrailRenderer.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AnimationPropertyBindings.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/LineStrip.h"
#include "Runtime/Graphics/RenderNodeQueue.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Player/AnimationInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr uint32_t kTrailStride = sizeof(LineVertex);
// The delay that makes the destruction happen at the delayed-call manager's next pass.
constexpr float kAutodestructDelay = -100.0f;
constexpr uint32_t kOffMainThreadFrameBit = 0x80000000u;

// Created by InitializeClass and deleted by CleanupClass; the animation interface is given this
// same pointer, so it has to stay alive while the binding is registered.
LineParametersPropertyBinding* gWidthBinding = nullptr;

// Returns the trail's pointer itself by reference, so a caller can replace the shared record with
// a private copy and the trail sees the new one.
LineParameters*& ParametersOf(Object& renderer)
{
    return static_cast<TrailRenderer&>(renderer).GetParametersReference();
}

// An inverted box: the first point merged with min and max replaces all six values.
// UpdateTransformInfo recognises these infinities as "no points yet".
void ResetBounds(Vector3f& min, Vector3f& max)
{
    const float inf = std::numeric_limits<float>::infinity();
    min = Vector3f(inf, inf, inf);
    max = Vector3f(-inf, -inf, -inf);
}

// Sizes the vertex request, and the job passes the same number to BuildLineStripExactly, so both
// must follow one formula. Example: 3 points, 2 corner and 1 cap vertices give n = 4 and 8 + 2 * 2
// * 2 + (4 + 8) = 28. A single point gives n = 2, where the corner term vanishes and 4 vertices
// remain without caps.
int32_t StripVertexCount(const LineParameters& parameters, int32_t pointCount)
{
    if (pointCount < 1)
        return 0;
    const int32_t n = pointCount + 1;
    const int32_t c = std::max(parameters.numCornerVertices, 0);
    const int32_t k = parameters.numCapVertices;
    return 2 * n + 2 * (n - 2) * c + (k > 0 ? 4 * k + 8 : 0);
}

// A bitwise comparison: 0.0 and -0.0 count as different, which costs no more than a rebuilt strip.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// Id -1 means no chunk. The top bit of the chunk's frame is a flag and not part of the number, so
// it is masked off before the comparison.
bool IsChunkOfThisFrame(const DynamicVBOChunkHandle& chunk, const DynamicVBO& vbo)
{
    return chunk.id != -1 && (chunk.frame & ~kOffMainThreadFrameBit) == uint32_t(vbo.GetFrame());
}

// Without a clock service the time stays 0, so points recorded that way do not age.
float CurrentTime()
{
    const ITimeClocks* clocks = GetITimeClocks();
    return clocks != nullptr ? float(clocks->GetActiveTime()) : 0.0f;
}

// One trail's geometry job input (the references are released by the job).
struct alignas(16) TrailJobInput
{
    // Both pointers carry a reference taken on the main thread. Head and count are copied by value
    // because the trail may move its own while the job is pending.
    const LineParameters* parameters = nullptr;
    Matrix4x4f intoAlignment;
    Matrix4x4f outOfAlignment;
    int32_t positionCount = 0;
    int32_t head = 0;
    const TrailRenderer::TrailPoints* points = nullptr;
    Vector3f currentPosition;
};

// Shared by all jobs of one build call: inputs[i] and requests[i] describe the same trail, so the
// two arrays must be filled in step.
struct TrailJobBlock
{
    uint32_t fence = 0;
    dynamic_array<TrailJobInput> inputs{kMemTempJobAlloc};
    dynamic_array<DynamicGeometryJobHeader> requests{kMemTempJobAlloc};
};

// Builds the strip of one trail. The positions run from the object's current place through the
// newest point to the oldest.
void TrailGeometryJob(void* userData, uint32_t index)
{
    TrailJobBlock& block = *static_cast<TrailJobBlock*>(userData);
    TrailJobInput& input = block.inputs[index];
    const DynamicGeometryJobHeader& request = block.requests[index];
    // Without vertex memory the strip is skipped, but the references below still have to be
    // released.
    if (request.vertices != nullptr)
    {
        const int32_t n = input.positionCount;
        dynamic_array<Vector3f> positions(kMemTempJobAlloc);
        positions.resize_uninitialized(size_t(n));
        positions[0] = input.currentPosition;
        // The stored points from newest to oldest: read from the head forward, written backwards.
        const dynamic_array<TrailRenderer::TrailPoint>& ring = input.points->points;
        // Example: 3 points in a ring of 3 with head 2 give n = 4, so positions[3] = ring[2] (the
        // oldest), positions[2] = ring[0] and positions[1] = ring[1].
        size_t slot = size_t(input.head);
        for (int32_t j = n - 1; j >= 1; --j)
        {
            positions[size_t(j)] = ring[slot].position;
            slot = (slot + 1) % ring.size();
        }
        BuildLineStripExactly(reinterpret_cast<LineVertex*>(request.vertices), int32_t(request.vertexCount),
                              *input.parameters, input.intoAlignment, input.outOfAlignment, positions.data(),
                              n);
    }
    // Balances the two AddRef calls in BuildGeometryForCamera. Until this runs, the main thread
    // sees a count above 1 and copies the record before changing it.
    ThreadSharedObject::Release(input.points, kMemRenderer);
    ThreadSharedObject::Release(input.parameters, input.parameters->memLabel);
    input.points = nullptr;
    input.parameters = nullptr;
}

// Frees the block that BuildGeometryForCamera allocated; the jobs use its arrays, so it must
// outlive them.
void TrailGeometryJobCleanup(void* userData)
{
    SK_DELETE(static_cast<TrailJobBlock*>(userData), kMemTempJobAlloc);
}

// The colours of the old trail layout.
struct DeprecatedColors
{
    ColorRGBA32 colors[5];

    static const char* GetTypeString() { return "DeprecatedColors"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]",
                                              "m_Color[4]"};
        for (int i = 0; i < 5; ++i)
            transfer.Transfer(colors[i], kNames[i]);
    }
};
} // namespace

// The trails waiting for their next update (a circular list around its head).
struct TrailUpdateList
{
    using Node = TrailRenderer::UpdateNode;
    // A sentinel that belongs to no trail. With it, linking and unlinking need no special case for
    // an empty list or for either end.
    Node head;
    TrailUpdateList() { head.prev = head.next = &head; }
    // Appends at the end. A non-null next marks a node as linked already, which makes repeated
    // calls harmless.
    void PushBack(Node& node)
    {
        if (node.next != nullptr)
            return;
        node.prev = head.prev;
        node.next = &head;
        head.prev->next = &node;
        head.prev = &node;
    }
    // Needs no list argument, because a node knows its neighbours. A trail destroyed during
    // ProcessTrailUpdates is therefore also removed correctly from the detached list. Clearing the
    // pointers lets PushBack accept the node again.
    static void Unlink(Node& node)
    {
        if (node.next == nullptr)
            return;
        node.prev->next = node.next;
        node.next->prev = node.prev;
        node.prev = node.next = nullptr;
    }
    static TrailUpdateList& Get()
    {
        static TrailUpdateList list;
        return list;
    }
};

// Allocates both shared records up front, so the other methods can use them without null checks.
// The trail is not linked for updates yet; Reset and AwakeFromLoad do that.
TrailRenderer::TrailRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kTrailRendererType), m_Points(SK_NEW(TrailPoints, kMemRenderer)()),
      m_Parameters(SK_NEW(LineParameters, kMemRenderer)(kMemRenderer))
{
    ResetBounds(m_BoundsMin, m_BoundsMax);
    SetLightProbeUsage(0);
    SetReflectionProbeUsage(0);
    m_CachedWorldToCamera = Matrix4x4f::identity;
    m_CachedWorldToClip = Matrix4x4f::identity;
    m_UpdateNode.owner = this;
}

TrailRenderer::~TrailRenderer()
{
    // Does nothing if CleanupBeforeDestroy has unlinked the node already.
    TrailUpdateList::Unlink(m_UpdateNode);
    ThreadSharedObject::Release(m_Parameters, m_Parameters->memLabel);
    ThreadSharedObject::Release(m_Points, kMemRenderer);
}

// Empties the ring and its bounds. If a job still reads the ring, the trail drops its reference
// and starts a new one, which avoids copying points that are about to be discarded.
void TrailRenderer::ClearPoints()
{
    if (m_Points->GetRefCount() != 1)
    {
        ThreadSharedObject::Release(m_Points, kMemRenderer);
        m_Points = SK_NEW(TrailPoints, kMemRenderer)();
    }
    m_Points->points.clear();
    m_Head = m_Tail = m_Count = 0;
    ResetBounds(m_BoundsMin, m_BoundsMax);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    m_TransformChanged = true;
    ClearPoints();
    // The record must be private before it is destroyed and rebuilt in place, or a job could read
    // it meanwhile. The memory label is saved first because the destructor ends the object that
    // holds it, and the later release needs the same label.
    LineParameters& parameters = *MakeLineParametersUnique(m_Parameters);
    const MemLabelId label = parameters.memLabel;
    parameters.~LineParameters();
    new (&parameters) LineParameters(label);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    LinkForUpdate();
}

void TrailRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    LineParameters& parameters = *MakeLineParametersUnique(m_Parameters);
    // Written as a comparison so that NaN, which fails it, also becomes 0.
    parameters.widthMultiplier = parameters.widthMultiplier > 0.0f ? parameters.widthMultiplier : 0.0f;
    parameters.numCornerVertices = std::clamp(parameters.numCornerVertices, 0, kTrailMaxExtraVertices);
    parameters.numCapVertices = std::clamp(parameters.numCapVertices, 0, kTrailMaxExtraVertices);
}

void TrailRenderer::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    LinkForUpdate();
}

// Unlinks first, so no update can reach a trail whose teardown has begun.
void TrailRenderer::CleanupBeforeDestroy()
{
    TrailUpdateList::Unlink(m_UpdateNode);
    Super::CleanupBeforeDestroy();
}

void TrailRenderer::LinkForUpdate()
{
    TrailUpdateList::Get().PushBack(m_UpdateNode);
}

void TrailRenderer::ProcessTrailUpdates()
{
    // Trails put themselves back while the walk runs: walk a detached copy of the list.
    TrailUpdateList& list = TrailUpdateList::Get();
    TrailUpdateList pending;
    // An empty list has to leave here: its head points to itself, and the splice below would tie
    // pending to the global sentinel.
    if (list.head.next == &list.head)
        return;
    pending.head.next = list.head.next;
    pending.head.prev = list.head.prev;
    // The first and last nodes still point to the global head; they are redirected to the local
    // one before the global list is reset to empty.
    pending.head.next->prev = &pending.head;
    pending.head.prev->next = &pending.head;
    list.head.next = list.head.prev = &list.head;
    while (pending.head.next != &pending.head)
    {
        UpdateNode& node = *pending.head.next;
        // Unlinking comes before the update because PushBack ignores linked nodes. Otherwise the
        // trail would stay at the front of pending and the loop would not end.
        TrailUpdateList::Unlink(node);
        node.owner->UpdateRenderer();
    }
}

// Records the movement; the next UpdateRenderer acts on the flag and clears it.
void TrailRenderer::OnTransformChanged(MessageData&)
{
    SetTransformDirty();
    m_TransformChanged = true;
}

// The index must lie in 0 to m_Count - 1 and is not checked; an empty ring would mean a modulo by
// zero. Example: head 2 in a ring of 3 maps point 1 to slot (2 + 1) % 3 = 0.
const TrailRenderer::TrailPoint& TrailRenderer::GetPoint(int32_t i) const
{
    const size_t capacity = m_Points->points.size();
    return m_Points->points[(size_t(m_Head) + size_t(i)) % capacity];
}

int32_t TrailRenderer::GetStripVertexCount() const
{
    return StripVertexCount(*m_Parameters, m_Count);
}

// Stores a point as the newest, copying the ring first if a job shares it. The ring does not
// shrink as points expire; free slots are reused before it grows.
void TrailRenderer::AddPoint(const Vector3f& position, float now)
{
    if (m_Points->GetRefCount() != 1)
    {
        TrailPoints* copy = SK_NEW(TrailPoints, kMemRenderer)(*m_Points);
        ThreadSharedObject::Release(m_Points, kMemRenderer);
        m_Points = copy;
    }
    dynamic_array<TrailPoint>& ring = m_Points->points;
    // Also true for an empty ring (0 == 0): one slot is appended, and head and tail both become 0.
    // For a full ring of 3 with head 1, slots 1, 2, 0 move to 0, 1, 2 and the new point takes slot
    // 3.
    if (size_t(m_Count) == ring.size())
    {
        // Full: the live points move to the start in age order and one slot is appended.
        dynamic_array<TrailPoint> ordered(kMemTempAlloc);
        ordered.resize_uninitialized(size_t(m_Count));
        for (int32_t i = 0; i < m_Count; ++i)
            ordered[size_t(i)] = ring[(size_t(m_Head) + size_t(i)) % ring.size()];
        ring.push_back(TrailPoint{Vector3f(0.0f, 0.0f, 0.0f), 0.0f});
        for (int32_t i = 0; i < m_Count; ++i)
            ring[size_t(i)] = ordered[size_t(i)];
        m_Head = 0;
        m_Tail = m_Count;
    }
    else
    {
        // After all points have expired, head is one past the old tail, so this step puts tail on
        // head again.
        m_Tail = int32_t((size_t(m_Tail) + 1) % ring.size());
    }
    ++m_Count;
    ring[size_t(m_Tail)] = TrailPoint{position, now};
}

// One update step. Expiry runs before the distance test, so a trail whose points have all expired
// starts again with a point at the current position.
void TrailRenderer::UpdateRenderer()
{
    UpdateSceneMembership();
    const float now = CurrentTime();
    const dynamic_array<TrailPoint>* ring = &m_Points->points;
    // Points are in age order, so the loop can stop at the first live one. With m_Time 5, a point
    // recorded at 10 survives at 15 and goes after that. Expiry moves the head index and leaves
    // the ring's contents alone, so it needs no private copy even while a job reads them.
    while (m_Count != 0 && now > (*ring)[size_t(m_Head)].time + m_Time)
    {
        m_Head = int32_t((size_t(m_Head) + 1) % ring->size());
        --m_Count;
    }
    if (m_TransformChanged)
    {
        // Called for its refresh of m_WorldMatrix, not for the returned box; the position read
        // next would otherwise be stale.
        if (m_TransformDirty || m_BoundsDirty)
            GetWorldAABB();
        const Vector3f p = m_WorldMatrix.GetPosition();
        bool add = m_Count == 0;
        if (!add)
        {
            const Vector3f d = p - m_Points->points[size_t(m_Tail)].position;
            // Squared lengths avoid a root: a distance of 0.1 is tested as more than 0.01, and a
            // move of exactly the minimum adds nothing.
            add = SqrMagnitude(d) > m_MinVertexDistance * m_MinVertexDistance;
        }
        if (add)
            AddPoint(p, now);
        if (m_Count != 0)
        {
            const Vector3f& newest = m_Points->points[size_t(m_Tail)].position;
            // The box grows by the newest point and does not shrink when points expire;
            // ClearPoints resets it.
            m_BoundsMin = Vector3f(std::min(m_BoundsMin.x, newest.x), std::min(m_BoundsMin.y, newest.y),
                                   std::min(m_BoundsMin.z, newest.z));
            m_BoundsMax = Vector3f(std::max(m_BoundsMax.x, newest.x), std::max(m_BoundsMax.y, newest.y),
                                   std::max(m_BoundsMax.z, newest.z));
        }
        SetBoundsDirty();
    }
    // m_HasGrown keeps a new trail with 0 or 1 points from being destroyed before it has drawn
    // anything. Once it has held 2 points, falling below 2 destroys the whole game object,
    // provided the world is playing.
    if (m_Count >= 2)
        m_HasGrown = true;
    else if (m_Autodestruct && m_HasGrown && IsWorldPlaying())
        DestroyObjectDelayed(GetGameObjectPtr(), kAutodestructDelay);
    LinkForUpdate();
    m_TransformChanged = false;
}

// Computes the boxes in the reverse of the usual order: points are stored in world space, so the
// world box comes first and the local box is derived from it.
void TrailRenderer::UpdateTransformInfo()
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform != nullptr)
    {
        m_WorldMatrix = transform->GetLocalToWorldMatrix();
        m_TransformType = int32_t(transform->GetTransformType());
    }
    else
    {
        m_WorldMatrix = Matrix4x4f::identity;
        m_TransformType = 0;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // Without points, the infinities would turn the centre into NaN, so a zero-sized box at the
    // origin is used. Otherwise centre and half size follow from the corners: min (0, 0, 0) and
    // max (4, 2, 0) give (2, 1, 0) for both.
    const bool empty = (m_BoundsMin.x == inf && m_BoundsMin.y == inf && m_BoundsMin.z == inf) ||
                       (m_BoundsMax.x == -inf && m_BoundsMax.y == -inf && m_BoundsMax.z == -inf);
    m_WorldAABB = empty ? AABB(Vector3f::zero, Vector3f::zero)
                        : AABB((m_BoundsMin + m_BoundsMax) * 0.5f, (m_BoundsMax - m_BoundsMin) * 0.5f);
    Matrix4x4f inverse;
    // A matrix without an inverse, such as one with zero scale, leaves the local box equal to the
    // world box.
    if (!InvertMatrix3DAffine(m_WorldMatrix, inverse))
        inverse = Matrix4x4f::identity;
    TransformAABB(m_WorldAABB, inverse, m_LocalAABB);
}

int32_t TrailRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info)
{
    if (m_Count < 1)
        return -1;
    const int32_t index = AddRendererToNodeQueue(queue, info);
    RenderNode& node = queue.GetNode(index);
    PageCursor& scratch = info.scratch != nullptr ? *info.scratch : queue.GetMainScratch();
    // The size is rounded up to a multiple of 8, for example 20 to 24.
    void* memory = PageCursorAllocate(scratch, (sizeof(TrailGeometry) + 7) & ~size_t(7));
    if (memory != nullptr)
    {
        TrailGeometry* geometry = new (memory) TrailGeometry();
        // Copied into the node because the trail's own fields are overwritten when another camera
        // builds a strip.
        geometry->chunk = m_Chunk;
        // Turns the byte offset in the chunk into a first vertex: offset 672 with a stride of 24
        // is vertex 28.
        geometry->start = uint32_t(m_VertexByteOffset) / kTrailStride;
        geometry->vertexCount = uint32_t(m_VertexCount);
        node.drawData = geometry;
    }
    node.drawCallback = &DrawTrailNodeCallback;
    node.flags = kTrailNodeFlags;
    return index;
}

// Runs in three stages: select the trails that need a strip and fill one input and one request for
// each, schedule them as one batch, then hand the shared chunk to the prepared trails.
void TrailRenderer::BuildGeometryForCamera(BaseRenderer* const* renderers, size_t count,
                                           const RendererCallbackCamera& camera,
                                           const Matrix4x4f& worldToCamera)
{
    GfxDevice* device = GetEngineServices().gfxDevice;
    if (device == nullptr || renderers == nullptr || count == 0)
        return;
    Matrix4x4f cameraToWorld;
    if (!InvertMatrix4x4Full(worldToCamera, cameraToWorld))
        cameraToWorld = Matrix4x4f::identity;
    DynamicVBO& vbo = device->GetDynamicVBO();
    TrailJobBlock* block = SK_NEW(TrailJobBlock, kMemTempJobAlloc)();
    block->inputs.reserve(size_t(count));
    block->requests.reserve(size_t(count));
    dynamic_array<TrailRenderer*> prepared(kMemTempAlloc);
    const Matrix4x4f& worldToClip =
        camera.worldToClip != nullptr ? *camera.worldToClip : Matrix4x4f::identity;
    int32_t byteOffset = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (renderers[i] == nullptr || renderers[i]->GetRendererType() != kTrailRendererType)
            continue;
        TrailRenderer& trail = static_cast<TrailRenderer&>(static_cast<Renderer&>(*renderers[i]));
        // The strip depends on the view, so reuse requires the same mask and bit-identical
        // matrices as well as a chunk from the current frame, since the buffer's contents belong
        // to a frame.
        if (IsChunkOfThisFrame(trail.m_Chunk, vbo) && trail.m_CachedCullingMask == camera.cullingMask &&
            SameMatrix(trail.m_CachedWorldToCamera, worldToCamera) &&
            SameMatrix(trail.m_CachedWorldToClip, worldToClip))
            continue;
        if (trail.m_Count == 0)
            continue;
        if (trail.IsTransformDirty() || trail.IsBoundsDirty())
            trail.GetWorldAABB();
        // These references keep both records alive and unchanged for the job; TrailGeometryJob
        // releases them.
        trail.m_Points->AddRef();
        trail.m_Parameters->AddRef();
        TrailJobInput& input = block->inputs.emplace_back();
        input.parameters = trail.m_Parameters;
        input.points = trail.m_Points;
        // One more than the stored points, for the object's current position at the front of the
        // strip.
        input.positionCount = trail.m_Count + 1;
        input.head = trail.m_Head;
        input.currentPosition = trail.m_WorldMatrix.GetPosition();
        // Alignment 0 builds the strip in camera space; other values use the trail's own
        // transform, with identity replacing a missing inverse.
        if (trail.m_Parameters->alignment == 0)
        {
            input.intoAlignment = worldToCamera;
            input.outOfAlignment = cameraToWorld;
        }
        else
        {
            input.outOfAlignment = trail.m_WorldMatrix;
            if (!InvertMatrix3DAffine(trail.m_WorldMatrix, input.intoAlignment))
                input.intoAlignment = Matrix4x4f::identity;
        }
        const int32_t vertices = StripVertexCount(*trail.m_Parameters, trail.m_Count);
        DynamicGeometryJobHeader& request = block->requests.emplace_back();
        request.vertexCount = uint32_t(vertices);
        request.indexCount = 0;
        request.stride = kTrailStride;
        // Offsets accumulate in request order because the strips lie one after another in the
        // shared chunk. A first strip of 28 vertices puts the second at byte 24 * 28 = 672.
        trail.m_VertexByteOffset = byteOffset;
        trail.m_VertexCount = vertices;
        byteOffset += int32_t(kTrailStride) * vertices;
        trail.m_CachedWorldToCamera = worldToCamera;
        trail.m_CachedWorldToClip = worldToClip;
        trail.m_CachedCullingMask = camera.cullingMask;
        prepared.push_back(&trail);
    }
    if (prepared.empty())
    {
        // Nothing was scheduled, so the cleanup callback will not run and the block has to be
        // freed here.
        SK_DELETE(block, kMemTempJobAlloc);
        return;
    }
    block->fence = device->AllocateGeometryJobFence();
    // Copied out because the block belongs to the jobs once they are scheduled and may be gone
    // when EndGeometryJob needs the fence.
    const uint32_t fence = block->fence;
    DynamicVBOChunkHandle chunk;
    device->ScheduleDynamicGeometryJobs(&TrailGeometryJob, &TrailGeometryJobCleanup, block,
                                        block->requests.data(), int(block->requests.size()), fence,
                                        kPrimitiveTriangleStrip, chunk);
    // The chunk is known after scheduling, which is why the prepared trails were collected.
    for (TrailRenderer* trail : prepared)
        trail->m_Chunk = chunk;
    device->EndGeometryJob(fence);
}

template <class TransferFunction> void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Time, "m_Time");
    // Reading overwrites the parameters in place, so they must not be shared with a job at that
    // point.
    if constexpr (TransferFunction::IsReading())
        MakeLineParametersUnique(m_Parameters);
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Align();
    if constexpr (TransferFunction::IsConvertingReader())
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            float startWidth = 1.0f, endWidth = 1.0f;
            transfer.Transfer(startWidth, "m_StartWidth");
            // Asked straight after the transfer, because the answer refers to the last property
            // and the next transfer replaces it.
            const bool readStart = transfer.DidReadLastProperty();
            transfer.Transfer(endWidth, "m_EndWidth");
            if (readStart && transfer.DidReadLastProperty())
            {
                LineParameters& parameters = *m_Parameters;
                // The larger width goes into the multiplier, with a minimum of 1 that also rules
                // out division by zero. Widths 0.5 and 4 give multiplier 4 and keys 0.125 and 1;
                // widths 0.5 and 0.25 give multiplier 1 and leave the keys as they are.
                parameters.widthMultiplier = std::max(1.0f, std::max(startWidth, endWidth));
                parameters.widthCurve.RemoveKeys(0, parameters.widthCurve.GetKeyCount());
                parameters.widthCurve.AddKey(
                    Keyframe(0.0f, startWidth / parameters.widthMultiplier, 0.0f, 0.0f));
                parameters.widthCurve.AddKey(
                    Keyframe(1.0f, endWidth / parameters.widthMultiplier, 0.0f, 0.0f));
                parameters.widthCurve.InvalidateCache();
            }
            DeprecatedColors colors;
            std::memset(&colors, 0, sizeof(colors));
            transfer.Transfer(colors, "m_Colors");
            if (transfer.DidReadLastProperty())
            {
                GradientColorKey colorKeys[5];
                GradientAlphaKey alphaKeys[5];
                for (int i = 0; i < 5; ++i)
                {
                    const ColorRGBAf c(colors.colors[i]);
                    // Each old colour is split into an opaque colour key and an alpha key at the
                    // same time: 0, 0.25, 0.5, 0.75 or 1.
                    colorKeys[i] = GradientColorKey{ColorRGBAf(c.r, c.g, c.b, 1.0f), float(i) * 0.25f};
                    alphaKeys[i] = GradientAlphaKey{c.a, float(i) * 0.25f};
                }
                m_Parameters->colorGradient.SetColorKeys(colorKeys, 5);
                m_Parameters->colorGradient.SetAlphaKeys(alphaKeys, 5);
            }
        }
    }
    if constexpr (TransferFunction::IsReading())
    {
        // With auto-destruction off, a read forgets earlier growth, so switching it on later
        // requires the trail to reach 2 points again.
        if (!m_Autodestruct)
            m_HasGrown = false;
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

void TrailRenderer::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnTransformChanged,
        &MessageMemberCallback<TrailRenderer, &TrailRenderer::OnTransformChanged>,
        kOnTransformChanged.parameterType);
    // Registers the build under the trail's renderer type; CleanupClass must remove the same
    // function from the same slot.
    EngineCallbacks::Get().rendererTypeVisible[kTrailRendererType].Register(
        &TrailRenderer::BuildGeometryForCamera);
    gWidthBinding =
        SK_NEW(LineParametersPropertyBinding, kMemAnimation)(ClassID::TrailRenderer, &ParametersOf);
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterBinding(ClassID::TrailRenderer, kTrailRendererBindingKind, gWidthBinding);
}

void TrailRenderer::CleanupClass()
{
    EngineCallbacks::Get().rendererTypeVisible[kTrailRendererType].Unregister(
        &TrailRenderer::BuildGeometryForCamera);
    if (gWidthBinding != nullptr)
    {
        // The binding is unregistered before it is deleted, so the animation interface is not left
        // holding a dangling pointer.
        if (IAnimation* animation = GetIAnimation())
            animation->UnregisterBinding(ClassID::TrailRenderer, kTrailRendererBindingKind);
        SK_DELETE(gWidthBinding, kMemAnimation);
    }
    gWidthBinding = nullptr;
}

void RegisterClass_TrailRenderer()
{
    RegisterObjectClass<TrailRenderer>(
        ClassID::TrailRenderer, {&TrailRenderer::InitializeClass, nullptr, &TrailRenderer::CleanupClass});
}
