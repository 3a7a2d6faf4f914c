// Skarrow.ScreenshotCapture and TiledCaptureRoutine (ScreenshotCapture.decl).
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Skarrow/ScreenshotCapture.h"
#include "Skarrow/TiledCaptureRoutine.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/LayerMask.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Type.h"
#include "Skarrow/ScreenshotCapture.usages.h"

using qorv::codegen::NullCheck;
using Capture = Skarrow_ScreenshotCapture_t;
using Routine = Skarrow_TiledCaptureRoutine_t;

namespace
{
// KeyCode.F9.
constexpr int32_t kScreenshotKey = 290;

QorvString* ShotText(const std::string& text)
{
    // NewString reads the text up to its first zero character, because it is given a bare pointer
    // with no length.
    return qorv::codegen::NewString(text.c_str());
}

std::string ShotUtf8(QorvString* text)
{
    // Null is tested first because the conversion reads the string's chars and length; a null
    // string gives an empty one.
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The camera on the capture's object; null without one.
VexelEngine_Camera_t* ShotCameraOf(Capture* self, QorvClass* cameraClass)
{
    // GetComponent takes a type object, so the class handle is first turned into its reflection
    // type. The camera is looked up again on each call and not kept on the capture.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(cameraClass)));
    return reinterpret_cast<VexelEngine_Camera_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), type, nullptr));
}

// The camera back to its own projection and the time scale back to what it was.
void RestoreAfterTiles(Routine* self)
{
    // The camera may be gone by the time the tiles end, so its reset is skipped then while the
    // time scale is still given back.
    if (SkarrowTools::Alive(self->camera))
        VexelEngine_Camera_ResetProjectionMatrix(self->camera, nullptr);
    // This is a plain null test where the camera gets an Alive test: the time scale belongs to the
    // whole game and is given back even when the owner is no longer alive.
    if (Capture* owner = self->owner)
    {
        VexelEngine_Time_set_timeScale_Wrapper(owner->savedTimeScale, nullptr);
        // Clearing busy is what lets Update start the next tiled capture.
        owner->busy = false;
    }
}
} // namespace

extern "C" void Skarrow_ScreenshotCapture_ctor(Capture* self, const QorvMethod*)
{
    // tileCount is the number of tiles along one side, so 2 makes a tiled capture of 2 * 2 = 4
    // images.
    NullCheck(self)->tileCount = 2;
    self->savedTimeScale = 1.0f;
    self->camerasShown = true;
}

// Collects once the cameras that draw at least one of the three named layers. Update later
// switches exactly this list, so a camera added after Start is not affected by the toggle.
extern "C" void Skarrow_ScreenshotCapture_Start(Capture* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenshotCapture_Start);
    NullCheck(self);
    int32_t mask = 0;
    for (const char* name : {"UI", "HUD", "Overlay"})
    {
        const int32_t layer = VexelEngine_LayerMask_NameToLayer_Wrapper(ShotText(name), nullptr);
        // The masking with 31 keeps the shift count between 0 and 31, since C++ does not define a
        // shift of a 32-bit value by a negative or larger count. Layer 5 sets bit 5, which is 32.
        mask |= int32_t(1u << (uint32_t(layer) & 31u));
    }
    QorvArray* cameras = VexelEngine_Camera_get_allCameras_Wrapper(nullptr);
    const int32_t count = cameras != nullptr ? qorv::codegen::ArrayLength(cameras) : 0;
    std::vector<VexelEngine_Camera_t*> matching;
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Camera_t* camera = qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(cameras, i);
        // One shared bit is enough: a camera that draws a named layer along with others is taken
        // too. The Alive test comes first because the culling mask is read from the camera itself.
        if (SkarrowTools::Alive(camera) && (VexelEngine_Camera_get_cullingMask_Wrapper(camera, nullptr) & mask) != 0)
            matching.push_back(camera);
    }
    // The matches are gathered in a vector first because the array needs its final length when it
    // is made. With no match the list is an empty array, not null.
    QorvArray* list = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Camera"), int32_t(matching.size()));
    for (size_t i = 0; i < matching.size(); ++i)
        qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(list, int32_t(i)) = matching[i];
    self->layerCameras = list;
}

