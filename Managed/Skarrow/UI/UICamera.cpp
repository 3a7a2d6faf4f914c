// Skarrow.UICamera's interaction state (UICamera.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/UICamera.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "Skarrow/UICamera.usages.h"

namespace
{
using Statics = Skarrow_UICamera_StaticFields;

bool AliveAndActive(VexelEngine_GameObject_t* go)
{
    return SkarrowUI::Alive(go) && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(go, nullptr);
}
} // namespace

extern "C" void Skarrow_UICamera_MouseOrTouch_ctor(Skarrow_UICamera_MouseOrTouch_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->clickNotification = Skarrow_UICamera_ClickNotification_Always;
    self->touchBegan = true;
}

extern "C" void Skarrow_UICamera_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_cctor);
    Statics* statics = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    statics->currentTouchID = -100;
    statics->currentKey = 48;
}

extern "C" void Skarrow_UICamera_ctor(Skarrow_UICamera_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" int32_t Skarrow_UICamera_get_currentScheme(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_get_currentScheme);
    const int32_t key = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->currentKey;
    if (key == 0)
        return Skarrow_UICamera_ControlScheme_Touch;
    return key < 330 ? Skarrow_UICamera_ControlScheme_Mouse : Skarrow_UICamera_ControlScheme_Controller;
}

extern "C" void Skarrow_UICamera_set_currentScheme(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_set_currentScheme);
    Statics* statics = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    switch (value)
    {
        case Skarrow_UICamera_ControlScheme_Mouse: statics->currentKey = 323; break;
        case Skarrow_UICamera_ControlScheme_Touch: statics->currentKey = 0; break;
        case Skarrow_UICamera_ControlScheme_Controller: statics->currentKey = 330; break;
        default: statics->currentKey = 48; break;
    }
}

extern "C" VexelEngine_GameObject_t* Skarrow_UICamera_get_hoveredObject(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_get_hoveredObject);
    Statics* statics = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    if (statics->currentTouch != nullptr && statics->currentTouch->dragStarted)
        return statics->currentTouch->current;
    if (!AliveAndActive(statics->mHover))
        statics->mHover = nullptr;
    return statics->mHover;
}

extern "C" void Skarrow_UICamera_set_hoveredObject(VexelEngine_GameObject_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_set_hoveredObject);
    Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->mHover = value;
}

extern "C" VexelEngine_GameObject_t* Skarrow_UICamera_get_selectedObject(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_get_selectedObject);
    Statics* statics = Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"));
    if (!AliveAndActive(statics->mSelected))
        statics->mSelected = nullptr;
    return statics->mSelected;
}

extern "C" void Skarrow_UICamera_set_selectedObject(VexelEngine_GameObject_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_UICamera_set_selectedObject);
    Skarrow_UICamera_Statics(QORV_CLASS("Skarrow.UICamera"))->mSelected = value;
}

extern "C" bool Skarrow_UICamera_IsHighlighted(VexelEngine_GameObject_t* go, const QorvMethod*)
{
    VexelEngine_GameObject_t* hovered = Skarrow_UICamera_get_hoveredObject(nullptr);
    if (!SkarrowUI::Alive(go))
        return !SkarrowUI::Alive(hovered);
    return hovered == go;
}
