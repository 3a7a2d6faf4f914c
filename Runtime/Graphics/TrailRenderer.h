#pragma once
// TrailRenderer: leaves a ribbon behind a moving game object (class "TrailRenderer", persistent id
// 96, renderer type 5). Every update it records the object's world position as a new point when
// the object has moved more than m_MinVertexDistance from the newest point, and drops points older
// than m_Time; when a camera draws it, a geometry job turns the points into a camera-facing (or,
// with alignment other than 0, transform-facing) triangle strip in world space, whose width,
// colour and texture coordinates come from its LineParameters.
//
// Points live in a ring (TrailPoints, shared by reference with the geometry jobs; the main thread
// copies it before writing while a job holds it): head is the oldest point, tail the newest. A
// full ring grows by one slot with its points moved to the start in age order.
//
// Strip vertices (24 bytes, LineVertex): 2n + 2(n - 2)c, plus 4k + 8 with caps, for n = points + 1
// positions (the object's current position first), c corner and k cap vertices. One geometry job
// per trail writes exactly that many into one dynamic-buffer chunk shared by the trails of a
// camera; a strip built for a camera is reused for further draws of the frame while the camera's
// culling mask, matrices and the chunk are unchanged.
//
// Serialized (version 2) after the renderer's fields: "m_Time", "m_Parameters" (LineParameters),
// "m_MinVertexDistance", "m_Autodestruct". Data of version 1 ("m_StartWidth", "m_EndWidth" and
// "m_Colors", five colours "m_Color[0]" to "m_Color[4]") is converted into the width multiplier, a
// two-key width curve and a five-key gradient at quarter steps.
//
// Trails are updated by ProcessTrailUpdates (the frame's renderer step and camera culling run it);
// each update puts the trail back on the list.
//
// Thread rules: main thread; geometry jobs read only their job input and the two shared records
// they hold references to.
#include <cstdint>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/LineParameters.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

struct MessageData;

constexpr uint32_t kTrailRendererType = 5;
constexpr uint32_t kTrailNodeFlags = 0x50001;
constexpr int32_t kTrailMaxExtraVertices = 90;

class TrailRenderer : public Renderer
{
    SK_DECLARE_OBJECT_CLASS(TrailRenderer, Renderer)
public:
    struct TrailPoint
    {
        Vector3f position;
        float time;
    };
    class TrailPoints : public ThreadSharedObject
    {
    public:
        TrailPoints() : points(kMemRenderer) {}
        TrailPoints(const TrailPoints& other) = default;
        dynamic_array<TrailPoint> points;
    };

    TrailRenderer(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    // Width multiplier above 0 or 0; corner and cap vertex counts clamped to 0..90.
    void CheckConsistency() override;
    void AwakeFromLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    void UpdateTransformInfo() override;
    // -1 without points.
    int32_t AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeAddInfo& info) override;

    // One update: the renderer's scene membership, expiry, a new point when the transform changed
    // and the object moved far enough, auto-destruction; then back on the update list.
    void UpdateRenderer();
    // Updates every trail on the update list once.
    static void ProcessTrailUpdates();

    // The strip vertex count for the current points (0 without points).
    int32_t GetStripVertexCount() const;
    int32_t GetPointCount() const { return m_Count; }
    // The i-th live point, oldest first.
    const TrailPoint& GetPoint(int32_t i) const;
    const LineParameters& GetParameters() const { return *m_Parameters; }
    // The parameters, made private first.
    LineParameters& GetWritableParameters() { return *MakeLineParametersUnique(m_Parameters); }
    LineParameters*& GetParametersReference() { return m_Parameters; }
    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    const DynamicVBOChunkHandle& GetGeometryChunk() const { return m_Chunk; }
    int32_t GetVertexByteOffset() const { return m_VertexByteOffset; }

    // The type-5 camera callback: one geometry job per listed trail that needs a new strip.
    static void BuildGeometryForCamera(BaseRenderer* const* renderers, size_t count,
                                       const RendererCallbackCamera& camera, const Matrix4x4f& worldToCamera);

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~TrailRenderer() override;

private:
    struct UpdateNode
    {
        UpdateNode* prev = nullptr;
        UpdateNode* next = nullptr;
        TrailRenderer* owner = nullptr;
    };
    friend struct TrailUpdateList;

    void OnTransformChanged(MessageData& data);
    void AddPoint(const Vector3f& position, float now);
    void LinkForUpdate();
    void ClearPoints();

    bool m_TransformChanged = false;
    bool m_HasGrown = false;
    TrailPoints* m_Points;
    int32_t m_Tail = 0;
    int32_t m_Head = 0;
    int32_t m_Count = 0;
    Vector3f m_BoundsMin;
    Vector3f m_BoundsMax;
    LineParameters* m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
    DynamicVBOChunkHandle m_Chunk;
    int32_t m_VertexByteOffset = 0;
    int32_t m_VertexCount = 0;
    Matrix4x4f m_CachedWorldToCamera;
    Matrix4x4f m_CachedWorldToClip;
    uint32_t m_CachedCullingMask = 0;
    UpdateNode m_UpdateNode;
};

void RegisterClass_TrailRenderer();
