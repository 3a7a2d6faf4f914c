// The earn screen (Managed/Skarrow/Screens/Store/EarnScreen.decl) under a screen controller, built in
// code with a table of earn entries and the offer wall over the offer framework with a probe
// provider: the rows and their order by the entries, the social state, the age gate and the
// offers; offers that are not final and the rebuild a second later; the layout that switches
// scrolling off when the rows fit; the class-wide rebuild after a social log-in and the resume.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/Tests/Screens/EarnEntryFixtures.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/EarnEntries.h"
#include "Skarrow/EarnEntry.h"
#include "Skarrow/EarnEntryRow.h"
#include "Skarrow/EarnScreen.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OfferHeaderView.h"
#include "Skarrow/OfferManager.h"
#include "Skarrow/OfferRowView.h"
#include "Skarrow/OfferWallManager.h"
#include "Skarrow/OfferWallService.h"
#include "Skarrow/OnlineSettings.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialLoginNotifier.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/TapjoyOffer.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "SkarrowTests/ProbeOfferProvider.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"

namespace EarnScreenTesting
{
using Screen = Skarrow_EarnScreen_t;
using OfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OfferListOps = qorv::corlib::ListOps<OfferList, Skarrow_TapjoyOffer_t*>;

// Each test fills the entry table, opens the wall if it needs one, builds a screen with
// MakeScreen, calls Show and then reads the result as one string from Rows. The entries, the wall,
// the log-in state, the settings and the platform are class-wide and would carry over to the next
// test, so SetUp and TearDown both reset them. Tests change an input and call Rebuild on the same
// screen instead of making another.
class EarnScreenTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "EarnScreen",
            "The earn screen's tests.\n[236] Ways to earn\n[501] Video\n[502] Watch for {0}\n[503] Friends\n"
            "[504] Play with friends\n[505] Connect\n[506] Connect for {0}\n[507] Task\n[508] Do it for {0}\n"
            "[509] Tap it for {0}\n");
        // The platform decides on rows: with 11 the list can have the kind 8 row and the wall,
        // with 2 it has neither. Tests that need another platform set it themselves, some of them
        // before the screen is built.
        SetRuntimePlatformForTests(11);
        Skarrow_EarnEntries_Reset(nullptr);
        Skarrow_EarnScreen_ResetSocialLogin(nullptr);
        Skarrow_OfferWallManager_Discard(nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        SetAgeGate(false);
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        // The flags must be read before the next line changes one of them, or TearDown would
        // restore the changed value. Unclaimed coins are the starting point because a claimed
        // reward takes the kind 9 row out of the list.
        m_Claims = SkarrowSignInGrants::Read();
        SetCoinsClaimed(false);
        // The shared currency bar the screen's set-up adds.
        GameObject* bar = Make("CurrencyBar");
        AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
        GetResourceManager().AddResource("ui/shared/currencybar", PPtr<Object>(bar));
        Step(0.02, 4);
        Switch(SkarrowScreenTexts::kMainScreenName);
        Step(0.02);
    }
    void TearDown() override
    {
        // The flags go back first, while the profile and its files scope are still in place; that
        // scope is released last, after the scene.
        SkarrowSignInGrants::Restore(m_Claims);
        Skarrow_EarnEntries_Reset(nullptr);
        Skarrow_EarnScreen_ResetSocialLogin(nullptr);
        Skarrow_OfferWallManager_Discard(nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        Skarrow_SocialLoginNotifier_Discard(nullptr);
        // The log-in test turns this switch on and leaves it on, so it's turned off here for the
        // tests that follow.
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        Skarrow_SocialManager_Discard(nullptr);
        SetAgeGate(false);
        SetRuntimePlatformForTests(-1);
        m_Texts.reset();
        ControllerScene::TearDown();
        m_ProfileFiles.reset();
    }
    // The grant flag of the sign-in coins, the one the earn screen reads.
    static void SetCoinsClaimed(bool claimed)
    {
        Skarrow_PlayerProfile_set_SignInCoinsGranted(SkarrowSignInGrants::Profile(), claimed, nullptr);
    }
    static void SetAgeGate(bool restricted) { SkarrowEarnFixtures::SetAgeGate(&GameClass, restricted); }
    static void SetEntries(std::initializer_list<int32_t> kinds) { SkarrowEarnFixtures::SetEntries(&GameClass, kinds); }
    // The offer wall set up, its framework driven by a probe provider.
    void OpenWall()
    {
        // A failed ASSERT in this helper ends the helper and not the test that called it, so the
        // test goes on and reports its own mismatches too.
        Skarrow_OfferWallManager_Initialise(Skarrow_OfferWallManager_get_Instance(nullptr), nullptr);
        Skarrow_OfferWallService_t* service = Skarrow_OfferWallManager_get_Service(nullptr);
        ASSERT_NE(service, nullptr);
        auto* probe = qorv::codegen::New<SkarrowTests_ProbeOfferProvider_t>(TestClass("ProbeOfferProvider"));
        SkarrowTests_ProbeOfferProvider_ctor(probe, Text("probe"), 77, nullptr);
        // From here on the framework's requests go to the probe, which records them as text such
        // as "probe:RequestOffers(false);" for the tests to compare.
        Skarrow_OfferManager_SetProvider(Skarrow_OfferWallService_get_Manager(service, nullptr), &probe->object, nullptr);
        ASSERT_TRUE(Skarrow_EarnScreen_IsWallAvailable(nullptr));
        // Clearing comes last, so the record a test reads holds just the calls made after the wall
        // was opened.
        SkarrowTestRecord::Calls().clear();
    }
    static Skarrow_TapjoyOffer_t* Offer(const char* id)
    {
        // The id goes in as the first text, which Rows reads back through TextA; the remaining
        // texts are fillers that no test here looks at.
        auto* offer = qorv::codegen::New<Skarrow_TapjoyOffer_t>(GameClass("TapjoyOffer"));
        Skarrow_TapjoyOffer_ctor(offer, Text(id), Text("100"), Text("coins"), Text("1"), Text("d"), Text("u"), Text("t"),
                                 Text("i"), Text("game"), nullptr);
        return offer;
    }
    static OfferList* Offers(std::initializer_list<const char*> ids)
    {
        // A manager made for this call supplies a list of the right managed type, so adding offers
        // here doesn't alter the list of the shared wall manager. With no ids the result is an
        // empty list and not null.
        auto* fresh = qorv::codegen::New<Skarrow_OfferWallManager_t>(GameClass("OfferWallManager"));
        OfferList* list = Skarrow_OfferWallManager_get_Offers(fresh, nullptr);
        for (const char* id : ids)
            OfferListOps::Add(list, Offer(id));
        return list;
    }
    GameObject* RowPrefab(const char* name, GameObject* prefabs, bool entry)
    {
        GameObject* go = Make(name, prefabs);
        AddScript<Skarrow_UIWidget_t>(go, GameClass("UIWidget"));
        // Rows tells the rows apart by their component, so only the entry prefabs get the entry
        // script here. The caller adds the offer script to the offer row, and the title row must
        // have neither, since Rows calls whatever is left "title".
        if (entry)
        {
            auto* row = AddScript<Skarrow_EarnEntryRow_t>(go, GameClass("EarnEntryRow"));
            row->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", go), GameClass("UILabel"));
            row->descriptionLabel = AddScript<Skarrow_UILabel_t>(Make("Description", go), GameClass("UILabel"));
            // Any behaviour will do for this field; a widget on its own child lets the tests read
            // its enabled flag without touching the row's other widgets.
            row->extraBehaviour = reinterpret_cast<VexelEngine_Behaviour_t*>(
                AddScript<Skarrow_UIWidget_t>(Make("Extra", go), GameClass("UIWidget")));
        }
        return go;
    }
    // The screen with its prefabs, a panel of the clip height around the container; set up.
    Screen* MakeScreen(float clipHeight)
    {
        GameObject* prefabs = Make("Prefabs", m_Root);
        prefabs->SetActive(false);
        GameObject* go = Make("EarnScreen", m_Root);
        // The fields are wired while the object is inactive; activation and then Setup follow once
        // the screen is complete.
        go->SetActive(false);
        auto* screen = AddScript<Screen>(go, GameClass("EarnScreen"));
        screen->videoRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("VideoRow", prefabs, true));
        screen->entryRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("EntryRow", prefabs, true));
        screen->socialRowPrefab = Managed<VexelEngine_GameObject_t>(RowPrefab("SocialRow", prefabs, true));
        GameObject* offerRow = RowPrefab("OfferRow", prefabs, false);
        AddScript<Skarrow_OfferRowView_t>(offerRow, GameClass("OfferRowView"));
        screen->offerRowPrefab = Managed<VexelEngine_GameObject_t>(offerRow);
        GameObject* title = RowPrefab("TitleRow", prefabs, false);
        auto* header = AddScript<Skarrow_OfferHeaderView_t>(title, GameClass("OfferHeaderView"));
        header->label = AddScript<Skarrow_UILabel_t>(Make("Label", title), GameClass("UILabel"));
        header->secondElement = Managed<VexelEngine_Transform_t>(Make("Marker", title)->GetTransform());
        screen->titleRowPrefab = Managed<VexelEngine_GameObject_t>(title);
        GameObject* view = Make("View", go);
        m_Panel = AddScript<Skarrow_UIPanel_t>(view, GameClass("UIPanel"));
        // The fourth number is the height that the layout compares with the rows: at 300 a lone
        // title fits, at 100 the longer lists of the offer tests scroll.
        Skarrow_UIPanel_set_baseClipRegion(m_Panel, Vector4f(0, 0, 300, clipHeight), nullptr);
        screen->scrollView = AddScript<Skarrow_UIScrollView_t>(view, GameClass("UIScrollView"));
        screen->container = AddScript<Skarrow_UITable_t>(Make("Container", view), GameClass("UITable"));
        m_Indicator = Make("ScrollIndicator", go);
        screen->scrollIndicator = Managed<VexelEngine_GameObject_t>(m_Indicator);
        // The notice isn't turned off here, so a test that finds it inactive has seen the screen
        // do it.
        m_Empty = Make("EmptyNotice", go);
        screen->emptyNotice = Managed<VexelEngine_GameObject_t>(m_Empty);
        go->SetActive(true);
        qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Setup_Slot);
        return screen;
    }
    // Calling through the slot runs the earn screen's own override, as a controller would.
    static void Show(Screen* screen) { qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot); }
    // The rows under the list root in order, each checked at its step: "title", the entry's kind, or
    // "wall<mode>" / "offer:<id>" for the offer wall's rows.
    static std::string Rows(Screen* screen)
    {
        std::string out;
        // A missing list becomes a readable mismatch in the caller's comparison instead of a call
        // on a dead object.
        if (!SkarrowUI::Alive(screen->listRoot))
            return "no list";
        VexelEngine_Transform_t* root = VexelEngine_GameObject_get_transform_Wrapper(screen->listRoot, nullptr);
        const int32_t count = VexelEngine_Transform_get_childCount_Wrapper(root, nullptr);
        for (int32_t i = 0; i < count; ++i)
        {
            VexelEngine_Transform_t* row = VexelEngine_Transform_GetChild_Wrapper(root, i, nullptr);
            // Row 0 sits at 15, row 1 at -52, row 2 at -119. A failure here is reported with the
            // row's index and the walk goes on.
            EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(row, nullptr).y, 15.0f - 67.0f * i) << i;
            // Names are numbered by place, so a row left over from an earlier rebuild would break
            // the sequence even if its kind looked right.
            EXPECT_EQ(Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(row), nullptr)),
                      "EarnRow" + std::to_string(i));
            std::string part;
            // An entry row keeps an index into the table, not the entry itself. With the table {3,
            // 5, 8}, index 2 gives "8", so the table must still be the one the rows were built
            // from.
            if (auto* entry = SkarrowUI::ComponentOf<Skarrow_EarnEntryRow_t>(row, GameClass("EarnEntryRow")))
                part = std::to_string(Skarrow_EarnEntries_Get(entry->index, nullptr)->kind);
            else if (auto* offer = SkarrowUI::ComponentOf<Skarrow_OfferRowView_t>(row, GameClass("OfferRowView")))
                part = offer->offer != nullptr ? "offer:" + Utf8(Skarrow_TapjoyOffer_get_TextA(offer->offer, nullptr)) : "wall" + std::to_string(offer->state);
            else
                part = "title";
            out += (out.empty() ? "" : ",") + part;
        }
        return out;
    }
    static bool ScrollOn(Screen* screen)
    {
        // This is the component's own switch. Tests compare it with the screen's scrolling flag as
        // well, because the two have to change together.
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(screen->scrollView),
                                                         nullptr);
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    // MakeScreen fills these three, and they are null until then. Tests keep them to resize the
    // clip region and to see what the screen switches on or off.
    Skarrow_UIPanel_t* m_Panel = nullptr;
    GameObject* m_Indicator = nullptr;
    GameObject* m_Empty = nullptr;
    SkarrowSignInGrants::Flags m_Claims;
};

