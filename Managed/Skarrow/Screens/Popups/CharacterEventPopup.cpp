// Skarrow.CharacterEventPopup and its model loads (CharacterEventPopup.decl). Main thread only.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Screens/Common/ScreenLabelTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterBuyButton.h"
#include "Skarrow/CharacterEventPopup.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterModelLoaded.h"
#include "Skarrow/CharacterModelLoader.h"
#include "Skarrow/CharacterStepEvent.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameObjectExtensions.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PurchaseHandler.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/StepModel.h"
#include "Skarrow/StepModelLoad.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/CharacterEventPopup.usages.h"

// The whole body sits in one named namespace: the unity build joins it with other bodies.
namespace SkarrowCharacterEventPopupBodies
{
using Popup = Skarrow_CharacterEventPopup_t;
using Models = System_Collections_Generic_List_1_Skarrow_StepModel_t;
using ModelOps = qorv::corlib::ListOps<Models, Skarrow_StepModel_t>;
using Characters = System_Collections_Generic_List_1_Skarrow_CharacterId_t;
using CharacterOps = qorv::corlib::ListOps<Characters, int32_t>;
using qorv::codegen::NullCheck;
using SkarrowScreenText::SetText;
using SkarrowScreenText::SetTextOf;
using SkarrowScreenText::Text;
using SkarrowScreenText::Utf8;
using SkarrowUI::Alive;

// Runs a popup that walks the player through the characters of a timed event, one step at a time.
// Show fetches the event, subscribes, and loads one model per character; the loads come back
// through a small load object and fill stepModels, whose index is matched against currentStep. A
// skip paid with keys or a watched video ends in Advance, which moves the event on, loads the next
// model and starts a slide that Update plays out. Hide unsubscribes and destroys the models, and a
// null eventChangedHandler then tells late loads that nobody wants them.
constexpr float kSpacing = 77.0f;
// Minus one spacing, so the model at position 1 starts in the middle of the row: -77 + 1 * 77 = 0.
// Change it together with kSpacing, or the current model is off centre.
constexpr float kRowStart = -77.0f;
// The current model is larger and 9 units lower than its neighbours, which use kOtherScale and y
// 0. OnStepModelLoaded sets these poses at once and Update blends between them, so both must use
// the same constants.
constexpr float kCurrentScale = 13.0f;
constexpr float kOtherScale = 9.3f;
constexpr float kCurrentY = -9.0f;
constexpr float kSpeed = 2.0f;
// Models, buy panel and reward each get a layer of their own, set recursively on the whole object
// tree when the object is made or loaded.
constexpr int32_t kModelLayer = 29;
constexpr int32_t kBuyPanelLayer = 30;
constexpr int32_t kRewardLayer = 31;
// Indexes into the controller's cameras array, not layers. With fewer than 10 cameras the UI
// camera is reported as null, and the reward is then not placed.
constexpr int32_t kUICamera = 9;
constexpr int32_t kMenuCamera = 5;
constexpr char kColliderError[] = "CharacterEventPopup: a skip button has no collider";
constexpr char kBuyPanelError[] = "CharacterEventPopup: the buy button prefab has no CharacterBuyButton";
constexpr char kModelError[] = "CharacterEventPopup: no model for character ";

// Skips objects that are null or destroyed, which is why the refresh methods can pass optional
// fields such as rewardObject without checking them first.
void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

void LogError(const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(Text(text)), nullptr, nullptr);
}

// Gives null for a missing or destroyed object, so a caller either tests the result or has already
// checked the object itself.
VexelEngine_Transform_t* TransformOfObject(VexelEngine_GameObject_t* object)
{
    return Alive(object) ? VexelEngine_GameObject_get_transform_Wrapper(object, nullptr) : nullptr;
}

void SetLocalX(VexelEngine_GameObject_t* object, float x)
{
    VexelEngine_Transform_t* transform = TransformOfObject(object);
    if (transform == nullptr)
        return;
    // The position is read, changed in x and written back whole, so y and z of the row survive the
    // slide.
    Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
    at.x = x;
    VexelEngine_Transform_set_localPosition(transform, at, nullptr);
}

// A model's uniform scale and local y (x and z kept).
void PoseModel(VexelEngine_GameObject_t* model, float scale, float y)
{
    VexelEngine_Transform_t* transform = TransformOfObject(model);
    if (transform == nullptr)
        return;
    VexelEngine_Transform_set_localScale(transform, Vector3f(scale, scale, scale), nullptr);
    Vector3f at = VexelEngine_Transform_get_localPosition(transform, nullptr);
    at.y = y;
    VexelEngine_Transform_set_localPosition(transform, at, nullptr);
}

float Lerp(float a, float b, float t)
{
    // Clamping t matters to Update, whose timers run past 1 on the last frame: t = 1.03 gives b,
    // not a point beyond it.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
}

// Builds the opening colour markup that RenderProgress puts before a letter; the closing [-] is
// added there. Two digits per channel keep the tag at a fixed width: 255, 10, 0 gives [ff0a00],
// eight characters plus the terminator, well inside the buffer. Alpha is dropped.
std::string ColourTag(int32_t paletteIndex)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(paletteIndex, nullptr);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "[%02x%02x%02x]", c.r, c.g, c.b);
    return buffer;
}

// Asks whether an instance exists before fetching it, and gives null otherwise, so callers must be
// ready to go without a controller, for example while a late callback runs.
Skarrow_ScreenController_t* Controller()
{
    return Skarrow_ScreenController_get_InstanceExists(nullptr)
               ? Skarrow_ScreenController_get_Instance(nullptr)
               : nullptr;
}

VexelEngine_Camera_t* ControllerCamera(int32_t index)
{
    Skarrow_ScreenController_t* controller = Controller();
    // Only the upper bound is tested, so index must not be negative; the callers pass the
    // constants 5 and 9.
    if (!Alive(controller) || controller->cameras == nullptr ||
        index >= qorv::codegen::ArrayLength(controller->cameras))
        return nullptr;
    return qorv::codegen::ArrayElement<VexelEngine_Camera_t*>(controller->cameras, index);
}

