// The screen controller's popup request queue (Managed/Skarrow/Screens/Popups/PopupRequests.cpp) in the
// running engine: requests shown one at a time on their kind's request popup, unique kinds, the
// count popup's texts, kinds without a popup, a missing popup and the close that shows the next.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/RequestPopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/StoreRequests.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PlayerProfile.h"
#include "mscorlib/Action.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/VideoAdsManager.h"
#include "Runtime/Math/Vector3f.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include <algorithm>

namespace SkarrowPopupRequestsTests
{
using Request = Skarrow_PopupRequest_t;
using RequestOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_PopupRequest_t, Request*>;

// The helpers build requests, pass them to the controller and read its queue back. A request's
// kind is not its popup's index in m_Popups: kind 0 shows on index 12, 1 on 0, 6 on 3, 7 on 4, 9
// on 5, 10 on 8, 13 on 10, 14 on 11 and 15 on 13, while 2, 4 and 5 share index 1.
class PopupRequests : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        // The controller's Start prepares the request popups: each is active for two frames.
        Step(0.02, 4);
        // The tests compare the active popups with exact strings, so one left over from the
        // preparation would spoil them; a fatal failure here keeps the test body from running.
        ASSERT_EQ(ActivePopups(), "") << "the popups are prepared and inactive again";
    }

    // Gives the bare object; the helpers below then call the constructor overload that fits the
    // request.
    Request* New() const { return qorv::codegen::New<Request>(GameClass("PopupRequest")); }
    Request* Kind(int32_t kind)
    {
        Request* request = New();
        Skarrow_PopupRequest_ctor_Int32(request, kind, nullptr);
        return request;
    }
    Request* TextKind(int32_t kind, const char* text)
    {
        Request* request = New();
        Skarrow_PopupRequest_ctor_Int32_Object(request, kind, reinterpret_cast<QorvObject*>(Text(text)), nullptr);
        return request;
    }
    // The kind is fixed at 0 here, and the argument is the number the count popup puts into words.
    Request* CountKind(int32_t count)
    {
        Request* request = New();
        Skarrow_PopupRequest_ctor_Int32_Int32(request, 0, count, nullptr);
        return request;
    }
    // The kind is fixed at 14, the unique one; the variant picks its text and parts, and there is
    // no payload.
    Request* VariantKind(int32_t variant)
    {
        Request* request = New();
        Skarrow_PopupRequest_ctor_Int32_Int32_Object(request, 14, variant, nullptr, nullptr);
        return request;
    }
    void Enqueue(Request* request) { Skarrow_ScreenController_EnqueuePopupRequest(m_Controller, request, nullptr); }
    // Takes the next waiting request and shows it. The result is false when the queue is empty,
    // and the hold on the queue is then released as well.
    bool Continue() { return Skarrow_ScreenController_ContinueRequests(m_Controller, nullptr); }
    // Tells whether the queue is held, which is not the same as a popup being visible: a kind
    // without a popup holds it too.
    bool Showing() const { return Skarrow_ScreenController_get_IsRequestPopupShowing(m_Controller, nullptr); }
    // The waiting requests' kinds, front first, as "14,1".
    std::string Waiting() const
    {
        std::string out;
        auto* queue = Skarrow_ScreenController_get_Requests(m_Controller, nullptr);
        // Reads the queue without taking anything off; an empty queue gives "".
        for (int32_t i = 0; i < RequestOps::Count(queue); ++i)
            out += (i ? "," : "") + std::to_string(RequestOps::Get(queue, i)->Kind);
        return out;
    }
};

TEST_F(PopupRequests, ConstructorsStartBothTextsEmptyAndFillTheirFields)
{
    Request* plain = Kind(3);
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(plain->Text)), "");
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(plain->Text2)), "");
    Request* badge = New();
    Skarrow_PopupRequest_ctor_Int32_Object_Int32(badge, 13, reinterpret_cast<QorvObject*>(Text("Rider")), 2, nullptr);
    // Where the number lands depends on the overload: IntA for a payload followed by a number,
    // IntC for a number followed by a string. WithIntD below fills IntD and leaves IntC at 0.
    EXPECT_EQ(badge->IntA, 2);
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(badge->Text2)), "");
    Request* word = New();
    Skarrow_PopupRequest_ctor_Int32_Int32_String(word, 15, 4, Text("WORD"), nullptr);
    EXPECT_EQ(word->IntC, 4);
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(word->Text2)), "WORD");
    EXPECT_EQ(Utf8(reinterpret_cast<QorvString*>(word->Text)), "");
    Request* reward = Skarrow_PopupRequest_WithIntD(4, 1, nullptr);
    EXPECT_EQ(reward->Kind, 4);
    EXPECT_EQ(reward->IntD, 1);
    EXPECT_EQ(reward->IntC, 0);
}

