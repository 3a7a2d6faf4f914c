// The board upgrades' introduction popup and the plain text popup
// (Managed/Skarrow/Screens/Menus/BoardUpgradeIntroScreen.decl) in the running engine: popups built in code
// with the test's own texts, the UI manager's model container for the previews and no screen
// controller (the shop is shown by name).
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardUpgradeIntroScreen.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GenericInstances.h"
#include "Managed/Skarrow/Tests/ProfileFacts.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TextPopup.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"

namespace BoardUpgradeIntroTesting
{
using WidgetListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_UIWidget_t, Skarrow_UIWidget_t*>;

// Copies each UTF-16 unit into one char, which is exact for the ASCII texts these tests use. A
// null string comes out empty, so a label without text fails its comparison instead of crashing
// the test.
std::string Utf8(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}

// Gives each test a text table, a UI manager with a model container, and cleared shop and profile
// state. The popups themselves are built by the tests, through MakeIntro or by hand.
class BoardUpgradeIntroTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // Each row is a text id in brackets and its text. The first four rows feed the intro's
        // labels, the last three the text popup's.
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "BoardIntro",
            "The board intro's tests.\n[1124] Upgrade your board\n[1125] Every board has two upgrades\n"
            "[1098] Wings\n[1097] Jets\n[129] First\n[130] Second\n[1453] Third\n");
        // The instance is static, so a shop state left by an earlier test could otherwise already
        // carry the flags that the shop test expects OnOpenShop to set.
        Skarrow_BoardScreenState_Statics(GameClass("BoardScreenState"))->instance = nullptr;
        // Starts as false so that the true read after OnOpenShop can only come from that call.
        Skarrow_PlayerProfile_set_BoardUpgradeIntroShown(SkarrowProfileFacts::Profile(), false, nullptr);
        GameObject* managerObject = Make("UIManager");
        m_Manager = AddScript<Skarrow_UIManager_t>(managerObject, GameClass("UIManager"));
        GameObject* container = Make("Models", managerObject);
        // A layer chosen by hand, so that previews found on 9 must have taken it from the
        // container.
        container->SetLayer(9);
        m_Manager->modelContainer = Managed<VexelEngine_GameObject_t>(container);
        m_Container = container;
    }
    void TearDown() override
    {
        Skarrow_BoardScreenState_Statics(GameClass("BoardScreenState"))->instance = nullptr;
        Skarrow_PlayerProfile_set_BoardUpgradeIntroShown(SkarrowProfileFacts::Profile(), false, nullptr);
        // The table was installed after the base SetUp, so it is removed before the base TearDown.
        m_Texts.reset();
        SkarrowUIScreenTest::TearDown();
    }
    // Builds a popup with all the references Setup works on, but does not run Setup, so each test
    // chooses which entry point to call first.
    Skarrow_BoardUpgradeIntroScreen_t* MakeIntro()
    {
        GameObject* go = Make("BoardUpgradeIntroScreen");
        auto* intro = AddScript<Skarrow_BoardUpgradeIntroScreen_t>(go, GameClass("BoardUpgradeIntroScreen"));
        intro->labels = qorv::codegen::NewArray(GameClass("UILabel"), 4);
        for (int32_t i = 0; i < 4; ++i)
            qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(intro->labels, i) =
                AddScript<Skarrow_UILabel_t>(Make("Label", go), GameClass("UILabel"));
        // Nine widgets, one for each entry of the colour list in the Setup test.
        intro->frameWidgets = qorv::codegen::NewArray(GameClass("UIWidget"), 9);
        for (int32_t i = 0; i < 9; ++i)
            qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(intro->frameWidgets, i) =
                AddScript<Skarrow_UIWidget_t>(Make("Frame", go), GameClass("UIWidget"));
        // The list is added to without being created here, so the script must already hold one
        // once AddScript returns.
        WidgetListOps::Add(intro->moreWidgets, AddScript<Skarrow_UIWidget_t>(Make("More", go), GameClass("UIWidget")));
        // The array needs the managed GameObject class as its element type, which is taken from
        // the wrapper of the popup's own object.
        intro->previewPrefabs = qorv::codegen::NewArray(qorv::vm::Object::GetClass(reinterpret_cast<QorvObject*>(
                                                            Managed<VexelEngine_GameObject_t>(go))),
                                                        4);
        // The prefabs sit under an inactive parent, so they are not active in the scene
        // themselves; the previews made from them go under the container instead.
        GameObject* prefabs = Make("Prefabs");
        prefabs->Deactivate(0);
        for (int32_t k = 0; k < 4; ++k)
        {
            GameObject* prefab = Make(("Preview" + std::to_string(k)).c_str(), prefabs);
            // A child for each prefab, so the test can see whether the layer reaches below the
            // preview's root.
            Make("Part", prefab);
            qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(intro->previewPrefabs, k) =
                Managed<VexelEngine_GameObject_t>(prefab);
        }
        return intro;
    }
    static Skarrow_UILabel_t* LabelAt(Skarrow_BoardUpgradeIntroScreen_t* intro, int32_t i)
    {
        return qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(intro->labels, i);
    }
    static Skarrow_UIWidget_t* FrameAt(Skarrow_BoardUpgradeIntroScreen_t* intro, int32_t i)
    {
        return qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(intro->frameWidgets, i);
    }
    // Palette entries are bytes and widget colours floats, so each byte is divided by 255 first:
    // 51 has to match 0.2. The tolerance absorbs float rounding, and alpha is not compared.
    static bool Coloured(Skarrow_UIWidget_t* widget, int32_t palette)
    {
        const ColorRGBAf c = Skarrow_UIWidget_get_color(widget, nullptr);
        const ColorRGBA32 p = Skarrow_ColorPalette_Get(palette, nullptr);
        return std::abs(c.r - p.r / 255.0f) < 1e-6f && std::abs(c.g - p.g / 255.0f) < 1e-6f &&
               std::abs(c.b - p.b / 255.0f) < 1e-6f;
    }
    // Returns the native object behind slot k, or nullptr for an empty slot so that the caller's
    // ASSERT_NE can report it. The tests call it after Setup, which fills the slots.
    static GameObject* PreviewAt(Skarrow_BoardUpgradeIntroScreen_t* intro, int32_t k)
    {
        auto* preview = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(intro->previews, k);
        return preview != nullptr ? static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(preview))) : nullptr;
    }

    // Held by pointer so that TearDown can end the scope at a chosen moment, before the base class
    // cleans up.
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_UIManager_t* m_Manager = nullptr;
    GameObject* m_Container = nullptr;
};

