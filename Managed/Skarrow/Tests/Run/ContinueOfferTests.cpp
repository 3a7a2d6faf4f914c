// The continue for keys and the revive in the running engine: scripted runs of a session with its
// character on a flat box, the revive sequence on the session's object, the real screen controller
// with the continue popup and logging screens, and the store over the stand-in store. A run crashes
// through the session's crash handler; the death sequence's wait ends in the continue popup, and
// the taps of the script (pay, decline, the store popup's buttons, two-finger taps on the play
// action) decide how the run goes on. Frames are 1/30 s of game and real time.
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Plugins/StorePurchaseBridge.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/Character.h"
#include "Skarrow/ContinueCountdownBar.h"
#include "Skarrow/ContinueDeclineButton.h"
#include "Skarrow/ContinueOffer.h"
#include "Skarrow/ContinuePopup.h"
#include "Skarrow/ContinuePriceLabel.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayScreen.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/PurchaseService.h"
#include "Skarrow/ReviveSequence.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SessionState.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/StoreRequests.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UISprite.h"
#include "SkarrowTests/RunSessionHandlers.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "Managed/mscorlib/GenericCollections.h"

namespace ContinueOfferTesting
{
using ProductMap = System_Collections_Generic_Dictionary_2_String_Skarrow_StoreProduct_t;
using ProductMapOps = qorv::corlib::DictionaryOps<ProductMap, QorvString*, Skarrow_StoreProduct_t*>;

constexpr double kFrame = 1.0 / 30.0;
constexpr const char* kKeys1 = "com.skarrow.keys.1";

class ContinueRun : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        SetRuntimePlatformForTests(8);
        StorePurchaseStandIn::Reset();
        std::vector<StoreProduct> products;
        for (const char* id : {kKeys1, "com.skarrow.keys.2", "com.skarrow.coins.1"})
            products.push_back({id, 199, "$", std::string("Title of ") + id, "A product"});
        StorePurchaseStandIn::SetProducts(products);
        Skarrow_PlayerProfile_set_ChecksumKey(Text("checksum key of the continue tests"), nullptr);
        ForgetProcessState();
        const std::string path = Utf8(Skarrow_PlayerProfile_GetSavePath(nullptr));
        std::remove(path.c_str());
        for (int32_t slot = 0; slot < 5; ++slot)
            std::remove((path + "." + std::to_string(slot)).c_str());
        namespace Texts = SkarrowScreenTexts;
        AddPrefab(Texts::kScreenPrefix, Texts::kResultsScreenName);
        AddPrefab(Texts::kPopupPrefix, "StorePopup");
        AddPrefab(Texts::kScreenPrefix, Texts::kTopBarScreenName);
        AddContinuePopupPrefab();
        MakeRunScene();
        // The runs here are not the tutorial run, whose crashes never end the run.
        Skarrow_PlayerProfile_set_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr), true, nullptr);
        m_Play = AddScript<Skarrow_PlayScreen_t>(Make("Play"), GameClass("PlayScreen"));
        Switch(Texts::kGameScreenName);
        Step(kFrame, 2);
        SkarrowTestRecord::Calls().clear();
        m_Log.Clear();
    }
    void TearDown() override
    {
        ResetTouchInputState();
        Skarrow_TimeScaleUtil_SetTimeScale(1.0f, nullptr);
        ForgetProcessState();
        StorePurchaseStandIn::Reset();
        SetRuntimePlatformForTests(-1);
        ControllerScene::TearDown();
    }
    static void ForgetProcessState()
    {
        Skarrow_StoreManager_Discard(nullptr);
        Skarrow_PurchaseService_Discard(nullptr);
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
        auto* offer = Skarrow_ContinueOffer_Statics(GameClass("ContinueOffer"));
        offer->price = 0;
        offer->awaitingPurchase = false;
        Skarrow_GameSession_set_ContinuePurchaseOffered(false, nullptr);
        Skarrow_ReviveSequence_Statics(GameClass("ReviveSequence"))->instance = nullptr;
    }

    // The popup's prefab: the real popup with its title, its bar over a sprite, its price label in a
    // group and its decline button.
    void AddContinuePopupPrefab()
    {
        GameObject* root = MakeWithPanel("ContinuePopup");
        auto* popup = AddScript<Skarrow_ContinuePopup_t>(root, GameClass("ContinuePopup"));
        popup->titleLabel = AddScript<Skarrow_UILabel_t>(Make("Title", root), GameClass("UILabel"));
        GameObject* bar = Make("Bar", root);
        popup->countdownBar = AddScript<Skarrow_ContinueCountdownBar_t>(bar, GameClass("ContinueCountdownBar"));
        popup->countdownBar->fillSprite =
            reinterpret_cast<Skarrow_UIBasicSprite_t*>(AddScript<Skarrow_UISprite_t>(Make("Fill", bar), GameClass("UISprite")));
        GameObject* price = Make("Price", root);
        popup->priceLabel = AddScript<Skarrow_ContinuePriceLabel_t>(price, GameClass("ContinuePriceLabel"));
        GameObject* group = Make("Group", price);
        popup->priceLabel->priceGroup = Managed<VexelEngine_Transform_t>(group->GetTransform());
        popup->priceLabel->priceLabel = AddScript<Skarrow_UILabel_t>(Make("Amount", group), GameClass("UILabel"));
        auto* decline = AddScript<Skarrow_ContinueDeclineButton_t>(Make("Decline", root), GameClass("ContinueDeclineButton"));
        decline->popup = popup;
        GameObject* pay = Make("Pay", root);
        SetPosition(*pay->GetTransform(), Vector3f(40, -20, 0));
        popup->calloutTarget = Managed<VexelEngine_GameObject_t>(pay);
        root->SetActive(false);
        GetResourceManager().AddResource("ui/popups/continuepopup", PPtr<Object>(root));
        // The shared currency bar that the popup's set-up puts at its pay button.
        AddCurrencyBarPrefab();
    }

    // The run's scene: a flat box with its top at y = 0, the character with a capsule controller
    // on it, the input manager, and the session with the test ride and the revive sequence.
    void MakeRunScene()
    {
        GameObject* ground = CreateGameObject("Ground", "Transform", "BoxCollider", nullptr);
        ground->QueryComponent<BoxCollider>()->SetSize(Vector3f(400, 1, 40000));
        SetPosition(*ground->GetTransform(), Vector3f(0, -0.5f, 19000));
        GameObject* player = CreateGameObject("Player", "Transform", "CharacterController", nullptr);
        CharacterController* controller = player->QueryComponent<CharacterController>();
        controller->SetHeight(8.0f);
        controller->SetRadius(2.0f);
        controller->SetCenter(Vector3f(0, 4, 0));
        m_PlayerId = Native(reinterpret_cast<QorvObject*>(AddScript<Skarrow_Character_t>(player, GameClass("Character"))))
                         ->GetInstanceID();
        GameObject* input = Make("InputManager");
        AddScript<QorvObject>(input, GameClass("InputManager"));
        GameObject* session = Make("Session");
        AddScript<QorvObject>(session, GameClass("TestRide"));
        m_SessionId = Native(reinterpret_cast<QorvObject*>(
                                 AddScript<Skarrow_GameSession_t>(session, GameClass("GameSession"))))
                          ->GetInstanceID();
        m_ReviveId = Native(reinterpret_cast<QorvObject*>(
                                AddScript<Skarrow_ReviveSequence_t>(session, GameClass("ReviveSequence"))))
                         ->GetInstanceID();
        Step(kFrame, 2);
    }
    template <class T> static T* ManagedOf(int32_t id)
    {
        Object* native = Object::IDToPointer(id);
        return native != nullptr ? reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native)) : nullptr;
    }
    Skarrow_GameSession_t* Session() const { return ManagedOf<Skarrow_GameSession_t>(m_SessionId); }
    Skarrow_Character_t* Player() const { return ManagedOf<Skarrow_Character_t>(m_PlayerId); }
    Skarrow_ReviveSequence_t* Revive() const { return ManagedOf<Skarrow_ReviveSequence_t>(m_ReviveId); }
    static Skarrow_PlayerProfile_t* Profile() { return Skarrow_PlayerProfile_get_Instance(nullptr); }
    static int32_t Keys() { return Skarrow_PlayerProfile_get_Keys(Profile(), nullptr); }
    static void SetKeys(int32_t keys) { Skarrow_PlayerProfile_set_Keys(Profile(), keys, nullptr); }
    static int32_t Price() { return Skarrow_ContinueOffer_get_Price(nullptr); }

    Skarrow_ContinuePopup_t* Popup() const
    {
        return reinterpret_cast<Skarrow_ContinuePopup_t*>(
            Skarrow_ScreenController_GetScreen(m_Controller, Text("ContinuePopup"), nullptr));
    }
    bool PopupVisible() const
    {
        Skarrow_ContinuePopup_t* popup = Popup();
        return popup != nullptr && SkarrowUI::Alive(popup) && popup->isVisible && Active(popup);
    }
    bool Crashed() const { return Session() != nullptr && Session()->hasCrashed; }
    std::string Shown() const { return Utf8(Skarrow_ScreenController_get_ShownScreen(nullptr)); }

    // Frames until the predicate holds (at most `limit`), counting the frames in which the continue
    // popup became visible; the frames it took.
    int32_t FramesUntil(const std::function<bool()>& done, int32_t limit = 600)
    {
        int32_t frames = 0;
        for (; frames < limit && !done(); ++frames)
        {
            const bool before = PopupVisible();
            Step(kFrame);
            if (!before && PopupVisible())
                ++m_PopupShows;
        }
        return frames;
    }
    void StartRun()
    {
        Skarrow_PlayScreen_OnPlay(m_Play, nullptr);
        Step(kFrame, 3);
    }
    // A crash through the session's handler; the frames until the continue popup shows.
    int32_t CrashUntilOffer()
    {
        Skarrow_GameSession_OnCrash(Session(), nullptr);
        const int32_t frames = FramesUntil([&] { return PopupVisible(); });
        EXPECT_TRUE(PopupVisible());
        return frames;
    }
    std::string PriceShown() const
    {
        Skarrow_ContinuePopup_t* popup = Popup();
        return popup != nullptr ? LabelText(popup->priceLabel->priceLabel) : "";
    }
    // A tap on the decline button (a button of the test's on the popup shown).
    void Decline()
    {
        if (m_Decline == nullptr)
            m_Decline = AddScript<Skarrow_ContinueDeclineButton_t>(Make("DeclineTap"), GameClass("ContinueDeclineButton"));
        m_Decline->popup = Popup();
        Skarrow_ContinueDeclineButton_OnClick(m_Decline, nullptr);
    }
    // The store made as the game makes it, its products delivered.
    static Skarrow_StoreManager_t* StartStore()
    {
        Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr);
        Step(kFrame, 3);
        return store;
    }
    static int32_t PackAmount(const char* id)
    {
        return ProductMapOps::Get(Skarrow_ProductCatalogue_get_Products(nullptr), Text(id))->amount;
    }

    int32_t m_SessionId = 0;
    int32_t m_PlayerId = 0;
    int32_t m_ReviveId = 0;
    int32_t m_PopupShows = 0;
    Skarrow_PlayScreen_t* m_Play = nullptr;
    Skarrow_ContinueDeclineButton_t* m_Decline = nullptr;
};

