// Skarrow.ImageDownloader, ImageDownloadRun and ImagePairRun (ImageDownloader.decl).
//
// A callback and the pair event are script code that may destroy anything, the host included: each
// run marks itself over and disposes its download before it calls them, and reads nothing after.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Http/ImageDownloadLimits.h"
#include "Skarrow/ImageDownloadRun.h"
#include "Skarrow/ImageDownloader.h"
#include "Skarrow/ImagePairRun.h"
#include "Skarrow/ImagesLoadedHandler.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "VexelEngine/WWW.h"
#include "mscorlib/Action.h"
#include "Skarrow/ImageDownloader.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;
using TextureCallback = System_Action_1_VexelEngine_Texture2D_t;

namespace
{
// Downloads images as coroutines that the engine advances through MoveNext. ImageDownloadRun takes
// one address through a WWW object, checks the bytes with imagelimits before the engine decodes
// them, and reports a texture or null to its callback. ImagePairRun runs two such downloads one
// after the other, collects their textures through delegates bound to itself, and then has the
// ImageDownloader raise ImagesLoaded. In both runs step holds the state: it counts up from 0, and
// -1 means over. Failures are logged as warnings and still reach the callback, so a pair goes on
// to its event after a failed download.
constexpr float kImageTimeoutSeconds = 30.0f;
// The engine's picture for bytes it cannot decode.
constexpr int32_t kUnreadableImageSide = 8;

std::string ImageUtf8(QorvString* text)
{
    // A null address becomes empty text, so the warning for a missing address can be built like
    // the others.
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

void ImageWarning(const std::string& what, QorvString* url, const QorvMethod* logWarning)
{
    // The text is composed as UTF-8 and turned back into a managed string, which goes out as a
    // plain object because LogWarning takes System.Object.
    QorvString* text = qorv::codegen::NewString(("ImageDownloader: " + what + ": " + ImageUtf8(url)).c_str());
    CallMethod<void>(logWarning, reinterpret_cast<QorvObject*>(text));
}
} // namespace

// --- ImageDownloader ---------------------------------------------------------------------------------

extern "C" void Skarrow_ImageDownloader_ctor(Skarrow_ImageDownloader_t* self, const QorvMethod*)
{
    NullCheck(self);
}

extern "C" Skarrow_ImageDownloader_t* Skarrow_ImageDownloader_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ImageDownloader_get_Instance);
    auto* statics = Skarrow_ImageDownloader_Statics(QORV_CLASS("Skarrow.ImageDownloader"));
    // The test is Alive and not a null comparison, so a stored host that no longer counts as alive
    // is replaced by a new one.
    if (!SkarrowTools::Alive(statics->instance))
    {
        Skarrow_ImageDownloader_t* made = Skarrow_ImageDownloader_CreateHost(nullptr);
        // The statics are looked up again after CreateHost, which has called into the engine in
        // between, and the new host is stored before it is returned.
        Skarrow_ImageDownloader_Statics(QORV_CLASS("Skarrow.ImageDownloader"))->instance = made;
    }
    return Skarrow_ImageDownloader_Statics(QORV_CLASS("Skarrow.ImageDownloader"))->instance;
}

extern "C" Skarrow_ImageDownloader_t* Skarrow_ImageDownloader_CreateHost(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ImageDownloader_CreateHost);
    // New only allocates here; the constructor is a separate call and has to come before any other
    // use of the object.
    auto* host = qorv::codegen::New<VexelEngine_GameObject_t>(QORV_CLASS("VexelEngine.GameObject"));
    CallMethod<void>(QORV_METHOD("VexelEngine.GameObject::.ctor(System.String)"), host,
                     QORV_STRING("ImageDownloader"));
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::DontDestroyOnLoad"), host);
    QorvClass* downloaderClass = QORV_CLASS("Skarrow.ImageDownloader");
    // AddComponent takes a managed System.Type, so the class is first turned into its reflection
    // object.
    auto* type = reinterpret_cast<QorvObject*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(downloaderClass)));
    QorvObject* added =
        CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.GameObject::AddComponent(System.Type)"), host, type);
    // The component comes back as a plain object; IsInst checks it against the downloader class
    // before it is used as one.
    return qorv::codegen::IsInst<Skarrow_ImageDownloader_t>(added, downloaderClass);
}

extern "C" void Skarrow_ImageDownloader_add_ImagesLoaded(Skarrow_ImageDownloader_t* self,
                                                         Skarrow_ImagesLoadedHandler_t* value,
                                                         const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->imagesLoaded, value);
}

extern "C" void Skarrow_ImageDownloader_remove_ImagesLoaded(Skarrow_ImageDownloader_t* self,
                                                            Skarrow_ImagesLoadedHandler_t* value,
                                                            const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->imagesLoaded, value);
}

