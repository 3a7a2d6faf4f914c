// Skarrow.ViewportFitter, SlidePanel with its two routines, and LevelBar (MenuPanels.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIWidgetSteps.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalog.h"
#include "Skarrow/ItemCatalogEntry.h"
#include "Skarrow/LevelBar.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/RealTimeClock.h"
#include "Skarrow/SlidePanel.h"
#include "Skarrow/SlidePanelDelay.h"
#include "Skarrow/SlidePanelPrepare.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIBasicSprite.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/ViewportFitter.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/Single.h"
#include "Skarrow/MenuPanels.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

// --- ViewportFitter --------------------------------------------------------------------------------

extern "C" void Skarrow_ViewportFitter_Awake(Skarrow_ViewportFitter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ViewportFitter_Awake);
    NullCheck(self)->targetCamera = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self, QORV_CLASS("VexelEngine.Camera"));
}

extern "C" void Skarrow_ViewportFitter_Start(Skarrow_ViewportFitter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ViewportFitter_Start);
    // Awake has already looked for the camera, so a missing one here means the object has none.
    // Returning keeps Fit from running into its NullCheck.
    if (!Alive(NullCheck(self)->targetCamera))
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("ViewportFitter: the object has no camera")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    Skarrow_ViewportFitter_Fit(self, false, nullptr);
}

extern "C" void Skarrow_ViewportFitter_Fit(Skarrow_ViewportFitter_t* self, bool narrow, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ViewportFitter_Fit);
    // Fit may be called before Awake has run or after the camera was replaced, so it searches once
    // more before insisting on one.
    if (!Alive(NullCheck(self)->targetCamera))
        self->targetCamera = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self, QORV_CLASS("VexelEngine.Camera"));
    VexelEngine_Camera_t* camera = NullCheck(self->targetCamera);
    // The current rectangle is read first so that y and height survive: only x and width are
    // replaced below.
    Rectf rect = VexelEngine_Camera_get_rect(camera, nullptr);
    float x = 0.0f;
    float width = 0.0f;
    if (Skarrow_UIScreen_IsTallScreen(nullptr))
    {
        // Both pairs are centred. Twice 0.05 plus 0.9 makes 1, and so does twice 0.085 plus 0.83.
        x = narrow ? 0.085f : 0.05f;
        width = narrow ? 0.83f : 0.9f;
    }
    else
    {
        const int32_t screenHeight = VexelEngine_Screen_get_height_Wrapper(nullptr);
        const int32_t screenWidth = VexelEngine_Screen_get_width_Wrapper(nullptr);
        // A screen without height (none yet) is treated as square rather than divided by zero.
        const int32_t referenceWidth = screenHeight > 0 ? (480 * screenWidth) / screenHeight : 480;
        // The view is 300 units wide, or 265 when narrow, as a share of the reference width. At
        // 360 that is about 0.833 and 0.736. A reference width of 0 falls back to 480, which
        // avoids a division by zero.
        width = float(narrow ? 265 : 300) / float(referenceWidth > 0 ? referenceWidth : 480);
        // Centres the view: a width of 0.833 leaves about 0.083 on either side.
        x = 0.5f - width / 2.0f;
    }
    rect.x = x;
    rect.width = width;
    VexelEngine_Camera_set_rect(camera, rect, nullptr);
}

// --- SlidePanel ------------------------------------------------------------------------------------

namespace
{
// The panel's countdowns and its delay routine all read this one clock, which keeps them in step
// with each other.
float RealDelta()
{
    return Skarrow_RealTimeClock_get_DeltaTime(nullptr);
}

void SetPanelActive(Skarrow_SlidePanel_t* self, bool active)
{
    VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(self), active, nullptr);
}

// Begins a spring on the panel's own object towards a local position. Ignoring the time scale lets
// the panel slide even while the game's time is stopped.
void SpringTo(Skarrow_SlidePanel_t* self, const Vector3f& target)
{
    Skarrow_SpringPosition_t* spring =
        Skarrow_SpringPosition_Begin(SkarrowUI::GameObjectOf(self), target, 10.0f, nullptr);
    if (Alive(spring))
        spring->ignoreTimeScale = true;
}
} // namespace

// The two positions differ in y only, 65 when hidden and -5 when shown, so the panel moves 70
// units each way. The two times are starting values that Open sets again.
extern "C" void Skarrow_SlidePanel_ctor(Skarrow_SlidePanel_t* self, const QorvMethod*)
{
    NullCheck(self)->hiddenPosition = Vector3f(0.0f, 65.0f, 0.0f);
    self->shownPosition = Vector3f(0.0f, -5.0f, 0.0f);
    self->displayTime = 3.0f;
    self->hideTime = 1.0f;
}

