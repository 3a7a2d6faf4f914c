// The settings page's short form (before the first-run tutorial is done) as it draws through the
// OpenGL ES device: the 303-pixel background in its 315-pixel frame, the option table without the
// tutorial's groups, the two groups at -60 and the footer at -90, from code-built sprites of the
// data builder's synthetic atlas and a dynamic font, compared with a golden image within 1 per
// channel. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SettingsScreen.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace SettingsScreenGLESTesting
{
// The image buffer and the capture share these two sizes, so changing either one gives a picture
// that the stored golden image no longer matches until it is written again.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 340;
constexpr int32_t kIPhone = 8;

// Puts the page's surroundings in place (texts, platform, social state, font) and leaves the page
// itself to the test, which builds it by hand. SetUp and TearDown both ask SetUpStopped: after a
// stopped set-up none of these globals was changed, so TearDown skips putting them back and still
// runs the base class's part.
class SettingsScreenGLES : public SkarrowScreenGLESTest
{
protected:
    SettingsScreenGLES() : SkarrowScreenGLESTest(700.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        if (SetUpStopped())
            return;
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        // The page's Awake fills the option labels from these entries, so the table must exist
        // before the test calls it. Support and Restore have no label in this scene.
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "SettingsPicture",
            "The settings picture's texts.\n[183] Sound\n[188] Music\n[189] Controls\n[195] Language\n"
            "[1241] Privacy\n[198] Help\n[199] Credits\n[1504] Terms\n[1505] Support\n[1506] Restore\n");
        SetRuntimePlatformForTests(kIPhone);
        SocialNetworkStandIn::Reset();
        Skarrow_SocialManager_SetAgeRestricted(false, nullptr);
        m_Font = MakeDynamicFont();
    }
    void TearDown() override
    {
        if (!SetUpStopped())
        {
            Skarrow_SocialManager_Discard(nullptr);
            SocialNetworkStandIn::Reset();
            SetRuntimePlatformForTests(-1);
        }
        // The texts go before the base tear-down and the profile files after it, so the file scope
        // still stands while the base class takes the scene down. After a stopped set-up both
        // pointers are empty and reset does nothing.
        m_Texts.reset();
        SkarrowScreenGLESTest::TearDown();
        m_ProfileFiles.reset();
    }
    // A holder at (x, y) under the parent, with the layout's z left at 0.
    static GameObject* Holder(const char* name, GameObject* parent, float x, float y)
    {
        GameObject* go = Make(name, parent);
        SetLocalPosition(*go->GetTransform(), Vector3f(x, y, 0));
        return go;
    }
    // Make and Holder return engine objects, while the page's fields hold managed transforms; this
    // converts between the two.
    static VexelEngine_Transform_t* T(GameObject* go)
    {
        return Managed<VexelEngine_Transform_t>(go->GetTransform());
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    TextRendering::Font* m_Font = nullptr;
};

TEST_F(SettingsScreenGLES, ShortFormBeforeTheTutorial)
{
    // Show picks the form by this flag, so it is set before the page runs.
    Skarrow_PlayerProfile_set_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr), false, nullptr);
    GameObject* root = MakeWithPanel("UI Root");
    GameObject* page = Make("Settings", root);
    auto* screen = AddScript<Skarrow_SettingsScreen_t>(page, GameClass("SettingsScreen"));
    // The frame starts 400 high and the background 390, so the 315 and 303 expected after Show can
    // only come from the page's layout.
    screen->backgroundFrame =
        reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(page, "Frame", "Framed", 0, 0, 232, 400, 0));
    screen->background =
        reinterpret_cast<Skarrow_UIWidget_t*>(AddSprite(page, "Back", "LevelBack", 0, 0, 220, 390, 1));

    // The option table: three rows, the tutorial's rows hidden in the short form.
    GameObject* tableObject = Holder("Table", page, -50, 130);
    screen->table = AddScript<Skarrow_UITable_t>(tableObject, GameClass("UITable"));
    screen->table->columns = 1;
    // Inactive rows take no place in the table, so the rows that the short form switches off leave
    // no gap.
    screen->table->hideInactive = true;
    screen->optionLabel1 = AddLabel(tableObject, "Row1", m_Font, 0, 0, 100, 3);
    screen->optionLabel2 = AddLabel(tableObject, "Row2", m_Font, 0, 0, 100, 3);
    screen->optionLabel3 = AddLabel(tableObject, "Row3", m_Font, 0, 0, 100, 3);
    GameObject* tutorial = Make("Row4", tableObject);
    // Label 4 hangs under its group, as label 5 does under the late group, so switching the group
    // off takes the label with it.
    screen->tutorialGroup = M(tutorial);
    screen->optionLabel4 = AddLabel(tutorial, "Language", m_Font, 0, 0, 100, 3);
    GameObject* late = Make("Row5", tableObject);
    screen->lateGroup = M(late);
    screen->optionLabel5 = AddLabel(late, "Privacy", m_Font, 0, 0, 100, 3);
    GameObject* extra = Make("Row6", tableObject);
    screen->extraGroup = M(extra);
    AddSprite(extra, "Bar", "LevelFill", 0, 0, 100, 12, 2);

    // The two groups and the footer, which the layout moves.
    GameObject* groupA = Holder("GroupA", page, -50, 0);
    AddSprite(groupA, "Tile", "Tile", 0, -14, 96, 6, 2);
    screen->optionLabel6 = AddLabel(groupA, "Help", m_Font, 0, 0, 90, 3);
    GameObject* groupB = Holder("GroupB", page, 55, 0);
    AddSprite(groupB, "Tile", "Tile", 0, -14, 96, 6, 2);
    screen->optionLabel7 = AddLabel(groupB, "Credits", m_Font, 0, 0, 90, 3);
    GameObject* footer = Holder("Footer", page, 0, 0);
    screen->optionLabel8 = AddLabel(footer, "Terms", m_Font, 0, 0, 150, 3);
    // The two groups and the footer all start at y 0. Show has to move them to -60 and -90, and a
    // layout that did not run would show in the picture.
    screen->groupA = T(groupA);
    screen->groupB = T(groupB);
    screen->footer = T(footer);
    // The social area, hidden in the short form.
    GameObject* connected = Holder("Connected", page, 0, -120);
    // Both social groups sit at the same spot, so a disc there in the picture means that one of
    // them was left on.
    AddSprite(connected, "Disc", "Disc", 0, 0, 30, 30, 2);
    screen->connectedGroup = M(connected);
    GameObject* notConnected = Holder("NotConnected", page, 0, -120);
    AddSprite(notConnected, "Disc", "Disc", 0, 0, 30, 30, 2);
    screen->notConnectedGroup = M(notConnected);
    Step(0.05);

    // No screen controller drives this page, so the test makes the calls itself, in this order.
    // Fields left null here, such as versionLabel, optionLabel9 and debugObject, have to be
    // accepted by all three.
    Skarrow_SettingsScreen_Awake(screen, nullptr);
    Skarrow_SettingsScreen_Setup(screen, nullptr);
    Skarrow_SettingsScreen_Show(screen, nullptr);
    EXPECT_EQ(Skarrow_UIWidget_get_height(screen->background, nullptr), 303);
    EXPECT_EQ(Skarrow_UIWidget_get_height(screen->backgroundFrame, nullptr), 315);
    // The heights are checked straight after Show, but the picture waits for three more steps so
    // that the table and the widgets can update first.
    Step(0.05, 3);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("SettingsScreenShortGLES.png")), 0);
}
} // namespace SettingsScreenGLESTesting
