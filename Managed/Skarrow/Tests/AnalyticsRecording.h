#pragma once
// The analytics events the game's tests read: an analytics session on the iPhone client, whose
// bridge records every call the SDK would receive (Platform/Analytics), and the event calls of
// that record ("LogEvent(Name, {\"key\":\"value\"})").
#include <string>
#include <vector>
#include "Platform/Analytics/AnalyticsBridge.h"
#include "Skarrow/AnalyticsClient.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"

namespace SkarrowAnalyticsRecording
{
// Starts the session through the tracker and forgets the calls made so far.
inline void Start()
{
    Skarrow_AnalyticsClient_ChooseFor(8, nullptr);
    Skarrow_AnalyticsTracker_StartSession(qorv::codegen::NewString("test-key"), qorv::codegen::NewString("test-user"),
                                          nullptr);
    AnalyticsBridgeRecord::Clear();
}

// The event calls recorded since, in order.
inline std::vector<std::string> Events()
{
    std::vector<std::string> events;
    for (const std::string& call : AnalyticsBridgeRecord::Calls())
        if (call.rfind("LogEvent(", 0) == 0)
            events.push_back(call);
    return events;
}
} // namespace SkarrowAnalyticsRecording
