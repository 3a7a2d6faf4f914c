// The character screen's cell row and details as they draw through the OpenGL ES device: the
// carousel of the three characters with models (runner, sprinter, skater) in cells of the data
// builder's synthetic atlas (the two new characters' cells with their badge), the browsed
// character's name, the models on a layer no camera draws, compared with a golden image within 1 per channel.
// SKARROW_WRITE_GOLDEN_IMAGES=1 writes the image instead.
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Screens/ProfileFilesScope.h"
#include "Managed/Skarrow/Tests/Screens/ScreenGLESTest.h"
#include "Managed/Skarrow/Tests/Screens/TextTableScope.h"
#include "Managed/Skarrow/Tests/UIFrameCapture.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterCell.h"
#include "Skarrow/CharacterListEntry.h"
#include "Skarrow/CharacterScreen.h"
#include "Skarrow/CharacterShopFacts.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/CurrencyBar.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ProfileCatalogue.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "TestSupport/GoldenImage.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/GameObject.h"

namespace CharacterScreenGLESTesting
{
// Builds a character screen by hand out of game objects and checks one captured frame against a
// stored picture. The fixture first prepares process-wide state: the profile files, the text
// table, the checksum key and a replacement array of new-character marks, which TearDown swaps
// back. The test then refills the store's character list, wires the screen's fields and calls
// Setup and then Show, with a few steps after each so that loading and layout can finish before
// the capture. The frame is 240 wide, which gives three cells the spacing of 80 set on the grid.
constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 160;

class CharacterScreenGLES : public SkarrowScreenGLESTest
{
protected:
    CharacterScreenGLES() : SkarrowScreenGLESTest(900.0) {}
    void SetUp() override
    {
        SkarrowScreenGLESTest::SetUp();
        // The base set-up can stop the test before a scene exists. Leaving here keeps m_New null,
        // and TearDown reads that null as the sign that no array has to be put back.
        if (SetUpStopped())
            return;
        m_Files = std::make_unique<ProfileFilesScope>();
        m_Texts =
            std::make_unique<TextTableScope>(GameClass("Strings"), "CharacterPicture",
                                             "The character picture's texts.\n[339] Runner\n[340] Sprinter\n"
                                             "[341] Skater\n[690] Select\n[691] Selected\n");
        Skarrow_PlayerProfile_set_ChecksumKey(
            qorv::codegen::NewString("checksum key of the character picture"), nullptr);
        // Drops what an earlier test in the same process may have left. It stands after the file
        // scope, the texts and the checksum key, so the profile that the test asks for next is
        // created with those three already in place.
        Forget();
        m_Font = MakeDynamicFont();
        // The sprinter and the skater are new characters: their cells show the new badge.
        m_New = Skarrow_ProfileCatalogue_get_CharacterNew(nullptr);
        // A new array takes the place of the catalogue's own, which stays untouched for TearDown
        // to restore. The index is the character's number: elements 1 and 2 are set below, and the
        // other six, the runner's at 0 included, keep the false that a new managed array starts
        // with.
        QorvArray* isNew =
            qorv::codegen::NewArray(qorv::codegen::ClassFromName("System.Boolean, mscorlib"), 8);
        qorv::codegen::ArrayElement<bool>(isNew, 1) = true;
        qorv::codegen::ArrayElement<bool>(isNew, 2) = true;
        Skarrow_ProfileCatalogue_set_CharacterNew(isNew, nullptr);
    }
    void TearDown() override
    {
        // The marks belong to the whole process, so a replacement left behind would give badges to
        // the cells of later tests.
        if (m_New != nullptr)
            Skarrow_ProfileCatalogue_set_CharacterNew(m_New, nullptr);
        Forget();
        m_Texts.reset();
        m_Files.reset();
        SkarrowScreenGLESTest::TearDown();
    }
    // Runs at both ends of a test. Clearing the instance pointer makes the next
    // Skarrow_PlayerProfile_get_Instance supply another profile, so a profile pointer fetched
    // before this call no longer names the current one.
    void Forget()
    {
        Skarrow_CharacterStore_Discard(nullptr);
        Skarrow_PurchaseHandler_Discard(nullptr);
        Skarrow_CharacterShopFacts_Discard(nullptr);
        Skarrow_CharacterScreen_ResetFlags(nullptr);
        Skarrow_PlayerProfile_Statics(GameClass("PlayerProfile"))->instance = nullptr;
    }
    template <class M> static M* M_(GameObject* go) { return Managed<M>(go); }

