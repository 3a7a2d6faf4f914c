// The three-axis curve and the curve path in the running engine: bounds that only widen, the
// derivative's segments, and a path of control-point objects sampled by time and by forward
// distance against the engine's own curves.
//
//   Path (CurvePath) at world (0, 0, 100)
//     P0 (CurveControlPoint) local (0, 0, 0),    time 0
//     P1 (CurveControlPoint) local (10, 5, 50),  time 0.5
//     P2 (CurveControlPoint) local (0, 0, 100),  time 1
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/CurveControlPoint.h"
#include "Skarrow/CurvePath.h"
#include "Skarrow/Vector3Curve.h"
#include "VexelEngine/AnimationCurve.h"

namespace
{
class GameCurvePath : public SkarrowEngineTest
{
protected:
    static Skarrow_Vector3Curve_t* NewCurve()
    {
        auto* curve = reinterpret_cast<Skarrow_Vector3Curve_t*>(qorv::codegen::New(GameClass("Vector3Curve")));
        Skarrow_Vector3Curve_ctor(curve, nullptr);
        return curve;
    }
    // A game object under the parent (none: a root) at the local position, with the game's
    // component of that class.
    static QorvObject* Make(const char* name, GameObject* parent, const Vector3f& local, const char* script)
    {
        GameObject* made = CreateGameObject(name, "Transform", nullptr);
        if (parent != nullptr)
            SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
        SetLocalPosition(*made->GetTransform(), local);
        EngineString error;
        Vexel::Component* component = AddComponentFromScripting(*made, GameClass(script), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        return component != nullptr ? Scripting::GetOrCreateManagedObject(component) : nullptr;
    }
    static Skarrow_CurveControlPoint_t* Point(GameObject* path, const char* name, const Vector3f& local, float time)
    {
        auto* point = reinterpret_cast<Skarrow_CurveControlPoint_t*>(Make(name, path, local, "CurveControlPoint"));
        point->time = time;
        point->smoothTangents = false;
        return point;
    }
    // The three-point path above; tangents without handles point along each point's forward axis
    // (+z) scaled by 50.
    Skarrow_CurvePath_t* ThreePointPath()
    {
        auto* path = reinterpret_cast<Skarrow_CurvePath_t*>(Make("Path", nullptr, Vector3f(0, 0, 100), "CurvePath"));
        GameObject* host = GameObjectOf(reinterpret_cast<QorvObject*>(path));
        m_Points[0] = Point(host, "P0", Vector3f(0, 0, 0), 0.0f);
        m_Points[1] = Point(host, "P1", Vector3f(10, 5, 50), 0.5f);
        m_Points[2] = Point(host, "P2", Vector3f(0, 0, 100), 1.0f);
        return path;
    }
    static void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-4f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    Skarrow_CurveControlPoint_t* m_Points[3] = {};
};

TEST_F(GameCurvePath, BoundsStartEmptyAndOnlyWiden)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Skarrow_Vector3Curve_t* curve = NewCurve();
    EXPECT_EQ(Skarrow_Vector3Curve_get_StartTime(curve, nullptr), kInf);
    EXPECT_EQ(Skarrow_Vector3Curve_get_EndTime(curve, nullptr), -kInf);
    EXPECT_EQ(Skarrow_Vector3Curve_get_MinValue(curve, nullptr), Vector3f(kInf, kInf, kInf));
    EXPECT_EQ(Skarrow_Vector3Curve_get_MaxValue(curve, nullptr), Vector3f(-kInf, -kInf, -kInf));
    EXPECT_EQ(Skarrow_Vector3Curve_EvaluateDerivative(curve, 0.0f, nullptr), Vector3f::zero) << "no keys";

    Skarrow_Vector3Curve_AddKey_Single_VexelEngine_Vector3(curve, 1.0f, Vector3f(1, 2, 3), nullptr);
    Skarrow_Vector3Curve_AddKey_Single_VexelEngine_Vector3(curve, 3.0f, Vector3f(4, -5, 6), nullptr);
    EXPECT_EQ(Skarrow_Vector3Curve_get_StartTime(curve, nullptr), 1.0f);
    EXPECT_EQ(Skarrow_Vector3Curve_get_EndTime(curve, nullptr), 3.0f);
    EXPECT_EQ(Skarrow_Vector3Curve_get_MinValue(curve, nullptr), Vector3f(1, -5, 3));
    EXPECT_EQ(Skarrow_Vector3Curve_get_MaxValue(curve, nullptr), Vector3f(4, 2, 6));
    ExpectNear(Skarrow_Vector3Curve_Evaluate(curve, 3.0f, nullptr), Vector3f(4, -5, 6));

