// Skarrow.FpsOverlay, MemoryOverlay and the debug menu's buttons (DebugOverlays.decl). Nothing here
// calls into script code of other behaviours except the prefab's own Awake during Create.
#include <cstdint>
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/DebugBreakButton.h"
#include "Skarrow/DebugFlagToggle.h"
#include "Skarrow/DebugOverlays.usages.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/FpsOverlay.h"
#include "Skarrow/FpsOverlayToggle.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/LayerCollisionToggle.h"
#include "Skarrow/MemoryOverlay.h"
#include "Skarrow/MemoryOverlayToggle.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimeScaleUtil.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/LayerMask.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/Time.h"

using qorv::codegen::NullCheck;
using SkarrowTools::Alive;

namespace
{
// Runs two small on-screen readouts, frame rate and memory, and the debug menu buttons that switch
// them and a few engine settings. A toggle's click looks up the readout's static instance, creates
// it from a prefab when none is alive, then shows or hides its root object. Awake registers the
// instance and OnDestroy clears it. Update feeds the frame time to Step, which counts an interval
// down and rewrites the label when it runs out. The buttons keep an on flag and redraw their own
// label from it after a click, except the break button, which holds no state.
constexpr const char* kFpsFormat = "%.1f FPS";
constexpr const char* kWorstFormat = "%.1f FPS worst";
constexpr const char* kMemoryFormat = "%d MB";
const ColorRGBAf kOverlayGreen(0.0f, 1.0f, 0.0f, 1.0f);
const ColorRGBAf kOverlayRed(1.0f, 0.0f, 0.0f, 1.0f);
const ColorRGBAf kOverlayYellow(1.0f, 0.921568632f, 0.0156862754f, 1.0f);

// Wraps a class as the System.Type object that the component lookups below take as their argument.
System_Type_t* OverlayTypeOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

VexelEngine_GameObject_t* OverlayObjectOf(void* component)
{
    return VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(component), nullptr);
}

// Looks on the component's own object for its label. The result goes unchecked into the overlay's
// field, because ShowLabel tests it at each use.
Skarrow_UILabel_t* OwnLabel(void* component, QorvClass* labelClass)
{
    return reinterpret_cast<Skarrow_UILabel_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(component), OverlayTypeOf(labelClass), nullptr));
}

// An overlay without a live label still runs its countdown; the text and colour are then dropped
// here.
void ShowLabel(Skarrow_UILabel_t* label, const char* text, ColorRGBAf colour)
{
    if (!Alive(label))
        return;
    Skarrow_UILabel_set_text(label, qorv::codegen::NewString(text), nullptr);
    Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), colour, nullptr);
}

// The prefab at the path instantiated under the parent, and the component of the class found in
// its children; null with an error when the prefab or the component is missing.
void* CreateOverlay(const char* path, QorvClass* klass, QorvClass* gameObjectClass, VexelEngine_GameObject_t* parent,
                    VexelEngine_GameObject_t** made)
{
    *made = nullptr;
    // IsInst turns an asset of another type into null, so a wrong asset and a missing one both
    // take the error branch below.
    auto* prefab = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Resources_Load_String(qorv::codegen::NewString(path), nullptr), gameObjectClass);
    if (!Alive(prefab))
    {
        char message[160];
        // snprintf cuts the message at 159 characters, so a long path shortens the log line and
        // cannot overrun the buffer.
        std::snprintf(message, sizeof(message), "Debug overlay: no prefab at %s", path);
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message)), nullptr, nullptr);
        return nullptr;
    }
    // The overlay's Awake can run inside this call. It may therefore register itself as the
    // instance before Create has filled in its root, so Awake must not rely on root.
    VexelEngine_GameObject_t* object =
        Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(parent, prefab, nullptr);
    if (!Alive(object))
        return nullptr;
    // The search covers children, so the overlay component may sit below the prefab's top object.
    void* overlay = VexelEngine_GameObject_GetComponentInChildren_System_Type(object, OverlayTypeOf(klass), nullptr);
    if (!Alive(overlay))
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString("Debug overlay: the prefab has no overlay")),
                              nullptr, nullptr);
        return nullptr;
    }
    *made = object;
    // The caller gets the object through made only together with an overlay; on the early returns
    // made stays null.
    return overlay;
}

// The overlays hang under the screen controller's object. Without a live controller the parent is
// null, and that null is passed on to AddChild.
VexelEngine_GameObject_t* OverlayParent()
{
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return Alive(controller) ? OverlayObjectOf(controller) : nullptr;
}

