// The board selection screen (Managed/Skarrow/Screens/Menus/BoardSelectScreen.decl) in the running
// engine, scripted: the screen built in code (BoardSelectScreenScene.h) beside the screen
// controller of the controller scene, taps on its upgrade slots and the controller's popups in,
// and after each step a line of the shared state and the carousel out.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/BoardSelectScreenScene.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Skarrow/BasicTimedEvent.h"
#include "Skarrow/BoardEvent.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/BoardCarouselItem.h"
#include "Skarrow/BoardLabel.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardSelectScreen.h"
#include "Skarrow/BoardUpgradePanel.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIPanel.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace BoardSelectScreenTesting
{
using Items = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardCarouselItem_t,
                                    Skarrow_BoardCarouselItem_t*>;

class BoardSelectScreenScript : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        SkarrowBoardScreenScene::ForgetSharedState();
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        m_SelectedBoard = Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr);
        // The shared currency bar that the screen's set-up adds.
        AddCurrencyBarPrefab();
    }
    void TearDown() override
    {
        if (m_Scene.screen != nullptr && SkarrowUI::Alive(m_Scene.screen))
            Skarrow_BoardSelectScreen_Hide(m_Scene.screen, nullptr);
        if (m_Profile != nullptr)
            Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, m_SelectedBoard, nullptr);
        if (m_MadeEvents)
            Skarrow_TimedEventManager_Discard(nullptr);
        SkarrowBoardScreenScene::ForgetSharedState();
        ControllerScene::TearDown();
    }

    // Builds, sets up and shows the screen with the board as the player's selected one, then runs
    // frames until the carousel has settled.
    void Open(int32_t selectedBoard)
    {
        Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, selectedBoard, nullptr);
        // A UI manager with the preview's holder (its main anchor) and no character prefab: the
        // preview shows the board alone.
        m_Holder = Make("PreviewHolder", nullptr);
        m_Holder->SetLayer(kHolderLayer);
        m_Manager = AddScript<Skarrow_UIManager_t>(Make("UIManager", nullptr), GameClass("UIManager"));
        m_Manager->mainAnchor = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(m_Holder));
        // This one, not the controller scene's, is the instance the screen asks.
        Skarrow_UIManager_Statics(GameClass("UIManager"))->instance = m_Manager;
        SkarrowBoardScreenScene::Builder builder;
        builder.make = [](const char* name, GameObject* parent) { return Make(name, parent); };
        builder.add = [](GameObject* go, const char* klass) -> void* {
            return AddScript<QorvObject>(go, GameClass(klass));
        };
        m_Scene = SkarrowBoardScreenScene::Build(builder, nullptr);
        if (m_BeforeOpen)
            m_BeforeOpen(m_Scene.screen);
        // The screen's objects start before the controller sets it up, as a loaded screen's do.
        Frames(0.1);
        Skarrow_BoardSelectScreen_Setup(m_Scene.screen, nullptr);
        Skarrow_BoardSelectScreen_Show(m_Scene.screen, nullptr);
        Frames(0.1, 4);
    }
    // Frames of that many seconds each, with the end-of-frame calls the batch-mode player leaves out.
    static void Frames(double seconds, int32_t frames = 1)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            Step(seconds);
            RunEndOfFrameCalls(false);
        }
    }
    Skarrow_BoardScreenState_t* State() const { return Skarrow_BoardScreenState_get_Instance(nullptr); }

    std::string CentredName() const
    {
        auto* centring = m_Scene.screen->centringHelper;
        VexelEngine_GameObject_t* go =
            centring != nullptr ? Skarrow_ScrollCenterOnChild_get_CenteredObject(centring, nullptr) : nullptr;
        if (go == nullptr)
            return "none";
        return GameObjectOf(reinterpret_cast<QorvObject*>(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr)))
            ->GetName();
    }
    // The shared state and the carousel in one line.
    std::string Line() const
    {
        Skarrow_BoardScreenState_t* state = State();
        auto flag = [](bool on) { return on ? "1" : "0"; };
        std::string out = "current=" + std::to_string(Skarrow_BoardScreenState_get_currentBoard(state, nullptr));
        out += " slot=" + std::to_string(Skarrow_BoardScreenState_get_selectedUpgradeSlot(state, nullptr));
        out += std::string(" featured=") + flag(Skarrow_BoardScreenState_get_featuredBoardRequested(state, nullptr));
        out += std::string(" rebuild=") + flag(Skarrow_BoardScreenState_get_rebuildRequested(state, nullptr));
        out += std::string(" pending=") + flag(Skarrow_BoardScreenState_get_refreshPending(state, nullptr));
        out += std::string(" roots=") + flag(m_Scene.carousel->IsActive()) + flag(m_Scene.labels->IsActive());
        out += " centred=" + CentredName();
        return out;
    }
    // The instance ids of the models, in carousel order.
    std::vector<int32_t> Models() const
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < Items::Count(m_Scene.screen->items); ++i)
        {
            Object* model = Native(reinterpret_cast<QorvObject*>(Items::Get(m_Scene.screen->items, i)->model));
            ids.push_back(model != nullptr ? model->GetInstanceID() : 0);
        }
        return ids;
    }
    std::vector<Quaternionf> Rotations() const
    {
        std::vector<Quaternionf> out;
        for (int32_t i = 0; i < Items::Count(m_Scene.screen->items); ++i)
            out.push_back(VexelEngine_Transform_get_localRotation(Items::Get(m_Scene.screen->items, i)->pivot, nullptr));
        return out;
    }
    std::string Expected(int32_t board, int32_t slot, const char* roots, const char* pending = "0") const
    {
        const int32_t index = SkarrowBoardScreenScene::CarouselIndex(m_Scene.screen, board);
        return "current=" + std::to_string(board) + " slot=" + std::to_string(slot) +
               " featured=0 rebuild=0 pending=" + pending + " roots=" + roots + " centred=Board" +
               std::to_string(index) + "_" + std::to_string(board);
    }
    float ScrollX() const
    {
        return GameObjectOf(reinterpret_cast<QorvObject*>(m_Scene.screen->scrollPanel))
            ->GetTransform()
            ->GetLocalPosition()
            .x;
    }

    // The names of the holder's children that the end of the frame keeps.
    std::vector<std::string> HolderChildren() const
    {
        std::vector<std::string> names;
        Transform& holder = *m_Holder->GetTransform();
        for (size_t i = 0; i < holder.GetChildrenCount(); ++i)
            names.push_back(holder.GetChild(i).GetGameObject().GetName());
        return names;
    }
    // The preview's board model, null when none shows.
    GameObject* PreviewBoard() const
    {
        return m_Manager != nullptr && SkarrowUI::Alive(m_Manager->previewBoard)
                   ? static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(m_Manager->previewBoard)))
                   : nullptr;
    }

    static constexpr int32_t kHolderLayer = 13;
    SkarrowBoardScreenScene::Scene m_Scene;
    GameObject* m_Holder = nullptr;
    Skarrow_UIManager_t* m_Manager = nullptr;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    int32_t m_SelectedBoard = 0;
    bool m_MadeEvents = false;
    // Wires more of the screen before its set-up.
    std::function<void(Skarrow_BoardSelectScreen_t*)> m_BeforeOpen;
};

