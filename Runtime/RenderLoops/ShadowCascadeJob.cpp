/*
 * Prepares the matrices and caster lists for drawing one light's shadow map, with the job header
 * as both input and output. The light's values are taken first, because gathering casters depends
 * on the light type; fitting comes last, because it needs the casters and their bounds. Point
 * lights get six face views, directional lights an atlas of cascades, and other types one
 * perspective view. For directional lights the cascades are fitted one by one, then casters are
 * tested against the finished cascades, and finally each enabled cascade's matrix is moved into
 * its atlas tile.
 */
#include "Runtime/RenderLoops/ShadowCascadeJob.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

// Negates the third row of a column-major matrix, so clip z changes sign. Once GetShadowBiasMatrix
// has been applied as well, the near plane lies at depth 1 and the far plane at 0.
void ApplyReversedDepth(bool reversed, const Matrix4x4f& projection, Matrix4x4f& out)
{
    out = projection;
    if (!reversed)
        return;
    for (int i : {2, 6, 10, 14})
        out[i] = -out[i];
}

Matrix4x4f GetShadowBiasMatrix()
{
    Matrix4x4f bias = Matrix4x4f::identity;
    bias[0] = bias[5] = bias[10] = 0.5f;
    bias[12] = bias[13] = bias[14] = 0.5f;
    return bias;
}

// Keeps the near plane at or above 1% of the range, with that floor capped at 0.1. A near plane of
// 0.01 becomes 0.05 for range 5 and 0.1 for range 50; a near plane of 0.2 stays as it is.
float GetLocalShadowNearPlane(float nearPlane, float range)
{
    return std::max(nearPlane, std::min(0.01f * range, 0.1f));
}

namespace
{
// The cube faces' rotation rows {right, up, back}; face f looks along -back.
constexpr float kCubeFaceRows[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// A matrix that cannot be inverted yields identity, so callers go on with defined values.
Matrix4x4f Inverse(const Matrix4x4f& m)
{
    Matrix4x4f out;
    if (!InvertMatrix4x4Full(m, out))
        out.SetIdentity();
    return out;
}

// Carries the clip cube's corners through an inverse projection. Corners 0 to 3 are on the near
// plane and 4 to 7 on the far plane in the same order, so i and i + 4 share a side edge;
// FitCascade depends on this to cut slices. A w near 0 gives the origin instead of a division by
// zero.
void FrustumCorners(const Matrix4x4f& clipToSpace, Vector3f corners[8])
{
    static const float kCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        const Vector4f p =
            clipToSpace.MultiplyVector4(Vector4f(kCorners[i][0], kCorners[i][1], kCorners[i][2], 1.0f));
        corners[i] = std::fabs(p.w) <= 1e-7f ? Vector3f(0, 0, 0) : Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
    }
}

struct Sphere
{
    Vector3f center;
    float radius;
};

bool SphereContains(const Sphere& s, const Vector3f& p)
{
    // The relative and absolute slack keep points on the surface from being rejected through
    // rounding, even for a sphere of radius 0.
    return SqrMagnitude(p - s.center) <= s.radius * s.radius * (1.0f + 1e-5f) + 1e-10f;
}

Sphere DiameterSphere(const Vector3f& a, const Vector3f& b)
{
    return Sphere{(a + b) * 0.5f, Magnitude(a - b) * 0.5f};
}

// The sphere through four points; the centroid sphere around them when they are coplanar.
Sphere CircumSphere(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3)
{
    const Vector3f a = p1 - p0, b = p2 - p0, c = p3 - p0;
    // Twice the triple product of the edges, in double because nearly flat slices cancel most of
    // the digits.
    const double det = 2.0 * (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                              double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                              double(a.z) * (double(b.x) * c.y - double(b.y) * c.x));
    const double scale = double(Magnitude(a)) * Magnitude(b) * Magnitude(c);
    // Comparing with the product of the edge lengths makes the flatness test independent of scene
    // scale. Coinciding points give 0 on both sides and also take this branch, which avoids
    // dividing by zero.
    if (std::fabs(det) <= 1e-9 * scale)
    {
        const Vector3f center = (p0 + p1 + p2 + p3) * 0.25f;
        float r = 0.0f;
        for (const Vector3f& p : {p0, p1, p2, p3})
            r = std::max(r, Magnitude(p - center));
        return Sphere{center, r};
    }
    // center - p0 = (|a|^2 (b x c) + |b|^2 (c x a) + |c|^2 (a x b)) / (2 a . (b x c))
    const Vector3f offset =
        (Cross(b, c) * SqrMagnitude(a) + Cross(c, a) * SqrMagnitude(b) + Cross(a, b) * SqrMagnitude(c)) /
        float(det);
    // p0 lies on the sphere, so the distance from it to the center is the radius.
    return Sphere{p0 + offset, Magnitude(offset)};
}

// The bounding sphere of slice corners 0, 3, 5 and 7.
Sphere StableFitSphere(const Vector3f corners[8])
{
    // Corners 5 and 7 are the ends of the far face's diagonal. For a 90 degree square view from
    // depth 1 to 2, this sphere has radius 2.83 while the near corners are 1.73 from its center,
    // so it suffices. Longer, narrower slices fail the test and need a sphere that touches near
    // and far corners.
    const Sphere far = DiameterSphere(corners[5], corners[7]);
    if (SphereContains(far, corners[0]) && SphereContains(far, corners[3]))
        return far;
    const Sphere near = DiameterSphere(corners[0], corners[3]);
    if (SphereContains(near, corners[5]) && SphereContains(near, corners[7]))
        return near;
    return CircumSphere(corners[0], corners[3], corners[5], corners[7]);
}

// Dot products can replace a matrix inverse because the camera's axes are orthonormal. The
// resulting z grows along the light's direction.
Vector3f ToLightSpace(const Matrix4x4f& lightCamera, const Vector3f& p)
{
    const Vector3f d = p - lightCamera.GetPosition();
    return Vector3f(Dot(d, lightCamera.GetAxisX()), Dot(d, lightCamera.GetAxisY()),
                    Dot(d, lightCamera.GetAxisZ()));
}

// Gives the cascade a valid camera and projection although it will not be drawn. The enabled flag
// is not touched here; FitCascade clears it beforehand.
void DisableWithDefaultCamera(ShadowCascadeInfo& cascade)
{
    cascade.lightCamera = Matrix4x4f::identity;
    cascade.projection.SetOrtho(-1, 1, -1, 1, 0.1f, 10.0f);
}
} // namespace