TEST_F(EarnScreenTest, WithoutEntriesAndWallTheIPhoneListsOnlyTheTitleAndScrollingIsOff)
{
    // No entries are set and no wall is opened, so the title is the one row left, and one row fits
    // the height of 300.
    SetRuntimePlatformForTests(8);
    Screen* screen = MakeScreen(300.0f);
    Show(screen);
    EXPECT_EQ(Rows(screen), "title");
    EXPECT_FALSE(screen->scrolling);
    EXPECT_FALSE(ScrollOn(screen));
    EXPECT_FALSE(m_Indicator->IsActive());
    EXPECT_FALSE(m_Empty->IsActive());
    // The title's text, colour and moved marker.
    VexelEngine_Transform_t* root = VexelEngine_GameObject_get_transform_Wrapper(screen->listRoot, nullptr);
    auto* header = SkarrowUI::ComponentOf<Skarrow_OfferHeaderView_t>(VexelEngine_Transform_GetChild_Wrapper(root, 0, nullptr),
                                                                     GameClass("OfferHeaderView"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(LabelText(header->label), "Ways to earn");
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(header->label), nullptr).b, 0.502f);
    EXPECT_FLOAT_EQ(VexelEngine_Transform_get_localPosition(header->secondElement, nullptr).x, -142.5f);
    // On the Windows store the empty notice replaces the lone title.
    SetRuntimePlatformForTests(20);
    // A rebuild is enough for the change to show, as the platform is looked at again each time the
    // list is made.
    Skarrow_EarnScreen_Rebuild(screen, nullptr);
    EXPECT_TRUE(m_Empty->IsActive());
    // The title row is still built as child 0 but is itself inactive; the self flag shows that the
    // row was turned off and not one of its parents.
    EXPECT_FALSE(VexelEngine_GameObject_get_activeSelf_Wrapper(
        SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(
            VexelEngine_GameObject_get_transform_Wrapper(screen->listRoot, nullptr), 0, nullptr)),
        nullptr));
}