extern "C" void Skarrow_ImageDownloader_LoadImages(Skarrow_ImageDownloader_t* self, QorvString* firstUrl,
                                                   QorvString* secondUrl, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ImageDownloader_LoadImages);
    // Each call builds its own run, so overlapping calls do not share addresses or textures.
    auto* run = qorv::codegen::New<Skarrow_ImagePairRun_t>(QORV_CLASS("Skarrow.ImagePairRun"));
    Skarrow_ImagePairRun_ctor(run, NullCheck(self), firstUrl, secondUrl, nullptr);
    // The returned coroutine is dropped. A caller learns the outcome only through the ImagesLoaded
    // event, and that event does not say which call it belongs to.
    CallMethod<QorvObject*>(
        QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)"), self,
        reinterpret_cast<QorvObject*>(run));
}

extern "C" QorvObject* Skarrow_ImageDownloader_DownloadImage(QorvString* url, TextureCallback* callback,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ImageDownloader_DownloadImage);
    // Nothing is downloaded yet. The run is only built here, and its first MoveNext creates the
    // WWW object, so the caller has to pass the result to StartCoroutine or advance it itself.
    auto* run = qorv::codegen::New<Skarrow_ImageDownloadRun_t>(QORV_CLASS("Skarrow.ImageDownloadRun"));
    Skarrow_ImageDownloadRun_ctor(run, url, callback, nullptr);
    return reinterpret_cast<QorvObject*>(run);
}

extern "C" void Skarrow_ImageDownloader_RaiseImagesLoaded(Skarrow_ImageDownloader_t* self,
                                                          VexelEngine_Texture2D_t* first,
                                                          VexelEngine_Texture2D_t* second, const QorvMethod*)
{
    // The handlers are read once into a local, which is both tested and invoked; without
    // subscribers nothing is called.
    if (Skarrow_ImagesLoadedHandler_t* handlers = SkarrowEvents::Read(NullCheck(self)->imagesLoaded))
        Skarrow_ImagesLoadedHandler_Invoke(handlers, first, second, nullptr);
}

// --- ImageDownloadRun --------------------------------------------------------------------------------

extern "C" void Skarrow_ImageDownloadRun_ctor(Skarrow_ImageDownloadRun_t* self, QorvString* url,
                                              TextureCallback* callback, const QorvMethod*)
{
    // Only the inputs are stored. The run relies on a new object starting with step 0 and no
    // download, as MoveNext expects.
    NullCheck(self)->url = url;
    self->callback = callback;
}

extern "C" QorvObject* Skarrow_ImageDownloadRun_get_Current(Skarrow_ImageDownloadRun_t* self,
                                                            const QorvMethod*)
{
    NullCheck(self);
    // The run never yields a value to wait on; a true result from MoveNext just asks to be called
    // again.
    return nullptr;
}

namespace
{
// Disposes the download, marks the run over, then hands the texture (or null) to the callback.
void FinishImageDownload(Skarrow_ImageDownloadRun_t* self, VexelEngine_Texture2D_t* texture,
                         const QorvMethod* dispose)
{
    // The state is closed before any outside call, so a MoveNext made from within the dispose or
    // the callback returns false at once.
    self->step = -1;
    if (VexelEngine_WWW_t* www = self->www)
    {
        // Cleared before the call, so a Dispose of the run that arrives meanwhile does not dispose
        // the same download twice.
        self->www = nullptr;
        CallMethod<void>(dispose, www);
    }
    TextureCallback* callback = self->callback;
    // The callback is taken out of the run before it is invoked, so it can be called once at most.
    self->callback = nullptr;
    SkarrowCallbacks::SafeInvoke<void>(callback, texture);
}
} // namespace

