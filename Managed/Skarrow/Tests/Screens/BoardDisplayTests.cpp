// The menu's board display (Managed/Skarrow/Screens/Menus/BoardDisplay.decl) in the running engine: the
// data builder's board prefabs in the resources, a menu character built in code (a model component
// with the character's legacy animation under it) and a display with one visual data entry for
// board 5.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BoardDisplay.h"
#include "Skarrow/BoardDisplayEffect.h"
#include "Skarrow/BoardItem.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/BoardPart.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/BoardVisualData.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ModelComponent.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"

namespace BoardDisplayTesting
{
using BoardMapOps = qorv::corlib::DictionaryOps<System_Collections_Generic_Dictionary_2_Skarrow_BoardId_Skarrow_BoardItem_t,
                                                int32_t, Skarrow_BoardItem_t*>;
using VisualListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardVisualData_t, Skarrow_BoardVisualData_t*>;
using RendererListOps =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Renderer_t, VexelEngine_Renderer_t*>;

// Board 5 is one of the data builder's board prefabs ("Board5"): a deck, a part for each slot.
constexpr int32_t kShownBoard = 5;
// An instance carries its prefab's name with "(Clone)" added, so looking for this name counts the
// models that were built and leaves the prefab out.
constexpr const char* kShownClone = "Board5(Clone)";

// Both quaternions must have unit length, since only then is their dot product the cosine of half
// the angle between them. The tolerance of 1e-5 lets through a difference of about half a degree.
bool Near(const Quaternionf& a, const Quaternionf& b)
{
    // q and -q turn alike.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(dot) - 1.0f) < 1e-5f;
}

// Every test gets a character with its rig and a display that knows the look of one board. Show
// puts that board on the character, and the tests then read the display's fields and the objects
// in the scene.
class BoardDisplayTest : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        // The board prefabs are written to the test's own folder and then listed, both before
        // anything is shown, because the display builds its models from these resources.
        ASSERT_TRUE(WriteBoardPrefabs(m_Temp.Path().c_str()));
        ASSERT_TRUE(ListBoardPrefabs(m_Temp.Path().c_str()));
        // The display instance and the upgrade selection are static and would carry over from one
        // test to the next. Both are cleared before this test's display is created, and again in
        // TearDown.
        Skarrow_BoardDisplay_ClearInstance(nullptr);
        Skarrow_BoardUpgradeSelection_Discard(nullptr);
        m_Character = Make("Character");
        m_ModelComponent = AddScript<Skarrow_ModelComponent_t>(m_Character, GameClass("ModelComponent"));
        // The animation sits on a child and the model component on the character above it. A rig
        // without such a parent is what the test for the missing component uses.
        GameObject* rig = CreateGameObject("Rig", "Transform", "Animation", nullptr);
        SetParent(*rig->GetTransform(), m_Character->GetTransform(), kSetParentKeepLocal);
        m_Animation = Managed<VexelEngine_Animation_t>(rig->QueryComponent<Animation>());
        GameObject* holder = Make("MenuDisplay");
        m_Display = AddScript<Skarrow_BoardDisplay_t>(holder, GameClass("BoardDisplay"));
        auto* entry = qorv::codegen::New<Skarrow_BoardVisualData_t>(GameClass("BoardVisualData"));
        // Visual data is matched by the board's code and not by its number, so the code is taken
        // from the catalogue's own record. The three angles differ from one another so that
        // mixed-up axes cannot pass unnoticed.
        entry->code = Record(kShownBoard)->code;
        entry->angleX = 10.0f;
        entry->angleY = 20.0f;
        entry->angleZ = 30.0f;
        entry->height = 2.5f;
        VisualListOps::Add(m_Display->visualData, entry);
        RunFrames(1);
    }
    void TearDown() override
    {
        Skarrow_BoardDisplay_ClearInstance(nullptr);
        Skarrow_BoardUpgradeSelection_Discard(nullptr);
        // These materials were produced directly and belong to no game object, so removing the
        // scene's objects would not free them.
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material);
        SkarrowUIScreenTest::TearDown();
    }
    static std::string Utf8Of(QorvString* text)
    {
        std::string out;
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
        return out;
    }
    // Reads the catalogue's static map, so the board asked for must be one that the catalogue
    // holds; callers use the record without checking it.
    static Skarrow_BoardItem_t* Record(int32_t board)
    {
        return BoardMapOps::Get(Skarrow_ItemCatalogue_Statics(GameClass("ItemCatalogue"))->Boards, board);
    }
    // Board, character and rig are the same on every call, so a second Show has to replace the
    // first model. The flag matters to the custom effect, which an animated show throws away.
    void Show(bool withAnimation = false)
    {
        Skarrow_BoardDisplay_ShowBoard(m_Display, kShownBoard, Managed<VexelEngine_GameObject_t>(m_Character),
                                       m_Animation, withAnimation, false, false, nullptr);
    }
    Transform* CharacterTransform() const { return m_Character->GetTransform(); }
    VexelEngine_Material_t* NewMaterial(const char* name)
    {
        auto* material = static_cast<Material*>(
            Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        material->SetName(name);
        // Remembering the material here is what gets it destroyed in TearDown, so tests should
        // make their materials through this method.
        m_Materials.push_back(material);
        return Managed<VexelEngine_Material_t>(material);
    }

    // The object pointers are borrowed from the scene and end with it. The materials in the list
    // at the end are the only ones the fixture has to destroy itself.
    GameObject* m_Character = nullptr;
    Skarrow_ModelComponent_t* m_ModelComponent = nullptr;
    VexelEngine_Animation_t* m_Animation = nullptr;
    Skarrow_BoardDisplay_t* m_Display = nullptr;
    std::vector<Material*> m_Materials;
};

