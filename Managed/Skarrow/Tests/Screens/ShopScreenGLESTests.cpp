// The shop screen of the data builder's shop prefab (Tools/DataBuilder/ShopPrefab.h) under the game's
// screen controller, on a fresh profile (its copies restored by the scope) with the missions of a
// starter set open and the game's English texts: the first screenful of the list as it draws
// through the OpenGL ES device, compared with a golden image within 1 per channel; and a touch
// script of the shell's event source whose tap on an upgrade row's buy button buys its next level
// for coins, which the level indicator shows and the profile file keeps for the next process.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/TouchScriptFeed.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Input/TouchTable.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/MissionStatus.h"
#include "Skarrow/MissionTypeInfo.h"
#include "Skarrow/PlayerProfile.h"
#include "Managed/Skarrow/Tests/SignInGrants.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ShopItemRow.h"
#include "Skarrow/ShopNeighbours.h"
#include "Skarrow/ShopPurchaseButton.h"
#include "Skarrow/ShopScreen.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UpgradeLevelIndicator.h"
#include "TestSupport/GoldenImage.h"
#include "Tools/DataBuilder/ShopPrefab.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Transform.h"

namespace ShopScreenGLESTesting
{
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 240;
constexpr int32_t kMissionSet = 3;
constexpr int32_t kBoughtType = 7;
using RowOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_ShopItemRow_t, Skarrow_ShopItemRow_t*>;

class ShopScreenGLES : public SkarrowScreenGLESTest
{
protected:
    ShopScreenGLES() : SkarrowScreenGLESTest(1000.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        if (SetUpStopped())
            return;
        m_Files = std::make_unique<ProfileFilesScope>();
        Skarrow_PlayerProfile_set_ChecksumKey(qorv::codegen::NewString("checksum key of the shop pictures"),
                                              nullptr);
        ForgetProcessState();
        QorvString* path = nullptr;
        ASSERT_TRUE(Skarrow_PlayerProfile_TryGetSavePath(&path, nullptr));
        for (int32_t slot = 0; slot < 5; ++slot)
            std::remove((Utf8Of(path) + "." + std::to_string(slot)).c_str());
        m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        ASSERT_NE(m_Profile, nullptr);
        m_Granted = SkarrowSignInGrants::Read();
        SkarrowSignInGrants::Restore({});
        Skarrow_ShopNeighbours_Reset(nullptr);
        // A device locale that keeps the promotion.
        DeviceUtilityFacts facts = DeviceUtilityStandIn::DefaultFacts();
        facts.languageCode = "en";
        facts.countryCode = "US";
        DeviceUtilityStandIn::SetFacts(facts);
        Skarrow_MissionManager_SetCurrentSet(Skarrow_MissionManager_get_Instance(nullptr), kMissionSet,
                                             nullptr);
        // The shop's texts: headers, the rows' fixed texts, the items' titles and descriptions and
        // the missions' texts.
        std::string table = "The shop pictures.\n[102] CONSUMABLES\n[281] UPGRADES\n[278] Opens at once\n"
                            "[279] Owned\n[280] MAX\n";
        const char* titles[] = {"Magnet",    "Headstart",   "Doubler", "Mystery box", "Magnet+", "Shield+",
                                "Sneakers+", "Multiplier+", "Skip 1",  "Skip 2",      "Skip 3"};
        const int32_t types[] = {1, 3, 15, 4, 6, 7, 8, 10, 11, 12, 13};
        for (size_t i = 0; i < std::size(types); ++i)
        {
            Skarrow_ItemCatalogEntry_t* entry = Skarrow_ItemCatalog_Get(types[i], nullptr);
            table += "[" + std::to_string(Skarrow_ItemCatalogEntry_GetTitleTextId(entry, nullptr)) + "] " +
                     titles[i] + "\n";
            if (entry->DescriptionTextId != 0)
                table += "[" + std::to_string(entry->DescriptionTextId) + "] Lasts longer\n";
        }
        Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            const Skarrow_MissionStatus_t status =
                Skarrow_MissionManager_GetMissionStatus(missions, slot, nullptr);
            table += "[" + std::to_string(status.Info.AlternateText) + "] Skip: once\n";
            table += "[" + std::to_string(status.Info.DescriptionText) + "] Skip: {0} times\n";
        }
        m_Texts = std::make_unique<TextTableScope>(GameClass("Strings"), "ShopPictures", table);
        ASSERT_TRUE(WriteShopPrefabs(m_Temp.Path().c_str()));
        ASSERT_TRUE(ListShopPrefabs(m_Temp.Path().c_str()));
        // The shared currency bar, empty.
        GameObject* holder = Make("Templates");
        holder->SetActive(false);
        GameObject* bar = Make("CurrencyBar", holder);
        AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
        std::string barPath = SkarrowScreenTexts::kCurrencyBarPath;
        for (char& c : barPath)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager().AddResource(barPath.c_str(), PPtr<Object>(bar));
    }
    void TearDown() override
    {
        if (m_Profile != nullptr)
        {
            SkarrowSignInGrants::Restore(m_Granted);
        }
        Skarrow_ShopNeighbours_Reset(nullptr);
        DeviceUtilityStandIn::Reset();
        ResetTouchInputState();
        m_Texts.reset();
        ForgetProcessState();
        m_Files.reset();
        SkarrowScreenGLESTest::TearDown();
    }
    static void ForgetProcessState()
    {
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_MissionManager_Replace(nullptr);
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    }
    // The screen controller under a UI root at the origin, showing the shop loaded from its prefab.
    Skarrow_ShopScreen_t* ShowShop()
    {
        return reinterpret_cast<Skarrow_ShopScreen_t*>(ShowScreenOf(MakeScreenController(), "ShopScreen"));
    }
    static Skarrow_ShopItemRow_t* RowOf(Skarrow_ShopScreen_t* shop, int32_t type)
    {
        for (int32_t i = 0; i < RowOps::Count(shop->rows); ++i)
            if (Skarrow_ShopItemRow_t* row = RowOps::Get(shop->rows, i);
                SkarrowUI::Alive(row) && row->itemType == type)
                return row;
        return nullptr;
    }
    static int32_t OwnedMarks(Skarrow_ShopItemRow_t* row)
    {
        int32_t count = 0;
        Transform* t = GameObjectOf(reinterpret_cast<QorvObject*>(row->levelIndicator))->GetTransform();
        for (size_t i = 0; i < t->GetChildrenCount(); ++i)
            if (std::string(t->GetChild(i).GetGameObjectPtr()->GetName()).rfind("Owned", 0) == 0)
                ++count;
        return count;
    }
    static int32_t Price(int32_t type, int32_t level)
    {
        return Skarrow_ItemCatalogEntry_GetPrice(Skarrow_ItemCatalog_Get(type, nullptr), level, nullptr);
    }


