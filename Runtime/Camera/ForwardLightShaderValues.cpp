/*
 * Turns chosen lights into values in the device's built-in tables, keywords in the pass state and
 * a cookie texture in its property sheet. Three entry points cover the passes: the base and
 * additional setups share the helpers for colour, cookie, matrix and type keywords, while the
 * vertex-lit setup copies its lights into plain records and hands them to the array writer.
 * Results live in shared device and pass state, so a value that a path does not write keeps what
 * the previous setup left there. The vertex-lit path also reads the view matrix back from the
 * built-in table, so that matrix must be set first.
 */
#include "Runtime/Camera/ForwardLightShaderValues.h"
#include <atomic>
#include <cmath>
#include "Runtime/Camera/ForwardLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ShaderKeyword.h"

namespace
{
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// Scales w along with the colour channels, unlike the vertex-lit path, which forces w to 1.
Vector4f Scaled(const Vector4f& v, float s)
{
    return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s);
}

// Normalizing removes any scale in the light's transform. Callers negate the result, because the
// shader value points towards the light rather than along its rays.
Vector3f ForwardOf(const SharedLightData& light)
{
    return NormalizeSafe(light.localToWorld.GetAxisZ());
}

// Relies on the light-type keyword indices being contiguous from spot to point cookie; a keyword
// given an index inside that span would be switched off here too.
void ClearLightTypeKeywords(GlobalShaderState& state)
{
    for (int k = kKeywordSpot; k <= kKeywordPointCookie; ++k)
        state.keywords.Disable(k);
}

const char* const kVertexColorNames[8] = {"vexel_LightColor0", "vexel_LightColor1", "vexel_LightColor2",
                                          "vexel_LightColor3", "vexel_LightColor4", "vexel_LightColor5",
                                          "vexel_LightColor6", "vexel_LightColor7"};
const char* const kVertexPositionNames[8] = {
    "vexel_LightPosition0", "vexel_LightPosition1", "vexel_LightPosition2", "vexel_LightPosition3",
    "vexel_LightPosition4", "vexel_LightPosition5", "vexel_LightPosition6", "vexel_LightPosition7"};
const char* const kSpotDirectionNames[8] = {
    "vexel_SpotDirection0", "vexel_SpotDirection1", "vexel_SpotDirection2", "vexel_SpotDirection3",
    "vexel_SpotDirection4", "vexel_SpotDirection5", "vexel_SpotDirection6", "vexel_SpotDirection7"};
const char* const kAttenuationNames[8] = {"vexel_LightAtten0", "vexel_LightAtten1", "vexel_LightAtten2",
                                          "vexel_LightAtten3", "vexel_LightAtten4", "vexel_LightAtten5",
                                          "vexel_LightAtten6", "vexel_LightAtten7"};

// A built-in's index found by name the first time the tables have it (their indices never change),
// so that the per-object light values are set without a name search.
class BuiltinSlot
{
public:
    // Being constexpr, this lets the slots below be constinit, so they are ready before any
    // dynamic initialization runs. The name is kept as a pointer and must outlive the slot; the
    // slots here pass literals.
    constexpr BuiltinSlot(BuiltinParamTable table, const char* name) : m_Table(table), m_Name(name) {}
    // The index, or -1 while the tables do not have the name.
    int32_t Get()
    {
        // Relaxed order is enough: the index is the only data shared, and threads racing through
        // the first lookup store the same number.
        int32_t index = m_Index.load(std::memory_order_relaxed);
        if (index >= 0)
            return index;
        // A failed lookup is not remembered, so the search repeats on each call until the tables
        // have the name.
        if (!FindBuiltinParam(m_Table, m_Name, &index))
            return -1;
        m_Index.store(index, std::memory_order_relaxed);
        return index;
    }

private:
    BuiltinParamTable m_Table;
    const char* m_Name;
    std::atomic<int32_t> m_Index{-1};
};

constinit BuiltinSlot s_LightColor0{kBuiltinTableVector, "_LightColor0"};
constinit BuiltinSlot s_WorldSpaceLightPos0{kBuiltinTableVector, "_WorldSpaceLightPos0"};
constinit BuiltinSlot s_WorldToLight{kBuiltinTableMatrix, "vexel_WorldToLight"};

