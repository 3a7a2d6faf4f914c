// VexelEngine.Event (GUI.decl): the script view of one native GUI input event: the handle's life
// (Init on construction, Cleanup in the finalizer), the master event that the engine's GUI passes
// reuse, Use, and equality, hash and text by type, modifiers, key code and position.
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/GUIText.h"
#include "VexelEngine/Event.h"
#include "VexelEngine/GUIEvent.usages.h"
#include "VexelEngine/EventType.h"

using qorv::codegen::CallMethod;
using vexel::gui::EventTypeName;

namespace
{
// Equality leaves this modifier bit out.
constexpr int32_t kIgnoredModifier = 32;
constexpr float kVectorEpsilonSquared = 9.99999944e-11f;

bool IsKey(int32_t type)
{
    return type == VexelEngine_EventType_KeyDown || type == VexelEngine_EventType_KeyUp;
}

bool IsMouse(int32_t type)
{
    return type >= VexelEngine_EventType_MouseDown && type <= VexelEngine_EventType_MouseDrag;
}

} // namespace

extern "C" void VexelEngine_Event_ctor(VexelEngine_Event_t* self, int32_t displayIndex,
                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_ctor);
    CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    VexelEngine_Event_Init_Wrapper(self, displayIndex, QORV_METHOD("VexelEngine.Event::Init"));
}

// The base finalizer runs also when Cleanup raises.
extern "C" void VexelEngine_Event_Finalize(VexelEngine_Event_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_Finalize);
    try
    {
        VexelEngine_Event_Cleanup_Wrapper(self, QORV_METHOD("VexelEngine.Event::Cleanup"));
    }
    catch (...)
    {
        CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
        throw;
    }
    CallMethod<void>(QORV_METHOD("System.Object::Finalize"), self);
}

extern "C" Vector2f VexelEngine_Event_get_mousePosition(VexelEngine_Event_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_get_mousePosition);
    Vector2f value(0.0f, 0.0f);
    VexelEngine_Event_Internal_GetMousePosition_Wrapper(
        self, &value, QORV_METHOD("VexelEngine.Event::Internal_GetMousePosition"));
    return value;
}

extern "C" Vector2f VexelEngine_Event_get_delta(VexelEngine_Event_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_get_delta);
    Vector2f value(0.0f, 0.0f);
    VexelEngine_Event_Internal_GetMouseDelta_Wrapper(
        self, &value, QORV_METHOD("VexelEngine.Event::Internal_GetMouseDelta"));
    return value;
}

extern "C" bool VexelEngine_Event_get_isKey(VexelEngine_Event_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_get_isKey);
    return IsKey(VexelEngine_Event_get_type_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_type")));
}

extern "C" bool VexelEngine_Event_get_isMouse(VexelEngine_Event_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_get_isMouse);
    return IsMouse(VexelEngine_Event_get_type_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_type")));
}

extern "C" void VexelEngine_Event_Use(VexelEngine_Event_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_Use);
    const int32_t type = VexelEngine_Event_get_type_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_type"));
    if (type == VexelEngine_EventType_Repaint || type == VexelEngine_EventType_Layout)
    {
        const std::string text =
            std::string("Event.Use() should not be called for events of type ") + EventTypeName(type);
        CallMethod<void>(QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)"),
                         qorv::codegen::NewString(text.c_str()));
    }
    VexelEngine_Event_Internal_Use_Wrapper(self, QORV_METHOD("VexelEngine.Event::Internal_Use"));
}

extern "C" VexelEngine_Event_t* VexelEngine_Event_get_current(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_get_current);
    return VexelEngine_Event_Statics(QORV_CLASS("VexelEngine.Event"))->s_Current;
}

extern "C" void VexelEngine_Event_Internal_MakeMasterEventCurrent(int32_t displayIndex,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_Internal_MakeMasterEventCurrent);
    QorvClass* klass = QORV_CLASS("VexelEngine.Event");
    VexelEngine_Event_StaticFields* statics = VexelEngine_Event_Statics(klass);
    if (statics->s_MasterEvent == nullptr)
    {
        VexelEngine_Event_t* event = qorv::codegen::New<VexelEngine_Event_t>(klass);
        VexelEngine_Event_ctor(event, displayIndex, QORV_METHOD("VexelEngine.Event::.ctor"));
        statics->s_MasterEvent = event;
    }
    VexelEngine_Event_t* master = statics->s_MasterEvent;
    VexelEngine_Event_set_displayIndex_Wrapper(master, displayIndex,
                                               QORV_METHOD("VexelEngine.Event::set_displayIndex"));
    statics->s_Current = master;
    VexelEngine_Event_Internal_SetNativeEvent_Wrapper(
        master->m_Ptr, QORV_METHOD("VexelEngine.Event::Internal_SetNativeEvent"));
}

