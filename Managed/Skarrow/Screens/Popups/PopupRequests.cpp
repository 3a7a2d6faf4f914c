// Skarrow.PopupRequest, RequestPopup and the screen controller's popup request queue
// (PopupRequest.decl, RequestPopups.decl, ScreenController.decl). Showing a request activates its
// popup and opens it, both script code that may destroy the controller or the popup: the queue is
// read again from the controller after each call, and the controller checked alive.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/MissionManager.h"
#include "Skarrow/PendingRewards.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PopupRequest.h"
#include "Skarrow/RequestPopup.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SlidePanel.h"
#include "Skarrow/SoundDefinition.h"
#include "Skarrow/SoundPlayer.h"
#include "Skarrow/StoreRequests.h"
#include "Skarrow/ContinueOffer.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/VideoAdsManager.h"
#include "Runtime/Math/Vector3f.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "mscorlib/Action.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/Object.h"
#include "Skarrow/PopupRequests.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowPopupRequests
{
using Controller = Skarrow_ScreenController_t;
using Request = Skarrow_PopupRequest_t;
using Popup = Skarrow_RequestPopup_t;
using Requests = System_Collections_Generic_List_1_Skarrow_PopupRequest_t;
using RequestOps = qorv::corlib::ListOps<Requests, Request*>;
using Kinds = System_Collections_Generic_List_1_Int32_t;
using KindOps = qorv::corlib::ListOps<Kinds, int32_t>;

// Turns events from missions, the player profile and the store into request objects and shows them
// one popup at a time. Requests wait in a list on the screen controller; ShowNextRequest takes the
// first, maps its kind to a popup field, and ShowOn fills and opens that popup. The flag
// requestPopupShowing holds the queue back while a popup is up, and ContinueRequests must be
// called to release it. FollowRequestSources attaches and detaches the event handlers. Each kind
// reads its own fields of the request, so the constructor used has to suit the kind.
constexpr int32_t kRequestCapacity = 15;
constexpr int32_t kLevelKind = 2;
// The one kind UniqueKinds starts with: a second request of it is refused while the first still
// waits in the queue.
constexpr int32_t kVariantKind = 14;
// ShowOn handles this kind apart: it neither activates the popup nor opens it, but just refreshes
// it and writes the amount.
constexpr int32_t kVideoRewardKind = 10;

// The popup field of each kind 0 to 16 (ShowNextRequest's table).
constexpr int32_t kPopupOfKind[] = {12, 0, 1, 2, 1, 1, 3, 4, 6, 5, 8, 7, 9, 10, 11, 13, 14};
// Follows the table's length, now 17, so a new kind needs just a new entry at the end. Kinds may
// share a popup: 2, 4 and 5 all lead to field 1.
constexpr int32_t kKindCount = int32_t(sizeof(kPopupOfKind) / sizeof(kPopupOfKind[0]));
// The order in which the request popups' preparation routines start.
constexpr int32_t kPrepareOrder[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 5, 10, 11, 12, 13, 14};

// The store's requests (StoreRequests) the controller answers.
constexpr int32_t kStoreShowBusyOverlay = 0;
constexpr int32_t kStoreHideBusyOverlay = 1;
constexpr int32_t kStoreHideBusyOverlaySoon = 2;
constexpr int32_t kStoreShowPopup = 3;
// Values 4 and 5 have no constant here, and OnStoreRequest lets them fall through to its default,
// which does nothing.
constexpr int32_t kStoreUnlockNotice = 6;
constexpr int32_t kStoreMessage = 7;
constexpr int32_t kStorePurchaseFlowCompleted = 8;
constexpr int32_t kStorePurchaseFlowCancelled = 9;

// The text ids the fixed-text, coded, badge and variant popups show.
constexpr int32_t kKind8Text = 744;
constexpr int32_t kKind11Texts[] = {763, 764};
// Text id of the first code; the others follow in the order of kCodes, so "boards" at index 2
// shows text 975.
constexpr int32_t kCodedTextBase = 973;
constexpr int32_t kBadgeSecondText = 1010;
// Indexed by the request's IntB. Entry 0 goes to the second label, entries 1 and 2 to the main
// label.
constexpr int32_t kVariantTexts[] = {1173, 1172, 1181};
// The codes of the coded popup (kind 12) and the icon of each.
constexpr const char* kCodes[] = {"coins", "keys", "boards", "boosts", "tokens"};
// Runs parallel to kCodes: the same index picks code, text and icon. Reordering one list without
// the other mixes them up, and ShowOn's loop runs over five entries.
constexpr const char* kCodeIcons[] = {"IconCoins", "IconKeys", "IconBoards", "IconBoosts", "IconTokens"};
// The badge popup's icon by tier 1, 2 and 3.
constexpr const char* kBadgeIcons[] = {"BadgeBronze", "BadgeSilver", "BadgeGold"};

QorvString* Text(const char* ascii)
{
    return qorv::codegen::NewString(ascii);
}

void LogError(const std::string& text, void* context)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(Text(text.c_str())),
                          reinterpret_cast<VexelEngine_Object_t*>(context), nullptr);
}

