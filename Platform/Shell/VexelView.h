#pragma once
// VexelView: the engine's main view. It keeps the engine told of its pixel size and content
// orientation, remembers that its surface must be rebuilt after a size change, rebuilds the main
// display's surface with the engine's current settings (target size, anti-aliasing, colour space,
// depth setting; the render delegate may change them first), tracks the content orientation
// across rotations, and hands its touches to the touch table unchanged (each marked with this view).
//
//   layout      a bounds size that differs from the one last reported marks the surface for a
//               rebuild and reports the new size; an unchanged layout reports nothing.
//   tick        RecreateGLESSurfaceIfNeeded: rebuilds when marked, or when the main display's
//               target size, depth setting, sRGB or (with multisampling) sample count differs
//               from what the engine wants now.
//   rebuild     nothing but clearing the mark before graphics are ready; else the parameters,
//               the delegate's OnBeforeMainDisplaySurfaceRecreate, the rebuild, the back buffer,
//               OnAfterMainDisplaySurfaceRecreate, and (once the game view is shown) a repaint that
//               is not presented.
//
// Thread rules: main thread.
#include <cstdint>
#include <vector>
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/DisplayManager.h"

class RenderPluginDelegate;

// What the view needs from the application.
class VexelViewHost
{
public:
    virtual ~VexelViewHost() = default;
    virtual bool IsGraphicsReady() = 0;
    // The game view is shown (the engine started).
    virtual bool IsEngineStarted() = 0;
    virtual bool IsEnginePaused() = 0;
    // One frame outside the display link.
    virtual void RepaintFrame() = 0;
    virtual void SetSkipPresent(bool skip) = 0;
    // Null without a render delegate.
    virtual RenderPluginDelegate* RenderDelegate() = 0;
};

class VexelView : public VexelRenderingView
{
public:
    // A view of the frame size (points) at the scale; FromMainScreen takes the main screen's
    // bounds and scale factor.
    VexelView(float width, float height, float scale, VexelViewHost& host, DisplayEngine& engine);
    static std::unique_ptr<VexelView> FromMainScreen(const ShellScreen& screen, VexelViewHost& host,
                                                     DisplayEngine& engine);

    void OnUpdateSurfaceSize(float width, float height);
    void LayoutSubviews() override;
    // Around a rotation: the orientations (1 portrait, 2 upside down, 3 landscape right, 4
    // landscape left; 5 and above count as portrait; 0 unknown).
    void WillRotateToOrientation(int32_t to, int32_t from);
    void DidRotate();
    void RecreateGLESSurfaceIfNeeded();
    void RecreateGLESSurface();
    int32_t ContentOrientation() const { return m_CurOrientation; }
    bool NeedsRecreate() const { return m_RecreateView; }

    void TouchesBegan(const std::vector<TouchEvent>& touches, const std::vector<uint64_t>& allTouches);
    void TouchesMoved(const std::vector<TouchEvent>& touches, const std::vector<uint64_t>& allTouches);
    void TouchesEnded(const std::vector<TouchEvent>& touches, const std::vector<uint64_t>& allTouches);
    void TouchesCancelled(const std::vector<TouchEvent>& touches, const std::vector<uint64_t>& allTouches);

    bool IsMultipleTouchEnabled() const { return m_MultipleTouch; }
    bool IsExclusiveTouch() const { return m_ExclusiveTouch; }

private:
    void ForwardTouches(const std::vector<TouchEvent>& touches, const std::vector<uint64_t>& allTouches);
    // The parameters the engine wants now (the depth setting included, the cache off).
    RenderingSurfaceParams WantedParams();

    VexelViewHost& m_Host;
    DisplayEngine& m_Engine;
    float m_SurfaceWidth = 0.0f;
    float m_SurfaceHeight = 0.0f;
    int32_t m_CurOrientation = 0;
    bool m_RecreateView = false;
    bool m_MultipleTouch = false;
    bool m_ExclusiveTouch = false;
};
