/*
 * Keeps an animation clip's curves, events and muscle clip, moves them through serialization and
 * tells two user lists when the clip changes: states through direct callbacks, other objects
 * through messages. The time range is worked out on demand from all of that data and cached, so an
 * edit that can move it has to go through InvalidateRange. The muscle clip lives inside
 * m_ClipAllocator's memory, which ties the pointer and the allocator together: resetting one means
 * nulling the other. Reading fills the curves first, then the muscle clip, bindings and events,
 * and only then decides whether the clip is kept, stripped of its muscle clip or emptied.
 */
#include "Runtime/Animation/AnimationClip.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/Runtime/ClipConstantData.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The most a stored muscle clip size reserves at once: a larger stored size is served by the
// allocator's further blocks, so a corrupt size cannot claim gigabytes up front.
constexpr uint32_t kMaxMuscleClipReservation = 16u << 20;
// Attributes of the Animator's curves above this index are muscles.
constexpr uint32_t kLastRootMotionAttribute = 13;

// Meant to start from the inverted pair {infinity, -infinity}, where the first call yields exactly
// its own bounds: widening by 0.5 and 2 gives {0.5, 2}.
void Widen(std::pair<float, float>& range, float start, float stop)
{
    range.first = std::min(range.first, start);
    range.second = std::max(range.second, stop);
}

template <class Curves> void WidenByCurves(std::pair<float, float>& range, const Curves& curves)
{
    for (const auto& curve : curves)
    {
        float first, last;
        curve.curve.GetRange(first, last);
        Widen(range, first, last);
    }
}
} // namespace

AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode) : Motion(label, mode) {}

AnimationClip::~AnimationClip() = default;

void AnimationClip::InitializeClass()
{
    RegisterAllowedFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterAllowedFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::AwakeFromLoad(int32_t mode)
{
    // The states come last, after the cached range is dropped, so a state that asks for GetRange
    // in OnClipChanged gets the loaded clip's values.
    Super::AwakeFromLoad(mode);
    NotifyObjectUsers(kOnDidModifyMotion);
    InvalidateRange();
    NotifyStates();
}

void AnimationClip::CleanupBeforeDestroy()
{
    // A state that is told may unlink itself; each node leaves the list before it is told.
    while (!m_Users.IsEmpty())
    {
        AnimationClipUserNode& node = m_Users.Front();
        // Unlinking the front node on each pass, instead of walking the list, keeps the loop valid
        // when OnClipDestroyed removes further nodes.
        node.Unlink();
        if (node.owner != nullptr)
            node.owner->OnClipDestroyed(*this);
    }
    NotifyObjectUsers(kOnDidDeleteMotion);
    Super::CleanupBeforeDestroy();
}

void AnimationClip::SetName(const char* name)
{
    // The comparison has to precede Super::SetName, since GetName answers the new name afterwards.
    // A null name counts as the empty string. States are not told, because the time range does not
    // depend on the name.
    const bool changed = std::strcmp(GetName(), name != nullptr ? name : "") != 0;
    Super::SetName(name);
    if (changed)
        NotifyObjectUsers(kOnDidModifyMotion);
}

void AnimationClip::SetSampleRate(float rate)
{
    // The rate enters the range through the object reference curves, whose last key lasts 1 /
    // m_SampleRate. Nobody is notified here; NotifyUsers does that.
    m_SampleRate = rate;
    InvalidateRange();
}

void AnimationClip::InvalidateRange()
{
    // This inverted pair is the mark for "not computed" that GetRange tests, so it must not be
    // stored as a real result.
    m_CachedRange = {kInfinity, -kInfinity};
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange.first != kInfinity || m_CachedRange.second != -kInfinity)
        return m_CachedRange;
    std::pair<float, float> range{kInfinity, -kInfinity};
    // Plain assignment is enough because the range is still empty here. Legacy clips skip the
    // muscle clip and take their range from curves and events alone.
    if (!m_Legacy && m_MuscleClip != nullptr)
        range = {m_MuscleClip->m_StartTime, m_MuscleClip->m_StopTime};
    WidenByCurves(range, m_RotationCurves);
    WidenByCurves(range, m_EulerCurves);
    WidenByCurves(range, m_PositionCurves);
    WidenByCurves(range, m_ScaleCurves);
    WidenByCurves(range, m_FloatCurves);
    for (const PPtrCurve& curve : m_PPtrCurves)
    {
        if (curve.curve.empty())
            continue;
        // A reference value is held for one sample after its last key: with a last key at 1.0 and
        // a rate of 50, the curve ends at 1.02. Using front and back relies on the keys being in
        // time order.
        Widen(range, curve.curve.front().time, curve.curve.back().time + 1.0f / m_SampleRate);
    }
    if (!m_Events.empty())
    {
        // The first and last events bound all the others because AddEvent inserts in time order. A
        // time that is not finite is left out, as an infinite one would stretch the clip without
        // end.
        const float first = m_Events.front().time;
        const float last = m_Events.back().time;
        if (std::isfinite(first))
            Widen(range, first, first);
        if (std::isfinite(last))
            Widen(range, last, last);
    }
    // A clip with no curves, events or muscle clip answers 0 to 1. The substitution also keeps the
    // "not computed" mark out of the cache, so even an empty clip is evaluated only once.
    if (range.first == kInfinity && range.second == -kInfinity)
        range = {0.0f, 1.0f};
    m_CachedRange = range;
    return range;
}

