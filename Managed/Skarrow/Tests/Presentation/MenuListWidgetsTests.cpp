// The menu list widgets and the small records in the running engine: the icon slot, the two-state
// toggle, the screen event helper's names, the number tag and the tuning record's defaults
// (Managed/Skarrow/Presentation/MenuListWidgets.decl, SmallRecords.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <set>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/DefinitionRecord.h"
#include "Skarrow/IconSlot.h"
#include "Skarrow/NumberTag.h"
#include "Skarrow/ScreenEventHelper.h"
#include "Skarrow/TwoStateToggle.h"
#include "Skarrow/UISprite.h"

namespace MenuListWidgetsTesting
{
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

QorvString* Text(const char* text)
{
    return qorv::codegen::NewString(text);
}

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
    SetLocalRotation(*icon->GetTransform(), Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));

    // Without an optional object the slot sets the rest.
    Skarrow_IconSlot_Set(slot, Text("frame_gold"), Text("coin"), true, true, nullptr);
    EXPECT_EQ("coin", SpriteName(slot->icon));
    EXPECT_EQ("frame_gold", SpriteName(slot->frame));
    EXPECT_TRUE(root->IsActive());
    const Quaternionf rotation = icon->GetTransform()->GetLocalRotation();
    EXPECT_FLOAT_EQ(1.0f, rotation.w) << "the icon stands upright again";

    GameObject* optional = Make("Optional", root);
    slot->optional = Managed<VexelEngine_GameObject_t>(optional);
    Skarrow_IconSlot_Set(slot, Text("frame_plain"), Text("key"), false, true, nullptr);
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
    for (const bool state : {true, false, true})
    {
        Skarrow_TwoStateToggle_SetState(toggle, state, nullptr);
        EXPECT_EQ(!state, off->IsSelfActive());
        EXPECT_EQ(state, on->IsSelfActive());
    }
}

TEST_F(MenuListWidgets, TheScreenEventHelperNamesKindsZeroToSevenAndLeavesOthers)
{
    auto* helper = AddScript<Skarrow_ScreenEventHelper_t>(Make("Helper"), GameClass("ScreenEventHelper"));
    EXPECT_EQ("", Utf8(helper->eventName));
    EXPECT_EQ("", Utf8(helper->detail));
    std::set<std::string> names;
    for (int32_t kind = 0; kind < 8; ++kind)
    {
        helper->kind = kind;
        Skarrow_ScreenEventHelper_ApplyEventName(helper, nullptr);
        names.insert(Utf8(helper->eventName));
    }
    EXPECT_EQ(8u, names.size()) << "every kind has a name of its own";
    EXPECT_EQ(0u, names.count(""));
    const std::string last = Utf8(helper->eventName);
    for (const int32_t kind : {8, -1})
    {
        helper->kind = kind;
        Skarrow_ScreenEventHelper_ApplyEventName(helper, nullptr);
        EXPECT_EQ(last, Utf8(helper->eventName)) << kind;
    }
    EXPECT_FALSE(Skarrow_ScreenEventHelper_IsBackKeyPressed(nullptr));
}

TEST_F(MenuListWidgets, TheNumberTagAndTheTuningRecordsDefaults)
{
    auto* tag = AddScript<Skarrow_NumberTag_t>(Make("Tag"), GameClass("NumberTag"));
    Skarrow_NumberTag_set_Number(tag, 42, nullptr);
    EXPECT_EQ(42, Skarrow_NumberTag_get_Number(tag, nullptr));

    auto* record = qorv::codegen::New<Skarrow_DefinitionRecord_t>(GameClass("DefinitionRecord"));
    Skarrow_DefinitionRecord_ctor(record, nullptr);
    const float expected[] = {0.4f, 3.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.8f, 1.1f, 0.5f, 0.7f, 0.4f, 3.0f, 0.0f, 0.5f};
    const float actual[] = {record->a1, record->a2, record->a3, record->a4, record->a5, record->a6, record->b1,
                            record->b2, record->b3, record->b4, record->c1, record->c2, record->c3, record->c4};
    for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
        EXPECT_FLOAT_EQ(expected[i], actual[i]) << "value " << i;
    EXPECT_TRUE(record->flag);
    EXPECT_EQ(nullptr, record->name);
}
} // namespace MenuListWidgetsTesting