TEST_F(BoardDisplayTest, ShowingABoardTwiceLeavesOneModelOnTheCharacter)
{
    Show();
    Skarrow_BoardModel_t* first = m_Display->boardModel;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Skarrow_BoardModel_get_RenderSet(first, nullptr), m_ModelComponent);
    EXPECT_EQ(GameObjectOf(reinterpret_cast<QorvObject*>(first))->GetTransform()->GetParent(), CharacterTransform());
    Show();
    // The frame lets the removal of the first model finish; counted earlier, the old clone could
    // still be found.
    RunFrames(1);
    EXPECT_EQ(CountGameObjectsNamed(kShownClone), 1);
    EXPECT_NE(m_Display->boardModel, first);
    // The managed object can still be held after its native side is gone, so an empty native
    // pointer is the proof that the model was really destroyed.
    EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(first)), nullptr) << "the first model is destroyed";
}

// The scale of the model component is taken at the first show only; a reveal without a duration
// gives it back at once and shows no effect.
TEST_F(BoardDisplayTest, TheScaleIsSavedOnceAndARevealOfNoDurationRestoresIt)
{
    // A scale of -1 on all axes marks that nothing has been saved yet. The first Show replaces it
    // with the character's scale of 2, and the later change to 3 must not get in, or a reveal
    // would restore the wrong size.
    EXPECT_EQ(m_Display->savedScale, Vector3f(-1.0f, -1.0f, -1.0f));
    SetLocalScale(*CharacterTransform(), Vector3f(2.0f, 2.0f, 2.0f));
    Show();
    EXPECT_EQ(m_Display->savedScale, Vector3f(2.0f, 2.0f, 2.0f));
    SetLocalScale(*CharacterTransform(), Vector3f(3.0f, 3.0f, 3.0f));
    Show();
    EXPECT_EQ(m_Display->savedScale, Vector3f(2.0f, 2.0f, 2.0f)) << "saved once";

    // The squash moves the scale away from the saved 2, 2, 2, so that the restore has something to
    // undo. No frame runs before the check, which shows that a duration of 0 is handled within the
    // call.
    Skarrow_BoardDisplay_SetSquash(m_Display, 0.5f, nullptr);
    EXPECT_EQ(CharacterTransform()->GetLocalScale(), Vector3f(1.5f, 2.5f, 1.0f));
    Skarrow_BoardDisplay_PlayRevealEffect(m_Display, 0.0f, nullptr);
    EXPECT_EQ(CharacterTransform()->GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(m_Display->effectObject, nullptr);
}

TEST_F(BoardDisplayTest, TheBoardRotationComesFromItsVisualDataOrTheDefault)
{
    // A code that no visual data entry carries leads to the fixed default angles.
    const Quaternionf fallback =
        Skarrow_BoardDisplay_GetBoardRotation(m_Display, qorv::codegen::NewString("no such code"), nullptr);
    EXPECT_TRUE(Near(fallback, VexelEngine_Quaternion_Euler_Single_Single_Single(194.0f, 110.5f, 180.0f, nullptr)));
    const Quaternionf own = Skarrow_BoardDisplay_GetBoardRotation(m_Display, Record(kShownBoard)->code, nullptr);
    // The order of the product counts: the half turn about y acts first and the entry's own angles
    // turn the result. Swapping the factors would give a different rotation for these angles.
    const Quaternionf expected = VexelEngine_Quaternion_op_Multiply_VexelEngine_Quaternion_VexelEngine_Quaternion(
        VexelEngine_Quaternion_Euler_Single_Single_Single(10.0f, 20.0f, 30.0f, nullptr),
        VexelEngine_Quaternion_Euler_Single_Single_Single(0.0f, 180.0f, 0.0f, nullptr), nullptr);
    EXPECT_TRUE(Near(own, expected));
}

// The selected upgrades' parts are shown with the board: without one only the deck (the base
// part has no model), with slot 0 also part A.
TEST_F(BoardDisplayTest, TheActiveSlotsPartsAreShownWithTheBoard)
{
    Show();
    ASSERT_NE(m_Display->boardModel, nullptr);
    // The number of children without upgrades is the baseline, so the test does not depend on how
    // many objects the deck itself brings.
    const size_t plain = GameObjectOf(reinterpret_cast<QorvObject*>(m_Display->boardModel))->GetTransform()->GetChildrenCount();
    // The selection is read when a board is shown, so the change has no effect on the model
    // already there and a second Show is needed.
    Skarrow_BoardUpgradeSelection_SetSlot(Skarrow_BoardUpgradeSelection_get_Instance(nullptr), 0, 1, nullptr);
    Show();
    Transform* model = GameObjectOf(reinterpret_cast<QorvObject*>(m_Display->boardModel))->GetTransform();
    EXPECT_EQ(model->GetChildrenCount(), plain + 1);
    bool partA = false;
    // The part is looked for among all the children because its place in their order is not part
    // of what is tested.
    for (size_t i = 0; i < model->GetChildrenCount(); ++i)
        partA = partA || std::string(model->GetChild(i).GetGameObject().GetName()) == "BoardPartA(Clone)";
    EXPECT_TRUE(partA);
}

TEST_F(BoardDisplayTest, AMissingModelComponentOrVisualDataBuildsNothing)
{
    // This rig has no parent and the character passed below is null, so there is nowhere to find a
    // model component. The expected result is one logged error and no model, not a half-built
    // board.
    GameObject* loose = CreateGameObject("LooseRig", "Transform", "Animation", nullptr);
    m_Log.Clear();
    Skarrow_BoardDisplay_ShowBoard(
        m_Display, kShownBoard, nullptr,
        Managed<VexelEngine_Animation_t>(loose->QueryComponent<Animation>()), false, false,
        false, nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 1u);
    EXPECT_EQ(m_Display->boardModel, nullptr);
    EXPECT_EQ(CountGameObjectsNamed(kShownClone), 0);

    m_Log.Clear();
    // The board number is valid here and only the code is unknown, so the failure comes from the
    // missing visual data. The message must name the code, which tells a maintainer which entry is
    // lacking.
    EXPECT_EQ(Skarrow_BoardDisplay_BuildDisplayBoard(m_Display, qorv::codegen::NewString("unknown"), kShownBoard,
                                                     false, nullptr),
              nullptr);
    // This has to be a fatal check, because taking the last message of an empty log on the next
    // line would be undefined.
    ASSERT_EQ(m_Log.Count(kLogTypeError), 1u);
    EXPECT_NE(m_Log.Messages().back().message.find("\"unknown\""), std::string::npos);
    EXPECT_EQ(CountGameObjectsNamed(kShownClone), 0);
}

TEST_F(BoardDisplayTest, ADisplayBoardSitsOnItsHolderTurnedAndRaised)
{
    QorvString* code = Record(kShownBoard)->code;
    VexelEngine_GameObject_t* holder = Skarrow_BoardDisplay_BuildDisplayBoard(m_Display, code, kShownBoard, false, nullptr);
    ASSERT_NE(holder, nullptr);
    GameObject* native = static_cast<GameObject*>(Native(reinterpret_cast<QorvObject*>(holder)));
    EXPECT_EQ(std::string(native->GetName()), "DisplayBoard_" + Utf8Of(code));
    // Exactly one child is asserted before it is fetched, as there must be a model at index 0 to
    // read.
    ASSERT_EQ(native->GetTransform()->GetChildrenCount(), 1u);
    Transform& model = native->GetTransform()->GetChild(0);
    EXPECT_EQ(std::string(model.GetGameObject().GetName()), kShownClone);
    // The model itself carries only the half turn about y. The entry's angles of 10, 20 and 30 do
    // not appear on it, while the entry's height of 2.5 does, as its local y.
    EXPECT_TRUE(Near(model.GetLocalRotation(),
                     VexelEngine_Quaternion_Euler_Single_Single_Single(0.0f, 180.0f, 0.0f, nullptr)));
    EXPECT_FLOAT_EQ(model.GetLocalPosition().y, 2.5f);
}

// The hide effect gives every board renderer the highlight; once the effect's time is over the
// materials and the renderers are put back and the callback runs.
TEST_F(BoardDisplayTest, TheHideEffectHighlightsTheBoardAndTheRestorePutsItBack)
{
    m_Display->highlightMaterial = NewMaterial("Highlight");
    Show();
    auto* renderers = Skarrow_BoardDisplay_BoardRenderers(m_Display, nullptr);
    ASSERT_GT(RendererListOps::Count(renderers), 0);
    // The same renderer is read before, during and after the effect. Its shared materials are the
    // material objects themselves and not copies, so comparing pointers shows whether the original
    // came back.
    VexelEngine_Renderer_t* deck = RendererListOps::Get(renderers, 0);
    QorvArray* before = VexelEngine_Renderer_get_sharedMaterials_Wrapper(deck, nullptr);
    ASSERT_GT(qorv::codegen::ArrayLength(before), 0);
    VexelEngine_Material_t* original = qorv::codegen::ArrayElement<VexelEngine_Material_t*>(before, 0);

    // No callback is passed, so the test also shows that the restore works without one.
    Skarrow_BoardDisplay_PlayHideEffect(m_Display, nullptr, nullptr);
    EXPECT_TRUE(m_Display->modified);
    QorvArray* during = VexelEngine_Renderer_get_sharedMaterials_Wrapper(deck, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_Material_t*>(during, 0), m_Display->highlightMaterial);
    RunFrames(2);
    EXPECT_FALSE(m_Display->modified);
    QorvArray* after = VexelEngine_Renderer_get_sharedMaterials_Wrapper(deck, nullptr);
    EXPECT_EQ(qorv::codegen::ArrayElement<VexelEngine_Material_t*>(after, 0), original);
}

// A custom effect (a part of kind 7 brings one) takes the hide and the reveal over.
TEST_F(BoardDisplayTest, ACustomEffectTakesTheHideAndRevealOver)
{
    Show();
    auto* effect = AddScript<Skarrow_BoardDisplayEffect_t>(Make("Effect"), GameClass("BoardDisplayEffect"));
    // The effect is set straight on the field after the board is shown, which spares the test a
    // part of kind 7. It has to follow the Show, not precede an animated one, which would drop it.
    m_Display->customEffect = effect;
    Skarrow_BoardDisplay_PlayHideEffect(m_Display, nullptr, nullptr);
    EXPECT_EQ(effect->hides, 1);
    EXPECT_EQ(effect->lastModel, m_Display->boardModel);
    // The display's own highlight must stay out of it: with a custom effect in charge no materials
    // are exchanged, and so there is nothing to put back.
    EXPECT_FALSE(m_Display->modified);
    Skarrow_BoardDisplay_PlayRevealEffect(m_Display, 0.5f, nullptr);
    EXPECT_EQ(effect->reveals, 1);
    EXPECT_FLOAT_EQ(effect->lastDuration, 0.5f);
    // An animated show drops it.
    Show(true);
    // The effect's object is removed along with the reference, and the frame lets that finish
    // before the objects are counted.
    RunFrames(1);
    EXPECT_EQ(m_Display->customEffect, nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Effect"), 0);
}

// A part's kind chooses the character clip it plays: kinds 3 and 4 share one, a kind without a
// clip (or kind 0) plays nothing. The data builder's character rig lends its clips and animation.
TEST_F(BoardDisplayTest, APartsKindChoosesTheCharacterClipItPlays)
{
    CharacterRig rig;
    ASSERT_TRUE(MakeCharacterRig(rig));
    auto clip = [](AnimationClip* c) { return Managed<VexelEngine_AnimationClip_t>(c); };
    m_Display->kind1Clip = clip(rig.jump);
    m_Display->kind34Clip = clip(rig.roll);
    m_Display->queuedClip = clip(rig.run);
    auto* animation = Managed<VexelEngine_Animation_t>(rig.animation);
    auto* part = qorv::codegen::New<Skarrow_BoardPart_t>(GameClass("BoardPart"));
    Skarrow_BoardPart_ctor(part, nullptr);
    const struct
    {
        int32_t kind;
        const char* playing;
    } cases[] = {{1, "jump"}, {3, "roll"}, {4, "roll"}, {5, nullptr}, {0, nullptr}};
    for (const auto& c : cases)
    {
        // Without the stop, a clip from the case before could still be running and make the next
        // one pass or fail wrongly.
        rig.animation->Stop();
        part->kind = c.kind;
        Skarrow_BoardDisplay_PlayPartAnimation(m_Display, part, animation, true, nullptr);
        // Where a clip is expected it is asked for by name. Otherwise the question is whether
        // anything plays at all, which also rules out the queued clip.
        if (c.playing != nullptr)
            EXPECT_TRUE(rig.animation->IsPlaying(c.playing)) << c.kind;
        else
            EXPECT_FALSE(rig.animation->IsPlaying()) << c.kind;
    }
    // The rig was made inside this test and is unknown to the fixture, so it has to be destroyed
    // here.
    DestroyCharacterRig(rig);
}

TEST_F(BoardDisplayTest, TheInstanceIsTheScenesDisplay)
{
    EXPECT_EQ(Skarrow_BoardDisplay_get_Instance(nullptr), m_Display);
    Skarrow_BoardDisplay_ClearInstance(nullptr);
    // The static field is read directly, so the second check does not depend on what the getter
    // does when no instance is set.
    EXPECT_EQ(Skarrow_BoardDisplay_Statics(GameClass("BoardDisplay"))->instance, nullptr);
}
} // namespace BoardDisplayTesting
