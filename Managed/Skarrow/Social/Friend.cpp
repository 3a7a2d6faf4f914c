// Skarrow.Friend and Skarrow.FriendGiftState (Friend.decl).
#include "mscorlib/DateTime.h"

#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/Clock.h"
#include "Skarrow/Friend.h"
#include "Skarrow/FriendGiftState.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/SocialUser.h"
#include "mscorlib/Action.h"
#include "Skarrow/Friend.usages.h"

namespace
{
// Presents a friend from up to two sources, a social network user and a Game Center player, and
// tracks the gifts exchanged. Name, picture and id come from the social network user when there is
// one, then from the player. The gift methods work on giftState, which may be null, and compare
// its times with the universal clock in ticks. This constant is one day in ticks of 100 ns: 86,400
// seconds times 10,000,000.
constexpr int64_t kFriendTicksPerDay = 864000000000LL;

bool FriendHasText(QorvString* text)
{
    return text != nullptr && text->length > 0;
}
} // namespace

extern "C" void Skarrow_FriendGiftState_ctor(Skarrow_FriendGiftState_t* self, const QorvMethod*)
{
    // The minimum date stands for no send time yet; IsDayPassedSince tests lastSendTime for
    // exactly this value.
    qorv::codegen::NullCheck(self)->lastSendTime = System_DateTime_get_MinValue(nullptr);
    self->secondTime = System_DateTime_get_MinValue(nullptr);
    self->baseline = 0;
}

extern "C" void Skarrow_Friend_ctor(Skarrow_Friend_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" QorvString* Skarrow_Friend_get_Name(Skarrow_Friend_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Friend_get_Name);
    qorv::codegen::NullCheck(self);
    // The source decides, not its content: a social network user's name is returned even when it
    // is null, without trying the player.
    if (self->socialNetworkUser != nullptr)
        return self->socialNetworkUser->userName;
    // An empty display name counts as missing and gives way to the alias.
    if (Skarrow_GameCenterPlayerInfo_t* player = self->gameCenterPlayer)
        return FriendHasText(player->displayName) ? player->displayName : player->alias;
    if (self->name != nullptr)
        return self->name;
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("Friend: the friend has no name")), nullptr,
                          nullptr);
    return nullptr;
}

// Ignored without a message while either source is set, since get_Name would not read the stored
// name then.
extern "C" void Skarrow_Friend_set_Name(Skarrow_Friend_t* self, QorvString* name, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->socialNetworkUser != nullptr || self->gameCenterPlayer != nullptr)
        return;
    self->name = name;
}

extern "C" VexelEngine_Texture2D_t* Skarrow_Friend_get_Picture(Skarrow_Friend_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->socialNetworkUser != nullptr)
        return self->socialNetworkUser->picture;
    return self->gameCenterPlayer == nullptr ? nullptr : self->gameCenterPlayer->picture;
}

extern "C" QorvString* Skarrow_Friend_get_SocialId(Skarrow_Friend_t* self, const QorvMethod*)
{
    if (qorv::codegen::NullCheck(self)->socialNetworkUser != nullptr)
        return self->socialNetworkUser->userId;
    return self->gameCenterPlayer == nullptr ? nullptr : self->gameCenterPlayer->playerId;
}

extern "C" int32_t Skarrow_Friend_get_SourceKind(Skarrow_Friend_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Bit flags: 1 for the social network user, 2 for the Game Center player, so 3 means both and
    // 0 neither.
    return (self->socialNetworkUser != nullptr ? 1 : 0) | (self->gameCenterPlayer != nullptr ? 2 : 0);
}

// Counts from a baseline: counter 7 with baseline 5 gives 2. This getter can write, as a counter
// below the baseline pulls the baseline down to it.
extern "C" int32_t Skarrow_Friend_get_GiftProgress(Skarrow_Friend_t* self, const QorvMethod*)
{
    Skarrow_FriendGiftState_t* state = qorv::codegen::NullCheck(self)->giftState;
    if (state == nullptr)
        return 0;
    if (self->giftCounter >= state->baseline)
        return self->giftCounter - state->baseline;
    // With counter 3 and baseline 5 the baseline becomes 3 and the result is 0; when the counter
    // reaches 4, the next call gives 1.
    state->baseline = self->giftCounter;
    return 0;
}

extern "C" bool Skarrow_Friend_IsDayPassedSince(Skarrow_Friend_t* self, System_DateTime_t date, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    // Whole days only, as the division drops the remainder: 23 hours give 0 and 24 hours give 1. A
    // date in the future also gives less than 1.
    if ((now.ticks - date.ticks) / kFriendTicksPerDay < 1)
        return false;
    // Tests the stored lastSendTime, not the date passed in, so without a recorded send the answer
    // is false for any date.
    return self->giftState != nullptr &&
           self->giftState->lastSendTime.ticks != System_DateTime_get_MinValue(nullptr).ticks;
}

extern "C" bool Skarrow_Friend_get_CanSendGift(Skarrow_Friend_t* self, const QorvMethod*)
{
    Skarrow_FriendGiftState_t* state = qorv::codegen::NullCheck(self)->giftState;
    return state != nullptr && Skarrow_Friend_IsDayPassedSince(self, state->lastSendTime, nullptr);
}

extern "C" void Skarrow_Friend_RaisePictureChanged(Skarrow_Friend_t* self, const QorvMethod*)
{
    // Reads the handler field once and invokes what that read returned.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->pictureChangedHandlers));
}

extern "C" void Skarrow_Friend_add_PictureChanged(Skarrow_Friend_t* self, System_Action_t* value, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->pictureChangedHandlers, value);
}

extern "C" void Skarrow_Friend_remove_PictureChanged(Skarrow_Friend_t* self, System_Action_t* value,
                                                     const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->pictureChangedHandlers, value);
}