float CalculateCascadeDepthScale(int32_t projection, const Matrix4x4f& stableProjection,
                                 const ShadowCullData& cd)
{
    if (projection != 1)
        return 1.0f;
    const Matrix4x4f m = Inverse(stableProjection);
    const Vector4f q = m.MultiplyVector4(Vector4f(1, 1, 1, 1));
    if (std::fabs(q.w) <= 1e-7f)
        return 1.0f;
    const Vector3f p(q.x / q.w, q.y / q.w, q.z / q.w);
    const float c = Magnitude(p) / cd.projectionFar;
    const float f = GetShadowSphereForwardFactor(cd.isOrthographic, cd.fieldOfView);
    // The positive root x of c*c*x*x - 2*f*x - (1 - 2*f) = 0, in units of the shadow distance. It
    // is the depth at which the view's corner edge leaves a sphere of radius 1 - f centered f
    // ahead of the camera, where c is the corner's distance relative to the far plane. With f = 0
    // and c = 1.25 the result is 1 / 1.25 = 0.8.
    return (f + std::sqrt(f * f + c * c * (1.0f - 2.0f * f))) / (c * c);
}

// Collects the corner points of the slice clipped to the box lo..hi, followed by one point per
// corner moved toward the light. Returns 0 when slice and box do not meet. The out array must have
// room for kMaxCloseFitPoints entries.
int CalculateCloseFitPoints(const Vector3f corners[8], const Vector3f& lightDirection, const Vector3f& lo,
                            const Vector3f& hi, Vector3f* out)
{
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 3, 7, 4},
                                     {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 2, 6, 7}};
    const Vector3f size = hi - lo;
    const float scale = std::max({Magnitude(size), Magnitude(corners[6] - corners[0]), 1e-3f});
    // The tolerance follows the size of the larger solid: a scale of 100 accepts points up to 0.01
    // outside a plane. The 1e-3 floor on the scale keeps it above 0 for tiny input.
    const float eps = 1e-4f * scale;

    // The slice's face planes, oriented toward its centroid (degenerate faces are left out).
    Vector3f centroid(0, 0, 0);
    for (int i = 0; i < 8; ++i)
        centroid = centroid + corners[i];
    centroid = centroid * 0.125f;
    Plane slicePlanes[6];
    int slicePlaneCount = 0;
    for (const auto& face : kFaces)
    {
        Vector3f n = Cross(corners[face[1]] - corners[face[0]], corners[face[3]] - corners[face[0]]);
        // The cross product's length is an area, so its square is compared with the fourth power
        // of the scale. When the edges at the face's first corner collapse, the second corner is
        // tried.
        if (SqrMagnitude(n) <= 1e-12f * scale * scale * scale * scale)
            n = Cross(corners[face[2]] - corners[face[1]], corners[face[0]] - corners[face[1]]);
        const float length = Magnitude(n);
        // Written as a negated comparison so that a NaN length is skipped too.
        if (!(length > 1e-6f * scale * scale))
            continue;
        n = n / length;
        Plane plane(n, -Dot(n, corners[face[0]]));
        // Flipping by the centroid makes the normal point inward whatever the winding, for example
        // in a mirrored view.
        if (plane.GetDistanceToPoint(centroid) < 0.0f)
            plane = Plane(-n, -plane.distance);
        slicePlanes[slicePlaneCount++] = plane;
    }
    // These normals point inward as well, so one inside test serves both solids.
    const Plane boxPlanes[6] = {Plane(Vector3f(1, 0, 0), -lo.x), Plane(Vector3f(-1, 0, 0), hi.x),
                                Plane(Vector3f(0, 1, 0), -lo.y), Plane(Vector3f(0, -1, 0), hi.y),
                                Plane(Vector3f(0, 0, 1), -lo.z), Plane(Vector3f(0, 0, -1), hi.z)};
    auto inside = [eps](const Plane* planes, int count, const Vector3f& p)
    {
        for (int i = 0; i < count; ++i)
            if (planes[i].GetDistanceToPoint(p) < -eps)
                return false;
        return true;
    };
    int count = 0;
    auto add = [&](const Vector3f& p)
    {
        // Half the array is held back because the last loop appends a second point for each one
        // stored here. The same corner may be stored more than once, which does no harm as the
        // caller takes only minima and maxima.
        if (count < kMaxCloseFitPoints / 2 && inside(boxPlanes, 6, p) &&
            inside(slicePlanes, slicePlaneCount, p))
            out[count++] = p;
    };
    // The clipped solid's vertices are among: slice corners in the box, box corners in the slice,
    // and the crossings of either solid's edges with the other's faces.
    for (int i = 0; i < 8; ++i)
        add(corners[i]);
    // Bits 0, 1 and 2 of i choose hi over lo for x, y and z: i = 5 is (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i)
        add(Vector3f((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z));
    auto crossings = [&](const Vector3f& a, const Vector3f& b, const Plane* planes, int planeCount)
    {
        for (int p = 0; p < planeCount; ++p)
        {
            const float da = planes[p].GetDistanceToPoint(a);
            const float db = planes[p].GetDistanceToPoint(b);
            // The signed distances give the crossing by proportion: with da = 3 and db = -1 it
            // lies 3 / 4 of the way from a to b. The add call then drops crossings that fall
            // outside either solid.
            if ((da < 0.0f) != (db < 0.0f) && da != db)
                add(a + (b - a) * (da / (da - db)));
        }
    };
    for (const auto& edge : kEdges)
        crossings(corners[edge[0]], corners[edge[1]], boxPlanes, 6);
    // The two indices of an edge differ in a single bit, so each edge runs along one axis.
    static const int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                         {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kBoxEdges)
    {
        const int a = edge[0], b = edge[1];
        crossings(Vector3f((a & 1) ? hi.x : lo.x, (a & 2) ? hi.y : lo.y, (a & 4) ? hi.z : lo.z),
                  Vector3f((b & 1) ? hi.x : lo.x, (b & 2) ? hi.y : lo.y, (b & 4) ? hi.z : lo.z), slicePlanes,
                  slicePlaneCount);
    }

    // Each point's exit from the box along the way toward the light.
    const Vector3f d = -lightDirection;
    // The count is fixed here because the loop appends to the same array; new points go behind the
    // ones still to be read.
    const int clipped = count;
    for (int i = 0; i < clipped; ++i)
    {
        const Vector3f& p = out[i];
        float t = 1e30f;
        // The nearest box side in the direction of travel decides: x = 4 in a box up to 10 with
        // d.x = 0.5 gives t = 12, unless another axis exits sooner. An axis with no movement sets
        // no limit.
        for (int axis = 0; axis < 3; ++axis)
        {
            const float di = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
            const float pi = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
            const float loi = axis == 0 ? lo.x : axis == 1 ? lo.y : lo.z;
            const float hii = axis == 0 ? hi.x : axis == 1 ? hi.y : hi.z;
            if (di > 0.0f)
                t = std::min(t, (hii - pi) / di);
            else if (di < 0.0f)
                t = std::min(t, (loi - pi) / di);
        }
        // A point slightly outside the box, within the tolerance, can have a negative t and then
        // stays where it is. With a zero direction t keeps its start value and the point is
        // repeated.
        out[count++] = t < 1e30f ? p + d * std::max(t, 0.0f) : p;
    }
    return count;
}