extern "C" bool VexelEngine_Event_Equals(VexelEngine_Event_t* self, QorvObject* obj, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_Equals);
    if (obj == nullptr)
        return false;
    if (obj == &self->object)
        return true;
    if (obj->klass != self->object.klass)
        return false;
    VexelEngine_Event_t* other = reinterpret_cast<VexelEngine_Event_t*>(obj);
    const QorvMethod* getType = QORV_METHOD("VexelEngine.Event::get_type");
    const QorvMethod* getModifiers = QORV_METHOD("VexelEngine.Event::get_modifiers");
    const int32_t type = VexelEngine_Event_get_type_Wrapper(self, getType);
    if (type != VexelEngine_Event_get_type_Wrapper(other, getType))
        return false;
    const int32_t modifiers = VexelEngine_Event_get_modifiers_Wrapper(self, getModifiers) & ~kIgnoredModifier;
    if (modifiers != (VexelEngine_Event_get_modifiers_Wrapper(other, getModifiers) & ~kIgnoredModifier))
        return false;
    if (IsKey(type))
    {
        const QorvMethod* getKeyCode = QORV_METHOD("VexelEngine.Event::get_keyCode");
        return VexelEngine_Event_get_keyCode_Wrapper(self, getKeyCode) ==
               VexelEngine_Event_get_keyCode_Wrapper(other, getKeyCode);
    }
    if (IsMouse(type))
    {
        const QorvMethod* getPosition = QORV_METHOD("VexelEngine.Event::get_mousePosition");
        const Vector2f a = VexelEngine_Event_get_mousePosition(self, getPosition);
        const Vector2f b = VexelEngine_Event_get_mousePosition(other, getPosition);
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return dx * dx + dy * dy < kVectorEpsilonSquared;
    }
    return false;
}

extern "C" int32_t VexelEngine_Event_GetHashCode(VexelEngine_Event_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_GetHashCode);
    const int32_t type = VexelEngine_Event_get_type_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_type"));
    int32_t hash = 1;
    if (IsKey(type))
        hash = int32_t(uint16_t(
            VexelEngine_Event_get_keyCode_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_keyCode"))));
    if (IsMouse(type))
    {
        Vector2f position =
            VexelEngine_Event_get_mousePosition(self, QORV_METHOD("VexelEngine.Event::get_mousePosition"));
        hash = CallMethod<int32_t>(QORV_METHOD("VexelEngine.Vector2::GetHashCode"), &position);
    }
    const int32_t modifiers =
        VexelEngine_Event_get_modifiers_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_modifiers"));
    return int32_t(uint32_t(hash) * 37u) | modifiers;
}

extern "C" QorvString* VexelEngine_Event_ToString(VexelEngine_Event_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Event_ToString);
    const int32_t type = VexelEngine_Event_get_type_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_type"));
    const int32_t modifiers =
        VexelEngine_Event_get_modifiers_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_modifiers"));
    char text[256];
    if (IsKey(type))
    {
        const int32_t keyCode =
            VexelEngine_Event_get_keyCode_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_keyCode"));
        const uint16_t character =
            VexelEngine_Event_get_character_Wrapper(self, QORV_METHOD("VexelEngine.Event::get_character"));
        if (character != 0)
            std::snprintf(text, sizeof(text), "Event:%s   Character:\\0%o   Modifiers:%d   KeyCode:%d",
                          EventTypeName(type), unsigned(character), modifiers, keyCode);
        else
            std::snprintf(text, sizeof(text), "Event:%s   Modifiers:%d   KeyCode:%d", EventTypeName(type),
                          modifiers, keyCode);
        return qorv::codegen::NewString(text);
    }
    if (IsMouse(type))
    {
        const Vector2f p =
            VexelEngine_Event_get_mousePosition(self, QORV_METHOD("VexelEngine.Event::get_mousePosition"));
        std::snprintf(text, sizeof(text), "Event: %s   Position: (%.1f, %.1f) Modifiers: %d",
                      EventTypeName(type), p.x, p.y, modifiers);
        return qorv::codegen::NewString(text);
    }
    if (type == VexelEngine_EventType_ValidateCommand || type == VexelEngine_EventType_ExecuteCommand)
    {
        QorvString* name = VexelEngine_Event_get_commandName_Wrapper(
            self, QORV_METHOD("VexelEngine.Event::get_commandName"));
        const std::string command = vexel::gui::Utf8Of(name);
        std::snprintf(text, sizeof(text), "Event: %s  \"%s\"", EventTypeName(type), command.c_str());
        return qorv::codegen::NewString(text);
    }
    return qorv::codegen::NewString(EventTypeName(type));
}