// While a request popup shows, a second kind-14 request is dropped; once the first is taken, a new
// one is accepted again.
TEST_F(PopupRequests, AUniqueKindWaitsAtMostOnce)
{
    // This request occupies the queue. Without it the first kind-14 request would be shown at once
    // and never wait, so the second would have nothing to collide with.
    Enqueue(TextKind(1, "first"));
    ASSERT_TRUE(Showing());
    // The string lists indices into m_Popups, not a number of popups: "0" is the first popup, and
    // "" means none is active.
    EXPECT_EQ(ActivePopups(), "0");
    Enqueue(VariantKind(1));
    Enqueue(VariantKind(2));
    EXPECT_EQ(Waiting(), "14") << "the second kind-14 request is dropped";
    EXPECT_TRUE(Skarrow_ScreenController_IsRequestKindPending(m_Controller, 14, nullptr));
    EXPECT_FALSE(Skarrow_ScreenController_IsRequestKindPending(m_Controller, 1, nullptr)) << "kind 1 is not unique";

    // Takes the surviving kind-14 request off the queue. Its label below proves that the earlier
    // one, variant 1, was kept and variant 2 dropped.
    EXPECT_TRUE(Continue());
    EXPECT_EQ(Waiting(), "");
    EXPECT_TRUE(Active(m_Popups[11])) << "kind 14 shows on the twelfth popup";
    EXPECT_EQ(LabelText(m_Popups[11]->mainLabel), "Logged in") << "variant 1's text (id 1172)";
    EXPECT_TRUE(m_Popups[11]->showing) << "opened";
    // Kind 14 is still on screen at this point, so uniqueness is judged by the waiting requests
    // and not by the one being shown.
    Enqueue(VariantKind(0));
    EXPECT_EQ(Waiting(), "14") << "accepted again once the first was taken";
}

TEST_F(PopupRequests, TwoTextRequestsShowOneAfterTheOther)
{
    Enqueue(TextKind(1, "Collect 10 coins"));
    Enqueue(TextKind(1, "Jump 3 times"));
    // No Continue was needed for the first text: with nothing showing, Enqueue shows the request
    // itself. The second then reuses the same popup.
    EXPECT_EQ(LabelText(m_Popups[0]->mainLabel), "Collect 10 coins");
    EXPECT_EQ(Waiting(), "1");
    EXPECT_TRUE(Continue());
    EXPECT_EQ(LabelText(m_Popups[0]->mainLabel), "Jump 3 times");
    EXPECT_EQ(Waiting(), "");
    // The queue is empty, so this call returns false and ends the hold; a later Enqueue would show
    // its request directly.
    EXPECT_FALSE(Continue()) << "nothing left";
    EXPECT_FALSE(Showing());
}

TEST_F(PopupRequests, EnqueueingWhileAPopupShowsOnlyAppends)
{
    Enqueue(TextKind(6, "shown"));
    ASSERT_EQ(ActivePopups(), "3");
    // The kinds are in neither rising nor falling order, so "3,8,1" proves that the queue keeps
    // the order of arrival.
    for (int32_t kind : {3, 8, 1})
        Enqueue(Kind(kind));
    EXPECT_EQ(Waiting(), "3,8,1");
    EXPECT_EQ(ActivePopups(), "3") << "no other popup opened";
    // Level requests are those of kind 2: the waiting 3, 8 and 1 count as none, and the two added
    // next count as two.
    EXPECT_EQ(Skarrow_ScreenController_CountLevelRequests(m_Controller, nullptr), 0);
    Enqueue(Kind(2));
    Enqueue(Kind(2));
    EXPECT_EQ(Skarrow_ScreenController_CountLevelRequests(m_Controller, nullptr), 2) << "kind 2 is not unique";
    // The filtered list has two entries although five requests wait, so it is not the queue
    // itself.
    EXPECT_EQ(RequestOps::Count(Skarrow_ScreenController_get_FilteredRequests(m_Controller, nullptr)), 2);
}

