// The two ad services the start-up sets up late, in the running engine: the ad placements' timers
// (AdPlacementTimers.decl) stamped by the game session's actions through handlers added once, and
// the online offers cache (OnlineConfigCache.decl) with its switch, its offer list and its change
// event.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AdPlacementTimers.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OfferWallService.h"
#include "Skarrow/OnlineConfigCache.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/TapjoyOffer.h"
#include "SkarrowTests/AdEventProbe.h"
#include "TestSupport/LogCapture.h"
#include "mscorlib/Action.h"

namespace startupadservices_tests
{
using OfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OfferListOps = qorv::corlib::ListOps<OfferList, Skarrow_TapjoyOffer_t*>;

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

class StartupAdServicesTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(8);
        Skarrow_AdPlacementTimers_Discard(nullptr);
        Skarrow_OnlineConfigCache_Discard(nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        Skarrow_AdPlacementTimers_Discard(nullptr);
        Skarrow_OnlineConfigCache_Discard(nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        SkarrowTestRecord::Calls().clear();
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    static Skarrow_GameSession_StaticFields* Session()
    {
        return Skarrow_GameSession_Statics(GameClass("GameSession"));
    }
};

// Before Initialize nothing is stamped; after it (twice) the session's set-up stamps the start place
// and the end of a run its place, once each; the friend lists' place stays unreached; a place
// outside the table is refused with an error and answers never reached.
TEST_F(StartupAdServicesTest, TheSessionsActionsStampTheirPlacesOnce)
{
    SkarrowCallbacks::SafeInvoke<void>(Session()->initialized);
    EXPECT_FLOAT_EQ(Skarrow_AdPlacementTimers_SecondsSinceReached(0, nullptr), -1.0f) << "not yet following";
    Skarrow_AdPlacementTimers_Initialize(nullptr);
    Skarrow_AdPlacementTimers_Initialize(nullptr);
    EXPECT_TRUE(Skarrow_AdPlacementTimers_get_IsInitialized(nullptr));
    SkarrowCallbacks::SafeInvoke<void>(Session()->initialized);
    const float start = Skarrow_AdPlacementTimers_SecondsSinceReached(0, nullptr);
    EXPECT_GE(start, 0.0f);
    EXPECT_LT(start, 5.0f);
    EXPECT_FLOAT_EQ(Skarrow_AdPlacementTimers_SecondsSinceReached(2, nullptr), -1.0f);
    Skarrow_GameSession_RaiseRunFinished(30, nullptr);
    const float end = Skarrow_AdPlacementTimers_SecondsSinceReached(2, nullptr);
    EXPECT_GE(end, 0.0f);
    EXPECT_LE(end, Skarrow_AdPlacementTimers_SecondsSinceReached(0, nullptr));
    EXPECT_FLOAT_EQ(Skarrow_AdPlacementTimers_SecondsSinceReached(1, nullptr), -1.0f);

    m_Log.Clear();
    Skarrow_AdPlacementTimers_MarkReached(3, nullptr);
    Skarrow_AdPlacementTimers_MarkReached(-1, nullptr);
    EXPECT_TRUE(m_Log.Contains("AdPlacementTimers: no ad place 3"));
    EXPECT_TRUE(m_Log.Contains("AdPlacementTimers: no ad place -1"));
    EXPECT_FLOAT_EQ(Skarrow_AdPlacementTimers_SecondsSinceReached(3, nullptr), -1.0f);

    Skarrow_AdPlacementTimers_Discard(nullptr);
    Skarrow_GameSession_RaiseRunFinished(31, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_AdPlacementTimers_SecondsSinceReached(2, nullptr), -1.0f) << "no longer following";
}

// The offers cache: its list is made once and empty; Initialize (once) reads the switch and sets up
// the offer-wall provider, which on the iPhone is never available, so no offer is ready; a delivery
// keeps the list and raises Changed, a null one leaves an empty list.
TEST_F(StartupAdServicesTest, TheOffersCacheKeepsItsListAndRaisesChanged)
{
    EXPECT_FALSE(Skarrow_OnlineConfigCache_get_Exists(nullptr));
    Skarrow_OnlineConfigCache_t* cache = Skarrow_OnlineConfigCache_get_Instance(nullptr);
    EXPECT_TRUE(Skarrow_OnlineConfigCache_get_Exists(nullptr));
    OfferList* first = Skarrow_OnlineConfigCache_get_Offers(cache, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OfferListOps::Count(first), 0);
    EXPECT_EQ(Skarrow_OnlineConfigCache_get_Offers(cache, nullptr), first);
    EXPECT_FALSE(Skarrow_OnlineConfigCache_get_IsOfferReady(cache, nullptr));
    Skarrow_OnlineConfigCache_Prepare(cache, true, nullptr);
    EXPECT_EQ(Skarrow_OnlineConfigCache_get_Provider(cache, nullptr), nullptr);
    EXPECT_EQ(Skarrow_OnlineConfigCache_get_Preparations(cache, nullptr), 0) << "no provider before Initialize";

    Skarrow_OnlineConfigCache_Initialize(cache, nullptr);
    Skarrow_OfferWallService_t* provider = Skarrow_OnlineConfigCache_get_Provider(cache, nullptr);
    ASSERT_NE(provider, nullptr);
    Skarrow_OnlineConfigCache_Initialize(cache, nullptr);
    EXPECT_EQ(Skarrow_OnlineConfigCache_get_Provider(cache, nullptr), provider) << "set up once";
    EXPECT_TRUE(Skarrow_OnlineConfigCache_get_IsEnabled(cache, nullptr)) << "on by default";
    EXPECT_FALSE(Skarrow_OnlineConfigCache_get_IsOfferReady(cache, nullptr)) << "the offer framework is Android's";

    Skarrow_OnlineConfigCache_add_Changed(cache, SkarrowTests_AdEventProbe_Plain(Text("changed"), nullptr), nullptr);
    OfferList* delivered = OfferListOps::New(first->object.klass);
    auto* offer = qorv::codegen::New<Skarrow_TapjoyOffer_t>(GameClass("TapjoyOffer"));
    Skarrow_TapjoyOffer_ctor(offer, Text("offer-1"), Text("100"), Text("coins"), Text("1"), Text("d"), Text("u"),
                             Text("t"), Text("i"), Text("game"), nullptr);
    OfferListOps::Add(delivered, offer);
    Skarrow_OnlineConfigCache_OnOffersReceived(cache, delivered, 1, nullptr);
    EXPECT_EQ(Skarrow_OnlineConfigCache_get_Offers(cache, nullptr), delivered);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "changed;");
    Skarrow_OnlineConfigCache_OnOffersReceived(cache, nullptr, 0, nullptr);
    OfferList* emptied = Skarrow_OnlineConfigCache_get_Offers(cache, nullptr);
    ASSERT_NE(emptied, nullptr);
    EXPECT_EQ(OfferListOps::Count(emptied), 0);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "changed;changed;");
}

