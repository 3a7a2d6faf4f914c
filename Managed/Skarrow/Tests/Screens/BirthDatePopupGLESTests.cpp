// The birth-date popup as it draws through the OpenGL ES device (Managed/Skarrow/Screens/
// BirthDatePopup.cpp): a frame of the data builder's synthetic atlas, the title and confirm labels
// of a dynamic font and the two wheels (clipping panels of 80 x 120, three rows of 40) at rest on
// January and 2000, the centred cells grown in the near colour; no character model. Compared with
// a golden image within 1 per channel (SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead).
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/BirthDatePopup.h"
#include "Skarrow/PickerCell.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/TableView.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/GameObject.h"

namespace SkarrowBirthDatePopupGLESTests
{
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class BirthDatePopupGLES : public SkarrowScreenGLESTest
{
protected:
    BirthDatePopupGLES() : SkarrowScreenGLESTest(900.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        if (SetUpStopped())
            return;
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "BirthDatePicture",
                                                   "The birth-date picture's texts.\n[1502] Birthday\n"
                                                   "[1503] {0} and {1}\n[11] OK\n");
        Skarrow_AgeRestriction_Reset(nullptr);
        m_Font = MakeDynamicFont();
    }
    void TearDown() override
    {
        m_Texts.reset();
        Skarrow_AgeRestriction_Reset(nullptr);
        SkarrowScreenGLESTest::TearDown();
        m_ProfileFiles.reset();
    }
    // A wheel under a holder at x: a soft-clipping panel of 80 x 120 in front of the popup's
    // panel, a vertical scroll view and the list view (the list moves its own object).
    Skarrow_TableView_t* Wheel(GameObject* parent, const char* name, float x)
    {
        GameObject* holder = Make((std::string(name) + "Holder").c_str(), parent);
        SetLocalPosition(*holder->GetTransform(), Vector3f(x, 0.0f, 0.0f));
        GameObject* go = Make(name, holder);
        auto* panel = AddScript<Skarrow_UIPanel_t>(go, GameClass("UIPanel"));
        Skarrow_UIPanel_set_depth(panel, 2, nullptr);
        Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_SoftClip, nullptr);
        Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0, 0, 80, 120), nullptr);
        Skarrow_UIPanel_set_clipSoftness(panel, Vector2f(2, 2), nullptr);
        auto* scroll = AddScript<Skarrow_UIScrollView_t>(go, GameClass("TableScrollView"));
        scroll->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Vertical;
        scroll->releaseMotion = Skarrow_UIScrollView_ReleaseMotion_None;
        return AddScript<Skarrow_TableView_t>(go, GameClass("TableView"));
    }
    static bool Moving(void* list)
    {
        auto* spring = SkarrowUI::ComponentOf<Skarrow_SpringPanel_t>(list, GameClass("SpringPanel"));
        return spring != nullptr &&
               VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(spring), nullptr);
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    TextRendering::Font* m_Font = nullptr;
};

TEST_F(BirthDatePopupGLES, ThePopupWithItsWheelsAtRest)
{
    GameObject* root = MakeWithPanel("UI Root");
    GameObject* go = Make("BirthDatePopup", root);
    AddSprite(go, "Frame", "Framed", 0, 0, 220, 150, 0);
    // The cell prefab: a tile under a label, inactive as prefabs are.
    GameObject* cell = Make("PickerCell");
    auto* picker = AddScript<Skarrow_PickerCell_t>(cell, GameClass("PickerCell"));
    AddSprite(cell, "Back", "Tile", 0, 0, 60, 30, 1);
    picker->label = AddLabel(cell, "Label", m_Font, 0, 0, 56, 3);
    picker->farColor = ColorRGBAf(0.45f, 0.45f, 0.5f, 1.0f);
    picker->nearColor = ColorRGBAf(1.0f, 0.85f, 0.2f, 1.0f);
    cell->SetActive(false);

    auto* popup = AddScript<Skarrow_BirthDatePopup_t>(go, GameClass("BirthDatePopup"));
    popup->cellPrefab = M(cell);
    popup->monthList = Wheel(go, "Months", -48.0f);
    popup->yearList = Wheel(go, "Years", 48.0f);
    popup->titleLabel = AddLabel(go, "Title", m_Font, 0, 64, 200, 4);
    popup->confirmLabel = AddLabel(go, "Confirm", m_Font, 0, -64, 100, 4);
    auto* screen = reinterpret_cast<Skarrow_UIScreen_t*>(popup);
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Setup_Slot);
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
    for (int32_t i = 0; i < 300 && (i < 3 || Moving(popup->monthList) || Moving(popup->yearList)); ++i)
        Step(0.02);
    ASSERT_FALSE(Moving(popup->monthList) || Moving(popup->yearList)) << "the wheels come to rest";
    RunFrames(2);

    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("BirthDatePopupGLES.png")), 0);
}
} // namespace SkarrowBirthDatePopupGLESTests
