// The social network plug-in's dialog answer URLs (Platform/Plugins/SocialNetworkBridge.h): the
// input as the URL the SDK's dialog ends with.
// Checks: the result is always a JSON object whose members are texts, whatever the query holds
// (broken escapes, bytes that are not UTF-8, parts without '='); no read past the input.
#include <rapidjson/document.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Platform/Plugins/SocialNetworkBridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string json = SocialNetworkStandIn::DialogResultJson(url);
    rapidjson::Document result;
    result.Parse(json.c_str(), json.size());
    if (result.HasParseError() || !result.IsObject())
        std::abort();
    const rapidjson::Value& object = result;
    for (const auto& member : object.GetObject())
        if (!member.value.IsString())
            std::abort();
    return 0;
}
