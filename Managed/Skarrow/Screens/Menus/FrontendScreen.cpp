// Skarrow.FrontendScreen, MenuSlideIn and HighscoreLabel (FrontendScreen.decl). Main thread only.
//
// Popups, springs, analytics, the ad services and the refreshes run script code that may destroy
// the screen: after each of them the screen is checked alive before its fields are read again.
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/AttentionBadge.h"
#include "Skarrow/BaseColors.h"
#include "Skarrow/BirthDatePopup.h"
#include "Skarrow/BoardOffer.h"
#include "Skarrow/CharacterOffer.h"
#include "Skarrow/Clock.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/FrontendScreen.h"
#include "Skarrow/HighscoreLabel.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialPlacement.h"
#include "Skarrow/MenuIntroAnimation.h"
#include "Skarrow/MenuNeighbours.h"
#include "Skarrow/MenuSlideIn.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/OnlineConfigCache.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SpringPosition.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UserSettings.h"
#include "Skarrow/VideoAdsManager.h"
#include "Skarrow/WeeklyRewardSchedule.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/FrontendScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowFrontendScreen
{
using FrontMenu = Skarrow_FrontendScreen_t;

// Platform 20 waits for the menu before it loads the user settings; 0 and 7 are the desktop
// editors, which keep the offers button hidden and ignore focus changes.
constexpr int32_t kStoreAppPlatform = 20;
constexpr int32_t kEditorPlatformA = 0;
constexpr int32_t kEditorPlatformB = 7;
// An active event of this kind gets its own popup in OpenEventPopup; the other kinds share the
// general one.
constexpr int32_t kProgressEventKind = 8;
// While an event of this kind is active, RefreshStoreBadge keeps the store badge hidden.
constexpr int32_t kPlainEventKind = 4;
// The menu's interstitial placement and its cool-down.
constexpr int32_t kMenuAdPlacement = 1;
constexpr int32_t kMenuAdCooldown = 60;
// The popups whose close refreshes the menu (FrontendScreen.decl).
constexpr char kUpdatePopup[] = "UpdatePopup";
constexpr char kOffersPopup[] = "OffersPopup";
constexpr char kCharacterOfferPopup[] = "CharacterOfferPopup";
constexpr char kBoardOfferPopup[] = "BoardOfferPopup";
constexpr char kSpecialOfferPopup[] = "SpecialOfferPopup";
constexpr float kSpringStrength = 5.0f;
// How far to the left of its own place a MenuSlideIn button starts: one that belongs at x = 100
// starts at x = 40.
constexpr float kSlideOffset = 60.0f;
constexpr float kIntroDelay = 0.5f;
// Passed on only when an offer popup has closed; the other refreshes let the featured board button
// slide in with delay 0.
constexpr float kOfferPopupRefreshDelay = 0.5f;
// In this state and the next one Start asks for a Reload on top of its RequestAd.
constexpr int32_t kVideoNotRequested = 0;
constexpr int32_t kVideoNotReady = 3;
// Text numbers for the labels array in Awake, matched by index. A label added to one list must be
// added to the other at the same position, and the loop's count of 6 raised.
const int32_t kLabelTexts[] = {30, 31, 32, 33, 36, 37};

// Exact, case-sensitive comparison without building a string. Against "UpdatePopup" (11
// characters), the text "Upd" fails at index 3 because it has run out, and "UpdatePopup2" passes
// the loop but fails the last test, as 11 is not its length of 12.
bool SameAscii(std::u16string_view text, const char* ascii)
{
    size_t i = 0;
    for (; ascii[i] != 0; ++i)
        if (i >= text.size() || text[i] != char16_t(ascii[i]))
            return false;
    return i == text.size();
}

// Dead or unset objects are skipped, so callers can pass optional fields of the screen unchecked.
// PlaceAt, SetText and SetColour follow the same rule.
void Show(VexelEngine_GameObject_t* object, bool shown)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, shown, nullptr);
}

bool IsActive(VexelEngine_GameObject_t* object)
{
    // This is the object's own active flag, not that of its parents: a button switched on under a
    // hidden group still counts as active here.
    return Alive(object) && VexelEngine_GameObject_get_activeSelf_Wrapper(object, nullptr);
}

VexelEngine_Transform_t* TransformOfObject(VexelEngine_GameObject_t* object)
{
    return Alive(object) ? VexelEngine_GameObject_get_transform_Wrapper(object, nullptr) : nullptr;
}

void PlaceAt(VexelEngine_GameObject_t* object, const Vector3f& place)
{
    if (VexelEngine_Transform_t* transform = TransformOfObject(object))
        VexelEngine_Transform_set_localPosition(transform, place, nullptr);
}

void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

// Gives null both when no controller exists and when the existing one is no longer alive. The
// existence test comes first so that the instance is not asked for without need; callers have just
// the null to check.
Skarrow_ScreenController_t* Controller()
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return Alive(controller) ? controller : nullptr;
}

// The online offers cache: whether it exists, whether an offer is ready, and its offer count.
bool OffersCacheExists()
{
    return Skarrow_OnlineConfigCache_get_Exists(nullptr);
}

// The existence test must stay on the left: the && keeps get_Instance from being called while
// there is no cache.
bool OffersReady()
{
    return OffersCacheExists() &&
           Skarrow_OnlineConfigCache_get_IsOfferReady(Skarrow_OnlineConfigCache_get_Instance(nullptr), nullptr);
}

// Asks for the cache instance without an existence test, so call it after OffersReady has returned
// true, as RefreshOffersButton does. A missing offers list counts as 0.
int32_t OfferCount()
{
    auto* offers = Skarrow_OnlineConfigCache_get_Offers(Skarrow_OnlineConfigCache_get_Instance(nullptr), nullptr);
    return offers == nullptr ? 0 : offers->_size;
}

void OpenPopup(QorvString* name)
{
    // Without a live controller the request is dropped, not kept for later.
    if (Skarrow_ScreenController_t* controller = Controller())
        Skarrow_ScreenController_QueuePopup(controller, name, nullptr);
}

bool Platform(int32_t platform)
{
    return int32_t(VexelEngine_Application_get_platform_Wrapper(nullptr)) == platform;
}

bool OnEditorPlatform()
{
    return Platform(kEditorPlatformA) || Platform(kEditorPlatformB);
}

bool TutorialCompleted()
{
    return Skarrow_PlayerProfile_get_TutorialCompleted(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
}

// The active timed event of the kind (0 any); null without a manager (asking makes none).
QorvObject* ActiveEvent(QorvClass* managerClass, int32_t kind)
{
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_Statics(managerClass)->instance;
    return events == nullptr ? nullptr
                             : Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, kind, nullptr);
}

