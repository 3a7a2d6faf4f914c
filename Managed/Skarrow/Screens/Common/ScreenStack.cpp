// Skarrow.ScreenController's screens, stack and popups, ChangeScreenButton and ButtonMessageCenter
// (ScreenController.decl). Every call into a screen (Setup, Show, Hide, the popup hooks) and every
// event may destroy the controller or a screen: the bodies check the controller again after each
// and read the lists afresh, never through an element read before the call.
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/BackKeyHandler.h"
#include "Skarrow/ButtonMessageCenter.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/ChangeScreenButton.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/SessionState.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MessageCenter.h"
#include "Skarrow/MessageLabel.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/RunResultsScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScreenHistory.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIManager.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/KeyCode.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/ScreenStack.usages.h"

using qorv::codegen::NullCheck;

// The controller's debug log: compiled in only with ENABLE_SCREENCONTROLLER_LOGS.
#if defined(ENABLE_SCREENCONTROLLER_LOGS)
#define SCREEN_LOG(text, context) SkarrowScreenBodies::Error(text, context)
#else
// The arguments are dropped without being evaluated, so the text joined at a call costs nothing in
// this build. For that reason an argument must not do work the code depends on.
#define SCREEN_LOG(text, context) ((void)0)
#endif

namespace SkarrowScreenBodies
{
using Controller = Skarrow_ScreenController_t;
using Screen = Skarrow_UIScreen_t;
using Names = System_Collections_Generic_List_1_String_t;
using NamesOps = qorv::corlib::ListOps<Names, QorvString*>;
using ScreenMap = System_Collections_Generic_Dictionary_2_String_Skarrow_UIScreen_t;
using ScreenMapOps = qorv::corlib::DictionaryOps<ScreenMap, QorvString*, Screen*>;
namespace Texts = SkarrowScreenTexts;

// Makes a string object from a constant. Two calls with the same text need not give the same
// object, which is why names are compared by content, through Is and Same, and not by pointer.
QorvString* Text(const char* ascii)
{
    return qorv::codegen::NewString(ascii);
}

// Is, Same and Empty all read text through this view. They pass null as well, because Top gives
// null for an empty stack, and count on it being seen as empty text.
std::u16string_view View(QorvString* text)
{
    return qorv::codegen::StringView(text);
}

// Compares with a constant without making a string object, which matters as ShowScreenFrom and
// ConfigureBackKey run through many names. The constant must be ASCII, since each of its bytes is
// widened to one UTF-16 unit.
bool Is(QorvString* text, const char* ascii)
{
    const std::u16string_view view = View(text);
    const size_t length = std::strlen(ascii);
    // The lengths are compared first, so a name that merely begins with the constant does not
    // match, and the loop below stays inside both texts.
    if (view.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (view[i] != char16_t(ascii[i]))
            return false;
    return true;
}

bool Same(QorvString* a, QorvString* b)
{
    return View(a) == View(b);
}

bool Empty(QorvString* text)
{
    return View(text).empty();
}

// Logs through the game log; the context is the engine object the message is about, or null.
void Error(const std::string& text, void* context)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(Text(text.c_str())),
                          reinterpret_cast<VexelEngine_Object_t*>(context), nullptr);
}

// Plain text for logs and resource paths: a unit outside ASCII becomes a question mark, so "Café"
// gives "Caf?". LoadScreen builds its path with this, so a screen's name has to be ASCII for its
// prefab to be found.
std::string Utf8(QorvString* text)
{
    std::string out;
    for (char16_t c : View(text))
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// List<string> steps the core list helpers do not have.
int32_t IndexOf(Names* list, QorvString* name, bool fromEnd = false)
{
    // The step k counts up in both directions while i is the place looked at: for four names read
    // from the end, i runs 3, 2, 1, 0. The result is a place counted from the front, or -1 when
    // the name is missing.
    const int32_t count = NamesOps::Count(list);
    for (int32_t k = 0; k < count; ++k)
    {
        const int32_t i = fromEnd ? count - 1 - k : k;
        if (Same(NamesOps::Get(list, i), name))
            return i;
    }
    return -1;
}

// Inserts a name, with the index from 0 up to the list's count. Add first makes room at the end,
// growing the array if needed, then the later names move one place up. Inserting X at 1 into [A,
// B] gives [A, B, X], then [A, B, B], then [A, X, B].
void Insert(Names* list, int32_t index, QorvString* name)
{
    NamesOps::Add(list, name);
    // The loop runs from the end down, so that each name is copied before its place is
    // overwritten.
    for (int32_t i = list->_size - 1; i > index; --i)
        qorv::codegen::ArrayElement<QorvString*>(list->_items, i) =
            qorv::codegen::ArrayElement<QorvString*>(list->_items, i - 1);
    qorv::codegen::ArrayElement<QorvString*>(list->_items, index) = name;
}

// Closes the gap by moving the later names down: removing place 0 of [A, B, C] gives [B, C, C],
// then [B, C]. The index is not checked here, so callers make sure the name exists first.
void RemoveAt(Names* list, int32_t index)
{
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<QorvString*>(list->_items, i) =
            qorv::codegen::ArrayElement<QorvString*>(list->_items, i + 1);
    // The freed last place is nulled so that the array no longer keeps the string alive.
    qorv::codegen::ArrayElement<QorvString*>(list->_items, --list->_size) = nullptr;
    // The version is what an enumerator over the list compares to notice a change made under it.
    ++list->_version;
}

void Clear(Names* list)
{
    // Taking names from the end means that no remaining name has to be moved.
    while (NamesOps::Count(list) > 0)
        RemoveAt(list, NamesOps::Count(list) - 1);
}

// Finds a loaded screen by name. A null name, an unknown name and a screen destroyed since it was
// loaded all give null, so callers treat the three alike and load the screen when they need it.
Screen* Registered(Controller* self, QorvString* name)
{
    Screen* screen = nullptr;
    if (name == nullptr || !ScreenMapOps::TryGetValue(self->screens, name, &screen))
        return nullptr;
    return SkarrowUI::Alive(screen) ? screen : nullptr;
}

// The controller's log of the screens and popups it shows and hides, a line per call:
// "ScreenFlow: frame <n> show|hide <name the controller registered the screen under>".
void LogScreenCall(Screen* screen, const char* call)
{
    const std::string line = "ScreenFlow: frame " + std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr)) +
                             " " + call + " " + (screen->ScreenName != nullptr ? Utf8(screen->ScreenName) : "?");
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(Text(line.c_str())), nullptr);
}

// Shows a screen through its virtual slot, so a derived screen's own Show runs. Null and destroyed
// screens are skipped, which lets callers pass the result of Registered unchecked. The call may
// run code that destroys the controller, so callers check it again afterwards.
void Show(Screen* screen)
{
    if (!SkarrowUI::Alive(screen))
        return;
    // Logged before the call, while the screen and its name are certain to be there.
    LogScreenCall(screen, "show");
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Show_Slot);
}

// The counterpart of Show, with the same handling of null and destroyed screens.
void Hide(Screen* screen)
{
    if (!SkarrowUI::Alive(screen))
        return;
    LogScreenCall(screen, "hide");
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Hide_Slot);
}

// The screen as the game's results screen (of resultsClass), when it is one.
Skarrow_RunResultsScreen_t* ResultsScreen(Screen* screen, QorvClass* resultsClass)
{
    return SkarrowUI::Alive(screen) ? qorv::codegen::IsInst<Skarrow_RunResultsScreen_t>(screen, resultsClass) : nullptr;
}

bool Visible(Screen* screen)
{
    return SkarrowUI::Alive(screen) && screen->isVisible;
}

// The name on top of the stack, or null for an empty one. PopLast and LastOrEmpty give an empty
// string in that case instead; Is and Empty are used on this result so that both read alike.
QorvString* Top(Controller* self)
{
    const int32_t count = NamesOps::Count(self->screenStack);
    return count == 0 ? nullptr : NamesOps::Get(self->screenStack, count - 1);
}

bool Listed(Names* list, QorvString* name)
{
    // A missing list counts as not holding the name.
    return list != nullptr && IndexOf(list, name) >= 0;
}

// Whether the device has a back key; only then do screens carry back-key handlers.
bool HasBackKey()
{
    return Skarrow_DeviceUtility_HasBackKey(nullptr);
}

// The object's back-key handler, or null; a destroyed component also comes back as null, so
// callers need one test.
Skarrow_BackKeyHandler_t* BackKeyOf(VexelEngine_GameObject_t* object, QorvClass* handlerClass)
{
    auto* handler = reinterpret_cast<Skarrow_BackKeyHandler_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        object, SkarrowUI::TypeOf(handlerClass), nullptr));
    return SkarrowUI::Alive(handler) ? handler : nullptr;
}
} // namespace SkarrowScreenBodies

using namespace SkarrowScreenBodies;

