/*
 * Keeps one kit reverb in step with a zone record: Init creates and activates it, Update feeds it
 * place, distances and properties, and Release gives it back. Init calls Update itself before it
 * runs the kit's update, so that pass already sees the zone's values. All of them share m_Reverb,
 * where null means there is no kit reverb: Update and Release then leave the kit alone and Init
 * makes a new one.
 */
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr const char* kZoneReportPath = "Runtime/Audio/AudioReverbZone";
} // namespace

// The zone leaves the manager first, so the manager does not list a zone whose kit reverb is
// already released. With no manager left only the release remains.
AudioReverbZone::~AudioReverbZone()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(this);
    Release();
}

void AudioReverbZone::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr)
        return;
    audiokit::System* system = manager->GetKitSystem();
    // A zone that still has its reverb keeps it, so calling Init again only activates it and
    // applies the values once more.
    if (m_Reverb == nullptr)
    {
        const int32_t result = system->createReverb(&m_Reverb);
        if (result != audiokit::kOK)
        {
            LogMessage(audiokit::ErrorString(result), 0, __FILE__, __LINE__, kLogModeError);
            // Whatever the failed call left in the pointer is dropped, so Update and Release skip
            // the kit and a later Init tries again.
            m_Reverb = nullptr;
            return;
        }
    }
    ReportAudioKitResult(kZoneReportPath, m_Reverb->setActive(true), __LINE__, "m_Reverb->setActive(true)", 0);
    manager->RerouteReverbUnits();
    Update();
    ReportAudioKitResult(kZoneReportPath, system->update(), __LINE__, "GetAudioManager().GetFMODSystem()->update()",
                         0);
}

audiokit::ReverbProperties AudioReverbZone::GetKitProperties() const
{
    audiokit::ReverbProperties properties;
    // A valid index takes the kit's preset whole, and m_Properties plays no part. A negative
    // index, or kReverbZoneUserPreset and above, falls through to the zone's own values.
    if (m_ReverbPreset >= 0 && m_ReverbPreset < audiokit::kReverbPresetCount)
    {
        audiokit::GetReverbPreset(m_ReverbPreset, &properties);
        return properties;
    }
    // The off preset fills the whole structure first, so a kit field that has no counterpart in
    // m_Properties still holds a defined value.
    audiokit::GetReverbPreset(0, &properties);
    properties.room = m_Properties.room;
    properties.roomHF = m_Properties.roomHF;
    properties.roomLF = m_Properties.roomLF;
    properties.decayTime = m_Properties.decayTime;
    properties.decayHFRatio = m_Properties.decayHFRatio;
    properties.reflections = m_Properties.reflections;
    properties.reflectionsDelay = m_Properties.reflectionsDelay;
    properties.reverb = m_Properties.reverb;
    properties.reverbDelay = m_Properties.reverbDelay;
    properties.hfReference = m_Properties.hfReference;
    properties.lfReference = m_Properties.lfReference;
    properties.diffusion = m_Properties.diffusion;
    properties.density = m_Properties.density;
    return properties;
}

void AudioReverbZone::Update()
{
    if (m_Reverb == nullptr)
        return;
    // The game object is looked up by ID on each update because it may have been destroyed since
    // the last one. The type check guards the cast.
    Object* object = Object::IDToPointer(m_GameObjectID);
    GameObject* gameObject = object != nullptr && object->Is<GameObject>() ? static_cast<GameObject*>(object) : nullptr;
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform != nullptr)
    {
        const Vector3f position = transform->GetPosition();
        const audiokit::Vector at{position.x, position.y, position.z};
        ReportAudioKitResult(kZoneReportPath, m_Reverb->set3DAttributes(&at, m_MinDistance, m_MaxDistance),
                             __LINE__, "m_Reverb->set3DAttributes(&pos, m_MinDistance, m_MaxDistance)", 0);
    }
    const audiokit::ReverbProperties properties = GetKitProperties();
    ReportAudioKitResult(kZoneReportPath, m_Reverb->setProperties(&properties), __LINE__,
                         "m_Reverb->setProperties(&prop)", 0);
}

void AudioReverbZone::Release()
{
    if (m_Reverb != nullptr)
        ReportAudioKitResult(kZoneReportPath, m_Reverb->release(), __LINE__, "m_Reverb->release()", 0);
    m_Reverb = nullptr;
}