void AnimationClip::NotifyObjectUsers(const MessageIdentifier& message)
{
    NotifyDependents(message);
    // A user may unlink itself while it is told.
    m_ObjectUsers.ForEach(
        [&message](AnimationClipObjectUserNode& node)
        {
            if (node.owner == nullptr)
                return;
            // Fresh data for each receiver, so nothing one handler writes into it reaches the
            // next.
            MessageData data;
            GetMessageHandler().HandleMessage(*node.owner, node.owner->GetRuntimeTypeIndex(),
                                              message.messageID, data);
        });
}

void AnimationClip::NotifyStates()
{
    m_Users.ForEach(
        [this](AnimationClipUserNode& node)
        {
            if (node.owner != nullptr)
                node.owner->OnClipChanged(*this);
        });
}

void AnimationClip::NotifyUsers()
{
    // Dropping the cache first lets both kinds of users read the new range from inside their
    // callbacks.
    InvalidateRange();
    NotifyObjectUsers(kOnDidModifyMotion);
    NotifyStates();
}

void AnimationClip::ClearCurves(bool dropMuscleClip)
{
    // Events survive, and so does the muscle clip unless dropMuscleClip is set, so the range may
    // still come from them afterwards.
    DropCurves(dropMuscleClip);
    NotifyObjectUsers(kOnDidModifyMotion);
    InvalidateRange();
    NotifyStates();
}

// Frees data without telling anyone or touching the cached range; ClearCurves adds those steps,
// and Transfer uses this one directly for a refused read.
void AnimationClip::DropCurves(bool dropMuscleClip)
{
    m_RotationCurves.clear();
    m_EulerCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    if (dropMuscleClip)
    {
        m_MuscleClip = nullptr;
        m_MuscleClipSize = 0;
        m_ClipAllocator.Reset();
        m_ClipBindingConstant.genericBindings.clear();
        m_ClipBindingConstant.pptrCurveMapping.clear();
    }
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Has to be taken before the insertion, while GetRange still answers for the old events.
    const float oldStop = GetRange().second;
    // Before the first event whose time is not smaller: a new event goes ahead of equal times.
    auto position = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                     [](const AnimationEvent& e, float time) { return e.time < time; });
    m_Events.insert(position, event);
    InvalidateRange();
    // The stop can fall as well as rise: an empty clip answers 0 to 1, and a first event at 0.5
    // makes that 0.5 to 0.5, hence the absolute difference. An event inside the existing range
    // moves nothing and stays silent.
    if (std::fabs(GetRange().second - oldStop) > 1e-5f)
        NotifyStates();
}

float AnimationClip::GetLength()
{
    // Measured on the muscle clip alone, not on GetRange, so a clip that has only curves answers
    // 0.
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed()
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    if (m_MuscleClip == nullptr)
        return Vector3f::zero;
    const motrix::float3& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x, speed.y, speed.z);
}

bool AnimationClip::IsHumanMotion()
{
    // Attributes 0 to 13 of the Animator do not count; a single binding at 14 or above makes the
    // clip human.
    for (const StoredGenericBinding& binding : m_ClipBindingConstant.genericBindings)
        if (binding.classID == ClassID::Animator && binding.attribute > kLastRootMotionAttribute)
            return true;
    return false;
}

bool AnimationClip::IsLooping()
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

