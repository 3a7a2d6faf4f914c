// The keyed interstitial bridge over one fake ad network per key (KeyedInterstitialBridge.h).
#include "Platform/Plugins/KeyedInterstitialBridge.h"
#include <cctype>
#include <limits>
#include <map>
#include <mutex>
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/FakeAdNetwork.h"

namespace
{
// Reset replaces the whole struct with a default one, so a new field needs an initialiser that
// means "nothing has happened yet".
struct KeyedState
{
    // Both flags are set by _inmobibridge_init, and caching, showing and has-cached are refused
    // until both are true.
    bool delegateMade = false;
    bool tableMade = false;
    bool logging = false;
    int32_t logLevel = 0;
    // Key to placement id. A key's presence is what marks its ad as made; readiness is asked of
    // the network each time.
    std::map<std::string, int64_t> ads;
    std::vector<std::string> calls;
};

std::mutex s_KeyedLock;

// The state is allocated on first use and never deleted, so no destructor takes it away from late
// calls at process exit.
KeyedState& KeyedStateOf()
{
    static KeyedState* state = new KeyedState();
    return *state;
}

// Runs the body with the mutex held. The mutex is not recursive, so a body must not call KeyedLog,
// PlacementOf or anything else that comes back here. The plain auto return type hands results out
// as copies, so no reference to the state outlives the lock.
template <typename F> auto KeyedLocked(F&& body)
{
    std::lock_guard<std::mutex> hold(s_KeyedLock);
    return body(KeyedStateOf());
}

std::string KeyedText(const char* text)
{
    return text != nullptr ? text : "";
}

void KeyedLog(const std::string& text)
{
    // The switch is read under the mutex but the line is written after its release, so callers
    // must not hold the mutex either.
    if (KeyedLocked([](KeyedState& state) { return state.logging; }))
        bridge::WriteBridgeLog(bridge::BridgeLog::kInmobi, text.c_str());
}

void KeyedPost(const char* diagnostic, const char* method, const std::string& key)
{
    KeyedLog(diagnostic);
    bridge::PostMessage(bridge::kInmobiReceiver, method, key.c_str());
}

// The delegate's events of the ad under the key; the payload is the key, never the network's text.
fakeads::MessageTable KeyedMessages(const std::string& key)
{
    fakeads::MessageTable table;
    table.receiver = bridge::kInmobiReceiver;
    table.interstitialReady = "loaded";
    table.interstitialLoadFailed = "failed";
    table.interstitialOpen = "willPresent";
    table.interstitialRewarded = "rewarded";
    table.interstitialClose = "dismissed";
    // The key is captured by value, because the relay may run long after the string passed in is
    // gone.
    table.relay = [key](const std::string& method, const std::string& text)
    {
        if (method == "loaded")
            KeyedPost("didFinishLoading", "callback_didCacheAd", key);
        else if (method == "failed")
        {
            // A failure writes two diagnostics, the fixed event name and then the network's own
            // text. The scripts receive just the key.
            KeyedLog("didFailToLoadWithError");
            KeyedPost(text.c_str(), "callback_didFailToLoadAd", key);
        }
        else if (method == "willPresent")
            KeyedPost("willShowAd", "callback_willShowAd", key);
        else if (method == "rewarded")
            KeyedPost("rewardActionCompletedWithRewards", "callback_didCompleteIncentive", key);
        else if (method == "dismissed")
            KeyedPost("didDismissAd", "callback_didDismissAd", key);
    };
    return table;
}

bool KeyedInitialised()
{
    return KeyedLocked([](KeyedState& state) { return state.delegateMade && state.tableMade; });
}

// Makes the ad under the key when the table has none; an existing ad keeps its placement id.
void EnsureKeyedAd(const std::string& key, const char* placement)
{
    const bool made = KeyedLocked([&](KeyedState& state) { return state.ads.count(key) != 0; });
    if (made)
    {
        // An ad can be in the table while its network has no configuration. The message table is
        // then installed again, or the ad's events would not reach the scripts.
        if (!fakeads::IsConfigured(KeyedInterstitialStandIn::Network(key)))
            fakeads::Configure(KeyedInterstitialStandIn::Network(key), KeyedMessages(key));
        return;
    }
    KeyedLog("Ad instance not found. Creating new ad with key:");
    KeyedLog(key);
    // Parsed for a new key alone: caching "a" with "12" stores 12, and caching "a" later with "34"
    // still leaves 12.
    const int64_t id = KeyedInterstitialStandIn::ParsePlacementId(placement);
    KeyedLocked(
        [&](KeyedState& state)
        {
            state.ads.emplace(key, id);
            state.calls.push_back("create " + key + " " + std::to_string(id));
        });
    // Called with the mutex released, since the relay being installed logs and so takes the mutex
    // itself.
    fakeads::Configure(KeyedInterstitialStandIn::Network(key), KeyedMessages(key));
}
} // namespace

