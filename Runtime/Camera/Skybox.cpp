/*
 * Builds the sky's geometry and draws it around a camera with one of two shapes. DrawSkybox sets
 * the matrices, then the light values, then asks IsSixSidedSkyboxMaterial whether to draw six cube
 * faces or the sphere. Both shapes are built on first use into file-level statics without a lock,
 * and go to the device through its immediate calls. The view matrix is not set here, so the device
 * must already hold the camera's.
 */
#include "Runtime/Camera/Skybox.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"

int32_t gSkyboxSunSuppressCount = 0;

namespace
{
// Corners per face: top-left, top-right, bottom-right, bottom-left.
const float kFaceCorners[6][4][3] = {
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
};
// Indexed by the same corner number as kFaceCorners, so v is 1 along a face's top edge and 0 along
// its bottom.
const float kCornerUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};

SkyboxCubeVertex s_Cube[36];
bool s_CubeFilled = false;
dynamic_array<Vector3f>* s_Sphere = nullptr;

// Gives null when the shader or its runtime form is absent; both draw functions test for that and
// draw nothing.
Shadrix::SubShader* ActiveSubShader(Material& material)
{
    Shader* shader = material.GetShader();
    Shadrix::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
}

// Normalizing pushes the middle of the edge out onto the unit sphere: (1, 0, 0) and (0, 1, 0) give
// about (0.707, 0.707, 0). Opposite points would sum to zero, but no edge of the octahedron joins
// such a pair.
Vector3f Midpoint(const Vector3f& a, const Vector3f& b)
{
    return Normalize((a + b) * 0.5f);
}

void Emit(dynamic_array<Vector3f>& out, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

const uint32_t kSkyChannels =
    (1u << kVertexChannelPosition) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
} // namespace

const SkyboxCubeVertex* GetSkyboxCubeVertices()
{
    if (!s_CubeFilled)
    {
        // Two triangles that share the diagonal from corner 0 to corner 2. Vertex k of face f
        // lands at 6f + k, so face 2 fills entries 12 to 17.
        static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 6; ++k)
            {
                const int c = kOrder[k];
                s_Cube[f * 6 + k] = SkyboxCubeVertex{
                    Vector3f(kFaceCorners[f][c][0], kFaceCorners[f][c][1], kFaceCorners[f][c][2]),
                    kCornerUV[c][0], kCornerUV[c][1]};
            }
        s_CubeFilled = true;
    }
    return s_Cube;
}

void BuildSkyboxSphere(dynamic_array<Vector3f>& out, bool horizonPasses)
{
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), py(0, 1, 0), ny(0, -1, 0), pz(0, 0, 1), nz(0, 0, -1);
    dynamic_array<Vector3f> list(kMemTempAlloc);
    const Vector3f start[8][3] = {{py, nz, px}, {py, px, pz}, {py, pz, nx}, {py, nx, nz},
                                  {ny, px, nz}, {ny, pz, px}, {ny, nx, pz}, {ny, nz, nx}};
    for (const auto& t : start)
        Emit(list, t[0], t[1], t[2]);
    // Each pass turns one triangle into four, so the 8 starting triangles grow to 32, 128 and 512.
    for (int pass = 0; pass < 3; ++pass)
    {
        dynamic_array<Vector3f> next(kMemTempAlloc);
        for (size_t i = 0; i < list.size(); i += 3)
        {
            const Vector3f v0 = list[i], v1 = list[i + 1], v2 = list[i + 2];
            const Vector3f m01 = Midpoint(v0, v1), m12 = Midpoint(v1, v2), m02 = Midpoint(v0, v2);
            // The four children list their corners in the same turning direction as the parent, so
            // the facing of the surface is kept.
            Emit(next, v0, m01, m02);
            Emit(next, m01, v1, m12);
            Emit(next, m12, m02, m01);
            Emit(next, v2, m02, m12);
        }
        list = next;
    }
    for (int pass = 0; horizonPasses && pass < 2; ++pass)
    {
        // 0.5 in the first pass and 0.25 in the second, so the second refines a narrower band
        // around y = 0.
        const float t = std::pow(0.5f, float(pass + 1));
        dynamic_array<Vector3f> next(kMemTempAlloc);
        for (size_t i = 0; i < list.size(); i += 3)
        {
            const Vector3f A = list[i], B = list[i + 1], C = list[i + 2];
            // One corner beyond the threshold, above or below the horizon, is enough to copy the
            // triangle unchanged.
            if (std::max({std::fabs(A.y), std::fabs(B.y), std::fabs(C.y)}) > t)
            {
                Emit(next, A, B, C);
                continue;
            }
            // Finds the edge whose ends differ least in height and names it X-Y, with Z as the
            // remaining corner. Heights 0, 0 and 0.2 give differences 0, 0.2 and 0.2, so X = A, Y
            // = B, Z = C. The comparisons are strict, so a tie for the smallest falls to the last
            // case. Each case is a rotation of A, B, C, which keeps the winding.
            const float ab = std::fabs(A.y - B.y), bc = std::fabs(B.y - C.y), ca = std::fabs(C.y - A.y);
            Vector3f X, Y, Z;
            if (ab < bc && ab < ca)
                X = A, Y = B, Z = C;
            else if (bc < ab && bc < ca)
                X = B, Y = C, Z = A;
            else
                X = C, Y = A, Z = B;
            // Only the two steeper edges are split. The triangle becomes three: a tip at Z and a
            // four-cornered strip along X-Y that is cut in two, which adds rows in height without
            // splitting the level edge.
            const Vector3f mXZ = Midpoint(X, Z), mYZ = Midpoint(Y, Z);
            Emit(next, Z, mXZ, mYZ);
            // The strip is cut along its shorter diagonal, mXZ-Y here and mYZ-X otherwise, which
            // avoids the thinner pair of triangles. Equal lengths take the second branch.
            if (SqrMagnitude(mYZ - X) > SqrMagnitude(mXZ - Y))
            {
                Emit(next, mXZ, X, Y);
                Emit(next, mYZ, mXZ, Y);
            }
            else
            {
                Emit(next, mYZ, mXZ, X);
                Emit(next, mYZ, X, Y);
            }
        }
        list = next;
    }
    out = list;
}

