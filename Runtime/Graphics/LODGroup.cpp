/*
 * Turns a group's levels, size and fade settings into a distance record held by the LOD group
 * manager, and tells each listed renderer which group and levels it belongs to. AddToManager
 * obtains the group index, and 0 means not registered. The setters change a field and then call
 * UpdateRecordAndRenderers, which rewrites the record and the memberships; a transform change
 * rewrites the record alone. Memberships are reached through the level lists, so they must be
 * cleared before a list is replaced or the group goes away.
 */
#include "Runtime/Graphics/LODGroup.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Graphics/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"

template <class TransferFunction> void LODRenderer::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
}

template <class TransferFunction> void LODLevel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
    transfer.Transfer(renderers, "renderers");
}

namespace
{
float Clamp01(float value)
{
    // NaN fails the first comparison and becomes 0.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Heights made non-increasing and within 0..1, widths within 0..1, at most kMaxLODLevels levels.
void NormaliseLevels(dynamic_array<LODLevel>& levels)
{
    // The level index is also a bit position in the renderer masks and an index into the record's
    // arrays, so surplus levels are cut from the end.
    if (levels.size() > size_t(kMaxLODLevels))
        levels.resize(size_t(kMaxLODLevels));
    float previous = 1.0f;
    for (LODLevel& level : levels)
    {
        // Heights 0.5, 0.7, 0.2 become 0.5, 0.5, 0.2. ComputeRecord divides by them, so this order
        // is what keeps its distance thresholds from decreasing.
        level.screenRelativeHeight = std::min(Clamp01(level.screenRelativeHeight), previous);
        level.fadeTransitionWidth = Clamp01(level.fadeTransitionWidth);
        previous = level.screenRelativeHeight;
    }
}
} // namespace

LODGroup::LODGroup(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

LODGroup::~LODGroup() = default;

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_Size = 1.0f;
    m_FadeMode = kLODFadeModeNone;
    m_AnimateCrossFading = false;
    m_LODs.clear();
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    NormaliseLevels(m_LODs);
    // Written as a negation so that NaN is replaced as well as negative sizes.
    if (!(m_Size >= 0.0f))
        m_Size = 1.0f;
    if (m_FadeMode < kLODFadeModeNone || m_FadeMode > kLODFadeModeSpeedTree)
        m_FadeMode = kLODFadeModeNone;
}

void LODGroup::CleanupBeforeDestroy()
{
    // Goes first, while the level lists can still be walked: the renderers hold a pointer to this
    // group that must not outlive it.
    RemoveFromManager();
    Super::CleanupBeforeDestroy();
}

void LODGroup::AddToManager()
{
    LODGroupManager* manager = GetLODGroupManager();
    if (manager == nullptr || m_GroupIndex != 0)
        return;
    LODGroupRecord record;
    ComputeRecord(record);
    m_GroupIndex = uint16_t(manager->AddGroup(this, record));
    // Has to follow the index assignment, because GetRendererLODMask gives an empty membership
    // while the index is 0.
    UpdateRecordAndRenderers();
}

void LODGroup::RemoveFromManager()
{
    ClearRendererMemberships();
    const uint16_t index = m_GroupIndex;
    m_GroupIndex = 0;
    LODGroupManager* manager = GetLODGroupManager();
    // The index is used only if that slot still exists and belongs to this group, so another
    // group's record cannot be removed by mistake.
    if (manager != nullptr && index != 0 && index < manager->GetGroupCount() &&
        manager->GetGroupOwner(index) == this)
        manager->RemoveGroup(index);
}

// Renderers are given the index by value, so a new index has to be handed to each of them again.
// The record itself is not touched here.
void LODGroup::SetLODGroupIndex(uint16_t index)
{
    m_GroupIndex = index;
    for (LODLevel& level : m_LODs)
        for (LODRenderer& entry : level.renderers)
            if (Renderer* renderer = entry.renderer)
            {
                const LODMembership membership = GetRendererLODMask(*this, *renderer);
                renderer->SetLODGroupMembership(membership.groupIndex, membership.levelMask);
            }
}

// Thresholds are world size divided by screen height. Size 2 under a world scale of (1, 3, 2)
// gives 6, so heights 0.5 and 0.1 give thresholds 12 and 60, and the group's cull threshold is 60.
// The record is reset first, so nothing from an earlier computation survives.
void LODGroup::ComputeRecord(LODGroupRecord& record) const
{
    record = LODGroupRecord();
    float worldSize = m_Size;
    record.worldReferencePoint = m_LocalReferencePoint;
    if (const GameObject* gameObject = GetGameObjectPtr())
        if (const Transform* transform = gameObject->GetTransform())
        {
            record.worldReferencePoint = transform->TransformPoint(m_LocalReferencePoint);
            const Vector3f scale = transform->GetWorldScaleLossy();
            // The largest axis by absolute value counts, so a mirrored (negative) scale still
            // gives a positive size.
            worldSize *= std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        }
    record.lodCount = uint32_t(std::min(m_LODs.size(), size_t(kMaxLODLevels)));
    float previous = 0.0f;
    for (uint32_t i = 0; i < record.lodCount; ++i)
    {
        const LODLevel& level = m_LODs[i];
        // A level of height 0 is shown at any distance (its threshold is the largest float).
        const float threshold = level.screenRelativeHeight > 0.0f ? worldSize / level.screenRelativeHeight
                                                                  : std::numeric_limits<float>::max();
        record.thresholds[i] = threshold;
        // A fade entry holds either a marker constant or the bits of a float distance. With
        // thresholds 12 and 60 and a width of 0.25, the cross-fade distances are 3 and 12, a
        // quarter of each level's own span. A level with the same threshold as the one before has
        // no span and keeps 0.
        uint32_t fade = 0;
        if (m_FadeMode == kLODFadeModeCrossFade)
        {
            if (m_AnimateCrossFading)
                fade = kLODFadeAnimated;
            else if (level.fadeTransitionWidth > 0.0f && threshold > previous)
                fade = std::bit_cast<uint32_t>(level.fadeTransitionWidth * (threshold - previous));
        }
        else if (m_FadeMode == kLODFadeModeSpeedTree)
            fade = kLODFadePercentage;
        record.fades[i] = fade;
        previous = threshold;
    }
    record.cullThreshold = record.lodCount > 0 ? record.thresholds[record.lodCount - 1] : 0.0f;
    // A forced level beyond the current count has no effect yet, but m_ForcedLOD keeps it, so it
    // applies once enough levels are set.
    if (m_ForcedLOD >= 0 && m_ForcedLOD < int32_t(record.lodCount))
        record.forcedBits = 1u << uint32_t(m_ForcedLOD);
}

// Without a valid slot the record is skipped, yet the renderers are still visited: at index 0 they
// get a null group and an empty membership.
void LODGroup::UpdateRecordAndRenderers()
{
    LODGroupManager* manager = GetLODGroupManager();
    if (manager != nullptr && m_GroupIndex != 0 && m_GroupIndex < manager->GetGroupCount() &&
        manager->GetGroupOwner(m_GroupIndex) == this)
        ComputeRecord(manager->GetGroup(m_GroupIndex));
    for (LODLevel& level : m_LODs)
        for (LODRenderer& entry : level.renderers)
            if (Renderer* renderer = entry.renderer)
            {
                renderer->SetLODGroup(m_GroupIndex != 0 ? this : nullptr);
                const LODMembership membership = GetRendererLODMask(*this, *renderer);
                renderer->SetLODGroupMembership(membership.groupIndex, membership.levelMask);
            }
}

// Renderers that meanwhile point to a different group are left alone, so a renderer listed in two
// groups keeps the membership set by the later one.
void LODGroup::ClearRendererMemberships()
{
    for (LODLevel& level : m_LODs)
        for (LODRenderer& entry : level.renderers)
            if (Renderer* renderer =
                    static_cast<Renderer*>(Object::IDToPointer(entry.renderer.GetInstanceID())))
                if (renderer->GetLODGroup() == this)
                {
                    renderer->SetLODGroup(nullptr);
                    renderer->SetLODGroupMembership(0, 0);
                }
}

void LODGroup::SetLODs(const dynamic_array<LODLevel>& levels)
{
    // The old list is the only way to the renderers about to be dropped, so they are released
    // before it is overwritten.
    ClearRendererMemberships();
    m_LODs = levels;
    NormaliseLevels(m_LODs);
    UpdateRecordAndRenderers();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    UpdateRecordAndRenderers();
}

void LODGroup::SetSize(float size)
{
    // Negative sizes and NaN become 0 here, unlike in CheckConsistency, which falls back to 1.
    m_Size = size >= 0.0f ? size : 0.0f;
    UpdateRecordAndRenderers();
}

void LODGroup::SetFadeMode(int32_t mode)
{
    m_FadeMode = mode >= kLODFadeModeNone && mode <= kLODFadeModeSpeedTree ? mode : kLODFadeModeNone;
    UpdateRecordAndRenderers();
}

void LODGroup::SetAnimateCrossFading(bool animate)
{
    m_AnimateCrossFading = animate;
    UpdateRecordAndRenderers();
}

void LODGroup::ForceLOD(int32_t level)
{
    // Any level outside the range, such as -1, ends the forcing.
    m_ForcedLOD = level >= 0 && level < kMaxLODLevels ? level : -1;
    UpdateRecordAndRenderers();
}

// The reference point and scale depend on the transform but the memberships do not, so the
// renderers are not visited.
void LODGroup::OnTransformChanged(MessageData&)
{
    LODGroupManager* manager = GetLODGroupManager();
    if (manager != nullptr && m_GroupIndex != 0 && m_GroupIndex < manager->GetGroupCount() &&
        manager->GetGroupOwner(m_GroupIndex) == this)
        ComputeRecord(manager->GetGroup(m_GroupIndex));
}

// Bit i is set when level i lists the renderer: one found in levels 0 and 2 gets mask 5. A
// renderer in no level gets group index 0 along with mask 0, the same result as for an
// unregistered group.
LODMembership GetRendererLODMask(const LODGroup& group, const Renderer& renderer)
{
    LODMembership membership;
    if (group.GetLODGroupIndex() == 0)
        return membership;
    const dynamic_array<LODLevel>& levels = group.GetLODs();
    for (size_t i = 0; i < levels.size() && i < size_t(kMaxLODLevels); ++i)
        for (const LODRenderer& entry : levels[i].renderers)
            if (entry.renderer.GetInstanceID() == renderer.GetInstanceID())
            {
                membership.levelMask |= 1u << i;
                break;
            }
    membership.groupIndex = membership.levelMask != 0 ? group.GetLODGroupIndex() : 0;
    return membership;
}

void RemoveRendererFromLODGroup(LODGroup& group, Renderer& renderer)
{
    const int32_t id = renderer.GetInstanceID();
    for (LODLevel& level : group.m_LODs)
    {
        dynamic_array<LODRenderer>& list = level.renderers;
        for (size_t i = 0; i < list.size();)
        {
            if (list[i].renderer.GetInstanceID() == id)
            {
                // The last entry fills the gap, so order within a level is not kept. The index
                // stays put because the moved entry must be tested too: removing A from A, B, A
                // takes two passes at index 0 and leaves B.
                list[i] = list.back();
                list.pop_back();
            }
            else
                ++i;
        }
    }
    if (renderer.GetLODGroup() == &group)
        renderer.SetLODGroup(nullptr);
    // The manager's record needs no update, as no threshold depends on the renderer lists.
    renderer.SetLODGroupMembership(0, 0);
}

// The forced level is not transferred, so it is runtime state that a save does not carry.
template <class TransferFunction> void LODGroup::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_FadeMode, "m_FadeMode");
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    transfer.Align();
    transfer.Transfer(m_LODs, "m_LODs");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

void LODGroup::InitializeClass()
{
    // This registration is what keeps a registered group's record in step when its object moves or
    // is scaled.
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnTransformChanged,
        &MessageMemberCallback<LODGroup, &LODGroup::OnTransformChanged>, kOnTransformChanged.parameterType);
}

void LODGroup::CleanupClass() {}

void RegisterClass_LODGroup()
{
    RegisterObjectClass<LODGroup>(ClassID::LODGroup,
                                  {&LODGroup::InitializeClass, nullptr, &LODGroup::CleanupClass});
}
