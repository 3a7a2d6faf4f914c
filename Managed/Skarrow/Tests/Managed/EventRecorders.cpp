// SkarrowTests.EventRecorder (EventRecorders.decl): writes each UI event message to the event log.
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Tests/Managed/EventRecorderLog.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIEventListener.h"
#include "Skarrow/UIEventTrigger.h"
#include "VexelEngine/SendMessageOptions.h"
#include "SkarrowTests/EventRecorder.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/EventRecorders.usages.h"

using Recorder = SkarrowTests_EventRecorder_t;

namespace SkarrowTestsEvents
{
// Turns the UI messages sent to a recorder into text that a test can compare as one string. A
// message handler formats its argument and calls Write, which appends an entry named after the
// recorder's game object and may then destroy that object. The static Heard handlers receive the
// game object as an argument instead and go through WriteFor, and the factory functions wrap them
// and the axis reader in delegates. The log is one process-wide string handed out by reference and
// nothing here empties it, so entries add up until a caller clears it.
std::string& Log()
{
    static std::string log;
    return log;
}
} // namespace SkarrowTestsEvents

namespace
{
std::string Utf8(QorvString* text)
{
    // A null managed string is written as the word null, so in the log it looks the same as a
    // string holding that word.
    if (text == nullptr)
        return "null";
    const std::u16string_view view = qorv::codegen::StringView(text);
    return qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
}

std::string NameOf(VexelEngine_GameObject_t* go)
{
    // The plain pointer test runs first; the engine comparison then catches an object that the
    // engine counts as null although the pointer to it is still set.
    if (go == nullptr || IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(go)))
        return "null";
    return Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr));
}

VexelEngine_GameObject_t* Own(Recorder* self)
{
    return VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
}

// Builds the same entry as Write, for handlers that are given a game object and have no recorder.
// With "A.OnPress(true)" in the log, a Heard on B makes it "A.OnPress(true) B.Heard": the space
// goes in only when the log already has text, and an empty argument leaves out the parentheses.
void WriteFor(VexelEngine_GameObject_t* go, const char* message, const std::string& argument)
{
    std::string& log = SkarrowTestsEvents::Log();
    if (!log.empty())
        log += ' ';
    log += NameOf(go) + "." + message;
    if (!argument.empty())
        log += "(" + argument + ")";
}

void Write(Recorder* self, const char* message, const std::string& argument)
{
    std::string& log = SkarrowTestsEvents::Log();
    if (!log.empty())
        log += ' ';
    log += NameOf(Own(self)) + "." + message;
    if (!argument.empty())
        log += "(" + argument + ")";
    // The entry is complete by now, so the name was read before the object is destroyed. With
    // destroyOn set to OnPress, a press on A logs A.OnPress(true) and then destroys A, while a
    // hover is just logged.
    if (self->destroyOn != nullptr && Utf8(self->destroyOn) == message)
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(Own(self)), nullptr);
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Number(float value)
{
    // %g keeps up to six significant digits and drops trailing zeros, so 2.0 becomes 2 and 0.25
    // stays 0.25. Its longest result for a float fits well within 32 characters.
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}
} // namespace

extern "C" void SkarrowTests_EventRecorder_OnHover(Recorder* self, bool state, const QorvMethod*)
{
    Write(self, "OnHover", Bool(state));
}

extern "C" void SkarrowTests_EventRecorder_OnPress(Recorder* self, bool state, const QorvMethod*)
{
    Write(self, "OnPress", Bool(state));
}

extern "C" void SkarrowTests_EventRecorder_OnSelect(Recorder* self, bool state, const QorvMethod*)
{
    Write(self, "OnSelect", Bool(state));
}

extern "C" void SkarrowTests_EventRecorder_OnClick(Recorder* self, const QorvMethod*)
{
    // The entry is written before the nested notification, so if that one is delivered while this
    // handler is still running, it shows up as a second OnClick entry after the first.
    Write(self, "OnClick", "");
    if (self->recurse)
        Skarrow_UICamera_Notify(Own(self), qorv::vm::String::New("OnClick"), nullptr, nullptr);
}

extern "C" void SkarrowTests_EventRecorder_OnDoubleClick(Recorder* self, const QorvMethod*)
{
    Write(self, "OnDoubleClick", "");
}

extern "C" void SkarrowTests_EventRecorder_OnLongPress(Recorder* self, const QorvMethod*)
{
    Write(self, "OnLongPress", "");
}

extern "C" void SkarrowTests_EventRecorder_OnDragStart(Recorder* self, const QorvMethod*)
{
    Write(self, "OnDragStart", "");
}

extern "C" void SkarrowTests_EventRecorder_OnDrag(Recorder* self, Vector2f delta, const QorvMethod*)
{
    // The two components share one pair of parentheses, so a delta of (3, -1.5) is logged as
    // OnDrag(3,-1.5).
    Write(self, "OnDrag", Number(delta.x) + "," + Number(delta.y));
}

extern "C" void SkarrowTests_EventRecorder_OnDragOver(Recorder* self, VexelEngine_GameObject_t* go, const QorvMethod*)
{
    // The argument is the other object of the drag, and it is logged as null when that object is
    // missing or already destroyed.
    Write(self, "OnDragOver", NameOf(go));
}

