// Skarrow.EarnScreen and EarnScreenWait (EarnScreen.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIWidgetSteps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/AgeRestriction.h"
#include "Skarrow/DebugFlags.h"
#include "Skarrow/EarnEntries.h"
#include "Skarrow/EarnEntry.h"
#include "Skarrow/EarnEntryRow.h"
#include "Skarrow/EarnScreen.h"
#include "Skarrow/EarnScreenWait.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NavigationBar.h"
#include "Skarrow/OfferHeaderView.h"
#include "Skarrow/OfferListHandler.h"
#include "Skarrow/OfferManager.h"
#include "Skarrow/OfferRowView.h"
#include "Skarrow/OfferWallManager.h"
#include "Skarrow/OfferWallService.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TapjoyOffer.h"
#include "Skarrow/UIDragScrollView.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIScrollView.h"
#include "Skarrow/UITable.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/VideoAdsManager.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForEndOfFrame.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/Action.h"
#include "Skarrow/EarnScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowEarnScreen
{
using EarnScreenT = Skarrow_EarnScreen_t;
using EarnWaitT = Skarrow_EarnScreenWait_t;
using EarnOfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using EarnOfferOps = qorv::corlib::ListOps<EarnOfferList, Skarrow_TapjoyOffer_t*>;

// Vertical distance between rows, counted down from the top offset: step 0 sits at 15, step 1 at
// -52 and step 3 at 15 - 201 = -186.
constexpr int32_t kEarnRowStep = 67;
constexpr int32_t kEarnTopY = 15;
constexpr int32_t kEarnTitleTextId = 236;
constexpr float kEarnTitleShift = -142.5f;
constexpr char kEarnRowNamePrefix[] = "EarnRow";
constexpr int32_t kEarnWindowsStorePlatform = 20;
constexpr int32_t kEarnIPhonePlatform = 8;
constexpr int32_t kEarnAndroidPlatform = 11;
// States handed to the offer row: waiting while no offers are ready, empty when an update brought
// none, and offer for a row bound to a real one.
constexpr int32_t kEarnWaitingMode = 0;
constexpr int32_t kEarnEmptyMode = 1;
constexpr int32_t kEarnOfferMode = 2;
constexpr float kEarnOffersWaitSeconds = 1.0f;
constexpr int32_t kEarnFillerHeight = 1000;
// Rows fit while the clip height is at least this per row less the last row's gap.
constexpr int32_t kEarnRowExtent = 66;
// FinishLayout compares the clip height with 66 * n - 34, so n = 5 needs a height of 296 to fit
// without scrolling.
constexpr int32_t kEarnLastGap = 34;
// The title's colour.
const ColorRGBAf kEarnTitleColour(0.0f, 0.2902f, 0.502f, 1.0f);
// The video-ad states that want a new load.
constexpr int32_t kEarnIdleState = 0;
constexpr int32_t kEarnFailedState = 3;
// EarnScreenWait steps.
constexpr int32_t kEarnOffersWaitStep = 0;
// MoveNext treats any step other than the offers wait as the layout step.
constexpr int32_t kEarnLayoutStep = 1;

int32_t EarnPlatform()
{
    return int32_t(VexelEngine_Application_get_platform_Wrapper(nullptr));
}

QorvString* EarnRowName(int32_t n)
{
    return qorv::codegen::NewString((std::string(kEarnRowNamePrefix) + std::to_string(n)).c_str());
}

VexelEngine_GameObject_t* EarnContainer(EarnScreenT* self)
{
    return Alive(self->container) ? SkarrowUI::GameObjectOf(self->container) : nullptr;
}

// The wall's manager once it was set up; null before (no wall).
Skarrow_OfferWallManager_t* EarnWall()
{
    Skarrow_OfferWallManager_t* manager = Skarrow_OfferWallManager_get_Instance(nullptr);
    return manager != nullptr && Skarrow_OfferWallManager_IsAvailable(manager, nullptr) ? manager : nullptr;
}

// Goes through the wall, its service and the service's manager, and gives null at the first
// missing link. The two request helpers below therefore do nothing while the wall is not
// available.
Skarrow_OfferManager_t* EarnFramework()
{
    if (EarnWall() == nullptr)
        return nullptr;
    Skarrow_OfferWallService_t* service = Skarrow_OfferWallManager_get_Service(nullptr);
    return service != nullptr ? Skarrow_OfferWallService_get_Manager(service, nullptr) : nullptr;
}

void EarnRequestOffers(bool flag)
{
    if (Skarrow_OfferManager_t* framework = EarnFramework())
        Skarrow_OfferManager_RequestOffers(framework, flag, nullptr);
}

void EarnClaimCurrency(bool flag)
{
    if (Skarrow_OfferManager_t* framework = EarnFramework())
        Skarrow_OfferManager_ClaimCurrency(framework, flag, nullptr);
}

// The first index of an entry of the kind; -1 without one.
int32_t EarnFirstOfKind(int32_t kind)
{
    // The result may go straight to AddEntryRow: -1 fails its availability test and adds no row.
    const int32_t count = Skarrow_EarnEntries_get_Count(nullptr);
    for (int32_t i = 0; i < count; ++i)
        if (Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(i, nullptr); entry != nullptr && entry->kind == kind)
            return i;
    return -1;
}

// The text with its first "{0}" replaced by the amount.
QorvString* EarnWithAmount(QorvString* text, int32_t amount)
{
    if (text == nullptr)
        return nullptr;
    // Works on UTF-16 units, so translated text passes through unchanged. "Get {0} coins" with 50
    // becomes "Get 50 coins"; a text without the placeholder is returned with the same content,
    // and a second placeholder stays as it is.
    std::u16string out(qorv::codegen::StringView(text));
    const std::u16string placeholder = u"{0}";
    if (const size_t at = out.find(placeholder); at != std::u16string::npos)
    {
        const std::string digits = std::to_string(amount);
        out.replace(at, placeholder.size(), std::u16string(digits.begin(), digits.end()));
    }
    return qorv::vm::String::NewUtf16(out.data(), int32_t(out.size()));
}

// The row made from the prefab under the container, moved under the list root, named with n and
// placed at the row's step; null when it could not be made or the screen went.
VexelEngine_GameObject_t* EarnPlaceRow(EarnScreenT* self, VexelEngine_GameObject_t* prefab, int32_t n, int32_t step)
{
    VexelEngine_GameObject_t* parent = EarnContainer(self);
    if (parent == nullptr || !Alive(prefab) || !Alive(self->listRoot))
        return nullptr;
    VexelEngine_GameObject_t* row = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(parent, prefab, nullptr);
    // Creating the row can run script code, so the screen and the list root are checked again
    // before their fields are used.
    if (!Alive(self) || !Alive(row) || !Alive(self->listRoot))
        return nullptr;
    // The position is set after the move because a local position is relative to the current
    // parent. The parameter n goes only into the name, while step decides the height.
    VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(row, nullptr);
    VexelEngine_Transform_set_parent(transform, VexelEngine_GameObject_get_transform_Wrapper(self->listRoot, nullptr), nullptr);
    VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(row), EarnRowName(n), nullptr);
    VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, float(kEarnTopY - kEarnRowStep * step), 0.0f), nullptr);
    return row;
}

