// Script behaviours on game objects running the life-cycle test scripts (Tests/Managed/VexelEngine/
// Lifecycle.decl): the order of Awake, OnEnable, Main, Start and the update passes, the queued
// first Start, disabling, destroying, OnGUI with and without the GUI module, engine messages, the
// enabled animation binding and the loader's type order table.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/Coroutine.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Runtime/Objects/ScriptingObjectBinding.h"
#include "Runtime/Cil/Tests/CilScriptTestManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Player/CameraBehaviourServices.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"

// The call log shared between the script classes, the fakes below and the tests. Entries are
// appended in call order, and a test compares the whole sequence, so a call that is missing, extra
// or out of order fails the comparison. Entries left unread turn up in the next comparison, which
// is why tests empty the log with TakeCalls before the step they check.
std::vector<std::string>& LifecycleCalls();
// A plain function pointer, so a lambda assigned to it can capture nothing. The test that sets it
// passes its data through s_Destroying and s_AliveAfterNestedDestroy instead.
extern void (*LifecycleOnDestroyHook)();

namespace
{
using Calls = std::vector<std::string>;

// Every clock reads zero and the frame count stands still, so no time passes by itself during a
// test. Progress comes from the tests running the managers' passes by hand.
class StillClocks : public ITimeClocks
{
public:
    double GetFixedStepTime() const override { return 0.0; }
    double GetFrameTime() const override { return 0.0; }
    double GetActiveTime() const override { return 0.0; }
    int32_t GetFrameCount() const override { return 0; }
};

// The GUI module's part a behaviour sees: it hands out owner id 7 and records the OnGUI calls.
class FakeIMGUI : public IIMGUIBehaviours
{
public:
    // A fixed value other than the initial 0 of lastOwnerID: finding 7 both in the fake and in the
    // behaviour shows that the id was asked for, kept and passed on.
    int32_t GetGUIOwnerID(QorvClass*) override { return 7; }
    // Links the behaviour's own node into the list, so GetGUINode().IsInList() tells whether the
    // behaviour is registered. The node has to leave this list before the fake goes out of scope.
    void AddGUIBehaviour(ListNode& node, int32_t ownerID) override
    {
        list.PushBack(node);
        lastOwnerID = ownerID;
    }
    // Stands in for the script call: it logs "DoGUI" and does not invoke the method, so the log
    // shows that the call was routed through the module. The method handed over must still be a
    // resolved one.
    bool DoGUI(CilBehaviour&, ScriptingMethodRef method, CilBehaviourGUIState&, int32_t instanceID, int32_t,
               int32_t, int32_t) override
    {
        LifecycleCalls().push_back("DoGUI");
        EXPECT_NE(method.method, nullptr);
        lastInstanceID = instanceID;
        return false;
    }

    BehaviourList list;
    int32_t lastOwnerID = 0;
    int32_t lastInstanceID = 0;
};

// The audio module's part a behaviour sees: filters numbered from 5, with their bypass state.
class FakeAudioFilters : public IAudioBehaviourFilters
{
public:
    // The counter goes up first, so the first handle is 4 + 1 = 5 and a second filter would get 6.
    // Handle 0 is thereby never given out, and a behaviour without a filter reports 0.
    int32_t CreateFilter(CilBehaviour&) override
    {
        ++created;
        return 4 + created;
    }
    // Bypassing a filter means it does not work on the sound, hence bypass true is logged as "off"
    // and false as "on", for example "5 off".
    void SetBypass(int32_t handle, bool bypass) override
    {
        events.push_back(std::to_string(handle) + (bypass ? " off" : " on"));
    }
    void ReleaseFilter(int32_t handle) override { events.push_back(std::to_string(handle) + " released"); }

    int32_t created = 0;
    std::vector<std::string> events;
};

// Adds to the script test manager what the life cycle needs: a delayed call queue for the first
// Start, clocks, and an empty call log. Tests add a behaviour with AddScript, drive passes with
// UpdatePass or m_Delayed, and compare the result of TakeCalls after each step.
class BehaviourLifecycle : public CilScriptTestManager
{
protected:
    void SetUp() override
    {
        CilScriptTestManager::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before anything is built on top of it.
        if (HasFatalFailure())
            return;
        // The queue where a new behaviour's first Start waits. The tests keep the pointer to count
        // the queued calls and to run the delayed pass at a moment of their choosing.
        m_Delayed = static_cast<DelayedCallManager*>(
            Object::Produce(DelayedCallManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Delayed, nullptr);
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_Delayed);
        GetEngineServices().timeClocks = &m_Clocks;
        LifecycleCalls().clear();
        LifecycleOnDestroyHook = nullptr;
    }
    void TearDown() override
    {
        LifecycleOnDestroyHook = nullptr;
        // The fakes that tests register are locals of the test body and are already gone when
        // TearDown runs. The service pointers are therefore cleared before the base TearDown, so
        // that nothing it does can call into them.
        GetEngineServices().imguiBehaviours = nullptr;
        GetEngineServices().audioBehaviourFilters = nullptr;
        GetEngineServices().timeClocks = nullptr;
        CilScriptTestManager::TearDown();
    }

    // An active game object with a script behaviour of the class from the tests' "Scripts"
    // namespace (added first, then given its class, the way scripts add components).
    CilBehaviour* AddScript(const char* className, const char* objectName = "Hero")
    {
        GameObject* gameObject = CreateGameObject(objectName, nullptr);
        // The EXPECT macros are used because the fatal ASSERT ones return without a value and so
        // cannot be used in a function that returns a pointer.
        EXPECT_NE(gameObject, nullptr);
        auto* behaviour =
            static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
        EXPECT_NE(behaviour, nullptr);
        // The component gets its script instance here, so on an active game object Awake and
        // OnEnable run inside this call. A test that wants to capture their output must set up its
        // capture or its services before calling AddScript.
        behaviour->SetClassAndInstance(Script(className));
        return behaviour;
    }
    // Copies the log and then clears it, so each comparison covers just the calls made since the
    // previous one.
    static Calls TakeCalls()
    {
        Calls calls = LifecycleCalls();
        LifecycleCalls().clear();
        return calls;
    }
    // Runs the plain update pass only. The late and fixed passes have managers of their own, which
    // a test has to update separately.
    static void UpdatePass() { GetBehaviourManager().Update(); }