// The controller's character-view camera (its 3D model camera) with its UI event component on or
// off: on, it draws in perspective with the field of view for 640 x 450; off, orthographic again.
void PrepareCharacterCamera(bool on, QorvClass* eventsClass)
{
    // Show calls this with true and Hide with false, and the two must stay paired, or the shared
    // camera keeps the popup's perspective after it closes.
    Skarrow_ScreenController_t* controller = Controller();
    VexelEngine_Camera_t* camera = ControllerCamera(kMenuCamera);
    if (!Alive(controller) || !Alive(camera))
        return;
    auto* events = SkarrowUI::ComponentOf<VexelEngine_Behaviour_t>(camera, eventsClass);
    if (Alive(events))
        VexelEngine_Behaviour_set_enabled_Wrapper(events, on, nullptr);
    Skarrow_ScreenController_SetOrthographic(controller, camera, !on, nullptr);
    // The projection is switched first and the field of view set afterwards, and only when turning
    // on. Both objects are checked again because the calls above go into engine and controller
    // code.
    if (on && Alive(controller) && Alive(camera))
        Skarrow_ScreenController_SetFieldOfViewFor(controller, camera, 640.0f, 450.0f, nullptr);
}

// The step model's character at a row index; -1 outside.
int32_t ModelCharacter(Popup* self, int32_t index)
{
    // A row index may be valid before its model has arrived, since loads finish later than
    // currentStep is set. The range check turns that gap into -1, which StepCharacter takes as a
    // sign to ask the event instead.
    if (self->stepModels == nullptr || index < 0 || index >= ModelOps::Count(self->stepModels))
        return -1;
    return ModelOps::Get(self->stepModels, index).Character;
}

VexelEngine_GameObject_t* ModelAt(Popup* self, int32_t index)
{
    // Returns null for an index without a model. Update relies on this: the growing model may
    // still be loading when the animation starts.
    if (self->stepModels == nullptr || index < 0 || index >= ModelOps::Count(self->stepModels))
        return nullptr;
    return ModelOps::Get(self->stepModels, index).Model;
}

// The current step's character: its model's, else the event's.
int32_t StepCharacter(Popup* self)
{
    const int32_t character = ModelCharacter(self, self->currentStep);
    // Character 0 is a valid id, so the test is >= 0 and not > 0. Before the step's model is
    // loaded the event's own current character is used, and with no event the result is 0.
    if (character >= 0)
        return character;
    return self->activeEvent != nullptr
               ? Skarrow_CharacterStepEvent_get_CurrentCharacter(self->activeEvent, nullptr)
               : 0;
}

// The event handler doubles as the subscribed flag. Show sets it along with the other two handlers
// and Hide clears all three, so it must not be assigned anywhere else.
bool Subscribed(Popup* self)
{
    return self->eventChangedHandler != nullptr;
}

// --- Model loads ---------------------------------------------------------------------------------

extern "C" void Skarrow_StepModelLoad_ctor(Skarrow_StepModelLoad_t*, const QorvMethod*) {}

// Receives the finished model for one request and hands it to the popup together with the
// character and step stored when the load began.
extern "C" void Skarrow_StepModelLoad_OnLoaded(Skarrow_StepModelLoad_t* self,
                                               Skarrow_CharacterModelData_t* model, const QorvMethod*)
{
    Popup* popup = NullCheck(self)->popup;
    if (!Alive(popup))
    {
        // The popup was destroyed during the load, so no list will ever own this model; its game
        // object is destroyed here or it would stay in the scene.
        if (Alive(model))
            VexelEngine_Object_Destroy_VexelEngine_Object(
                reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(model)), nullptr);
        return;
    }
    Skarrow_CharacterEventPopup_OnStepModelLoaded(popup, self->character, self->step, model, nullptr);
}

// --- The popup -----------------------------------------------------------------------------------

extern "C" void Skarrow_CharacterEventPopup_ctor(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_ctor);
    // The list must exist before the first load returns, because OnStepModelLoaded adds to it
    // without a null check.
    NullCheck(self)->stepModels =
        ModelOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.StepModel>"));
    // These three are the fallbacks ParseVector returns when an online setting is missing or
    // malformed.
    self->defaultRewardOffset = Vector3f(0.0f, 4.0f, 0.0f);
    self->defaultRewardRotation = Vector3f(0.0f, 210.0f, 17.0f);
    self->defaultRewardScale = Vector3f(4.8f, 4.8f, 4.8f);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// Does the one-time work: base setup, currency bar, buy panel, and the lookup of both skip
// colliders, which SetSkipButtonsEnabled later switches without searching again.
extern "C" void Skarrow_CharacterEventPopup_Setup(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // Base setup calls into other code, so the popup is checked again before its fields are used;
    // the same check follows the currency bar.
    if (!Alive(self))
        return;
    Skarrow_UIScreen_AddCurrencyBar(reinterpret_cast<Skarrow_UIScreen_t*>(self),
                                    reinterpret_cast<VexelEngine_Component_t*>(self->currencyBarTarget),
                                    false, true, true, 17.0f, 0.0f, 0.0f, nullptr);
    if (!Alive(self))
        return;
    Skarrow_CharacterEventPopup_CreateBuyPanel(self, nullptr);
    QorvClass* colliderClass = QORV_CLASS("VexelEngine.Collider");
    self->keySkipCollider = Alive(self->keySkipButton)
                                ? reinterpret_cast<VexelEngine_Collider_t*>(
                                      VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                                          self->keySkipButton, SkarrowUI::TypeOf(colliderClass), nullptr))
                                : nullptr;
    self->videoSkipCollider = Alive(self->videoSkipButton)
                                  ? reinterpret_cast<VexelEngine_Collider_t*>(
                                        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
                                            self->videoSkipButton, SkarrowUI::TypeOf(colliderClass), nullptr))
                                  : nullptr;
    // A missing collider is logged but does not stop the setup. SetSkipButtonsEnabled skips it
    // later, so that button is then not locked during a slide.
    if (!Alive(self->keySkipCollider) || !Alive(self->videoSkipCollider))
        LogError(kColliderError);
}

