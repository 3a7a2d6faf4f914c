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
#include "SkarrowTests/EventRecorder.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/EventRecorders.usages.h"

using Recorder = SkarrowTests_EventRecorder_t;

namespace SkarrowTestsEvents
{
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
    if (text == nullptr)
        return "null";
    const std::u16string_view view = qorv::codegen::StringView(text);
    return qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
}

std::string NameOf(VexelEngine_GameObject_t* go)
{
    if (go == nullptr || IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(go)))
        return "null";
    return Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr));
}

VexelEngine_GameObject_t* Own(Recorder* self)
{
    return VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
}

void Write(Recorder* self, const char* message, const std::string& argument)
{
    std::string& log = SkarrowTestsEvents::Log();
    if (!log.empty())
        log += ' ';
    log += NameOf(Own(self)) + "." + message;
    if (!argument.empty())
        log += "(" + argument + ")";
    if (self->destroyOn != nullptr && Utf8(self->destroyOn) == message)
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(Own(self)), nullptr);
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Number(float value)
{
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
    Write(self, "OnDrag", Number(delta.x) + "," + Number(delta.y));
}

extern "C" void SkarrowTests_EventRecorder_OnDragOver(Recorder* self, VexelEngine_GameObject_t* go, const QorvMethod*)
{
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