void RemoveFirst(Requests* list)
{
    // Moves each later entry one place forward, keeping the order. The list must not be empty, or
    // the index below would be -1.
    for (int32_t i = 0; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<Request*>(list->_items, i) = qorv::codegen::ArrayElement<Request*>(list->_items, i + 1);
    // Clearing the freed slot keeps the list from holding on to the removed request: A, B, C
    // becomes B, C, null with size 2.
    qorv::codegen::ArrayElement<Request*>(list->_items, --list->_size) = nullptr;
    // Marks the list as changed, as the managed list's own methods do, so a running enumerator can
    // notice.
    ++list->_version;
}

Requests* Queue(Controller* self, QorvClass* listClass)
{
    // The queue is made on first access, so the methods below need no null case for it.
    if (NullCheck(self)->requests == nullptr)
        self->requests = RequestOps::New(listClass, kRequestCapacity);
    return self->requests;
}

Kinds* UniqueKinds(Controller* self, QorvClass* listClass)
{
    // The list is seeded just when it is created. One already on the controller is used as it
    // stands, whatever kinds it holds.
    if (NullCheck(self)->uniqueRequestKinds == nullptr)
    {
        self->uniqueRequestKinds = KindOps::New(listClass);
        KindOps::Add(self->uniqueRequestKinds, kVariantKind);
    }
    return self->uniqueRequestKinds;
}

Popup* PopupField(Controller* self, int32_t index)
{
    Popup* fields[] = {self->requestPopup0,  self->requestPopup1,  self->requestPopup2,  self->requestPopup3,
                       self->requestPopup4,  self->requestPopup5,  self->requestPopup6,  self->requestPopup7,
                       self->requestPopup8,  self->requestPopup9,  self->requestPopup10, self->requestPopup11,
                       self->requestPopup12, self->requestPopup13, self->requestPopup14};
    // An index outside 0 to 14 gives null, the same result as a field that was not assigned, so
    // callers have one check to make with Alive.
    return index >= 0 && index < 15 ? fields[index] : nullptr;
}

QorvString* TextOf(int32_t id)
{
    return Skarrow_Strings_Get(id, nullptr);
}

// The payload as a text: a string as it is, another object's ToString(), "" for none.
QorvString* AsText(QorvObject* payload)
{
    if (payload == nullptr)
        return Text("");
    if (auto* text = qorv::codegen::IsInst<QorvString>(payload, qorv_defaults.stringClass))
        return text;
    // ToString is a virtual call on the payload, and it may return null; both that and a missing
    // payload end up as empty text.
    QorvString* converted = qorv::codegen::CallVirtual<QorvString*>(payload, System_Object_ToString_Slot);
    return converted != nullptr ? converted : Text("");
}

void SetLabel(Skarrow_UILabel_t* label, QorvString* text)
{
    // A missing or destroyed label is passed over, so one popup layout may lack parts that another
    // has. The other small setters below follow the same rule.
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

void SetPart(VexelEngine_GameObject_t* part, bool active)
{
    if (SkarrowUI::Alive(part))
        VexelEngine_GameObject_SetActive_Wrapper(part, active, nullptr);
}

void SetIcon(Popup* popup, const char* sprite)
{
    if (SkarrowUI::Alive(popup->iconSprite))
        Skarrow_UISprite_set_spriteName(popup->iconSprite, Text(sprite), nullptr);
}

void Refresh(Popup* popup)
{
    qorv::codegen::CallVirtual<void>(popup, Skarrow_RequestPopup_Refresh_Slot);
}

void Open(Popup* popup, QorvObject* argument)
{
    if (SkarrowUI::Alive(popup))
        qorv::codegen::CallVirtual<void>(popup, Skarrow_SlidePanel_Open_Slot, reinterpret_cast<System_Action_t*>(argument));
}

std::u16string Decimal(int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

QorvString* NewText(const std::u16string& text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

QorvString* Joined(std::u16string text, const char* suffix)
{
    // Widens the suffix byte by byte, which is right for plain ASCII; text outside it would come
    // out as wrong characters.
    for (const char* c = suffix; *c != 0; ++c)
        text += char16_t(*c);
    return NewText(text);
}

// The count popup's text of n completed missions.
QorvString* CountText(int32_t n)
{
    // 3 gives "3 missions completed" and 1 the singular form. Zero and negative counts both read
    // "No missions completed".
    if (n > 1)
        return Joined(Decimal(n), " missions completed");
    if (n == 1)
        return Joined(u"1", " mission completed");
    return Text("No missions completed");
}

void Place(VexelEngine_GameObject_t* part, const Vector3f& at)
{
    if (SkarrowUI::Alive(part))
        VexelEngine_Transform_set_localPosition(VexelEngine_GameObject_get_transform_Wrapper(part, nullptr), at, nullptr);
}

void Place(Skarrow_UILabel_t* label, const Vector3f& at)
{
    if (SkarrowUI::Alive(label))
        VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(label), at, nullptr);
}

void SetEnabled(Skarrow_UILabel_t* label, bool enabled)
{
    if (SkarrowUI::Alive(label))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label), enabled, nullptr);
}

void SetBackgroundWidth(Popup* popup, int32_t width)
{
    if (SkarrowUI::Alive(popup->background))
        Skarrow_UIWidget_set_width(popup->background, width, nullptr);
}

// The title, its icon, the background and the container of the level popup's variants.
void LayOutTitle(Popup* popup, const char* title, const Vector3f& titleAt, const Vector3f& iconAt, int32_t width,
                 const Vector3f& containerAt)
{
    SetLabel(popup->titleLabel, Text(title));
    Place(popup->titleLabel, titleAt);
    Place(popup->titleIcon, iconAt);
    SetBackgroundWidth(popup, width);
    Place(popup->container, containerAt);
}

// The level popup's level variant (kind 2) for the player's level.
void ShowLevel(Popup* popup)
{
    const int32_t level =
        Skarrow_PlayerProfile_get_PlayerLevel(NullCheck(Skarrow_PlayerProfile_get_Instance(nullptr)), nullptr);
    // The number of the set after the current one, compared with the target level below.
    const int32_t nextSet =
        Skarrow_PlayerProfile_get_MissionSet(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr) + 1;
    // Once the level shown last time has caught up with the target there is nothing left to
    // animate. This has to come before the test below, which reads the flag.
    if (popup->shownLevel == popup->targetLevel)
        popup->animate = false;
    // With target level 5 and mission set 4, nextSet is 5 and the level number is shown. With
    // mission set 5 it is 6, so the first reward icon replaces the number unless the animation is
    // still on.
    if (popup->targetLevel >= nextSet || popup->animate)
    {
        SetEnabled(popup->levelLabel, true);
        SetPart(popup->levelFrame, true);
        const int32_t shown = qorv::codegen::CallVirtual<int32_t>(popup, Skarrow_RequestPopup_ShownLevelFor_Slot, level);
        // Kept on the popup so that the next call can compare it with the target level.
        popup->shownLevel = shown;
        SetLabel(popup->levelLabel, NewText(u"Level " + Decimal(shown)));
        SetPart(popup->rewardIconA, false);
    }
    else
    {
        SetPart(popup->rewardIconA, true);
        Place(popup->rewardIconA, Vector3f(-61.0f, -31.0f, 0.0f));
        SetEnabled(popup->levelLabel, false);
        SetPart(popup->levelFrame, false);
    }
    // Kinds 2, 4 and 5 share one popup object, so what an earlier reward request left behind has
    // to be set back here.
    popup->rewardMode = false;
    // The container sits half the background's width to the left: 200 goes with -100, and the
    // reward variants pair 240 with -120 and 220 with -110. Change the two together.
    LayOutTitle(popup, "Level up!", Vector3f(-16.0f, -30.0f, -1.0f), Vector3f(-64.0f, -30.0f, 0.0f), 200,
                Vector3f(-100.0f, 0.0f, 0.0f));
    SetPart(popup->partA, false);
    SetPart(popup->partB, false);
}

// The level popup's reward variant (kind 4, value 1: the first reward icon, else the second) and its
// third variant (kind 5, reward mode, no icon).
void ShowReward(Popup* popup, int32_t value, bool third = false)
{
    // Hides what ShowLevel may have left visible on the same popup.
    SetEnabled(popup->levelLabel, false);
    SetPart(popup->levelFrame, false);
    SetPart(popup->partA, false);
    // True just for the third variant. The plain reward variant writes false, so a mode set by an
    // earlier request does not stay on.
    popup->rewardMode = third;
    if (third)
    {
        SetPart(popup->rewardIconA, false);
        SetPart(popup->rewardIconB, false);
        LayOutTitle(popup, "Reward!", Vector3f(-32.0f, -30.0f, -1.0f), Vector3f(-84.0f, -30.0f, 0.0f), 240,
                    Vector3f(-120.0f, 0.0f, 0.0f));
        return;
    }
    VexelEngine_GameObject_t* shown = value == 1 ? popup->rewardIconA : popup->rewardIconB;
    // The icon not wanted is switched off explicitly, because the popup may still show it from the
    // request before.
    SetPart(value == 1 ? popup->rewardIconB : popup->rewardIconA, false);
    SetPart(shown, true);
    Place(shown, Vector3f(-71.0f, -31.0f, 0.0f));
    LayOutTitle(popup, "Reward!", Vector3f(-31.0f, -30.0f, -1.0f), Vector3f(-74.0f, -30.0f, 0.0f), 220,
                Vector3f(-110.0f, 0.0f, 0.0f));
}

// The badge popup (kind 13): the badge's name, the icon and background fitted to the wider label.
void ShowBadge(Popup* popup, QorvString* name, int32_t tier)
{
    // The name goes in before the widths are measured, since the layout depends on how wide this
    // label becomes.
    SetLabel(popup->mainLabel, name);
    const auto widthOf = [](Skarrow_UILabel_t* label)
    {
        return SkarrowUI::Alive(label) ? Skarrow_UIWidget_get_width(reinterpret_cast<Skarrow_UIWidget_t*>(label), nullptr)
                                       : 0;
    };
    // The wider label decides, and a missing label counts as 0 wide.
    const float w = float(std::max(widthOf(popup->mainLabel), widthOf(popup->secondLabel)));
    if (SkarrowUI::Alive(popup->iconSprite))
        VexelEngine_Transform_set_localPosition(
            SkarrowUI::TransformOf(popup->iconSprite),
            Vector3f((w - popup->badgeInset) * -0.5f + popup->iconBasePosition.x, popup->iconBasePosition.y,
                     popup->iconBasePosition.z),
            nullptr);
    if (SkarrowUI::Alive(popup->background))
    {
        // Rounds to the nearest whole number and, in the default rounding mode, halves to the even
        // one: 130.5 becomes 130.
        Skarrow_UIWidget_set_width(popup->background, int32_t(std::nearbyint(w - popup->badgeInset + popup->badgePadding)),
                                   nullptr);
        Skarrow_UIWidget_set_height(popup->background, int32_t(std::nearbyint(popup->badgeHeight)), nullptr);
    }
    SetLabel(popup->secondLabel, TextOf(kBadgeSecondText));
    // Tiers 3, 2 and 1 have their icons; another tier keeps the icon.
    if (tier >= 1 && tier <= 3)
        SetIcon(popup, kBadgeIcons[tier - 1]);
}

// The show step of the request's kind on its popup (alive); the popup's calls are script code.
void ShowOn(Popup* popup, Request* request)
{
    const int32_t kind = request->Kind;
    if (kind != kVideoRewardKind)
    {
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(popup), true, nullptr);
        // Activating the popup can destroy it; nothing after this point may touch it then.
        if (!SkarrowUI::Alive(popup))
            return;
    }
    // Stays null for every kind but 14, so the others open without an action.
    QorvObject* openWith = nullptr;
    switch (kind)
    {
    case 0:
        SetLabel(popup->mainLabel, CountText(request->IntC));
        Refresh(popup);
        break;
    case 1:
    case 6:
    case 7:
    case 9:
        // Four kinds share this step, yet each has its own popup: 1, 6, 7 and 9 map to fields 0,
        // 3, 4 and 5.
        SetLabel(popup->mainLabel, AsText(request->Text));
        break;
    case 2:
        ShowLevel(popup);
        break;
    case 3:
        Refresh(popup);
        break;
    case 4:
        ShowReward(popup, request->IntD);
        break;
    case 5:
        // The value 0 has no effect here, because the third variant returns before an icon is
        // chosen.
        ShowReward(popup, 0, true);
        break;
    case 8:
        SetLabel(popup->mainLabel, TextOf(kKind8Text));
        break;
    case 10:
        // The prepare step, then the keys one rewarded view gives, as the online settings say now.
        Refresh(popup);
        if (SkarrowUI::Alive(popup) && SkarrowUI::Alive(popup->mainLabel))
        {
            // The amount is fetched between two checks of popup and label, so a popup that goes
            // away during the call is not written to.
            const int32_t amount = Skarrow_VideoAdsManager_RefreshRewardAmount(Skarrow_VideoAdsManager_get_Instance(nullptr), nullptr);
            if (SkarrowUI::Alive(popup) && SkarrowUI::Alive(popup->mainLabel))
                SetLabel(popup->mainLabel, qorv::codegen::NewString(std::to_string(amount).c_str()));
        }
        // Returns past the Open call at the end, unlike the other kinds.
        return;
    case 11:
        SetLabel(popup->mainLabel, TextOf(kKind11Texts[0]));
        SetLabel(popup->secondLabel, TextOf(kKind11Texts[1]));
        break;
    case 12:
    {
        // The code must match exactly. "keys" is index 1, giving text 974 and "IconKeys". An
        // unknown code leaves label and icon as they were, and the popup still opens.
        const std::u16string_view code = qorv::codegen::StringView(AsText(request->Text));
        for (int32_t k = 0; k < 5; ++k)
        {
            const std::string ascii = kCodes[k];
            if (code == std::u16string(ascii.begin(), ascii.end()))
            {
                SetLabel(popup->mainLabel, TextOf(kCodedTextBase + k));
                SetIcon(popup, kCodeIcons[k]);
                break;
            }
        }
        break;
    }
    case 13:
        ShowBadge(popup, AsText(request->Text), request->IntA);
        break;
    case 14:
        if (request->IntB == 0)
            SetLabel(popup->secondLabel, TextOf(kVariantTexts[0]));
        else if (request->IntB == 1 || request->IntB == 2)
            SetLabel(popup->mainLabel, TextOf(kVariantTexts[request->IntB]));
        // Variant 0 shows part B, variants 1 and 2 show part A. For any other value the labels and
        // parts stay as the last request left them.
        if (request->IntB >= 0 && request->IntB <= 2)
        {
            SetPart(popup->partA, request->IntB != 0);
            SetPart(popup->partB, request->IntB == 0);
        }
        // The one place where a request's object travels on to the popup's opening call.
        openWith = request->Obj;
        break;
    case 15:
        // Kind 15 passes its number and second text, while kind 16 below passes 0 and the first
        // text, so the two need different constructors.
        qorv::codegen::CallVirtual<void>(popup, Skarrow_RequestPopup_Fill_Slot, request->IntC, request->Text2);
        // Fill is virtual and may run code that destroys the popup, hence the check before
        // Refresh.
        if (SkarrowUI::Alive(popup))
            Refresh(popup);
        break;
    case 16:
        qorv::codegen::CallVirtual<void>(popup, Skarrow_RequestPopup_Fill_Slot, 0, request->Text);
        if (SkarrowUI::Alive(popup))
            Refresh(popup);
        break;
    default:
        break;
    }
    Open(popup, openWith);
}
} // namespace SkarrowPopupRequests

