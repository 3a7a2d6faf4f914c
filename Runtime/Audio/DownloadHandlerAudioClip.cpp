/*
 * Feeds the body of a web request into one shared AudioDownload and makes at most one clip from
 * it. The transport's calls size, append to and finish that download, and progress and readiness
 * are read back from the same object, so both sides see one state. GetAudioClip asks the audio
 * module for a clip once and afterwards answers from the stored instance ID.
 */
#include "Runtime/Audio/DownloadHandlerAudioClip.h"
#include <cstring>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDownload.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/AudioInterface.h"
#include "Runtime/Player/ModuleInterfaces.h"

DownloadHandlerAudioClip::DownloadHandlerAudioClip(const char* url, int32_t audioType, bool stream,
                                                   bool compressed)
    : m_Download(std::make_shared<AudioDownload>()),
      m_URL(url != nullptr ? url : ""),
      m_AudioType(audioType),
      m_Stream(stream),
      m_Compressed(compressed)
{
}

DownloadHandlerAudioClip::~DownloadHandlerAudioClip() = default;

uint32_t DownloadHandlerAudioClip::ReceiveData(const uint8_t* bytes, uint32_t length)
{
    if (length == 0)
        return 0;
    m_Download->Append(bytes, length);
    m_ReceivedBytes.fetch_add(length, std::memory_order_acq_rel);
    return length;
}

void DownloadHandlerAudioClip::OnContentLength(uint32_t length)
{
    m_Download->SetExpectedSize(length);
}

void DownloadHandlerAudioClip::OnComplete()
{
    m_Download->Finish();
    DownloadHandler::OnComplete();
}

void DownloadHandlerAudioClip::OnFailure()
{
    m_Download->Finish();
}

float DownloadHandlerAudioClip::GetProgress() const
{
    if (IsDone())
        return 1.0f;
    const size_t expected = m_Download->GetExpectedSize();
    if (expected == 0)
        return 0.0f;
    // With 300 of 1200 bytes this gives 0.25; a body longer than its announced size is held at 1.
    const float progress = float(m_Download->GetArrivedSize()) / float(expected);
    return progress < 1.0f ? progress : 1.0f;
}

AudioClip* DownloadHandlerAudioClip::GetAudioClip()
{
    if (m_Made)
    {
        // Looking the clip up by ID gives null for a destroyed clip, where a stored pointer would
        // dangle.
        Object* object = Object::IDToPointer(m_ClipID);
        return object != nullptr && object->Is<AudioClip>() ? static_cast<AudioClip*>(object) : nullptr;
    }
    const bool ready = m_Stream ? m_Download->GetArrivedSize() > 0 : m_Download->IsDone();
    IAudio* audio = GetIAudio();
    if (!ready || audio == nullptr)
        return nullptr;
    const char* slash = std::strrchr(m_URL.c_str(), '/');
    Object* clip = audio->CreateAudioClipForStream(m_Download, slash != nullptr ? slash + 1 : m_URL.c_str(),
                                                   m_URL.c_str(), m_Stream, m_Compressed, m_AudioType);
    // Set for a refused clip too, so later calls do not ask the module again.
    m_Made = true;
    m_ClipID = clip != nullptr ? clip->GetInstanceID() : 0;
    return static_cast<AudioClip*>(clip);
}