// One step per frame: the download starts, then each frame tests whether it is done and whether
// its time is up; a finished download is checked, decoded and handed over in the same step.
extern "C" bool Skarrow_ImageDownloadRun_MoveNext(Skarrow_ImageDownloadRun_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ImageDownloadRun_MoveNext);
    const QorvMethod* dispose = QORV_METHOD("VexelEngine.WWW::Dispose");
    const QorvMethod* logWarning = QORV_METHOD("VexelEngine.Debug::LogWarning(System.Object)");
    if (NullCheck(self)->step == -1)
        return false;
    if (self->step == 0)
    {
        // Real time since startup is the base for the timeout; it is taken once, in the step that
        // starts the download.
        self->start = CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup"));
        // No WWW exists yet on this path, so FinishImageDownload has nothing to dispose and only
        // reports null.
        if (self->url == nullptr || self->url->length == 0)
        {
            ImageWarning("no address", self->url, logWarning);
            FinishImageDownload(self, nullptr, dispose);
            return false;
        }
        auto* www = qorv::codegen::New<VexelEngine_WWW_t>(QORV_CLASS("VexelEngine.WWW"));
        CallMethod<void>(QORV_METHOD("VexelEngine.WWW::.ctor(System.String)"), www, self->url);
        // Stored once its constructor has returned, so the field does not hold a half-built
        // download. The same step then goes on to the first test for completion.
        self->www = www;
        self->step = 1;
    }
    // Completion is tested before the clock, so a download found finished is still used even if
    // its time ran out since the last step.
    if (!CallMethod<bool>(QORV_METHOD("VexelEngine.WWW::get_isDone"), self->www))
    {
        const float now = CallMethod<float>(QORV_METHOD("VexelEngine.Time::get_realtimeSinceStartup"));
        // With a start at 12.0 seconds, a step at 41.9 goes on waiting and one at 42.0 gives up.
        if (now - self->start < kImageTimeoutSeconds)
            return true;
        ImageWarning("the download took too long", self->url, logWarning);
        FinishImageDownload(self, nullptr, dispose);
        return false;
    }
    // Any error text that is not null counts as a failure, an empty one included. This has to come
    // before the bytes are read as an image.
    if (CallMethod<QorvString*>(QORV_METHOD("VexelEngine.WWW::get_error"), self->www) != nullptr)
    {
        ImageWarning("the download failed", self->url, logWarning);
        FinishImageDownload(self, nullptr, dispose);
        return false;
    }
    QorvArray* bytes = CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.WWW::get_bytes"), self->www);
    // A null or empty array gives a count of 0 and a null pointer, and no element is addressed.
    // ReadImageHeader answers that with an unknown kind, so an empty response is refused by the
    // limit test.
    const size_t count = bytes == nullptr ? 0 : size_t(qorv::codegen::ArrayLength(bytes));
    const uint8_t* data = count == 0 ? nullptr : &qorv::vm::Array::Element<uint8_t>(bytes, 0);
    // Kept for the comparison after decoding; WithinLimits parses the header again for itself.
    const imagelimits::ImageHeader header = imagelimits::ReadImageHeader(data, count);
    // Stands before the texture is created, so bytes that are too many, of another format or with
    // too large a declared side never reach the engine's decoder.
    if (!imagelimits::WithinLimits(data, count, imagelimits::kMaxDownloadBytes, imagelimits::kMaxDownloadSide))
    {
        ImageWarning("the response is no image within the limits", self->url, logWarning);
        FinishImageDownload(self, nullptr, dispose);
        return false;
    }
    auto* texture = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
    CallMethod<void>(QORV_METHOD("VexelEngine.Texture2D::.ctor(System.Int32,System.Int32,VexelEngine."
                                 "TextureFormat,System.Boolean)"),
                     texture, 4, 4, 5, false);
    CallMethod<void>(QORV_METHOD("VexelEngine.WWW::LoadImageIntoTexture"), self->www, texture);
    // Read after LoadImageIntoTexture, so these are the sides the engine ended up with and not
    // those the header declared.
    const int32_t width = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_width_Slot);
    const int32_t height = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_height_Slot);
    // An 8 by 8 result is a failure only if the header declared something else. A 512 by 256 image
    // that comes out as 8 by 8 is refused, while a real 8 by 8 image is kept.
    const bool unreadable =
        width == kUnreadableImageSide && height == kUnreadableImageSide &&
        !(header.width == uint32_t(kUnreadableImageSide) && header.height == uint32_t(kUnreadableImageSide));
    if (unreadable || !SkarrowTools::Alive(texture))
    {
        ImageWarning("the image could not be read", self->url, logWarning);
        // The callback gets null on this path, so nobody else would hold the rejected texture; it
        // is destroyed here if it is still alive.
        if (SkarrowTools::Alive(texture))
            CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"), texture);
        FinishImageDownload(self, nullptr, dispose);
        return false;
    }
    // The texture passes to the callback, and the run keeps no reference to it. Destroying it
    // later is up to whoever received it.
    FinishImageDownload(self, texture, dispose);
    return false;
}

extern "C" void Skarrow_ImageDownloadRun_Reset(Skarrow_ImageDownloadRun_t*, const QorvMethod*)
{
    // A run cannot be rewound; another attempt needs a new one from DownloadImage.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_ImageDownloadRun_Dispose(Skarrow_ImageDownloadRun_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ImageDownloadRun_Dispose);
    NullCheck(self)->step = -1;
    // The callback is dropped without being called, so a run disposed before it finished reports
    // nothing, not even null.
    self->callback = nullptr;
    // A second Dispose, or one after the run has finished, finds no download here and does nothing
    // more.
    if (VexelEngine_WWW_t* www = self->www)
    {
        self->www = nullptr;
        CallMethod<void>(QORV_METHOD("VexelEngine.WWW::Dispose"), www);
    }
}

