// The accessors of the profile's record keys (PlayerProfile.decl) by their rules: set-if-changed
// stores and marks the profile changed only for a different value (texts by value, date/times by
// their ticks), set-always marks on every call, increment adds one; key 99 also runs its action on
// every call. The keys with logic of their own are in ProfileItems.cpp.
#include "mscorlib/DateTime.h"

#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Data/ProfileFields.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProfileAccessors.usages.h"

namespace SkarrowProfileAccessors
{
namespace
{
// Equality test behind SetIfChanged. Types without a specialization below use ==, which for a
// pointer compares addresses: an object altered in place and set again counts as the same value. A
// new field type that needs comparison by content must get its own specialization here, ahead of
// SetIfChanged, because a specialization has to be declared before the first use that would
// instantiate it.
template <class T> bool SameValue(const T& a, const T& b)
{
    return a == b;
}
// Only ticks take part, so two date/times with equal ticks count as the same even if something
// else in the struct differs; SetIfChanged then keeps the old struct.
template <> bool SameValue(const System_DateTime_t& a, const System_DateTime_t& b)
{
    return a.ticks == b.ticks;
}
// The parameter type is spelled QorvString* const& because that is what const T& becomes when T is
// QorvString*; another spelling would not match the primary template. Without this overload, two
// separate string objects with the same characters would count as different and mark the profile.
template <> bool SameValue(QorvString* const& a, QorvString* const& b)
{
    return SkarrowProfile::SameText(a, b);
}

// Takes the field by reference, so one template serves every key type the macros pass. Both T
// parameters must deduce to the same type, so callers pass a value of exactly the field's type. An
// equal value returns early and leaves isDirty as it was, never clearing it. With key94 at 4,
// setting 4 does nothing, while setting 5 stores 5 and sets isDirty.
template <class T> void SetIfChanged(Skarrow_PlayerProfile_t* self, T& field, const T& value)
{
    // Has to run before the assignment, since afterwards field and value would always match. For
    // equal texts the field keeps its old string object, not the one passed in.
    if (SameValue(field, value))
        return;
    field = value;
    self->isDirty = true;
}
// Skips the comparison, so writing 4 over 4 still sets isDirty. Moving a key from this rule to
// SetIfChanged would stop repeated writes of one value from marking the profile.
template <class T> void SetAlways(Skarrow_PlayerProfile_t* self, T& field, const T& value)
{
    field = value;
    self->isDirty = true;
}
} // namespace

// The return type is taken from the field, so a getter follows a change of the field's type by
// itself. Pointer fields are handed out as the pointer, not as a copy: a caller that alters the
// object through it does not set isDirty. The functions have C linkage, so NAME must be unique
// across the program; the surrounding namespace does not keep two equal names apart.
#define SK_PROFILE_GET(NAME, KEY)                                                                            \
    extern "C" decltype(Skarrow_PlayerProfile_t::KEY) Skarrow_PlayerProfile_get_##NAME(                      \
        Skarrow_PlayerProfile_t* self, const QorvMethod*)                                                    \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->KEY;                                                          \
    }
// RULE is the name of SetIfChanged or SetAlways, and the parameter type comes from the field so
// that template deduction agrees. All arguments are evaluated before the rule's body starts, so
// the null check is done before the field is compared or written.
#define SK_PROFILE_SET(NAME, KEY, RULE)                                                                      \
    extern "C" void Skarrow_PlayerProfile_set_##NAME(                                                        \
        Skarrow_PlayerProfile_t* self, decltype(Skarrow_PlayerProfile_t::KEY) value, const QorvMethod*)      \
    {                                                                                                        \
        RULE(qorv::codegen::NullCheck(self), self->KEY, value);                                              \
    }

