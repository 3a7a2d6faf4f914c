// Skarrow.FriendsLeaderboardRow (FriendsLeaderboardRow.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendsLeaderboardRow.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Shader.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "mscorlib/Action.h"
#include "mscorlib/String.h"
#include "Skarrow/FriendsLeaderboardRow.usages.h"

using qorv::codegen::NullCheck;
using LeaderRow = Skarrow_FriendsLeaderboardRow_t;

namespace SkarrowLeaderboardRow
{
// FriendsLeaderboardRow.StripeAlpha and PictureShader.
constexpr float kStripeAlpha = 0.2f;
// Looked up by name at run time in ShowPicture, so the text has to match the shader's own name
// exactly.
constexpr char kPictureShader[] = "Skarrow/UI/Unlit Transparent Colored";

// Plain digits with no grouping: 12500 becomes "12500" and -3 becomes "-3".
QorvString* Decimal(int32_t value)
{
    return qorv::codegen::NewString(std::to_string(value).c_str());
}

// An unchecked cast that passes null through, so the argument must really be a widget and must
// have been null-checked before; SetupOwn does that for its three labels.
Skarrow_UIWidget_t* AsWidget(void* widget)
{
    return reinterpret_cast<Skarrow_UIWidget_t*>(widget);
}

// The stripe, the place text and the picture's shader, common to both kinds of row.
void SetupCommon(LeaderRow* self, int32_t place, bool odd)
{
    // Alpha is written for both cases, 0.2 for an odd row and 0 for the rest, so a row set up a
    // second time loses a stripe it had before.
    Skarrow_UIWidget_set_alpha(NullCheck(self->background), odd ? kStripeAlpha : 0.0f, nullptr);
    // The place is printed as given, with nothing added, so a caller that counts from 0 has to add
    // the 1 itself.
    Skarrow_UILabel_set_text(NullCheck(self->placeLabel), Decimal(place), nullptr);
}

// Until a real texture is alive the default picture stands in; the two picture-changed handlers
// below swap the real one in later. The null check at the top serves both setter calls.
void ShowPicture(LeaderRow* self, VexelEngine_Texture_t* texture)
{
    NullCheck(self->picture);
    Skarrow_UITexture_set_mainTexture(self->picture,
                                      SkarrowUI::Alive(texture) ? texture : self->defaultPicture, nullptr);
    Skarrow_UITexture_set_shader(
        self->picture, VexelEngine_Shader_Find_Wrapper(qorv::codegen::NewString(kPictureShader), nullptr),
        nullptr);
}

} // namespace SkarrowLeaderboardRow

// The channels come to about 0.07, 0.40 and 0.62, fully opaque. SetupOwn alone reads this colour;
// Setup leaves the labels of a friend's row with the colour they have.
extern "C" void Skarrow_FriendsLeaderboardRow_ctor(LeaderRow* self, const QorvMethod*)
{
    NullCheck(self)->textColor = ColorRGBAf(17.0f / 255.0f, 101.0f / 255.0f, 157.0f / 255.0f, 1.0f);
}

// Fills the row for the player, taking name and picture from SocialManager and the score from
// PlayerProfile. A null manager is allowed: the name is then empty, the default picture is shown
// and no handler is attached.
extern "C" void Skarrow_FriendsLeaderboardRow_SetupOwn(LeaderRow* self, int32_t place, bool odd,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardRow_SetupOwn);
    using namespace SkarrowLeaderboardRow;
    NullCheck(self);
    SetupCommon(self, place, odd);
    const ColorRGBAf colour = self->textColor;
    // SetupCommon has already null-checked placeLabel, which is why the cast is enough here.
    Skarrow_UIWidget_set_color(AsWidget(self->placeLabel), colour, nullptr);
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    Skarrow_UILabel_set_text(
        NullCheck(self->nameLabel),
        social != nullptr ? Skarrow_SocialManager_get_OwnName(social, nullptr) : QORV_STRING(""), nullptr);
    Skarrow_UIWidget_set_color(AsWidget(self->nameLabel), colour, nullptr);
    Skarrow_UILabel_set_text(
        NullCheck(self->scoreLabel),
        Decimal(Skarrow_PlayerProfile_get_Highscore(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr)),
        nullptr);
    Skarrow_UIWidget_set_color(AsWidget(self->scoreLabel), colour, nullptr);
    ShowPicture(self, social != nullptr ? reinterpret_cast<VexelEngine_Texture_t*>(
                                              Skarrow_SocialManager_get_OwnPicture(social, nullptr))
                                        : nullptr);
    // The flag keeps a repeated setup from subscribing twice. If there was no manager the first
    // time, it stays false and a later SetupOwn can still subscribe.
    if (!self->handlerAttached && social != nullptr)
    {
        // The delegate is kept in a field because OnDestroy has to hand it to the matching remove
        // call.
        self->pictureHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self,
            QORV_METHOD("Skarrow.FriendsLeaderboardRow::OnOwnPictureChanged"));
        Skarrow_SocialManager_add_OwnPictureChanged(social, self->pictureHandler, nullptr);
        self->handlerAttached = true;
    }
    // Tells OnDestroy to unsubscribe from SocialManager and not from a friend record.
    self->ownRow = true;
}

