/*
 * Copies what has been drawn so far into pooled textures that later passes sample by name. GrabNow
 * copies and binds at once; PrepareGrab chooses the texture and writes a record without copying,
 * and ApplyPreparedGrab later makes the copy and binds it. Both ways get their texture from
 * GetGrabTexture, which shares a named grab until the textures are released or forgotten and
 * replaces the unnamed one at each request.
 */
#include "Runtime/Camera/GrabPasses.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RenderTextureFormat.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempBufferManager.h"
#include "Runtime/Graphics/TextureProperties.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/GrabPassServices.h"
#include "Runtime/Shaders/RuntimeShader.h"

namespace
{
constexpr const char* kGrabTextureName = "GrabPass Temp";
constexpr int32_t kBilinearFilter = 1;

struct NamedGrab
{
    int32_t nameID;
    int32_t textureInstanceID;
};

// The grab textures of the recording thread, by instance id: the pool may destroy a texture.
struct GrabTextures
{
    int32_t unnamed = 0;
    dynamic_array<NamedGrab> named{kMemDynamicArray};
};
GrabTextures* s_Textures = nullptr;
FastPropertyName s_GrabTextureID;

// Created on first use, so the functions that only release, forget or count must test s_Textures
// themselves instead of calling this.
GrabTextures& Textures()
{
    if (s_Textures == nullptr)
        s_Textures = SK_NEW(GrabTextures, kMemRenderer)();
    return *s_Textures;
}

// Null when the object is gone or is no RenderTexture, so callers may pass an id that has outlived
// its texture.
RenderTexture* FindTexture(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<RenderTexture>() ? static_cast<RenderTexture*>(object) : nullptr;
}

// A pass without a grab name publishes its texture as "_GrabTexture". The id is looked up here as
// well, in case a grab comes before InstallGrabPasses.
int32_t GrabNameID(FastPropertyName passGrabName)
{
    if (passGrabName.IsValid())
        return passGrabName.index;
    if (!s_GrabTextureID.IsValid())
        s_GrabTextureID = FastPropertyName("_GrabTexture");
    return s_GrabTextureID.index;
}

RenderTexture* TakeTemporary(const RectInt& rect, bool hdr)
{
    TempBufferManager* pool = GetTempBufferManager();
    // A size of 0 or less would ask the pool for the camera's size instead.
    if (pool == nullptr || rect.width <= 0 || rect.height <= 0)
        return nullptr;
    RenderTexture* texture =
        pool->GetTempBuffer(rect.width, rect.height, 0, hdr ? kRTFormatDefaultHDR : kRTFormatDefault);
    if (texture != nullptr)
        texture->SetName(kGrabTextureName);
    return texture;
}

void ReleaseTemporary(int32_t instanceID)
{
    TempBufferManager* pool = GetTempBufferManager();
    RenderTexture* texture = FindTexture(instanceID);
    if (pool != nullptr && texture != nullptr)
        pool->ReleaseTempBuffer(texture);
}

// An empty rectangle, which ClipGrabRect can return, copies nothing. The depth surface may be
// null, as it is for prepared grabs.
void CopyCurrentTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth, const RectInt& rect)
{
    GfxDevice* device = GetGfxDevice();
    if (device != nullptr && color != nullptr && rect.width > 0 && rect.height > 0)
        device->GrabIntoRenderTexture(color, depth, rect.x, rect.y, rect.width, rect.height);
}

// The camera's rectangle on the target it renders into.
RectInt CameraTargetRect(const Camera& camera)
{
    if (const RenderTexture* target = camera.GetTargetTexture())
        return RectInt{0, 0, target->GetWidth(), target->GetHeight()};
    const Rectf pixels = camera.GetPixelRect();
    return RoundGrabRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

class GrabPassServices final : public IGrabPasses
{
public:
    // The leading :: in these methods is needed: the bare name would find the method itself and
    // recurse without end.
    void GrabNow(FastPropertyName passGrabName, GlobalShaderState& context) override
    {
        ::GrabNow(passGrabName, context);
    }
    void ApplyPreparedGrab(FastPropertyName passGrabName, GlobalShaderState& context,
                           GrabRecordMap& records) override
    {
        ::ApplyPreparedGrab(passGrabName, context, records);
    }
};
// Static, so the pointer held by the engine services stays valid; its address also tells
// UninstallGrabPasses whether these services are the installed ones.
constinit GrabPassServices s_Services;
} // namespace

// ---- Records

GrabRecordMap::~GrabRecordMap()
{
    // The map owns its records, which Add allocates with the same label.
    for (auto& entry : m_Records)
        SK_DELETE(entry.second, m_Label);
}

GrabRecord* GrabRecordMap::Find(int32_t nameID) const
{
    const auto found = m_Records.find(nameID);
    return found != m_Records.end() ? found->second : nullptr;
}