// The value is dropped silently while the built-in is not in the tables.
void SetVector(GfxDevice& device, BuiltinSlot& slot, const Vector4f& value)
{
    const int32_t index = slot.Get();
    if (index >= 0)
        device.GetBuiltinParamValues().vectors[index] = value;
}

// The light's world-to-light matrix, written over the device's current one.
void SetWorldToLight(const ActiveLight& light, GfxDevice& device)
{
    const int32_t index = s_WorldToLight.Get();
    if (index < 0)
        return;
    Matrix4x4f& worldToLight = device.GetBuiltinParamValues().matrices[index];
    // Starting from the current matrix matters because the computation writes nothing for a
    // directional light without a cookie; the device then keeps its old matrix instead of
    // receiving an unset one.
    Matrix4x4f computed = worldToLight;
    ComputeWorldToLightMatrix(light, computed);
    worldToLight = computed;
}
} // namespace

// Searches by name on every call; values set per object by the forward passes go through the
// cached slots where one exists.
void SetBuiltinVectorByName(GfxDevice& device, const char* name, const Vector4f& value)
{
    int32_t index = 0;
    if (FindBuiltinVectorParam(name, &index))
        device.GetBuiltinParamValues().vectors[index] = value;
}

void SetBuiltinMatrixByName(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int32_t index = 0;
    if (FindBuiltinMatrixParam(name, &index))
        device.GetBuiltinParamValues().matrices[index] = value;
}

// An unknown name reads as zero here and as identity in the matrix form, so a caller cannot tell a
// missing built-in from one holding that value.
Vector4f GetBuiltinVectorByName(const GfxDevice& device, const char* name)
{
    int32_t index = 0;
    return FindBuiltinVectorParam(name, &index) ? device.GetBuiltinParamValues().vectors[index]
                                                : Vector4f(0, 0, 0, 0);
}

Matrix4x4f GetBuiltinMatrixByName(const GfxDevice& device, const char* name)
{
    int32_t index = 0;
    return FindBuiltinMatrixParam(name, &index) ? device.GetBuiltinParamValues().matrices[index]
                                                : Matrix4x4f::identity;
}

void SetLightTypeKeywords(const ActiveLight& light, GlobalShaderState& state)
{
    // Clearing first keeps at most one type keyword on, whatever the previous light was.
    ClearLightTypeKeywords(state);
    switch (light.lightType)
    {
    case kLightSpot:
        // Spots have no separate cookie keyword: one without a cookie gets the default spot
        // texture in SetLightColorAndCookie instead.
        state.keywords.Enable(kKeywordSpot);
        break;
    case kLightDirectional:
        state.keywords.Enable(light.hasCookie ? kKeywordDirectionalCookie : kKeywordDirectional);
        break;
    case kLightPoint:
        state.keywords.Enable(light.hasCookie ? kKeywordPointCookie : kKeywordPoint);
        break;
    default:
        break;
    }
}

void ComputeWorldToLightMatrix(const ActiveLight& light, Matrix4x4f& out)
{
    const SharedLightData& data = *light.light;
    const Matrix4x4f& W = data.worldToLocal;
    if (light.lightType == kLightSpot)
    {
        // An area light can arrive here classed as a spot, and its reach is then in areaRange, not
        // m_Range.
        const float r = data.m_Type == kLightArea ? data.areaRange : data.m_Range;
        Matrix4x4f S;
        S.SetScale(Vector3f(1.0f / r, 1.0f / r, 1.0f / r));
        Matrix4x4f P = Matrix4x4f::identity;
        // Puts a multiple of local z into w, so that dividing by w projects the cone. With range
        // 10 and cotangent 2, local point (1, 0, 2) scales to x 0.1 and z 0.2, w becomes 2 / 2 *
        // 0.2 = 0.2, and x / w is 0.5. That point has x / z = 1 / cotangent, so this slope lands
        // at 0.5 at every depth.
        P.Get(3, 2) = 2.0f / data.spotCotangent;
        P.Get(3, 3) = 0.0f;
        out = P * S * W;
    }
    else if (light.lightType == kLightPoint)
    {
        // Local distance becomes a fraction of the range: with range 10, a point 5 units away
        // along an axis ends up at 0.5.
        Matrix4x4f S;
        S.SetScale(Vector3f(1.0f / data.m_Range, 1.0f / data.m_Range, 1.0f / data.m_Range));
        out = S * W;
    }
    else if (light.lightType == kLightDirectional && light.hasCookie)
    {
        Matrix4x4f T, S;
        // Maps a square of cookie-size width centred on the light to 0..1: with size 10, local x
        // of -5 gives 0 and 5 gives 1. The zero z scale makes the lookup independent of the
        // distance along the light.
        T.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        S.SetScale(Vector3f(1.0f / data.m_CookieSize, 1.0f / data.m_CookieSize, 0.0f));
        out = T * S * W;
    }
}