TEST_F(EarnScreenTest, AFinalListOfThreeOffersOrdersTheRowsAroundTheEntries)
{
    // The table is out of screen order on purpose. Kinds 8, 10 and 9 come first, in that order,
    // then the wall row, then 5 and 6, then 3 and 2; within the last two groups the rows follow
    // the table.
    SetEntries({3, 5, 8, 9, 10, 6, 2});
    OpenWall();
    Screen* screen = MakeScreen(100.0f);
    Show(screen);
    // Showing the screen with a wall both asks for offers and claims currency, in this order, each
    // with false.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "probe:RequestOffers(false);probe:ClaimCurrency(false);");
    EXPECT_EQ(Rows(screen), "title,8,10,9,wall0,5,6,3,2");
    // False leaves nothing pending here, whereas false given straight to OnOffersReceived in a
    // later test leaves the offers pending, so the two flags can't be read the same way.
    Skarrow_OfferWallService_RelayOffers(Skarrow_OfferWallManager_get_Service(nullptr), Offers({"a", "b", "c"}), false,
                                         nullptr);
    EXPECT_FALSE(screen->offersPending);
    Skarrow_EarnScreen_Rebuild(screen, nullptr);
    // The first offer takes the place of the wall row, and the others wait until after kinds 5 and
    // 6: with three offers, a is row 4 while b and c are rows 7 and 8.
    EXPECT_EQ(Rows(screen), "title,8,10,9,offer:a,5,6,offer:b,offer:c,3,2");
    EXPECT_EQ(screen->offerRowCount, 3);
    EXPECT_EQ(screen->offerRow->position, 3);
    // Eleven rows are far more than a clip height of 100 can hold.
    EXPECT_TRUE(screen->scrolling);
    EXPECT_TRUE(m_Indicator->IsActive());
    // The video row's description has the amount; the video and second social rows lose their
    // further behaviour; an ordinary row keeps it and has no drag target.
    VexelEngine_Transform_t* root = VexelEngine_GameObject_get_transform_Wrapper(screen->listRoot, nullptr);
    // The index counts the title as 0, so 1, 2 and 3 are kinds 8, 10 and 9, row 4 is the offer a,
    // and 5 is kind 5. The lookup holds for the list as it stands after the rebuild above.
    auto row = [&](int32_t i)
    { return SkarrowUI::ComponentOf<Skarrow_EarnEntryRow_t>(VexelEngine_Transform_GetChild_Wrapper(root, i, nullptr),
                                                            GameClass("EarnEntryRow")); };
    // The amount is 10 x kind, so kind 8 puts 80 in place of {0}; kinds 9 and 5 give 90 and 50
    // below.
    EXPECT_EQ(LabelText(row(1)->descriptionLabel), "Watch for 80");
    EXPECT_EQ(row(1)->dragTarget, screen->scrollView);
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(row(1)->extraBehaviour, nullptr));
    EXPECT_FALSE(VexelEngine_Behaviour_get_enabled_Wrapper(row(2)->extraBehaviour, nullptr));
    EXPECT_EQ(LabelText(row(2)->descriptionLabel), "Play with friends");
    EXPECT_EQ(LabelText(row(3)->descriptionLabel), "Connect for 90");
    EXPECT_TRUE(VexelEngine_Behaviour_get_enabled_Wrapper(row(5)->extraBehaviour, nullptr));
    EXPECT_EQ(LabelText(row(5)->descriptionLabel), "Do it for 50");
    EXPECT_EQ(row(5)->dragTarget, nullptr);
    // An empty report puts the wall row in its empty mode and rebuilds with the kept offers.
    Skarrow_EarnScreen_OnOffersReceived(screen, Offers({}), true, nullptr);
    EXPECT_EQ(Rows(screen), "title,8,10,9,offer:a,5,6,offer:b,offer:c,3,2");
}

