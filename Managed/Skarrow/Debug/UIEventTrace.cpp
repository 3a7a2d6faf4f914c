// Skarrow.UIEventTrace (UIEventTrace.decl): one log line per UI event message.
#include <cmath>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/UIEventTrace.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "Skarrow/UIEventTrace.usages.h"

namespace SkarrowUIEventTrace
{
using Trace = Skarrow_UIEventTrace_t;

// Gives the word null both for a null pointer and for an object the engine has already destroyed,
// whose managed part can still be referenced. The name is converted from UTF-16 to UTF-8 for the
// log line.
std::string NameOf(VexelEngine_GameObject_t* go)
{
    if (go == nullptr || IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(go)))
        return "null";
    QorvString* name = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr);
    if (name == nullptr)
        return "null";
    const std::u16string_view view = qorv::codegen::StringView(name);
    return qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
}

// The object is read before the line is written; a message never reaches a destroyed behaviour.
void Write(Trace* self, const char* message, const std::string& argument)
{
    if (self == nullptr || IsNullByEngineComparison(reinterpret_cast<const VexelEngine_Object_t*>(self)))
        return;
    VexelEngine_GameObject_t* own =
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr);
    // For a press on an object named Button in frame 120 the finished line reads: UIEvents: frame
    // 120 Button.OnPress(true).
    std::string line = "UIEvents: frame " + std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr)) + " " +
                       NameOf(own) + "." + message;
    // Empty text means no argument and drops the brackets, which is how OnClick and the other
    // plain messages are written. An object with an empty name drops them too.
    if (!argument.empty())
        line += "(" + argument + ")";
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())), nullptr);
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

std::string Whole(float value)
{
    char text[32];
    // std::round takes halves away from zero, so 2.5 gives 3, where the format alone would give 2
    // under the usual rounding mode. Adding 0.0 turns negative zero into zero: -0.3 is written as
    // 0 and not as -0. snprintf stops at the buffer's size, so a huge value is cut to 31
    // characters.
    std::snprintf(text, sizeof(text), "%.0f", double(std::round(value)) + 0.0);
    return text;
}
} // namespace SkarrowUIEventTrace

using SkarrowUIEventTrace::Bool;
using SkarrowUIEventTrace::NameOf;
using SkarrowUIEventTrace::Trace;
using SkarrowUIEventTrace::Whole;
using SkarrowUIEventTrace::Write;

// This and the handlers below only turn their argument into text; Write does the check for a
// destroyed behaviour, so none of them repeats it.
extern "C" void Skarrow_UIEventTrace_OnHover(Trace* self, bool state, const QorvMethod*)
{
    Write(self, "OnHover", Bool(state));
}

extern "C" void Skarrow_UIEventTrace_OnPress(Trace* self, bool state, const QorvMethod*)
{
    Write(self, "OnPress", Bool(state));
}

extern "C" void Skarrow_UIEventTrace_OnSelect(Trace* self, bool state, const QorvMethod*)
{
    Write(self, "OnSelect", Bool(state));
}

extern "C" void Skarrow_UIEventTrace_OnClick(Trace* self, const QorvMethod*)
{
    Write(self, "OnClick", "");
}

extern "C" void Skarrow_UIEventTrace_OnDoubleClick(Trace* self, const QorvMethod*)
{
    Write(self, "OnDoubleClick", "");
}

extern "C" void Skarrow_UIEventTrace_OnLongPress(Trace* self, const QorvMethod*)
{
    Write(self, "OnLongPress", "");
}

extern "C" void Skarrow_UIEventTrace_OnDragStart(Trace* self, const QorvMethod*)
{
    Write(self, "OnDragStart", "");
}

// Both parts are rounded on their own: a delta of (3.6, -0.2) is logged as OnDrag(4,0).
extern "C" void Skarrow_UIEventTrace_OnDrag(Trace* self, Vector2f delta, const QorvMethod*)
{
    Write(self, "OnDrag", Whole(delta.x) + "," + Whole(delta.y));
}

// The object in brackets is the one passed with the message, while the name before the dot is this
// behaviour's own object.
extern "C" void Skarrow_UIEventTrace_OnDragOver(Trace* self, VexelEngine_GameObject_t* go, const QorvMethod*)
{
    Write(self, "OnDragOver", NameOf(go));
}

extern "C" void Skarrow_UIEventTrace_OnDragOut(Trace* self, VexelEngine_GameObject_t* go, const QorvMethod*)
{
    Write(self, "OnDragOut", NameOf(go));
}

extern "C" void Skarrow_UIEventTrace_OnDragEnd(Trace* self, const QorvMethod*)
{
    Write(self, "OnDragEnd", "");
}

extern "C" void Skarrow_UIEventTrace_OnDrop(Trace* self, VexelEngine_GameObject_t* go, const QorvMethod*)
{
    Write(self, "OnDrop", NameOf(go));
}

// The delta is rounded like a drag, so a small step such as 0.1 is logged as 0 and its direction
// is lost.
extern "C" void Skarrow_UIEventTrace_OnScroll(Trace* self, float delta, const QorvMethod*)
{
    Write(self, "OnScroll", Whole(delta));
}

extern "C" void Skarrow_UIEventTrace_OnTooltip(Trace* self, bool state, const QorvMethod*)
{
    Write(self, "OnTooltip", Bool(state));
}