// Jumps to the hidden position without a spring, so the next Open slides in from there.
extern "C" void Skarrow_SlidePanel_Hide(Skarrow_SlidePanel_t* self, const QorvMethod*)
{
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(NullCheck(self)), self->hiddenPosition, nullptr);
    SetPanelActive(self, false);
}

extern "C" void Skarrow_SlidePanel_Show(Skarrow_SlidePanel_t* self, const QorvMethod*)
{
    // Activation comes first because Open starts a spring and a coroutine on this object. The
    // panel may be gone afterwards, hence the check before the call.
    SetPanelActive(NullCheck(self), true);
    if (Alive(self))
        qorv::codegen::CallVirtual<void>(self, Skarrow_SlidePanel_Open_Slot, static_cast<System_Action_t*>(nullptr));
}

// Starts the whole cycle. Counted from the call, the callback runs after about 0.5 seconds, the
// slide out begins after about 3, and OnClosed follows about 1 second later. The callback may be
// null.
extern "C" void Skarrow_SlidePanel_Open(Skarrow_SlidePanel_t* self, System_Action_t* callback, const QorvMethod*)
{
    NullCheck(self)->onShown = callback;
    SpringTo(self, self->shownPosition);
    // Update counts both times down, so they must be refilled here or a second opening would close
    // at once.
    self->displayTime = 3.0f;
    self->hideTime = 1.0f;
    // A coroutine started by name takes a single object argument, so the float is boxed. The name
    // must match the method ShownAfterDelay.
    auto* seconds = qorv::codegen::Box(qorv_defaults.singleClass, 0.5f);
    VexelEngine_CilBehaviour_StartCoroutine_String_Object_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                                  qorv::codegen::NewString("ShownAfterDelay"), seconds,
                                                                  nullptr);
    // Update begins to count down once this is set.
    if (Alive(self))
        self->showing = true;
}

// Only begins the movement. The object stays active until Update has used up hideTime and calls
// OnClosed.
extern "C" void Skarrow_SlidePanel_SlideOut(Skarrow_SlidePanel_t* self, const QorvMethod*)
{
    SpringTo(NullCheck(self), self->hiddenPosition);
    self->hiding = true;
}

extern "C" void Skarrow_SlidePanel_OnClosed(Skarrow_SlidePanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SlidePanel_OnClosed);
    SetPanelActive(NullCheck(self), false);
    // A closed panel lets the controller show its next popup request.
    if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr))
        Skarrow_ScreenController_ContinueRequests(controller, nullptr);
}

extern "C" void Skarrow_SlidePanel_Update(Skarrow_SlidePanel_t* self, const QorvMethod*)
{
    // An idle panel returns before reading the clock.
    if (!NullCheck(self)->showing && !self->hiding)
        return;
    const float dt = RealDelta();
    if (self->showing)
    {
        self->displayTime -= dt;
        if (self->displayTime <= 0.0f)
        {
            // Called through its slot so that a derived panel can replace it. An override may
            // destroy the panel, so its fields are not touched again until that has been checked.
            qorv::codegen::CallVirtual<void>(self, Skarrow_SlidePanel_SlideOut_Slot);
            if (!Alive(self))
                return;
            self->showing = false;
        }
    }
    // This is not an else branch. The base SlideOut has just set hiding, so the same frame already
    // counts: with a step of 0.02, hideTime goes from 1.0 to 0.98 in that update.
    if (self->hiding)
    {
        self->hideTime -= dt;
        if (self->hideTime <= 0.0f)
        {
            // Cleared before OnClosed, which lets the controller go on with its requests and may
            // open this very panel again. Clearing it afterwards could wipe out the new state.
            self->hiding = false;
            qorv::codegen::CallVirtual<void>(self, Skarrow_SlidePanel_OnClosed_Slot);
        }
    }
}

// Only builds the routine. The waiting happens in MoveNext, and no time passes until that is
// called.
extern "C" QorvObject* Skarrow_SlidePanel_ShownAfterDelay(Skarrow_SlidePanel_t* self, float seconds,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SlidePanel_ShownAfterDelay);
    auto* routine = qorv::codegen::New<Skarrow_SlidePanelDelay_t>(QORV_CLASS("Skarrow.SlidePanelDelay"));
    routine->owner = NullCheck(self);
    routine->seconds = seconds;
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" QorvObject* Skarrow_SlidePanelDelay_get_Current(Skarrow_SlidePanelDelay_t*, const QorvMethod*)
{
    return nullptr;
}

