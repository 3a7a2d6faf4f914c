// Skarrow.SocialPictureDownload, Skarrow.SocialPictureBatch (SocialPictures.decl) and the picture
// members of Skarrow.SocialManager (SocialManager.decl).
#include "mscorlib/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Image/ImageLoad.h"
#include "Skarrow/Clock.h"
#include "Skarrow/Friend.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "Skarrow/GameCenterPhotoCallback.h"
#include "Skarrow/GameCenterPhotoDone.h"
#include "Skarrow/GameCenterPhotoRefresh.h"
#include "Skarrow/GameCenterPlayerInfo.h"
#include "Skarrow/GameCenterPlugin.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/SocialManager.h"
#include "Skarrow/SocialPictureBatch.h"
#include "Skarrow/SocialPictureDownload.h"
#include "Skarrow/SocialPictureHandler.h"
#include "Skarrow/SocialUser.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/WWW.h"
#include "Skarrow/SocialPictures.usages.h"

using SpDownload = Skarrow_SocialPictureDownload_t;
using SpBatch = Skarrow_SocialPictureBatch_t;
using SpUserMap = System_Collections_Generic_Dictionary_2_String_Skarrow_SocialUser_t;
using SpUserOps = qorv::corlib::DictionaryOps<SpUserMap, QorvString*, Skarrow_SocialUser_t*>;

namespace
{
// Steps of the state field shared by SocialPictureDownload and GameCenterPhotoRefresh. Neither
// constructor writes state; 0 is the step before anything has been asked for, so a new object must
// start at 0.
constexpr int32_t kDownloading = 1;
constexpr int32_t kEnded = 2;

void PicturesLogError(const std::string& text)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(SkarrowHttpBodies::NewText(text)), nullptr, nullptr);
}

// The picture's own handler on a manager: SocialManager.OnPictureDownloaded.
Skarrow_SocialPictureHandler_t* PictureHandler(QorvClass* handlerClass, QorvObject* target, const QorvMethod* method)
{
    auto* handler = qorv::codegen::New<Skarrow_SocialPictureHandler_t>(handlerClass);
    Skarrow_SocialPictureHandler_ctor(handler, target, reinterpret_cast<intptr_t>(method), nullptr);
    return handler;
}
} // namespace

// Only stores its arguments; the web request is made by the first MoveNext. A size of 1 asks for
// the large picture, any other value for the small one.
extern "C" void Skarrow_SocialPictureDownload_ctor(SpDownload* self, Skarrow_SocialUser_t* user, int32_t size,
                                                   Skarrow_SocialPictureHandler_t* callback, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->user = user;
    self->size = size;
    self->callback = callback;
}

// While no address has been set, or after null has been set, the built-in one is returned, so
// callers get a non-null string.
extern "C" QorvString* Skarrow_SocialPictureDownload_get_BaseAddress(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialPictureDownload_get_BaseAddress);
    auto* statics = Skarrow_SocialPictureDownload_Statics(QORV_CLASS("Skarrow.SocialPictureDownload"));
    return statics->baseAddress != nullptr ? statics->baseAddress : QORV_STRING("https://graph.social.example/");
}

// The address is static and is read when a download takes its first step, so a change reaches
// downloads not yet started and leaves running ones alone. AddressOf puts no slash between this
// text and the user id, so the address has to end with one.
extern "C" void Skarrow_SocialPictureDownload_set_BaseAddress(QorvString* address, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialPictureDownload_set_BaseAddress);
    Skarrow_SocialPictureDownload_Statics(QORV_CLASS("Skarrow.SocialPictureDownload"))->baseAddress = address;
}

// Joins the base address, the user id and the picture query. For user id 42 the result is the base
// address followed by 42/picture?type=large for size 1, and by 42/picture?type=small for size 0.
extern "C" QorvString* Skarrow_SocialPictureDownload_AddressOf(QorvString* userId, int32_t size, const QorvMethod*)
{
    std::u16string address(SkarrowHttpBodies::View(Skarrow_SocialPictureDownload_get_BaseAddress(nullptr)));
    if (userId != nullptr)
        address += SkarrowHttpBodies::View(userId);
    address += size == 1 ? u"/picture?type=large" : u"/picture?type=small";
    return SkarrowHttpBodies::NewText(address);
}