// Picks the sub-shader a material casts with; a negative result makes the caller skip the
// material. With a replacement shader and a valid tag, the material's own tag value wins over its
// shader's, and having neither means no shadow from this material.
int32_t FindShadowCasterSubShader(const Shader& shader, const Shader* replacement, int32_t tag,
                                  const SharedMaterialData& material)
{
    if (replacement == nullptr)
        return shader.GetActiveSubShaderIndex();
    if (tag < 0)
        return 0;
    int32_t value = material.FindTag(tag);
    if (value < 0)
    {
        const Shadrix::RuntimeShader* runtime = shader.GetRuntimeShader();
        value = runtime != nullptr ? runtime->FindTag(tag, false) : -1;
    }
    if (value < 0)
        return -1;
    return replacement->FindSubShaderWithTag(tag, value);
}

void CalculateCascadeCasterMasks(ShadowCasterEntry* casters, size_t casterCount,
                                 const ShadowCascadeInfo* cascades, int n, const Matrix4x4f& light,
                                 const Vector3f& dir, const ShadowCullData& cd, int32_t projection)
{
    // A single cascade without spheres has nothing to sort out, so casters keep the mask of 1 that
    // GatherShadowCasters gave them.
    if (n == 1 && projection == 0)
        return;
    const Vector3f lx = light.GetAxisX();
    const Vector3f ly = light.GetAxisY();
    Vector3f projected[kMaxShadowCascades];
    ShadowCasterPlanes planes[kMaxShadowCascades];
    for (int k = 0; k < n; ++k)
    {
        const ShadowCascadeInfo& cascade = cascades[k];
        if (!cascade.enabled)
            continue;
        // x and y hold the sphere's center across the light's direction, and z holds its radius,
        // not a depth.
        if (projection == 1)
            projected[k] =
                Vector3f(Dot(cascade.sphereCenter, lx), Dot(cascade.sphereCenter, ly), cascade.sphereRadius);
        if (n > 1)
        {
            Plane frustum[6];
            for (int i = 0; i < 6; ++i)
                frustum[i] = cd.shadowPlanes[i];
            // Narrows the whole shadow frustum to this slice by moving planes 4 and 5 inward. With
            // a near clip of 0.3 and a slice from 20 to 50 out of a shadow distance of 150, their
            // distances drop by 19.7 and 100.
            frustum[4].distance -= cascade.sliceNear - cd.nearClip;
            frustum[5].distance += cascade.sliceFar - cd.shadowDistance;
            const bool skip[6] = {true, true, true, true, k == 0, k == n - 1};
            CalculateShadowCasterCullPlanes(cd.isOrthographic, frustum, cd.shadowClipToWorld,
                                            cd.cameraPosition, cascade.sliceNear / cd.projectionNear,
                                            cascade.sliceFar / cd.projectionFar, kLightDirectional, dir,
                                            planes[k], skip);
        }
    }
    for (size_t c = 0; c < casterCount; ++c)
    {
        ShadowCasterEntry& caster = casters[c];
        // Starts with a bit for each cascade, 0xF for four, and the tests below clear bits.
        // Disabled cascades are not tested and keep theirs, so the mask has to be read together
        // with the enabled flag.
        uint32_t mask = (1u << n) - 1u;
        const AABB& box = *caster.worldBounds;
        if (projection == 1)
        {
            const float r = Magnitude(box.GetExtent());
            const float cx = Dot(box.GetCenter(), lx);
            const float cy = Dot(box.GetCenter(), ly);
            for (int k = 0; k < n; ++k)
            {
                if (!cascades[k].enabled)
                    continue;
                const float dx = cx - projected[k].x;
                const float dy = cy - projected[k].y;
                // Compares circles seen along the light, ignoring depth, since a shadow travels in
                // that direction. A caster radius of 2 and a sphere radius of 10 reach 12, so a
                // caster 13 away loses the bit (169 > 144).
                const float reach = r + projected[k].z;
                if (dx * dx + dy * dy > reach * reach)
                    mask &= ~(1u << k);
            }
        }
        // Planes were built above only for more than one cascade and only for enabled ones, so the
        // same conditions guard their use here.
        if (n >= 2)
            for (int k = 0; k < n; ++k)
                if (cascades[k].enabled && (mask & (1u << k)) != 0 &&
                    !IntersectAABBPlanes(box, planes[k].planes, planes[k].count))
                    mask &= ~(1u << k);
        caster.cascadeMask = mask;
    }
}

