// Skarrow.VideoAdsManager (VideoAdsManager.decl): the provider names, the providers made for them
// and their order by priority group and weighted draw.
#include <algorithm>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Ads/VideoAdTexts.h"
#include "Managed/Skarrow/Ads/VideoAdsSteps.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/VungleVideoProvider.h"
#include "Skarrow/AnalyticsAdsVideoProvider.h"
#include "Skarrow/MediationVideoAdapter.h"
#include "Skarrow/AdColonyVideoProvider.h"
#include "Skarrow/ChartboostVideoProvider.h"
#include "Skarrow/InMobiVideoProvider.h"
#include "Skarrow/OfferWallVideoProvider.h"
#include "VexelEngine/Random.h"
#include "mscorlib/Action.h"
#include "Skarrow/VideoAdsOrder.usages.h"
#include "Libraries/libqorv/utils/StringUtils.h"

using OrderManager = Skarrow_VideoAdsManager_t;
using SkarrowVideoAds::ProviderList;
using SkarrowVideoAds::ProviderListOps;

namespace
{
// Only these six ASCII characters count as blank. Any other space, such as a no-break space, stays
// in the name, and the exact comparison in GetOrCreateProvider then fails to match it.
bool VideoNameBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// An empty vector gives an array of length 0, not null, so "no providers" stays an ordinary value
// for the code that loops over the names.
QorvArray* VideoNameArray(const std::vector<std::string>& names, QorvClass* stringClass)
{
    QorvArray* array = qorv::codegen::NewArray(stringClass, int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        qorv::codegen::ArrayElement<QorvString*>(array, int32_t(i)) =
            qorv::codegen::NewString(names[i].c_str());
    return array;
}

// The manager's six report handlers on the provider, in the order started, closed, rewarded,
// failed, loaded, unavailable.
void VideoHookProvider(OrderManager* self, Skarrow_VideoAdProvider_t* provider)
{
    // The delegates are read from the manager's fields at this moment, so those fields have to be
    // filled before the first provider is requested. Nothing here detects a second call for the
    // same provider; the callers keep it to one call per provider and manager.
    Skarrow_VideoAdProvider_add_Started(provider, self->onStarted, nullptr);
    Skarrow_VideoAdProvider_add_Closed(provider, self->onClosed, nullptr);
    Skarrow_VideoAdProvider_add_Rewarded(provider, self->onRewarded, nullptr);
    Skarrow_VideoAdProvider_add_Failed(provider, self->onFailed, nullptr);
    Skarrow_VideoAdProvider_add_Loaded(provider, self->onLoaded, nullptr);
    Skarrow_VideoAdProvider_add_Unavailable(provider, self->onUnavailable, nullptr);
}
} // namespace

// Picks the names from one of three sources, the first that applies: the debug flags, the online
// setting, the built-in default list. The sources are never merged. The order of the names is the
// order in which CreateProviders asks for the providers.
extern "C" QorvArray* Skarrow_VideoAdsManager_GetProviderNames(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_GetProviderNames);
    QorvClass* stringClass = QORV_CLASS("System.String");
    auto* flags = Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"));
    // Once this flag is set the online setting is not consulted at all. With none of the single
    // flags on, the result is an empty array rather than the defaults.
    if (flags->forceVideoProviders)
    {
        namespace T = SkarrowVideoAdTexts;
        // The order of the rows is the order of the returned names, whatever order the flags were
        // switched on in.
        const std::pair<bool, const char*> forced[] = {
            {flags->forceAdColony, T::kAdColony},    {flags->forceFlurry, T::kFlurry},
            {flags->forceInMobi, T::kInMobi},        {flags->forceTapjoy, T::kTapjoy},
            {flags->forceVungle, T::kVungle},        {flags->forceChartboost, T::kChartboost},
            {flags->forceSupersonic, T::kSupersonic}};
        std::vector<std::string> names;
        for (const auto& [on, name] : forced)
            if (on)
                names.emplace_back(name);
        return VideoNameArray(names, stringClass);
    }
    QorvString* text = nullptr;
    // A setting that is absent selects the defaults. The static array itself is returned, not a
    // copy, so a caller that writes into it would change the defaults for later calls.
    if (!Skarrow_OnlineSettings_TryGetValue(
            Skarrow_OnlineSettings_get_Instance(QORV_METHOD("Skarrow.OnlineSettings::get_Instance")),
            QORV_STRING("VideoAdsProviders"), &text, QORV_METHOD("Skarrow.OnlineSettings::TryGetValue")))
        return Skarrow_VideoAdsManager_Statics(QORV_CLASS("Skarrow.VideoAdsManager"))->DefaultProviderNames;
    // A setting that is present but empty means no providers, unlike an absent one. This also
    // keeps the null text away from the copy below.
    if (text == nullptr || text->length == 0)
        return VideoNameArray({}, stringClass);
    // Split at ',' and trimmed; an empty part stays an empty name, which finds no provider.
    std::vector<std::string> names;
    const std::u16string whole(text->chars, size_t(text->length));
    size_t start = 0;
    while (true)
    {
        // For "A, B ," the commas are at 1 and 5: the parts are "A", " B " trimmed to "B", and
        // then "" from position 6. That gives three names, always one more than there are commas.
        const size_t cut = whole.find(u',', start);
        std::u16string part =
            whole.substr(start, cut == std::u16string::npos ? std::u16string::npos : cut - start);
        while (!part.empty() && VideoNameBlank(part.front()))
            part.erase(part.begin());
        while (!part.empty() && VideoNameBlank(part.back()))
            part.pop_back();
        names.push_back(qorv::utils::StringUtils::Utf16ToUtf8(part.data(), int32_t(part.size())));
        // The test comes after the push, so the part behind the last comma, or the whole text when
        // it has no comma, is still added.
        if (cut == std::u16string::npos)
            break;
        // After a trailing comma start equals the length of the text. substr accepts that position
        // and returns an empty part; only a larger one would throw.
        start = cut + 1;
    }
    return VideoNameArray(names, stringClass);
}