// The menu's interstitial context, entered or left.
void SetAdContext(bool enter, QorvClass* placementClass)
{
    // A new placement object is made for each call. Entering and leaving pass the same placement
    // number and cool-down, so the two requests differ just in the enter flag.
    auto* placement = qorv::codegen::New<Skarrow_InterstitialPlacement_t>(placementClass);
    Skarrow_InterstitialPlacement_ctor(placement, kMenuAdPlacement, kMenuAdCooldown, 1, nullptr);
    Skarrow_InterstitialManager_RequestShow(Skarrow_InterstitialManager_get_Instance(nullptr), placement, enter,
                                            nullptr);
}

// A spring of the object's transform towards the place, ignoring the time scale.
Skarrow_SpringPosition_t* Spring(VexelEngine_GameObject_t* object, const Vector3f& place)
{
    // Returns null for a dead object, and the result of Begin may itself be dead, so a caller that
    // wants to set more fields on the spring has to test it with Alive.
    if (!Alive(object))
        return nullptr;
    Skarrow_SpringPosition_t* spring = Skarrow_SpringPosition_Begin(object, place, kSpringStrength, nullptr);
    // Lets the menu buttons keep moving while the game's time scale is 0.
    if (Alive(spring))
        spring->ignoreTimeScale = true;
    return spring;
}

ColorRGBAf ColourOf(const ColorRGBA32& colour)
{
    // Maps bytes from 0 to 255 onto 0 to 1, for example 51 to 0.2. Dividing by the float 255.0f
    // matters, as an integer division would turn every value below 255 into 0.
    return ColorRGBAf(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
}

void SetColour(Skarrow_UIWidget_t* widget, const ColorRGBAf& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(widget, colour, nullptr);
}

// A slide-in of the button on the screen's own coroutines after the delay.
void SlideIn(Skarrow_FrontendScreen_t* self, VexelEngine_GameObject_t* button, float delay, QorvClass* routineClass)
{
    // An active button is already in or on its way, so a repeated refresh must not move it back to
    // the start of its slide.
    if (!Alive(button) || IsActive(button))
        return;
    // The routine gets the screen's intro animation, which it plays in reverse when it shows the
    // button.
    auto* routine = qorv::codegen::New<Skarrow_MenuSlideIn_t>(routineClass);
    Skarrow_MenuSlideIn_ctor(routine, button, self->introAnimation, delay, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}
} // namespace SkarrowFrontendScreen

namespace FrontSteps = SkarrowFrontendScreen;
using FrontMenu = Skarrow_FrontendScreen_t;

// The base constructor runs first, then the two resting places of the video button and their
// starting points are set. Each start has the same height as its place and lies 56 units to the
// right of it (28 against -28), so the button moves in sideways.
extern "C" void Skarrow_FrontendScreen_ctor(FrontMenu* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    self->upperPlace = Vector3f(-28.0f, -132.0f, 0.0f);
    self->upperStart = Vector3f(28.0f, -132.0f, 0.0f);
    self->lowerPlace = Vector3f(-28.0f, -74.0f, 0.0f);
    self->lowerStart = Vector3f(28.0f, -74.0f, 0.0f);
}

// Gate for the sliding buttons: until OnIntroFinished sets it, the refreshes do not slide in the
// video, offers, second offer or featured board button. It is static, so its value outlives a
// single screen until ResetStatics clears it.
extern "C" bool Skarrow_FrontendScreen_get_MenuReady(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_get_MenuReady);
    return Skarrow_FrontendScreen_Statics(QORV_CLASS("Skarrow.FrontendScreen"))->menuReady;
}

extern "C" void Skarrow_FrontendScreen_set_MenuReady(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_set_MenuReady);
    Skarrow_FrontendScreen_Statics(QORV_CLASS("Skarrow.FrontendScreen"))->menuReady = value;
}

extern "C" bool Skarrow_FrontendScreen_get_StoreAppFlag(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_get_StoreAppFlag);
    return Skarrow_FrontendScreen_Statics(QORV_CLASS("Skarrow.FrontendScreen"))->storeAppFlag;
}

extern "C" void Skarrow_FrontendScreen_set_StoreAppFlag(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_set_StoreAppFlag);
    Skarrow_FrontendScreen_Statics(QORV_CLASS("Skarrow.FrontendScreen"))->storeAppFlag = value;
}

extern "C" void Skarrow_FrontendScreen_ResetStatics(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_ResetStatics);
    auto* statics = Skarrow_FrontendScreen_Statics(QORV_CLASS("Skarrow.FrontendScreen"));
    statics->menuReady = false;
    statics->storeAppFlag = false;
}

// Prepares the screen before Start: fills the fixed labels and hides the slide-in buttons, which
// Show later switches on and springs.
extern "C" void Skarrow_FrontendScreen_Awake(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_Awake);
    NullCheck(self);
    // The order has to match kLabelTexts, since entry i here receives text number i from there.
    // Dead labels are skipped by SetText.
    Skarrow_UILabel_t* labels[] = {self->label30, self->label31, self->label32,
                                   self->label33, self->label36, self->label37};
    for (int32_t i = 0; i < 6; ++i)
        FrontSteps::SetText(labels[i], Skarrow_Strings_Get(FrontSteps::kLabelTexts[i], nullptr));
    // The array may be unset, and single entries may be dead; both are passed over.
    if (QorvArray* buttons = self->slideInButtons)
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(buttons); ++i)
            FrontSteps::Show(qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(buttons, i), false);
    // The user settings wait for the menu on that platform.
    if (FrontSteps::Platform(FrontSteps::kStoreAppPlatform))
    {
        // The flag is set before the load, so code that runs during the load already reads it as
        // true.
        Skarrow_FrontendScreen_set_StoreAppFlag(true, nullptr);
        Skarrow_UserSettings_Load(nullptr);
    }
}

