// Skarrow.PlayerProfile (PlayerProfile.decl): the life cycle, the profile file and the encodings
// of the keyed record. A load tries the verified copies newest first and takes the first whose
// data block is whole; an entry that cannot be read (an unknown item kind, a malformed array item,
// a bad nested store) is skipped and logged by key name. When no copy can be used the profile is
// reset, and the slots of verified copies found unusable are never written again by this process:
// its saves go to other slots. Copies are written through a flushed temporary file renamed over
// the slot (Runtime/Files/GuardedFile.h). Neither the checksum key nor saved values are logged.
#include "mscorlib/DateTime.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Data/EnumMapSteps.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Data/ProfileFields.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Runtime/Files/GuardedFile.h"
#include "Runtime/Utilities/UtcClock.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/CounterArray.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemStateStore.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PlayerProfile.usages.h"
#include "Skarrow/ProfileCatalogue.h"
#include "Skarrow/RewardRecord.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/PlayerPrefs.h"

// The checksum key text is a setting of the build (CMake SKARROW_PROFILE_CHECKSUM_KEY).
#ifndef SKARROW_PROFILE_CHECKSUM_KEY
#define SKARROW_PROFILE_CHECKSUM_KEY ""
#endif

namespace SkarrowProfile
{
namespace
{
// The one table of class pointers that the profile code shares. Its pointers are null until Bind
// has run.
Classes s_Classes;
} // namespace

// Returns a reference to the shared table, so a later Bind is seen through it. Code that creates
// maps, lists or records from it needs Bind to have run first.
const Classes& Bound()
{
    return s_Classes;
}

// Fills the table through the managed method that resolves the classes. The constructor, Load,
// Save and ResetToDefaults each begin with it, so none of them depends on another having run
// before; calling it again just assigns the table anew.
void Bind()
{
    Skarrow_PlayerProfile_BindClasses(nullptr);
}

// Hides or reveals a number by XOR with a mask made once per process. The same call does both, as
// value ^ mask ^ mask is value again. Coins (key 0) and keys (key 64) are kept in this form, so
// their fields must not be read or written as plain numbers.
int32_t Mask(int32_t value)
{
    Skarrow_PlayerProfile_StaticFields* statics =
        Skarrow_PlayerProfile_Statics(qorv::codegen::NullCheck(s_Classes.profile));
    // Zero stands for "no mask yet". The OR with 0x10001 makes sure that the computed mask is
    // never zero, otherwise a later call could choose a second mask and numbers hidden with the
    // first would come out wrong.
    if (statics->mask == 0)
        statics->mask = int32_t(uint32_t(UtcNowNanoseconds() / 1000) * 2654435761u) | 0x10001;
    return value ^ statics->mask;
}

// Gives each profile message the same prefix and sends it to the game's log. Callers pass key
// names, counts and reasons, and must keep saved values out of the text.
void LogProfileError(std::string_view text)
{
    const std::string message = "PlayerProfile: " + std::string(text);
    GAME_LOG_ERROR(qorv::vm::String::New(message.c_str()), nullptr);
}
} // namespace SkarrowProfile

namespace SkarrowProfileFile
{
using Profile = Skarrow_PlayerProfile_t;

namespace
{
using SkarrowProfile::Bound;
using SkarrowProfile::LogProfileError;

using Record = System_Collections_Generic_Dictionary_2_Skarrow_ProfileKey_String_t;
using RecordOps = qorv::corlib::DictionaryOps<Record, int32_t, QorvString*>;
using ItemMap = std::remove_pointer_t<decltype(Profile::itemCounts)>;
using ItemMapOps = qorv::corlib::DictionaryOps<ItemMap, int32_t, int32_t>;
using BoardBoolMap = std::remove_pointer_t<decltype(Profile::key50)>;
using CharacterBoolMap = std::remove_pointer_t<decltype(Profile::key58)>;
using CharacterIntMap = std::remove_pointer_t<decltype(Profile::key80)>;
using CharacterListMap = std::remove_pointer_t<decltype(Profile::key79)>;
using TextMap = std::remove_pointer_t<decltype(Profile::key57)>;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using RewardList = std::remove_pointer_t<decltype(Profile::key82)>;
using RewardListOps = qorv::corlib::ListOps<RewardList, Skarrow_RewardRecord_t*>;

// Tells how a key's field is typed in memory and how it is spelled in the file. ApplyDefaults,
// LoadKey and KeyText each switch over it, so a new member needs a case in all three, and the type
// given to Field must agree with it.
enum class KeyType
{
    Int,
    Long,
    Float,
    Bool,
    Text,
    // Date is stored as readable text in whole seconds, while Ticks below is stored as the decimal
    // tick count and so loses nothing.
    Date,
    Ticks,
    Enum,
    // IntArray is created anew with as many items as the file holds and may be null. FixedInts and
    // FixedBools keep one array of fixed length that a load only refills.
    IntArray,
    FixedInts,
    FixedBools,
    BoolMap,
    IntMap,
    ListMap,
    TextMap,
    // A list of reward records, joined by ";" with each record's values joined by ",".
    Pending,
    Counters,
    // Handled like Text in the three switches; the text itself is the saved form of a store.
    StoreText,
};

// One row of the key table: the number used in code, the name used in the file, and where the
// field lies inside the profile object.
struct KeyLayout
{
    int32_t key;
    // This spelling goes into the file and is matched with the members of ProfileKey on loading.
    // Changing it makes entries in existing files unreadable under this key.
    std::u16string_view name;
    KeyType type;
    // Byte offset from the start of the profile object. Field adds it to the object's address
    // without checking the type.
    size_t offset;
};

// Rows are found by index, not by search: kKeys[64] must be the row of key 64. A row inserted or
// left out in the middle would make each later key use its neighbour's name, type and field.
constexpr KeyLayout kKeys[197] = {
    {0, u"Coins", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key0)},
    {1, u"Highscore", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key1)},
    {2, u"DailyWord", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key2)},
    {3, u"DailyWordLetters", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key3)},
    {4, u"DailyWordDate", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key4)},
    {5, u"DailyWordRewarded", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key5)},
    {6, u"SelectedCharacter", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key6)},
    {7, u"MissionSet", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key7)},
    {8, u"MissionProgress", KeyType::IntArray, offsetof(Skarrow_PlayerProfile_t, key8)},
    {9, u"CollectedTokens", KeyType::FixedInts, offsetof(Skarrow_PlayerProfile_t, key9)},
    {10, u"Key10", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key10)},
    {11, u"TutorialCompleted", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key11)},
    {12, u"Key12", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key12)},
    {13, u"Key13", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key13)},
    {14, u"Key14", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key14)},
    {15, u"Key15", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key15)},
    {16, u"Key16", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key16)},
    {17, u"Key17", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key17)},
    {18, u"Key18", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key18)},
    {19, u"Key19", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key19)},
    {20, u"Key20", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key20)},
    {21, u"Key21", KeyType::FixedBools, offsetof(Skarrow_PlayerProfile_t, key21)},
    {22, u"Key22", KeyType::FixedInts, offsetof(Skarrow_PlayerProfile_t, key22)},
    {23, u"Key23", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key23)},
    {24, u"DailyWordStreak", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key24)},
    {25, u"Key25", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key25)},
    {26, u"Key26", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key26)},
    {27, u"Key27", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key27)},
    {28, u"Key28", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key28)},
    {29, u"Key29", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key29)},
    {30, u"Key30", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key30)},
    {31, u"Key31", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key31)},
    {32, u"Key32", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key32)},
    {33, u"Key33", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key33)},
    {34, u"Key34", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key34)},
    {35, u"Key35", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key35)},
    {36, u"Key36", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key36)},
    {37, u"Key37", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key37)},
    {38, u"Key38", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key38)},
    {39, u"Key39", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key39)},
    {40, u"Key40", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key40)},
    {41, u"Key41", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key41)},
    {42, u"Key42", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key42)},
    {43, u"Key43", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key43)},
    {44, u"Key44", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key44)},
    {45, u"Key45", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key45)},
    {46, u"Key46", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key46)},
    {47, u"DailyWordStreakDay", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key47)},
    {48, u"Key48", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key48)},
    {49, u"SeenBoards", KeyType::BoolMap, offsetof(Skarrow_PlayerProfile_t, key49)},
    {50, u"OwnedBoards", KeyType::BoolMap, offsetof(Skarrow_PlayerProfile_t, key50)},
    {51, u"SelectedBoard", KeyType::Enum, offsetof(Skarrow_PlayerProfile_t, key51)},
    {52, u"Key52", KeyType::Enum, offsetof(Skarrow_PlayerProfile_t, key52)},
    {53, u"Key53", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key53)},
    {54, u"Key54", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key54)},
    {55, u"Key55", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key55)},
    {56, u"Key56", KeyType::Ticks, offsetof(Skarrow_PlayerProfile_t, key56)},
    {57, u"Key57", KeyType::TextMap, offsetof(Skarrow_PlayerProfile_t, key57)},
    {58, u"SeenCharacters", KeyType::BoolMap, offsetof(Skarrow_PlayerProfile_t, key58)},
    {59, u"Key59", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key59)},
    {60, u"Key60", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key60)},
    {61, u"Key61", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key61)},
    {62, u"Key62", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key62)},
    {63, u"Key63", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key63)},
    {64, u"Keys", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key64)},
    {65, u"Key65", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key65)},
    {66, u"Key66", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key66)},
    {67, u"Key67", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key67)},
    {68, u"Key68", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key68)},
    {69, u"Key69", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key69)},
    {70, u"Key70", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key70)},
    {71, u"Key71", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key71)},
    {72, u"Key72", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key72)},
    {73, u"Key73", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key73)},
    {74, u"Key74", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key74)},
    {75, u"Key75", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key75)},
    {76, u"Key76", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key76)},
    {77, u"Key77", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key77)},
    {78, u"Key78", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key78)},
    {79, u"OwnedOutfits", KeyType::ListMap, offsetof(Skarrow_PlayerProfile_t, key79)},
    {80, u"SelectedOutfits", KeyType::IntMap, offsetof(Skarrow_PlayerProfile_t, key80)},
    {81, u"SeenOutfits", KeyType::ListMap, offsetof(Skarrow_PlayerProfile_t, key81)},
    {82, u"PendingRewards", KeyType::Pending, offsetof(Skarrow_PlayerProfile_t, key82)},
    {83, u"Key83", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key83)},
    {84, u"Key84", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key84)},
    {85, u"Key85", KeyType::Long, offsetof(Skarrow_PlayerProfile_t, key85)},
    {86, u"Key86", KeyType::Long, offsetof(Skarrow_PlayerProfile_t, key86)},
    {87, u"Key87", KeyType::Long, offsetof(Skarrow_PlayerProfile_t, key87)},
    {88, u"Key88", KeyType::Long, offsetof(Skarrow_PlayerProfile_t, key88)},
    {89, u"Key89", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key89)},
    {90, u"Key90", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key90)},
    {91, u"Key91", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key91)},
    {92, u"Key92", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key92)},
    {93, u"Key93", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key93)},
    {94, u"Key94", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key94)},
    {95, u"Key95", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key95)},
    {96, u"Key96", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key96)},
    {97, u"Key97", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key97)},
    {98, u"Key98", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key98)},
    {99, u"Key99", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key99)},
    {100, u"Key100", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key100)},
    {101, u"Key101", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key101)},
    {102, u"Key102", KeyType::Enum, offsetof(Skarrow_PlayerProfile_t, key102)},
    {103, u"Key103", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key103)},
    {104, u"FirstStartupTime", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key104)},
    {105, u"Counters", KeyType::Counters, offsetof(Skarrow_PlayerProfile_t, key105)},
    {106, u"ItemStates", KeyType::StoreText, offsetof(Skarrow_PlayerProfile_t, key106)},
    {107, u"Key107", KeyType::StoreText, offsetof(Skarrow_PlayerProfile_t, key107)},
    {108, u"Key108", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key108)},
    {109, u"Key109", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key109)},
    {110, u"Key110", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key110)},
    {111, u"Key111", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key111)},
    {112, u"Key112", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key112)},
    {113, u"PlayerId", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key113)},
    {114, u"Key114", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key114)},
    {115, u"Key115", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key115)},
    {116, u"Key116", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key116)},
    {117, u"Key117", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key117)},
    {118, u"Key118", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key118)},
    {119, u"Key119", KeyType::Float, offsetof(Skarrow_PlayerProfile_t, key119)},
    {120, u"Key120", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key120)},
    {121, u"Key121", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key121)},
    {122, u"Key122", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key122)},
    {123, u"Key123", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key123)},
    {124, u"Key124", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key124)},
    {125, u"Key125", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key125)},
    {126, u"Key126", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key126)},
    {127, u"Key127", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key127)},
    {128, u"Key128", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key128)},
    {129, u"Key129", KeyType::Long, offsetof(Skarrow_PlayerProfile_t, key129)},
    {130, u"AgeGateVersion", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key130)},
    {131, u"BirthMonth", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key131)},
    {132, u"BirthYear", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key132)},
    {133, u"Key133", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key133)},
    {134, u"Key134", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key134)},
    {135, u"Key135", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key135)},
    {136, u"Key136", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key136)},
    {137, u"Key137", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key137)},
    {138, u"Key138", KeyType::Enum, offsetof(Skarrow_PlayerProfile_t, key138)},
    {139, u"Key139", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key139)},
    {140, u"Key140", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key140)},
    {141, u"OfferRecords", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key141)},
    {142, u"WeeklyReferenceDate", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key142)},
    {143, u"WeeklyDeadline", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key143)},
    {144, u"WeeklyRewardState", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key144)},
    {145, u"BoardProgress", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key145)},
    {146, u"FacebookConnectFlag", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key146)},
    {147, u"SignInCoinsGranted", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key147)},
    {148, u"SignInBundleGranted", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key148)},
    {149, u"SignInItemGranted", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key149)},
    {150, u"SecondStartupTime", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key150)},
    {151, u"FirstVersion", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key151)},
    {152, u"RestoredFlag", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key152)},
    {153, u"LaunchFlag", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key153)},
    {154, u"LastReportDate", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key154)},
    {155, u"LastLoggerReportDate", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key155)},
    {156, u"LastFlagReportDate", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key156)},
    {157, u"LastRegionReportDate", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key157)},
    {158, u"LegacyRecordText", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key158)},
    {159, u"GameCenterConnectFlag", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key159)},
    {160, u"ReportFlag", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key160)},
    {161, u"LastVideoRewardDate", KeyType::Date, offsetof(Skarrow_PlayerProfile_t, key161)},
    {162, u"UnlockedItems", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key162)},
    {163, u"ClaimedPeriodId", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key163)},
    {164, u"PeriodId", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key164)},
    {165, u"PeriodValue", KeyType::Long, offsetof(Skarrow_PlayerProfile_t, key165)},
    {166, u"PeriodTier", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key166)},
    {167, u"PeriodResult", KeyType::Long, offsetof(Skarrow_PlayerProfile_t, key167)},
    {168, u"PeriodBonusCount", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key168)},
    {169, u"PeriodPopupSeen", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key169)},
    {170, u"ShowcaseSeen", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key170)},
    {171, u"BoosterButtonShown", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key171)},
    {172, u"HeadstartButtonShown", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key172)},
    {173, u"RatePromptRuns", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key173)},
    {174, u"HasRated", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key174)},
    {175, u"RatedVersion", KeyType::Text, offsetof(Skarrow_PlayerProfile_t, key175)},
    {176, u"ContentVersion", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key176)},
    {177, u"BoardUpgradeIntroShown", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key177)},
    {178, u"LastIntroEventId", KeyType::Long, offsetof(Skarrow_PlayerProfile_t, key178)},
    {179, u"NewFlagA", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key179)},
    {180, u"SeenFlagA", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key180)},
    {181, u"NewFlagB", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key181)},
    {182, u"SeenFlagB", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key182)},
    {183, u"NewFlagC", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key183)},
    {184, u"SeenFlagC", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key184)},
    {185, u"NewFlagD", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key185)},
    {186, u"SeenFlagD", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key186)},
    {187, u"BadgeStage", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key187)},
    {188, u"NewBadgesOff", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key188)},
    {189, u"BadgeOpened", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key189)},
    {190, u"FriendGiftCollected", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key190)},
    {191, u"SpecialGiftFlag", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key191)},
    {192, u"SpecialGiftDone", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key192)},
    {193, u"ShownBadges", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key193)},
    {194, u"VersionFlag", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key194)},
    {195, u"EventLoggingDisabled", KeyType::Bool, offsetof(Skarrow_PlayerProfile_t, key195)},
    {196, u"PerformanceLevelOverride", KeyType::Int, offsetof(Skarrow_PlayerProfile_t, key196)},
};