TEST_F(EarnScreenTest, TheSocialStateTheSecondServiceAndTheAgeGateLeaveRowsOut)
{
    // The table stays the same throughout the test, so a row that disappears does so because of
    // the state and not because of its entry.
    SetEntries({3, 5, 8, 9, 10});
    OpenWall();
    Screen* screen = MakeScreen(100.0f);
    Show(screen);
    EXPECT_EQ(Rows(screen), "title,8,10,9,wall0,5,3");
    struct Case
    {
        const char* what;
        int32_t platform;
        bool coinsClaimed, secondService, restricted;
        const char* rows;
    } cases[] = {
        {"the first social reward claimed", 11, true, true, false, "title,8,10,wall0,5,3"},
        {"no second social service", 11, false, false, false, "title,8,9,wall0,5,3"},
        {"no rewarded videos, no wall", 2, false, true, false, "title,10,9,5,3"},
        {"age-restricted", 11, false, true, true, "title,8"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case sets all four inputs before the rebuild, so its result doesn't depend on the
        // case before it.
        SetRuntimePlatformForTests(c.platform);
        SetCoinsClaimed(c.coinsClaimed);
        Skarrow_EarnEntries_Statics(GameClass("EarnEntries"))->SecondSocialAvailable = c.secondService;
        SetAgeGate(c.restricted);
        // This makes sure the gate really is in the state the case asks for, so that a wrong list
        // can't be put down to the rows when the gate was the cause.
        ASSERT_EQ(Skarrow_AgeRestriction_get_IsRestricted(nullptr), c.restricted);
        Skarrow_EarnScreen_Rebuild(screen, nullptr);
        EXPECT_EQ(Rows(screen), c.rows);
        // The last case turns the gate on, and the check after the loop needs it off.
        SetAgeGate(false);
    }
    // Connected to the social network: no log-in row.
    SetRuntimePlatformForTests(11);
    SetCoinsClaimed(false);
    Skarrow_EarnEntries_Statics(GameClass("EarnEntries"))->SecondSocialAvailable = true;
    // The coins are unclaimed here, so the open session alone takes out the kind 9 row; the first
    // case reached the same list through the claimed flag.
    Skarrow_SocialManager_set_IsFacebookSessionOpen(Skarrow_SocialManager_get_Instance(nullptr), true, nullptr);
    Skarrow_EarnScreen_Rebuild(screen, nullptr);
    EXPECT_EQ(Rows(screen), "title,8,10,wall0,5,3");
}

TEST_F(EarnScreenTest, OffersNotFinalShowOneWallRowUntilTheRebuildASecondLater)
{
    SetEntries({8, 5});
    OpenWall();
    Screen* screen = MakeScreen(100.0f);
    Show(screen);
    EXPECT_EQ(Rows(screen), "title,8,wall0,5");
    // The counter is followed through the whole test: one more for the row's flag, one for the
    // wait, one for the second wait and one for the finished offer row, which ends at before + 4.
    const int32_t before = screen->rebuilds;
    // The wall row asks for a rebuild at once; the offers wait.
    screen->offerRow->flag = true;
    Skarrow_EarnScreen_OnOffersReceived(screen, Offers({"a", "b", "c"}), false, nullptr);
    // The flag causes a rebuild, yet that rebuild still lists the wall row, because offers that
    // are pending aren't shown.
    EXPECT_TRUE(screen->offersPending);
    EXPECT_EQ(screen->rebuilds, before + 1);
    EXPECT_EQ(Rows(screen), "title,8,wall0,5");
    // Half a second has passed after these two steps and 1.25 seconds after the next three, so the
    // checks lie on either side of the one-second wait.
    Step(0.25, 2);
    EXPECT_EQ(Rows(screen), "title,8,wall0,5");
    Step(0.25, 3);
    EXPECT_FALSE(screen->offersPending);
    EXPECT_EQ(screen->rebuilds, before + 2);
    EXPECT_EQ(Rows(screen), "title,8,offer:a,5,offer:b,offer:c");
    // Without the row's flag only the wait rebuilds.
    screen->offerRow->flag = false;
    // The new list replaces the earlier one: after the wait d stands alone where a was, and b and
    // c are gone.
    Skarrow_EarnScreen_OnOffersReceived(screen, Offers({"d"}), false, nullptr);
    EXPECT_EQ(screen->rebuilds, before + 2);
    Step(0.25, 5);
    EXPECT_EQ(Rows(screen), "title,8,offer:d,5");
    // A row's end of its offer rebuilds at once.
    Skarrow_EarnScreen_OnOfferRowDone(screen, nullptr);
    EXPECT_EQ(screen->rebuilds, before + 4);
}

TEST_F(EarnScreenTest, FinishLayoutTurnsScrollingOffOnlyWhenTheRowsFit)
{
    struct Case
    {
        // For three rows the limit lies between 160, which still scrolls, and 164, which fits; for
        // one row, 31 is too little. The order of the cases switches scrolling on, then off,
        // leaves it off and switches it on again, so both directions are covered.
        float clip;
        int32_t rows;
        bool scrolling;
    } cases[] = {{160.0f, 3, true}, {164.0f, 3, false}, {300.0f, 1, false}, {31.0f, 1, true}};
    SetRuntimePlatformForTests(8);
    Screen* screen = MakeScreen(300.0f);
    Show(screen);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.clip) + " for " + std::to_string(c.rows));
        Skarrow_UIPanel_set_baseClipRegion(m_Panel, Vector4f(0, 0, 300, c.clip), nullptr);
        VexelEngine_Transform_t* container = SkarrowUI::TransformOf(screen->container);
        // Each case that fits leaves its filler under the container, so the number is read afresh
        // and the check below looks at the difference.
        const int32_t children = VexelEngine_Transform_get_childCount_Wrapper(container, nullptr);
        // The row count is passed in directly, so the cases need no real rows; the actual list is
        // still the lone title.
        Skarrow_EarnScreen_FinishLayout(screen, c.rows, nullptr);
        EXPECT_EQ(screen->scrolling, c.scrolling);
        EXPECT_EQ(ScrollOn(screen), c.scrolling);
        EXPECT_EQ(m_Indicator->IsActive(), c.scrolling);
        // Rows that fit get the tall filler widget below them.
        EXPECT_EQ(VexelEngine_Transform_get_childCount_Wrapper(container, nullptr), children + (c.scrolling ? 0 : 1));
    }
    // A panel whose clip region has no height (not laid out) finishes the layout at the end of the frame.
    Skarrow_UIPanel_set_baseClipRegion(m_Panel, Vector4f(0, 0, 300, 0), nullptr);
    // Scrolling is set to true so that the change to false at the end can come only from the
    // postponed layout.
    screen->scrolling = true;
    Skarrow_EarnScreen_Rebuild(screen, nullptr);
    EXPECT_TRUE(screen->scrolling);
    // The panel gets its height after the rebuild but before the end-of-frame calls; the postponed
    // layout then finds 200 for a single row, which fits.
    Skarrow_UIPanel_set_baseClipRegion(m_Panel, Vector4f(0, 0, 300, 200), nullptr);
    Step(0.02);
    RunEndOfFrameCalls(false);
    EXPECT_FALSE(screen->scrolling);
}