    StillClocks m_Clocks;
    DelayedCallManager* m_Delayed = nullptr;
};

TEST_F(BehaviourLifecycle, AwakeAndOnEnableOnAddThenMainAndStartOnceBeforeTheFirstUpdate)
{
    CilBehaviour* behaviour = AddScript("LifecycleScript");
    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(TakeCalls(), (Calls{"Awake", "OnEnable"}));
    EXPECT_TRUE(behaviour->IsAwakeCalled());
    EXPECT_FALSE(behaviour->IsStartCalled());
    EXPECT_EQ(m_Delayed->GetCallCount(), 1u) << "the first Start is queued";

    UpdatePass();
    // Three calls from a single pass: the update pass does not wait for the queued call but runs
    // the outstanding Main and Start itself, right before the first Update.
    EXPECT_EQ(TakeCalls(), (Calls{"Main", "Start", "Update"}));
    UpdatePass();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(TakeCalls(), (Calls{"Update", "LateUpdate"}));

    // The queued call finds Start done and runs nothing.
    m_Delayed->Update(DelayedCallManager::kRunStartupFrame);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(BehaviourLifecycle, TheQueuedStartRunsOnTheNextDelayedPassWhenNoUpdateCameFirst)
{
    AddScript("LifecycleScript");
    TakeCalls();
    m_Delayed->Update(DelayedCallManager::kRunStartupFrame);
    // The delayed pass runs Main and Start but no Update. The update pass after it must then see
    // Start as done and not repeat it.
    EXPECT_EQ(TakeCalls(), (Calls{"Main", "Start"}));
    UpdatePass();
    EXPECT_EQ(TakeCalls(), (Calls{"Update"}));
}

TEST_F(BehaviourLifecycle, DisablingRunsOnDisableLeavesTheManagersAndCancelsTheQueuedStart)
{
    CilBehaviour* behaviour = AddScript("LifecycleScript");
    TakeCalls();
    behaviour->SetEnabled(false);
    EXPECT_EQ(TakeCalls(), (Calls{"OnDisable"}));
    // Start had not run yet when the behaviour was disabled, so its call is taken back out of the
    // queue. With the update node unlinked as well, neither of the two passes below finds anything
    // to run.
    EXPECT_EQ(m_Delayed->GetCallCount(), 0u);
    EXPECT_FALSE(behaviour->GetUpdateNode().IsInList());
    UpdatePass();
    m_Delayed->Update(DelayedCallManager::kRunStartupFrame);
    EXPECT_TRUE(TakeCalls().empty());

    // Enabling again: OnEnable only, Awake ran once.
    behaviour->SetEnabled(true);
    EXPECT_EQ(TakeCalls(), (Calls{"OnEnable"}));
    UpdatePass();
    // Start is still owed, because the disabling came before it could run. The first pass after
    // enabling therefore makes it up, ahead of Update.
    EXPECT_EQ(TakeCalls(), (Calls{"Main", "Start", "Update"}));

    // Destroying runs OnDisable (leaving the managers), then OnDestroy.
    DestroyObjectImmediate(behaviour);
    EXPECT_EQ(TakeCalls(), (Calls{"OnDisable", "OnDestroy"}));
}

TEST_F(BehaviourLifecycle, AnInactiveGameObjectWakesNothingAndItsDestructionCallsNoOnDestroy)
{
    GameObject* gameObject = CreateGameObject("Sleeper", nullptr);
    ASSERT_NE(gameObject, nullptr);
    gameObject->Deactivate(0);
    gameObject->SetActive(false);
    auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
    ASSERT_NE(behaviour, nullptr);
    behaviour->SetClassAndInstance(Script("LifecycleScript"));
    // The managed instance exists even though nothing was woken: creating the instance and calling
    // Awake are separate steps, and only the second depends on the game object being active.
    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
    EXPECT_TRUE(TakeCalls().empty());
    // OnDestroy is the counterpart of Awake. Since Awake never ran on this behaviour, its
    // destruction makes no script call at all.
    DestroyObjectImmediate(behaviour);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(BehaviourLifecycle, AnExceptionInAwakeDisablesTheBehaviour)
{
    // The capture has to exist before AddScript, because Awake runs, and throws, inside that call.
    LogCapture log;
    CilBehaviour* behaviour = AddScript("ThrowingAwake");
    EXPECT_EQ(TakeCalls(), (Calls{"ThrowingAwake.Awake"}));
    // The exception does not reach the caller of AddScript. It is logged, the behaviour is
    // switched off and stays out of the managers, so the pass below has nothing to call.
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_TRUE(log.Contains("Awake failed"));
    UpdatePass();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(BehaviourLifecycle, AStateMachineBehaviourScriptJoinsNoManagerAndReceivesNothing)
{
    CilBehaviour* behaviour = AddScript("MachineState");
    ASSERT_NE(behaviour->GetScriptCache(), nullptr);
    EXPECT_TRUE(behaviour->GetScriptCache()->isStateMachineBehaviour);
    EXPECT_FALSE(behaviour->GetUpdateNode().IsInList());
    EXPECT_EQ(m_Delayed->GetCallCount(), 0u);
    UpdatePass();
    // Calls the update slot directly, past the managers. The empty log shows that the behaviour
    // itself refuses the call, not merely that no manager knows it.
    behaviour->CallUpdateMethod(kScriptSlotUpdate);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(BehaviourLifecycle, OnGUIWithoutTheGUIModulePrintsTheStrippedLineOncePerAdd)
{
    ConsoleCapture console;
    CilBehaviour* behaviour = AddScript("GUIScript");
    EXPECT_EQ(console.Text(), CilBehaviour::kGUIStrippedMessage);
    EXPECT_FALSE(behaviour->GetGUINode().IsInList());
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    // Disabling and enabling is a second add to the managers, so the line is printed a second
    // time. The text holds both copies back to back.
    EXPECT_EQ(console.Text(),
              std::string(CilBehaviour::kGUIStrippedMessage) + CilBehaviour::kGUIStrippedMessage);
    // With no module registered the direct call ends without reaching the script's OnGUI.
    behaviour->DoGUI(1, 0, 0);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(BehaviourLifecycle, OnGUIWithTheGUIModuleJoinsItsListAndRunsThroughIt)
{
    FakeIMGUI imgui;
    // Registered before AddScript, because the behaviour looks for the GUI module while it is
    // being enabled. Set later, it would miss the list and print the stripped line instead.
    GetEngineServices().imguiBehaviours = &imgui;
    ConsoleCapture console;
    CilBehaviour* behaviour = AddScript("GUIScript");
    EXPECT_TRUE(console.Text().empty());
    EXPECT_TRUE(behaviour->GetGUINode().IsInList());
    EXPECT_EQ(imgui.lastOwnerID, 7);
    EXPECT_EQ(behaviour->GetGUIOwnerID(), 7);
    // No update pass has run so far, so this call also has to carry out the outstanding Start
    // before the GUI call. IsStartCalled is checked below for that reason.
    behaviour->DoGUI(1, 0, 0);
    EXPECT_EQ(TakeCalls(), (Calls{"DoGUI"}));
    EXPECT_EQ(imgui.lastInstanceID, behaviour->GetInstanceID());
    EXPECT_TRUE(behaviour->IsStartCalled());
    // Besides being checked, this unlinks the node from imgui.list while the fake is still alive.
    // The fake is destroyed at the end of the test body, before TearDown.
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->GetGUINode().IsInList());
}

// Input and result of the hook in the test below, kept at namespace scope because the hook cannot
// capture locals.
CilBehaviour* s_Destroying = nullptr;
bool s_AliveAfterNestedDestroy = false;

// The nested DestroyImmediate is refused and deletes nothing: the behaviour lives until its own
// OnDestroy has returned, then its destruction deletes it.
TEST_F(BehaviourLifecycle, DestroyImmediateFromOnDestroyIsRefusedWithItsMessage)
{
    CilBehaviour* behaviour = AddScript("DestroyingOnDestroy");
    EXPECT_EQ(TakeCalls(), (Calls{"DestroyingOnDestroy.Awake"}));
    s_Destroying = behaviour;
    s_AliveAfterNestedDestroy = false;
    LifecycleOnDestroyHook = []
    {
        // Read before the nested destroy, so that the lookup after it needs only the number and
        // the pointer's value and does not have to read the object.
        const int32_t id = s_Destroying->GetInstanceID();
        DestroyObjectImmediate(s_Destroying);
        s_AliveAfterNestedDestroy = Object::IDToPointer(id) == s_Destroying;
    };
    // The pointer is dead once the behaviour is destroyed. The id is taken while the object still
    // lives, to ask afterwards whether it is gone.
    const int32_t instanceID = behaviour->GetInstanceID();
    LogCapture log;
    DestroyObjectImmediate(behaviour);
    EXPECT_EQ(TakeCalls(), (Calls{"DestroyingOnDestroy.OnDestroy"}));
    EXPECT_TRUE(
        log.Contains("Destroying object multiple times. Don't use DestroyImmediate on the same object "
                     "in OnDisable or OnDestroy."));
    // Checked together with the next line: during the nested call the object could still be found
    // by its id, and after the outer destruction it no longer can.
    EXPECT_TRUE(s_AliveAfterNestedDestroy);
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
}

TEST_F(BehaviourLifecycle, AnIntegerMessageReachesAMethodWithAnIntegerParameter)
{
    CilBehaviour* behaviour = AddScript("TakesAnInt");
    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
    // The value is stored with the parameter type that the message itself declares, so data and
    // message agree. The 3 at the end of the logged entry shows that the argument arrived
    // unchanged.
    MessageData data(int32_t(3), kOnLevelWasLoaded.parameterType);
    behaviour->GetGameObject().SendMessageAny(kOnLevelWasLoaded, data);
    EXPECT_EQ(TakeCalls(), (Calls{"TakesAnInt.OnLevelWasLoaded 3"}));
}

TEST_F(BehaviourLifecycle, AMissingClassKeepsNoInstanceAndWarnsWithTheGameObjectsName)
{
    // Whether the world is playing is global state. It is saved here, set just around each add and
    // put back, so that it does not leak into the rest of the test or into other tests.
    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    LogCapture log;
    CilBehaviour* behaviour = AddScript("NoSuchScript", "Lost");
    SetIsWorldPlaying(wasPlaying);
    EXPECT_EQ(behaviour->GetCachedScriptingObject(), nullptr);
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour (Game Object 'Lost') is missing!"));

    // Without a scripting manager (a tool writing data files) no class is looked up: no warning.
    SetIsWorldPlaying(true);
    CilManager* manager = GetCilManagerPtr();
    // The manager is out of the context for this one add only and goes back right after it, since
    // the rest of the fixture relies on finding it there.
    SetManagerPtrInContext(ManagerContext::kCilManager, nullptr);
    // A fresh capture is needed, because the first one already holds the missing-script warning
    // for 'Lost'.
    LogCapture quiet;
    CilBehaviour* unrun = AddScript("NoSuchScript", "Unrun");
    SetManagerPtrInContext(ManagerContext::kCilManager, manager);
    SetIsWorldPlaying(wasPlaying);
    EXPECT_EQ(unrun->GetCachedScriptingObject(), nullptr);
    EXPECT_FALSE(quiet.Contains("is missing!"));
}

TEST_F(BehaviourLifecycle, TheAnimationBindingDrivesEnabledAroundAThreshold)
{
    CilBehaviour* behaviour = AddScript("LifecycleScript");
    CilBehaviourPropertyBinding* binding = CreateCilBehaviourPropertyBinding();
    BoundCurve curve;
    curve.targetObject = behaviour;
    struct Case
    {
        float value;
        bool enabled;
    };
    // The threshold lies between 0.0005 and 0.002 in size, and the sign does not count: -0.002
    // enables just as 0.002 does. The behaviour starts enabled and each value flips the state, so
    // no expectation can pass on what the previous step left behind.
    const Case cases[] = {
        {0.0005f, false}, {0.002f, true}, {-0.0005f, false}, {-0.002f, true}, {0.0f, false}};
    for (const Case& c : cases)
    {
        binding->SetFloatValue(curve, c.value);
        EXPECT_EQ(behaviour->GetEnabled(), c.enabled) << c.value;
        // The value read back is exactly 1 or 0 and not the one written: after writing 0.002 the
        // binding returns 1.
        EXPECT_EQ(binding->GetFloatValue(curve), c.enabled ? 1.0f : 0.0f) << c.value;
    }
    GenericBinding generic;
    // The binding is made only for the name "m_Enabled" together with false as the second
    // argument. Changing either one gives 0, meaning that this binding does not handle the
    // property.
    EXPECT_EQ(binding->GenerateBinding("m_Enabled", false, generic), 1);
    EXPECT_EQ(binding->GenerateBinding("m_Enabled", true, generic), 0);
    EXPECT_EQ(binding->GenerateBinding("m_Name", false, generic), 0);
    int32_t index = 0;
    // Uses the binding filled in by the first GenerateBinding call. The property is reported as a
    // bool, although the curve reads and writes it as a float.
    EXPECT_EQ(binding->BindValue(*behaviour, generic, index), kBoolPersistentTypeID);
    // The binding is a single global object. It is destroyed by the test that created it, and the
    // getter must return null afterwards rather than a stale pointer.
    DestroyCilBehaviourPropertyBinding();
    EXPECT_EQ(GetCilBehaviourPropertyBinding(), nullptr);
}

TEST_F(BehaviourLifecycle, TheTypeOrderTableOrdersScriptBehavioursByTheirScriptsExecutionOrder)
{
    CilBehaviour* behaviour = AddScript("LifecycleScript");
    // The cache is handed out as const, so the cast is needed to give the script an order. 42
    // differs from the 0 that the game object reports below, which shows that the order comes from
    // the script.
    const_cast<CilScriptCache*>(behaviour->GetScriptCache())->executionOrder = 42;
    // Made when the module's object-model stage starts.
    TypeOrderTable* table = GetTypeOrderTable();
    ASSERT_NE(table, nullptr);
    // Neither type has a fixed place in the order. Both are decided object by object through
    // GetOrder, which gives 42 for the behaviour and 0 for its game object.
    EXPECT_EQ(table->GetSortClass(CilBehaviour::GetTypeStatic()), TypeOrderTable::kDecideFromType);
    EXPECT_EQ(table->GetSortClass(GameObject::GetTypeStatic()), TypeOrderTable::kDecideFromType);
    EXPECT_EQ(table->GetOrder(behaviour->GetInstanceID(), CilBehaviour::GetTypeStatic()), 42);
    EXPECT_EQ(table->GetOrder(behaviour->GetGameObject().GetInstanceID(), GameObject::GetTypeStatic()), 0);
    // Puts the order back, so that a later user of the same cache does not find 42 in it.
    const_cast<CilScriptCache*>(behaviour->GetScriptCache())->executionOrder = 0;
}

TEST_F(BehaviourLifecycle, DeactivatingStopsTheCoroutinesButDisablingDoesNot)
{
    CilBehaviour* behaviour = AddScript("LifecycleScript");
    TakeCalls();
    // An enumerator of two steps, each yielding null (one frame): it keeps running after its start.
    auto start = [&]
    {
        QorvObject* steps = qorv::vm::Object::New(Script("Steps"));
        // The elements of a new array are null, so an array of length 2 makes the enumerator yield
        // null twice.
        QorvArray* values = Scripting::NewArray(qorv_defaults.objectClass, 2);
        qorv::vm::Field::SetValue(steps, qorv::vm::Class::GetFieldFromName(steps->klass, "values"), values);
        Coroutine* coroutine = nullptr;
        // The method handle is empty because the enumerator was built by hand here and did not
        // come from calling a script method. After the start the coroutine is still waiting at its
        // first yield, so the behaviour's list is not empty.
        EXPECT_TRUE(StartCoroutineWithEnumerator(*behaviour, steps, ScriptingMethodHandle(), &coroutine));
        EXPECT_NE(coroutine, nullptr);
    };
    start();
    ASSERT_FALSE(behaviour->GetCoroutineList().IsEmpty());
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->GetCoroutineList().IsEmpty()) << "disabling leaves the coroutines running";
    // Enabled again first, so that the deactivation below acts on a behaviour that is enabled and
    // still has its coroutine. What empties the list is then the deactivation alone.
    behaviour->SetEnabled(true);
    behaviour->GetGameObject().SetActive(false);
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty()) << "deactivating stops them";
    behaviour->GetGameObject().SetActive(true);
    // Drops whatever is still queued, so that no delayed call is left over for the teardown.
    m_Delayed->Clear();
}

TEST_F(BehaviourLifecycle, AStateMachineScriptWithoutAGameObjectWakesAtLoadWhenItIsNotPersistent)
{
    auto* behaviour = static_cast<CilBehaviour*>(
        Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(behaviour, nullptr);
    // Without a game object, giving the class creates the instance but wakes nothing. Awake is
    // left to AwakeFromLoad, which the steps below call under different conditions.
    behaviour->SetClassAndInstance(Script("MachineState"));
    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
    EXPECT_TRUE(TakeCalls().empty());

    // The first AwakeFromLoad is made while the object is persistent and must not wake it. Making
    // it non-persistent afterwards shows that the refusal did not use up the one Awake.
    behaviour->SetIsPersistent(true);
    behaviour->AwakeFromLoad(0);
    EXPECT_TRUE(TakeCalls().empty()) << "a persistent one not shared between animators stays asleep";
    behaviour->SetIsPersistent(false);
    behaviour->AwakeFromLoad(0);
    EXPECT_EQ(TakeCalls(), (Calls{"MachineState.Awake"}));
    behaviour->AwakeFromLoad(0);
    EXPECT_TRUE(TakeCalls().empty()) << "once";
    behaviour->CallUpdateMethod(kScriptSlotUpdate);
    EXPECT_TRUE(TakeCalls().empty()) << "no update passes";
    // No game object owns this behaviour, so the test has to destroy it itself.
    DestroyObjectImmediate(behaviour);
}

TEST_F(BehaviourLifecycle, TheAudioFilterIsMadeOnceTurnedOnAndOffWithTheBehaviourAndReleasedWithIt)
{
    FakeAudioFilters audio;
    GetEngineServices().audioBehaviourFilters = &audio;
    CilBehaviour* behaviour = AddScript("AudioFilter");
    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(behaviour->GetAudioFilterHandle(), 5);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(audio.created, 1);
    DestroyObjectImmediate(behaviour);
    // Adding gives "5 on", disabling "5 off" and enabling "5 on" again. Destroying first disables,
    // which gives the second "5 off", and then releases. The handle stays 5 throughout because the
    // filter is reused and not made anew.
    EXPECT_EQ(audio.events, (Calls{"5 on", "5 off", "5 on", "5 off", "5 released"}));

    // A script without OnAudioFilterRead gets no filter.
    CilBehaviour* plain = AddScript("LifecycleScript");
    EXPECT_EQ(plain->GetAudioFilterHandle(), 0);
    EXPECT_EQ(audio.created, 1);
}

TEST_F(BehaviourLifecycle, TheRenderObjectCallRunsStartFirstAndOnlyOnAnActiveGameObject)
{
    CilBehaviour* behaviour = AddScript("RenderObjectScript");
    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
    TakeCalls();
    // Called without an update pass before it, so Start is still outstanding and has to run ahead
    // of OnRenderObject.
    behaviour->RenderObject();
    EXPECT_EQ(TakeCalls(), (Calls{"RenderObjectScript.Start", "RenderObjectScript.OnRenderObject"}));
    behaviour->GetGameObject().SetActive(false);
    behaviour->RenderObject();
    EXPECT_TRUE(TakeCalls().empty());
}

// Maps one instance id to another, every other id to itself.
class SwapID : public GenerateIDFunctor
{
public:
    SwapID(int32_t from, int32_t to) : m_From(from), m_To(to) {}
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        return instanceID == m_From ? m_To : instanceID;
    }

private:
    int32_t m_From, m_To;
};

TEST_F(BehaviourLifecycle, RemappingTheScriptPointerBindsTheNewScriptsClass)
{
    CilScript* first = CreateCilScriptForClass(Script("LifecycleScript"));
    CilScript* second = CreateCilScriptForClass(Script("GUIScript"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    GameObject* gameObject = CreateGameObject("Remapped", nullptr);
    // The game object is inactive, so binding and rebinding the script wakes nothing and the test
    // can look at class and instance alone.
    gameObject->SetActive(false);
    auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
    behaviour->SetScript(first);
    ASSERT_EQ(behaviour->GetClass(), Script("LifecycleScript"));

    // Maps 0 to 0 and every other id to itself, so this transfer visits the script pointer without
    // changing it.
    SwapID keep(0, 0);
    PPtrRemapper reader(0, keep, false);
    behaviour->VirtualRedirectTransfer(reader);
    EXPECT_EQ(behaviour->GetClass(), Script("LifecycleScript")) << "nothing written back";

    SwapID swap(first->GetInstanceID(), second->GetInstanceID());
    PPtrRemapper remapper(0, swap);
    // Kept only to compare addresses after the remap: a new script class must come with a new
    // instance, not with the old one relabelled.
    QorvObject* before = behaviour->GetCachedScriptingObject();
    behaviour->VirtualRedirectTransfer(remapper);
    // The remapper replaces the id of the first script by that of the second. The behaviour then
    // has to notice the change and rebuild its instance, which is why class and instance are
    // checked as well as the pointer.
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), second->GetInstanceID());
    EXPECT_EQ(behaviour->GetClass(), Script("GUIScript"));
    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
    EXPECT_NE(behaviour->GetCachedScriptingObject(), before);
    EXPECT_EQ(behaviour->GetCachedScriptingObject()->klass, Script("GUIScript"));
    Object::DeleteObjectInternal(first);
    Object::DeleteObjectInternal(second);
}

TEST_F(BehaviourLifecycle, ClearingTheWrapperOfAnInstanceWithoutANativePointerFieldWritesNothing)
{
    // The tests' script classes carry no fields: their instances end right after the header.
    QorvClass* klass = Script("LifecycleScript");
    ASSERT_NE(klass, nullptr);
    // The condition the test rests on: an instance of this class ends before the place where the
    // native pointer would be. Had the class that field, writing there would be correct and the
    // check below would mean nothing.
    ASSERT_LT(qorv::vm::Class::GetInstanceSize(klass), kNativePointerOffset + sizeof(void*));
    // Room for the object header plus one pointer's worth of guard bytes behind it, which is where
    // a careless clear would write.
    alignas(16) unsigned char memory[sizeof(QorvObject) + sizeof(void*)];
    std::memset(memory, 0xAB, sizeof(memory));
    auto* instance = reinterpret_cast<QorvObject*>(memory);
    // The class pointer is the one part of the header that is filled in, so that the instance's
    // class can be found from it.
    instance->klass = klass;
    const ScriptingObjectBinding* binding = GetScriptingObjectBinding();
    ASSERT_NE(binding, nullptr);
    binding->clearNativeObjectPointer(instance);
    // Starts behind the header, since the header was changed on purpose. Each guard byte must
    // still hold the fill value 0xAB.
    for (size_t i = sizeof(QorvObject); i < sizeof(memory); ++i)
        EXPECT_EQ(memory[i], 0xAB) << "byte " << i << " past the instance";
}

TEST_F(BehaviourLifecycle, AGameObjectsBehaviourTakesOnlyBehaviourScriptsAndNamesItselfAfterItsGameObject)
{
    CilScript* behaviourScript = CreateCilScriptForClass(Script("LifecycleScript"));
    CilScript* settingsScript = CreateCilScriptForClass(Script("Settings"));
    ASSERT_NE(behaviourScript, nullptr);
    ASSERT_NE(settingsScript, nullptr);
    ASSERT_EQ(settingsScript->GetScriptKind(), kScriptKindScriptableObject);

    CilBehaviour* attached = AddScript("LifecycleScript", "Holder");
    EXPECT_TRUE(attached->CanAssignScript(nullptr));
    EXPECT_TRUE(attached->CanAssignScript(behaviourScript));
    EXPECT_FALSE(attached->CanAssignScript(settingsScript));
    // A refused script leaves the behaviour without script and instance.
    attached->SetScript(settingsScript);
    EXPECT_TRUE(attached->GetScript().IsNull());
    EXPECT_EQ(attached->GetCachedScriptingObject(), nullptr);
    EXPECT_STREQ(attached->GetName(), "Holder");
    // On a game object the behaviour has no name of its own: reading gives the game object's name,
    // and setting renames the game object.
    attached->SetName("Renamed");
    EXPECT_STREQ(attached->GetGameObject().GetName(), "Renamed");

    // Without a game object: a scriptable object keeps its kind, and the name is its own.
    auto* loose = static_cast<CilBehaviour*>(
        Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(loose, nullptr);
    loose->SetScript(settingsScript);
    EXPECT_EQ(loose->GetScript().GetInstanceID(), settingsScript->GetInstanceID());
    ASSERT_NE(loose->GetCachedScriptingObject(), nullptr) << "a scriptable object has an instance";
    // The rule turns round when there is no game object: here the scriptable object's script is
    // accepted, and the script meant for game objects is refused.
    EXPECT_FALSE(loose->CanAssignScript(behaviourScript));
    loose->SetName("Config");
    EXPECT_STREQ(loose->GetName(), "Config");
    EXPECT_EQ(loose->GetScriptFullClassName(), "Scripts.Settings");
    DestroyObjectImmediate(loose);
    Object::DeleteObjectInternal(behaviourScript);
    Object::DeleteObjectInternal(settingsScript);
}

TEST_F(BehaviourLifecycle,
       AManagedObjectMessageChecksItsArgumentsClassAndEnabledOnlyMessagesSkipDisabledScripts)
{
    CilBehaviour* behaviour = AddScript("HitReceiver");
    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
    GameObject& gameObject = behaviour->GetGameObject();
    QorvClass* gameObjectClass = GetCilManager().FindClass("VexelEngine.dll", "VexelEngine", "GameObject");
    ASSERT_NE(gameObjectClass, nullptr);
    // The test connects no native game object to this instance. Its class alone is enough to pass
    // the parameter check.
    QorvObject* matching = qorv::vm::Object::New(gameObjectClass);
    // A managed string serves as an argument of the wrong class. Its class is the "String" named
    // in the expected log line.
    QorvObject* other = reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8("not a game object"));

    MessageData hit(matching, kOnControllerColliderHit.parameterType);
    gameObject.SendMessageAny(kOnControllerColliderHit, hit);
    EXPECT_EQ(TakeCalls(), (Calls{"HitReceiver.OnControllerColliderHit"}));

    // Created after the matching message was sent, so it holds only what the mismatch logs.
    LogCapture log;
    MessageData wrong(other, kOnControllerColliderHit.parameterType);
    gameObject.SendMessageAny(kOnControllerColliderHit, wrong);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(
        log.Contains("OnControllerColliderHit couldn't be called because the expected parameter GameObject "
                     "doesn't match String."));

    MessageData none;
    gameObject.SendMessageAny(kOnWillRenderObject, none);
    EXPECT_EQ(TakeCalls(), (Calls{"HitReceiver.OnWillRenderObject"}));
    behaviour->SetEnabled(false);
    gameObject.SendMessageAny(kOnWillRenderObject, none);
    gameObject.SendMessageAny(kOnControllerColliderHit, hit);
    // Both messages went to the disabled behaviour. OnWillRenderObject is for enabled scripts only
    // and is dropped, while the collider hit still arrives, so exactly one entry remains.
    EXPECT_EQ(TakeCalls(), (Calls{"HitReceiver.OnControllerColliderHit"}))
        << "only the enabled-only message is skipped";
}
} // namespace

// Called with the method's name and the script instance. As a std::function it can hold a lambda
// with captures, which the tests below use to carry the behaviour's id.
std::function<void(const char* method, QorvObject* self)>& QuitterHook();

namespace
{
// Script calls that destroy their own behaviour: the native side stops touching it.
class BehaviourDestroyedByItsScript : public BehaviourLifecycle
{
protected:
    void TearDown() override
    {
        // Cleared before the base TearDown, so that script calls made while the remaining objects
        // go away do not run a hook meant for the test.
        QuitterHook() = nullptr;
        BehaviourLifecycle::TearDown();
    }
    // A Quitter whose hook destroys it (immediately) in the named method.
    CilBehaviour* Quitter(const char* destroyingMethod)
    {
        CilBehaviour* behaviour = AddScript("Quitter");
        const int32_t id = behaviour->GetInstanceID();
        // Set after AddScript, so the calls made while adding do not reach this hook. It keeps the
        // id and looks the object up on each call, because the pointer does not outlive the
        // destruction. The method name is kept as a bare pointer, so callers have to pass text
        // that outlives the hook, such as a literal.
        QuitterHook() = [id, destroyingMethod](const char* method, QorvObject*)
        {
            if (std::strcmp(method, destroyingMethod) == 0)
                DestroyObjectImmediate(Object::IDToPointer(id));
        };
        return behaviour;
    }
};
} // namespace

// Binding another class to a behaviour leaves the managers first (OnDisable); an OnDisable that
// destroys the behaviour ends the rebuild: no new instance is made or woken.
TEST_F(BehaviourDestroyedByItsScript, ARebuildWhoseOnDisableDestroysTheBehaviourStopsThere)
{
    CilBehaviour* behaviour = Quitter("OnDisable");
    const int32_t id = behaviour->GetInstanceID();
    // The case depends on this: a behaviour that is in no manager has none to leave, so OnDisable
    // and with it the hook would not run.
    ASSERT_TRUE(behaviour->IsAddedToManager());
    TakeCalls();
    // The rebuild first leaves the managers, OnDisable runs, and the hook destroys the behaviour
    // in the middle of this call. From here on the pointer must not be used, only the id.
    behaviour->SetClassAndInstance(Script("LifecycleScript"));
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_TRUE(TakeCalls().empty()) << "the new script was not woken";
}

// An engine message whose handler returns an enumerator after destroying its behaviour starts no
// coroutine on it.
TEST_F(BehaviourDestroyedByItsScript, AMessageHandlerThatDestroysItsBehaviourStartsNoCoroutine)
{
    CilBehaviour* behaviour = Quitter("OnBecameVisible");
    const int32_t id = behaviour->GetInstanceID();
    // Taken before the message is sent, since the behaviour can no longer be asked for it
    // afterwards. The game object itself survives the loss of its component.
    GameObject& gameObject = behaviour->GetGameObject();
    // The count covers all live coroutines, so the test compares it with the value from before the
    // message and does not expect zero.
    const int32_t before = Coroutine::GetLiveCount();
    MessageData data;
    gameObject.SendMessageAny(kOnBecameVisible, data);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(Coroutine::GetLiveCount(), before);
    // The zero covers the first Start as well: its queued call has to disappear together with the
    // behaviour.
    EXPECT_EQ(m_Delayed->GetCallCount(), 0u) << "no continuation queued for the destroyed behaviour";
}

namespace
{
// The cameras' side a behaviour sees: keeps the image filter it is given.
class FilterKeepingCameras : public ICameraBehaviours
{
public:
    // Keeps the registration instead of rendering with it. The tests read the two flags, or call
    // the stored callback themselves in the place of a camera.
    void AddImageFilter(GameObject&, Behaviour& behaviour, ImageFilterCallback callback, bool toLDR,
                        bool opaqueStage) override
    {
        filtered = &behaviour;
        filter = callback;
        transformsToLDR = toLDR;
        opaque = opaqueStage;
    }
    // Does nothing, so the recorded pointer stays set after the behaviour has been removed. It is
    // good for comparing only, not for reading through.
    void RemoveImageFilter(GameObject&, Behaviour&) override {}
    void AddRenderObject(ListNode&, RenderObjectCallback) override {}

    Behaviour* filtered = nullptr;
    ImageFilterCallback filter = nullptr;
    bool transformsToLDR = false;
    bool opaque = false;
};
} // namespace

// The filter's OnRenderImage attributes choose its stage (ImageEffectOpaque: after the opaque
// objects) and whether it leaves the HDR range (ImageEffectTransformsToLDR).
TEST_F(BehaviourDestroyedByItsScript, AnImageFilterTakesItsStageAndRangeFromItsAttributes)
{
    struct Case
    {
        const char* script;
        bool transformsToLDR, opaque;
    };
    // With no hook set, the Quitter behaves like any other script here and serves as the filter
    // without attributes.
    QuitterHook() = nullptr;
    for (const Case& c : {Case{"Quitter", false, false}, Case{"OpaqueFilter", false, true},
                          Case{"LowRangeFilter", true, false}, Case{"OpaqueLowRangeFilter", true, true}})
    {
        // A new fake for each case, so that flags recorded for one script cannot satisfy the
        // expectations of the next.
        FilterKeepingCameras cameras;
        // Declared after the fake, so it is destroyed before the fake at the end of each round.
        ScopedEngineService<ICameraBehaviours*> service(&EngineServices::cameraBehaviours, &cameras);
        CilBehaviour* behaviour = AddScript(c.script);
        ASSERT_EQ(cameras.filtered, behaviour) << c.script;
        EXPECT_EQ(cameras.transformsToLDR, c.transformsToLDR) << c.script;
        EXPECT_EQ(cameras.opaque, c.opaque) << c.script;
        // Destroyed inside the loop, while this round's fake still exists to take the removal.
        DestroyObjectImmediate(behaviour);
    }
}

// The image filter's call runs Main and Start first; a Start that destroys the behaviour ends the
// call: OnRenderImage does not run, and nothing of the behaviour is read.
TEST_F(BehaviourDestroyedByItsScript, AnImageFilterWhoseStartDestroysTheBehaviourEndsThere)
{
    FilterKeepingCameras cameras;
    ScopedEngineService<ICameraBehaviours*> service(&EngineServices::cameraBehaviours, &cameras);
    CilBehaviour* behaviour = Quitter("Start");
    const int32_t id = behaviour->GetInstanceID();
    ASSERT_EQ(cameras.filtered, behaviour);
    ASSERT_NE(cameras.filter, nullptr);
    ASSERT_FALSE(behaviour->IsStartCalled());
    bool filtered = false;
    // Replaces the hook that Quitter installed: this one destroys in Start as well, but also notes
    // whether OnRenderImage was still called.
    QuitterHook() = [id, &filtered](const char* method, QorvObject*)
    {
        if (std::strcmp(method, "Start") == 0)
            DestroyObjectImmediate(Object::IDToPointer(id));
        else if (std::strcmp(method, "OnRenderImage") == 0)
            filtered = true;
    };
    cameras.filter(behaviour, nullptr, nullptr);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_FALSE(filtered);
}

// Called by the pass scripts with the name of the pass and their instance. A result of true makes
// the script method throw after the hook has returned.
std::function<bool(const char* pass, QorvObject* self)>& PassHook();

namespace
{
// The three update passes over three script behaviours A, B and C (a game object each, one
// execution order), with one call of the pass doing what a case says. A script class whose update
// methods are parameterless and return nothing (PassScript) is called through its cache's direct
// call; one whose methods return an int (PassScriptWithResult) through the runtime's invoke. Both
// ways give the same calls and the same log.
class UpdatePasses : public BehaviourLifecycle
{
protected:
    void TearDown() override
    {
        // The long test's hook captures that test's locals by reference. If a fatal assertion
        // leaves the test early, the hook would still refer to them, so it is cleared before the
        // base TearDown runs.
        PassHook() = nullptr;
        BehaviourLifecycle::TearDown();
    }
};

enum class PassAction
{
    kNothing,
    kThrow,
    kDisable,
    kDeactivate,
    kDestroy,
    kDestroyGameObject,
    // The exception is raised after the target has been destroyed. If the target is the actor
    // itself, the log entry must still name the right behaviour although the object is gone.
    kDestroyAndThrow,
};

struct PassCase
{
    const char* name;
    int actor; // the behaviour (0-2 for A-C) that acts in the pass, once
    PassAction action;
    int target;            // the behaviour it acts on
    const char* calls;     // the behaviours that pass calls
    const char* nextCalls; // the behaviours the pass after calls
    int logged;            // the behaviour an exception log names; -1 for no log
};

// The string shows when an action takes effect. If B destroys C, C has not had its turn yet, so
// the same pass already gives "AB". If C destroys A, A was called before, so that pass still gives
// "ABC" and only the next one "BC".
const PassCase kPassCases[] = {
    {"nothing", 0, PassAction::kNothing, 0, "ABC", "ABC", -1},
    {"A throws", 0, PassAction::kThrow, 0, "ABC", "ABC", 0},
    {"A disables B", 0, PassAction::kDisable, 1, "AC", "AC", -1},
    {"A deactivates B's game object", 0, PassAction::kDeactivate, 1, "AC", "AC", -1},
    {"A destroys B", 0, PassAction::kDestroy, 1, "AC", "AC", -1},
    {"A destroys B's game object", 0, PassAction::kDestroyGameObject, 1, "AC", "AC", -1},
    {"A destroys itself", 0, PassAction::kDestroy, 0, "ABC", "BC", -1},
    {"A destroys its game object", 0, PassAction::kDestroyGameObject, 0, "ABC", "BC", -1},
    {"A destroys itself, then throws", 0, PassAction::kDestroyAndThrow, 0, "ABC", "BC", 0},
    {"B destroys C, the next one", 1, PassAction::kDestroy, 2, "AB", "AB", -1},
    {"B destroys C, then throws", 1, PassAction::kDestroyAndThrow, 2, "AB", "AB", 1},
    {"C destroys A, called before it", 2, PassAction::kDestroy, 0, "ABC", "BC", -1},
    {"B deactivates its own game object", 1, PassAction::kDeactivate, 1, "ABC", "AC", -1},
    {"C disables itself", 2, PassAction::kDisable, 2, "ABC", "AB", -1},
};

struct PassKind
{
    const char* name;
    // A function and not a reference, so the manager is looked up when a pass runs and not when
    // this table is initialized.
    BaseBehaviourManager& (*manager)();
    int32_t slot;
};

// This wrapper and the two after it give the three getters one signature with the base type, so
// that they fit into one table.
BaseBehaviourManager& UpdateManager()
{
    return GetBehaviourManager();
}
BaseBehaviourManager& LateUpdateManager()
{
    return GetLateBehaviourManager();
}
BaseBehaviourManager& FixedUpdateManager()
{
    return GetFixedBehaviourManager();
}

const PassKind kPassKinds[] = {
    {"Update", &UpdateManager, kScriptSlotUpdate},
    {"LateUpdate", &LateUpdateManager, kScriptSlotLateUpdate},
    {"FixedUpdate", &FixedUpdateManager, kScriptSlotFixedUpdate},
};
} // namespace

// Runs 3 passes with 2 script classes and 14 cases, which makes 84 rounds. Each round adds A, B
// and C, runs a quiet pass, a pass with the action and a pass after it, and then removes all
// three.
TEST_F(UpdatePasses, DirectCallsAndInvokedCallsSkipDisabledAndDestroyedBehavioursAndLogExceptionsAlike)
{
    // Inside this test the name hides the fixture's Script() lookup. AddScript still reaches that
    // one and takes the class name.
    struct Script
    {
        const char* className;
        bool direct;
    };
    const Script scripts[] = {{"PassScript", true}, {"PassScriptWithResult", false}};
    for (const PassKind& pass : kPassKinds)
        for (const Script& script : scripts)
            for (const PassCase& c : kPassCases)
            {
                const std::string what = std::string(pass.name) + ", " + script.className + ": " + c.name;
                // Ids and not behaviour pointers, because the cases destroy some of these objects
                // while a pass is running.
                int32_t ids[3] = {};
                int32_t gameObjectIDs[3] = {};
                QorvObject* instances[3] = {};
                for (int i = 0; i < 3; ++i)
                {
                    CilBehaviour* behaviour =
                        AddScript(script.className, std::string(1, char('A' + i)).c_str());
                    ASSERT_TRUE(behaviour->IsAddedToManager()) << what;
                    ids[i] = behaviour->GetInstanceID();
                    gameObjectIDs[i] = behaviour->GetGameObject().GetInstanceID();
                    instances[i] = behaviour->GetCachedScriptingObject();
                    ASSERT_NE(behaviour->GetScriptCache(), nullptr) << what;
                    // Makes sure the two classes really take different ways: only the one with
                    // parameterless update methods returning nothing has direct code in its cache.
                    // Otherwise both halves of the test could exercise the same path.
                    EXPECT_EQ(behaviour->GetScriptCache()->updateCalls[pass.slot].code != nullptr,
                              script.direct)
                        << what;
                }
                std::string calls;
                bool act = false;
                PassHook() = [&](const char* name, QorvObject* self) -> bool
                {
                    EXPECT_STREQ(name, pass.name) << what;
                    int index = 0;
                    // Finds the behaviour by its instance. If none matches, index ends at 3, which
                    // the expectation below reports.
                    while (index < 3 && instances[index] != self)
                        ++index;
                    EXPECT_LT(index, 3) << what;
                    calls += char('A' + index);
                    if (!act || index != c.actor)
                        return false;
                    // Cleared before acting, so the action happens once even if the same behaviour
                    // is called again. It also lets the test see afterwards that the actor had its
                    // turn.
                    act = false;
                    auto* target = static_cast<CilBehaviour*>(Object::IDToPointer(ids[c.target]));
                    EXPECT_NE(target, nullptr) << what;
                    if (target == nullptr)
                        return false;
                    switch (c.action)
                    {
                    case PassAction::kNothing:
                        return false;
                    case PassAction::kThrow:
                        return true;
                    case PassAction::kDisable:
                        target->SetEnabled(false);
                        return false;
                    case PassAction::kDeactivate:
                        target->GetGameObject().SetActive(false);
                        return false;
                    case PassAction::kDestroy:
                        DestroyObjectImmediate(target);
                        return false;
                    case PassAction::kDestroyGameObject:
                        DestroyObjectImmediate(&target->GetGameObject());
                        return false;
                    case PassAction::kDestroyAndThrow:
                        DestroyObjectImmediate(target);
                        return true;
                    }
                    return false;
                };

                // The first pass runs Start (none here) the long way.
                pass.manager().Update();
                EXPECT_EQ(calls, "ABC") << what;
                calls.clear();
                // Starts after the quiet pass, so it covers only the pass with the action and the
                // one following it.
                LogCapture log;
                act = true;
                pass.manager().Update();
                EXPECT_EQ(calls, c.calls) << what;
                EXPECT_FALSE(act) << what << ": the actor was called";
                // Exactly one entry is expected when a case throws and none otherwise, so skipping
                // a disabled or destroyed behaviour must not log anything either.
                EXPECT_EQ(log.Messages().size(), c.logged < 0 ? 0u : 1u) << what;
                if (c.logged >= 0 && log.Messages().size() == 1)
                {
                    const CapturedLog& entry = log.Messages()[0];
                    // Compares only the first line, such as "InvalidOperationException: Update
                    // failed". Without a line break find gives npos, and substr then takes the
                    // whole message.
                    EXPECT_EQ(entry.message.substr(0, entry.message.find('\n')),
                              std::string("InvalidOperationException: ") + pass.name + " failed")
                        << what;
                    EXPECT_EQ(entry.mode, Scripting::kLogModeScriptException) << what;
                    // Compared with the saved id, because in a case like "A destroys itself, then
                    // throws" the behaviour no longer exists when the log is checked.
                    EXPECT_EQ(entry.instanceID, ids[c.logged]) << what;
                }
                calls.clear();
                pass.manager().Update();
                EXPECT_EQ(calls, c.nextCalls) << what;

                // Cleared before the clean-up, since the hook refers to locals of this round that
                // are about to go away.
                PassHook() = nullptr;
                // Every game object of the round has to go, or its behaviour would be called in
                // the next round and spoil the "ABC" sequence. The lookup skips those that the
                // case itself destroyed.
                for (int32_t id : gameObjectIDs)
                    if (Object* gameObject = Object::IDToPointer(id))
                        DestroyObjectImmediate(gameObject);
            }
}

// The Update node carries the script's direct call from the pass that ran Start on, and loses it
// when the instance goes; a script whose Update returns a value never carries one.
TEST_F(UpdatePasses, TheUpdateNodeCarriesTheDirectCallOnlyWhileTheInstanceAndStartAllowIt)
{
    CilBehaviour* direct = AddScript("PassScript", "A");
    CilBehaviour* invoked = AddScript("PassScriptWithResult", "B");
    // The direct call leads straight to Update, so the node must not carry it while Start is
    // outstanding. The first pass goes the longer way, which runs Start, and sets up the direct
    // call.
    EXPECT_EQ(direct->GetUpdateNode().GetDirectCode(), nullptr) << "before Start";
    GetBehaviourManager().Update();
    EXPECT_NE(direct->GetUpdateNode().GetDirectCode(), nullptr);
    EXPECT_EQ(direct->GetUpdateNode().GetDirectSelf(), direct->GetCachedScriptingObject());
    EXPECT_EQ(direct->GetUpdateNode().GetOwnerInstanceID(), direct->GetInstanceID());
    EXPECT_EQ(invoked->GetUpdateNode().GetDirectCode(), nullptr);
    // The node holds the instance pointer itself. When the behaviour gives up its instance, the
    // node has to drop its copy too, or the next pass would call a method on it.
    direct->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(direct->GetUpdateNode().GetDirectCode(), nullptr) << "no instance, no direct call";
    // No expectation follows: the pass just has to get through with a listed behaviour that no
    // longer has an instance.
    GetBehaviourManager().Update();
}