namespace KeyedInterstitialStandIn
{
std::string Network(const std::string& key)
{
    return "inmobi/" + key;
}

int64_t ParsePlacementId(const char* text)
{
    if (text == nullptr)
        return 0;
    const char* at = text;
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == '\f' || *at == '\v')
        ++at;
    bool negative = false;
    // At most one sign is consumed, so "+-5" stops at the minus and gives 0.
    if (*at == '+' || *at == '-')
        negative = *at++ == '-';
    // Accumulated towards the sign's side so the lowest value needs no special case.
    int64_t value = 0;
    for (; *at >= '0' && *at <= '9'; ++at)
    {
        const int digit = *at - '0';
        if (negative)
        {
            // Tests before multiplying, because signed overflow is undefined. With
            // -922337203685477580 so far, digit 8 passes and gives exactly the lowest value, while
            // digit 9 makes the bound -922337203685477579 and returns the limit.
            if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
                return std::numeric_limits<int64_t>::min();
            value = value * 10 - digit;
        }
        else
        {
            // The mirror of the negative test: after 922337203685477580 the digit 7 still fits,
            // and an 8 returns the highest value without reading further.
            if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
                return std::numeric_limits<int64_t>::max();
            value = value * 10 + digit;
        }
    }
    return value;
}

std::optional<int64_t> PlacementOf(const std::string& key)
{
    return KeyedLocked(
        [&](KeyedState& state) -> std::optional<int64_t>
        {
            auto found = state.ads.find(key);
            if (found == state.ads.end())
                return std::nullopt;
            return found->second;
        });
}

std::vector<std::string> SdkCalls()
{
    return KeyedLocked([](KeyedState& state) { return state.calls; });
}

int32_t LogLevel()
{
    return KeyedLocked([](KeyedState& state) { return state.logLevel; });
}

void Reset()
{
    KeyedLocked([](KeyedState& state) { state = KeyedState(); });
    fakeads::Reset();
}
} // namespace KeyedInterstitialStandIn

extern "C" void _inmobibridge_init(const char* accountID)
{
    const bool madeDelegate = KeyedLocked(
        [&](KeyedState& state)
        {
            // The first call alone records its account; a later call with another account changes
            // nothing. The result is carried out of the lock so that the log line can be written
            // without it.
            const bool first = !state.delegateMade;
            if (first)
            {
                state.delegateMade = true;
                state.calls.push_back("init " + KeyedText(accountID));
            }
            state.tableMade = true;
            return first;
        });
    if (madeDelegate)
        KeyedLog("init");
}

extern "C" void _inmobibridge_cacheAd(const char* adKey, const char* placementID)
{
    KeyedLog("cacheAd");
    if (!KeyedInitialised())
    {
        KeyedLog("Error. Plugin is not initialized!");
        return;
    }
    const std::string key = KeyedText(adKey);
    // The ad and its relay must exist before the load starts, otherwise the answer would have
    // nowhere to go.
    EnsureKeyedAd(key, placementID);
    KeyedLocked([&](KeyedState& state) { state.calls.push_back("load " + key); });
    fakeads::LoadInterstitial(KeyedInterstitialStandIn::Network(key));
}

extern "C" void _inmobibridge_showAd(const char* adKey, const char*)
{
    KeyedLog("showAd");
    if (!KeyedInitialised())
    {
        KeyedLog("Error. Plugin is not initialized!");
        return;
    }
    const std::string key = KeyedText(adKey);
    // Showing never makes an ad, unlike the other two calls that take a key. An unknown key and an
    // ad that is not ready are told apart in the diagnostics alone.
    if (!KeyedInterstitialStandIn::PlacementOf(key))
    {
        KeyedLog("Error. Ad was not found. Did you try caching the ad beforehand?");
        return;
    }
    if (!fakeads::IsInterstitialReady(KeyedInterstitialStandIn::Network(key)))
    {
        KeyedLog("Error. Ad is not ready yet.");
        return;
    }
    KeyedLocked([&](KeyedState& state) { state.calls.push_back("show " + key + " animation 0"); });
    fakeads::ShowInterstitial(KeyedInterstitialStandIn::Network(key));
}

extern "C" int32_t _inmobibridge_hasCachedAd(const char* adKey, const char* placementID)
{
    if (!KeyedInitialised())
    {
        KeyedLog("Error. Plugin is not initialized!");
        return 0;
    }
    const std::string key = KeyedText(adKey);
    // This query has a side effect: an unknown key gets its ad here, so a later show no longer
    // reports it as not found.
    EnsureKeyedAd(key, placementID);
    const bool ready = fakeads::IsInterstitialReady(KeyedInterstitialStandIn::Network(key));
    KeyedLog(std::string("hasCachedAd? ") + (ready ? "True" : "False"));
    return ready ? 1 : 0;
}

extern "C" void _inmobibridge_setDebugLogsEnabled(int32_t enabled)
{
    KeyedLocked(
        [&](KeyedState& state)
        {
            state.logging = enabled != 0;
            state.logLevel = enabled == 1 ? 2 : 0;
        });
    // Logged after the switch has changed, so turning logs on writes "True" while turning them off
    // writes nothing.
    KeyedLog(std::string("setDebugLogsEnabled: ") + (enabled != 0 ? "True" : "False"));
}