namespace PR = SkarrowPopupRequests;

// --- PopupRequest ----------------------------------------------------------------------------------

static void StartRequest(Skarrow_PopupRequest_t* self, int32_t kind)
{
    // Shared start of the constructors and the factory. Both texts begin as empty strings rather
    // than null; constructors that take a text overwrite it afterwards, so a null argument does
    // end up stored.
    NullCheck(self)->Kind = kind;
    self->Text = reinterpret_cast<QorvObject*>(PR::Text(""));
    self->Text2 = reinterpret_cast<QorvObject*>(PR::Text(""));
}

extern "C" void Skarrow_PopupRequest_ctor_Int32(Skarrow_PopupRequest_t* self, int32_t kind, const QorvMethod*)
{
    StartRequest(self, kind);
}

extern "C" void Skarrow_PopupRequest_ctor_Int32_Object(Skarrow_PopupRequest_t* self, int32_t kind, QorvObject* text,
                                                       const QorvMethod*)
{
    StartRequest(self, kind);
    self->Text = text;
}

// The extra number becomes IntA, which ShowOn reads as the badge tier of kind 13.
extern "C" void Skarrow_PopupRequest_ctor_Int32_Object_Int32(Skarrow_PopupRequest_t* self, int32_t kind,
                                                             QorvObject* text, int32_t intA, const QorvMethod*)
{
    StartRequest(self, kind);
    self->Text = text;
    self->IntA = intA;
}