// Brings the menu up in a fixed order: birth date popup, update popup or full refresh, groups,
// video ad, offers cache, intro animation. Each step that may destroy the screen is followed by an
// Alive test that ends the method.
extern "C" void Skarrow_FrontendScreen_Start(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_Start);
    NullCheck(self);
    // Call this once per start and keep the answer: IsNewVersion also stores the current version,
    // so a second call would compare that version with itself.
    const bool updated = Skarrow_FrontendScreen_IsNewVersion(nullptr);
    const bool tutorial = FrontSteps::TutorialCompleted();
    const bool editor = VexelEngine_Application_get_isEditor_Wrapper(nullptr);
    if (Skarrow_AgeRestriction_get_NeedsBirthDate(nullptr))
    {
        FrontSteps::OpenPopup(QORV_STRING("BirthDatePopup"));
        if (!Alive(self))
            return;
    }
    // An update is announced when the tutorial is done or in the editor. A player still in the
    // tutorial goes straight to RefreshAll, even after an update.
    if ((tutorial || editor) && updated)
    {
        FrontSteps::OpenPopup(QORV_STRING("UpdatePopup"));
        Skarrow_PlayerProfile_set_SecondStartupTime(Skarrow_PlayerProfile_get_Instance(nullptr),
                                                    Skarrow_Clock_get_Now(nullptr), nullptr);
        // The update popup's close runs the full refresh.
        Skarrow_FrontendScreen_Subscribe(self, nullptr);
    }
    else
        Skarrow_FrontendScreen_RefreshAll(self, nullptr);
    if (!Alive(self))
        return;
    // Outside the editor a player who has not completed the tutorial gets the reduced menu.
    if (!editor && !tutorial)
    {
        Skarrow_FrontendScreen_ShowFirstRunGroups(self, nullptr);
        // The debug flag turns the reduced menu back into the full one. ShowAllGroups reactivates
        // what ShowFirstRunGroups has just hidden, so it must come second.
        if (Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->ignoreFirstRunMenu)
            Skarrow_FrontendScreen_ShowAllGroups(self, nullptr);
    }
    else
        Skarrow_FrontendScreen_ShowAllGroups(self, nullptr);
    if (!Alive(self))
        return;
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    // Asks for a video when none is ready and videos are enabled; an ad that is already loaded is
    // left alone.
    if (!Skarrow_VideoAdsManager_get_IsAdReady(videos, nullptr) && Skarrow_VideoAdsManager_get_IsEnabled(videos, nullptr))
    {
        Skarrow_VideoAdsManager_RequestAd(videos, nullptr);
        // The state is read after RequestAd, so it reflects what that call did. Only if it is
        // still one of the two idle values is the manager told to reload.
        const int32_t state = int32_t(Skarrow_VideoAdsManager_get_State(videos, nullptr));
        if (state == FrontSteps::kVideoNotRequested || state == FrontSteps::kVideoNotReady)
            Skarrow_VideoAdsManager_Reload(videos, nullptr);
        if (!Alive(self))
            return;
    }
    if (FrontSteps::OffersReady())
    {
        Skarrow_OnlineConfigCache_Prepare(Skarrow_OnlineConfigCache_get_Instance(nullptr), false, nullptr);
        if (!Alive(self))
            return;
    }
    if (Alive(self->introAnimation))
        Skarrow_MenuIntroAnimation_Play(self->introAnimation, false, nullptr);
    // Counts starts of this screen until LogShowCount reports the number and sets it back to 0.
    ++self->showCounter;
}

// Connects the screen to the popup, event, video and offer sources. It may be called repeatedly:
// Start and RefreshAll both call it, and the subscribed flag turns the second call into a no-op,
// so no handler is added twice.
extern "C" void Skarrow_FrontendScreen_Subscribe(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_Subscribe);
    NullCheck(self);
    if (self->subscribed)
        return;
    // Set before the handlers are added, so a nested call made while one of the add methods runs
    // returns at once.
    self->subscribed = true;
    namespace H = SkarrowScreenHandlers;
    // The four delegates are made together on the first subscription and kept in the fields, which
    // is why testing one of them is enough. Unsubscribe passes these same objects to the remove
    // methods.
    if (self->popupClosedHandler == nullptr)
    {
        self->popupClosedHandler =
            H::NewTextAction(QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"),
                             self, QORV_METHOD("Skarrow.FrontendScreen::OnPopupClosed"));
        self->eventHandler = H::NewAction(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.FrontendScreen::RefreshEventButton"));
        self->videoHandler = H::NewAction(QORV_CLASS("System.Action"), self,
                                          QORV_METHOD("Skarrow.FrontendScreen::RefreshVideoButton"));
        self->offersHandler = H::NewAction(QORV_CLASS("System.Action"), self,
                                           QORV_METHOD("Skarrow.FrontendScreen::RefreshOfferButtons"));
    }
    if (Skarrow_ScreenController_t* controller = FrontSteps::Controller())
        Skarrow_ScreenController_add_PopupClosed(controller, self->popupClosedHandler, nullptr);
    // One handler serves both start and end, because RefreshEventButton works out the state anew
    // instead of relying on which event fired.
    Skarrow_TimedEventManager_add_EventStarted(self->eventHandler, nullptr);
    Skarrow_TimedEventManager_add_EventEnded(self->eventHandler, nullptr);
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    Skarrow_VideoAdsManager_add_AdLoaded(videos, self->videoHandler, nullptr);
    Skarrow_VideoAdsManager_add_StateChanged(videos, self->videoHandler, nullptr);
    // The character offer, the board offer and the offers cache share one handler.
    // RefreshOfferButtons covers the second offer and featured board buttons, and both depend on
    // whether an online offer is ready.
    Skarrow_CharacterOffer_add_Started(self->offersHandler, nullptr);
    Skarrow_CharacterOffer_add_Ended(self->offersHandler, nullptr);
    Skarrow_BoardOffer_add_Started(self->offersHandler, nullptr);
    Skarrow_BoardOffer_add_Ended(self->offersHandler, nullptr);
    Skarrow_OnlineConfigCache_add_Changed(Skarrow_OnlineConfigCache_get_Instance(nullptr), self->offersHandler, nullptr);
}

// Mirror of Subscribe: a source added there has to be removed here, or it would keep calling into
// a destroyed screen. Calling it without a subscription does nothing, and the delegates stay in
// their fields for a later Subscribe.
extern "C" void Skarrow_FrontendScreen_Unsubscribe(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_Unsubscribe);
    NullCheck(self);
    if (!self->subscribed)
        return;
    self->subscribed = false;
    if (Skarrow_ScreenController_t* controller = FrontSteps::Controller())
        Skarrow_ScreenController_remove_PopupClosed(controller, self->popupClosedHandler, nullptr);
    Skarrow_TimedEventManager_remove_EventStarted(self->eventHandler, nullptr);
    Skarrow_TimedEventManager_remove_EventEnded(self->eventHandler, nullptr);
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    Skarrow_VideoAdsManager_remove_AdLoaded(videos, self->videoHandler, nullptr);
    Skarrow_VideoAdsManager_remove_StateChanged(videos, self->videoHandler, nullptr);
    Skarrow_CharacterOffer_remove_Started(self->offersHandler, nullptr);
    Skarrow_CharacterOffer_remove_Ended(self->offersHandler, nullptr);
    Skarrow_BoardOffer_remove_Started(self->offersHandler, nullptr);
    Skarrow_BoardOffer_remove_Ended(self->offersHandler, nullptr);
    // On teardown the cache may already be gone; then there is nothing to remove from, and no
    // instance is asked for.
    if (Skarrow_OnlineConfigCache_get_Exists(nullptr))
        Skarrow_OnlineConfigCache_remove_Changed(Skarrow_OnlineConfigCache_get_Instance(nullptr), self->offersHandler,
                                                 nullptr);
}

