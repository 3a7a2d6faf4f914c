// Skarrow.OfferBubble (OfferBubble.decl).
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/MessageBubble.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/NoticeTable.h"
#include "Skarrow/OfferBubble.h"
#include "Skarrow/StoreNoticeFlags.h"
#include "Skarrow/UIAtlas.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UISpriteData.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/OfferBubble.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowOfferBubble
{
using OfferT = Skarrow_OfferBubble_t;
// Refresh looks the container up with a literal of its own. The two must stay equal, or a bubble
// moved under the container would not be recognised there and would not be moved out again.
constexpr char kOfferContainerName[] = "BubbleContainer";
// Used with a minus sign: a bubble placed in the container sits at y = -75 relative to it.
constexpr float kOfferStackStep = 75.0f;
// Where the header sprite sits while the notices are off.
const Vector3f kOfferHeaderPosition(97.0f, 2.0f, 0.0f);
// The anchors' places in the plain variant, where they are hidden.
const Vector3f kOfferPlainAnchor(120.0f, 20.0f, 0.0f);

// The cast relies on an OfferBubble starting with the fields of its base MessageBubble.
Skarrow_MessageBubble_t* Base(OfferT* self)
{
    return reinterpret_cast<Skarrow_MessageBubble_t*>(self);
}

// Sets the position relative to the parent, so a move to another parent has to come first. A null
// or destroyed component is skipped.
void OfferPlace(void* component, const Vector3f& at)
{
    if (Alive(component))
        VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(component), at, nullptr);
}

// Each anchor is tested by itself in OfferPlace, so a missing one does not keep the others from
// being placed.
void OfferPlaceAnchors(OfferT* self, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    OfferPlace(self->anchorA, a);
    OfferPlace(self->anchorB, b);
    OfferPlace(self->anchorC, c);
}

// Exact comparison of an object's name. A null or destroyed transform, or one without a name,
// counts as not matching, so Refresh can pass a parent without testing it first.
bool OfferNamed(VexelEngine_Transform_t* transform, const char* name)
{
    if (!Alive(transform))
        return false;
    QorvString* own = VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(transform), nullptr);
    return own != nullptr && qorv::codegen::StringView(own) == qorv::codegen::StringView(qorv::codegen::NewString(name));
}

// The result may be null, so callers pass it through Alive, either directly or within OfferNamed.
VexelEngine_Transform_t* OfferParent(OfferT* self)
{
    return VexelEngine_Transform_get_parent(SkarrowUI::TransformOf(self), nullptr);
}

void OfferMoveUnder(OfferT* self, VexelEngine_Transform_t* parent)
{
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(SkarrowUI::TransformOf(self), parent, false,
                                                                          nullptr);
}

// For components that are Behaviours. The collider below has its own setter and does not go
// through here.
void OfferSetEnabled(void* behaviour, bool enabled)
{
    if (Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(behaviour), enabled,
                                                  nullptr);
}

// The notices-off look: the header sprite in place of the header text, no taps.
void OfferShowHeaderSprite(OfferT* self, QorvString* spriteName, QorvClass* colliderClass)
{
    Skarrow_UISprite_t* sprite = self->headerSprite;
    if (Alive(sprite))
    {
        // The name is set before the atlas entry is fetched, so that the size below is taken from
        // the new sprite and not from the one shown before.
        Skarrow_UISprite_set_spriteName(sprite, spriteName, nullptr);
        Skarrow_UIWidget_set_pivot(reinterpret_cast<Skarrow_UIWidget_t*>(sprite), 4, nullptr);
        // Without an atlas entry the sprite keeps its present size but is still moved to its
        // place.
        if (Skarrow_UISpriteData_t* data = Skarrow_UISprite_GetAtlasSprite(sprite, nullptr))
        {
            Skarrow_DeviceInfo_t* device = Skarrow_DeviceInfo_get_Instance(nullptr);
            // Without device information the normal resolution is assumed, which means half size.
            const bool high = device != nullptr && Skarrow_DeviceInfo_get_IsHighResolution(device, nullptr);
            // Dividing by 2.0 keeps the half that integer division would drop, and lround rounds
            // it away from zero: a width of 101 becomes 50.5 and then 51, while a high resolution
            // device gets 101.
            const int32_t width = high ? data->width : int32_t(std::lround(data->width / 2.0));
            const int32_t height = high ? data->height : int32_t(std::lround(data->height / 2.0));
            Skarrow_UIWidget_SetDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(sprite), width, height, nullptr);
        }
        OfferPlace(sprite, kOfferHeaderPosition);
    }
    // Done even if there is no live sprite, so the text goes away in either case.
    OfferSetEnabled(Base(self)->headerLabel, false);
    // The collider is looked up on the bubble's own object and may be absent. OnClick also checks
    // NoticesOff, so a click that still arrives opens nothing.
    VexelEngine_GameObject_t* object = SkarrowUI::GameObjectOf(self);
    auto* collider = reinterpret_cast<VexelEngine_Collider_t*>(VexelEngine_GameObject_GetComponent_System_Type_Wrapper(
        object, SkarrowUI::TypeOf(colliderClass), nullptr));
    if (Alive(collider))
        VexelEngine_Collider_set_enabled_Wrapper(collider, false, nullptr);
}
} // namespace SkarrowOfferBubble

