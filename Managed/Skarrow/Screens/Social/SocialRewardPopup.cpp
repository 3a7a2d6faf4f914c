// Skarrow.RewardSlot and Skarrow.SocialRewardPopup (SocialRewardPopup.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/LiveScreenController.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterStore.h"
#include "Skarrow/GameObjectExtensions.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ModelArrived.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PreviewPlacementRoutine.h"
#include "Skarrow/RewardRecord.h"
#include "Skarrow/RewardSlot.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialRewardPanel.h"
#include "Skarrow/SocialRewardPopup.h"
#include "Skarrow/SocialSignInPrompt.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/SendMessageOptions.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/SocialRewardPopup.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowSocialRewardPopup
{
using Popup = Skarrow_SocialRewardPopup_t;
using Slot = Skarrow_RewardSlot_t;
using AmountTable = System_Collections_Generic_Dictionary_2_Int32_Int32_t;
using AmountOps = qorv::corlib::DictionaryOps<AmountTable, int32_t, int32_t>;

// The order matters: OnCharacterModelArrived takes every value from kLayoutC up as a layout that
// shows the character.
constexpr int32_t kLayoutNone = 0, kLayoutA = 1, kLayoutB = 2, kLayoutC = 3, kLayoutD = 4, kLayoutE = 5;
// The last slot shows reward index 0, the coins. Layouts B and D, chosen once the coins are
// granted, therefore set up the first three slots and hide slot 3.
constexpr int32_t kSlotCount = 4;
// The reward index of each slot, in the order of the popup's slots.
constexpr int32_t kSlotReward[kSlotCount] = {1, 3, 2, 0};
constexpr int32_t kTitleConnected = 1150, kTitleNotConnected = 1149;
constexpr int32_t kSubtitleConnected = 1152, kSubtitleNotConnected = 1151;
constexpr int32_t kConnectText = 1158, kClaimText = 1159, kCharacterText = 1153;
constexpr int32_t kWindowWidth = 309;
// Taken off both sides of the inner window: a window of 309 by 392 gets an inner one of 298 by
// 381.
constexpr int32_t kInnerShrink = 11;
constexpr int32_t kResultPopupKind = 14;
constexpr int32_t kRewardKind = 7;
constexpr int32_t kRewardType = 8;
// Consumable kinds given to the profile: this one is paid with the amount of reward index 2, the
// next one with that of index 3.
constexpr int32_t kConsumableA = 1;
constexpr int32_t kConsumableB = 3;
constexpr int32_t kRewardCharacter = 36;
// The layer of the reward character's model.
constexpr int32_t kCharacterLayer = 31;

// Model offsets of the slots by place: position, Euler angles, scale.
const Vector3f kSlotModels[kSlotCount][3] = {
    {Vector3f(-3, 2, 0), Vector3f(-1, 46, -24), Vector3f(13, 13, 13)},
    {Vector3f(-3, 0, 0), Vector3f(0, 27, -34), Vector3f(13, 13, 13)},
    {Vector3f(0, 6, 0), Vector3f(-22, -48, 54), Vector3f(14, 14, 14)},
    {Vector3f(0, 0, 0), Vector3f(0, 18.5f, 0), Vector3f(7, 7, 7)},
};

// The classes the helpers need, taken in the declared bodies.
struct Classes
{
    // Static fields of the sign-in prompt: the reward amounts by index, the switch for the
    // character reward, and its item id and variant.
    Skarrow_SocialSignInPrompt_StaticFields* config;
    QorvClass* placement;
    QorvClass* routine;
    QorvClass* anchor;
};

// The amount of the reward index; 0 for one the table lacks.
int32_t Amount(const Skarrow_SocialSignInPrompt_StaticFields* config, int32_t index)
{
    AmountTable* table = config->Rewards;
    int32_t value = 0;
    // A null table gives 0 as well, so a slot then reads x0 and a grant adds nothing.
    if (table == nullptr || !AmountOps::TryGetValue(table, index, &value))
        return 0;
    return value;
}

// Objects that are null or destroyed are skipped, so callers can pass optional ones. Switching an
// object can run scripts, which is why callers check the popup again before they go on using it.
void SetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

void SetLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

void SetSize(Skarrow_UIWidget_t* widget, int32_t width, int32_t height)
{
    if (!Alive(widget))
        return;
    Skarrow_UIWidget_set_width(widget, width, nullptr);
    // Checked again because the widget may not have outlived the width change.
    if (Alive(widget))
        Skarrow_UIWidget_set_height(widget, height, nullptr);
}

// Each glow widget is half the slot's height wide and half its width high.
void SizeGlows(QorvArray* glows, int32_t width, int32_t height)
{
    // A slot of 135 by 103 gets glows 51 wide and 67 high, as the integer division drops the half.
    // A null array has nothing to size.
    for (int32_t i = 0; glows != nullptr && i < ArrayLength(glows); ++i)
        SetSize(ArrayElement<Skarrow_UIWidget_t*>(glows, i), height / 2, width / 2);
}

// The anchor's offset, and the anchor switched on again: one that places only once has switched
// itself off after its first placement and would keep the place of an earlier layout.
void SetOffset(Skarrow_UIAnchor_t* anchor, float x, float y)
{
    if (!Alive(anchor))
        return;
    anchor->pixelOffset = Vector2f(x, y);
    VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(anchor), true, nullptr);
}

