// State machine behaviours: the seven script method slots the animation module registers, their
// signature checks, and the messages the dispatch sends through the checked methods.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "Runtime/Animation/StateMachineBehaviourDispatch.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Objects/DestroyObject.h"

namespace AnimBehaviourMessageTest
{
// One state (id 7, layer 0) whose behaviours are the listed objects, in order.
class OneStateSender final : public IStateMachineBehaviourSender
{
public:
    // Behaviour i gets index entry i, and a single range starting at 0 covers them all. With two
    // objects the indices are 0 and 1 and the range is {0, 2}.
    explicit OneStateSender(const std::vector<Object*>& objects)
    {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            behaviours.push_back(PPtr<Object>(objects[i]));
            description.behaviourIndices.push_back(uint32_t(i));
        }
        description.ranges.push_back({StateKey{7, 0}, StateRange{0, uint32_t(objects.size())}});
    }
    int32_t GetStatus() const override { return 1; }
    // Both getters return references to members, so the sender must outlive the dispatch that
    // reads from it.
    const dynamic_array<PPtr<Object>>& GetBehaviours() const override { return behaviours; }
    const StateMachineBehaviourDescription& GetBehaviourDescription() const override { return description; }

    dynamic_array<PPtr<Object>> behaviours{kMemDynamicArray};
    StateMachineBehaviourDescription description;
};

class AnimBehaviourMessages : public EngineScriptsTest
{
protected:
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        // The test scripts write their calls to one shared list, so entries from an earlier test
        // must go first.
        StateBehaviourCalls().clear();
    }
    // A new behaviour of the test class (ScriptableObject.CreateInstance).
    CilBehaviour& NewBehaviour(const char* className)
    {
        QorvObject* object = Call<QorvObject*>(
            Member("VexelEngine.ScriptableObject", "CreateInstance", {"System.Type"}), TypeOf(TestClass(className)));
        EXPECT_NE(object, nullptr) << className;
        auto* native = static_cast<CilBehaviour*>(ScriptingWrapper::GetCachedPointer(object));
        // Each behaviour is remembered here because TearDown destroys them by hand.
        m_Made.push_back(native);
        return *native;
    }
    void TearDown() override
    {
        // The behaviours are destroyed before the base fixture is torn down, while the environment
        // they were created in still exists.
        for (CilBehaviour* behaviour : m_Made)
            DestroyObjectImmediate(behaviour);
        EngineScriptsTest::TearDown();
    }
    // Gives the method cached for a message, or null if there is no cache or the slot is empty.
    // The message must be a single bit from 1 to 64, since other values such as 3 have no slot.
    static const QorvMethod* Slot(const CilBehaviour& behaviour, uint32_t message)
    {
        const CilScriptCache* cache = behaviour.GetScriptCache();
        return cache != nullptr ? cache->GetMethod(GetStateMachineBehaviourSlot(message)).method : nullptr;
    }

    std::vector<CilBehaviour*> m_Made;
};

TEST_F(AnimBehaviourMessages, TheSevenSlotsCarryTheMessageNames)
{
    // The order matters: entry i must be the name of the slot i places after the first animation
    // slot.
    const char* names[] = {"OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove",
                           "OnStateIK", "OnStateMachineEnter", "OnStateMachineExit"};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_STREQ(GetScriptMethodSlotName(kScriptSlotFirstAnimation + i), names[i]);
    // Messages are single bits and the bit's position is the slot's offset: 1 gives offset 0 and
    // 64 gives 6. The value 3 has two bits set and gives -1.
    EXPECT_EQ(GetStateMachineBehaviourSlot(1), kScriptSlotFirstAnimation);
    EXPECT_EQ(GetStateMachineBehaviourSlot(64), kScriptSlotFirstAnimation + 6);
    EXPECT_EQ(GetStateMachineBehaviourSlot(3), -1);
}

TEST_F(AnimBehaviourMessages, SignaturesAreCheckedWhenTheScriptCacheIsBuilt)
{
    CilBehaviour& floatLayer = NewBehaviour("EnterWithFloat");
    CilBehaviour& withController = NewBehaviour("EnterWithController");
    ASSERT_NE(floatLayer.GetScriptCache(), nullptr);
    // A rejected callback doesn't disqualify the class, which still counts as a state machine
    // behaviour.
    EXPECT_TRUE(floatLayer.GetScriptCache()->isStateMachineBehaviour);
    EXPECT_EQ(Slot(floatLayer, 1), nullptr) << "(Animator, AnimatorStateInfo, float) is no OnStateEnter";

    const QorvMethod* enter = Slot(withController, 1);
    ASSERT_NE(enter, nullptr);
    // Four parameters show that the overload with the controller was taken.
    EXPECT_EQ(qorv::vm::Method::GetParamCount(enter), 4u);
    EXPECT_EQ(qorv::vm::Method::GetClass(enter), TestClass("EnterWithController"));
    const QorvMethod* machineEnter = Slot(withController, 32);
    ASSERT_NE(machineEnter, nullptr);
    EXPECT_EQ(qorv::vm::Method::GetParamCount(machineEnter), 2u);
    // A callback the script does not override is the base class's empty one.
    const QorvMethod* exit = Slot(withController, 2);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(qorv::vm::Method::GetClass(exit), EngineClass("StateMachineBehaviour"));
}

TEST_F(AnimBehaviourMessages, OnlyTheCheckedMethodsReceiveMessages)
{
    CilBehaviour& floatLayer = NewBehaviour("EnterWithFloat");
    CilBehaviour& withController = NewBehaviour("EnterWithController");
    // The behaviour without a usable OnStateEnter comes first, so the dispatch has to pass over it
    // and still reach the second.
    OneStateSender sender({&floatLayer, &withController});
    StateMachineBehaviourDispatch dispatch(&sender);
    AnimatorStateInfoWords info{};
    // The hash must equal the 7 in the sender's state key, and the layer passed below must be 0,
    // for the range to be found.
    info.fullPathHash = 7;
    EXPECT_TRUE(dispatch.SendStateMessage(info, 0, 1));
    // One entry in the list proves that the method with the float parameter was not called.
    EXPECT_EQ(StateBehaviourCalls(), std::vector<std::string>{"EnterWithController OnStateEnter 0"});

    StateBehaviourCalls().clear();
    // The result reports that a method ran, not that a script recorded something, so it is true
    // while the list stays empty.
    EXPECT_TRUE(dispatch.SendStateMessage(info, 0, 2)) << "the base class's empty OnStateExit runs";
    EXPECT_TRUE(StateBehaviourCalls().empty());
    // A state machine message takes the id itself instead of a state info. The 7 passed here is
    // the number at the end of the recorded call.
    EXPECT_TRUE(dispatch.SendStateMachineMessage(7, 0, 32));
    EXPECT_EQ(StateBehaviourCalls(), std::vector<std::string>{"EnterWithController OnStateMachineEnter 7"});
}
} // namespace AnimBehaviourMessageTest
