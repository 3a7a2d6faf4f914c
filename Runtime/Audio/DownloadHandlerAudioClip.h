#pragma once
// The sound download handler of a web request: the body's bytes go into an AudioDownload as they
// arrive, and the audio clip made from that download (through IAudio::CreateAudioClipForStream)
// plays them: once the download is complete, or, when the handler streams, while it still arrives.
//
//   DownloadHandlerAudioClip* handler =
//       SK_NEW(DownloadHandlerAudioClip, kMemWebRequest)(url, kClipURLTypeUnknown, true); // count 1
//   request->SetDownloadHandler(handler);
//   ... AudioClip* clip = handler->GetAudioClip(); // null until enough has arrived
//
// The download's bytes are shared with the clip's kit sound, which reads them on the kit's side
// (AudioDownload.h holds the invariant that makes that safe). A failed transfer ends the download
// where it stopped, so a stream plays what came and ends.
//
// Thread rules: ReceiveData, OnContentLength, OnComplete and OnFailure on the transport's
// connection thread or the request's job; GetAudioClip on the main thread; the rest on any thread.
#include <cstdint>
#include <memory>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/WebRequest/DownloadHandler.h"

class AudioClip;
class AudioDownload;

class DownloadHandlerAudioClip : public DownloadHandler
{
public:
    // `audioType` 0 takes the type from the URL's extension.
    DownloadHandlerAudioClip(const char* url, int32_t audioType, bool stream, bool compressed = false);
    ~DownloadHandlerAudioClip() override;

    uint32_t ReceiveData(const uint8_t* bytes, uint32_t length) override;
    void OnContentLength(uint32_t length) override;
    void OnComplete() override;
    void OnFailure() override;
    // Received / content length (0 without one), 1 once complete.
    float GetProgress() const override;

    // The clip, made on the first call that finds its bytes ready: all of them, or, when the
    // handler streams, any. Null before, without the audio module, or when the clip was refused
    // (logged once). The clip is an engine object of its own: destroying it stops its playback,
    // and a destroyed clip is not made again.
    AudioClip* GetAudioClip();
    const std::shared_ptr<AudioDownload>& GetDownload() const { return m_Download; }

private:
    std::shared_ptr<AudioDownload> m_Download;
    EngineString m_URL;
    int32_t m_AudioType;
    bool m_Stream;
    bool m_Compressed;
    int32_t m_ClipID = 0;
    bool m_Made = false;
};