// The id must not be in the map yet, since the slot is overwritten without deleting an old record;
// PrepareGrabRecord asks Find first. Records are allocated one by one, so the returned reference
// survives later additions.
GrabRecord& GrabRecordMap::Add(int32_t nameID)
{
    GrabRecord* record = SK_NEW(GrabRecord, m_Label)(m_Label);
    m_Records[nameID] = record;
    return *record;
}

// ---- Rectangles

RectInt RoundGrabRect(float x, float y, float width, float height)
{
    // Both edges are rounded and the size is their difference: x 0.5 with width 10.2 gives the
    // edges 1 and 11, so the width is 10.
    const int32_t x0 = int32_t(std::floor(x + 0.5f));
    const int32_t y0 = int32_t(std::floor(y + 0.5f));
    const int32_t x1 = int32_t(std::floor(x + width + 0.5f));
    const int32_t y1 = int32_t(std::floor(y + height + 0.5f));
    return RectInt{x0, y0, x1 - x0, y1 - y0};
}

RectInt ClipGrabRect(const RectInt& rect, int32_t textureWidth, int32_t textureHeight)
{
    RectInt clipped = rect;
    // The part left of or below zero is cut off the size, not just moved: x -10 with width 100
    // becomes x 0 with width 90.
    if (clipped.x < 0)
    {
        clipped.width += clipped.x;
        clipped.x = 0;
    }
    if (clipped.y < 0)
    {
        clipped.height += clipped.y;
        clipped.y = 0;
    }
    // Only the size is held to the texture; x and y are a place on the source target. The lower
    // bound matters when the whole rectangle was negative: x -10 with width 5 leaves -5, which
    // becomes 0.
    clipped.width = std::max(0, std::min(clipped.width, textureWidth));
    clipped.height = std::max(0, std::min(clipped.height, textureHeight));
    return clipped;
}

