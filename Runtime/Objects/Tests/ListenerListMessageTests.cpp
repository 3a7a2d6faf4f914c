// An engine message sent to the users of a shared object through its listener list.
#include <gtest/gtest.h>
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/ListenerListMessage.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "Runtime/Utilities/ListenerList.h"

using namespace ObjectsTest;

namespace
{
using ListenerListMessages = ObjectModelTest;

TEST_F(ListenerListMessages, OwnersWhoseClassHandlesTheMessageReceiveItLastEntryFirst)
{
    TestAsset* shared = Create<TestAsset>();
    TestComponentA* first = Create<TestComponentA>();
    TestComponentB* second = Create<TestComponentB>();
    TestAsset* deaf = Create<TestAsset>();
    ListenerList users(shared);
    ListenerLink firstLink(first), deafLink(deaf), ownerless(nullptr), secondLink(second);
    for (ListenerLink* link : {&firstLink, &deafLink, &ownerless, &secondLink})
        users.AddLink(*link);
    // A connected list counts as a user through its owner.
    TestComponentA* viaList = Create<TestComponentA>();
    ListenerList connected(viaList);
    ListenerList::Connect(users, connected);

    ReceivedMessages().clear();
    MessageData data(int32_t(7), kOnTransformChanged.parameterType);
    SendMessageToListeners(users, kOnTransformChanged, data);
    ASSERT_EQ(ReceivedMessages().size(), 3u);
    EXPECT_EQ(ReceivedMessages()[0].receiver, viaList->GetInstanceID());
    EXPECT_EQ(ReceivedMessages()[1].receiver, second->GetInstanceID());
    EXPECT_EQ(ReceivedMessages()[1].value, -7); // its own handler
    EXPECT_EQ(ReceivedMessages()[2].receiver, first->GetInstanceID());
    EXPECT_EQ(ReceivedMessages()[2].value, 7);
    for (const ReceivedMessage& received : ReceivedMessages())
        EXPECT_EQ(received.messageID, kOnTransformChanged.messageID);

    // An empty list sends nothing.
    ListenerList empty(shared);
    ReceivedMessages().clear();
    SendMessageToListeners(empty, kOnTransformChanged, data);
    EXPECT_TRUE(ReceivedMessages().empty());
}
} // namespace