// Fills IntB and Obj, the variant number and the action that kind 14 reads.
extern "C" void Skarrow_PopupRequest_ctor_Int32_Int32_Object(Skarrow_PopupRequest_t* self, int32_t kind, int32_t intB,
                                                             QorvObject* obj, const QorvMethod*)
{
    StartRequest(self, kind);
    self->IntB = intB;
    self->Obj = obj;
}

// Differs from the overload above in the type of the last parameter, and it fills other fields:
// IntC and Text2, the pair kind 15 reads.
extern "C" void Skarrow_PopupRequest_ctor_Int32_Int32_String(Skarrow_PopupRequest_t* self, int32_t kind, int32_t intC,
                                                             QorvString* text2, const QorvMethod*)
{
    StartRequest(self, kind);
    self->IntC = intC;
    self->Text2 = reinterpret_cast<QorvObject*>(text2);
}

// The number lands in IntC, where kind 0 looks for its mission count. A value meant for IntD has
// to go through WithIntD.
extern "C" void Skarrow_PopupRequest_ctor_Int32_Int32(Skarrow_PopupRequest_t* self, int32_t kind, int32_t intC,
                                                      const QorvMethod*)
{
    StartRequest(self, kind);
    self->IntC = intC;
}

// A factory rather than a constructor, since the constructor taking two integers already stores
// its second one in IntC. Kind 4 picks its reward icon from IntD.
extern "C" Skarrow_PopupRequest_t* Skarrow_PopupRequest_WithIntD(int32_t kind, int32_t intD, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PopupRequest_WithIntD);
    auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
    StartRequest(request, kind);
    request->IntD = intD;
    return request;
}

