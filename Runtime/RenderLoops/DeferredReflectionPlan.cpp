/*
 * Works out how one reflection probe box is drawn, by comparing the depth range of the sphere
 * around the box, grown by its blend distance, with the camera's near and far planes; it also
 * gives the probes' drawing order and the reflection buffer's format.
 */
#include "Runtime/RenderLoops/DeferredReflectionPlan.h"
#include <algorithm>
#include <cmath>

int32_t ChooseReflectionBufferFormat(bool hdr, bool supportsFormat2, bool supportsFormat8)
{
    if (hdr && supportsFormat2)
        return 2;
    return supportsFormat8 ? 8 : 0;
}

ReflectionProbePlan PlanReflectionProbe(const ReflectionProbeBox& box, const ReflectionProbeView& view)
{
    ReflectionProbePlan plan;
    const float b = box.blendDistance;
    const Vector3f grown(box.extents.x + b, box.extents.y + b, box.extents.z + b);
    plan.boxScale = Vector3f(2.0f * grown.x, 2.0f * grown.y, 2.0f * grown.z);
    plan.blendValues = Vector4f(0.0f, 0.0f, 0.0f, std::max(b, 0.001f));

    Vector3f axis = view.axis;
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // A near-zero axis becomes the zero vector, which avoids the division and leaves z at 0.
    axis =
        length > 0.00001f ? Vector3f(axis.x / length, axis.y / length, axis.z / length) : Vector3f(0, 0, 0);
    const Vector3f toCamera(view.cameraPosition.x - box.center.x, view.cameraPosition.y - box.center.y,
                            view.cameraPosition.z - box.center.z);
    // Depth of the box centre along the axis. With the camera 10 units from the centre along the
    // axis, extents (1, 2, 2) and no blend distance, r is 3 and the range is 7 to 13, so a view
    // from 0.3 to 1000 marks the volume.
    const float z = toCamera.x * axis.x + toCamera.y * axis.y + toCamera.z * axis.z;
    const float r = std::sqrt(grown.x * grown.x + grown.y * grown.y + grown.z * grown.z);
    const float zMin = z - r;
    const float zMax = z + r;
    // The margins of 0.1 percent make a sphere that just touches a plane count as reaching it.
    const bool reachesFar = zMax >= view.farPlane * 0.999f;
    const bool reachesNear = zMin <= view.nearPlane * 1.001f;
    plan.asQuad = reachesFar && reachesNear;
    const bool crosses = reachesFar || reachesNear;
    plan.markVolume = !crosses;
    plan.drawBackFaces = !plan.asQuad && reachesNear;

    GfxStencilStateDesc& s = plan.stencil;
    s.enabled = 1;
    // Compare Equal on both faces.
    s.frontFunc = s.backFunc = 3;
    if (crosses)
    {
        // Without a mark every deferred pixel passes, and the stencil is left as it is.
        s.readMask = 0x80;
        s.writeMask = 0xFF;
        s.frontPass = s.frontFail = s.frontZFail = s.backPass = s.backFail = s.backZFail = 0;
        plan.stencilReference = 0x80;
    }
    else
    {
        // Only the marked pixels, and the mark is cleared.
        s.readMask = 0x90;
        s.writeMask = 0x10;
        s.frontPass = s.frontFail = s.frontZFail = s.backPass = s.backFail = s.backZFail = 1;
        plan.stencilReference = 0x90;
    }
    return plan;
}

bool CompareReflectionProbes(const Vector3f& extentsA, int32_t importanceA, const Vector3f& extentsB,
                             int32_t importanceB)
{
    if (importanceA != importanceB)
        return importanceA < importanceB;
    return SqrMagnitude(extentsA) > SqrMagnitude(extentsB);
}