// The Alive test comes first so that the object of a dead component is not asked for.
bool ActiveInHierarchy(void* component)
{
    return Alive(component) && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(OverlayObjectOf(component), nullptr);
}

// A button without a live label still switches; only its text update is skipped.
void ShowSwitch(Skarrow_UILabel_t* label, bool on, const char* onText, const char* offText)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(on ? onText : offText), nullptr);
}
} // namespace

// --- FpsOverlay ------------------------------------------------------------------------------------

extern "C" void Skarrow_FpsOverlay_ctor(Skarrow_FpsOverlay_t* self, const QorvMethod*)
{
    // Awake copies this interval into timeLeft, so a value changed before Awake also sets the
    // first wait.
    NullCheck(self)->interval = 0.5f;
}

// The bounds fall differently: exactly 30 is green, while exactly 10 is already yellow. 29.9 gives
// red, and a NaN fails both tests and ends as yellow.
extern "C" ColorRGBAf Skarrow_FpsOverlay_ColourOf(float rate, const QorvMethod*)
{
    if (rate >= 30.0f)
        return kOverlayGreen;
    if (rate > 10.0f)
        return kOverlayRed;
    return kOverlayYellow;
}

// Gives null until an overlay has run Awake and again after that overlay is destroyed, so callers
// test the result with Alive.
extern "C" Skarrow_FpsOverlay_t* Skarrow_FpsOverlay_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FpsOverlay_get_Instance);
    return Skarrow_FpsOverlay_Statics(QORV_CLASS("Skarrow.FpsOverlay"))->instance;
}

// The last overlay to wake becomes the instance, replacing an earlier one without destroying it.
extern "C" void Skarrow_FpsOverlay_Awake(Skarrow_FpsOverlay_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FpsOverlay_Awake);
    Skarrow_FpsOverlay_Statics(QORV_CLASS("Skarrow.FpsOverlay"))->instance = NullCheck(self);
    self->label = OwnLabel(self, QORV_CLASS("Skarrow.UILabel"));
    // Starts with a full interval, so the first text appears after that time and not on the first
    // frame.
    self->timeLeft = self->interval;
}

// Clears the static only when it still points at this overlay. Destroying an older overlay after a
// newer one has woken must not unregister the newer one.
extern "C" void Skarrow_FpsOverlay_OnDestroy(Skarrow_FpsOverlay_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FpsOverlay_OnDestroy);
    if (Skarrow_FpsOverlay_Statics(QORV_CLASS("Skarrow.FpsOverlay"))->instance == self)
        Skarrow_FpsOverlay_Statics(QORV_CLASS("Skarrow.FpsOverlay"))->instance = nullptr;
}

// Returns null when the prefab or its component is missing. The new overlay's visible flag is not
// set here, so the caller follows with SetVisible, as the toggle's click does.
extern "C" Skarrow_FpsOverlay_t* Skarrow_FpsOverlay_Create(VexelEngine_GameObject_t* parent, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FpsOverlay_Create);
    VexelEngine_GameObject_t* made = nullptr;
    auto* overlay = static_cast<Skarrow_FpsOverlay_t*>(
        CreateOverlay("Debug/FpsOverlay", QORV_CLASS("Skarrow.FpsOverlay"), QORV_CLASS("VexelEngine.GameObject"), parent, &made));
    // The root is the whole instantiated object, not just the one holding the component, so hiding
    // it hides everything the prefab brought along.
    if (overlay != nullptr)
        overlay->root = made;
    return overlay;
}

// Sets two things: the flag that Step reads and the active state of the root. The flag is written
// even when there is no live root.
extern "C" void Skarrow_FpsOverlay_SetVisible(Skarrow_FpsOverlay_t* self, bool visible, const QorvMethod*)
{
    NullCheck(self)->visible = visible;
    if (Alive(self->root))
        VexelEngine_GameObject_SetActive_Wrapper(self->root, visible, nullptr);
}

extern "C" void Skarrow_FpsOverlay_Update(Skarrow_FpsOverlay_t* self, const QorvMethod*)
{
    Skarrow_FpsOverlay_Step(self, VexelEngine_Time_get_deltaTime_Wrapper(nullptr), nullptr);
}

