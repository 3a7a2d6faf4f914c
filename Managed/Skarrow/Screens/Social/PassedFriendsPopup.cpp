// Skarrow.PassedFriendsPopup, PassedFriendsRow (PassedFriendsPopup.decl) and the stand-in
// Skarrow.RunResultsPanel (RunResultsPanel.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PassedFriendsPopup.h"
#include "Skarrow/PassedFriendsRow.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/RunResultsPanel.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action_1.h"
#include "Skarrow/PassedFriendsPopup.usages.h"

using qorv::codegen::NullCheck;
using FriendsPopup = Skarrow_PassedFriendsPopup_t;
using FriendsRow = Skarrow_PassedFriendsRow_t;

namespace SkarrowPassedFriends
{
using SkarrowUI::Alive;

// A null text becomes an empty string, so passing nullptr clears the label; RefreshNotifyRow
// relies on this to blank its detail and button texts. A label that is unset or destroyed is
// skipped.
void RowText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, text != nullptr ? text : qorv::codegen::NewString(""), nullptr);
}

// Null gives an empty string, so the result can be concatenated without a check.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Destroys the collider immediately instead of disabling it, so a lookup straight after this finds
// it gone. A second call finds no collider and does nothing, which lets the refresh methods run
// repeatedly on a finished row.
void RemoveCollider(FriendsRow* row, QorvClass* colliderClass)
{
    if (!Alive(row))
        return;
    auto* collider = SkarrowUI::ComponentOf<VexelEngine_Collider_t>(row, colliderClass);
    if (Alive(collider))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(collider),
                                                               nullptr);
}

void AddCollider(FriendsRow* row)
{
    if (Alive(row))
        Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(SkarrowUI::GameObjectOf(row), nullptr);
}

Skarrow_GameStats_t* RunStats()
{
    return Skarrow_GameStats_get_Instance(nullptr);
}

// The host is asked for first, so get_Instance is not called when there is none. Null therefore
// means either no host or a manager that is no longer alive, and callers treat both alike.
Skarrow_SocialManager_t* LiveSocial()
{
    if (!Skarrow_SocialManager_get_HostExists(nullptr))
        return nullptr;
    Skarrow_SocialManager_t* manager = Skarrow_SocialManager_get_Instance(nullptr);
    return Alive(manager) ? manager : nullptr;
}

// False for a closed session and also for a missing manager; RefreshShareRow shows the same texts
// for both.
bool SessionOpen()
{
    Skarrow_SocialManager_t* social = LiveSocial();
    return social != nullptr && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr);
}
} // namespace SkarrowPassedFriends

using namespace SkarrowPassedFriends;

extern "C" void Skarrow_PassedFriendsPopup_ctor(FriendsPopup* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
}

// Does not return null: without a live panel, or with no list on it, the caller gets a new array
// of length 0. Otherwise it is the panel's own array and not a copy, so changing its elements
// changes the panel's list.
extern "C" QorvArray* Skarrow_PassedFriendsPopup_get_PassedFriends(FriendsPopup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PassedFriendsPopup_get_PassedFriends);
    Skarrow_RunResultsPanel_t* panel = NullCheck(self)->resultsPanel;
    if (Alive(panel) && panel->passedFriends != nullptr)
        return panel->passedFriends;
    return qorv::codegen::NewArray(QORV_CLASS("Skarrow.Friend"), 0);
}

extern "C" void Skarrow_PassedFriendsPopup_Setup(FriendsPopup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PassedFriendsPopup_Setup);
    Skarrow_UIScreen_Setup(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self) || !Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (!Alive(controller))
        return;
    // The results panel need not lie below the controller itself, so the search starts from the
    // topmost transform above it.
    VexelEngine_Transform_t* root = SkarrowUI::TransformOf(controller);
    while (VexelEngine_Transform_t* parent = VexelEngine_Transform_get_parent(root, nullptr))
        root = parent;
    // The false leaves inactive objects out, so the results panel has to be active when Setup
    // runs. If none is found the field becomes null: get_PassedFriends then returns an empty array
    // and CloseIfDone skips Continue.
    self->resultsPanel = reinterpret_cast<Skarrow_RunResultsPanel_t*>(
        VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
            reinterpret_cast<VexelEngine_Component_t*>(root), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.RunResultsPanel")),
            false, nullptr));
}