Material* GetRenderSettingsSkyboxMaterial()
{
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->m_SkyboxMaterial.Dereference() : nullptr;
}

bool IsSixSidedSkyboxMaterial(Material& material)
{
    if (material.GetPassCount() != 6)
        return false;
    Shader* shader = material.GetShader();
    Shadrix::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return false;
    // Looks through every subshader, not just the active one, so a single lighting pass in an
    // unused subshader is enough to make the material a sphere sky.
    for (int32_t s = 0; s < runtime->GetSubShaderCount(); ++s)
    {
        const Shadrix::SubShader& sub = runtime->GetSubShader(s);
        for (int32_t p = 0; p < sub.GetPassCount(); ++p)
        {
            const int32_t mode = sub.GetPass(p)->lightMode;
            if (mode == kLightModeVertex || mode == kLightModeForwardBase || mode == kLightModeForwardAdd ||
                mode == kLightModePrepassBase || mode == kLightModePrepassFinal)
                return false;
        }
    }
    return true;
}

void PrepareSkyboxLighting(GfxDevice& device)
{
    RenderSettings* settings = GetRenderSettingsPtr();
    Light* sun = settings != nullptr ? settings->m_Sun.Dereference() : nullptr;
    Vector4f color(0, 0, 0, 0);
    Vector3f direction(0, 0, -1);
    if (sun != nullptr)
    {
        // Suppression blackens only the colour. The direction below is still taken from the sun,
        // so a sky that places a disc by direction sees no jump.
        if (gSkyboxSunSuppressCount == 0)
            color = sun->GetLightData().shaderData.color;
        // The light's local -z axis in world space, normalized so that scale in the transform does
        // not lengthen it. Without a sun the default (0, 0, -1) stays, with a black colour.
        direction = NormalizeSafe(sun->GetLightData().localToWorld.MultiplyVector3(Vector3f(0, 0, -1)));
    }
    SetBuiltinVectorByName(device, "_WorldSpaceLightPos0",
                           Vector4f(direction.x, direction.y, direction.z, 0.0f));
    SetBuiltinVectorByName(device, "_LightColor0", color);
    SetVertexLightArrays(0, nullptr, device, GetGlobalShaderState());
    for (const char* name :
         {"vexel_SHAr", "vexel_SHAg", "vexel_SHAb", "vexel_SHBr", "vexel_SHBg", "vexel_SHBb"})
        SetBuiltinVectorByName(device, name, Vector4f(0, 0, 0, 0));
    SetBuiltinVectorByName(device, "vexel_SHC", Vector4f(0, 0, 0, 1));
}

