/*
 * Drives a DelayedCallManager with a clock that moves only when a test moves it, and checks which
 * queued calls run, in what order and when their clean-ups follow. The callbacks append tag names
 * to one shared event list. Pass empties that list, runs a single Update with a mode mask and
 * returns the trace, so an expectation covers the whole pass, including what must not run. The
 * fixture installs the manager and the clocks before the test body queues anything, and removes
 * the clocks again at tear-down.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/TimeClocks.h"
#include "Runtime/Objects/Tests/ObjectTestClasses.h"
#include "TestSupport/FakeTimeManager.h"
#include "Runtime/Engine/EngineServices.h"

using namespace ObjectsTest;

namespace
{
// The fake time manager seen through the clocks the delayed calls read.
class FakeClocks : public ITimeClocks
{
public:
    double GetFixedStepTime() const override { return time.GetFixedTime(); }
    double GetFrameTime() const override { return time.GetFrameTime(); }
    double GetActiveTime() const override
    {
        // Inside a fixed step the active time is the fixed time, otherwise the frame time. These
        // tests only advance the frame time, so they see 0.1, 0.2, 0.3 and so on.
        return time.IsInsideFixedStep() ? time.GetFixedTime() : time.GetFrameTime();
    }
    int32_t GetFrameCount() const override { return time.GetFrameCount(); }

    // The first value is the frame step: after three UpdateFrameTime calls the frame time is 0.3.
    FakeTimeManager time{0.1, 0.02f};
};

// What the calls did, as text: "<tag>" for a call, "~<tag>" for a clean-up.
std::vector<std::string>& Events()
{
    // A function-local static outlives every fixture, so clean-ups that run during tear-down still
    // have a list to append to.
    static std::vector<std::string> s_Events;
    return s_Events;
}

// Tests declare their tags static: records still queued are released (clean-ups run) when the
// manager is destroyed at tear-down, after the test's locals are gone.
struct Tag
{
    const char* name;
    // Returned by Record. For a one-shot call, true lets the clean-up run after the call and false
    // suppresses it; a repeating call stays queued without a clean-up even when this is true.
    bool result = true;
};

// The user data must point to a Tag that is still alive when the call runs; the object is not
// looked at.
bool Record(Object*, void* userData)
{
    Tag* tag = static_cast<Tag*>(userData);
    Events().push_back(tag->name);
    return tag->result;
}

// Reads the tag as well, so a tag has to live as long as its record, not just until the callback
// has run.
void RecordCleanup(void* userData)
{
    Events().push_back(std::string("~") + static_cast<Tag*>(userData)->name);
}

// Sets up one manager and one target object per test. The queue helper always uses Record and
// RecordCleanup, so a test can later select its calls by the Record callback.
class DelayedCalls : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        m_Manager = Create<DelayedCallManager>();
        // DestroyObjectDelayed is not told which manager to use, yet its test expects the call to
        // land in this one.
        SetManagerPtrInContext(ManagerContext::kDelayedCallManager, m_Manager);
        // The services hold a plain pointer to a fixture member, so TearDown has to reset it
        // before the fixture goes away.
        GetEngineServices().timeClocks = &m_Clocks;
        m_Object = Create<TestAsset>();
        // The list is shared between tests and may still hold clean-ups from the previous
        // tear-down.
        Events().clear();
    }
    void TearDown() override
    {
        GetEngineServices().timeClocks = nullptr;
        ObjectModelTest::TearDown();
    }

    // The tag is passed by address. A negative delay makes the call due already, and a repeat of 0
    // makes it run once.
    void Queue(Tag& tag, float delay, uint32_t mode, float repeat = 0.0f)
    {
        m_Manager->CallDelayed(&Record, m_Object->GetInstanceID(), delay, &tag, repeat, &RecordCleanup, mode);
    }
    // Returns a copy, but leaves the trace in the shared list: a cancellation made after a pass
    // appends to that pass's events. Anything recorded before the pass is dropped.
    std::vector<std::string> Pass(uint32_t mask)
    {
        Events().clear();
        m_Manager->Update(mask);
        return Events();
    }
    using Calls = std::vector<std::string>;

    FakeClocks m_Clocks;
    DelayedCallManager* m_Manager = nullptr;
    TestAsset* m_Object = nullptr;
};
} // namespace

TEST_F(DelayedCalls, EachPassRunsOnlyTheCallsWhoseModeSharesABitWithItsMask)
{
    // With a delay of -1 all five calls are due without moving the clock, so only the mask decides
    // which pass runs them.
    static Tag fixed{"fixed"}, dynamic{"dynamic"}, startup{"startup"}, endOfFrame{"end"}, both{"both"};
    Queue(fixed, -1.0f, DelayedCallManager::kRunFixedFrameRate);
    Queue(dynamic, -1.0f, DelayedCallManager::kRunDynamicFrameRate);
    Queue(startup, -1.0f, DelayedCallManager::kRunStartupFrame);
    Queue(endOfFrame, -1.0f, DelayedCallManager::kEndOfFrame);
    Queue(both, -1.0f, DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate);

    struct Case
    {
        uint32_t mask;
        Calls expected;
    };
    // The order of the rows matters. "both" shares a bit with the dynamic and the fixed mask, but
    // the dynamic pass comes first and uses it up, so the fixed pass yields "fixed" alone.
    // Repeating the fixed mask then finds nothing, since one-shot calls leave the queue once run.
    const Case cases[] = {
        {DelayedCallManager::kRunStartupFrame, {"startup", "~startup"}},
        {DelayedCallManager::kRunDynamicFrameRate, {"dynamic", "~dynamic", "both", "~both"}},
        {DelayedCallManager::kRunFixedFrameRate, {"fixed", "~fixed"}},
        {DelayedCallManager::kRunFixedFrameRate, {}},
        {DelayedCallManager::kEndOfFrame, {"end", "~end"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pass(c.mask), c.expected) << "mask " << c.mask;
    EXPECT_EQ(m_Manager->GetCallCount(), 0u);
}

TEST_F(DelayedCalls, CallsRunInDueTimeOrderOnceTheirTimeHasCome)
{
    // Queued out of due order on purpose of the check: the results must follow the due times 0.05,
    // 0.15, 0.15, 0.25, and the two equal ones must keep the order in which they were queued.
    static Tag late{"late"}, early{"early"}, middle{"middle"}, sameAsMiddle{"sameAsMiddle"};
    Queue(late, 0.25f, DelayedCallManager::kRunDynamicFrameRate);
    Queue(early, 0.05f, DelayedCallManager::kRunDynamicFrameRate);
    Queue(middle, 0.15f, DelayedCallManager::kRunDynamicFrameRate);
    Queue(sameAsMiddle, 0.15f, DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), Calls{});
    m_Clocks.time.UpdateFrameTime(); // 0.1
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"early", "~early"}));
    // At 0.2 both calls due at 0.15 run, while the one due at 0.25 has to wait for the pass at
    // 0.3.
    m_Clocks.time.UpdateFrameTime(); // 0.2
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate),
              (Calls{"middle", "~middle", "sameAsMiddle", "~sameAsMiddle"}));
    m_Clocks.time.UpdateFrameTime(); // 0.3
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"late", "~late"}));
}

namespace
{
// A callback receives a single pointer, so this bundles what QueueAnother needs to queue a further
// call.
struct Requeue
{
    DelayedCallManager* manager;
    int32_t object;
    Tag* tag;
};

bool QueueAnother(Object*, void* userData)
{
    Requeue* requeue = static_cast<Requeue*>(userData);
    Events().push_back("queue");
    // The delay of -5 puts the new record ahead of the one now running. It has no clean-up, which
    // is why the later pass shows "queued" without "~queued".
    requeue->manager->CallDelayed(&Record, requeue->object, -5.0f, requeue->tag, 0.0f, nullptr,
                                  DelayedCallManager::kRunDynamicFrameRate);
    return false;
}
} // namespace

TEST_F(DelayedCalls, ACallQueuedDuringAPassWaitsForALaterPass)
{
    static Tag queued{"queued"};
    // A local is enough here, unlike the static tags: the record that points to it is used up in
    // the first pass and has no clean-up that would read it later.
    Requeue requeue{m_Manager, m_Object->GetInstanceID(), &queued};
    m_Manager->CallDelayed(&QueueAnother, m_Object->GetInstanceID(), 0.0f, &requeue, 0.0f, nullptr,
                           DelayedCallManager::kRunDynamicFrameRate);
    // The new record is due and sorts first, yet this pass leaves it alone.
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"queue"}));
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"queued"}));
}

TEST_F(DelayedCalls, ARepeatingCallWithATinyIntervalRunsOncePerPass)
{
    static Tag tiny{"tiny"}, vanishing{"vanishing"};
    // Intervals too small to move the due time past the frame time (the second does not move it
    // at all): each pass must still end, having run each record once.
    Queue(tiny, 0.0f, DelayedCallManager::kRunDynamicFrameRate, 1e-7f);
    Queue(vanishing, 0.0f, DelayedCallManager::kRunDynamicFrameRate, 1e-30f);
    m_Clocks.time.UpdateFrameTime();
    // Record returned true, yet no "~" events appear: a repeating record stays queued, so its user
    // data is still needed.
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"tiny", "vanishing"}));
    // "tiny" now sorts after "vanishing", whose due time stayed put.
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"vanishing", "tiny"}));
    EXPECT_EQ(m_Manager->GetCallCount(), 2u);
    // With a null match function the object and the callback alone select, so both records go, and
    // their clean-ups run inside this call.
    m_Manager->CancelCallDelayed(m_Object->GetInstanceID(), &Record, nullptr, nullptr);
    EXPECT_EQ(Events(), (Calls{"vanishing", "tiny", "~vanishing", "~tiny"}));
}

TEST_F(DelayedCalls, ARepeatingCallComesBackAfterItsInterval)
{
    static Tag repeat{"repeat"};
    Queue(repeat, 0.0f, DelayedCallManager::kRunDynamicFrameRate, 0.2f);
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"repeat"}));
    m_Clocks.time.UpdateFrameTime(); // 0.1
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), Calls{});
    m_Clocks.time.UpdateFrameTime(); // 0.2
    // The check is made at 0.3 rather than 0.2 because 0.2f widened to double lies slightly above
    // 0.2, so a result at 0.2 would depend on rounding.
    m_Clocks.time.UpdateFrameTime(); // 0.3
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"repeat"}));
}

TEST_F(DelayedCalls, WaitingForTheNextFrameHoldsACallBackForTheRestOfTheFrame)
{
    static Tag next{"next"};
    // A delay of 0 would make the call due in the very next pass; the extra flag holds it until
    // the frame has advanced.
    Queue(next, 0.0f, DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), Calls{});
    m_Clocks.time.UpdateFrameTime();
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"next", "~next"}));
}

TEST_F(DelayedCalls, TheCleanUpFollowsTheCallbacksResultAndADeadObjectsCallIsDropped)
{
    // "keep" returns false, so the trace must lack "~keep"; "release" returns true and is cleaned
    // up straight after its call.
    static Tag keep{"keep", false}, release{"release", true}, orphan{"orphan"};
    Queue(keep, 0.0f, DelayedCallManager::kRunDynamicFrameRate);
    Queue(release, 0.0f, DelayedCallManager::kRunDynamicFrameRate);
    TestAsset* doomed = Create<TestAsset>();
    m_Manager->CallDelayed(&Record, doomed->GetInstanceID(), 0.0f, &orphan, 0.0f, &RecordCleanup,
                           DelayedCallManager::kRunDynamicFrameRate);
    // The record refers to its object by ID, so it stays queued after the deletion. The pass then
    // skips the callback but still runs the clean-up, which gives "~orphan" without "orphan".
    Object::DeleteObjectInternal(doomed);
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate),
              (Calls{"keep", "release", "~release", "~orphan"}));
}

namespace
{
struct Canceller
{
    DelayedCallManager* manager;
    int32_t object;
};

bool CancelOthers(Object*, void* userData)
{
    Canceller* canceller = static_cast<Canceller*>(userData);
    Events().push_back("cancel");
    // Removes all Record calls on the object. The record now running has a different callback, so
    // it does not cancel itself.
    canceller->manager->CancelCallDelayed(canceller->object, &Record, nullptr, nullptr);
    return false;
}
} // namespace

TEST_F(DelayedCalls, CancellingTheNextRecordFromACallbackKeepsThePassSafe)
{
    static Tag after{"after"}, last{"last"};
    Canceller canceller{m_Manager, m_Object->GetInstanceID()};
    // Queued first so that it runs before the other two: "after" is then the record the pass would
    // visit next, and the pass must not go on to it once it is removed.
    m_Manager->CallDelayed(&CancelOthers, m_Object->GetInstanceID(), 0.0f, &canceller, 0.0f, nullptr,
                           DelayedCallManager::kRunDynamicFrameRate);
    Queue(after, 0.0f, DelayedCallManager::kRunDynamicFrameRate);
    Queue(last, 0.0f, DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_TRUE(m_Manager->HasPendingCall(m_Object->GetInstanceID(), &Record, nullptr, nullptr));
    // The clean-ups come from the cancellation, not from calls, so "after" and "last" themselves
    // must be absent.
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), (Calls{"cancel", "~after", "~last"}));
    EXPECT_FALSE(m_Manager->HasPendingCall(m_Object->GetInstanceID(), &Record, nullptr, nullptr));
}

TEST_F(DelayedCalls, CancellingSelectsByObjectCallbackAndMatch)
{
    static Tag a{"a"}, b{"b"};
    Queue(a, 1.0f, DelayedCallManager::kRunDynamicFrameRate);
    Queue(b, 1.0f, DelayedCallManager::kRunDynamicFrameRate);
    // Compares the record's user data with the match data, so passing &a or &b picks out a single
    // record among those with the same object and callback.
    auto isA = [](void* userData, void* matchData) { return userData == matchData; };
    EXPECT_TRUE(m_Manager->HasPendingCall(m_Object->GetInstanceID(), &Record, isA, &b));
    // Nothing is queued under this ID, so the call must change nothing; a wrong removal would show
    // up in the event check below.
    m_Manager->CancelCallDelayed(m_Object->GetInstanceID() + 2, &Record, nullptr, nullptr);
    m_Manager->CancelCallDelayed(m_Object->GetInstanceID(), &Record, isA, &a);
    EXPECT_EQ(Events(), (Calls{"~a"}));
    // A record needs to match just one of the two callbacks: "b" was queued with Record, and no
    // call was queued with CancelOthers.
    m_Manager->CancelCallDelayedPair(m_Object->GetInstanceID(), &CancelOthers, &Record);
    EXPECT_EQ(Events(), (Calls{"~a", "~b"}));
    EXPECT_EQ(m_Manager->GetCallCount(), 0u);
}

TEST_F(DelayedCalls, ANaNDelayNeverFallsDueAndClearingReleasesIt)
{
    static Tag never{"never"}, onClear{"onClear"};
    // Comparisons with NaN are false, so a due time made from it cannot count as reached, and it
    // must not upset the order of the other records.
    Queue(never, std::numeric_limits<float>::quiet_NaN(), DelayedCallManager::kRunDynamicFrameRate);
    Queue(onClear, 100.0f,
          DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kRunOnClearDelayedCalls);
    m_Clocks.time.UpdateFrameTime();
    EXPECT_EQ(Pass(DelayedCallManager::kRunDynamicFrameRate), Calls{});
    Events().clear();
    m_Manager->Clear();
    // Clearing runs the flagged call although its 100 seconds have not passed, then cleans it up.
    // The unflagged call is not run, only cleaned up.
    EXPECT_EQ(Events(), (Calls{"onClear", "~onClear", "~never"}));
    EXPECT_EQ(m_Manager->GetCallCount(), 0u);
}

TEST_F(DelayedCalls, DestroyObjectDelayedDestroysTheObjectOnceTheDelayHasPassed)
{
    // The ID is taken first because m_Object dangles once the object is destroyed; from there on
    // only the ID may be used.
    const int32_t id = m_Object->GetInstanceID();
    DestroyObjectDelayed(m_Object, 0.15f);
    m_Clocks.time.UpdateFrameTime(); // 0.1
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    m_Clocks.time.UpdateFrameTime(); // 0.2
    // At 0.2 the delay of 0.15 has passed, but the startup mask does not select the call. The
    // object goes only in the dynamic pass that follows.
    m_Manager->Update(DelayedCallManager::kRunStartupFrame);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    m_Manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);

    TestAsset* other = Create<TestAsset>();
    const int32_t otherID = other->GetInstanceID();
    DestroyObjectDelayed(other, 1000.0f);
    // Clearing does not forget a pending destruction: the object goes at once, long before its
    // delay is over.
    m_Manager->Clear();
    EXPECT_EQ(Object::IDToPointer(otherID), nullptr);
}
