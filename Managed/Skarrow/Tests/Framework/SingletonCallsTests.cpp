// The inline form of Singleton<T>.get_Instance for native callers (Managed/Skarrow/Framework/SingletonCalls.h)
// in the running engine, over the tests' PlainManager: it answers only for a live, initialised
// manager (its ready instance) and hands every other state to the out-of-line body, which creates,
// initialises and retries as the body always does.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/PlainManagerCalls.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"

extern "C" void* Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager_u0;

namespace
{
using PlainStatics = Skarrow_Singleton_1_SkarrowTests_PlainManager_StaticFields;

class GameSingletonInlineForm : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
        SkarrowTestRecord::FailInitialize() = false;
    }
    void TearDown() override
    {
        SkarrowTestRecord::FailInitialize() = false;
        SkarrowEngineTest::TearDown();
    }

    // Through the inline form.
    static QorvObject* Inline()
    {
        return reinterpret_cast<QorvObject*>(Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager(nullptr));
    }
    // Through the out-of-line body, its address hidden so that the call stays a call.
    static QorvObject* OutOfLine()
    {
        auto* body = &Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager;
        __asm__("" : "+r"(body));
        return reinterpret_cast<QorvObject*>(body(nullptr));
    }
    static void* ClosedClassSlot()
    {
        return qorv::codegen::LoadUsageSlot(&Skarrow_Singleton_1_get_Instance_SkarrowTests_PlainManager_u0);
    }
    static PlainStatics* Statics()
    {
        return static_cast<PlainStatics*>(qorv::codegen::StaticFields(TestClass("PlainManager")->parent));
    }
    static const std::string& Calls() { return SkarrowTestRecord::Calls(); }
    static QorvObject* Ready()
    {
        return static_cast<QorvObject*>(SkarrowSingleton::t_ReadyInstance<PlainStatics>);
    }
    // The registered manager's state set on its statics, as a step of the singleton would leave
    // it: the ready instance only for an initialised one.
    static void SetState(PlainStatics* statics, QorvObject* manager, bool initialized)
    {
        statics->instance = reinterpret_cast<decltype(statics->instance)>(manager);
        statics->initialized = initialized;
        SkarrowSingleton::t_ReadyInstance<PlainStatics> = initialized ? manager : nullptr;
    }
};

// The runtime's start clears the body's usage slots and the ready instance that an earlier test's
// manager left: the first read goes to the body, which creates and initialises the manager; later
// reads answer inline with the same manager.
TEST_F(GameSingletonInlineForm, TheFirstReadCreatesThroughTheBodyAndLaterReadsAgreeWithIt)
{
    EXPECT_EQ(ClosedClassSlot(), nullptr);
    EXPECT_EQ(Ready(), nullptr);
    QorvObject* created = Inline();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(Ready(), created);
    EXPECT_EQ(ClosedClassSlot(), static_cast<void*>(TestClass("PlainManager")->parent));
    EXPECT_EQ(CountGameObjectsNamed("PlainManager"), 1);
    EXPECT_EQ(Calls(), "PlainManager init;");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Inline(), created);
        EXPECT_EQ(OutOfLine(), created);
    }
    EXPECT_EQ(Calls(), "PlainManager init;");
}