void DrawSkyboxCubeFace(Material* material, int32_t face)
{
    GfxDevice* device = GetGfxDevice();
    Shadrix::SubShader* sub = material != nullptr ? ActiveSubShader(*material) : nullptr;
    // The face is also checked against the active subshader's pass count, because the six-pass
    // test was made on the material and this function can be called directly.
    if (device == nullptr || sub == nullptr || face < 0 || face >= 6 || face >= sub->GetPassCount())
        return;
    Shadrix::Pass* pass = sub->GetPass(face);
    if (pass->type != Shadrix::kPassNormal)
        return;
    if (material->SetPassWithShader(*pass, GetGlobalShaderState(), material->GetShader(), face) == nullptr)
        return;
    const SkyboxCubeVertex* cube = GetSkyboxCubeVertices();
    device->ImmediateBegin(int32_t(kPrimitiveTriangles), &kSkyChannels);
    for (int k = 0; k < 6; ++k)
    {
        const SkyboxCubeVertex& v = cube[face * 6 + k];
        device->ImmediateColor(1, 1, 1, 1);
        device->ImmediateTexCoord(0, v.u, v.v, 0.0f);
        device->ImmediateVertex(v.position.x, v.position.y, v.position.z);
    }
    device->ImmediateFlush();
}

void DrawSkyboxSphere(Material* material)
{
    GfxDevice* device = GetGfxDevice();
    Shadrix::SubShader* sub = material != nullptr ? ActiveSubShader(*material) : nullptr;
    if (device == nullptr || sub == nullptr)
        return;
    // Built once and kept until ReleaseSkyboxBuffers, which must delete it under the same memory
    // label.
    if (s_Sphere == nullptr)
    {
        s_Sphere = SK_NEW(dynamic_array<Vector3f>, kMemRenderer)(kMemRenderer);
        BuildSkyboxSphere(*s_Sphere);
    }
    for (int32_t i = 0; i < sub->GetPassCount(); ++i)
    {
        Shadrix::Pass* pass = sub->GetPass(i);
        if (pass->type != Shadrix::kPassNormal ||
            !(pass->lightMode == kLightModeAlways || pass->lightMode == kLightModeVertex ||
              pass->lightMode == kLightModeForwardBase))
            continue;
        // A pass that cannot be set is skipped and the later ones still draw.
        if (material->SetPassWithShader(*pass, GetGlobalShaderState(), material->GetShader(), i) == nullptr)
            continue;
        device->ImmediateBegin(int32_t(kPrimitiveTriangles), &kSkyChannels);
        for (const Vector3f& p : *s_Sphere)
        {
            device->ImmediateColor(1, 1, 1, 1);
            // The sphere is centred on its own origin, so the unscaled unit position doubles as
            // the direction for a cubemap lookup.
            device->ImmediateTexCoord(0, p.x, p.y, p.z);
            device->ImmediateVertex(p.x, p.y, p.z);
        }
        device->ImmediateFlush();
    }
}

void DrawSkybox(Material* material, Camera& camera)
{
    GfxDevice* device = GetGfxDevice();
    if (material == nullptr || device == nullptr)
        return;
    DeviceMVPMatricesState saved(*device);
    const float s = 10.0f * camera.GetFar();
    Matrix4x4f world;
    world.SetTranslate(camera.GetPosition());
    world.Scale(Vector3f(s, s, s));
    const float nearPlane = 0.01f * camera.GetNear();
    Matrix4x4f projection =
        camera.GetOrthographic() ? Matrix4x4f::identity : camera.GetSkyboxProjectionMatrix(nearPlane);
    // These entries replace the depth mapping. With w = -z, a point at distance d gets depth of
    // about 0.999999 - 2 * nearPlane / d, which stays just under 1 however large d is. With a near
    // clip of 0.3, nearPlane is 0.003, and a sphere 10000 away lands at about 0.9999984, so the
    // far plane does not cut it.
    projection.Get(2, 2) = -0.9999989867210388f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = nearPlane * -1.9999990463256836f;
    device->SetProjectionMatrix(projection);
    device->UpdateViewProjectionMatrix();
    device->SetWorldMatrix(world);
    // Has to come before the draws below, whose passes would otherwise see the light values of
    // whatever was drawn last.
    PrepareSkyboxLighting(*device);
    if (IsSixSidedSkyboxMaterial(*material))
        for (int32_t face = 0; face < 6; ++face)
            DrawSkyboxCubeFace(material, face);
    else
        DrawSkyboxSphere(material);
}

void ReleaseSkyboxBuffers()
{
    if (s_Sphere != nullptr)
    {
        SK_DELETE(s_Sphere, kMemRenderer);
        // The null lets the next sphere draw build the list again and makes a second release do
        // nothing. The cube is a static array and needs no release.
        s_Sphere = nullptr;
    }
}
