#pragma once
// The fake network behind the stand-in wrapper SocialAds (SocialAds.decl): its name in the fake
// ad network (Platform/Plugins/FakeAdNetwork.h), whose loads and shows the tests script, and the
// message table that sends its answers to "SocialAdsReceiver".
//
// Thread rules: main thread for the wrapper's calls; scripting as the fake ad network allows.
#include <string>
#include <vector>

namespace SocialAdsStandIn
{
constexpr const char* kNetwork = "socialads";
// Configures the fake network with the receiver's table when it has none.
void EnsureConfigured();
// What the wrapper asked the network, oldest first ("init <placement>", "load", "show", "hide"
// and the fake network's own entries).
std::vector<std::string> Calls();
} // namespace SocialAdsStandIn