TEST_F(PopupRequests, TheCountPopupNamesNoneOneOrMany)
{
    struct Case
    {
        int32_t count;
        const char* text;
    };
    // One takes the singular, and a negative count reads like zero.
    const Case cases[] = {{0, "No missions completed"}, {1, "1 mission completed"}, {5, "5 missions completed"},
                          {-2, "No missions completed"}};
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.count);
        // The same popup serves all four cases and its counter keeps growing, so the check
        // compares with the value before this request.
        const int32_t refreshes = m_Popups[12]->refreshCount;
        Enqueue(CountKind(each.count));
        EXPECT_EQ(LabelText(m_Popups[12]->mainLabel), each.text);
        EXPECT_EQ(m_Popups[12]->refreshCount, refreshes + 1) << "then the popup's own refresh";
        // Nothing waits here, so the call just frees the queue; without it the next case's request
        // would be queued instead of shown. Its false result is expected and therefore not
        // checked.
        Continue();
    }
}

TEST_F(PopupRequests, AKindWithoutAPopupIsRemovedAndTheQueueWaitsForContinue)
{
    Enqueue(Kind(17));
    // Unlike the missing popup in the next test, a kind that has no popup at all keeps the hold,
    // and no popup will close to end it. It takes a Continue to move the queue on, as the waiting
    // "after" shows.
    EXPECT_TRUE(Showing()) << "the queue waits as if a popup showed";
    EXPECT_EQ(Waiting(), "") << "the request was taken off";
    EXPECT_EQ(ActivePopups(), "");
    Enqueue(TextKind(1, "after"));
    EXPECT_EQ(Waiting(), "1");
    EXPECT_TRUE(Continue());
    EXPECT_EQ(LabelText(m_Popups[0]->mainLabel), "after");
}

// A request whose popup reference is missing is logged and dropped, and the next one shows instead
// of the queue being left stuck behind a request already taken off it.
TEST_F(PopupRequests, AMissingPopupIsLoggedAndTheNextRequestShows)
{
    // Kind 6 is shown through this reference, so clearing it leaves the kind known but its popup
    // gone.
    m_Controller->requestPopup3 = nullptr;
    Enqueue(TextKind(6, "lost"));
    EXPECT_FALSE(Showing()) << "nothing holds the queue";
    EXPECT_TRUE(m_Log.Contains("no request popup for kind 6")) << "logged";
    Enqueue(TextKind(1, "next"));
    EXPECT_EQ(LabelText(m_Popups[0]->mainLabel), "next");

    // The hold is set by hand so that both requests wait. Otherwise the first would be dropped
    // inside its own Enqueue, and Continue would never meet a missing popup with another request
    // behind it.
    m_Controller->requestPopupShowing = true;
    Enqueue(TextKind(6, "lost again"));
    Enqueue(TextKind(7, "shown"));
    // One call takes two requests off: kind 6 is dropped, then kind 7 is shown on index 4. It
    // still returns true, because something was shown in the end.
    EXPECT_TRUE(Continue()) << "the missing one is skipped and the next taken";
    EXPECT_EQ(LabelText(m_Popups[4]->mainLabel), "shown");
    EXPECT_EQ(Waiting(), "");
}

// The popup slides in, stays 3 s and is closed 1 s after it slid out (real time): its close lets
// the next request show.
TEST_F(PopupRequests, AClosedPopupShowsTheNextRequest)
{
    Enqueue(TextKind(1, "one"));
    Enqueue(TextKind(7, "two"));
    EXPECT_EQ(ActivePopups(), "0");
    // 30 frames of 0.1 s make 3.0 s, the end of the stay but before the close.
    Step(0.1, 30);
    EXPECT_EQ(ActivePopups(), "0") << "still shown after 3 s";
    // Now 4.5 s have passed, beyond the close at about 4 s. The test never calls Continue: the
    // closing popup itself moves the queue on.
    Step(0.1, 15);
    EXPECT_EQ(ActivePopups(), "4") << "closed after 4 s, the next one shown";
    EXPECT_EQ(LabelText(m_Popups[4]->mainLabel), "two");
    // The second popup opened at about 4 s, so by 9 s it has had its own 4 s and is closed. With
    // nothing waiting, its close also ends the hold.
    Step(0.1, 45);
    EXPECT_EQ(ActivePopups(), "");
    EXPECT_FALSE(Showing());
}