TEST_F(BoardUpgradeIntroTest, SetupWritesTheTextsAndColoursAndMakesTheFourPreviews)
{
    Skarrow_BoardUpgradeIntroScreen_t* intro = MakeIntro();
    Skarrow_BoardUpgradeIntroScreen_Setup(intro, nullptr);
    // In label order, which is not the order of the ids: the last two labels take 1098 and then
    // 1097.
    const char* texts[] = {"Upgrade your board", "Every board has two upgrades", "Wings", "Jets"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(LabelAt(intro, i), nullptr)), texts[i]) << i;
    // Palette indices in three groups of three: widgets 2, 5 and 8 take 80, the others 81.
    const int32_t colours[] = {81, 81, 80, 81, 81, 80, 81, 81, 80};
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_TRUE(Coloured(FrameAt(intro, i), colours[i])) << i;
    EXPECT_TRUE(Coloured(WidgetListOps::Get(intro->moreWidgets, 0), 79));
    for (int32_t k = 0; k < 4; ++k)
    {
        GameObject* preview = PreviewAt(intro, k);
        ASSERT_NE(preview, nullptr) << k;
        EXPECT_EQ(preview->GetTransform()->GetParent(), m_Container->GetTransform());
        EXPECT_EQ(preview->GetLayer(), 9u) << "the container's layer";
        // Child 0 is the "Part" that MakeIntro put into the prefab, so setting the layer on the
        // root alone would fail here.
        EXPECT_EQ(preview->GetTransform()->GetChild(0).GetGameObject().GetLayer(), 9u) << "and its children's";
    }
}