// Instantiates the buy button under its parent and prepares it. On failure buyPanel stays unset,
// and the popup works on without it because every later use checks that it is alive.
extern "C" void Skarrow_CharacterEventPopup_CreateBuyPanel(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_CreateBuyPanel);
    if (!Alive(NullCheck(self)->buyPanelParent) || !Alive(self->buyPanelPrefab))
    {
        LogError(kBuyPanelError);
        return;
    }
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        self->buyPanelParent, self->buyPanelPrefab, nullptr);
    // Instantiating a prefab can run its scripts, so both the popup and the copy are checked
    // before going on.
    if (!Alive(self) || !Alive(made))
        return;
    // A copy of an inactive prefab is switched on like a kept panel.
    SetActive(made, true);
    auto* button = reinterpret_cast<Skarrow_CharacterBuyButton_t*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
            made, SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterBuyButton")), nullptr));
    if (!Alive(button))
    {
        LogError(kBuyPanelError);
        return;
    }
    // Stored only once the component has been found, so a live buyPanel always has its
    // CharacterBuyButton.
    self->buyPanel = button;
    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(made, kBuyPanelLayer,
                                                                                  nullptr);
    VexelEngine_Transform_set_localPosition(TransformOfObject(made), Vector3f(0.0f, -173.0f, 0.0f), nullptr);
    Skarrow_CharacterBuyButton_Init(button, 1, nullptr);
}

// Order matters here. The event comes first because everything below reads it, the subscription
// comes before the models are loaded, and the models, buttons and reward are refreshed before the
// texts. Calling it again while shown does not subscribe twice, but it does rebuild the model row.
extern "C" void Skarrow_CharacterEventPopup_Show(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    self->activeEvent =
        events != nullptr
            ? Skarrow_TimedEventManager_GetActiveEvent__Skarrow_CharacterStepEvent(events, nullptr)
            : nullptr;
    // Must run before PlaceModels: OnStepModelLoaded destroys a model that arrives while the popup
    // is not subscribed, so a loader that answers at once would lose its models if this came
    // later.
    if (!Subscribed(self))
    {
        // One delegate serves both the end of an event and the return of the application, since
        // both ask the same question: is this event still the running one? The objects are kept in
        // fields because Hide has to remove the same delegates.
        self->eventChangedHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.CharacterEventPopup::OnEventChanged"));
        self->refreshHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.CharacterEventPopup::RefreshTexts"));
        auto* purchased = qorv::codegen::New<System_Action_2_Skarrow_CharacterId_Int32_t>(
            QORV_CLASS("System.Action<Skarrow.CharacterId,System.Int32>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(purchased),
                                         reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.CharacterEventPopup::OnPurchased"));
        self->purchasedHandler = purchased;
        Skarrow_TimedEventManager_add_EventEnded(self->eventChangedHandler, nullptr);
        Skarrow_ScreenController_add_ApplicationResumed(self->eventChangedHandler, nullptr);
        Skarrow_CharacterStore_add_PurchaseCompleted(Skarrow_CharacterStore_get_Instance(nullptr),
                                                     self->purchasedHandler, nullptr);
        Skarrow_CharacterStore_add_SelectionChanged(self->refreshHandler, nullptr);
    }
    PrepareCharacterCamera(true, QORV_CLASS("Skarrow.UICamera"));
    // Clears before placing, because PlaceModels only adds: models left from an earlier Show would
    // shift the indexes that currentStep refers to.
    Skarrow_CharacterEventPopup_ClearModels(self, nullptr);
    Skarrow_CharacterEventPopup_PlaceModels(self, nullptr);
    Skarrow_CharacterEventPopup_RefreshButtons(self, nullptr);
    Skarrow_CharacterEventPopup_RefreshReward(self, nullptr);
    if (!Alive(self))
        return;
    // Texts of a second event, of kind 8, fetched through the interface since its concrete type is
    // not known here. If none is running, both labels still get these starting texts, so nothing
    // remains from an earlier Show.
    QorvString* first = Text("");
    QorvString* second = Text("");
    QorvObject* tiers =
        events != nullptr
            ? Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 8, nullptr)
            : nullptr;
    if (tiers != nullptr)
        qorv::codegen::CallInterface<void>(tiers, QORV_CLASS("Skarrow.ITimedEvent"),
                                           Skarrow_ITimedEvent_GetExtraTexts_Slot, &first, &second);
    SetText(self->otherEventLabelA, first);
    SetText(self->otherEventLabelB, second);
    SetTextOf(self->staticLabelA, 1436);
    SetTextOf(self->staticLabelB, 1264);
    SetTextOf(self->staticLabelC, 1265);
    Skarrow_CharacterEventPopup_RefreshStepTexts(self, nullptr);
    // Hide can interrupt a slide, and the colliders that AnimateStep switched off are not switched
    // back there. Turning them on here makes the skip buttons respond again after reopening.
    Skarrow_CharacterEventPopup_SetSkipButtonsEnabled(self, true, nullptr);
    if (Alive(self->buyPanel))
        Skarrow_CharacterBuyButton_Refresh(self->buyPanel, true, StepCharacter(self), nullptr);
}

// Undoes Show: handlers are removed, models destroyed, the running animation ended and the camera
// returned to orthographic. The activeEvent field keeps its value until the next Show replaces it.
extern "C" void Skarrow_CharacterEventPopup_Hide(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    if (Subscribed(self))
    {
        Skarrow_TimedEventManager_remove_EventEnded(self->eventChangedHandler, nullptr);
        Skarrow_ScreenController_remove_ApplicationResumed(self->eventChangedHandler, nullptr);
        // The store is a singleton that may already be gone, for instance during shutdown, so its
        // instance is fetched only if one exists. The other events are static and need no such
        // test.
        if (Skarrow_CharacterStore_get_HasInstance(nullptr))
            Skarrow_CharacterStore_remove_PurchaseCompleted(Skarrow_CharacterStore_get_Instance(nullptr),
                                                            self->purchasedHandler, nullptr);
        Skarrow_CharacterStore_remove_SelectionChanged(self->refreshHandler, nullptr);
        // From here Subscribed is false, so a model still loading is destroyed on arrival and does
        // not join the hidden row.
        self->eventChangedHandler = nullptr;
        self->refreshHandler = nullptr;
        self->purchasedHandler = nullptr;
    }
    Skarrow_CharacterEventPopup_ClearModels(self, nullptr);
    self->sliding = false;
    // 1 means finished: Update poses models only while animateT is below 1. Leaving it lower would
    // make the next Show continue an old animation on new models.
    self->animateT = 1.0f;
    self->placeRewardPending = false;
    PrepareCharacterCamera(false, QORV_CLASS("Skarrow.UICamera"));
}

// Hides the content, the model row and the reward parent one by one. Subscriptions and models are
// kept, because the popup is only covered; OnShownAgain brings the three roots back.
extern "C" void Skarrow_CharacterEventPopup_OnCoveredByPopup(Popup* self, const QorvMethod*)
{
    SetActive(NullCheck(self)->contentRoot, false);
    SetActive(self->modelRow, false);
    SetActive(self->rewardParent, false);
}

extern "C" void Skarrow_CharacterEventPopup_OnShownAgain(Popup* self, const QorvMethod*)
{
    SetActive(NullCheck(self)->contentRoot, true);
    SetActive(self->modelRow, true);
    SetActive(self->rewardParent, true);
    // The row is rebuilt from the event and not just made visible, so steps or outfits changed
    // meanwhile show up. PlaceModels also resets the row's x and currentStep, which must match the
    // fresh list. Step texts are not refreshed here.
    Skarrow_CharacterEventPopup_ClearModels(self, nullptr);
    Skarrow_CharacterEventPopup_PlaceModels(self, nullptr);
    Skarrow_CharacterEventPopup_RefreshButtons(self, nullptr);
    if (Alive(self))
        Skarrow_CharacterEventPopup_RefreshReward(self, nullptr);
}

// Destroys the loaded models and empties the list, while the list object itself is kept for the
// next loads. Entries whose model is already gone are passed over.
extern "C" void Skarrow_CharacterEventPopup_ClearModels(Popup* self, const QorvMethod*)
{
    Models* models = NullCheck(self)->stepModels;
    for (int32_t i = 0; models != nullptr && i < ModelOps::Count(models); ++i)
        if (VexelEngine_GameObject_t* model = ModelOps::Get(models, i).Model; Alive(model))
            VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(model),
                                                          nullptr);
    // The list must be emptied along with the objects: OnStepModelLoaded uses its count to
    // recognise the current model, and stale entries would make the wrong one large.
    if (models != nullptr)
        ModelOps::Clear(models);
}

