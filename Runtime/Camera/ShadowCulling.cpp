/*
 * Derives the data that bounds shadow culling for a camera, and the planes that bound a light's
 * casters. SetupShadowCullData gathers the camera's values and the quality settings into
 * ShadowCullData, picks the matrix shadows use, and builds from it the frustum planes and the
 * optional shadow sphere. CalculateShadowCasterCullPlanes combines such frustum planes with a
 * light into a convex volume, while IsInShadowRange tests a box against the sphere or the far
 * plane. Plane normals point into the volume throughout, and plane 5 is the far plane.
 */
#include "Runtime/Camera/ShadowCulling.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceMatrices.h"
#include "Runtime/Graphics/QualitySettings.h"

ShadowQuality GetShadowQuality()
{
    ShadowQuality out;
    const QualitySettings* settings = GetQualitySettingsPtr();
    if (settings == nullptr)
    {
        // Without settings only the shadow mode comes from a default quality level; the other
        // fields keep the values that ShadowQuality starts with.
        const QualitySetting defaults;
        out.shadows = defaults.shadows;
        return out;
    }
    const QualitySetting& level = settings->GetCurrent();
    out.shadows = level.shadows;
    out.shadowResolution = level.shadowResolution;
    out.shadowProjection = level.shadowProjection;
    out.shadowCascades = level.shadowCascades;
    out.shadowDistance = level.shadowDistance;
    out.shadowNearPlaneOffset = level.shadowNearPlaneOffset;
    out.shadowCascade2Split = level.shadowCascade2Split;
    out.shadowCascade4Split = level.shadowCascade4Split;
    return out;
}