// Folds a missing object, a missing component and a destroyed one into null, so callers need a
// single check.
template <class T> T* EarnComponentOn(VexelEngine_GameObject_t* object, QorvClass* klass)
{
    if (!Alive(object))
        return nullptr;
    auto* found = reinterpret_cast<T*>(
        VexelEngine_GameObject_GetComponent_System_Type_Wrapper(object, SkarrowUI::TypeOf(klass), nullptr));
    return Alive(found) ? found : nullptr;
}

void EarnSetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Starts the timer routine on the screen itself. Its state field is left at the zero of a new
// object, which MoveNext takes as not yet started. The rows value matters to the layout step only.
void EarnStartWait(EarnScreenT* self, int32_t step, int32_t rows, QorvClass* waitClass)
{
    auto* wait = qorv::codegen::New<EarnWaitT>(waitClass);
    wait->owner = self;
    wait->step = step;
    wait->rows = rows;
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(wait), nullptr);
}
} // namespace SkarrowEarnScreen

using namespace SkarrowEarnScreen;

extern "C" void Skarrow_EarnScreen_ctor(EarnScreenT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_ctor);
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    self->offers = EarnOfferOps::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.TapjoyOffer>"));
}

// Base setup and the currency bar come first; each may run code that ends the screen, hence the
// checks between them. What is left is finding the panel that clips the list.
extern "C" void Skarrow_EarnScreen_Setup(EarnScreenT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    Skarrow_UIScreen_AddCurrencyBar(reinterpret_cast<Skarrow_UIScreen_t*>(self), nullptr, true, true, true, 0.0f, 0.0f,
                                    0.0f, nullptr);
    if (!Alive(self) || !Alive(self->container))
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self->container);
    QorvClass* panelClass = QORV_CLASS("Skarrow.UIPanel");
    // The panel is looked for on the container's first child, then among the container's parents.
    // If neither has one, Rebuild still makes the rows but skips the layout.
    if (VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr) >= 1)
        self->listPanel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(
            VexelEngine_Transform_GetChild_Wrapper(transform, 0, nullptr), panelClass);
    if (!Alive(self->listPanel))
        self->listPanel = SkarrowUI::InParents<Skarrow_UIPanel_t>(transform, panelClass);
}

