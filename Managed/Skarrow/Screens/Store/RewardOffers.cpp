// Skarrow.RewardOffer and Skarrow.RewardOffers (RewardOffers.decl).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardOffer.h"
#include "Skarrow/RewardOffers.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/WeeklyRewardSchedule.h"
#include "VexelEngine/Application.h"
#include "Skarrow/RewardOffers.usages.h"

using qorv::codegen::NullCheck;
using Offer = Skarrow_RewardOffer_t;

namespace
{
// Ties a kind number to the name used for it in the saved records and in the analytics event.
struct OfferKindName
{
    int32_t kind;
    std::u16string_view name;
};
// These names are written into the player's profile, so a renamed entry no longer matches records
// saved under the old name; a change of case alone still does. Each kind in the offer table needs
// an entry here, or its record is saved without a name and is skipped on the next load.
constexpr OfferKindName kOfferKindNames[] = {{0, u"Website"},     {1, u"Community"},     {2, u"Video2"},
                                             {3, u"Video3"},      {4, u"Photos"},        {5, u"News"},
                                             {8, u"RewardedVideo"}, {9, u"SocialLogin"}, {10, u"WeeklySocial"}};

// Gives an empty view for a kind that is not in the table, such as 6 or 7.
std::u16string_view OfferKindName(int32_t kind)
{
    for (const auto& entry : kOfferKindNames)
        if (entry.kind == kind)
            return entry.name;
    return {};
}

// Folds only the letters A to Z, which is enough for the plain names in the table; other
// characters come back unchanged.
char16_t FoldOfferCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// The kind of a member name: spelled exactly first, then without regard to case; -1 for none.
int32_t OfferKindOf(std::u16string_view name)
{
    for (const auto& entry : kOfferKindNames)
        if (entry.name == name)
            return entry.kind;
    for (const auto& entry : kOfferKindNames)
    {
        // Equal lengths are required before the comparison, which keeps the index inside both
        // names and stops a mere prefix from matching.
        if (entry.name.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = FoldOfferCase(entry.name[i]) == FoldOfferCase(name[i]);
        if (same)
            return entry.kind;
    }
    return -1;
}

std::u16string_view OfferView(QorvString* text)
{
    return qorv::codegen::StringView(text);
}

// Splits at either separator, keeping empty parts.
std::vector<std::u16string> OfferParts(std::u16string_view text)
{
    std::vector<std::u16string> parts;
    std::u16string part;
    for (char16_t c : text)
    {
        // Both separators cut alike, so "Photos=1.4;" becomes "Photos", "1.4" and an empty last
        // part. LoadRecords then pairs each part with the one after it.
        if (c == u'=' || c == u';')
        {
            parts.push_back(part);
            part.clear();
        }
        else
            part += c;
    }
    parts.push_back(part);
    return parts;
}

// Reads an optional sign and decimal digits, with no spaces or separators allowed. On failure
// value is left untouched, so the caller must go by the result.
bool ParseOfferAmount(std::u16string_view text, int64_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    // Catches both an empty text and a sign with nothing after it.
    if (i == text.size())
        return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i)
    {
        // The size test runs before the multiplication. The largest magnitude that passes is
        // 100000000000, which grows to at most 1000000000009 and so stays far inside 64 bits; the
        // caller narrows the range to 32 bits.
        if (text[i] < u'0' || text[i] > u'9' || magnitude > 100000000000LL)
            return false;
        magnitude = magnitude * 10 + (text[i] - u'0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}
} // namespace

extern "C" void Skarrow_RewardOffer_ctor(Offer* self, int32_t kind, int32_t action, int32_t repeatMode,
                                        int32_t defaultReward, int32_t titleTextId, int32_t descriptionTextId,
                                        int32_t buttonTextId, QorvString* sprite, QorvString* link,
                                        QorvString* settingsKey, const QorvMethod*)
{
    NullCheck(self)->kind = kind;
    self->action = action;
    self->repeatMode = repeatMode;
    self->defaultReward = defaultReward;
    self->titleTextId = titleTextId;
    self->descriptionTextId = descriptionTextId;
    self->buttonTextId = buttonTextId;
    self->sprite = sprite;
    self->link = link;
    self->settingsKey = settingsKey;
}

// Turns the constant rows into managed offer objects. A row's position becomes the index that
// IsAvailable, GetRecord, SetRecord and Activate take.
extern "C" void Skarrow_RewardOffers_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_cctor);
    struct Row
    {
        int32_t kind, action, repeat, reward, title, description, button;
        const char* sprite;
        const char* link;
        const char* key;
    };
    // Rows may be reordered without harm to saved records, because those are stored by kind name
    // and not by position. Each kind should appear once: LoadRecords gives a saved value to every
    // row of that kind.
    static constexpr Row kRows[] = {
        {8, 1, 2, 0, 211, 212, 212, "offer_video", nullptr, "free_video_reward"},
        {9, 0, 0, 5000, 1174, 1175, 1175, "offer_default", "", nullptr},
        {10, 2, 2, 0, 1207, 1208, 1208, "offer_weekly", nullptr, nullptr},
        {0, 0, 0, 300, 215, 216, 217, "offer_default", "https://www.skarrow.example/", nullptr},
        {1, 0, 0, 300, 218, 219, 220, "offer_default", "https://community.skarrow.example/", nullptr},
        {4, 0, 0, 300, 227, 228, 229, "offer_default", "https://photos.skarrow.example/", nullptr},
        {5, 0, 0, 300, 230, 231, 232, "offer_default", "https://news.skarrow.example/", nullptr},
        {2, 0, 0, 300, 221, 222, 223, "offer_default", "https://video.skarrow.example/2", nullptr},
        {3, 0, 0, 300, 224, 225, 226, "offer_default", "https://video.skarrow.example/3", nullptr},
    };
    QorvClass* offerClass = QORV_CLASS("Skarrow.RewardOffer");
    QorvArray* offers = qorv::codegen::NewArray(offerClass, int32_t(std::size(kRows)));
    for (size_t i = 0; i < std::size(kRows); ++i)
    {
        const Row& r = kRows[i];
        auto* offer = qorv::codegen::New<Offer>(offerClass);
        // A null text stays null instead of becoming a string. GetReward depends on this, as a
        // null settingsKey tells it to use the default reward.
        auto text = [](const char* t) { return t == nullptr ? nullptr : qorv::codegen::NewString(t); };
        Skarrow_RewardOffer_ctor(offer, r.kind, r.action, r.repeat, r.reward, r.title, r.description, r.button,
                                 text(r.sprite), text(r.link), text(r.key), nullptr);
        qorv::codegen::ArrayElement<Offer*>(offers, int32_t(i)) = offer;
    }
    // The array is published only after its slots are filled, so readers of Offers do not meet a
    // null offer.
    Skarrow_RewardOffers_Statics(QORV_CLASS("Skarrow.RewardOffers"))->Offers = offers;
}

extern "C" int32_t Skarrow_RewardOffers_get_Count(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_get_Count);
    return qorv::codegen::ArrayLength(Skarrow_RewardOffers_Statics(QORV_CLASS("Skarrow.RewardOffers"))->Offers);
}

