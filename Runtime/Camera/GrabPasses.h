#pragma once
// Grab passes: a grab pass copies what has been rendered so far into a texture that later passes
// sample. A named grab ("GrabPass { "_Name" }") shares one copy per camera among every pass of the
// name; the unnamed one ("_GrabTexture") copies again at each grab. Grab textures are temporary
// render textures of the pool (TempBufferManager), named "GrabPass Temp", of the grabbed size, in
// the default HDR render-texture format for HDR cameras and the default format otherwise; they
// become a texture property (scale (1, 1), offset (0, 0)) of the pass context's global sheet.
//
// Applied directly (GrabNow, pass application's path) a grab copies at once from the current
// camera's rectangle. The forward render loop instead prepares its grabs before recording
// (PrepareGrab, into the job context's GrabRecordMap) and the jobs copy when they reach the pass
// (ApplyPreparedGrab): a named grab copies once, an unnamed one at every application. The copied
// rectangle is clipped to the texture: a negative x or y shrinks the width or height and becomes
// 0, and the size is limited to the texture's. Textures live until ReleaseGrabTextures (the end of
// a camera's render loop) hands them back to the pool; ForgetGrabTextures drops them unreleased
// when the pool reclaims its textures wholesale. Without a texture from the pool a grab does
// nothing and the property keeps its value; without a current camera GrabNow does nothing.
//
// The camera module offers the direct and the prepared grab to pass application
// (EngineServices::grabPasses) while the Camera class is initialised.
//
// Thread rules: the grab textures and their list belong to the thread that records rendering (the
// main thread); a GrabRecordMap is owned by one render-loop job context, whose jobs only copy and
// set properties on their own context copies.
#include <cstdint>
#include <map>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Memory/StlAllocator.h"

class Camera;
class GlobalShaderState;
class RenderTexture;
namespace Shadrix
{
class Pass;
}

// What a prepared grab copies and where: the grab texture's property, its colour surface, the
// copy rectangle in pixels and its flags.
struct GrabRecord
{
    enum Flags : uint32_t
    {
        kUnnamed = 1u << 0,
        kGrabbed = 1u << 1, // copied, or grabbed already by another pass of the name
    };
    explicit GrabRecord(MemLabelId label) : properties(label) {}

    ShaderPropertySheet properties;
    RenderSurfaceHandle colorSurface = nullptr;
    RectInt rect;
    uint32_t flags = 0;
};

// Grab name id -> record; destroying the map destroys its records.
class GrabRecordMap
{
public:
    explicit GrabRecordMap(MemLabelId label = kMemRenderer) : m_Label(label) {}
    ~GrabRecordMap();
    GrabRecordMap(const GrabRecordMap&) = delete;
    GrabRecordMap& operator=(const GrabRecordMap&) = delete;

    GrabRecord* Find(int32_t nameID) const;
    // A new record under the name (the name must not be there yet).
    GrabRecord& Add(int32_t nameID);
    size_t GetCount() const { return m_Records.size(); }

private:
    MemLabelId m_Label;
    std::map<int32_t, GrabRecord*, std::less<int32_t>,
             StlAllocator<std::pair<const int32_t, GrabRecord*>, kMemRenderer>>
        m_Records;
};

// The rectangle a grab copies: the whole active render texture when one is bound, else the
// camera's pixel rectangle rounded to whole pixels.
RectInt GetGrabCameraRect(const Camera& camera);
// A rectangle of float pixel coordinates rounded so that adjacent rectangles share their edges.
RectInt RoundGrabRect(float x, float y, float width, float height);
// The rectangle clipped to a texture of the size (see the header).
RectInt ClipGrabRect(const RectInt& rect, int32_t textureWidth, int32_t textureHeight);

// The grab texture of the name (the unnamed one when `unnamed`), taken from the pool with the size
// of `rect`; `already` tells that a named grab of this camera had it already. With `copy` a new
// grab copies the rectangle of the current render target at once. Null when the pool gives none.
RenderTexture* GetGrabTexture(const RectInt& rect, bool hdr, int32_t nameID, bool unnamed, bool copy,
                              bool& already);
RenderTexture* GetGrabTexture(const Camera& camera, int32_t nameID, bool unnamed, bool copy, bool& already);

// The direct grab of a pass whose grab name is given (-1: unnamed), for the current camera.
void GrabNow(FastPropertyName passGrabName, GlobalShaderState& context);
// The render loop's grab of a pass before recording; false when no texture could be had.
bool PrepareGrab(GrabRecordMap& records, const Shadrix::Pass& pass, const Camera& camera,
                 GlobalShaderState& context);
// The same for a grab name and a rectangle of the current render target (tests and render loops
// that know their target).
bool PrepareGrab(GrabRecordMap& records, FastPropertyName passGrabName, const RectInt& rect, bool hdr,
                 GlobalShaderState& context);
void ApplyPreparedGrab(FastPropertyName passGrabName, GlobalShaderState& context, GrabRecordMap& records);

// Every grab texture back to the pool (the end of a camera's render loop).
void ReleaseGrabTextures();
// Every grab texture forgotten without releasing it.
void ForgetGrabTextures();
// The grab textures held now (tests): the unnamed one counts as one.
size_t GetGrabTextureCount();

// Puts the grabs into EngineServices::grabPasses and resolves "_GrabTexture"; the reverse also
// releases the textures.
void InstallGrabPasses();
void UninstallGrabPasses();
