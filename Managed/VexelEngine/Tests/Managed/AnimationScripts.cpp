// Bodies of EngineTests.EventReceiver (AnimationScripts.decl): each records its call; and of the
// state machine behaviours and MoveWatcher, which record theirs in StateBehaviourCalls.
#include <cstdio>
#include <string>
#include "EngineTests/AnimationScripts.usages.h"
#include "EngineTests/EnterWithController.h"
#include "EngineTests/EnterWithFloat.h"
#include "EngineTests/EventReceiver.h"
#include "EngineTests/MoveInState.h"
#include "EngineTests/MoveWithFloat.h"
#include "EngineTests/MoveWatcher.h"
#include "EngineTests/StateLog.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "VexelEngine/AnimationEvent.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Transform.h"

// Collects what managed callbacks were called with, as short texts that tests compare. The
// EventReceiver bodies format their arguments and pass the text to Record, which stores it here
// and then runs the optional hook. The state machine behaviours and MoveWatcher skip Record and
// append straight to StateBehaviourCalls. Both lists and the hook last for the whole process and
// nothing here empties them, so entries from one test stay until a caller clears them.
std::vector<std::string>& AnimationEventAnswers()
{
    static std::vector<std::string> answers;
    return answers;
}

// A single list for several classes, so the order of calls between different behaviours can be
// read from it as well.
std::vector<std::string>& StateBehaviourCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// The layer index arrives as a float and std::to_string prints it with six decimals: layer 0 is
// recorded as "0.000000", where an integer overload gives "0". Expected texts must keep that
// difference, which shows how the argument was passed.
extern "C" void EngineTests_EnterWithFloat_OnStateEnter(EngineTests_EnterWithFloat_t*, VexelEngine_Animator_t*,
                                                        AnimatorStateInfoWords, float layerIndex, const QorvMethod*)
{
    StateBehaviourCalls().push_back("EnterWithFloat OnStateEnter " + std::to_string(layerIndex));
}

// Takes the overload with a trailing PlayableHandle. Only the layer is recorded, so the handle's
// value is not visible to a test.
extern "C" void EngineTests_EnterWithController_OnStateEnter(EngineTests_EnterWithController_t*,
                                                             VexelEngine_Animator_t*, AnimatorStateInfoWords,
                                                             int32_t layerIndex, PlayableHandle, const QorvMethod*)
{
    StateBehaviourCalls().push_back("EnterWithController OnStateEnter " + std::to_string(layerIndex));
}

// The hash is recorded as a signed decimal, so one with its top bit set appears as a negative
// number.
extern "C" void EngineTests_EnterWithController_OnStateMachineEnter(EngineTests_EnterWithController_t*,
                                                                    VexelEngine_Animator_t*,
                                                                    int32_t stateMachinePathHash, const QorvMethod*)
{
    StateBehaviourCalls().push_back("EnterWithController OnStateMachineEnter " +
                                    std::to_string(stateMachinePathHash));
}

// Integer counterpart of MoveWithFloat below: layer 1 gives "MoveInState OnStateMove 1".
extern "C" void EngineTests_MoveInState_OnStateMove(EngineTests_MoveInState_t*, VexelEngine_Animator_t*,
                                                    AnimatorStateInfoWords, int32_t layerIndex,
                                                    const QorvMethod*)
{
    StateBehaviourCalls().push_back("MoveInState OnStateMove " + std::to_string(layerIndex));
}

// Layer 1 gives "MoveWithFloat OnStateMove 1.000000", because the parameter is a float.
extern "C" void EngineTests_MoveWithFloat_OnStateMove(EngineTests_MoveWithFloat_t*, VexelEngine_Animator_t*,
                                                      AnimatorStateInfoWords, float layerIndex, const QorvMethod*)
{
    StateBehaviourCalls().push_back("MoveWithFloat OnStateMove " + std::to_string(layerIndex));
}

// Enter, update and exit of this class go to the same list, so a test can check their sequence as
// well as their number.
extern "C" void EngineTests_StateLog_OnStateEnter(EngineTests_StateLog_t*, VexelEngine_Animator_t*,
                                                  AnimatorStateInfoWords, int32_t layerIndex,
                                                  const QorvMethod*)
{
    StateBehaviourCalls().push_back("StateLog OnStateEnter " + std::to_string(layerIndex));
}

extern "C" void EngineTests_StateLog_OnStateUpdate(EngineTests_StateLog_t*, VexelEngine_Animator_t*,
                                                   AnimatorStateInfoWords, int32_t layerIndex,
                                                   const QorvMethod*)
{
    StateBehaviourCalls().push_back("StateLog OnStateUpdate " + std::to_string(layerIndex));
}