// --- ImagePairRun ------------------------------------------------------------------------------------

extern "C" void Skarrow_ImagePairRun_ctor(Skarrow_ImagePairRun_t* self, Skarrow_ImageDownloader_t* owner,
                                          QorvString* firstUrl, QorvString* secondUrl, const QorvMethod*)
{
    // The step and both texture slots are left as the new object has them: step 0 starts with the
    // first address, and a slot stays null until its download delivers.
    NullCheck(self)->owner = owner;
    self->firstUrl = firstUrl;
    self->secondUrl = secondUrl;
}

extern "C" QorvObject* Skarrow_ImagePairRun_get_Current(Skarrow_ImagePairRun_t* self, const QorvMethod*)
{
    // Holds the coroutine that MoveNext started last, which the engine is to wait for before it
    // advances this run again.
    return NullCheck(self)->current;
}

extern "C" void Skarrow_ImagePairRun_StoreFirst(Skarrow_ImagePairRun_t* self,
                                                VexelEngine_Texture2D_t* texture, const QorvMethod*)
{
    // Reached through the delegate that PairSlot builds. A failed download stores null, which the
    // event later passes on.
    NullCheck(self)->first = texture;
}

extern "C" void Skarrow_ImagePairRun_StoreSecond(Skarrow_ImagePairRun_t* self,
                                                 VexelEngine_Texture2D_t* texture, const QorvMethod*)
{
    NullCheck(self)->second = texture;
}

namespace
{
TextureCallback* PairSlot(Skarrow_ImagePairRun_t* run, const QorvMethod* store, QorvClass* callbackClass)
{
    auto* handler = qorv::codegen::New<TextureCallback>(callbackClass);
    // The run is bound as the delegate's target, so invoking it with a texture calls the store
    // method with this run as self.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(run), store);
    return handler;
}
} // namespace

// Each download is yielded as a nested coroutine; the event follows the second.
extern "C" bool Skarrow_ImagePairRun_MoveNext(Skarrow_ImagePairRun_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ImagePairRun_MoveNext);
    QorvClass* callbackClass = QORV_CLASS("System.Action<VexelEngine.Texture2D>");
    const QorvMethod* startNested =
        QORV_METHOD("VexelEngine.CilBehaviour::StartCoroutine(System.Collections.IEnumerator)");
    switch (NullCheck(self)->step)
    {
    case 0:
    case 1:
    {
        // Both downloads share this branch: step 0 pairs the first address with StoreFirst, step 1
        // the second with StoreSecond. A new slot has to keep address and store method matched.
        const bool first = self->step == 0;
        QorvObject* download = Skarrow_ImageDownloader_DownloadImage(
            first ? self->firstUrl : self->secondUrl,
            PairSlot(self,
                     first ? QORV_METHOD("Skarrow.ImagePairRun::StoreFirst")
                           : QORV_METHOD("Skarrow.ImagePairRun::StoreSecond"),
                     callbackClass),
            nullptr);
        // Advanced before the engine is called, so the state is already right if the nested
        // download finishes inside StartCoroutine.
        ++self->step;
        // The owner runs the nested coroutine, so without it the pair ends here, with no event.
        // The download built above was never started and holds no WWW object.
        if (!SkarrowTools::Alive(self->owner))
        {
            self->step = -1;
            return false;
        }
        // Yielding the nested coroutine puts the downloads in sequence: the second starts only
        // when this run is advanced again. Each has its own 30 seconds, so a pair can take about a
        // minute.
        self->current = CallMethod<QorvObject*>(startNested, self->owner, download);
        return true;
    }
    case 2:
    {
        // Closed before the event, so a handler that advances or disposes this run finds it over.
        self->step = -1;
        self->current = nullptr;
        // The owner may have gone during the second download, so it is tested again. Either
        // texture can be null here, and handlers have to expect that.
        if (SkarrowTools::Alive(self->owner))
            Skarrow_ImageDownloader_RaiseImagesLoaded(self->owner, self->first, self->second, nullptr);
        return false;
    }
    default:
        // Reached with step -1, after the event, a lost owner or Dispose; further calls keep
        // returning false.
        return false;
    }
}

extern "C" void Skarrow_ImagePairRun_Reset(Skarrow_ImagePairRun_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_ImagePairRun_Dispose(Skarrow_ImagePairRun_t* self, const QorvMethod*)
{
    // Sends later MoveNext calls to the default branch, so no further download starts and the
    // event is not raised. The textures already stored are neither cleared nor destroyed here.
    NullCheck(self)->step = -1;
    self->current = nullptr;
}