    // Plays the script: each tick delivers its events (touches in screen pixels), then runs one frame.
    static void Play(const std::vector<ShellEvent>& events, uint64_t ticks)
    {
        TouchScriptFeed feed(events);
        for (uint64_t tick = 0; tick < ticks; ++tick)
        {
            SkarrowScreenGLES::g_Clock += 0.05;
            feed.Feed(tick);
            RunFrames(1);
        }
    }

    std::unique_ptr<ProfileFilesScope> m_Files;
    std::unique_ptr<TextTableScope> m_Texts;
    Skarrow_PlayerProfile_t* m_Profile = nullptr;
    SkarrowSignInGrants::Flags m_Granted;
};

TEST_F(ShopScreenGLES, TheFirstScreenfulOfTheList)
{
    Skarrow_PlayerProfile_set_Coins(m_Profile, 5000, nullptr);
    Skarrow_ShopScreen_t* shop = ShowShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(RowOps::Count(shop->rows), 11);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("ShopScreenGLES.png")), 0);
}

TEST_F(ShopScreenGLES, ATouchScriptBuysACoinUpgrade)
{
    ResetTouchInputState();
    SetTouchViewGeometry(0.0f, 0.0f, 0, 0);
    // A list that fits the screen: no mission-skip rows and no social row.
    Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr);
    for (int32_t slot = 0; slot < 3; ++slot)
        Skarrow_PlayerProfile_SetMissionProgress(
            m_Profile, slot, Skarrow_MissionManager_GetMissionStatus(missions, slot, nullptr).Target,
            nullptr);
    Skarrow_PlayerProfile_set_SignInBundleGranted(Skarrow_PlayerProfile_get_Instance(nullptr), true, nullptr);
    Skarrow_PlayerProfile_set_Coins(m_Profile, 5000, nullptr);
    Skarrow_PlayerProfile_IncreaseUpgradeLevel(m_Profile, kBoughtType, nullptr);
    Skarrow_ShopScreen_t* shop = ShowShop();
    ASSERT_NE(shop, nullptr);
    AddEventCamera();
    Step(0.05, 2);
    Skarrow_ShopItemRow_t* row = RowOf(shop, kBoughtType);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(OwnedMarks(row), 1);
    // The buy button's place on the screen: world units are pixels from the screen's middle, and
    // touches count rows from the top.
    const Vector3f at = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(row->buyButton), nullptr);
    const int x = int(512.0f + at.x), y = int(384.0f - at.y);
    const std::string script = "# a tap on the upgrade's buy button\n2 touch began 1 " + std::to_string(x) +
                               " " + std::to_string(y) + "\n3 touch ended 1 " + std::to_string(x) + " " +
                               std::to_string(y) + "\n";
    std::vector<ShellEvent> events;
    ASSERT_TRUE(ParseShellEvents(script.c_str(), events));
    Play(events, 8);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(m_Profile, kBoughtType, nullptr), 2) << x << "," << y;
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 5000 - Price(kBoughtType, 2));
    EXPECT_EQ(OwnedMarks(row), 2);
    // The next process reads the level from the profile file.
    Skarrow_PlayerProfile_Save(m_Profile, nullptr);
    ForgetProcessState();
    m_Profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(m_Profile, nullptr);
    EXPECT_EQ(Skarrow_PlayerProfile_GetUpgradeLevel(m_Profile, kBoughtType, nullptr), 2);
    EXPECT_EQ(Skarrow_PlayerProfile_get_Coins(m_Profile, nullptr), 5000 - Price(kBoughtType, 2));
}
} // namespace ShopScreenGLESTesting