// --- life cycle ----------------------------------------------------------------------------------

extern "C" void Skarrow_ScreenController_ctor(Controller* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ctor);
    NullCheck(self);
    QorvClass* names = QORV_CLASS("System.Collections.Generic.List<System.String>");
    // Screens and popups share this map, keyed by name, so a screen and a popup cannot both be
    // loaded under one name. It keeps hidden ones too: they are shown again without loading their
    // prefab.
    self->screens = ScreenMapOps::New(QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.UIScreen>"),
                                      0, nullptr);
    // The stack's last name is the screen in front. The popup list runs the other way: its place 0
    // is the popup in front and the rest wait behind it.
    self->screenStack = NamesOps::New(names);
    self->popups = NamesOps::New(names);
    self->savedPopups = NamesOps::New(names);
    self->screensWithoutTopBar = NamesOps::New(names);
    // AfterSwitch and Back hide the top bar for the names in this list and show it for all others.
    NamesOps::Add(self->screensWithoutTopBar, Text(Texts::kMainScreenName));
    NamesOps::Add(self->screensWithoutTopBar, Text(Texts::kGameScreenName));
}

extern "C" void Skarrow_ScreenController_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_cctor);
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    // Deferred popups are held back while the screen on top is in this list, so they do not open
    // over the game screen. They come up after the next screen that is not listed is shown.
    statics->deferredExclusion = NamesOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    NamesOps::Add(statics->deferredExclusion, Text(Texts::kGameScreenName));
}

// Subscribes the controller to its own class-wide screenChanged event, finds the camera and takes
// over as the current instance. OnDestroy undoes the subscriptions.
extern "C" void Skarrow_ScreenController_Awake(Controller* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_Awake);
    auto* handler = qorv::codegen::New<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"));
    System_Action_1_ctor_String(handler, reinterpret_cast<QorvObject*>(NullCheck(self)),
                                reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScreenController::OnScreenChanged")),
                                nullptr);
    // Kept so that OnDestroy can take the same handler off the event.
    self->screenChangedHandler = handler;
    Skarrow_ScreenController_add_ScreenChanged(handler, nullptr);
    if (!SkarrowUI::Alive(self->mainCamera))
        self->mainCamera = VexelEngine_Camera_get_main_Wrapper(nullptr);
    // A controller stored already gives way to this one; an empty field stays empty until asked.
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    if (statics->instance != nullptr)
        statics->instance = self;
    Skarrow_ScreenController_FollowRequestSources(self, true, nullptr);
    // Raised last, so that handlers find the controller already subscribed and with its camera
    // looked up.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->instanceCreated));
}

extern "C" void Skarrow_ScreenController_OnDestroy(Controller* self, const QorvMethod*)
{
    // Pairs with the call in Awake, which passes true.
    Skarrow_ScreenController_FollowRequestSources(NullCheck(self), false, nullptr);
    // The event is static and its handler holds this controller as target; left in place, it would
    // be called for a controller that is gone.
    if (self->screenChangedHandler != nullptr)
        Skarrow_ScreenController_remove_ScreenChanged(self->screenChangedHandler, nullptr);
    self->screenChangedHandler = nullptr;
}

// Switches the four menu-only behaviours off on the game screen and on for any other name. It runs
// from screenChanged, which AfterSwitch raises before the new screen's Show, so they are set by
// the time the screen appears.
extern "C" void Skarrow_ScreenController_OnScreenChanged(Controller* self, QorvString* name, const QorvMethod*)
{
    const bool menu = !Is(name, Texts::kGameScreenName);
    VexelEngine_Behaviour_t* behaviours[] = {NullCheck(self)->menuOnlyBehaviourA, self->menuOnlyBehaviourD,
                                             self->menuOnlyBehaviourC, self->menuOnlyBehaviourB};
    for (VexelEngine_Behaviour_t* behaviour : behaviours)
        if (SkarrowUI::Alive(behaviour))
            VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, menu, nullptr);
}

extern "C" void Skarrow_ScreenHistory_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenHistory_cctor);
    auto* history = Skarrow_ScreenHistory_Statics(QORV_CLASS("Skarrow.ScreenHistory"));
    // Starting values for the screen to return to in each menu section, used until ShowScreenFrom
    // records one the player really left. The first section starts at its third name, the other
    // two at their first.
    history->SectionA = Text(Texts::kSectionA[2]);
    history->SectionB = Text(Texts::kSectionB[0]);
    history->SectionC = Text(Texts::kSectionC[0]);
}

extern "C" void Skarrow_ScreenController_LateUpdate(Controller* self, const QorvMethod*)
{
    // The top bar's camera switch: the world camera goes off at the end of the frame the bar showed.
    if (!NullCheck(self)->cameraOffPending)
        return;
    // Cleared at once, so the camera is switched off a single time per request from
    // SetTopBarVisible.
    self->cameraOffPending = false;
    if (SkarrowUI::Alive(self->mainCamera))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->mainCamera), false,
                                                  nullptr);
}

// Gives the live controller, searching the scene when none is stored or the stored one was
// destroyed, and null when the scene has none. A found controller is stored, so the search is
// repeated only while there is none.
extern "C" Controller* Skarrow_ScreenController_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_Instance);
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    if (!SkarrowUI::Alive(statics->instance))
        statics->instance = reinterpret_cast<Controller*>(VexelEngine_Object_FindObjectOfType_System_Type(
            SkarrowUI::TypeOf(QORV_CLASS("Skarrow.ScreenController")), nullptr));
    return SkarrowUI::Alive(statics->instance) ? statics->instance : nullptr;
}

// Subscribes to the event AfterSwitch raises with the new name before that screen's Show runs.
// Handlers that need the screen to be visible belong on screenShown instead.
extern "C" void Skarrow_ScreenController_add_ScreenChanged(System_Action_1_String_t* handler, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_add_ScreenChanged);
    SkarrowEvents::Add(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenChanged, handler);
}

extern "C" void Skarrow_ScreenController_remove_ScreenChanged(System_Action_1_String_t* handler,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_remove_ScreenChanged);
    SkarrowEvents::Remove(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenChanged,
                          handler);
}

extern "C" void Skarrow_ScreenController_add_PopupClosed(Controller* self, System_Action_1_String_t* handler,
                                                         const QorvMethod*)
{
    // Kept on this controller, so handlers go with it, unlike those of the static screen events.
    SkarrowEvents::Add(NullCheck(self)->popupClosed, handler);
}

extern "C" void Skarrow_ScreenController_remove_PopupClosed(Controller* self, System_Action_1_String_t* handler,
                                                            const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->popupClosed, handler);
}

extern "C" void Skarrow_ScreenController_add_AllPopupsClosed(Controller* self, System_Action_t* handler,
                                                             const QorvMethod*)
{
    // Raised by ClosePopup once the popup list is empty; suppressAllPopupsClosedOnce makes it skip
    // one time.
    SkarrowEvents::Add(NullCheck(self)->allPopupsClosed, handler);
}

extern "C" void Skarrow_ScreenController_remove_AllPopupsClosed(Controller* self, System_Action_t* handler,
                                                                const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->allPopupsClosed, handler);
}

// --- screens -------------------------------------------------------------------------------------

extern "C" Screen* Skarrow_ScreenController_LoadScreen(Controller* self, QorvString* name, bool isPopup,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_LoadScreen);
    NullCheck(self);
    // Screens and popups are looked up under different path prefixes, so a popup's name asked for
    // as a screen normally finds no prefab.
    const std::string path = std::string(isPopup ? Texts::kPopupPrefix : Texts::kScreenPrefix) + Utf8(name);
    const bool topBar = !isPopup && Is(name, Texts::kTopBarScreenName);
    // Popups, the top bar and ordinary screens each get their own parent object, which keeps them
    // in separate parts of the scene.
    VexelEngine_GameObject_t* parent = isPopup ? self->popupParent : topBar ? self->topBarParent : self->screenParent;
    // IsInst gives null for an asset that is not a game object, and the check below then treats it
    // as a missing prefab.
    auto* prefab = qorv::codegen::IsInst<VexelEngine_GameObject_t>(
        VexelEngine_Resources_Load_String(Text(path.c_str()), nullptr), QORV_CLASS("VexelEngine.GameObject"));
    if (Empty(name) || !SkarrowUI::Alive(prefab))
    {
        Error("ScreenController: no screen prefab at the resource path \"" + path + "\"", self);
        return nullptr;
    }
    // Loading a name twice is logged and answered with the screen already there, so no second copy
    // is made. SwitchTo, QueuePopup and PushPopup ask Registered first and do not come here in
    // that case.
    if (Registered(self, name) != nullptr)
    {
        Error("ScreenController: the screen \"" + Utf8(name) + "\" is loaded already", self);
        return Registered(self, name);
    }
    VexelEngine_GameObject_t* made =
        Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(parent, prefab, nullptr);
    // Creating the object runs its start-up code, which may destroy the object or the controller.
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(made))
        return nullptr;
    QorvString* madeName = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(made), nullptr);
    // Takes the suffix that marks an instantiated copy off the object's name, leaving the prefab's
    // own name.
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(made),
                                        System_String_Replace_String_String(madeName, Text(Texts::kCloneSuffix),
                                                                            Text(""), nullptr),
                                        nullptr);
    auto* screen = reinterpret_cast<Screen*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        made, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIScreen")), nullptr));
    if (!SkarrowUI::Alive(screen))
    {
        Error("ScreenController: the prefab at \"" + path + "\" carries no screen", self);
        // The copy is destroyed again, or it would stay in the scene without a screen to show or
        // hide it.
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(made), nullptr);
        return nullptr;
    }
    // Registered and named before Setup runs, so that code called from Setup can already find the
    // screen through the controller and read its ScreenName.
    ScreenMapOps::Add(self->screens, name, screen);
    screen->ScreenName = name;
    qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_Setup_Slot);
    // Setup may have destroyed the screen, so callers get null in that case and not a dead object.
    return SkarrowUI::Alive(screen) ? screen : nullptr;
}