// Lists the renderers that have at least one material with a shadow caster pass. An entry covers
// the parts from firstPart up to but excluding endPart, and it points at the node's bounds, so the
// node queue must stay in place while the casters are used.
void GatherShadowCasters(ShadowMapJobHeader& header)
{
    const ShadowCullData& cd = header.cullData;
    const bool directional = header.lightType == kLightDirectional;
    MinMaxAABB inView, other;
    inView.Init();
    other.Init();
    const RenderNodeQueue& queue = header.nodeQueue;
    for (int n = 0, count = int(queue.GetNodeCount()); n < count; ++n)
    {
        const RenderNode& node = queue.GetNode(n);
        if (node.nodeKind != RenderNode::kKindRenderer)
            continue;
        // For other light types this is false, so their casters all count toward the second box.
        const bool nodeInView = directional && IntersectAABBFrustum(node.worldAABB, cd.cameraPlanes);
        const int32_t firstPart = int32_t(header.parts.size());
        for (int32_t i = 0; i < node.materialCount; ++i)
        {
            SharedMaterialData* material =
                node.materials != nullptr ? node.materials[i].sharedMaterial : nullptr;
            if (material == nullptr || material->shader == nullptr)
                continue;
            const Shader& shader = *material->shader;
            Shader* drawShader =
                cd.replacementShader != nullptr ? cd.replacementShader : const_cast<Shader*>(&shader);
            const int32_t sub =
                FindShadowCasterSubShader(shader, cd.replacementShader, cd.replacementTag, *material);
            if (sub < 0)
                continue;
            int32_t passIndex = 0;
            if (drawShader->GetShadowCasterPass(sub, passIndex) == nullptr)
                continue;
            const int32_t first = node.firstSubMesh;
            const int32_t subMeshes = node.subMeshCount;
            ShadowCasterPart part;
            // Materials beyond the sub-mesh count draw the last sub-mesh again: with first
            // sub-mesh 2 and count 3, material 1 uses sub-mesh 3 and material 4 uses sub-mesh 4.
            part.subMeshIndex = (subMeshes == 0 || i < subMeshes) ? first + i : first + subMeshes - 1;
            part.subShaderIndex = sub;
            part.shader = drawShader;
            part.material = material;
            header.parts.push_back(part);
        }
        // No part was added for this node, so it gets no caster entry and does not enlarge the
        // bounds.
        if (int32_t(header.parts.size()) == firstPart)
            continue;
        ShadowCasterEntry entry;
        entry.worldBounds = &node.worldAABB;
        entry.nodeIndex = n;
        entry.cascadeMask = 1;
        entry.firstPart = firstPart;
        entry.endPart = int32_t(header.parts.size());
        header.casters.push_back(entry);
        (nodeInView ? inView : other).Encapsulate(MinMaxAABB(node.worldAABB));
    }
    // Casters in view alone define the bounds when there are some; otherwise the remaining casters
    // do. With no casters the box stays invalid, which FitCascade checks for.
    header.casterBounds = inView;
    if (!inView.IsValid())
        header.casterBounds.Encapsulate(other);
}

