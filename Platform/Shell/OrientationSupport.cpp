/*
 * Turns orientation numbers into rotation matrices and back, and applies the result to a view.
 * Points are row vectors, so Concat applies its first argument first, and the functions that undo
 * one orientation before applying the next rely on that order. OrientView alone changes an object
 * passed to it.
 */
#include "Platform/Shell/OrientationSupport.h"
#include <cmath>
#include <cstdio>
#include "Platform/Shell/DisplayManager.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellViewControllers.h"

ShellAffineTransform ShellAffineTransform::Rotation(double radians)
{
    const float cosine = float(std::cos(radians));
    const float sine = float(std::sin(radians));
    return {cosine, sine, -sine, cosine, 0.0f, 0.0f};
}

ShellAffineTransform ShellAffineTransform::Concat(const ShellAffineTransform& t1,
                                                  const ShellAffineTransform& t2)
{
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

ShellAffineTransform ShellAffineTransform::Inverted() const
{
    const float determinant = a * d - b * c;
    // A matrix with determinant 0 has no inverse and comes back unchanged, without an error. The
    // rotations made here have determinant 1.
    if (determinant == 0.0f)
        return *this;
    const float inverse = 1.0f / determinant;
    return {d * inverse,
            -b * inverse,
            -c * inverse,
            a * inverse,
            (c * ty - d * tx) * inverse,
            (b * tx - a * ty) * inverse};
}

ShellAffineTransform TransformForOrientation(int32_t orientation)
{
    constexpr double kPi = 3.14159265358979323846;
    switch (orientation)
    {
    case 2:
        return ShellAffineTransform::Rotation(kPi);
    case 3:
        return ShellAffineTransform::Rotation(kPi / 2.0);
    case 4:
        return ShellAffineTransform::Rotation(-kPi / 2.0);
    default:
        return ShellAffineTransform::Identity();
    }
}

ShellAffineTransform TransformBetweenOrientations(int32_t from, int32_t to)
{
    // From 3 to 4 this undoes +90 and then adds -90, a half turn in all.
    return ShellAffineTransform::Concat(TransformForOrientation(from).Inverted(),
                                        TransformForOrientation(to));
}

int32_t ConvertToScreenOrientation(int32_t interfaceOrientation)
{
    return interfaceOrientation >= 0 && interfaceOrientation < 5 ? interfaceOrientation : 1;
}

int32_t ConvertToInterfaceOrientation(int32_t screenOrientation)
{
    return screenOrientation >= 0 && screenOrientation < 5 ? screenOrientation : 1;
}

int32_t OrientationAfterTransform(int32_t orientation, const ShellAffineTransform& transform)
{
    // A rotation holds its cosine in a and its sine in b, so these two give the angle. Rounding to
    // whole degrees absorbs float error: 89.9999 counts as 90.
    const int rotDeg = int(std::lround(std::atan2(transform.b, transform.a) * 57.29577951308232));
    if (rotDeg == 0)
        return orientation;
    if (rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
    {
        ReportShellAssertion(
            "Classes/UI/OrientationSupport", 0,
            "rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180");
        return orientation;
    }
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        std::fflush(stdout);
        return orientation;
    }
    // Rows: 90, -90, 180; columns: orientations 1..4.
    static const int32_t kTable[3][4] = {{3, 4, 2, 1}, {4, 3, 1, 2}, {2, 1, 4, 3}};
    // Both signs of a half turn share the last row, since atan2 can give 180 or -180 for it.
    // Orientation 3 turned by 90 reads row 0, column 2 and gives 2.
    const int row = rotDeg == 90 ? 0 : (rotDeg == -90 ? 1 : 2);
    return kTable[row][orientation - 1];
}

int32_t ViewControllerOrientation(const ShellViewController* controller)
{
    if (controller == nullptr)
        return 0;
    return ConvertToScreenOrientation(controller->InterfaceOrientation());
}

void OrientView(const ShellViewController* controller, ShellView& view, int32_t orientation,
                bool systemVersion8OrLater)
{
    const ShellAffineTransform t =
        systemVersion8OrLater
            ? TransformBetweenOrientations(ViewControllerOrientation(controller), orientation)
            : TransformForOrientation(orientation);
    // The turn still to make from the view's present transform, so it has to be computed before
    // SetTransform replaces that one.
    const ShellAffineTransform r = ShellAffineTransform::Concat(view.Transform().Inverted(), t);
    const double w = view.BoundsWidth();
    const double h = view.BoundsHeight();
    view.SetTransform(t);
    // The size goes through the linear part of r, and fabs drops the sign a turn brings. For a
    // quarter turn a and d are about 0 and c is -1, so 320 by 480 becomes 480 by 320.
    view.SetBounds(float(std::fabs(double(r.c) * h + double(r.a) * w)),
                   float(std::fabs(double(r.d) * h + double(r.b) * w)));
}