extern "C" void Skarrow_PassedFriendsPopup_Show(FriendsPopup* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // The base Show and the first refresh can both end the popup's life, hence a new test before
    // each further step.
    Skarrow_PassedFriendsPopup_RefreshNotifyRow(self, nullptr);
    if (Alive(self))
        Skarrow_PassedFriendsPopup_RefreshShareRow(self, nullptr);
}

extern "C" void Skarrow_PassedFriendsPopup_RefreshNotifyRow(FriendsPopup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PassedFriendsPopup_RefreshNotifyRow);
    FriendsRow* row = NullCheck(self)->notifyRow;
    if (!Alive(row))
        return;
    Skarrow_GameStats_t* stats = RunStats();
    // Missing stats count as not yet notified, so the row stays usable.
    if (stats == nullptr || !stats->friendsNotified)
    {
        AddCollider(row);
        RowText(row->title, Skarrow_Strings_Get(107, nullptr));
        // The count is put in brackets after text 108: three passed friends give that text
        // followed by " (3)", and an empty list gives " (0)".
        const int32_t count = qorv::codegen::ArrayLength(Skarrow_PassedFriendsPopup_get_PassedFriends(self, nullptr));
        const std::string detail = Utf8(Skarrow_Strings_Get(108, nullptr)) + " (" + std::to_string(count) + ")";
        RowText(row->detail, qorv::codegen::NewString(detail.c_str()));
        RowText(row->buttonText, Skarrow_Strings_Get(109, nullptr));
        return;
    }
    // Already notified: the row loses its collider and keeps only a title, text 106.
    RemoveCollider(row, QORV_CLASS("VexelEngine.Collider"));
    RowText(row->title, Skarrow_Strings_Get(106, nullptr));
    RowText(row->detail, nullptr);
    RowText(row->buttonText, nullptr);
}

extern "C" void Skarrow_PassedFriendsPopup_RefreshShareRow(FriendsPopup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PassedFriendsPopup_RefreshShareRow);
    FriendsRow* row = NullCheck(self)->shareRow;
    if (!Alive(row))
        return;
    Skarrow_GameStats_t* stats = RunStats();
    const bool shared = stats != nullptr && stats->highscoreShared;
    // Texts for the case without an open session; the branches below replace them. Closed session:
    // 114 and 115. Open but not shared: 112 and 113. Open and shared: 110 and 111, the one case
    // that takes the collider away. A score shared earlier whose session has since closed falls
    // under the first case.
    int32_t title = 114;
    int32_t button = 115;
    if (SessionOpen() && shared)
    {
        RemoveCollider(row, QORV_CLASS("VexelEngine.Collider"));
        title = 110;
        button = 111;
    }
    else
    {
        AddCollider(row);
        if (SessionOpen())
        {
            title = 112;
            button = 113;
        }
    }
    RowText(row->title, Skarrow_Strings_Get(title, nullptr));
    RowText(row->buttonText, Skarrow_Strings_Get(button, nullptr));
}

extern "C" void Skarrow_PassedFriendsPopup_OnNotify(FriendsPopup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PassedFriendsPopup_OnNotify);
    NullCheck(self);
    // The manager is tested in the condition, so profile and friend list are read only when there
    // is one to receive them.
    if (Skarrow_SocialManager_t* social = LiveSocial())
    {
        Skarrow_PlayerProfile_t* profile = Skarrow_PlayerProfile_get_Instance(nullptr);
        // Without a profile the previous high score is passed as 0.
        const int32_t previous = profile != nullptr ? Skarrow_PlayerProfile_get_PreviousHighscore(profile, nullptr) : 0;
        Skarrow_SocialManager_NotifyPassedFriends(social, previous,
                                                  Skarrow_PassedFriendsPopup_get_PassedFriends(self, nullptr), nullptr);
    }
    // The notify call may have destroyed the popup, so self is tested again before its rows are
    // read.
    if (!Alive(self))
        return;
    // The row is changed directly and not through RefreshNotifyRow, so its title is text 116 here
    // but text 106 once the popup is refreshed after friendsNotified is set.
    RemoveCollider(self->notifyRow, QORV_CLASS("VexelEngine.Collider"));
    if (Alive(self->notifyRow))
        RowText(self->notifyRow->title, Skarrow_Strings_Get(116, nullptr));
    // Has to be set before CloseIfDone, which reads the same flag to decide whether both actions
    // are done.
    if (Skarrow_GameStats_t* stats = RunStats())
        stats->friendsNotified = true;
    Skarrow_PassedFriendsPopup_CloseIfDone(self, nullptr);
}

