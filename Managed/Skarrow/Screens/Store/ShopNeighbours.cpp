// The shop list's stand-ins (ShopNeighbours.decl): HeaderBar, SectionHeader, PriceBadge and
// ShopNeighbours.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/HeaderBar.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/PriceBadge.h"
#include "Skarrow/SectionHeader.h"
#include "Skarrow/ShopNeighbours.h"
#include "Skarrow/ShopScreen.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/ShopNeighbours.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

extern "C" void Skarrow_HeaderBar_ctor(Skarrow_HeaderBar_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Counts the calls and does nothing else; no widget is touched.
extern "C" void Skarrow_HeaderBar_Refresh(Skarrow_HeaderBar_t* self, const QorvMethod*)
{
    ++NullCheck(self)->refreshes;
}

extern "C" void Skarrow_SectionHeader_ctor(Skarrow_SectionHeader_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Sets the text and colour, then moves the marker. Label and marker are independent, so either may
// be missing.
extern "C" void Skarrow_SectionHeader_Show(Skarrow_SectionHeader_t* self, QorvString* text, ColorRGBAf colour,
                                           float markerShift, const QorvMethod*)
{
    NullCheck(self);
    if (Alive(self->label))
    {
        Skarrow_UILabel_set_text(self->label, text, nullptr);
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->label), colour, nullptr);
    }
    if (Alive(self->marker))
    {
        Vector3f at = VexelEngine_Transform_get_localPosition(self->marker, nullptr);
        // The shift is relative to the marker's present position and adds up over calls: from x 5,
        // two calls with 10 end at 25.
        at.x += markerShift;
        VexelEngine_Transform_set_localPosition(self->marker, at, nullptr);
    }
}

// Just stores the value; nothing is moved here.
extern "C" void Skarrow_SectionHeader_SetOffset(Skarrow_SectionHeader_t* self, float value, const QorvMethod*)
{
    NullCheck(self)->offset = value;
}

extern "C" bool Skarrow_SectionHeader_IsPinned(Skarrow_SectionHeader_t* self, const QorvMethod*)
{
    return NullCheck(self)->pinned;
}

extern "C" void Skarrow_PriceBadge_ctor(Skarrow_PriceBadge_t* self, const QorvMethod*)
{
    NullCheck(self);
}

// Returns the event to show, or null when there is none.
extern "C" QorvObject* Skarrow_ShopNeighbours_GetActiveEvent(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopNeighbours_GetActiveEvent);
    auto* statics = Skarrow_ShopNeighbours_Statics(QORV_CLASS("Skarrow.ShopNeighbours"));
    // An event held in the static field takes precedence, and the manager is not asked while one
    // is set.
    if (statics->activeEvent != nullptr)
        return statics->activeEvent;
    Skarrow_TimedEventManager_t* manager = Skarrow_TimedEventManager_get_Instance(nullptr);
    return manager != nullptr
               ? Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(manager, 0, nullptr)
               : nullptr;
}

// The state comes from one static field and does not depend on which event is passed; the argument
// matters only for being null, which gives 0.
extern "C" int32_t Skarrow_ShopNeighbours_GetEventState(QorvObject* timedEvent, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopNeighbours_GetEventState);
    return timedEvent != nullptr
               ? Skarrow_ShopNeighbours_Statics(QORV_CLASS("Skarrow.ShopNeighbours"))->EventState
               : 0;
}

// Returns the static fields to their neutral values.
extern "C" void Skarrow_ShopNeighbours_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ShopNeighbours_Reset);
    auto* statics = Skarrow_ShopNeighbours_Statics(QORV_CLASS("Skarrow.ShopNeighbours"));
    statics->ShopVariant = 0;
    statics->EventState = 0;
    // With the field null, GetActiveEvent goes back to asking the manager, so an event can still
    // be returned after a reset. Its state then reads 0 until EventState is written again.
    statics->activeEvent = nullptr;
}