// Collects one frame and, once the interval is used up, shows the mean of the per-frame rates.
// Frame times of 0.125 and 0.375 at time scale 1 use up 0.5; their rates 8 and 2.67 average to
// "5.3 FPS", and the worst label gets 1 / 0.375, "2.7 FPS worst".
extern "C" void Skarrow_FpsOverlay_Step(Skarrow_FpsOverlay_t* self, float frameTime, const QorvMethod*)
{
    // The negated test also turns away a NaN frame time. Zero has to be kept out because the frame
    // time is a divisor below.
    if (!NullCheck(self)->visible || !(frameTime > 0.0f))
        return;
    self->timeLeft -= frameTime;
    self->rateSum += Skarrow_TimeScaleUtil_GetTimeScale(nullptr) / frameTime;
    self->frames += 1;
    if (frameTime > self->longestFrame)
        self->longestFrame = frameTime;
    // Until the interval is over, the labels keep the previous text and the sums go on growing.
    if (self->timeLeft > 0.0f)
        return;
    // The current frame has just been counted, so frames is at least 1 here.
    const float rate = self->rateSum / float(self->frames);
    char text[64];
    std::snprintf(text, sizeof(text), kFpsFormat, double(rate));
    ShowLabel(self->label, text, Skarrow_FpsOverlay_ColourOf(rate, nullptr));
    // The countdown restarts from the full interval; time by which the last frame overshot it is
    // not carried over.
    self->timeLeft = self->interval;
    self->rateSum = 0.0f;
    self->frames = 0;
    // The longest frame is reset inside this branch, so without a worst-frame label it goes on
    // holding the longest frame seen so far.
    if (Alive(self->worstFrameLabel))
    {
        // Cannot divide by zero: a frame time above zero was compared with longestFrame earlier in
        // this call, so longestFrame is at least that large.
        const float worst = 1.0f / self->longestFrame;
        std::snprintf(text, sizeof(text), kWorstFormat, double(worst));
        ShowLabel(self->worstFrameLabel, text, Skarrow_FpsOverlay_ColourOf(worst, nullptr));
        self->longestFrame = 0.0f;
    }
}

// --- MemoryOverlay ---------------------------------------------------------------------------------

extern "C" void Skarrow_MemoryOverlay_ctor(Skarrow_MemoryOverlay_t* self, const QorvMethod*)
{
    // The same half-unit interval as the frame-rate overlay, counted down by Step.
    NullCheck(self)->interval = 0.5f;
}

// Whole megabytes: 100 and more is green, 51 to 99 red, 50 and less yellow.
extern "C" ColorRGBAf Skarrow_MemoryOverlay_ColourOf(int32_t megabytes, const QorvMethod*)
{
    if (megabytes >= 100)
        return kOverlayGreen;
    if (megabytes >= 51)
        return kOverlayRed;
    return kOverlayYellow;
}

extern "C" Skarrow_MemoryOverlay_t* Skarrow_MemoryOverlay_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryOverlay_get_Instance);
    return Skarrow_MemoryOverlay_Statics(QORV_CLASS("Skarrow.MemoryOverlay"))->instance;
}

// Registers like the frame-rate overlay: the newest one wins, and the countdown starts full.
extern "C" void Skarrow_MemoryOverlay_Awake(Skarrow_MemoryOverlay_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryOverlay_Awake);
    Skarrow_MemoryOverlay_Statics(QORV_CLASS("Skarrow.MemoryOverlay"))->instance = NullCheck(self);
    self->label = OwnLabel(self, QORV_CLASS("Skarrow.UILabel"));
    self->timeLeft = self->interval;
}

// The comparison keeps a late destroy of an old overlay from clearing a newer instance.
extern "C" void Skarrow_MemoryOverlay_OnDestroy(Skarrow_MemoryOverlay_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryOverlay_OnDestroy);
    if (Skarrow_MemoryOverlay_Statics(QORV_CLASS("Skarrow.MemoryOverlay"))->instance == self)
        Skarrow_MemoryOverlay_Statics(QORV_CLASS("Skarrow.MemoryOverlay"))->instance = nullptr;
}

// Can return null, which the toggle tests before it calls SetVisible.
extern "C" Skarrow_MemoryOverlay_t* Skarrow_MemoryOverlay_Create(VexelEngine_GameObject_t* parent, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_MemoryOverlay_Create);
    VexelEngine_GameObject_t* made = nullptr;
    auto* overlay = static_cast<Skarrow_MemoryOverlay_t*>(
        CreateOverlay("Debug/MemoryOverlay", QORV_CLASS("Skarrow.MemoryOverlay"), QORV_CLASS("VexelEngine.GameObject"), parent, &made));
    if (overlay != nullptr)
        overlay->root = made;
    return overlay;
}

