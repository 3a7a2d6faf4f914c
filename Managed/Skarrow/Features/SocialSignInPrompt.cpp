// Skarrow.SocialSignInPrompt, ItemKindEntry and ItemKindInfo (SocialSignInPrompt.decl).
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemKindEntry.h"
#include "Skarrow/ItemKindInfo.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialSignInPrompt.h"
#include "Skarrow/Strings.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/SocialSignInPrompt.usages.h"

namespace
{
using RewardTable = System_Collections_Generic_Dictionary_2_Int32_Int32_t;
using RewardTableOps = qorv::corlib::DictionaryOps<RewardTable, int32_t, int32_t>;
using KindTable = System_Collections_Generic_Dictionary_2_Int32_Skarrow_ItemKindEntry_t;
using KindTableOps = qorv::corlib::DictionaryOps<KindTable, int32_t, Skarrow_ItemKindEntry_t*>;

// A DateTime tick is 100 nanoseconds, so a second has ten million. The constants are 64-bit
// because a day comes to 864,000,000,000 ticks, far beyond 32 bits.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

Skarrow_SocialSignInPrompt_StaticFields* Prompt(QorvClass* klass)
{
    return Skarrow_SocialSignInPrompt_Statics(klass);
}

// The online value overrides the default when the settings have one under the key. The settings
// are asked on each call, so a changed value takes effect at the next question.
int32_t PromptSetting(QorvString* key, int32_t defaultValue)
{
    return Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr), key, defaultValue,
                                         nullptr);
}

// The whole seconds from the time to now, truncated toward zero, without their sign: a clock set
// back counts like one moved forward.
int64_t SecondsSince(System_DateTime_t since)
{
    System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    const System_TimeSpan_t span = System_DateTime_Subtract(&now, since, nullptr);
    // The division drops the fraction before the sign is removed: 299.9 seconds count as 299 and
    // do not yet satisfy an interval of 300. A time lying 400 seconds in the future counts as 400
    // seconds passed.
    return std::llabs(span._ticks / kTicksPerSecond);
}
} // namespace

extern "C" void Skarrow_SocialSignInPrompt_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialSignInPrompt_cctor);
    auto* statics = Prompt(QORV_CLASS("Skarrow.SocialSignInPrompt"));
    // These two are only the defaults handed to PromptSetting, in seconds and in runs; the keys
    // below name the online values that can replace them.
    statics->DefaultPromptInterval = 300;
    statics->DefaultMinRuns = 3;
    statics->MinRunsKey = SkarrowHttpBodies::NewText(std::string("signInPromptMinRuns"));
    statics->PromptIntervalKey = SkarrowHttpBodies::NewText(std::string("signInPromptInterval"));
    statics->ItemRewardEnabled = true;
    statics->RewardItemId = 36;
    statics->RewardItemVariant = 0;
    System_DateTime_t now = Skarrow_Clock_get_Now(nullptr);
    // Both times start a day back, so 86400 seconds seem to have passed already and the default
    // interval of 300 does not hold up the first prompt of a session.
    statics->LastPromptTime = System_DateTime_AddTicks(&now, -kTicksPerDay, nullptr);
    statics->SecondaryPromptTime = System_DateTime_AddTicks(&now, -kTicksPerDay, nullptr);
    statics->Rewards = RewardTableOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,System.Int32>"), 4, nullptr);
    // Each pair is a key and its amount, so key 1 gives 10. The keys must differ, because Add
    // refuses a duplicate.
    const int32_t amounts[][2] = {{0, 5000}, {1, 10}, {2, 25}, {3, 5}};
    for (const auto& slot : amounts)
        RewardTableOps::Add(statics->Rewards, slot[0], slot[1]);
}

extern "C" bool Skarrow_SocialSignInPrompt_get_AllRewardsGranted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialSignInPrompt_get_AllRewardsGranted);
    Skarrow_PlayerProfile_t* granted = Skarrow_PlayerProfile_get_Instance(nullptr);
    const bool bundle = Skarrow_PlayerProfile_get_SignInCoinsGranted(granted, nullptr) &&
                        Skarrow_PlayerProfile_get_SignInBundleGranted(granted, nullptr);
    // The item's grant counts only while the item reward is enabled. With it switched off, the
    // coins and the bundle alone make the set complete, and no further prompt is due.
    if (!Prompt(QORV_CLASS("Skarrow.SocialSignInPrompt"))->ItemRewardEnabled)
        return bundle;
    return bundle && Skarrow_PlayerProfile_get_SignInItemGranted(granted, nullptr);
}