TEST_F(PopupRequests, ShowStepsOfTheFixedAndVariantKinds)
{
    // With the hold set by hand, Enqueue just appends and the showing happens in Continue, whose
    // result can then be checked for every request.
    m_Controller->requestPopupShowing = true;
    GameObject* partA = Make("PartA", m_Root);
    GameObject* partB = Make("PartB", m_Root);
    m_Popups[11]->partA = Managed<VexelEngine_GameObject_t>(partA);
    m_Popups[11]->partB = Managed<VexelEngine_GameObject_t>(partB);
    struct Case
    {
        int32_t variant;
        bool a;
        bool b;
    };
    // Variant 0 turns on partB, variants 1 and 2 partA. Each request is taken before the next is
    // queued, so the unique kind 14 is not dropped as a duplicate.
    for (const Case& each : {Case{0, false, true}, Case{1, true, false}, Case{2, true, false}})
    {
        SCOPED_TRACE(each.variant);
        Enqueue(VariantKind(each.variant));
        EXPECT_TRUE(Continue());
        EXPECT_EQ(partA->IsActive(), each.a);
        EXPECT_EQ(partB->IsActive(), each.b);
    }
    Request* numbered = New();
    // A boxed number instead of a string, so the label can read "42" only if the payload was
    // converted to text.
    Skarrow_PopupRequest_ctor_Int32_Object(
        numbered, 9, reinterpret_cast<QorvObject*>(qorv::codegen::Box(qorv_defaults.int32Class, int32_t(42))), nullptr);
    Enqueue(numbered);
    EXPECT_TRUE(Continue());
    EXPECT_EQ(LabelText(m_Popups[5]->mainLabel), "42") << "kind 9 shows the payload's ToString()";
    Request* word = New();
    Skarrow_PopupRequest_ctor_Int32_Int32_String(word, 15, 3, Text("RUN"), nullptr);
    Enqueue(word);
    EXPECT_TRUE(Continue());
    // The number of the request goes to filledValue and its string to the label. A refresh count
    // of exactly 1 also shows that preparing the popup at start did not count as a refresh.
    EXPECT_EQ(m_Popups[13]->filledValue, 3);
    EXPECT_EQ(LabelText(m_Popups[13]->mainLabel), "RUN");
    EXPECT_EQ(m_Popups[13]->refreshCount, 1);
}
// The controller follows the mission manager and the profile that exist: a completed mission's text,
// a completed set and the profile's next set become requests of kinds 1, 2 and 3 (the first set, 0,
// which a new profile is given, follows no completed set and is not announced); once destroyed it
// follows them no more.
TEST_F(PopupRequests, MissionEventsBecomeRequestsWhileTheControllerLives)
{
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(missions, nullptr);
    // Makes the controller add its handlers to the mission manager and the profile. The two checks
    // that follow are fatal because the handlers are invoked directly further down.
    Skarrow_ScreenController_FollowRequestSources(m_Controller, true, nullptr);
    ASSERT_NE(missions->missionCompleted, nullptr);
    ASSERT_NE(missions->setCompleted, nullptr);
    // Holds the queue, so that what the events add stays waiting and can be read as a list of
    // kinds.
    m_Controller->requestPopupShowing = true;
    // key7 is the set number the handler looks at: with 0 the change event adds nothing, with 1
    // below it adds a request of kind 3.
    profile->key7 = 0;
    System_Action_Invoke(profile->MissionSetChanged, nullptr);
    EXPECT_EQ(Waiting(), "") << "the first mission set";
    profile->key7 = 1;
    Skarrow_MissionManager_MessageHandler_Invoke(missions->missionCompleted, Text("Collect 500 coins"), nullptr);
    Skarrow_MissionManager_SetCompletedHandler_Invoke(missions->setCompleted, nullptr);
    // The three events were raised in the order mission, set, next set, which gives "1,2,3"; the
    // event of the earlier set 0 left no trace.
    System_Action_Invoke(profile->MissionSetChanged, nullptr);
    EXPECT_EQ(Waiting(), "1,2,3");
    EXPECT_TRUE(Continue());
    EXPECT_EQ(LabelText(m_Popups[0]->mainLabel), "Collect 500 coins");

    // Following a second time must not add the handler again; if it did, the single message below
    // would queue two requests and the list would read "2,3,1,1".
    Skarrow_ScreenController_FollowRequestSources(m_Controller, true, nullptr);
    Skarrow_MissionManager_MessageHandler_Invoke(missions->missionCompleted, Text("twice?"), nullptr);
    EXPECT_EQ(Waiting(), "2,3,1") << "followed once";
    // Destroying the root destroys the controller with it. The pointer is cleared right after,
    // since it would otherwise refer to a destroyed object.
    DestroyObjectImmediate(m_Root);
    m_Controller = nullptr;
    // A null event means that the controller's handler was the last one on it and was removed as
    // the controller was destroyed.
    EXPECT_EQ(missions->missionCompleted, nullptr) << "no longer followed";
    EXPECT_EQ(missions->setCompleted, nullptr);
}