namespace
{
// Fits one cascade's light camera and projection. The stable way encloses the slice in a sphere,
// whose size does not change as the camera turns; the close way encloses just the part of the
// slice within the receivers' bounds. The defaults are written first, so each early return leaves
// the cascade disabled with an identity worldToShadow.
void FitCascade(ShadowMapJobHeader& header, int k)
{
    ShadowCascadeInfo& cascade = header.cascades[k];
    const ShadowCullData& cd = header.cullData;
    cascade.worldToShadow = Matrix4x4f::identity;
    cascade.sphereCenter = Vector3f(0, 0, 0);
    cascade.sphereRadius = kUnfittedCascadeRadius;
    cascade.enabled = false;
    if (!header.casterBounds.IsValid())
    {
        DisableWithDefaultCamera(cascade);
        return;
    }
    const bool stable = header.projection == 1;
    const float factor = CalculateCascadeDepthScale(header.projection, header.stableProjection, cd);
    // Expresses the shadow distance as a fraction of the way from the projection's near plane to
    // its far plane: near 1, far 101 and distance 51 give 0.5 with a factor of 1. The negated test
    // below rejects NaN along with values that are too small.
    const float end =
        (cd.shadowDistance * factor - cd.projectionNear) / (cd.projectionFar - cd.projectionNear);
    if (!(end > 1e-5f))
        return;

    // In stable mode the corners are in camera space, so camera movement does not affect the
    // sphere; its center is taken to world space later. In close mode they are in world space from
    // the start.
    const Matrix4x4f stableInverse = stable ? Inverse(header.stableProjection) : Matrix4x4f::identity;
    Vector3f frustum[8];
    FrustumCorners(stable ? stableInverse : cd.shadowClipToWorld, frustum);
    // Split fractions cover the shadowed part only, so they are scaled by end: a split of 0.2 with
    // end 0.5 lies at 0.1 of the projection's range.
    const float t0 = header.splitFractions[k] * end;
    const float t1 = header.splitFractions[k + 1] * end;
    cascade.sliceNear = cd.projectionNear + (cd.projectionFar - cd.projectionNear) * t0;
    cascade.sliceFar = cd.projectionNear + (cd.projectionFar - cd.projectionNear) * t1;
    Vector3f slice[8];
    for (int i = 0; i < 4; ++i)
    {
        slice[i] = Lerp(frustum[i], frustum[i + 4], t0);
        slice[i + 4] = Lerp(frustum[i], frustum[i + 4], t1);
    }

    const Vector3f dir = header.lightDirection;
    Vector3f points[kMaxCloseFitPoints];
    int pointCount = 0;
    if (!stable)
    {
        const MinMaxAABB receivers = header.receiverBounds != nullptr ? *header.receiverBounds : MinMaxAABB();
        pointCount = header.receiverBounds != nullptr
                         ? CalculateCloseFitPoints(slice, dir, receivers.GetMin(), receivers.GetMax(), points)
                         : 0;
        // No receiver bounds, or none of them inside the slice, leaves nothing to fit, so the
        // cascade stays off.
        if (pointCount == 0)
        {
            DisableWithDefaultCamera(cascade);
            return;
        }
    }

    const Matrix4x4f& lightToWorld = header.light->localToWorld;
    const Vector3f axisX = lightToWorld.GetAxisX();
    const Vector3f axisY = lightToWorld.GetAxisY();
    const Vector3f axisZ = lightToWorld.GetAxisZ();
    const Vector3f casterCenter = header.casterBounds.GetCenter();
    const float casterRadius = Magnitude(header.casterBounds.GetMax() - header.casterBounds.GetMin()) * 0.5f;
    // This position only serves as the origin for measuring in light space. It is replaced once
    // the final box is known, while the axes remain.
    cascade.lightCamera.SetPositionAndOrthoNormalBasis(casterCenter - dir * (1.2f * casterRadius), axisX,
                                                       axisY, axisZ);

    Vector3f boxMin, boxMax;
    if (stable)
    {
        const Sphere s = StableFitSphere(slice);
        // The center is still in camera space here, so its absolute z is its depth and adding the
        // radius gives the sphere's farthest depth.
        cascade.sliceFar = std::min(cd.shadowDistance, std::fabs(s.center.z) + s.radius);
        cascade.sphereCenter = header.stableCameraToWorld.MultiplyPoint3(s.center);
        cascade.sphereRadius = s.radius;
        const Vector3f c = ToLightSpace(cascade.lightCamera, cascade.sphereCenter);
        const Vector3f r(s.radius, s.radius, s.radius);
        boxMin = c - r;
        boxMax = c + r;
    }
    else
    {
        boxMin = boxMax = ToLightSpace(cascade.lightCamera, points[0]);
        for (int i = 1; i < pointCount; ++i)
        {
            const Vector3f p = ToLightSpace(cascade.lightCamera, points[i]);
            boxMin = Vector3f(std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z));
            boxMax = Vector3f(std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z));
        }
    }

    Vector3f ext = boxMax - boxMin;
    const float tileWidth = float(std::max(header.cascadeWidth, 1));
    const float tileHeight = float(std::max(header.cascadeHeight, 1));
    if (header.cascadeCount > 1)
    {
        // Adds ten texels in total, five per side, when several cascades share the atlas: a width
        // of 20 on a 1000 texel tile becomes 20.2.
        ext.x += 10.0f * ext.x / tileWidth;
        ext.y += 10.0f * ext.y / tileHeight;
    }
    // Taken after the widening, because the snapping below must use the texel size that is really
    // drawn.
    cascade.texelSizeX = ext.x / tileWidth;
    cascade.texelSizeY = ext.y / tileHeight;

    // Snap the box center to whole texels along the light's x and y axes, so that the map does
    // not shimmer as the camera moves.
    const Vector3f center = (boxMin + boxMax) * 0.5f;
    const Vector3f origin = cascade.lightCamera.GetPosition();
    const Vector3f world = origin + axisX * center.x + axisY * center.y + axisZ * center.z;
    double w[3] = {world.x, world.y, world.z};
    const double x[3] = {axisX.x, axisX.y, axisX.z};
    const double y[3] = {axisY.x, axisY.y, axisY.z};
    // The remainder within a texel is what gets subtracted: with texels of 0.25, a coordinate of
    // 10.6 moves to 10.5. Doubles keep this exact enough far from the world's origin, and a texel
    // size of 0 yields NaN, which is treated as no shift.
    const double dx = std::fmod(w[0] * x[0] + w[1] * x[1] + w[2] * x[2], double(cascade.texelSizeX));
    const double dy = std::fmod(w[0] * y[0] + w[1] * y[1] + w[2] * y[2], double(cascade.texelSizeY));
    for (int i = 0; i < 3; ++i)
        w[i] = w[i] - x[i] * (std::isfinite(dx) ? dx : 0.0) - y[i] * (std::isfinite(dy) ? dy : 0.0);
    const Vector3f snapped(static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2]));
    const float h = ext.z * 0.5f;
    // From 1.2 half-depths behind the center, the box spans 0.2h to 2.2h. The planes at 0.1h and
    // 2.3h leave a margin of 0.1h on both ends. The near plane offset can push the near plane
    // behind the camera, which an orthographic projection allows.
    cascade.lightCamera.SetPosition(snapped - dir * (1.2f * h));
    cascade.nearPlane = 0.1f * h - 10.0f * std::max(header.nearPlaneOffset, 0.0f);
    cascade.farPlane = 2.3f * h;

    cascade.projection.SetOrtho(-ext.x * 0.5f, ext.x * 0.5f, -ext.y * 0.5f, ext.y * 0.5f, cascade.nearPlane,
                                cascade.farPlane);
    // The light camera's z axis points along the light, but view space looks along -z, so that
    // axis is negated before inverting.
    Matrix4x4f flipped = cascade.lightCamera;
    flipped[8] = -flipped[8];
    flipped[9] = -flipped[9];
    flipped[10] = -flipped[10];
    cascade.view = Inverse(flipped);
    Matrix4x4f deviceProjection;
    // Depth reversal goes into worldToClip and worldToShadow alike, so drawing and lookup agree;
    // cascade.projection itself stays unreversed.
    ApplyReversedDepth(header.reversedDepth, cascade.projection, deviceProjection);
    cascade.worldToClip = deviceProjection * cascade.view;
    cascade.worldToShadow = GetShadowBiasMatrix() * cascade.worldToClip;
    cascade.enabled = true;
}
} // namespace