// Three paid continues in one run cost 1, 2 and 4 keys, each reviving the run; the fourth offer
// shows 8. Each revive lets the run go on and the next crash offers the continue again.
TEST_F(ContinueRun, ThreePaidContinuesCostOneTwoAndFourKeysAndTheFourthOfferShowsEight)
{
    StartRun();
    SetKeys(10);
    int32_t spent = 0;
    for (int32_t price : {1, 2, 4})
    {
        CrashUntilOffer();
        EXPECT_EQ(PriceShown(), std::to_string(price));
        // The popup hides the HUD's element while it counts down; paying shows it again.
        EXPECT_FALSE(Active(Skarrow_ScreenController_GetScreen(m_Controller, Text("GameScreen"), nullptr)));
        Skarrow_ContinuePopup_OnPayPressed(Popup(), nullptr);
        EXPECT_TRUE(Active(Skarrow_ScreenController_GetScreen(m_Controller, Text("GameScreen"), nullptr)));
        spent += price;
        EXPECT_EQ(Keys(), 10 - spent);
        EXPECT_FALSE(PopupVisible());
        FramesUntil([&] { return !Crashed(); }, 30);
        EXPECT_FALSE(Crashed()) << price;
        EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Intro));
        EXPECT_TRUE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr));
        Step(kFrame, 10);
    }
    CrashUntilOffer();
    EXPECT_EQ(PriceShown(), "8");
    EXPECT_EQ(Keys(), 3);
    EXPECT_EQ(m_PopupShows, 4);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// With 0 keys the pay button closes the popup and opens the store's key offer; the speed clock
