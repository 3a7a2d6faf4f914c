#pragma once
// The mission types whose open text takes a second value of its own on the missions and pause
// screens: type 39 the run's seconds while the in-run screen is on top, type 80 the per-run pickup
// kinds still to collect (MissionsScreen.CountOpenRunItems).
#include <cstdint>

namespace SkarrowMissionTexts
{
inline constexpr int32_t kRunTimeMissionType = 39;
inline constexpr int32_t kRunItemsMissionType = 80;
} // namespace SkarrowMissionTexts