void SetLightColorAndCookie(const ActiveLight& light, float fade, GfxDevice& device, GlobalShaderState& state,
                            const ShaderTextureAssignment& cookie, const ShaderTextureAssignment& spotDefault,
                            const ShaderTextureAssignment& pointDefault)
{
    SetVector(device, s_LightColor0, Scaled(light.light->shaderData.color, fade));
    // Stays null for a directional light without a cookie and for other types; the sheet's
    // "_LightTexture0" is then left as it was.
    const ShaderTextureAssignment* chosen = nullptr;
    if (light.lightType == kLightSpot)
        chosen = light.hasCookie ? &cookie : &spotDefault;
    else if (light.lightType == kLightPoint)
        chosen = light.hasCookie ? &cookie : &pointDefault;
    else if (light.lightType == kLightDirectional && light.hasCookie)
        chosen = &cookie;
    if (chosen != nullptr)
    {
        static constinit CachedPropertyName kLightTexture0("_LightTexture0");
        state.properties.SetTextureFromRecord(kLightTexture0.Get(), *chosen);
    }
}

void SetupForwardAddLight(const ActiveLight& light, float fade, GfxDevice& device, GlobalShaderState& state,
                          const ShaderTextureAssignment& cookie, const ShaderTextureAssignment& spotDefault,
                          const ShaderTextureAssignment& pointDefault)
{
    const SharedLightData& data = *light.light;
    if (light.lightType == kLightDirectional)
    {
        const Vector3f f = ForwardOf(data);
        // w tells the two kinds apart: 0 marks a direction towards the light, 1 a world position.
        SetVector(device, s_WorldSpaceLightPos0, Vector4f(-f.x, -f.y, -f.z, 0.0f));
    }
    else
    {
        const Vector3f p = data.localToWorld.GetPosition();
        SetVector(device, s_WorldSpaceLightPos0, Vector4f(p.x, p.y, p.z, 1.0f));
    }
    SetWorldToLight(light, device);
    SetLightTypeKeywords(light, state);
    SetLightColorAndCookie(light, fade, device, state, cookie, spotDefault, pointDefault);
}