// States the inline form must not answer itself, each set up on the registered manager's statics:
// a manager whose engine object is gone while it is still registered (a subclass's OnDestroy that
// skips the base's), one not initialised, and one whose OnInitialize is running (a native read from
// inside it gets the manager without a second OnInitialize).
TEST_F(GameSingletonInlineForm, DeadUninitialisedAndInitialisingManagersGoToTheBody)
{
    QorvObject* first = Inline();
    ASSERT_NE(first, nullptr);
    PlainStatics* statics = Statics();
    ASSERT_EQ(reinterpret_cast<QorvObject*>(statics->instance), first);

    // Initialising: the manager as it is, OnInitialize not run again, the state left to its owner.
    SetState(statics, first, false);
    statics->initializing = true;
    EXPECT_EQ(Inline(), first);
    EXPECT_EQ(Calls(), "PlainManager init;");
    EXPECT_FALSE(statics->initialized);
    statics->initializing = false;

    // Not initialised: the body initialises it once.
    EXPECT_EQ(Inline(), first);
    EXPECT_TRUE(statics->initialized);
    EXPECT_EQ(Ready(), first);
    EXPECT_EQ(Inline(), first);
    EXPECT_EQ(Calls(), "PlainManager init;PlainManager init;");

    // Destroyed yet registered and marked initialised: never handed out; a new manager replaces it.
    DestroyObjectImmediate(GameObjectOf(first));
    ASSERT_EQ(Native(first), nullptr);
    SetState(statics, first, true);
    QorvObject* second = Inline();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(Native(second), nullptr);
    EXPECT_EQ(Inline(), second);
    EXPECT_EQ(Calls(), "PlainManager init;PlainManager init;PlainManager init;");

    // The same left behind when a manager placed in the scene wakes: it registers itself and the
    // next read initialises it.
    DestroyObjectImmediate(GameObjectOf(second));
    SetState(statics, second, true);
    QorvObject* placed = NewObjectWith("Placed", TestClass("PlainManager"));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Ready(), nullptr);
    EXPECT_EQ(Inline(), placed);
    EXPECT_EQ(Calls(), "PlainManager init;PlainManager init;PlainManager init;PlainManager init;");
}

// Every step that unregisters, replaces or un-initialises the manager clears the ready instance,
// so the inline form never answers with a manager the body would not: the destroy message of the
// registered manager (a stray duplicate's leaves it), DestroyInstance, and a raising OnInitialize
// of the manager that replaces it.
TEST_F(GameSingletonInlineForm, TheReadyInstanceFollowsTheRegisteredInitialisedManager)
{
    QorvObject* first = Inline();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Ready(), first);

    QorvObject* duplicate = NewObjectWith("Duplicate", TestClass("PlainManager"));
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(Ready(), first);
    DestroyObjectImmediate(GameObjectOf(duplicate));
    EXPECT_EQ(Ready(), first);
    EXPECT_EQ(Inline(), first);

    DestroyObjectImmediate(GameObjectOf(first));
    EXPECT_EQ(Ready(), nullptr);
    QorvObject* second = Inline();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(Ready(), second);

    Skarrow_Singleton_1_DestroyInstance_SkarrowTests_PlainManager(nullptr);
    EXPECT_EQ(Ready(), nullptr);
    EXPECT_FALSE(Statics()->initialized);
    RunFrames(1);
    ASSERT_EQ(Native(second), nullptr);

    SkarrowTestRecord::FailInitialize() = true;
    EXPECT_EQ(RaisedBy([] { Inline(); }), "System.InvalidOperationException: initialisation failed");
    EXPECT_EQ(Ready(), nullptr);
    SkarrowTestRecord::FailInitialize() = false;
    QorvObject* third = Inline();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
    EXPECT_EQ(Ready(), third);
    EXPECT_EQ(Inline(), third);
    EXPECT_EQ(CountGameObjectsNamed("PlainManager"), 1);
}

// A raising OnInitialize reaches the inline form's caller, and the next read retries it.
TEST_F(GameSingletonInlineForm, ARaisingOnInitializeReachesTheCallerAndIsRetried)
{
    SkarrowTestRecord::FailInitialize() = true;
    EXPECT_EQ(RaisedBy([] { Inline(); }), "System.InvalidOperationException: initialisation failed");
    EXPECT_EQ(RaisedBy([] { Inline(); }), "System.InvalidOperationException: initialisation failed");
    SkarrowTestRecord::FailInitialize() = false;
    QorvObject* manager = Inline();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Inline(), manager);
    EXPECT_EQ(Calls(), "PlainManager init;PlainManager init;PlainManager init;");
    EXPECT_EQ(CountGameObjectsNamed("PlainManager"), 1);
}
} // namespace