// NAME and KEY are independent, so one field can have two names: keys 12 to 14, 108, 136 and 137
// do, and a write through one name is seen through the other. For keys 136 and 137 the rule
// depends on the name used: set_Key136 marks the profile even for an equal text,
// set_ChallengeProgressText does not. Keys 61, 62, 91 and 94 are also read and written by the
// hand-written functions further down.
SK_PROFILE_GET(Highscore, key1)
// The best score's setter, the player id's getter and key 120's setter have rules of their own
// (ProfileProgress.cpp).
SK_PROFILE_GET(DailyWord, key2)
SK_PROFILE_GET(DailyWordLetters, key3)
SK_PROFILE_GET(DailyWordDate, key4)
SK_PROFILE_SET(DailyWordDate, key4, SetIfChanged)
SK_PROFILE_GET(DailyWordRewarded, key5)
SK_PROFILE_SET(DailyWordRewarded, key5, SetIfChanged)
SK_PROFILE_GET(SelectedCharacter, key6)
SK_PROFILE_SET(SelectedCharacter, key6, SetIfChanged)
SK_PROFILE_GET(MissionSet, key7)
SK_PROFILE_SET(MissionSet, key7, SetIfChanged)
SK_PROFILE_GET(MissionProgress, key8)
SK_PROFILE_SET(MissionProgress, key8, SetIfChanged)
SK_PROFILE_GET(TutorialCompleted, key11)
SK_PROFILE_SET(TutorialCompleted, key11, SetIfChanged)
SK_PROFILE_GET(Key12, key12)
SK_PROFILE_SET(Key12, key12, SetAlways)
SK_PROFILE_GET(Key13, key13)
SK_PROFILE_SET(Key13, key13, SetAlways)
SK_PROFILE_GET(Key14, key14)
SK_PROFILE_SET(Key14, key14, SetAlways)
SK_PROFILE_GET(Key15, key15)
SK_PROFILE_SET(Key15, key15, SetAlways)
// The store's purchase counters over keys 12 to 14, with those keys' set-always rule.
SK_PROFILE_GET(PurchaseCount, key12)
SK_PROFILE_SET(PurchaseCount, key12, SetAlways)
SK_PROFILE_GET(UnlockPurchaseCount, key13)
SK_PROFILE_SET(UnlockPurchaseCount, key13, SetAlways)
SK_PROFILE_GET(RestoreCount, key14)
SK_PROFILE_SET(RestoreCount, key14, SetAlways)
// The weekly challenge's texts over keys 136 and 137, stored only when they differ.
SK_PROFILE_GET(ChallengeProgressText, key136)
SK_PROFILE_SET(ChallengeProgressText, key136, SetIfChanged)
SK_PROFILE_GET(ChallengeBoardFlags, key137)
SK_PROFILE_SET(ChallengeBoardFlags, key137, SetIfChanged)
SK_PROFILE_GET(Key16, key16)
SK_PROFILE_SET(Key16, key16, SetAlways)
SK_PROFILE_GET(Key17, key17)
SK_PROFILE_SET(Key17, key17, SetIfChanged)
SK_PROFILE_GET(Key18, key18)
SK_PROFILE_SET(Key18, key18, SetIfChanged)
SK_PROFILE_GET(Key19, key19)
SK_PROFILE_SET(Key19, key19, SetIfChanged)
SK_PROFILE_GET(Key20, key20)
SK_PROFILE_SET(Key20, key20, SetIfChanged)
SK_PROFILE_GET(Key21, key21)
SK_PROFILE_SET(Key21, key21, SetIfChanged)
SK_PROFILE_GET(Key22, key22)
SK_PROFILE_GET(Key23, key23)
SK_PROFILE_SET(Key23, key23, SetIfChanged)
SK_PROFILE_GET(DailyWordStreak, key24)
SK_PROFILE_GET(Key26, key26)
SK_PROFILE_SET(Key26, key26, SetIfChanged)
SK_PROFILE_GET(Key27, key27)
SK_PROFILE_SET(Key27, key27, SetIfChanged)
SK_PROFILE_GET(Key28, key28)
SK_PROFILE_SET(Key28, key28, SetIfChanged)
SK_PROFILE_GET(Key29, key29)
SK_PROFILE_SET(Key29, key29, SetIfChanged)
SK_PROFILE_GET(Key30, key30)
SK_PROFILE_SET(Key30, key30, SetIfChanged)
SK_PROFILE_GET(Key31, key31)
SK_PROFILE_SET(Key31, key31, SetIfChanged)
SK_PROFILE_GET(Key32, key32)
SK_PROFILE_SET(Key32, key32, SetIfChanged)
SK_PROFILE_GET(Key33, key33)
SK_PROFILE_SET(Key33, key33, SetIfChanged)
SK_PROFILE_GET(Key34, key34)
SK_PROFILE_SET(Key34, key34, SetIfChanged)
SK_PROFILE_GET(Key35, key35)
SK_PROFILE_SET(Key35, key35, SetIfChanged)
SK_PROFILE_GET(Key36, key36)
SK_PROFILE_SET(Key36, key36, SetIfChanged)
SK_PROFILE_GET(Key37, key37)
SK_PROFILE_SET(Key37, key37, SetIfChanged)
SK_PROFILE_GET(Key38, key38)
SK_PROFILE_SET(Key38, key38, SetIfChanged)
SK_PROFILE_GET(Key39, key39)
SK_PROFILE_SET(Key39, key39, SetIfChanged)
SK_PROFILE_GET(Key40, key40)
SK_PROFILE_SET(Key40, key40, SetIfChanged)
SK_PROFILE_GET(Key41, key41)
SK_PROFILE_SET(Key41, key41, SetIfChanged)
SK_PROFILE_GET(Key42, key42)
SK_PROFILE_SET(Key42, key42, SetIfChanged)
SK_PROFILE_GET(Key43, key43)
SK_PROFILE_SET(Key43, key43, SetIfChanged)
SK_PROFILE_GET(Key44, key44)
SK_PROFILE_GET(Key45, key45)
SK_PROFILE_SET(Key45, key45, SetAlways)
SK_PROFILE_GET(Key46, key46)
SK_PROFILE_SET(Key46, key46, SetAlways)
SK_PROFILE_GET(DailyWordStreakDay, key47)
SK_PROFILE_GET(SelectedBoard, key51)
SK_PROFILE_SET(SelectedBoard, key51, SetIfChanged)
SK_PROFILE_GET(Key52, key52)
SK_PROFILE_SET(Key52, key52, SetIfChanged)
SK_PROFILE_GET(Key53, key53)
SK_PROFILE_SET(Key53, key53, SetIfChanged)
SK_PROFILE_GET(Key54, key54)
extern "C" void Skarrow_PlayerProfile_IncrementKey54(Skarrow_PlayerProfile_t* self, const QorvMethod*)
{
    // The arrow binds tighter than ++, so the field is raised, not the pointer. A count of 7
    // becomes 8.
    ++qorv::codegen::NullCheck(self)->key54;
    // The increment writes the field directly and passes through neither rule, so the mark must be
    // set by hand. No comparison is needed, as adding one always changes the value.
    self->isDirty = true;
}
SK_PROFILE_GET(Key55, key55)
SK_PROFILE_SET(Key55, key55, SetIfChanged)
SK_PROFILE_GET(Key56, key56)
SK_PROFILE_SET(Key56, key56, SetIfChanged)
SK_PROFILE_GET(Key57, key57)
SK_PROFILE_SET(Key57, key57, SetIfChanged)
SK_PROFILE_GET(Key59, key59)
SK_PROFILE_SET(Key59, key59, SetIfChanged)
SK_PROFILE_GET(Key60, key60)
SK_PROFILE_SET(Key60, key60, SetIfChanged)
SK_PROFILE_GET(Key61, key61)
SK_PROFILE_SET(Key61, key61, SetIfChanged)
SK_PROFILE_GET(Key62, key62)
SK_PROFILE_SET(Key62, key62, SetIfChanged)
SK_PROFILE_GET(Key63, key63)
SK_PROFILE_SET(Key63, key63, SetIfChanged)
SK_PROFILE_GET(Key67, key67)
SK_PROFILE_SET(Key67, key67, SetIfChanged)
SK_PROFILE_GET(Key68, key68)
SK_PROFILE_SET(Key68, key68, SetIfChanged)
SK_PROFILE_GET(Key69, key69)
SK_PROFILE_SET(Key69, key69, SetIfChanged)
SK_PROFILE_GET(Key70, key70)
SK_PROFILE_SET(Key70, key70, SetIfChanged)
SK_PROFILE_GET(Key71, key71)
SK_PROFILE_SET(Key71, key71, SetIfChanged)
SK_PROFILE_GET(Key72, key72)
SK_PROFILE_SET(Key72, key72, SetIfChanged)
SK_PROFILE_GET(Key73, key73)
SK_PROFILE_SET(Key73, key73, SetIfChanged)
SK_PROFILE_GET(Key74, key74)
SK_PROFILE_SET(Key74, key74, SetIfChanged)
SK_PROFILE_GET(Key75, key75)
SK_PROFILE_SET(Key75, key75, SetIfChanged)
SK_PROFILE_GET(Key76, key76)
SK_PROFILE_SET(Key76, key76, SetIfChanged)
SK_PROFILE_GET(Key78, key78)
SK_PROFILE_SET(Key78, key78, SetIfChanged)
SK_PROFILE_GET(Key83, key83)
SK_PROFILE_SET(Key83, key83, SetIfChanged)
SK_PROFILE_GET(Key84, key84)
SK_PROFILE_SET(Key84, key84, SetIfChanged)
SK_PROFILE_GET(Key85, key85)
SK_PROFILE_SET(Key85, key85, SetIfChanged)
SK_PROFILE_GET(Key86, key86)
SK_PROFILE_SET(Key86, key86, SetIfChanged)
SK_PROFILE_GET(Key87, key87)
SK_PROFILE_SET(Key87, key87, SetIfChanged)
SK_PROFILE_GET(Key88, key88)
SK_PROFILE_SET(Key88, key88, SetIfChanged)
SK_PROFILE_GET(Key89, key89)
SK_PROFILE_SET(Key89, key89, SetIfChanged)
SK_PROFILE_GET(Key90, key90)
SK_PROFILE_SET(Key90, key90, SetIfChanged)
SK_PROFILE_GET(Key91, key91)
SK_PROFILE_SET(Key91, key91, SetIfChanged)
SK_PROFILE_GET(Key92, key92)
SK_PROFILE_SET(Key92, key92, SetIfChanged)
SK_PROFILE_GET(Key93, key93)
SK_PROFILE_SET(Key93, key93, SetIfChanged)
SK_PROFILE_GET(Key94, key94)
SK_PROFILE_SET(Key94, key94, SetIfChanged)
SK_PROFILE_GET(Key95, key95)
SK_PROFILE_SET(Key95, key95, SetIfChanged)
SK_PROFILE_GET(Key96, key96)
SK_PROFILE_SET(Key96, key96, SetIfChanged)
SK_PROFILE_GET(Key97, key97)
SK_PROFILE_SET(Key97, key97, SetIfChanged)
SK_PROFILE_GET(Key98, key98)
SK_PROFILE_SET(Key98, key98, SetIfChanged)
SK_PROFILE_GET(Key99, key99)
// Runs its action on every call, also when the value is unchanged.
extern "C" void Skarrow_PlayerProfile_set_Key99(Skarrow_PlayerProfile_t* self, System_DateTime_t value,
                                                const QorvMethod*)
{
    // Stores and marks before the action runs, so an action that reads the profile finds the new
    // key 99 and isDirty already set.
    SetAlways(qorv::codegen::NullCheck(self), self->key99, value);
    // The action gets no arguments; a handler that needs the new time has to read it from the
    // profile. A handler that sets key 99 again would start the action again, because no equality
    // test stops the loop.
    SkarrowCallbacks::SafeInvoke<void>(self->Key99Changed);
}
SK_PROFILE_GET(Key100, key100)
SK_PROFILE_SET(Key100, key100, SetAlways)
SK_PROFILE_GET(Key101, key101)
SK_PROFILE_SET(Key101, key101, SetAlways)
SK_PROFILE_GET(Key102, key102)
SK_PROFILE_SET(Key102, key102, SetIfChanged)
SK_PROFILE_GET(Key103, key103)
SK_PROFILE_SET(Key103, key103, SetAlways)
SK_PROFILE_GET(FirstStartupTime, key104)
SK_PROFILE_SET(FirstStartupTime, key104, SetAlways)
SK_PROFILE_GET(Counters, key105)
SK_PROFILE_SET(Counters, key105, SetIfChanged)
SK_PROFILE_GET(ItemStatesText, key106)
SK_PROFILE_GET(Key107, key107)
SK_PROFILE_GET(Key108, key108)
SK_PROFILE_SET(Key108, key108, SetIfChanged)
SK_PROFILE_GET(BadgeStates, key108)
SK_PROFILE_SET(BadgeStates, key108, SetIfChanged)
SK_PROFILE_GET(Key109, key109)
SK_PROFILE_SET(Key109, key109, SetIfChanged)
SK_PROFILE_GET(Key110, key110)
SK_PROFILE_SET(Key110, key110, SetIfChanged)
SK_PROFILE_GET(Key111, key111)
SK_PROFILE_SET(Key111, key111, SetIfChanged)
SK_PROFILE_SET(PlayerId, key113, SetIfChanged)
SK_PROFILE_GET(Key114, key114)
SK_PROFILE_SET(Key114, key114, SetAlways)
SK_PROFILE_GET(Key115, key115)
SK_PROFILE_SET(Key115, key115, SetAlways)
SK_PROFILE_GET(Key116, key116)
SK_PROFILE_SET(Key116, key116, SetIfChanged)
SK_PROFILE_GET(Key117, key117)
SK_PROFILE_SET(Key117, key117, SetIfChanged)
SK_PROFILE_GET(Key118, key118)
SK_PROFILE_SET(Key118, key118, SetIfChanged)
// Key 119 is measured on first read (ProfileProgress.cpp).
SK_PROFILE_GET(Key120, key120)
SK_PROFILE_GET(Key121, key121)
SK_PROFILE_SET(Key121, key121, SetAlways)
SK_PROFILE_GET(Key122, key122)
SK_PROFILE_SET(Key122, key122, SetAlways)
SK_PROFILE_GET(Key123, key123)
SK_PROFILE_SET(Key123, key123, SetAlways)
SK_PROFILE_GET(Key124, key124)
SK_PROFILE_SET(Key124, key124, SetIfChanged)
SK_PROFILE_GET(Key125, key125)
SK_PROFILE_SET(Key125, key125, SetIfChanged)
SK_PROFILE_GET(Key126, key126)
SK_PROFILE_SET(Key126, key126, SetAlways)
SK_PROFILE_GET(Key127, key127)
SK_PROFILE_SET(Key127, key127, SetIfChanged)
SK_PROFILE_GET(Key128, key128)
SK_PROFILE_SET(Key128, key128, SetAlways)
SK_PROFILE_GET(Key129, key129)
extern "C" void Skarrow_PlayerProfile_IncrementKey129(Skarrow_PlayerProfile_t* self, const QorvMethod*)
{
    // Works like IncrementKey54, on key 129, which likewise has a getter but no plain setter among
    // these accessors.
    ++qorv::codegen::NullCheck(self)->key129;
    // Needed for the same reason as in IncrementKey54: the field was written without going through
    // a rule.
    self->isDirty = true;
}
SK_PROFILE_GET(AgeGateVersion, key130)
SK_PROFILE_SET(AgeGateVersion, key130, SetIfChanged)
SK_PROFILE_GET(BirthMonth, key131)
SK_PROFILE_SET(BirthMonth, key131, SetIfChanged)
SK_PROFILE_GET(BirthYear, key132)
SK_PROFILE_SET(BirthYear, key132, SetIfChanged)
SK_PROFILE_GET(Key133, key133)
SK_PROFILE_SET(Key133, key133, SetAlways)
SK_PROFILE_GET(Key134, key134)
SK_PROFILE_SET(Key134, key134, SetIfChanged)
SK_PROFILE_GET(Key135, key135)
SK_PROFILE_SET(Key135, key135, SetAlways)
SK_PROFILE_GET(Key136, key136)
SK_PROFILE_SET(Key136, key136, SetAlways)
SK_PROFILE_GET(Key137, key137)
SK_PROFILE_SET(Key137, key137, SetAlways)
SK_PROFILE_GET(Key138, key138)
SK_PROFILE_SET(Key138, key138, SetAlways)
SK_PROFILE_GET(Key139, key139)
SK_PROFILE_SET(Key139, key139, SetAlways)
SK_PROFILE_GET(Key140, key140)
SK_PROFILE_SET(Key140, key140, SetAlways)
SK_PROFILE_GET(OfferRecords, key141)
SK_PROFILE_SET(OfferRecords, key141, SetAlways)
SK_PROFILE_GET(WeeklyReferenceDate, key142)
SK_PROFILE_SET(WeeklyReferenceDate, key142, SetAlways)
SK_PROFILE_GET(WeeklyDeadline, key143)
SK_PROFILE_SET(WeeklyDeadline, key143, SetAlways)
SK_PROFILE_GET(WeeklyRewardState, key144)
SK_PROFILE_SET(WeeklyRewardState, key144, SetAlways)
SK_PROFILE_GET(BoardProgress, key145)
SK_PROFILE_SET(BoardProgress, key145, SetIfChanged)
SK_PROFILE_GET(FacebookConnectFlag, key146)
SK_PROFILE_SET(FacebookConnectFlag, key146, SetAlways)
SK_PROFILE_GET(SignInCoinsGranted, key147)
SK_PROFILE_SET(SignInCoinsGranted, key147, SetIfChanged)
SK_PROFILE_GET(SignInBundleGranted, key148)
SK_PROFILE_SET(SignInBundleGranted, key148, SetIfChanged)
SK_PROFILE_GET(SignInItemGranted, key149)
SK_PROFILE_SET(SignInItemGranted, key149, SetIfChanged)
SK_PROFILE_GET(SecondStartupTime, key150)
SK_PROFILE_SET(SecondStartupTime, key150, SetAlways)
SK_PROFILE_GET(FirstVersion, key151)
SK_PROFILE_SET(FirstVersion, key151, SetAlways)
SK_PROFILE_GET(RestoredFlag, key152)
SK_PROFILE_SET(RestoredFlag, key152, SetAlways)
SK_PROFILE_GET(LaunchFlag, key153)
SK_PROFILE_SET(LaunchFlag, key153, SetAlways)
SK_PROFILE_GET(LastReportDate, key154)
SK_PROFILE_SET(LastReportDate, key154, SetAlways)
SK_PROFILE_GET(LastLoggerReportDate, key155)
SK_PROFILE_SET(LastLoggerReportDate, key155, SetAlways)
SK_PROFILE_GET(LastFlagReportDate, key156)
SK_PROFILE_SET(LastFlagReportDate, key156, SetAlways)
SK_PROFILE_GET(LastRegionReportDate, key157)
SK_PROFILE_SET(LastRegionReportDate, key157, SetAlways)
SK_PROFILE_GET(LegacyRecordText, key158)
SK_PROFILE_SET(LegacyRecordText, key158, SetAlways)
SK_PROFILE_GET(GameCenterConnectFlag, key159)
SK_PROFILE_SET(GameCenterConnectFlag, key159, SetAlways)
SK_PROFILE_GET(ReportFlag, key160)
SK_PROFILE_SET(ReportFlag, key160, SetAlways)
SK_PROFILE_GET(LastVideoRewardDate, key161)
SK_PROFILE_SET(LastVideoRewardDate, key161, SetIfChanged)
SK_PROFILE_GET(ClaimedPeriodId, key163)
SK_PROFILE_SET(ClaimedPeriodId, key163, SetIfChanged)
SK_PROFILE_GET(PeriodId, key164)
SK_PROFILE_SET(PeriodId, key164, SetIfChanged)
SK_PROFILE_GET(PeriodTier, key166)
SK_PROFILE_SET(PeriodTier, key166, SetIfChanged)
SK_PROFILE_GET(PeriodBonusCount, key168)
SK_PROFILE_SET(PeriodBonusCount, key168, SetIfChanged)
SK_PROFILE_GET(PeriodPopupSeen, key169)
SK_PROFILE_SET(PeriodPopupSeen, key169, SetIfChanged)
SK_PROFILE_GET(ShowcaseSeen, key170)
SK_PROFILE_SET(ShowcaseSeen, key170, SetIfChanged)
SK_PROFILE_GET(BoosterButtonShown, key171)
SK_PROFILE_SET(BoosterButtonShown, key171, SetIfChanged)
SK_PROFILE_GET(HeadstartButtonShown, key172)
SK_PROFILE_SET(HeadstartButtonShown, key172, SetIfChanged)
SK_PROFILE_GET(RatePromptRuns, key173)
SK_PROFILE_SET(RatePromptRuns, key173, SetIfChanged)
SK_PROFILE_GET(HasRated, key174)
SK_PROFILE_SET(HasRated, key174, SetIfChanged)
SK_PROFILE_GET(RatedVersion, key175)
SK_PROFILE_SET(RatedVersion, key175, SetIfChanged)
SK_PROFILE_GET(ContentVersion, key176)
SK_PROFILE_SET(ContentVersion, key176, SetIfChanged)
SK_PROFILE_GET(BoardUpgradeIntroShown, key177)
SK_PROFILE_SET(BoardUpgradeIntroShown, key177, SetIfChanged)
SK_PROFILE_GET(LastIntroEventId, key178)
SK_PROFILE_SET(LastIntroEventId, key178, SetIfChanged)
SK_PROFILE_GET(NewFlagA, key179)
SK_PROFILE_SET(NewFlagA, key179, SetIfChanged)
SK_PROFILE_GET(SeenFlagA, key180)
SK_PROFILE_SET(SeenFlagA, key180, SetIfChanged)
SK_PROFILE_GET(NewFlagB, key181)
SK_PROFILE_SET(NewFlagB, key181, SetIfChanged)
SK_PROFILE_GET(SeenFlagB, key182)
SK_PROFILE_SET(SeenFlagB, key182, SetIfChanged)
SK_PROFILE_GET(NewFlagC, key183)
SK_PROFILE_SET(NewFlagC, key183, SetIfChanged)
SK_PROFILE_GET(SeenFlagC, key184)
SK_PROFILE_SET(SeenFlagC, key184, SetIfChanged)
SK_PROFILE_GET(NewFlagD, key185)
SK_PROFILE_SET(NewFlagD, key185, SetIfChanged)
SK_PROFILE_GET(SeenFlagD, key186)
SK_PROFILE_SET(SeenFlagD, key186, SetIfChanged)
SK_PROFILE_GET(BadgeStage, key187)
SK_PROFILE_SET(BadgeStage, key187, SetIfChanged)
SK_PROFILE_GET(NewBadgesOff, key188)
SK_PROFILE_SET(NewBadgesOff, key188, SetIfChanged)
SK_PROFILE_GET(BadgeOpened, key189)
SK_PROFILE_SET(BadgeOpened, key189, SetIfChanged)
SK_PROFILE_GET(FriendGiftCollected, key190)
SK_PROFILE_SET(FriendGiftCollected, key190, SetIfChanged)
SK_PROFILE_GET(SpecialGiftFlag, key191)
SK_PROFILE_SET(SpecialGiftFlag, key191, SetIfChanged)
SK_PROFILE_GET(SpecialGiftDone, key192)
SK_PROFILE_SET(SpecialGiftDone, key192, SetIfChanged)
SK_PROFILE_GET(ShownBadges, key193)
SK_PROFILE_SET(ShownBadges, key193, SetIfChanged)
SK_PROFILE_GET(VersionFlag, key194)
SK_PROFILE_SET(VersionFlag, key194, SetIfChanged)
} // namespace SkarrowProfileAccessors