Slot* SlotAt(Popup* self, int32_t i)
{
    // A missing array or an index past its end gives null, and callers skip that slot. The index
    // is not tested against 0, so it must not be negative.
    return self->slots != nullptr && i < ArrayLength(self->slots) ? ArrayElement<Slot*>(self->slots, i) : nullptr;
}

// Starts a coroutine on the popup that gets the transforms of the model and the anchor along with
// the wanted pose. Without a live popup, model and anchor nothing starts, so callers may pass a
// model that was never made.
void StartPlacement(const Classes& classes, Popup* self, VexelEngine_GameObject_t* model, Skarrow_UIAnchor_t* anchor, const Vector3f& offset,
                    const Vector3f& euler, const Vector3f& scale)
{
    if (!Alive(self) || !Alive(model) || !Alive(anchor))
        return;
    // Each routine gets a placement object of its own with copied values, so a later change to the
    // popup's character fields does not reach a routine already running.
    auto* placement = qorv::codegen::New<Skarrow_TierEventPlacement_t>(classes.placement);
    Skarrow_TierEventPlacement_ctor(placement, nullptr);
    placement->offset = offset;
    placement->eulerAngles = euler;
    placement->scale = scale;
    auto* routine =
        qorv::codegen::New<Skarrow_PreviewPlacementRoutine_t>(classes.routine);
    Skarrow_PreviewPlacementRoutine_ctor(routine, VexelEngine_GameObject_get_transform_Wrapper(model, nullptr),
                                         SkarrowUI::TransformOf(anchor), placement, false, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

// Closes through the screen controller by the popup's screen name. Without a live controller or a
// name the popup stays as it is.
void CloseSelf(Popup* self)
{
    QorvString* name = self->ScreenName;
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController(); controller != nullptr && name != nullptr)
        Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
}
} // namespace SkarrowSocialRewardPopup

using namespace SkarrowSocialRewardPopup;

extern "C" void Skarrow_RewardSlot_ctor(Slot* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RewardSlot_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), NullCheck(self));
    // A scale left at zero would make a model vanish, so a new slot starts at one; the popup's
    // constructor then puts the table's scale in its place.
    self->modelScale = Vector3f(1, 1, 1);
}

extern "C" void Skarrow_SocialRewardPopup_ctor(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRewardPopup_ctor);
    // The slots are filled before the base constructor runs, so the array is complete by the time
    // base code sees the object.
    NullCheck(self)->slots = qorv::codegen::NewArray(QORV_CLASS("Skarrow.RewardSlot"), kSlotCount);
    for (int32_t i = 0; i < kSlotCount; ++i)
    {
        auto* slot = qorv::codegen::New<Slot>(QORV_CLASS("Skarrow.RewardSlot"));
        Skarrow_RewardSlot_ctor(slot, nullptr);
        // The base pose of the slot's model. SetUpSlot adds the adjustments of the layout to it
        // and leaves these fields unchanged.
        slot->modelPosition = kSlotModels[i][0];
        slot->modelRotation = kSlotModels[i][1];
        slot->modelScale = kSlotModels[i][2];
        ArrayElement<Slot*>(self->slots, i) = slot;
    }
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr);
}

// The steps are the granted flags for coins, bundle and item, in that order. With a character
// reward the first step not yet granted decides: coins granted and bundle open gives D, whatever
// the third flag says.
extern "C" int32_t Skarrow_SocialRewardPopup_ChooseLayout(bool characterReward, bool step1, bool step2, bool step3,
                                                         const QorvMethod*)
{
    // Without a character reward the coins flag alone decides between the layout with four slots
    // and the one with three.
    if (!characterReward)
        return !step1 ? kLayoutA : kLayoutB;
    if (!step1)
        return kLayoutC;
    if (!step2)
        return kLayoutD;
    if (!step3)
        return kLayoutE;
    // All three steps are granted. Show closes the popup on this value instead of laying it out.
    return kLayoutNone;
}

