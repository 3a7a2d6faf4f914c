// The video ad bridge over its scripted SDK (VideoAdBridge.h).
#include "Platform/Plugins/VideoAdBridge.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <rapidjson/document.h>
#include "Platform/Plugins/BridgeProtocol.h"

namespace
{
struct VideoAdState
{
    bool made = false;
    bool logging = false;
    bool cached = true;
    std::deque<VideoAdStandIn::PlayScript> plays;
    std::vector<std::string> calls;
};

VideoAdState& VideoAds()
{
    static VideoAdState* state = new VideoAdState();
    return *state;
}

void VideoAdLog(const std::string& text)
{
    if (VideoAds().logging)
        bridge::WriteBridgeLog(bridge::BridgeLog::kVungle, text.c_str());
}

// Written whatever the switch says.
void VideoAdAlways(const std::string& text)
{
    bridge::WriteBridgeLog(bridge::BridgeLog::kVungle, text.c_str());
}

void VideoAdPost(const char* method, const char* text)
{
    bridge::PostMessage(bridge::kVungleReceiver, method, text);
}

// The SDK plays from the application's root view controller; without a cached ad it answers an
// error, which is written and not reported to the scripts.
void VideoAdPlay(const VideoAdStandIn::PlayOptions& options)
{
    VideoAdState& state = VideoAds();
    if (!state.cached)
    {
        VideoAdAlways("Error recieved in playAd no cached ad is available");
        return;
    }
    VideoAdStandIn::PlayScript play;
    if (!state.plays.empty())
    {
        play = state.plays.front();
        state.plays.pop_front();
    }
    state.calls.push_back(std::string("play incentivized ") + (options.incentivized ? "1" : "0") + " orientations " +
                          std::to_string(options.orientations));
    if (play.shows)
    {
        VideoAdLog("Will Show Ad");
        VideoAdPost("_callback_onAdStart", "");
    }
    VideoAdLog(std::string("Will Close Ad With View Info, isViewCompleted: ") + (play.completed ? "1" : "0") +
               ", isViewCompleted as string " + (play.completed ? "true" : "false") +
               ",will present product sheet: 0, video playTime:  0");
    VideoAdPost("_callback_onVideoViewFinished", play.completed ? "true" : "false");
}
} // namespace

namespace
{
// A value's integer as the platform's objects give it: a number's whole part, a text's leading
// decimal digits (0 without them); anything else is no index.
int64_t VideoAdInteger(const rapidjson::Value& value)
{
    if (value.IsInt64())
        return value.GetInt64();
    // A number beyond the 64-bit range (or not finite) is no index of the table.
    if (value.IsNumber())
    {
        const double number = value.GetDouble();
        return std::isfinite(number) && std::fabs(number) < 9.0e18 ? int64_t(number) : -1;
    }
    if (value.IsBool())
        return value.GetBool() ? 1 : 0;
    if (value.IsString())
        return std::strtoll(value.GetString(), nullptr, 10);
    return -1;
}

// A value's boolean as the platform's objects give it: a text is true when its first character
// after blanks is Y, y, T, t or a digit 1 to 9.
bool VideoAdBoolean(const rapidjson::Value& value)
{
    if (value.IsBool())
        return value.GetBool();
    if (value.IsNumber())
        return value.GetDouble() != 0.0;
    if (value.IsString())
    {
        const char* text = value.GetString();
        while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
            ++text;
        return std::strchr("YyTt123456789", *text) != nullptr && *text != '\0';
    }
    return false;
}
} // namespace

namespace VideoAdStandIn
{
PlayOptions ReadPlayOptions(const char* json)
{
    PlayOptions options;
    if (json == nullptr)
    {
        VideoAdAlways("jsonData was null when converted from the passed in string");
        return options;
    }
    rapidjson::Document document;
    document.Parse(json);
    if (document.HasParseError() || !document.IsObject())
        return options;
    const rapidjson::Value& object = document;
    for (const auto& member : object.GetObject())
    {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (key == "orientations")
        {
            const int64_t index = VideoAdInteger(value);
            if (index >= 0 && index <= 6)
                options.orientations = kOrientationMasks[index];
            else
                VideoAdAlways("The set orientation for the playWithOptions function does not match any of the preset "
                              "available orientations!");
        }
        else if (key == "incentivized")
            options.incentivized = VideoAdBoolean(value);
    }
    return options;
}

void SetCached(bool cached, bool announce)
{
    VideoAds().cached = cached;
    if (!announce)
        return;
    if (cached)
    {
        VideoAdLog("Cached Ad Available");
        VideoAdPost("_callback_onCachedAdAvailable", "");
    }
    else
        VideoAdLog("Playable changed, but no cached ad available");
}

void ScriptPlay(const PlayScript& play)
{
    VideoAds().plays.push_back(play);
}

std::vector<std::string> SdkCalls()
{
    return VideoAds().calls;
}

void Reset()
{
    VideoAds() = VideoAdState();
}
} // namespace VideoAdStandIn

extern "C" void _vunglebridge_init(const char* appID)
{
    VideoAdState& state = VideoAds();
    if (state.made)
        return;
    state.made = true;
    VideoAdLog("Initialize");
    state.calls.push_back(std::string("init ") + (appID != nullptr ? appID : ""));
}

extern "C" void _vunglebridge_playAd()
{
    if (!VideoAds().made)
        return;
    VideoAdLog("playAd without options");
    VideoAdPlay(VideoAdStandIn::PlayOptions());
}

extern "C" void _vunglebridge_playAdWithOptions(const char* optionsJson)
{
    if (!VideoAds().made)
        return;
    VideoAdLog("playAd with options");
    VideoAdPlay(VideoAdStandIn::ReadPlayOptions(optionsJson));
}

extern "C" int32_t _vunglebridge_isCachedAdAvailable()
{
    return VideoAds().made && VideoAds().cached ? 1 : 0;
}

extern "C" void _vunglebridge_setDebugLogEnabled(int32_t enabled)
{
    VideoAds().logging = enabled != 0;
}
