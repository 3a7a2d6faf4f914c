#pragma once
// The fixed texts of the rewarded videos: the provider names of the online provider list, in the
// order of the manager's creation table, and the order in which the provider switches of
// DebugFlags are tested.
namespace SkarrowVideoAdTexts
{
constexpr const char* kAdColony = "AdColony";
constexpr const char* kFlurry = "Flurry";
constexpr const char* kVungle = "Vungle";
constexpr const char* kTapjoy = "Tapjoy";
constexpr const char* kInMobi = "InMobi";
constexpr const char* kChartboost = "Chartboost";
constexpr const char* kSupersonic = "Supersonic";
} // namespace SkarrowVideoAdTexts