// Fills the row for one friend. Both the row and the record must be non-null, and they are checked
// before a widget is changed.
extern "C" void Skarrow_FriendsLeaderboardRow_Setup(LeaderRow* self, Skarrow_Friend_t* friendRecord, int32_t place,
                                                    bool odd, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FriendsLeaderboardRow_Setup);
    using namespace SkarrowLeaderboardRow;
    NullCheck(self);
    NullCheck(friendRecord);
    // Remembered because the picture handler carries no record and OnDestroy needs to know whose
    // event to leave.
    self->subject = friendRecord;
    SetupCommon(self, place, odd);
    Skarrow_UILabel_set_text(NullCheck(self->nameLabel), Skarrow_Friend_get_Name(friendRecord, nullptr),
                             nullptr);
    Skarrow_UILabel_set_text(NullCheck(self->scoreLabel), Decimal(friendRecord->score), nullptr);
    ShowPicture(self,
                reinterpret_cast<VexelEngine_Texture_t*>(Skarrow_Friend_get_Picture(friendRecord, nullptr)));
    // Subscribing after the picture is shown covers a friend whose picture is not there yet: the
    // row starts with the default one and the event brings the real one.
    if (!self->handlerAttached)
    {
        self->pictureHandler = SkarrowScreenHandlers::NewAction(
            QORV_CLASS("System.Action"), self,
            QORV_METHOD("Skarrow.FriendsLeaderboardRow::OnFriendPictureChanged"));
        Skarrow_Friend_add_PictureChanged(friendRecord, self->pictureHandler, nullptr);
        self->handlerAttached = true;
    }
}

// The event can fire once the row or its picture widget has been destroyed, so both are tested
// before use.
extern "C" void Skarrow_FriendsLeaderboardRow_OnFriendPictureChanged(LeaderRow* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(self) || self->subject == nullptr || !SkarrowUI::Alive(self->picture))
        return;
    auto* loaded = Skarrow_Friend_get_Picture(self->subject, nullptr);
    // A picture that is still not alive leaves the current texture alone. The shader needs no
    // second assignment, since ShowPicture set it during setup.
    if (SkarrowUI::Alive(loaded))
        Skarrow_UITexture_set_mainTexture(self->picture, reinterpret_cast<VexelEngine_Texture_t*>(loaded),
                                          nullptr);
}

extern "C" void Skarrow_FriendsLeaderboardRow_OnOwnPictureChanged(LeaderRow* self, const QorvMethod*)
{
    // HostExists is tested before get_Instance, and a missing host simply leaves the picture as it
    // is.
    if (!SkarrowUI::Alive(self) || !Skarrow_SocialManager_get_HostExists(nullptr) ||
        !SkarrowUI::Alive(self->picture))
        return;
    Skarrow_SocialManager_t* social = Skarrow_SocialManager_get_Instance(nullptr);
    auto* loaded = Skarrow_SocialManager_get_OwnPicture(social, nullptr);
    if (SkarrowUI::Alive(loaded))
        Skarrow_UITexture_set_mainTexture(self->picture, reinterpret_cast<VexelEngine_Texture_t*>(loaded),
                                          nullptr);
}

// Leaves the event that setup joined, so the publisher does not go on holding a delegate that
// points at this row.
extern "C" void Skarrow_FriendsLeaderboardRow_OnDestroy(LeaderRow* self, const QorvMethod*)
{
    NullCheck(self);
    if (!self->handlerAttached)
        return;
    if (self->ownRow)
    {
        // The manager's host may be gone before the row is. There is then no instance to
        // unsubscribe from, and only the row's own fields are reset.
        if (Skarrow_SocialManager_get_HostExists(nullptr))
            Skarrow_SocialManager_remove_OwnPictureChanged(Skarrow_SocialManager_get_Instance(nullptr),
                                                           self->pictureHandler, nullptr);
    }
    else if (self->subject != nullptr)
        Skarrow_Friend_remove_PictureChanged(self->subject, self->pictureHandler, nullptr);
    // Clearing the flag makes a second call return early.
    self->handlerAttached = false;
    self->pictureHandler = nullptr;
}