// The order in which Load fills the fields. Key 11 has to stay ahead of key 97, because the
// default of key 97 is taken from the value of key 11 just loaded. A key missing from this list
// would not be read from the file.
constexpr int16_t kLoadOrder[] = {
    0,   1,   2,   3,   4,   5,   6,   7,   10,  48,  65,  66,  67,  68,  69,  70,  71,  72, 11,  12,  13,
    14,  15,  126, 127, 128, 16,  17,  18,  19,  20,  23,  102, 26,  61,  27,  28,  29,  30, 31,  32,  33,
    34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  76,  63,  114, 115, 45,  46,  62, 78,  64,  73,
    134, 74,  75,  77,  82,  85,  89,  53,  86,  87,  88,  83,  84,  90,  91,  92,  93,  94, 95,  96,  97,
    116, 117, 118, 98,  99,  100, 101, 103, 104, 133, 105, 106, 107, 108, 109, 110, 111, 8,  112, 119, 120,
    121, 122, 123, 129, 135, 136, 137, 138, 139, 113, 124, 125, 130, 131, 132, 9,   21,  22, 24,  47,  25,
    49,  50,  57,  51,  52,  54,  55,  56,  58,  79,  80,  59,  60,  81,  140, 141, 142, 143, 144, 145, 146,
    147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160,
    161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178,
    179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196};
// The order in which entries are written to the file. Reading does not depend on it, since Load
// first collects the entries in a dictionary and then follows kLoadOrder. A key missing here would
// not be saved.
constexpr int16_t kSaveOrder[] = {
    0,   1,   2,   3,   4,   5,   6,   7,   10,  48,  65,  66,  11,  12,  13,  14,  15,  126, 127, 128, 16,
    17,  18,  19,  20,  23,  102, 67,  68,  69,  70,  71,  72,  26,  27,  28,  31,  32,  29,  30,  33,  34,
    35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  76,  114, 115, 45,  46,  61,  8,   9,   21,  22,  24,
    47,  25,  49,  50,  51,  52,  54,  55,  56,  57,  58,  59,  60,  62,  78,  63,  64,  73,  134, 74,  75,
    77,  79,  80,  81,  82,  83,  84,  85,  89,  53,  86,  87,  88,  90,  91,  92,  93,  94,  95,  96,  97,
    116, 117, 118, 98,  99,  100, 101, 103, 104, 133, 105, 106, 107, 108, 109, 110, 111, 112, 119, 120, 121,
    122, 123, 129, 135, 136, 137, 138, 139, 124, 125, 130, 131, 132, 113, 140, 141, 142, 143, 144, 145, 146,
    147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160,
    161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178,
    179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196};

// Bounds the keys that KeyName may look up in the table. It has to grow together with kKeys.
constexpr int32_t kKeyCount = 197;
// The collected-token array holds one element per entry of the character catalogue (CharacterCatalog.Count);
// a file written with fewer reads into the first elements, the rest start at 0.
constexpr int32_t kCharacterCount = 60;
// The length of the array of key 21.
constexpr int32_t kBoardCount = 24;
// The length of the array of key 22. LoadKey drops items beyond it and clears elements the file
// has no item for.
constexpr int32_t kKey22Length = 41;
constexpr int32_t kChecksumLength = 20;
// Date/time ticks: one hour, and 0001-01-01 to 1970-01-01.
constexpr int64_t kTicksPerHour = 36000000000;
constexpr int64_t kEpochTicks = 621355968000000000;

// The item kinds the maps are created with.
constexpr int32_t kItemCountKinds[] = {1, 3, 15};
// Used for a newly constructed profile. A reset takes the kinds from the existing map instead, so
// kinds added since then stay in it.
constexpr int32_t kUpgradeKinds[] = {6, 7, 8, 9, 10};

// The key's field as a reference of type T. Nothing checks T against the field, so a wrong type
// would read or overwrite neighbouring fields. The key must be a valid index of kKeys.
template <class T> T& Field(Profile* self, int32_t key)
{
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(self) + kKeys[key].offset);
}

std::string Utf8(std::u16string_view text)
{
    return qorv::utils::StringUtils::Utf16ToUtf8(text);
}
// Used for log lines and reports. A key outside the table, which the public Read methods can leave
// in lastKeyRead, is shown as its number instead of reading past the array.
std::string KeyName(int32_t key)
{
    return key >= 0 && key < kKeyCount ? Utf8(kKeys[key].name) : std::to_string(key);
}
QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}
QorvString* Empty()
{
    return NewText(u"");
}
// Null and empty texts look the same through this view. It copies nothing, so the managed text has
// to outlive the view.
std::u16string_view View(QorvString* text)
{
    return text == nullptr ? std::u16string_view() : qorv::codegen::StringView(text);
}

[[noreturn]] void RaiseIo(const char* name, const std::string& message)
{
    qorv::vm::Exception::Raise(
        qorv::vm::Exception::FromNameAndMessage(qorv_defaults.corlib, "System.IO", name, message.c_str()));
}

// --- Dates -----------------------------------------------------------------------------------------

System_DateTime_t DateOf(int64_t ticks, int32_t kind)
{
    return System_DateTime_t{ticks, kind, {}};
}
System_DateTime_t UtcNow()
{
    return System_DateTime_get_UtcNow(nullptr);
}
System_DateTime_t LocalNow()
{
    return System_DateTime_get_Now(nullptr);
}
// Tick 0 with kind 0, the default for the dates that SetDateDefault does not name.
System_DateTime_t MinDate()
{
    return DateOf(0, 0);
}