using namespace SkarrowOfferBubble;

// The base constructor runs first. The three positions are the ones that ShowTwoTexts and
// ShowOneText give the anchors; ShowPlain uses a fixed place instead.
extern "C" void Skarrow_OfferBubble_ctor(OfferT* self, const QorvMethod*)
{
    Skarrow_MessageBubble_ctor(Base(NullCheck(self)), nullptr);
    self->anchorAPosition = Vector3f(126.0f, 28.0f, 0.0f);
    self->anchorBPosition = Vector3f(125.0f, 28.5f, 0.0f);
    self->anchorCPosition = Vector3f(127.0f, 29.0f, 0.0f);
}

// The base lays out the texts first and the anchors are placed afterwards, so these positions are
// the ones that remain. Alive is tested in between because the bubble may be gone when the base
// call returns.
extern "C" void Skarrow_OfferBubble_ShowTwoTexts(OfferT* self, QorvString* key, QorvString* title, QorvString* body,
                                                 const QorvMethod*)
{
    Skarrow_MessageBubble_ShowTwoTexts(Base(NullCheck(self)), key, title, body, nullptr);
    if (Alive(self))
        OfferPlaceAnchors(self, self->anchorAPosition, self->anchorBPosition, self->anchorCPosition);
}

extern "C" void Skarrow_OfferBubble_ShowOneText(OfferT* self, QorvString* key, QorvString* title, const QorvMethod*)
{
    Skarrow_MessageBubble_ShowOneText(Base(NullCheck(self)), key, title, nullptr);
    if (Alive(self))
        OfferPlaceAnchors(self, self->anchorAPosition, self->anchorBPosition, self->anchorCPosition);
}

// Puts all three anchors on one spot, in contrast to the two text variants. The next ShowOneText
// or ShowTwoTexts moves them back to their own positions.
extern "C" void Skarrow_OfferBubble_ShowPlain(OfferT* self, QorvString* key, QorvString* title, const QorvMethod*)
{
    Skarrow_MessageBubble_ShowPlain(Base(NullCheck(self)), key, title, nullptr);
    if (Alive(self))
        OfferPlaceAnchors(self, kOfferPlainAnchor, kOfferPlainAnchor, kOfferPlainAnchor);
}

// Picks one of three looks. NoticesOff comes first and wins over everything else; then a new
// offer, unless force is set; otherwise the plain default. With force true and a new offer
// waiting, the bubble therefore still shows "offerDefault".
extern "C" void Skarrow_OfferBubble_Refresh(OfferT* self, bool force, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferBubble_Refresh);
    NullCheck(self);
    QorvString* empty = QORV_STRING("");
    if (Skarrow_StoreNoticeFlags_Statics(QORV_CLASS("Skarrow.StoreNoticeFlags"))->NoticesOff)
    {
        // In each branch the key is stored before the bubble is shown, since ShowTitleFromTable
        // and OnClick work from it.
        self->entryKey = QORV_STRING("offerDefault");
        // Called through the virtual slot, so the override runs and places the anchors as well. A
        // direct call to the base function would leave them where they were.
        qorv::codegen::CallVirtual<void>(Base(self), Skarrow_MessageBubble_ShowPlain_Slot, self->entryKey, empty);
        if (Alive(self))
            OfferShowHeaderSprite(self, QORV_STRING("NoticeOfferHeader"), QORV_CLASS("VexelEngine.Collider"));
        return;
    }
    // With force set, HasNewOffer is not even asked.
    if (!force && Skarrow_OfferBubble_HasNewOffer(nullptr))
    {
        self->entryKey = QORV_STRING("offerNew");
        qorv::codegen::CallVirtual<void>(Base(self), Skarrow_MessageBubble_ShowOneText_Slot, self->entryKey, empty);
        if (!Alive(self))
            return;
        VexelEngine_Transform_t* parent = OfferParent(self);
        // A bubble already in the container is left alone, so repeated refreshes neither search
        // for a container inside the container nor set the position again.
        if (Alive(parent) && !OfferNamed(parent, kOfferContainerName))
        {
            // The container is searched for under the bubble's present parent. If there is none,
            // the bubble stays where it is and still shows the new offer.
            VexelEngine_Transform_t* container =
                VexelEngine_Transform_Find_Wrapper(parent, QORV_STRING("BubbleContainer"), nullptr);
            if (Alive(container))
            {
                OfferMoveUnder(self, container);
                // Has to follow the move, because the offset is measured from the new parent.
                OfferPlace(self, Vector3f(0.0f, -kOfferStackStep, 0.0f));
            }
        }
        return;
    }
    self->entryKey = QORV_STRING("offerDefault");
    qorv::codegen::CallVirtual<void>(Base(self), Skarrow_MessageBubble_ShowPlain_Slot, self->entryKey, empty);
    if (!Alive(self))
        return;
    // Undoes the move made for a new offer: a bubble inside the container goes up one level, to
    // the container's parent. A bubble elsewhere is not touched.
    VexelEngine_Transform_t* parent = OfferParent(self);
    if (OfferNamed(parent, kOfferContainerName))
        OfferMoveUnder(self, VexelEngine_Transform_get_parent(parent, nullptr));
}

