// The pickup visual in the running engine: stripped only on a low-end device inside a placeholder
// container, shown and hidden through its renderer and by scale; and the track renderer toggle,
// which shows its object's renderer while the track object is active.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/PickupVisual.h"
#include "Skarrow/TrackObject.h"
#include "Skarrow/TrackRendererToggle.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Renderer.h"

namespace PickupVisualTesting
{
class PickupVisuals : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        m_Level = Skarrow_DeviceInfo_get_Instance(nullptr)->performanceLevel;
    }
    void TearDown() override
    {
        Skarrow_DeviceInfo_get_Instance(nullptr)->performanceLevel = m_Level;
        SkarrowUIScreenTest::TearDown();
    }
    struct Made
    {
        GameObject* visual;
        MeshRenderer* mesh;
        Skarrow_PickupVisual_t* behaviour;
    };
    // A visual with a mesh child and a second child, under a placeholder container or a plain parent.
    Made MakeVisual(bool inContainer)
    {
        GameObject* holder = Make("Holder");
        if (inContainer)
            AddScript<QorvObject>(holder, GameClass("PlaceholderContainer"));
        Made m{};
        m.visual = Make("Visual", Make("Inner", holder));
        m.visual->SetActive(false);
        GameObject* mesh = CreateGameObject("Mesh", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        SetParent(*mesh->GetTransform(), m.visual->GetTransform(), kSetParentKeepLocal);
        m.mesh = mesh->QueryComponent<MeshRenderer>();
        Make("Shine", m.visual);
        m.behaviour = AddScript<Skarrow_PickupVisual_t>(m.visual, GameClass("PickupVisual"));
        m.visual->SetActive(true);
        RunFrames(2);
        return m;
    }
    static bool Enabled(void* behaviour)
    {
        return VexelEngine_Behaviour_get_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr);
    }
    int32_t m_Level = 2;
};

// Only a low-end device inside a container strips: the children go, the renderer field is null and
// the behaviour is off; otherwise both children stay and the mesh's renderer is kept.
TEST_F(PickupVisuals, TheVisualIsStrippedOnlyOnALowEndDeviceInsideAContainer)
{
    struct Case
    {
        int32_t level;
        bool inContainer, stripped;
    };
    for (const Case& c : {Case{0, true, true}, Case{2, true, false}, Case{0, false, false}, Case{2, false, false}})
    {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.inContainer ? " inside" : " outside"));
        Skarrow_DeviceInfo_get_Instance(nullptr)->performanceLevel = c.level;
        Made m = MakeVisual(c.inContainer);
        if (c.stripped)
        {
            EXPECT_EQ(m.visual->GetTransform()->GetChildrenCount(), 0u);
            EXPECT_EQ(m.behaviour->visualRenderer, nullptr);
            EXPECT_FALSE(Enabled(m.behaviour));
            // Shown again it turns on the behaviour only.
            Skarrow_PickupVisual_SetVisible(m.behaviour, true, nullptr);
            EXPECT_TRUE(Enabled(m.behaviour));
        }
        else
        {
            EXPECT_EQ(m.visual->GetTransform()->GetChildrenCount(), 2u);
            EXPECT_EQ(m.behaviour->visualRenderer, Managed<VexelEngine_Renderer_t>(m.mesh));
            EXPECT_TRUE(Enabled(m.behaviour));
            Skarrow_PickupVisual_SetVisible(m.behaviour, false, nullptr);
            EXPECT_FALSE(m.mesh->GetEnabled());
            EXPECT_FALSE(Enabled(m.behaviour));
            Skarrow_PickupVisual_SetVisible(m.behaviour, true, nullptr);
            EXPECT_TRUE(m.mesh->GetEnabled());
        }
    }
}

// Hidden by scale, every active transform of the hierarchy has scale zero; shown, one; the last
// value is kept.
TEST_F(PickupVisuals, ShownByScaleScalesTheWholeActiveHierarchy)
{
    Made m = MakeVisual(false);
    EXPECT_FALSE(Skarrow_PickupVisual_get_IsShownByScale(m.behaviour, nullptr));
    Skarrow_PickupVisual_SetShownByScale(m.behaviour, false, nullptr);
    EXPECT_EQ(m.visual->GetTransform()->GetLocalScale(), Vector3f(0, 0, 0));
    EXPECT_EQ(m.mesh->GetGameObject().GetTransform()->GetLocalScale(), Vector3f(0, 0, 0));
    Skarrow_PickupVisual_SetShownByScale(m.behaviour, true, nullptr);
    EXPECT_TRUE(Skarrow_PickupVisual_get_IsShownByScale(m.behaviour, nullptr));
    EXPECT_EQ(m.visual->GetTransform()->GetLocalScale(), Vector3f(1, 1, 1));
    EXPECT_EQ(m.mesh->GetGameObject().GetTransform()->GetLocalScale(), Vector3f(1, 1, 1));
}
} // namespace PickupVisualTesting


namespace PickupVisualTesting
{
class TrackRendererToggles : public SkarrowUIScreenTest
{
};

// The object's own renderer stays hidden until its track object (added when missing) activates,
// hides again on deactivation, and a renderer below it is not touched.
TEST_F(TrackRendererToggles, TheOwnRendererShowsOnlyWhileTheTrackObjectIsActive)
{
    GameObject* go = CreateGameObject("Piece", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    GameObject* child = CreateGameObject("Detail", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    SetParent(*child->GetTransform(), go->GetTransform(), kSetParentKeepLocal);
    auto* toggle = AddScript<Skarrow_TrackRendererToggle_t>(go, GameClass("TrackRendererToggle"));
    ASSERT_NE(toggle, nullptr);
    auto* renderer = go->QueryComponent<MeshRenderer>();
    EXPECT_FALSE(renderer->GetEnabled());
    Skarrow_TrackObject_t* track = toggle->trackObject;
    ASSERT_NE(track, nullptr);
    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_TRUE(renderer->GetEnabled());
    Skarrow_TrackObject_Deactivate(track, nullptr);
    EXPECT_FALSE(renderer->GetEnabled());
    EXPECT_TRUE(child->QueryComponent<MeshRenderer>()->GetEnabled());
    DestroyObjectImmediate(Native(reinterpret_cast<QorvObject*>(toggle)));
    Skarrow_TrackObject_Activate(track, nullptr);
    EXPECT_FALSE(renderer->GetEnabled()) << "a destroyed toggle no longer follows";
}
} // namespace PickupVisualTesting