// Looks the name up among the test providers first, then among the built-in names, comparing
// exactly and with regard to case. A built-in provider is fetched on the first successful request,
// named, hooked and kept in a field of the manager; later requests return that field. The result
// is null for an unknown name and for a provider that is not available, so callers have to check
// it.
extern "C" Skarrow_VideoAdProvider_t*
Skarrow_VideoAdsManager_GetOrCreateProvider(OrderManager* self, QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_GetOrCreateProvider);
    qorv::codegen::NullCheck(self);
    const std::string wanted = SkarrowVideoAds::Utf8(name);
    auto* statics = Skarrow_VideoAdsManager_Statics(QORV_CLASS("Skarrow.VideoAdsManager"));
    // Test providers come first, so one that carries a built-in name replaces the built-in
    // provider for that name. If several share a name, the first in the list is used.
    if (ProviderList* tests = statics->testProviders)
        for (int32_t i = 0; i < ProviderListOps::Count(tests); ++i)
        {
            Skarrow_VideoAdProvider_t* provider = ProviderListOps::Get(tests, i);
            if (SkarrowVideoAds::Utf8(SkarrowVideoAds::Name(provider)) != wanted)
                continue;
            // The test providers are static while this list belongs to the manager, so each
            // manager records for itself which of them already carry its handlers.
            if (self->hookedTestProviders == nullptr)
                self->hookedTestProviders = ProviderListOps::New(
                    QORV_CLASS("System.Collections.Generic.List<Skarrow.VideoAdProvider>"));
            bool hooked = false;
            // Compared by identity, not by name, so two different test providers with the same
            // name would still count as separate entries.
            for (int32_t k = 0; k < ProviderListOps::Count(self->hookedTestProviders); ++k)
                hooked = hooked || ProviderListOps::Get(self->hookedTestProviders, k) == provider;
            if (!hooked)
            {
                ProviderListOps::Add(self->hookedTestProviders, provider);
                VideoHookProvider(self, provider);
            }
            return provider;
        }
    namespace T = SkarrowVideoAdTexts;
    if (wanted == T::kVungle)
    {
        // Support is queried only while the field is null. A negative answer is not stored, so the
        // next request asks again; after a success the question is not repeated.
        if (self->vungleProvider == nullptr && Skarrow_VungleVideoProvider_get_IsSupported(QORV_METHOD(
                                                   "Skarrow.VungleVideoProvider::get_IsSupported")))
        {
            auto* provider =
                reinterpret_cast<Skarrow_VideoAdProvider_t*>(Skarrow_VungleVideoProvider_get_Instance(
                    QORV_METHOD("Skarrow.VungleVideoProvider::get_Instance")));
            SkarrowVideoAds::SetName(provider, name);
            VideoHookProvider(self, provider);
            // The field is set last and doubles as the mark that naming and hooking are done. That
            // is what prevents the handlers from being added twice by this branch.
            self->vungleProvider = provider;
        }
        // Still null here if the provider is not supported; CreateProviders skips such a result.
        return self->vungleProvider;
    }
    if (wanted == T::kFlurry)
    {
        if (self->flurryProvider == nullptr && Skarrow_AnalyticsAdsVideoProvider_IsAvailable(nullptr))
        {
            auto* provider = reinterpret_cast<Skarrow_VideoAdProvider_t*>(
                Skarrow_AnalyticsAdsVideoProvider_get_Instance(nullptr));
            // The provider gets the requested name, which differs from the name of the class
            // behind it. The same holds for the Supersonic and Tapjoy branches.
            SkarrowVideoAds::SetName(provider, name);
            VideoHookProvider(self, provider);
            self->flurryProvider = provider;
        }
        return self->flurryProvider;
    }
    if (wanted == T::kSupersonic)
    {
        if (self->supersonicProvider == nullptr && Skarrow_MediationVideoAdapter_get_IsSupported(nullptr))
        {
            auto* provider = reinterpret_cast<Skarrow_VideoAdProvider_t*>(
                Skarrow_MediationVideoAdapter_get_Instance(nullptr));
            SkarrowVideoAds::SetName(provider, name);
            VideoHookProvider(self, provider);
            self->supersonicProvider = provider;
        }
        return self->supersonicProvider;
    }
    if (wanted == T::kInMobi)
    {
        if (self->inMobiProvider == nullptr && Skarrow_InMobiVideoProvider_IsAvailable(nullptr))
        {
            auto* provider =
                reinterpret_cast<Skarrow_VideoAdProvider_t*>(Skarrow_InMobiVideoProvider_get_Instance(nullptr));
            SkarrowVideoAds::SetName(provider, name);
            VideoHookProvider(self, provider);
            self->inMobiProvider = provider;
        }
        return self->inMobiProvider;
    }
    if (wanted == T::kAdColony)
    {
        if (self->adColonyProvider == nullptr && Skarrow_AdColonyVideoProvider_IsAvailable(nullptr))
        {
            auto* provider = reinterpret_cast<Skarrow_VideoAdProvider_t*>(
                Skarrow_AdColonyVideoProvider_get_Instance(nullptr));
            SkarrowVideoAds::SetName(provider, name);
            VideoHookProvider(self, provider);
            self->adColonyProvider = provider;
        }
        return self->adColonyProvider;
    }
    if (wanted == T::kTapjoy)
    {
        // This branch depends on CanInitialize where the others ask for availability or support;
        // otherwise it follows the same steps.
        if (self->tapjoyProvider == nullptr && Skarrow_OfferWallVideoProvider_CanInitialize(nullptr))
        {
            auto* provider = reinterpret_cast<Skarrow_VideoAdProvider_t*>(
                Skarrow_OfferWallVideoProvider_get_Instance(nullptr));
            SkarrowVideoAds::SetName(provider, name);
            VideoHookProvider(self, provider);
            self->tapjoyProvider = provider;
        }
        return self->tapjoyProvider;
    }
    if (wanted == T::kChartboost)
    {
        if (self->chartboostProvider == nullptr && Skarrow_ChartboostVideoProvider_get_IsSupported(nullptr))
        {
            auto* provider = reinterpret_cast<Skarrow_VideoAdProvider_t*>(
                Skarrow_ChartboostVideoProvider_get_Instance(nullptr));
            SkarrowVideoAds::SetName(provider, name);
            VideoHookProvider(self, provider);
            self->chartboostProvider = provider;
        }
        return self->chartboostProvider;
    }