// Subscribes to offer updates, asks the wall for fresh offers, builds the list and finally sees to
// the video ads. Most steps can run outside code, so the screen is checked between them.
extern "C" void Skarrow_EarnScreen_Show(EarnScreenT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    if (Alive(self->navBar))
        Skarrow_NavigationBar_RefreshForTopScreen(self->navBar, nullptr);
    if (!Alive(self))
        return;
    // A mark left from an earlier visit to the wall must not suppress a rebuild during this
    // showing.
    self->skipNextResumeRebuild = false;
    // Both delegates are made once and kept, so Hide removes the same object that was added here.
    if (self->offersHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<Skarrow_OfferListHandler_t>(QORV_CLASS("Skarrow.OfferListHandler"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                         QORV_METHOD("Skarrow.EarnScreen::OnOffersUpdated"));
        self->offersHandler = handler;
        self->rowDoneHandler = SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), self,
                                                               QORV_METHOD("Skarrow.EarnScreen::OnOfferRowDone"));
    }
    // Taken off first, so that shows without a hide between them subscribe once.
    Skarrow_OfferWallManager_t* manager = Skarrow_OfferWallManager_get_Instance(nullptr);
    Skarrow_OfferWallManager_remove_OffersUpdated(manager, self->offersHandler, nullptr);
    Skarrow_OfferWallManager_add_OffersUpdated(manager, self->offersHandler, nullptr);
    // New offers are requested and earned currency is claimed before the rows are built, and only
    // when the wall is available.
    if (EarnWall() != nullptr)
    {
        EarnRequestOffers(false);
        if (!Alive(self))
            return;
        EarnClaimCurrency(false);
        if (!Alive(self))
            return;
    }
    Skarrow_EarnScreen_Rebuild(self, nullptr);
    if (!Alive(self))
        return;
    Skarrow_VideoAdsManager_t* videos = Skarrow_VideoAdsManager_get_Instance(nullptr);
    // A video on screen is left alone. Otherwise ads are reloaded only when they are enabled and
    // idle or failed, so that a load in another state is not started over.
    if (videos == nullptr || Skarrow_VideoAdsManager_get_IsShowing(videos, nullptr))
        return;
    const int32_t state = int32_t(Skarrow_VideoAdsManager_get_State(videos, nullptr));
    if (Skarrow_VideoAdsManager_get_IsEnabled(videos, nullptr) && (state == kEarnIdleState || state == kEarnFailedState))
        Skarrow_VideoAdsManager_Reload(videos, nullptr);
}

extern "C" void Skarrow_EarnScreen_Hide(EarnScreenT* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The handler is null if the screen was never shown, and then there is nothing to remove.
    if (self->offersHandler != nullptr)
        Skarrow_OfferWallManager_remove_OffersUpdated(Skarrow_OfferWallManager_get_Instance(nullptr), self->offersHandler,
                                                      nullptr);
    // A login begun from a row here is not left waiting once the screen is hidden.
    if (Skarrow_EarnScreen_get_IsSocialLoginPending(nullptr))
        Skarrow_EarnScreen_CancelPendingSocialLogin(nullptr);
}

extern "C" void Skarrow_EarnScreen_Update(EarnScreenT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_Update);
    // The flag is raised by OnSocialLoginEnded, which has no screen at hand. Polling it here moves
    // the rebuild to the next update, and Rebuild lowers the flag again.
    if (Skarrow_EarnScreen_Statics(QORV_CLASS("Skarrow.EarnScreen"))->rebuildOnShow)
        Skarrow_EarnScreen_Rebuild(NullCheck(self), nullptr);
}

// Acts on resume only. Without a wall it just rebuilds. With one it requests offers and then
// rebuilds, unless MarkWallOpened was called before the pause; that mark skips one rebuild and is
// used up.
extern "C" void Skarrow_EarnScreen_OnApplicationPause(EarnScreenT* self, bool paused, const QorvMethod*)
{
    if (paused)
        return;
    if (EarnWall() == nullptr)
    {
        Skarrow_EarnScreen_Rebuild(NullCheck(self), nullptr);
        return;
    }
    // Read once up front, because the same value goes into the request and decides about the
    // rebuild after it.
    const bool skip = NullCheck(self)->skipNextResumeRebuild;
    EarnRequestOffers(skip);
    if (!Alive(self))
        return;
    if (skip)
        self->skipNextResumeRebuild = false;
    else
        Skarrow_EarnScreen_Rebuild(self, nullptr);
}

extern "C" void Skarrow_EarnScreen_OnOffersUpdated(EarnScreenT* self, EarnOfferList* offers, int32_t, const QorvMethod*)
{
    // Lists coming through the manager's event count as final; the integer argument is ignored.
    Skarrow_EarnScreen_OnOffersReceived(self, offers, true, nullptr);
}