// There is no visible flag as in the frame-rate overlay. Hiding works through the root's active
// state alone, and Step does not test visibility.
extern "C" void Skarrow_MemoryOverlay_SetVisible(Skarrow_MemoryOverlay_t* self, bool visible, const QorvMethod*)
{
    if (Alive(NullCheck(self)->root))
        VexelEngine_GameObject_SetActive_Wrapper(self->root, visible, nullptr);
}

extern "C" void Skarrow_MemoryOverlay_Update(Skarrow_MemoryOverlay_t* self, const QorvMethod*)
{
    Skarrow_MemoryOverlay_Step(self, VexelEngine_Time_get_deltaTime_Wrapper(nullptr), nullptr);
}

// The figure is the device's free memory, so a higher number is the better one; that is why
// ColourOf gives green to the large values.
extern "C" int32_t Skarrow_MemoryOverlay_MemoryFigure(const QorvMethod*)
{
    return Skarrow_DeviceUtility_GetDeviceFreeMemory(nullptr);
}

// A frame time of zero needs no filter here, since it is only subtracted: the countdown simply
// stays where it was.
extern "C" void Skarrow_MemoryOverlay_Step(Skarrow_MemoryOverlay_t* self, float frameTime, const QorvMethod*)
{
    NullCheck(self)->timeLeft -= frameTime;
    if (self->timeLeft > 0.0f)
        return;
    // The device is asked only when the text is due, not on every frame.
    const int32_t value = Skarrow_MemoryOverlay_MemoryFigure(nullptr);
    char text[64];
    std::snprintf(text, sizeof(text), kMemoryFormat, value);
    ShowLabel(self->label, text, Skarrow_MemoryOverlay_ColourOf(value, nullptr));
    self->timeLeft = self->interval;
}

// --- The buttons -----------------------------------------------------------------------------------

extern "C" void Skarrow_FpsOverlayToggle_ctor(Skarrow_FpsOverlayToggle_t*, const QorvMethod*) {}

// Takes the flag from the overlay's real state, so a menu opened again shows the right text. With
// no live overlay the flag keeps the value it already has.
extern "C" void Skarrow_FpsOverlayToggle_Start(Skarrow_FpsOverlayToggle_t* self, const QorvMethod*)
{
    Skarrow_FpsOverlay_t* overlay = Skarrow_FpsOverlay_get_Instance(nullptr);
    if (Alive(overlay))
        NullCheck(self)->on = ActiveInHierarchy(overlay);
    Skarrow_FpsOverlayToggle_ShowState(self, nullptr);
}

// Flips the flag first and then brings the overlay in line with it. Switching off hides the
// overlay without destroying it, so the next click finds the same instance.
extern "C" void Skarrow_FpsOverlayToggle_OnClick(Skarrow_FpsOverlayToggle_t* self, const QorvMethod*)
{
    NullCheck(self)->on = !self->on;
    Skarrow_FpsOverlay_t* overlay = Skarrow_FpsOverlay_get_Instance(nullptr);
    if (self->on)
    {
        // Creates an overlay only when none is alive; a second one would take over the static
        // instance and leave the first on screen.
        if (!Alive(overlay))
            overlay = Skarrow_FpsOverlay_Create(OverlayParent(), nullptr);
        // Tested again because Create returns null when the prefab or its component is missing.
        if (Alive(overlay))
            Skarrow_FpsOverlay_SetVisible(overlay, true, nullptr);
    }
    else if (Alive(overlay))
        Skarrow_FpsOverlay_SetVisible(overlay, false, nullptr);
    Skarrow_FpsOverlayToggle_ShowState(self, nullptr);
}

// Redraws the text from the flag and does not look at the overlay, so the flag must be up to date
// before the call.
extern "C" void Skarrow_FpsOverlayToggle_ShowState(Skarrow_FpsOverlayToggle_t* self, const QorvMethod*)
{
    ShowSwitch(NullCheck(self)->label, self->on, "FPS: on", "FPS: off");
}

extern "C" void Skarrow_MemoryOverlayToggle_ctor(Skarrow_MemoryOverlayToggle_t*, const QorvMethod*) {}

// Reads the state the same way as the frame-rate toggle: an overlay whose parent is inactive
// counts as off.
extern "C" void Skarrow_MemoryOverlayToggle_Start(Skarrow_MemoryOverlayToggle_t* self, const QorvMethod*)
{
    Skarrow_MemoryOverlay_t* overlay = Skarrow_MemoryOverlay_get_Instance(nullptr);
    if (Alive(overlay))
        NullCheck(self)->on = ActiveInHierarchy(overlay);
    Skarrow_MemoryOverlayToggle_ShowState(self, nullptr);
}