#if defined(ENABLE_VIDEOADSMANAGER_LOGS)
    GAME_LOG(qorv::codegen::NewString(("VideoAdsManager: no provider is named " + wanted).c_str()), nullptr);
#endif
    // Reached only when neither a test provider nor a built-in name matched, which includes the
    // empty names that GetProviderNames can produce.
    return nullptr;
}

// Turns names into providers, filters them and hands the rest to OrderByPriority. A name listed
// twice yields the same provider twice, and both entries take part in the draw, since nothing here
// removes duplicates.
extern "C" ProviderList* Skarrow_VideoAdsManager_CreateProviders(OrderManager* self, QorvArray* names,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_CreateProviders);
    // Blocked ads give null, whereas no usable provider gives an empty list, so callers have to
    // handle both. Leaving here also means that no provider is fetched or hooked.
    if (SkarrowVideoAds::AdsBlocked())
        return nullptr;
    ProviderList* kept =
        ProviderListOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.VideoAdProvider>"));
    const bool restricted =
        Skarrow_AgeRestriction_get_IsRestricted(QORV_METHOD("Skarrow.AgeRestriction::get_IsRestricted"));
    const int32_t count = names != nullptr ? qorv::codegen::ArrayLength(names) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Skarrow_VideoAdProvider_t* provider = Skarrow_VideoAdsManager_GetOrCreateProvider(
            self, qorv::codegen::ArrayElement<QorvString*>(names, i),
            QORV_METHOD("Skarrow.VideoAdsManager::GetOrCreateProvider"));
        // The restriction is applied after the lookup, so a provider rejected here has already
        // been fetched, hooked and stored in the manager. It is only left out of this list.
        if (provider != nullptr && (!restricted || SkarrowVideoAds::AllowedWhenRestricted(provider)))
            ProviderListOps::Add(kept, provider);
    }
    return Skarrow_VideoAdsManager_OrderByPriority(kept,
                                                   QORV_METHOD("Skarrow.VideoAdsManager::OrderByPriority"));
}