void SetupForwardBaseLights(const ForwardObjectLights& record, GfxDevice& device, GlobalShaderState& state,
                            const ShaderTextureAssignment& spotDefault,
                            const ShaderTextureAssignment& pointDefault)
{
    const int v = record.vertexLightCount;
    // The record keeps its lights in one array, pixel lights first, so the vertex lights start
    // right after them.
    const ActiveLight* const* vertexLights = record.GetLights() + record.pixelLightCount;
    // Lights are stored by component, one vector per axis, so four fit in four vectors. Unfilled
    // lanes keep black as their colour and so add no light, and their attenuation of 1 is only a
    // filler.
    float x[4] = {}, y[4] = {}, z[4] = {}, attenuation[4] = {1, 1, 1, 1};
    Vector4f colors[4] = {Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0),
                          Vector4f(0, 0, 0, 0)};
    for (int i = 0; i < v && i < 4; ++i)
    {
        const SharedLightData& data = *vertexLights[i]->light;
        float w = 1.0f;
        // The first vertex light takes the complement of the last pixel light's fade: a fade of
        // 0.75 gives it weight 0.25. This test comes first, so a sole vertex light with such a
        // fade ignores lastVertexLightFade.
        if (i == 0 && record.lastPixelLightFade != 1.0f)
            w = 1.0f - record.lastPixelLightFade;
        else if (i == v - 1)
            w = record.lastVertexLightFade;
        const Vector3f p = data.localToWorld.GetPosition();
        x[i] = p.x;
        y[i] = p.y;
        z[i] = p.z;
        const float r = data.m_Type == kLightArea ? data.areaRange : data.m_Range;
        // Falls with the square of the range: range 10 gives 0.25, range 5 gives 1.
        attenuation[i] = 25.0f / (r * r);
        colors[i] = Scaled(data.shaderData.color, w);
    }
    // Without vertex lights only the keyword changes; the arrays keep their old contents.
    if (v == 0)
        state.keywords.Disable(kKeywordVertexLightOn);
    else
    {
        SetBuiltinVectorByName(device, "vexel_4LightPosX0", Vector4f(x[0], x[1], x[2], x[3]));
        SetBuiltinVectorByName(device, "vexel_4LightPosY0", Vector4f(y[0], y[1], y[2], y[3]));
        SetBuiltinVectorByName(device, "vexel_4LightPosZ0", Vector4f(z[0], z[1], z[2], z[3]));
        SetBuiltinVectorByName(device, "vexel_4LightAtten0",
                               Vector4f(attenuation[0], attenuation[1], attenuation[2], attenuation[3]));
        // All four colours are written even for fewer lights, so black replaces what an earlier
        // object left. These names are shared with the vertex-lit path, whose slots 4 to 7 are not
        // touched here.
        for (int i = 0; i < 4; ++i)
            SetBuiltinVectorByName(device, kVertexColorNames[i], colors[i]);
        state.keywords.Enable(kKeywordVertexLightOn);
    }
    if (const ActiveLight* main = record.mainLight)
    {
        const Vector3f f = ForwardOf(*main->light);
        SetVector(device, s_WorldSpaceLightPos0, Vector4f(-f.x, -f.y, -f.z, 0.0f));
        SetWorldToLight(*main, device);
        SetLightTypeKeywords(*main, state);
        // The occlusion takes the place of the fade and dims the main light's colour. The cookie
        // comes from the light itself, whereas the additional pass receives it from its caller.
        SetLightColorAndCookie(*main, record.mainLightOcclusion, device, state, main->cookie, spotDefault,
                               pointDefault);
    }
    else
    {
        // A black colour removes the main light's contribution; the matrix, type keywords and
        // cookie are not changed on this path.
        SetVector(device, s_LightColor0, Vector4f(0, 0, 0, 0));
        SetVector(device, s_WorldSpaceLightPos0, Vector4f(0, 0, 0, 0));
    }
}

void SetupVertexLitLights(int count, const ActiveLight* const* lights, GfxDevice& device,
                          GlobalShaderState& state)
{
    LightShaderData records[8];
    for (LightShaderData& record : records)
    {
        record.position = Vector4f(0, 0, 0, 1);
        record.spotDirection = Vector4f(0, 0, 1, 1);
        record.color = Vector4f(0, 0, 0, 1);
        record.range = 0.0f;
        record.attenuation = 0.0f;
        record.spotAngle = 0.0f;
        record.type = kLightDirectional;
    }
    // Lights beyond the eighth are dropped, which also keeps the count within the name tables that
    // SetVertexLightArrays indexes.
    const int n = count < 8 ? count : 8;
    for (int i = 0; i < n; ++i)
    {
        records[i] = lights[i]->light->shaderData;
        const float fade = lights[i]->fade;
        // The fade goes into a local copy, so the light's shared data stays unchanged for other
        // objects.
        records[i].color =
            Vector4f(records[i].color.x * fade, records[i].color.y * fade, records[i].color.z * fade, 1.0f);
    }
    SetVertexLightArrays(n, records, device, state);
}