// Takes in a new offer list. An empty or null one ends the waiting and rebuilds at once, a final
// one is only stored, and a partial one starts a one second wait.
extern "C" void Skarrow_EarnScreen_OnOffersReceived(EarnScreenT* self, EarnOfferList* offers, bool final, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_OnOffersReceived);
    NullCheck(self);
    if (offers == nullptr || EarnOfferOps::Count(offers) == 0)
    {
        if (EarnWall() != nullptr && Alive(self->offerRow))
            Skarrow_OfferRowView_SetState(self->offerRow, kEarnEmptyMode, nullptr);
        if (!Alive(self))
            return;
        self->offersPending = false;
        Skarrow_EarnScreen_Rebuild(self, nullptr);
        return;
    }
    self->offers = offers;
    // While this is true, Rebuild shows the waiting row instead of the offers.
    self->offersPending = !final;
    // Storing is all that happens here; the rows for a final list appear with the next Rebuild.
    if (final)
        return;
    if (EarnWall() != nullptr && Alive(self->offerRow) && self->offerRow->flag)
    {
        Skarrow_EarnScreen_Rebuild(self, nullptr);
        if (!Alive(self))
            return;
    }
    // After the wait OnOffersWaitOver clears the pending flag and rebuilds, so the partial list is
    // shown even if no further one arrives.
    EarnStartWait(self, kEarnOffersWaitStep, 0, QORV_CLASS("Skarrow.EarnScreenWait"));
}

extern "C" void Skarrow_EarnScreen_OnOffersChanged(EarnScreenT* self, const QorvMethod*)
{
    Skarrow_EarnScreen_Rebuild(self, nullptr);
}

// Passed to the offer rows as their completion callback when they are bound in AddOfferRow.
extern "C" void Skarrow_EarnScreen_OnOfferRowDone(EarnScreenT* self, const QorvMethod*)
{
    NullCheck(self)->offersPending = false;
    Skarrow_EarnScreen_Rebuild(self, nullptr);
}

extern "C" void Skarrow_EarnScreen_OnOffersWaitOver(EarnScreenT* self, const QorvMethod*)
{
    NullCheck(self)->offersPending = false;
    Skarrow_EarnScreen_Rebuild(self, nullptr);
}

// To be called before the app goes to the background for the wall, since OnApplicationPause reads
// the mark on the way back.
extern "C" void Skarrow_EarnScreen_MarkWallOpened(EarnScreenT* self, const QorvMethod*)
{
    NullCheck(self)->skipNextResumeRebuild = true;
}

