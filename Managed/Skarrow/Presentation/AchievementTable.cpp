// Skarrow.AchievementTable (AchievementTable.decl).
#include <cstdint>
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AchievementGoal.h"
#include "Skarrow/AchievementTable.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/AchievementTable.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;

namespace
{
// One goal as the table lists it: the part of its identifier after the shared prefix, its kind and
// its target. Row order carries meaning, because the constructor copies row i to slot i of both
// arrays and the player's progress is read at that same index. Inserting or moving a row therefore
// shifts which progress slot later goals read.
struct AchievementTableRow
{
    const char* name;
    int32_t kind, target;
};
// The goal of kind 65 takes its target from the character table.
constexpr int32_t kAchievementTableCount = 41;
// The kind whose progress GetKind45Value reports. Its row is at index 10, counting from zero.
constexpr int32_t kAchievementShownKind = 45;
constexpr int32_t kCharacterGoalKind = 65;
// The key passed to the character catalog, not an index into this table.
constexpr int32_t kCharacterGoalCharacter = 4;
constexpr const char* kAchievementTablePrefix = "skarrow.achievement.";

// clang-format off
constexpr AchievementTableRow kAchievementTableRows[kAchievementTableCount] = {
    {"distance_runner", 1, 50000},   {"trail_blazer", 36, 2000},    {"high_flyer", 44, 400000},
    {"collector", 34, 100},          {"completionist", 50, 100},    {"alphabet", 21, 26},
    {"quarter_century", 24, 25},     {"tenfold", 37, 10},           {"ten_rides", 27, 10},
    {"fifty_jumps", 43, 50},         {"forty_flights", 45, 40},     {"twenty_grinds", 46, 20},
    {"five_boards", 18, 5},          {"six_outfits", 23, 6},        {"six_friends", 20, 6},
    {"six_upgrades", 48, 6},         {"twenty_nine_days", 49, 29},  {"twenty_events", 51, 20},
    {"ten_tiers", 52, 10},           {"coin_hoard", 47, 30000},     {"fifteen_words", 35, 15},
    {"first_event", 54, 1},          {"first_tier", 55, 1},         {"first_letter", 56, 1},
    {"first_word", 57, 1},           {"first_board", 58, 1},        {"ten_sets", 59, 10},
    {"eight_flags", 53, 8},          {"first_pogo", 60, 1},         {"first_jetpack", 61, 1},
    {"first_magnet", 62, 1},         {"first_doubler", 63, 1},      {"first_sneakers", 64, 1},
    {"social_login", 70, 1},         {"fifteen_streak", 74, 15},    {"three_crews", 73, 3},
    {"two_missions", 72, 2},         {"score_chaser", 79, 200000},  {"six_mystery", 67, 6},
    {"big_prize", 71, 1},            {"character_unlock", kCharacterGoalKind, 0},
};
// clang-format on
} // namespace

// Fills two parallel arrays, where slot i of one names the goal in slot i of the other, and stores
// them in the object only once both are complete.
extern "C" void Skarrow_AchievementTable_ctor(Skarrow_AchievementTable_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AchievementTable_ctor);
    NullCheck(self);
    QorvArray* identifiers = qorv::codegen::NewArray(qorv_defaults.stringClass, kAchievementTableCount);
    QorvArray* goals = qorv::codegen::NewArray(QORV_CLASS("Skarrow.AchievementGoal"), kAchievementTableCount);
    for (int32_t i = 0; i < kAchievementTableCount; ++i)
    {
        const AchievementTableRow& row = kAchievementTableRows[i];
        // The prefix takes 20 characters and the longest names 16, so the longest identifier needs
        // 37 bytes with its terminator. A name over 75 characters would be cut short by snprintf.
        char id[96];
        std::snprintf(id, sizeof id, "%s%s", kAchievementTablePrefix, row.name);
        ArrayElement<QorvString*>(identifiers, i) = qorv::codegen::NewString(id);
        // The 0 in the row of kind 65 is replaced here: a requiredAmount of 30 turns that goal
        // into {65, 30}. Other kinds keep the row's target.
        int32_t target = row.target;
        if (row.kind == kCharacterGoalKind)
        {
            // A character table without the character leaves this one goal unreachable rather than
            // failing the whole table, which the mission manager and the screens depend on.
            if (Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(kCharacterGoalCharacter, nullptr))
                target = entry->requiredAmount;
            else
                GAME_LOG_ERROR(QORV_STRING("AchievementTable: character 4 is missing from the character table; "
                                           "the goal of kind 65 keeps target 0"),
                               nullptr);
        }
        ArrayElement<Skarrow_AchievementGoal_t>(goals, i) = {row.kind, target};
    }
    self->identifiers = identifiers;
    self->goals = goals;
}

// Builds the table on first use and returns the same object afterwards.
extern "C" Skarrow_AchievementTable_t* Skarrow_AchievementTable_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AchievementTable_get_Instance);
    auto* statics = Skarrow_AchievementTable_Statics(QORV_CLASS("Skarrow.AchievementTable"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_AchievementTable_t>(QORV_CLASS("Skarrow.AchievementTable"));
        Skarrow_AchievementTable_ctor(made, nullptr);
        // Stored only after the constructor returns, so a half-filled table is never handed out.
        // Nothing the constructor reaches may ask for the instance, since the field is still null
        // then and a nested second table would be built.
        statics->instance = made;
    }
    return statics->instance;
}

// Hands out the table's own array, not a copy, so a caller that writes to it changes the table for
// everyone.
extern "C" QorvArray* Skarrow_AchievementTable_get_Identifiers(Skarrow_AchievementTable_t* self, const QorvMethod*)
{
    return NullCheck(self)->identifiers;
}

extern "C" QorvArray* Skarrow_AchievementTable_get_Goals(Skarrow_AchievementTable_t* self, const QorvMethod*)
{
    return NullCheck(self)->goals;
}

// Searches from the front and returns the first match, or -1 when no goal has the kind. Kinds are
// unique in the rows: 44 gives 2, while 2 gives -1.
extern "C" int32_t Skarrow_AchievementTable_IndexOfKind(Skarrow_AchievementTable_t* self, int32_t kind,
                                                        const QorvMethod*)
{
    QorvArray* goals = NullCheck(NullCheck(self)->goals);
    for (int32_t i = 0; i < ArrayLength(goals); ++i)
        if (ArrayElement<Skarrow_AchievementGoal_t>(goals, i).Kind == kind)
            return i;
    return -1;
}

// Returns the player's stored progress for the goal, not its target. A missing goal or profile
// quietly gives 0; a missing or short progress array gives 0 and logs an error.
extern "C" int32_t Skarrow_AchievementTable_GetKind45Value(Skarrow_AchievementTable_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AchievementTable_GetKind45Value);
    const int32_t index = Skarrow_AchievementTable_IndexOfKind(self, kAchievementShownKind, nullptr);
    if (index < 0)
        return 0;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return 0;
    QorvArray* progress = profile->key22;
    // The index must lie inside the array: for index 10 a length of 11 is enough, while 10 takes
    // the error path.
    if (progress == nullptr || ArrayLength(progress) <= index)
    {
        GAME_LOG_ERROR(QORV_STRING("AchievementTable: the profile's achievement progress is too short for goal kind 45"),
                       nullptr);
        return 0;
    }
    return ArrayElement<int32_t>(progress, index);
}
