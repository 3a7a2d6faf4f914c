// Skarrow.AdLocations and AdNetworkList (AdLocations.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AdLocation.h"
#include "Skarrow/AdLocations.h"
#include "Skarrow/AdNetworkList.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/DateTime.h"
#include "Skarrow/AdLocations.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using AdTextList = qorv::corlib::ListOps<System_Collections_Generic_List_1_String_t, QorvString*>;

namespace
{
// Place, interval between two interstitials (seconds), allowed by default.
struct AdLocationRow
{
    int32_t location;
    int32_t minSecondsBetweenAds;
    bool enabledByDefault;
};

constexpr int32_t kAdLocationCount = 3;
constexpr AdLocationRow kAdLocationRows[] = {{0, 0, false}, {1, 0, true}, {2, 300, false}};

constexpr const char* kAdScreenNames[] = {
    "MainMenu",   "EndOfRun", "FriendsList", "Store",       "Boards",
    "Characters", "Missions", "Settings",    "TierRewards", "DailyChallenge",
};

constexpr const char* kAdNetworkNames[] = {"InMobi", "Supersonic", "SocialAds", "Chartboost", "AdColony"};
} // namespace

namespace
{
// The table, made on first use with its rows; the other entries stay zero.
QorvArray* AdLocationTable(Skarrow_AdLocations_StaticFields* statics, QorvClass* recordClass)
{
    if (statics->table == nullptr)
    {
        QorvArray* table = qorv::codegen::NewArray(recordClass, kAdLocationCount);
        for (const AdLocationRow& row : kAdLocationRows)
        {
            Skarrow_AdLocation_t& record = ArrayElement<Skarrow_AdLocation_t>(table, row.location);
            record.location = row.location;
            record.lastShownAdTimeStamp = System_DateTime_t{};
            record.minSecondsBetweenAds = row.minSecondsBetweenAds;
            record.enabledByDefault = row.enabledByDefault;
        }
        statics->table = table;
    }
    return statics->table;
}

Skarrow_AdLocation_t& AdLocationAt(QorvArray* table, int32_t index)
{
    if (index < 0 || index >= ArrayLength(table))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetIndexOutOfRangeException());
    return ArrayElement<Skarrow_AdLocation_t>(table, index);
}
} // namespace

extern "C" Skarrow_AdLocation_t Skarrow_AdLocations_Get(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdLocations_Get);
    QorvArray* table = AdLocationTable(Skarrow_AdLocations_Statics(QORV_CLASS("Skarrow.AdLocations")),
                                       QORV_CLASS("Skarrow.AdLocation"));
    return AdLocationAt(table, index);
}

extern "C" Skarrow_AdLocation_t
Skarrow_AdLocations_MarkShown(Skarrow_AdLocation_t location, System_DateTime_t time, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdLocations_MarkShown);
    QorvArray* table = AdLocationTable(Skarrow_AdLocations_Statics(QORV_CLASS("Skarrow.AdLocations")),
                                       QORV_CLASS("Skarrow.AdLocation"));
    Skarrow_AdLocation_t& stored = AdLocationAt(table, location.location);
    stored.lastShownAdTimeStamp = time;
    return stored;
}

extern "C" System_Collections_Generic_List_1_String_t*
Skarrow_AdLocations_get_AdScreens(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdLocations_get_AdScreens);
    auto* statics = Skarrow_AdLocations_Statics(QORV_CLASS("Skarrow.AdLocations"));
    if (statics->adScreens == nullptr)
    {
        auto* screens = AdTextList::New(QORV_CLASS("System.Collections.Generic.List<System.String>"),
                                        int32_t(sizeof kAdScreenNames / sizeof kAdScreenNames[0]));
        for (const char* name : kAdScreenNames)
            AdTextList::Add(screens, qorv::codegen::NewString(name));
        statics->adScreens = screens;
    }
    return statics->adScreens;
}

extern "C" void Skarrow_AdLocations_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdLocations_ResetForTests);
    Skarrow_AdLocations_Statics(QORV_CLASS("Skarrow.AdLocations"))->table = nullptr;
}

extern "C" QorvArray* Skarrow_AdNetworkList_get_AllNetworks(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNetworkList_get_AllNetworks);
    auto* statics = Skarrow_AdNetworkList_Statics(QORV_CLASS("Skarrow.AdNetworkList"));
    if (statics->allNetworks == nullptr)
    {
        constexpr int32_t count = int32_t(sizeof kAdNetworkNames / sizeof kAdNetworkNames[0]);
        QorvArray* names = qorv::codegen::NewArray(QORV_CLASS("System.String"), count);
        for (int32_t i = 0; i < count; ++i)
            ArrayElement<QorvString*>(names, i) = qorv::codegen::NewString(kAdNetworkNames[i]);
        statics->allNetworks = names;
    }
    return statics->allNetworks;
}

extern "C" System_Collections_Generic_List_1_String_t*
Skarrow_AdNetworkList_GetForcedNetworks(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNetworkList_GetForcedNetworks);
    auto* statics = Skarrow_AdNetworkList_Statics(QORV_CLASS("Skarrow.AdNetworkList"));
    if (statics->forcedNetworks == nullptr)
        statics->forcedNetworks =
            AdTextList::New(QORV_CLASS("System.Collections.Generic.List<System.String>"), 5);
    System_Collections_Generic_List_1_String_t* forced = statics->forcedNetworks;
    AdTextList::Clear(forced);
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    if (!flags->forceAdNetworks)
        return forced;
    const bool switches[] = {flags->forceAdNetwork1, flags->forceAdNetwork2, flags->forceAdNetwork3,
                             flags->forceAdNetwork4, flags->forceAdNetwork5};
    QorvArray* names = Skarrow_AdNetworkList_get_AllNetworks(nullptr);
    // Each name once: the five names differ, so each switch adds at most its own.
    for (int32_t i = 0; i < 5 && i < ArrayLength(names); ++i)
        if (switches[i])
            AdTextList::Add(forced, ArrayElement<QorvString*>(names, i));
    return forced;
}
