#pragma once
// The steps the rewarded-video manager's bodies share (VideoAdsManager.cpp, VideoAdsOrder.cpp): the
// provider contract's virtual calls, the candidate list, the age gate's ad block, the device tier
// and the calendar day of a date.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/VideoAdProvider.h"
#include "mscorlib/DateTime.h"

namespace SkarrowVideoAds
{
using ProviderList = System_Collections_Generic_List_1_Skarrow_VideoAdProvider_t;
using ProviderListOps = qorv::corlib::ListOps<ProviderList, Skarrow_VideoAdProvider_t*>;

inline std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

inline bool IsInitialized(Skarrow_VideoAdProvider_t* provider)
{
    return qorv::codegen::CallVirtual<bool>(provider, Skarrow_VideoAdProvider_get_IsInitialized_Slot);
}
inline bool AllowedWhenRestricted(Skarrow_VideoAdProvider_t* provider)
{
    return qorv::codegen::CallVirtual<bool>(provider, Skarrow_VideoAdProvider_get_AllowedWhenRestricted_Slot);
}
inline bool Initialize(Skarrow_VideoAdProvider_t* provider)
{
    return qorv::codegen::CallVirtual<bool>(provider, Skarrow_VideoAdProvider_Initialize_Slot);
}
inline bool Show(Skarrow_VideoAdProvider_t* provider)
{
    return qorv::codegen::CallVirtual<bool>(provider, Skarrow_VideoAdProvider_Show_Slot);
}
inline void CancelLoad(Skarrow_VideoAdProvider_t* provider)
{
    qorv::codegen::CallVirtual<void>(provider, Skarrow_VideoAdProvider_CancelLoad_Slot);
}
inline bool NeedsPreparation(Skarrow_VideoAdProvider_t* provider)
{
    return qorv::codegen::CallVirtual<bool>(provider, Skarrow_VideoAdProvider_get_NeedsPreparation_Slot);
}
inline void Prepare(Skarrow_VideoAdProvider_t* provider)
{
    qorv::codegen::CallVirtual<void>(provider, Skarrow_VideoAdProvider_Prepare_Slot);
}
inline void Load(Skarrow_VideoAdProvider_t* provider)
{
    qorv::codegen::CallVirtual<void>(provider, Skarrow_VideoAdProvider_Load_Slot);
}
inline QorvString* Name(Skarrow_VideoAdProvider_t* provider)
{
    return qorv::codegen::CallVirtual<QorvString*>(provider, Skarrow_VideoAdProvider_get_Name_Slot);
}
inline void SetName(Skarrow_VideoAdProvider_t* provider, QorvString* name)
{
    qorv::codegen::CallVirtual<void>(provider, Skarrow_VideoAdProvider_set_Name_Slot, name);
}
inline int32_t Priority(Skarrow_VideoAdProvider_t* provider)
{
    return qorv::codegen::CallVirtual<int32_t>(provider, Skarrow_VideoAdProvider_get_Priority_Slot);
}
inline int32_t Weight(Skarrow_VideoAdProvider_t* provider)
{
    return qorv::codegen::CallVirtual<int32_t>(provider, Skarrow_VideoAdProvider_get_Weight_Slot);
}

// The age gate keeps advertising off: it applies to the player, who has given no valid age.
inline bool AdsBlocked()
{
    return Skarrow_AgeRestriction_get_IsEnabled(nullptr) &&
           !Skarrow_AgeRestriction_HasValidBirthDate(nullptr);
}

// The device is of the oldest generations (performance level 0).
inline bool IsOldestDeviceTier()
{
    return qorv::codegen::NullCheck(Skarrow_DeviceInfo_get_Instance(nullptr))->performanceLevel == 0;
}

// The date's day number: its ticks (100 ns since 0001-01-01) in whole days.
inline int64_t CalendarDay(const System_DateTime_t& date)
{
    constexpr int64_t kTicksPerDay = 864000000000;
    return date.ticks / kTicksPerDay;
}
} // namespace SkarrowVideoAds
