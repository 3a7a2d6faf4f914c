#include "Runtime/Network/NetworkManager.h"
#include <string>
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace
{
constexpr float kDefaultSendRate = 15.0f;

EngineString Text(const std::string& text)
{
    return EngineString(text.c_str());
}
} // namespace

NetworkManager::NetworkManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = kDefaultSendRate;
}

void NetworkManager::ResetNetworkState()
{
    m_PlayerID = kUnassignedPlayer;
}

EngineString NetworkManager::GetIPAddress(int32_t) const
{
    return EngineString();
}

int32_t NetworkManager::GetPort(int32_t) const
{
    return 0;
}

EngineString NetworkManager::GetExternalIP() const
{
    return Text(m_Peer.GetExternalAddress());
}

int32_t NetworkManager::GetExternalPort() const
{
    return m_Peer.GetExternalPort();
}

int32_t NetworkManager::GetLocalPort() const
{
    return m_Peer.IsActive() ? m_Peer.GetLocalPort() : 0;
}

EngineString NetworkManager::GetGUID(int32_t) const
{
    return EngineString("0");
}

EngineString NetworkManager::GetLocalGUID() const
{
    return Text(m_Peer.GetGuidText());
}

int32_t NetworkManager::GetViewIDOwner(const NetworkViewID& viewID) const
{
    return viewID.IsSceneID() ? kServerPlayer : kUnassignedPlayer;
}

bool NetworkManager::WasViewIdAllocatedByMe(const NetworkViewID& viewID) const
{
    return GetViewIDOwner(viewID) == m_PlayerID;
}

Object* NetworkManager::ViewIDToNetworkView(const NetworkViewID& viewID) const
{
    FormatBuffer text("View ID %s not found during lookup. Strange behaviour may occur",
                      NetworkViewIDToString(viewID).c_str());
    LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    return nullptr;
}

template <class TransferFunction> void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
}

SK_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

NetworkManager* GetNetworkManagerPtr()
{
    return static_cast<NetworkManager*>(GetManagerPtrFromContext(ManagerContext::kNetworkManager));
}

void RegisterClass_NetworkManager()
{
    RegisterObjectClass<NetworkManager>(NetworkManager::kPersistentTypeID);
}