// Looks up a loaded screen and does not load one; callers have to expect null.
extern "C" Screen* Skarrow_ScreenController_GetScreen(Controller* self, QorvString* name, const QorvMethod*)
{
    return Registered(NullCheck(self), name);
}

extern "C" QorvString* Skarrow_ScreenController_get_TopScreen(Controller* self, const QorvMethod*)
{
    return Top(NullCheck(self));
}

// Gives an empty string for an empty list, so the result can be compared or passed on without a
// null test.
extern "C" QorvString* Skarrow_ScreenController_LastOrEmpty(Names* list, const QorvMethod*)
{
    const int32_t count = NamesOps::Count(list);
    return count == 0 ? qorv::codegen::NewString("") : NamesOps::Get(list, count - 1);
}

extern "C" QorvString* Skarrow_ScreenController_FirstOrEmpty(Names* list, const QorvMethod*)
{
    return NamesOps::Count(list) == 0 ? qorv::codegen::NewString("") : NamesOps::Get(list, 0);
}

// Removes and returns the last name, or returns an empty string and leaves an empty list alone.
// Back and ReplaceTopScreen use it to take the front screen off the stack.
extern "C" QorvString* Skarrow_ScreenController_PopLast(Names* list, const QorvMethod*)
{
    const int32_t count = NamesOps::Count(list);
    if (count == 0)
        return qorv::codegen::NewString("");
    QorvString* last = NamesOps::Get(list, count - 1);
    RemoveAt(list, count - 1);
    return last;
}

// Removes and returns the first name, with the same empty string for an empty list.
extern "C" QorvString* Skarrow_ScreenController_PopFirst(Names* list, const QorvMethod*)
{
    if (NamesOps::Count(list) == 0)
        return qorv::codegen::NewString("");
    QorvString* first = NamesOps::Get(list, 0);
    RemoveAt(list, 0);
    return first;
}

// The screen name a button carries, "" when the sender has no change-screen button.
static QorvString* SenderScreenName(VexelEngine_GameObject_t* sender, QorvClass* buttonClass)
{
    if (!SkarrowUI::Alive(sender))
        return qorv::codegen::NewString("");
    auto* button = reinterpret_cast<Skarrow_ChangeScreenButton_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(sender, SkarrowUI::TypeOf(buttonClass), nullptr));
    return SkarrowUI::Alive(button) && button->ScreenName != nullptr ? button->ScreenName
                                                                      : qorv::codegen::NewString("");
}

extern "C" void Skarrow_ScreenController_ShowScreenFromSender(Controller* self, VexelEngine_GameObject_t* sender,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowScreenFromSender);
    // The empty name makes ShowScreenFrom take the name from the sender's components.
    Skarrow_ScreenController_ShowScreenFrom(self, sender, Text(""), nullptr);
}

// Works out which screen is meant and then switches to it. A given name comes first, then the one
// on the sender's button, and a back-key handler on the sender overrides both. Leaving the
// results, opening the pause screen and leaving a menu section have steps of their own before the
// switch.
extern "C" void Skarrow_ScreenController_ShowScreenFrom(Controller* self, VexelEngine_GameObject_t* sender,
                                                        QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowScreenFrom);
    NullCheck(self);
    if (Empty(name))
    {
        if (!SkarrowUI::Alive(sender))
        {
            Error("ScreenController.ShowScreenFrom: neither a screen name nor a sender", self);
            return;
        }
        name = SenderScreenName(sender, QORV_CLASS("Skarrow.ChangeScreenButton"));
    }
    // A back key names its own target, whatever the name given.
    if (SkarrowUI::Alive(sender))
        if (Skarrow_BackKeyHandler_t* back = BackKeyOf(sender, QORV_CLASS("Skarrow.BackKeyHandler")))
            name = back->TargetScreen != nullptr ? back->TargetScreen : Text("");
    if (Empty(name))
    {
        Error("ScreenController.ShowScreenFrom: the sender names no screen", self);
        return;
    }
    // Going from the results to the main screen first ends the run's session and grants the
    // pending rewards.
    if (Is(name, Texts::kMainScreenName) && Is(Top(self), Texts::kResultsScreenName))
    {
        Skarrow_ScreenController_LeaveResultsScreen(self, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
    }
    // The pause screen makes sense only over a running session, so without a live one the request
    // is dropped silently.
    if (Is(name, Texts::kPauseScreenName) && !SkarrowUI::Alive(Skarrow_GameSession_get_Instance(nullptr)))
        return;
    // Leaving a menu section for the main screen records the section's screen to return to.
    if (QorvString* top = Top(self); Is(name, Texts::kMainScreenName) && !Empty(top))
    {
        auto* history = Skarrow_ScreenHistory_Statics(QORV_CLASS("Skarrow.ScreenHistory"));
        for (int32_t i = 0; i < 3; ++i)
        {
            // Each section has three names. If the top screen is the second name of the second
            // section, SectionB becomes that name and the other two records keep what they had.
            if (Is(top, Texts::kSectionA[i]))
                history->SectionA = top;
            if (Is(top, Texts::kSectionB[i]))
                history->SectionB = top;
            if (Is(top, Texts::kSectionC[i]))
                history->SectionC = top;
        }
    }
    SCREEN_LOG("ScreenController: show " + Utf8(name), self);
    Skarrow_ScreenController_SwitchTo(self, name, nullptr);
}

// Brings a screen to the front of the stack. If it is on the stack, the screens above it are
// hidden and dropped: going to A on [A, B, C] leaves [A]. Otherwise it is loaded if need be, the
// top one is hidden and the name is added: D on [A, B, C] gives [A, B, C, D]. The result is null
// when the prefab is missing or the controller or screen was destroyed on the way.
extern "C" Screen* Skarrow_ScreenController_SwitchTo(Controller* self, QorvString* name, const QorvMethod*)
{
    NullCheck(self);
    bool push = true;
    Screen* screen = Registered(self, name);
    if (screen != nullptr)
    {
        // Searched from the end, so the place nearest the top is used and as few screens as
        // possible are dropped.
        const int32_t at = IndexOf(self->screenStack, name, true);
        const int32_t top = NamesOps::Count(self->screenStack) - 1;
        if (at >= 0)
        {
            // A screen already on the stack is not added again, which would make Back return to
            // the same screen.
            push = false;
            // Everything above the screen is hidden from the lowest up, then taken off the stack.
            for (int32_t i = at + 1; SkarrowUI::Alive(self) && i < NamesOps::Count(self->screenStack); ++i)
                Hide(Registered(self, NamesOps::Get(self->screenStack, i)));
            if (!SkarrowUI::Alive(self))
                return nullptr;
            // The count is read again in each round, because the Hide calls may have changed the
            // stack. If the screen was on top already, at equals top and nothing is removed.
            while (at < top && NamesOps::Count(self->screenStack) > at + 1)
                RemoveAt(self->screenStack, NamesOps::Count(self->screenStack) - 1);
        }
    }
    else
    {
        screen = Skarrow_ScreenController_LoadScreen(self, name, false, nullptr);
        // A missing prefab changes nothing: the stack, the popups and the top bar stay.
        if (screen == nullptr || !SkarrowUI::Alive(self))
            return nullptr;
    }
    if (HasBackKey())
    {
        // Set up before the screen shows, so its back key works from the first frame.
        Skarrow_ScreenController_ConfigureBackKey(self, name, nullptr);
        if (!SkarrowUI::Alive(self))
            return nullptr;
    }
    if (push)
    {
        if (NamesOps::Count(self->screenStack) > 0)
        {
            // The old top is hidden before the new name is added, since Top would name the new
            // screen afterwards.
            Hide(Registered(self, Top(self)));
            if (!SkarrowUI::Alive(self))
                return nullptr;
        }
        NamesOps::Add(self->screenStack, name);
    }
    // Reached for a new screen and for one returned to alike, so both raise the same events and
    // count as shown. That includes switching to the screen already on top.
    Skarrow_ScreenController_AfterSwitch(self, name, screen, nullptr);
    return SkarrowUI::Alive(screen) ? screen : nullptr;
}