    std::unique_ptr<ProfileFilesScope> m_Files;
    std::unique_ptr<TextTableScope> m_Texts;
    TextRendering::Font* m_Font = nullptr;
    QorvArray* m_New = nullptr;
};

TEST_F(CharacterScreenGLES, TheCellRowAndDetails)
{
    ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
    const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
    ASSERT_NE(NewObjectWith("Loader", GameClass("CharacterModelLoader")), nullptr);
    GameObject* bar = Make("CurrencyBar");
    AddScript<Skarrow_CurrencyBar_t>(bar, GameClass("CurrencyBar"));
    bar->SetActive(false);
    // The bar is an inactive template registered under a resource path: code that loads this path
    // gets the object, while the template itself stays out of the picture.
    GetResourceManager().AddResource("ui/shared/currencybar", PPtr<Object>(bar));
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    ASSERT_NE(profile, nullptr);
    Skarrow_PlayerProfile_set_SelectedCharacter(profile, 0, nullptr);
    Skarrow_PlayerProfile_MarkCharacterSeen(profile, 0, nullptr);

    using EntryOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_CharacterListEntry_t,
                                           Skarrow_CharacterListEntry_t>;
    auto* list =
        Skarrow_CharacterStore_GetCharacterList(Skarrow_CharacterStore_get_Instance(nullptr), nullptr);
    // The store's list is emptied and refilled in place, so the store keeps the same list object.
    // This has to happen before Setup, and the order 0, 1, 2 is the order of the cells from left
    // to right.
    EntryOps::Clear(list);
    for (int32_t character : {0, 1, 2})
    {
        Skarrow_CharacterListEntry_t entry{};
        entry.Character = character;
        entry.Entry = Skarrow_CharacterCatalog_Get(character, nullptr);
        EntryOps::Add(list, entry);
    }

    GameObject* root = MakeWithPanel("UI");
    GameObject* screenObject = Make("CharacterScreen", root);
    auto* screen = AddScript<Skarrow_CharacterScreen_t>(screenObject, GameClass("CharacterScreen"));
    GameObject* strip = Make("ModelStrip", screenObject);
    screen->modelStrip = M_<VexelEngine_GameObject_t>(strip);
    GameObject* scroll = MakeWithPanel("Scroll", screenObject);
    screen->scrollPanel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(
        Managed<VexelEngine_Transform_t>(scroll->GetTransform()), GameClass("UIPanel"));
    AddScript<Skarrow_UIScrollView_t>(scroll, GameClass("UIScrollView"));
    GameObject* grid = Make("Grid", scroll);
    screen->cellGrid = AddScript<Skarrow_UIGrid_t>(grid, GameClass("UIGrid"));
    screen->cellGrid->cellWidth = 80.0f;
    AddScript<Skarrow_ScrollCenterOnChild_t>(grid, GameClass("ScrollCenterOnChild"));
    GameObject* row = Make("CellRow", screenObject);
    // With cells 80 apart counted from the row's origin, a start at -80 puts the three cells at
    // -80, 0 and 80. Their frames are 64 wide, so the row reaches from -112 to 112 and fits the
    // 240-wide picture.
    SetLocalPosition(*row->GetTransform(), Vector3f(-80, 24, 0));
    screen->cellRow = M_<VexelEngine_GameObject_t>(row);
    // The cell: a frame with the new badge at its top right.
    GameObject* cell = Make("CellPrefab");
    auto* cellScript = AddScript<Skarrow_CharacterCell_t>(cell, GameClass("CharacterCell"));
    AddSprite(cell, "Frame", "PowerupRowBack", 0, 0, 64, 64, 1);
    // A 16 by 16 badge centred at 24, 24 covers 16 to 32 on both axes, so it ends flush with the
    // corner of the 64 by 64 frame, whose half size is 32.
    cellScript->badge = M_<VexelEngine_GameObject_t>(
        GameObjectOf(reinterpret_cast<QorvObject*>(AddSprite(cell, "Badge", "Odd", 24, 24, 16, 16, 2))));
    cell->SetActive(false);
    screen->cellPrefab = M_<VexelEngine_GameObject_t>(cell);
    GameObject* slot = Make("SlotPrefab");
    slot->SetActive(false);
    screen->slotPrefab = M_<VexelEngine_GameObject_t>(slot);
    screen->characterNameLabel = AddLabel(screenObject, "Name", m_Font, 0, -32, 200, 4);
    screen->descriptionLabel = AddLabel(screenObject, "Description", m_Font, 0, -56, 200, 4);

    Skarrow_CharacterScreen_Setup(screen, nullptr);
    Step(0.05, 3);
    Skarrow_CharacterScreen_Show(screen, nullptr);
    Step(0.05, 3);
    // The models stay out of the picture: their layer is one no camera draws.
    const int32_t hidden = LayerNoCameraDraws();
    ASSERT_GE(hidden, 0);
    // The bound is the list's _size and not the length of _items, because the backing array of a
    // managed list can be longer than its count and then ends in null elements.
    for (int32_t i = 0; i < screen->models->_size; ++i)
    {
        auto* model = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(screen->models->_items, i);
        static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(model)))->SetLayer(hidden);
    }
    ASSERT_EQ(screen->models->_size, 3);
    // Two more steps let the layer change reach the drawn scene before the frame is captured.
    Step(0.05, 2);
    EXPECT_EQ(Utf8Of(Skarrow_UILabel_get_text(screen->characterNameLabel, nullptr)), "Runner");
    Image frame(kFrameWidth, kFrameHeight, kTexFormatRGBA32);
    SkarrowUIFrames::CaptureUIFrame(frame, kFrameWidth, kFrameHeight);
    EXPECT_EQ(CompareWithGoldenImage(frame, SkarrowUIFrames::GoldenFile("CharacterScreenCellsGLES.png")), 0);
}
} // namespace CharacterScreenGLESTesting