extern "C" int32_t Skarrow_PopupRequest_GetKind(Skarrow_PopupRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->Kind;
}

extern "C" QorvObject* Skarrow_PopupRequest_GetText(Skarrow_PopupRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->Text;
}

extern "C" QorvObject* Skarrow_PopupRequest_GetText2(Skarrow_PopupRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->Text2;
}

extern "C" int32_t Skarrow_PopupRequest_GetIntA(Skarrow_PopupRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->IntA;
}

extern "C" int32_t Skarrow_PopupRequest_GetIntB(Skarrow_PopupRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->IntB;
}

extern "C" QorvObject* Skarrow_PopupRequest_GetObj(Skarrow_PopupRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->Obj;
}

extern "C" int32_t Skarrow_PopupRequest_GetIntC(Skarrow_PopupRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->IntC;
}

extern "C" int32_t Skarrow_PopupRequest_GetIntD(Skarrow_PopupRequest_t* self, const QorvMethod*)
{
    return NullCheck(self)->IntD;
}

// --- RequestPopup ----------------------------------------------------------------------------------

extern "C" void Skarrow_SlidePanel_ctor(Skarrow_SlidePanel_t* self, const QorvMethod* method);

extern "C" void Skarrow_RequestPopup_ctor(Skarrow_RequestPopup_t* self, const QorvMethod* method)
{
    Skarrow_SlidePanel_ctor(reinterpret_cast<Skarrow_SlidePanel_t*>(self), nullptr);
}

// The base version just counts its calls. Refresh is called through a virtual slot, so a derived
// popup can supply its own.
extern "C" void Skarrow_RequestPopup_Refresh(Skarrow_RequestPopup_t* self, const QorvMethod*)
{
    ++NullCheck(self)->refreshCount;
}

extern "C" int32_t Skarrow_RequestPopup_ShownLevelFor(Skarrow_RequestPopup_t*, int32_t level, const QorvMethod*)
{
    // The base version shows the level as it is; ShowLevel calls this virtually, so a derived
    // popup may show another number.
    return level;
}

extern "C" void Skarrow_RequestPopup_Fill(Skarrow_RequestPopup_t* self, int32_t value, QorvObject* text,
                                          const QorvMethod*)
{
    // Keeps the raw value and payload on the popup, while the label gets the payload's text form.
    NullCheck(self)->filledValue = value;
    self->filledText = text;
    PR::SetLabel(self->mainLabel, PR::AsText(text));
}

// --- the queue ---------------------------------------------------------------------------------------