TEST_F(BoardSelectScreenScript, TheFeaturedRequestStartsOnBoardFiveAndIsCleared)
{
    Skarrow_BoardScreenState_set_featuredBoardRequested(State(), true, nullptr);
    Skarrow_BoardScreenState_set_recenterRequested(State(), true, nullptr);
    Open(3);
    const int32_t index = SkarrowBoardScreenScene::CarouselIndex(m_Scene.screen, 5);
    ASSERT_GT(index, 0) << "board 5 shows in the carousel";
    EXPECT_EQ(Line(), Expected(5, 0, "11"));
    Frames(0.1, 20);
    EXPECT_FLOAT_EQ(ScrollX(), -SkarrowBoardScreenScene::kSpacing * float(index));
    EXPECT_EQ(m_Manager->previewMode, 4) << "the character preview's mode";
    // The next show starts on the selected board again.
    Skarrow_BoardSelectScreen_Hide(m_Scene.screen, nullptr);
    Skarrow_BoardScreenState_set_rebuildRequested(State(), true, nullptr);
    Skarrow_BoardSelectScreen_Show(m_Scene.screen, nullptr);
    Frames(0.1, 4);
    EXPECT_EQ(Line(), Expected(3, 0, "11"));
}

TEST_F(BoardSelectScreenScript, AnUnchangedRefreshKeepsTheModelsAndTheirRotations)
{
    Open(3);
    const std::vector<int32_t> models = Models();
    ASSERT_GT(models.size(), 5u);
    const std::vector<Quaternionf> rotations = Rotations();
    const std::string line = Line();
    Skarrow_BoardSelectScreen_RefreshOrDefer(m_Scene.screen, nullptr);
    EXPECT_EQ(Models(), models);
    const std::vector<Quaternionf> after = Rotations();
    ASSERT_EQ(after.size(), rotations.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(CompareApproximately(after[i], rotations[i])) << "model " << i;
    Frames(0.1, 2);
    EXPECT_EQ(Models(), models);
    EXPECT_EQ(Line(), line);
}

TEST_F(BoardSelectScreenScript, AChangeOfTheTimedEventKindRebuilds)
{
    Open(3);
    const std::vector<int32_t> models = Models();
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    ASSERT_NE(events, nullptr);
    m_MadeEvents = true;
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_BasicTimedEvent_Create(2, 1, nullptr)), nullptr);
    ASSERT_EQ(Skarrow_BoardSelectScreen_ActiveEventKind(nullptr), 2);
    Skarrow_BoardSelectScreen_RefreshOrDefer(m_Scene.screen, nullptr);
    EXPECT_EQ(m_Scene.screen->lastEventKind, 2);
    const std::vector<int32_t> rebuilt = Models();
    ASSERT_EQ(rebuilt.size(), models.size()) << "the same boards";
    EXPECT_NE(rebuilt.front(), models.front());
    Frames(0.1, 4);
    EXPECT_EQ(Line(), Expected(3, 0, "11"));
    // The same kind again rebuilds nothing.
    Skarrow_BoardSelectScreen_RefreshOrDefer(m_Scene.screen, nullptr);
    EXPECT_EQ(Models(), rebuilt);
}

