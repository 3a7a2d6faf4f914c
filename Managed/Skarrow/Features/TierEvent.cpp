// Skarrow.TierEvent, the stand-in of the tiered event (TierEvent.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/TierEvent.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/TierEventReward.h"
#include "Skarrow/TierEventState.h"
#include "Skarrow/TierEventTier.h"
#include "Skarrow/TierEvent.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::NullCheck;

extern "C" void Skarrow_TierEventPlacement_ctor(Skarrow_TierEventPlacement_t* self, const QorvMethod*)
{
    NullCheck(self)->offset = Vector3f(0.0f, 0.0f, 0.0f);
    self->eulerAngles = Vector3f(0.0f, 0.0f, 0.0f);
    self->scale = Vector3f(1.0f, 1.0f, 1.0f);
}

extern "C" void Skarrow_TierEventReward_ctor(Skarrow_TierEventReward_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventReward_ctor);
    NullCheck(self)->kind = 0;
    auto* placement =
        qorv::codegen::New<Skarrow_TierEventPlacement_t>(QORV_CLASS("Skarrow.TierEventPlacement"));
    Skarrow_TierEventPlacement_ctor(placement, nullptr);
    self->placement = placement;
}

namespace
{
Skarrow_TierEventPlacement_t* NewTierPlacement(QorvClass* placementClass)
{
    auto* placement = qorv::codegen::New<Skarrow_TierEventPlacement_t>(placementClass);
    Skarrow_TierEventPlacement_ctor(placement, nullptr);
    return placement;
}
} // namespace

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
    QorvClass* rewardClass = QORV_CLASS("Skarrow.TierEventReward");
    for (int32_t i = 0; i < 4; ++i)
    {
        auto* tier = qorv::codegen::New<Skarrow_TierEventTier_t>(tierClass);
        tier->reward = qorv::codegen::New<Skarrow_TierEventReward_t>(rewardClass);
        Skarrow_TierEventReward_ctor(tier->reward, nullptr);
        ArrayElement<Skarrow_TierEventTier_t*>(statics->tiers, i) = tier;
    }
    statics->currentTier = 0;
    statics->fourTiers = false;
    QorvClass* placementClass = QORV_CLASS("Skarrow.TierEventPlacement");
    statics->badgePlacement = NewTierPlacement(placementClass);
    statics->backdropPlacement = NewTierPlacement(placementClass);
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

extern "C" Skarrow_TierEventPlacement_t* Skarrow_TierEvent_get_BadgePlacement(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_BadgePlacement);
    return Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->badgePlacement;
}

extern "C" Skarrow_TierEventPlacement_t* Skarrow_TierEvent_get_BackdropPlacement(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEvent_get_BackdropPlacement);
    return Skarrow_TierEvent_Statics(QORV_CLASS("Skarrow.TierEvent"))->backdropPlacement;
}
