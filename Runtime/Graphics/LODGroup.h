#pragma once
// LODGroup: the component that draws a set of renderers at one of several levels of detail
// (class "LODGroup", persistent id 205, base Behaviour). Each level lists its renderers and the
// screen-relative height down to which it is shown; below the last level's height the group is
// culled. While enabled (with the LOD group manager present) the group holds one record in the
// manager, and each listed renderer carries the group's index and the bits of the levels that list
// it, so culling shows it only at those levels and cross-fades it at their edges.
//
// The record is derived from the stored settings: the reference point is the transform's image of
// "m_LocalReferencePoint"; the world size is "m_Size" times the largest absolute component of the
// transform's lossy scale; level i is shown while the view height (the height the camera's frustum
// spans at the reference point, over the LOD bias) is below size / its screen-relative height; the
// cull threshold is the last level's threshold. "m_FadeMode" 0 fades nothing; 1 cross-fades over a
// band of "fadeTransitionWidth" times the level's range below its threshold, or with
// "m_AnimateCrossFading" over time; 2 fades across each whole level (the percentage fade).
//
// Stored form (version 2): Behaviour's "m_Enabled", "m_LocalReferencePoint", "m_Size",
// "m_FadeMode", "m_AnimateCrossFading" (aligned), "m_LODs" (each "screenRelativeHeight",
// "fadeTransitionWidth", "renderers" of "renderer" pointers).
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class Renderer;
struct LODGroupRecord;
struct MessageData;

struct LODRenderer
{
    PPtr<Renderer> renderer;
    static const char* GetTypeString() { return "LODRenderer"; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct LODLevel
{
    // The fraction of the screen height the group's size covers at the level's far edge, 0..1.
    float screenRelativeHeight = 0.0f;
    // The cross-fade band as a fraction of the level's range, 0..1 (fade mode 1).
    float fadeTransitionWidth = 0.0f;
    dynamic_array<LODRenderer> renderers{kMemRenderer};
    static const char* GetTypeString() { return "LOD"; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

enum LODFadeMode : int32_t
{
    kLODFadeModeNone = 0,
    kLODFadeModeCrossFade = 1,
    kLODFadeModeSpeedTree = 2,
};

class LODGroup : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(LODGroup, Behaviour)
public:
    LODGroup(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Replaces the levels (at most 8; the heights are made non-increasing and clamped to 0..1, the
    // fade widths clamped to 0..1) and updates the record and the renderers.
    void SetLODs(const dynamic_array<LODLevel>& levels);
    const dynamic_array<LODLevel>& GetLODs() const { return m_LODs; }
    int32_t GetLODCount() const { return int32_t(m_LODs.size()); }
    void SetLocalReferencePoint(const Vector3f& point);
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetSize(float size);
    float GetSize() const { return m_Size; }
    void SetFadeMode(int32_t mode);
    int32_t GetFadeMode() const { return m_FadeMode; }
    void SetAnimateCrossFading(bool animate);
    bool GetAnimateCrossFading() const { return m_AnimateCrossFading; }
    // The level shown whatever the distance, or -1 for the distance's choice.
    void ForceLOD(int32_t level);

    // The group's index in the LOD group manager; 0 while it holds no record.
    uint16_t GetLODGroupIndex() const { return m_GroupIndex; }
    // The manager moved this group's record to another index.
    void SetLODGroupIndex(uint16_t index);
    // The record the group's settings and transform give.
    void ComputeRecord(LODGroupRecord& record) const;

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~LODGroup() override;

private:
    friend void RemoveRendererFromLODGroup(LODGroup& group, Renderer& renderer);
    void OnTransformChanged(MessageData& data);
    // The record written again and every listed renderer told its index and levels.
    void UpdateRecordAndRenderers();
    void ClearRendererMemberships();

    Vector3f m_LocalReferencePoint = Vector3f(0, 0, 0);
    float m_Size = 1.0f;
    int32_t m_FadeMode = kLODFadeModeNone;
    bool m_AnimateCrossFading = false;
    dynamic_array<LODLevel> m_LODs{kMemRenderer};
    int32_t m_ForcedLOD = -1;
    uint16_t m_GroupIndex = 0;
};

// The group's index and the bits of its levels that list the renderer (bit i: level i); index 0
// and no bits when the group holds no record.
struct LODMembership
{
    uint16_t groupIndex = 0;
    uint32_t levelMask = 0;
};
LODMembership GetRendererLODMask(const LODGroup& group, const Renderer& renderer);
// Removes the renderer from every level of the group (the last entry of a level takes its place)
// and clears the renderer's membership.
void RemoveRendererFromLODGroup(LODGroup& group, Renderer& renderer);

void RegisterClass_LODGroup();