    // The last key moves inside the old bounds: nothing narrows.
    Skarrow_Vector3Curve_MoveKey_Int32_Single_VexelEngine_Vector3(curve, 1, 2.0f, Vector3f(2, 0, 4), nullptr);
    EXPECT_EQ(Skarrow_Vector3Curve_get_EndTime(curve, nullptr), 3.0f);
    EXPECT_EQ(Skarrow_Vector3Curve_get_MinValue(curve, nullptr), Vector3f(1, -5, 3));
    EXPECT_EQ(Skarrow_Vector3Curve_get_MaxValue(curve, nullptr), Vector3f(4, 2, 6));
    ExpectNear(Skarrow_Vector3Curve_Evaluate(curve, 2.0f, nullptr), Vector3f(2, 0, 4));

    // The derivative: zero before the first key and at the last; inside, the Hermite derivative
    // by the segment parameter (here from (1, 2, 3) to (2, 0, 4) with flat tangents:
    // 6(s - s^2) (p1 - p0) at s = 0.5 is 1.5 (p1 - p0)).
    Skarrow_Vector3Curve_t* flat = NewCurve();
    Skarrow_Vector3Curve_AddKey_Single_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3(
        flat, 1.0f, Vector3f(1, 2, 3), Vector3f::zero, Vector3f::zero, nullptr);
    Skarrow_Vector3Curve_AddKey_Single_VexelEngine_Vector3_VexelEngine_Vector3_VexelEngine_Vector3(
        flat, 2.0f, Vector3f(2, 0, 4), Vector3f::zero, Vector3f::zero, nullptr);
    EXPECT_EQ(Skarrow_Vector3Curve_EvaluateDerivative(flat, 0.5f, nullptr), Vector3f::zero);
    EXPECT_EQ(Skarrow_Vector3Curve_EvaluateDerivative(flat, 2.0f, nullptr), Vector3f::zero);
    ExpectNear(Skarrow_Vector3Curve_EvaluateDerivative(flat, 1.5f, nullptr), Vector3f(1.5f, -3.0f, 1.5f));
    EXPECT_EQ(Skarrow_Vector3Curve_EvaluateDerivative(curve, 2.0f, nullptr), Vector3f::zero) << "the last key";
}

TEST_F(GameCurvePath, AThreePointPathFollowsTheEngineCurvesOfItsControlPoints)
{
    Skarrow_CurvePath_t* path = ThreePointPath();
    // The same keys on the engine's own curves: values of the local positions, tangents (0, 0, 50).
    const Vector3f values[3] = {Vector3f(0, 0, 0), Vector3f(10, 5, 50), Vector3f(0, 0, 100)};
    const float times[3] = {0.0f, 0.5f, 1.0f};
    AnimationCurve axes[3];
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < 3; ++i)
        {
            Keyframe key(times[i], values[i][axis]);
            key.inSlope = key.outSlope = axis == 2 ? 50.0f : 0.0f;
            axes[axis].AddKey(key);
        }
    for (int step = 0; step < 10; ++step)
    {
        const float t = float(step) / 9.0f;
        SCOPED_TRACE(t);
        const Vector3f expected(axes[0].Evaluate(t), axes[1].Evaluate(t), axes[2].Evaluate(t));
        ExpectNear(Skarrow_CurvePath_Evaluate(path, t, nullptr), expected);
        ExpectNear(Skarrow_CurvePath_GetWorldPoint(path, t, nullptr), expected + Vector3f(0, 0, 100));
    }
    EXPECT_EQ(Skarrow_CurvePath_get_StartTime(path, nullptr), 0.0f);
    EXPECT_EQ(Skarrow_CurvePath_get_EndTime(path, nullptr), 1.0f);
    EXPECT_EQ(Skarrow_CurvePath_EvaluateDerivative(path, 1.0f, nullptr), Vector3f::zero);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(GameCurvePath, TimeAtZInsideAtTheBoundsAndClampedOutside)
{
    Skarrow_CurvePath_t* path = ThreePointPath();
    struct Case
    {
        float z;
        bool inside;
        float clamped; // the clamped time outside; NaN: inside
    };
    const Case cases[] = {
        {0.0f, true, NAN}, {100.0f, true, NAN}, {50.0f, true, NAN},
        {-0.5f, false, 0.0f}, {100.5f, false, 1.0f}, {1000.0f, false, 1.0f},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.z);
        EXPECT_EQ(Skarrow_CurvePath_IsZInRange(path, test.z, nullptr), test.inside);
        EXPECT_EQ(Skarrow_CurvePath_IsWorldZInRange(path, test.z + 100.0f, nullptr), test.inside);
        if (test.inside)
        {
            const float t = Skarrow_CurvePath_GetTimeAtZ(path, test.z, false, nullptr);
            EXPECT_GE(Skarrow_CurvePath_Evaluate(path, t, nullptr).z, test.z - 1e-3f);
            EXPECT_NEAR(Skarrow_CurvePath_GetTimeAtWorldZ(path, test.z + 100.0f, true, nullptr), t, 1e-6f);
            continue;
        }
        EXPECT_EQ(Skarrow_CurvePath_GetTimeAtZ(path, test.z, true, nullptr), test.clamped);
        EXPECT_EQ(RaisedBy([&] { Skarrow_CurvePath_GetTimeAtZ(path, test.z, false, nullptr); })
                      .rfind("System.ArgumentOutOfRangeException", 0),
                  0u);
    }
    EXPECT_NEAR(Skarrow_CurvePath_GetTimeAtZ(path, 50.0f, false, nullptr), 0.5f, 1e-4f) << "the middle key's z";
    EXPECT_NEAR(Skarrow_CurvePath_GetTimeAtZ(path, 100.0f, false, nullptr), 1.0f, 1e-4f) << "the last key's z";

