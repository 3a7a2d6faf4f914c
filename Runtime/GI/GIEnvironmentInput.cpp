/*
 * Turns the ambient part of the render settings into a 16-byte hash and a buffer of linear RGBA
 * floats for six square cube faces. EnvironmentHash and BuildEnvironment pick their source by the
 * same tests, so the hash follows the inputs that shape the texels: a live skybox material in mode
 * 0, three colours in mode 1, the sky colour otherwise. The two must be changed together, or
 * texels could change under an unchanged hash. The skybox path draws the sky face by face into one
 * temporary target and reads it back. That path borrows the frame, the rendering state and the
 * target, and gives them back before it returns.
 */
#include "Runtime/GI/GIEnvironmentInput.h"
#include <algorithm>
#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderState.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/DrawHelpers.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/GI/GIMetaImage.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Math/SpookyHash.h"

namespace
{
constexpr uint32_t kEnvironmentHashTail = 0x47494556; // "GIEV"

// Hash128 reads h1 and h2 as its seed and writes the result over them, so successive calls form a
// chain. The order of the feeds is therefore part of the hash: swapping two of them changes the
// result even for the same settings.
void FeedEnvironmentHash(uint64_t& h1, uint64_t& h2, const void* data, size_t size)
{
    SpookyHash::Hash128(data, size, &h1, &h2);
}

// Hashes the colour after the same gamma conversion FillFace applies. Alpha goes in unconverted.
void FeedLinearColour(uint64_t& h1, uint64_t& h2, const ColorRGBAf& colour)
{
    const float values[4] = {GIGammaToLinear(colour.r), GIGammaToLinear(colour.g), GIGammaToLinear(colour.b),
                             colour.a};
    FeedEnvironmentHash(h1, h2, values, sizeof(values));
}

// A non-zero id is not enough: the object must also be found. When it is not, both callers fall
// through to the flat sky colour.
bool HasSkyboxMaterial(const RenderSettings& render)
{
    return render.m_SkyboxMaterial.GetInstanceID() != 0 &&
           Object::IDToPointer(render.m_SkyboxMaterial.GetInstanceID()) != nullptr;
}

// Writes by index into a buffer the caller has already sized for all the faces. The intensity
// multiplies the colour before the gamma conversion, so doubling it does not simply double the
// linear result.
void FillFace(std::vector<float>& out, int32_t face, int32_t resolution, const ColorRGBAf& colour, float intensity)
{
    const float linear[3] = {GIGammaToLinear(intensity * colour.r), GIGammaToLinear(intensity * colour.g),
                             GIGammaToLinear(intensity * colour.b)};
    // The factors are widened before multiplying, so the product is not formed in 32-bit signed
    // arithmetic.
    const size_t texels = size_t(resolution) * size_t(resolution);
    for (size_t t = 0; t < texels; ++t)
    {
        // Faces lie one after another with four floats per texel. At resolution 8 a face has 64
        // texels, so face 2 starts at texel 128, which is float 512.
        float* texel = &out[(size_t(face) * texels + t) * 4];
        texel[0] = linear[0];
        texel[1] = linear[1];
        texel[2] = linear[2];
        texel[3] = 1.0f;
    }
}
} // namespace

Hash128 EnvironmentHash(const RenderSettings* render, const GISettings* gi)
{
    Hash128 result;
    if (render == nullptr || gi == nullptr || !gi->UseRealtimeEnvironmentLighting())
        return result;
    uint64_t h1 = 0, h2 = 0;
    // Mode 0 without a live skybox material takes the last branch, as it does in BuildEnvironment.
    if (render->m_AmbientMode == 0 && HasSkyboxMaterial(*render))
    {
        const Hash128 material = MaterialContentHash(
            static_cast<Material*>(Object::IDToPointer(render->m_SkyboxMaterial.GetInstanceID())));
        FeedEnvironmentHash(h1, h2, material.bytes, sizeof(material.bytes));
        // Stands in when m_Sun does not resolve to a light. It equals what an unrotated light
        // gives below, since the third column of an identity matrix is (0, 0, 1) and is negated.
        float sun[3] = {0.0f, 0.0f, -1.0f};
        if (Object* object = Object::IDToPointer(render->m_Sun.GetInstanceID()))
            if (object->Is<Light>())
            {
                const Matrix4x4f& m = static_cast<Light*>(object)->GetLightData().localToWorld;
                for (int c = 0; c < 3; ++c)
                    sun[c] = -m.Get(c, 2);
            }
        int32_t rounded[3];
        // Keeps the direction in whole thousandths so that tiny float differences do not change
        // the hash: 0.7071 and 0.7072 both become 707.
        for (int c = 0; c < 3; ++c)
            rounded[c] = int32_t(sun[c] * 1000.0f + 0.5f);
        uint64_t s1 = 0, s2 = 0;
        SpookyHash::Hash128(rounded, sizeof(rounded), &s1, &s2);
        const uint64_t sunHash[2] = {s1, s2};
        FeedEnvironmentHash(h1, h2, sunHash, sizeof(sunHash));
        // The intensity is hashed only in this branch because the colour modes call FillFace with
        // a fixed 1.0, so there it has no effect on the texels.
        FeedEnvironmentHash(h1, h2, &render->m_AmbientIntensity, sizeof(float));
    }
    else if (render->m_AmbientMode == 1)
    {
        FeedLinearColour(h1, h2, render->m_AmbientSkyColor);
        FeedLinearColour(h1, h2, render->m_AmbientEquatorColor);
        FeedLinearColour(h1, h2, render->m_AmbientGroundColor);
    }
    else
    {
        const ColorRGBAf& sky = render->m_AmbientSkyColor;
        // A black sky colour feeds nothing, so its alpha cannot influence the hash; the mode and
        // the tail are still fed.
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            FeedLinearColour(h1, h2, sky);
    }
    // Feeding the mode keeps equal colours under different modes apart. Mode 0 without a skybox
    // and mode 2 may build the same texels but get different hashes.
    const float mode = float(render->m_AmbientMode);
    FeedEnvironmentHash(h1, h2, &mode, sizeof(mode));
    FeedEnvironmentHash(h1, h2, &kEnvironmentHashTail, sizeof(kEnvironmentHashTail));
    for (int i = 0; i < 8; ++i)
    {
        // Shifting stores the lowest byte of h1 first, so the byte order of the result does not
        // depend on the machine.
        result.bytes[i] = uint8_t(h1 >> (8 * i));
        result.bytes[8 + i] = uint8_t(h2 >> (8 * i));
    }
    return result;
}