// The steps common to every switch, in an order that handlers depend on: top bar, screenChanged,
// the screen's Show, the results' own steps, FrontChanged, the stored name and count, screenShown,
// and last OnScreenShown with the deferred popups and the save.
extern "C" void Skarrow_ScreenController_AfterSwitch(Controller* self, QorvString* name, Screen* screen,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_AfterSwitch);
    Skarrow_ScreenController_SetTopBarVisible(self, !Listed(NullCheck(self)->screensWithoutTopBar, name), nullptr);
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    // Raised before Show, so that what depends on the kind of screen, such as the menu-only
    // behaviours, is set before the screen appears.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->screenChanged), name);
    Show(screen);
    if (!SkarrowUI::Alive(self))
        return;
    if (Is(name, Texts::kResultsScreenName))
    {
        // The results take the finished run's score and credit its coins at once, also when the
        // reward popup of pending rewards opens over them: a run's coins never wait on a popup that
        // the player may never close. The count runs under the popup.
        if (Skarrow_RunResultsScreen_t* results = ResultsScreen(screen, QORV_CLASS("Skarrow.RunResultsScreen")))
        {
            Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
            // The score must be set before the coin transfer begins below. Without game stats it
            // is 0.
            Skarrow_RunResultsScreen_SetScore(results, stats != nullptr ? Skarrow_GameStats_get_Score(stats, nullptr) : 0,
                                              nullptr);
        }
        if (!SkarrowUI::Alive(self))
            return;
        // The screen is cast again and not reused from above, as SetScore may have destroyed it.
        if (Skarrow_RunResultsScreen_t* results = ResultsScreen(screen, QORV_CLASS("Skarrow.RunResultsScreen")))
            Skarrow_RunResultsScreen_BeginCoinTransfer(results, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        if (Skarrow_PendingRewards_get_Count(nullptr) >= 1)
            Skarrow_ScreenController_QueuePopup(self, Text(Texts::kRewardPopupName), nullptr);
        if (!SkarrowUI::Alive(self))
            return;
    }
    // FrontChanged carries whatever is in front, a screen here and a popup's name from
    // ShowFrontPopup.
    SkarrowCallbacks::SafeInvoke<void>(self->FrontChanged, name);
    if (!SkarrowUI::Alive(self))
        return;
    statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    // Stored before screenShown is raised, so its handlers read the new name and count. The
    // statics are fetched again after the calls above.
    statics->shownScreen = name;
    ++statics->screensShown;
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->screenShown),
        name);
    if (SkarrowUI::Alive(self))
        Skarrow_ScreenController_OnScreenShown(self, name, nullptr);
}

// What follows once a screen is up, after a switch and after Back: messages are suspended outside
// the game screen, deferred popups get their chance and a changed profile is saved.
extern "C" void Skarrow_ScreenController_OnScreenShown(Controller* self, QorvString* name, const QorvMethod*)
{
    if (!Is(name, Texts::kGameScreenName) && SkarrowUI::Alive(NullCheck(self)->messageLabel))
        Skarrow_MessageLabel_Suspend(self->messageLabel, nullptr);
    Skarrow_ScreenController_ShowDeferredPopups(self, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // Saving at this point means that progress is stored at each change of screen, and
    // SaveIfChanged keeps the visits that changed nothing cheap.
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr))
        Skarrow_PlayerProfile_SaveIfChanged(profile, nullptr);
}

// Returns to the screen below the top one: [A, B] becomes [A], with B hidden and A shown again.
// The screens stay loaded.
extern "C" void Skarrow_ScreenController_Back(Controller* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_Back);
    // With fewer than two screens there is nothing to return to; popping the last one would leave
    // an empty stack and no screen in view, so it is logged and refused.
    if (NamesOps::Count(NullCheck(self)->screenStack) < 2)
    {
        Error(Texts::kBackError, self);
        return;
    }
    // Taken off the stack before it is hidden, so code run by Hide already sees the screen below
    // as the top.
    QorvString* left = Skarrow_ScreenController_PopLast(self->screenStack, nullptr);
    Hide(Registered(self, left));
    if (!SkarrowUI::Alive(self))
        return;
    QorvString* top = Top(self);
    Show(Registered(self, top));
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_ScreenController_SetTopBarVisible(self, !Listed(self->screensWithoutTopBar, top), nullptr);
    if (SkarrowUI::Alive(self))
        Skarrow_ScreenController_OnScreenShown(self, top, nullptr);
}

// The sender is ignored, since the stack alone decides where Back goes.
extern "C" void Skarrow_ScreenController_BackFromSender(Controller* self, VexelEngine_GameObject_t*, const QorvMethod*)
{
    Skarrow_ScreenController_Back(self, nullptr);
}

// Puts a screen in place of the top one, so that Back later skips the replaced screen: replacing
// with C on [A, B] gives [A, C]. On an empty stack there is nothing to pop and the screen is
// simply added.
extern "C" Screen* Skarrow_ScreenController_ReplaceTopScreen(Controller* self, QorvString* name, const QorvMethod*)
{
    // The new screen is loaded before the top one goes: a name without a prefab leaves the stack.
    if (Registered(NullCheck(self), name) == nullptr &&
        (Skarrow_ScreenController_LoadScreen(self, name, false, nullptr) == nullptr || !SkarrowUI::Alive(self)))
        return nullptr;
    // PopLast gives an empty string for an empty stack; no screen is registered under it, so the
    // Hide below does nothing.
    QorvString* left = Skarrow_ScreenController_PopLast(self->screenStack, nullptr);
    Hide(Registered(self, left));
    return SkarrowUI::Alive(self) ? Skarrow_ScreenController_SwitchTo(self, name, nullptr) : nullptr;
}

extern "C" void Skarrow_ScreenController_ReplaceTopScreenFromSender(Controller* self, VexelEngine_GameObject_t* sender,
                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ReplaceTopScreenFromSender);
    // A sender without a button gives an empty name; LoadScreen then logs the error and the stack
    // stays as it is.
    Skarrow_ScreenController_ReplaceTopScreen(self, SenderScreenName(sender, QORV_CLASS("Skarrow.ChangeScreenButton")),
                                              nullptr);
}

extern "C" void Skarrow_ScreenController_ShowResultsScreen(Controller* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowResultsScreen);
    // Nothing happens when the results are on top already, because another switch would set the
    // score and begin the coin transfer a second time.
    if (!Is(Top(NullCheck(self)), Texts::kResultsScreenName))
        Skarrow_ScreenController_SwitchTo(self, Text(Texts::kResultsScreenName), nullptr);
}

// Ends the run before the main screen comes up: the session is reset, the pending rewards are
// granted and only then is the screen switched, so the main screen's Show reads a profile that
// already has them.
extern "C" void Skarrow_ScreenController_LeaveResultsScreen(Controller* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_LeaveResultsScreen);
    NullCheck(self);
    // The run's session goes back to no ride and runs on.
    if (Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr); SkarrowUI::Alive(session))
    {
        Skarrow_GameSession_ChangeRide(session, nullptr, Skarrow_SessionState_Reset, nullptr);
        // The session is fetched again, as changing the ride may have destroyed the first one.
        if (Skarrow_GameSession_t* again = Skarrow_GameSession_get_Instance(nullptr); SkarrowUI::Alive(again))
            Skarrow_GameSession_set_IsPaused(again, false, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
    }
    // A record that GrantReward refuses stays on the profile's list and is tried again the next
    // time this runs.
    Skarrow_ScreenController_GrantPendingRewards(self, nullptr);
    if (SkarrowUI::Alive(self))
        Skarrow_ScreenController_SwitchTo(self, Text(Texts::kMainScreenName), nullptr);
}

extern "C" void Skarrow_ScreenController_GrantPendingRewards(Controller*, const QorvMethod*)
{
    using Rewards = System_Collections_Generic_List_1_Skarrow_RewardRecord_t;
    using RewardOps = qorv::corlib::ListOps<Rewards, Skarrow_RewardRecord_t*>;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    // Each grant takes its record off the list: the records are read from a copy first.
    Rewards* pending = Skarrow_PlayerProfile_get_PendingRewards(profile, nullptr);
    // Walking the live list while each grant shortens it would skip every second record: after
    // place 0 is removed, the next record moves there while the loop goes on to place 1.
    std::vector<Skarrow_RewardRecord_t*> records;
    for (int32_t i = 0; pending != nullptr && i < RewardOps::Count(pending); ++i)
        records.push_back(RewardOps::Get(pending, i));
    for (Skarrow_RewardRecord_t* record : records)
        Skarrow_ScreenController_GrantReward(record, nullptr);
}

