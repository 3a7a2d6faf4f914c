#pragma once
// The 2 x 3 affine transform of views: a point (x, y) goes to (a x + c y + tx, b x + d y + ty).
// Concat(t1, t2) applies t1 first, then t2.
//
// Thread rules: plain values, any thread.

struct ShellAffineTransform
{
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static ShellAffineTransform Identity() { return {}; }
    // A rotation by the angle in radians (counter-clockwise in a y-up frame), computed in double so
    // that a half turn keeps its positive sine.
    static ShellAffineTransform Rotation(double radians);
    static ShellAffineTransform Concat(const ShellAffineTransform& first, const ShellAffineTransform& second);
    // The inverse; a transform that cannot be inverted answers itself.
    ShellAffineTransform Inverted() const;
};
