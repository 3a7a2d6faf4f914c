#pragma once
// The debug information screen's shared pieces (DebugInfoScreen.cpp and DebugInfoValues.cpp): its
// fixed texts, the values of the row catalogue and the map of each tab's row definitions.
#include <cstdint>
#include <type_traits>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/DebugInfoScreen.h"
#include "Skarrow/GenericInstances.h"

namespace SkarrowDebugInfo
{
constexpr const char* kReportSeparator = ": ";
constexpr const char* kFallback = "n/a";
constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";
constexpr const char* kAdvertisingIdPending = "requested";
constexpr const char* kAdvertisingIdTrackingOff = "tracking off";
constexpr const char* kAdvertisingIdUnsupported = "not supported";
constexpr const char* kUnknownRowKindMessage = "DebugInfoDataSource: a row of unknown kind ";

// The values a provider reads (DebugInfoValue.which). Values from kAdvertisingId on to
// kFirstShared - 1 are the screen's own; the rest are shared by every screen.
enum Value : int32_t
{
    kFixedText = 0,
    kAdvertisingId,
    kFirstShared,
    kAppIdentifier = kFirstShared,
    kAppVersion,
    kInstallMode,
    kSystemLanguage,
    kLocalTime,
    kTimeZone,
    kScreenSize,
    kScreenDpi,
    kDeviceGeneration,
    kHighResolution,
    kGpuScore,
    kDeviceType,
    kUserId,
    kFirstStartup,
    kDailyWordDate,
    kWeeklyDeadline,
    kDailyWord,
    kCoins,
    kKeys,
    kTutorialCompleted,
    kCounter33,
    kSessionNumber,
    kPerformanceScore,
    kHighscore,
    kMissionLevel,
    kPurchaseCount,
    kUnsubmittedScores,
    kPlayerLevel,
    kSystemMemory,
    kMemoryInUse,
    kGameMemory,
    kPlatformMemory1,
    kPlatformMemory2,
    kTotalDisk,
    kUsedDisk,
    kTotalExternal,
    kUsedExternal,
    kBattery,
    kRestoreCount,
    kUnlockPurchaseCount,
    kBackendValueA,
    kBackendValueB,
    kUpgradeLevelTotal,
    kDebugSwitch,
    kBackKey,
    kDebugText,
    kOnlineEnvironment,
    kOnlineText,
    kOnlineFloatA,
    kOnlineFloatB,
    kOnlineBool,
    kExternal,
    kBirthKnown,
    kRestricted,
    kBirthDate,
    kFacebookUser,
    kGameCenterPlayer,
    kInterstitial,
    kVideoProvider,
    kOtherVideoProvider,
    kAndroidApiLevel,
    kIosGeneration,
    kDebugStep,
    kWindowsStore,
    kOsVersion,
    kAndroidTextA,
    kAndroidTextB,
    kDebugValue1,
    kDebugValue2,
    kDebugValue3,
    kDebugValue4,
    kValueCount
};

using DefinitionMap = std::remove_pointer_t<decltype(Skarrow_DebugInfoScreen_t::rowDefinitions)>;
using DefinitionList = System_Collections_Generic_List_1_Skarrow_DebugInfoRowDefinition_t;

// A new empty map of the screen class's rowDefinitions field.
DefinitionMap* NewDefinitionMap(QorvClass* screenClass);
// The tab's definitions; null for a tab the map lacks.
DefinitionList* TabDefinitions(Skarrow_DebugInfoScreen_t* screen, int32_t tab);
} // namespace SkarrowDebugInfo