// The overlay is made on the first switch to on and reused later; a switch to off without a live
// overlay changes just the flag and the label.
extern "C" void Skarrow_MemoryOverlayToggle_OnClick(Skarrow_MemoryOverlayToggle_t* self, const QorvMethod*)
{
    NullCheck(self)->on = !self->on;
    Skarrow_MemoryOverlay_t* overlay = Skarrow_MemoryOverlay_get_Instance(nullptr);
    if (self->on)
    {
        if (!Alive(overlay))
            overlay = Skarrow_MemoryOverlay_Create(OverlayParent(), nullptr);
        if (Alive(overlay))
            Skarrow_MemoryOverlay_SetVisible(overlay, true, nullptr);
    }
    else if (Alive(overlay))
        Skarrow_MemoryOverlay_SetVisible(overlay, false, nullptr);
    Skarrow_MemoryOverlayToggle_ShowState(self, nullptr);
}

extern "C" void Skarrow_MemoryOverlayToggle_ShowState(Skarrow_MemoryOverlayToggle_t* self, const QorvMethod*)
{
    ShowSwitch(NullCheck(self)->label, self->on, "Memory: on", "Memory: off");
}

extern "C" void Skarrow_LayerCollisionToggle_ctor(Skarrow_LayerCollisionToggle_t*, const QorvMethod*) {}

// The layer numbers must be looked up before the physics query and before OnClick, since both use
// the stored pair.
extern "C" void Skarrow_LayerCollisionToggle_Start(Skarrow_LayerCollisionToggle_t* self, const QorvMethod*)
{
    NullCheck(self)->firstLayer = VexelEngine_LayerMask_NameToLayer_Wrapper(qorv::codegen::NewString("Character"), nullptr);
    self->secondLayer = VexelEngine_LayerMask_NameToLayer_Wrapper(qorv::codegen::NewString("Obstacle"), nullptr);
    // Here on means that the pair's collisions are ignored, the reverse of what the label names.
    self->on = VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(self->firstLayer, self->secondLayer, nullptr);
    Skarrow_LayerCollisionToggle_ShowState(self, nullptr);
}

// Works from the physics setting and not from the stored flag, so a change made elsewhere is
// reversed correctly.
extern "C" void Skarrow_LayerCollisionToggle_OnClick(Skarrow_LayerCollisionToggle_t* self, const QorvMethod*)
{
    NullCheck(self);
    const bool ignored = VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(self->firstLayer, self->secondLayer, nullptr);
    VexelEngine_Physics_IgnoreLayerCollision_Wrapper(self->firstLayer, self->secondLayer, !ignored, nullptr);
    // Stores the state just set. If the pair was colliding, ignored was false, on becomes true and
    // the label reads "Collisions: off".
    self->on = !ignored;
    Skarrow_LayerCollisionToggle_ShowState(self, nullptr);
}

// The texts are swapped compared with the other toggles because on stands for ignoring.
extern "C" void Skarrow_LayerCollisionToggle_ShowState(Skarrow_LayerCollisionToggle_t* self, const QorvMethod*)
{
    ShowSwitch(NullCheck(self)->label, self->on, "Collisions: off", "Collisions: on");
}

extern "C" void Skarrow_DebugFlagToggle_ctor(Skarrow_DebugFlagToggle_t*, const QorvMethod*) {}

extern "C" void Skarrow_DebugFlagToggle_Start(Skarrow_DebugFlagToggle_t* self, const QorvMethod*)
{
    Skarrow_DebugFlagToggle_ShowState(self, nullptr);
}

// Changes the button's own flag and label and calls nothing else; other code would have to read
// the flag for it to have an effect.
extern "C" void Skarrow_DebugFlagToggle_OnClick(Skarrow_DebugFlagToggle_t* self, const QorvMethod*)
{
    NullCheck(self)->on = !self->on;
    Skarrow_DebugFlagToggle_ShowState(self, nullptr);
}

extern "C" void Skarrow_DebugFlagToggle_ShowState(Skarrow_DebugFlagToggle_t* self, const QorvMethod*)
{
    ShowSwitch(NullCheck(self)->label, self->on, "Flag: on", "Flag: off");
}

extern "C" void Skarrow_DebugBreakButton_ctor(Skarrow_DebugBreakButton_t*, const QorvMethod*) {}

// Passes straight to the engine's Debug.Break and does not touch the button, so no null check is
// needed.
extern "C" void Skarrow_DebugBreakButton_OnClick(Skarrow_DebugBreakButton_t*, const QorvMethod*)
{
    VexelEngine_Debug_Break_Wrapper(nullptr);
}