// Builds the whole list anew: clears the container, creates the list root and the title, adds the
// rows in a fixed order and then lays them out. Almost every step can run scripts, so the method
// gives up as soon as the screen is no longer alive.
extern "C" void Skarrow_EarnScreen_Rebuild(EarnScreenT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_Rebuild);
    NullCheck(self);
    ++self->rebuilds;
    VexelEngine_GameObject_t* parent = EarnContainer(self);
    if (parent != nullptr)
    {
        // The old rows go, last first, so that a script a row's disabling runs cannot shift the rest;
        // the list panel's object stays, or no later layout would find the panel.
        VexelEngine_GameObject_t* panelObject = Alive(self->listPanel) ? SkarrowUI::GameObjectOf(self->listPanel) : nullptr;
        VexelEngine_Transform_t* transform = VexelEngine_GameObject_get_transform_Wrapper(parent, nullptr);
        for (int32_t i = VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr) - 1; i >= 0; --i)
        {
            if (!Alive(self) || !Alive(transform))
                return;
            // A script may have removed more than one child since the count was taken, which would
            // leave this index past the end.
            if (i >= VexelEngine_Transform_get_childCount_Wrapper(transform, nullptr))
                continue;
            VexelEngine_GameObject_t* child =
                SkarrowUI::GameObjectOf(VexelEngine_Transform_GetChild_Wrapper(transform, i, nullptr));
            if (child == panelObject)
                continue;
            Skarrow_PLIXTools_SetActive_VexelEngine_GameObject_Boolean(child, false, nullptr);
            Skarrow_PLIXTools_Destroy(reinterpret_cast<VexelEngine_Object_t*>(child), nullptr);
        }
    }
    if (!Alive(self))
        return;
    // These must be reset before rows are added: rowCount gives each row its height and
    // offerRowCount numbers the offers. The two pointers refer to objects just destroyed.
    self->rowCount = 0;
    self->offerRowCount = 0;
    self->offerRow = nullptr;
    self->listRoot = nullptr;
    parent = EarnContainer(self);
    if (parent != nullptr)
    {
        // Fresh parent for the rows. If it cannot be made, listRoot stays null and EarnPlaceRow
        // makes no row at all.
        VexelEngine_GameObject_t* root = Skarrow_PLIXTools_AddEmptyChild_VexelEngine_GameObject(parent, nullptr);
        if (!Alive(self))
            return;
        if (Alive(root))
        {
            VexelEngine_Object_set_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(root), EarnRowName(0), nullptr);
            self->listRoot = root;
        }
    }
    EarnSetActive(self->emptyNotice, false);
    // The title takes number 0 and step 0, which puts it at a height of 15, above the entries that
    // start at step 1.
    VexelEngine_GameObject_t* title = EarnPlaceRow(self, self->titleRowPrefab, 0, 0);
    if (!Alive(self))
        return;
    if (auto* header = EarnComponentOn<Skarrow_OfferHeaderView_t>(title, QORV_CLASS("Skarrow.OfferHeaderView")))
    {
        if (Alive(header->label))
        {
            Skarrow_UILabel_set_text(header->label, Skarrow_Strings_Get(kEarnTitleTextId, nullptr), nullptr);
            Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(header->label), kEarnTitleColour, nullptr);
        }
        if (Alive(header->secondElement))
        {
            // The shift is added to the position from the prefab. Since each rebuild makes a new
            // title row, it does not build up over time.
            Vector3f at = VexelEngine_Transform_get_localPosition(header->secondElement, nullptr);
            at.x += kEarnTitleShift;
            VexelEngine_Transform_set_localPosition(header->secondElement, at, nullptr);
        }
    }
    if (!Alive(self))
        return;
    // The number for the next row. Each add method returns it raised by one if a row was made and
    // unchanged if not, so a final value of 1 means that the list has no row but the title.
    int32_t n = 1;
    // Kind 8, the rewarded video, comes first and stands outside the age check, so it is the one
    // entry that restricted players can get.
    n = Skarrow_EarnScreen_AddEntryRow(self, EarnFirstOfKind(8), n, nullptr);
    if (!Alive(self))
        return;
    if (!Skarrow_AgeRestriction_get_IsRestricted(nullptr))
    {
        n = Skarrow_EarnScreen_AddEntryRow(self, EarnFirstOfKind(10), n, nullptr);
        if (!Alive(self))
            return;
        Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
        const bool connected = Alive(social) && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
        // The sign-in row is pointless for a player who already has a session or has already
        // received the coins for it.
        if (!connected && !Skarrow_PlayerProfile_get_SignInCoinsGranted(
                              Skarrow_PlayerProfile_get_Instance(nullptr), nullptr))
        {
            n = Skarrow_EarnScreen_AddEntryRow(self, EarnFirstOfKind(9), n, nullptr);
            if (!Alive(self))
                return;
        }
        const int32_t offerCount = self->offers != nullptr ? EarnOfferOps::Count(self->offers) : 0;
        const bool wall = EarnWall() != nullptr;
        if (wall)
        {
            // The first offer, or a waiting row in its place, goes above the ordinary entries. The
            // remaining offers follow further down.
            if (offerCount >= 1 && !self->offersPending)
                n = Skarrow_EarnScreen_AddOfferRow(self, n, kEarnOfferMode, EarnOfferOps::Get(self->offers, 0), nullptr);
            else
                n = Skarrow_EarnScreen_AddOfferRow(self, n, kEarnWaitingMode, nullptr, nullptr);
            if (!Alive(self))
                return;
        }
        const int32_t count = Skarrow_EarnEntries_get_Count(nullptr);
        for (int32_t i = 0; i < count; ++i)
        {
            Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(i, nullptr);
            const int32_t kind = entry != nullptr ? entry->kind : 0;
            // Kinds 8, 9 and 10 were handled above, and kinds 2 and 3 are kept back for the end of
            // the list. Skipping them here prevents duplicates.
            if (entry == nullptr || kind == 2 || kind == 3 || kind == 8 || kind == 9 || kind == 10)
                continue;
            n = Skarrow_EarnScreen_AddEntryRow(self, i, n, nullptr);
            if (!Alive(self))
                return;
        }
        if (wall && self->offers != nullptr && !self->offersPending)
        {
            // The list is held in a local, so an update that replaces the field while rows are
            // being made does not switch lists halfway. The loop starts at 1 because offer 0 is
            // already placed.
            EarnOfferList* offers = self->offers;
            for (int32_t i = 1; i < EarnOfferOps::Count(offers); ++i)
            {
                n = Skarrow_EarnScreen_AddOfferRow(self, n, kEarnOfferMode, EarnOfferOps::Get(offers, i), nullptr);
                if (!Alive(self))
                    return;
            }
        }
        // Kinds 2 and 3 close the list, below all offers, in the order of the table.
        for (int32_t i = 0; i < Skarrow_EarnEntries_get_Count(nullptr); ++i)
        {
            Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(i, nullptr);
            if (entry == nullptr || (entry->kind != 2 && entry->kind != 3))
                continue;
            n = Skarrow_EarnScreen_AddEntryRow(self, i, n, nullptr);
            if (!Alive(self))
                return;
        }
    }
    // With nothing to offer on this platform, the title gives way to the empty notice. The notice
    // was hidden earlier in this method, so it disappears again once a row exists.
    if (EarnPlatform() == kEarnWindowsStorePlatform && n == 1)
    {
        EarnSetActive(title, false);
        EarnSetActive(self->emptyNotice, true);
    }
    if (Alive(self->listPanel))
    {
        const Vector4f clip = Skarrow_UIPanel_get_baseClipRegion(self->listPanel, nullptr);
        // A clip height under one unit means that the panel has no usable size yet. The layout
        // then waits for the end of the frame; measuring now would make any list look too long.
        if (std::fabs(clip.w) < 1.0f)
            EarnStartWait(self, kEarnLayoutStep, n, QORV_CLASS("Skarrow.EarnScreenWait"));
        else
            Skarrow_EarnScreen_FinishLayout(self, n, nullptr);
    }
    // Lowered only at the end. If the screen goes away partway, the static flag stays up for the
    // next screen's Update.
    if (Alive(self))
        Skarrow_EarnScreen_Statics(QORV_CLASS("Skarrow.EarnScreen"))->rebuildOnShow = false;
}

