// IMGUI: the immediate-mode GUI. The stage at the services level makes the module object and
// publishes it as IIMGUI and IIMGUIBehaviours, makes the GUI manager and the 8 display states, and
// fills the player loop's GUI input phase (ProcessGUIEvents) and the frame render's per-display
// GUI hook (RepaintGUIForDisplay); its stop takes all of it back.
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUIStyleText.h"

#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Cil/Bindings/IMGUIScriptingClasses.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/ManagedExceptionLog.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

// These bring in the descriptors whose addresses kNeeds takes further down.
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Input);
SK_DECLARE_MODULE(Player);
SK_DECLARE_MODULE(Cil);
SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Graphics);
SK_DECLARE_MODULE(TextRendering);
SK_DECLARE_MODULE(Managers);

namespace
{
// Set by SetupIMGUIModule and null again after ShutdownIMGUIModule, which also compares against it
// to withdraw only its own registrations.
IMGUIModule* s_Module = nullptr;

// The cast is unchecked: every GUIState passed to the module must really be a GUIDisplayState, as
// those from GetGUIState and GetCurrentGUIState are.
GUIDisplayState& Display(GUIState& state)
{
    return static_cast<GUIDisplayState&>(state);
}

const GUIDisplayState& Display(const GUIState& state)
{
    return static_cast<const GUIDisplayState&>(state);
}

// Null while there is no script manager. Callers check it, and most also check the single method
// they want before invoking it.
IMGUIScriptingClasses* ScriptingClasses()
{
    return GetCilManagerPtr() != nullptr ? GetIMGUIScriptingClasses() : nullptr;
}

// A free function because the player loop slot stores a plain function pointer. It does nothing
// while there is no GUI manager.
void ProcessGUIEventsPhase()
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->ProcessGUIEvents();
}

void RepaintGUIForDisplayHook(int32_t display)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->RepaintGUIForDisplay(display);
}

// OnGUI of a script behaviour between GUIUtility.BeginGUI and GUIUtility.EndGUI.
struct ScriptGUICall
{
    // Borrowed for the length of one DoGUI call; the struct lives on that call's stack.
    CilBehaviour* behaviour;
    ScriptingMethodRef method;
    int32_t instanceID;
    int32_t useLayout;
    int32_t skinMode;
    // raised and handled are the answer to DoGUI, which needs to tell a finished "OnGUI" from one
    // that threw, and whether GUIUtility took the exception.
    bool raised;
    bool handled;
};

// The body that DoGUI passes to RunGUICall. True means "OnGUI" came to its end; false makes
// RunGUICall discard the clips instead of closing them in order.
bool RunScriptOnGUI(void* context, GUIDisplayState& state)
{
    ScriptGUICall& call = *static_cast<ScriptGUICall*>(context);
    IMGUIScriptingClasses* classes = ScriptingClasses();
    QorvObject* target = call.behaviour->GetCachedScriptingObject();
    if (classes != nullptr && classes->guiUtilityBeginGUI.method != nullptr)
    {
        ScriptingInvocation begin(classes->guiUtilityBeginGUI);
        // Skin mode, instance id and layout flag, in the order GUIUtility.BeginGUI takes them.
        begin.AddInt(call.skinMode);
        begin.AddInt(call.instanceID);
        begin.AddInt(call.useLayout);
        begin.Invoke(nullptr);
    }
    ScriptingInvocation onGUI(target, ScriptingMethodHandle{call.method.method, 0});
    // The exception is returned rather than logged, so that GUIUtility can decide first; the
    // instance id ties a logged message to the behaviour.
    onGUI.logException = false;
    onGUI.objectInstanceIDContextForException = call.instanceID;
    QorvException* exception = nullptr;
    onGUI.Invoke(&exception);
    if (exception != nullptr)
    {
        bool handled = false;
        if (classes != nullptr && classes->guiUtilityEndGUIFromException.method != nullptr)
        {
            // This takes the place of GUIUtility.EndGUI, which is not called once "OnGUI" has
            // thrown.
            ScriptingInvocation end(classes->guiUtilityEndGUIFromException);
            end.AddObject(reinterpret_cast<QorvObject*>(exception));
            handled = end.InvokeReturningBool(nullptr);
        }
        if (!handled)
            Scripting::LogException(exception, call.instanceID, nullptr);
        call.raised = true;
        call.handled = handled;
        return false;
    }
    if (classes != nullptr && classes->guiUtilityEndGUI.method != nullptr)
    {
        ScriptingInvocation end(classes->guiUtilityEndGUI);
        end.AddInt(call.useLayout);
        end.Invoke(nullptr);
    }
    (void)state;
    return true;
}
} // namespace