// Resets the row and starts one load per character the event lists. It returns before any model is
// there; OnStepModelLoaded finishes the work. Without an event just the row position is reset.
extern "C" void Skarrow_CharacterEventPopup_PlaceModels(Popup* self, const QorvMethod*)
{
    SetLocalX(NullCheck(self)->modelRow, kRowStart);
    if (self->activeEvent == nullptr)
        return;
    bool isFirst = false;
    bool isLast = false;
    Characters* list =
        Skarrow_CharacterStepEvent_GetStepCharacters(self->activeEvent, &isFirst, &isLast, nullptr);
    self->isFirstStep = isFirst;
    self->isLastStep = isLast;
    // On the first step there is no earlier character, so position 0 stays empty and the current
    // model is list index 0 at position 1. Otherwise the previous character takes position 0 and
    // the current one is index 1 at position 1. In both cases the current model lands at -77 + 77
    // = 0.
    self->nextModelPosition = isFirst ? 1 : 0;
    self->currentStep = 1 - self->nextModelPosition;
    // For a completed step the buttons are refreshed once more after 0.3 seconds. The method is
    // named by text, so a renamed RefreshButtons must be changed here as well.
    if (Skarrow_CharacterStepEvent_IsStepComplete(self->activeEvent, nullptr))
        VexelEngine_CilBehaviour_Invoke_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                Text("RefreshButtons"), 0.3f, nullptr);
    for (int32_t i = 0; list != nullptr && i < CharacterOps::Count(list); ++i)
        Skarrow_CharacterEventPopup_LoadStepModel(self, CharacterOps::Get(list, i), self->currentStep,
                                                  nullptr);
    // This covers what is in the row now; a model that arrives later gets its layer in
    // OnStepModelLoaded.
    if (Alive(self->modelRow))
        Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(self->modelRow,
                                                                                      kModelLayer, nullptr);
}

// Starts one asynchronous load. The loader hands back just the model, so character and step travel
// in a StepModelLoad that is the callback's target; step is captured now because currentStep may
// have moved on by then.
extern "C" void Skarrow_CharacterEventPopup_LoadStepModel(Popup* self, int32_t character, int32_t step,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_LoadStepModel);
    auto* load = qorv::codegen::New<Skarrow_StepModelLoad_t>(QORV_CLASS("Skarrow.StepModelLoad"));
    load->popup = NullCheck(self);
    load->character = character;
    load->step = step;
    auto* callback =
        qorv::codegen::New<Skarrow_CharacterModelLoaded_t>(QORV_CLASS("Skarrow.CharacterModelLoaded"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback),
                                     reinterpret_cast<QorvObject*>(load),
                                     QORV_METHOD("Skarrow.StepModelLoad::OnLoaded"));
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Without a player profile outfit 0 is loaded.
    const int32_t outfit =
        profile != nullptr ? Skarrow_PlayerProfile_GetSelectedOutfit(profile, character, nullptr) : 0;
    // The loader takes the character's number as decimal text, so character 12 is requested as
    // "12".
    Skarrow_CharacterModelLoader_Load(Text(std::to_string(character)), outfit, callback, nullptr);
}