// The two unsigned period values are kept in longs: every uint fits, and a stored value outside
// the uint range (a damaged or foreign file) reads as 0.
namespace
{
// Shared by the getters of PeriodValue and PeriodResult. A plain cast would keep the low 32 bits
// and turn a bad value into a believable one: -1 would read as 4294967295 and 4294967301 as 5,
// where both give 0 here. The stored long itself is not corrected by reading it.
uint32_t UnsignedOf(int64_t stored)
{
    // The range is tested in 64 bits before narrowing, since the upper bits are gone afterwards.
    // Both ends are included: 0 and 4294967295 are returned unchanged.
    return stored >= 0 && stored <= int64_t(UINT32_MAX) ? uint32_t(stored) : 0u;
}
// The unlockable items one int holds, one bit each.
constexpr int32_t kUnlockableItems = 32;
} // namespace

// Written by hand because the public type is unsigned while key 165 is a long, which the getter
// macro would expose as it is. A result of 0 can mean either a stored 0 or a stored value out of
// range.
extern "C" uint32_t Skarrow_PlayerProfile_get_PeriodValue(Skarrow_PlayerProfile_t* self, const QorvMethod*)
{
    return UnsignedOf(qorv::codegen::NullCheck(self)->key165);
}

// Follows the set-if-changed rule, comparing with the raw long and not with what the getter
// returns. If key 165 holds -1, the getter reads 0, yet setting 0 still differs from -1, so it
// replaces the bad value and marks the profile.
extern "C" void Skarrow_PlayerProfile_set_PeriodValue(Skarrow_PlayerProfile_t* self, uint32_t value,
                                                      const QorvMethod*)
{
    // The cast widens without loss and makes the value's type equal to the field's; passing the
    // uint32_t itself would give the template two conflicting types and not compile.
    SkarrowProfileAccessors::SetIfChanged(qorv::codegen::NullCheck(self), self->key165, int64_t(value));
}

