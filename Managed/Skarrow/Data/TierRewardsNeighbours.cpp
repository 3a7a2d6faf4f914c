// Skarrow.TierRecord and the stand-in Skarrow.TierRewardsNeighbours (TierRewardsNeighbours.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/TierRecord.h"
#include "Skarrow/TierRewardsNeighbours.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/TierRewardsNeighbours.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowTierRewards
{
constexpr int32_t kTierCount = 5;
const char* const kKeys[kTierCount] = {"tier_1", "tier_2", "tier_3", "tier_4", "tier_5"};


void Notify(System_Action_t*& list)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(list));
}
} // namespace SkarrowTierRewards

using namespace SkarrowTierRewards;

extern "C" void Skarrow_TierRecord_ctor(Skarrow_TierRecord_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" int32_t Skarrow_TierRecord_AmountOf(Skarrow_TierRecord_t* self, int32_t category, const QorvMethod*)
{
    QorvArray* amounts = NullCheck(self)->amounts;
    if (amounts == nullptr || category < 0 || category >= qorv::codegen::ArrayLength(amounts))
        return 0;
    return qorv::codegen::ArrayElement<int32_t>(amounts, category);
}

extern "C" int32_t Skarrow_TierRewardsNeighbours_get_TierType(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_get_TierType);
    return Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tierTypeSet ? Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tierType : 5;
}

extern "C" void Skarrow_TierRewardsNeighbours_set_TierType(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_set_TierType);
    Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tierType = value;
    Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tierTypeSet = true;
}

extern "C" QorvString* Skarrow_TierRewardsNeighbours_KeyOf(int32_t tierNumber, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_KeyOf);
    if (tierNumber < 1 || tierNumber > kTierCount)
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(qorv::codegen::NewString(
                (std::string("TierRewardsNeighbours.KeyOf: no tier has the number ") + std::to_string(tierNumber))
                    .c_str())),
            nullptr, nullptr);
        return qorv::codegen::NewString("tier_none");
    }
    return qorv::codegen::NewString(kKeys[tierNumber - 1]);
}

extern "C" Skarrow_TierRecord_t* Skarrow_TierRewardsNeighbours_GetTier(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_GetTier);
    QorvArray* records = Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->records;
    if (key == nullptr || records == nullptr)
        return nullptr;
    for (int32_t i = 0; i < kTierCount; ++i)
        if (System_String_op_Equality(key, qorv::codegen::NewString(kKeys[i]), nullptr))
            return qorv::codegen::ArrayElement<Skarrow_TierRecord_t*>(records, i);
    return nullptr;
}

extern "C" void Skarrow_TierRewardsNeighbours_SetTier(int32_t tierNumber, Skarrow_TierRecord_t* record,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_SetTier);
    if (tierNumber < 1 || tierNumber > kTierCount)
        return;
    if (Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->records == nullptr)
        Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->records = qorv::codegen::NewArray(QORV_CLASS("Skarrow.TierRecord"), kTierCount);
    qorv::codegen::ArrayElement<Skarrow_TierRecord_t*>(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->records, tierNumber - 1) = record;
}

extern "C" void Skarrow_TierRewardsNeighbours_OpenTier(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_OpenTier);
    Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->lastOpened = key;
}

extern "C" QorvString* Skarrow_TierRewardsNeighbours_get_LastOpened(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_get_LastOpened);
    return Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->lastOpened;
}

extern "C" void Skarrow_TierRewardsNeighbours_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_Reset);
    auto* statics = Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"));
    statics->tierType = 0;
    statics->tierTypeSet = false;
    statics->records = nullptr;
    statics->lastOpened = nullptr;
    statics->tierChanged = nullptr;
    statics->tiersReloaded = nullptr;
    statics->descriptionChanged = nullptr;
}

extern "C" void Skarrow_TierRewardsNeighbours_RaiseTierChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_RaiseTierChanged);
    Notify(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tierChanged);
}

extern "C" void Skarrow_TierRewardsNeighbours_RaiseTiersReloaded(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_RaiseTiersReloaded);
    Notify(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tiersReloaded);
}

extern "C" void Skarrow_TierRewardsNeighbours_RaiseDescriptionChanged(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_RaiseDescriptionChanged);
    Notify(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->descriptionChanged);
}

extern "C" void Skarrow_TierRewardsNeighbours_add_TierChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_add_TierChanged);
    SkarrowEvents::Add(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tierChanged, value);
}

extern "C" void Skarrow_TierRewardsNeighbours_remove_TierChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_remove_TierChanged);
    SkarrowEvents::Remove(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tierChanged, value);
}

extern "C" void Skarrow_TierRewardsNeighbours_add_TiersReloaded(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_add_TiersReloaded);
    SkarrowEvents::Add(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tiersReloaded, value);
}

extern "C" void Skarrow_TierRewardsNeighbours_remove_TiersReloaded(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_remove_TiersReloaded);
    SkarrowEvents::Remove(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->tiersReloaded, value);
}

extern "C" void Skarrow_TierRewardsNeighbours_add_DescriptionChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_add_DescriptionChanged);
    SkarrowEvents::Add(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->descriptionChanged, value);
}

extern "C" void Skarrow_TierRewardsNeighbours_remove_DescriptionChanged(System_Action_t* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierRewardsNeighbours_remove_DescriptionChanged);
    SkarrowEvents::Remove(Skarrow_TierRewardsNeighbours_Statics(QORV_CLASS("Skarrow.TierRewardsNeighbours"))->descriptionChanged, value);
}
