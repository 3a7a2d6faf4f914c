// The goals screen as it draws through the OpenGL ES device: the header row, a goal ready to claim
// (its full card with the medal, three stage cells and the claim button) and a completed goal as a
// compact row, in the screen's recycling list over code-built rows of the data builder's
// synthetic atlas and a dynamic font, compared with a golden image within 1 per channel.
// SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead. The data builder's prefab of the screen
// (Tools/DataBuilder/GoalsScreenPrefab.h) loaded by the screen controller binds the same rows.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CompletedGoalCell.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Goal.h"
#include "Skarrow/GoalBook.h"
#include "Skarrow/GoalCard.h"
#include "Skarrow/GoalListAdapter.h"
#include "Skarrow/GoalStage.h"
#include "Skarrow/GoalTemplate.h"
#include "Skarrow/GoalsScreen.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/MedalView.h"
#include "Skarrow/SectionHeader.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TableView.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/ScreenController.h"
#include "TestSupport/GoldenImage.h"
#include "Tools/DataBuilder/GoalsScreenPrefab.h"

namespace GoalsScreenGLESTesting
{
using StageList = System_Collections_Generic_List_1_Skarrow_GoalStage_t;
using StageOps = qorv::corlib::ListOps<StageList, Skarrow_GoalStage_t*>;
// Puts goals into the shared goal book, lets a goals screen turn them into list rows and checks
// the cells that the list then shows. The first test assembles the row prefabs, the list and the
// adapter by hand, so it must wire them together before it asks for a rebuild; it then captures a
// frame and compares it. The second test writes the prefabs to a temporary folder and has the
// controller show the screen. Both use the same two goals and expect the same order: header, card,
// compact row. The goals go into the book before the rows are built, and the book is emptied
// around each test.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class GoalsScreenGLES : public SkarrowScreenGLESTest
{
protected:
    GoalsScreenGLES() : SkarrowScreenGLESTest(600.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // When the base has stopped the set-up, nothing more is made and m_Texts stays null.
        // TearDown still runs in that case, and resetting an empty unique_ptr does nothing.
        if (SetUpStopped())
            return;
        // The book is reached without an instance and outlives the fixture, so goals left in it
        // would add rows to the next test's list.
        Skarrow_GoalBook_Reset(nullptr);
        // The numbers in brackets are the ids by which texts are looked up. AddGoal uses 40 or 42
        // as the title and 41 as the description, while 1007 and 1018 hold the header's and the
        // claim button's words.
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "GoalsPicture",
                                                   "The goals picture's texts.\n[1007] Goals\n[1018] Claim\n"
                                                   "[40] Run far\n[41] Reach {1}\n[42] Jump\n[1005] {0}%\n");
        m_Font = MakeDynamicFont();
    }
    void TearDown() override
    {
        Skarrow_GoalBook_Reset(nullptr);
        // The table is dropped here and not left to the fixture's destructor, which runs after the
        // base has already been torn down.
        m_Texts.reset();
        SkarrowScreenGLESTest::TearDown();
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    // Makes a managed string array with the names in the given order. Its length is fixed by the
    // list passed in, so each slot gets filled.
    static QorvArray* Names(std::initializer_list<const char*> names)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.String, mscorlib"),
                                                   int32_t(names.size()));
        int32_t i = 0;
        for (const char* name : names)
            qorv::codegen::ArrayElement<QorvString*>(array, i++) = S(name);
        return array;
    }
    // Makes a goal with a three-stage template and puts it straight into the wanted phase, without
    // playing through the stages. The goal is returned so that a caller can still set its progress
    // before the rows are built.
    static Skarrow_Goal_t* AddGoal(int32_t title, int32_t phase, int32_t stageIndex)
    {
        auto* definition = qorv::codegen::New<Skarrow_GoalTemplate_t>(GameClass("GoalTemplate"));
        Skarrow_GoalTemplate_ctor(definition, nullptr);
        definition->idName = S("pictureGoal");
        definition->titleTextId = title;
        definition->descriptionTextId = 41;
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* stage = qorv::codegen::New<Skarrow_GoalStage_t>(GameClass("GoalStage"));
            // The loop passes 10, 20 and 30 as the first number and 5, 10 and 15 as the last one,
            // so no two stages are alike.
            Skarrow_GoalStage_ctor(stage, 10 * (i + 1), S("Disc"), 5 * (i + 1), nullptr);
            StageOps::Add(definition->stages, stage);
        }
        auto* goal = qorv::codegen::New<Skarrow_Goal_t>(GameClass("Goal"));
        Skarrow_Goal_ctor(goal, definition, nullptr);
        // Written after the constructor has run, so that these values stand. Phase 2 gives a goal
        // ready to claim and phase 3 a completed one.
        goal->phase = phase;
        goal->stageIndex = stageIndex;
        Skarrow_GoalBook_Add(goal, nullptr);
        return goal;
    }
    // Makes the root of a row template. Its width of 220 equals that of the list's clip region,
    // and the height is that of the row kind.
    GameObject* Row(const char* name, GameObject* parent, int32_t height)
    {
        GameObject* go = Make(name, parent);
        Skarrow_UIWidget_SetDimensions(AddScript<Skarrow_UIWidget_t>(go, GameClass("UIWidget")), 220, height, nullptr);
        return go;
    }
    // Places the medal by moving the view's own object. The sprite is a child at 0, 0 and so
    // follows it; the view is given that sprite to work on.
    Skarrow_MedalView_t* Medal(GameObject* parent, const char* name, float x, float y, int32_t size)
    {
        auto* view = AddScript<Skarrow_MedalView_t>(Make(name, parent), GameClass("MedalView"));
        GameObject* own = GameObjectOf(reinterpret_cast<QorvObject*>(view));
        SetLocalPosition(*own->GetTransform(), Vector3f(x, y, 0));
        view->sprite = AddSprite(own, "Sprite", "Disc", 0, 0, size, size, 6);
        return view;
    }

    std::unique_ptr<TextTableScope> m_Texts;
    TextRendering::Font* m_Font = nullptr;
};

