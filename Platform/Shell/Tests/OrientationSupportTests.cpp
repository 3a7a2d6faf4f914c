/*
 * Checks the arithmetic that links orientation numbers, rotations and view bounds. Numbers 1 and 2
 * are portrait and upside down, 3 and 4 the two landscapes, and 0 passes through the conversions
 * unchanged. The tests share only the quarter-turn constant, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "Platform/Shell/DisplayManager.h"
#include "Platform/Shell/OrientationSupport.h"

namespace
{
constexpr double kQuarter = 3.14159265358979323846 / 2.0;

struct AfterTransformCase
{
    int32_t orientation;
    double turns; // quarter turns
    int32_t expected;
};
} // namespace

TEST(OrientationSupport, OrientationAfterTransformFollowsTheQuarterTurnTable)
{
    // A positive quarter turn walks 1, 3, 2, 4 and back to 1; a negative one walks the same ring
    // backwards. Two turns either way swap 1 with 2 and 3 with 4.
    const AfterTransformCase cases[] = {
        {1, 1, 3},  {2, 1, 4},  {3, 1, 2}, {4, 1, 1}, {1, -1, 4}, {2, -1, 3},
        {3, -1, 1}, {4, -1, 2}, {1, 2, 2}, {2, 2, 1}, {3, 2, 4},  {4, 2, 3},
        {1, -2, 2}, {3, -2, 4}, {1, 0, 1}, {4, 0, 4}, {0, 0, 0},
    };
    for (const AfterTransformCase& c : cases)
        EXPECT_EQ(
            OrientationAfterTransform(c.orientation, ShellAffineTransform::Rotation(c.turns * kQuarter)),
            c.expected)
            << c.orientation << " by " << c.turns << " quarter turns";
}

TEST(OrientationSupport, AnOrientationOutsideTheTableWithATurnIsReportedAndKept)
{
    // This report goes to stdout, while the misuse below goes to stderr, so each needs its own
    // capture.
    testing::internal::CaptureStdout();
    EXPECT_EQ(OrientationAfterTransform(5, ShellAffineTransform::Rotation(2 * kQuarter)), 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "rotation unhandled: 180\n");
    // A zero transform (a transition without coordinator) is no turn.
    EXPECT_EQ(OrientationAfterTransform(3, ShellAffineTransform{0, 0, 0, 0, 0, 0}), 3);
    // An angle that is no quarter turn is misuse: reported, the orientation kept.
    testing::internal::CaptureStderr();
    // 0.5 radians is about 28.6 degrees.
    EXPECT_EQ(OrientationAfterTransform(1, ShellAffineTransform::Rotation(0.5f)), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("rotDeg == 0"), std::string::npos);
}

TEST(OrientationSupport, TransformsBetweenOrientationsLeadFromOneToTheOther)
{
    // All sixteen pairs, equal ones included. From 3 to 4, for example, the transform must be a
    // half turn.
    for (int32_t from = 1; from <= 4; ++from)
        for (int32_t to = 1; to <= 4; ++to)
            EXPECT_EQ(OrientationAfterTransform(from, TransformBetweenOrientations(from, to)), to)
                << from << " -> " << to;
    const ShellAffineTransform half = TransformForOrientation(2);
    // The field a holds the cosine and b the sine: a half turn has a = -1, the quarter turns b = 1
    // and b = -1. The unknown 7 gets a = 1, as with no turn.
    EXPECT_NEAR(half.a, -1.0f, 1e-6f);
    EXPECT_NEAR(TransformForOrientation(3).b, 1.0f, 1e-6f);
    EXPECT_NEAR(TransformForOrientation(4).b, -1.0f, 1e-6f);
    EXPECT_EQ(TransformForOrientation(7).a, 1.0f);
}

TEST(OrientationSupport, ConversionsKeepZeroToFourAndTurnTheRestIntoPortrait)
{
    const int32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {7, 1}, {-1, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ConvertToScreenOrientation(c[0]), c[1]) << c[0];
        EXPECT_EQ(ConvertToInterfaceOrientation(c[0]), c[1]) << c[0];
    }
}

TEST(OrientationSupport, OrientViewFromPortraitToLandscapeSwapsTheBounds)
{
    ShellView view(320.0f, 568.0f, false);
    OrientView(nullptr, view, 3);
    EXPECT_FLOAT_EQ(view.BoundsWidth(), 568.0f);
    EXPECT_FLOAT_EQ(view.BoundsHeight(), 320.0f);
    EXPECT_NEAR(view.Transform().b, 1.0f, 1e-6f);
    // The same orientation again changes nothing; back to portrait swaps again.
    OrientView(nullptr, view, 3);
    // A swap on every call would have brought back 320 here.
    EXPECT_FLOAT_EQ(view.BoundsWidth(), 568.0f);
    OrientView(nullptr, view, 1);
    EXPECT_FLOAT_EQ(view.BoundsWidth(), 320.0f);
    EXPECT_FLOAT_EQ(view.BoundsHeight(), 568.0f);
    // Upside down is a half turn: the bounds stay.
    OrientView(nullptr, view, 2, false);
    EXPECT_FLOAT_EQ(view.BoundsWidth(), 320.0f);
    EXPECT_NEAR(view.Transform().a, -1.0f, 1e-6f);
}

TEST(ShellAffineTransform, ConcatAppliesTheFirstThenTheSecondAndInvertUndoes)
{
    const ShellAffineTransform move{1, 0, 0, 1, 10, 0};
    const ShellAffineTransform turn = ShellAffineTransform::Rotation(kQuarter);
    // The order matters: turning first would leave the origin in place and the move would then end
    // at (10, 0).
    const ShellAffineTransform both = ShellAffineTransform::Concat(move, turn);
    // (0, 0) moves to (10, 0), then turns to (0, 10).
    EXPECT_NEAR(both.tx, 0.0f, 1e-5f);
    EXPECT_NEAR(both.ty, 10.0f, 1e-5f);
    const ShellAffineTransform none = ShellAffineTransform::Concat(both, both.Inverted());
    EXPECT_NEAR(none.a, 1.0f, 1e-5f);
    EXPECT_NEAR(none.b, 0.0f, 1e-5f);
    EXPECT_NEAR(none.tx, 0.0f, 1e-5f);
    EXPECT_NEAR(none.ty, 0.0f, 1e-5f);
}
