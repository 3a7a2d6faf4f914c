// The fixed-text screen (Managed/Skarrow/Screens/Menus/FixedTextScreen.decl) under a screen controller:
// its nine texts and preview, one header however often it shows, and the backdrop hidden under
// any popup but the exempted one until a popup closes (also after the last popup went).
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ControllerSceneTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/FixedTextScreen.h"
#include "Skarrow/PreviewScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"

namespace FixedTextScreenTesting
{
// Registers a screen prefab built in code as a resource, has the controller show it, and checks
// the screen that the controller hands back. SetUp ends by storing that screen in m_Screen, and
// the tests act on it mostly through the controller's switches and popups. A frame step comes
// between such a call and the check of its effect, so a check moved ahead of its step would read
// the earlier state.
constexpr char kScreenName[] = "FixedTextScreen";
constexpr char kExempt[] = "FixedTextInfoPopup";

class FixedTextScreenTest : public SkarrowControllerScene::ControllerScene
{
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        AddPrefab(SkarrowScreenTexts::kPopupPrefix, kExempt);
        GameObject* prefab = Make(kScreenName);
        auto* screen = AddScript<Skarrow_FixedTextScreen_t>(prefab, GameClass("FixedTextScreen"));
        // The addresses of the nine fields are collected so that one loop can give each its own
        // label under the prefab.
        Skarrow_UILabel_t** lines[] = {&screen->line1, &screen->line2, &screen->line3, &screen->line4, &screen->line5,
                                       &screen->line6, &screen->line7, &screen->line8, &screen->line9};
        for (Skarrow_UILabel_t** line : lines)
            *line = AddScript<Skarrow_UILabel_t>(Make("Line", prefab), GameClass("UILabel"));
        screen->backdrop = Managed<VexelEngine_GameObject_t>(Make("Backdrop", prefab));
        // The header template has no parent and stays inactive, so Headers() sees only copies the
        // screen puts under itself.
        GameObject* header = Make("Header");
        AddScript<Skarrow_UIWidget_t>(header, GameClass("UIWidget"));
        header->SetActive(false);
        screen->headerPrefab = Managed<VexelEngine_GameObject_t>(header);
        prefab->SetActive(false);
        std::string path = std::string(SkarrowScreenTexts::kScreenPrefix) + kScreenName;
        // The resource is registered under a lower-case path, so FixedTextScreen ends in
        // fixedtextscreen. The cast matters because tolower is undefined for negative char values.
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(prefab));
        Step(0.02, 4);
        Switch(kScreenName);
        Step(0.02);
        // The result is not checked here, which is why both tests first assert that m_Screen is
        // not null.
        m_Screen = reinterpret_cast<Skarrow_FixedTextScreen_t*>(
            Skarrow_ScreenController_GetScreen(m_Controller, Text(kScreenName), nullptr));
    }
    // Reads the backdrop's own active flag, not that of its parents, so it can be true while the
    // whole screen is hidden.
    bool BackdropShown() const
    {
        return VexelEngine_GameObject_get_activeSelf_Wrapper(m_Screen->backdrop, nullptr);
    }
    // Counts direct children with exactly this name; a copy placed deeper in the tree would be
    // missed.
    size_t Headers() const
    {
        Transform* root = GameObjectOf(m_Screen)->GetTransform();
        size_t count = 0;
        for (size_t i = 0; i < root->GetChildrenCount(); ++i)
            if (root->GetChild(i).GetGameObject().GetName() == std::string("Header(Clone)"))
                ++count;
        return count;
    }
    static GameObject* GameObjectOf(void* component)
    {
        return static_cast<GameObject*>(
            Native(reinterpret_cast<QorvObject*>(SkarrowUI::GameObjectOf(static_cast<Skarrow_UIWidget_t*>(component)))));
    }

    Skarrow_FixedTextScreen_t* m_Screen = nullptr;
};

TEST_F(FixedTextScreenTest, ShowWritesTheTextsAskForThePreviewAndMakesOneHeader)
{
    ASSERT_NE(m_Screen, nullptr);
    EXPECT_EQ(LabelText(m_Screen->line1), "SKARROW");
    EXPECT_EQ(LabelText(m_Screen->line9), "Skarrow team");
    auto* preview = reinterpret_cast<Skarrow_PreviewScreen_t*>(m_Screen);
    EXPECT_EQ(preview->previewNumber, 6);
    EXPECT_EQ(preview->previewSize, 19);
    ASSERT_NE(m_Screen->header, nullptr);
    EXPECT_EQ(Headers(), 1u);
    // Pointer and count are both needed: a header destroyed and made again would keep the count at
    // 1, and a second one beside the first would keep the pointer.
    VexelEngine_GameObject_t* first = m_Screen->header;
    Skarrow_UIScreen_t* base = reinterpret_cast<Skarrow_UIScreen_t*>(m_Screen);
    // Shows the screen again while it is still showing, through the virtual slot so that an
    // override runs; the switches below cover leaving and returning.
    qorv::codegen::CallVirtual<void>(base, Skarrow_UIScreen_Show_Slot);
    Switch(SkarrowScreenTexts::kMainScreenName);
    Step(0.02);
    Switch(kScreenName);
    Step(0.02);
    EXPECT_EQ(m_Screen->header, first);
    EXPECT_EQ(Headers(), 1u);
}

TEST_F(FixedTextScreenTest, TheExemptPopupKeepsTheBackdropAnyOtherHidesItUntilAPopupCloses)
{
    ASSERT_NE(m_Screen, nullptr);
    EXPECT_TRUE(BackdropShown());
    Skarrow_ScreenController_PushPopup(m_Controller, Text(kExempt), nullptr);
    Step(0.02);
    EXPECT_TRUE(BackdropShown());
    // The exempt popup stays open beneath this one, so closing PopupA later brings the backdrop
    // back with a popup still open.
    Skarrow_ScreenController_PushPopup(m_Controller, Text("PopupA"), nullptr);
    Step(0.02);
    EXPECT_FALSE(BackdropShown());
    Skarrow_ScreenController_ClosePopup(m_Controller, Text("PopupA"), nullptr);
    Step(0.02);
    EXPECT_TRUE(BackdropShown());
    // Hides the backdrop again first, otherwise the check after closing all popups would pass
    // without any change.
    Skarrow_ScreenController_PushPopup(m_Controller, Text("PopupA"), nullptr);
    Step(0.02);
    EXPECT_FALSE(BackdropShown());
    // The last popups close: the controller's report of no popup keeps the backdrop.
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
    Step(0.02);
    EXPECT_TRUE(BackdropShown());
    // A hidden screen hears no popups.
    Switch(SkarrowScreenTexts::kMainScreenName);
    Step(0.02);
    // PopupA hid the backdrop twice above, so a flag that stays true here shows that the hidden
    // screen did not react.
    Skarrow_ScreenController_PushPopup(m_Controller, Text("PopupA"), nullptr);
    Step(0.02);
    EXPECT_TRUE(BackdropShown());
    Skarrow_ScreenController_CloseAllPopups(m_Controller, nullptr);
}
} // namespace FixedTextScreenTesting
