// Skarrow.IconSlot, TwoStateToggle and ScreenEventHelper (MenuListWidgets.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Skarrow/IconSlot.h"
#include "Skarrow/ScreenEventHelper.h"
#include "Skarrow/TwoStateToggle.h"
#include "Skarrow/UISprite.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/MenuListWidgets.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
// The escape key's code, which the platform also reports for a back button.
constexpr int32_t kBackKeyCode = 27;
} // namespace

// --- IconSlot ----------------------------------------------------------------------------------------

extern "C" void Skarrow_IconSlot_Set(Skarrow_IconSlot_t* self, QorvString* frameSprite, QorvString* iconSprite,
                                     bool optionalShown, bool shown, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_IconSlot_Set);
    NullCheck(self);
    VexelEngine_Transform_set_localRotation(SkarrowUI::TransformOf(self->icon), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
                                            nullptr);
    Skarrow_UISprite_set_spriteName(self->icon, iconSprite, nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(NullCheck(self->root), shown, nullptr);
    Skarrow_UISprite_set_spriteName(NullCheck(self->frame), frameSprite, nullptr);
    if (Alive(self->optional))
        VexelEngine_GameObject_SetActive_Wrapper(self->optional, optionalShown, nullptr);
}

// --- TwoStateToggle ----------------------------------------------------------------------------------

extern "C" void Skarrow_TwoStateToggle_SetState(Skarrow_TwoStateToggle_t* self, bool on, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TwoStateToggle_SetState);
    NullCheck(self);
    VexelEngine_GameObject_SetActive_Wrapper(NullCheck(self->offObject), !on, nullptr);
    VexelEngine_GameObject_SetActive_Wrapper(NullCheck(self->onObject), on, nullptr);
}

// --- ScreenEventHelper -------------------------------------------------------------------------------

extern "C" void Skarrow_ScreenEventHelper_ctor(Skarrow_ScreenEventHelper_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenEventHelper_ctor);
    NullCheck(self)->eventName = QORV_STRING("");
    self->detail = QORV_STRING("");
}

extern "C" void Skarrow_ScreenEventHelper_ApplyEventName(Skarrow_ScreenEventHelper_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenEventHelper_ApplyEventName);
    NullCheck(self);
    switch (self->kind)
    {
    case 0: self->eventName = QORV_STRING("screen_menu"); break;
    case 1: self->eventName = QORV_STRING("screen_shop"); break;
    case 2: self->eventName = QORV_STRING("screen_characters"); break;
    case 3: self->eventName = QORV_STRING("screen_boards"); break;
    case 4: self->eventName = QORV_STRING("screen_missions"); break;
    case 5: self->eventName = QORV_STRING("screen_events"); break;
    case 6: self->eventName = QORV_STRING("screen_friends"); break;
    case 7: self->eventName = QORV_STRING("screen_settings"); break;
    default: break;
    }
}

extern "C" bool Skarrow_ScreenEventHelper_IsBackKeyPressed(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenEventHelper_IsBackKeyPressed);
    return VexelEngine_Input_GetKeyDown_VexelEngine_KeyCode(kBackKeyCode, nullptr);
}
