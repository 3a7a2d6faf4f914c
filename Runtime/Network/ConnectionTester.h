#pragma once
// ConnectionTester: one connection test against the outside connection tester service, with a kit
// peer of its own, polled by the network manager every frame. Kind 1 detects the NAT type (the
// kit's NAT type detection reports [108][type 0..4]); any other kind asks the service to reach the
// manager's public port ([253][int32 port], answered by [254]).
//
// Statuses: -2 failed or timed out; 2 NAT type 0, or the service reached the manager's peer;
// 3 public address reachable; 7, 8, 5, 6 NAT types 1, 2, 3, 4. A test without a final message
// within 60 seconds of the wall clock returns -2 once and stops.
//
// Thread rules: main thread.
#include <cstdint>
#include <ctime>
#include <memory>
#include "Platform/NetworkKit/KitPeer.h"

class NetworkManager;

enum ConnectionTesterMessageID : uint8_t
{
    // The kit's NAT type detection request to the service, and its result.
    kMsgNatTypeDetectionRequest = 107,
    kMsgNatTypeDetectionResult = 108,
    kMsgTesterRequest = 253,
    kMsgTesterPublicResult = 254,
};

class ConnectionTester
{
public:
    static constexpr int32_t kNotRunning = 0;
    static constexpr int32_t kNatTypeDetection = 1;
    static constexpr int32_t kPublicAddressTest = 2;
    static constexpr time_t kTimeoutSeconds = 60;

    // Starts the peer and connects it to the service; the status is -2 when that cannot start.
    ConnectionTester(NetworkManager& manager, const KitSystemAddress& service, int32_t kind);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    int32_t Update();
    int32_t GetStatus() const { return m_Status; }
    int32_t GetKind() const { return m_Kind; }
    KitPeer& GetPeer() { return m_Peer; }
    // Ends the test with a status and shuts the peer down.
    void Finish(int32_t status);

    // The wall clock tests replace; null restores time().
    static void SetClock(time_t (*now)());

private:
    void SendTestRequest();

    int32_t m_Status = -1;
    int32_t m_Kind = kNotRunning;
    KitPeer m_Peer;
    KitSystemAddress m_Service;
    time_t m_StartTime = 0;
    NetworkManager& m_Manager;
};