// Key 167 read in the same way as PeriodValue, with 0 for anything a uint cannot hold.
extern "C" uint32_t Skarrow_PlayerProfile_get_PeriodResult(Skarrow_PlayerProfile_t* self, const QorvMethod*)
{
    return UnsignedOf(qorv::codegen::NullCheck(self)->key167);
}

// Counterpart of set_PeriodValue for key 167. The two values are stored separately, so a caller
// that changes both has to call both setters.
extern "C" void Skarrow_PlayerProfile_set_PeriodResult(Skarrow_PlayerProfile_t* self, uint32_t value,
                                                       const QorvMethod*)
{
    SkarrowProfileAccessors::SetIfChanged(qorv::codegen::NullCheck(self), self->key167, int64_t(value));
}

// Sets the item's bit in key 162. The result tells whether the item number was valid, not whether
// the item was newly unlocked: unlocking the same item twice returns true both times. Call
// IsItemUnlocked first to learn if it was new.
extern "C" bool Skarrow_PlayerProfile_UnlockItem(Skarrow_PlayerProfile_t* self, int32_t item,
                                                 const QorvMethod*)
{
    // Comes before the range test so that the profile is checked even when the item number is
    // rejected.
    qorv::codegen::NullCheck(self);
    // Guards the shift below, which is undefined for a negative count or one of 32 and above.
    // Valid items are 0 to 31.
    if (item < 0 || item >= kUnlockableItems)
        return false;
    // The shift binds tighter than the or. With key162 at 5 (items 0 and 2), item 1 gives 5 | 2 =
    // 7, which is stored and marked; item 2 gives 5 | 4 = 5, so nothing is marked. The work is
    // done unsigned because item 31 uses the sign bit, and the result is cast back to match the
    // field's type.
    SkarrowProfileAccessors::SetIfChanged(self, self->key162,
                                          int32_t(uint32_t(self->key162) | uint32_t(1) << uint32_t(item)));
    // Reached for every valid item, whether or not the bit was already set.
    return true;
}