// The invariant general form: "MM/dd/yyyy HH:mm:ss".
std::u16string FormatDate(System_DateTime_t date)
{
    // The text is always month first and padded: 7 March 2021, 09:05:03 becomes "03/07/2021
    // 09:05:03". Fractions of a second and the kind of the date are not part of it, so a date that
    // was saved and loaded again comes back in whole seconds.
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d",
                  System_DateTime_get_Month(&date, nullptr), System_DateTime_get_Day(&date, nullptr),
                  System_DateTime_get_Year(&date, nullptr), System_DateTime_get_Hour(&date, nullptr),
                  System_DateTime_get_Minute(&date, nullptr), System_DateTime_get_Second(&date, nullptr));
    return qorv::corlib::Utf16(text);
}

// Reads at most maxDigits digits at the cursor and succeeds if there were at least minDigits. The
// cursor moves past the digits even on failure, so callers give up on the whole text then. With a
// limit of 2, "2021" yields 20 and leaves the cursor on the second 2. Callers ask for four digits
// at most, which cannot overflow.
bool ParseDigits(std::u16string_view text, size_t& at, int32_t minDigits, int32_t maxDigits, int32_t& value)
{
    value = 0;
    int32_t digits = 0;
    while (at < text.size() && digits < maxDigits && text[at] >= u'0' && text[at] <= u'9')
    {
        value = value * 10 + (text[at] - u'0');
        ++at;
        ++digits;
    }
    return digits >= minDigits;
}
// Moves the cursor only when the character matches. At the end of the text it returns false.
bool Expect(std::u16string_view text, size_t& at, char16_t c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// Reads the form that FormatDate writes, a little more loosely: one-digit parts are accepted, and
// the time may be missing. "3/7/2021" is 7 March 2021 at midnight. The date is assigned only on
// success, so a caller's value survives a refused text.
bool ParseDate(std::u16string_view text, System_DateTime_t& date)
{
    while (!text.empty() && qorv::corlib::IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && qorv::corlib::IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    size_t at = 0;
    int32_t month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!ParseDigits(text, at, 1, 2, month) || !Expect(text, at, u'/') || !ParseDigits(text, at, 1, 2, day) ||
        !Expect(text, at, u'/') || !ParseDigits(text, at, 4, 4, year))
        return false;
    // The time is all or nothing: hour, minute and second after exactly one space, and nothing
    // behind them. "03/07/2021 09:05" is refused.
    if (at < text.size())
    {
        if (!Expect(text, at, u' ') || !ParseDigits(text, at, 1, 2, hour) || !Expect(text, at, u':') ||
            !ParseDigits(text, at, 1, 2, minute) || !Expect(text, at, u':') ||
            !ParseDigits(text, at, 1, 2, second) || at != text.size())
            return false;
    }
    static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it is used as an index into kDays. The year has four
    // digits, so only year 0 needs refusing.
    if (year < 1 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59 || day < 1)
        return false;
    // The Gregorian rule: 2024 and 2000 are leap years, 1900 is not. Only February gains a day, so
    // 02/29/2023 is refused below.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32(&date, year, month, day, hour, minute, second,
                                                             nullptr);
    return true;
}

// --- Numbers and lists -------------------------------------------------------------------------------

bool ParseLong(std::u16string_view text, int64_t& value)
{
    // The overflow flag is needed for the call but not passed on. Callers see only whether the
    // text was read.
    bool overflow = false;
    return qorv::corlib::ParseInteger(text, INT64_MIN, uint64_t(INT64_MAX), value, overflow);
}
std::u16string Decimal(int64_t value)
{
    std::u16string out;
    enummaps::AppendDecimal(out, value);
    return out;
}
// Returns one part more than there are separators, and empty parts count: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty part. Callers for which empty means "no items" have to
// test for that first. The parts are views into the text and are valid only as long as it is.
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator)
{
    std::vector<std::u16string_view> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::u16string_view::npos ? std::u16string_view::npos : at - start));
        // Leaving here keeps npos + 1, which wraps to 0, from restarting the search at the
        // beginning.
        if (at == std::u16string_view::npos)
            return parts;
        start = at + 1;
    }
}

// --- The reward records' text form ----------------------------------------------------------------------

// The seventeen values joined by ","; texts with "\" escapes for "\", "," and ";", a null text "\0".
void AppendEscaped(std::u16string& out, QorvString* text)
{
    // Null gets a spelling of its own so that it does not come back as an empty text. It cannot be
    // confused with a real text of a backslash and a zero, because the backslash of that one is
    // doubled.
    if (text == nullptr)
    {
        out += u"\\0";
        return;
    }
    // The text a,b;c becomes a\cb\sc. Afterwards no "," or ";" is left in it, so splitting the
    // list at ";" and a record at "," cannot cut through a text.
    for (char16_t c : View(text))
    {
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u',')
            out += u"\\c";
        else if (c == u';')
            out += u"\\s";
        else
            out.push_back(c);
    }
}
bool Unescape(std::u16string_view text, QorvString*& value)
{
    // The null mark is compared as a whole before the loop, which knows no escape "0" and would
    // refuse it.
    if (text == u"\\0")
    {
        value = nullptr;
        return true;
    }
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != u'\\')
        {
            out.push_back(text[i]);
            continue;
        }
        // Steps on to the character behind the backslash. A backslash at the very end has none and
        // makes the text malformed.
        if (++i == text.size())
            return false;
        if (text[i] == u'\\')
            out.push_back(u'\\');
        else if (text[i] == u'c')
            out.push_back(u',');
        else if (text[i] == u's')
            out.push_back(u';');
        else
            return false;
    }
    // The result is assigned only when the whole text was read; on false it is left as it was.
    value = NewText(out);
    return true;
}

// The order of the values is the format: ten numbers, textA, five numbers, textB. ParseReward
// reads them by position, so a value added, removed or moved here needs the same change there, and
// records in existing files would no longer fit.
std::u16string RewardText(Skarrow_RewardRecord_t* r)
{
    std::u16string out;
    // All numbers are widened to 64 bits, since the id needs that width and one loop can then
    // write them all.
    const int64_t numbers[] = {r->kind,  r->rewardType, r->amount,   r->character, r->outfit,
                               r->board, r->optionA,    r->itemType, r->id,        r->optionB};
    for (int64_t n : numbers)
    {
        out += Decimal(n);
        out += u',';
    }
    AppendEscaped(out, r->textA);
    for (int64_t n : {int64_t(r->value1), int64_t(r->value2), int64_t(r->value3), int64_t(r->optionC),
                      int64_t(r->value4)})
    {
        out += u',';
        out += Decimal(n);
    }
    out += u',';
    AppendEscaped(out, r->textB);
    return out;
}

// The reverse of RewardText. A record is taken whole or not at all: a wrong number of parts, a
// number that does not parse or a broken escape gives null, which LoadKey counts as malformed.
Skarrow_RewardRecord_t* ParseReward(std::u16string_view text)
{
    const std::vector<std::u16string_view> parts = Split(text, u',');
    if (parts.size() != 17)
        return nullptr;
    int32_t ints[16] = {};
    int64_t id = 0;
    QorvString* textA = nullptr;
    QorvString* textB = nullptr;
    // Counts the 32-bit values separately from the parts, because parts 8 (the id), 10 and 16 (the
    // texts) go elsewhere. Part 9 therefore lands in ints[8], and parts 11 to 15 in ints[9] to
    // ints[13].
    int32_t next = 0;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i == 8)
        {
            if (!ParseLong(parts[i], id))
                return nullptr;
        }
        else if (i == 10)
        {
            if (!Unescape(parts[i], textA))
                return nullptr;
        }
        else if (i == 16)
        {
            if (!Unescape(parts[i], textB))
                return nullptr;
        }
        else if (!enummaps::ParseInt32(parts[i], ints[next++]))
            return nullptr;
    }
    // The object is made only after all parts have been read, so no half-filled record can leave
    // this method. The constructor runs before the assignments, so the values read from the file
    // win.
    auto* r = qorv::codegen::New<Skarrow_RewardRecord_t>(Bound().rewardRecord);
    Skarrow_RewardRecord_ctor(r, nullptr);
    r->kind = ints[0];
    r->rewardType = ints[1];
    r->amount = ints[2];
    r->character = ints[3];
    r->outfit = ints[4];
    r->board = ints[5];
    r->optionA = ints[6];
    r->itemType = ints[7];
    r->id = id;
    r->optionB = ints[8];
    r->textA = textA;
    r->value1 = ints[9];
    r->value2 = ints[10];
    r->value3 = ints[11];
    r->optionC = ints[12];
    r->value4 = ints[13];
    r->textB = textB;
    return r;
}

// --- Enumeration names -----------------------------------------------------------------------------------

QorvClass* EnumClassOfKey(int32_t key)
{
    // The keys of type Enum (51, 52, 102 and 138) each have a case here. A new one without a case
    // would be read and written with the members of CharacterId.
    switch (key)
    {
    case 51:
    case 52:
    case 49:
    case 50:
        return Bound().boardId;
    case 102:
        return Bound().profileTheme;
    case 138:
        return Bound().accountTier;
    default:
        return Bound().characterId;
    }
}

// The member spelled exactly as the text, else -1.
bool EnumValueOf(QorvClass* enumClass, std::u16string_view text, int32_t& value)
{
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(enumClass);
    const int32_t index = members.ExactIndex(text);
    // The value is not touched on false, so a caller needs a default of its own. Upper and lower
    // case matter here, unlike for the item kinds in StoreItems.
    if (index < 0)
        return false;
    value = int32_t(members.values[size_t(index)]);
    return true;
}
// Files hold member names rather than numbers, so renumbering an enumeration does not change what
// a saved entry means, but renaming a member does. A value without a member is written as its
// decimal number.
std::u16string EnumName(QorvClass* enumClass, int32_t value)
{
    const enummaps::MemberTable members = SkarrowEnumMaps::MembersOf(enumClass);
    const int32_t index = members.IndexOfValue(value);
    return index < 0 ? Decimal(value) : std::u16string(members.names[size_t(index)]);
}

// --- The keyed record -----------------------------------------------------------------------------------

// The stored text of the key, remembering the key as the last read.
bool Lookup(Profile* self, Record* record, int32_t key, std::u16string_view& text)
{
    // Set before the search, so it names the key even when the entry is absent. Load puts it into
    // its failure report.
    self->lastKeyRead = key;
    QorvString* value = nullptr;
    // A missing record, a missing entry and an entry with a null text all count as absent. The
    // text argument is then left unchanged.
    if (record == nullptr || !RecordOps::TryGetValue(record, key, &value) || value == nullptr)
        return false;
    // A view into the text held by the record, not a copy. It may be used only while the record
    // still holds that text.
    text = View(value);
    return true;
}