// Shows or hides the top bar and with it switches the world camera. Showing turns the camera off,
// but only at the end of the frame through cameraOffPending and LateUpdate; hiding turns it on at
// once. The bar is an ordinary registered screen that is not put on the stack.
extern "C" void Skarrow_ScreenController_SetTopBarVisible(Controller* self, bool visible, const QorvMethod*)
{
    NullCheck(self);
    QorvString* barName = Text(Texts::kTopBarScreenName);
    // The camera is looked up again if it was destroyed, for instance together with its scene.
    if (!SkarrowUI::Alive(self->mainCamera))
        self->mainCamera = VexelEngine_Camera_get_main_Wrapper(nullptr);
    if (visible)
    {
        Screen* bar = Registered(self, barName);
        // Loaded at its first use and found in the map from then on.
        if (bar == nullptr)
            bar = Skarrow_ScreenController_LoadScreen(self, barName, false, nullptr);
        Show(bar);
        if (SkarrowUI::Alive(self))
            self->cameraOffPending = true;
        return;
    }
    // Clears a request made earlier in the same frame; otherwise LateUpdate would switch off the
    // camera that is turned on below.
    self->cameraOffPending = false;
    Hide(Registered(self, barName));
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->mainCamera))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->mainCamera), true,
                                                  nullptr);
}

extern "C" void Skarrow_ScreenController_MessageDone(Controller* self, const QorvMethod*)
{
    // Cleared before the next message is asked for, so that it is not held back by the one just
    // finished.
    NullCheck(self)->messageShowing = false;
    Skarrow_ScreenController_ShowNextMessage(self, nullptr);
}

// --- the back key ----------------------------------------------------------------------------------

extern "C" void Skarrow_ScreenController_ConfigureBackKey(Controller* self, QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ConfigureBackKey);
    Screen* screen = Registered(NullCheck(self), name);
    if (screen == nullptr)
        return;
    QorvClass* handlerClass = QORV_CLASS("Skarrow.BackKeyHandler");
    Skarrow_BackKeyHandler_t* handler = BackKeyOf(SkarrowUI::GameObjectOf(screen), handlerClass);
    // The handler is added the first time the screen is configured and found again afterwards, so
    // a screen does not collect several that would all answer one key press.
    if (handler == nullptr)
        handler = reinterpret_cast<Skarrow_BackKeyHandler_t*>(VexelEngine_GameObject_AddComponent_System_Type(
            SkarrowUI::GameObjectOf(screen), SkarrowUI::TypeOf(handlerClass), nullptr));
    if (!SkarrowUI::Alive(handler))
        return;
    // True for any of the nine section screens, three names in each of three sections.
    bool section = false;
    for (int32_t i = 0; i < 3; ++i)
        section = section || Is(name, Texts::kSectionA[i]) || Is(name, Texts::kSectionB[i]) ||
                  Is(name, Texts::kSectionC[i]);
    // Action is an index into kBackKeyMessages, which get_MessageName turns into the message sent.
    // The branches that set 0 also set TargetScreen, the name ShowScreenFrom reads off the sender.
    // A name matching no branch gets the last value, 4.
    if (Is(name, Texts::kMainScreenName))
        handler->Action = 5;
    else if (section || Is(name, Texts::kResultsScreenName))
    {
        handler->Action = 0;
        handler->TargetScreen = Text(Texts::kMainScreenName);
    }
    else if (Is(name, Texts::kPauseScreenName))
    {
        handler->Action = 0;
        handler->TargetScreen = Text(Texts::kGameScreenName);
    }
    else if (Is(name, Texts::kGameScreenName))
    {
        handler->Action = 0;
        // The game and pause screens name each other as targets, so repeated presses of the back
        // key go back and forth between them.
        handler->TargetScreen = Text(Texts::kPauseScreenName);
    }
    else if (Is(name, Texts::kEndOfRunPopupName))
        handler->Action = 6;
    else if (Is(name, Texts::kSpecialBackScreenName))
        handler->Action = 7;
    else
        handler->Action = 4;
}

// Switches a screen's existing handler on or off. A screen that is not loaded or has no handler is
// left alone, so this does not add one; ConfigureBackKey does that. ShowFrontPopup uses it to keep
// the screen under a popup from taking the key.
extern "C" void Skarrow_ScreenController_SetBackKeyEnabled(Controller* self, QorvString* name, bool enabled,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_SetBackKeyEnabled);
    if (Screen* screen = Registered(NullCheck(self), name))
        if (Skarrow_BackKeyHandler_t* handler =
                BackKeyOf(SkarrowUI::GameObjectOf(screen), QORV_CLASS("Skarrow.BackKeyHandler")))
            VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(handler), enabled,
                                                      nullptr);
}

// --- popups --------------------------------------------------------------------------------------

extern "C" void Skarrow_ScreenController_QueuePopup(Controller* self, QorvString* name, const QorvMethod*)
{
    NullCheck(self);
    // Loaded before it is queued, so that a name without a prefab does not end up in the list and
    // block the popups behind it.
    if (Registered(self, name) == nullptr && Skarrow_ScreenController_LoadScreen(self, name, true, nullptr) == nullptr)
        return;
    if (!SkarrowUI::Alive(self))
        return;
    if (SkarrowUI::Alive(self->messageLabel))
        Skarrow_MessageLabel_Suspend(self->messageLabel, nullptr);
    // Joins at the end of the list. A name already there is added a second time; callers that do
    // not want that ask IsPopupQueued first, as ShowDeferredPopups does.
    NamesOps::Add(self->popups, name);
    // While a popup shows, the new one just waits, and ClosePopup brings it up when its turn
    // comes. The empty string says that no popup came before it.
    if (!self->popupShowing)
        Skarrow_ScreenController_ShowFrontPopup(self, qorv::codegen::NewString(""), nullptr);
}

extern "C" void Skarrow_ScreenController_QueuePopupFromSender(Controller* self, VexelEngine_GameObject_t* sender,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_QueuePopupFromSender);
    Skarrow_ScreenController_QueuePopup(self, SenderScreenName(sender, QORV_CLASS("Skarrow.ChangeScreenButton")),
                                        nullptr);
}

// Lets a popup come next without covering the one in front: R after the front of [P, Q] gives [P,
// R, Q]. With no front popup it is queued and shown at once.
extern "C" void Skarrow_ScreenController_QueuePopupAfterFront(Controller* self, QorvString* name, const QorvMethod*)
{
    if (NamesOps::Count(NullCheck(self)->popups) == 0 || Empty(NamesOps::Get(self->popups, 0)))
        Skarrow_ScreenController_QueuePopup(self, name, nullptr);
    else
        Insert(self->popups, 1, name);
}

// Opens a popup over the one in front without closing that one, and raises its panels above it.
// When the new popup closes, the covered one is in front again.
extern "C" void Skarrow_ScreenController_PushPopup(Controller* self, QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_PushPopup);
    using Panels = QorvArray;
    NullCheck(self);
    if (Registered(self, name) == nullptr && Skarrow_ScreenController_LoadScreen(self, name, true, nullptr) == nullptr)
        return;
    if (!SkarrowUI::Alive(self))
        return;
    // Taken before the insertion, when place 0 still holds the popup about to be covered.
    QorvString* previous = Skarrow_ScreenController_FirstOrEmpty(self->popups, nullptr);
    System_Type_t* panelType = SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIPanel"));
    // Stays -1 when no popup lies below or it has no live panel; the depths are then left alone.
    int32_t maxDepth = -1;
    if (Screen* under = Registered(self, previous))
    {
        // Inactive panels are included by the true argument, so a panel that is switched on later
        // does not come out above the pushed popup.
        Panels* panels = VexelEngine_GameObject_GetComponentsInChildren_System_Type_Boolean(
            SkarrowUI::GameObjectOf(under), panelType, true, nullptr);
        for (int32_t i = 0; panels != nullptr && i < qorv::codegen::ArrayLength(panels); ++i)
            if (auto* panel = qorv::codegen::ArrayElement<Skarrow_UIPanel_t*>(panels, i); SkarrowUI::Alive(panel))
                maxDepth = std::max(maxDepth, Skarrow_UIPanel_get_depth(panel, nullptr));
    }
    Insert(self->popups, 0, name);
    Skarrow_ScreenController_ShowFrontPopup(self, previous, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // Looked up after ShowFrontPopup, which runs script code that may have closed or destroyed the
    // popup.
    Screen* pushed = Registered(self, name);
    if (pushed == nullptr || maxDepth < 0)
        return;
    Panels* panels = VexelEngine_GameObject_GetComponentsInChildren_System_Type(SkarrowUI::GameObjectOf(pushed),
                                                                                 panelType, nullptr);
    const int32_t count = panels == nullptr ? 0 : qorv::codegen::ArrayLength(panels);
    if (count == 0)
        return;
    int32_t minDepth = INT32_MAX;
    for (int32_t i = 0; i < count; ++i)
        if (auto* panel = qorv::codegen::ArrayElement<Skarrow_UIPanel_t*>(panels, i); SkarrowUI::Alive(panel))
            minDepth = std::min(minDepth, Skarrow_UIPanel_get_depth(panel, nullptr));
    // The shift that puts the lowest new panel one above the highest covered one. With covered
    // depths 3 and 7 and new depths 1 and 4, it is 7 - 1 + 1 = 7, and the new panels end at 8 and
    // 11.
    const int32_t delta = maxDepth - minDepth + 1;
    // INT32_MAX means that no live panel was found. A negative shift means that the popup lies
    // above already, as with 20 over 7, where it would be -12 and pull the popup down.
    if (minDepth == INT32_MAX || delta < 0)
        return;
    // All panels move by the same amount, which keeps their order among themselves.
    for (int32_t i = 0; i < count; ++i)
        if (auto* panel = qorv::codegen::ArrayElement<Skarrow_UIPanel_t*>(panels, i); SkarrowUI::Alive(panel))
            Skarrow_UIPanel_set_depth(panel, Skarrow_UIPanel_get_depth(panel, nullptr) + delta, nullptr);
}