// holds meanwhile. A completed purchase of a pack deducts the price from it and revives; a
// cancelled one ends the run, and the results screen follows without a second offer.
TEST_F(ContinueRun, WithoutKeysTheKeyOfferOpensAPurchaseRevivesAndACancelEndsTheRun)
{
    Skarrow_StoreManager_t* store = StartStore();
    ASSERT_NE(store, nullptr);
    StartRun();
    SetKeys(0);
    CrashUntilOffer();
    Skarrow_ContinuePopup_OnPayPressed(Popup(), nullptr);
    Step(kFrame);
    EXPECT_FALSE(PopupVisible());
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_CurrentPopupName(nullptr)), "StorePopup");
    EXPECT_TRUE(Skarrow_ContinueOffer_get_AwaitingPurchase(nullptr));
    EXPECT_TRUE(Skarrow_GameSession_get_ContinuePurchaseOffered(nullptr));
    const float held = Session()->targetSpeed;
    // Longer than the popup's countdown: the closed popup's countdown ends the run no more.
    Step(kFrame, 120);
    EXPECT_FLOAT_EQ(Session()->targetSpeed, held);
    EXPECT_TRUE(Crashed());
    EXPECT_NE(Shown(), "RunEnd");
    // The offer's buy button (the popup closes with its tap): the stand-in store sells the
    // smallest key pack.
    Skarrow_StoreManager_OnOfferButton(store, Text("BuyButton"), nullptr);
    Skarrow_ScreenController_CloseCurrentPopup(m_Controller, nullptr);
    FramesUntil([&] { return !Crashed(); }, 30);
    EXPECT_FALSE(Crashed());
    EXPECT_EQ(Keys(), PackAmount(kKeys1) - 1);
    EXPECT_FALSE(Skarrow_ContinueOffer_get_AwaitingPurchase(nullptr));
    EXPECT_FALSE(Skarrow_GameSession_get_ContinuePurchaseOffered(nullptr));
    EXPECT_EQ(Price(), 2);

    // The next crash with too few keys again, and a cancel.
    Step(kFrame, 10);
    SetKeys(0);
    CrashUntilOffer();
    Skarrow_ContinuePopup_OnPayPressed(Popup(), nullptr);
    Step(kFrame);
    Skarrow_StoreManager_OnOfferButton(store, Text("CancelButton"), nullptr);
    Skarrow_ScreenController_CloseCurrentPopup(m_Controller, nullptr);
    FramesUntil([&] { return Shown() == "RunEnd"; }, 30);
    EXPECT_EQ(Shown(), "RunEnd");
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    EXPECT_EQ(Keys(), 0);
    EXPECT_EQ(Price(), 1);
    Step(kFrame, 120);
    EXPECT_EQ(m_PopupShows, 2);
    EXPECT_FALSE(PopupVisible());
}