// The online switch off leaves the cache disabled: no offer is ready and Prepare asks nothing.
TEST_F(StartupAdServicesTest, TheOnlineSwitchTurnsTheOffersCacheOff)
{
    Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text("OfferCacheEnabled"),
                                    Text("false"), nullptr);
    Skarrow_OnlineConfigCache_t* cache = Skarrow_OnlineConfigCache_get_Instance(nullptr);
    Skarrow_OnlineConfigCache_Initialize(cache, nullptr);
    EXPECT_FALSE(Skarrow_OnlineConfigCache_get_IsEnabled(cache, nullptr));
    EXPECT_FALSE(Skarrow_OnlineConfigCache_get_IsOfferReady(cache, nullptr));
    Skarrow_OnlineConfigCache_Prepare(cache, false, nullptr);
    EXPECT_NE(Skarrow_OnlineConfigCache_get_Provider(cache, nullptr), nullptr);
    EXPECT_EQ(Skarrow_OnlineConfigCache_get_Preparations(cache, nullptr), 0) << "a disabled cache asks nothing";
}
} // namespace startupadservices_tests

namespace startupadservices_tests
{
// On Android the offer-wall service is set up by Initialize, so the enabled cache has its offer
// ready, and Prepare asks the provider for offers.
TEST_F(StartupAdServicesTest, OnAndroidTheOffersCacheIsReady)
{
    SetRuntimePlatformForTests(11);
    Skarrow_OnlineConfigCache_t* cache = Skarrow_OnlineConfigCache_get_Instance(nullptr);
    Skarrow_OnlineConfigCache_Initialize(cache, nullptr);
    EXPECT_TRUE(Skarrow_OfferWallService_IsAvailable(Skarrow_OnlineConfigCache_get_Provider(cache, nullptr), nullptr));
    EXPECT_TRUE(Skarrow_OnlineConfigCache_get_IsOfferReady(cache, nullptr));
    Skarrow_OnlineConfigCache_Prepare(cache, false, nullptr);
    EXPECT_EQ(Skarrow_OnlineConfigCache_get_Preparations(cache, nullptr), 1);
    RunFrames(2);
}
} // namespace startupadservices_tests
