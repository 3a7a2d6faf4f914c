#pragma once
// What the bodies of the player profile (PlayerProfile.decl) share: the classes they make objects
// of, bound from the metadata by PlayerProfile.BindClasses at the start of every body that needs
// them, the masking of the balances, and the text comparisons. Main thread only.
#include <cstdint>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"

struct Skarrow_PlayerProfile_t;
struct System_DateTime_t;

namespace SkarrowProfile
{
struct Classes
{
    QorvClass* record;           // Dictionary<ProfileKey, string>
    QorvClass* itemMap;          // Dictionary<ItemKind, int>
    QorvClass* boardBoolMap;     // Dictionary<BoardId, bool>
    QorvClass* characterBoolMap; // Dictionary<CharacterId, bool>
    QorvClass* characterIntMap;  // Dictionary<CharacterId, int>
    QorvClass* characterListMap; // Dictionary<CharacterId, int[]>
    QorvClass* textMap;          // Dictionary<string, string>
    QorvClass* rewardList;       // List<RewardRecord>
    QorvClass* rewardRecord;
    QorvClass* counterArray;
    QorvClass* profileKey;
    QorvClass* itemKind;
    QorvClass* boardId;
    QorvClass* characterId;
    QorvClass* profileTheme;
    QorvClass* accountTier;
    QorvClass* profile;
};

// The classes bound by the last BindClasses (they change when the runtime starts again).
const Classes& Bound();
// Binds the classes; every body that uses Bound() calls it first.
void Bind();

// Both null, or the same units.
inline bool SameText(QorvString* a, QorvString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return qorv::codegen::StringView(a) == qorv::codegen::StringView(b);
}

// The balances are held masked in memory: masking twice gives the value back.
int32_t Mask(int32_t value);

// The profile's error line through GameLog.Error; never given the checksum key or saved values.
void LogProfileError(std::string_view text);

// A date/time in the profile's fixed text form ("MM/dd/yyyy" with an optional " HH:mm:ss"), white
// space around allowed; false when the text is no such date.
bool ParseDate(std::u16string_view text, System_DateTime_t& date);

// The board catalogue's availability window of a board, as date-time ticks (0: unset); both 0 for
// an id outside the catalogue.
void BoardCatalogueWindow(int32_t board, int64_t& from, int64_t& until);
} // namespace SkarrowProfile