// The store's requests reach the controller through the store's event: an unlock notice and a
// message become requests of kinds 6 and 7, a popup by name comes to the front, a popup request
// without a name is logged, and the end of a purchase flow is not the controller's.
TEST_F(PopupRequests, TheStoresRequestsBecomePopupsAndPopupRequests)
{
    ASSERT_TRUE(Skarrow_StoreRequests_get_IsAttached(nullptr)) << "the controller listens from its Awake";
    // The first argument is the store's own code. For 6 and 7 it equals the kind of the resulting
    // request, but 3 and 8 mean something else here than the kinds of the same number. Nothing is
    // showing yet, so this one appears at once.
    Skarrow_StoreRequests_Request(6, Text("Double coins"), nullptr);
    EXPECT_EQ(LabelText(m_Popups[3]->mainLabel), "Double coins");
    Skarrow_StoreRequests_Request(7, Text("Purchases restored"), nullptr);
    // The end of a purchase flow: it adds no request, so just the 7 is waiting afterwards.
    Skarrow_StoreRequests_Request(8, nullptr, nullptr);
    EXPECT_EQ(Waiting(), "7");
    EXPECT_TRUE(Continue());
    EXPECT_EQ(LabelText(m_Popups[4]->mainLabel), "Purchases restored");
    // A popup opened by name does not go through the request queue; it becomes the controller's
    // current popup directly, even while a request popup is showing.
    Skarrow_StoreRequests_Request(3, Text("PopupA"), nullptr);
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), "PopupA");
    Skarrow_StoreRequests_Request(3, nullptr, nullptr);
    EXPECT_TRUE(m_Log.Contains("names no popup"));
    DestroyObjectImmediate(m_Root);
    m_Controller = nullptr;
    EXPECT_FALSE(Skarrow_StoreRequests_get_IsAttached(nullptr)) << "no longer followed";
}

