// The menu list widgets and the small records in the running engine: the icon slot, the two-state
// toggle, the number tag, the tuning record's defaults and the material by number
// (Managed/Skarrow/Presentation/MenuListWidgets.decl, SmallRecords.decl, MaterialLibrary.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/DefinitionRecord.h"
#include "Skarrow/MaterialById.h"
#include "Skarrow/MaterialLibrary.h"
#include "Skarrow/IconSlot.h"
#include "Skarrow/NumberTag.h"
#include "Skarrow/TwoStateToggle.h"
#include "Skarrow/UISprite.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Texture.h"

namespace MenuListWidgetsTesting
{
// Tests the menu list's small script components by building game objects, attaching the managed
// scripts, calling their generated functions and reading back native engine state. The icon slot,
// toggle, tag and record are checked straight after a call, with no frame run in between. The
// material by number works in two halves: a behaviour asks for a number, and the library is later
// handed a material for it. Those tests therefore run frames for the request and for destruction,
// and follow objects by instance ID, which can still be looked up once the object is gone.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

// Adds sprites and textured materials to the screen test base. What NewTexturedMaterial produces
// hangs on no game object, so a test destroys by itself whatever it does not hand to an owner.
class MenuListWidgets : public SkarrowUIScreenTest
{
protected:
    Skarrow_UISprite_t* Sprite(const char* name, GameObject* parent)
    {
        GameObject* go = Make(name, parent);
        return AddScript<Skarrow_UISprite_t>(go, GameClass("UISprite"));
    }
    static std::string SpriteName(Skarrow_UISprite_t* sprite)
    {
        return Utf8(Skarrow_UISprite_get_spriteName(sprite, nullptr));
    }
    // A material of its own with a main texture, the way the library delivers one.
    static Material* NewTexturedMaterial(int32_t* textureID)
    {
        // The material and its texture are separate engine objects. The caller gets the texture's
        // instance ID beside the material, so that it can ask about the texture after both may
        // have been destroyed.
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        texture->InitTexture(2, 2, kTexFormatRGBA32, 0);
        auto* material =
            static_cast<Material*>(Object::Produce(Material::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        // A shader with a main texture, so that the material holds one.
        material->SetShader(GetScriptMapper()->FindShader(SkarrowUIShaders::kDefaultShaderName));
        VexelEngine_Material_set_mainTexture(Managed<VexelEngine_Material_t>(material),
                                             Managed<VexelEngine_Texture_t>(texture), nullptr);
        *textureID = texture->GetInstanceID();
        return material;
    }
};

TEST_F(MenuListWidgets, TheIconSlotSetsItsSpritesRootAndOptionalObject)
{
    GameObject* panel = MakeWithPanel("Row");
    GameObject* root = Make("SlotRoot", panel);
    auto* slot = AddScript<Skarrow_IconSlot_t>(root, GameClass("IconSlot"));
    slot->icon = Sprite("Icon", root);
    slot->frame = Sprite("Frame", root);
    slot->root = Managed<VexelEngine_GameObject_t>(root);
    GameObject* icon = GameObjectOf(reinterpret_cast<QorvObject*>(slot->icon));
    // A quarter turn about y: w is the cosine of half the angle, cos 45° = 0.7071. Setting the
    // slot has to bring w back to 1, the identity rotation.
    SetLocalRotation(*icon->GetTransform(), Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));

    // Without an optional object the slot sets the rest.
    Skarrow_IconSlot_Set(slot, Text("frame_gold"), Text("coin"), true, true, nullptr);
    // The frame's sprite name comes before the icon's in the arguments, so "coin" must land on the
    // icon and "frame_gold" on the frame.
    EXPECT_EQ("coin", SpriteName(slot->icon));
    EXPECT_EQ("frame_gold", SpriteName(slot->frame));
    EXPECT_TRUE(root->IsActive());
    const Quaternionf rotation = icon->GetTransform()->GetLocalRotation();
    EXPECT_FLOAT_EQ(1.0f, rotation.w) << "the icon stands upright again";

    GameObject* optional = Make("Optional", root);
    slot->optional = Managed<VexelEngine_GameObject_t>(optional);
    Skarrow_IconSlot_Set(slot, Text("frame_plain"), Text("key"), false, true, nullptr);
    // The first flag drives the optional object and the second the root. The optional object is a
    // child of the root, so its own flag is read: in the last call the root goes off, which makes
    // the child inactive in the hierarchy although its own flag is on.
    EXPECT_FALSE(optional->IsSelfActive());
    EXPECT_EQ("key", SpriteName(slot->icon));
    Skarrow_IconSlot_Set(slot, Text("frame_plain"), Text("key"), true, false, nullptr);
    EXPECT_TRUE(optional->IsSelfActive());
    EXPECT_FALSE(root->IsSelfActive());
}
TEST_F(MenuListWidgets, TheToggleShowsExactlyOneObject)
{
    GameObject* owner = Make("Toggle");
    GameObject* off = Make("Off", owner);
    GameObject* on = Make("On", owner);
    auto* toggle = AddScript<Skarrow_TwoStateToggle_t>(owner, GameClass("TwoStateToggle"));
    toggle->offObject = Managed<VexelEngine_GameObject_t>(off);
    toggle->onObject = Managed<VexelEngine_GameObject_t>(on);
    // The sequence covers a change in both directions, on to off and off to on, and checks both
    // objects after each step.
    for (const bool state : {true, false, true})
    {
        Skarrow_TwoStateToggle_SetState(toggle, state, nullptr);
        EXPECT_EQ(!state, off->IsSelfActive());
        EXPECT_EQ(state, on->IsSelfActive());
    }
}

TEST_F(MenuListWidgets, TheNumberTagAndTheTuningRecordsDefaults)
{
    auto* tag = AddScript<Skarrow_NumberTag_t>(Make("Tag"), GameClass("NumberTag"));
    Skarrow_NumberTag_set_Number(tag, 42, nullptr);
    EXPECT_EQ(42, Skarrow_NumberTag_get_Number(tag, nullptr));

    auto* record = qorv::codegen::New<Skarrow_DefinitionRecord_t>(GameClass("DefinitionRecord"));
    // The constructor is a separate call after New, and the values compared below are the ones it
    // leaves.
    Skarrow_DefinitionRecord_ctor(record, nullptr);
    // Listed in the order of the fields in actual: six a values, four b, four c. The index in a
    // failure message counts across the groups, so value 7 is b2 with 1.1. The c group repeats a1
    // to a4.
    const float expected[] = {0.4f, 3.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.8f, 1.1f, 0.5f, 0.7f, 0.4f, 3.0f, 0.0f, 0.5f};
    const float actual[] = {record->a1, record->a2, record->a3, record->a4, record->a5, record->a6, record->b1,
                            record->b2, record->b3, record->b4, record->c1, record->c2, record->c3, record->c4};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
        EXPECT_FLOAT_EQ(expected[i], actual[i]) << "value " << i;
    EXPECT_TRUE(record->flag);
    EXPECT_EQ(nullptr, record->name);
}

// Expects a MeshRenderer on the object. A renderer without material slots gives null, which also
// counts as different from the delivered material in the checks below.
Material* FirstMaterialOf(GameObject* go)
{
    MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
    return renderer->GetMaterialCount() > 0 ? static_cast<Material*>(renderer->GetMaterial(0)) : nullptr;
}

TEST_F(MenuListWidgets, TheMaterialByNumberGoesOnTheActiveRenderersBelowAndIsDestroyedWithIt)
{
    GameObject* holder = Make("Holder");
    GameObject* shown = CreateGameObject("Shown", "Transform", "MeshRenderer", nullptr);
    GameObject* hidden = CreateGameObject("Hidden", "Transform", "MeshRenderer", nullptr);
    SetParent(*shown->GetTransform(), holder->GetTransform(), kSetParentKeepLocal);
    SetParent(*hidden->GetTransform(), holder->GetTransform(), kSetParentKeepLocal);
    // Switched off before the delivery, because the renderers to dress are picked when the
    // material arrives.
    hidden->SetActive(false);
    auto* byNumber = AddScript<Skarrow_MaterialById_t>(holder, GameClass("MaterialById"));
    // The number has to be set before the first frame runs, since the behaviour asks the library
    // for it at its start.
    byNumber->number = 7;
    int32_t textureID = 0;
    Material* material = NewTexturedMaterial(&textureID);
    // Taken while the material is alive; after the holder is destroyed only the ID may be used.
    const int32_t materialID = material->GetInstanceID();
    ASSERT_NE(nullptr, VexelEngine_Material_get_mainTexture(Managed<VexelEngine_Material_t>(material), nullptr));
    RunFrames(1);
    EXPECT_EQ(1, Skarrow_MaterialLibrary_get_WaitingCount(nullptr)) << "asked at start, it waits for its number";
    int32_t otherTexture = 0;
    Material* other = NewTexturedMaterial(&otherTexture);
    // Nobody asked for number 3, so this material is neither handed out nor destroyed, and the
    // test has to clean it up at the end.
    Skarrow_MaterialLibrary_Register(3, Managed<VexelEngine_Material_t>(other), nullptr);
    EXPECT_EQ(nullptr, byNumber->material) << "another number's material is not for it";
    Skarrow_MaterialLibrary_Register(7, Managed<VexelEngine_Material_t>(material), nullptr);
    EXPECT_EQ(0, Skarrow_MaterialLibrary_get_WaitingCount(nullptr));
    EXPECT_EQ(Managed<VexelEngine_Material_t>(material), byNumber->material);
    // No frame ran since Register, so the delivery and the change of the renderers happen inside
    // that call.
    EXPECT_EQ(material, FirstMaterialOf(shown));
    EXPECT_NE(material, FirstMaterialOf(hidden)) << "an inactive renderer keeps its own material";

    // A renderer added after the delivery keeps its own material.
    GameObject* later = CreateGameObject("Later", "Transform", "MeshRenderer", nullptr);
    SetParent(*later->GetTransform(), holder->GetTransform(), kSetParentKeepLocal);
    RunFrames(1);
    EXPECT_NE(material, FirstMaterialOf(later));

    // Destroying the holder takes its child renderers along. The frame after it lets any
    // destruction put off to the end of the frame finish before the IDs are looked up.
    DestroyObjectImmediate(holder);
    RunFrames(1);
    EXPECT_EQ(nullptr, Object::IDToPointer(materialID)) << "the material goes with its behaviour";
    EXPECT_EQ(nullptr, Object::IDToPointer(textureID)) << "and so does its main texture";
    EXPECT_NE(nullptr, Object::IDToPointer(otherTexture));
    DestroyObjectImmediate(other);
    // The texture needs its own call, as it is a separate object from the material destroyed just
    // before.
    DestroyObjectImmediate(Object::IDToPointer(otherTexture));
}

TEST_F(MenuListWidgets, AMaterialByNumberDestroyedBeforeItsMaterialArrivesDestroysNothingButTheLateMaterial)
{
    int32_t keptTexture = 0;
    // This material is never registered. It stands for objects of others that must survive when a
    // behaviour goes without having received anything.
    Material* kept = NewTexturedMaterial(&keptTexture);
    GameObject* holder = Make("Holder");
    auto* byNumber = AddScript<Skarrow_MaterialById_t>(holder, GameClass("MaterialById"));
    byNumber->number = 9;
    // The frame lets the behaviour ask for number 9. Without it there would be no request left
    // open when the holder is destroyed.
    RunFrames(1);
    DestroyObjectImmediate(holder);
    RunFrames(1);
    EXPECT_NE(nullptr, Object::IDToPointer(kept->GetInstanceID())) << "nothing of anyone else's is destroyed";
    EXPECT_NE(nullptr, Object::IDToPointer(keptTexture));
    // Delivered to no owner, the material is destroyed rather than left behind.
    int32_t lateTexture = 0;
    Material* late = NewTexturedMaterial(&lateTexture);
    const int32_t lateID = late->GetInstanceID();
    // The number was asked for, but the one who asked is gone. This differs from a number nobody
    // ever asked for, whose material the library leaves alive.
    Skarrow_MaterialLibrary_Register(9, Managed<VexelEngine_Material_t>(late), nullptr);
    RunFrames(1);
    EXPECT_EQ(nullptr, Object::IDToPointer(lateID));
    EXPECT_EQ(nullptr, Object::IDToPointer(lateTexture));
    DestroyObjectImmediate(kept);
    DestroyObjectImmediate(Object::IDToPointer(keptTexture));
}
} // namespace MenuListWidgetsTesting