void TakeShadowLightValues(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    header.lightType = light.m_Type;
    // Area lights keep their range in a separate field.
    header.lightRange = light.m_Type == kLightArea ? light.areaRange : light.m_Range;
    header.shadowType = light.m_Shadows.m_Type;
    header.shadowBias = light.m_Shadows.m_Bias;
    header.shadowNormalBias = light.m_Shadows.m_NormalBias;
    header.lightPosition = light.localToWorld.GetPosition();
    header.lightDirection = light.localToWorld.GetAxisZ();
}

void ShadowMapCascadeJob(ShadowMapJobHeader* header)
{
    TakeShadowLightValues(*header);
    GatherShadowCasters(*header);
    FitShadowMapCascades(*header);
}

void FitShadowMapCascades(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light;
    // Clearing comes before the early return, so unused and disabled cascades end up with a matrix
    // that maps each point to one fixed depth: 0, or 1 with reversed depth. That is the near side
    // in both conventions.
    for (Matrix4x4f& m : header.cascadeMatrices)
    {
        m = Matrix4x4f::zero;
        if (header.reversedDepth)
            m[14] = 1.0f;
    }
    if (header.casters.empty())
        return;

    const float localNear = GetLocalShadowNearPlane(light.m_Shadows.m_NearPlane, light.m_Range);
    if (header.lightType == kLightPoint)
    {
        // Six 90 degree views with square aspect cover the full sphere around the light without
        // gaps. The view first moves the light to the origin, then rotates. The far plane lies 1%
        // beyond the range, and cascadeMatrices stays cleared.
        Matrix4x4f toLight;
        toLight.SetTranslate(-header.lightPosition);
        for (int f = 0; f < 6; ++f)
        {
            Matrix4x4f rotation = Matrix4x4f::identity;
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    rotation.Get(row, column) = kCubeFaceRows[f][row][column];
            header.faceViews[f] = rotation * toLight;
            header.faceDirections[f] =
                -Vector3f(kCubeFaceRows[f][2][0], kCubeFaceRows[f][2][1], kCubeFaceRows[f][2][2]);
            header.faceProjections[f].SetPerspective(90.0f, 1.0f, localNear, 1.01f * header.lightRange);
        }
        return;
    }
    if (header.lightType != kLightDirectional)
    {
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        header.spotView = flip * light.worldToLocal;
        header.spotProjection.SetPerspectiveCotan(light.spotCotangent, localNear, header.lightRange);
        Matrix4x4f deviceProjection;
        ApplyReversedDepth(header.reversedDepth, header.spotProjection, deviceProjection);
        header.cascadeMatrices[0] = GetShadowBiasMatrix() * deviceProjection * header.spotView;
        return;
    }

    // Four cascades form a 2 by 2 atlas and two stand side by side: a 2048 by 2048 map gives tiles
    // of 1024 by 1024 or 1024 by 2048. The tile size must be set before FitCascade, which derives
    // the texel size from it.
    header.atlasColumns = header.cascadeCount == 4 || header.cascadeCount == 2 ? 2 : 1;
    header.atlasRows = header.cascadeCount == 4 ? 2 : 1;
    header.cascadeWidth = header.width / header.atlasColumns;
    header.cascadeHeight = header.height / header.atlasRows;
    header.currentCascade = 0;
    for (int r = 0; r < header.atlasRows; ++r)
        for (int c = 0; c < header.atlasColumns; ++c)
        {
            const int k = header.currentCascade;
            FitCascade(header, k);
            const ShadowCascadeInfo& cascade = header.cascades[k];
            // The fourth component is the squared radius, so it compares directly with a squared
            // distance.
            header.splitSpheres[k] =
                Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                         cascade.sphereRadius * cascade.sphereRadius);
            ++header.currentCascade;
        }
    // Runs after the last fit, because it reads the finished spheres and slices; currentCascade
    // now equals the number of tiles.
    CalculateCascadeCasterMasks(header.casters.data(), header.casters.size(), header.cascades,
                                header.currentCascade, light.localToWorld, header.lightDirection,
                                header.cullData, header.projection);
    int k = 0;
    // Walks the tiles in the same row by row order as the fitting loop, so k names the same
    // cascade in both.
    for (int r = 0; r < header.atlasRows; ++r)
        for (int c = 0; c < header.atlasColumns; ++c, ++k)
        {
            if (!header.cascades[k].enabled)
                continue;
            Matrix4x4f tile = Matrix4x4f::identity;
            // Shrinks the 0..1 range to one tile and shifts it there. For k = 3 in a 2 by 2 atlas,
            // scale and offset are 0.5, so x and y land in 0.5..1; depth is unchanged.
            tile[0] = 1.0f / float(header.atlasColumns);
            tile[5] = 1.0f / float(header.atlasRows);
            tile[12] = float(c) / float(header.atlasColumns);
            tile[13] = float(r) / float(header.atlasRows);
            header.cascadeMatrices[k] = tile * header.cascades[k].worldToShadow;
        }
}