// The level popup's three variants lay out its parts by the table of each.
TEST_F(PopupRequests, TheLevelPopupsVariantsLayOutTheirParts)
{
    // Kinds 2, 4 and 5 all show on this popup, so the parts built here serve every row of the
    // table and keep their state from one row to the next.
    Popup* popup = m_Popups[1];
    GameObject* root = GameObjectOf(reinterpret_cast<QorvObject*>(popup));
    auto part = [&](const char* name)
    {
        GameObject* go = Make(name, root);
        return Managed<VexelEngine_GameObject_t>(go);
    };
    popup->levelLabel = AddScript<Skarrow_UILabel_t>(Make("Level", root), GameClass("UILabel"));
    popup->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", root), GameClass("UILabel"));
    popup->background = reinterpret_cast<Skarrow_UIWidget_t*>(
        AddScript<Skarrow_UILabel_t>(Make("Background", root), GameClass("UILabel")));
    popup->levelFrame = part("Frame");
    popup->rewardIconA = part("RewardA");
    popup->rewardIconB = part("RewardB");
    popup->titleIcon = part("TitleIcon");
    popup->container = part("Container");
    popup->partA = part("ExtraA");
    // Gives a position as "x,y,z" in whole numbers. The conversion cuts the fraction off towards
    // zero, so -61.9 would read as -61.
    auto at = [](VexelEngine_GameObject_t* object)
    {
        const Vector3f p = VexelEngine_Transform_get_localPosition(VexelEngine_GameObject_get_transform_Wrapper(object, nullptr),
                                                                   nullptr);
        return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," + std::to_string(int(p.z));
    };
    // The popup hides its parts in two ways: icons and frame by deactivating the object, the level
    // label by disabling the component. This reads the first, the next one the second.
    auto on = [](VexelEngine_GameObject_t* object) { return VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr); };
    auto enabled = [](Skarrow_UILabel_t* label)
    { return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label), nullptr); };
    // One row holds a request, the target level set before it, and the layout expected after it.
    // iconAt applies to whichever reward icon should be on and is empty when neither is.
    struct Case
    {
        const char* what;
        Request* request;
        int32_t target;
        bool levelShown;
        bool iconA;
        int32_t iconB; // 0 off, 1 on, 2 left as it was (the level variant has one reward icon)
        const char* iconAt;
        const char* title;
        int32_t width;
        const char* containerAt;
        bool rewardMode;
    };
    // The first two rows differ just in the target level: 1000 shows the level and its frame, -5
    // shows reward icon A instead. For kind 4, IntD picks the icon: 1 for A, 2 for B. The
    // container sits half the background's width to the left, for example 220 wide and x at -110.
    const Case cases[] = {
        {"a level at the next set", Kind(2), 1000, true, false, 2, "", "Level up!", 200, "-100,0,0", false},
        {"a level below it", Kind(2), -5, false, true, 2, "-61,-31,0", "Level up!", 200, "-100,0,0", false},
        {"the first reward", Skarrow_PopupRequest_WithIntD(4, 1, nullptr), 0, false, true, 0, "-71,-31,0",
         "Reward!", 220, "-110,0,0", false},
        {"the second reward", Skarrow_PopupRequest_WithIntD(4, 2, nullptr), 0, false, false, 1, "-71,-31,0",
         "Reward!", 220, "-110,0,0", false},
        {"the third variant", Kind(5), 0, false, false, 0, "", "Reward!", 240, "-120,0,0", true},
    };
    m_Controller->requestPopupShowing = true;
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        // Both levels are set before the request is shown, because the show step chooses the
        // layout from them; -1 replaces what the row before left behind.
        popup->targetLevel = each.target;
        popup->shownLevel = -1;
        Enqueue(each.request);
        ASSERT_TRUE(Continue());
        EXPECT_EQ(enabled(popup->levelLabel), each.levelShown);
        EXPECT_EQ(on(popup->levelFrame), each.levelShown);
        EXPECT_EQ(on(popup->rewardIconA), each.iconA);
        // The level variant does not touch icon B, so its state says nothing about those rows and
        // is not compared.
        if (each.iconB != 2)
        {
            EXPECT_EQ(on(popup->rewardIconB), each.iconB == 1);
        }
        if (each.iconA)
        {
            EXPECT_EQ(at(popup->rewardIconA), each.iconAt);
        }
        if (each.iconB == 1)
        {
            EXPECT_EQ(at(popup->rewardIconB), each.iconAt);
        }
        EXPECT_EQ(LabelText(popup->titleLabel), each.title);
        EXPECT_EQ(Skarrow_UIWidget_get_width(popup->background, nullptr), each.width);
        EXPECT_EQ(at(popup->container), each.containerAt);
        EXPECT_EQ(popup->rewardMode, each.rewardMode);
        EXPECT_FALSE(on(popup->partA));
        if (each.levelShown)
        {
            // The number is read back from the popup, so this checks that the label agrees with
            // the field and does not fix a particular level.
            EXPECT_EQ(LabelText(popup->levelLabel), "Level " + std::to_string(popup->shownLevel));
        }
        // Both icons are turned on again so that the next row has to turn off what it does not
        // want. Otherwise the last row could find icon A already off from the row before and pass
        // without any work.
        VexelEngine_GameObject_SetActive_Wrapper(popup->rewardIconA, true, nullptr);
        VexelEngine_GameObject_SetActive_Wrapper(popup->rewardIconB, true, nullptr);
    }
}