// Takes one of three ways. With an open session the score is shared and marked as shared; with a
// manager but no session a log-in is started; with no manager nothing is sent. The ways that get
// to the end with a live popup refresh the share row and then see whether the popup can close.
extern "C" void Skarrow_PassedFriendsPopup_OnShare(FriendsPopup* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PassedFriendsPopup_OnShare);
    NullCheck(self);
    Skarrow_SocialManager_t* social = LiveSocial();
    if (social != nullptr && Skarrow_SocialManager_get_IsFacebookSessionOpen(social, nullptr))
    {
        Skarrow_SocialManager_ShareHighscore(social, Skarrow_PassedFriendsPopup_get_PassedFriends(self, nullptr),
                                             nullptr);
        if (!Alive(self))
            return;
        RemoveCollider(self->shareRow, QORV_CLASS("VexelEngine.Collider"));
        if (Skarrow_GameStats_t* stats = RunStats())
            stats->highscoreShared = true;
    }
    else if (social != nullptr)
    {
        // The delegate is made once, bound to this popup, and kept in the field, so further clicks
        // pass the same object.
        if (self->loginHandler == nullptr)
        {
            auto* handler = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
            qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), reinterpret_cast<QorvObject*>(self),
                                             QORV_METHOD("Skarrow.PassedFriendsPopup::OnLoginResult"));
            self->loginHandler = handler;
        }
        // The outcome arrives in OnLoginResult. The score is not shared from there, so sharing
        // after a log-in takes another click.
        Skarrow_SocialManager_StartFacebookLogin(social, self->loginHandler, nullptr);
        if (!Alive(self))
            return;
    }
    // Runs after the flag is set, so a share that has just been made shows as done.
    Skarrow_PassedFriendsPopup_RefreshShareRow(self, nullptr);
    if (Alive(self))
        Skarrow_PassedFriendsPopup_CloseIfDone(self, nullptr);
}

// The result can arrive after the popup is gone, hence the test of self. After a failure the row
// keeps the texts it has.
extern "C" void Skarrow_PassedFriendsPopup_OnLoginResult(FriendsPopup* self, bool success, const QorvMethod*)
{
    if (success && Alive(self))
        Skarrow_PassedFriendsPopup_RefreshShareRow(self, nullptr);
}

// Closes only when both actions are done: with highscoreShared true and friendsNotified false it
// returns and the popup stays. Missing stats count as not done. OnNotify and OnShare both end
// here, so the order of the two actions does not matter.
extern "C" void Skarrow_PassedFriendsPopup_CloseIfDone(FriendsPopup* self, const QorvMethod*)
{
    Skarrow_GameStats_t* stats = RunStats();
    if (stats == nullptr || !stats->highscoreShared || !stats->friendsNotified)
        return;
    // Read before the popups are closed, because closing may destroy this popup; after that call
    // self is not touched again.
    Skarrow_RunResultsPanel_t* panel = NullCheck(self)->resultsPanel;
    if (Skarrow_ScreenController_get_InstanceExists(nullptr))
        if (Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr); Alive(controller))
            Skarrow_ScreenController_ClosePopupsUntil(
                controller, reinterpret_cast<Skarrow_UIScreen_t*>(self)->ScreenName, nullptr);
    if (Alive(panel))
        Skarrow_RunResultsPanel_Continue(panel, nullptr);
}

// Swaps in a new empty array instead of emptying the old one, so code still holding the earlier
// list keeps its contents. After this get_PassedFriends returns length 0 for the same panel.
extern "C" void Skarrow_RunResultsPanel_Continue(Skarrow_RunResultsPanel_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RunResultsPanel_Continue);
    NullCheck(self)->passedFriends = qorv::codegen::NewArray(QORV_CLASS("Skarrow.Friend"), 0);
    ++self->continues;
}