TEST_F(BoardSelectScreenScript, ModelsAndLabelsMoreThanFourPlacesAwayAreInactive)
{
    Open(3);
    using Labels = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardLabel_t, Skarrow_BoardLabel_t*>;
    const int32_t centre = 8;
    ASSERT_GT(Items::Count(m_Scene.screen->items), centre + 5) << "boards beyond the reach on both sides";
    // The player selects the board at the place; the rebuild it asks for starts there.
    const int32_t board = Skarrow_BoardLabel_get_BoardId(Labels::Get(m_Scene.screen->labels, centre), nullptr);
    Skarrow_PlayerProfile_set_SelectedBoard(m_Profile, board, nullptr);
    Skarrow_BoardScreenState_set_rebuildRequested(State(), true, nullptr);
    Skarrow_BoardSelectScreen_RefreshOrDefer(m_Scene.screen, nullptr);
    Frames(0.1, 4);
    EXPECT_EQ(Line(), Expected(board, 0, "11"));
    EXPECT_FLOAT_EQ(ScrollX(), -SkarrowBoardScreenScene::kSpacing * float(centre));
    for (int32_t i = 0; i < Items::Count(m_Scene.screen->items); ++i)
    {
        const bool near = std::abs(i - centre) <= 4;
        auto* model = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(Items::Get(m_Scene.screen->items, i)->model)));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->IsSelfActive(), near) << "model " << i;
        EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(Labels::Get(m_Scene.screen->labels, i)))->IsSelfActive(), near)
            << "label " << i;
    }
}