extern "C" void Skarrow_FrontendScreen_OnDestroy(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_OnDestroy);
    Skarrow_FrontendScreen_Unsubscribe(NullCheck(self), nullptr);
    // Leaves the ad context that EnterMenu or OnIntroFinished may have entered. The request is
    // sent whether or not one of them got that far.
    FrontSteps::SetAdContext(false, QORV_CLASS("Skarrow.InterstitialPlacement"));
}

// Runs the base screen's show, updates the event button and then springs the slide-in buttons. The
// alive checks sit between these steps because the base call, the refresh and the springs can all
// end the screen.
extern "C" void Skarrow_FrontendScreen_Show(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    Skarrow_FrontendScreen_RefreshEventButton(self, nullptr);
    if (!Alive(self))
        return;
    // Every slide-in button springs from its place; the first one's arrival calls back.
    const Vector3f origin(0.0f, 0.0f, 0.0f);
    QorvArray* buttons = self->slideInButtons;
    bool first = true;
    for (int32_t i = 0; buttons != nullptr && i < qorv::codegen::ArrayLength(buttons); ++i)
    {
        VexelEngine_GameObject_t* button = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(buttons, i);
        // A dead entry does not use up the first flag, so the callback goes to the first live
        // button in the array.
        if (!Alive(button))
            continue;
        FrontSteps::Show(button, true);
        FrontSteps::PlaceAt(button, origin);
        Skarrow_SpringPosition_t* spring = FrontSteps::Spring(button, origin);
        if (!Alive(self))
            return;
        // Just one spring reports back, so OnSlideInFinished is called once per show rather than
        // once per button. The method is named by its text, so renaming it means changing this
        // string too.
        if (first && Alive(spring))
        {
            spring->eventReceiver = SkarrowUI::GameObjectOf(self);
            spring->callWhenFinished = QORV_STRING("OnSlideInFinished");
        }
        // Cleared even if the spring was not alive; a later button does not take over the
        // callback.
        first = false;
    }
    Skarrow_FrontendScreen_RefreshStoreBadge(self, nullptr);
}

// The menu's collider is enabled when the first button has arrived. The spring argument is unused
// but belongs to the signature that the spring calls by name.
extern "C" void Skarrow_FrontendScreen_OnSlideInFinished(FrontMenu* self, Skarrow_SpringPosition_t*, const QorvMethod*)
{
    NullCheck(self);
    if (Alive(self->menuCollider))
        VexelEngine_Collider_set_enabled_Wrapper(self->menuCollider, true, nullptr);
}

// Called by name 0.5 seconds after the first EnterMenu. It opens the MenuReady gate and then
// repeats the button refreshes, because those that ran earlier could not slide anything in.
extern "C" void Skarrow_FrontendScreen_OnIntroFinished(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_OnIntroFinished);
    NullCheck(self);
    // Must come before the refreshes below: they read MenuReady, and with false the offer buttons
    // would be hidden and the video button not slid in.
    Skarrow_FrontendScreen_set_MenuReady(true, nullptr);
    Skarrow_FrontendScreen_RefreshVideoButton(self, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshOffersButton(self, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshSecondOfferButton(self, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshFeaturedBoardButton(self, 0.0f, nullptr);
    Skarrow_FrontendScreen_CloseOverlays(nullptr);
    Skarrow_ScreenController_t* controller = FrontSteps::Controller();
    // Tested after CloseOverlays, since that may itself bring up the weekly reward popup. With a
    // popup open the ad context is not entered here.
    if (controller == nullptr || !Skarrow_ScreenController_get_HasPopups(controller, nullptr))
        FrontSteps::SetAdContext(true, QORV_CLASS("Skarrow.InterstitialPlacement"));
}

// Refreshes just the part of the menu that the closed popup can have changed. Names that match
// none of the known popups, and a null name, are ignored.
extern "C" void Skarrow_FrontendScreen_OnPopupClosed(FrontMenu* self, QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_OnPopupClosed);
    NullCheck(self);
    if (name == nullptr)
        return;
    const std::u16string_view closed = qorv::codegen::StringView(name);
    auto is = [&](const char* text) { return FrontSteps::SameAscii(closed, text); };
    if (is(FrontSteps::kUpdatePopup))
        Skarrow_FrontendScreen_RefreshAll(self, nullptr);
    else if (is(FrontSteps::kOffersPopup))
        Skarrow_FrontendScreen_RefreshOffersButton(self, nullptr);
    else if (is(FrontSteps::kCharacterOfferPopup) || is(FrontSteps::kBoardOfferPopup) || is(FrontSteps::kSpecialOfferPopup))
    {
        // The character, board and special offer popups share this branch. The second offer button
        // refreshes at once and the featured board button slides 0.5 seconds later, so the two do
        // not move in together.
        Skarrow_FrontendScreen_RefreshSecondOfferButton(self, nullptr);
        if (Alive(self))
            Skarrow_FrontendScreen_RefreshFeaturedBoardButton(self, FrontSteps::kOfferPopupRefreshDelay, nullptr);
    }
}

// Has two paths. The first entry starts the intro and leaves closing the overlays and entering the
// ad context to the delayed OnIntroFinished; later entries do both at once and enable the collider
// directly. Both end by updating the store badge.
extern "C" void Skarrow_FrontendScreen_EnterMenu(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_EnterMenu);
    NullCheck(self);
    if (self->introStarted)
    {
        Skarrow_FrontendScreen_CloseOverlays(nullptr);
        FrontSteps::SetAdContext(true, QORV_CLASS("Skarrow.InterstitialPlacement"));
        if (!Alive(self))
            return;
        if (Alive(self->menuCollider))
            VexelEngine_Collider_set_enabled_Wrapper(self->menuCollider, true, nullptr);
    }
    else
    {
        // The call is made by method name, so OnIntroFinished cannot be renamed without changing
        // this string.
        VexelEngine_CilBehaviour_Invoke_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                QORV_STRING("OnIntroFinished"), FrontSteps::kIntroDelay, nullptr);
        // Stays true for the life of the screen, so the intro and its delayed call are scheduled
        // once even if RefreshAll runs again.
        self->introStarted = true;
        if (Alive(self->introAnimation))
            Skarrow_MenuIntroAnimation_Play(self->introAnimation, false, nullptr);
    }
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshStoreBadge(self, nullptr);
}