namespace SkarrowSocialRewardPopup
{
// The models hang under the UI manager's model container and not under their slots, so they have
// to be switched separately from the popup. The popup is checked on each round because switching a
// model can end its life.
void SetModelsActive(Popup* self, bool active)
{
    for (int32_t i = 0; i < kSlotCount && Alive(self); ++i)
        if (Slot* slot = SlotAt(self, i); slot != nullptr)
            SetActive(slot->model, active);
    if (Alive(self))
        SetActive(self->characterModel, active);
}

// Switches off the root and the model, since the model is not a child of the root. The model
// object is kept, and SetUpSlot uses it again.
void HideSlot(Popup* self, int32_t i)
{
    Slot* slot = SlotAt(self, i);
    if (slot == nullptr)
        return;
    if (Alive(slot->root))
        SetActive(SkarrowUI::GameObjectOf(slot->root), false);
    SetActive(slot->model, false);
}

// The offset of the slot's anchor and what the layout adds to the slot's base pose. In layout D
// slot 0 goes from position (-3, 2, 0) by (1, 14, -4) to (-2, 16, -4).
struct SlotLayout
{
    float x, y;
    Vector3f positionAdd, rotationAdd;
};

// Shows the slot with its amount, sizes and model and moves it to its place.
void SetUpSlot(const Classes& classes, Popup* self, int32_t i, int32_t width, int32_t height, const SlotLayout& at, float scaleAdd,
               int32_t fontSize)
{
    Slot* slot = SlotAt(self, i);
    if (slot == nullptr)
        return;
    if (Alive(slot->root))
        SetActive(SkarrowUI::GameObjectOf(slot->root), true);
    // Switching the root on may have run scripts that destroyed the popup.
    if (!Alive(self))
        return;
    // The slot number is mapped to its reward index first: slot 0 shows index 1, so an amount of 5
    // there reads x5.
    const std::string amount = std::string("x") + std::to_string(Amount(classes.config, kSlotReward[i]));
    SetLabel(slot->amountLabel, qorv::codegen::NewString(amount.c_str()));
    // A font size of 0 or less would leave the label's own size in place.
    if (fontSize > 0 && Alive(slot->amountLabel))
        Skarrow_UILabel_set_fontSize(slot->amountLabel, fontSize, nullptr);
    SetSize(slot->frame, width, height);
    SetSize(slot->innerFrame, width, height);
    SizeGlows(slot->glowWidgets, width, height);
    if (!Alive(self))
        return;
    // The model is made once and used again on later shows. If the container or the prefab is
    // missing, the slot appears without a model and StartPlacement below does nothing.
    if (Alive(slot->model))
        SetActive(slot->model, true);
    else
    {
        Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
        VexelEngine_GameObject_t* container =
            Alive(manager) && Alive(manager->modelContainer) ? manager->modelContainer : nullptr;
        if (container != nullptr && Alive(slot->modelPrefab))
        {
            VexelEngine_GameObject_t* model =
                Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(container, slot->modelPrefab,
                                                                                        nullptr);
            // Code of the new copy may have run during the call above. If the popup is gone, its
            // slot is no longer filled.
            if (!Alive(self))
                return;
            if (Alive(model))
            {
                slot->model = model;
                // The copy and its children take the container's layer, whatever layer the prefab
                // was saved with.
                if (Alive(container))
                    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(
                        model, VexelEngine_GameObject_get_layer_Wrapper(container, nullptr), nullptr);
                // A copy of a prefab kept switched off shows with the popup as well.
                SetActive(model, true);
            }
        }
    }
    if (!Alive(self))
        return;
    // The same amount is added on all axes: in layout A slot 0 goes from 13 to 18, and slot 3 from
    // 7 to 9.
    const Vector3f scaleOffset(scaleAdd, scaleAdd, scaleAdd);
    // Started at every set-up, also for a model that is used again, because the pose depends on
    // the layout.
    StartPlacement(classes, self, slot->model, slot->root, slot->modelPosition + at.positionAdd,
                   slot->modelRotation + at.rotationAdd, slot->modelScale + scaleOffset);
    SetOffset(slot->root, at.x, at.y);
}

// The pose of the character's model in one layout. The single scale is used for all three axes.
struct CharacterPlace
{
    Vector3f offset, rotation;
    float scale;
};

void SetUpCharacter(const Classes& classes, Popup* self, int32_t width, int32_t height, float x, float y, float textX,
                    float textY, const CharacterPlace& place)
{
    // The pose is stored before anything can return or load, because a model that arrives later is
    // placed from these fields by OnCharacterModelArrived.
    self->characterOffset = place.offset;
    self->characterRotation = place.rotation;
    self->characterScale = Vector3f(place.scale, place.scale, place.scale);
    if (Alive(self->characterRoot))
        SetActive(SkarrowUI::GameObjectOf(self->characterRoot), true);
    if (!Alive(self))
        return;
    SetLabel(self->characterNameLabel, qorv::codegen::NewString(""));
    SetLabel(self->characterTextLabel, Skarrow_Strings_Get(kCharacterText, nullptr));
    if (Alive(self->characterTextLabel))
    {
        // The text has an anchor component of its own. If it has none, SetOffset skips the move
        // and the text stays where it is.
        auto* textAnchor =
            SkarrowUI::ComponentOf<Skarrow_UIAnchor_t>(self->characterTextLabel, classes.anchor);
        SetOffset(textAnchor, textX, textY);
    }
    SetSize(self->characterFrame, width, height);
    SetSize(self->characterInnerFrame, width, height);
    SizeGlows(self->characterGlowWidgets, width, height);
    if (!Alive(self))
        return;
    // A model already there is shown and placed at once. Otherwise a load is started, unless one
    // is still running or the handler is missing; the flag keeps a second show from asking for the
    // model twice.
    if (Alive(self->characterModel))
    {
        SetActive(self->characterModel, true);
        StartPlacement(classes, self, self->characterModel, self->characterRoot, self->characterOffset,
                       self->characterRotation, self->characterScale);
    }
    else if (!self->characterLoading && self->characterHandler != nullptr)
    {
        // The loader may answer within the call.
        self->characterLoading = true;
        // The loader takes the item id as decimal text, so id 12 is asked for as "12".
        const std::string name = std::to_string(classes.config->RewardItemId);
        Skarrow_CharacterModelData_LoadModelAsync(qorv::codegen::NewString(name.c_str()), self->characterHandler, false,
                                                  nullptr);
        // The handler may already have run inside the load call, so the popup is checked before
        // its fields are used again.
        if (!Alive(self))
            return;
    }
    SetOffset(self->characterRoot, x, y);
}

// A load still running is not stopped. If its model arrives under layout A or B,
// OnCharacterModelArrived keeps it switched off.
void HideCharacter(Popup* self)
{
    if (Alive(self->characterRoot))
        SetActive(SkarrowUI::GameObjectOf(self->characterRoot), false);
    SetActive(self->characterModel, false);
}

void SizeWindow(Popup* self, int32_t height)
{
    SetSize(self->window, kWindowWidth, height);
    SetSize(self->innerWindow, kWindowWidth - kInnerShrink, height - kInnerShrink);
}

// Lights the indicator of the given step and switches the other two off. Step 0, used by the
// layouts without a character, switches off all three.
void ShowIndicator(Popup* self, int32_t step)
{
    SetActive(self->stepIndicator1, step == 1);
    SetActive(self->stepIndicator2, step == 2);
    SetActive(self->stepIndicator3, step == 3);
}

// Each case sets the window size, the slots, the character part and the step indicator, including
// what it hides, because the popup may still carry the state of an earlier layout.
void ApplyLayout(const Classes& classes, Popup* self, int32_t layout)
{
    const Vector3f zero(0, 0, 0);
    switch (layout)
    {
    case kLayoutA:
    {
        SizeWindow(self, 392);
        // Two columns at x -73 and 67, two rows at y 161 and 53.
        const SlotLayout places[] = {{-73, 161, zero, zero}, {67, 161, zero, zero}, {-73, 53, zero, zero},
                                     {67, 53, zero, zero}};
        // Slot 3 gets a smaller addition because its base scale is 7 where the others have 13 or
        // 14.
        for (int32_t i = 0; i < kSlotCount && Alive(self); ++i)
            SetUpSlot(classes, self, i, 135, 103, places[i], i == 3 ? 2.0f : 5.0f, 25);
        HideCharacter(self);
        ShowIndicator(self, 0);
        break;
    }
    case kLayoutB:
    {
        SizeWindow(self, 287);
        // One row at y 58, and not in slot order: slot 0 is at -96, slot 2 in the middle at -3 and
        // slot 1 at 90.
        const SlotLayout places[] = {{-96, 58, zero, zero}, {90, 58, zero, zero}, {-3, 58, zero, zero}};
        for (int32_t i = 0; i < 3 && Alive(self); ++i)
            SetUpSlot(classes, self, i, 88, 103, places[i], 2.0f, 25);
        if (Alive(self))
            HideSlot(self, 3);
        HideCharacter(self);
        ShowIndicator(self, 0);
        break;
    }
    case kLayoutC:
    {
        SizeWindow(self, 363);
        // Two by two slots on the right, at x 18 and 98; the character's frame goes to x -83 on
        // the left.
        const SlotLayout places[] = {{18, 140, zero, zero}, {98, 140, zero, zero}, {18, 48, zero, zero},
                                     {98, 48, zero, zero}};
        for (int32_t i = 0; i < kSlotCount && Alive(self); ++i)
            SetUpSlot(classes, self, i, 75, 88, places[i], 0.0f, 20);
        if (Alive(self))
            SetUpCharacter(classes, self, 117, 181, -83, 94, 0, 5, {Vector3f(0, -88, 0), Vector3f(0, 170, 0), 26});
        ShowIndicator(self, 1);
        break;
    }
    case kLayoutD:
    {
        SizeWindow(self, 400);
        // One column at x 79: slot 0 on top at 186, slot 2 in the middle at 111 and slot 1 below
        // at 36. Slot 2 also gets its model turned.
        const SlotLayout places[] = {{79, 186, Vector3f(1, 14, -4), zero},
                                     {79, 36, Vector3f(22, -1, -6), zero},
                                     {79, 111, Vector3f(0, -5, 0), Vector3f(-16, 8, -2)}};
        for (int32_t i = 0; i < 3 && Alive(self); ++i)
            SetUpSlot(classes, self, i, 111, 70, places[i], 0.5f, 20);
        if (Alive(self))
            HideSlot(self, 3);
        if (Alive(self))
            SetUpCharacter(classes, self, 158, 220, -61, 111, 0, 5, {Vector3f(0, -115, 0), Vector3f(0, 180, 0), 31});
        ShowIndicator(self, 2);
        break;
    }
    case kLayoutE:
    {
        SizeWindow(self, 363);
        // Coins and bundle are granted at this point, so no slot is left to show and the character
        // takes the window alone.
        for (int32_t i = 0; i < kSlotCount && Alive(self); ++i)
            HideSlot(self, i);
        if (Alive(self))
            SetUpCharacter(classes, self, 235, 182, 0, 95, 46, 27, {Vector3f(-43, -150, 0), Vector3f(0, 180, 0), 32});
        ShowIndicator(self, 3);
        // Show has set this object from the connection state just before, so it has to be switched
        // off here, after that.
        SetActive(self->extraObject, false);
        break;
    }
    default:
        break;
    }
}
} // namespace SkarrowSocialRewardPopup