TEST_F(BoardSelectScreenScript, TheSameNotOwnedUpgradeSlotTwiceChangesNothing)
{
    Open(3);
    Skarrow_BoardUpgradePanel_t* panel = m_Scene.screen->upgradePanel;
    Skarrow_BoardPresenter_t* presenter = m_Scene.presenter;
    auto slots = [&] {
        return Line() + " toggles=" + (panel->firstOn ? "1" : "0") + (panel->secondOn ? "1" : "0") +
               " previews=" + std::to_string(presenter->showCount) +
               " details=" + std::to_string(m_Scene.screen->detailsPanel->refreshes) +
               " detailSlot=" + std::to_string(m_Scene.screen->detailsPanel->slot);
    };
    Skarrow_BoardUpgradePanel_Tap(panel, 2, nullptr);
    const std::string first = slots();
    EXPECT_NE(first.find(" slot=2 "), std::string::npos) << first;
    EXPECT_NE(first.find("toggles=01"), std::string::npos) << first;
    EXPECT_NE(first.find("detailSlot=2"), std::string::npos) << first;
    Skarrow_BoardUpgradePanel_Tap(panel, 2, nullptr);
    EXPECT_EQ(slots(), first);
    Frames(0.1, 2);
    EXPECT_EQ(Skarrow_BoardScreenState_get_selectedUpgradeSlot(State(), nullptr), 2) << "the board stays centred";
    // No slot shows the equipped upgrades (none) and runs again.
    Skarrow_BoardUpgradePanel_Tap(panel, 0, nullptr);
    EXPECT_EQ(Skarrow_BoardScreenState_get_selectedUpgradeSlot(State(), nullptr), 0);
    EXPECT_FALSE(panel->firstOn || panel->secondOn);
}

TEST_F(BoardSelectScreenScript, ARefreshDuringAPopupRunsWhenThePopupCloses)
{
    Open(3);
    const std::vector<int32_t> models = Models();
    Skarrow_ScreenController_QueuePopup(m_Controller, Text("PopupA"), nullptr);
    ASSERT_TRUE(Skarrow_ScreenController_get_HasPopups(m_Controller, nullptr));
    Frames(0.1, 2);
    EXPECT_EQ(Line(), Expected(3, 0, "00"));
    Skarrow_BoardScreenState_set_rebuildRequested(State(), true, nullptr);
    Skarrow_BoardSelectScreen_RefreshOrDefer(m_Scene.screen, nullptr);
    Frames(0.1, 2);
    EXPECT_EQ(Models(), models) << "nothing is rebuilt behind the popup";
    EXPECT_EQ(Line(), "current=3 slot=0 featured=0 rebuild=1 pending=1 roots=00 centred=" + CentredName());

    Skarrow_ScreenController_CloseCurrentPopup(m_Controller, nullptr);
    ASSERT_FALSE(Skarrow_ScreenController_get_HasPopups(m_Controller, nullptr));
    Frames(0.1, 4);
    EXPECT_EQ(Line(), Expected(3, 0, "11"));
    EXPECT_NE(Models().front(), models.front()) << "the deferred refresh rebuilt the carousel";
}
} // namespace BoardSelectScreenTesting