// The caller must keep count at 8 or below, since it indexes the eight-entry name tables without a
// clamp. Positions and directions are written in view space.
void SetVertexLightArrays(int count, const LightShaderData* records, GfxDevice& device,
                          GlobalShaderState& state)
{
    const Matrix4x4f view = GetBuiltinMatrixByName(device, "vexel_MatrixV");
    bool anySpot = false, anyLocal = false;
    for (int i = 0; i < count; ++i)
    {
        const LightShaderData& light = records[i];
        SetBuiltinVectorByName(device, kVertexColorNames[i], light.color);
        if (light.type != kLightDirectional)
        {
            const Vector3f p =
                view.MultiplyPoint3(Vector3f(light.position.x, light.position.y, light.position.z));
            SetBuiltinVectorByName(device, kVertexPositionNames[i], Vector4f(p.x, p.y, p.z, 1.0f));
            anyLocal = true;
        }
        else
        {
            // For a directional record the position field holds a direction, so it is rotated
            // without translation, then negated and given w 0.
            const Vector3f d =
                view.MultiplyVector3(Vector3f(light.position.x, light.position.y, light.position.z));
            SetBuiltinVectorByName(device, kVertexPositionNames[i], Vector4f(-d.x, -d.y, -d.z, 0.0f));
        }
        const float range2 = light.range * light.range;
        if (light.spotAngle > 0.0f)
        {
            anySpot = true;
            const Vector3f s = view.MultiplyVector3(
                Vector3f(light.spotDirection.x, light.spotDirection.y, light.spotDirection.z));
            SetBuiltinVectorByName(device, kSpotDirectionNames[i], Vector4f(-s.x, -s.y, -s.z, 0.0f));
            // Builds the cone falloff from the full angle in degrees. For 60 degrees, cosHalf is
            // cos 30 = 0.866 and cosQuarter is cos 15 = 0.966, so the second value is 1 / 0.0999,
            // about 10. The fallback to 1 covers an angle so small that both cosines round to the
            // same float, and a zero range gives attenuation 0 instead of a division by zero.
            const float theta = light.spotAngle * kDegreesToRadians;
            const float cosHalf = std::cos(theta * 0.5f), cosQuarter = std::cos(theta * 0.25f);
            const float difference = cosQuarter - cosHalf;
            SetBuiltinVectorByName(device, kAttenuationNames[i],
                                   Vector4f(cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f,
                                            light.range > 0.0f ? 25.0f / range2 : 0.0f, range2));
        }
        else
        {
            SetBuiltinVectorByName(device, kSpotDirectionNames[i], Vector4f(0, 0, 1, 0));
            // No cosine is below -1, so a cone threshold of -1 excludes no direction. The
            // attenuation comes ready from the record here, while spots derive theirs from the
            // range.
            SetBuiltinVectorByName(device, kAttenuationNames[i],
                                   Vector4f(-1.0f, 1.0f, light.attenuation, range2));
        }
    }
    // Blackens the unused slots so that lights of an earlier object do not linger. Their spot
    // direction and attenuation are not reset.
    for (int i = count; i < 8; ++i)
    {
        SetBuiltinVectorByName(device, kVertexPositionNames[i], Vector4f(0, 0, 1, 0));
        SetBuiltinVectorByName(device, kVertexColorNames[i], Vector4f(0, 0, 0, 0));
    }
    SetBuiltinVectorByName(device, "vexel_VertexLightParams", Vector4f(float(count), 0, 1, 0));
    ClearLightTypeKeywords(state);
    // One keyword serves the whole set: a single spot selects the spot variant for all lights,
    // which is why the other lights also get neutral cone values above. With only directional
    // lights, or none, every type keyword stays off.
    if (anySpot)
        state.keywords.Enable(kKeywordSpot);
    else if (anyLocal)
        state.keywords.Enable(kKeywordPoint);
}

void SetLightScissorRect(const Vector4f& rect, const RectInt& viewport, bool viewportRelative,
                         GfxDevice& device)
{
    float x = rect.x * float(viewport.width), y = rect.y * float(viewport.height);
    const float w = rect.z * float(viewport.width), h = rect.w * float(viewport.height);
    // A viewport-relative rectangle leaves out the viewport's own offset.
    if (!viewportRelative)
    {
        x += float(viewport.x);
        y += float(viewport.y);
    }
    RectInt scissor;
    scissor.x = int32_t(std::floor(x + 0.5f));
    scissor.y = int32_t(std::floor(y + 0.5f));
    // Rounds the far edge and subtracts, rather than rounding the width, so the edge stays within
    // half a pixel. In a viewport 101 wide at x 0, a rectangle from 0.25 with width 0.5 starts at
    // 25.25, rounded to 25, and ends at 75.75, rounded to 76, giving width 51.
    scissor.width = int32_t(x + w + 0.5f) - scissor.x;
    scissor.height = int32_t(y + h + 0.5f) - scissor.y;
    device.SetScissorRect(scissor);
}

// The rectangle is ignored when the scissor is turned off.
void SetScissor(bool on, const RectInt& rect, GfxDevice& device)
{
    if (on)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}