TEST_F(EarnScreenTest, ASocialLogInEndRebuildsOnTheNextFrameAndTheResumeFollowsTheWall)
{
    // Kind 9 is the log-in row, and with no wall open it's the only row besides the title, at
    // child 1.
    SetEntries({9});
    Screen* screen = MakeScreen(300.0f);
    Show(screen);
    EXPECT_EQ(Rows(screen), "title,9");
    // A frame passes before the counter is read, so that work left from showing the screen isn't
    // counted as a result of the log-in.
    Step(0.02);
    int32_t rebuilds = screen->rebuilds;
    // The log-in row starts the class-wide log-in; its end marks the rebuild, the next frame makes it.
    VexelEngine_Transform_t* root = VexelEngine_GameObject_get_transform_Wrapper(screen->listRoot, nullptr);
    auto* row = SkarrowUI::ComponentOf<Skarrow_EarnEntryRow_t>(VexelEngine_Transform_GetChild_Wrapper(root, 1, nullptr),
                                                               GameClass("EarnEntryRow"));
    ASSERT_NE(row, nullptr);
    // The social manager refuses the log-in itself (its age switch), so that no answer of the
    // social network arrives later; the flow stays pending until its result.
    Skarrow_SocialManager_SetAgeRestricted(true, nullptr);
    Skarrow_EarnEntryRow_OnClick(row, nullptr);
    EXPECT_TRUE(Skarrow_EarnScreen_get_IsSocialLoginPending(nullptr));
    // The result passed is false, and the end of the log-in still marks the rebuild; the mark
    // doesn't depend on success.
    Skarrow_SocialLoginFlow_OnSocialLoginResult(Skarrow_EarnScreen_get_SocialFlow(nullptr), false, nullptr);
    EXPECT_FALSE(Skarrow_EarnScreen_get_IsSocialLoginPending(nullptr));
    // The mark is a static of the class and not a field of this screen. The next frame takes it
    // and clears it, and the second step below shows that one mark gives one rebuild.
    EXPECT_TRUE(Skarrow_EarnScreen_Statics(GameClass("EarnScreen"))->rebuildOnShow);
    EXPECT_EQ(screen->rebuilds, rebuilds);
    Step(0.02);
    EXPECT_EQ(screen->rebuilds, rebuilds + 1);
    EXPECT_FALSE(Skarrow_EarnScreen_Statics(GameClass("EarnScreen"))->rebuildOnShow);
    Step(0.02);
    EXPECT_EQ(screen->rebuilds, rebuilds + 1);
    // A pending log-in ends with the screen's hide.
    Skarrow_EarnEntryRow_OnClick(row, nullptr);
    ASSERT_TRUE(Skarrow_EarnScreen_get_IsSocialLoginPending(nullptr));
    // No result has come for this second log-in, so the hide alone has to end it.
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Hide_Slot);
    EXPECT_FALSE(Skarrow_EarnScreen_get_IsSocialLoginPending(nullptr));
    // Without the wall the return rebuilds; with it a wall opened before skips one rebuild.
    rebuilds = screen->rebuilds;
    // Going into the pause changes nothing; the return from it is what rebuilds.
    Skarrow_EarnScreen_OnApplicationPause(screen, true, nullptr);
    EXPECT_EQ(screen->rebuilds, rebuilds);
    Skarrow_EarnScreen_OnApplicationPause(screen, false, nullptr);
    EXPECT_EQ(screen->rebuilds, rebuilds + 1);
    OpenWall();
    // The mark is used up by the next return: the first one skips the rebuild and clears it, the
    // second one rebuilds again, so the counter goes from rebuilds + 1 to rebuilds + 2.
    Skarrow_EarnScreen_MarkWallOpened(screen, nullptr);
    Skarrow_EarnScreen_OnApplicationPause(screen, false, nullptr);
    EXPECT_EQ(screen->rebuilds, rebuilds + 1);
    EXPECT_FALSE(screen->skipNextResumeRebuild);
    // The skipped rebuild still asks for offers, this time with true, and claims no currency,
    // unlike the first showing of a screen with a wall.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "probe:RequestOffers(true);");
    Skarrow_EarnScreen_OnApplicationPause(screen, false, nullptr);
    EXPECT_EQ(screen->rebuilds, rebuilds + 2);
}