// Wraps a body in the clip and id-list setup of one GUI call and returns whether the event ended
// up used. Without a display state or a current event the body never runs and the result is false.
bool RunGUICall(int32_t display, GUIIDList& idList, GUICallBody body, void* context)
{
    GUIDisplayState* state = GetGUIDisplayState(display);
    if (state == nullptr || state->currentEvent == nullptr)
        return false;
    StartGUIClip(state->clip, *state->currentEvent, state->pixelsPerPoint);
    StartGUICall(*state, &idList);
    const bool completed = body(context, *state);
    // The body may have nested GUI events; the display's state object stays the same.
    if (!completed)
    {
        // A body that stopped halfway may have left clips pushed without their pops, so the whole
        // stack is cleared rather than ended.
        ClearGUIClip(state->clip);
        EndGUICall(*state);
        return state->currentEvent->type == kInputEventUsed;
    }
    // The id list is closed before the clip, the reverse of the order in which they were opened.
    EndGUICall(*state);
    EndGUIClip(state->clip, *state->currentEvent);
    return state->currentEvent->type == kInputEventUsed;
}

// Asks the script side which displays the class's "OnGUI" is meant for. The answer falls back to 1
// when the class or method is missing, when the call throws and when it returns -1; a mask of 4
// comes back as 4.
int32_t IMGUIModule::GetGUIOwnerID(QorvClass* klass)
{
    IMGUIScriptingClasses* classes = ScriptingClasses();
    if (klass == nullptr || classes == nullptr ||
        classes->guiTargetAttributeGetGUITargetAttrValue.method == nullptr)
        return 1;
    ScriptingInvocation invocation(classes->guiTargetAttributeGetGUITargetAttrValue);
    invocation.AddObject(
        reinterpret_cast<QorvObject*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))));
    invocation.AddString("OnGUI");
    // Receiving the exception here keeps a failed call from passing its return value off as a
    // mask.
    QorvException* exception = nullptr;
    const int32_t mask = invocation.InvokeReturningInt(&exception);
    return exception != nullptr || mask == -1 ? 1 : mask;
}

// The second argument is part of the interface and is not used.
void IMGUIModule::AddGUIBehaviour(ListNode& node, int32_t)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->AddGUIBehaviour(node);
}

bool IMGUIModule::DoGUI(CilBehaviour& behaviour, ScriptingMethodRef method, CilBehaviourGUIState& state,
                        int32_t instanceID, int32_t display, int32_t useLayout, int32_t skinMode)
{
    // Without a script object or an "OnGUI" method there is nothing to invoke, and the event
    // counts as unused.
    if (behaviour.GetCachedScriptingObject() == nullptr || method.IsNull())
        return false;
    ScriptGUICall call{&behaviour, method, instanceID, useLayout, skinMode, false, false};
    // The id list belongs to the behaviour, so its control ids are kept apart from those of other
    // behaviours.
    const bool used = RunGUICall(display, state.idList, &RunScriptOnGUI, &call);
    // An exception that GUIUtility did not take counts as an unused event.
    return call.raised && !call.handled ? false : used;
}

QorvClass* IMGUIModule::GetGUIStyleClass()
{
    IMGUIScriptingClasses* classes = ScriptingClasses();
    return classes != nullptr ? classes->guiStyle : nullptr;
}

// Can be null, as RunGUICall allows for, while GetCurrentGUIState returns a reference and leaves
// its caller nothing to check.
GUIState* IMGUIModule::GetGUIState(int32_t displayIndex)
{
    return GetGUIDisplayState(displayIndex);
}

GUIState& IMGUIModule::GetCurrentGUIState()
{
    return GetCurrentGUIDisplayState();
}

int32_t IMGUIModule::FilterEventType(const GUIState& state, const InputEvent& event)
{
    return GetEventType(Display(state), event);
}

int32_t IMGUIModule::FilterEventTypeForControl(const GUIState& state, const InputEvent& event,
                                               int32_t controlID)
{
    return GetEventTypeForControl(Display(state), event, controlID);
}