extern "C" void Skarrow_ScreenController_PushPopupFromSender(Controller* self, VexelEngine_GameObject_t* sender,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_PushPopupFromSender);
    Skarrow_ScreenController_PushPopup(self, SenderScreenName(sender, QORV_CLASS("Skarrow.ChangeScreenButton")),
                                       nullptr);
}

// --- the menus under a popup ----------------------------------------------------------------------

namespace SkarrowScreenBodies
{
// The character models under the transform, each subtree's before its root's (depth first).
void ModelsUnder(VexelEngine_Transform_t* transform, QorvClass* modelClass,
                 std::vector<Skarrow_CharacterModel_t*>& models)
{
    if (!SkarrowUI::Alive(transform))
        return;
    const int32_t children = VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr);
    // Walking the child transforms directly reaches inactive objects as well.
    for (int32_t i = 0; i < children; ++i)
        ModelsUnder(VexelEngine_Transform_GetChild_Wrapper(transform, i, nullptr), modelClass, models);
    auto* model = reinterpret_cast<Skarrow_CharacterModel_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        SkarrowUI::GameObjectOf(transform), SkarrowUI::TypeOf(modelClass), nullptr));
    if (SkarrowUI::Alive(model))
        models.push_back(model);
}
} // namespace SkarrowScreenBodies

// While a popup shows, the UI manager's four anchors are inactive and the character models under
// inputBlockRoot stand still; both come back once no popup is left.
extern "C" void Skarrow_ScreenController_SetUiContainersActive(Controller* self, bool active, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_SetUiContainersActive);
    NullCheck(self);
    if (Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr))
    {
        // Read into an array first, so the loop no longer goes through the manager while switching
        // anchors, which may run script code.
        VexelEngine_GameObject_t* anchors[] = {manager->mainAnchor, manager->detailAnchor, manager->spareAnchor,
                                               manager->sharedAnchor};
        for (VexelEngine_GameObject_t* anchor : anchors)
            if (SkarrowUI::Alive(anchor))
                Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(anchor, active, nullptr);
    }
    if (!SkarrowUI::Alive(self) || !SkarrowUI::Alive(self->inputBlockRoot))
        return;
    // The models are gathered before any is touched, as starting or stopping an animation may
    // change the tree; each is checked again before its turn.
    std::vector<Skarrow_CharacterModel_t*> models;
    ModelsUnder(VexelEngine_GameObject_get_transform_Wrapper(self->inputBlockRoot, nullptr),
                QORV_CLASS("Skarrow.CharacterModel"), models);
    for (Skarrow_CharacterModel_t* model : models)
    {
        if (!SkarrowUI::Alive(model))
            continue;
        if (active)
            Skarrow_CharacterModel_PlayContextAnimation(model, 0, 0, nullptr);
        else
            Skarrow_CharacterModel_StopAnimation(model, nullptr);
    }
}

// Stores the popup's name before raising the event, so handlers that ask for CurrentPopupName get
// the same name. An empty name says that no popup is left.
static void RaisePopupShown(QorvClass* controllerClass, QorvString* name)
{
    auto* statics = Skarrow_ScreenController_Statics(controllerClass);
    statics->currentPopupName = name;
    SkarrowCallbacks::SafeInvoke<void>(statics->PopupShown, name);
}

extern "C" void Skarrow_ScreenController_ShowFrontPopup(Controller* self, QorvString* previous,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowFrontPopup);
    // With the list empty, everything that ShowFrontPopup held back for a popup is given back:
    // anchors, models and the back key of the screen on top.
    if (NamesOps::Count(NullCheck(self)->popups) == 0)
    {
        Skarrow_ScreenController_SetUiContainersActive(self, true, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        if (HasBackKey() && !Empty(Top(self)))
            Skarrow_ScreenController_SetBackKeyEnabled(self, Top(self), true, nullptr);
        RaisePopupShown(QORV_CLASS("Skarrow.ScreenController"), Text(""));
        return;
    }
    // The front is fixed here. Code run by the hooks may change the list, but the rest of the
    // method goes on with this name.
    QorvString* front = NamesOps::Get(self->popups, 0);
    // The hooks run script code: the names are taken first and each screen looked up afresh.
    std::vector<QorvString*> names;
    for (int32_t i = 0; i < NamesOps::Count(self->popups); ++i)
        names.push_back(NamesOps::Get(self->popups, i));
    for (QorvString* each : names)
    {
        if (!SkarrowUI::Alive(self))
            return;
        Screen* screen = Registered(self, each);
        // Popups that wait unseen in the list are passed over; the hooks are meant for those on
        // screen.
        if (!Visible(screen))
            continue;
        // With R pushed over a visible P the list is [R, P]: R is not visible yet and is skipped,
        // and P is told that it is covered. Once R has closed, the list is [P] and P is told that
        // it shows again.
        qorv::codegen::CallVirtual<void>(screen, Same(each, front) ? Skarrow_UIScreen_OnShownAgain_Slot
                                                                    : Skarrow_UIScreen_OnCoveredByPopup_Slot);
    }
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_ScreenController_SetUiContainersActive(self, false, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // The screen under the popups does not take the back key while one shows.
    if (HasBackKey() && !Empty(Top(self)))
        Skarrow_ScreenController_SetBackKeyEnabled(self, Top(self), false, nullptr);
    Screen* screen = Registered(self, front);
    // Popups put in by QueuePopupAfterFront arrive here unloaded.
    if (screen == nullptr)
        screen = Skarrow_ScreenController_LoadScreen(self, front, true, nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    // The reward popup takes the place of the screen below it, except over the results, which stay
    // in view. ClosePopup shows the hidden screen again under the same condition.
    if (Is(front, Texts::kRewardPopupName) && NamesOps::Count(self->screenStack) > 0 &&
        !Is(Top(self), Texts::kResultsScreenName))
    {
        Hide(Registered(self, Top(self)));
        if (!SkarrowUI::Alive(self))
            return;
    }
    // A popup that is visible already, as after the one over it closed, is not shown a second
    // time.
    if (SkarrowUI::Alive(screen) && !screen->isVisible)
    {
        // Passes on the name of the popup that was in front, and does so before Show so that the
        // popup can use it while opening. ClosePopup resets it to empty.
        if (!Empty(previous))
            Skarrow_UIScreen_set_Parameter(screen, previous, nullptr);
        Show(screen);
        if (!SkarrowUI::Alive(self))
            return;
    }
    // From here on QueuePopup only adds names to the list, until ClosePopup clears the flag.
    self->popupShowing = true;
    // These two popups get no handler from here, while the other popups have theirs set up each
    // time they come to the front.
    if (HasBackKey() && !Is(front, Texts::kRewardPopupName) && !Is(front, Texts::kNoBackKeyPopupName))
    {
        Skarrow_ScreenController_ConfigureBackKey(self, front, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
    }
    SkarrowCallbacks::SafeInvoke<void>(self->FrontChanged, front);
    if (SkarrowUI::Alive(self))
        RaisePopupShown(QORV_CLASS("Skarrow.ScreenController"), front);
}

// Closes one popup, by name or the front one for an empty name, and brings up the next. The name
// leaves the list before any script code runs, and the flag popupShowing is cleared before
// ShowFrontPopup, so that popups queued by handlers find a consistent state.
extern "C" void Skarrow_ScreenController_ClosePopup(Controller* self, QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ClosePopup);
    if (NamesOps::Count(NullCheck(self)->popups) == 0)
        return;
    if (Empty(name))
    {
        // The real name replaces the empty one, since the event and the reward checks below need
        // it.
        name = NamesOps::Get(self->popups, 0);
        RemoveAt(self->popups, 0);
    }
    else
    {
        const int32_t at = IndexOf(self->popups, name);
        // A loaded popup that is not in the list is still hidden below; just the removal is
        // skipped.
        if (at >= 0)
            RemoveAt(self->popups, at);
    }
    if (Screen* screen = Registered(self, name))
    {
        // The hook runs while the popup is still visible, so it can act before Hide.
        if (SkarrowUI::Alive(screen))
            qorv::codegen::CallVirtual<void>(screen, Skarrow_UIScreen_OnClosedByController_Slot);
        if (!SkarrowUI::Alive(self))
            return;
        Hide(screen);
        if (!SkarrowUI::Alive(self))
            return;
        // Emptied so that the next opening does not see the name passed for this one. The screen
        // is checked again because Hide may have destroyed it.
        if (SkarrowUI::Alive(screen))
            Skarrow_UIScreen_set_Parameter(screen, Text(""), nullptr);
    }
    else
        // The list stays as it is without the name, so the next popup still comes to the front.
        Error("ScreenController.ClosePopup: no popup \"" + Utf8(name) + "\" is loaded", self);
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->popupClosed), name);
    if (!SkarrowUI::Alive(self))
        return;
    self->popupShowing = false;
    if (NamesOps::Count(self->popups) == 0)
    {
        // No popup is in front any more, so the followers are given the screen on top; otherwise
        // ShowFrontPopup tells them the next popup's name.
        SkarrowCallbacks::SafeInvoke<void>(self->FrontChanged, Top(self));
        if (!SkarrowUI::Alive(self))
            return;
    }
    // Moves the waiting popups aside first, so that ShowFrontPopup finds an empty list and returns
    // to the screen instead of opening the next one.
    if (self->stashPopupsOnClose)
        Skarrow_ScreenController_StashPopups(self, nullptr);
    Skarrow_ScreenController_ShowFrontPopup(self, Text(""), nullptr);
    if (!SkarrowUI::Alive(self))
        return;
    if (Is(name, Texts::kRewardPopupName) && NamesOps::Count(self->screenStack) > 0 &&
        !Is(Top(self), Texts::kResultsScreenName))
    {
        // Undoes the Hide that ShowFrontPopup did when the reward popup opened.
        Show(Registered(self, Top(self)));
        if (!SkarrowUI::Alive(self))
            return;
    }
    else if (Is(name, Texts::kRewardPopupName) && NamesOps::Count(self->screenStack) > 0)
    {
        // A popup closing over the results hands them the coin transfer again, which credits only
        // a result whose transfer is still pending.
        if (Skarrow_RunResultsScreen_t* results = ResultsScreen(Registered(self, Top(self)), QORV_CLASS("Skarrow.RunResultsScreen")))
        {
            Skarrow_RunResultsScreen_BeginCoinTransfer(results, nullptr);
            if (!SkarrowUI::Alive(self))
                return;
        }
    }
    // The handlers are tested along with the count, so the one-time suppression is used up only by
    // a close that would really have raised the event.
    if (NamesOps::Count(self->popups) == 0 && self->allPopupsClosed != nullptr)
    {
        if (self->suppressAllPopupsClosedOnce)
            self->suppressAllPopupsClosedOnce = false;
        else
            SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->allPopupsClosed));
    }
}

