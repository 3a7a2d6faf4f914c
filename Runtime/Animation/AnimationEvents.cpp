/*
 * Delivers a clip's events to script components. FireAnimationEvents selects the events inside a
 * time window and hands each to FireAnimationEvent, which walks the receiver's game object and has
 * the installed scripting interface invoke the matching method on its script components. Handlers
 * can run arbitrary script, so both functions look their object up again by instance ID before
 * going on. With no interface installed nothing is delivered.
 */
#include "Runtime/Animation/AnimationEvents.h"
#include <cmath>
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
IAnimationEventScripting* g_EventScripting = nullptr;

// Picks the event field that matches the method's parameter; false means the signature or the
// object does not fit and the caller logs it.
bool BuildArgument(const AnimationEvent& event, const AnimationEventMethod& method,
                   IAnimationEventScripting& scripting, AnimationEventArgument& argument)
{
    // A method without parameters is valid whatever its parameter field says.
    argument.kind = method.parameterCount == 0 ? AnimationEventParameter::kNone : method.parameter;
    if (method.parameterCount > 1)
        return false;
    switch (argument.kind)
    {
    case AnimationEventParameter::kNone:
        return true;
    case AnimationEventParameter::kFloat:
        argument.floatValue = event.floatParameter;
        return true;
    case AnimationEventParameter::kInt:
    case AnimationEventParameter::kEnum:
        argument.intValue = event.intParameter;
        return true;
    case AnimationEventParameter::kString:
        // String and event arguments point into the event, so it must outlive the call to Invoke.
        argument.stringValue = &event.data;
        return true;
    case AnimationEventParameter::kAnimationEvent:
        argument.event = &event;
        return true;
    case AnimationEventParameter::kObject:
    {
        Object* object = event.objectReferenceParameter.Dereference();
        // A null reference is passed on as a null argument; only a real object is checked against
        // the parameter's type.
        if (object != nullptr && !scripting.AcceptsObject(method, *object))
            return false;
        argument.object = object;
        return true;
    }
    default:
        return false;
    }
}
} // namespace

// Hands back the earlier interface so that a caller can restore it; null turns delivery off.
IAnimationEventScripting* SetAnimationEventScripting(IAnimationEventScripting* scripting)
{
    IAnimationEventScripting* previous = g_EventScripting;
    g_EventScripting = scripting;
    return previous;
}

IAnimationEventScripting* GetAnimationEventScripting()
{
    return g_EventScripting;
}

void FireAnimationEvent(const AnimationEvent& event, Vexel::Component& receiver, AnimationState* state,
                        const void* stateInfo, const void* clipInfo)
{
    IAnimationEventScripting* scripting = g_EventScripting;
    GameObject* gameObject = receiver.GetGameObjectPtr();
    if (scripting == nullptr || gameObject == nullptr || !gameObject->IsActive())
        return;
    // Taken before any handler runs, while the game object is known to exist.
    const int32_t gameObjectID = gameObject->GetInstanceID();
    for (size_t index = 0;; ++index)
    {
        // Handlers may change the component list or the game object: look it up each time.
        Object* found = Object::IDToPointer(gameObjectID);
        // The identity test comes first: if the object is gone, the old pointer is only compared
        // and never followed.
        if (found != gameObject || index >= gameObject->GetComponentCount())
            return;
        Vexel::Component& component = gameObject->GetComponentAtIndex(index);
        if (component.GetType()->persistentTypeID != ClassID::CilBehaviour)
            continue;
        AnimationEventMethod method;
        // A component without the method is passed over silently, so an event that nobody handles
        // logs nothing.
        if (!scripting->FindMethod(component, event.functionName.c_str(), method))
            continue;
        AnimationEventArgument argument;
        argument.sender = {state, stateInfo, clipInfo};
        if (!BuildArgument(event, method, *scripting, argument))
        {
            LogMessage(
                Format("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                       "parameters and the parameter can only be: string, float, int, enum, Object and "
                       "AnimationEvent.",
                       event.functionName.c_str(), scripting->GetClassName(component).c_str())
                    .c_str(),
                0, __FILE__, __LINE__, kLogModeError, component.GetInstanceID());
            // A bad signature on one component does not keep the event from the others.
            continue;
        }
        // Holds off immediate destruction while the handler runs. The earlier setting is put back
        // rather than false, so nested calls keep the outer one's protection.
        const bool previous = SetDisableImmediateDestruction(true);
        scripting->Invoke(component, method, argument);
        SetDisableImmediateDestruction(previous);
    }
}

void AnimationClip::FireAnimationEvents(float from, float to, Vexel::Component& receiver,
                                        const void* stateInfo, const void* clipInfo, bool backwardOnly)
{
    if (from == to)
        return;
    // A clip without a muscle clip (a legacy one) measures its curve range and loops by its wrap
    // mode.
    const std::pair<float, float> range = GetRange();
    const float length = m_MuscleClip != nullptr ? GetLength() : range.second - range.first;
    const bool loops = m_MuscleClip != nullptr ? IsLooping() : m_WrapMode == 2;
    const bool forward = from < to && !backwardOnly;
    // Leaves when a backward-only call is given a forward window, and also when either time is
    // NaN, since every comparison then fails.
    if (!forward && !(to < from))
        return;
    const float far = forward ? to : from;
    int passes = 1;
    // One pass for each cycle the window can reach: with length 2 and a far end of 2.1 there are 2
    // passes, at offsets 0 and 2. A clip that does not loop gets one.
    if (far > length && length > 0.0f && loops)
        passes = static_cast<int>(std::floor(far / length)) + 1;
    // Walk a copy: handlers may change the clip's events or destroy the clip.
    const dynamic_array<AnimationEvent> events = m_Events;
    // From here on only locals are used, no members, because a handler may destroy this clip.
    const int32_t receiverID = receiver.GetInstanceID();
    for (int pass = 0; pass < passes; ++pass)
    {
        const float offset = pass * length;
        if (forward)
        {
            for (const AnimationEvent& event : events)
            {
                const float time = event.time + offset;
                // Ending the pass here relies on the events being sorted by time.
                if (time > to)
                    break;
                // The start is excluded and the end included, so windows that follow each other
                // fire an event on their shared edge once. For 1.9 to 2.1 with length 2, an event
                // at 0.05 fires in the second pass as 2.05.
                if (time > from)
                {
                    FireAnimationEvent(event, receiver, nullptr, stateInfo, clipInfo);
                    // If the handler destroyed the receiver, its ID no longer leads to it and the
                    // reference must not be used for further events.
                    if (Object::IDToPointer(receiverID) != &receiver)
                        return;
                }
            }
            continue;
        }
        for (size_t i = events.size(); i-- > 0;)
        {
            const float time = events[i].time - offset;
            if (time < to)
                break;
            if (time >= to && time < from)
            {
                FireAnimationEvent(events[i], receiver, nullptr, stateInfo, clipInfo);
                if (Object::IDToPointer(receiverID) != &receiver)
                    return;
            }
        }
    }
}
