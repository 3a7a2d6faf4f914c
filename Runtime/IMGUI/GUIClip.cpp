/*
 * Keeps a stack of nested GUI clip rectangles and translates the mouse and the render state into
 * the innermost one. StartGUIClip pushes the root, PushGUIClip and PopGUIClip nest below it, and
 * EndGUIClip takes the root off and restores the event's absolute mouse. Start, push, pop and a
 * matrix change on a non-empty stack all go through ApplyGUIClip, which recomputes local positions
 * from the stored absolute mouse and loads the device on repaints. The rest makes and releases the
 * shared clip texture and material, which are remembered by instance id.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
// The built-in matrix "vexel_GUIClipTextureMatrix".
constexpr int kBuiltinMatrixGUIClipTexture = 14;

// Transforms a point with z = 0 and divides by w, so matrices with perspective work too. A w close
// to zero has no usable result and gives the origin.
Vector2f Project(const Matrix4x4f& m, const Vector2f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f((m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3)) / w,
                    (m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3)) / w);
}

void LoadDeviceState(GUIClipState& clip, const GUIClipRecord& r, float pixelsPerPoint)
{
    // Stored before the device is looked up, so the clip state holds the current matrix even
    // without a device.
    clip.clipTextureMatrix = GetGUIClipTextureMatrix(clip.visibleRect);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const float x = r.clip.x - r.renderOffset.x, y = r.clip.y - r.renderOffset.y;
    const float w = std::max(r.clip.width, 0.0f), h = std::max(r.clip.height, 0.0f);
    float width = 0.0f, height = 0.0f;
    // An active render texture takes precedence over the screen. Without a positive size from
    // either, the function leaves the device as it was, since the scale below divides by the size.
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        width = float(target->GetWidth());
        height = float(target->GetHeight());
    }
    else if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = float(screen->GetWidth());
        height = float(screen->GetHeight());
    }
    if (width <= 0.0f || height <= 0.0f)
        return;
    const Vector3f scale(w / width, h / height, 1.0f);
    const Vector2f p = Project(clip.matrix, Vector2f(x, y));
    Matrix4x4f a;
    a.SetScale(scale);
    a.Get(0, 3) = p.x * scale.x;
    a.Get(1, 3) = p.y * scale.y;
    RectInt viewport;
    viewport.width = int32_t(width);
    viewport.height = int32_t(height);
    device->SetViewport(viewport);
    const Vector2f q = Project(clip.matrix, Vector2f(-r.scroll.x, -r.scroll.y));
    // The GUI matrix is applied first, then the scale and translation in a.
    const Matrix4x4f b = a * clip.matrix;
    const float k = pixelsPerPoint != 0.0f ? pixelsPerPoint : 1.0f;
    const float x0 = q.x * scale.x, x1 = x0 + r.clip.width / k;
    const float y0 = q.y * scale.y, y1 = y0 + r.clip.height / k;
    // GUI y runs downwards: its top (y0) is the top of the target.
    Matrix4x4f ortho;
    ortho.SetOrtho(x0, x1, y1, y0, -1.0f, 100.0f);
    // The whole transform is folded into the projection, which is why the view matrix is set to
    // identity.
    device->SetProjectionMatrix(ortho * b);
    device->SetViewMatrix(Matrix4x4f::identity);
    device->GetBuiltinParamValues().matrices[kBuiltinMatrixGUIClipTexture] = clip.clipTextureMatrix;
}

// The record r must already be the top of the stack, because UnclipToLocal reads the stack and not
// r.
void ApplyGUIClip(GUIClipState& clip, InputEvent& event, const GUIClipRecord& r, float pixelsPerPoint)
{
    event.mousePosition = UnclipToLocal(clip, clip.absoluteMouse);
    const Vector2f p = Project(clip.inverse, clip.absoluteMouse);
    // The mouse is taken through the inverse matrix but stays in the clip's own space, where
    // r.clip is expressed. The right and bottom edges are outside, so an empty clip contains no
    // point.
    const bool inside =
        r.clip.x <= p.x && p.x < r.clip.x + r.clip.width && r.clip.y <= p.y && p.y < r.clip.y + r.clip.height;
    clip.mouseInsideClip = inside ? -1 : 0;
    // A scroll-wheel event keeps its own delta. For other events both mouse positions go through
    // the same conversion, so the clip offset cancels out and only the matrix affects the
    // difference.
    if (event.type != kInputEventScrollWheel)
    {
        const Vector2f last = UnclipToLocal(clip, clip.lastAbsoluteMouse);
        event.delta = Vector2f(event.mousePosition.x - last.x, event.mousePosition.y - last.y);
    }
    // The local origin lies at the clip's corner plus the scroll, so that corner is at minus the
    // scroll in local coordinates. LoadDeviceState reads this rectangle, so it has to be set
    // first.
    clip.visibleRect = Rectf(-r.scroll.x, -r.scroll.y, r.clip.width, r.clip.height);
    if (event.type == kInputEventRepaint)
        LoadDeviceState(clip, r, pixelsPerPoint);
}

const GUIClipRecord& Top(const GUIClipState& clip)
{
    return clip.stack[clip.stack.size() - 1];
}
} // namespace

// The factors fit a 16-texel texture with a one-texel border: 1/16 = 0.0625 and 14/16 = 0.875. For
// x = 10 and width 100 the scale is 0.00875 and the offset -0.025, so 10 maps to 0.0625 and 110 to
// 0.9375.
Matrix4x4f GetGUIClipTextureMatrix(const Rectf& v)
{
    Matrix4x4f m = Matrix4x4f::identity;
    const float inf = std::numeric_limits<float>::infinity();
    m.Get(0, 0) = v.width > 0.0f ? 0.875f / v.width : inf;
    m.Get(1, 1) = v.height > 0.0f ? 0.875f / v.height : inf;
    m.Get(0, 3) = 0.0625f - v.x * m.Get(0, 0);
    m.Get(1, 3) = 0.0625f - v.y * m.Get(1, 1);
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

void StartGUIClip(GUIClipState& clip, InputEvent& event, float pixelsPerPoint)
{
    clip.absoluteMouse = event.mousePosition;
    // The previous position is recovered from the delta, so later calls can express both points in
    // any clip and EndGUIClip can rebuild the original delta.
    clip.lastAbsoluteMouse =
        Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    clip.matrix = Matrix4x4f::identity;
    clip.inverse = Matrix4x4f::identity;
    clip.stack.clear();
    GUIClipRecord root;
    root.clip = Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
    root.pushed = root.clip;
    // The scroll cancels the clip's corner: a mouse at x = 30 becomes 30 - 10000 + 10000 = 30. The
    // total scroll stays zero, so nested clips add up only their own offsets.
    root.scroll = Vector2f(10000.0f, 10000.0f);
    root.totalScroll = Vector2f(0.0f, 0.0f);
    root.renderOffset = Vector2f(0.0f, 0.0f);
    clip.stack.push_back(root);
    ApplyGUIClip(clip, event, root, pixelsPerPoint);
}

void EndGUIClip(GUIClipState& clip, InputEvent& event)
{
    // Ignored and used events skip the balance checks, so an unbalanced stack is not reported for
    // them.
    if (event.type != kInputEventIgnore && event.type != kInputEventUsed)
    {
        if (clip.stack.size() == 0)
        {
            SK_LOG_ERROR(kGUIClipPopMoreMessage);
            return;
        }
        if (clip.stack.size() >= 2)
            SK_LOG_ERROR(kGUIClipPushMoreMessage);
    }
    // Takes off one record only; anything left over stays until StartGUIClip or ClearGUIClip
    // empties the stack.
    if (clip.stack.size() != 0)
        clip.stack.pop_back();
    event.mousePosition = clip.absoluteMouse;
    event.delta = Vector2f(clip.absoluteMouse.x - clip.lastAbsoluteMouse.x,
                           clip.absoluteMouse.y - clip.lastAbsoluteMouse.y);
}

void ClearGUIClip(GUIClipState& clip)
{
    clip.stack.clear();
}

void PushGUIClip(GUIClipState& clip, InputEvent& event, const Rectf& r, Vector2f& s, const Vector2f& o,
                 bool resetOffset, float pixelsPerPoint)
{
    if (clip.stack.size() == 0)
    {
        SK_LOG_ERROR(kGUIClipPushEmptyMessage);
        return;
    }
    const GUIClipRecord parent = Top(clip);
    // Converts the rectangle from the parent's local coordinates to absolute ones, by way of the
    // parent's local origin.
    float ax = r.x + parent.clip.x + parent.scroll.x;
    float ay = r.y + parent.clip.y + parent.scroll.y;
    float right = ax + r.width, bottom = ay + r.height;
    if (ax < parent.clip.x)
    {
        // Cutting the left edge moves the corner, so the scroll takes up the difference and the
        // content stays in place. With the parent's clip at 100 and scroll -20, a rectangle at 10
        // starts at 90; it is cut to 100 and s.x drops by 10. The vector s is the caller's, so the
        // change shows there too.
        s.x += ax - parent.clip.x;
        ax = parent.clip.x;
    }
    if (ay < parent.clip.y)
    {
        s.y += ay - parent.clip.y;
        ay = parent.clip.y;
    }
    // The outer max keeps the size from going negative. A rectangle wholly outside the parent
    // becomes an empty clip that is still pushed, so the matching pop stays balanced.
    right = std::max(std::min(right, parent.clip.x + parent.clip.width), ax);
    bottom = std::max(std::min(bottom, parent.clip.y + parent.clip.height), ay);
    const float width = right - ax, height = bottom - ay;
    GUIClipRecord record;
    record.pushed = r;
    if (!resetOffset)
    {
        record.clip = Rectf(ax, ay, width, height);
        record.scroll = s;
        record.totalScroll = Vector2f(parent.totalScroll.x + s.x, parent.totalScroll.y + s.y);
        record.renderOffset = Vector2f(parent.renderOffset.x + o.x, parent.renderOffset.y + o.y);
    }
    else
    {
        const Matrix4x4f& m = clip.matrix;
        // The small term avoids dividing by a scale of exactly zero.
        const float kx = 1.0f / (m.Get(0, 0) + 0.000001f), ky = 1.0f / (m.Get(1, 1) + 0.000001f);
        // Replaces the caller's scroll, including the adjustment made above, with the matrix
        // translation divided by its scale.
        s = Vector2f(m.Get(0, 3) * kx, m.Get(1, 3) * ky);
        // Resizes the clip about its centre by the inverse scale. With a matrix scale of 2 and
        // width 200, the new width is about 100 and the left edge moves right by about 50.
        record.clip =
            Rectf(ax + width * (1.0f - kx) / 2.0f, ay + height * (1.0f - ky) / 2.0f, width * kx, height * ky);
        record.scroll = s;
        record.totalScroll = Vector2f(parent.totalScroll.x + s.x, parent.totalScroll.y + s.y);
        record.renderOffset = Vector2f(o.x + s.x + record.clip.x, o.y + s.y + record.clip.y);
    }
    // Pushed before applying, since the local mouse position is worked out from the stack's top.
    clip.stack.push_back(record);
    ApplyGUIClip(clip, event, record, pixelsPerPoint);
}

void PopGUIClip(GUIClipState& clip, InputEvent& event, float pixelsPerPoint)
{
    // The root cannot be popped here; EndGUIClip removes it.
    if (clip.stack.size() <= 1)
    {
        SK_LOG_ERROR(kGUIClipInvalidPopMessage);
        return;
    }
    clip.stack.pop_back();
    const GUIClipRecord top = Top(clip);
    // The parent's mouse position is computed afresh from the absolute one, so nested pushes and
    // pops build up no rounding error. On a repaint this also reloads the parent's device state.
    ApplyGUIClip(clip, event, top, pixelsPerPoint);
}

void SetGUIMatrix(GUIClipState& clip, InputEvent& event, const Matrix4x4f& matrix, float pixelsPerPoint)
{
    Matrix4x4f inverse;
    // Inverting into a local first means a refused matrix leaves the old matrix and inverse in
    // place as a matching pair.
    if (!InvertMatrix4x4Full(matrix, inverse))
    {
        SK_LOG_ERROR(kGUIClipInvalidMatrixMessage);
        return;
    }
    clip.matrix = matrix;
    clip.inverse = inverse;
    if (clip.stack.size() != 0)
    {
        const GUIClipRecord top = Top(clip);
        ApplyGUIClip(clip, event, top, pixelsPerPoint);
    }
}

// Undoes the GUI matrix, then subtracts the local origin. With a matrix scale of 2, clip.x = 100
// and scroll.x = -10, absolute x = 300 gives 150 + 10 - 100 = 60. An empty stack gives the origin.
Vector2f UnclipToLocal(const GUIClipState& clip, const Vector2f& absolutePoint)
{
    if (clip.stack.size() == 0)
        return Vector2f(0.0f, 0.0f);
    const GUIClipRecord& top = Top(clip);
    const Vector2f p = Project(clip.inverse, absolutePoint);
    return Vector2f(p.x - top.scroll.x - top.clip.x, p.y - top.scroll.y - top.clip.y);
}

namespace
{
int32_t s_GUIClipTexture = 0; // instance id

// The index 15 assumes the 16 by 16 size passed by GetGUIClipTexture; a new size would also need
// new factors in GetGUIClipTextureMatrix.
void GUIClipTexel(Texture2D&, uint8_t* texel, int32_t x, int32_t y, int32_t, int32_t)
{
    *texel = x != 0 && x != 15 && y != 0 && y != 15 ? 255 : 0;
}
} // namespace

Texture2D* GetGUIClipTexture()
{
    // The id is looked up and its type checked on each call, so a texture that no longer resolves
    // is made again.
    Object* kept = s_GUIClipTexture != 0 ? Object::IDToPointer(s_GUIClipTexture) : nullptr;
    Texture2D* texture = kept != nullptr && kept->Is<Texture2D>() ? static_cast<Texture2D*>(kept) : nullptr;
    if (texture == nullptr)
    {
        texture = CreateBuiltinTexture2D("VexelGUIClip", 16, 16, kTexFormatAlpha8, &GUIClipTexel, 0, false);
        if (texture == nullptr)
            return nullptr;
        texture->GetSettings().filterMode = kTexFilterNearest;
        texture->GetSettings().wrapMode = kTexWrapClamp;
        texture->ApplySettings();
        s_GUIClipTexture = texture->GetInstanceID();
    }
    GetGlobalShaderState().properties.SetTexture(FastPropertyName("_GUIClipTexture").index,
                                                 texture->GetTextureID(), 2);
    return texture;
}

void ReleaseGUIClipTexture()
{
    Object* kept = s_GUIClipTexture != 0 ? Object::IDToPointer(s_GUIClipTexture) : nullptr;
    s_GUIClipTexture = 0;
    if (kept == nullptr)
        return;
    // Its hide flags forbid destruction by anyone else.
    kept->SetHideFlags(0);
    DestroyObjectImmediate(kept);
}

// Changes the device value only and leaves GUIClipState alone, so a caller that narrows the
// rectangle must load the wider one again itself.
void LoadGUIClipTextureMatrix(const Rectf& visible)
{
    if (GfxDevice* device = GetGfxDevice())
        device->GetBuiltinParamValues().matrices[kBuiltinMatrixGUIClipTexture] = GetGUIClipTextureMatrix(visible);
}

namespace
{
constexpr uint32_t kGUIClipMaterialHideFlags = 61;
int32_t s_GUIClipMaterial = 0; // instance id
} // namespace

Material* GetGUIClipMaterial()
{
    Object* existing = s_GUIClipMaterial != 0 ? Object::IDToPointer(s_GUIClipMaterial) : nullptr;
    if (existing != nullptr && existing->Is<Material>())
        return static_cast<Material*>(existing);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-GUITextureClip") : nullptr;
    // Nothing is remembered on this path, so a later call looks for the shader again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kGUIClipMaterialHideFlags);
    s_GUIClipMaterial = material != nullptr ? material->GetInstanceID() : 0;
    // Called for its side effect of setting the global texture that goes with the material. A call
    // that finds the material already made returns earlier and does not set it again.
    GetGUIClipTexture();
    return material;
}

void ReleaseGUIClipMaterial()
{
    Object* kept = s_GUIClipMaterial != 0 ? Object::IDToPointer(s_GUIClipMaterial) : nullptr;
    // The id is forgotten before the object is destroyed, so the next request builds a new
    // material. The clip texture is left alone; ReleaseGUIClipTexture handles it.
    s_GUIClipMaterial = 0;
    if (kept == nullptr)
        return;
    // Its hide flags forbid destruction by anyone else.
    kept->SetHideFlags(0);
    DestroyObjectImmediate(kept);
}