extern "C" bool Skarrow_ScreenController_IsRequestKindPending(Skarrow_ScreenController_t* self, int32_t kind,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_IsRequestKindPending);
    PR::Kinds* unique = PR::UniqueKinds(self, QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
    bool listed = false;
    for (int32_t i = 0; i < PR::KindOps::Count(unique) && !listed; ++i)
        listed = PR::KindOps::Get(unique, i) == kind;
    // Kinds not on the unique list report false even when queued: with kind 7 waiting the answer
    // is false, with kind 14 waiting it is true.
    if (!listed)
        return false;
    PR::Requests* queue = PR::Queue(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.PopupRequest>"));
    // Looks at waiting requests. The one on display has already left the queue, so another of its
    // kind may be added meanwhile.
    for (int32_t i = 0; i < PR::RequestOps::Count(queue); ++i)
        if (Skarrow_PopupRequest_t* each = PR::RequestOps::Get(queue, i); each != nullptr && each->Kind == kind)
            return true;
    return false;
}

extern "C" void Skarrow_ScreenController_EnqueuePopupRequest(Skarrow_ScreenController_t* self,
                                                            Skarrow_PopupRequest_t* request, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_EnqueuePopupRequest);
    if (request == nullptr)
    {
        PR::LogError("ScreenController.EnqueuePopupRequest: no request", self);
        return;
    }
    // A repeated unique kind is dropped silently, without a log entry or a result to the caller.
    if (Skarrow_ScreenController_IsRequestKindPending(self, request->Kind, nullptr))
        return;
    PR::RequestOps::Add(PR::Queue(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.PopupRequest>")), request);
    // With nothing on display the request may be shown within this call, popup code included.
    // Otherwise it waits for ContinueRequests.
    if (!self->requestPopupShowing)
        Skarrow_ScreenController_ShowNextRequest(self, nullptr);
}

extern "C" void Skarrow_ScreenController_EnqueuePopupOfKind7(Skarrow_ScreenController_t* self, QorvObject* text,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_EnqueuePopupOfKind7);
    auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
    Skarrow_PopupRequest_ctor_Int32_Object(request, 7, text, nullptr);
    Skarrow_ScreenController_EnqueuePopupRequest(self, request, nullptr);
}

extern "C" Skarrow_RequestPopup_t* Skarrow_ScreenController_RequestPopupOfKind(Skarrow_ScreenController_t* self,
                                                                              int32_t kind, const QorvMethod*)
{
    // Guards the table index. Null can still come back for a valid kind whose popup field is
    // unassigned, so callers test the result with Alive.
    if (kind < 0 || kind >= PR::kKindCount)
        return nullptr;
    return PR::PopupField(NullCheck(self), PR::kPopupOfKind[kind]);
}

extern "C" bool Skarrow_ScreenController_RequestUsesSoundA(Skarrow_PopupRequest_t* request, const QorvMethod*)
{
    switch (NullCheck(request)->Kind)
    {
    case 0:
    case 3:
    case 7:
    case 15:
    case 16:
        return true;
    case 14:
        // Variants 1 and 2 take the other sound; variant 0 and any unexpected value take this one.
        return request->IntB != 1 && request->IntB != 2;
    default:
        return false;
    }
}

extern "C" bool Skarrow_ScreenController_ShowNextRequest(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ShowNextRequest);
    // Goes round until one request has been taken up or the queue is empty. The controller is
    // checked again on each turn because a skipped request leads straight back here.
    while (SkarrowUI::Alive(self))
    {
        PR::Requests* queue = PR::Queue(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.PopupRequest>"));
        // An empty queue returns false and leaves requestPopupShowing alone; ContinueRequests has
        // cleared it beforehand.
        if (PR::RequestOps::Count(queue) == 0)
            return false;
        Skarrow_PopupRequest_t* request = PR::RequestOps::Get(queue, 0);
        // The request leaves the queue before any popup code runs, so a nested call cannot show it
        // a second time.
        PR::RemoveFirst(queue);
        if (request == nullptr)
            continue;
        const int32_t kind = request->Kind;
        if (kind < 0 || kind >= PR::kKindCount)
        {
            // No popup shows this kind: the queue waits for ContinueRequests.
            self->requestPopupShowing = true;
            return true;
        }
        Skarrow_RequestPopup_t* popup = Skarrow_ScreenController_RequestPopupOfKind(self, kind, nullptr);
        if (!SkarrowUI::Alive(popup))
        {
            // Raising here would leave the queue stuck behind a request already taken off it.
            PR::LogError("ScreenController.ShowNextRequest: no request popup for kind " + std::to_string(kind) +
                             "; the request is dropped",
                         self);
            // Leaves the queue open, and the loop moves on to the next request at once.
            self->requestPopupShowing = false;
            continue;
        }
        // Set before the sound and the popup's code run: a request enqueued from there is then
        // just added instead of opening a second popup on top.
        self->requestPopupShowing = true;
        Skarrow_SoundDefinition_t* sound =
            Skarrow_ScreenController_RequestUsesSoundA(request, nullptr) ? self->requestSoundA : self->requestSoundB;
        Skarrow_SoundPlayer_t* player = Skarrow_SoundPlayer_Statics(QORV_CLASS("Skarrow.SoundPlayer"))->instance;
        if (sound != nullptr && SkarrowUI::Alive(player))
            Skarrow_SoundPlayer_PlayAt_Skarrow_SoundDefinition_Boolean(player, sound, false, nullptr);
        // Checked again, since the sound call comes between the first check and this one.
        if (SkarrowUI::Alive(popup))
            PR::ShowOn(popup, request);
        return true;
    }
    return false;
}

extern "C" bool Skarrow_ScreenController_ContinueRequests(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    // Has to be called when a request popup is finished. Until then the flag stays set and new
    // requests pile up unseen. The result is false when nothing was left to take up.
    NullCheck(self)->requestPopupShowing = false;
    return Skarrow_ScreenController_ShowNextRequest(self, nullptr);
}

extern "C" int32_t Skarrow_ScreenController_CountLevelRequests(Skarrow_ScreenController_t* self,
                                                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_CountLevelRequests);
    // A fresh list on each call, so a list handed out earlier by get_FilteredRequests does not
    // change. The queue itself keeps its requests.
    PR::Requests* filtered =
        PR::RequestOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.PopupRequest>"));
    PR::Requests* queue = PR::Queue(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.PopupRequest>"));
    for (int32_t i = 0; i < PR::RequestOps::Count(queue); ++i)
        if (Skarrow_PopupRequest_t* each = PR::RequestOps::Get(queue, i); each != nullptr && each->Kind == PR::kLevelKind)
            PR::RequestOps::Add(filtered, each);
    self->filteredRequests = filtered;
    return PR::RequestOps::Count(filtered);
}

extern "C" PR::Requests* Skarrow_ScreenController_get_Requests(Skarrow_ScreenController_t* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_get_Requests);
    // Returns the live queue, not a copy; changes made by the caller affect what is shown next.
    return PR::Queue(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.PopupRequest>"));
}

extern "C" PR::Requests* Skarrow_ScreenController_get_FilteredRequests(Skarrow_ScreenController_t* self,
                                                                       const QorvMethod*)
{
    return NullCheck(self)->filteredRequests;
}

extern "C" bool Skarrow_ScreenController_get_IsRequestPopupShowing(Skarrow_ScreenController_t* self, const QorvMethod*)
{
    return NullCheck(self)->requestPopupShowing;
}

extern "C" void Skarrow_ScreenController_PrepareRequestPopups(Skarrow_ScreenController_t* self,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_PrepareRequestPopups);
    if (NullCheck(self)->requestPopupsPrepared)
        return;
    // Set before the loop, so a second call returns early even if it comes while the routines are
    // being started.
    self->requestPopupsPrepared = true;
    for (int32_t index : PR::kPrepareOrder)
    {
        if (!SkarrowUI::Alive(self))
            return;
        Skarrow_RequestPopup_t* popup = PR::PopupField(self, index);
        if (!SkarrowUI::Alive(popup))
            continue;
        // The routine is built for the popup's object but started on the controller, which is
        // therefore the behaviour that runs it.
        QorvObject* routine = Skarrow_SlidePanel_PreparePopupRoutine(SkarrowUI::GameObjectOf(popup), nullptr);
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), routine, nullptr);
    }
}