// The decline button does nothing in the countdown's first second; after it the popup closes and
// the run ends: the results screen shows and the end of the run does not offer the continue again.
TEST_F(ContinueRun, ADeclineIsIgnoredInTheFirstSecondAndThenEndsTheRun)
{
    StartRun();
    CrashUntilOffer();
    Step(kFrame, 25);
    Decline();
    Step(kFrame);
    EXPECT_TRUE(PopupVisible());
    EXPECT_TRUE(Crashed());
    Step(kFrame, 6);
    Decline();
    FramesUntil([&] { return Shown() == "RunEnd"; }, 30);
    EXPECT_EQ(Shown(), "RunEnd");
    Step(kFrame, 150);
    EXPECT_EQ(m_PopupShows, 1);
    EXPECT_FALSE(PopupVisible());
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
    EXPECT_EQ(Price(), 1);
}

// Without a tap the countdown runs its three seconds and 0.2 more; then the popup closes, the run
// ends and the results screen follows, with no second popup. Its bar empties at the third second.
TEST_F(ContinueRun, AnExpiredCountdownEndsTheRunThreePointTwoSecondsAfterItStarts)
{
    StartRun();
    CrashUntilOffer();
    Skarrow_UIBasicSprite_t* fill = Popup()->countdownBar->fillSprite;
    Step(kFrame, 45);
    EXPECT_NEAR(Skarrow_UIBasicSprite_get_fillAmount(fill, nullptr), 0.5f, 0.02f);
    const int32_t rest = FramesUntil([&] { return !PopupVisible(); }, 200);
    EXPECT_NEAR((45 + rest) * kFrame, 3.2, 2 * kFrame);
    EXPECT_FLOAT_EQ(Skarrow_UIBasicSprite_get_fillAmount(fill, nullptr), 0.0f);
    FramesUntil([&] { return Shown() == "RunEnd"; }, 30);
    EXPECT_EQ(Shown(), "RunEnd");
    Step(kFrame, 150);
    EXPECT_EQ(m_PopupShows, 1);
    EXPECT_EQ(Session()->state, int32_t(Skarrow_SessionState_Reset));
}

