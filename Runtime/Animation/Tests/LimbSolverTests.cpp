/*
 * Checks three operations on a limb of three joints: stretching it, solving it towards a target,
 * and turning it towards a hint. Each case builds its own Limb, whose constructor makes a
 * skeleton, a local pose and a matching global pose. The operation gets both poses and its result
 * is read from the local one, either directly or through End, which recomputes the globals. A test
 * that edits the local pose by hand must recompute the globals before it calls the operation.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/Animation/Runtime/LimbSolver.h"
#include "Runtime/Animation/Runtime/SimdMath.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/Animation/Tests/AnimationMathTestSupport.h"
#include "TestSupport/Animation/AnimationRigs.h"

using namespace motrix;
using AnimationMathTest::Close;
using AnimationMathTest::Close3;
using AnimationMathTest::SameRotation;
using AnimationTest::AxisAngle;
using AnimationTest::MakeXform;

namespace LimbSolverTests
{
// A limb A - B - C with A at the origin: B at (0.5, bend, 0) and C at (1, 0, 0) in A's frame.
struct Limb
{
    // `bend` is the height of B above the line A-C, and 0 makes the limb straight. A and C stay 1
    // apart at any bend, while each bone is sqrt(0.25 + bend²) long. The top rotation swings the
    // whole limb about A.
    explicit Limb(float bend, const float4& topRotation = {0, 0, 0, 1})
    {
        Axes axes;
        axes.m_Limit.m_Min = float3{-1, -1, -1};
        axes.m_Limit.m_Max = float3{1, 1, 1};
        const int32_t withAxes = builder.AddAxes(axes);
        a = builder.AddNode("A", -1, MakeXform({0, 0, 0}, topRotation), withAxes);
        b = builder.AddNode("B", a, MakeXform({0.5f, bend, 0}), withAxes);
        // The opposite offset brings C back onto the x axis of A's frame.
        c = builder.AddNode("C", b, MakeXform({0.5f, -bend, 0}), withAxes);
        skeleton = builder.BuildSkeleton(allocator);
        local = builder.BuildPose(allocator);
        // The size must match the number of nodes added above.
        global = CreateSkeletonPose(3, allocator);
        ComputeGlobalPose(*skeleton, *local, *global);
    }
    // Recomputes the globals first, so the answer reflects the local pose and not globals left
    // over from before the call.
    float3 End()
    {
        ComputeGlobalPose(*skeleton, *local, *global);
        return global->m_X[c].t;
    }
    AnimationTest::SkeletonBuilder builder;
    // The skeleton and both poses are allocated from this, so the pointers below must not be used
    // after the Limb is gone.
    memory::ChainedAllocator allocator;
    int32_t a = 0, b = 0, c = 0;
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
};

float Distance(const float3& p, const float3& q)
{
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
}

TEST(LimbSolverTest, StretchGrowsQuadraticallyNearFullReach)
{
    struct Case
    {
        float k, r, scale;
    };
    // The scales follow 1 + (r - (1 - k))² / (4k) for r from 1 - k to 1 + k, with 1 below that and
    // 1 + k above. For k 0.1 and r 0.95 this is 1 + 0.05² / 0.4 = 1.00625. A k of 0 allows no
    // stretch at all.
    const Case cases[] = {{0.1f, 0.8f, 1.0f},  {0.1f, 0.95f, 1.00625f}, {0.1f, 1.0f, 1.025f},
                          {0.1f, 1.2f, 1.1f},  {0.1f, 3.0f, 1.1f},      {0.3f, 0.8f, 1.0083333f},
                          {0.0f, 1.5f, 1.0f}};
    for (const Case& test : cases)
    {
        // A straight limb is exactly 1 long, so r is both the target distance and its share of the
        // full reach.
        Limb limb(0.0f);
        StretchLimb(*limb.skeleton, limb.a, limb.b, limb.c, float4{test.r, 0, 0, 0},
                    float4{test.k, test.k, test.k, test.k}, *limb.local, *limb.global);
        // Both bones start at 0.5 and must take the same scale, or the limb would change its
        // proportions.
        EXPECT_TRUE(Close(limb.local->m_X[limb.b].t.x, 0.5 * test.scale, 1e-5)) << "k " << test.k << " r " << test.r;
        EXPECT_TRUE(Close(limb.local->m_X[limb.c].t.x, 0.5 * test.scale, 1e-5)) << "k " << test.k << " r " << test.r;
        EXPECT_EQ(limb.global->m_X[limb.c].t.x, 1.0f) << "globals are left to the caller";
    }
}

TEST(LimbSolverTest, FullWeightPutsTheEndOnAReachableTarget)
{
    // A bent limb, a straight one (no triangle normal) and a turned one, each to several targets.
    const float bends[] = {0.2f, 0.0f, -0.1f};
    // Each target is at most about 0.7 from A, within the reach of even the straight limb, which
    // is 1. The two bones are equally long, so no target is too close either.
    const float3 targets[] = {{0.6f, 0.3f, 0.2f}, {0.2f, -0.5f, 0.4f}, {-0.3f, 0.2f, -0.5f}, {0.7f, 0.0f, 0.0f}};
    for (float bend : bends)
        for (const float3& target : targets)
        {
            Limb limb(bend, AxisAngle(0, 1, 1, 0.4f));
            SolveTwoBoneLimb(*limb.skeleton, limb.a, limb.b, limb.c, MakeXform(target), 1.0f, *limb.local,
                             *limb.global);
            const float3 end = limb.End();
            EXPECT_LT(Distance(end, target), 1e-5f) << "bend " << bend << " target " << target.x << ", " << target.y
                                                   << ", " << target.z << ": end " << end.x << ", " << end.y << ", "
                                                   << end.z;
        }
}

TEST(LimbSolverTest, TargetBeyondReachExtendsTheLimbTowardsIt)
{
    Limb limb(0.2f);
    const float3 target{2.0f, 2.0f, 1.0f};
    SolveTwoBoneLimb(*limb.skeleton, limb.a, limb.b, limb.c, MakeXform(target), 1.0f, *limb.local, *limb.global);
    const float3 end = limb.End();
    // Two bones of sqrt(0.29) reach about 1.077, while the target is 3 away. The end must stop at
    // full reach in the direction (2, 2, 1) / 3.
    const float reach = 2.0f * std::sqrt(0.25f + 0.04f);
    EXPECT_TRUE(Close(Distance(end, float3{}), reach, 1e-4));
    EXPECT_TRUE(Close3(float3{end.x / reach, end.y / reach, end.z / reach}, float3{2.0f / 3, 2.0f / 3, 1.0f / 3}, 1e-4));
}

TEST(LimbSolverTest, ZeroWeightRestoresTheLocalRotations)
{
    Limb limb(0.2f, AxisAngle(1, 0, 0, 0.3f));
    limb.local->m_X[limb.b].q = AxisAngle(0, 0, 1, 0.4f);
    // The rotation of B was changed after the constructor ran, so the globals are brought up to
    // date before the solve.
    ComputeGlobalPose(*limb.skeleton, *limb.local, *limb.global);
    const float4 a0 = limb.local->m_X[limb.a].q, b0 = limb.local->m_X[limb.b].q;
    SolveTwoBoneLimb(*limb.skeleton, limb.a, limb.b, limb.c, MakeXform({0.3f, 0.4f, 0.1f}), 0.0f, *limb.local,
                     *limb.global);
    // The rotations are compared within a tolerance, so zero weight may leave rounding but no
    // visible turn.
    EXPECT_TRUE(SameRotation(limb.local->m_X[limb.a].q, a0, 1e-5));
    EXPECT_TRUE(SameRotation(limb.local->m_X[limb.b].q, b0, 1e-5));
}

TEST(LimbSolverTest, HintTurnsTheTopJointAboutTheLimbAxisFadingNearIt)
{
    // The mid joint at `multiple` × f × L from the axis A-C; the hint lies 90 degrees round the
    // axis from it, so a weight w' turns A by 2 atan(w').
    struct Case
    {
        float multiple;
        float angle;
    };
    const float f = 0.05f;
    // The weight is the multiple minus 1, held between 0 and 1. So 0.8 and 0.99 give no turn, 1.5
    // gives weight 0.5 and about 0.927 radians, and 2.5 gives full weight and a quarter turn.
    const Case cases[] = {{0.8f, 0.0f}, {0.99f, 0.0f}, {1.5f, 2.0f * std::atan(0.5f)}, {2.5f, 1.5707964f}};
    for (const Case& test : cases)
    {
        // d = m f 2 sqrt(0.25 + d²) solved for d.
        const float k = test.multiple * f * 2.0f;
        // For the multiple 1.5, k is 0.15 and d about 0.0759. The formula needs k below 1, which
        // holds for each case here.
        const float d = std::sqrt(k * k * 0.25f / (1.0f - k * k));
        Limb limb(d);
        // Off the axis the hint points along z while the limb bends along y, which makes the 90
        // degrees.
        AlignLimbToHint(*limb.skeleton, limb.a, limb.b, limb.c, float4{0.5f, 0.0f, 1.0f, 0.0f}, 1.0f, *limb.local,
                        *limb.global, f);
        const float4 q = limb.local->m_X[limb.a].q;
        // A quaternion and its negative are the same turn, hence fabs; fmin keeps a w rounded
        // above 1 from making acos return NaN.
        EXPECT_TRUE(Close(2.0 * std::acos(std::fmin(1.0, std::fabs(double(q.w)))), test.angle, 1e-4))
            << "multiple " << test.multiple;
        EXPECT_TRUE(Close(q.y, 0.0, 1e-6));
        EXPECT_TRUE(Close(q.z, 0.0, 1e-6)) << "the turn is about the limb axis";
    }
    // A bend of 0.2 is well beyond the fade distance of about 0.054, so only the hint's place on
    // the axis can prevent the turn.
    Limb onAxis(0.2f);
    const float4 before = onAxis.local->m_X[onAxis.a].q;
    AlignLimbToHint(*onAxis.skeleton, onAxis.a, onAxis.b, onAxis.c, float4{2.0f, 0.0f, 0.0f, 0.0f}, 1.0f,
                    *onAxis.local, *onAxis.global, f);
    EXPECT_EQ(onAxis.local->m_X[onAxis.a].q, before) << "a hint on the axis does nothing";
    // The same with a limb whose axis is not a coordinate axis, where the projection leaves a
    // rounding residue.
    Limb turned(0.2f, AxisAngle(1, 2, 3, 0.7f));
    const float3 end = turned.global->m_X[turned.c].t;
    const float4 turnedBefore = turned.local->m_X[turned.a].q;
    // A is at the origin, so 1.7 times the end position lies on the line through A and C, beyond
    // C.
    AlignLimbToHint(*turned.skeleton, turned.a, turned.b, turned.c, float4{1.7f * end.x, 1.7f * end.y, 1.7f * end.z, 0},
                    1.0f, *turned.local, *turned.global, f);
    // Exact equality holds only if the tiny residue counts as no direction; scaled up to unit
    // length, it would turn the limb at random.
    EXPECT_EQ(turned.local->m_X[turned.a].q, turnedBefore);
}
} // namespace LimbSolverTests