// Drops the cached records so that the next LoadRecords reads the profile again. Without this call
// a change to the saved text would go unseen, since a loaded array is never refreshed.
extern "C" void Skarrow_RewardOffers_ForgetRecords(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_ForgetRecords);
    Skarrow_RewardOffers_Statics(QORV_CLASS("Skarrow.RewardOffers"))->records = nullptr;
}

// Fills the record cache on first use. The array runs parallel to Offers, and a null slot means
// that nothing is recorded for that offer.
extern "C" void Skarrow_RewardOffers_LoadRecords(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_LoadRecords);
    auto* statics = Skarrow_RewardOffers_Statics(QORV_CLASS("Skarrow.RewardOffers"));
    if (statics->records != nullptr)
        return;
    const int32_t count = qorv::codegen::ArrayLength(statics->Offers);
    QorvArray* records = qorv::codegen::NewArray(QORV_CLASS("System.String"), count);
    // Stored before the profile is read, so the early returns below still leave a full-length
    // array of nulls that GetRecord and SetRecord can index.
    statics->records = records;
    QorvString* saved = Skarrow_PlayerProfile_get_OfferRecords(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    if (saved == nullptr || OfferView(saved).empty())
        return;
    const std::vector<std::u16string> parts = OfferParts(OfferView(saved));
    if (parts.size() < 2)
        return;
    // Each part is tried as a name. For "Photos=1.4;News=1.4;" part 0 is kind 4 and puts "1.4" in
    // slot 5, part 1 is no kind name and is skipped, and part 2 is kind 5 and fills slot 6. The
    // bound keeps parts[i + 1] valid, and a name that occurs twice ends with its later value.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        const int32_t kind = OfferKindOf(parts[i]);
        if (kind < 0)
            continue;
        for (int32_t k = 0; k < count; ++k)
            if (NullCheck(qorv::codegen::ArrayElement<Offer*>(statics->Offers, k))->kind == kind)
                qorv::codegen::ArrayElement<QorvString*>(records, k) = qorv::corlib::NewString(parts[i + 1]);
    }
}

extern "C" QorvString* Skarrow_RewardOffers_GetRecord(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_GetRecord);
    Skarrow_RewardOffers_LoadRecords(nullptr);
    return qorv::codegen::ArrayElement<QorvString*>(Skarrow_RewardOffers_Statics(QORV_CLASS("Skarrow.RewardOffers"))->records,
                                                    index);
}

// Changes one record and writes the whole set back to the profile. The value must contain neither
// "=" nor ";", because the loader would split it there.
extern "C" void Skarrow_RewardOffers_SetRecord(int32_t index, QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_SetRecord);
    // Loading first matters: the text below is rebuilt from the cache alone, and records not yet
    // read from the profile would be lost by the write.
    Skarrow_RewardOffers_LoadRecords(nullptr);
    auto* statics = Skarrow_RewardOffers_Statics(QORV_CLASS("Skarrow.RewardOffers"));
    qorv::codegen::ArrayElement<QorvString*>(statics->records, index) = value;
    std::u16string saved;
    const int32_t count = qorv::codegen::ArrayLength(statics->Offers);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* record = qorv::codegen::ArrayElement<QorvString*>(statics->records, i);
        // Offers without a record take no room in the text, and they come back as null slots after
        // a load.
        if (record == nullptr)
            continue;
        saved += OfferKindName(NullCheck(qorv::codegen::ArrayElement<Offer*>(statics->Offers, i))->kind);
        saved += u"=";
        saved += OfferView(record);
        saved += u";";
    }
    Skarrow_PlayerProfile_set_OfferRecords(Skarrow_PlayerProfile_get_Instance(nullptr), qorv::corlib::NewString(saved),
                                           nullptr);
}

extern "C" bool Skarrow_RewardOffers_IsVideoSupported(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_IsVideoSupported);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    // On these two platform values the answer is yes at once; on others the debug flag decides.
    if (platform == 11 || platform == 8)
        return true;
    return Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->simulateVideoAds;
}

// Decides by kind first, then by repeatMode, and looks at the saved record last. The index is not
// checked against the table here and must be from 0 up to get_Count - 1.
extern "C" bool Skarrow_RewardOffers_IsAvailable(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_IsAvailable);
    Offer* offer = NullCheck(
        qorv::codegen::ArrayElement<Offer*>(Skarrow_RewardOffers_Statics(QORV_CLASS("Skarrow.RewardOffers"))->Offers, index));
    // The weekly and social offers have their own source of truth. They must be tested before
    // repeatMode: the weekly row has mode 2 and would otherwise pass without its schedule being
    // asked.
    if (offer->kind == 10)
        return Skarrow_WeeklyRewardSchedule_IsRewardDue(Skarrow_WeeklyRewardSchedule_get_Instance(nullptr), nullptr);
    if (offer->kind == 9)
        return !Skarrow_PlayerProfile_get_FacebookConnectFlag(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // Offers of mode 2 and up ignore records and may be taken again and again; only the video kind
    // still needs a supported platform.
    if (offer->repeatMode >= 2)
        return offer->kind != 8 || Skarrow_RewardOffers_IsVideoSupported(nullptr);
    QorvString* record = Skarrow_RewardOffers_GetRecord(index, nullptr);
    if (record == nullptr || OfferView(record).empty())
        return true;
    // What is left has been taken before. Mode 0 stays closed for good, while mode 1 opens again
    // once the bundle version changes: a record of "1.4" under version 1.5 gives true, under 1.4
    // false.
    return offer->repeatMode == 1 && OfferView(record) != OfferView(Skarrow_DeviceUtility_GetBundleVersion(nullptr));
}

extern "C" int32_t Skarrow_RewardOffers_CountAvailable(const QorvMethod*)
{
    int32_t available = 0;
    for (int32_t i = 0; i < Skarrow_RewardOffers_get_Count(nullptr); ++i)
        if (Skarrow_RewardOffers_IsAvailable(i, nullptr))
            ++available;
    return available;
}

// Looks for an amount in the online settings and falls back to the offer's default whenever there
// is no usable one.
extern "C" int32_t Skarrow_RewardOffers_GetReward(Offer* offer, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_GetReward);
    NullCheck(offer);
    if (offer->settingsKey == nullptr)
        return offer->defaultReward;
    QorvString* value = nullptr;
    // A setting that is simply absent is normal and falls back without a log entry, unlike one
    // that is present but malformed.
    if (!Skarrow_OnlineSettings_TryGetValue(Skarrow_OnlineSettings_get_Instance(nullptr), offer->settingsKey, &value,
                                            nullptr))
        return offer->defaultReward;
    int64_t amount = 0;
    // The range test comes after the parse because amount is wider than the result: "3000000000"
    // parses well but does not fit 32 bits, so it is logged and the default is used.
    if (value == nullptr || !ParseOfferAmount(OfferView(value), amount) || amount > INT32_MAX || amount < INT32_MIN)
    {
        std::u16string message = u"RewardOffers: the online setting ";
        message += OfferView(offer->settingsKey);
        message += u" is not a whole number: ";
        message += OfferView(value);
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::corlib::NewString(message)), nullptr, nullptr);
        return offer->defaultReward;
    }
    // Zero and negative settings are valid numbers and are not logged, but they cannot lower a
    // reward: "750" gives 750, while "0" or "-5" gives the default.
    return amount > 0 ? int32_t(amount) : offer->defaultReward;
}

// The analytics, the reward, the popup and the opened link run outside code: the offer is read
// into locals first and looked up again by index for the record.
// The social log-in offer's connection: none while the age gate restricts the player or without a
// live social manager (none is made here); otherwise the manager's log-in, which refuses while one
// runs. True when a log-in started.
static bool ConnectSocialNetwork()
{
    if (Skarrow_AgeRestriction_get_IsRestricted(nullptr) || !Skarrow_SocialManager_get_HostExists(nullptr))
        return false;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    return social != nullptr && Skarrow_SocialManager_StartFacebookLogin(social, nullptr, nullptr);
}