extern "C" void Skarrow_ScreenController_CloseCurrentPopup(Controller* self, const QorvMethod*)
{
    // The empty name stands for the popup in front.
    Skarrow_ScreenController_ClosePopup(self, qorv::codegen::NewString(""), nullptr);
}

extern "C" void Skarrow_ScreenController_ClosePopupFromSender(Controller* self, VexelEngine_GameObject_t*,
                                                              const QorvMethod*)
{
    Skarrow_ScreenController_CloseCurrentPopup(self, nullptr);
}

// Closes from the back of the list to the front, so the front popup stays until last and no
// waiting popup is brought up just to be closed. The list is read anew in each round and so takes
// in popups that handlers add meanwhile.
extern "C" void Skarrow_ScreenController_CloseAllPopups(Controller* self, const QorvMethod*)
{
    while (SkarrowUI::Alive(self) && NamesOps::Count(self->popups) > 0)
        Skarrow_ScreenController_ClosePopup(self, NamesOps::Get(self->popups, NamesOps::Count(self->popups) - 1),
                                            nullptr);
}

// Closes the visible popups from the front down to the named one, that one included. With [P, Q,
// R], where P and R are visible and Q still waits, closing until R closes P and R and leaves Q
// queued. A name that is not in the list closes nothing.
extern "C" void Skarrow_ScreenController_ClosePopupsUntil(Controller* self, QorvString* name, const QorvMethod*)
{
    if (IndexOf(NullCheck(self)->popups, name) < 0)
        return;
    // The names are gathered first, because each ClosePopup changes the list being walked.
    std::vector<QorvString*> closing;
    for (int32_t i = 0; i < NamesOps::Count(self->popups); ++i)
    {
        QorvString* each = NamesOps::Get(self->popups, i);
        if (!Visible(Registered(self, each)))
            continue;
        closing.push_back(each);
        if (Same(each, name))
            break;
    }
    for (QorvString* each : closing)
        if (SkarrowUI::Alive(self))
            Skarrow_ScreenController_ClosePopup(self, each, nullptr);
}

// Moves the names still in the list to savedPopups, from where RestoreStashedPopups queues them
// again. Names saved earlier stay in front of them.
extern "C" void Skarrow_ScreenController_StashPopups(Controller* self, const QorvMethod*)
{
    // The request holds for one close; later closes go on to the next popup as usual.
    NullCheck(self)->stashPopupsOnClose = false;
    for (int32_t i = 0; i < NamesOps::Count(self->popups); ++i)
        NamesOps::Add(self->savedPopups, NamesOps::Get(self->popups, i));
    Clear(self->popups);
}

extern "C" void Skarrow_ScreenController_RestoreStashedPopups(Controller* self, const QorvMethod*)
{
    std::vector<QorvString*> saved;
    for (int32_t i = 0; i < NamesOps::Count(NullCheck(self)->savedPopups); ++i)
        saved.push_back(NamesOps::Get(self->savedPopups, i));
    // Emptied before anything is queued, as opening a popup may run code that stashes again;
    // clearing afterwards would lose those names.
    Clear(self->savedPopups);
    for (QorvString* each : saved)
        if (SkarrowUI::Alive(self))
            Skarrow_ScreenController_QueuePopup(self, each, nullptr);
}

// True for the popup in front as well as for the waiting ones.
extern "C" bool Skarrow_ScreenController_IsPopupQueued(Controller* self, QorvString* name, const QorvMethod*)
{
    return IndexOf(NullCheck(self)->popups, name) >= 0;
}

extern "C" bool Skarrow_ScreenController_get_HasPopups(Controller* self, const QorvMethod*)
{
    return NamesOps::Count(NullCheck(self)->popups) > 0;
}

// Brings the reward popup to the front at once. It does nothing if it is there already, queues it
// when no popup is open and otherwise pushes it over the current one, so it does not wait for the
// others to close.
extern "C" void Skarrow_ScreenController_ShowRewardPopup(Controller* self, const QorvMethod*)
{
    QorvString* reward = Text(Texts::kRewardPopupName);
    if (Same(Skarrow_ScreenController_FirstOrEmpty(NullCheck(self)->popups, nullptr), reward))
        return;
    if (NamesOps::Count(self->popups) == 0)
        Skarrow_ScreenController_QueuePopup(self, reward, nullptr);
    else
        Skarrow_ScreenController_PushPopup(self, reward, nullptr);
}

extern "C" void Skarrow_ScreenController_RequestDeferredPopupA(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_RequestDeferredPopupA);
    // The flag is static, so a request made without a controller is kept and served when a screen
    // is next shown.
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->deferredFlagA = true;
    if (Controller* controller = Skarrow_ScreenController_get_Instance(nullptr))
        Skarrow_ScreenController_ShowDeferredPopups(controller, nullptr);
}

extern "C" void Skarrow_ScreenController_RequestDeferredPopupB(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_RequestDeferredPopupB);
    // Kept the same way, but this popup also waits until the profile's tutorial is completed.
    Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->deferredFlagB = true;
    if (Controller* controller = Skarrow_ScreenController_get_Instance(nullptr))
        Skarrow_ScreenController_ShowDeferredPopups(controller, nullptr);
}

