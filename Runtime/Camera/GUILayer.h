#pragma once
// GUILayer: the camera component that shows screen-space GUI elements (class "GUILayer",
// persistent id 92, base Behaviour, no data of its own). Elements enter one process-wide registry
// of element instance ids through pending adds and removes (RegisterGUIElement,
// UnregisterGUIElement), applied in order before each draw (ApplyPendingGUIElementChanges); the
// registry exists from the class's initialisation to its clean-up. Scripts ask which element lies
// under a screen position (HitTest); a camera carrying an enabled layer draws the elements its
// culling mask sees in depth order (RenderGUIElements).
//
// Thread rules: main thread; the registry is not locked.
#include <cstdint>
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Objects/Behaviour.h"

class GlobalShaderState;

// What an element kind provides to the layers: a Behaviour deriving from this as well, which
// registers while it is enabled. Its game object's layer selects the cameras that see it, and the
// z of its transform's local position is its depth.
class IGUIElement
{
public:
    virtual ~IGUIElement() = default;
    // The element's rectangle in screen pixels for a camera's pixel rectangle.
    virtual Rectf GetScreenRect(const Rectf& cameraPixelRect) = 0;
    // Draws the element for a camera's pixel rectangle with the camera's render context.
    virtual void RenderGUIElement(const Rectf& cameraPixelRect, GlobalShaderState& context) = 0;
};

class GUILayer : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(GUILayer, Behaviour)
public:
    GUILayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // The element under the screen position for the layer's camera, or null: none outside the
    // camera's viewport or without a camera; of the registered elements whose layer the camera's
    // culling mask holds (layer 2 never takes hits) and whose rectangle holds the position, the
    // deepest (largest z), the lowest instance id on equal depth. Pending changes are not applied.
    Behaviour* HitTest(const Vector2f& screenPosition) const;

    void AddToManager() override {}
    void RemoveFromManager() override {}

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~GUILayer() override = default;
};

// Queue an element's entry into or removal from the registry (ignored without the registry); the
// element is a Behaviour and its kind's interface (usually the same object).
void RegisterGUIElement(Behaviour& element, IGUIElement& kind);
void UnregisterGUIElement(Behaviour& element);
// Applies the pending changes in order and empties the list.
void ApplyPendingGUIElementChanges();
// Applies the pending changes, then draws every registered element whose game object's layer is in
// cullingMask, by ascending depth (equal depths in no fixed order), with the device's sRGB writes
// off (restored afterwards). An element destroyed by an earlier one's drawing is skipped.
void RenderGUIElements(const GUILayer& layer, const Rectf& cameraPixelRect, uint32_t cullingMask,
                       GlobalShaderState& context);

void RegisterClass_GUILayer();