// Items that do not parse stay 0 (or false), each skipped with a log line naming the key.
template <class T, class Parse>
std::vector<T> ParseItems(int32_t key, std::u16string_view text, Parse&& parse)
{
    std::vector<T> items;
    // Split would return one empty part for an empty text, which would then be counted as a
    // malformed item.
    if (text.empty())
        return items;
    int32_t bad = 0;
    for (std::u16string_view part : Split(text, u','))
    {
        T value{};
        if (!parse(part, value))
        {
            ++bad;
            // The parser may have written something before it failed, so the value is put back to
            // zero. The item still takes its place: "1,x,3" gives 1, 0, 3, and the items behind it
            // keep their index, which is their meaning in these arrays.
            value = T{};
        }
        items.push_back(value);
    }
    // One line for the whole key with the number of bad items, not one line per item.
    if (bad > 0)
        LogProfileError("skipped " + std::to_string(bad) + " malformed item(s) of " + KeyName(key) + ".");
    return items;
}
bool ParseIntItem(std::u16string_view text, int32_t& value)
{
    return enummaps::ParseInt32(text, value);
}
bool ParseBoolItem(std::u16string_view text, bool& value)
{
    return enummaps::ParseBool(text, value);
}

QorvArray* NewIntArray(int32_t length)
{
    return qorv::codegen::NewArray(qorv_defaults.int32Class, length);
}
QorvArray* NewBoolArray(int32_t length)
{
    return qorv::codegen::NewArray(qorv_defaults.booleanClass, length);
}

// The fixed arrays of keys 9, 21 and 22 are cleared, then take as many items as both hold.
template <class T> void CopyInto(QorvArray* array, const std::vector<T>& items)
{
    // The array object stays the same, so whoever holds it sees the new values. For key 9 with its
    // 60 elements, 40 items leave elements 40 to 59 at 0, and of 70 items the last ten are
    // dropped.
    const int32_t length = qorv::codegen::ArrayLength(array);
    for (int32_t i = 0; i < length; ++i)
        qorv::codegen::ArrayElement<T>(array, i) = i < int32_t(items.size()) ? items[size_t(i)] : T{};
}

template <class Map> Map* NewMap(QorvClass* klass)
{
    return qorv::corlib::DictionaryOps<Map, int32_t, bool>::New(klass, 0, nullptr);
}

// Used for a new or reset profile and for a single date that is absent or unreadable in the file,
// so that both cases start from the same value.
void SetDateDefault(Profile* self, int32_t key)
{
    System_DateTime_t& field = Field<System_DateTime_t>(self, key);
    const System_DateTime_t now = UtcNow();
    switch (key)
    {
    case 4:
        field = now;
        break;
    case 90:
        // A day from now: 24 * 36,000,000,000 ticks of 100 nanoseconds. The kind is carried over,
        // as adding to the ticks alone would lose it.
        field = DateOf(now.ticks + 24 * kTicksPerHour, now.kind);
        break;
    case 93:
        field = DateOf(now.ticks + kTicksPerHour, now.kind);
        break;
    case 103:
        // The only default in local time; the other dates that start from the clock use universal
        // time.
        field = LocalNow();
        break;
    default:
        field = MinDate();
    }
}

// The starting number of an integer key, also used by LoadKey when the stored text does not parse.
// Key 7 starts at -1, and as long as it is negative KeyText leaves the mission progress of key 8
// out of the file.
int32_t IntDefault(int32_t key)
{
    switch (key)
    {
    case 7:
    case 69:
    case 70:
    case 71:
    case 72:
    case 140:
    case 121:
    case 139:
    case 196:
        return -1;
    case 64:
        // The same number of keys that ResetToDefaults sets, so a file without this entry loads as
        // a fresh profile would start.
        return 5;
    default:
        return 0;
    }
}

// The upgrade flags' store, once made, keeps its object and reads the text of key 106 again, so
// that every holder of it sees the profile just loaded or reset.
void ReloadItemStates(Profile* self)
{
    // As long as no store has been made there is nothing to refresh.
    if (self->itemStates == nullptr)
        return;
    // Reads the field of key 106, so this must come after that field has been filled by LoadKey or
    // ApplyDefaults.
    Skarrow_ItemStateStore_Load(self->itemStates, self->key106, nullptr);
    // Without this, SaveIfChanged could take the loading itself for a change and write the profile
    // again.
    Skarrow_ItemStateStore_MarkClean(self->itemStates, nullptr);
}

// Sets the field of every key to its new-player value (the nested stores and maps new and empty).
void ApplyDefaults(Profile* self, bool reset)
{
    // The reset argument decides how the two item maps at the end are refilled: a new object gets
    // the fixed lists of kinds, a reset keeps the kinds the old maps had. Arrays, maps, the reward
    // list and the counters are replaced by new objects in both cases.
    const SkarrowProfile::Classes& c = Bound();
    for (const KeyLayout& layout : kKeys)
    {
        const int32_t key = layout.key;
        switch (layout.type)
        {
        case KeyType::Int:
            // These two fields hold masked numbers, so a plain default would be wrong in them. The
            // constructor stores a masked zero itself, and ResetToDefaults goes through the
            // setters.
            if (key == 0 || key == 64)
                break;
            // The high score has a second field that must move with it. No HighscoreChanged event
            // is raised from here.
            if (key == 1)
            {
                self->key1 = 0;
                self->previousHighscore = 0;
                break;
            }
            Field<int32_t>(self, key) = IntDefault(key);
            break;
        case KeyType::Long:
            Field<int64_t>(self, key) = key == 129 && !reset ? -1 : (key == 129 ? -1 : 0);
            break;
        case KeyType::Float:
            Field<float>(self, key) = -1.0f;
            break;
        case KeyType::Bool:
        {
            const bool value = key == 37 || key == 38 || key == 83 || key == 84 || key == 194;
            // Only these two flags mark the profile as changed when the default differs from the
            // current value. The comparison has to come before the assignment below. The
            // constructor clears the mark again afterwards.
            if (key == 11 || key == 23)
            {
                if (Field<bool>(self, key) != value)
                    self->isDirty = true;
            }
            Field<bool>(self, key) = value;
            break;
        }
        case KeyType::Text:
        case KeyType::StoreText:
            Field<QorvString*>(self, key) = Empty();
            break;
        case KeyType::Date:
            SetDateDefault(self, key);
            break;
        case KeyType::Ticks:
            Field<System_DateTime_t>(self, key) = DateOf(0, 0);
            break;
        case KeyType::Enum:
            Field<int32_t>(self, key) = 0;
            break;
        case KeyType::IntArray:
            Field<QorvArray*>(self, key) = nullptr;
            break;
        case KeyType::FixedInts:
            // LoadKey copies into these arrays without creating them, so the defaults have to be
            // applied before the first load.
            Field<QorvArray*>(self, key) = NewIntArray(key == 9 ? kCharacterCount : kKey22Length);
            break;
        case KeyType::FixedBools:
            Field<QorvArray*>(self, key) = NewBoolArray(kBoardCount);
            break;
        case KeyType::BoolMap:
            // Key 58 is keyed by character; the other two keys of this type, 49 and 50, are keyed
            // by board.
            Field<QorvObject*>(self, key) = reinterpret_cast<QorvObject*>(
                key == 58 ? reinterpret_cast<QorvObject*>(NewMap<CharacterBoolMap>(c.characterBoolMap))
                          : reinterpret_cast<QorvObject*>(NewMap<BoardBoolMap>(c.boardBoolMap)));
            break;
        case KeyType::IntMap:
            Field<QorvObject*>(self, key) =
                reinterpret_cast<QorvObject*>(NewMap<CharacterIntMap>(c.characterIntMap));
            break;
        case KeyType::ListMap:
            Field<QorvObject*>(self, key) =
                reinterpret_cast<QorvObject*>(NewMap<CharacterListMap>(c.characterListMap));
            break;
        case KeyType::TextMap:
            self->key57 = TextMapOps::New(c.textMap, 0, nullptr);
            break;
        case KeyType::Pending:
            self->key82 = RewardListOps::New(c.rewardList);
            break;
        case KeyType::Counters:
        {
            auto* counters = qorv::codegen::New<Skarrow_CounterArray_t>(c.counterArray);
            Skarrow_CounterArray_ctor(counters, nullptr);
            self->key105 = counters;
            break;
        }
        }
    }
    // Key 12 is the daily word's letters, 56 the tick date: covered above. The item maps keep
    // their kinds: kind 1 at 3 after a reset, every other kind at 0.
    ItemMap* counts = ItemMapOps::New(c.itemMap, 0, nullptr);
    // The old map is walked while a new one is filled, so no map is changed during its own
    // enumeration. With kinds 1, 3 and 15 present, a reset gives 3, 0 and 0, whereas a new object
    // starts with 0 for all three.
    if (self->itemCounts != nullptr && reset)
        ItemMapOps::ForEach(self->itemCounts,
                            [&](int32_t kind, int32_t) { ItemMapOps::Set(counts, kind, kind == 1 ? 3 : 0); });
    else
        for (int32_t kind : kItemCountKinds)
            ItemMapOps::Set(counts, kind, 0);
    // Replaced only after the walk, which still reads the old map.
    self->itemCounts = counts;
    ItemMap* levels = ItemMapOps::New(c.itemMap, 0, nullptr);
    if (self->upgradeLevels != nullptr && reset)
        ItemMapOps::ForEach(self->upgradeLevels,
                            [&](int32_t kind, int32_t) { ItemMapOps::Set(levels, kind, 0); });
    else
        for (int32_t kind : kUpgradeKinds)
            ItemMapOps::Set(levels, kind, 0);
    self->upgradeLevels = levels;
    self->lastAddedReward = nullptr;
}

// --- The data block ---------------------------------------------------------------------------------------

struct ItemEntry
{
    // The kind as it is spelled in the file. StoreItems turns it into a number later, so an
    // unknown kind costs only its own entry and not the whole block.
    std::u16string name;
    int32_t value;
};
// The contents of one copy, read completely before any field of the profile is touched. A copy
// that breaks off in the middle can thus be dropped in favour of an older one.
struct DataBlock
{
    // After ParseDataBlock the member of each entry is the key's number, no longer its position in
    // the member table.
    std::vector<enummaps::TextEntry> record; // members of ProfileKey
    std::vector<ItemEntry> counts;
    std::vector<ItemEntry> levels;
};