extern "C" void Skarrow_SocialRewardPopup_Show(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRewardPopup_Show);
    // The base class shows the screen first. Its code may end the popup's life, hence the check
    // after it.
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    // Without a live manager the popup counts as not connected and offers the connect objects.
    const bool connected = Alive(social) && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
    if (!Alive(self))
        return;
    SetLabel(self->titleLabel, Skarrow_Strings_Get(connected ? kTitleConnected : kTitleNotConnected, nullptr));
    SetLabel(self->subtitleLabel,
             Skarrow_Strings_Get(connected ? kSubtitleConnected : kSubtitleNotConnected, nullptr));
    SetLabel(self->connectLabel, Skarrow_Strings_Get(kConnectText, nullptr));
    SetLabel(self->claimLabel, Skarrow_Strings_Get(kClaimText, nullptr));
    // The connect objects and the claim object are never on together. OnClosedByController relies
    // on this and reads an active claim object as leave to grant.
    SetActive(self->connectObjectA, !connected);
    SetActive(self->connectObjectB, !connected);
    SetActive(self->claimObject, connected);
    for (int32_t i = 0; i < kSlotCount && Alive(self); ++i)
        if (Slot* slot = SlotAt(self, i); slot != nullptr)
            SetActive(slot->toggleObject, connected);
    SetActive(self->extraObject, connected);
    if (!Alive(self))
        return;
    // The classes are resolved once here and handed down, so the helpers need no class lookup of
    // their own.
    const Classes classes{Skarrow_SocialSignInPrompt_Statics(QORV_CLASS("Skarrow.SocialSignInPrompt")),
                          QORV_CLASS("Skarrow.TierEventPlacement"), QORV_CLASS("Skarrow.PreviewPlacementRoutine"),
                          QORV_CLASS("Skarrow.UIAnchor")};
    Skarrow_PlayerProfile_t* claims = Skarrow_PlayerProfile_get_Instance(nullptr);
    // The coins, bundle and item flags become steps 1, 2 and 3. GrantOpenRewards works through the
    // same flags, so the layout shows what a claim would still pay.
    self->layout = Skarrow_SocialRewardPopup_ChooseLayout(
        classes.config->ItemRewardEnabled, Skarrow_PlayerProfile_get_SignInCoinsGranted(claims, nullptr),
        Skarrow_PlayerProfile_get_SignInBundleGranted(claims, nullptr),
        Skarrow_PlayerProfile_get_SignInItemGranted(claims, nullptr), nullptr);
    // Made once and kept for later shows. It must exist before ApplyLayout, because SetUpCharacter
    // starts no load without it.
    if (self->characterHandler == nullptr)
    {
        self->characterHandler = qorv::codegen::New<Skarrow_ModelArrived_t>(QORV_CLASS("Skarrow.ModelArrived"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(self->characterHandler),
                                         reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.SocialRewardPopup::OnCharacterModelArrived"));
    }
    if (self->layout == kLayoutNone)
    {
        CloseSelf(self);
        return;
    }
    ApplyLayout(classes, self, self->layout);
}

// The models are not children of the popup's slots, so they are switched off separately once the
// base class has hidden the screen.
extern "C" void Skarrow_SocialRewardPopup_Hide(Popup* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (Alive(self))
        SetModelsActive(self, false);
}

// A popup on top would otherwise share the view with this one's models; OnShownAgain switches them
// back on.
extern "C" void Skarrow_SocialRewardPopup_OnCoveredByPopup(Popup* self, const QorvMethod*)
{
    SetModelsActive(NullCheck(self), false);
}

extern "C" void Skarrow_SocialRewardPopup_OnShownAgain(Popup* self, const QorvMethod*)
{
    SetModelsActive(NullCheck(self), true);
}

extern "C" void Skarrow_SocialRewardPopup_OnClosedByController(Popup* self, const QorvMethod*)
{
    VexelEngine_GameObject_t* claim = NullCheck(self)->claimObject;
    // Active in the hierarchy means that the parents are active too. Closing the popup while the
    // claim object shows pays the open rewards just as a claim does; in the connect state nothing
    // is granted.
    if (Alive(claim) && VexelEngine_GameObject_get_activeInHierarchy_Wrapper(claim, nullptr))
        Skarrow_SocialRewardPopup_GrantOpenRewards(nullptr);
}

extern "C" void Skarrow_SocialRewardPopup_OnConnect(Popup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRewardPopup_OnConnect);
    NullCheck(self);
    // The delegate is made on the first click and kept in the field for later ones.
    if (self->loginHandler == nullptr)
        self->loginHandler = SkarrowScreenHandlers::NewFlagAction(
            QORV_CLASS("System.Action<System.Boolean>"), QORV_METHOD("System.Action<System.Boolean>::.ctor"), self,
            QORV_METHOD("Skarrow.SocialRewardPopup::OnLoginResult"));
    System_Action_1_Boolean_t* handler = self->loginHandler;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    // A missing manager counts as a login that did not start.
    const bool started = Alive(social) && Skarrow_SocialManager_StartFacebookLogin(social, handler, nullptr);
    // The login flow is told only if the login really started. The popup closes in either case.
    if (started)
        Skarrow_SocialLoginFlow_OnSocialLoginStarted(true, nullptr);
    if (Alive(self))
        CloseSelf(self);
}

