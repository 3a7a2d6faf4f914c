// The currency shop screen of the data builder's prefab (Tools/DataBuilder/CurrencyShopPrefab.h)
// under the game's screen controller on Android, with the store's shop packs and three earn entries
// (a rewarded video, the social connection and an ordinary entry): the rows it lists and the first
// screenful of the list as it draws through the OpenGL ES device, compared with a golden image
// within 1 per channel. SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/CurrencyShopScreen.h"
#include "Skarrow/EarnEntries.h"
#include "Skarrow/EarnEntry.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreProduct.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UITable.h"
#include "TestSupport/GoldenImage.h"
#include "Tools/DataBuilder/CurrencyShopPrefab.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"

namespace CurrencyShopGLESTesting
{
constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 240;
using ProductMap = System_Collections_Generic_Dictionary_2_String_Skarrow_StoreProduct_t;
using ProductMapOps = qorv::corlib::DictionaryOps<ProductMap, QorvString*, Skarrow_StoreProduct_t*>;

class CurrencyShopGLES : public SkarrowScreenGLESTest
{
protected:
    CurrencyShopGLES() : SkarrowScreenGLESTest(1100.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        if (SetUpStopped())
            return;
        m_Files = std::make_unique<ProfileFilesScope>();
        SetRuntimePlatformForTests(11);
        ForgetState();
        m_Texts = std::make_unique<TextTableScope>(
            GameClass("Strings"), "CurrencyShopPictures",
            "The currency shop pictures.\n[117] COINS AND KEYS\n[118] EARN FOR FREE\n[283] {0} keys\n"
            "[284] {0} coins\n[1211] Buy\n[501] Video\n[502] Watch for {0}\n[503] Friends\n"
            "[504] Play with friends\n[507] Task\n[508] Do it for {0}\n[509] Tap it for {0}\n");
        ASSERT_TRUE(WriteCurrencyShopPrefabs(m_Temp.Path().c_str()));
        ASSERT_TRUE(ListCurrencyShopPrefabs(m_Temp.Path().c_str()));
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
        ForgetState();
        SetRuntimePlatformForTests(-1);
        m_Texts.reset();
        SkarrowScreenGLESTest::TearDown();
        m_Files.reset();
    }
    static void ForgetState()
    {
        Skarrow_EarnEntries_Reset(nullptr);
        Skarrow_CurrencyShopScreen_ResetStatics(nullptr);
        Skarrow_NoticeManager_Reset(nullptr);
        Skarrow_OnlineSettings_Clear(Skarrow_OnlineSettings_get_Instance(nullptr), nullptr);
        Skarrow_AgeRestriction_Reset(nullptr);
        Skarrow_AgeRestriction_Statics(GameClass("AgeRestriction"))->enabled = false;
    }
    // A video, the social connection and an ordinary entry.
    static void SetEntries()
    {
        const int32_t kinds[3] = {8, 10, 3};
        QorvArray* entries = qorv::codegen::NewArray(GameClass("EarnEntry"), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* entry = qorv::codegen::New<Skarrow_EarnEntry_t>(GameClass("EarnEntry"));
            const int32_t title = kinds[i] == 8 ? 501 : kinds[i] == 10 ? 503 : 507;
            Skarrow_EarnEntry_ctor(entry, kinds[i], title, title + 1, kinds[i] == 3 ? 509 : title + 1,
                                   qorv::codegen::NewString("Odd"), 10 * kinds[i], nullptr);
            qorv::codegen::ArrayElement<Skarrow_EarnEntry_t*>(entries, i) = entry;
        }
        auto* statics = Skarrow_EarnEntries_Statics(GameClass("EarnEntries"));
        statics->Entries = entries;
        statics->SecondSocialAvailable = true;
    }
    // The screen controller under a UI root at the origin, showing the shop loaded from its prefab.
    Skarrow_CurrencyShopScreen_t* ShowShop()
    {
        return reinterpret_cast<Skarrow_CurrencyShopScreen_t*>(ShowScreenOf(MakeScreenController(), "CurrencyShopScreen"));
    }

    std::unique_ptr<ProfileFilesScope> m_Files;
    std::unique_ptr<TextTableScope> m_Texts;
};

TEST_F(CurrencyShopGLES, TheFirstScreenfulOfTheList)
{
    SetEntries();
    // The packs' titles as this picture has them, whatever text table the catalogue was built
    // under; put back at the end.
    ProductMap* catalogue = Skarrow_ProductCatalogue_get_Products(nullptr);
    std::vector<std::pair<Skarrow_StoreProduct_t*, QorvString*>> titles;
    ProductMapOps::ForEach(Skarrow_StoreManager_GetShopPacks(nullptr), [&](QorvString* id, Skarrow_StoreProduct_t*) {
        if (Skarrow_StoreProduct_t* product = ProductMapOps::Get(catalogue, id))
        {
            titles.emplace_back(product, product->title);
            product->title = qorv::codegen::NewString(product->kind == 6 ? "Key pack" : "Coin pack");
        }
    });
    Skarrow_CurrencyShopScreen_t* shop = ShowShop();
    ASSERT_NE(shop, nullptr);
    // The header, every pack, the row after them, the earn header and the three entries' rows.
    const int32_t packs = ProductMapOps::Count(Skarrow_StoreManager_GetShopPacks(nullptr));
    EXPECT_EQ(shop->rowCount, 1 + packs + 1 + 1 + 3);
    int32_t active = 0;
    Transform* table = GameObjectOf(reinterpret_cast<QorvObject*>(shop->rowTable))->GetTransform();
    for (size_t i = 0; i < table->GetChildrenCount(); ++i)
        active += table->GetChild(i).GetGameObjectPtr()->IsActive() ? 1 : 0;
    EXPECT_EQ(active, shop->rowCount);
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("CurrencyShopScreenGLES.png")), 0);
    for (const auto& [product, title] : titles)
        product->title = title;
}
} // namespace CurrencyShopGLESTesting