// The clip methods below dereference this event without a check, so it must be set before they are
// called.
void IMGUIModule::SetCurrentEvent(GUIState& state, InputEvent* event)
{
    SetGUICurrentEvent(Display(state), event);
}

int32_t IMGUIModule::GetControlID(GUIState& state, int32_t hint, int32_t focusType, const Rectf* rect)
{
    // The leading colons matter: without them the name would find this method again, and the call
    // would recurse without end.
    return ::GetControlID(Display(state), hint, focusType, rect);
}

void IMGUIModule::GUIClipPush(GUIState& state, const Rectf& screenRect, const Vector2f& scrollOffset,
                              const Vector2f& renderOffset, bool resetOffset)
{
    GUIDisplayState& s = Display(state);
    // PushGUIClip works on a local copy, so whatever it does with the argument, the caller's
    // offset stays as it was.
    Vector2f scroll = scrollOffset;
    PushGUIClip(s.clip, *s.currentEvent, screenRect, scroll, renderOffset, resetOffset, s.pixelsPerPoint);
}

// Takes back one GUIClipPush; the two have to be paired within a GUI call.
void IMGUIModule::GUIClipPop(GUIState& state)
{
    GUIDisplayState& s = Display(state);
    PopGUIClip(s.clip, *s.currentEvent, s.pixelsPerPoint);
}

void IMGUIModule::GUIClipSetMatrix(GUIState& state, const Matrix4x4f& matrix)
{
    GUIDisplayState& s = Display(state);
    SetGUIMatrix(s.clip, *s.currentEvent, matrix, s.pixelsPerPoint);
}

void IMGUIModule::SetMouseTooltip(GUIState& state, const char16_t* text, int32_t count)
{
    // The count is in UTF-16 units and the text need not be terminated: u"Save as" with 4 stores
    // u"Save". Null text or a count of 0 or less stores an empty tooltip, which also keeps a
    // negative count from turning into a huge size.
    Display(state).mouseTooltip.assign(text != nullptr ? text : u"",
                                       text != nullptr && count > 0 ? size_t(count) : 0);
}

// Returns the time of the last input on the current display, so that the cursor's flashing can be
// counted from it; 0 without a manager.
float IMGUIModule::GetCursorFlashOffset()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetLastInputTime(GetCurrentGUIDisplay()) : 0.0f;
}

// The module exists before the hooks and the manager, because both the service slots and the
// manager are given pointers to it.
bool SetupIMGUIModule()
{
    s_Module = SK_NEW(IMGUIModule, kMemEditorGui)();
    SetIIMGUI(s_Module);
    GetEngineServices().imguiBehaviours = s_Module;
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.guiHook = &RepaintGUIForDisplayHook;
    callbacks.slots[kPlayerLoopIMGUIInput] = &ProcessGUIEventsPhase;
    CreateGUIManager();
    // Used without a null check because the manager was created on the line before. It receives a
    // pointer into the module, which is why shutdown takes it back first.
    GetGUIManagerPtr()->SetWindows(&s_Module->GetWindows());
    CreateGUIStates();
    return true;
}

// Undoes the setup with the module itself deleted last. Its null checks let it run after only part
// of the setup took place.
void ShutdownIMGUIModule()
{
    // The window set is a member of the module, so the manager must forget it before the module
    // goes.
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetWindows(nullptr);
    DestroyGUIStates();
    ReleaseGUIClipTexture();
    ReleaseGUITextMaterial();
    ReleaseGUIClipMaterial();
    SetDefaultGUIFont(nullptr);
    ResetDefaultGUISkin();
    DestroyGUIManager();
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    // Each registration is cleared only if it is still this module's own, so one that was replaced
    // in the meantime stays.
    if (callbacks.guiHook == &RepaintGUIForDisplayHook)
        callbacks.guiHook = nullptr;
    if (callbacks.slots[kPlayerLoopIMGUIInput] == &ProcessGUIEventsPhase)
        callbacks.slots[kPlayerLoopIMGUIInput] = nullptr;
    if (GetEngineServices().imguiBehaviours == s_Module)
        GetEngineServices().imguiBehaviours = nullptr;
    if (GetIIMGUI() == s_Module)
        SetIIMGUI(nullptr);
    if (s_Module != nullptr)
    {
        // Uses the same memory label as the allocation in SetupIMGUIModule, so the two must change
        // together.
        SK_DELETE(s_Module, kMemEditorGui);
        s_Module = nullptr;
    }
}