// Adds the row for one table entry and returns the next row number, or n itself when no row was
// made. The kind picks the prefab and the description text.
extern "C" int32_t Skarrow_EarnScreen_AddEntryRow(EarnScreenT* self, int32_t index, int32_t n, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_AddEntryRow);
    NullCheck(self);
    // Also covers an index of -1 and an empty slot, so the entry fetched below is not null.
    if (!Skarrow_EarnEntries_IsAvailable(index, nullptr))
        return n;
    Skarrow_EarnEntry_t* entry = Skarrow_EarnEntries_Get(index, nullptr);
    const int32_t kind = entry->kind;
    const int32_t amount = Skarrow_EarnEntries_GetAmount(entry, nullptr);
    VexelEngine_GameObject_t* prefab = nullptr;
    QorvString* description = nullptr;
    if (kind == 10)
    {
        if (!Skarrow_EarnEntries_IsSecondSocialServiceAvailable(nullptr))
            return n;
        prefab = self->socialRowPrefab;
        description = Skarrow_Strings_Get(entry->descriptionId, nullptr);
    }
    else if (kind == 8)
    {
        if (!Skarrow_EarnScreen_IsRewardedVideoSupported(nullptr))
            return n;
        prefab = self->videoRowPrefab;
        description = EarnWithAmount(Skarrow_Strings_Get(entry->descriptionId, nullptr), amount);
    }
    else
    {
        prefab = self->entryRowPrefab;
        // iPhones have their own description text for ordinary entries; kinds 8 and 10 use the
        // common one on all platforms.
        const int32_t id = EarnPlatform() == kEarnIPhonePlatform ? entry->iosDescriptionId : entry->descriptionId;
        description = EarnWithAmount(Skarrow_Strings_Get(id, nullptr), amount);
    }
    QorvString* title = Skarrow_Strings_Get(entry->titleId, nullptr);
    // Raised before placing, so the first row after the title gets step 1 and a height of -52.
    self->rowCount += 1;
    VexelEngine_GameObject_t* row = EarnPlaceRow(self, prefab, n, self->rowCount);
    if (!Alive(self) || row == nullptr)
        return n;
    if (auto* view = EarnComponentOn<Skarrow_EarnEntryRow_t>(row, QORV_CLASS("Skarrow.EarnEntryRow")))
    {
        // Kind 10 shows neither icon nor amount. Kinds 8 and 10 are given the scroll view as their
        // drag target, while ordinary rows get none through this call.
        if (kind == 10)
            Skarrow_EarnEntryRow_Init(view, index, title, description, nullptr, 0, 0, self->scrollView, nullptr);
        else if (kind == 8)
            Skarrow_EarnEntryRow_Init(view, index, title, description, entry->icon, amount, 0, self->scrollView, nullptr);
        else
            Skarrow_EarnEntryRow_Init(view, index, title, description, entry->icon, amount, 0, nullptr, nullptr);
        if (!Alive(self))
            return n;
        if ((kind == 8 || kind == 10) && Alive(view) && Alive(view->extraBehaviour))
            VexelEngine_Behaviour_set_enabled_Wrapper(view->extraBehaviour, false, nullptr);
    }
    // Links the row to this screen's scroll view, so that dragging on the row moves the list.
    if (auto* drag = EarnComponentOn<Skarrow_UIDragScrollView_t>(row, QORV_CLASS("Skarrow.UIDragScrollView")))
        drag->scrollView = self->scrollView;
    if (Alive(row))
        Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(row, nullptr);
    return n + 1;
}