namespace
{
// A clip-space point through the inverse matrix, divided by w; the origin when w is degenerate.
Vector3f UnprojectPoint(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    const Vector4f p = clipToWorld.MultiplyVector4(Vector4f(clip.x, clip.y, clip.z, 1.0f));
    if (std::fabs(p.w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    return Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
}

// Corners 0 to 3 are near and 4 to 7 are far, in the same x/y order, so i and i + 4 are the ends
// of one side edge. SetupShadowCullData relies on that pairing.
void FrustumCorners(const Matrix4x4f& clipToWorld, Vector3f corners[8])
{
    static const float kCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        corners[i] = UnprojectPoint(clipToWorld, Vector3f(kCorners[i][0], kCorners[i][1], kCorners[i][2]));
}

// A matrix that cannot be inverted gives the identity, so callers get a defined matrix but no sign
// of the failure.
Matrix4x4f Inverse(const Matrix4x4f& m)
{
    Matrix4x4f out;
    if (!InvertMatrix4x4Full(m, out))
        out.SetIdentity();
    return out;
}

// The sum of |n| times the extent is how far the box reaches along the normal. A centre 3 units
// behind the plane still passes when that reach is 3 or more.
bool BoxNotBehindPlane(const AABB& box, const Plane& plane)
{
    const Vector3f& c = box.GetCenter();
    const Vector3f& e = box.GetExtent();
    const Vector3f& n = plane.normal;
    return Dot(n, c) + plane.distance + std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z >=
           0.0f;
}
} // namespace

// The factor shrinks as the view widens: 60 degrees gives 0.4 * (1 - 60/180), about 0.267, and 180
// degrees or more gives 0. The cap holds it at 0.4 for a negative angle.
float GetShadowSphereForwardFactor(bool orthographic, float fieldOfView)
{
    if (orthographic)
        return 0.4f;
    const float t = 1.0f - fieldOfView / 180.0f;
    if (t < 0.0f)
        return 0.0f;
    return 0.4f * std::min(t, 1.0f);
}

bool CalculateShadowSphere(int32_t shadowProjection, bool orthographic, float fieldOfView,
                           float shadowDistance, const Vector3f& cameraPosition,
                           const Vector3f& viewDirection, Vector3f& center, float& radius)
{
    // The outputs stay untouched on this path, so a caller that reads them anyway must set them
    // beforehand.
    if (shadowProjection == 0)
        return false;
    const float f = GetShadowSphereForwardFactor(orthographic, fieldOfView);
    // Centre offset and radius add up to the shadow distance, so the sphere ends exactly there
    // along the view axis. With distance 150 and a 60 degree view the centre lies 40 ahead and the
    // radius is 110. This needs a view direction of unit length.
    center = cameraPosition + viewDirection * (f * shadowDistance);
    radius = shadowDistance * (1.0f - f);
    return true;
}

namespace
{
float CameraShadowDistance(const Camera& camera, const ShadowQuality& quality)
{
    // Shadows end at the camera's far clip even when the quality setting allows more.
    return std::min(camera.GetFar(), quality.shadowDistance);
}

Vector3f CameraViewDirection(const Matrix4x4f& cameraToWorld)
{
    // The camera looks down its own -z axis, hence the sign.
    return -NormalizeSafe(cameraToWorld.GetAxisZ());
}
} // namespace

bool CalculateShadowSphere(const Camera& camera, Vector3f& center, float& radius)
{
    const ShadowQuality quality = GetShadowQuality();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    return CalculateShadowSphere(quality.shadowProjection, camera.GetOrthographic(), camera.GetFieldOfView(),
                                 CameraShadowDistance(camera, quality), camera.GetPosition(),
                                 CameraViewDirection(cameraToWorld), center, radius);
}

void SetupShadowCullData(const Camera& camera, Shader* replacementShader, int32_t replacementTag,
                         SceneCullingParameters& sceneParameters, ShadowCullData& data)
{
    const ShadowQuality quality = GetShadowQuality();
    const Rectf pixels = camera.GetPixelRect();
    data.pixelWidth = pixels.width;
    data.pixelHeight = pixels.height;
    data.shadowDistance = CameraShadowDistance(camera, quality);
    data.cameraToWorld = camera.GetCameraToWorldMatrix();
    data.viewDirection = CameraViewDirection(data.cameraToWorld);
    data.cameraPosition = camera.GetPosition();
    data.cullingMatrix = camera.GetCullingMatrix();
    data.cullingMask = camera.GetCullingMask();
    data.isOrthographic = camera.GetOrthographic();
    data.orthographicSize = camera.GetOrthographicSize();
    data.lodPixelHeight = std::trunc(pixels.height);
    data.projectionNear = camera.GetProjectionNear();
    data.projectionFar = camera.GetProjectionFar();
    data.nearClip = camera.GetNear();
    data.farClip = camera.GetFar();
    data.fieldOfView = camera.GetFieldOfView();
    data.aspect = camera.GetAspect();
    // Scales a far corner's offset from the camera down to the shadow distance: a distance of 150
    // with a projection far of 1000 gives 0.15.
    data.shadowDistanceScale = data.shadowDistance / data.projectionFar;

    // A perspective whose far corners do not continue the near corners' rays from the camera is
    // not a plain perspective: shadows use the standard perspective of the clip distances. An
    // orthographic projection has parallel edges and keeps its own matrix.
    data.worldToClip = camera.GetWorldToClipMatrix();
    data.shadowWorldToClip = data.worldToClip;
    data.shadowClipToWorld = Inverse(data.worldToClip);
    Vector3f corners[8];
    FrustumCorners(data.shadowClipToWorld, corners);
    // On a plain perspective, scaling a near corner's offset from the camera by far / near lands
    // on the far corner. Near 0.3 and far 300 give a factor of 1000.
    const float s = data.projectionFar / data.projectionNear;
    for (int i = 0; i < 4 && !data.isOrthographic; ++i)
    {
        const Vector3f& near = corners[i];
        const Vector3f& far = corners[i + 4];
        const Vector3f e = data.cameraPosition + (near - data.cameraPosition) * s;
        // Both sides are squared, so 0.01 allows a miss of a tenth of the edge's length: an edge
        // 300 units long tolerates 30.
        if (SqrMagnitude(e - far) > 0.01f * SqrMagnitude(far - near))
        {
            Matrix4x4f perspective;
            perspective.SetPerspective(data.fieldOfView, data.aspect, data.nearClip, data.farClip);
            data.shadowWorldToClip = perspective * camera.GetWorldToCameraMatrix();
            data.shadowClipToWorld = Inverse(data.shadowWorldToClip);
            // One corner that misses is enough, as the replacement covers the whole frustum.
            break;
        }
    }

    data.standardProjection = camera.CalculateProjectionMatrix(data.fieldOfView, data.aspect,
                                                               data.projectionNear, data.projectionFar);

    CalculateProjectionPlanes(data.shadowWorldToClip, data.shadowPlanes);
    // This distance makes the far plane pass through the camera. Adding a length then moves the
    // plane that far ahead, which the lines below and the per-layer distance test use.
    data.farPlaneBase = -Dot(data.shadowPlanes[5].normal, data.cameraPosition);
    data.shadowPlanes[5].distance = data.farPlaneBase + data.shadowDistance;
    // Copied after the planes are final, so both sets share five planes and differ only in how far
    // ahead the last one lies.
    for (int i = 0; i < 6; ++i)
        data.cameraPlanes[i] = data.shadowPlanes[i];
    data.cameraPlanes[5].distance = data.farPlaneBase + data.farClip;

    // Set before the call because CalculateShadowSphere writes nothing when it returns false, and
    // the squared radius below is computed either way.
    data.shadowSphereCenter = Vector3f(0, 0, 0);
    data.shadowSphereRadius = kNoShadowSphereRadius;
    data.hasShadowSphere = CalculateShadowSphere(
        quality.shadowProjection, data.isOrthographic, data.fieldOfView, data.shadowDistance,
        data.cameraPosition, data.viewDirection, data.shadowSphereCenter, data.shadowSphereRadius);
    data.shadowSphereRadiusSq = data.shadowSphereRadius * data.shadowSphereRadius;

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, data.layerCullDistances);
    data.layerCullSpherical = camera.GetLayerCullSpherical();
    data.replacementShader = replacementShader;
    data.replacementTag = replacementTag;
    // Only the address is kept, so the scene parameters must live as long as this data is used
    // through it.
    data.cullingParameters = &sceneParameters;
}

bool IsInShadowRange(const ShadowCullData& data, const AABB& box)
{
    if (data.hasShadowSphere)
    {
        // A centre inside the sphere settles the question without the costlier box test; the box
        // can still overlap when its centre is outside.
        if (SqrMagnitude(box.GetCenter() - data.shadowSphereCenter) < data.shadowSphereRadiusSq)
            return true;
        return IntersectAABBSphere(box, data.shadowSphereCenter, data.shadowSphereRadius);
    }
    // Without a sphere only the far plane at the shadow distance limits the range, so boxes beside
    // or behind the camera pass.
    return BoxNotBehindPlane(box, data.shadowPlanes[5]);
}

namespace
{
// The clip-space axis vectors -x, +x, -y, +y, -z, +z, one per frustum plane.
constexpr float kClipAxes[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
// The side planes in cyclic order around the frustum: left, bottom, right, top.
constexpr int kSideOrder[4] = {0, 2, 1, 3};

// Inputs that stay the same for all edges of one light. With lightType 1 lightVector is used as a
// direction, otherwise as the light's position.
struct EdgeContext
{
    bool orthographic;
    const Plane* frustum;
    const Matrix4x4f* clipToWorld;
    Vector3f cameraPosition;
    float nearScale;
    float farScale;
    int32_t lightType;
    Vector3f lightVector;
};

Vector3f ClipAxis(int i)
{
    return Vector3f(kClipAxes[i][0], kClipAxes[i][1], kClipAxes[i][2]);
}

// The plane through the edge shared by frustum planes p and q (the edge runs along axis r) that
// keeps the side facing the two planes; false when the plane is degenerate.
bool AddShadowCasterEdgePlane(const EdgeContext& ctx, int p, int q, int r, Plane& out)
{
    // Adding three axis vectors gives a corner of the clip cube. For p = 0, q = 2 and r = 5 the
    // two ends are (-1,-1,1) and (-1,-1,-1), the left-bottom edge.
    const Vector3f clipA = ClipAxis(p) + ClipAxis(q) + ClipAxis(r);
    const Vector3f clipB = ClipAxis(p) + ClipAxis(q) - ClipAxis(r);
    Vector3f a = UnprojectPoint(*ctx.clipToWorld, clipA);
    Vector3f b = UnprojectPoint(*ctx.clipToWorld, clipB);
    // Perspective corners slide along their rays from the camera, which moves far corners to the
    // scaled distance without leaving the side planes. Orthographic edges do not meet at the
    // camera, so they are left alone.
    if (!ctx.orthographic)
    {
        a = ctx.cameraPosition + (a - ctx.cameraPosition) * (clipA.z < 0.0f ? ctx.nearScale : ctx.farScale);
        b = ctx.cameraPosition + (b - ctx.cameraPosition) * (clipB.z < 0.0f ? ctx.nearScale : ctx.farScale);
    }
    Vector3f n;
    if (ctx.lightType == 1)
    {
        // With a unit edge and a unit light direction the cross product's length is the sine of
        // the angle between them. A value near zero means the light runs along the edge and no
        // single plane holds both.
        const Vector3f e = NormalizeSafe(a - b);
        n = Cross(e, ctx.lightVector);
        const float length = Magnitude(n);
        if (length < 0.001f)
            return false;
        n = n / length;
    }
    else
    {
        // A light on the edge's line spans no plane with it: the cross product vanishes
        // (relative to the two lengths), and its normalisation would give a NaN plane.
        const Vector3f edge = a - b;
        const Vector3f toLight = b - ctx.lightVector;
        n = Cross(edge, toLight);
        const float length = Magnitude(n);
        const float scale = Magnitude(edge) * Magnitude(toLight);
        // Comparing against the product of the lengths makes the limit independent of scene scale.
        // The negated form also rejects NaN, for which a plain less-than test would be false.
        if (!(length > 1e-6f * scale) || !std::isfinite(length))
            return false;
        n = n / length;
    }
    // The cross product's sign depends on the edge's direction, so the normal is turned to agree
    // with the inward normals of the two frustum planes.
    if (Dot(n, ctx.frustum[p].normal + ctx.frustum[q].normal) < 0.0f)
        n = -n;
    // This distance puts corner b on the plane, and the edge and the light lie on it as well.
    out = Plane(n, -Dot(n, b));
    return true;
}
} // namespace

// Keeps the frustum planes beyond which nothing can cast into the view, then joins the light to
// the silhouette edges between kept and dropped planes. Dropped planes open the volume toward the
// light. Each plane only narrows the volume, so stopping early at kMaxShadowCasterPlanes lets
// through more casters but loses none.
void CalculateShadowCasterCullPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                     const Vector3f& cameraPosition, float nearScale, float farScale,
                                     int32_t lightType, const Vector3f& lightVector, ShadowCasterPlanes& out,
                                     const bool skip[6])
{
    out.count = 0;
    bool faces[6];
    bool usable[6];
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = frustum[i];
        bool add;
        if (lightType == 1)
        {
            // The plane is kept when the light travels out through it. For light going straight
            // down, the bottom plane's normal (0,1,0) gives -1 and is kept, while the top plane's
            // (0,-1,0) gives 1 and is dropped, so casters above the view remain.
            faces[i] = Dot(plane.normal, lightVector) < 0.0f;
            usable[i] = true;
            add = faces[i];
        }
        else
        {
            // Signed distance of the light from the plane. A light clearly outside drops the
            // plane, since casters between the light and the view lie beyond it.
            const float dist = Dot(plane.normal, lightVector) + plane.distance;
            if (dist <= -0.01f)
            {
                faces[i] = false;
                usable[i] = true;
                add = false;
            }
            else
            {
                faces[i] = true;
                // A light within 0.01 of the plane is almost in it, so edges of this plane would
                // give unreliable planes and are left out.
                usable[i] = dist >= 0.01f;
                // A light slightly outside pushes the plane outward until it touches the light: at
                // dist -0.005 the distance grows by 0.005. Just the local copy changes.
                if (dist < 0.0f)
                    plane.distance -= dist;
                add = true;
            }
        }
        if (add && !skip[i])
        {
            out.planes[out.count++] = plane;
            if (out.count == kMaxShadowCasterPlanes)
                return;
        }
    }