// Merely records the resume; the refresh itself happens in the next Update. Several resumes before
// that Update lead to one refresh, and going into the pause does nothing.
extern "C" void Skarrow_FrontendScreen_OnApplicationPause(FrontMenu* self, bool paused, const QorvMethod*)
{
    NullCheck(self);
    if (!paused)
        self->resumePending = true;
}

// Gaining focus is handled like a resume: focus true becomes paused false and sets resumePending.
// Losing focus becomes paused true and has no effect.
extern "C" void Skarrow_FrontendScreen_OnApplicationFocus(FrontMenu* self, bool focus, const QorvMethod*)
{
    NullCheck(self);
    if (!FrontSteps::OnEditorPlatform())
        Skarrow_FrontendScreen_OnApplicationPause(self, !focus, nullptr);
}

// Does work only in the first frame after a resume: progress label, video ad and its button, store
// badge.
extern "C" void Skarrow_FrontendScreen_Update(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_Update);
    NullCheck(self);
    if (!self->resumePending)
        return;
    // Cleared before the work, so a resume that arrives while the services run is kept for the
    // next frame instead of being lost.
    self->resumePending = false;
    Skarrow_FrontendScreen_RefreshProgressLabel(self, nullptr);
    // A video or an interstitial on screen keeps its load: no reload under it.
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (!Skarrow_InterstitialManager_get_IsShowing(Skarrow_InterstitialManager_get_Instance(nullptr), nullptr) &&
        !Skarrow_VideoAdsManager_get_IsShowing(videos, nullptr))
    {
        Skarrow_VideoAdsManager_Reload(videos, nullptr);
        if (!Alive(self))
            return;
        Skarrow_FrontendScreen_RefreshVideoButton(self, nullptr);
        if (!Alive(self))
            return;
    }
    Skarrow_FrontendScreen_RefreshStoreBadge(self, nullptr);
}

extern "C" void Skarrow_FrontendScreen_LogShowCount(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_LogShowCount);
    NullCheck(self);
    const int32_t count = self->showCounter;
    // The counter is set back before the event is sent, so a show counted during the analytics
    // call goes into the next report.
    self->showCounter = 0;
    Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("menu_shown"), QORV_STRING("count"),
                                      qorv::codegen::NewString(std::to_string(count).c_str()), nullptr);
}

// Full refresh, run by Start or after the update popup closes. It subscribes first so that changes
// during the refresh are heard, then updates the label and buttons and finally enters the menu.
// Each refresh after the event button runs only if the screen is still alive.
extern "C" void Skarrow_FrontendScreen_RefreshAll(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_RefreshAll);
    NullCheck(self);
    Skarrow_FrontendScreen_Subscribe(self, nullptr);
    Skarrow_FrontendScreen_RefreshProgressLabel(self, nullptr);
    Skarrow_FrontendScreen_RefreshEventButton(self, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshVideoButton(self, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshOffersButton(self, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshSecondOfferButton(self, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshFeaturedBoardButton(self, 0.0f, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_EnterMenu(self, nullptr);
}

// Decides whether the event button is visible and moves the video button to suit. It runs from
// Show, RefreshAll and ShowAllGroups and whenever a timed event starts or ends.
extern "C" void Skarrow_FrontendScreen_RefreshEventButton(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_RefreshEventButton);
    NullCheck(self);
    self->eventShown = false;
    // Kind 0 matches any active event.
    const bool exists = FrontSteps::ActiveEvent(QORV_CLASS("Skarrow.TimedEventManager"), 0) != nullptr;
    bool shown = exists;
    // The editor and the debug flag skip the tutorial condition. For other players an active event
    // stays hidden until the tutorial is completed.
    if (!VexelEngine_Application_get_isEditor_Wrapper(nullptr) &&
        !Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->ignoreFirstRunMenu)
        shown = exists && FrontSteps::TutorialCompleted();
    // Stored because SlideInVideoButton reads it later to choose between the two places; it has to
    // agree with the button's real state.
    self->eventShown = shown;
    FrontSteps::Show(self->eventButton, shown);
    Skarrow_FrontendScreen_PlaceVideoButton(self, shown, nullptr);
}

extern "C" void Skarrow_FrontendScreen_PlaceVideoButton(FrontMenu* self, bool eventShown, const QorvMethod*)
{
    NullCheck(self);
    // Sets the position at once, without a spring: (-28, -132) with the event button shown, (-28,
    // -74) without it.
    FrontSteps::PlaceAt(self->videoButton, eventShown ? self->upperPlace : self->lowerPlace);
}

// The video button needs a completed tutorial and a loaded ad. If either is missing it is hidden;
// otherwise its look is updated first and it slides in once the menu is ready.
extern "C" void Skarrow_FrontendScreen_RefreshVideoButton(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_RefreshVideoButton);
    NullCheck(self);
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    if (FrontSteps::TutorialCompleted() && Skarrow_VideoAdsManager_get_IsAdReady(videos, nullptr))
    {
        Skarrow_FrontendScreen_RefreshVideoButtonLook(self, nullptr);
        // Has to be set before SlideInVideoButton, which returns at once without it. Before
        // MenuReady the flag alone is kept, and OnIntroFinished comes back here to start the
        // slide.
        self->videoWanted = true;
        if (Skarrow_FrontendScreen_get_MenuReady(nullptr))
            Skarrow_FrontendScreen_SlideInVideoButton(self, nullptr);
        return;
    }
    FrontSteps::Show(self->videoButton, false);
    self->videoWanted = false;
}

extern "C" void Skarrow_FrontendScreen_RefreshVideoButtonLook(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_RefreshVideoButtonLook);
    NullCheck(self);
    // Exactly one of the two looks is switched on. A used-up reward changes the look but does not
    // hide the button, which depends on the loaded ad.
    const bool available = Skarrow_VideoAdsManager_IsRewardAvailableToday(nullptr);
    FrontSteps::Show(self->videoAvailableLook, available);
    FrontSteps::Show(self->videoUnavailableLook, !available);
}

extern "C" void Skarrow_FrontendScreen_SlideInVideoButton(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_SlideInVideoButton);
    NullCheck(self);
    if (!self->videoWanted || !Alive(self->videoButton))
        return;
    // Start and place are chosen by the same flag, so they share a height and the path is
    // horizontal. With an event shown it runs from (28, -132) to (-28, -132).
    const Vector3f start = self->eventShown ? self->upperStart : self->lowerStart;
    const Vector3f place = self->eventShown ? self->upperPlace : self->lowerPlace;
    // A hidden button is moved to the start before it is shown, so it does not flash at its old
    // position. One that is already visible springs from wherever it is, without jumping back.
    if (!FrontSteps::IsActive(self->videoButton))
    {
        FrontSteps::PlaceAt(self->videoButton, start);
        FrontSteps::Show(self->videoButton, true);
    }
    FrontSteps::Spring(self->videoButton, place);
}