namespace BoardSelectScreenTesting
{
// The first frame scales the carousel where it starts, and a scroll between two boards rescales
// every model within four places of the centre in the same frame, each by its own distance.
TEST_F(BoardSelectScreenScript, AScrollRescalesEveryModelNearTheCentre)
{
    Open(3);
    ASSERT_GT(Items::Count(m_Scene.screen->items), 13);
    // A carousel that starts at 0 is scaled from the first frame: the centred model is the largest.
    auto scaleOf = [&](int32_t i) {
        return static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(Items::Get(m_Scene.screen->items, i)->model)))
            ->GetTransform()
            ->GetLocalScale()
            .x;
    };
    EXPECT_FLOAT_EQ(scaleOf(0), 10.0f);
    EXPECT_LT(scaleOf(1), 10.0f);
    EXPECT_GT(scaleOf(1), 7.0f);
    Transform* panel = GameObjectOf(reinterpret_cast<QorvObject*>(m_Scene.screen->scrollPanel))->GetTransform();
    SetLocalPosition(*panel, Vector3f(-850.0f, 0.0f, 0.0f));
    Frames(0.1);
    for (int32_t i = 5; i < 13; ++i)
    {
        auto* model =
            static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(Items::Get(m_Scene.screen->items, i)->model)));
        ASSERT_NE(model, nullptr);
        float t = std::fabs(850.0f - 100.0f * float(i)) / 150.0f;
        t = std::min(t, 1.0f);
        const float smooth = -2.0f * t * t * t + 3.0f * t * t;
        const float expected = 7.0f * smooth + 10.0f * (1.0f - smooth);
        EXPECT_NEAR(model->GetTransform()->GetLocalScale().x, expected, 1e-4f) << "model " << i;
    }
}
} // namespace BoardSelectScreenTesting

namespace BoardSelectScreenTesting
{
// The UI manager's preview shows the model of the centred board in its holder, on the holder's
// layer, one at a time; the screen's hide destroys it.
TEST_F(BoardSelectScreenScript, TheCentredBoardShowsInThePreviewUntilTheScreenHides)
{
    Open(3);
    GameObject* first = PreviewBoard();
    ASSERT_NE(first, nullptr) << "the start board shows";
    EXPECT_EQ(m_Manager->previewBoardId, 3);
    EXPECT_EQ(&first->GetTransform()->GetParent()->GetGameObject(), m_Holder);
    EXPECT_EQ(int32_t(first->GetLayer()), kHolderLayer);
    EXPECT_EQ(HolderChildren(), std::vector<std::string>{"Preview Board"});
    EXPECT_EQ(m_Scene.presenter->shownBoard, 3);

    ASSERT_EQ(SkarrowBoardScreenScene::CarouselIndex(m_Scene.screen, 1), 1) << "board 1 is the right neighbour";
    constexpr float kCentre = 176.0f * 3.2f;
    Skarrow_BoardSelectScreen_OnBoardButton(m_Scene.screen, kCentre + 320.0f, 300.0f, nullptr);
    Frames(0.1, 30);
    ASSERT_EQ(Line(), Expected(1, 0, "11"));
    EXPECT_EQ(m_Manager->previewBoardId, 1) << "the centred board";
    EXPECT_EQ(m_Scene.presenter->shownBoard, 1);
    ASSERT_NE(PreviewBoard(), nullptr);
    EXPECT_NE(PreviewBoard(), first);
    EXPECT_EQ(HolderChildren(), std::vector<std::string>{"Preview Board"}) << "the board shown before is gone";

    Skarrow_BoardSelectScreen_Hide(m_Scene.screen, nullptr);
    EXPECT_EQ(PreviewBoard(), nullptr);
    EXPECT_FALSE(Skarrow_UIManager_HasPreview(m_Manager, nullptr));
    Frames(0.1);
    EXPECT_TRUE(HolderChildren().empty()) << "the hide cleans the preview up";
    // Showing again brings the preview back.
    Skarrow_BoardSelectScreen_Show(m_Scene.screen, nullptr);
    Frames(0.1, 4);
    EXPECT_EQ(HolderChildren(), std::vector<std::string>{"Preview Board"});
}

// Presses on the carousel (screen x of a 1024 wide screen, whose view is 320 wide from x 16): one
// beside the centre springs the neighbour into the centre; one on the centred board selects it
// only while the player owns it.
TEST_F(BoardSelectScreenScript, APressCentresABoardAndASecondPressSelectsItWhenOwned)
{
    Open(3);
    ASSERT_EQ(SkarrowBoardScreenScene::CarouselIndex(m_Scene.screen, 1), 1) << "board 1 is the right neighbour";
    const bool owned = Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, 1, nullptr);
    if (owned)
        Skarrow_PlayerProfile_RevokeBoard(m_Profile, 1, nullptr);
    // The view's centre is at screen x (16 + 160) * 3.2, a board 100 to the right at 320 more.
    constexpr float kCentre = 176.0f * 3.2f;
    Skarrow_BoardSelectScreen_OnBoardButton(m_Scene.screen, kCentre + 320.0f, 300.0f, nullptr);
    EXPECT_EQ(Line(), "current=3 slot=0 featured=0 rebuild=0 pending=0 roots=11 centred=Board1_1")
        << "the spring has only begun";
    Frames(0.1, 30);
    EXPECT_EQ(Line(), Expected(1, 0, "11"));
    EXPECT_FLOAT_EQ(ScrollX(), -100.0f);

