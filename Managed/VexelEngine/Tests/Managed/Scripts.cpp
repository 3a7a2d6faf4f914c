// The bodies of the tests' script classes that do something (Scripts.decl).
#include "EngineTests/DetachOnDisable.h"
#include "EngineTests/EventRecorder.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CullingGroupEvent.h"
#include "VexelEngine/Scene.h"
#include "EngineTests/LogRecorder.h"
#include "EngineTests/MouseReceiver.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "EngineTests/Named.h"
#include "EngineTests/TwoSteps.h"
#include "EngineTests/Scripts.usages.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Transform.h"

// Holds small script bodies whose effects tests can observe. Some act on the engine or on their
// own instance: detaching children, stepping an enumerator, noting which overload was called. The
// log and event recorders are static handlers, so their results sit in static fields of their
// class. The mouse receiver instead appends to two native lists that tests read directly, one for
// message names and one for the receivers.
extern "C" void EngineTests_DetachOnDisable_OnDisable(EngineTests_DetachOnDisable_t* self, const QorvMethod*)
{
    auto* transform = VexelEngine_Component_get_transform_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    // The transform comes from an engine call, so it is checked for null before its children are
    // detached.
    VexelEngine_Transform_DetachChildren_Wrapper(qorv::codegen::NullCheck(transform), nullptr);
}

extern "C" QorvObject* EngineTests_TwoSteps_get_Current(EngineTests_TwoSteps_t*, const QorvMethod*)
{
    // Yields null at each step; what matters is how often MoveNext is called.
    return nullptr;
}

extern "C" bool EngineTests_TwoSteps_MoveNext(EngineTests_TwoSteps_t* self, const QorvMethod*)
{
    // The first two calls make steps 1 and 2 and return true; the third makes it 3 and returns
    // false.
    return ++self->steps <= 2;
}

extern "C" void EngineTests_TwoSteps_Reset(EngineTests_TwoSteps_t* self, const QorvMethod*)
{
    self->steps = 0;
}

extern "C" void EngineTests_Named_Take(EngineTests_Named_t* self, const QorvMethod*)
{
    // The two Take overloads leave different traces: this one raises a counter, the String one
    // stores its argument, so a test can see which was chosen.
    ++self->plainCalls;
}

extern "C" void EngineTests_Named_Take_String(EngineTests_Named_t* self, QorvString* value, const QorvMethod*)
{
    self->received = reinterpret_cast<QorvObject*>(value);
}

extern "C" void EngineTests_LogRecorder_Record(QorvString* condition, QorvString*, int32_t,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_LogRecorder_Record);
    EngineTests_LogRecorder_StaticFields* statics =
        EngineTests_LogRecorder_Statics(QORV_CLASS("EngineTests.LogRecorder"));
    ++statics->count;
    // Only the last condition is kept, while count covers all calls; the other two arguments are
    // ignored.
    statics->lastCondition = condition;
}

namespace
{
EngineTests_EventRecorder_StaticFields* Recorder(QorvClass* klass)
{
    return EngineTests_EventRecorder_Statics(klass);
}
} // namespace

extern "C" void EngineTests_EventRecorder_First(VexelEngine_Camera_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_EventRecorder_First);
    auto* statics = Recorder(QORV_CLASS("EngineTests.EventRecorder"));
    // Call order is stored as decimal digits. From 0, First then Second gives 12, and Second then
    // First gives 21.
    statics->order = statics->order * 10 + 1;
}

extern "C" void EngineTests_EventRecorder_Second(VexelEngine_Camera_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_EventRecorder_Second);
    auto* statics = Recorder(QORV_CLASS("EngineTests.EventRecorder"));
    statics->order = statics->order * 10 + 2;
}

extern "C" void EngineTests_EventRecorder_Loaded(VexelEngine_SceneManagement_Scene_t scene, int32_t mode,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_EventRecorder_Loaded);
    auto* statics = Recorder(QORV_CLASS("EngineTests.EventRecorder"));
    // Each load overwrites the handle and the mode, so only the latest is visible.
    statics->lastHandle = scene.m_Handle;
    statics->lastMode = mode;
}

extern "C" void EngineTests_EventRecorder_Culled(VexelEngine_CullingGroupEvent_t sphere,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_EventRecorder_Culled);
    auto* statics = Recorder(QORV_CLASS("EngineTests.EventRecorder"));
    // The sphere's index becomes the next digit, which reads back clearly only for indexes 0 to 9.
    // From 0, spheres 3 and 5 in turn give 35.
    statics->order = statics->order * 10 + sphere.m_Index;
}

std::vector<std::string>& ReceivedMouseMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

// Runs parallel to ReceivedMouseMessages(): entry i is the native pointer of the receiver of
// message i. Clear both lists together, or the positions no longer match.
std::vector<intptr_t>& MouseMessageReceivers()
{
    static std::vector<intptr_t> receivers;
    return receivers;
}

// Defines a handler from a message name: ## builds the function's name and #name the recorded
// text, so the two cannot drift apart. Both lists are appended to in the same call, which keeps
// their positions equal.
#define ENGINE_TESTS_MOUSE_MESSAGE(name)                                                                     \
    extern "C" void EngineTests_MouseReceiver_##name(EngineTests_MouseReceiver_t* self, const QorvMethod*)   \
    {                                                                                                        \
        ReceivedMouseMessages().push_back(#name);                                                            \
        MouseMessageReceivers().push_back(self->m_NativePtr);                                                \
    }
ENGINE_TESTS_MOUSE_MESSAGE(OnMouseDown)
ENGINE_TESTS_MOUSE_MESSAGE(OnMouseDrag)
ENGINE_TESTS_MOUSE_MESSAGE(OnMouseUp)
ENGINE_TESTS_MOUSE_MESSAGE(OnMouseUpAsButton)
ENGINE_TESTS_MOUSE_MESSAGE(OnMouseEnter)
ENGINE_TESTS_MOUSE_MESSAGE(OnMouseOver)
ENGINE_TESTS_MOUSE_MESSAGE(OnMouseExit)