// Adds one offer row in the given mode. A waiting row passes a null offer and is not bound. The
// field offerRow is overwritten by each call, so it ends up at the last row added.
extern "C" int32_t Skarrow_EarnScreen_AddOfferRow(EarnScreenT* self, int32_t n, int32_t mode, Skarrow_TapjoyOffer_t* offer,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_AddOfferRow);
    NullCheck(self);
    // Handed to Bind as the offer's position in the list, starting at 1.
    self->offerRowCount += 1;
    self->rowCount += 1;
    VexelEngine_GameObject_t* row = EarnPlaceRow(self, self->offerRowPrefab, n, self->rowCount);
    if (!Alive(self) || row == nullptr)
        return n;
    self->offerRow = EarnComponentOn<Skarrow_OfferRowView_t>(row, QORV_CLASS("Skarrow.OfferRowView"));
    Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(row, nullptr);
    // The row already exists, so its number is used up even though the screen is gone.
    if (!Alive(self))
        return n + 1;
    Skarrow_OfferRowView_t* view = self->offerRow;
    if (view != nullptr && offer != nullptr)
        Skarrow_OfferRowView_Bind(view, offer, self->rowDoneHandler, self->offerRowCount, false, nullptr);
    // The state is set after binding, and the view is checked again because binding may have ended
    // it.
    if (Alive(view))
        Skarrow_OfferRowView_SetState(view, mode, nullptr);
    return n + 1;
}

// Decides whether the list scrolls. It is called directly from Rebuild, or from EarnScreenWait
// when the panel had no size yet.
extern "C" void Skarrow_EarnScreen_FinishLayout(EarnScreenT* self, int32_t n, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_FinishLayout);
    NullCheck(self);
    // Here n counts the title as well. A title with four entries gives n = 5 and a needed height
    // of 66 * 5 - 34 = 296: a clip height of 300 fits, 280 scrolls. Without a panel the list
    // counts as fitting.
    bool scrolling = Alive(self->listPanel) &&
                     Skarrow_UIPanel_get_baseClipRegion(self->listPanel, nullptr).w < float(kEarnRowExtent * n - kEarnLastGap);
    if (!scrolling)
    {
        // A short list gets an invisible filler widget and its clipping is put back to the start.
        // The filler lives under the container, so the next Rebuild clears it away with the rows.
        if (VexelEngine_GameObject_t* parent = EarnContainer(self))
            if (Skarrow_UIWidget_t* filler = Skarrow_PLIXTools_AddWidget__Skarrow_UIWidget(parent, nullptr); Alive(filler))
                Skarrow_UIWidget_set_height(filler, kEarnFillerHeight, nullptr);
        if (Alive(self) && Alive(self->scrollView))
            Skarrow_UIScrollView_ResetClippingPosition(self->scrollView, nullptr);
        if (!Alive(self))
            return;
    }
    self->scrolling = scrolling;
    if (Alive(self->scrollView))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->scrollView), scrolling,
                                                  nullptr);
    EarnSetActive(self->scrollIndicator, scrolling);
    // Comes last, so the table arranges the filler together with the rows.
    if (Alive(self) && Alive(self->container))
        qorv::codegen::CallVirtual<void>(self->container, Skarrow_UITable_Reposition_Slot);
}

extern "C" bool Skarrow_EarnScreen_IsWallAvailable(const QorvMethod*)
{
    return EarnWall() != nullptr;
}

extern "C" bool Skarrow_EarnScreen_IsRewardedVideoSupported(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_IsRewardedVideoSupported);
    const int32_t platform = EarnPlatform();
    // On other platforms the row appears only while the debug flag simulates video ads.
    return platform == kEarnAndroidPlatform || platform == kEarnIPhonePlatform ||
           Skarrow_DebugFlags_Statics(QORV_CLASS("Skarrow.DebugFlags"))->simulateVideoAds;
}

// Made on first use and kept in a static, so a login outlives the screen that started it until it
// is cancelled or reset.
extern "C" Skarrow_SocialLoginFlow_t* Skarrow_EarnScreen_get_SocialFlow(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_get_SocialFlow);
    auto* statics = Skarrow_EarnScreen_Statics(QORV_CLASS("Skarrow.EarnScreen"));
    if (statics->socialFlow == nullptr)
    {
        auto* flow = qorv::codegen::New<Skarrow_SocialLoginFlow_t>(QORV_CLASS("Skarrow.SocialLoginFlow"));
        // The callback has no target because OnSocialLoginEnded is static and needs no screen.
        Skarrow_SocialLoginFlow_ctor(flow, nullptr, nullptr,
                                     SkarrowScreenHandlers::NewAction(QORV_CLASS("System.Action"), nullptr,
                                                                      QORV_METHOD("Skarrow.EarnScreen::OnSocialLoginEnded")),
                                     nullptr);
        statics->socialFlow = flow;
    }
    return statics->socialFlow;
}