// Groups by priority 1 upward (0 or less dropped), each group in the order of its weighted draw.
extern "C" ProviderList* Skarrow_VideoAdsManager_OrderByPriority(ProviderList* candidates,
                                                                 const QorvMethod* method)
{
    // For candidates P, Q, R, S with priorities 2, 1, 0, 2 the collected values are 1 and 2. Q
    // comes first, then P and S in drawn order, and R is missing from the result.
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_OrderByPriority);
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.VideoAdProvider>");
    ProviderList* ordered = ProviderListOps::New(listClass);
    if (candidates == nullptr)
        return ordered;
    std::vector<int32_t> priorities;
    const int32_t count = ProviderListOps::Count(candidates);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t priority = SkarrowVideoAds::Priority(ProviderListOps::Get(candidates, i));
        if (priority > 0)
            priorities.push_back(priority);
    }
    // std::unique drops only neighbouring equal values, so the sort has to come first. A value
    // left in twice would append its whole group twice.
    std::sort(priorities.begin(), priorities.end());
    priorities.erase(std::unique(priorities.begin(), priorities.end()), priorities.end());
    for (int32_t priority : priorities)
    {
        ProviderList* group = ProviderListOps::New(listClass);
        for (int32_t i = 0; i < ProviderListOps::Count(candidates); ++i)
        {
            Skarrow_VideoAdProvider_t* provider = ProviderListOps::Get(candidates, i);
            // The priority is read a second time here, so the grouping relies on it staying the
            // same since the values were collected.
            if (SkarrowVideoAds::Priority(provider) == priority)
                ProviderListOps::Add(group, provider);
        }
        ProviderList* drawn = Skarrow_VideoAdsManager_WeightedShuffle(
            group, QORV_METHOD("Skarrow.VideoAdsManager::WeightedShuffle"));
        // The whole group is appended before the next value is handled, so weights never move a
        // provider ahead of a smaller priority number.
        for (int32_t i = 0; i < ProviderListOps::Count(drawn); ++i)
            ProviderListOps::Add(ordered, ProviderListOps::Get(drawn, i));
    }
    return ordered;
}