// A tap of two fingers on the play action starts nothing; one finger starts the run on the HUD and
// sets the price to 1.
TEST_F(ContinueRun, TwoFingerTapsOnThePlayActionAreIgnored)
{
    TouchEvent touches[2];
    for (int32_t i = 0; i < 2; ++i)
    {
        touches[i].touch = uint64_t(i + 1);
        touches[i].phase = kTouchBegan;
        touches[i].location[0] = touches[i].previousLocation[0] = 400.0f + 100.0f * float(i);
        touches[i].location[1] = touches[i].previousLocation[1] = 300.0f;
    }
    const uint64_t down[2] = {1, 2};
    SendTouchEvents(touches, 2, down, 2);
    RunPlatformInputStep();
    Step(kFrame);
    Skarrow_PlayScreen_OnPlay(m_Play, nullptr);
    EXPECT_FALSE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr));
    EXPECT_EQ(Price(), 0);
    ResetTouchInputState();
    Step(kFrame);
    Skarrow_PlayScreen_OnPlay(m_Play, nullptr);
    EXPECT_TRUE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr));
    EXPECT_EQ(Price(), 1);
    EXPECT_EQ(Shown(), "GameScreen");
}

// The play action takes back a board that an event lent once no event runs, before the run starts.
TEST_F(ContinueRun, ThePlayActionTakesBackABoardAnEndedEventLent)
{
    Skarrow_PlayerProfile_UnlockBoard(Profile(), 22, nullptr);
    Skarrow_PlayerProfile_set_SelectedBoard(Profile(), 22, nullptr);
    Skarrow_PlayerProfile_set_Key52(Profile(), 0, nullptr);
    Skarrow_PlayerProfile_set_Key83(Profile(), true, nullptr);
    Skarrow_PlayerProfile_set_Key87(Profile(), 4, nullptr);
    Skarrow_PlayerProfile_set_Key89(Profile(), qorv::codegen::NewString("Zephyr"), nullptr);
    Skarrow_PlayScreen_OnPlay(m_Play, nullptr);
    EXPECT_FALSE(Skarrow_PlayerProfile_get_Key83(Profile(), nullptr));
    EXPECT_FALSE(Skarrow_PlayerProfile_IsBoardUnlocked(Profile(), 22, nullptr));
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedBoard(Profile(), nullptr), 0);
    EXPECT_TRUE(Skarrow_ObservableValue_1_get_Value_Boolean(Session()->isRunning, nullptr));
}