// Appends the entries of one map to the list. On false the list may hold the entries read so far,
// so the caller has to discard it.
bool ReadItemEntries(enummaps::ByteReader& reader, std::vector<ItemEntry>& entries, std::string& error)
{
    int32_t count = 0;
    // The count is compared with the number of entries the remaining bytes could hold at most, so
    // a damaged count fails at once and does not start a long loop. The test for a negative count
    // must come first, because the conversion to size_t would turn it into a huge one.
    if (reader.ReadInt32(count) != enummaps::ReadResult::kOk || count < 0 ||
        size_t(count) > reader.Remaining() / enummaps::kMinIntEntryBytes)
    {
        error = "the item map's count is cut or out of range";
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        ItemEntry entry;
        if (reader.ReadString(entry.name) != enummaps::ReadResult::kOk ||
            reader.ReadInt32(entry.value) != enummaps::ReadResult::kOk)
        {
            error = "an item map entry is cut";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// The whole data block, or false with the reason: a copy whose block is cut cannot be used.
bool ParseDataBlock(const std::vector<uint8_t>& bytes, DataBlock& block, std::string& error)
{
    // Reads the parts in the order in which DataBlockOf writes them: version, record, item counts,
    // upgrade levels.
    enummaps::ByteReader reader(bytes.data(), bytes.size());
    int32_t version = 0;
    // DataBlockOf writes the number 1 here. A block too short to hold it is refused.
    if (reader.ReadInt32(version) != enummaps::ReadResult::kOk)
    {
        error = "the data block has no version";
        return false;
    }
    const enummaps::MemberTable keys = SkarrowEnumMaps::MembersOf(Bound().profileKey);
    if (enummaps::ReadTextEntries(reader, keys, block.record, error) != enummaps::MapRead::kOk)
        return false;
    // ReadTextEntries leaves the position in the member table, while the record is keyed by the
    // member's number, so each position is exchanged for its number once all entries are in.
    for (enummaps::TextEntry& entry : block.record)
        entry.member = int32_t(keys.values[size_t(entry.member)]);
    // The first failure ends the reading and keeps its reason in error.
    return ReadItemEntries(reader, block.counts, error) && ReadItemEntries(reader, block.levels, error);
}

// Puts the entries into a map that already exists. Kinds the file does not mention keep the value
// they have in it, which is how the starting kinds survive a file without them.
void StoreItems(const std::vector<ItemEntry>& entries, ItemMap* map, bool dropRetired)
{
    const enummaps::MemberTable kinds = SkarrowEnumMaps::MembersOf(Bound().itemKind);
    int32_t unknown = 0;
    for (const ItemEntry& entry : entries)
    {
        // An exact spelling wins. Only when there is none is a member accepted that differs in
        // upper and lower case.
        int32_t index = kinds.ExactIndex(entry.name);
        if (index < 0)
            index = kinds.IgnoreCaseIndex(entry.name);
        if (index < 0)
        {
            ++unknown;
            continue;
        }
        const int32_t kind = int32_t(kinds.values[size_t(index)]);
        // Kinds 2 and 4 are dropped without a log line. Load asks for this with the item counts
        // only, not with the upgrade levels.
        if (dropRetired && (kind == 2 || kind == 4))
            continue;
        ItemMapOps::Set(map, kind, entry.value);
    }
    if (unknown > 0)
        LogProfileError("skipped " + std::to_string(unknown) + " item map entr" +
                        (unknown == 1 ? "y" : "ies") + " whose kind is no ItemKind member.");
}

// Key 50's text before it is parsed: former names of members 20 and 22 become the current ones.
std::u16string MigrateOwnedBoards(std::u16string text)
{
    static constexpr std::u16string_view kRenames[][2] = {{u"Meteor", u"Comet"}, {u"Breeze", u"Zephyr"}};
    for (const auto& rename : kRenames)
    {
        // When the current name already occurs, this pair is left alone. Renaming then could make
        // the same board appear twice in the text.
        if (text.empty() || text.find(rename[1]) != std::u16string::npos)
            continue;
        // The search goes on behind the name just inserted, so replaced text is not looked at
        // again. "Meteor" thus becomes "Comet" wherever it stands in the text.
        for (size_t at = text.find(rename[0]); at != std::u16string::npos;
             at = text.find(rename[0], at + rename[1].size()))
            text.replace(at, rename[0].size(), rename[1]);
    }
    return text;
}

// Fills one key's field from the record, with its default when absent or unreadable.
void LoadKey(Profile* self, Record* record, int32_t key)
{
    const SkarrowProfile::Classes& c = Bound();
    std::u16string_view text;
    // Stays useful for the whole switch: when it is false, text is an empty view, and the map
    // cases below rely on that to parse an empty text.
    const bool present = Lookup(self, record, key, text);
    switch (kKeys[key].type)
    {
    case KeyType::Int:
    {
        int32_t value = IntDefault(key);
        // The default is assigned a second time because a failed parse may have left something in
        // value.
        if (present && !enummaps::ParseInt32(text, value))
            value = IntDefault(key);
        // Coins and keys go through their setters, because their fields hold masked numbers.
        if (key == 0)
            Skarrow_PlayerProfile_set_Coins(self, value, nullptr);
        else if (key == 64)
            Skarrow_PlayerProfile_set_Keys(self, value, nullptr);
        else if (key == 1)
        {
            // Follows the loaded value even when the high score did not change.
            self->previousHighscore = value;
            if (self->key1 != value)
            {
                self->key1 = value;
                self->isDirty = true;
                // Both high score fields are already set when the handlers run. Key 1 comes second
                // in kLoadOrder, so handlers must not count on the other keys: most of them still
                // hold what they had before this load.
                SkarrowCallbacks::SafeInvoke<void>(self->HighscoreChanged);
            }
        }
        else
            Field<int32_t>(self, key) = value;
        break;
    }
    case KeyType::Long:
    {
        int64_t value = 0;
        if (present && !ParseLong(text, value))
            value = 0;
        Field<int64_t>(self, key) = value;
        break;
    }
    case KeyType::Float:
    {
        double value = -1.0;
        // Only numbers from zero up are taken from the file. A NaN fails this comparison as well.
        if (present && qorv::corlib::ParseReal(text, value) && value >= 0)
            Field<float>(self, key) = float(value);
        break;
    }
    case KeyType::Bool:
    {
        // Without an entry of its own, key 97 takes the value of key 11, which kLoadOrder has
        // loaded before it.
        bool value = key == 83 || key == 84 || key == 194 || (key == 97 && self->key11);
        if (present && !enummaps::ParseBool(text, value))
            value = key == 83 || key == 84 || key == 194 || (key == 97 && self->key11);
        // Has to look at the old value, so it stands before the assignment. During Load the mark
        // does not last, as Load clears it at its end.
        if ((key == 11 || key == 23) && Field<bool>(self, key) != value)
            self->isDirty = true;
        Field<bool>(self, key) = value;
        break;
    }
    case KeyType::Text:
    case KeyType::StoreText:
        // An absent text becomes an empty one, so the field is not null after a load.
        Field<QorvString*>(self, key) = present ? NewText(text) : Empty();
        break;
    case KeyType::Date:
    {
        System_DateTime_t value{};
        if (present && ParseDate(text, value))
            Field<System_DateTime_t>(self, key) = value;
        else
            SetDateDefault(self, key);
        break;
    }
    case KeyType::Ticks:
    {
        int64_t ticks = 0;
        // The upper bound is the last tick a System.DateTime can hold, at the end of the year
        // 9999. Anything outside the range becomes tick 0, so no invalid date object is built.
        if (!present || !ParseLong(text, ticks) || ticks < 0 || ticks > 3155378975999999999)
            ticks = 0;
        Field<System_DateTime_t>(self, key) = DateOf(ticks, 0);
        break;
    }
    case KeyType::Enum:
    {
        int32_t value = 0;
        if (!present || !EnumValueOf(EnumClassOfKey(key), text, value))
            value = 0;
        Field<int32_t>(self, key) = value;
        break;
    }
    case KeyType::IntArray:
    {
        // Absent gives null, while an entry with an empty text gives an array of length 0.
        if (!present)
        {
            Field<QorvArray*>(self, key) = nullptr;
            break;
        }
        const std::vector<int32_t> items = ParseItems<int32_t>(key, text, ParseIntItem);
        QorvArray* array = NewIntArray(int32_t(items.size()));
        CopyInto(array, items);
        Field<QorvArray*>(self, key) = array;
        break;
    }
    case KeyType::FixedInts:
        // An absent entry passes an empty list, which clears the array instead of leaving the
        // values of an earlier load in it.
        CopyInto(Field<QorvArray*>(self, key),
                 present ? ParseItems<int32_t>(key, text, ParseIntItem) : std::vector<int32_t>());
        break;
    case KeyType::FixedBools:
        CopyInto(Field<QorvArray*>(self, key),
                 present ? ParseItems<bool>(key, text, ParseBoolItem) : std::vector<bool>());
        break;
    case KeyType::BoolMap:
    {
        // Only the owned boards pass through the renaming, and they do so before parsing, since
        // the parser matches the current member names.
        const std::u16string source =
            key == 50 ? MigrateOwnedBoards(std::u16string(text)) : std::u16string(text);
        QorvString* stored = NewText(source);
        if (key == 58)
            self->key58 = SkarrowEnumMaps::ParseBoolMap<CharacterBoolMap, int32_t>(stored, c.characterId,
                                                                                   c.characterBoolMap);
        else
            Field<BoardBoolMap*>(self, key) =
                SkarrowEnumMaps::ParseBoolMap<BoardBoolMap, int32_t>(stored, c.boardId, c.boardBoolMap);
        break;
    }
    case KeyType::IntMap:
        self->key80 = SkarrowEnumMaps::ParseIntMap<CharacterIntMap, int32_t>(NewText(text), c.characterId,
                                                                             c.characterIntMap);
        break;
    case KeyType::ListMap:
        Field<CharacterListMap*>(self, key) = SkarrowEnumMaps::ParseIntArrayMap<CharacterListMap, int32_t>(
            NewText(text), c.characterId, c.characterListMap);
        break;
    case KeyType::TextMap:
    {
        TextMap* map = TextMapOps::New(c.textMap, 0, nullptr);
        if (!text.empty())
        {
            const std::vector<std::u16string_view> parts = Split(text, u',');
            // Names and values alternate: "a,1,b,2" gives two pairs. The condition i + 1 keeps a
            // name without a value at the end from being used.
            for (size_t i = 0; i + 1 < parts.size(); i += 2)
                TextMapOps::Set(map, NewText(parts[i]), NewText(parts[i + 1]));
        }
        self->key57 = map;
        break;
    }
    case KeyType::Pending:
    {
        RewardList* list = RewardListOps::New(c.rewardList);
        int32_t bad = 0;
        if (present)
            for (std::u16string_view part : Split(text, u';'))
            {
                // An empty list is saved as an empty text, which Split returns as one empty part.
                // Passing over it keeps it from being counted as malformed.
                if (part.empty())
                    continue;
                // A malformed record is left out completely. Unlike an array item it has no
                // position to keep, so no placeholder is added.
                if (Skarrow_RewardRecord_t* reward = ParseReward(part))
                    RewardListOps::Add(list, reward);
                else
                    ++bad;
            }
        if (bad > 0)
            LogProfileError("skipped " + std::to_string(bad) + " malformed item(s) of " + KeyName(key) + ".");
        self->key82 = list;
        break;
    }
    case KeyType::Counters:
    {
        Skarrow_CounterArray_t* counters = nullptr;
        if (present && !text.empty())
        {
            // Parsing raises a managed exception on a malformed text. It is caught here so that
            // this one entry falls back to empty counters and the remaining keys still load.
            try
            {
                counters = Skarrow_CounterArray_Parse(NewText(text), nullptr);
            }
            catch (const QorvExceptionWrapper&)
            {
                LogProfileError("skipped the malformed store of " + KeyName(key) + ".");
                counters = nullptr;
            }
        }
        // Reached for an absent entry, an empty text and a failed parse alike, so key 105 always
        // ends up with an object.
        if (counters == nullptr)
        {
            counters = qorv::codegen::New<Skarrow_CounterArray_t>(c.counterArray);
            Skarrow_CounterArray_ctor(counters, nullptr);
        }
        self->key105 = counters;
        break;
    }
    }
}

// --- Writing ----------------------------------------------------------------------------------------------

template <class T> std::u16string JoinItems(QorvArray* array)
{
    // The values 3, 0 and 7 become "3,0,7", which ParseItems reads back. A null array gives the
    // same empty text as an array without elements.
    std::u16string out;
    const int32_t length = array == nullptr ? 0 : qorv::codegen::ArrayLength(array);
    for (int32_t i = 0; i < length; ++i)
    {
        if (i > 0)
            out += u',';
        if constexpr (std::is_same_v<T, bool>)
            out += qorv::codegen::ArrayElement<bool>(array, i) ? u"True" : u"False";
        else
            out += Decimal(qorv::codegen::ArrayElement<int32_t>(array, i));
    }
    return out;
}

// The text of one key's field; false when the key is not written.
bool KeyText(Profile* self, int32_t key, std::u16string& out)
{
    // The counterpart of LoadKey: each case writes the form that the case of the same type there
    // reads. When the result is false the entry is left out of the file, and the next load uses
    // the key's default.
    const SkarrowProfile::Classes& c = Bound();
    switch (kKeys[key].type)
    {
    case KeyType::Int:
        // The getters return the real numbers of coins and keys. The raw fields would put masked
        // numbers into the file, and the mask differs from one process to the next.
        out = Decimal(key == 0    ? Skarrow_PlayerProfile_get_Coins(self, nullptr)
                      : key == 64 ? Skarrow_PlayerProfile_get_Keys(self, nullptr)
                                  : Field<int32_t>(self, key));
        return true;
    case KeyType::Long:
        out = Decimal(Field<int64_t>(self, key));
        return true;
    case KeyType::Float:
        // Key 119 is measured first when it was not measured yet.
        out = qorv::corlib::FormatReal(key == 119 ? Skarrow_PlayerProfile_get_Key119(self, nullptr)
                                                  : Field<float>(self, key),
                                       u"", true);
        return true;
    case KeyType::Bool:
        out = Field<bool>(self, key) ? u"True" : u"False";
        return true;
    case KeyType::Text:
    case KeyType::StoreText:
        // An empty player id is not written at all, while the other text keys are written even
        // when empty.
        if (key == 113 && View(self->key113).empty())
            return false;
        out = View(Field<QorvString*>(self, key));
        return true;
    case KeyType::Date:
        out = FormatDate(Field<System_DateTime_t>(self, key));
        return true;
    case KeyType::Ticks:
        // The bare tick count, without the kind; LoadKey gives the date kind 0.
        out = Decimal(Field<System_DateTime_t>(self, key).ticks);
        return true;
    case KeyType::Enum:
        out = EnumName(EnumClassOfKey(key), Field<int32_t>(self, key));
        return true;
    case KeyType::IntArray:
        // The mission progress only belongs to a mission set.
        if (key == 8 && self->key7 < 0)
            return false;
        out = JoinItems<int32_t>(Field<QorvArray*>(self, key));
        return true;
    case KeyType::FixedInts:
        out = JoinItems<int32_t>(Field<QorvArray*>(self, key));
        return true;
    case KeyType::FixedBools:
        out = JoinItems<bool>(Field<QorvArray*>(self, key));
        return true;
    case KeyType::BoolMap:
        out = View(key == 58
                       ? SkarrowEnumMaps::FormatBoolMap<CharacterBoolMap, int32_t>(self->key58, c.characterId)
                       : SkarrowEnumMaps::FormatBoolMap<BoardBoolMap, int32_t>(
                             Field<BoardBoolMap*>(self, key), c.boardId));
        return true;
    case KeyType::IntMap:
        out = View(SkarrowEnumMaps::FormatIntMap<CharacterIntMap, int32_t>(self->key80, c.characterId));
        return true;
    case KeyType::ListMap:
        out = View(SkarrowEnumMaps::FormatIntArrayMap<CharacterListMap, int32_t>(
            Field<CharacterListMap*>(self, key), c.characterId));
        return true;
    case KeyType::TextMap:
    {
        out.clear();
        bool first = true;
        TextMapOps::ForEach(self->key57,
                            [&](QorvString* name, QorvString* value)
                            {
                                // Commas stand between all parts, both inside a pair and between
                                // pairs, which is the alternating form LoadKey splits.
                                if (!first)
                                    out += u',';
                                first = false;
                                out += View(name);
                                out += u',';
                                out += View(value);
                            });
        return true;
    }
    case KeyType::Pending:
    {
        out.clear();
        for (int32_t i = 0; i < RewardListOps::Count(self->key82); ++i)
        {
            // The separator goes in front of each record but the first, so the text does not end
            // in ";".
            if (i > 0)
                out += u';';
            out += RewardText(RewardListOps::Get(self->key82, i));
        }
        return true;
    }
    case KeyType::Counters:
        out = View(Skarrow_CounterArray_ToString(self->key105, nullptr));
        return true;
    }
    return false;
}

void AppendItems(std::vector<uint8_t>& bytes, ItemMap* map)
{
    const enummaps::MemberTable kinds = SkarrowEnumMaps::MembersOf(Bound().itemKind);
    // The entries are collected first, because their count has to be written ahead of them.
    std::vector<std::pair<int32_t, int32_t>> entries;
    ItemMapOps::ForEach(map, [&](int32_t kind, int32_t value) { entries.emplace_back(kind, value); });
    enummaps::AppendInt32(bytes, int32_t(entries.size()));
    for (const auto& [kind, value] : entries)
    {
        // A kind is saved by its member name, which is what StoreItems looks up. Its number is
        // written only if it has no name.
        const int32_t index = kinds.IndexOfValue(kind);
        enummaps::AppendString(bytes,
                               index < 0 ? std::u16string_view(Decimal(kind)) : kinds.names[size_t(index)]);
        enummaps::AppendInt32(bytes, value);
    }
}

std::vector<uint8_t> DataBlockOf(Profile* self)
{
    // The texts are all built before the first byte is written. KeyText may leave keys out, so the
    // count of the record is known only afterwards.
    std::vector<std::pair<int32_t, std::u16string>> record;
    for (int16_t key : kSaveOrder)
    {
        std::u16string text;
        if (KeyText(self, key, text))
            record.emplace_back(key, std::move(text));
    }
    std::vector<uint8_t> bytes;
    // Only a starting capacity that saves some reallocations; the block may be smaller or larger.
    bytes.reserve(8192);
    // The version that ParseDataBlock expects in front.
    enummaps::AppendInt32(bytes, 1);
    enummaps::AppendInt32(bytes, int32_t(record.size()));
    for (const auto& [key, text] : record)
    {
        enummaps::AppendString(bytes, kKeys[key].name);
        enummaps::AppendString(bytes, text);
    }
    // Counts first, then levels. The two maps look alike in the file and are told apart only by
    // this order.
    AppendItems(bytes, self->itemCounts);
    AppendItems(bytes, self->upgradeLevels);
    return bytes;
}

// Null and empty both give an empty string, which Load and Save treat as "no path".
std::string Utf8Of(QorvString* text)
{
    return text == nullptr ? std::string() : Utf8(View(text));
}

// The checksum key as UTF-8 bytes, used for reading and for writing copies. It has to be the same
// text at a save and at the later load of that copy.
std::vector<uint8_t> KeyBytes()
{
    const std::string key = Utf8Of(Skarrow_PlayerProfile_get_ChecksumKey(nullptr));
    return std::vector<uint8_t>(key.begin(), key.end());
}

bool IsKept(Profile* self, int32_t slot)
{
    // Null as long as no load has met a verified copy it could not use; then no slot is kept.
    if (self->keptSlots == nullptr)
        return false;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(self->keptSlots); ++i)
        if (qorv::codegen::ArrayElement<int32_t>(self->keptSlots, i) == slot)
            return true;
    return false;
}

// The slot of the newest copy, -1 for none. The two copies of one save may carry one write time
// (the file system's clock is coarse); of the copies of the newest time the one whose ring
// successor is not among them was written last, so a save that wrapped from slot 4 to slot 0 is
// found at 0.
int32_t NewestSlot(const std::string& path)
{
    guarded::FindNewestIndex(path, true, UtcNowNanoseconds(), guarded::kOneMinuteNs);
    const std::vector<guarded::Candidate> copies = guarded::ListCandidates(path, true);
    if (copies.empty())
        return -1;
    std::vector<int32_t> newest;
    // Compared with the front entry, whose write time is taken as the newest.
    for (const guarded::Candidate& copy : copies)
        if (copy.writeTimeNs == copies.front().writeTimeNs)
            newest.push_back(guarded::ParseCopyIndex(copy.name));
    int32_t chosen = -1;
    for (int32_t slot : newest)
    {
        // Slots 0 to 4 form the ring, so 0 follows 4; slots from 5 up simply count on. With slots
        // 4 and 0 sharing a time, the successor of 4 is present and that of 0 is not, so 0 is
        // chosen. With 2 and 3 the choice is 3.
        const int32_t successor = slot < 5 ? (slot + 1) % 5 : slot + 1;
        if (std::find(newest.begin(), newest.end(), successor) == newest.end())
            chosen = std::max(chosen, slot);
    }
    // When all five slots of the ring carry one time, each has its successor among them and none
    // stands out, so the first in the list is taken.
    return chosen >= 0 ? chosen : newest.front();
}

// The two slots after the newest in the ring of five; slots holding kept copies are passed over,
// and when the ring has fewer than two others the copies go to new slots from 5 up.
std::vector<std::string> SaveTargets(Profile* self, const std::string& path)
{
    const int32_t newest = NewestSlot(path);
    // Newest slot 1 gives targets 2 and 3, newest slot 3 gives 4 and 0. With no copy yet, or with
    // the newest at slot 4 or above, the walk starts at 0.
    const int32_t start = newest >= 0 && newest < 4 ? newest + 1 : 0;
    std::vector<std::string> targets;
    // The walk goes once round the ring. For a newest copy in slots 0 to 4 its own slot comes
    // last, so it is overwritten only when too many of the others are kept.
    for (int32_t i = 0; i < 5 && targets.size() < 2; ++i)
        if (!IsKept(self, (start + i) % 5))
            targets.push_back(path + "." + std::to_string((start + i) % 5));
    // The upper limit of 64 ends the search, so the list can hold fewer than two targets if nearly
    // all slots are kept.
    for (int32_t slot = 5; targets.size() < 2 && slot < 64; ++slot)
        if (!IsKept(self, slot))
            targets.push_back(path + "." + std::to_string(slot));
    return targets;
}
} // namespace

extern "C" void Skarrow_PlayerProfile_BindClasses(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_BindClasses);
    // The values are matched to the members of Classes by position. Since the entries are all
    // class pointers, two swapped lines would still compile and create objects of the wrong class.
    SkarrowProfile::s_Classes = SkarrowProfile::Classes{
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.ProfileKey,System.String>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.ItemKind,System.Int32>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.BoardId,System.Boolean>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.CharacterId,System.Boolean>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.CharacterId,System.Int32>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<Skarrow.CharacterId,System.Int32[]>"),
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
        QORV_CLASS("System.Collections.Generic.List<Skarrow.RewardRecord>"),
        QORV_CLASS("Skarrow.RewardRecord"),
        QORV_CLASS("Skarrow.CounterArray"),
        QORV_CLASS("Skarrow.ProfileKey"),
        QORV_CLASS("Skarrow.ItemKind"),
        QORV_CLASS("Skarrow.BoardId"),
        QORV_CLASS("Skarrow.CharacterId"),
        QORV_CLASS("Skarrow.ProfileTheme"),
        QORV_CLASS("Skarrow.AccountTier"),
        QORV_CLASS("Skarrow.PlayerProfile")};
}

