/*
 * Delivers a state machine message to the script behaviours listed for one state and layer.
 * Registration ties seven script cache slots to a method name and a signature checker, and
 * dispatch later takes the checked method from the same slot, so both sides rely on the order of
 * kSlotMessages. Each send builds a key, finds its range in the sorted description and invokes the
 * behaviours in index order. Because a script call can change the sender's data, the loop reads it
 * afresh and checks the bounds on each pass.
 */
#include "Runtime/Animation/StateMachineBehaviourDispatch.h"
#include <algorithm>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/Object.h"

namespace
{
// The script method of a message identifier, null for an unknown one.
const char* MethodNameOf(uint32_t messageID)
{
    // Identifiers are matched whole, not as a set of bits: 3 (1 + 2) falls to the default and
    // gives null.
    switch (messageID)
    {
    case 1:
        return "OnStateEnter";
    case 2:
        return "OnStateExit";
    case 4:
        return "OnStateUpdate";
    case 8:
        return "OnStateMove";
    case 16:
        return "OnStateIK";
    case 32:
        return "OnStateMachineEnter";
    case 64:
        return "OnStateMachineExit";
    default:
        return nullptr;
    }
}

// The class of parameter `index`, null when there is none.
QorvClass* ParameterClassOf(const QorvMethod* method, uint32_t index)
{
    const QorvType* type = qorv::vm::Method::GetParam(method, index);
    return type != nullptr ? qorv::vm::Class::FromType(type) : nullptr;
}

// The method when its parameters are exactly `expected` (a null class matches nothing).
ScriptingMethodRef CheckParameters(const QorvMethod* method, uint8_t tag, QorvClass* const* expected,
                                   uint32_t count)
{
    // The null test comes first because ParameterClassOf can return null too; without it a missing
    // expected class would match a parameter that has no class.
    for (uint32_t i = 0; i < count; ++i)
        if (expected[i] == nullptr || ParameterClassOf(method, i) != expected[i])
            return ScriptingMethodRef();
    return ScriptingMethodRef{method, tag};
}

ScriptingMethodRef CheckStateMessage(const QorvMethod* method, uint8_t tag, QorvClass*, Object*)
{
    const uint32_t count = qorv::vm::Method::GetParamCount(method);
    if (count != 3 && count != 4)
        return ScriptingMethodRef{method, tag};
    // The class tables are needed only for the checked parameter counts. While either is
    // unavailable the signature cannot be confirmed, so the method is rejected.
    const AnimationScriptClasses* classes = GetAnimationScriptClasses();
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (classes == nullptr || common == nullptr)
        return ScriptingMethodRef();
    // One table serves both forms: with a count of 3 the comparison stops before the playable
    // entry.
    QorvClass* const expected[] = {classes->animator, classes->animatorStateInfo, common->int32,
                                   classes->animatorControllerPlayable};
    return CheckParameters(method, tag, expected, count);
}

ScriptingMethodRef CheckStateMachineMessage(const QorvMethod* method, uint8_t tag, QorvClass*, Object*)
{
    const uint32_t count = qorv::vm::Method::GetParamCount(method);
    if (count != 2 && count != 3)
        return ScriptingMethodRef{method, tag};
    const AnimationScriptClasses* classes = GetAnimationScriptClasses();
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    if (classes == nullptr || common == nullptr)
        return ScriptingMethodRef();
    // Same scheme without the state information: a count of 2 compares animator and int, a count
    // of 3 the playable as well.
    QorvClass* const expected[] = {classes->animator, common->int32, classes->animatorControllerPlayable};
    return CheckParameters(method, tag, expected, count);
}

// Message bits 1, 2, 4, 8, 16, 32, 64 in slot order.
constexpr uint32_t kSlotMessages[] = {1, 2, 4, 8, 16, 32, 64};

// An object that is not a component has no enabled flag to ask for and counts as enabled.
bool IsEnabled(const Object& behaviour)
{
    if (!behaviour.Is<Vexel::Component>())
        return true;
    return static_cast<const Vexel::Component&>(behaviour).GetEnabled();
}

QorvObject* ScriptObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // The cached object is preferred; a managed one is requested only when there is none.
    if (QorvObject* cached = object->GetCachedScriptingObject())
        return cached;
    return Scripting::GetOrCreateManagedObject(object);
}
} // namespace

void RegisterStateMachineBehaviourMethods()
{
    // Indices 0 to 4 are messages 1 to 16, which carry state information; 5 and 6 are messages 32
    // and 64, which do not. Changing the order of kSlotMessages means changing this split too.
    for (int32_t i = 0; i < 7; ++i)
        RegisterScriptMethodSlot(kScriptSlotFirstAnimation + i, i < 5 ? &CheckStateMessage : &CheckStateMachineMessage,
                                 MethodNameOf(kSlotMessages[i]));
}

void UnregisterStateMachineBehaviourMethods()
{
    for (int32_t i = 0; i < 7; ++i)
        RegisterScriptMethodSlot(kScriptSlotFirstAnimation + i, nullptr, nullptr);
}

int32_t GetStateMachineBehaviourSlot(uint32_t messageID)
{
    // Message 32 sits at index 5, so its slot is kScriptSlotFirstAnimation + 5, the one
    // registration gave it.
    for (int32_t i = 0; i < 7; ++i)
        if (kSlotMessages[i] == messageID)
            return kScriptSlotFirstAnimation + i;
    return -1;
}