namespace
{
// The modules this one depends on; the setup and shutdown code relies on their services.
const ModuleDescriptor* const kNeeds[] = {&kObjectsModule,  &kInputModule,        &kPlayerModule,
                                          &kCilModule,      &kGfxDeviceModule,    &kGraphicsModule,
                                          &kManagersModule, &kTextRenderingModule};
// A single stage pairs setup with its shutdown at the services level.
const ModuleStage kStages[] = {{kEngineLevelServices, &SetupIMGUIModule, &ShutdownIMGUIModule}};
// Names the two services that SetupIMGUIModule publishes, so a service added there needs its slot
// here.
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(imgui, kEngineLevelServices),
                                 SK_SERVICE_SLOT(imguiBehaviours, kEngineLevelServices)};
} // namespace

SK_DEFINE_MODULE(IMGUI, kNeeds, nullptr, kStages, kProvides);

// This and the measuring methods below take no state and work with that of the current display, so
// the result depends on which one is current.
Vector2f IMGUIModule::GetCursorPixelPosition(GUIStyle& style, const Rectf& position,
                                             const GUIContentRecord& content, int32_t index)
{
    return GetGUIStyleCursorPixelPosition(style, GetCurrentGUIState(), position, content, index);
}

int32_t IMGUIModule::GetCursorStringIndex(GUIStyle& style, const Rectf& position,
                                          const GUIContentRecord& content, const Vector2f& pixelPosition)
{
    return GetGUIStyleCursorStringIndex(style, GetCurrentGUIState(), position, content, pixelPosition);
}

// Needs only the style and the text, so unlike its neighbours it does not depend on the current
// display. The count gives the length of the text.
int32_t IMGUIModule::GetNumCharactersThatFitWithinWidth(GUIStyle& style, const char16_t* text, int32_t count,
                                                        float width)
{
    return GetGUIStyleCharactersThatFit(style, text, count, width);
}

Vector2f IMGUIModule::CalcSize(GUIStyle& style, const GUIContentRecord& content)
{
    // The same calculation as CalcSizeWithConstraints, with (0, 0) passed as the constraints.
    return CalcGUIStyleContentSize(style, GetCurrentGUIState(), content, Vector2f(0.0f, 0.0f));
}

Vector2f IMGUIModule::CalcSizeWithConstraints(GUIStyle& style, const GUIContentRecord& content,
                                              const Vector2f& constraints)
{
    return CalcGUIStyleContentSize(style, GetCurrentGUIState(), content, constraints);
}

float IMGUIModule::CalcHeight(GUIStyle& style, const GUIContentRecord& content, float width)
{
    return CalcGUIStyleContentHeight(style, GetCurrentGUIState(), content, width);
}

// Both widths come back through the reference parameters.
void IMGUIModule::CalcMinMaxWidth(GUIStyle& style, const GUIContentRecord& content, float& minWidth,
                                  float& maxWidth)
{
    CalcGUIStyleContentMinMaxWidth(style, GetCurrentGUIState(), content, minWidth, maxWidth);
}

float IMGUIModule::GetLineHeight(GUIStyle& style)
{
    return GetGUIStyleLineHeight(style);
}

void IMGUIModule::SetDefaultFont(Object* font)
{
    SetDefaultGUIFont(font);
}

namespace
{
// The control functions take a plain function pointer for drawing, and this one leads them back to
// the published IIMGUI. A replaced service therefore draws the controls as well, and nothing is
// drawn when none is published.
void DrawStyleThroughModule(GUIDisplayState& state, GUIStyle& style, const Rectf& rect,
                            const GUIContentRecord& content, const GUIStyleDrawFlags& flags)
{
    if (IIMGUI* gui = GetIIMGUI())
        gui->DrawStyle(state, style, rect, content, flags);
}
} // namespace

// Labels, buttons and toggles share one path: the control code handles the event and calls back
// through DrawStyleThroughModule, which ends in DrawStyle.
void IMGUIModule::DoLabel(GUIState& state, const Rectf& position, const GUIContentRecord& content,
                          GUIStyle& style)
{
    DoGUILabel(Display(state), position, content, style, &DrawStyleThroughModule);
}