bool BuildEnvironment(const RenderSettings& render, int32_t resolution, std::vector<float>& out)
{
    // FillFace indexes straight into the vector, so it must have its full size before either
    // colour path runs. At resolution 8 that is 8 x 8 x 6 x 4 = 1536 floats.
    out.assign(size_t(resolution) * size_t(resolution) * kGIEnvironmentFaces * 4, 0.0f);
    if (render.m_AmbientMode == 0 && HasSkyboxMaterial(render))
        return CaptureEnvironment(render, resolution, out);
    if (render.m_AmbientMode == 1)
    {
        const ColorRGBAf* faces[kGIEnvironmentFaces] = {&render.m_AmbientEquatorColor, &render.m_AmbientEquatorColor,
                                                        &render.m_AmbientSkyColor,     &render.m_AmbientGroundColor,
                                                        &render.m_AmbientEquatorColor, &render.m_AmbientEquatorColor};
        for (int32_t face = 0; face < kGIEnvironmentFaces; ++face)
            FillFace(out, face, resolution, *faces[face], 1.0f);
        return true;
    }
    for (int32_t face = 0; face < kGIEnvironmentFaces; ++face)
        FillFace(out, face, resolution, render.m_AmbientSkyColor, 1.0f);
    return true;
}

// Hashes each property on its own and combines the hashes in sorted order, so the order in which
// the property containers are walked does not matter. A texture counts by its instance id, scale
// and offset, not by its pixels: painting into the same texture leaves this hash unchanged.
Hash128 MaterialContentHash(const Material* material)
{
    Hash128 result;
    if (material == nullptr)
        return result;
    const VexelPropertySheet& saved = material->GetSavedProperties();
    std::vector<Hash128> properties;
    // Seeds the value's hash with the name id's, so equal values under two different names give
    // different entries.
    const auto add = [&properties](int32_t nameID, const void* value, size_t size)
    {
        uint64_t h1 = 0, h2 = 0;
        SpookyHash::Hash128(&nameID, sizeof(nameID), &h1, &h2);
        SpookyHash::Hash128(value, size, &h1, &h2);
        Hash128 hash;
        for (int i = 0; i < 8; ++i)
        {
            hash.bytes[i] = uint8_t(h1 >> (8 * i));
            hash.bytes[8 + i] = uint8_t(h2 >> (8 * i));
        }
        properties.push_back(hash);
    };
    for (const auto& [nameID, texture] : saved.textures)
    {
        // One 4-byte integer and four floats leave no padding, so hashing the whole struct reads
        // only bytes that were set.
        const struct
        {
            int32_t instanceID;
            float scaleOffset[4];
        } value = {texture.texture.GetInstanceID(),
                   {texture.scale.x, texture.scale.y, texture.offset.x, texture.offset.y}};
        add(nameID, &value, sizeof(value));
    }
    for (const auto& [nameID, value] : saved.floats)
        add(nameID, &value, sizeof(value));
    for (const auto& [nameID, colour] : saved.colors)
    {
        const float value[4] = {colour.r, colour.g, colour.b, colour.a};
        add(nameID, value, sizeof(value));
    }
    // Without the sort, two materials with equal properties could hash differently just because
    // their containers list them in another order.
    std::sort(properties.begin(), properties.end());
    uint64_t h1 = 0, h2 = 0;
    for (const Hash128& property : properties)
        FeedEnvironmentHash(h1, h2, property.bytes, sizeof(property.bytes));
    const uint32_t flags = material->GetLightmapFlags();
    FeedEnvironmentHash(h1, h2, &flags, sizeof(flags));
    const Shader* shader = material->GetShader();
    const char* name = shader != nullptr ? shader->GetName() : "";
    FeedEnvironmentHash(h1, h2, name, std::strlen(name));
    for (int i = 0; i < 8; ++i)
    {
        result.bytes[i] = uint8_t(h1 >> (8 * i));
        result.bytes[8 + i] = uint8_t(h2 >> (8 * i));
    }
    return result;
}