extern "C" void Skarrow_ScreenController_ReportActionDone(Skarrow_ScreenController_t*, bool done,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_ReportActionDone);
    // Just a finished action counts. Without a mission manager the report is dropped.
    if (!done)
        return;
    if (Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr))
        Skarrow_MissionManager_ReportProgress(missions, 55, 1, -1, nullptr);
}

// --- the request sources -----------------------------------------------------------------------------

extern "C" void Skarrow_ScreenController_FollowRequestSources(Skarrow_ScreenController_t* self, bool follow,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_FollowRequestSources);
    NullCheck(self);
    if (!follow)
    {
        // Handlers come off the objects stored when following began, not off the current
        // instances, which may have been replaced since.
        if (self->followedMissions != nullptr)
        {
            SkarrowEvents::Remove(self->followedMissions->missionCompleted, self->missionTextHandler);
            SkarrowEvents::Remove(self->followedMissions->setCompleted, self->levelReachedHandler);
        }
        if (self->followedProfile != nullptr)
        {
            SkarrowEvents::Remove(self->followedProfile->MissionSetChanged, self->missionCompletedHandler);
            SkarrowEvents::Remove(self->followedProfile->WordBoxDue, self->wordBoxHandler);
        }
        if (self->storeRequestHandler != nullptr)
            Skarrow_StoreRequests_remove_Requested(self->storeRequestHandler, nullptr);
        // Clearing these fields is what lets a later call with follow set attach again, as the
        // guards below test them.
        self->followedMissions = nullptr;
        self->followedProfile = nullptr;
        self->storeRequestHandler = nullptr;
        return;
    }
    auto* target = reinterpret_cast<QorvObject*>(self);
    // The store's requests are followed whether or not the mission sources exist.
    if (self->storeRequestHandler == nullptr)
    {
        auto* store = qorv::codegen::New<System_Action_2_Int32_String_t>(
            QORV_CLASS("System.Action<System.Int32,System.String>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(store), target,
                                         QORV_METHOD("Skarrow.ScreenController::OnStoreRequest"));
        // The delegate is kept because the unfollow branch must hand this same object back for
        // removal.
        self->storeRequestHandler = store;
        Skarrow_StoreRequests_add_Requested(store, nullptr);
    }
    // Following twice must not add the handlers twice. One followed source is enough to stop here,
    // so picking up the other one later takes an unfollow first.
    if (self->followedMissions != nullptr || self->followedProfile != nullptr)
        return;
    if (Skarrow_MissionManager_t* missions =
            Skarrow_MissionManager_Statics(QORV_CLASS("Skarrow.MissionManager"))->instance)
    {
        auto* text = qorv::codegen::New<Skarrow_MissionManager_MessageHandler_t>(
            QORV_CLASS("Skarrow.MissionManager.MessageHandler"));
        Skarrow_MissionManager_MessageHandler_ctor(
            text, target, reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScreenController::OnMissionText")), nullptr);
        auto* level = qorv::codegen::New<Skarrow_MissionManager_SetCompletedHandler_t>(
            QORV_CLASS("Skarrow.MissionManager.SetCompletedHandler"));
        Skarrow_MissionManager_SetCompletedHandler_ctor(
            level, target, reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScreenController::OnLevelReached")), nullptr);
        // The fields pair with events of other names: the text handler listens to missionCompleted
        // and the level handler to setCompleted. The removal above uses the same pairing.
        self->missionTextHandler = text;
        self->levelReachedHandler = level;
        self->followedMissions = missions;
        SkarrowEvents::Add(missions->missionCompleted, text);
        SkarrowEvents::Add(missions->setCompleted, level);
    }
    if (Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_Statics(QORV_CLASS("Skarrow.PlayerProfile"))->instance)
    {
        auto* completed = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        System_Action_ctor(completed, target,
                           reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScreenController::OnMissionCompleted")),
                           nullptr);
        // Despite its name this handler is attached to the profile's MissionSetChanged event, not
        // to the mission manager's missionCompleted.
        self->missionCompletedHandler = completed;
        self->followedProfile = profile;
        SkarrowEvents::Add(profile->MissionSetChanged, completed);
        auto* box = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        System_Action_ctor(box, target,
                           reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.ScreenController::OnWordBoxDue")), nullptr);
        self->wordBoxHandler = box;
        SkarrowEvents::Add(profile->WordBoxDue, box);
        // A word completed while no controller listened.
        Skarrow_ScreenController_OnWordBoxDue(self, nullptr);
    }
}

extern "C" void Skarrow_ScreenController_OnWordBoxDue(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_OnWordBoxDue);
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_Statics(QORV_CLASS("Skarrow.PlayerProfile"))->instance;
    if (!SkarrowUI::Alive(self) || profile == nullptr)
        return;
    // Zero means no box is due. Any other value is passed on as the kind of reward to add, and no
    // popup request is made here.
    const int32_t box = Skarrow_PlayerProfile_TakeWordBox(profile, nullptr);
    if (box != 0)
        Skarrow_PendingRewards_AddOfKind(box, true, nullptr);
}

extern "C" void Skarrow_ScreenController_OnMissionText(Skarrow_ScreenController_t* self, QorvString* text,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_OnMissionText);
    auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
    // Kind 1 shows the text on the popup's main label; a null text appears as an empty one.
    Skarrow_PopupRequest_ctor_Int32_Object(request, 1, reinterpret_cast<QorvObject*>(text), nullptr);
    Skarrow_ScreenController_EnqueuePopupRequest(self, request, nullptr);
}

extern "C" void Skarrow_ScreenController_OnLevelReached(Skarrow_ScreenController_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_OnLevelReached);
    if (Skarrow_MissionManager_t* missions = Skarrow_MissionManager_get_Instance(nullptr))
        Skarrow_MissionManager_ReportProgress(missions, 39, 1, -1, nullptr);
    // The progress report runs script code.
    if (!SkarrowUI::Alive(self))
        return;
    auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
    // The request carries no level: ShowLevel reads it from the profile at display time, so a
    // request that waited shows the level as of then.
    Skarrow_PopupRequest_ctor_Int32(request, 2, nullptr);
    Skarrow_ScreenController_EnqueuePopupRequest(self, request, nullptr);
}