// Turns a downloaded body into a texture, or logs the reason and returns null. The bytes are
// decoded twice: once into a probe that enforces the size limit and gives the dimensions, then by
// the texture itself.
extern "C" VexelEngine_Texture2D_t* Skarrow_SocialPictureDownload_Decode(QorvArray* bytes, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialPictureDownload_Decode);
    const int32_t size = bytes == nullptr ? 0 : qorv::codegen::ArrayLength(bytes);
    // A missing and an empty body are handled alike. This has to come before the decoding, which
    // takes the address of element 0.
    if (size == 0)
    {
        PicturesLogError("SocialPictureDownload: a downloaded picture is dropped: the body is empty");
        return nullptr;
    }
    // Decoded first within the limit: a small body may describe an image far larger than a profile
    // picture, and the texture's own load would take it up to the device's side.
    ImageLoadTargetImage probe;
    // The limit is set before LoadImage so that it applies during the decoding. An image of 3000 x
    // 100 pixels is refused although its area is small, because the limit is on each side.
    probe.SetMaxImageSide(2048);
    if (!LoadImage(probe, &qorv::codegen::ArrayElement<uint8_t>(bytes, 0), size_t(size)))
    {
        PicturesLogError("SocialPictureDownload: a downloaded picture is dropped: it does not decode within 2048 x "
                         "2048 pixels");
        return nullptr;
    }
    const Image& image = probe.GetImage();
    // The texture is created only once the probe has succeeded, so a refused body leaves no
    // texture object behind.
    auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
    VexelEngine_Texture2D_ctor_Int32_Int32(texture, image.GetWidth(), image.GetHeight(), nullptr);
    if (!VexelEngine_Texture2D_LoadImage_ByteArray(texture, bytes, nullptr))
    {
        PicturesLogError("SocialPictureDownload: a downloaded picture is dropped: the texture does not take it");
        return nullptr;
    }
    return texture;
}

// The iterator yields no object: whoever steps it learns about progress only from the result of
// MoveNext.
extern "C" QorvObject* Skarrow_SocialPictureDownload_get_Current(SpDownload*, const QorvMethod*)
{
    return nullptr;
}

// Already true while the callback runs, because MoveNext sets the end state before invoking it. It
// says that the download has ended, not that a picture was obtained.
extern "C" bool Skarrow_SocialPictureDownload_get_IsDone(SpDownload* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->state == kEnded;
}

// A download runs once; another attempt needs a new object.
extern "C" void Skarrow_SocialPictureDownload_Reset(SpDownload*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// One step of the download. The first call starts the request, later calls return true while it
// runs, and the call that finds it done decodes the body, disposes the request, invokes the
// callback and returns false. Calls after that return false and do nothing.
extern "C" bool Skarrow_SocialPictureDownload_MoveNext(SpDownload* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialPictureDownload_MoveNext);
    qorv::codegen::NullCheck(self);
    if (self->state == kEnded)
        return false;
    if (self->state == 0)
    {
        // Without a user there is no address to build. The download ends here without invoking the
        // callback, unlike a failed request, which does invoke it with a null texture.
        if (self->user == nullptr)
        {
            self->state = kEnded;
            PicturesLogError("SocialPictureDownload: no user to download the picture of");
            return false;
        }
        auto* download = qorv::codegen::New<VexelEngine_WWW_t>(QORV_CLASS("VexelEngine.WWW"));
        VexelEngine_WWW_ctor_String(download,
                                    Skarrow_SocialPictureDownload_AddressOf(self->user->userId, self->size, nullptr),
                                    nullptr);
        self->download = download;
        self->state = kDownloading;
        return true;
    }
    VexelEngine_WWW_t* download = self->download;
    if (download != nullptr && !VexelEngine_WWW_get_isDone_Wrapper(download, nullptr))
        return true;
    // The end is recorded and the request let go before the callback runs, so a callback that
    // steps this object again gets false instead of a second answer.
    self->state = kEnded;
    self->download = nullptr;
    VexelEngine_Texture2D_t* texture = nullptr;
    if (download != nullptr)
    {
        // A failed exchange has no body worth decoding; its error text is not acted upon.
        if (VexelEngine_WWW_get_error_Wrapper(download, nullptr) == nullptr)
            texture = Skarrow_SocialPictureDownload_Decode(VexelEngine_WWW_get_bytes_Wrapper(download, nullptr), nullptr);
        // Disposed only after the bytes have been read and decoded, and before the callback, so
        // the request is released whatever the callback does.
        VexelEngine_WWW_Dispose(download, nullptr);
    }
    // Reached for failures too: after a request error or a body that does not decode, the texture
    // is null, so handlers must accept null.
    SkarrowCallbacks::SafeInvoke<void>(self->callback, self->user, texture);
    return false;
}

extern "C" void Skarrow_SocialPictureBatch_ctor(SpBatch* self, Skarrow_SocialManager_t* manager, int32_t batch,
                                                QorvArray* users, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->manager = manager;
    self->batch = batch;
    self->users = users;
}

extern "C" QorvObject* Skarrow_SocialPictureBatch_get_Current(SpBatch*, const QorvMethod*)
{
    return nullptr;
}

// Counts finished downloads, failed ones included. Users skipped because they already have a
// picture are not counted.
extern "C" int32_t Skarrow_SocialPictureBatch_get_Done(SpBatch* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->done;
}