// Creates the profile on first use and returns the same object from then on. The constructor
// already loads the file, so the first call does disk work. The static is filled only once the
// constructor has returned, so code that runs during the load must not rely on it.
extern "C" Profile* Skarrow_PlayerProfile_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_get_Instance);
    auto* statics = Skarrow_PlayerProfile_Statics(QORV_CLASS("Skarrow.PlayerProfile"));
    if (statics->instance == nullptr)
    {
        auto* made = qorv::codegen::New<Profile>(QORV_CLASS("Skarrow.PlayerProfile"));
        Skarrow_PlayerProfile_ctor(made, QORV_METHOD("Skarrow.PlayerProfile::.ctor"));
        statics = Skarrow_PlayerProfile_Statics(QORV_CLASS("Skarrow.PlayerProfile"));
        statics->instance = made;
    }
    return statics->instance;
}

// The build's setting is used until another text has been set. Setting null brings it back at the
// next read.
extern "C" QorvString* Skarrow_PlayerProfile_get_ChecksumKey(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_get_ChecksumKey);
    auto* statics = Skarrow_PlayerProfile_Statics(QORV_CLASS("Skarrow.PlayerProfile"));
    if (statics->checksumKey == nullptr)
        statics->checksumKey = qorv::vm::String::New(SKARROW_PROFILE_CHECKSUM_KEY);
    return statics->checksumKey;
}