// Slides the offers button in when the setting allows it, an offer is ready, the platform is not
// an editor, the count is above 0 and the menu is ready. Otherwise it hides the button, except
// when no cache exists.
extern "C" void Skarrow_FrontendScreen_RefreshOffersButton(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_RefreshOffersButton);
    NullCheck(self);
    if (!FrontSteps::OffersCacheExists())
    {
        // The button keeps its state.
        GAME_LOG(QORV_STRING("FrontendScreen: no offers cache"), nullptr);
        return;
    }
    // Without the settings service the button counts as enabled, and a missing key gives the same
    // default of true. It takes a stored false to switch it off.
    const bool enabled = !Skarrow_OnlineSettings_get_Exists(nullptr) ||
                         Skarrow_OnlineSettings_GetBool(Skarrow_OnlineSettings_get_Instance(nullptr),
                                                        QORV_STRING("MenuOffersEnabled"), true, nullptr);
    if (enabled && FrontSteps::OffersReady() && !FrontSteps::OnEditorPlatform())
    {
        const int32_t count = FrontSteps::OfferCount();
        // The event is logged on each refresh that gets this far, even before the menu is ready.
        // It carries no number: a count of 0 is sent as "none", 1 or 5 as "some".
        Skarrow_AnalyticsTracker_LogEvent(QORV_STRING("menu_offers"), QORV_STRING("offers"),
                                          count < 1 ? QORV_STRING("none") : QORV_STRING("some"), nullptr);
        if (!Alive(self))
            return;
        if (count > 0 && Skarrow_FrontendScreen_get_MenuReady(nullptr))
        {
            FrontSteps::SlideIn(self, self->offersButton, 0.0f, QORV_CLASS("Skarrow.MenuSlideIn"));
            return;
        }
    }
    // Also reached when there are offers but MenuReady is still false; OnIntroFinished then
    // refreshes again and slides the button in.
    FrontSteps::Show(self->offersButton, false);
}

// Shows the character offer, but gives way to online offers: once one of those is ready the button
// is hidden.
extern "C" void Skarrow_FrontendScreen_RefreshSecondOfferButton(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_RefreshSecondOfferButton);
    NullCheck(self);
    // The order saves work: ShouldShow is not asked while an online offer is ready. It is script
    // code too, hence the alive checks on both ways out.
    if (!FrontSteps::OffersReady() && Skarrow_CharacterOffer_ShouldShow(nullptr) && Skarrow_FrontendScreen_get_MenuReady(nullptr))
    {
        if (Alive(self))
            FrontSteps::SlideIn(self, self->secondOfferButton, 0.0f, QORV_CLASS("Skarrow.MenuSlideIn"));
        return;
    }
    if (Alive(self))
        FrontSteps::Show(self->secondOfferButton, false);
}

// Shared handler for the offer sources. It does not touch offersButton, which is refreshed by
// RefreshAll, ShowAllGroups, OnIntroFinished and the close of the offers popup.
extern "C" void Skarrow_FrontendScreen_RefreshOfferButtons(FrontMenu* self, const QorvMethod*)
{
    Skarrow_FrontendScreen_RefreshSecondOfferButton(NullCheck(self), nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshFeaturedBoardButton(self, 0.0f, nullptr);
}

// Same rule as the second offer button, but for the board offer and with a delay for the slide.
// The delay has no effect when the button is hidden or already active.
extern "C" void Skarrow_FrontendScreen_RefreshFeaturedBoardButton(FrontMenu* self, float delay, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_RefreshFeaturedBoardButton);
    NullCheck(self);
    if (!FrontSteps::OffersReady() && Skarrow_BoardOffer_ShouldShow(nullptr) && Skarrow_FrontendScreen_get_MenuReady(nullptr))
    {
        if (Alive(self))
            FrontSteps::SlideIn(self, self->featuredBoardButton, delay, QORV_CLASS("Skarrow.MenuSlideIn"));
        return;
    }
    if (Alive(self))
        FrontSteps::Show(self->featuredBoardButton, false);
}

// Copies the shared progress into the screen and its label, after forcing it into range. The
// statics themselves stay unchanged.
extern "C" void Skarrow_FrontendScreen_RefreshProgressLabel(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_RefreshProgressLabel);
    NullCheck(self);
    auto* progress = Skarrow_MenuNeighbours_Statics(QORV_CLASS("Skarrow.MenuNeighbours"));
    // The maximum is cleaned first because it is the upper bound for the count. A count of 7 with
    // a maximum of 5 gives 5/5, and 3 with a maximum of -1 gives 0/0.
    const int32_t maximum = progress->ProgressMaximum < 0 ? 0 : progress->ProgressMaximum;
    int32_t count = progress->ProgressCount;
    count = count < 0 ? 0 : (count > maximum ? maximum : count);
    self->progressMaximum = maximum;
    self->progressCount = count;
    // The two fields above are already updated, so they are right even on a screen without a
    // label.
    if (!Alive(self->progressLabel))
        return;
    // The label is enabled only while progress is pending, but its text is written either way, so
    // it is current when it is next enabled.
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->progressLabel),
                                              progress->ProgressPending, nullptr);
    const std::string text = std::to_string(count) + "/" + std::to_string(maximum);
    FrontSteps::SetText(self->progressLabel, qorv::codegen::NewString(text.c_str()));
}

