// The earn screen's picture through the OpenGL ES device (Managed/Skarrow/Screens/Store/EarnScreen.decl):
// the title row and the rows of a rewarded video, the second social entry and one other entry, in
// code-built row prefabs of the data builder's synthetic atlas and a dynamic font, at the screen's
// steps of 67 in a half-size container, compared with a golden image within 1 per channel.
// SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/EarnEntries.h"
#include "Skarrow/EarnEntry.h"
#include "Skarrow/EarnEntryRow.h"
#include "Skarrow/EarnScreen.h"
#include "Skarrow/OfferHeaderView.h"
#include "Skarrow/OfferWallManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/GoldenImage.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace EarnScreenGLESTesting
{
// The capture and the golden image share this size, so changing either number means the stored
// image has to be written again.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

// The base class brings up the device and the scene, and this fixture adds the state that decides
// which rows the earn screen lists: the texts, the platform, the age gate, the offer wall and the
// entry table. That state is held in statics that outlive a test, so SetUp puts it into a known
// form and TearDown clears it again.
class EarnScreenGLES : public SkarrowScreenGLESTest
{
protected:
    EarnScreenGLES() : SkarrowScreenGLESTest(800.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // GoogleTest calls TearDown even after an early return here, so TearDown asks the same
        // question before it touches the game's classes. The two scopes are still null then, and
        // resetting a null unique_ptr does nothing.
        if (SetUpStopped())
            return;
        m_ProfileFiles = std::make_unique<ProfileFilesScope>();
        // Entry takes the description id as title + 1, so 501, 503 and 507 each need the next id
        // here as well. The amount replaces {0}: the entry of kind 5 with amount 40 reads "Do 40".
        // Text 504 has no placeholder, so the amount 0 of kind 10 can't show in it.
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "EarnPicture",
                                                   "The earn screen picture's texts.\n[236] Earn\n[501] Video\n"
                                                   "[502] Watch {0}\n[503] Friends\n[504] Invite\n[507] Task\n"
                                                   "[508] Do {0}\n");
        SetRuntimePlatformForTests(11);
        // Without a wall the list has no wall row, which the count of four rows in the test relies
        // on.
        Skarrow_OfferWallManager_Discard(nullptr);
        Skarrow_AgeRestriction_Reset(nullptr);
        Skarrow_AgeRestriction_Statics(GameClass("AgeRestriction"))->enabled = false;
        Skarrow_EarnEntries_Reset(nullptr);
        m_Font = MakeDynamicFont();
    }
    void TearDown() override
    {
        if (!SetUpStopped())
        {
            Skarrow_EarnEntries_Reset(nullptr);
            Skarrow_EarnScreen_ResetSocialLogin(nullptr);
            Skarrow_AgeRestriction_Reset(nullptr);
            SetRuntimePlatformForTests(-1);
        }
        // The texts go before the base class tears down and the profile files after it, so the
        // files scope still stands while the scene is being taken apart.
        m_Texts.reset();
        SkarrowScreenGLESTest::TearDown();
        m_ProfileFiles.reset();
    }
    // Both description ids are title + 1, so the row shows the same text whichever of the two it
    // picks.
    static Skarrow_EarnEntry_t* Entry(int32_t kind, int32_t title, int32_t amount)
    {
        auto* entry = qorv::codegen::New<Skarrow_EarnEntry_t>(GameClass("EarnEntry"));
        Skarrow_EarnEntry_ctor(entry, kind, title, title + 1, title + 1, qorv::codegen::NewString("item_icon_shield"),
                               amount, nullptr);
        return entry;
    }
    // A row: its back, an icon, the title and description and the amount on the right.
    GameObject* RowPrefab(const char* name, GameObject* prefabs, const char* back)
    {
        GameObject* go = Make(name, prefabs);
        auto* row = AddScript<Skarrow_EarnEntryRow_t>(go, GameClass("EarnEntryRow"));
        AddSprite(go, "Back", back, 0, 0, 420, 60, 1);
        row->iconSprite = AddSprite(go, "Icon", "Disc", -180, 0, 40, 40, 2);
        row->titleLabel = AddLabel(go, "Title", m_Font, -40, 12, 220, 3);
        row->descriptionLabel = AddLabel(go, "Description", m_Font, -40, -14, 220, 3);
        row->amountLabel = AddLabel(go, "Amount", m_Font, 170, 0, 60, 3);
        // The colour belongs to the widget part of a label, hence the cast; setting it here keeps
        // the picture independent of the label's default colour.
        for (Skarrow_UILabel_t* label : {row->titleLabel, row->descriptionLabel, row->amountLabel})
            Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), ColorRGBAf(1, 1, 1, 1), nullptr);
        return go;
    }

    std::unique_ptr<ProfileFilesScope> m_ProfileFiles;
    std::unique_ptr<TextTableScope> m_Texts;
    TextRendering::Font* m_Font = nullptr;
};

