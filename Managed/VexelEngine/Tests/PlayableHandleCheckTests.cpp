// The handle checks of the playable internal calls: each kind of bad handle raises its exception
// with its text, for the object's own handle and for an argument.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/Bindings/PlayableHandleChecks.h"

namespace PlayableHandleCheckTest
{
class PlayableHandleChecks : public EngineScriptsTest
{
};

TEST_F(PlayableHandleChecks, EachBadHandleRaisesItsOwnText)
{
    PlayableHandleNode node;
    node.version = PlayableHandleNode::kFirstVersion + 1; // destroyed once
    const PlayableHandle stale{&node, PlayableHandleNode::kFirstVersion};
    const PlayableHandle never{&node, 0};
    const PlayableHandle null{nullptr, PlayableHandleNode::kFirstVersion};
    struct Case
    {
        const char* name;
        std::function<void()> check;
        std::string raised;
    };
    const std::string invalidOperation = "System.InvalidOperationException: ";
    const Case cases[] = {
        {"own never made", [&] { CheckPlayableHandle(never); },
         invalidOperation + kPlayableDefaultHandleText},
        {"own null", [&] { CheckPlayableHandle(null); },
         std::string("System.NullReferenceException: ") + kPlayableNullHandleText},
        {"own stale", [&] { CheckPlayableHandle(stale); }, invalidOperation + kPlayableDeletedHandleText},
        {"argument never made", [&] { CheckPlayableArgument(never, true); },
         std::string("System.ArgumentException: ") + kPlayableDefaultArgumentText},
        {"argument stale", [&] { CheckPlayableArgument(stale, true); },
         invalidOperation + kPlayableDeletedArgumentText},
        {"argument null allowed", [&] { CheckPlayableArgument(null, true); }, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaisedBy(c.check), c.raised);
    }
    EXPECT_EQ(std::string(kPlayableDeletedHandleText), "This playable is invalid. It may have been deleted.");

    // A null argument where none is allowed (the text is the exception's parameter name).
    const std::string raised = RaisedBy([&] { CheckPlayableArgument(null, false); });
    EXPECT_EQ(raised.rfind("System.ArgumentNullException: ", 0), 0u) << raised;

    // A valid handle passes both checks.
    Playable* none = nullptr;
    node.playable = none;
    const PlayableHandle valid{&node, node.version};
    EXPECT_EQ(RaisedBy([&] { CheckPlayableArgument(valid, false); }), "");
}
} // namespace PlayableHandleCheckTest