// The stricter of the two questions: it wants enough runs and both times at least one interval
// old. With the defaults, 3 runs and times 400 and 350 seconds old give true, while 2 runs, or a
// time 299 seconds old, give false.
extern "C" bool Skarrow_SocialSignInPrompt_ShouldPromptAfterRun(int32_t runsSinceLastPrompt,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialSignInPrompt_ShouldPromptAfterRun);
    // The age restriction is tested before anything else, so a restricted player causes no look at
    // settings or profile here.
    if (Skarrow_AgeRestriction_get_IsRestricted(nullptr))
        return false;
    auto* statics = Prompt(QORV_CLASS("Skarrow.SocialSignInPrompt"));
    const int64_t sinceLast = SecondsSince(statics->LastPromptTime);
    const int64_t sinceSecondary = SecondsSince(statics->SecondaryPromptTime);
    const int32_t interval = PromptSetting(statics->PromptIntervalKey, statics->DefaultPromptInterval);
    const int32_t minRuns = PromptSetting(statics->MinRunsKey, statics->DefaultMinRuns);
    if (Skarrow_SocialSignInPrompt_get_AllRewardsGranted(nullptr))
        return false;
    if (sinceLast < interval)
        return false;
    return runsSinceLastPrompt >= minRuns && sinceSecondary >= interval;
}

// Leaves out the run count and LastPromptTime, so it can say yes where ShouldPromptAfterRun says
// no: with the defaults, a last prompt 100 seconds ago and a secondary one 400 seconds ago pass
// here only.
extern "C" bool Skarrow_SocialSignInPrompt_CanPromptNow(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialSignInPrompt_CanPromptNow);
    if (Skarrow_AgeRestriction_get_IsRestricted(nullptr))
        return false;
    auto* statics = Prompt(QORV_CLASS("Skarrow.SocialSignInPrompt"));
    const int32_t interval = PromptSetting(statics->PromptIntervalKey, statics->DefaultPromptInterval);
    if (Skarrow_SocialSignInPrompt_get_AllRewardsGranted(nullptr))
        return false;
    return SecondsSince(statics->SecondaryPromptTime) >= interval;
}

extern "C" void Skarrow_ItemKindEntry_ctor(Skarrow_ItemKindEntry_t* self, int32_t nameTextId, bool flag,
                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->NameTextId = nameTextId;
    self->Flag = flag;
}

// Fills the table for kinds 0 to 7. The flags array is indexed by the kind, so it needs as many
// values as the loop has passes.
extern "C" void Skarrow_ItemKindInfo_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemKindInfo_cctor);
    auto* statics = Skarrow_ItemKindInfo_Statics(QORV_CLASS("Skarrow.ItemKindInfo"));
    statics->kinds = KindTableOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.Int32,Skarrow.ItemKindEntry>"), 8, nullptr);
    const bool flags[] = {true, true, false, true, true, false, false, false};
    for (int32_t kind = 0; kind < 8; ++kind)
    {
        auto* entry = qorv::codegen::New<Skarrow_ItemKindEntry_t>(QORV_CLASS("Skarrow.ItemKindEntry"));
        // The text ids go up in steps of two from 60: kind 0 has 60, kind 3 has 66 and kind 7 has
        // 74.
        Skarrow_ItemKindEntry_ctor(entry, 60 + 2 * kind, flags[kind], nullptr);
        KindTableOps::Add(statics->kinds, kind, entry);
    }
}

// Returns the shared table itself; GetName and GetFlag read the same object, so a change made by a
// caller shows in both.
extern "C" KindTable* Skarrow_ItemKindInfo_get_Kinds(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemKindInfo_get_Kinds);
    return Skarrow_ItemKindInfo_Statics(QORV_CLASS("Skarrow.ItemKindInfo"))->kinds;
}

extern "C" QorvString* Skarrow_ItemKindInfo_GetName(int32_t kind, const QorvMethod*)
{
    Skarrow_ItemKindEntry_t* entry = nullptr;
    QorvString* name = nullptr;
    // The entry is read only after a successful lookup. An unknown kind and a text id without a
    // string both leave the name null and share the replacement below.
    if (KindTableOps::TryGetValue(Skarrow_ItemKindInfo_get_Kinds(nullptr), kind, &entry))
        name = Skarrow_Strings_Get(entry->NameTextId, nullptr);
    return name != nullptr ? name : SkarrowHttpBodies::NewText(std::u16string_view());
}

extern "C" bool Skarrow_ItemKindInfo_GetFlag(int32_t kind, const QorvMethod*)
{
    Skarrow_ItemKindEntry_t* entry = nullptr;
    // An unknown kind gives false. The order of the two operands matters, since the entry is still
    // null when the lookup fails.
    return KindTableOps::TryGetValue(Skarrow_ItemKindInfo_get_Kinds(nullptr), kind, &entry) && entry->Flag;
}