// The badge needs a double coins or pack offer, and two things can still suppress it: an active
// event of kind 4 or the attention badge. The || means that the pack offer is not asked about when
// the first offer is available.
extern "C" void Skarrow_FrontendScreen_RefreshStoreBadge(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_RefreshStoreBadge);
    NullCheck(self);
    bool shown = Skarrow_StoreManager_IsDoubleCoinsOfferAvailable(nullptr) || Skarrow_StoreManager_IsAnyPackOfferActive(nullptr);
    if (!Alive(self))
        return;
    if (shown && FrontSteps::ActiveEvent(QORV_CLASS("Skarrow.TimedEventManager"), FrontSteps::kPlainEventKind) != nullptr)
        shown = false;
    // The attention badge takes precedence, so the two are not shown together. A missing or dead
    // one suppresses nothing.
    if (shown && Alive(self->attentionBadge) && Skarrow_AttentionBadge_ShouldShow(self->attentionBadge, nullptr))
        shown = false;
    if (!Alive(self))
        return;
    FrontSteps::Show(self->storeBadge, shown);
    // The colours are set only on a visible badge; a hidden one gets them the next time it is
    // shown.
    if (!shown)
        return;
    // The main widget takes base colour 8 and the widgets in the array take base colour 9.
    FrontSteps::SetColour(self->storeBadgeMain, FrontSteps::ColourOf(Skarrow_BaseColors_Get(8, nullptr)));
    const ColorRGBAf other = FrontSteps::ColourOf(Skarrow_BaseColors_Get(9, nullptr));
    if (QorvArray* widgets = self->storeBadgeWidgets)
        for (int32_t i = 0; i < qorv::codegen::ArrayLength(widgets); ++i)
            FrontSteps::SetColour(qorv::codegen::ArrayElement<Skarrow_UIWidget_t*>(widgets, i), other);
}

extern "C" void Skarrow_FrontendScreen_ShowAllGroups(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_ShowAllGroups);
    NullCheck(self);
    // group3 is not listed here; if it is a child of group2, the loop below switches it on with
    // its siblings.
    for (VexelEngine_GameObject_t* group : {self->group1, self->group2, self->group4, self->group5, self->group6})
        FrontSteps::Show(group, true);
    if (VexelEngine_Transform_t* two = FrontSteps::TransformOfObject(self->group2))
        for (int32_t i = 0; i < VexelEngine_Transform_get_childCount_Wrapper(two, nullptr); ++i)
            FrontSteps::Show(SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(two, i, nullptr)), true);
    // The groups are shown first, then the single buttons are decided again, since switching on
    // whole groups may have activated buttons that should be hidden.
    Skarrow_FrontendScreen_RefreshEventButton(self, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshVideoButton(self, nullptr);
    if (Alive(self))
        Skarrow_FrontendScreen_RefreshOffersButton(self, nullptr);
}

// The reduced menu for a player still in the tutorial. group2 itself stays as it is while its
// children other than group3 are hidden; hiding the parent would take group3 with it.
extern "C" void Skarrow_FrontendScreen_ShowFirstRunGroups(FrontMenu* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_ShowFirstRunGroups);
    NullCheck(self);
    FrontSteps::Show(self->group1, false);
    if (VexelEngine_Transform_t* two = FrontSteps::TransformOfObject(self->group2))
        for (int32_t i = 0; i < VexelEngine_Transform_get_childCount_Wrapper(two, nullptr); ++i)
        {
            VexelEngine_GameObject_t* child =
                SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(two, i, nullptr));
            // Compared by object identity. group3 is skipped, not switched on, so it keeps the
            // state it already had.
            if (child != self->group3)
                FrontSteps::Show(child, false);
        }
    for (VexelEngine_GameObject_t* group : {self->group4, self->group5, self->group6})
        FrontSteps::Show(group, false);
}

// Hides the wait panel and lets a pending weekly reward popup appear. Without a controller the
// first step is skipped, but the reward schedule is still asked.
extern "C" void Skarrow_FrontendScreen_CloseOverlays(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_CloseOverlays);
    if (Skarrow_ScreenController_t* controller = FrontSteps::Controller())
        Skarrow_ScreenController_HideWaitPanel(controller, nullptr);
    Skarrow_WeeklyRewardSchedule_ShowPopupIfPending(nullptr);
}

extern "C" void Skarrow_FrontendScreen_OpenEventPopup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_OpenEventPopup);
    // Kind 0 takes whichever event is active. The event may have ended since the button was drawn,
    // and then nothing opens.
    QorvObject* active = FrontSteps::ActiveEvent(QORV_CLASS("Skarrow.TimedEventManager"), 0);
    if (active == nullptr)
        return;
    // The concrete event type is not known here, so its kind is read through the ITimedEvent
    // interface.
    const int32_t kind = qorv::codegen::CallInterface<int32_t>(active, QORV_CLASS("Skarrow.ITimedEvent"),
                                                               Skarrow_ITimedEvent_get_Kind_Slot);
    FrontSteps::OpenPopup(kind == FrontSteps::kProgressEventKind ? QORV_STRING("ProgressEventPopup") : QORV_STRING("EventPopup"));
}

extern "C" QorvString* Skarrow_FrontendScreen_MajorMinor(QorvString* version, const QorvMethod*)
{
    if (version == nullptr)
        return nullptr;
    const std::u16string_view text = qorv::codegen::StringView(version);
    const size_t first = text.find(u'.');
    if (first == std::u16string_view::npos)
        return version;
    const size_t second = text.find(u'.', first + 1);
    if (second == std::u16string_view::npos)
        return version;
    // Version texts are ASCII.
    std::string head;
    for (char16_t c : text.substr(0, second))
        head += char(c);
    return qorv::codegen::NewString(head.c_str());
}