// Before the first run started through the play action the price is 0: the continue costs
// nothing, and the next one costs 1.
TEST_F(ContinueRun, BeforeTheFirstPlayTheContinueCostsNothingAndTheNextOne)
{
    Skarrow_GameSession_StartRun(Session(), nullptr);
    Step(kFrame, 3);
    SetKeys(3);
    CrashUntilOffer();
    EXPECT_EQ(PriceShown(), "0");
    Skarrow_ContinuePopup_OnPayPressed(Popup(), nullptr);
    EXPECT_EQ(Keys(), 3);
    FramesUntil([&] { return !Crashed(); }, 30);
    Step(kFrame, 10);
    CrashUntilOffer();
    EXPECT_EQ(PriceShown(), "1");
}

// A profile whose continue offer is off ends the run after the death sequence's wait.
TEST_F(ContinueRun, AProfileWithTheOfferOffEndsTheRunWithoutThePopup)
{
    StartRun();
    Skarrow_PlayerProfile_set_Key18(Profile(), true, nullptr);
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    FramesUntil([&] { return Shown() == "RunEnd"; });
    EXPECT_EQ(Shown(), "RunEnd");
    EXPECT_EQ(m_PopupShows, 0);
}

// --- The revive ------------------------------------------------------------------------------------

class ReviveRun : public ContinueRun
{
protected:
    void TearDown() override
    {
        for (int32_t id : m_Clips)
            if (Object* clip = Object::IDToPointer(id))
                DestroyObjectImmediate(clip);
        ContinueRun::TearDown();
    }
    // The prop with an animation of a clip `seconds` long, on the revive sequence.
    void GiveProp(float seconds)
    {
        GameObject* prop = Make("ReviveProp");
        auto* animation = static_cast<Animation*>(AddComponentUnchecked(*prop, ClassID::Animation));
        ASSERT_NE(animation, nullptr);
        animation->m_PlayAutomatically = false;
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        clip->SetName("revive");
        clip->m_Legacy = true;
        Vector3Curve curve;
        curve.path = "Prop";
        curve.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)));
        curve.curve.AddKey(KeyframeTpl<Vector3f>(seconds, Vector3f(0, 0, 0)));
        clip->m_PositionCurves.push_back(curve);
        clip->NotifyUsers();
        m_Clips.push_back(clip->GetInstanceID());
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip->GetInstanceID()));
        animation->m_Animation = PPtr<AnimationClip>(clip->GetInstanceID());
        Revive()->reviveProp = Managed<VexelEngine_Animation_t>(animation);
        Revive()->reviveClip = Managed<VexelEngine_AnimationClip_t>(clip);
        prop->SetActive(false);
        m_PropId = prop->GetInstanceID();
    }
    bool PropShown() const
    {
        auto* prop = static_cast<GameObject*>(Object::IDToPointer(m_PropId));
        return prop != nullptr && prop->IsActive();
    }
    std::vector<int32_t> m_Clips;
    int32_t m_PropId = 0;
};