// Takes ownership of a loaded model: it is added to stepModels, hung in the row at the next free
// position and sized, and ClearModels destroys it later. A failed load is logged and adds nothing,
// so it uses up neither a list index nor a position.
extern "C" void Skarrow_CharacterEventPopup_OnStepModelLoaded(Popup* self, int32_t character, int32_t step,
                                                              Skarrow_CharacterModelData_t* model,
                                                              const QorvMethod*)
{
    NullCheck(self);
    if (!Alive(model))
    {
        LogError(kModelError + std::to_string(character));
        return;
    }
    VexelEngine_GameObject_t* object = SkarrowUI::GameObjectOf(model);
    if (!Alive(self->modelRow) || !Subscribed(self))
    {
        // The popup was hidden while the model loaded: nobody shows it.
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(object),
                                                      nullptr);
        return;
    }
    Skarrow_StepModel_t entry{};
    entry.Character = character;
    entry.Model = object;
    // Added before counting, so count - 1 is this model's index and the object names start at 1,
    // as in StepModel_1_12 for character 12.
    ModelOps::Add(self->stepModels, entry);
    const int32_t count = ModelOps::Count(self->stepModels);
    VexelEngine_Object_set_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(object),
        Text("StepModel_" + std::to_string(count) + "_" + std::to_string(character)), nullptr);
    VexelEngine_Transform_t* transform = TransformOfObject(object);
    // Parented with false, which keeps the local values and not the world pose; position, rotation
    // and scale are then set relative to the row.
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
        transform, TransformOfObject(self->modelRow), false, nullptr);
    // Positions are counted in spacings: nextModelPosition 2 gives x = 154, which the row brings
    // to the middle once it has slid to -154.
    VexelEngine_Transform_set_localPosition(
        transform, Vector3f(float(self->nextModelPosition) * kSpacing, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localRotation(
        transform, VexelEngine_Quaternion_Euler_VexelEngine_Vector3(Vector3f(0.0f, 180.0f, 0.0f), nullptr),
        nullptr);
    // True for the model whose index equals the step it was loaded for. With step 1 the second
    // model to arrive has count 2 and is made large, while the first and third stay small. A model
    // loaded by Advance for a later place also starts small and grows in a later step.
    if (count == step + 1)
        PoseModel(object, kCurrentScale, kCurrentY);
    else
        PoseModel(object, kOtherScale, 0.0f);
    ++self->nextModelPosition;
    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(object, kModelLayer,
                                                                                  nullptr);
}

// Brings marks, skip buttons, key price and buy panel in line with the event. Without an event the
// first-step and completed marks go off and the price label keeps its text.
extern "C" void Skarrow_CharacterEventPopup_RefreshButtons(Popup* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_CharacterStepEvent_t* event = self->activeEvent;
    SetActive(self->firstStepMark,
              event != nullptr && Skarrow_CharacterStepEvent_IsFirstStep(event, nullptr));
    // Taken from the popup's own field, which PlaceModels and Advance maintain, whereas the
    // first-step mark asks the event directly.
    SetActive(self->lastStepMark, self->isLastStep);
    SetActive(self->completedMark,
              event != nullptr && Skarrow_CharacterStepEvent_get_LastAdvanceComplete(event, nullptr));
    Skarrow_CharacterEventPopup_RefreshSkipButtons(self, false, nullptr);
    if (event != nullptr)
        SetText(self->keyPriceLabel,
                Text(std::to_string(Skarrow_CharacterStepEvent_get_KeyPrice(event, nullptr))));
    if (Alive(self->buyPanel))
        Skarrow_CharacterBuyButton_Refresh(self->buyPanel, true, StepCharacter(self), nullptr);
}

// Shows at most one of the two skip buttons: the video one if an ad is ready, else the key one,
// and neither when the event does not let the step be finished. Pass videoUnavailable as true
// after an ad failed to start, so the key button appears even if the ad manager still reports one
// ready.
extern "C" void Skarrow_CharacterEventPopup_RefreshSkipButtons(Popup* self, bool videoUnavailable,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_RefreshSkipButtons);
    NullCheck(self);
    bool video = false;
    if (!videoUnavailable)
    {
        // Video skips are allowed unless the online setting turns them off: with no settings
        // object, or with the key absent, the answer is true.
        const bool allowed =
            !Skarrow_OnlineSettings_get_Exists(nullptr) ||
            Skarrow_OnlineSettings_GetBool(Skarrow_OnlineSettings_get_Instance(nullptr),
                                           QORV_STRING("character_event_video"), true, nullptr);
        if (allowed)
        {
            Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
            video = videos != nullptr && Skarrow_VideoAdsManager_get_IsAdReady(videos, nullptr);
        }
    }
    const bool allowed =
        self->activeEvent != nullptr && Skarrow_CharacterStepEvent_CanFinishStep(self->activeEvent, nullptr);
    SetActive(self->keySkipButton, allowed && !video);
    SetActive(self->videoSkipButton, allowed && video);
}

// Switches the colliders and not the buttons, so a button stays on screen during a slide while it
// takes no taps. AnimateStep turns them off, and Update turns them on when the slide ends.
extern "C" void Skarrow_CharacterEventPopup_SetSkipButtonsEnabled(Popup* self, bool on, const QorvMethod*)
{
    if (Alive(NullCheck(self)->keySkipCollider))
        VexelEngine_Collider_set_enabled_Wrapper(self->keySkipCollider, on, nullptr);
    if (Alive(self->videoSkipCollider))
        VexelEngine_Collider_set_enabled_Wrapper(self->videoSkipCollider, on, nullptr);
}

// Turns the event's reward kind into one of four displays, of which exactly one is requested
// active.
extern "C" void Skarrow_CharacterEventPopup_RefreshReward(Popup* self, const QorvMethod*)
{
    NullCheck(self);
    const int32_t kind = self->activeEvent != nullptr
                             ? Skarrow_CharacterStepEvent_get_RewardKind(self->activeEvent, nullptr)
                             : 0;
    // Kinds outside 1 to 3 count as no reward: kind 2 gives state 2, but kind 5 gives 0 and shows
    // rewardStateNone.
    int32_t state = kind >= 1 && kind <= 3 ? kind : 0;
    // Only kind 1 needs the 3D object, so it is created on first use. If it cannot be made,
    // rewardObject stays empty and SetActive passes over it.
    if (kind == 1)
        Skarrow_CharacterEventPopup_ShowRewardObject(self, nullptr);
    if (!Alive(self))
        return;
    SetActive(self->rewardObject, state == 1);
    SetActive(self->rewardStateTwo, state == 2);
    SetActive(self->rewardStateThree, state == 3);
    SetActive(self->rewardStateNone, state == 0);
}