// Queues the result popup for a failure; a success needs nothing here. The popup itself is not
// used, so the result can come after it has closed.
extern "C" void Skarrow_SocialRewardPopup_OnLoginResult(Popup*, bool success, const QorvMethod*)
{
    if (!success)
        Skarrow_SocialLoginFlow_QueueSocialResultPopup(false, nullptr, nullptr);
}

extern "C" void Skarrow_SocialRewardPopup_OnCharacterModelArrived(Popup* self, Skarrow_CharacterModelData_t* model,
                                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRewardPopup_OnCharacterModelArrived);
    // Cleared before any return, so that after a failed load the next set-up can ask for the model
    // again.
    NullCheck(self)->characterLoading = false;
    if (!Alive(model))
        return;
    VexelEngine_GameObject_t* go = SkarrowUI::GameObjectOf(model);
    if (!Alive(self))
    {
        // With the popup gone nothing else here would keep or remove the loaded object, so it is
        // destroyed.
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr);
        return;
    }
    // Kept even while the popup is hidden, so that the next show uses this model instead of
    // loading again.
    self->characterModel = go;
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(go, nullptr);
    if (Alive(manager) && Alive(manager->modelContainer))
        VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(
            transform, VexelEngine_GameObject_get_transform_Wrapper(manager->modelContainer, nullptr), false, nullptr);
    // The character gets a fixed layer of its own, unlike the slot models, which take the layer of
    // the container.
    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(go, kCharacterLayer, nullptr);
    if (!Alive(self) || !Alive(go))
        return;
    // Clears the pose the model came with, so the placement starts from a neutral one.
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0, 0, 0), nullptr);
    VexelEngine_Transform_set_localEulerAngles(transform, Vector3f(0, 0, 0), nullptr);
    VexelEngine_Transform_set_localScale(transform, Vector3f(1, 1, 1), nullptr);
    // A popup hidden while the model loaded keeps it hidden until its next show.
    SetActive(go, self->isVisible && self->layout >= kLayoutC);
    // No placement is needed while hidden: SetUpCharacter starts one when a later layout shows the
    // character.
    if (!self->isVisible)
        return;
    const Classes classes{Skarrow_SocialSignInPrompt_Statics(QORV_CLASS("Skarrow.SocialSignInPrompt")),
                          QORV_CLASS("Skarrow.TierEventPlacement"), QORV_CLASS("Skarrow.PreviewPlacementRoutine"),
                          QORV_CLASS("Skarrow.UIAnchor")};
    // Uses the pose stored by the last SetUpCharacter, so a late model takes the place of the
    // layout shown now and not of the one that asked for it.
    StartPlacement(classes, self, go, self->characterRoot, self->characterOffset, self->characterRotation,
                   self->characterScale);
}

