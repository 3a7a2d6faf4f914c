// The half-height placer (Managed/Skarrow/Screens/Common/HalfHeightPlacer.decl) in the running engine:
// once, on its first frame, it lifts its object to half the active height of the UI root above
// the screen controller; with placing off it never moves, not even when placing is switched on
// later; without a controller it logs once and stays.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/HalfHeightPlacer.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UIRoot.h"
#include "TestSupport/LogCapture.h"

namespace half_height_placer_tests
{
class HalfHeightPlacing : public SkarrowUIScreenTest
{
protected:
    Skarrow_HalfHeightPlacer_t* Placer(GameObject*& go, bool placing)
    {
        go = Make("Placed");
        SetLocalPosition(*go->GetTransform(), Vector3f(3, 4, 5));
        go->SetActive(false);
        auto* placer = AddScript<Skarrow_HalfHeightPlacer_t>(go, GameClass("HalfHeightPlacer"));
        placer->enabledPlacing = placing;
        go->SetActive(true);
        return placer;
    }
};

// y becomes half the root's active height, x and z stay; a later change of the height moves
// nothing.
TEST_F(HalfHeightPlacing, TheObjectIsLiftedOnceToHalfTheUIHeight)
{
    GameObject* rootObject = Make("UI Root");
    auto* root = AddScript<Skarrow_UIRoot_t>(rootObject, GameClass("UIRoot"));
    AddScript<Skarrow_ScreenController_t>(Make("ScreenController", rootObject), GameClass("ScreenController"));
    GameObject* go = nullptr;
    Placer(go, true);
    RunFrames(1);
    const int32_t height = Skarrow_UIRoot_get_activeHeight(root, nullptr);
    ASSERT_GT(height, 0);
    Vector3f placed = go->GetTransform()->GetLocalPosition();
    EXPECT_FLOAT_EQ(placed.x, 3.0f);
    EXPECT_FLOAT_EQ(placed.y, float(height) * 0.5f);
    EXPECT_FLOAT_EQ(placed.z, 5.0f);
    SetLocalPosition(*go->GetTransform(), Vector3f(3, 9, 5));
    RunFrames(2);
    EXPECT_FLOAT_EQ(go->GetTransform()->GetLocalPosition().y, 9.0f);
}

// Placing off: the object stays, even when placing is switched on afterwards.
TEST_F(HalfHeightPlacing, WithPlacingOffTheObjectNeverMoves)
{
    GameObject* rootObject = Make("UI Root");
    AddScript<Skarrow_UIRoot_t>(rootObject, GameClass("UIRoot"));
    AddScript<Skarrow_ScreenController_t>(Make("ScreenController", rootObject), GameClass("ScreenController"));
    GameObject* go = nullptr;
    Skarrow_HalfHeightPlacer_t* placer = Placer(go, false);
    RunFrames(1);
    EXPECT_TRUE(placer->placed);
    placer->enabledPlacing = true;
    RunFrames(2);
    const Vector3f at = go->GetTransform()->GetLocalPosition();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 4.0f);
    EXPECT_FLOAT_EQ(at.z, 5.0f);
}

// Without a screen controller the placer logs once and stays where it is.
TEST_F(HalfHeightPlacing, WithoutAControllerThePlacerLogsOnce)
{
    LogCapture log;
    GameObject* go = nullptr;
    Placer(go, true);
    RunFrames(3);
    size_t logged = 0;
    for (const CapturedLog& entry : log.Messages())
        logged += entry.message.find("HalfHeightPlacer: no screen controller with a UI root to place by") !=
                  std::string::npos;
    EXPECT_EQ(logged, 1u);
    EXPECT_FLOAT_EQ(go->GetTransform()->GetLocalPosition().y, 4.0f);
}
} // namespace half_height_placer_tests