// Reads three comma-separated numbers, such as "0,4,0", and returns the fallback as a whole if
// anything is wrong; a partly read vector is never returned.
extern "C" Vector3f Skarrow_CharacterEventPopup_ParseVector(QorvString* text, Vector3f fallback,
                                                            const QorvMethod*)
{
    const std::string value = Utf8(text);
    if (value.empty())
        return fallback;
    float parts[3] = {};
    int32_t count = 0;
    size_t at = 0;
    while (true)
    {
        const size_t end = value.find(',', at);
        const std::string piece = value.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Reached with a fourth piece, so "1,2,3,4" is rejected before it could write past parts.
        if (count >= 3)
            return fallback;
        char* stop = nullptr;
        const float number = std::strtof(piece.c_str(), &stop);
        // A piece must be a complete finite number. "1,,3" fails on the empty piece, "4x" because
        // parsing stops at the x, and "nan" or an overflowing value on the finite test. Leading
        // spaces pass, since strtof skips them, but trailing ones do not.
        if (piece.empty() || stop == piece.c_str() || *stop != '\0' || !std::isfinite(number))
            return fallback;
        parts[count++] = number;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    // Too few numbers, such as "1,2", end the loop with count 2 and give the fallback.
    return count == 3 ? Vector3f(parts[0], parts[1], parts[2]) : fallback;
}

// Creates the reward object once and keeps it for later calls, but reads its offset, rotation and
// scale anew each time, so changed settings take effect at the next refresh. The placing itself is
// left to LateUpdate.
extern "C" void Skarrow_CharacterEventPopup_ShowRewardObject(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_ShowRewardObject);
    NullCheck(self);
    if (!Alive(self->rewardObject))
    {
        if (!Alive(self->rewardPrefab) || !Alive(self->rewardParent))
            return;
        VexelEngine_GameObject_t* made =
            Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
                self->rewardParent, self->rewardPrefab, nullptr);
        if (!Alive(self) || !Alive(made))
            return;
        self->rewardObject = made;
        Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(made, kRewardLayer,
                                                                                      nullptr);
    }
    QorvString* offset = nullptr;
    QorvString* rotation = nullptr;
    QorvString* scale = nullptr;
    if (Skarrow_OnlineSettings_get_Exists(nullptr))
    {
        Skarrow_OnlineSettings_t* settings = Skarrow_OnlineSettings_get_Instance(nullptr);
        // The three keys are independent: a missing scale falls back to the default scale while
        // offset and rotation still come from the settings.
        Skarrow_OnlineSettings_TryGetValue(settings, QORV_STRING("character_event_reward_offset"), &offset,
                                           nullptr);
        Skarrow_OnlineSettings_TryGetValue(settings, QORV_STRING("character_event_reward_rotation"),
                                           &rotation, nullptr);
        Skarrow_OnlineSettings_TryGetValue(settings, QORV_STRING("character_event_reward_scale"), &scale,
                                           nullptr);
    }
    self->rewardOffset = Skarrow_CharacterEventPopup_ParseVector(offset, self->defaultRewardOffset, nullptr);
    self->rewardRotation =
        Skarrow_CharacterEventPopup_ParseVector(rotation, self->defaultRewardRotation, nullptr);
    self->rewardScale = Skarrow_CharacterEventPopup_ParseVector(scale, self->defaultRewardScale, nullptr);
    self->placeRewardPending = true;
}

// Places the reward over its UI anchor, once per request. Anchor and reward are seen by different
// cameras, so the point goes through screen space: the UI camera projects the anchor, and the menu
// camera turns that point back into its own world.
extern "C" void Skarrow_CharacterEventPopup_LateUpdate(Popup* self, const QorvMethod*)
{
    if (!NullCheck(self)->placeRewardPending)
        return;
    // Cleared before the checks, so a missing camera or object ends the request and it is not
    // retried on the following frames.
    self->placeRewardPending = false;
    VexelEngine_Camera_t* uiCamera = ControllerCamera(kUICamera);
    VexelEngine_Camera_t* menuCamera = ControllerCamera(kMenuCamera);
    if (!Alive(self->rewardObject) || !Alive(self->rewardAnchor) || !Alive(uiCamera) || !Alive(menuCamera))
        return;
    Vector3f point = VexelEngine_Camera_WorldToScreenPoint(
        uiCamera, VexelEngine_Transform_get_position(SkarrowUI::TransformOf(self->rewardAnchor), nullptr),
        nullptr);
    // After projection z holds the depth from the UI camera, which means nothing to the other
    // camera; 1 puts the reward one unit in front of the menu camera.
    point.z = 1.0f;
    VexelEngine_Transform_t* transform = TransformOfObject(self->rewardObject);
    VexelEngine_Transform_set_position(
        transform, VexelEngine_Camera_ScreenToWorldPoint(menuCamera, point, nullptr), nullptr);
    // The offset is added in the parent's local space, after the world position is set. The other
    // way round, setting the world position would overwrite it.
    VexelEngine_Transform_set_localPosition(
        transform, VexelEngine_Transform_get_localPosition(transform, nullptr) + self->rewardOffset, nullptr);
    VexelEngine_Transform_set_localRotation(
        transform, VexelEngine_Quaternion_Euler_VexelEngine_Vector3(self->rewardRotation, nullptr), nullptr);
    VexelEngine_Transform_set_localScale(transform, self->rewardScale, nullptr);
}

// Wraps each letter in its own colour tag, highlighted for the first n letters and normal for the
// rest. Separators are copied without a tag and do not use up progress. Null text gives an empty
// result, as does text of one character.
extern "C" QorvString* Skarrow_CharacterEventPopup_RenderProgress(QorvString* text, int32_t n,
                                                                  QorvString* highlighted, QorvString* normal,
                                                                  const QorvMethod*)
{
    const std::u16string separators(u" ,.!?-\n");
    const std::u16string on =
        highlighted != nullptr ? std::u16string(highlighted->chars, highlighted->length) : u"";
    const std::u16string off = normal != nullptr ? std::u16string(normal->chars, normal->length) : u"";
    std::u16string out;
    int32_t letter = 0;
    // The text's last character is left out (it ends every step text); the markup stays whole.
    const int32_t length = text != nullptr ? text->length - 1 : 0;
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = text->chars[i];
        if (separators.find(c) != std::u16string::npos)
        {
            out += c;
            // Raising n together with letter keeps a separator from counting as progress. For "ab
            // cd." and n = 3, a and b are highlighted, the space lifts n to 4 and letter to 3, so
            // c (3 < 4) is highlighted and d (4 < 4) is not: three letters in all.
            ++n;
            ++letter;
            continue;
        }
        out += letter < n ? on : off;
        out += c;
        out += u"[-]";
        ++letter;
    }
    return Text(qorv::utils::StringUtils::Utf16ToUtf8(out.data(), int32_t(out.size())));
}