extern "C" void Skarrow_SocialRewardPopup_OnClaim(Popup* self, const QorvMethod*)
{
    NullCheck(self);
    // Granted before closing. If closing leads to OnClosedByController, the flags are already set
    // and nothing is paid twice.
    Skarrow_SocialRewardPopup_GrantOpenRewards(nullptr);
    if (Alive(self))
        CloseSelf(self);
}

// Pays each step whose flag is still open and sets the flag right after, so a second call adds
// nothing. With the coins granted and the bundle open, only keys and consumables are added, plus
// the item if it is enabled and open.
extern "C" void Skarrow_SocialRewardPopup_GrantOpenRewards(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRewardPopup_GrantOpenRewards);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    if (profile == nullptr)
        return;
    const Skarrow_SocialSignInPrompt_StaticFields* config =
        Skarrow_SocialSignInPrompt_Statics(QORV_CLASS("Skarrow.SocialSignInPrompt"));
    if (!Skarrow_PlayerProfile_get_SignInCoinsGranted(profile, nullptr))
    {
        // Adds to the current coins: 500 with an amount of 200 becomes 700. An index missing from
        // the table leaves them as they are.
        Skarrow_PlayerProfile_set_Coins(profile, Skarrow_PlayerProfile_get_Coins(profile, nullptr) + Amount(config, 0), nullptr);
        Skarrow_PlayerProfile_set_SignInCoinsGranted(profile, true, nullptr);
    }
    if (!Skarrow_PlayerProfile_get_SignInBundleGranted(profile, nullptr))
    {
        // Indices 1, 2 and 3 are the amounts the popup shows in slots 0, 2 and 1. They share one
        // flag, so they are paid together.
        Skarrow_PlayerProfile_AddKeys(profile, Amount(config, 1), nullptr);
        Skarrow_PlayerProfile_AddConsumables(profile, kConsumableA, Amount(config, 2), nullptr);
        Skarrow_PlayerProfile_AddConsumables(profile, kConsumableB, Amount(config, 3), nullptr);
        Skarrow_PlayerProfile_set_SignInBundleGranted(profile, true, nullptr);
    }
    // While the item reward is switched off its flag stays open, so the item can still be granted
    // once the switch is on.
    if (config->ItemRewardEnabled && !Skarrow_PlayerProfile_get_SignInItemGranted(profile, nullptr))
    {
        const int32_t character = config->RewardItemId;
        const int32_t outfit = config->RewardItemVariant;
        auto* record = qorv::codegen::New<Skarrow_RewardRecord_t>(QORV_CLASS("Skarrow.RewardRecord"));
        Skarrow_RewardRecord_ctor(record, nullptr);
        record->kind = kRewardKind;
        record->rewardType = kRewardType;
        record->character = character;
        record->outfit = outfit;
        Skarrow_PendingRewards_TryAdd(record, true, nullptr);
        Skarrow_PlayerProfile_UnlockOutfit(profile, character, outfit, nullptr);
        Skarrow_CharacterStore_t* store = Skarrow_CharacterStore_get_Instance(nullptr);
        if (Alive(store))
            Skarrow_CharacterStore_NotifyPurchased(store, kRewardCharacter, 0, nullptr);
        // Without a live controller no popup is queued, but the item still counts as granted.
        if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController())
            Skarrow_ScreenController_QueuePopupAfterFront(controller, QORV_STRING("RewardPopup"), nullptr);
        Skarrow_PlayerProfile_set_SignInItemGranted(profile, true, nullptr);
    }
    // The profile is fetched again after all the calls above, and one save covers the three steps.
    if (Skarrow_PlayerProfile_t* live = Skarrow_PlayerProfile_get_Instance(nullptr))
        Skarrow_PlayerProfile_SaveIfChanged(live, nullptr);
}

