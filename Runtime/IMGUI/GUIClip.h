#pragma once
// GUI clipping and the GUI matrix. A display's clip state is a stack of nested clip rectangles
// (groups, scroll views, windows) under the GUI matrix. Pushing and popping re-expresses the
// current event's mouse position in the new local coordinates and, on a repaint, loads the render
// device's viewport, projection and the clip-texture matrix, so that what the GUI draws is
// clipped on the graphics processor by a 16 x 16 alpha texture.
//
// The root record (pushed by StartGUIClip) covers (-10000, -10000, 40000, 40000) with the local
// origin at the absolute origin. Errors logged: "GUI Error: You are popping more GUIClips than you
// are pushing. Make sure they are balanced)", "GUI Error: You are pushing more GUIClips than you
// are popping. Make sure they are balanced)", "GUIClip pushing empty stack not allowed.", "Invalid
// GUIClip stack popping", "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be
// invertible. Did you scale by 0 on Z-axis?".
//
// Thread rules: main thread only.
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/DynamicArray.h"

struct InputEvent;
class Material;
class Texture2D;

struct GUIClipRecord
{
    Rectf clip;           // absolute
    Rectf pushed;         // as pushed, in the parent's local coordinates
    Vector2f scroll;      // the local origin relative to the clip's top-left corner
    Vector2f totalScroll; // the scroll offsets from the root on
    Vector2f renderOffset;
};

struct GUIClipState
{
    dynamic_array<GUIClipRecord> stack{kMemEditorGui};
    Matrix4x4f matrix = Matrix4x4f::identity;
    Matrix4x4f inverse = Matrix4x4f::identity;
    Vector2f absoluteMouse{0.0f, 0.0f};
    Vector2f lastAbsoluteMouse{0.0f, 0.0f};
    Rectf visibleRect{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t mouseInsideClip = 0; // all bits for true
    // The clip-texture matrix the last repaint apply stored in the device.
    Matrix4x4f clipTextureMatrix = Matrix4x4f::identity;
};

constexpr const char* kGUIClipPopMoreMessage =
    "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)";
constexpr const char* kGUIClipPushMoreMessage =
    "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
constexpr const char* kGUIClipPushEmptyMessage = "GUIClip pushing empty stack not allowed.";
constexpr const char* kGUIClipInvalidPopMessage = "Invalid GUIClip stack popping";
constexpr const char* kGUIClipInvalidMatrixMessage =
    "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 "
    "on Z-axis?";

// pixelsPerPoint is that of the display's GUI state (the projection of repaints).
void StartGUIClip(GUIClipState& clip, InputEvent& event, float pixelsPerPoint);
void EndGUIClip(GUIClipState& clip, InputEvent& event);
void ClearGUIClip(GUIClipState& clip);
// scrollOffset is written back with resetOffset.
void PushGUIClip(GUIClipState& clip, InputEvent& event, const Rectf& rect, Vector2f& scrollOffset,
                 const Vector2f& renderOffset, bool resetOffset, float pixelsPerPoint);
void PopGUIClip(GUIClipState& clip, InputEvent& event, float pixelsPerPoint);
void SetGUIMatrix(GUIClipState& clip, InputEvent& event, const Matrix4x4f& matrix, float pixelsPerPoint);
Vector2f UnclipToLocal(const GUIClipState& clip, const Vector2f& absolutePoint);
// The clip-texture matrix of a visible rectangle: its interior maps to 0.0625 .. 0.9375.
Matrix4x4f GetGUIClipTextureMatrix(const Rectf& visible);
// Stores the clip-texture matrix of the rectangle in the render device's built-in values (style
// drawing narrows it to a content rectangle and widens it back); nothing without a device.
void LoadGUIClipTextureMatrix(const Rectf& visible);
// The GUI clip texture "VexelGUIClip" (16 x 16 alpha, 255 inside a transparent one-texel border,
// point filtered, clamped), made on first use and kept until the GUI module stops, set as the
// global shader texture "_GUIClipTexture" on every call; null when it cannot be made.
Texture2D* GetGUIClipTexture();
// Destroys the clip texture (the GUI module's stop): its pixels live on the render device of the
// run that made it, so a later run makes its own.
void ReleaseGUIClipTexture();
// The GUI texture-clip material ("Hidden/Internal-GUITextureClip", hide flags 61): textures drawn
// with it are cut by the clip texture under the loaded clip-texture matrix. Made on first use,
// which also makes the clip texture; null without its shader.
Material* GetGUIClipMaterial();
// Destroys the material (the GUI module's stop): it holds the shader of the run that made it.
void ReleaseGUIClipMaterial();
