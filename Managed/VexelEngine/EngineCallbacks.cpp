// Members the engine calls by name that only pass on to what scripts registered: the culling
// group's state changes and the audio configuration change (Rendering.decl, Audio.decl); and the
// plain host record of the master server (Network.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/AudioSettings.h"
#include "VexelEngine/CullingGroup.h"
#include "VexelEngine/CullingGroupEvent.h"
#include "VexelEngine/EngineCallbacks.usages.h"
#include "VexelEngine/HostData.h"

extern "C" void VexelEngine_CullingGroup_SendEvents(VexelEngine_CullingGroup_t* cullingGroup,
                                                    intptr_t eventsPtr, int32_t count, const QorvMethod*)
{
    qorv::codegen::NullCheck(cullingGroup);
    if (cullingGroup->m_OnStateChanged == nullptr || count < 1)
        return;
    const auto* events = reinterpret_cast<const VexelEngine_CullingGroupEvent_t*>(eventsPtr);
    for (int32_t i = 0; i < count; ++i)
        VexelEngine_CullingGroup_StateChanged_Invoke(qorv::codegen::NullCheck(cullingGroup->m_OnStateChanged),
                                                     events[i], nullptr);
}

extern "C" void VexelEngine_AudioSettings_InvokeOnAudioConfigurationChanged(bool deviceWasChanged,
                                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_AudioSettings_InvokeOnAudioConfigurationChanged);
    if (auto* handler = VexelEngine_AudioSettings_Statics(QORV_CLASS("VexelEngine.AudioSettings"))
                            ->OnAudioConfigurationChanged)
        VexelEngine_AudioSettings_AudioConfigurationChangeHandler_Invoke(handler, deviceWasChanged, nullptr);
}

// --- HostData: each property reads or stores its field; the two flags are stored as words -----

#define VEXEL_HOST_DATA_PROPERTY(Type, name, field)                                                          \
    extern "C" Type VexelEngine_HostData_get_##name(VexelEngine_HostData_t* self, const QorvMethod*)         \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->field;                                                        \
    }                                                                                                        \
    extern "C" void VexelEngine_HostData_set_##name(VexelEngine_HostData_t* self, Type value,                \
                                                    const QorvMethod*)                                       \
    {                                                                                                        \
        qorv::codegen::NullCheck(self)->field = value;                                                       \
    }

#define VEXEL_HOST_DATA_FLAG(name, field)                                                                    \
    extern "C" bool VexelEngine_HostData_get_##name(VexelEngine_HostData_t* self, const QorvMethod*)         \
    {                                                                                                        \
        return qorv::codegen::NullCheck(self)->field != 0;                                                   \
    }                                                                                                        \
    extern "C" void VexelEngine_HostData_set_##name(VexelEngine_HostData_t* self, bool value,                \
                                                    const QorvMethod*)                                       \
    {                                                                                                        \
        qorv::codegen::NullCheck(self)->field = value ? 1 : 0;                                               \
    }

VEXEL_HOST_DATA_FLAG(useNat, m_Nat)
VEXEL_HOST_DATA_PROPERTY(QorvString*, gameType, m_GameType)
VEXEL_HOST_DATA_PROPERTY(QorvString*, gameName, m_GameName)
VEXEL_HOST_DATA_PROPERTY(int32_t, connectedPlayers, m_ConnectedPlayers)
VEXEL_HOST_DATA_PROPERTY(int32_t, playerLimit, m_PlayerLimit)
VEXEL_HOST_DATA_PROPERTY(QorvArray*, ip, m_IP)
VEXEL_HOST_DATA_PROPERTY(int32_t, port, m_Port)
VEXEL_HOST_DATA_FLAG(passwordProtected, m_PasswordProtected)
VEXEL_HOST_DATA_PROPERTY(QorvString*, comment, m_Comment)
VEXEL_HOST_DATA_PROPERTY(QorvString*, guid, m_GUID)