// Tells whether the major or minor number has changed since the last stored version. It is more
// than a query: it may clear the profile's VersionFlag and overwrite the stored version.
extern "C" bool Skarrow_FrontendScreen_IsNewVersion(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_IsNewVersion);
    QorvString* bundle = Skarrow_DeviceUtility_GetBundleVersion(nullptr);
    QorvString* storedFull = VexelEngine_PlayerPrefs_GetString_String(QORV_STRING("menu_seen_version"), nullptr);
    QorvString* current = Skarrow_FrontendScreen_MajorMinor(bundle, nullptr);
    QorvString* stored = Skarrow_FrontendScreen_MajorMinor(storedFull, nullptr);
    // Null and empty become the same empty view, so a missing text can be compared without a
    // separate case.
    auto view = [](QorvString* s) { return s == nullptr ? std::u16string_view() : qorv::codegen::StringView(s); };
    // Patch numbers do not count: stored "1.4.2" against a bundle "1.4.9" compares "1.4" with
    // "1.4" and is no difference.
    const bool differs = view(stored) != view(current);
    bool result = false;
    // An empty stored version means that nothing was seen before, so a first run is not reported
    // as an update.
    if (differs && !view(stored).empty())
    {
        Skarrow_PlayerProfile_set_VersionFlag(Skarrow_PlayerProfile_get_Instance(nullptr), false, nullptr);
        result = true;
    }
    // The exception to that rule: on this platform a profile with RestoredFlag set counts as
    // updated although no version is stored.
    if (FrontSteps::Platform(FrontSteps::kStoreAppPlatform) && view(stored).empty() &&
        Skarrow_PlayerProfile_get_RestoredFlag(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr))
    {
        Skarrow_PlayerProfile_set_VersionFlag(Skarrow_PlayerProfile_get_Instance(nullptr), false, nullptr);
        result = true;
    }
    // The full version is stored, not the shortened one, and only when the shortened ones differ.
    // After going from "1.4.2" to "1.4.9" the stored text stays "1.4.2", while "1.5.0" replaces
    // it. A first run is stored as well, so the next update has something to compare with.
    if (differs)
        VexelEngine_PlayerPrefs_SetString(QORV_STRING("menu_seen_version"),
                                          bundle != nullptr ? bundle : QORV_STRING(""), nullptr);
    return result;
}

// --- MenuSlideIn ---------------------------------------------------------------------------------

extern "C" void Skarrow_MenuSlideIn_ctor(Skarrow_MenuSlideIn_t* self, VexelEngine_GameObject_t* button,
                                         Skarrow_MenuIntroAnimation_t* intro, float delay, const QorvMethod*)
{
    // state and waited are not set here; MoveNext relies on a newly made object starting with both
    // at 0.
    NullCheck(self);
    self->button = button;
    self->intro = intro;
    self->delay = delay;
}

extern "C" QorvObject* Skarrow_MenuSlideIn_get_Current(Skarrow_MenuSlideIn_t* self, const QorvMethod*)
{
    NullCheck(self);
    // No step hands back an object to wait on; the delay is counted inside MoveNext instead.
    return nullptr;
}

// A small state machine. State 0 shows the button and moves it aside, state 1 waits out the delay,
// and -1 means finished. True asks to be called again; once it has returned false, further calls
// also return false.
extern "C" bool Skarrow_MenuSlideIn_MoveNext(Skarrow_MenuSlideIn_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Tested on each step because the button can be destroyed while the routine waits.
    if (self->state == -1 || !Alive(self->button))
    {
        self->state = -1;
        return false;
    }
    if (self->state == 0)
    {
        // Checked again although SlideIn has done so: two routines may have been made for one
        // hidden button, and the second must not record the shifted position as its place.
        if (FrontSteps::IsActive(self->button))
        {
            self->state = -1;
            return false;
        }
        FrontSteps::Show(self->button, true);
        if (Alive(self->intro))
            Skarrow_MenuIntroAnimation_Play(self->intro, true, nullptr);
        VexelEngine_Transform_t* transform = FrontSteps::TransformOfObject(self->button);
        if (transform == nullptr)
        {
            self->state = -1;
            return false;
        }
        // The resting place has to be read before the shift below, since it is the spring's target
        // at the end.
        self->place = VexelEngine_Transform_get_localPosition(transform, nullptr);
        FrontSteps::PlaceAt(self->button, Vector3f(self->place.x - FrontSteps::kSlideOffset, self->place.y, self->place.z));
        self->state = 1;
        self->waited = 0.0f;
        // Ends the step even with a delay of 0, so the button is placed in one step and the spring
        // starts in a later one.
        return true;
    }
    // Adds unscaled frame time, so the wait also passes while the game is paused by time scale.
    // With a delay of 0.5 and frames of 0.2 seconds the sums are 0.2, 0.4 and 0.6, and the spring
    // starts on the third call.
    if (self->waited < self->delay)
    {
        self->waited += VexelEngine_Time_get_unscaledDeltaTime_Wrapper(nullptr);
        if (self->waited < self->delay)
            return true;
    }
    // Marked as finished before the spring starts, so the routine cannot start a second one.
    self->state = -1;
    FrontSteps::Spring(self->button, self->place);
    return false;
}

extern "C" void Skarrow_MenuSlideIn_Reset(Skarrow_MenuSlideIn_t*, const QorvMethod*)
{
    // The routine cannot be rewound, as with C# iterators; a new slide needs a new object.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// --- HighscoreLabel ------------------------------------------------------------------------------

extern "C" void Skarrow_HighscoreLabel_ctor(Skarrow_HighscoreLabel_t*, const QorvMethod*) {}

// Listens for highscore changes while the label is enabled. It must stay paired with OnDisable, or
// the handler would be added again on each enable.
extern "C" void Skarrow_HighscoreLabel_OnEnable(Skarrow_HighscoreLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HighscoreLabel_OnEnable);
    NullCheck(self);
    // Made once and kept in the field, so OnDisable removes the same delegate that was added here.
    if (self->handler == nullptr)
        self->handler = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                         QORV_METHOD("Skarrow.HighscoreLabel::Refresh"));
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Combining returns a new delegate chain, so the result has to be written back; other
    // listeners stay in it.
    profile->HighscoreChanged = reinterpret_cast<System_Action_t*>(
        qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(profile->HighscoreChanged),
                                        reinterpret_cast<QorvDelegate*>(self->handler)));
    // A change made while the label was disabled was not heard, so the text is brought up to date
    // right away.
    Skarrow_HighscoreLabel_Refresh(self, nullptr);
}

extern "C" void Skarrow_HighscoreLabel_OnDisable(Skarrow_HighscoreLabel_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Takes this label's handler out of the chain and leaves the other listeners in place.
    profile->HighscoreChanged = reinterpret_cast<System_Action_t*>(
        qorv::codegen::RemoveDelegate(reinterpret_cast<QorvDelegate*>(profile->HighscoreChanged),
                                      reinterpret_cast<QorvDelegate*>(self->handler)));
}

extern "C" void Skarrow_HighscoreLabel_Refresh(Skarrow_HighscoreLabel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HighscoreLabel_Refresh);
    NullCheck(self);
    // The label component is looked up on first use and kept; a destroyed one is looked up again.
    // If none is found, SetText skips the write.
    if (!Alive(self->label))
        self->label = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(self, QORV_CLASS("Skarrow.UILabel"));
    const int32_t best = Skarrow_PlayerProfile_get_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // A highscore of 120 is shown as "BEST 120".
    FrontSteps::SetText(self->label, qorv::codegen::NewString(("BEST " + std::to_string(best)).c_str()));
}