TEST_F(GoalsScreenGLES, AClaimableCardAndACompactRow)
{
    GameObject* root = MakeWithPanel("UI");
    GameObject* prefabs = Make("Prefabs", root);
    // Switched off before the first template is added. The templates below it are therefore
    // inactive in the hierarchy and stay out of the captured picture; what gets drawn are the
    // list's cells.
    prefabs->SetActive(false);

    // The goal card: background, title, description, medal, three stage cells and the claim button.
    GameObject* cardRow = Row("CardRow", prefabs, 64);
    auto* card = AddScript<Skarrow_GoalCard_t>(cardRow, GameClass("GoalCard"));
    GameObject* content = Make("Content", cardRow);
    card->content = M(content);
    card->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(content, "Back", "Framed", 0, 0, 216, 60, 2));
    card->titleLabel = AddLabel(content, "Title", m_Font, -10, 16, 120, 5);
    card->descriptionLabel = AddLabel(content, "Description", m_Font, -10, -4, 120, 5);
    card->medalView = Medal(content, "Medal", -86, 4, 30);
    // The class passed is that of the elements, not of the array. The slots are filled by the loop
    // that follows.
    card->stageCells = qorv::codegen::NewArray(GameClass("MedalView"), 3);
    // The cells stand 16 apart and are 10 wide: their x positions are -40, -24 and -8, which
    // leaves gaps of 6.
    for (int32_t i = 0; i < 3; ++i)
        qorv::codegen::ArrayElement<Skarrow_MedalView_t*>(card->stageCells, i) =
            Medal(content, "Cell", -40.0f + 16.0f * float(i), -20, 10);
    // One name for each of the three stages. They are all the same, so the card's picture does not
    // depend on which stage's name is picked.
    card->medalSprites = Names({"Disc", "Disc", "Disc"});
    GameObject* claim = Make("Claim", content);
    // The button and its label are children at 0, 0, so this one position moves the whole claim
    // group.
    SetLocalPosition(*claim->GetTransform(), Vector3f(74, -12, 0));
    card->claimGroup = M(claim);
    AddSprite(claim, "Button", "Tile", 0, 0, 56, 24, 4);
    card->claimLabel = AddLabel(claim, "ClaimLabel", m_Font, 0, 0, 56, 7);

    // The compact row: background, title and the medal of the last stage.
    GameObject* compactRow = Row("CompactRow", prefabs, 32);
    auto* compact = AddScript<Skarrow_CompletedGoalCell_t>(compactRow, GameClass("CompletedGoalCell"));
    AddSprite(compactRow, "Back", "LevelBack", 0, 0, 216, 28, 2);
    compact->titleLabel = AddLabel(compactRow, "Title", m_Font, 10, 0, 140, 5);
    compact->medalSprite = AddSprite(compactRow, "Medal", "Odd", -86, 0, 20, 20, 6);
    // The sprite starts as "Odd" and the third name alone differs, so the picture shows "Disc"
    // just when binding has picked the last stage's medal.
    compact->medalSprites = Names({"Odd", "Odd", "Disc"});

    GameObject* headerRow = Row("HeaderRow", prefabs, 28);
    auto* header = AddScript<Skarrow_SectionHeader_t>(headerRow, GameClass("SectionHeader"));
    header->label = AddLabel(headerRow, "Label", m_Font, 0, 0, 200, 5);

    // The list: a clipping panel of 220 x 150 with its scroll view and table view.
    GameObject* list = Make("List", root);
    auto* panel = AddScript<Skarrow_UIPanel_t>(list, GameClass("UIPanel"));
    Skarrow_UIPanel_set_depth(panel, 1, nullptr);
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
    // The rows are 28, 64 and 32 high, 124 together, so all three fit into the 150 of the clip
    // region. The test's count of three visible cells rests on this.
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 220, 150), nullptr);
    // The component added is a TableScrollView, held here through the UIScrollView type whose
    // fields are set next.
    auto* scroll = AddScript<Skarrow_UIScrollView_t>(list, GameClass("TableScrollView"));
    scroll->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
    scroll->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;

    GameObject* screenObject = Make("GoalsScreen", root);
    auto* screen = AddScript<Skarrow_GoalsScreen_t>(screenObject, GameClass("GoalsScreen"));
    screen->listView = AddScript<Skarrow_TableView_t>(list, GameClass("TableView"));
    auto* adapter = qorv::codegen::New<Skarrow_GoalListAdapter_t>(GameClass("GoalListAdapter"));
    // The adapter gets the screen's own entry list, so the screen component has to be added first.
    // It is made by hand because this test does not call the screen's Setup.
    Skarrow_GoalListAdapter_ctor(adapter, screen->entries, screen, nullptr);
    adapter->goalCardPrefab = M(cardRow);
    adapter->completedGoalPrefab = M(compactRow);
    adapter->headerPrefab = M(headerRow);
    screen->adapter = adapter;

    // The progress of 10 equals the first stage's number, in line with a goal that has a stage to
    // claim.
    AddGoal(40, 2, 1)->progress = 10;
    AddGoal(42, 3, 3);
    Step(0.05);
    Skarrow_GoalsScreen_RebuildList(screen, nullptr);
    Step(0.05, 3);
    EXPECT_TRUE(screen->hasClaimableGoals);
    auto* cells = Skarrow_TableView_GetVisibleCells(screen->listView, nullptr);
    ASSERT_NE(cells, nullptr);
    // This has to stop the test on a mismatch, because the lines below read elements 1 and 2. The
    // size counts, not the length of _items, which may have spare slots.
    ASSERT_EQ(cells->_size, 3);
    // The cast gives null for content of another class, so the check below also proves that row 1
    // is a full card.
    auto* shownCard = qorv::codegen::IsInst<Skarrow_GoalCard_t>(
        qorv::codegen::ArrayElement<Skarrow_ListCell_t*>(cells->_items, 1)->content, GameClass("GoalCard"));
    ASSERT_NE(shownCard, nullptr);
    EXPECT_EQ(shownCard->state, 4);
    EXPECT_NE(qorv::codegen::IsInst<Skarrow_CompletedGoalCell_t>(
                  qorv::codegen::ArrayElement<Skarrow_ListCell_t*>(cells->_items, 2)->content, GameClass("CompletedGoalCell")),
              nullptr);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("GoalsScreenGLES.png")), 0);
}
// The data builder's prefab loaded by the screen controller: its list binds the header, the card
// with its medal, stage cells and claim button, and the compact row.
TEST_F(GoalsScreenGLES, ThePrefabLoadedByTheControllerBindsItsRows)
{
    // The prefabs must be written and then listed before the controller is asked for the screen by
    // name.
    ASSERT_TRUE(WriteGoalsScreenPrefabs(m_Temp.Path().c_str()));
    ASSERT_TRUE(ListGoalsScreenPrefabs(m_Temp.Path().c_str()));
    // The goals go in before the screen is shown: this test asks for no rebuild of its own
    // afterwards.
    AddGoal(40, 2, 1)->progress = 10;
    AddGoal(42, 3, 3);
    auto* screen = reinterpret_cast<Skarrow_GoalsScreen_t*>(ShowScreenOf(MakeScreenController(), "GoalsScreen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->hasClaimableGoals);
    auto* cells = Skarrow_TableView_GetVisibleCells(screen->listView, nullptr);
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->_size, 3);
    auto* card = qorv::codegen::IsInst<Skarrow_GoalCard_t>(
        qorv::codegen::ArrayElement<Skarrow_ListCell_t*>(cells->_items, 1)->content, GameClass("GoalCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->state, 4);
    // The card's stage cells are an array of references, which has to survive being written to the
    // prefab and loaded again.
    ASSERT_NE(card->stageCells, nullptr) << "the prefab keeps the stage cells";
    EXPECT_EQ(qorv::codegen::ArrayLength(card->stageCells), 3);
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(card->claimLabel, nullptr)), "Claim");
    auto* compact = qorv::codegen::IsInst<Skarrow_CompletedGoalCell_t>(
        qorv::codegen::ArrayElement<Skarrow_ListCell_t*>(cells->_items, 2)->content, GameClass("CompletedGoalCell"));
    ASSERT_NE(compact, nullptr);
    // "Jump" is text 42, the title of the second goal. The first goal's "Run far" here would mean
    // that the row was bound to the wrong goal.
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(compact->titleLabel, nullptr)), "Jump");
}

} // namespace GoalsScreenGLESTesting