extern "C" void SkarrowTests_EventRecorder_OnDragOut(Recorder* self, VexelEngine_GameObject_t* go, const QorvMethod*)
{
    Write(self, "OnDragOut", NameOf(go));
}

extern "C" void SkarrowTests_EventRecorder_OnDragEnd(Recorder* self, const QorvMethod*)
{
    Write(self, "OnDragEnd", "");
}

extern "C" void SkarrowTests_EventRecorder_OnDrop(Recorder* self, VexelEngine_GameObject_t* go, const QorvMethod*)
{
    Write(self, "OnDrop", NameOf(go));
}

extern "C" void SkarrowTests_EventRecorder_OnScroll(Recorder* self, float delta, const QorvMethod*)
{
    Write(self, "OnScroll", Number(delta));
}

extern "C" void SkarrowTests_EventRecorder_OnKey(Recorder* self, int32_t key, const QorvMethod*)
{
    // Keys are logged as their integer value, not as a key name.
    Write(self, "OnKey", std::to_string(key));
}

extern "C" void SkarrowTests_EventRecorder_OnNavigate(Recorder* self, int32_t key, const QorvMethod*)
{
    Write(self, "OnNavigate", std::to_string(key));
}

extern "C" void SkarrowTests_EventRecorder_OnTooltip(Recorder* self, bool state, const QorvMethod*)
{
    Write(self, "OnTooltip", Bool(state));
}

extern "C" void SkarrowTests_EventRecorder_OnSubmit(Recorder* self, const QorvMethod*)
{
    Write(self, "OnSubmit", "");
}

namespace
{
// Reads the static current field at the moment of the call, so the result tells which trigger was
// set as running just then. The class is a parameter because the callers resolve it after their
// own method prologue.
std::string RunningTrigger(QorvClass* triggerClass)
{
    Skarrow_UIEventTrigger_t* current = Skarrow_UIEventTrigger_Statics(triggerClass)->current;
    return current == nullptr ? "null"
                              : NameOf(VexelEngine_Component_get_gameObject_Wrapper(
                                    reinterpret_cast<VexelEngine_Component_t*>(current), nullptr));
}
} // namespace

extern "C" void SkarrowTests_EventRecorder_Ran(Recorder* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EventRecorder_Ran);
    Write(self, "Ran", RunningTrigger(QORV_CLASS("Skarrow.UIEventTrigger")));
}

extern "C" void SkarrowTests_EventRecorder_Poke(Recorder* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EventRecorder_Poke);
    // Poke's own entry goes in before the message is sent, so entries caused by the poked object
    // come after it.
    Write(self, "Poke", RunningTrigger(QORV_CLASS("Skarrow.UIEventTrigger")));
    if (self->poke != nullptr)
        VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            self->poke, qorv::vm::String::New("OnClick"), nullptr, VexelEngine_SendMessageOptions_DontRequireReceiver,
            nullptr);
}

// Static in shape: the first argument is the game object itself, which is why HeardHandler binds
// it without a target.
extern "C" void SkarrowTests_EventRecorder_Heard(VexelEngine_GameObject_t* go, const QorvMethod*)
{
    WriteFor(go, "Heard", "");
}

extern "C" void SkarrowTests_EventRecorder_HeardDrag(VexelEngine_GameObject_t* go, Vector2f delta, const QorvMethod*)
{
    WriteFor(go, "HeardDrag", Number(delta.x) + "," + Number(delta.y));
}

extern "C" Skarrow_UIEventListener_VoidDelegate_t* SkarrowTests_EventRecorder_HeardHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EventRecorder_HeardHandler);
    auto* made = qorv::codegen::New<Skarrow_UIEventListener_VoidDelegate_t>(QORV_CLASS("Skarrow.UIEventListener/VoidDelegate"));
    // The constructor gets the method descriptor cast to an integer, not a code address. The null
    // before it is the delegate's target.
    Skarrow_UIEventListener_VoidDelegate_ctor(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.EventRecorder::Heard")), nullptr);
    return made;
}

extern "C" Skarrow_UIEventListener_VectorDelegate_t* SkarrowTests_EventRecorder_DragHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EventRecorder_DragHandler);
    auto* made =
        qorv::codegen::New<Skarrow_UIEventListener_VectorDelegate_t>(QORV_CLASS("Skarrow.UIEventListener/VectorDelegate"));
    Skarrow_UIEventListener_VectorDelegate_ctor(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.EventRecorder::HeardDrag")), nullptr);
    return made;
}

// Ignores the axis name, so while this hook is installed every axis reads the one static axisValue
// that the test has set.
extern "C" float SkarrowTests_EventRecorder_ReadAxis(QorvString*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EventRecorder_ReadAxis);
    return SkarrowTests_EventRecorder_Statics(QORV_CLASS("SkarrowTests.EventRecorder"))->axisValue;
}

extern "C" Skarrow_UICamera_GetAxisFunc_t* SkarrowTests_EventRecorder_AxisHook(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EventRecorder_AxisHook);
    auto* made = qorv::codegen::New<Skarrow_UICamera_GetAxisFunc_t>(QORV_CLASS("Skarrow.UICamera/GetAxisFunc"));
    Skarrow_UICamera_GetAxisFunc_ctor(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.EventRecorder::ReadAxis")), nullptr);
    return made;
}