// True means call again, false means finished. With 0.5 seconds to wait and steps of 0.2, elapsed
// reads 0.2, 0.4 and 0.6, so the third call runs the callback. A wait of 0 runs it on the first
// call.
extern "C" bool Skarrow_SlidePanelDelay_MoveNext(Skarrow_SlidePanelDelay_t* self, const QorvMethod*)
{
    // If the panel was destroyed while waiting, the routine ends without running the callback.
    if (NullCheck(self)->done || !Alive(self->owner))
        return false;
    if (self->elapsed < self->seconds)
    {
        self->elapsed += RealDelta();
        if (self->elapsed < self->seconds)
            return true;
    }
    // Set before the callback runs, so a MoveNext made from inside it, or after it has thrown,
    // cannot run it a second time.
    self->done = true;
    // The callback is read now, not when the routine was built, so one stored by a later Open is
    // the one that runs.
    if (System_Action_t* shown = self->owner->onShown)
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(shown));
    return false;
}

// The routine cannot be restarted; a new one has to be requested.
extern "C" void Skarrow_SlidePanelDelay_Reset(Skarrow_SlidePanelDelay_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_SlidePanelDelay_Dispose(Skarrow_SlidePanelDelay_t* self, const QorvMethod*)
{
    // Reuses the finished flag, so a MoveNext after disposal returns false and the callback never
    // runs.
    NullCheck(self)->done = true;
}

extern "C" QorvObject* Skarrow_SlidePanel_PreparePopupRoutine(VexelEngine_GameObject_t* popup, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SlidePanel_PreparePopupRoutine);
    auto* routine = qorv::codegen::New<Skarrow_SlidePanelPrepare_t>(QORV_CLASS("Skarrow.SlidePanelPrepare"));
    routine->popup = popup;
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" QorvObject* Skarrow_SlidePanelPrepare_get_Current(Skarrow_SlidePanelPrepare_t*, const QorvMethod*)
{
    return nullptr;
}

// Activate, two frames, deactivate.
extern "C" bool Skarrow_SlidePanelPrepare_MoveNext(Skarrow_SlidePanelPrepare_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SlidePanelPrepare_MoveNext);
    // States 0, 1 and 2 are the three working steps, and 3 means finished or disposed. A destroyed
    // popup ends the routine at any step.
    if (NullCheck(self)->state > 2 || !Alive(self->popup))
        return false;
    if (self->state == 0)
        VexelEngine_GameObject_SetActive_Wrapper(self->popup, true, nullptr);
    // The old value is compared and the new one stored. Calls with state 0 and 1 return true, and
    // the call with 2 goes on to the end while leaving 3 behind.
    if (self->state++ < 2)
        return true;
    if (!Alive(self->popup))
        return false;
    // A panel opened meanwhile (a request shown before the preparation ended) stays up: turned off
    // it would never count down to its close, and the controller would wait for it for ever.
    auto* panel = reinterpret_cast<Skarrow_SlidePanel_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        self->popup, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.SlidePanel")), nullptr));
    if (Alive(panel) && (panel->showing || panel->hiding))
        return false;
    VexelEngine_GameObject_SetActive_Wrapper(self->popup, false, nullptr);
    return false;
}

extern "C" void Skarrow_SlidePanelPrepare_Reset(Skarrow_SlidePanelPrepare_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_SlidePanelPrepare_Dispose(Skarrow_SlidePanelPrepare_t* self, const QorvMethod*)
{
    NullCheck(self)->state = 3;
}

// --- PLIXTools.AddWidget<UISprite> ----------------------------------------------------------------

extern "C" Skarrow_UISprite_t* Skarrow_PLIXTools_AddWidget__Skarrow_UISprite(VexelEngine_GameObject_t* go,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddWidget__Skarrow_UISprite);
    return SkarrowWidgetSteps::AddWidget<Skarrow_UISprite_t>(go, QORV_CLASS("Skarrow.UISprite"));
}

// --- LevelBar --------------------------------------------------------------------------------------

