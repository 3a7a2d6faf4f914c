/*
 * Normalises by dividing by the largest component before squaring, so the squares never exceed 1,
 * and derives a triangle's area from a cross product.
 */
#include "Runtime/Math/Vector3f.h"

void NormalizeRobust(const Vector3f& v, Vector3f& unit, float& inverseLength)
{
    const float kZero = 0.00001f;
    float magnitudes[3];
    bool allZero = true;
    for (int i = 0; i < 3; ++i)
    {
        magnitudes[i] = std::fabs(v[i]);
        if (magnitudes[i] <= kZero)
            magnitudes[i] = 0.0f;
        else
            allZero = false;
    }
    if (allZero)
    {
        unit = Vector3f(0.0f, 1.0f, 0.0f);
        inverseLength = 0.0f;
        return;
    }

    // Ties prefer x, then y, then z.
    int largest = 0;
    if (magnitudes[1] > magnitudes[largest])
        largest = 1;
    if (magnitudes[2] > magnitudes[largest])
        largest = 2;
    const int other1 = (largest + 1) % 3;
    const int other2 = (largest + 2) % 3;

    const float magnitude = magnitudes[largest];
    // Taken from v again to regain the sign that fabs removed.
    const float a = (magnitudes[other1] == 0.0f ? 0.0f : v[other1]) / magnitude;
    const float b = (magnitudes[other2] == 0.0f ? 0.0f : v[other2]) / magnitude;
    // For (3, -4, 0) the largest is y, the ratios are 0 and 0.75, and f = 0.8. That gives (0.6,
    // -0.8, 0) and an inverse length of 0.8 / 4 = 0.2.
    const float f = static_cast<float>(1.0 / std::sqrt(1.0 + double(a) * a + double(b) * b));

    unit[largest] = v[largest] < 0.0f ? -f : f;
    unit[other1] = a * f;
    unit[other2] = b * f;
    inverseLength = f / magnitude;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Half the parallelogram's area; swapping b and c changes nothing.
    return 0.5f * Magnitude(Cross(c - a, b - a));
}