motrix::ClipMuscleConstant* AnimationClip::MakeMuscleClip()
{
    if (m_MuscleClip == nullptr && CreateMuscleClip(0) == nullptr)
        return nullptr;
    // The size a read reserves before the constant; its arrays grow the allocator.
    if (m_MuscleClipSize == 0)
        m_MuscleClipSize = uint32_t(sizeof(motrix::ClipMuscleConstant));
    return m_MuscleClip;
}

motrix::ClipMuscleConstant* AnimationClip::CreateMuscleClip(uint32_t reserve)
{
    // A stored size of 40 MB reserves 16 MB here and the rest follows as the arrays are read.
    m_ClipAllocator.Reserve(std::min(reserve, kMaxMuscleClipReservation));
    void* memory = m_ClipAllocator.Allocate(sizeof(motrix::ClipMuscleConstant), 16);
    if (memory == nullptr)
        return nullptr;
    // Constructed in place in the allocator's memory, so it is never deleted on its own;
    // m_ClipAllocator.Reset gives the memory back. On a failed allocation m_MuscleClip keeps its
    // former value.
    m_MuscleClip = new (memory) motrix::ClipMuscleConstant();
    return m_MuscleClip;
}

void AnimationClip::DecompressCurves(const dynamic_array<CompressedAnimationCurve>& compressed)
{
    // Replaces the present rotation curves. Corrupt or undecodable curves are skipped, so the
    // result can be shorter than the input and indices need not match.
    m_RotationCurves.clear();
    m_RotationCurves.reserve(compressed.size());
    for (const CompressedAnimationCurve& curve : compressed)
    {
        if (!curve.HasConsistentKeyCount())
        {
            SK_LOG_ERROR_OBJ(
                Format("AnimationClip '%s': the compressed rotation curve '%s' is corrupt (its times, "
                       "values and slopes disagree on the key count); the curve is left out",
                       GetName(), curve.m_Path.c_str())
                    .c_str(),
                GetInstanceID());
            continue;
        }
        RotationCurve rotation;
        if (curve.DecompressRotationCurve(rotation))
            m_RotationCurves.push_back(std::move(rotation));
    }
}

void AnimationClip::CompressCurves(dynamic_array<CompressedAnimationCurve>& compressed)
{
    compressed.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        // Checking the first key alone assumes time order. The tolerance lets rounding noise such
        // as -0.000001 pass, and the flag limits the message to one per call however many curves
        // are affected.
        if (!warned && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -1e-5f)
        {
            warned = true;
            LogMessage(
                Format("Animation Clip %s contains negative time keys. This may cause your animation to look "
                       "wrong, as negative time keys are not supported in compressed animation clips!",
                       GetName())
                    .c_str(),
                0, __FILE__, __LINE__, kLogModeLog);
        }
        compressed[i].CompressRotationCurve(m_RotationCurves[i]);
    }
}

void AnimationClip::RenameRootMotionCurves()
{
    static const char* const kRenames[][2] = {
        {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"},
        {"MotionQ.x", "RootQ.x"}, {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"},
        {"MotionQ.w", "RootQ.w"},
    };
    for (FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != ClassID::Animator)
            continue;
        for (const auto& rename : kRenames)
            if (curve.attribute == rename[0])
            {
                curve.attribute = rename[1];
                break;
            }
    }
}

template <class TransferFunction> void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    // Both fields are transferred in either mode, with the unused one empty, so the stored layout
    // stays the same unless kClipSkipCompressedCurves is set. m_Compressed picks the branch and
    // must therefore be transferred before this runs.
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    if (m_Compressed)
    {
        dynamic_array<RotationCurve> none(kMemTempAlloc);
        transfer.Transfer(none, "m_RotationCurves", 1);
        if (transfer.HasFlag(kClipSkipCompressedCurves))
            return;
        if constexpr (TransferFunction::IsWriting())
            CompressCurves(compressed);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
        if constexpr (TransferFunction::IsReading())
        {
            // Converting and JSON readers may not find the field. DecompressCurves clears
            // m_RotationCurves first, so calling it for an absent field would wipe the curves the
            // clip already has.
            bool present = true;
            if constexpr (TransferFunction::IsConvertingReader() || TransferFunction::IsReadingJSON())
                present = transfer.DidReadLastProperty();
            if (present)
                DecompressCurves(compressed);
        }
    }
    else
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
    }
}