// Swaps the plain text view for the progress view and fills it. The title is set in any case,
// while empty text leaves the two progress labels as they were.
extern "C" void Skarrow_CharacterEventPopup_ShowProgressText(Popup* self, QorvString* title, QorvString* text,
                                                             const QorvMethod*)
{
    SetActive(NullCheck(self)->plainTextRoot, false);
    SetActive(self->progressTextRoot, true);
    const int32_t n = self->activeEvent != nullptr
                          ? Skarrow_CharacterStepEvent_get_ProgressCount(self->activeEvent, nullptr)
                          : 0;
    if (text != nullptr && text->length > 0)
    {
        SetText(self->progressTextLabel, Skarrow_CharacterEventPopup_RenderProgress(
                                             text, n, Text(ColourTag(380)), Text(ColourTag(381)), nullptr));
        // The shadow is rendered from the same text and count with its own two colours, so its
        // letters stay lined up with the label's.
        SetText(self->progressShadowLabel, Skarrow_CharacterEventPopup_RenderProgress(
                                               text, n, Text(ColourTag(382)), Text(ColourTag(383)), nullptr));
    }
    SetText(self->progressTitleLabel, title);
}

// Chooses between the two text views: the progress view when the event says its current character
// is selected, the plain one otherwise. Exactly one root is requested active, and without an event
// nothing changes.
extern "C" void Skarrow_CharacterEventPopup_RefreshStepTexts(Popup* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->activeEvent == nullptr)
        return;
    QorvString* title = nullptr;
    QorvString* text = nullptr;
    Skarrow_CharacterStepEvent_GetTitleTexts(self->activeEvent, &title, &text, nullptr);
    if (Skarrow_CharacterStepEvent_IsCurrentSelected(self->activeEvent, nullptr))
    {
        Skarrow_CharacterEventPopup_ShowProgressText(self, title, text, nullptr);
        return;
    }
    SetActive(self->plainTextRoot, true);
    SetActive(self->progressTextRoot, false);
    SetText(self->plainTitleLabel, title);
    SetText(self->plainTextLabel, text);
}

extern "C" void Skarrow_CharacterEventPopup_RefreshTextsOnly(Popup* self, const QorvMethod*)
{
    Skarrow_CharacterEventPopup_RefreshStepTexts(NullCheck(self), nullptr);
    Skarrow_CharacterEventPopup_RefreshButtons(self, nullptr);
}

// Handles changed selections and purchases. It leaves the step marks and key price alone, unlike
// RefreshTextsOnly, and refreshes the buy panel with false and 0 without looking up the step's
// character.
extern "C" void Skarrow_CharacterEventPopup_RefreshTexts(Popup* self, const QorvMethod*)
{
    Skarrow_CharacterEventPopup_RefreshStepTexts(NullCheck(self), nullptr);
    Skarrow_CharacterEventPopup_RefreshSkipButtons(self, false, nullptr);
    if (Alive(self->buyPanel))
        Skarrow_CharacterBuyButton_Refresh(self->buyPanel, false, 0, nullptr);
}

// The two purchase arguments are ignored, because RefreshTexts reads the current state again. A
// popup that has been destroyed does nothing.
extern "C" void Skarrow_CharacterEventPopup_OnPurchased(Popup* self, int32_t, int32_t, const QorvMethod*)
{
    if (Alive(self))
        Skarrow_CharacterEventPopup_RefreshTexts(self, nullptr);
}

// Runs on every Update and writes the time left, or text 863 when no time or no event is left.
extern "C" void Skarrow_CharacterEventPopup_UpdateCountdown(Popup* self, const QorvMethod*)
{
    NullCheck(self);
    const int64_t seconds = self->activeEvent != nullptr
                                ? Skarrow_CharacterStepEvent_GetSecondsLeft(self->activeEvent, nullptr)
                                : 0;
    if (seconds <= 0)
    {
        SetTextOf(self->countdownLabel, 863);
        return;
    }
    char time[48];
    // Hours are not wrapped into days, so 90061 seconds reads 25:01:01: 90061 / 3600 = 25, 1501 %
    // 60 = 1 and 90061 % 60 = 1.
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    std::string format = Utf8(Skarrow_Strings_Get(849, nullptr));
    const size_t at = format.find("{0}");
    // Replaces the first {0} of the localised text. A translation without the placeholder is
    // dropped in favour of the bare time, so the countdown stays visible.
    if (at != std::string::npos)
        format.replace(at, 3, time);
    else
        format = time;
    SetText(self->countdownLabel, Text(format));
}

// Pays the key price and advances, or opens the not-enough-keys message with that price. The
// affordability check only picks the branch; the step moves on only if PayKeys itself reports
// success and the popup is still alive.
extern "C" void Skarrow_CharacterEventPopup_SkipWithKeys(Popup* self, const QorvMethod*)
{
    NullCheck(self);
    if (self->activeEvent == nullptr)
        return;
    if (Skarrow_CharacterStepEvent_HasEnoughKeys(self->activeEvent, nullptr))
    {
        if (Skarrow_CharacterStepEvent_PayKeys(self->activeEvent, nullptr) && Alive(self))
            Skarrow_CharacterEventPopup_Advance(self, nullptr);
        return;
    }
    Skarrow_PurchaseHandler_ShowNotEnoughKeys(
        Skarrow_PurchaseHandler_get_Instance(nullptr),
        Skarrow_CharacterStepEvent_get_KeyPrice(self->activeEvent, nullptr), nullptr);
}

// Starts an ad and returns at once. If it started, a wait panel covers the screen and
// OnVideoWatched continues; the step does not advance here.
extern "C" void Skarrow_CharacterEventPopup_SkipWithVideo(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_SkipWithVideo);
    NullCheck(self);
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    System_Action_t* watched = SkarrowScreenHandlers::NewAction(
        QORV_CLASS("System.Action"), self, QORV_METHOD("Skarrow.CharacterEventPopup::OnVideoWatched"));
    const bool started = videos != nullptr && Skarrow_VideoAdsManager_ShowAd(videos, watched, nullptr);
    if (!Alive(self))
        return;
    if (started)
    {
        if (Skarrow_ScreenController_t* controller = Controller())
            Skarrow_ScreenController_ShowWaitPanel(controller, nullptr);
        return;
    }
    // No ad started: the player gets message 1285, and the skip buttons are refreshed with video
    // ruled out, so the key button takes its place.
    if (Skarrow_ScreenController_t* controller = Controller())
        Skarrow_ScreenController_EnqueuePopupOfKind7(
            controller, reinterpret_cast<QorvObject*>(Skarrow_Strings_Get(1285, nullptr)), nullptr);
    if (Alive(self))
        Skarrow_CharacterEventPopup_RefreshSkipButtons(self, true, nullptr);
}