extern "C" void Skarrow_SocialPictureBatch_Reset(SpBatch*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Runs the downloads one after another inside a single coroutine by stepping the current
// SocialPictureDownload itself. For users A, B and C where B has a picture, the first call starts
// A; when A ends, done is 1, B is skipped and C starts in that same call; when C ends, done is 2
// and the result is false.
extern "C" bool Skarrow_SocialPictureBatch_MoveNext(SpBatch* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialPictureBatch_MoveNext);
    qorv::codegen::NullCheck(self);
    Skarrow_SocialManager_t* manager = self->manager;
    // A destroyed manager ends the batch, and its fields must not be read from here on.
    if (!SkarrowTools::Alive(manager))
        return false;
    // The running download is stepped before the batch number and the pause are looked at, so
    // neither a newer batch nor a pause cuts it off halfway.
    if (self->current != nullptr)
    {
        // The download's answer may reach script code: the manager is looked at again after it.
        if (Skarrow_SocialPictureDownload_MoveNext(self->current, nullptr))
            return true;
        self->current = nullptr;
        ++self->done;
        if (!SkarrowTools::Alive(manager))
            return false;
    }
    // A newer batch ends this one; a pause holds it after each download (the first goes ahead).
    if (manager->pictureBatch != self->batch)
        return false;
    // Returning true keeps the coroutine alive without progress, so the batch goes on from the
    // same place once the pause is lifted.
    if (self->done > 0 && manager->picturesPaused)
        return true;
    const int32_t count = self->users == nullptr ? 0 : qorv::codegen::ArrayLength(self->users);
    while (self->next < count)
    {
        // The index moves on before the checks, so a skipped user is not looked at again.
        Skarrow_SocialUser_t* user = qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(self->users, self->next++);
        // The picture is tested again although DownloadFriendPictures has filtered on it, because
        // it may have been set while earlier downloads were running.
        if (user == nullptr || user->picture != nullptr)
            continue;
        auto* download = qorv::codegen::New<SpDownload>(QORV_CLASS("Skarrow.SocialPictureDownload"));
        Skarrow_SocialPictureDownload_ctor(
            download, user, 0,
            PictureHandler(QORV_CLASS("Skarrow.SocialPictureHandler"), reinterpret_cast<QorvObject*>(manager),
                           QORV_METHOD("Skarrow.SocialManager::OnPictureDownloaded")),
            nullptr);
        self->current = download;
        // Sends the request at once instead of a step later. The result can be ignored: the user
        // is not null, so this first step returns true.
        Skarrow_SocialPictureDownload_MoveNext(download, nullptr);
        return true;
    }
    return false;
}

extern "C" int32_t Skarrow_SocialManager_get_PictureBatch(Skarrow_SocialManager_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->pictureBatch;
}

// Starts a new batch over the friends that have no picture yet and returns it, so the caller can
// follow its Done count. With no friends loaded the batch is empty and ends at its first step.
extern "C" SpBatch* Skarrow_SocialManager_DownloadFriendPictures(Skarrow_SocialManager_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_DownloadFriendPictures);
    qorv::codegen::NullCheck(self);
    // Raising the number is what retires an earlier batch: it compares its own number with this
    // one and stops after its current download.
    ++self->pictureBatch;
    std::vector<Skarrow_SocialUser_t*> users;
    if (self->facebookFriends != nullptr)
        SpUserOps::ForEach(self->facebookFriends,
                           [&](QorvString*, Skarrow_SocialUser_t* user)
                           {
                               if (user != nullptr && user->picture == nullptr)
                                   users.push_back(user);
                           });
    // The batch works on a copy of the list, so changes to the friends dictionary during the
    // downloads do not disturb it.
    QorvArray* array = qorv::codegen::NewArray(QORV_CLASS("Skarrow.SocialUser"), int32_t(users.size()));
    for (size_t i = 0; i < users.size(); ++i)
        qorv::codegen::ArrayElement<Skarrow_SocialUser_t*>(array, int32_t(i)) = users[i];
    auto* batch = qorv::codegen::New<SpBatch>(QORV_CLASS("Skarrow.SocialPictureBatch"));
    Skarrow_SocialPictureBatch_ctor(batch, self, self->pictureBatch, array, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(batch), nullptr);
    return batch;
}

// Fetches the large picture for one friend and hands it to the caller's handler. It runs outside
// the batches, so neither picturesPaused nor a new batch number affects it, and it downloads even
// when the user already has a picture.
extern "C" void Skarrow_SocialManager_LoadFriendPicture(Skarrow_SocialManager_t* self, Skarrow_Friend_t* friend_,
                                                        Skarrow_SocialPictureHandler_t* callback, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SocialManager_LoadFriendPicture);
    qorv::codegen::NullCheck(self);
    // In these cases nothing is started and the callback is not invoked, so a caller must not wait
    // for an answer.
    if (callback == nullptr || friend_ == nullptr || friend_->socialNetworkUser == nullptr)
        return;
    auto* download = qorv::codegen::New<SpDownload>(QORV_CLASS("Skarrow.SocialPictureDownload"));
    Skarrow_SocialPictureDownload_ctor(download, friend_->socialNetworkUser, 1, callback, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(download), nullptr);
}

