// The kind layout adjuster in the running engine: the kind's height on the object's widget, the
// kind's local position, and the component switched off after its start.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/KindLayout.h"
#include "Skarrow/KindLayoutData.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/ScriptableObject.h"

namespace KindLayoutTesting
{
class KindLayouts : public SkarrowUIScreenTest
{
protected:
    // An inactive element under a panel root, so that the test sets the kind before Start runs.
    GameObject* NewElement(bool withWidget)
    {
        GameObject* go = Make("KindElement", MakeWithPanel("KindRoot"));
        go->SetActive(false);
        if (withWidget)
        {
            m_Widget = reinterpret_cast<Skarrow_UIWidget_t*>(AddScript<Skarrow_UITexture_t>(go, GameClass("UITexture")));
            Skarrow_UIWidget_set_width(m_Widget, 60, nullptr);
            Skarrow_UIWidget_set_height(m_Widget, 10, nullptr);
        }
        SetLocalPosition(*go->GetTransform(), Vector3f(5.0f, 6.0f, 7.0f));
        return go;
    }
    static bool Enabled(Skarrow_KindLayout_t* layout)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(layout), nullptr);
    }
    Skarrow_UIWidget_t* m_Widget = nullptr;
};

// Each kind's shipped height and position on start; kind 7 has no height, kinds outside 1..7
// move to the origin and keep the height; a height of 0 set in the scene keeps the widget's.
TEST_F(KindLayouts, StartPlacesTheKindAndSwitchesTheComponentOff)
{
    struct Case
    {
        int32_t kind;
        int32_t sceneHeight; // -1: the shipped default
        int32_t height;
        Vector3f position;
    };
    for (const Case& c : {Case{1, -1, 32, Vector3f(-1.0f, 0.5f, 0.0f)}, Case{2, -1, 40, Vector3f(-89.0f, -52.0f, 0.0f)},
                          Case{3, -1, 32, Vector3f(81.5f, 7.0f, 0.0f)}, Case{4, -1, 28, Vector3f(81.4f, -43.0f, 0.0f)},
                          Case{5, -1, 44, Vector3f(-79.0f, -32.0f, 0.0f)}, Case{6, -1, 32, Vector3f(-19.4f, -14.0f, 0.0f)},
                          Case{7, -1, 10, Vector3f(-37.2f, 0.0f, 0.0f)}, Case{0, -1, 10, Vector3f(0.0f, 0.0f, 0.0f)},
                          Case{8, -1, 10, Vector3f(0.0f, 0.0f, 0.0f)}, Case{-3, -1, 10, Vector3f(0.0f, 0.0f, 0.0f)},
                          Case{2, 0, 10, Vector3f(-89.0f, -52.0f, 0.0f)}})
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " scene height " << c.sceneHeight);
        GameObject* go = NewElement(true);
        auto* layout = AddScript<Skarrow_KindLayout_t>(go, GameClass("KindLayout"));
        layout->Kind = c.kind;
        if (c.sceneHeight >= 0)
            layout->Height2 = c.sceneHeight;
        go->SetActive(true);
        RunFrames(1);
        EXPECT_EQ(Skarrow_UIWidget_get_height(m_Widget, nullptr), c.height);
        const Vector3f at = go->GetTransform()->GetLocalPosition();
        EXPECT_FLOAT_EQ(at.x, c.position.x);
        EXPECT_FLOAT_EQ(at.y, c.position.y);
        EXPECT_FLOAT_EQ(at.z, c.position.z);
        EXPECT_FALSE(Enabled(layout));
        // A height change leaves the widget driven by its height; a kept height leaves its mode.
        EXPECT_EQ(static_cast<int32_t>(m_Widget->keepAspectRatio), c.height != 10 ? 2 : 0);
    }
}

// Apply from other code with the switch-off turned off keeps the component on; without a widget
// it only moves the element.
TEST_F(KindLayouts, ApplyKeepsTheComponentOnWhenAskedAndMovesAnElementWithoutWidget)
{
    GameObject* go = NewElement(false);
    go->SetActive(true);
    auto* layout = AddScript<Skarrow_KindLayout_t>(go, GameClass("KindLayout"));
    layout->DisableAfterApply = false;
    layout->Kind = 5;
    Skarrow_KindLayout_Apply(layout, nullptr);
    EXPECT_TRUE(Enabled(layout));
    EXPECT_FLOAT_EQ(go->GetTransform()->GetLocalPosition().x, -79.0f);
    EXPECT_FLOAT_EQ(go->GetTransform()->GetLocalPosition().y, -32.0f);
}

// The data asset's five arrays are empty, not missing.
TEST_F(KindLayouts, TheDataAssetsArraysAreEmpty)
{
    auto* data = reinterpret_cast<Skarrow_KindLayoutData_t*>(VexelEngine_ScriptableObject_CreateInstance_System_Type(
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(GameClass("KindLayoutData")))),
        nullptr));
    ASSERT_NE(data, nullptr);
    for (QorvArray* array : {data->Kinds, data->Positions1, data->Positions2, data->Positions3, data->Positions4})
    {
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(qorv::codegen::ArrayLength(array), 0);
    }
}
} // namespace KindLayoutTesting