// --- SocialRewardPanel ----------------------------------------------------------------------------------

namespace SkarrowSocialRewardPopup
{
using Panel = Skarrow_SocialRewardPanel_t;

// Shows the bare number, where the popup's slots put an x before it.
void SetAmount(const Skarrow_SocialSignInPrompt_StaticFields* config, Skarrow_UILabel_t* label, int32_t index)
{
    SetLabel(label, qorv::codegen::NewString(std::to_string(Amount(config, index)).c_str()));
}

// Exactly one of the two looks is on. The collider on the panel's own object follows, so the off
// look takes no clicks.
void SetButton(Panel* self, bool on, QorvClass* colliderClass)
{
    SetActive(self->buttonOn, on);
    SetActive(self->buttonOff, !on);
    // Switching the looks may have run scripts, so the panel is checked before its collider is
    // fetched.
    if (!Alive(self))
        return;
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(self, colliderClass);
    if (Alive(collider))
        VexelEngine_Collider_set_enabled_Wrapper(collider, on, nullptr);
}
} // namespace SkarrowSocialRewardPopup

extern "C" void Skarrow_SocialRewardPanel_ctor(Panel* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" void Skarrow_SocialRewardPanel_Start(Panel* self, const QorvMethod*)
{
    NullCheck(self);
    // With nothing left to grant the panel removes its whole game object. It returns at once,
    // because filling labels that are about to go would be pointless.
    if (Skarrow_SocialSignInPrompt_get_AllRewardsGranted(nullptr))
    {
        VexelEngine_Object_Destroy_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr);
        return;
    }
    Skarrow_SocialRewardPanel_Fill(self, nullptr);
    if (Alive(self))
        Skarrow_SocialRewardPanel_ShowButtonOn(self, nullptr);
}