bool CaptureEnvironment(const RenderSettings& render, int32_t resolution, std::vector<float>& out)
{
    // The six-sided sky's pass of each face, +X, -X, +Y, -Y, +Z, -Z.
    static const int32_t kFacePasses[kGIEnvironmentFaces] = {2, 3, 4, 5, 0, 1};
    // Sized and zeroed before the checks, so the early returns leave a buffer of zeros, and direct
    // callers need not prepare it.
    out.assign(size_t(resolution) * size_t(resolution) * kGIEnvironmentFaces * 4, 0.0f);
    Object* object = Object::IDToPointer(render.m_SkyboxMaterial.GetInstanceID());
    // An id that resolves to an object of another type is treated like a missing skybox.
    Material* sky = object != nullptr && object->Is<Material>() ? static_cast<Material*>(object) : nullptr;
    GfxDevice* device = GetGfxDevice();
    TempBufferManager* pool = GetTempBufferManager();
    if (sky == nullptr || device == nullptr || device->GetRenderer() == kGfxRendererNone || pool == nullptr ||
        resolution <= 0)
        return false;
    // Remembers whether the frame belongs to this call. A frame that was already running must stay
    // open for the caller, while one begun here has to be ended on each return path below.
    const bool began = !device->IsInsideFrame();
    if (began)
        device->BeginFrame();
    if (!device->IsValidState())
    {
        if (began)
            device->EndFrame();
        return false;
    }
    RenderTexture* target = pool->GetTempBuffer(resolution, resolution, kDepthFormat16, kRTFormatDefault);
    if (target == nullptr)
    {
        if (began)
            device->EndFrame();
        return false;
    }
    GlobalShaderState& context = GetGlobalShaderState();
    CameraRenderState saved;
    Camera::SaveRenderState(saved, context);
    bool read = true;
    {
        // This object is not used by name, so its work lies in its construction and destruction.
        // The enclosing block ends its life before the camera state is restored.
        DeviceMVPMatricesState matrices(*device);
        Image face(resolution, resolution, kTexFormatRGBA32);
        RenderTexture::SetActive(target);
        device->SetUserBackfaceMode(true);
        Matrix4x4f projection;
        // Six views of 90 degrees at aspect 1 meet edge to edge and together cover all directions.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        device->SetProjectionMatrix(projection);
        device->SetWorldMatrix(Matrix4x4f::identity);
        PrepareSkyboxLighting(*device);
        const bool sixSided = IsSixSidedSkyboxMaterial(*sky);
        // Byte data in gamma space: the render target is not sRGB.
        const float intensity = render.m_AmbientIntensity;
        const float black[4] = {0, 0, 0, 0};
        const size_t texels = size_t(resolution) * size_t(resolution);
        for (int32_t f = 0; f < kGIEnvironmentFaces && read; ++f)
        {
            device->SetViewMatrix(GetCubemapFaceViewMatrix(f, Vector3f(0, 0, 0)));
            device->UpdateViewProjectionMatrix();
            // All six faces share one target, so the previous face's colour and depth must go
            // before the next is drawn.
            device->Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, black, 1.0f, 0);
            if (sixSided)
                DrawSkyboxCubeFace(sky, kFacePasses[f]);
            else
                DrawSkyboxSphere(sky);
            // Each face has to be read before the next one overwrites the target. A failure ends
            // both loops through their conditions rather than by returning, so the clean-up below
            // still runs.
            read = device->ReadbackImage(face, 0, 0, resolution, resolution, 0, 0);
            // The read-back's first row is the bottom one on the OpenGL clip space.
            if (GetGraphicsCaps().usesOpenGLClipSpace)
                face.FlipImageY();
            for (int32_t y = 0; y < resolution && read; ++y)
            {
                const uint8_t* row = face.GetRowPtr(y);
                for (int32_t x = 0; x < resolution; ++x)
                {
                    // At resolution 8, face 1, row 2, column 3 is texel 64 + 16 + 3 = 83 and
                    // starts at float 332.
                    float* texel =
                        &out[(size_t(f) * texels + size_t(y) * size_t(resolution) + size_t(x)) * 4];
                    // The intensity scales the gamma-space value before conversion. Byte 255 with
                    // intensity 2 passes 2.0 on, and nothing here clamps it to 1.
                    for (int c = 0; c < 3; ++c)
                        texel[c] = GIGammaToLinear(intensity * (float(row[x * 4 + c]) / 255.0f));
                    texel[3] = 1.0f;
                }
            }
        }
        device->SetUserBackfaceMode(false);
    }
    // The temporary texture was made the active target, so the state is put back before the
    // texture returns to the pool.
    Camera::RestoreRenderState(saved, context);
    pool->ReleaseTempBuffer(target);
    if (began)
        device->EndFrame();
    return read;
}
