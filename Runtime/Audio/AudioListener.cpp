/*
 * Follows the transform of a listener's game object and passes its position, velocity and axes to
 * the audio manager and the kit. AddToManager takes a starting position, joins the manager's list,
 * places the filters and runs a first DoUpdate; afterwards Update and FixedUpdate both ask
 * GetUpdateMode, which lets one of them through. DoUpdate and ApplyFilters go through
 * ActiveManager, so with audio disabled or no kit system the stored position, matrix and velocity
 * still advance while no listener attributes are sent.
 */
#include "Runtime/Audio/AudioListener.h"
#include <cmath>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StringFormat.h"

using namespace audiokit;

namespace
{
constexpr const char* kListenerReportPath = "Runtime/Audio/AudioListener";

void ReportListener(int32_t result, int line, const char* call, int32_t instanceID)
{
    ReportAudioKitResult(kListenerReportPath, result, line, call, instanceID);
}
// Usable only inside AudioListener's methods, since it calls GetInstanceID(); #call puts the
// source text of the kit call into the log line.
#define SK_REPORT_LISTENER(call) ReportListener((call), __LINE__, #call, GetInstanceID())

audiokit::Vector ListenerToKit(const Vector3f& v)
{
    return audiokit::Vector{v.x, v.y, v.z};
}

// Normalises v, but answers the zero vector for a length of 0.00001 or less, where the division
// would blow up. (0, 0, 5) gives (0, 0, 1).
Vector3f DirectionOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Answers null unless the manager exists, audio is enabled and the kit system has been created, so
// one null test covers all three.
AudioManager* ActiveManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetKitSystem() != nullptr ? manager
                                                                                                   : nullptr;
}
} // namespace

void AudioListener::CleanupBeforeDestroy()
{
    // The manager keeps plain pointers, so the listener must leave the list before it dies.
    // RemoveListener does nothing for a listener already taken out by RemoveFromManager.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(this);
    Super::CleanupBeforeDestroy();
}

void AudioListener::AddToManager()
{
    // Starting from the current position makes the DoUpdate below measure no movement; a position
    // left from an earlier enable would show up as a sudden high velocity.
    if (const Transform* transform = GetGameObject().QueryComponent<Transform>())
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(this);
}

// Worked out on the first call and then kept, so a later change of parent or rigidbody does not
// alter the mode. The search climbs from the object to the root: a rigidbody on the grandparent
// gives 1.
int32_t AudioListener::GetUpdateMode()
{
    if (m_UpdateMode != 0)
        return m_UpdateMode;
    // Stored before the search, so 2 also stands when there is no game object or no transform to
    // climb from.
    m_UpdateMode = 2;
    const RTTI* rigidbody = Object::ClassIDToRTTI(ClassID::Rigidbody);
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    for (; rigidbody != nullptr && transform != nullptr; transform = transform->GetParent())
        if (transform->GetGameObject().QueryComponentByType(*rigidbody) != nullptr)
        {
            m_UpdateMode = 1;
            break;
        }
    return m_UpdateMode;
}

void AudioListener::Update()
{
    if (GetUpdateMode() == 2)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (GetUpdateMode() == 1)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    m_ListenerMatrix = transform->GetWorldToLocalMatrix();
    const TimeManager* time = GetTimeManagerPtr();
    // Distance moved times the inverse time step: 0.5 units at an inverse step of 60 gives 30
    // units per second. Without a time manager the velocity is zero.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    const Vector3f up = DirectionOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = DirectionOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    AudioManager* manager = ActiveManager();
    // Only the first listener of the manager's list drives the kit's listener and the sources.
    if (manager != nullptr && manager->GetFirstAudioListener() == this)
    {
        // SetListener sends position and velocity without axes; the call after it sends listener 0
        // again, this time with forward and up.
        manager->SetListener(position, m_Velocity);
        const audiokit::Vector p = ListenerToKit(position), v = ListenerToKit(m_Velocity),
                               f = ListenerToKit(forward), u = ListenerToKit(up);
        SK_REPORT_LISTENER(manager->GetKitSystem()->set3DListenerAttributes(0, &p, &v, &f, &u));
    }
    // Moved on after the velocity was taken from the old value, and also for listeners that are
    // not first, so their velocity is right once they reach the front.
    m_LastPosition = position;
    if (AudioLowPassFilter* lowPass = gameObject->QueryComponent<AudioLowPassFilter>())
    {
        const AnimationCurve& curve = lowPass->GetLowpassLevelCurve();
        // Key 0 alone sets the cutoff here. Without a DSP or without keys the cutoff stays as it
        // is.
        if (lowPass->GetDSP() != nullptr && curve.GetKeyCount() > 0)
            lowPass->SetCutoffFrequency(LowPassCutoffFromCurveValue(curve.GetKey(0).value));
    }
}

// Runs on enabling and after each added component. Every filter DSP is taken out of its present
// chain before it is added to the group, so a repeated run reorders the units and does not add
// them twice. Components A then B leave B at the head.
void AudioListener::ApplyFilters()
{
    AudioManager* manager = ActiveManager();
    GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr)
        return;
    const int32_t instanceID = GetInstanceID();
    // A script filter made here runs no script; the walk still re-reads the component count.
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vexel::Component& component = gameObject->GetComponentAtIndex(i);
        DSP* dsp = nullptr;
        if (component.Is<AudioFilter>())
            dsp = static_cast<AudioFilter&>(component).GetOrCreateDSP();
        else if (AudioCustomFilter* filter = GetScriptAudioFilter(component, true))
        {
            // Skipped before m_ListenerID is written, so the filter does not name a listener while
            // a source holds it.
            if (filter->m_PlayingSourceID != 0)
            {
                LogMessage(kListenerFilterHeldBySourceMessage, 0, __FILE__, __LINE__, kLogModeWarning,
                           instanceID);
                continue;
            }
            filter->m_ListenerID = instanceID;
            dsp = filter->GetOrCreateDSP();
        }
        if (dsp == nullptr)
            continue;
        // A unit in no chain answers "not found": nothing to take off.
        const Result removed = dsp->remove();
        if (removed != kErrDSPNotFound)
            ReportListener(removed, __LINE__, "dsp->remove()", instanceID);
        ReportListener(manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr), __LINE__,
                       "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)", instanceID);
    }
}

// StopAudioSystem calls this for each listed listener while the kit is still open, because the
// DSPs have to go before the system is closed.
void AudioListener::ReleaseKitObjects()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Vexel::Component& component = gameObject->GetComponentAtIndex(i);
        if (component.Is<AudioFilter>())
            static_cast<AudioFilter&>(component).Cleanup();
        else if (AudioCustomFilter* filter = GetScriptAudioFilter(component, false))
            filter->Release();
    }
}

void AudioListener::OnDidAddComponent(MessageData&)
{
    // The message data is not needed: the order is rebuilt from the whole component list.
    ApplyFilters();
}

template <class TransferFunction> void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void AudioListener::InitializeClass()
{
    GetMessageHandler().RegisterMessageCallback(
        *GetTypeStatic(), kOnDidAddComponent,
        &MessageMemberCallback<AudioListener, &AudioListener::OnDidAddComponent>,
        kOnDidAddComponent.parameterType);
}

void RegisterClass_AudioListener()
{
    RegisterObjectClass<AudioListener>(ClassID::AudioListener,
                                       {&AudioListener::InitializeClass, nullptr, nullptr});
}
