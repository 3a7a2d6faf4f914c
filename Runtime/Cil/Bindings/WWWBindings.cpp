// The internal calls of VexelEngine.WWW over the engine's legacy download object
// (Runtime/WebRequest/WWW.h). The wrapper keeps the download's address in its first field and owns
// one reference on it until DestroyWWW.
//
// The texture calls decode the received bytes as PNG or JPEG through Texture2D::LoadImage.
//
// Thread rules: main thread; a disposing destroy cancels and releases on a job.
#include <cstring>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/Bindings/EngineObjectArguments.h"
#include "Runtime/Cil/Bindings/TextureBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/WebRequest/HeaderHelper.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
WWW* DownloadOf(QorvObject* wrapper)
{
    return wrapper == nullptr
               ? nullptr
               : *reinterpret_cast<WWW**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset);
}

void SetDownloadOf(QorvObject* wrapper, WWW* download)
{
    *reinterpret_cast<WWW**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset) = download;
}

WWW& LiveDownloadOf(QorvObject* wrapper)
{
    WWW* download = DownloadOf(wrapper);
    if (download == nullptr)
        Scripting::RaiseNullReferenceException("WWW class has already been disposed.");
    return *download;
}

// A cached download holds an asset bundle: its contents are refused with a logged error.
bool RefusedAsCached(const WWW& download)
{
    if (download.GetKind() != 2)
        return false;
    LogMessage("WWWCached data can only be accessed using the assetBundle property!", 0, __FILE__, __LINE__,
               kLogModeErrorAndScript);
    return true;
}

// Decodes what the download received into the texture; a download that is not complete gives the
// decoder no bytes.
bool DecodeInto(const WWW& download, Texture2D& texture, int32_t compressionHint, bool markNonReadable)
{
    if (!download.IsDownloadComplete())
        return texture.LoadImage(nullptr, 0, compressionHint, markNonReadable);
    bool loaded = false;
    download.ReadData([&](const uint8_t* data, uint32_t count)
                      { loaded = texture.LoadImage(data, count, compressionHint, markNonReadable); });
    return loaded;
}

QorvString* NewString(const EngineString& text)
{
    return Scripting::NewStringFromUTF8Length(text.c_str(), uint32_t(text.size()));
}
} // namespace

extern "C"
{
    void VexelEngine_WWW_InitWWW(QorvObject* self, QorvString* url, QorvArray* postData, QorvArray* headers)
    {
        const EngineString urlText = Scripting::StringToNative(url);
        // Names and values in pairs; a trailing name without value is ignored and a repeated name
        // keeps its last value.
        HeaderHelper map;
        const int32_t entries = headers != nullptr ? headers->maxLength : 0;
        for (int32_t i = 0; i + 1 < entries; i += 2)
        {
            const EngineString name = Scripting::StringToNative(
                reinterpret_cast<QorvString*>(Scripting::GetArrayElement(headers, i)));
            const EngineString value = Scripting::StringToNative(
                reinterpret_cast<QorvString*>(Scripting::GetArrayElement(headers, i + 1)));
            map.SetHeader(name.c_str(), name.size(), value.c_str(), value.size(), true);
        }
        const uint8_t* bytes = nullptr;
        int32_t length = -1;
        if (postData != nullptr)
        {
            bytes = static_cast<const uint8_t*>(Scripting::GetArrayElementAddress(postData, 0, 1));
            length = postData->maxLength;
        }
        SetDownloadOf(Scripting::RaiseIfNull(self),
                      WWW::Create(urlText.c_str(), bytes, length, map.GetHeaders()));
    }

    void VexelEngine_WWW_DestroyWWW(QorvObject* self, bool cancel)
    {
        WWW* download = DownloadOf(self);
        if (download == nullptr)
            return;
        SetDownloadOf(self, nullptr);
        DestroyWWW(download, cancel);
    }

    bool VexelEngine_WWW_get_isDone(QorvObject* self)
    {
        return LiveDownloadOf(self).IsDone();
    }

    QorvString* VexelEngine_WWW_get_error(QorvObject* self)
    {
        const EngineString error = LiveDownloadOf(self).GetError();
        return error.empty() ? nullptr : NewString(error);
    }

    QorvString* VexelEngine_WWW_get_responseHeadersString(QorvObject* self)
    {
        return NewString(LiveDownloadOf(self).GetResponseHeaders());
    }

    QorvArray* VexelEngine_WWW_get_bytes(QorvObject* self)
    {
        const WWW& download = LiveDownloadOf(self);
        if (RefusedAsCached(download))
            return nullptr;
        if (download.GetError().empty() && !download.IsDownloadComplete())
            return Scripting::NewArray(qorv_defaults.byteClass, 0);
        QorvArray* bytes = nullptr;
        download.ReadData(
            [&](const uint8_t* data, uint32_t count)
            {
                bytes = Scripting::NewArray(qorv_defaults.byteClass, int32_t(count));
                if (count != 0)
                    std::memcpy(Scripting::GetArrayElementAddress(bytes, 0, 1), data, count);
            });
        return bytes;
    }

    QorvObject* VexelEngine_WWW_GetTexture(QorvObject* self, bool markNonReadable)
    {
        const WWW& download = LiveDownloadOf(self);
        if (RefusedAsCached(download))
            return nullptr;
        auto* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        if (texture == nullptr)
            return nullptr;
        texture->Reset();
        texture->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
        DecodeInto(download, *texture, 0, markNonReadable);
        return Scripting::GetOrCreateManagedObject(texture);
    }

    void VexelEngine_WWW_LoadImageIntoTexture(QorvObject* self, QorvObject* tex)
    {
        const WWW& download = LiveDownloadOf(self);
        if (RefusedAsCached(download) || !download.IsDownloadComplete())
            return;
        Texture2D& texture = EngineBindings::ReceiverAs<Texture2D>(tex);
        DecodeInto(download, texture, TextureBindings::LoadImageCompressionHint(texture), false);
    }
} // extern "C"