extern "C" void Skarrow_SocialRewardPanel_Fill(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRewardPanel_Fill);
    NullCheck(self);
    const Skarrow_SocialSignInPrompt_StaticFields* config =
        Skarrow_SocialSignInPrompt_Statics(QORV_CLASS("Skarrow.SocialSignInPrompt"));
    SetLabel(self->titleLabel, Skarrow_Strings_Get(1176, nullptr));
    SetLabel(self->subtitleLabel, Skarrow_Strings_Get(1177, nullptr));
    SetAmount(config, self->reward0, 0);
    // The labels do not follow the index order: reward1 shows index 2 and reward2 shows index 1.
    SetAmount(config, self->reward1, 2);
    SetAmount(config, self->reward2, 1);
    SetAmount(config, self->reward3, 3);
    SetLabel(self->rewardExtra, self->extraText);
    if (!Alive(self))
        return;
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
    // Without a profile the connect reward counts as not taken.
    const bool taken = profile != nullptr && Skarrow_PlayerProfile_get_FacebookConnectFlag(profile, nullptr);
    // With the reward taken its label below is hidden and the anchor sits 30 pixels further left,
    // at 34 instead of 64.
    SetOffset(self->rewardAnchor, taken ? 34.0f : 64.0f, -2.0f);
    if (Alive(self->reward0))
        SetActive(SkarrowUI::GameObjectOf(self->reward0), !taken);
}

extern "C" void Skarrow_SocialRewardPanel_ShowButtonOn(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRewardPanel_ShowButtonOn);
    SetButton(NullCheck(self), true, QORV_CLASS("VexelEngine.Collider"));
}

extern "C" void Skarrow_SocialRewardPanel_ShowButtonOff(Panel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialRewardPanel_ShowButtonOff);
    SetButton(NullCheck(self), false, QORV_CLASS("VexelEngine.Collider"));
}

extern "C" void Skarrow_SocialRewardPanel_OnClick(Panel* self, const QorvMethod*)
{
    // Switched off before the message goes out, so a second click cannot send it again. This
    // method does not switch it back on; that takes a call of ShowButtonOn.
    Skarrow_SocialRewardPanel_ShowButtonOff(NullCheck(self), nullptr);
    // The receiver is found by method name, so a script on the owner must keep a method called
    // ConnectSocial. If none has one, the message is dropped without an error.
    if (Alive(self) && Alive(self->owner))
        VexelEngine_GameObject_SendMessage_String_VexelEngine_SendMessageOptions(
            self->owner, qorv::codegen::NewString("ConnectSocial"), VexelEngine_SendMessageOptions_DontRequireReceiver,
            nullptr);
}