// Reads the bit UnlockItem sets and changes nothing.
extern "C" bool Skarrow_PlayerProfile_IsItemUnlocked(Skarrow_PlayerProfile_t* self, int32_t item,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // An invalid item reads as locked, so the caller cannot tell it from a valid item that is
    // still locked.
    if (item < 0 || item >= kUnlockableItems)
        return false;
    // Moves the item's bit to the lowest place and masks off the rest. With key162 at 5, item 2
    // gives 5 >> 2 = 1 and so true; item 1 gives 5 >> 1 = 2, whose lowest bit is 0, and so false.
    // The cast keeps the shift unsigned when item 31 has made the stored int negative.
    return (uint32_t(self->key162) >> uint32_t(item) & 1u) != 0;
}

// Returns the time last given to set_ServerTime exactly as it was stored. That value does not
// advance between calls, while the fallback is read anew from the clock each time.
extern "C" System_DateTime_t Skarrow_PlayerProfile_get_ServerTime(Skarrow_PlayerProfile_t* self,
                                                                  const QorvMethod*)
{
    // A separate flag decides, not a special date, so any date/time, even one with zero ticks,
    // counts as set.
    if (qorv::codegen::NullCheck(self)->serverTimeSet)
        return self->serverTime;
    return Skarrow_Clock_get_UtcNow(nullptr);
}

