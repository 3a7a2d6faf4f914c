#pragma once
// What the badge bodies (Badges.decl) share: the BadgeId member names, texts, the tier map, the
// state text's common parts and the virtual calls of Badge. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"

struct Skarrow_Badge_t;
struct Skarrow_BadgeTier_t;
struct Skarrow_BadgeRequirement_t;
struct Skarrow_BadgeDefinition_t;

namespace SkarrowBadges
{
inline constexpr int32_t kBadgeCount = 27;
// The BadgeId member names by value (Badges.decl).
inline constexpr const char* kBadgeNames[kBadgeCount] = {
    "AllRounder",   "Collector",    "JetpackPilot", "CrewBuilder",  "HeadStarter", "DailyStreak",
    "BoardCollector", "Sharer",     "SecondChance", "Stylist",      "CoinDodger",  "MissionRush",
    "ScoreBooster", "BoardRider",   "ExactChange",  "CharacterFan", "BoardFan",    "BadgeHunter",
    "VideoWatcher", "GroundRunner", "EventGoer",    "BoxOpener",    "EventRegular", "RewardDoubler",
    "Fanatic",      "OutfitFan",    "LaneKeeper"};
// The number of BadgeTierKey values: the end of every walk over tiers.
inline constexpr int32_t kTierKeyCount = 4;

// The name of a badge id; "" outside the table.
std::u16string BadgeName(int32_t id);
// The id of a name in any letter case; -1 when no member has it.
int32_t BadgeIdOf(std::u16string_view name);

QorvString* NewText(std::u16string_view text);
std::u16string_view View(QorvString* text);
std::u16string Decimal(int64_t value);
// A whole 32-bit decimal (white space around allowed).
bool ReadInt(std::u16string_view text, int32_t& value);
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator);

// The definition's tier of the key, or null.
Skarrow_BadgeTier_t* FindTier(Skarrow_BadgeDefinition_t* definition, int32_t key);
int32_t BadgeIdOf(Skarrow_Badge_t* badge);

// Parts 1 to 5: "current,status,goal,goal status,date" (the invariant general date form).
std::u16string CommonStateText(Skarrow_Badge_t* badge);
// Reads parts 1 to 5 of the split text; an unreadable date gives the minimum date. False, with
// nothing stored, when one of the four numbers is no decimal.
bool ReadCommonParts(Skarrow_Badge_t* badge, const std::vector<std::u16string_view>& parts);
// GameLog.Error of the message, followed by the detail when given.
void LogBadgeError(std::u16string_view message, std::u16string_view detail = {});

// The virtual operations of Badge.
bool IsRequirementMet(Skarrow_Badge_t* badge, Skarrow_BadgeRequirement_t* requirement);
int32_t RequirementProgress(Skarrow_Badge_t* badge, Skarrow_BadgeRequirement_t* requirement);
void OnGoalStarted(Skarrow_Badge_t* badge);
void OnGoalReached(Skarrow_Badge_t* badge);
void OnGoalTierChanged(Skarrow_Badge_t* badge);
QorvString* StateText(Skarrow_Badge_t* badge);
void ParseStateText(Skarrow_Badge_t* badge, QorvString* text);
} // namespace SkarrowBadges
