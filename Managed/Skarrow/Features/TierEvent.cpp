// Skarrow.TierEvent, the stand-in of the tiered event (TierEvent.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/TierEvent.h"
#include "Skarrow/TierEventState.h"
#include "Skarrow/TierEventTier.h"
#include "Skarrow/TierEvent.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::NullCheck;

extern "C" void Skarrow_TierEvent_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_cctor);
    Skarrow_TierEvent_Reset(nullptr);
}

extern "C" void Skarrow_TierEvent_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_Reset);
    auto* statics = Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"));
    QorvClass* tierClass = QORV_CLASS("Skarrow.TierEventTier");
    statics->tiers = qorv::codegen::NewArray(tierClass, 4);
    for (int32_t i = 0; i < 4; ++i)
        ArrayElement<Skarrow_TierEventTier_t*>(statics->tiers, i) = qorv::codegen::New<Skarrow_TierEventTier_t>(tierClass);
    statics->currentTier = 0;
    statics->fourTiers = false;
}

extern "C" void Skarrow_TierEvent_Refresh(const QorvMethod*)
{
}

extern "C" Skarrow_TierEventTier_t* Skarrow_TierEvent_GetTier(int32_t number, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_GetTier);
    auto* statics = Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"));
    if (number < 1 || number > 4 || statics->tiers == nullptr)
        return nullptr;
    return ArrayElement<Skarrow_TierEventTier_t*>(statics->tiers, number - 1);
}

extern "C" int32_t Skarrow_TierEvent_get_CurrentTier(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_CurrentTier);
    return Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->currentTier;
}

extern "C" void Skarrow_TierEvent_set_CurrentTier(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_set_CurrentTier);
    Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->currentTier = value;
}

extern "C" bool Skarrow_TierEvent_get_FourTiers(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_FourTiers);
    return Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->fourTiers;
}

extern "C" void Skarrow_TierEvent_set_FourTiers(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_set_FourTiers);
    Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->fourTiers = value;
}

extern "C" bool Skarrow_TierEvent_get_HasProgressToShow(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_HasProgressToShow);
    for (int32_t number = 1; number <= 4; ++number)
        if (Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(number, nullptr))
            if (tier->state == Skarrow_TierEventState_Running || tier->progress > 0)
                return true;
    return false;
}