    const EdgeContext ctx{orthographic, frustum,  &clipToWorld, cameraPosition,
                          nearScale,    farScale, lightType,    lightVector};
    // Adds a plane only where one neighbour is kept and the other dropped, which is the outline
    // seen from the light. It returns true when the output is full, not when a plane was added.
    auto tryEdge = [&](int p, int q, int r)
    {
        if (skip[p] || faces[p] == faces[q] || !usable[p] || !usable[q])
            return false;
        Plane plane;
        if (AddShadowCasterEdgePlane(ctx, p, q, r, plane))
        {
            out.planes[out.count++] = plane;
            if (out.count == kMaxShadowCasterPlanes)
                return true;
        }
        return false;
    };
    // The four edges from near to far, between neighbouring sides; the modulo closes the ring by
    // pairing top with left.
    for (int j = 0; j < 4; ++j)
        if (tryEdge(kSideOrder[j], kSideOrder[(j + 1) % 4], 5))
            return;
    // The remaining eight edges, four around the near plane and four around the far one. The next
    // side in the ring supplies the axis the edge runs along: near with left uses bottom, giving
    // the ends (-1,-1,-1) and (-1,1,-1).
    for (int p = 4; p <= 5; ++p)
        for (int l = 0; l < 4; ++l)
            if (tryEdge(p, kSideOrder[l], kSideOrder[(l + 1) % 4]))
                return;
}

bool AreShadowsEnabled(bool requireDistance)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // All three capabilities are required, whatever the quality settings say.
    if (!caps.hasShadowCompare || !caps.hasRenderToCubemap || !caps.supportsRenderTextures)
        return false;
    const ShadowQuality quality = GetShadowQuality();
    if (quality.shadows == 0)
        return false;
    // A shadow distance of zero passes only when the caller does not require a distance.
    return quality.shadowDistance > 0.0f || !requireDistance;
}