extern "C" void Skarrow_ScreenshotCapture_Update(Capture* self, const QorvMethod*)
{
    NullCheck(self);
    // All the keys and the capture request below work in the editor alone; elsewhere a
    // captureRequested flag stays set and unread by this method.
    if (!VexelEngine_Application_get_isEditor_Wrapper(nullptr))
        return;
    if (VexelEngine_Input_GetKeyDown_String(ShotText("h"), nullptr))
    {
        // The flag is flipped once and then given to each camera, so the cameras end up in the
        // same state even if one had been switched on its own.
        self->camerasShown = !self->camerasShown;
        QorvArray* cameras = self->layerCameras;
        for (int32_t i = 0; cameras != nullptr && i < qorv::codegen::ArrayLength(cameras); ++i)
        {
            VexelEngine_Camera_t* camera = qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(cameras, i);
            // The list dates from Start, so a camera in it may have been destroyed since.
            if (SkarrowTools::Alive(camera))
                VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(camera),
                                                          self->camerasShown, nullptr);
        }
    }
    if (VexelEngine_Input_GetKeyUp(kScreenshotKey, nullptr))
    {
        // The number goes up before the shot, as TakeScreenshot builds the name from it: with
        // captureNumber at 4, releasing the key saves "Screenshot5".
        self->captureNumber += 1;
        Skarrow_ScreenshotCapture_TakeScreenshot(self, nullptr);
    }
    if (self->captureRequested)
    {
        self->captureNumber += 1;
        // busy is set by the routine's first step and cleared when the camera and time are
        // restored. A second routine in between would save the paused time scale 0 as the one to
        // give back. The coroutine is started by name, so the text must match the method's name.
        if (!self->busy)
            VexelEngine_CilBehaviour_StartCoroutine_String(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                          ShotText("TiledCapture"), nullptr);
        // The request is cleared whether or not a routine was started, so one made during a
        // running capture is dropped and not queued.
        self->captureRequested = false;
    }
}

extern "C" void Skarrow_ScreenshotCapture_TakeScreenshot(Capture* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Application_CaptureScreenshot_Wrapper(ShotText("Screenshot" + std::to_string(self->captureNumber)),
                                                      self->tileCount, nullptr);
}

extern "C" void Skarrow_ScreenshotCapture_ComputeNearPlaneSize(Capture* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenshotCapture_ComputeNearPlaneSize);
    NullCheck(self);
    VexelEngine_Camera_t* camera = ShotCameraOf(self, QORV_CLASS("VexelEngine.Camera"));
    if (!SkarrowTools::Alive(camera))
        return;
    // In a perspective matrix, element (0, 0) is twice the near distance over the near plane's
    // width, and (1, 1) the same over its height, so dividing by them gives the sizes back. Near
    // distance 0.5 and element 2 give 2 * 0.5 / 2 = 0.5. Without a living camera the earlier sizes
    // stay.
    const Matrix4x4f projection = VexelEngine_Camera_get_projectionMatrix(camera, nullptr);
    const float nearDistance = VexelEngine_Camera_get_nearClipPlane_Wrapper(camera, nullptr);
    self->nearWidth = 2.0f * nearDistance / projection.Get(0, 0);
    self->nearHeight = 2.0f * nearDistance / projection.Get(1, 1);
}

// Builds a perspective projection for a near-plane rectangle that need not be centred on the view
// axis, which lets each tile show its own part of the full view. The bounds of each pair must
// differ, as each difference is a divisor.
extern "C" Matrix4x4f Skarrow_ScreenshotCapture_PerspectiveOffCenter(float left, float right, float bottom, float top,
                                                                     float nearDistance, float farDistance,
                                                                     const QorvMethod*)
{
    Matrix4x4f m;
    // The elements not assigned below must be zero, so the whole matrix is cleared first.
    for (float& element : m.m_Data)
        element = 0.0f;
    m.Get(0, 0) = 2.0f * nearDistance / (right - left);
    // This term moves the rectangle's middle to the centre of the image. It is 0 for left -1 and
    // right 1, and 1 for left 0 and right 2.
    m.Get(0, 2) = (right + left) / (right - left);
    m.Get(1, 1) = 2.0f * nearDistance / (top - bottom);
    m.Get(1, 2) = (top + bottom) / (top - bottom);
    // These two terms map the near plane to depth -1 and the far plane to 1 after the division by
    // w. With near 1 and far 3 they are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives
    // (6 - 3) / 3 = 1.
    m.Get(2, 2) = -(farDistance + nearDistance) / (farDistance - nearDistance);
    m.Get(2, 3) = -(2.0f * farDistance * nearDistance) / (farDistance - nearDistance);
    m.Get(3, 2) = -1.0f;
    return m;
}

// Only creates the routine and ties it to this capture; the camera and time scale are untouched
// until the first MoveNext.
extern "C" QorvObject* Skarrow_ScreenshotCapture_TiledCapture(Capture* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenshotCapture_TiledCapture);
    auto* routine = qorv::codegen::New<Routine>(QORV_CLASS("Skarrow.TiledCaptureRoutine"));
    routine->owner = NullCheck(self);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" QorvString* Skarrow_ScreenshotCapture_TileFileName(Capture* self, int32_t column, int32_t row,
                                                             const QorvMethod*)
{
    NullCheck(self);
    const std::string folder = ShotUtf8(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr));
    // A name already taken raises captureNumber on the capture itself, so the following tiles
    // carry on from the new number. If "Tiled3_0_0.png" exists, the result is "Tiled4_0_0.png" and
    // the next tile starts its search at 4.
    for (;;)
    {
        const std::string name = "Tiled" + std::to_string(self->captureNumber) + "_" + std::to_string(column) + "_" +
                                 std::to_string(row) + ".png";
        std::error_code error;
        // The folder serves for this test alone; the bare name is returned. With the error
        // argument, a failed lookup counts as not existing, which ends the loop instead of
        // throwing.
        if (!std::filesystem::exists(std::filesystem::path(folder) / name, error))
            return ShotText(name);
        self->captureNumber += 1;
    }
}