extern "C" bool Skarrow_EarnScreen_get_IsSocialLoginPending(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_get_IsSocialLoginPending);
    // Reads the static directly and not through get_SocialFlow, so that merely asking does not
    // create a flow.
    Skarrow_SocialLoginFlow_t* flow = Skarrow_EarnScreen_Statics(QORV_CLASS("Skarrow.EarnScreen"))->socialFlow;
    return flow != nullptr && Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr);
}

// Static, so that a clicked row can start the login without knowing its screen.
extern "C" void Skarrow_EarnScreen_ConnectSocial(const QorvMethod*)
{
    Skarrow_SocialLoginFlow_ConnectSocial(Skarrow_EarnScreen_get_SocialFlow(nullptr), nullptr);
}

extern "C" void Skarrow_EarnScreen_OnSocialLoginEnded(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_OnSocialLoginEnded);
    // Only raises the flag. The screen rebuilds in its next Update, outside the login callback; if
    // none is there, the flag waits.
    Skarrow_EarnScreen_Statics(QORV_CLASS("Skarrow.EarnScreen"))->rebuildOnShow = true;
}

extern "C" void Skarrow_EarnScreen_CancelPendingSocialLogin(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_CancelPendingSocialLogin);
    if (Skarrow_SocialLoginFlow_t* flow = Skarrow_EarnScreen_Statics(QORV_CLASS("Skarrow.EarnScreen"))->socialFlow)
        Skarrow_SocialLoginFlow_ClearPendingLogin(flow, nullptr);
}

extern "C" void Skarrow_EarnScreen_ResetSocialLogin(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreen_ResetSocialLogin);
    // Must come before the static is cleared, because cancelling finds the flow through it.
    Skarrow_EarnScreen_CancelPendingSocialLogin(nullptr);
    auto* statics = Skarrow_EarnScreen_Statics(QORV_CLASS("Skarrow.EarnScreen"));
    statics->socialFlow = nullptr;
    statics->rebuildOnShow = false;
}

// --- PLIXTools.AddWidget<UIWidget> ----------------------------------------------------------------

extern "C" Skarrow_UIWidget_t* Skarrow_PLIXTools_AddWidget__Skarrow_UIWidget(VexelEngine_GameObject_t* go,
                                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddWidget__Skarrow_UIWidget);
    return SkarrowWidgetSteps::AddWidget<Skarrow_UIWidget_t>(go, QORV_CLASS("Skarrow.UIWidget"));
}

// --- EarnScreenWait --------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_EarnScreenWait_get_Current(EarnWaitT* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// Runs in two calls. The first yields one second for the offers step or the end of the frame for
// the layout step; the second does the work on the screen and ends. States go 0, 1, 2.
extern "C" bool Skarrow_EarnScreenWait_MoveNext(EarnWaitT* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EarnScreenWait_MoveNext);
    NullCheck(self);
    if (self->state == 0)
    {
        self->state = 1;
        if (self->step == kEarnOffersWaitStep)
        {
            auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
            VexelEngine_WaitForSeconds_ctor(wait, kEarnOffersWaitSeconds, nullptr);
            self->current = reinterpret_cast<QorvObject*>(wait);
        }
        else
        {
            self->current = reinterpret_cast<QorvObject*>(
                qorv::codegen::New<VexelEngine_WaitForEndOfFrame_t>(QORV_CLASS("VexelEngine.WaitForEndOfFrame")));
        }
        return true;
    }
    if (self->state != 1)
        return false;
    // Marked as finished before the work is done, so a further call cannot repeat it.
    self->state = 2;
    self->current = nullptr;
    // The screen may have been destroyed during the wait.
    if (!Alive(self->owner))
        return false;
    if (self->step == kEarnOffersWaitStep)
        Skarrow_EarnScreen_OnOffersWaitOver(self->owner, nullptr);
    else
        Skarrow_EarnScreen_FinishLayout(self->owner, self->rows, nullptr);
    return false;
}

extern "C" void Skarrow_EarnScreenWait_Reset(EarnWaitT*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_EarnScreenWait_Dispose(EarnWaitT* self, const QorvMethod*)
{
    // State 2 makes MoveNext return false, so a disposed wait no longer touches the screen.
    NullCheck(self)->state = 2;
}