// With a speed ratio of 1.5 the revive clears 375 units ahead of the character.
TEST_F(ReviveRun, ASpeedRatioOfOneAndAHalfClearsThreeHundredAndSeventyFiveUnits)
{
    StartRun();
    Skarrow_GameSession_SetSpeedRaw(Session(), 1.5f * 110.0f, nullptr);
    ASSERT_FLOAT_EQ(Skarrow_GameSession_get_SpeedRatio(Session(), nullptr), 1.5f);
    Skarrow_ReviveSequence_ClearTrackAhead(Revive(), nullptr);
    EXPECT_FLOAT_EQ(Revive()->clearedTo - Revive()->clearedFrom, 375.0f);
    EXPECT_FLOAT_EQ(Revive()->clearedFrom, Skarrow_Character_get_Position(Player(), nullptr).z);
}

// The prop shows from the session's reset for exactly its clip's length of scaled time; at time
// scale 0 it stays until time runs again. Reviving's handlers run before the reset (the session
// still crashed), Revived's after it.
TEST_F(ReviveRun, ThePropStaysTheClipsLengthAndHoldsAtTimeScaleZeroAroundTheResetsEvents)
{
    GiveProp(0.5f);
    StartRun();
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    Step(kFrame, 2);
    ASSERT_TRUE(Crashed());
    SkarrowTestRecord::Calls().clear();
    Skarrow_ReviveSequence_add_Reviving(Revive(), SkarrowTests_RunSessionHandlers_CrashStateRecorder(nullptr), nullptr);
    Skarrow_ReviveSequence_add_Revived(Revive(), SkarrowTests_RunSessionHandlers_CrashStateRecorder(nullptr), nullptr);
    Skarrow_ReviveSequence_Revive(Revive(), nullptr);
    const int32_t toReset = FramesUntil([&] { return !Crashed(); }, 30);
    // The effect's delay: 0.144 s in frames of 1/30 s.
    EXPECT_EQ(toReset, 5);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "crashed true;crashed false;");
    EXPECT_TRUE(PropShown());
    const int32_t shown = FramesUntil([&] { return !PropShown(); }, 60);
    EXPECT_NEAR(shown * kFrame, 0.5, kFrame);

    // Again, with the time stopped once the prop shows.
    Skarrow_GameSession_OnCrash(Session(), nullptr);
    Step(kFrame, 2);
    Skarrow_ReviveSequence_Revive(Revive(), nullptr);
    FramesUntil([&] { return PropShown(); }, 30);
    Skarrow_TimeScaleUtil_SetTimeScale(0.0f, nullptr);
    Step(kFrame, 60);
    EXPECT_TRUE(PropShown());
    Skarrow_TimeScaleUtil_SetTimeScale(1.0f, nullptr);
    const int32_t after = FramesUntil([&] { return !PropShown(); }, 60);
    EXPECT_NEAR(after * kFrame, 0.5, 2 * kFrame);
}
// The offered popup carries the currency bar at its pay button, where the key balance shows beside
// the price.
TEST_F(ContinueRun, ThePopupsCalloutShowsTheCurrencyAtThePayButton)
{
    StartRun();
    CrashUntilOffer();
    Skarrow_ContinuePopup_t* popup = Popup();
    ASSERT_NE(popup, nullptr);
    auto* bar = reinterpret_cast<Skarrow_CurrencyBar_t*>(VexelEngine_GameObject_GetComponentInChildren_System_Type(
        SkarrowUI::GameObjectOf(popup), SkarrowUI::TypeOf(GameClass("CurrencyBar")), nullptr));
    ASSERT_NE(bar, nullptr);
    const Vector3f at = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(bar), nullptr);
    const Vector3f pay = VexelEngine_Transform_get_position(
        VexelEngine_GameObject_get_transform_Wrapper(popup->calloutTarget, nullptr), nullptr);
    EXPECT_NEAR(at.x, pay.x, 1e-3f);
    EXPECT_NEAR(at.y, pay.y, 1e-3f);
}

} // namespace ContinueOfferTesting

