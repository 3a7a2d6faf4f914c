// The interstitial adapters' base in the running engine: the six events over a scripted adapter
// (SkarrowTests.ScriptedInterstitialProvider), the native-view defaults and the refusal of a raise
// that comes from a network thread instead of the engine's message queue.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/InterstitialProvider.h"
#include "SkarrowTests/InterstitialProbe.h"
#include "SkarrowTests/ScriptedInterstitialProvider.h"
#include "mscorlib/Action.h"

namespace InterstitialProviderTesting
{
using Scripted = SkarrowTests_ScriptedInterstitialProvider_t;
using Base = Skarrow_InterstitialProvider_t;

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// Works on the adapter's base class alone, with no manager. A test makes an adapter, hangs probes
// on its events and has it report a kind; the probes write the event and the sender's name into
// the shared record, as in "cached(Net);".
class InterstitialProviderTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }

    // New only allocates the object; the constructor is a separate call and must run before the
    // adapter is used, as it takes the name that the probes print.
    Scripted* NewAdapter(const char* name)
    {
        auto* adapter = qorv::codegen::New<Scripted>(TestClass("ScriptedInterstitialProvider"));
        SkarrowTests_ScriptedInterstitialProvider_ctor(adapter, Text(name), nullptr);
        return adapter;
    }
    static Base* AsBase(Scripted* adapter) { return reinterpret_cast<Base*>(adapter); }
    // One probe on each of the six events, named after it.
    static void FollowAll(Scripted* adapter)
    {
        // The probes are attached in the order of the kinds that Report takes, 0 for cached up to
        // 5 for clicked. The expected texts below are indexed by the same numbers.
        Base* base = AsBase(adapter);
        Skarrow_InterstitialProvider_add_AdCached(
            base, SkarrowTests_InterstitialProbe_Handler(Text("cached"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdFailedToCache(
            base, SkarrowTests_InterstitialProbe_Handler(Text("cacheFailed"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdClosed(
            base, SkarrowTests_InterstitialProbe_Handler(Text("closed"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdShown(
            base, SkarrowTests_InterstitialProbe_Handler(Text("shown"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdFailedToShow(
            base, SkarrowTests_InterstitialProbe_Handler(Text("showFailed"), nullptr), nullptr);
        Skarrow_InterstitialProvider_add_AdClicked(
            base, SkarrowTests_InterstitialProbe_Handler(Text("clicked"), nullptr), nullptr);
    }
    // Hands over the record and leaves it empty, so each check sees just what was raised since the
    // last one.
    static std::string TakeCalls()
    {
        std::string calls;
        calls.swap(SkarrowTestRecord::Calls());
        return calls;
    }
};

TEST_F(InterstitialProviderTest, EveryEventWithoutAHandlerDoesNothing)
{
    Scripted* adapter = NewAdapter("Net");
    // None of the six events has a handler here, so each raiser has to cope with an event that is
    // null.
    for (int32_t kind = 0; kind < 6; ++kind)
        SkarrowTests_ScriptedInterstitialProvider_Report(adapter, kind, nullptr);
    Base* base = AsBase(adapter);
    // These calls go through the virtual slots, so they run whatever the adapter's class has
    // there, its own version or the base's default.
    qorv::codegen::CallVirtual<void>(base, Skarrow_InterstitialProvider_OnNativeViewShown_Slot);
    qorv::codegen::CallVirtual<void>(base, Skarrow_InterstitialProvider_OnNativeViewClosed_Slot);
    qorv::codegen::CallVirtual<void>(base, Skarrow_InterstitialProvider_OnNativeViewClicked_Slot);
    qorv::codegen::CallVirtual<void>(base, Skarrow_InterstitialProvider_OnNativeViewFailed_Slot);
    EXPECT_EQ(TakeCalls(), "");
    // An empty record alone would not show an exception that was caught and logged, so the error
    // log is checked as well.
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(InterstitialProviderTest, EachRaiserRunsItsOwnEventWithTheAdapterAsSender)
{
    Scripted* adapter = NewAdapter("Net");
    FollowAll(adapter);
    // The index is the kind passed to Report, so the order of these texts must follow it.
    const char* expected[] = {"cached(Net);", "cacheFailed(Net);", "closed(Net);",
                              "shown(Net);",  "showFailed(Net);",  "clicked(Net);"};
    for (int32_t kind = 0; kind < 6; ++kind)
    {
        SkarrowTests_ScriptedInterstitialProvider_Report(adapter, kind, nullptr);
        // The record is emptied after each kind, so a raiser that also set off a second event
        // would fail on its own number.
        EXPECT_EQ(TakeCalls(), expected[kind]) << "event " << kind;
    }
}

TEST_F(InterstitialProviderTest, ARemovedHandlerNoLongerRuns)
{
    Scripted* adapter = NewAdapter("Net");
    // The same handler object is kept for adding and removing, so the removal has an exact match
    // to find.
    auto* handler = SkarrowTests_InterstitialProbe_Handler(Text("cached"), nullptr);
    Skarrow_InterstitialProvider_add_AdCached(AsBase(adapter), handler, nullptr);
    Skarrow_InterstitialProvider_remove_AdCached(AsBase(adapter), handler, nullptr);
    SkarrowTests_ScriptedInterstitialProvider_Report(adapter, 0, nullptr);
    EXPECT_EQ(TakeCalls(), "");
}

// The native-view callbacks pair with AdShown, AdClosed and AdClicked; AdShown leaves busy as it
// was, the other two end the show.
TEST_F(InterstitialProviderTest, NativeViewCallbacksRaiseTheirPairedEvents)
{
    struct Case
    {
        int32_t slot;
        const char* event;
        bool busyAfter;
    };
    // The last row is the odd one: a failed native view raises no event and leaves busy alone, so
    // an adapter has to report that failure itself if it wants it heard.
    const Case cases[] = {
        {Skarrow_InterstitialProvider_OnNativeViewShown_Slot, "shown(Net);", true},
        {Skarrow_InterstitialProvider_OnNativeViewClosed_Slot, "closed(Net);", false},
        {Skarrow_InterstitialProvider_OnNativeViewClicked_Slot, "clicked(Net);", false},
        {Skarrow_InterstitialProvider_OnNativeViewFailed_Slot, "", true},
    };
    Scripted* adapter = NewAdapter("Net");
    FollowAll(adapter);
    for (const Case& c : cases)
    {
        // Busy is set again for every row. Without this the closed row would leave it false, and
        // the rows after it could not show whether their own callback changes it.
        SkarrowTests_ScriptedInterstitialProvider_SetBusy(adapter, true, nullptr);
        qorv::codegen::CallVirtual<void>(AsBase(adapter), c.slot);
        EXPECT_EQ(TakeCalls(), c.event);
        EXPECT_EQ(Skarrow_InterstitialProvider_get_IsBusy(AsBase(adapter), nullptr), c.busyAfter) << c.event;
    }
}

TEST_F(InterstitialProviderTest, RaisingAdShownLeavesBusyEitherWay)
{
    Scripted* adapter = NewAdapter("Net");
    // Both values are tried because a raiser that set busy to true would pass with the first one
    // alone. Kind 3 is AdShown.
    for (bool busy : {true, false})
    {
        SkarrowTests_ScriptedInterstitialProvider_SetBusy(adapter, busy, nullptr);
        SkarrowTests_ScriptedInterstitialProvider_Report(adapter, 3, nullptr);
        EXPECT_EQ(Skarrow_InterstitialProvider_get_IsBusy(AsBase(adapter), nullptr), busy);
    }
}

TEST_F(InterstitialProviderTest, TheBaseShowsThroughShowAdWithoutNativeContent)
{
    Scripted* adapter = NewAdapter("Net");
    // Both answers are asked for through the virtual slots, so they are the ones a caller holding
    // just a base pointer gets. They belong together: no native view and no native ad.
    EXPECT_FALSE(qorv::codegen::CallVirtual<bool>(AsBase(adapter),
                                                  Skarrow_InterstitialProvider_get_UsesNativeView_Slot));
    EXPECT_EQ(qorv::codegen::CallVirtual<QorvObject*>(AsBase(adapter),
                                                      Skarrow_InterstitialProvider_GetNativeAd_Slot),
              nullptr);
}

// A network callback that raises on its own thread would reach the manager's main-thread state:
// the raise is refused with an error and the handler does not run there.
TEST_F(InterstitialProviderTest, ARaiseOffTheMainThreadIsRefusedWithAnError)
{
    Scripted* adapter = NewAdapter("Net");
    FollowAll(adapter);
    std::thread network(
        [adapter]
        {
            // A thread the runtime did not create must be attached before it runs managed code,
            // and detached before it ends. The refusal is therefore about which thread raises the
            // event, not about an unknown thread.
            QorvThread* attached = qorv::vm::Thread::Attach(qorv::vm::Domain::GetCurrent());
            SkarrowTests_ScriptedInterstitialProvider_Report(adapter, 0, nullptr);
            qorv::vm::Thread::Detach(attached);
        });
    // The join comes before the record and the log are read, so the two threads never touch them
    // at the same time. It also keeps the captured adapter in scope while the thread uses it.
    network.join();
    EXPECT_EQ(TakeCalls(), "");
    EXPECT_TRUE(m_Log.Contains("InterstitialProvider: AdCached raised off the main thread"));
    // The refusal loses that one event and nothing else: the handler is still attached, and the
    // same report from the main thread gets through.
    SkarrowTests_ScriptedInterstitialProvider_Report(adapter, 0, nullptr);
    EXPECT_EQ(TakeCalls(), "cached(Net);");
}
} // namespace InterstitialProviderTesting