TEST_F(EarnScreenTest, AnEntrysAmountIsAPositiveSettingOrItsDefault)
{
    SetEntries({5});
    Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(0, nullptr);
    // The table has one entry, so index 0 is the only valid one; an index past the end or below
    // zero gives null, and asking whether it's available gives false.
    EXPECT_EQ(Skarrow_EarnEntries_Get(1, nullptr), nullptr);
    EXPECT_EQ(Skarrow_EarnEntries_Get(-1, nullptr), nullptr);
    EXPECT_FALSE(Skarrow_EarnEntries_IsAvailable(1, nullptr));
    // The entry holds the name of a setting, not a number. While that setting has no value, the
    // amount is the entry's default, 10 x 5 = 50.
    entry->amountSetting = Text("EarnAmount");
    Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
    EXPECT_EQ(Skarrow_EarnEntries_GetAmount(entry, nullptr), 50);
    // Only a number above zero replaces the default. Zero, a negative number and text that isn't a
    // number fall back to 50, and so does 9999999999, which is beyond the int32 limit of
    // 2147483647.
    const std::pair<const char*, int32_t> cases[] = {{"250", 250}, {"0", 50}, {"-5", 50}, {"abc", 50}, {"", 50},
                                                     {"9999999999", 50}};
    for (const auto& [value, amount] : cases)
    {
        // Each value overwrites the previous one under the same name, so the cases need no
        // clearing in between; TearDown clears the settings.
        Skarrow_OnlineSettings_SetValue(settings, Text("EarnAmount"), Text(value), nullptr);
        EXPECT_EQ(Skarrow_EarnEntries_GetAmount(entry, nullptr), amount) << value;
    }
    // The entry stays in the table, but the count looks at the flag and so drops from one to zero.
    entry->available = false;
    EXPECT_EQ(Skarrow_EarnEntries_CountAvailable(nullptr), 0);
}
} // namespace EarnScreenTesting