// Opens the requested popups when the screen on top allows it. It is tried at the time of the
// request and again after each screen shown; until the conditions hold, the flags stay set and
// nothing is lost.
extern "C" void Skarrow_ScreenController_ShowDeferredPopups(Controller* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowDeferredPopups);
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    if ((!statics->deferredFlagA && !statics->deferredFlagB) || NamesOps::Count(NullCheck(self)->screenStack) == 0 ||
        Listed(statics->deferredExclusion, Top(self)))
        return;
    if (statics->deferredFlagA)
    {
        // Cleared before queueing, because opening the popup runs handlers that may come back here
        // and would queue it again.
        statics->deferredFlagA = false;
        if (!Skarrow_ScreenController_IsPopupQueued(self, Text(Texts::kDeferredPopupA), nullptr))
            Skarrow_ScreenController_QueuePopup(self, Text(Texts::kDeferredPopupA), nullptr);
    }
    statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Checked again after the first popup, which may have destroyed the controller. While the
    // tutorial is unfinished the flag stays set for a later screen.
    if (SkarrowUI::Alive(self) && statics->deferredFlagB && profile != nullptr &&
        Skarrow_PlayerProfile_get_TutorialCompleted(profile, nullptr))
    {
        statics->deferredFlagB = false;
        if (!Skarrow_ScreenController_IsPopupQueued(self, Text(Texts::kDeferredPopupB), nullptr))
            Skarrow_ScreenController_QueuePopup(self, Text(Texts::kDeferredPopupB), nullptr);
    }
}

// --- buttons -------------------------------------------------------------------------------------

namespace SkarrowScreenBodies
{
// Sends the message with the sender to the target and every active object under it.
void SendToTree(VexelEngine_GameObject_t* target, QorvString* message, VexelEngine_GameObject_t* sender,
                QorvClass* transformClass)
{
    // The list is taken before the first message, so objects that a receiver creates do not get
    // the message. Those it destroys are skipped by the check in the loop.
    QorvArray* transforms =
        VexelEngine_GameObject_GetComponentsInChildren_System_Type(target, SkarrowUI::TypeOf(transformClass), nullptr);
    for (int32_t i = 0; transforms != nullptr && i < qorv::codegen::ArrayLength(transforms); ++i)
    {
        auto* transform = qorv::codegen::ArrayElement<VexelEngine_Transform_t*>(transforms, i);
        if (SkarrowUI::Alive(transform))
            VexelEngine_GameObject_SendMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
                SkarrowUI::GameObjectOf(transform), message,
                reinterpret_cast<QorvObject*>(SkarrowUI::Alive(sender) ? sender : nullptr),
                VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
}

// Both tests are needed: a behaviour can be enabled on an object that is inactive, or whose parent
// is.
bool ActiveAndEnabled(void* behaviour)
{
    return VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), nullptr) &&
           VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(behaviour), nullptr);
}
} // namespace SkarrowScreenBodies

extern "C" void Skarrow_ChangeScreenButton_ctor(Skarrow_ChangeScreenButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChangeScreenButton_ctor);
    NullCheck(self)->FunctionName = QORV_STRING("");
    // OnClick and ApplyKind do nothing while this is false, so a new button starts out able to
    // send.
    self->clickEnabled = true;
}

extern "C" void Skarrow_ChangeScreenButton_ApplyKind(Skarrow_ChangeScreenButton_t* self, const QorvMethod*)
{
    constexpr int32_t kinds = int32_t(sizeof(Texts::kButtonMessages) / sizeof(Texts::kButtonMessages[0]));
    // Kind is an index into the message table. A value outside it leaves FunctionName as it was
    // set, so such a button sends its own message.
    if (NullCheck(self)->clickEnabled && self->Kind >= 0 && self->Kind < kinds)
        self->FunctionName = Text(Texts::kButtonMessages[self->Kind]);
}

extern "C" void Skarrow_ChangeScreenButton_AssignScreen(Skarrow_ChangeScreenButton_t* self, QorvString* name,
                                                        const QorvMethod*)
{
    // Sets the screen directly and turns clickEnabled off, so OnClick no longer sends for this
    // button; the name can still be read by SenderScreenName.
    NullCheck(self)->ScreenName = name;
    self->clickEnabled = false;
}

// Sends the button's message, with the button's object as sender, to the target and the objects
// under it. The receiving controller methods take the screen's name from that sender.
extern "C" void Skarrow_ChangeScreenButton_OnClick(Skarrow_ChangeScreenButton_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ChangeScreenButton_OnClick);
    if (!NullCheck(self)->clickEnabled || !ActiveAndEnabled(self))
        return;
    Skarrow_ChangeScreenButton_ApplyKind(self, nullptr);
    VexelEngine_GameObject_t* own = SkarrowUI::GameObjectOf(self);
    // These kinds need a screen name. The gap is only logged here and the message still goes out,
    // so the receiver has to cope with an empty name.
    if (Empty(self->ScreenName) && (self->Kind == 0 || self->Kind == 1 || self->Kind == 3))
        Error(Utf8(VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(own), nullptr)) +
                  Texts::kNoScreenNameError,
              own);
    if (!SkarrowUI::Alive(self->Target))
    {
        // The message centre's lookup logs its own error when there is none.
        Skarrow_MessageCenter_t* center = Skarrow_MessageCenter_get_Instance(nullptr);
        if (!SkarrowUI::Alive(center))
            return;
        // The message centre found is kept as the target, so later clicks skip the lookup until it
        // is destroyed.
        self->Target = SkarrowUI::GameObjectOf(center);
    }
    // The button's own object goes along as sender, which is where SenderScreenName looks for the
    // name.
    SendToTree(self->Target, self->FunctionName, own, QORV_CLASS("VexelEngine.Transform"));
}

// Sends a fixed message by the same route, without a kind or a screen name. An empty FunctionName
// means that there is nothing to send.
extern "C" void Skarrow_ButtonMessageCenter_OnClick(Skarrow_ButtonMessageCenter_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ButtonMessageCenter_OnClick);
    if (!ActiveAndEnabled(NullCheck(self)) || Empty(self->FunctionName))
        return;
    VexelEngine_GameObject_t* own = SkarrowUI::GameObjectOf(self);
    if (!SkarrowUI::Alive(self->Target))
    {
        // Asked before the instance is fetched, so a missing centre is reported once, with this
        // button as the context.
        if (!Skarrow_MessageCenter_get_Exists(nullptr))
        {
            Error(Texts::kNoMessageCenterError, own);
            return;
        }
        self->Target = SkarrowUI::GameObjectOf(Skarrow_MessageCenter_get_Instance(nullptr));
    }
    SendToTree(self->Target, self->FunctionName, own, QORV_CLASS("VexelEngine.Transform"));
}

extern "C" void Skarrow_BackKeyHandler_ctor(Skarrow_BackKeyHandler_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BackKeyHandler_ctor);
    // Starts as an empty name rather than null; ConfigureBackKey fills it in for the screens whose
    // back key leads to a fixed target.
    NullCheck(self)->TargetScreen = QORV_STRING("");
}

// Turns the action into the message to send. An action outside the table gives an empty string, on
// which OnBackKey sends nothing.
extern "C" QorvString* Skarrow_BackKeyHandler_get_MessageName(Skarrow_BackKeyHandler_t* self, const QorvMethod*)
{
    constexpr int32_t actions = int32_t(sizeof(Texts::kBackKeyMessages) / sizeof(Texts::kBackKeyMessages[0]));
    const int32_t action = NullCheck(self)->Action;
    return Text(action >= 0 && action < actions ? Texts::kBackKeyMessages[action] : "");
}

extern "C" void Skarrow_BackKeyHandler_Update(Skarrow_BackKeyHandler_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BackKeyHandler_Update);
    // The back key arrives as the Escape key code. GetKeyDown is true only in the frame of the
    // press, so holding the key sends one message.
    if (VexelEngine_Input_GetKeyDown_VexelEngine_KeyCode(VexelEngine_KeyCode_Escape, nullptr))
        Skarrow_BackKeyHandler_OnBackKey(NullCheck(self), nullptr);
}

extern "C" void Skarrow_BackKeyHandler_OnBackKey(Skarrow_BackKeyHandler_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BackKeyHandler_OnBackKey);
    // Checked here as well as by the engine's Update calls, so that a direct call also respects
    // SetBackKeyEnabled and an inactive screen.
    if (!ActiveAndEnabled(NullCheck(self)))
        return;
    QorvString* message = Skarrow_BackKeyHandler_get_MessageName(self, nullptr);
    if (Empty(message))
        return;
    // The message centre's lookup logs its own error when there is none.
    Skarrow_MessageCenter_t* center = Skarrow_MessageCenter_get_Instance(nullptr);
    // The lookup may run code, so the handler is checked along with the centre before its object
    // is passed as sender; ShowScreenFrom reads TargetScreen from that object.
    if (SkarrowUI::Alive(center) && SkarrowUI::Alive(self))
        SendToTree(SkarrowUI::GameObjectOf(center), message, SkarrowUI::GameObjectOf(self),
                   QORV_CLASS("VexelEngine.Transform"));
}
