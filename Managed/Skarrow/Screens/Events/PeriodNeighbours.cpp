// The period service stand-in (PeriodNeighbours.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/CompetitionPeriod.h"
#include "Skarrow/PeriodEntry.h"
#include "Skarrow/PeriodListener.h"
#include "Skarrow/PeriodService.h"
#include "Skarrow/PeriodView.h"
#include "mscorlib/EventArgs.h"
#include "mscorlib/Object.h"
#include "Skarrow/PeriodNeighbours.usages.h"

using qorv::codegen::NullCheck;

// Supplies the small period objects and the logic that runs on them: a tier worked out from a
// player's value, a listener made on first use and shared through a static field, and two counters
// that record how often a listener was notified and a view refreshed. Each constructor only runs
// the base object constructor, so no other field is given a value here. The shared listener stays
// in place until Discard clears the static, after which the next get_Instance makes another.
extern "C" void Skarrow_PeriodEntry_ctor(Skarrow_PeriodEntry_t* self, const QorvMethod*)
{
    System_Object_ctor(reinterpret_cast<QorvObject*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_CompetitionPeriod_ctor(Skarrow_CompetitionPeriod_t* self, const QorvMethod*)
{
    System_Object_ctor(reinterpret_cast<QorvObject*>(NullCheck(self)), nullptr);
}

// The tier is the number of thresholds at or below the player's value, so the array need not be
// sorted. With thresholds 100, 200 and 300, a value of 250 gives 2 and exactly 300 gives 3.
// Without an array the result is 0.
extern "C" int32_t Skarrow_CompetitionPeriod_GetTier(Skarrow_CompetitionPeriod_t* self, uint32_t playerValue,
                                                     const QorvMethod*)
{
    QorvArray* thresholds = NullCheck(self)->TierThresholds;
    int32_t tier = 0;
    for (int32_t i = 0; thresholds != nullptr && i < qorv::codegen::ArrayLength(thresholds); ++i)
        if (qorv::codegen::ArrayElement<uint32_t>(thresholds, i) <= playerValue)
            ++tier;
    return tier;
}

extern "C" void Skarrow_PeriodService_ctor(Skarrow_PeriodService_t* self, const QorvMethod*)
{
    System_Object_ctor(reinterpret_cast<QorvObject*>(NullCheck(self)), nullptr);
}

extern "C" void Skarrow_PeriodListener_ctor(Skarrow_PeriodListener_t* self, const QorvMethod*)
{
    System_Object_ctor(reinterpret_cast<QorvObject*>(NullCheck(self)), nullptr);
}

extern "C" Skarrow_PeriodListener_t* Skarrow_PeriodListener_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodListener_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.PeriodListener");
    auto* statics = Skarrow_PeriodListener_Statics(klass);
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_PeriodListener_t>(klass);
        Skarrow_PeriodListener_ctor(made, nullptr);
        // Stored only after the constructor has returned, so the static does not refer to a
        // listener whose constructor has yet to run.
        Skarrow_PeriodListener_Statics(klass)->instance = made;
    }
    return Skarrow_PeriodListener_Statics(klass)->instance;
}

extern "C" void Skarrow_PeriodListener_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PeriodListener_Discard);
    Skarrow_PeriodListener_Statics(QORV_CLASS("Skarrow.PeriodListener"))->instance = nullptr;
}

extern "C" void Skarrow_PeriodListener_OnPeriodChanged(Skarrow_PeriodListener_t* self, QorvObject*, System_EventArgs_t*,
                                                      const QorvMethod*)
{
    ++NullCheck(self)->Notifications;
}

extern "C" void Skarrow_PeriodView_Refresh(Skarrow_PeriodView_t* self, const QorvMethod*)
{
    ++NullCheck(self)->Refreshes;
}