extern "C" void Skarrow_GameCenterPhotoRefresh_ctor(Skarrow_GameCenterPhotoRefresh_t* self,
                                                    Skarrow_GameCenterPlayerInfo_t* record, int32_t size,
                                                    Skarrow_GameCenterPhotoDone_t* callback, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->record = record;
    self->size = size;
    self->callback = callback;
}

extern "C" QorvObject* Skarrow_GameCenterPhotoRefresh_get_Current(Skarrow_GameCenterPhotoRefresh_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Skarrow_GameCenterPhotoRefresh_Reset(Skarrow_GameCenterPhotoRefresh_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Asks for a new photo unless the record's is recent enough, then waits until takenAt on the
// record changes. That field is the signal between OnPhoto and this method.
extern "C" bool Skarrow_GameCenterPhotoRefresh_MoveNext(Skarrow_GameCenterPhotoRefresh_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterPhotoRefresh_MoveNext);
    Skarrow_GameCenterPlayerInfo_t* record = qorv::codegen::NullCheck(self)->record;
    if (record == nullptr || self->state == kEnded)
        return false;
    // Still waiting while takenAt is what it was when the photo was asked for. Any other writer of
    // takenAt, such as a second refresh of the same record, ends this wait as well.
    if (self->state == kDownloading)
        return record->takenAt.ticks == self->askedAt.ticks && record->takenAt.kind == self->askedAt.kind;
    constexpr int64_t kTicksPerSecond = 10000000;
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    // A photo is kept for 3600 seconds, which is 36,000,000,000 ticks. At 3599 seconds the refresh
    // ends without calling the callback; at 3601 it asks again. A record without a picture is
    // asked for whatever its time says.
    if (record->picture != nullptr && now.ticks - record->takenAt.ticks <= int64_t(3600) * kTicksPerSecond)
    {
        self->state = kEnded;
        return false;
    }
    // The old time and the state are set before the plugin is called. An answer delivered during
    // that call would otherwise be ignored by OnPhoto, which accepts only the downloading state.
    self->askedAt = record->takenAt;
    self->state = kDownloading;
    auto* answer =
        qorv::codegen::New<Skarrow_GameCenterPhotoCallback_t>(QORV_CLASS("Skarrow.GameCenterPhotoCallback"));
    Skarrow_GameCenterPhotoCallback_ctor(
        answer, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.GameCenterPhotoRefresh::OnPhoto")), nullptr);
    // Size 1 asks for 250 x 250 pixels, any other size for 50 x 50.
    const int32_t pixels = self->size == 1 ? 250 : 50;
    Skarrow_GameCenterPlugin_LoadPlayerPhoto(record->playerId, 0, pixels, pixels, answer, nullptr);
    return true;
}

// Stamps the record for failed answers too, which ends the wait in MoveNext. A record that already
// has a picture is then left alone for the next hour even though this answer brought none.
extern "C" void Skarrow_GameCenterPhotoRefresh_OnPhoto(Skarrow_GameCenterPhotoRefresh_t* self, QorvString*,
                                                       VexelEngine_Texture2D_t* photo, QorvString* error,
                                                       const QorvMethod*)
{
    Skarrow_GameCenterPlayerInfo_t* record = qorv::codegen::NullCheck(self)->record;
    if (record == nullptr || self->state != kDownloading)
        return;
    System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    // Two answers within one clock tick still end the wait.
    if (now.ticks == self->askedAt.ticks)
        ++now.ticks;
    record->takenAt = now;
    // The callback hears only of success; after an error or a missing photo the refresh just ends.
    if (error == nullptr && photo != nullptr)
        SkarrowCallbacks::SafeInvoke<void>(self->callback, record, photo);
}

// Only builds the refresh. No photo is asked for until the caller starts it as a coroutine or
// steps it.
extern "C" Skarrow_GameCenterPhotoRefresh_t* Skarrow_GameCenterFriendsService_LoadPhoto(
    Skarrow_GameCenterPlayerInfo_t* record, int32_t size, Skarrow_GameCenterPhotoDone_t* callback,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameCenterFriendsService_LoadPhoto);
    auto* load = qorv::codegen::New<Skarrow_GameCenterPhotoRefresh_t>(QORV_CLASS("Skarrow.GameCenterPhotoRefresh"));
    Skarrow_GameCenterPhotoRefresh_ctor(load, record, size, callback, nullptr);
    return load;
}