extern "C" void Skarrow_ScreenController_OnMissionCompleted(Skarrow_ScreenController_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_OnMissionCompleted);
    // A new profile's first mission set (set 0, given when the mission manager starts) follows no
    // completed set: nothing to announce.
    Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_Statics(QORV_CLASS("Skarrow.PlayerProfile"))->instance;
    // Without a profile the test is passed over and the request is still queued. Mission set 1 is
    // the first one announced.
    if (profile != nullptr && Skarrow_PlayerProfile_get_MissionSet(profile, nullptr) < 1)
        return;
    auto* request = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
    // Kind 3 carries no data; showing it just refreshes its popup before opening.
    Skarrow_PopupRequest_ctor_Int32(request, 3, nullptr);
    Skarrow_ScreenController_EnqueuePopupRequest(self, request, nullptr);
}

extern "C" void Skarrow_ScreenController_OnStoreRequest(Skarrow_ScreenController_t* self, int32_t request,
                                                       QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenController_OnStoreRequest);
    // The store can raise a request after the controller has been destroyed, and nothing below may
    // run on it then.
    if (!SkarrowUI::Alive(self))
        return;
    switch (request)
    {
    case PR::kStoreShowBusyOverlay:
        Skarrow_ScreenController_ShowLoadingOverlay(self, text, nullptr);
        break;
    case PR::kStoreHideBusyOverlay:
        Skarrow_ScreenController_HideLoadingOverlay(self, nullptr);
        break;
    case PR::kStoreHideBusyOverlaySoon:
        Skarrow_ScreenController_HideLoadingOverlayLater(self, nullptr);
        break;
    case PR::kStoreShowPopup:
        // A popup cannot be pushed without its name, so null is logged here. The two notice cases
        // below accept null, which their label shows as empty text.
        if (text == nullptr)
            PR::LogError("ScreenController.OnStoreRequest: a popup request of the store names no popup", self);
        else
            Skarrow_ScreenController_PushPopup(self, text, nullptr);
        break;
    case PR::kStoreUnlockNotice:
    {
        auto* notice = qorv::codegen::New<Skarrow_PopupRequest_t>(QORV_CLASS("Skarrow.PopupRequest"));
        // Goes through the same queue as mission requests, so it waits its turn, whereas a popup
        // pushed by name above bypasses the queue.
        Skarrow_PopupRequest_ctor_Int32_Object(notice, 6, reinterpret_cast<QorvObject*>(text), nullptr);
        Skarrow_ScreenController_EnqueuePopupRequest(self, notice, nullptr);
        break;
    }
    case PR::kStoreMessage:
        Skarrow_ScreenController_EnqueuePopupOfKind7(self, reinterpret_cast<QorvObject*>(text), nullptr);
        break;
    case PR::kStorePurchaseFlowCompleted:
        // The end of a purchase flow ends the continue offer's key detour when there is one.
        Skarrow_ContinueOffer_OnPurchaseCompleted(nullptr);
        break;
    case PR::kStorePurchaseFlowCancelled:
        Skarrow_ContinueOffer_OnPurchaseCancelled(nullptr);
        break;
    default:
        // Requests the controller has no answer to.
        break;
    }
}