// While two or more remain: r in [0, total of the weights), the first whose running sum exceeds r
// (the first when none does, as with all weights 0) is next. A weight below 0 counts as 0.
extern "C" ProviderList* Skarrow_VideoAdsManager_WeightedShuffle(ProviderList* group,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdsManager_WeightedShuffle);
    QorvClass* listClass = QORV_CLASS("System.Collections.Generic.List<Skarrow.VideoAdProvider>");
    ProviderList* result = ProviderListOps::New(listClass);
    if (group == nullptr)
        return result;
    // The remaining providers stay reachable through `group` while this array indexes them.
    std::vector<int32_t> remaining;
    // Indexes are drawn instead of providers, so a provider that occurs twice counts as two
    // entries, and the list passed in is left unchanged.
    for (int32_t i = 0; i < ProviderListOps::Count(group); ++i)
        remaining.push_back(i);
    // Without the lower limit of 0 a negative weight would make the running sum fall, and the
    // share of its neighbours would shift.
    auto weightOf = [group](int32_t index)
    { return std::max(0, SkarrowVideoAds::Weight(ProviderListOps::Get(group, index))); };
    // The last entry needs no draw, so a group of one uses no random number.
    while (remaining.size() >= 2)
    {
        // Summed in 64 bits because several large 32-bit weights can exceed the 32-bit range.
        int64_t total = 0;
        for (int32_t index : remaining)
            total += weightOf(index);
        // Range takes 32-bit bounds; limiting the total first keeps the cast from wrapping to a
        // negative bound.
        const int32_t bound = int32_t(std::min<int64_t>(total, INT32_MAX));
        const int32_t r = VexelEngine_Random_Range_Int32_Int32(
            0, bound, QORV_METHOD("VexelEngine.Random::Range(System.Int32,System.Int32)"));
        size_t pick = 0;
        int64_t running = 0;
        // Weights 1, 3, 0 give a total of 4. With r = 2 the sum 1 does not exceed it but 4 does,
        // so the second entry is picked. The next total is 1, r is 0 and the first entry follows,
        // then the third. An entry of weight 0 cannot be picked while a positive weight remains.
        for (size_t k = 0; k < remaining.size(); ++k)
        {
            running += weightOf(remaining[k]);
            if (r < running)
            {
                pick = k;
                break;
            }
        }
        // The entry is added before the erase, since afterwards remaining[pick] would refer to a
        // different one or lie past the end.
        ProviderListOps::Add(result, ProviderListOps::Get(group, remaining[pick]));
        remaining.erase(remaining.begin() + std::ptrdiff_t(pick));
    }
    // Holds one index after the draws, or none if the group was empty to begin with, in which case
    // front() must not be called.
    if (!remaining.empty())
        ProviderListOps::Add(result, ProviderListOps::Get(group, remaining.front()));
    return result;
}