namespace
{
// A sprite of the atlas under the bar, bottom-left pivoted, placed and sized; pixel-perfect when
// asked (which may resize it to the sprite's own size).
Skarrow_UISprite_t* AddBarSprite(Skarrow_LevelBar_t* bar, const char* sprite, const std::string& name, const Vector3f& at,
                  int32_t width, int32_t height, int32_t depth, bool pixelPerfect)
{
    Skarrow_UISprite_t* made = Skarrow_PLIXTools_AddWidget__Skarrow_UISprite(SkarrowUI::GameObjectOf(bar), nullptr);
    // Adding a widget can leave either object dead, so both are tested before the bar's atlas is
    // read.
    if (!Alive(made) || !Alive(bar))
        return nullptr;
    auto* widget = reinterpret_cast<Skarrow_UIWidget_t*>(made);
    Skarrow_UISprite_set_atlas(made, bar->atlas, nullptr);
    Skarrow_UISprite_set_spriteName(made, qorv::codegen::NewString(sprite), nullptr);
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(made)),
                                        qorv::codegen::NewString(name.c_str()), nullptr);
    Skarrow_UIWidget_set_width(widget, width, nullptr);
    Skarrow_UIWidget_set_height(widget, height, nullptr);
    Skarrow_UIWidget_set_pivot(widget, 6, nullptr);
    // Set after the pivot, so the given point is where the bottom-left corner of the sprite ends
    // up.
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(made), at, nullptr);
    Skarrow_UIWidget_set_depth(widget, depth, nullptr);
    // Comes last because it may override the size set above. It is a virtual call, which is why
    // the sprite is tested once more before it is returned.
    if (pixelPerfect)
        qorv::codegen::CallVirtual<void>(widget, Skarrow_UIWidget_MakePixelPerfect_Slot);
    return Alive(made) ? made : nullptr;
}
} // namespace

extern "C" void Skarrow_LevelBar_Build(Skarrow_LevelBar_t* self, int32_t id, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelBar_Build);
    // Remembered so that Rebuild can draw the same item without being told its id.
    NullCheck(self)->itemId = id;
    const int32_t count = NullCheck(Skarrow_ItemCatalog_Get(id, nullptr))->LevelCount;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Without a profile the bar is drawn empty, at level 0.
    const int32_t level = profile != nullptr ? Skarrow_PlayerProfile_GetUpgradeLevel(profile, id, nullptr) : 0;
    // Each level takes 20 units, less 10 at the end: 6 levels give a background 110 wide. The
    // depths 11, 12 and 13 stack the background, the slots and the fills in that order.
    Skarrow_UISprite_t* background =
        AddBarSprite(self, "LevelBack", "Background", Vector3f(0.0f, 0.0f, 0.0f), count * 20 - 10, 16, 11, false);
    if (Alive(background))
        Skarrow_UIBasicSprite_set_type(reinterpret_cast<Skarrow_UIBasicSprite_t*>(background),
                                       Skarrow_UIBasicSprite_Type_Sliced, nullptr);
    // There is one slot fewer than levels, as level 0 has none. For a count of 6 the five slots
    // start at x 5, 25, 45, 65 and 85.
    for (int32_t i = 0; i < count - 1 && Alive(self); ++i)
        AddBarSprite(self, "LevelSlot", "Separator" + std::to_string(i + 1), Vector3f(float(i * 20 + 5), 3.0f, 0.0f), 16, 10,
                     12, true);
    // One fill for each level reached, drawn over the slots. Each starts one unit further left
    // than its slot and is asked for 2 units wider.
    for (int32_t i = 0; i < level && Alive(self); ++i)
        AddBarSprite(self, "LevelFill", "Fill" + std::to_string(i + 1), Vector3f(float(i * 20 + 4), 3.0f, 0.0f), 18, 9, 13,
                     true);
}

extern "C" bool Skarrow_LevelBar_Rebuild(Skarrow_LevelBar_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LevelBar_Rebuild);
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(NullCheck(self));
    // Destroyed children go at the end of the frame: they are taken off the bar first, so that the
    // new bar is all the bar has.
    while (VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr) > 0)
    {
        // The index is always 0 because detaching the child moves the next one up.
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(transform, 0, nullptr);
        // This is what lowers the child count. Destruction waits for the end of the frame, so
        // without detaching the loop would not end.
        VexelEngine_Transform_set_parent(child, nullptr, nullptr);
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(
                                                          SkarrowUI::GameObjectOf(child)),
                                                      nullptr);
    }
    Skarrow_LevelBar_Build(self, self->itemId, nullptr);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    const int32_t level = profile != nullptr ? Skarrow_PlayerProfile_GetUpgradeLevel(profile, self->itemId, nullptr) : 0;
    // True once the item is at its top level, the one that fills all slots. With a LevelCount of
    // 6, level 5 gives true and level 4 gives false.
    return level >= Skarrow_ItemCatalog_Get(self->itemId, nullptr)->LevelCount - 1;
}