// Does not set isDirty, unlike the setters of the record keys, so setting the server time alone
// does not mark the profile as changed. As the getter otherwise falls back to UTC, pass a UTC time
// to keep its results consistent.
extern "C" void Skarrow_PlayerProfile_set_ServerTime(Skarrow_PlayerProfile_t* self, System_DateTime_t value,
                                                     const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->serverTime = value;
    // From here on the getter stops using the clock; none of these accessors resets the flag.
    self->serverTimeSet = true;
}

// Reads a plain field outside the numbered keys.
extern "C" bool Skarrow_PlayerProfile_get_ContentComplete(Skarrow_PlayerProfile_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->contentComplete;
}

// Leaves isDirty alone, as set_ServerTime does, so the change by itself does not mark the profile.
extern "C" void Skarrow_PlayerProfile_set_ContentComplete(Skarrow_PlayerProfile_t* self, bool value,
                                                          const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->contentComplete = value;
}

// Returns the same field as get_Key94, without clamping: a negative stored count is returned as it
// is until AddUnsubmittedScore or ClearUnsubmittedScores resets it.
extern "C" int32_t Skarrow_PlayerProfile_get_UnsubmittedScores(Skarrow_PlayerProfile_t* self,
                                                               const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->key94;
}

// Counts one more score in key 94 and returns the new count. The first score of a series also
// records its time in key 91. From 0 the call stamps the time and returns 1; from 2 it returns 3
// and keeps the earlier time.
extern "C" int32_t Skarrow_PlayerProfile_AddUnsubmittedScore(Skarrow_PlayerProfile_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Zero or less means no series is running. The reset to 0 makes a negative count such as -3
    // continue at 1 instead of -2.
    if (self->key94 <= 0)
    {
        self->key94 = 0;
        // Must happen only at the start of a series; stamping on every call would turn the first
        // score's time into the latest one's. This uses the clock's Now, while get_ServerTime
        // falls back to UtcNow, so do not assume the two share a time base.
        self->key91 = Skarrow_Clock_get_Now(nullptr);
    }
    ++self->key94;
    // One mark covers both fields, as the count changes on every call.
    self->isDirty = true;
    return self->key94;
}

