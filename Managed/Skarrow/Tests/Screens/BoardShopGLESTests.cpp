// The board shop as it draws through the OpenGL ES device: the data builder's board 5 (its deck and
// the part of upgrade slot 0, in flat unlit colours) shown by the menu's board display on a
// code-built character beside the UI, the purchase panel on the board's first upgrade (owned board,
// upgrade made free for the test) with its offer badge, and the board's two upgrade items (the
// first selected, the second still badged) in the upgrades' own colours over sprites of the data
// builder's synthetic atlas, labels of a dynamic font and the game's English texts; compared with a
// golden image within 1 per channel.
#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BoardDisplay.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/BoardPurchasePanel.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgrade.h"
#include "Skarrow/BoardUpgradeItem.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardUpgradeTable.h"
#include "Skarrow/BoardVisualData.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ModelComponent.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Quaternion.h"
#include "TestSupport/GoldenImage.h"

namespace BoardShopGLESTesting
{
// Capture gives these two numbers both to the image it allocates and to the capture call, so a
// change of size goes to both at once and also needs a golden image of the new size.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;
// One id ties the fixture together: SetUp unlocks this board and frees its first upgrade,
// ShowBoard displays it, the test makes it the shop's current board, and TearDown takes its
// ownership away again.
constexpr int32_t kShownBoard = 5;

using BoardMapOps = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t,
                                                int32_t, Skarrow_BoardItem_t*>;
using OwnedBoardOps =
    qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Boolean_t, int32_t, bool>;
using UpgradeListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardUpgrade_t, Skarrow_BoardUpgrade_t*>;
using VisualListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardVisualData_t, Skarrow_BoardVisualData_t*>;

// The shop's state lives in singletons, the profile and a shared upgrade table, not in this
// object. SetUp therefore clears or changes that state and TearDown undoes it, so that neither an
// earlier test nor this one shows through in another's picture.
class BoardShopGLES : public SkarrowScreenGLESTest
{
protected:
    BoardShopGLES() : SkarrowScreenGLESTest(800.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // A return inside the base SetUp leaves only that function, so the stop has to be asked
        // for here. After an early return m_Files and m_Profile are still null and m_Prices is
        // empty, which TearDown copes with.
        if (SetUpStopped())
            return;
        m_Files = std::make_unique<ProfileFilesScope>();
        // A failed assertion in SetUp keeps the test body from running, but TearDown still runs,
        // so everything it touches must be usable from any of these exits.
        ASSERT_TRUE(WriteBoardPrefabs(m_Temp.Path().c_str()));
        ASSERT_TRUE(ListBoardPrefabs(m_Temp.Path().c_str()));
        m_Unlit = GetScriptMapper()->FindShader("Unlit/Texture");
        ASSERT_NE(m_Unlit, nullptr) << "the player data has no unlit texture shader";
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        // The four holders of shop state are emptied before the test asks for their instances; a
        // board or slot chosen earlier would otherwise decide what the panel and the display show.
        Skarrow_BoardScreenState_Statics(GameClass("BoardScreenState"))->instance = nullptr;
        Skarrow_BoardUpgradeSelection_Discard(nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_BoardDisplay_ClearInstance(nullptr);
        Skarrow_PlayerProfile_UnlockBoard(m_Profile, kShownBoard, nullptr);
        // The first upgrade costs nothing here: the badge offers it.
        Skarrow_BoardUpgrade_t* first = Upgrade(0);
        // The price is saved before it is overwritten, because the entry belongs to the upgrade
        // table and outlives this test. With the order swapped, TearDown would put back 0.
        m_Prices.emplace_back(first, first->price);
        first->price = 0;
    }
    void TearDown() override
    {
        // The prices go back before the base class tears down, since the pairs hold plain pointers
        // to the table's entries.
        for (auto& [entry, price] : m_Prices)
            entry->price = price;
        // The profile is null when SetUp ended before fetching it, so both it and its map are
        // checked before the entry for the unlocked board is removed.
        if (m_Profile != nullptr && m_Profile->key50 != nullptr)
            OwnedBoardOps::Remove(m_Profile->key50, kShownBoard);
        Skarrow_BoardScreenState_Statics(GameClass("BoardScreenState"))->instance = nullptr;
        Skarrow_BoardUpgradeSelection_Discard(nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_BoardDisplay_ClearInstance(nullptr);
        m_Files.reset();
        SkarrowScreenGLESTest::TearDown();
    }
    // The index counts from 0, while the shop's calls in the test count upgrades from 1:
    // Upgrade(0) is the one set up as number 1 and expected as the panel's shownUpgrade.
    static Skarrow_BoardUpgrade_t* Upgrade(int32_t index)
    {
        return UpgradeListOps::Get(Skarrow_BoardUpgradeTable_TryGetUpgrades(kShownBoard, nullptr), index);
    }
    // M goes from the native object to its managed counterpart, the form the scripts' fields and
    // arrays hold; ObjectOf goes the other way, from a component to the native object that has the
    // transform.
    static VexelEngine_GameObject_t* M(GameObject* go) { return Managed<VexelEngine_GameObject_t>(go); }
    static GameObject* ObjectOf(void* component) { return GameObjectOf(static_cast<QorvObject*>(component)); }

    // The menu character with the board display beside it: the board stands right of the UI,
    // turned so that its deck and slot-0 part face the camera.
    Skarrow_BoardModel_t* ShowBoard()
    {
        GameObject* character = Make("Character");
        // The x of 62 mirrors the UI column, whose panel is at -62, so the board has the other
        // half of the picture to itself.
        SetLocalPosition(*character->GetTransform(), Vector3f(62, -4, 40));
        SetLocalScale(*character->GetTransform(), Vector3f(40, 40, 40));
        auto* component = AddScript<Skarrow_ModelComponent_t>(character, GameClass("ModelComponent"));
        (void)component;
        GameObject* rig = CreateGameObject("Rig", "Transform", "Animation", nullptr);
        // Keeping the local values lets the rig take on the character's place and scale. Keeping
        // its world values instead would leave it at the origin with a local scale of 1/40.
        SetParent(*rig->GetTransform(), character->GetTransform(), kSetParentKeepLocal);
        auto* display = AddScript<Skarrow_BoardDisplay_t>(Make("MenuDisplay"), GameClass("BoardDisplay"));
        auto* entry = qorv::codegen::New<Skarrow_BoardVisualData_t>(GameClass("BoardVisualData"));
        // The code is read from the catalogue entry of the same board, and GetBoardRotation below
        // is given that code too, so the angles set here belong to the board being shown.
        entry->code = BoardMapOps::Get(Skarrow_ItemCatalogue_Statics(GameClass("ItemCatalogue"))->Boards, kShownBoard)->code;
        entry->angleX = 25.0f;
        entry->angleY = 70.0f;
        entry->angleZ = 15.0f;
        VisualListOps::Add(display->visualData, entry);
        RunFrames(1);
        // The turn is applied to the character, which is then handed to ShowBoard, and not to the
        // board model, which is only read from the display after that call.
        SetLocalRotation(*character->GetTransform(),
                         Skarrow_BoardDisplay_GetBoardRotation(display, entry->code, nullptr));
        Skarrow_BoardDisplay_ShowBoard(display, kShownBoard, M(character),
                                       Managed<VexelEngine_Animation_t>(rig->QueryComponent<Animation>()), false,
                                       false, false, nullptr);
        Skarrow_BoardModel_t* model = display->boardModel;
        // Null is passed back so that the test's assertion reports a missing model; ObjectOf would
        // otherwise be called on nothing.
        if (model == nullptr)
            return nullptr;
        // The keys are whole object names, with the "(Clone)" of instantiated copies, because the
        // painting goes by name. A key without the suffix would not equal the copy's name. The
        // unlit shader keeps lighting out of the compared colours.
        std::map<std::string, Material*> colours;
        for (const auto& [name, colour] :
             std::vector<std::pair<std::string, ColorRGBAf>>{{"BoardBase(Clone)", ColorRGBAf(0.85f, 0.25f, 0.2f, 1)},
                                                             {"BoardPartA(Clone)", ColorRGBAf(0.2f, 0.45f, 0.9f, 1)},
                                                             {"BoardPartB(Clone)", ColorRGBAf(0.95f, 0.85f, 0.2f, 1)}})
            colours[name] = SkarrowUIFrames::ColouredMaterial(m_Unlit, colour);
        SkarrowUIFrames::PaintTreeByName(*ObjectOf(model)->GetTransform(), colours, false);
        return model;
    }
    Skarrow_UILabel_t* Label(GameObject* parent, const char* name, float x, float y, int32_t w, int32_t depth)
    {
        // m_Font has to be set before the first label is made, which is why the test creates the
        // font ahead of MakePanel.
        Skarrow_UILabel_t* label = AddLabel(parent, name, m_Font, x, y, w, depth);
        Skarrow_UILabel_set_fontSize(label, 12, nullptr);
        return label;
    }
    // The purchase panel under the upgrade items with its button, price, labels and offer badge.
    Skarrow_BoardPurchasePanel_t* MakePanel(GameObject* root)
    {
        GameObject* go = Make("PurchasePanel", root);
        SetLocalPosition(*go->GetTransform(), Vector3f(-62, -45, 0));
        auto* panel = AddScript<Skarrow_BoardPurchasePanel_t>(go, GameClass("BoardPurchasePanel"));
        // The array's element class is taken from the panel object's own managed counterpart, so
        // it is the game object class without a lookup by name. The same is done for the look
        // marks of an item.
        QorvArray* states = qorv::codegen::NewArray(qorv::vm::Object::GetClass(reinterpret_cast<QorvObject*>(M(go))), 5);
        for (int32_t i = 0; i < 5; ++i)
        {
            GameObject* state = Make(("State" + std::to_string(i)).c_str(), go);
            // State 0 has a different sprite from the other four, so the image itself tells
            // whether the expected state is the one switched on.
            AddSprite(state, "Back", i == 0 ? "Framed" : "Tile", 0, 0, 96, 34, 3);
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(states, i) = M(state);
        }
        panel->stateObjects = states;
        // Several parts share one place on purpose: the three action labels at (0, 7), the two
        // prices at (6, -7), the coin and the key at (-30, -7). Two of a group left on together
        // would overprint and change the picture.
        panel->actionLabel = Label(go, "Action", 0, 7, 90, 6);
        panel->activeLabel = Label(go, "Active", 0, 7, 90, 6);
        panel->eventActionLabel = Label(go, "EventAction", 0, 7, 90, 6);
        panel->productLabel = Label(go, "Product", 0, -7, 90, 6);
        panel->priceLabel = Label(go, "Price", 6, -7, 60, 6);
        panel->secondPriceLabel = Label(go, "SecondPrice", 6, -7, 60, 6);
        panel->timerLabel = Label(go, "Timer", 0, -24, 90, 6);
        panel->boardNameLabel = Label(go, "BoardName", 0, 28, 110, 6);
        GameObject* coin = Make("CoinIcon", go);
        AddSprite(coin, "Coin", "Odd", -30, -7, 10, 10, 5);
        panel->coinIcon = M(coin);
        GameObject* key = Make("KeyIcon", go);
        AddSprite(key, "Key", "Padded", -30, -7, 10, 10, 5);
        panel->keyIcon = M(key);
        // These two objects have no sprite, so the panel has something to switch but nothing of
        // theirs is drawn.
        panel->progressObject = M(Make("Progress", go));
        panel->upgradeInfoObject = M(Make("UpgradeInfo", go));
        // The badge beside the button's top right corner.
        Skarrow_UISprite_t* badge = AddSprite(go, "OfferBadge", "Padded", 44, 22, 54, 26, 8);
        // The cast relies on a sprite's layout beginning with that of a widget; the same holds for
        // the event badge and an item's background.
        panel->offerBadge = reinterpret_cast<Skarrow_UIWidget_t*>(badge);
        panel->offerLine1Label = Label(go, "OfferLine1", 44, 27, 54, 9);
        panel->offerLine2Label = Label(go, "OfferLine2", 44, 17, 54, 9);
        // The offer lines are 10 units apart, 5 above and 5 below the badge's centre at 22, so
        // they need a smaller size than the 12 that Label sets.
        for (Skarrow_UILabel_t* line : {panel->offerLine1Label, panel->offerLine2Label})
            Skarrow_UILabel_set_fontSize(line, 8, nullptr);
        // It has the same rectangle and depth as the offer badge but another sprite, so showing
        // the wrong badge is visible in the image.
        panel->eventBadge = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(go, "EventBadge", "Odd", 44, 22, 54, 26, 8));
        return panel;
    }
    // One upgrade item: its tinted background, the icon, the selection frame behind it, the badge
    // at its top right and the three look marks under it.
    Skarrow_BoardUpgradeItem_t* MakeItem(GameObject* root, const char* name, float x)
    {
        GameObject* go = Make(name, root);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, 36, 0));
        auto* item = AddScript<Skarrow_BoardUpgradeItem_t>(go, GameClass("BoardUpgradeItem"));
        GameObject* selection = Make("Selection", go);
        // The frame is 50 wide at depth 1 and the background 42 at depth 2, so a border of (50 -
        // 42) / 2 = 4 units stays visible around a selected item.
        AddSprite(selection, "Frame", "Frame", 0, 0, 50, 50, 1);
        item->selectionObject = M(selection);
        item->background = reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(go, "Background", "Padded", 0, 0, 42, 42, 2));
        item->icon = AddSprite(go, "Icon", "Odd", 0, 2, 26, 26, 3);
        // The dot sits on an object of its own, so that switching the badge leaves the rest of the
        // item alone.
        GameObject* badge = Make("Badge", go);
        AddSprite(badge, "Dot", "Disc", 18, 18, 12, 12, 4);
        item->badge = M(badge);
        item->lookObjects = qorv::codegen::NewArray(qorv::vm::Object::GetClass(reinterpret_cast<QorvObject*>(M(go))), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            GameObject* look = Make(("Look" + std::to_string(i)).c_str(), go);
            // The marks land at x = -12, 0 and 12; being 8 wide, they have gaps of 4 between them.
            AddSprite(look, "Mark", "Tile", -12.0f + 12.0f * float(i), -15, 8, 8, 4);
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(item->lookObjects, i) = M(look);
        }
        return item;
    }
    void Capture(const char* golden)
    {
        Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
        SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
        EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile(golden)), 0) << golden;
    }

    // Held by pointer because its life must lie inside the base class's set-up and tear-down; a
    // plain member would be built before the first and destroyed after the second.
    std::unique_ptr<ProfileFilesScope> m_Files;
    Shader* m_Unlit = nullptr;
    TextRendering::Font* m_Font = nullptr;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    // Each pair is a table entry and the price it had before the test changed it.
    std::vector<std::pair<Skarrow_BoardUpgrade_t*, int32_t>> m_Prices;
};

TEST_F(BoardShopGLES, ThePanelWithItsBadgeAndTwoUpgradeItemsOverBoardFive)
{
    Skarrow_BoardScreenState_t* shop = Skarrow_BoardScreenState_get_Instance(nullptr);
    // The board and slot are set before anything is built, since the panel's Init,
    // SyncShownUpgrade and Refresh are not given them as arguments. The check of shownUpgrade
    // below shows whether slot 1 reached the panel.
    Skarrow_BoardScreenState_set_currentBoard(shop, kShownBoard, nullptr);
    Skarrow_BoardScreenState_set_selectedUpgradeSlot(shop, 1, nullptr);
    Skarrow_BoardUpgradeSelection_SetSlot(Skarrow_BoardUpgradeSelection_get_Instance(nullptr), 0, 1, nullptr);
    ASSERT_NE(ShowBoard(), nullptr);

    m_Font = MakeDynamicFont();
    GameObject* root = MakeWithPanel("UI");
    Skarrow_BoardPurchasePanel_t* panel = MakePanel(root);
    Skarrow_BoardPurchasePanel_Init(panel, 0, nullptr);
    Skarrow_BoardPurchasePanel_SyncShownUpgrade(panel, nullptr);
    Skarrow_BoardPurchasePanel_Refresh(panel, nullptr);
    // This has to hold before going on, because the offer is then refreshed for whatever upgrade
    // the panel shows, and only the first one was made free.
    ASSERT_EQ(panel->shownUpgrade, 1);
    Skarrow_BoardPurchasePanel_RefreshOffer(panel, kShownBoard, panel->shownUpgrade, nullptr);
    ASSERT_TRUE(VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(panel->offerBadge),
                                                          nullptr))
        << "the free upgrade of the owned board is offered";

    // The items are 52 apart, which leaves 2 units between their 50-wide frames, and their middle,
    // (-88 - 36) / 2 = -62, is the panel's x.
    Skarrow_BoardUpgradeItem_t* items[2] = {MakeItem(root, "Upgrade1", -88), MakeItem(root, "Upgrade2", -36)};
    for (int32_t i = 0; i < 2; ++i)
    {
        Skarrow_BoardUpgrade_t* upgrade = Upgrade(i);
        Skarrow_BoardUpgradeItem_Setup(items[i], qorv::codegen::NewString(""), upgrade->colorA, upgrade->colorB, i + 1,
                                       nullptr);
        // For i = 0 the item is number 1, with marks (true, false) and look 1; for i = 1 it is
        // number 2, with marks (false, true) and look 2. The two items thus cover both marks and
        // two different looks in one picture.
        Skarrow_BoardUpgradeItem_SetMarks(items[i], i == 0, i == 1, nullptr);
        Skarrow_BoardUpgradeItem_SetStateLook(items[i], i + 1, nullptr);
    }
    Step(0.1, 3);
    // The state is read after the steps, so it must also survive the panel's own updates. A
    // mismatch does not end the test, and the image is still compared.
    EXPECT_EQ(panel->state, 0);
    Capture("BoardShopGLES.png");
}
} // namespace BoardShopGLESTesting