extern "C" void Skarrow_CharacterEventPopup_OnVideoWatched(Popup* self, const QorvMethod*)
{
    // The wait panel is removed before the popup is checked, otherwise it would stay on screen if
    // the popup was destroyed during the ad.
    if (Skarrow_ScreenController_t* controller = Controller())
        Skarrow_ScreenController_HideWaitPanel(controller, nullptr);
    if (!Alive(self) || self->activeEvent == nullptr)
        return;
    // Recorded before Advance, while the event still stands on the step being skipped.
    Skarrow_CharacterStepEvent_RecordVideoSkip(self->activeEvent, nullptr);
    Skarrow_CharacterEventPopup_Advance(self, nullptr);
}

// Moves the event and the popup one step on. It does nothing on the last step or without an event.
// The event must advance before it is asked for the next character, and currentStep is raised
// before the load so that the request carries the new step.
extern "C" void Skarrow_CharacterEventPopup_Advance(Popup* self, const QorvMethod*)
{
    if (NullCheck(self)->isLastStep || self->activeEvent == nullptr)
        return;
    self->isFirstStep = false;
    Skarrow_CharacterStepEvent_Advance(self->activeEvent, nullptr);
    bool found = false;
    const int32_t next = Skarrow_CharacterStepEvent_GetNextCharacter(self->activeEvent, &found, nullptr);
    ++self->currentStep;
    // No further character means the new step is the last. The flag is set before AnimateStep,
    // whose button refresh shows the last-step mark from it.
    if (found)
        Skarrow_CharacterEventPopup_LoadStepModel(self, next, self->currentStep, nullptr);
    else
        self->isLastStep = true;
    Skarrow_CharacterEventPopup_AnimateStep(self, self->currentStep, nullptr);
    Skarrow_CharacterEventPopup_RefreshStepTexts(self, nullptr);
}

// Refreshes the buttons and starts the move to the given step, which Update then carries out frame
// by frame.
extern "C" void Skarrow_CharacterEventPopup_AnimateStep(Popup* self, int32_t step, const QorvMethod*)
{
    Skarrow_CharacterEventPopup_RefreshButtons(NullCheck(self), nullptr);
    // Needs at least the model being left: for step 2 that is index 1, hence two models. The new
    // one may still be missing; the row slides anyway. With fewer models nothing is animated and
    // the colliders stay on.
    if (self->stepModels == nullptr || ModelOps::Count(self->stepModels) < step)
        return;
    // The row slides one spacing to the left and the two models trade sizes in 0.5 s (speed 2).
    VexelEngine_Transform_t* row = TransformOfObject(self->modelRow);
    self->slideFrom = row != nullptr ? VexelEngine_Transform_get_localPosition(row, nullptr).x : 0.0f;
    // One step moves the row from -77 to -154, the next from -154 to -231.
    self->slideTo = self->slideFrom - kSpacing;
    self->slideT = 0.0f;
    self->sliding = true;
    self->animatedStep = step;
    self->animateT = 0.0f;
    // Locks the skip buttons until the slide is over, so a second tap cannot start another step
    // from a half-moved row.
    Skarrow_CharacterEventPopup_SetSkipButtonsEnabled(self, false, nullptr);
}

// Refreshes the countdown and advances two timers, one for the models' size and one for the row.
// Both add the same delta, so growing, shrinking and sliding end together.
extern "C" void Skarrow_CharacterEventPopup_Update(Popup* self, const QorvMethod*)
{
    Skarrow_CharacterEventPopup_UpdateCountdown(NullCheck(self), nullptr);
    const float delta = VexelEngine_Time_get_deltaTime_Wrapper(nullptr) * kSpeed;
    if (self->animateT < 1.0f)
    {
        self->animateT += delta;
        const float t = self->animateT;
        // Halfway, at t = 0.5, both models meet at scale 11.15 and y -4.5. The model of the step
        // just left shrinks and rises while the new one grows and sinks; a missing model is
        // skipped.
        if (VexelEngine_GameObject_t* shrinking = ModelAt(self, self->animatedStep - 1); Alive(shrinking))
            PoseModel(shrinking, Lerp(kCurrentScale, kOtherScale, t), Lerp(kCurrentY, 0.0f, t));
        if (VexelEngine_GameObject_t* growing = ModelAt(self, self->animatedStep); Alive(growing))
            PoseModel(growing, Lerp(kOtherScale, kCurrentScale, t), Lerp(0.0f, kCurrentY, t));
    }
    if (!self->sliding)
        return;
    self->slideT += delta;
    SetLocalX(self->modelRow, Lerp(self->slideFrom, self->slideTo, self->slideT));
    // The row has already been set to its end position above, so the slide can be closed and the
    // skip buttons unlocked on the same frame.
    if (self->slideT >= 1.0f)
    {
        self->sliding = false;
        Skarrow_CharacterEventPopup_SetSkipButtonsEnabled(self, true, nullptr);
    }
}

// Called when an event ends or the application resumes. The popup stays if the running event of
// kind 0 has the same id as the one shown.
extern "C" void Skarrow_CharacterEventPopup_OnEventChanged(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterEventPopup_OnEventChanged);
    NullCheck(self);
    Skarrow_TimedEventManager_t* events =
        Skarrow_TimedEventManager_Statics(QORV_CLASS("Skarrow.TimedEventManager"))->instance;
    QorvObject* running =
        events != nullptr
            ? Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr)
            : nullptr;
    if (running != nullptr && self->activeEvent != nullptr &&
        qorv::codegen::CallInterface<int64_t>(running, QORV_CLASS("Skarrow.ITimedEvent"),
                                              Skarrow_ITimedEvent_get_Id_Slot) ==
            Skarrow_CharacterStepEvent_get_Id(self->activeEvent, nullptr))
        return;
    // The event has ended, was replaced, or was missing from the start. The popup does not switch
    // to a new event by itself; it asks the controller to close popups, passing its own screen
    // name.
    Skarrow_ScreenController_t* controller = Controller();
    if (!Alive(controller))
        return;
    QorvString* name = reinterpret_cast<Skarrow_UIScreen_t*>(self)->ScreenName;
    Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
}

} // namespace SkarrowCharacterEventPopupBodies