// The badge popup fits its icon and background to the wider of its two labels.
TEST_F(PopupRequests, TheBadgePopupFitsTheWiderLabel)
{
    Popup* popup = m_Popups[10];
    GameObject* root = GameObjectOf(reinterpret_cast<QorvObject*>(popup));
    popup->background = reinterpret_cast<Skarrow_UIWidget_t*>(
        AddScript<Skarrow_UILabel_t>(Make("Background", root), GameClass("UILabel")));
    popup->iconSprite = AddScript<Skarrow_UISprite_t>(Make("Icon", root), GameClass("UISprite"));
    // The inset is taken off the label width for both icon and background, the padding is added to
    // the background alone, and the base position is added to the icon's place.
    popup->badgeInset = 10.0f;
    popup->badgePadding = 30.0f;
    popup->badgeHeight = 40.5f;
    popup->iconBasePosition = Vector3f(5.0f, 6.0f, 7.0f);
    // The first label is made the wider one; if the popup measured the second, the results would
    // follow from 80 instead.
    Skarrow_UIWidget_set_width(reinterpret_cast<Skarrow_UIWidget_t*>(popup->mainLabel), 120, nullptr);
    Skarrow_UIWidget_set_width(reinterpret_cast<Skarrow_UIWidget_t*>(popup->secondLabel), 80, nullptr);
    Request* badge = New();
    Skarrow_PopupRequest_ctor_Int32_Object_Int32(badge, 13, reinterpret_cast<QorvObject*>(Text("Rider")), 3, nullptr);
    Enqueue(badge);
    EXPECT_EQ(LabelText(popup->mainLabel), "Rider");
    // The wider label as the name left it (a label may fit its width to its text).
    const int32_t w =
        std::max(Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(popup->mainLabel), nullptr), 80);
    // With a width of 120 the icon's x is (120 - 10) * -0.5 + 5 = -50, while y and z stay at the
    // base position's 6 and 7.
    const Vector3f icon = VexelEngine_Transform_get_localPosition(SkarrowUI::TransformOf(popup->iconSprite), nullptr);
    EXPECT_FLOAT_EQ(icon.x, (float(w) - 10.0f) * -0.5f + 5.0f);
    EXPECT_FLOAT_EQ(icon.y, 6.0f);
    EXPECT_FLOAT_EQ(icon.z, 7.0f);
    // For the same 120 the background becomes 120 - 10 + 30 = 140 wide.
    EXPECT_EQ(Skarrow_UIWidget_get_width(popup->background, nullptr), w - 10 + 30);
    EXPECT_EQ(Skarrow_UIWidget_get_height(popup->background, nullptr), 40) << "40.5 rounds to the even 40";
    // The sprite follows from the number in the request: 3 selects this one.
    EXPECT_EQ(Utf8(Skarrow_UISprite_get_spriteName(popup->iconSprite, nullptr)), "BadgeGold");
}
} // namespace SkarrowPopupRequestsTests

namespace SkarrowPopupRequestsTests
{
// The video reward popup (kind 10, on the ninth popup) refreshes and shows the keys of one rewarded
// view in its main label, read from the online settings at each show (2 without a setting); it is
// neither activated nor opened.
TEST_F(PopupRequests, TheVideoRewardPopupShowsTheCurrentRewardAmount)
{
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    // The settings are a shared instance, so a reward amount left in them would hide the default
    // of 2.
    Skarrow_OnlineSettings_Clear(settings, nullptr);
    m_Controller->requestPopupShowing = true;
    Enqueue(Kind(10));
    EXPECT_TRUE(Continue());
    EXPECT_EQ(LabelText(m_Popups[8]->mainLabel), "2") << "the default amount";
    EXPECT_EQ(m_Popups[8]->refreshCount, 1);
    EXPECT_FALSE(Active(m_Popups[8])) << "kind 10 does not activate its popup";
    EXPECT_FALSE(m_Popups[8]->showing) << "nor open it";

    // The setting is stored as text and read as a number; the manager's RewardAmount below is the
    // integer 7.
    Skarrow_OnlineSettings_SetValue(settings, Text("VideoAdsRewardAmount"), Text("7"), nullptr);
    // The same popup is shown a second time without being rebuilt, so the new label proves that
    // the amount is read at the show and not kept from the first one.
    Enqueue(Kind(10));
    EXPECT_TRUE(Continue());
    EXPECT_EQ(LabelText(m_Popups[8]->mainLabel), "7") << "the amount the settings give now";
    EXPECT_EQ(m_Popups[8]->refreshCount, 2);
    EXPECT_EQ(Skarrow_VideoAdsManager_get_Instance(nullptr)->RewardAmount, 7);
    // Removes the 7 again, as the shared settings outlive this test's scene objects.
    Skarrow_OnlineSettings_Clear(settings, nullptr);
}
} // namespace SkarrowPopupRequestsTests