// Carries out one offer in a fixed order: analytics, social log-in, reward, saved record, and last
// whatever takes over the screen, such as a popup, a video or a link.
extern "C" void Skarrow_RewardOffers_Activate(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardOffers_Activate);
    // Availability is tested again here, so a stale button cannot claim an offer that has been
    // used up since it was drawn.
    if (!Skarrow_RewardOffers_IsAvailable(index, nullptr))
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("RewardOffers: the offer is not available")),
                              nullptr, nullptr);
        return;
    }
    Offer* offer =
        qorv::codegen::ArrayElement<Offer*>(Skarrow_RewardOffers_Statics(QORV_CLASS("Skarrow.RewardOffers"))->Offers, index);
    const int32_t kind = offer->kind;
    const int32_t action = offer->action;
    const int32_t repeatMode = offer->repeatMode;
    QorvString* link = offer->link;
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("FreeRewardOffer"), QORV_STRING("offer"),
                                      qorv::corlib::NewString(OfferKindName(kind)), nullptr);
    // The social log-in: a connection that starts counts for the missions.
    if (kind == 9 && ConnectSocialNetwork())
    {
        // Reached only when a log-in really started, and the controller may be absent, in which
        // case nothing is reported.
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
            Skarrow_ScreenController_ReportActionDone(controller, true, nullptr);
    }
    auto unknownAction = [&] {
        const std::string text = "RewardOffers: the offer has an unknown action " + std::to_string(action);
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text.c_str())), nullptr, nullptr);
    };
    // The weekly reward is queued and the schedule marked before the popup is shown further down,
    // so the popup opens with the reward already pending.
    if (action == 2 && kind == 10)
    {
        Skarrow_PendingRewards_AddOfKind(2, false, nullptr);
        Skarrow_WeeklyRewardSchedule_MarkTaken(Skarrow_WeeklyRewardSchedule_get_Instance(nullptr), nullptr);
    }
    else if (action == 0)
    {
        const int32_t amount = Skarrow_RewardOffers_GetReward(offer, nullptr);
        // An offer whose default is 0 and which has no online amount leaves the coins alone. A
        // website offer with its default adds 300, so 1000 coins become 1300.
        if (amount > 0)
        {
            Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
            Skarrow_PlayerProfile_set_Coins(profile, Skarrow_PlayerProfile_get_Coins(profile, nullptr) + amount, nullptr);
        }
    }
    else if (action != 1 && action != 2)
        unknownAction();
    // The stored version is what IsAvailable reads later: for the news offer under version 1.4 the
    // profile gains "News=1.4;" and the offer closes. Offers of mode 2 write nothing.
    if (repeatMode < 2)
        Skarrow_RewardOffers_SetRecord(index, Skarrow_DeviceUtility_GetBundleVersion(nullptr), nullptr);
    // The second pass over the action comes after the record on purpose to the order: the steps
    // here hand control elsewhere, and by then the claim is already saved.
    if (action == 2 && kind == 10)
    {
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
            Skarrow_ScreenController_ShowRewardPopup(controller, nullptr);
    }
    else if (action == 1)
    {
        // The rewarded video: the manager is enabled first; a shown video puts up the wait panel,
        // else the manager starts a new load. Enabling and showing run outside code: the manager
        // and the controller are looked up again after each.
        if (Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr))
        {
            // This branch credits no coins itself; it only starts the video or a new load.
            if (!Skarrow_VideoAdsManager_get_IsEnabled(videos, nullptr))
                Skarrow_VideoAdsManager_Enable(videos, nullptr);
            videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
            if (videos != nullptr && Skarrow_VideoAdsManager_ShowAd(videos, nullptr, nullptr))
            {
                if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
                    Skarrow_ScreenController_ShowWaitPanel(controller, nullptr);
            }
            else if ((videos = Skarrow_VideoAdsManager_get_Instance(nullptr)) != nullptr)
                Skarrow_VideoAdsManager_Reload(videos, nullptr);
        }
    }
    else if (action == 0)
    {
        // Many offers exist to open a page, but a null or empty link is allowed and then the coins
        // are the whole effect.
        if (link != nullptr && !OfferView(link).empty())
            VexelEngine_Application_OpenURL_Wrapper(link, nullptr);
    }
    else if (action != 2)
        unknownAction();
}

