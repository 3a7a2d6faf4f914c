#pragma once
// The fake network behind the stand-in wrapper FlurryAdsPlugin (FlurryAdsPlugin.decl): its name in
// the fake ad network (Platform/Plugins/FakeAdNetwork.h), whose loads and shows the tests script
// (a load error or a show error is the error text the receiver reads, such as "FETCH2"), and the
// message table that sends its answers to "FlurryAdsBridgeReceiver": a fill, the render, the video's
// end (the show's success) and the dismissal.
//
// Thread rules: main thread for the wrapper's calls; scripting as the fake ad network allows.
#include <string>
#include <vector>

namespace FlurryAdsStandIn
{
constexpr const char* kNetwork = "flurry";
void EnsureConfigured();
// What the wrapper asked the network, oldest first ("init <ad space>", "fetch", "show" and the
// fake network's own entries).
std::vector<std::string> Calls();
} // namespace FlurryAdsStandIn