    // The straight z ramp: the time is the share of the z range.
    Skarrow_CurvePath_SetLinearZ(path, true, nullptr);
    EXPECT_FLOAT_EQ(Skarrow_CurvePath_GetTimeAtZ(path, 25.0f, false, nullptr), 0.25f);
    EXPECT_FLOAT_EQ(Skarrow_CurvePath_Evaluate(path, 0.25f, nullptr).z, 25.0f);
}

TEST_F(GameCurvePath, TheCurveIsRebuiltOnlyWhenThePathObjectMoves)
{
    Skarrow_CurvePath_t* path = ThreePointPath();
    Skarrow_Vector3Curve_t* first = Skarrow_CurvePath_GetCurve(path, nullptr);
    ASSERT_NE(first, nullptr);
    SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(m_Points[1]))->GetTransform(), Vector3f(20, 5, 50));
    EXPECT_EQ(Skarrow_CurvePath_GetCurve(path, nullptr), first) << "a moved point alone keeps the curve";
    ExpectNear(Skarrow_CurvePath_Evaluate(path, 0.5f, nullptr), Vector3f(10, 5, 50));
    SetLocalPosition(*GameObjectOf(reinterpret_cast<QorvObject*>(path))->GetTransform(), Vector3f(0, 0, 200));
    EXPECT_NE(Skarrow_CurvePath_GetCurve(path, nullptr), first);
    ExpectNear(Skarrow_CurvePath_Evaluate(path, 0.5f, nullptr), Vector3f(20, 5, 50));
}

TEST_F(GameCurvePath, RotationsAlongThePath)
{
    Skarrow_CurvePath_t* path = ThreePointPath();
    // Step 0: both points equal, the rotation between them is the identity.
    const Quaternionf same = Skarrow_CurvePath_GetRotation(path, 0.5f, 0.0f, nullptr);
    EXPECT_NEAR(same.w, 1.0f, 1e-5f);
    EXPECT_NEAR(same.x * same.x + same.y * same.y + same.z * same.z, 0.0f, 1e-8f);
    // Along the path's end the route runs forward (+z): the look rotation turns +z onto the
    // direction of travel, here close to +z itself.
    const Quaternionf ahead = Skarrow_CurvePath_GetRotation(path, 1.0f, 0.01f, nullptr);
    EXPECT_GT(std::fabs(ahead.w), 0.9f);
}

TEST_F(GameCurvePath, ControlPointHandlesAndSmoothing)
{
    auto* path = reinterpret_cast<Skarrow_CurvePath_t*>(Make("Path", nullptr, Vector3f(0, 0, 0), "CurvePath"));
    GameObject* host = GameObjectOf(reinterpret_cast<QorvObject*>(path));
    Skarrow_CurveControlPoint_t* point = Point(host, "P0", Vector3f(0, 0, 0), 0.0f);
    EXPECT_EQ(Skarrow_CurveControlPoint_get_InHandlePosition(point, nullptr), Vector3f(0, 0, -1));
    EXPECT_EQ(Skarrow_CurveControlPoint_get_OutHandlePosition(point, nullptr), Vector3f(0, 0, 1));
    // A handle object places the out-tangent: (1, 0, 1) x 50.
    QorvObject* handle = Make("Out", GameObjectOf(reinterpret_cast<QorvObject*>(point)), Vector3f(1, 0, 1),
                              "CurveHandle");
    point->outHandle = reinterpret_cast<VexelEngine_Component_t*>(handle);
    Point(host, "P1", Vector3f(0, 0, 10), 1.0f);
    Skarrow_Vector3Curve_t* curve = Skarrow_CurvePath_BuildCurve_VexelEngine_Transform(
        reinterpret_cast<VexelEngine_Transform_t*>(Scripting::GetOrCreateManagedObject(host->GetTransform())),
        nullptr);
    const Keyframe x = VexelEngine_AnimationCurve_get_Item(curve->curveX, 0, nullptr);
    EXPECT_FLOAT_EQ(x.outSlope, 50.0f);
    EXPECT_FLOAT_EQ(x.inSlope, 0.0f);
    // A fresh control point smooths its key by default and weighs the handles by 50.
    auto* fresh = reinterpret_cast<Skarrow_CurveControlPoint_t*>(Make("Fresh", nullptr, Vector3f(), "CurveControlPoint"));
    EXPECT_TRUE(fresh->smoothTangents);
    EXPECT_EQ(fresh->tangentScale, 50.0f);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace
