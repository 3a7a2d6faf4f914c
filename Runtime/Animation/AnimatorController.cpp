/*
 * Loads an animator controller, keeps its constant data in a block allocator of its own, and
 * answers lookups on names, state behaviours and curve-driven parameters. Transfer fills the
 * fields and the constant; AwakeFromLoad then combines the constant's values with the clips into
 * one clip set binding, so it has to run after loading. That binding takes memory from the same
 * allocator, so teardown releases it before the allocator goes away.
 */
#include "Runtime/Animation/AnimatorController.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorClipSetBinding.h"
#include "Runtime/Animation/ConstantTransfer.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/StlSerializeTraits.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The most a stored size reserves at once: a larger one is served by further blocks, so a corrupt
// size cannot claim gigabytes up front.
constexpr uint32_t kMaxControllerReservation = 16u << 20;

// The ranges as their stored "map" of StateKey to StateRange, in stored order.
struct AnimatorBehaviourRangeList
{
    // Borrowed from the description being transferred, and must be set before Transfer
    // dereferences it.
    dynamic_array<std::pair<StateKey, StateRange>>* ranges = nullptr;
};

// "StateMachineBehaviourVectorDescription".
struct AnimatorBehaviourDescriptionForm
{
    StateMachineBehaviourDescription* description = nullptr;
    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
} // namespace

template <> struct SerializeTraits<AnimatorBehaviourRangeList>
{
    // The data is declared as a map but held as an array of pairs, which keeps the stored order
    // and any repeated keys.
    static const char* GetTypeString(const void* = nullptr) { return "map"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 4; }
    template <class TransferFunction>
    static void Transfer(AnimatorBehaviourRangeList& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(*data.ranges);
    }
};

template <class TransferFunction> void AnimatorBehaviourDescriptionForm::Transfer(TransferFunction& transfer)
{
    // The wrapper only points at the description's ranges, so reading through it fills the
    // description directly. The ranges come before the indices in the stored layout.
    AnimatorBehaviourRangeList ranges{&description->ranges};
    transfer.Transfer(ranges, "m_StateMachineBehaviourRanges");
    transfer.Transfer(description->behaviourIndices, "m_StateMachineBehaviourIndices");
}

AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Allocator(uint32_t(kBlockSize))
{
}

void AnimatorController::GetStateMachineBehaviours(dynamic_array<PPtr<Object>>& behaviours,
                                                   StateMachineBehaviourDescription& description) const
{
    behaviours.clear();
    // Only instance IDs are carried over, and no entry is skipped, because the description's
    // indices refer to positions in this list.
    for (const PPtr<CilBehaviour>& behaviour : m_StateMachineBehaviours)
        behaviours.push_back(PPtr<Object>(behaviour.GetInstanceID()));
    description.ranges = m_Description.ranges;
    description.behaviourIndices = m_Description.behaviourIndices;
}

void AnimatorController::GetAnimationClips(dynamic_array<PPtr<AnimationClip>>& clips) const
{
    clips.assign(m_AnimationClips.begin(), m_AnimationClips.end());
}

AnimatorController::~AnimatorController()
{
    // Covers an object destroyed without CleanupBeforeDestroy; after that call the pointer is null
    // and this does nothing. It runs in the body because members, the allocator among them, are
    // destroyed afterwards.
    DestroyClipSetBinding(m_ClipSetBinding, m_Allocator);
}

void AnimatorController::AwakeFromLoad(int32_t mode)
{
    Super::AwakeFromLoad(mode);
    // A repeated awake keeps the existing binding, whose address others may hold. Without a
    // constant there are no values to bind against.
    if (m_ClipSetBinding != nullptr || m_Controller == nullptr)
        return;
    RebuildMotionLinks();
    dynamic_array<ClipSetSource> sources(kMemTempAlloc);
    sources.reserve(m_AnimationClips.size());
    // Every reference gives one source, even a null one, so clip indices in the binding match
    // those of m_AnimationClips.
    for (const PPtr<AnimationClip>& reference : m_AnimationClips)
        sources.push_back(ClipSetSourceOf(reference));
    // The result can be null when allocation fails; the lookups then report no binding, and a
    // later awake tries again.
    m_ClipSetBinding =
        CreateClipSetBinding(sources.data(), sources.size(), m_Controller->m_Values.Get(), m_Allocator);
}

void AnimatorController::CleanupBeforeDestroy()
{
    // The animators release their bindings (which point into the clip set binding) first.
    Super::CleanupBeforeDestroy();
    DestroyClipSetBinding(m_ClipSetBinding, m_Allocator);
    // Cleared so that the destructor does not free the binding a second time.
    m_ClipSetBinding = nullptr;
}

int32_t AnimatorController::GetCurveDrivenValueIndex(uint32_t index) const
{
    // The result is -1 in three cases: no binding was built, the index is out of range, or no
    // curve drives the parameter.
    if (m_ClipSetBinding == nullptr || index >= m_ClipSetBinding->parameterCurveValues.size())
        return -1;
    return m_ClipSetBinding->parameterCurveValues[index];
}

EngineString AnimatorController::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    // An unknown id gives an empty string, not an error.
    return found != m_TOS.end() ? found->second : EngineString();
}

StateRange AnimatorController::GetBehaviourRange(uint32_t stateID, int32_t layer) const
{
    // A linear search in which the first entry for the state and layer wins. The fallback has a
    // count of zero, so a caller looping over it visits nothing.
    for (const auto& [key, range] : m_Description.ranges)
        if (key.stateID == stateID && key.layerIndex == layer)
            return range;
    return StateRange{0, 0};
}

void AnimatorController::CreateEmptyConstant(uint32_t reserve)
{
    // The stored size is only a hint for the first block: 40 MB reserves 16 MB and the rest is
    // allocated as needed. Zero skips the reservation.
    if (reserve != 0)
        m_Allocator.Reserve(std::min(reserve, kMaxControllerReservation));
    void* memory = m_Allocator.Allocate(sizeof(motrix::ControllerConstant), alignof(motrix::ControllerConstant));
    // On failure m_Controller stays null, which Transfer checks before it uses the constant.
    if (memory == nullptr)
        return;
    std::memset(memory, 0, sizeof(motrix::ControllerConstant));
    // Placed inside the allocator's memory, so the constant must not be deleted on its own.
    m_Controller = new (memory) motrix::ControllerConstant();
}

// Removes each range that reaches outside the index list or names a behaviour that does not exist,
// so that users of the remaining ranges can index without checking. The kept ranges stay in order.
void AnimatorController::DropInvalidBehaviourRanges()
{
    const size_t indexCount = m_Description.behaviourIndices.size();
    const size_t behaviourCount = m_StateMachineBehaviours.size();
    auto& ranges = m_Description.ranges;
    size_t kept = 0;
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        const StateKey key = ranges[i].first;
        const StateRange range = ranges[i].second;
        // With 5 indices, start 3 and count 2 pass, while count 3 fails. The 64-bit sum keeps a
        // huge start from wrapping to a small number. This check must come first, because the loop
        // below reads the indices the range covers.
        bool valid = uint64_t(range.startIndex) + range.count <= indexCount;
        for (uint32_t k = 0; valid && k < range.count; ++k)
            valid = m_Description.behaviourIndices[range.startIndex + k] < behaviourCount;
        if (!valid)
        {
            SK_LOG_ERROR_OBJ(
                Format(AnimatorControllerTexts::kInvalidRange, GetName(), key.stateID, key.layerIndex)
                    .c_str(),
                GetInstanceID());
            continue;
        }
        // The write position never passes the read position, so compacting in place does not
        // overwrite a range not yet examined.
        ranges[kept++] = ranges[i];
    }
    ranges.resize(kept);
}

template <class TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Align();
    // Must be transferred before the constant, because reading uses it to size the reservation.
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    // A remap pass visits only the fields that hold object references and leaves the constant,
    // names and ranges untouched.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
        return;
    }
    else
    {
        if constexpr (std::is_same_v<TransferFunction, JSONWrite> ||
                      std::is_same_v<TransferFunction, JSONRead>)
        {
            // The constant has no text form: the text carries the other fields.
        }
        else if constexpr (TransferFunction::IsGeneratingTypeTree())
        {
            // Describing the type needs only a temporary, so m_Controller is neither created nor
            // changed.
            motrix::ControllerConstant described;
            transfer.Transfer(described, "m_Controller");
        }
        else
        {
            // Hands this controller's allocator to the constant's transfer for the duration of the
            // scope, so the arrays read with it live as long as the controller's own memory.
            motrix::BlobTransferContext context{&m_Allocator};
            motrix::ScopedBlobTransfer scope(transfer, context);
            // Writing also creates an empty constant when none exists, so the field still appears
            // in the output; no reservation is made for it.
            if (m_Controller == nullptr)
                CreateEmptyConstant(TransferFunction::IsReading() ? m_ControllerSize : 0);
            if (m_Controller != nullptr)
                transfer.Transfer(*m_Controller, "m_Controller");
            else
            {
                // Read past the stored constant without an allocator: nothing is kept.
                motrix::BlobTransferContext none{};
                motrix::ScopedBlobTransfer scratchScope(transfer, none);
                motrix::ControllerConstant scratch;
                transfer.Transfer(scratch, "m_Controller");
            }
        }
        // Drops names left from an earlier read into the same object.
        if constexpr (TransferFunction::IsReading())
            m_TOS.clear();
        transfer.Transfer(m_TOS, "m_TOS");
        transfer.Transfer(m_AnimationClips, "m_AnimationClips");
        AnimatorBehaviourDescriptionForm description{&m_Description};
        transfer.Transfer(description, "m_StateMachineBehaviourVectorDescription");
        transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
        transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", 1);
        transfer.Align();
        // Has to wait until both the description and the behaviour list are read, since each range
        // is checked against both.
        if constexpr (TransferFunction::IsReading())
            DropInvalidBehaviourRanges();
    }
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

void RegisterClass_AnimatorController()
{
    RegisterObjectClass<AnimatorController>(ClassID::AnimatorController);
}