StateRange FindBehaviourRange(const StateMachineBehaviourDescription& description, const StateKey& key)
{
    // The binary search gives the first entry not less than the key, which is right only while the
    // ranges stay sorted by operator<.
    auto found = std::lower_bound(description.ranges.begin(), description.ranges.end(), key,
                                  [](const std::pair<StateKey, StateRange>& entry, const StateKey& k)
                                  { return entry.first < k; });
    // The entry found may be a later key. With keys (5, 0) and (5, 2), a search for (5, 1) lands
    // on (5, 2); since (5, 1) is less, the result is the empty range and the dispatch loop does
    // not run.
    if (found == description.ranges.end() || key < found->first)
        return StateRange{0, 0};
    return found->second;
}

bool StateMachineBehaviourDispatch::SendStateMessage(const AnimatorStateInfoWords& stateInfo,
                                                     int32_t layerIndex, uint32_t messageID)
{
    const StateKey key{uint32_t(stateInfo.fullPathHash), layerIndex};
    return Dispatch(key, &stateInfo, layerIndex, messageID, true);
}

bool StateMachineBehaviourDispatch::SendStateMachineMessage(int32_t stateMachineID, int32_t layerIndex,
                                                            uint32_t messageID)
{
    // Keys compare as unsigned, so a negative id sorts after the positive ones: -1 becomes
    // 4294967295.
    const StateKey key{uint32_t(stateMachineID), layerIndex};
    // The layer only selects the range here; the integer handed to the script is the state machine
    // id.
    return Dispatch(key, nullptr, stateMachineID, messageID, false);
}

bool StateMachineBehaviourDispatch::Dispatch(const StateKey& key, const AnimatorStateInfoWords* stateInfo,
                                             int32_t value, uint32_t messageID, bool stateForm)
{
    if (m_Sender == nullptr)
        return false;
    // The range is a copy taken once, so the loop count stays fixed even if a behaviour changes
    // the description.
    const StateRange range = FindBehaviourRange(m_Sender->GetBehaviourDescription(), key);
    const int32_t animatorID = animator != nullptr ? animator->GetInstanceID() : 0;
    bool anyRan = false;
    for (uint32_t i = 0; i < range.count; ++i)
    {
        // A status of 0 ends the loop, but the result still reports behaviours that ran earlier.
        if (m_Sender->GetStatus() == 0)
            break;
        // Read again for every behaviour: the call before may have changed them.
        const StateMachineBehaviourDescription& description = m_Sender->GetBehaviourDescription();
        const dynamic_array<PPtr<Object>>& behaviours = m_Sender->GetBehaviours();
        // Widened before the addition so that, with a 64-bit size_t, a large start index cannot
        // wrap around to a small slot.
        const size_t slot = size_t(range.startIndex) + i;
        // Later slots are only higher, so passing the end stops the loop, whereas a bad behaviour
        // index below skips just that entry.
        if (slot >= description.behaviourIndices.size())
            break;
        const uint32_t behaviourIndex = description.behaviourIndices[slot];
        if (behaviourIndex >= behaviours.size())
            continue;
        Object* behaviour = behaviours[behaviourIndex];
        if (behaviour == nullptr)
            continue;
        // Only an existing script object is used; unlike the animator argument, none is created
        // for a behaviour.
        QorvObject* script = behaviour->GetCachedScriptingObject();
        if (script == nullptr || !IsEnabled(*behaviour))
            continue;
        const char* name = MethodNameOf(messageID);
        if (name == nullptr)
        {
            FormatBuffer text(StateMachineBehaviourTexts::kUnknownMessage, unsigned(messageID));
            LogMessage(text.Text(), animatorID, __FILE__, __LINE__, kLogModeWarning);
            continue;
        }
        // The checked method of the behaviour's script class.
        const CilScriptCache* cache =
            behaviour->Is<CilBehaviour>() ? static_cast<CilBehaviour*>(behaviour)->GetScriptCache() : nullptr;
        // The name check above has let through only the seven known identifiers, so the slot is
        // never -1 here.
        const ScriptingMethodRef checked =
            cache != nullptr ? cache->GetMethod(GetStateMachineBehaviourSlot(messageID)) : ScriptingMethodRef();
        if (checked.method == nullptr)
            continue;
        ScriptingMethodHandle method{checked.method, checked.tag};
        const uint32_t parameters = qorv::vm::Method::GetParamCount(method.method);
        ScriptingInvocation invocation(script, method);
        invocation.AddObject(ScriptObjectOf(animator));
        // Declared outside the branch so the copy still exists when Invoke runs; each behaviour
        // gets its own copy, not the caller's structure.
        AnimatorStateInfoWords info{};
        if (stateForm)
        {
            info = *stateInfo;
            invocation.AddStruct(&info);
        }
        invocation.AddInt(value);
        PlayableHandle handle = controllerPlayable;
        // The method's own parameter count decides whether the playable is added: the fourth
        // argument of a state message, the third of a state machine message.
        if (parameters == (stateForm ? 4u : 3u))
            invocation.AddStruct(&handle);
        invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
        QorvException* exception = nullptr;
        invocation.Invoke(&exception);
        // A script exception does not stop the loop; it only keeps this call from counting as a
        // successful run.
        anyRan = anyRan || exception == nullptr;
    }
    return anyRan;
}