// --- TiledCaptureRoutine ----------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_TiledCaptureRoutine_get_Current(Routine*, const QorvMethod*)
{
    // The steps yield no value; the work is done inside MoveNext.
    return nullptr;
}

// State 0 prepares, 1 takes one tile per call, 2 has restored the camera and time, and 3 is
// finished. With a tileCount of 2, four calls each set up a tile and return true, the fifth
// restores and returns true, and the sixth returns false.
extern "C" bool Skarrow_TiledCaptureRoutine_MoveNext(Routine* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TiledCaptureRoutine_MoveNext);
    NullCheck(self);
    Capture* owner = self->owner;
    if (self->state == 3 || !SkarrowTools::Alive(owner))
        return false;
    if (self->state == 2)
    {
        self->state = 3;
        return false;
    }
    if (self->state == 0)
    {
        owner->busy = true;
        // The size must be measured before the first tile replaces the projection, or it would be
        // that of a tile and not of the full view.
        Skarrow_ScreenshotCapture_ComputeNearPlaneSize(owner, nullptr);
        self->camera = ShotCameraOf(owner, QORV_CLASS("VexelEngine.Camera"));
        // The scale has to be read before it is set to 0, as this saved value is what the restore
        // puts back.
        owner->savedTimeScale = VexelEngine_Time_get_timeScale_Wrapper(nullptr);
        VexelEngine_Time_set_timeScale_Wrapper(0.0f, nullptr);
        // The total is fixed here while later steps read tileCount again, so tileCount must stay
        // the same during a run.
        self->total = owner->tileCount * owner->tileCount;
        self->state = 1;
    }
    // A missing or destroyed camera skips the remaining tiles and goes straight to the restore, so
    // the game does not stay paused.
    if (self->index < self->total && SkarrowTools::Alive(self->camera))
    {
        const float width = owner->nearWidth, height = owner->nearHeight;
        const float tiles = float(owner->tileCount);
        // Tiles are counted from the left and bottom edges of a plane centred on 0. With width 4
        // and two tiles, column 0 runs from -2 to 0 and column 1 from 0 to 2.
        const float left = float(self->column) * width / tiles - width * 0.5f;
        const float right = left + width / tiles;
        const float bottom = float(self->row) * height / tiles - height * 0.5f;
        const float top = bottom + height / tiles;
        owner->lastLeft = left;
        owner->lastRight = right;
        owner->lastTop = top;
        owner->lastBottom = bottom;
        VexelEngine_Camera_set_projectionMatrix(
            self->camera,
            Skarrow_ScreenshotCapture_PerspectiveOffCenter(
                left, right, bottom, top, VexelEngine_Camera_get_nearClipPlane_Wrapper(self->camera, nullptr),
                VexelEngine_Camera_get_farClipPlane_Wrapper(self->camera, nullptr), nullptr),
            nullptr);
        VexelEngine_Application_CaptureScreenshot_Wrapper(
            Skarrow_ScreenshotCapture_TileFileName(owner, self->column, self->row, nullptr), 2, nullptr);
        self->column += 1;
        // Columns advance first, then rows: for two tiles a side the order is (0,0), (1,0), (0,1),
        // (1,1).
        if (self->column >= owner->tileCount)
        {
            self->column = 0;
            self->row += 1;
        }
        self->index += 1;
        return true;
    }
    // The restore waits for the call after the last tile, so that tile's projection stays in place
    // across its yield.
    RestoreAfterTiles(self);
    self->state = 2;
    return true;
}

extern "C" void Skarrow_TiledCaptureRoutine_Reset(Routine*, const QorvMethod*)
{
    // The routine cannot be rewound; a new run needs a new one from TiledCapture.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Ended between its tiles, the routine still gives the camera its projection and the game its time
// back, so that a stopped capture never leaves the game paused.
extern "C" void Skarrow_TiledCaptureRoutine_Dispose(Routine* self, const QorvMethod*)
{
    NullCheck(self);
    // Only state 1 has changes to undo. In state 0 nothing was saved yet, and in state 2 the
    // restore is done, so repeating it could overwrite a time scale set since.
    if (self->state == 1)
        RestoreAfterTiles(self);
    self->state = 3;
}