// Shows the default look even while a new offer is available.
extern "C" void Skarrow_OfferBubble_RefreshForced(OfferT* self, const QorvMethod*)
{
    Skarrow_OfferBubble_Refresh(self, true, nullptr);
}

// The handler that OnEnable subscribes to the notice manager's Changed event. It is bound there by
// its name in a string, so a rename has to be made in both places.
extern "C" void Skarrow_OfferBubble_RefreshNow(OfferT* self, const QorvMethod*)
{
    Skarrow_OfferBubble_Refresh(self, false, nullptr);
}

// Refreshes at once and also sets the flag that makes OnEnable refresh again. The flag is separate
// from the force argument, which is false here, so a new offer can still be shown.
extern "C" void Skarrow_OfferBubble_RefreshLater(OfferT* self, const QorvMethod*)
{
    NullCheck(self)->forceRefresh = true;
    Skarrow_OfferBubble_Refresh(self, false, nullptr);
}

extern "C" void Skarrow_OfferBubble_OnEnable(OfferT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferBubble_OnEnable);
    NullCheck(self);
    if (Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_get_Instance(nullptr))
    {
        // The delegate is made once and kept, so that the removal here and in OnDisable passes the
        // same object that was added.
        if (self->changedHandler == nullptr)
            self->changedHandler = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                                    QORV_METHOD("Skarrow.OfferBubble::RefreshNow"));
        // Taken off first, so that an enable without a disable between subscribes once.
        Skarrow_NoticeManager_remove_Changed(manager, self->changedHandler, nullptr);
        Skarrow_NoticeManager_add_Changed(manager, self->changedHandler, nullptr);
    }
    // Outside the manager test, so a refresh that was asked for runs even without a notice
    // manager.
    if (self->forceRefresh)
        Skarrow_OfferBubble_Refresh(self, false, nullptr);
}

// Stops the bubble from refreshing on changes while disabled. The delegate stays in its field for
// the next OnEnable.
extern "C" void Skarrow_OfferBubble_OnDisable(OfferT* self, const QorvMethod*)
{
    Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_get_Instance(nullptr);
    if (manager != nullptr && NullCheck(self)->changedHandler != nullptr)
        Skarrow_NoticeManager_remove_Changed(manager, self->changedHandler, nullptr);
}

// Refresh passes an empty title, so this fills in the text for the key it stored last. It
// therefore belongs after a Refresh.
extern "C" void Skarrow_OfferBubble_ShowTitleFromTable(OfferT* self, const QorvMethod*)
{
    Skarrow_MessageBubble_t* base = Base(NullCheck(self));
    if (Alive(base->headerLabel))
        Skarrow_UILabel_set_text(base->headerLabel, Skarrow_NoticeTable_GetTitle(self->entryKey, nullptr), nullptr);
}

extern "C" void Skarrow_OfferBubble_OnClick(OfferT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferBubble_OnClick);
    NullCheck(self);
    if (Skarrow_StoreNoticeFlags_Statics(QORV_CLASS("Skarrow.StoreNoticeFlags"))->NoticesOff)
        return;
    // Opens the entry the bubble is showing, "offerNew" or "offerDefault". Without a manager or a
    // key the click does nothing.
    if (Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_get_Instance(nullptr); manager != nullptr &&
                                                                                       self->entryKey != nullptr)
        Skarrow_NoticeManager_OpenEntry(manager, self->entryKey, nullptr);
}

// Needs no bubble. Offers must be enabled, a manager must exist and the date for "offerNew" must
// be reached; the null test stands before the date check, which is made on the manager.
extern "C" bool Skarrow_OfferBubble_HasNewOffer(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OfferBubble_HasNewOffer);
    Skarrow_NoticeManager_t* manager = Skarrow_NoticeManager_get_Instance(nullptr);
    return Skarrow_NoticeManager_OffersEnabled(nullptr) && manager != nullptr &&
           Skarrow_NoticeManager_IsOfferDateReached(manager, QORV_STRING("offerNew"), nullptr);
}