extern "C" void Skarrow_PlayerProfile_set_ChecksumKey(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_set_ChecksumKey);
    Skarrow_PlayerProfile_Statics(QORV_CLASS("Skarrow.PlayerProfile"))->checksumKey = value;
}

extern "C" void Skarrow_PlayerProfile_ctor(Profile* self, const QorvMethod*)
{
    // Must be first, as both the defaults and Mask use the bound classes.
    SkarrowProfile::Bind();
    qorv::codegen::NullCheck(self);
    self->wordRewardIndex = -1;
    // Creates the arrays and maps that Load writes into.
    ApplyDefaults(self, false);
    self->key56 = DateOf(0, 0);
    self->key1 = 0;
    // Gives both numbers a valid masked form, so that the setters called during the load compare
    // or replace a real number and not a raw zero.
    self->key0 = SkarrowProfile::Mask(0);
    self->key64 = SkarrowProfile::Mask(0);
    // Takes back the marks the defaults may have set.
    self->isDirty = false;
    // Comes last, when all fields are valid. With no usable copy it resets the profile, so the
    // object is usable either way.
    Skarrow_PlayerProfile_Load(self, nullptr);
}

// Turns true at the end of a load that found a usable copy. A profile that was only reset does not
// get it from that.
extern "C" bool Skarrow_PlayerProfile_get_IsLoaded(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isLoaded;
}
// Covers the profile's own fields only. The counters and the item states keep their own marks,
// which SaveIfChanged asks for separately.
extern "C" bool Skarrow_PlayerProfile_get_IsDirty(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->isDirty;
}
// The key of the latest Lookup, whether or not an entry was found.
extern "C" int32_t Skarrow_PlayerProfile_get_LastKeyRead(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->lastKeyRead;
}
extern "C" int32_t Skarrow_PlayerProfile_get_PreviousHighscore(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->previousHighscore;
}
// Counts the saves that wrote at least one copy; a save that raised is not included.
extern "C" int32_t Skarrow_PlayerProfile_get_Saves(Profile* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->saves;
}

extern "C" void Skarrow_PlayerProfile_LogError(QorvString* text, QorvObject* context, const QorvMethod*)
{
    GAME_LOG_ERROR(text, context);
}

extern "C" bool Skarrow_PlayerProfile_TryGetSavePath(QorvString** path, const QorvMethod*)
{
    // The file name is appended directly, with no separator put in between. The result is only the
    // base name: the copies on disk add their slot, as in "profile.dat.0".
    QorvString* folder = Skarrow_DeviceUtility_GetUserDataPath(nullptr);
    if (View(folder).empty())
    {
        *path = nullptr;
        return false;
    }
    *path = NewText(std::u16string(View(folder)) + u"profile.dat");
    return true;
}

extern "C" QorvString* Skarrow_PlayerProfile_GetSavePath(const QorvMethod*)
{
    QorvString* path = nullptr;
    // The result can be ignored, because a missing folder leaves the path null, and that is what
    // is returned.
    Skarrow_PlayerProfile_TryGetSavePath(&path, nullptr);
    return path;
}

namespace
{
void Report(const char* eventName, const std::string& text)
{
    Skarrow_AnalyticsTracker_LogEvent(qorv::vm::String::New(eventName), qorv::vm::String::New("error"),
                                      qorv::vm::String::New(text.c_str()), nullptr);
}

// The data block of the newest verified copy that is whole. `candidates` tells whether any copy
// was found; the slots of verified copies that could not be used go into `unusable`.
bool ReadNewestUsable(const std::string& path, DataBlock& block, bool& candidates,
                      std::vector<int32_t>& unusable, std::string& error)
{
    // The copies are tried in the order of this list, so the first usable one wins.
    const std::vector<guarded::Candidate> copies = guarded::ListCandidates(path, false);
    candidates = !copies.empty();
    const std::vector<uint8_t> key = KeyBytes();
    for (const guarded::Candidate& copy : copies)
    {
        std::vector<uint8_t> payload;
        std::string reason;
        const guarded::ReadStatus status =
            guarded::ReadGuardedFile(copy.path, key.data(), key.size(), payload, reason);
        // Torn and unreadable copies are logged and passed over. They are not added to the
        // unusable slots, so later saves may overwrite them.
        if (status == guarded::ReadStatus::kTorn || status == guarded::ReadStatus::kUnreadable)
            LogProfileError("skipped the copy " + copy.name + ": " + reason);
        if (status != guarded::ReadStatus::kVerified)
            continue;
        // A new block for each copy, so entries of one that broke off cannot mix with the next.
        DataBlock parsed;
        std::string why;
        if (ParseDataBlock(payload, parsed, why))
        {
            block = std::move(parsed);
            return true;
        }
        LogProfileError("skipped the copy " + copy.name + ": " + why);
        // This copy passed its checksum, so its bytes are what was once written, but its contents
        // could not be read here. Its slot is noted so that saves leave it alone.
        unusable.push_back(guarded::ParseCopyIndex(copy.name));
    }
    // Tells a missing profile from a damaged one. Load reports the two cases under different event
    // names.
    error = candidates ? "no valid copy of the profile was found" : "no copy of the profile was found";
    return false;
}
} // namespace

extern "C" void Skarrow_PlayerProfile_Load(Profile* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PlayerProfile_Load);
    SkarrowProfile::Bind();
    qorv::codegen::NullCheck(self);
    QorvString* pathText = nullptr;
    // A missing path is reported but does not end the load: path stays empty, nothing is read, and
    // the profile is reset below.
    if (!Skarrow_PlayerProfile_TryGetSavePath(&pathText, nullptr))
        Report("ProfileNoPath", "the user data folder has no path");
    const std::string path = Utf8Of(pathText);
    DataBlock block;
    bool candidates = false;
    std::vector<int32_t> unusable;
    std::string error;
    // With an empty path the reading is skipped, so error stays empty and candidates false.
    const bool found = !path.empty() && ReadNewestUsable(path, block, candidates, unusable, error);
    if (!found)
    {
        if (error.empty())
            error = "the user data folder has no path";
        // The reset comes before the reports and early returns, so the profile holds valid
        // defaults whichever way this method ends.
        Skarrow_PlayerProfile_ResetToDefaults(self, nullptr);
        if (!unusable.empty())
        {
            // Remembers the slots for SaveTargets. This is done only when no copy could be used;
            // after a successful load an unusable slot is not recorded.
            self->keptSlots = NewIntArray(int32_t(unusable.size()));
            for (size_t i = 0; i < unusable.size(); ++i)
                qorv::codegen::ArrayElement<int32_t>(self->keptSlots, int32_t(i)) = unusable[i];
        }
        if (!candidates)
        {
            // The marker in the player preferences separates a first start from a lost file.
            // Without it this is the first start: it is set and nothing is reported. If it is
            // already there, an earlier run got this far, and the missing file is reported.
            QorvString* marker = QORV_STRING("ProfileFirstStart");
            if (!VexelEngine_PlayerPrefs_HasKey_Wrapper(marker, nullptr))
            {
                VexelEngine_PlayerPrefs_SetInt(marker, 1, nullptr);
                return;
            }
            Report("ProfileLost", error);
            return;
        }
        Report("ProfileLoadFailed", "key " + KeyName(self->lastKeyRead) + ": " + error);
        return;
    }
    // The dictionary takes the entries in any order, so that the fields can then be filled in the
    // order of kLoadOrder.
    Record* record = RecordOps::New(Bound().record, 0, nullptr);
    for (const enummaps::TextEntry& entry : block.record)
        RecordOps::Set(record, entry.member, NewText(entry.value));
    for (int16_t key : kLoadOrder)
        LoadKey(self, record, key);
    // The item maps are stored after the keys, on top of the kinds already in them.
    StoreItems(block.counts, self->itemCounts, true);
    StoreItems(block.levels, self->upgradeLevels, false);
    // Needs the new text of key 106, so it follows the loop over the keys.
    ReloadItemStates(self);
    // Setting the fields may have marked the profile as changed, although it now equals the file.
    self->isDirty = false;
    self->isLoaded = true;
}

// Puts all fields back to their starting values in memory; the copies on disk stay as they are
// until the next save.
extern "C" void Skarrow_PlayerProfile_ResetToDefaults(Profile* self, const QorvMethod*)
{
    SkarrowProfile::Bind();
    qorv::codegen::NullCheck(self);
    // With true the item maps keep their kinds, and kind 1 starts at 3.
    ApplyDefaults(self, true);
    ReloadItemStates(self);
    // ApplyDefaults leaves out these two because they are masked, so without these calls a reset
    // would keep the old coins and keys.
    Skarrow_PlayerProfile_set_Coins(self, 0, nullptr);
    Skarrow_PlayerProfile_set_Keys(self, 5, nullptr);
}