    Skarrow_BoardSelectScreen_OnBoardButton(m_Scene.screen, kCentre, 300.0f, nullptr);
    Frames(0.1, 2);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr), 3) << "board 1 is not owned";
    Skarrow_PlayerProfile_UnlockBoard(m_Profile, 1, nullptr);
    Skarrow_BoardSelectScreen_OnBoardButton(m_Scene.screen, kCentre, 300.0f, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_get_SelectedBoard(m_Profile, nullptr), 1);
    if (!owned)
        Skarrow_PlayerProfile_RevokeBoard(m_Profile, 1, nullptr);
    else
        Skarrow_PlayerProfile_UnlockBoard(m_Profile, 1, nullptr);
}
} // namespace BoardSelectScreenTesting

namespace BoardSelectScreenTesting
{
// A popup closing asks the next centred-board update to keep the upgrade selection; the board
// manager's preview with a value rebuilds the carousel where it stands, the rotations kept.
TEST_F(BoardSelectScreenScript, AKeptSelectionAndAPreviewKeepTheBoardAndTheSlot)
{
    Open(3);
    Skarrow_BoardPresenter_t* preview = m_Scene.presenter;
    Skarrow_BoardUpgradePanel_Tap(m_Scene.screen->upgradePanel, 2, nullptr);
    Skarrow_BoardScreenState_set_keepUpgradeSelection(State(), true, nullptr);
    const int32_t shows = preview->showCount;
    GameObject* shown = PreviewBoard();
    ASSERT_NE(shown, nullptr);
    Frames(0.1);
    EXPECT_EQ(Line(), Expected(3, 2, "11"));
    EXPECT_FALSE(Skarrow_BoardScreenState_get_keepUpgradeSelection(State(), nullptr));
    EXPECT_EQ(preview->showCount, shows + 1);
    EXPECT_EQ(PreviewBoard(), shown) << "the selection is kept: the preview keeps its board model";

    const std::vector<int32_t> models = Models();
    const std::vector<Quaternionf> rotations = Rotations();
    // A preview without a value shows value 0.
    Skarrow_BoardUpgradeSelection_PreviewContextBoard(0, nullptr, nullptr);
    EXPECT_EQ(preview->shownValue, 0);
    const int32_t seven = 7;
    Skarrow_BoardUpgradeSelection_PreviewContextBoard(
        0, qorv::codegen::Box(Scripting::FindClassOptional("mscorlib.dll", "System", "Int32"), seven), nullptr);
    EXPECT_EQ(preview->shownValue, 7);
    EXPECT_EQ(m_Manager->previewValue, 7);
    EXPECT_NE(PreviewBoard(), shown) << "a preview with a value makes the board model again";
    const std::vector<int32_t> rebuilt = Models();
    ASSERT_EQ(rebuilt.size(), models.size());
    EXPECT_NE(rebuilt.front(), models.front()) << "the carousel was built again";
    const std::vector<Quaternionf> after = Rotations();
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(CompareApproximately(after[i], rotations[i])) << "model " << i;
    Frames(0.1, 2);
    EXPECT_EQ(Line(), Expected(3, 2, "11")) << "the rebuild kept the board and its slot";
}
} // namespace BoardSelectScreenTesting