bool IMGUIModule::DoButton(GUIState& state, const Rectf& position, const GUIContentRecord& content,
                           GUIStyle& style, int32_t controlID)
{
    return DoGUIButton(Display(state), position, content, style, controlID, &DrawStyleThroughModule);
}

bool IMGUIModule::DoToggle(GUIState& state, const Rectf& position, bool value,
                           const GUIContentRecord& content, GUIStyle& style, int32_t controlID)
{
    // Returns the toggle's value after the event, so the caller has to store it for the next one.
    return DoGUIToggle(Display(state), position, value, content, style, controlID, &DrawStyleThroughModule);
}

// For controls drawn by id: the draw flags are worked out from the control's state instead of
// being passed in, as DrawStyle expects.
void IMGUIModule::DrawStyleForControl(GUIState& state, GUIStyle& style, const Rectf& position,
                                      const GUIContentRecord& content, int32_t controlID, bool on)
{
    DrawGUIStyleWithControlId(Display(state), style, position, content, controlID, on,
                              &DrawStyleThroughModule);
}

// The end of the drawing path, for controls and window frames alike. It supplies the functions
// that draw textures and text, so the style code does not choose them itself.
void IMGUIModule::DrawStyle(GUIState& state, GUIStyle& style, const Rectf& position,
                            const GUIContentRecord& content, const GUIStyleDrawFlags& flags)
{
    DrawGUIStyle(Display(state), style, position, content, flags, &DrawGUITextureDrawing, &DrawGUITextDrawing);
}

void IMGUIModule::DrawCursor(GUIState& state, GUIStyle& style, const Rectf& position,
                             const GUIContentRecord& content, int32_t index, const ColorRGBAf& cursorColor)
{
    // Only the texture function is passed, since a cursor has no text of its own to draw.
    DrawGUIStyleCursor(Display(state), style, position, content, index, cursorColor, &DrawGUITextureDrawing);
}

// Draws like DrawStyle but also takes the selected range, and needs both drawing functions for it.
void IMGUIModule::DrawWithTextSelection(GUIState& state, GUIStyle& style, const Rectf& position,
                                        const GUIContentRecord& content, const GUIStyleDrawFlags& flags,
                                        const GUITextSelection& selection)
{
    DrawGUIStyleWithSelection(Display(state), style, position, content, flags, selection,
                              &DrawGUITextureDrawing, &DrawGUITextDrawing);
}

// Null before setup and after shutdown, so callers need to check it.
IMGUIModule* GetIMGUIModulePtr()
{
    return s_Module;
}

Rectf IMGUIModule::DoWindow(GUIState& state, int32_t id, const Rectf& clientRect, QorvObject* windowFunction,
                            const GUIContentRecord& title, GUIStyle& style, QorvObject* styleObject,
                            QorvObject* skin, bool forceRectOnLayout)
{
    // The declaration lives only for this call. GUIWindows copies the title and takes its own
    // handles on the script objects, so the caller's pointers need not last longer.
    GUIWindowDeclaration declaration;
    declaration.id = id;
    declaration.clientRect = clientRect;
    declaration.function = windowFunction;
    declaration.title = title;
    // The native style and its script object travel together: the pointer is kept past this call
    // only if styleObject is not null.
    declaration.style = &style;
    declaration.styleObject = styleObject;
    declaration.skin = skin;
    declaration.forceRect = forceRectOnLayout;
    return m_Windows.DoWindow(Display(state), declaration);
}

// Valid only while a window's function runs; elsewhere GUIWindows logs an error and changes
// nothing.
void IMGUIModule::DragWindow(GUIState& state, const Rectf& position)
{
    m_Windows.DragWindow(Display(state), position);
}

// A display that has declared no windows gives false and a zero rectangle, the same as an unknown
// id.
bool IMGUIModule::GetWindowRect(GUIState& state, int32_t id, Rectf& rect)
{
    return m_Windows.GetWindowRect(Display(state), id, rect);
}

// Does nothing on a display that has not declared a window yet, so a move cannot be prepared
// before the first declaration.
void IMGUIModule::MoveWindow(GUIState& state, int32_t id, const Rectf& rect)
{
    m_Windows.MoveWindow(Display(state), id, rect);
}

// Resolved by the default skin code, whose state ShutdownIMGUIModule resets.
Object* IMGUIModule::GetBuiltinSkin(int32_t number)
{
    return GetDefaultGUISkin(number);
}