RectInt GetGrabCameraRect(const Camera& camera)
{
    // An active render texture takes precedence over the camera's own pixel rectangle, and is
    // taken whole.
    if (const RenderTexture* active = RenderTexture::GetActive())
        return RectInt{0, 0, active->GetWidth(), active->GetHeight()};
    const Rectf pixels = camera.GetPixelRect();
    return RoundGrabRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

// ---- Grab textures

RenderTexture* GetGrabTexture(const RectInt& rect, bool hdr, int32_t nameID, bool unnamed, bool copy,
                              bool& already)
{
    already = false;
    GrabTextures& textures = Textures();
    RenderTexture* texture = nullptr;
    if (unnamed)
    {
        // The old texture goes back before a new one is requested, so the pool can hand out the
        // same one again. An earlier unnamed grab must therefore not be relied on after this.
        ReleaseTemporary(textures.unnamed);
        textures.unnamed = 0;
        texture = TakeTemporary(rect, hdr);
        if (texture != nullptr)
            textures.unnamed = texture->GetInstanceID();
    }
    else
    {
        for (const NamedGrab& grab : textures.named)
        {
            if (grab.nameID != nameID)
                continue;
            // A kept texture is returned without a new copy, whatever size or format is asked for
            // now. An entry whose texture is gone is passed over, and the replacement is appended
            // behind it.
            if (RenderTexture* kept = FindTexture(grab.textureInstanceID))
            {
                already = true;
                return kept;
            }
        }
        texture = TakeTemporary(rect, hdr);
        if (texture != nullptr)
            textures.named.push_back(NamedGrab{nameID, texture->GetInstanceID()});
    }
    if (texture == nullptr)
        return nullptr;
    // The surfaces are read below, so the texture has to be created by this point.
    if (!texture->IsCreated())
        texture->Create();
    texture->CorrectVerticalTexelSize(false);
    // GrabNow asks for the copy here; prepared grabs pass false and leave it to ApplyPreparedGrab.
    if (copy)
        CopyCurrentTarget(texture->GetColorSurface(), texture->GetDepthSurface(),
                          ClipGrabRect(rect, texture->GetWidth(), texture->GetHeight()));
    texture->SetFilterMode(kBilinearFilter);
    return texture;
}

RenderTexture* GetGrabTexture(const Camera& camera, int32_t nameID, bool unnamed, bool copy, bool& already)
{
    return GetGrabTexture(GetGrabCameraRect(camera), camera.GetHDR(), nameID, unnamed, copy, already);
}

void GrabNow(FastPropertyName passGrabName, GlobalShaderState& context)
{
    RenderManager* manager = GetRenderManagerPtr();
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // Without a current camera there is no size to grab, and the properties stay as they were.
    if (camera == nullptr)
        return;
    const int32_t nameID = GrabNameID(passGrabName);
    bool already = false;
    // A name grabbed before is only bound again, so later passes of that name see the first copy
    // rather than what was drawn since.
    if (RenderTexture* texture = GetGrabTexture(*camera, nameID, !passGrabName.IsValid(), true, already))
        SetTextureWithScaleOffset(context.properties, nameID, texture, Vector2f(1, 1), Vector2f(0, 0));
}

namespace
{
// textureRect sizes the grab texture; copyRect is what the prepared grab copies.
bool PrepareGrabRecord(GrabRecordMap& records, FastPropertyName passGrabName, const RectInt& textureRect,
                       const RectInt& copyRect, bool hdr, GlobalShaderState& context)
{
    const int32_t nameID = GrabNameID(passGrabName);
    // A grab already in this map counts as success; its texture was bound when the record was
    // made.
    if (records.Find(nameID) != nullptr)
        return true;
    const bool unnamed = !passGrabName.IsValid();
    bool already = false;
    RenderTexture* texture = GetGrabTexture(textureRect, hdr, nameID, unnamed, false, already);
    // Checked before the record is added, so a failure leaves no half-filled entry and a later
    // call can try again.
    if (texture == nullptr || texture->GetColorSurface() == nullptr)
        return false;
    GrabRecord& record = records.Add(nameID);
    record.colorSurface = texture->GetColorSurface();
    record.rect = ClipGrabRect(copyRect, texture->GetWidth(), texture->GetHeight());
    SetTextureWithScaleOffset(record.properties, nameID, texture, Vector2f(1, 1), Vector2f(0, 0));
    // A new named grab starts with no flags, a shared one as grabbed, and an unnamed one with
    // kUnnamed alone, since GetGrabTexture reports only named textures as already taken.
    record.flags = (unnamed ? GrabRecord::kUnnamed : 0u) | (already ? GrabRecord::kGrabbed : 0u);
    context.properties.CopyTextureFrom(record.properties, nameID);
    return true;
}
} // namespace

bool PrepareGrab(GrabRecordMap& records, FastPropertyName passGrabName, const RectInt& rect, bool hdr,
                 GlobalShaderState& context)
{
    return PrepareGrabRecord(records, passGrabName, rect, rect, hdr, context);
}

bool PrepareGrab(GrabRecordMap& records, const Shadrix::Pass& pass, const Camera& camera,
                 GlobalShaderState& context)
{
    // The two rectangles can differ: the texture is sized by the render texture active now, while
    // the copy reads the target the camera renders into.
    return PrepareGrabRecord(records, pass.grabTextureName, GetGrabCameraRect(camera),
                             CameraTargetRect(camera), camera.GetHDR(), context);
}

void ApplyPreparedGrab(FastPropertyName passGrabName, GlobalShaderState& context, GrabRecordMap& records)
{
    const int32_t nameID = GrabNameID(passGrabName);
    GrabRecord* record = records.Find(nameID);
    if (record == nullptr)
        return;
    // A named grab that was copied (or grabbed by an earlier pass of the name) is not copied again.
    if (record->flags != GrabRecord::kGrabbed)
    {
        CopyCurrentTarget(record->colorSurface, nullptr, record->rect);
        // An unnamed record keeps kUnnamed beside this flag, so the test above lets it copy at
        // each call; a named one copies once.
        record->flags |= GrabRecord::kGrabbed;
    }
    // Bound even when no copy was made, because another grab may have replaced the property in the
    // meantime.
    context.properties.CopyTextureFrom(record->properties, nameID);
}

void ReleaseGrabTextures()
{
    if (s_Textures == nullptr)
        return;
    // Ids whose texture has gone are skipped by ReleaseTemporary. The list is cleared afterwards,
    // so the next grab of a name copies anew.
    ReleaseTemporary(s_Textures->unnamed);
    s_Textures->unnamed = 0;
    for (const NamedGrab& grab : s_Textures->named)
        ReleaseTemporary(grab.textureInstanceID);
    s_Textures->named.clear();
}

// Drops the ids without handing the textures back to the pool, unlike ReleaseGrabTextures.
void ForgetGrabTextures()
{
    if (s_Textures == nullptr)
        return;
    s_Textures->unnamed = 0;
    s_Textures->named.clear();
}

// Counts remembered ids, including those whose texture has since been destroyed.
size_t GetGrabTextureCount()
{
    if (s_Textures == nullptr)
        return 0;
    return s_Textures->named.size() + (s_Textures->unnamed != 0 ? 1 : 0);
}

void InstallGrabPasses()
{
    s_GrabTextureID = FastPropertyName("_GrabTexture");
    GetEngineServices().grabPasses = &s_Services;
}

void UninstallGrabPasses()
{
    // Services installed by someone else in the meantime are left in place.
    if (GetEngineServices().grabPasses == &s_Services)
        GetEngineServices().grabPasses = nullptr;
    // Must come before the delete, as it reads the ids from the table. The null set afterwards
    // lets a later grab create a new table.
    ReleaseGrabTextures();
    SK_DELETE(s_Textures, kMemRenderer);
    s_Textures = nullptr;
}