namespace BoardSelectScreenTesting
{
// A board event (kind 1) lists and starts on its board and shows the banner with the event's three
// screen texts; the third label, 200 wide, sits (200 - 136) / 2 to the right.
TEST_F(BoardSelectScreenScript, ABoardEventShowsItsBoardAndTheBannerWithItsTexts)
{
    auto setting = [](const char* key, const char* value) {
        Skarrow_OnlineSettings_SetValue(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), Text(value), nullptr);
    };
    setting("feature_variant", "Comet");
    setting("timed_event_screen_texts", "Only now;Win it;Ride the comet");
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_get_Instance(nullptr);
    ASSERT_NE(events, nullptr);
    m_MadeEvents = true;
    Skarrow_TimedEventManager_set_CurrentEvent(
        events, reinterpret_cast<QorvObject*>(Skarrow_BoardEvent_Create(1, 1, nullptr)), nullptr);
    const bool wasOwned = Skarrow_PlayerProfile_IsBoardUnlocked(m_Profile, 20, nullptr);
    if (wasOwned)
        Skarrow_PlayerProfile_RevokeBoard(m_Profile, 20, nullptr);
    ASSERT_EQ(Skarrow_BoardSelectScreen_ActiveEventKind(nullptr), 1);

    GameObject* banner = Make("Banner");
    QorvArray* labels = qorv::codegen::NewArray(GameClass("UILabel"), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* label = AddScript<Skarrow_UILabel_t>(Make(("Text" + std::to_string(i)).c_str(), banner), GameClass("UILabel"));
        Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(label), 200, 20, nullptr);
        qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, i) = label;
    }
    banner->SetActive(false);
    m_BeforeOpen = [&](Skarrow_BoardSelectScreen_t* screen) {
        screen->eventBanner = Managed<VexelEngine_GameObject_t>(banner);
        screen->eventBannerLabels = labels;
    };
    Open(3);
    EXPECT_GE(SkarrowBoardScreenScene::CarouselIndex(m_Scene.screen, 20), 0) << "the event's board is listed";
    EXPECT_EQ(Line(), Expected(20, 0, "11"));
    EXPECT_TRUE(banner->IsSelfActive());
    std::string texts;
    for (int32_t i = 0; i < 3; ++i)
        texts += LabelText(qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, i)) + "|";
    EXPECT_EQ(texts, "Only now|Win it|Ride the comet|");
    EXPECT_FLOAT_EQ(banner->GetTransform()->GetChild(2).GetLocalPosition().x, 32.0f);

    // Once the event is gone the next refresh rebuilds without its board and hides the banner.
    Skarrow_TimedEventManager_set_CurrentEvent(events, nullptr, nullptr);
    Skarrow_BoardSelectScreen_RefreshOrDefer(m_Scene.screen, nullptr);
    Frames(0.1, 4);
    EXPECT_FALSE(banner->IsSelfActive());
    EXPECT_EQ(SkarrowBoardScreenScene::CarouselIndex(m_Scene.screen, 20), -1);
    setting("feature_variant", "");
    setting("timed_event_screen_texts", "");
    if (wasOwned)
        Skarrow_PlayerProfile_UnlockBoard(m_Profile, 20, nullptr);
}
} // namespace BoardSelectScreenTesting
