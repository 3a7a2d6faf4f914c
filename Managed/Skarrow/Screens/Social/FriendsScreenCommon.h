#pragma once
// What the friends leaderboard screen and the friends screen do alike: showing objects, re-anchoring
// rects, their resume and friends-updated subscriptions and their social log-in; and the scroll that
// centres the player's row, which the friends highscore panel does too. The screens come as templates
// over their generated types (each has resumeHandler, friendsHandler, flow and socialLoginPending);
// classes and methods come as the calling body's usage tokens. Main thread only.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SocialLoginFlow.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/TableView.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "VexelEngine/GameObject.h"

namespace SkarrowFriendsCommon
{
inline void ShowObject(VexelEngine_GameObject_t* go, bool on)
{
    if (SkarrowUI::Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, on, nullptr);
}

inline void ReAnchor(Skarrow_UIRect_t* rect)
{
    if (SkarrowUI::Alive(rect))
        Skarrow_UIRect_ResetAndUpdateAnchors(rect, nullptr);
}

// Scrolls the table view so that the row stands in the middle of its panel.
inline void CentreRow(Skarrow_TableView_t* tableView, int32_t row)
{
    if (!SkarrowUI::Alive(tableView))
        return;
    Skarrow_UIPanel_t* panel = Skarrow_TableView_GetPanel(tableView, nullptr);
    const float clip = SkarrowUI::Alive(panel) ? Skarrow_UIPanel_get_height(panel, nullptr) : 0.0f;
    Skarrow_ListCell_t* first = Skarrow_TableView_GetFirstCell(tableView, nullptr);
    const float cell = first != nullptr ? first->height : 0.0f;
    Skarrow_TableView_ScrollToIndex(tableView, row, 3, clip * 0.5f - cell * 0.5f, nullptr);
}

template <class S> void Unsubscribe(S* self)
{
    if (self->resumeHandler != nullptr)
        Skarrow_ScreenController_remove_ApplicationResumed(self->resumeHandler, nullptr);
    if (self->friendsHandler != nullptr && Skarrow_SocialManager_get_HostExists(nullptr))
        if (Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr))
            Skarrow_SocialManager_remove_FriendsUpdated(social, self->friendsHandler, nullptr);
    self->resumeHandler = nullptr;
    self->friendsHandler = nullptr;
}

// Listens to the social manager's friends updates and asks it for fresh friend scores, which may
// run script code; false when the screen is gone afterwards.
template <class S>
bool ListenToFriends(S* self, Skarrow_SocialManager_t* social, QorvClass* flagClass, const QorvMethod* flagCtor,
                     const QorvMethod* onFriendsUpdated, const QorvMethod* onScoresRefreshed)
{
    if (social == nullptr)
        return true;
    self->friendsHandler = SkarrowScreenHandlers::NewFlagAction(flagClass, flagCtor, self, onFriendsUpdated);
    Skarrow_SocialManager_add_FriendsUpdated(social, self->friendsHandler, nullptr);
    Skarrow_SocialManager_RefreshFriendScores(
        social, SkarrowScreenHandlers::NewFlagAction(flagClass, flagCtor, self, onScoresRefreshed), nullptr);
    return SkarrowUI::Alive(self);
}

// The screen's log-in flow, made once, which calls onLoginSucceeded on the screen.
template <class S>
Skarrow_SocialLoginFlow_t* FlowOf(S* self, QorvClass* flowClass, QorvClass* actionClass,
                                  const QorvMethod* onLoginSucceeded)
{
    if (qorv::codegen::NullCheck(self)->flow == nullptr)
    {
        auto* made = qorv::codegen::New<Skarrow_SocialLoginFlow_t>(flowClass);
        Skarrow_SocialLoginFlow_ctor(made, SkarrowScreenHandlers::NewAction(actionClass, self, onLoginSucceeded),
                                     nullptr, nullptr, nullptr);
        self->flow = made;
    }
    return self->flow;
}

template <class S> void ConnectSocial(S* self, Skarrow_SocialLoginFlow_t* (*flowOf)(S*, const QorvMethod*))
{
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_SocialLoginFlow_t* flow = flowOf(self, nullptr);
    Skarrow_SocialLoginFlow_ConnectSocial(flow, nullptr);
    if (SkarrowUI::Alive(self))
        self->socialLoginPending = Skarrow_SocialLoginFlow_get_IsPending(flow, nullptr);
}

template <class S> void OnLoginSucceeded(S* self, void (*refreshAll)(S*, const QorvMethod*))
{
    if (!SkarrowUI::Alive(self))
        return;
    self->socialLoginPending = false;
    refreshAll(self, nullptr);
}

template <class S> void DropPendingLogin(S* self)
{
    if (qorv::codegen::NullCheck(self)->flow != nullptr)
        Skarrow_SocialLoginFlow_ClearPendingLogin(self->flow, nullptr);
    self->socialLoginPending = false;
}
} // namespace SkarrowFriendsCommon