// A second show reuses the four previews; a hide hides them and keeps them.
TEST_F(BoardUpgradeIntroTest, ShowingTwiceReusesThePreviewsAndHidingKeepsThem)
{
    Skarrow_BoardUpgradeIntroScreen_t* intro = MakeIntro();
    Skarrow_BoardUpgradeIntroScreen_Setup(intro, nullptr);
    GameObject* first = PreviewAt(intro, 0);
    Skarrow_BoardUpgradeIntroScreen_Hide(intro, nullptr);
    for (int32_t k = 0; k < 4; ++k)
    {
        // The slots must still be filled after the hide, or the show below would have nothing to
        // reuse.
        ASSERT_NE(PreviewAt(intro, k), nullptr);
        EXPECT_FALSE(PreviewAt(intro, k)->IsSelfActive()) << k;
    }
    Skarrow_BoardUpgradeIntroScreen_ShowPreviews(intro, nullptr);
    // Compares addresses, so an equal but newly made preview would fail.
    EXPECT_EQ(PreviewAt(intro, 0), first);
    EXPECT_TRUE(first->IsSelfActive());
    // Catches copies that the slots would not show: making four more beside the hidden ones would
    // give 8 children.
    EXPECT_EQ(m_Container->GetTransform()->GetChildrenCount(), 4u);
}

TEST_F(BoardUpgradeIntroTest, ThePlacementTableHoldsEachPreviewsOffsetTurnAndScale)
{
    // The lookup takes only an index and needs no popup; 3 belongs to the last of the four
    // previews.
    Skarrow_TierEventPlacement_t* last = Skarrow_BoardUpgradeIntroScreen_PlacementOf(3, nullptr);
    EXPECT_EQ(last->offset, Vector3f(0, 11, 0));
    EXPECT_EQ(last->eulerAngles, Vector3f(22, -131, 30));
    EXPECT_EQ(last->scale, Vector3f(29, 29, 29));
    Skarrow_TierEventPlacement_t* third = Skarrow_BoardUpgradeIntroScreen_PlacementOf(2, nullptr);
    // 45.5 is exact in binary floating point, so comparing for equality is sound.
    EXPECT_EQ(third->eulerAngles, Vector3f(31, -119, 45.5f));
}

TEST_F(BoardUpgradeIntroTest, OpeningTheShopMarksTheIntroShownAndShowsTheBoardShopOnItsUpgrades)
{
    Skarrow_BoardUpgradeIntroScreen_t* intro = MakeIntro();
    // The count is kept outside this popup and may not start at 0, so the test checks its increase
    // by one.
    const int32_t shows = Skarrow_ScreenController_get_ScreensShown(nullptr);
    // Called without Setup before it, so opening the shop must not depend on the labels or
    // previews having been filled.
    Skarrow_BoardUpgradeIntroScreen_OnOpenShop(intro, nullptr, nullptr);
    EXPECT_TRUE(Skarrow_PlayerProfile_get_BoardUpgradeIntroShown(SkarrowProfileFacts::Profile(), nullptr));
    Skarrow_BoardScreenState_t* shop = Skarrow_BoardScreenState_get_Instance(nullptr);
    EXPECT_TRUE(Skarrow_BoardScreenState_get_openUpgrades(shop, nullptr));
    EXPECT_TRUE(Skarrow_BoardScreenState_get_showUpgradeHint(shop, nullptr));
    // With no screen controller in the scene, the recorded name is what shows which screen was
    // asked for.
    EXPECT_EQ(Utf8(Skarrow_ScreenController_get_ShownScreen(nullptr)), "BoardScreen");
    EXPECT_EQ(Skarrow_ScreenController_get_ScreensShown(nullptr), shows + 1);
}

TEST_F(BoardUpgradeIntroTest, TheTextPopupWritesItsThreeTexts)
{
    GameObject* go = Make("TextPopup");
    auto* popup = AddScript<Skarrow_TextPopup_t>(go, GameClass("TextPopup"));
    // The three labels get different texts (ids 129, 130 and 1453), so two swapped labels would
    // fail the comparisons below.
    popup->firstLabel = AddScript<Skarrow_UILabel_t>(Make("A", go), GameClass("UILabel"));
    popup->secondLabel = AddScript<Skarrow_UILabel_t>(Make("B", go), GameClass("UILabel"));
    popup->thirdLabel = AddScript<Skarrow_UILabel_t>(Make("C", go), GameClass("UILabel"));
    Skarrow_TextPopup_Setup(popup, nullptr);
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->firstLabel, nullptr)), "First");
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->secondLabel, nullptr)), "Second");
    EXPECT_EQ(Utf8(Skarrow_UILabel_get_text(popup->thirdLabel, nullptr)), "Third");
}
} // namespace BoardUpgradeIntroTesting