extern "C" void EngineTests_StateLog_OnStateExit(EngineTests_StateLog_t*, VexelEngine_Animator_t*,
                                                 AnimatorStateInfoWords, int32_t layerIndex,
                                                 const QorvMethod*)
{
    StateBehaviourCalls().push_back("StateLog OnStateExit " + std::to_string(layerIndex));
}

// Has no layer to report, so repeated calls add identical entries and only their count and
// position tell them apart.
extern "C" void EngineTests_MoveWatcher_OnAnimatorMove(EngineTests_MoveWatcher_t*, const QorvMethod*)
{
    StateBehaviourCalls().push_back("MoveWatcher OnAnimatorMove");
}

// Empty until a test assigns it through the returned reference. It stays assigned afterwards, so a
// hook that captures a test's locals must be reset before they go out of scope.
std::function<void(const std::string&)>& AnimationEventHook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

namespace
{
// Keeps only the low byte of each UTF-16 unit, which is exact for ASCII; U+0141 would come out as
// "A". A null string and the text "null" give the same result.
std::string Text(const QorvString* string)
{
    if (string == nullptr)
        return "null";
    std::string out;
    for (int32_t i = 0; i < string->length; ++i)
        out += char(string->chars[i]);
    return out;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// The entry is stored before the hook runs, so the hook finds its own call last in the list. It
// receives the caller's string, not the stored element, and may therefore clear the list.
void Record(const std::string& call)
{
    AnimationEventAnswers().push_back(call);
    if (AnimationEventHook())
        AnimationEventHook()(call);
}
} // namespace

extern "C" void EngineTests_EventReceiver_Step(EngineTests_EventReceiver_t*, const QorvMethod*)
{
    Record("Step");
}

extern "C" void EngineTests_EventReceiver_Hit(EngineTests_EventReceiver_t*, float amount, const QorvMethod*)
{
    Record("Hit " + Number(amount));
}

extern "C" void EngineTests_EventReceiver_Count(EngineTests_EventReceiver_t*, int32_t value,
                                                const QorvMethod*)
{
    Record("Count " + std::to_string(value));
}

// A null argument is recorded as "Say null" instead of being dereferenced.
extern "C" void EngineTests_EventReceiver_Say(EngineTests_EventReceiver_t*, QorvString* text,
                                              const QorvMethod*)
{
    Record("Say " + Text(text));
}

extern "C" void EngineTests_EventReceiver_Wrap(EngineTests_EventReceiver_t*, int32_t mode, const QorvMethod*)
{
    Record("Wrap " + std::to_string(mode));
}

// "Got <function> <time> <data> <float> <int> source <source> state <state's native pointer set>".
extern "C" void EngineTests_EventReceiver_Got(EngineTests_EventReceiver_t*, VexelEngine_AnimationEvent_t* evt,
                                              const QorvMethod*)
{
    // Recorded and left at once, since the code below reads the event's fields.
    if (evt == nullptr)
    {
        Record("Got null");
        return;
    }
    // True only when a managed state object is present and its native pointer is set. The null
    // test comes first so that a missing sender is never dereferenced.
    const bool state = evt->m_StateSender != nullptr && evt->m_StateSender->m_Ptr != 0;
    // An event for "Got" at 0.5 with no string, float 2, int 3, source 1 and no state reads "Got
    // Got 0.5 null 2 3 source 1 state no".
    Record("Got " + Text(evt->m_FunctionName) + " " + Number(evt->m_Time) + " " +
           Text(evt->m_StringParameter) + " " + Number(evt->m_FloatParameter) + " " +
           std::to_string(evt->m_IntParameter) + " source " + std::to_string(evt->m_Source) + " state " +
           (state ? "yes" : "no"));
}

// Only the presence of the reference is recorded; the transform itself is not read.
extern "C" void EngineTests_EventReceiver_Take(EngineTests_EventReceiver_t*, VexelEngine_Transform_t* target,
                                               const QorvMethod*)
{
    Record(std::string("Take ") + (target != nullptr ? "transform" : "null"));
}

// Both values are kept in parameter order, so swapped arguments would change the text.
extern "C" void EngineTests_EventReceiver_Two(EngineTests_EventReceiver_t*, int32_t first, int32_t second,
                                              const QorvMethod*)
{
    Record("Two " + std::to_string(first) + " " + std::to_string(second));
}