TEST_F(EarnScreenGLES, TheTitleAndThreeEntryRows)
{
    // The table order 5, 8, 10 differs on purpose from the order on screen: the screen puts kinds
    // 8 and 10 ahead of kind 5, so the picture also covers the sorting.
    QorvArray* entries = qorv::codegen::NewArray(GameClass("EarnEntry"), 3);
    qorv::codegen::ArrayElement<Skarrow_EarnEntry_t*>(entries, 0) = Entry(5, 507, 40);
    qorv::codegen::ArrayElement<Skarrow_EarnEntry_t*>(entries, 1) = Entry(8, 501, 2);
    qorv::codegen::ArrayElement<Skarrow_EarnEntry_t*>(entries, 2) = Entry(10, 503, 0);
    auto* statics = Skarrow_EarnEntries_Statics(GameClass("EarnEntries"));
    statics->Entries = entries;
    // With this off the row of kind 10 is left out and the list has three children instead of
    // four.
    statics->SecondSocialAvailable = true;

    GameObject* root = MakeWithPanel("UI Root");
    GameObject* bar = Make("CurrencyBar", root);
    AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
    // The screen's set-up looks for the shared bar, so the resource must be registered before the
    // Setup call below.
    GetResourceManager().AddResource("ui/shared/currencybar", PPtr<Object>(bar));
    GameObject* prefabs = Make("Prefabs", root);
    // The templates hang under an inactive parent, which keeps them out of the captured frame; the
    // copies the screen makes live under its own container.
    prefabs->SetActive(false);
    GameObject* go = Make("EarnScreen", root);
    // The screen stays inactive until its prefabs and container are wired, so nothing that
    // activation starts meets a half-filled screen.
    go->SetActive(false);
    auto* screen = AddScript<Skarrow_EarnScreen_t>(go, GameClass("EarnScreen"));
    screen->videoRowPrefab = M(RowPrefab("VideoRow", prefabs, "LevelBack"));
    screen->entryRowPrefab = M(RowPrefab("EntryRow", prefabs, "PowerupRowBack"));
    screen->socialRowPrefab = M(RowPrefab("SocialRow", prefabs, "LevelBack"));
    GameObject* title = Make("TitleRow", prefabs);
    auto* header = AddScript<Skarrow_OfferHeaderView_t>(title, GameClass("OfferHeaderView"));
    header->label = AddLabel(title, "Label", m_Font, 0, 0, 200, 3);
    GameObject* marker = GameObjectOf(reinterpret_cast<QorvObject*>(AddSprite(title, "Marker", "Odd", 170, 0, 24, 24, 2)));
    // The screen moves this marker when it builds the title row, so the 170 above is a starting
    // place and not where the picture shows it.
    header->secondElement = Managed<VexelEngine_Transform_t>(marker->GetTransform());
    screen->titleRowPrefab = M(title);
    GameObject* containerObject = Make("Container", go);
    SetLocalPosition(*containerObject->GetTransform(), Vector3f(-105, 76, 0));
    // Half scale turns a back of 420 by 60 into 210 by 30 and the row step of 67 into 33.5, so
    // four rows span 3 x 33.5 + 30 = 130.5 units of the root.
    SetLocalScale(*containerObject->GetTransform(), Vector3f(0.5f, 0.5f, 1.0f));
    screen->container = AddScript<Skarrow_UITable_t>(containerObject, GameClass("UITable"));
    go->SetActive(true);
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Setup_Slot);
    Step(0.05);
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
    Step(0.05);
    // Layout work can be put off to the end of a frame, so those calls are run by hand here, and
    // the three further steps let their results reach the widgets before the capture.
    RunEndOfFrameCalls(false);
    Step(0.05, 3);
    ASSERT_TRUE(SkarrowUI::Alive(screen->listRoot));
    // One title and three entries make four. The count tells a missing row apart from a drawing
    // difference before the images are compared.
    EXPECT_EQ(VexelEngine_Transform_get_childCount_Wrapper(
                  VexelEngine_GameObject_get_transform_Wrapper(screen->listRoot, nullptr), nullptr),
              4);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("EarnScreenGLES.png")), 0);
}
} // namespace EarnScreenGLESTesting