template <class TransferFunction> void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    // Goes ahead of the constant because a read uses it below as the size to reserve.
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // The muscle clip holds no object references.
        return;
    }
    else if constexpr (TransferFunction::IsGeneratingTypeTree())
    {
        // The type tree needs only the layout, so a default constant is described and the clip
        // allocates nothing.
        motrix::ClipMuscleConstant described;
        transfer.Transfer(described, "m_MuscleClip");
    }
    else
    {
        motrix::BlobTransferContext context{&m_ClipAllocator};
        motrix::ScopedBlobTransfer scope(transfer, context);
        if (m_MuscleClip == nullptr)
            CreateMuscleClip(TransferFunction::IsReading() ? m_MuscleClipSize : 0);
        if (m_MuscleClip != nullptr)
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        else
        {
            // Read past the stored constant without an allocator: nothing is kept.
            motrix::BlobTransferContext none{};
            // The stored bytes must still be consumed, or the bindings and events that follow
            // would be read from the wrong position. The flag set afterwards sends this case
            // through the same failure path as an array that could not be allocated.
            motrix::ScopedBlobTransfer scratchScope(transfer, none);
            motrix::ClipMuscleConstant scratch;
            transfer.Transfer(scratch, "m_MuscleClip");
            context.allocationFailed = true;
        }
        if (context.allocationFailed)
        {
            if constexpr (TransferFunction::IsReading())
                m_ReadFailed = true;
            m_MuscleClip = nullptr;
            m_ClipAllocator.Reset();
        }
    }
}

template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", 0x10);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 0x10);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", 1);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    if constexpr (TransferFunction::IsConvertingReader())
    {
        // The conversions stack: data of version 4 gets the renaming and the legacy step, version
        // 5 only the legacy step, version 6 neither. The renaming needs m_FloatCurves to have been
        // read already.
        if (transfer.IsStoredVersionAtMost(4) && !IsHumanMotion())
            RenameRootMotionCurves();
        if (transfer.IsStoredVersionAtMost(5))
        {
            // Type 1 means legacy and any other value does not; a missing field counts as 1. The
            // result overrides whatever m_Legacy was read as above.
            int32_t animationType = 1;
            transfer.Transfer(animationType, "m_AnimationType");
            if (!transfer.DidReadLastProperty())
                animationType = 1;
            m_Legacy = animationType == 1;
        }
    }
    // Cleared before TransferMuscleClip, which sets it, so an earlier failed read does not condemn
    // this one.
    if constexpr (TransferFunction::IsReading())
        m_ReadFailed = false;
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", 1);
    if constexpr (TransferFunction::IsReading())
    {
        InvalidateRange();
        if (m_ReadFailed)
        {
            SK_LOG_ERROR_OBJ(
                Format("AnimationClip '%s' is refused: its muscle clip could not be allocated", GetName())
                    .c_str(),
                GetInstanceID());
            // The refusal waits until every field has been read. DropCurves leaves events alone,
            // so they are cleared separately and the clip ends up empty, with the default range of
            // 0 to 1.
            DropCurves(true);
            m_Events.clear();
        }
        else
            DropInvalidMuscleClip();
    }
}

void AnimationClip::DropInvalidMuscleClip()
{
    if (m_MuscleClip == nullptr)
        return;
    // Milder than a failed allocation: curves, events and bindings stay, and only the constant
    // that fails validation goes. Transfer has already invalidated the range, so the next GetRange
    // no longer counts the dropped constant.
    std::string error;
    if (motrix::ValidateClipMuscleConstant(*m_MuscleClip, error))
        return;
    SK_LOG_ERROR_OBJ(
        Format("AnimationClip '%s': its muscle clip is dropped: %s", GetName(), error.c_str()).c_str(),
        GetInstanceID());
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

AnimationClip* CheckLegacyClip(AnimationClip* clip, const Object& component)
{
    // A missing clip passes silently; only a clip that exists but is not legacy earns the warning.
    // Callers get null in both cases.
    if (clip == nullptr)
        return nullptr;
    if (clip->IsLegacy())
        return clip;
    LogMessage(Format("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                      clip->GetName(), component.GetName())
                   .c_str(),
               0, __FILE__, __LINE__, kLogModeWarning, clip->GetInstanceID());
    return nullptr;
}

void RegisterClass_AnimationClip()
{
    RegisterObjectClass<AnimationClip>(ClassID::AnimationClip, {&AnimationClip::InitializeClass});
}
