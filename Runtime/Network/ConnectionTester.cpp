// The connection test (ConnectionTester.h).
#include "Runtime/Network/ConnectionTester.h"
#include "Platform/NetworkKit/KitBitStream.h"
#include "Runtime/Network/NetworkManager.h"

namespace
{
time_t (*g_TesterClock)() = nullptr;

time_t TesterNow()
{
    return g_TesterClock != nullptr ? g_TesterClock() : std::time(nullptr);
}

constexpr uint32_t kShutdownMs = 200;
} // namespace

void ConnectionTester::SetClock(time_t (*now)())
{
    g_TesterClock = now;
}

ConnectionTester::ConnectionTester(NetworkManager& manager, const KitSystemAddress& service, int32_t kind)
    : m_Kind(kind), m_Service(service), m_StartTime(TesterNow()), m_Manager(manager)
{
    if (!m_Peer.Startup(1, 0) || !m_Peer.Connect(service.ToString(false), service.port, std::string()))
    {
        m_Status = -2;
        m_Kind = kNotRunning;
    }
}

ConnectionTester::~ConnectionTester()
{
    m_Peer.Shutdown(0);
}

void ConnectionTester::Finish(int32_t status)
{
    m_Status = status;
    m_Kind = kNotRunning;
    m_Peer.Shutdown(kShutdownMs);
}

void ConnectionTester::SendTestRequest()
{
    if (m_Kind == kNatTypeDetection)
    {
        m_Manager.NetworkInfo("Starting NAT connection test.");
        const uint8_t request = kMsgNatTypeDetectionRequest;
        m_Peer.Send(&request, 1, kKitHighPriority, kReliable, 0, m_Service, false);
        return;
    }
    const int32_t port = m_Manager.GetPeer().IsActive() ? m_Manager.GetPeer().GetLocalPort() : 0;
    KitBitStream request;
    request.Write(uint8_t(kMsgTesterRequest));
    request.Write(port);
    m_Peer.Send(request, kKitHighPriority, kReliable, 0, m_Service, false);
    m_Manager.NetworkInfo("Connection Tester requesting test on external IP and port %d", port);
}

int32_t ConnectionTester::Update()
{
    if (m_Kind > kNotRunning && TesterNow() - m_StartTime > kTimeoutSeconds)
    {
        m_Manager.NetworkInfo("Timeout during connection test");
        m_Kind = kNotRunning;
        return -2;
    }
    if (!m_Peer.IsActive() || m_Kind <= kNotRunning)
        return m_Status;
    // Status 2, 7, 8, 5, 6 for NAT types 0 to 4.
    static const int32_t kNatStatus[] = {2, 7, 8, 5, 6};
    while (std::unique_ptr<KitPacket> packet = m_Peer.Receive())
    {
        if (packet->length() == 0)
            continue;
        const std::string sender = packet->systemAddress.ToString();
        int32_t status = 0;
        bool final = true;
        switch (packet->data[0])
        {
        case kIdConnectionRequestAccepted:
            SendTestRequest();
            final = false;
            break;
        case kIdConnectionAttemptFailed:
            m_Manager.NetworkInfo("Failed to connect to connection tester at %s", sender.c_str());
            status = -2;
            break;
        case kIdAlreadyConnected:
            m_Manager.NetworkInfo("Already connected to connection tester, attempting to trigger new test.");
            SendTestRequest();
            final = false;
            break;
        case kIdNoFreeIncomingConnections:
            m_Manager.NetworkError("The connection tester is not accepting new connections, test finished.");
            status = -2;
            break;
        case kIdDisconnectionNotification:
            m_Manager.NetworkInfo("Disconnected from connection tester.");
            status = -2;
            break;
        case kIdConnectionLost:
            m_Manager.NetworkError("Lost connection to connection tester.");
            status = -2;
            break;
        case 22:
            m_Manager.NetworkInfo("The connection tester has banned this connection.");
            status = -2;
            break;
        case kMsgNatTypeDetectionResult:
        {
            const int type = packet->length() > 1 ? packet->data[1] : -1;
            if (type >= 0 && type <= 4)
            {
                status = kNatStatus[type];
            }
            else
            {
                status = -2;
                m_Manager.NetworkError("Connection Tester returned invalid NAT type.");
            }
            break;
        }
        case kMsgTesterPublicResult:
            status = 3;
            break;
        default:
            m_Manager.NetworkInfo("Received invalid message type %d from connection tester at %s",
                                  int(packet->data[0]), sender.c_str());
            final = false;
            break;
        }
        if (final)
        {
            Finish(status);
            break;
        }
    }
    return m_Status;
}