// Ends the series by resetting only the count. Key 91 keeps its old time until the next
// AddUnsubmittedScore finds the count at 0 and overwrites it. Marks the profile even if the count
// was already 0.
extern "C" void Skarrow_PlayerProfile_ClearUnsubmittedScores(Skarrow_PlayerProfile_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->key94 = 0;
    self->isDirty = true;
}

// Meaningful only while get_UnsubmittedScores is above 0; after a clear it still returns the time
// of the previous series.
extern "C" System_DateTime_t Skarrow_PlayerProfile_GetFirstUnsubmittedTime(Skarrow_PlayerProfile_t* self,
                                                                           const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->key91;
}

// Same field as get_Key61.
extern "C" int32_t Skarrow_PlayerProfile_get_BackendValueA(Skarrow_PlayerProfile_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->key61;
}

// Same field as get_Key62.
extern "C" int32_t Skarrow_PlayerProfile_get_BackendValueB(Skarrow_PlayerProfile_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->key62;
}

// Differs from set_Key61 on the same field by marking the profile even for an equal value. Unlike
// SetBackendValueB, it does not raise the profile change.
extern "C" void Skarrow_PlayerProfile_SetBackendValueA(Skarrow_PlayerProfile_t* self, int32_t value,
                                                       const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->key61 = value;
    self->isDirty = true;
}

// Stores and marks on every call but raises the profile change only for a different value. From
// 10, setting 10 only marks; setting 12 marks and raises. Writing the same field through set_Key62
// never raises, so use this function when listeners must hear of the change.
extern "C" void Skarrow_PlayerProfile_SetBackendValueB(Skarrow_PlayerProfile_t* self, int32_t value,
                                                       const QorvMethod*)
{
    // Has to be worked out before the store, since afterwards the field would always equal the
    // value and the change would never be raised.
    const bool changed = qorv::codegen::NullCheck(self)->key62 != value;
    self->key62 = value;
    self->isDirty = true;
    // Comes last so that whatever reacts to the change sees the new value and isDirty already set.
    if (changed)
        Skarrow_PlayerProfile_RaiseProfileChanged(self, nullptr);
}