extern "C" void Skarrow_PlayerProfile_Save(Profile* self, const QorvMethod*)
{
    SkarrowProfile::Bind();
    qorv::codegen::NullCheck(self);
    const std::string path = Utf8Of(Skarrow_PlayerProfile_GetSavePath(nullptr));
    // Raises before anything is changed, so the profile stays marked as it was.
    if (path.empty())
        RaiseIo("IOException", "The profile cannot be saved: the user data folder has no path.");
    // The store's current state has to be turned into the text of key 106 before the block is
    // built, which reads that field and not the store.
    if (self->itemStates != nullptr)
        self->key106 = Skarrow_ItemStateStore_Serialize(self->itemStates, nullptr);
    const std::vector<uint8_t> data = DataBlockOf(self);
    std::error_code ignored;
    // The result is ignored on purpose of order: a folder that cannot be created shows up below as
    // copies that were not written.
    std::filesystem::create_directories(guarded::FolderOf(path), ignored);
    const std::vector<uint8_t> key = KeyBytes();
    std::vector<std::string> errors;
    const size_t written = guarded::WriteTargets(SaveTargets(self, path), key.data(), key.size(), data.data(),
                                                 data.size(), errors);
    // One written copy is enough for a successful save, so a single failure is only logged.
    for (const std::string& error : errors)
        LogProfileError("a copy was not written: " + error);
    if (written == 0)
        RaiseIo("IOException", "No copy of the profile could be written.");
    // The marks are cleared only after a copy has been written. If the save raises, they stay, and
    // the next SaveIfChanged tries again.
    self->isDirty = false;
    if (self->itemStates != nullptr)
        Skarrow_ItemStateStore_MarkClean(self->itemStates, nullptr);
    ++self->saves;
}

extern "C" void Skarrow_PlayerProfile_SaveIfChanged(Profile* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Three places can hold unsaved changes: the profile's own fields, the counters and, once
    // made, the item states. The last two do not set isDirty, so leaving one out here would lose
    // its changes.
    if (self->isDirty || (self->key105 != nullptr && self->key105->changed) ||
        (self->itemStates != nullptr && Skarrow_ItemStateStore_get_IsDirty(self->itemStates, nullptr)))
        Skarrow_PlayerProfile_Save(self, nullptr);
}

// --- The record's readers and writers ------------------------------------------------------------------

extern "C" QorvString* Skarrow_PlayerProfile_ReadString(Profile* self, Record* record, int32_t key,
                                                        QorvString* defaultValue, const QorvMethod*)
{
    std::u16string_view text;
    // The entry is returned as a new text. An entry that is present but empty gives an empty text,
    // not the default.
    return Lookup(qorv::codegen::NullCheck(self), record, key, text) ? NewText(text) : defaultValue;
}

extern "C" int32_t Skarrow_PlayerProfile_ReadInt(Profile* self, Record* record, int32_t key,
                                                 int32_t defaultValue, const QorvMethod*)
{
    std::u16string_view text;
    int32_t value = 0;
    // An entry that does not parse is treated like an absent one. Nothing is logged, so the caller
    // cannot tell the two apart.
    return Lookup(qorv::codegen::NullCheck(self), record, key, text) && enummaps::ParseInt32(text, value)
               ? value
               : defaultValue;
}

extern "C" int64_t Skarrow_PlayerProfile_ReadLong(Profile* self, Record* record, int32_t key,
                                                  int64_t defaultValue, const QorvMethod*)
{
    std::u16string_view text;
    int64_t value = 0;
    return Lookup(qorv::codegen::NullCheck(self), record, key, text) && ParseLong(text, value) ? value
                                                                                               : defaultValue;
}

extern "C" float Skarrow_PlayerProfile_ReadFloat(Profile* self, Record* record, int32_t key,
                                                 float defaultValue, const QorvMethod*)
{
    std::u16string_view text;
    double value = 0;
    // Negative numbers are returned as they are, unlike in LoadKey, which accepts only numbers
    // from zero up.
    return Lookup(qorv::codegen::NullCheck(self), record, key, text) && qorv::corlib::ParseReal(text, value)
               ? float(value)
               : defaultValue;
}

extern "C" bool Skarrow_PlayerProfile_ReadBool(Profile* self, Record* record, int32_t key, bool defaultValue,
                                               const QorvMethod*)
{
    std::u16string_view text;
    bool value = false;
    return Lookup(qorv::codegen::NullCheck(self), record, key, text) && enummaps::ParseBool(text, value)
               ? value
               : defaultValue;
}

extern "C" System_DateTime_t Skarrow_PlayerProfile_ReadDateTime(Profile* self, Record* record, int32_t key,
                                                                System_DateTime_t defaultValue,
                                                                const QorvMethod*)
{
    std::u16string_view text;
    System_DateTime_t value{};
    // The result has whole seconds only, as that is all the text form holds.
    return Lookup(qorv::codegen::NullCheck(self), record, key, text) && ParseDate(text, value) ? value
                                                                                               : defaultValue;
}

extern "C" void Skarrow_PlayerProfile_WriteString(Record* record, int32_t key, QorvString* value,
                                                  const QorvMethod*)
{
    // Null is stored as an empty text, because Lookup would take a null entry for an absent one
    // and the reader would then return its default.
    RecordOps::Set(record, key, value == nullptr ? Empty() : value);
}

extern "C" void Skarrow_PlayerProfile_WriteInt(Record* record, int32_t key, int32_t value, const QorvMethod*)
{
    RecordOps::Set(record, key, NewText(Decimal(value)));
}

extern "C" void Skarrow_PlayerProfile_WriteBool(Record* record, int32_t key, bool value, const QorvMethod*)
{
    // Writes the same two words that KeyText writes for its flags.
    RecordOps::Set(record, key, NewText(value ? u"True" : u"False"));
}

extern "C" void Skarrow_PlayerProfile_WriteDateTime(Record* record, int32_t key, System_DateTime_t value,
                                                    const QorvMethod*)
{
    // Fractions of a second are dropped, so reading the entry back can give a slightly earlier
    // time.
    RecordOps::Set(record, key, NewText(FormatDate(value)));
}

// The generic enumeration value accessors over the record, once per enumeration.
#define SK_PROFILE_ENUM_VALUE(SUFFIX, CLASS)                                                                 \
    extern "C" int32_t Skarrow_PlayerProfile_GetEnumValue__##SUFFIX(                                         \
        Profile* self, Record* record, int32_t key, int32_t defaultValue, const QorvMethod*)                 \
    {                                                                                                        \
        SkarrowProfile::Bind();                                                                              \
        std::u16string_view text;                                                                            \
        int32_t value = 0;                                                                                   \
        return Lookup(qorv::codegen::NullCheck(self), record, key, text) &&                                  \
                       EnumValueOf(Bound().CLASS, text, value)                                               \
                   ? value                                                                                   \
                   : defaultValue;                                                                           \
    }                                                                                                        \
    extern "C" void Skarrow_PlayerProfile_SetEnumValue__##SUFFIX(Record* record, int32_t key, int32_t value, \
                                                                 const QorvMethod*)                          \
    {                                                                                                        \
        SkarrowProfile::Bind();                                                                              \
        RecordOps::Set(record, key, NewText(EnumName(Bound().CLASS, value)));                                \
    }
// Each use defines a pair of functions, one to read and one to write a member by name. Both bind
// the classes themselves, so they work before a profile object exists. An unknown name yields the
// caller's default.
SK_PROFILE_ENUM_VALUE(Skarrow_BoardId, boardId)
SK_PROFILE_ENUM_VALUE(Skarrow_ProfileTheme, profileTheme)
SK_PROFILE_ENUM_VALUE(Skarrow_AccountTier, accountTier)

extern "C" void Skarrow_PlayerProfile_WriteLong(Record* record, int32_t key, int64_t value, const QorvMethod*)
{
    RecordOps::Set(record, key, NewText(Decimal(value)));
}

extern "C" void Skarrow_PlayerProfile_WriteFloat(Record* record, int32_t key, float value, const QorvMethod*)
{
    // The same formatting arguments as in KeyText, so a number has one spelling in the record
    // whichever way it was written.
    RecordOps::Set(record, key, NewText(qorv::corlib::FormatReal(value, u"", true)));
}

extern "C" void Skarrow_PlayerProfile_WriteIntArray(Record* record, int32_t key, QorvArray* value, const QorvMethod*)
{
    // A null array is stored as an empty text and is read back as an array of length 0.
    RecordOps::Set(record, key, NewText(JoinItems<int32_t>(value)));
}

extern "C" void Skarrow_PlayerProfile_WriteBoolArray(Record* record, int32_t key, QorvArray* value, const QorvMethod*)
{
    RecordOps::Set(record, key, NewText(JoinItems<bool>(value)));
}

namespace
{
// The items of an array entry; false when one of them does not parse.
template <class T, class Parse> bool ParseRecordItems(std::u16string_view text, std::vector<T>& items, Parse&& parse)
{
    // Stricter than ParseItems: one bad item refuses the whole entry, so "1,x,3" gives the
    // caller's default and not 1, 0, 3. On false the list may hold the items before the bad one,
    // and callers do not use it then.
    items.clear();
    if (text.empty())
        return true;
    for (std::u16string_view part : Split(text, u','))
    {
        T value{};
        if (!parse(part, value))
            return false;
        items.push_back(value);
    }
    return true;
}
} // namespace

extern "C" QorvArray* Skarrow_PlayerProfile_ReadIntArray(Profile* self, Record* record, int32_t key,
                                                         QorvArray* defaultValue, const QorvMethod*)
{
    std::u16string_view text;
    std::vector<int32_t> items;
    // The default is returned as the same object the caller passed in, while a successful read
    // creates a new array.
    if (!Lookup(qorv::codegen::NullCheck(self), record, key, text) || !ParseRecordItems(text, items, ParseIntItem))
        return defaultValue;
    QorvArray* array = NewIntArray(int32_t(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        qorv::codegen::ArrayElement<int32_t>(array, int32_t(i)) = items[i];
    return array;
}

extern "C" QorvArray* Skarrow_PlayerProfile_ReadBoolArray(Profile* self, Record* record, int32_t key,
                                                          QorvArray* defaultValue, const QorvMethod*)
{
    std::u16string_view text;
    std::vector<bool> items;
    if (!Lookup(qorv::codegen::NullCheck(self), record, key, text) || !ParseRecordItems(text, items, ParseBoolItem))
        return defaultValue;
    QorvArray* array = NewBoolArray(int32_t(items.size()));
    // The elements are copied one by one, since std::vector<bool> packs its values into bits and
    // has no array of bool to copy from.
    for (size_t i = 0; i < items.size(); ++i)
        qorv::codegen::ArrayElement<bool>(array, int32_t(i)) = items[i];
    return array;
}
} // namespace SkarrowProfileFile

// Makes the file's own date reader available to other code of the profile, so that dates are read
// by the same rules everywhere.
bool SkarrowProfile::ParseDate(std::u16string_view text, System_DateTime_t& date)
{
    return SkarrowProfileFile::ParseDate(text, date);
}
