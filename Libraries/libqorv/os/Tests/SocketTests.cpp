// Every socket here talks to 127.0.0.1 only, with receive time-outs so nothing waits forever.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/os/Dns.h"
#include "Libraries/libqorv/os/Error.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/os/Socket.h"
#include "Libraries/libqorv/os/SocketHandleTable.h"

using namespace qorv::os;

namespace
{
// The tests pass this value to Bind and Connect and compare it with the ipv4Address that endpoints
// report, so host order is checked in both directions.
constexpr uint32_t kLoopback = 0x7f000001; // 127.0.0.1, host order
constexpr int32_t kReceiveTimeoutMs = 5000;
constexpr int32_t kOptionReceiveTimeout = 4102;

// A listening TCP socket on an ephemeral loopback port.
struct LoopbackListener
{
    Socket socket;
    // Stays 0 until Open has read back the port the platform chose, so Open must succeed before a
    // client uses it.
    uint16_t port = 0;

    // ASSERT_ macros need a void function and end only that function, so tests wrap this call in
    // ASSERT_NO_FATAL_FAILURE to stop themselves as well.
    void Open()
    {
        ASSERT_EQ(0, socket.Create(kAddressFamilyInterNetwork, kSocketTypeStream, 6));
        // Port 0 lets the platform pick a free port, which keeps runs from colliding;
        // GetLocalEndpoint then finds out which one it was.
        ASSERT_EQ(0, socket.Bind(kLoopback, 0));
        // Once the socket listens, the platform completes connections into the backlog by itself.
        // That is why a test can connect and only then call Accept on the same thread.
        ASSERT_EQ(0, socket.Listen(4));
        SocketEndpoint local;
        ASSERT_EQ(0, socket.GetLocalEndpoint(&local));
        ASSERT_EQ(kAddressFamilyInterNetwork, local.family);
        ASSERT_EQ(kLoopback, local.ipv4Address);
        port = local.port;
    }
};

// The time-out is set before connecting, so it covers every later receive on the client.
void ConnectClient(Socket& client, uint16_t port)
{
    ASSERT_EQ(0, client.Create(kAddressFamilyInterNetwork, kSocketTypeStream, 6));
    ASSERT_EQ(0, client.SetSocketOption(kSocketOptionLevelSocket, kOptionReceiveTimeout, kReceiveTimeoutMs));
    ASSERT_EQ(0, client.Connect(kLoopback, port));
}
} // namespace

// A server thread sends back whatever it receives while the test thread sends one message at a
// time and waits for its full echo. The client's send shutdown then ends the server loop, and the
// join makes the thread's result ready to check.
TEST(Socket, EchoesOverLoopbackTcp)
{
    LoopbackListener listener;
    ASSERT_NO_FATAL_FAILURE(listener.Open());

    // Carries the server's socket error to the test thread, which does the checking after the
    // join; 0 means no failure was recorded.
    std::atomic<int32_t> serverFailure{0};
    std::thread server(
        [&]
        {
            // Local to the thread function, so each return path also ends the server's side of the
            // connection.
            Socket connection;
            if (listener.socket.Accept(&connection) != 0)
            {
                serverFailure = listener.socket.GetLastError();
                return;
            }
            connection.SetSocketOption(kSocketOptionLevelSocket, kOptionReceiveTimeout, kReceiveTimeoutMs);
            connection.SetSocketOption(kSocketOptionLevelTcp, 1, 1);
            char buffer[256];
            for (;;) // bounded by the client's messages and the receive time-out
            {
                int32_t received = 0, sent = 0;
                // A receive that times out also lands here, so a silent client cannot keep the
                // thread, and the join waiting for it, alive forever.
                if (connection.Receive(buffer, sizeof(buffer), 0, &received) != 0)
                {
                    serverFailure = connection.GetLastError();
                    return;
                }
                if (received == 0)
                    return; // the client shut its sending side
                // Sends back the count just received, not the buffer size: "hello" returns as 5
                // bytes, never 256.
                if (connection.Send(buffer, received, 0, &sent) != 0 || sent != received)
                {
                    serverFailure = connection.GetLastError();
                    return;
                }
            }
        });

    Socket client;
    ConnectClient(client, listener.port);
    const std::vector<std::string> messages = {"hello", "from the socket layer", std::string(200, 'z')};
    for (const std::string& message : messages)
    {
        int32_t sent = 0;
        ASSERT_EQ(0, client.Send(message.data(), static_cast<int32_t>(message.size()), 0, &sent));
        ASSERT_EQ(static_cast<int32_t>(message.size()), sent);
        std::string echoed;
        // TCP keeps no message boundaries, so the 200-byte message may come back in pieces, say
        // 120 and then 80 bytes. As the next message is not sent before this loop ends, an echo
        // cannot contain bytes of a later one.
        while (echoed.size() < message.size())
        {
            char buffer[256];
            int32_t received = 0;
            ASSERT_EQ(0, client.Receive(buffer, sizeof(buffer), 0, &received));
            // Success with 0 bytes means the server has closed; without this check the loop would
            // spin, as echoed would never grow.
            ASSERT_GT(received, 0);
            echoed.append(buffer, static_cast<size_t>(received));
        }
        EXPECT_EQ(message, echoed);
    }
    // Must come before the join: it gives the server its 0-byte receive, the normal way out of its
    // loop.
    EXPECT_EQ(0, client.Shutdown(kShutdownSend));
    server.join();
    EXPECT_EQ(0, serverFailure.load());
    EXPECT_EQ(0, client.Close());
}

TEST(Socket, PollReportsReadabilityAndTimesOut)
{
    LoopbackListener listener;
    ASSERT_NO_FATAL_FAILURE(listener.Open());
    Socket client;
    ConnectClient(client, listener.port);
    Socket connection;
    ASSERT_EQ(0, listener.socket.Accept(&connection));

    // The second entry has descriptor -1 and must be skipped: it neither adds to the ready count
    // nor gets events.
    SocketPollEntry entries[2] = {{connection.GetDescriptor(), kPollIn, 0}, {-1, kPollIn, 0}};
    // Both start at -1 so that the zeros expected below prove that Poll wrote them.
    int32_t ready = -1, error = -1;
    // Nothing has been sent yet, so this call runs into its time-out, which counts as success with
    // 0 ready entries and not as an error.
    ASSERT_EQ(0, Socket::Poll(entries, 2, 10000, &ready, &error));
    EXPECT_EQ(0, ready);
    EXPECT_EQ(0, error);

    int32_t sent = 0;
    ASSERT_EQ(0, client.Send("x", 1, 0, &sent));
    ASSERT_EQ(0, Socket::Poll(entries, 2, 2500000, &ready, &error));
    EXPECT_EQ(1, ready);
    // Tests the one bit, since other events may be reported along with it.
    EXPECT_TRUE(entries[0].returnedEvents & kPollIn);
    EXPECT_EQ(0, entries[1].returnedEvents);
}

TEST(Socket, ConnectionRefusedOnAClosedLoopbackPort)
{
    uint16_t port;
    {
        LoopbackListener listener;
        ASSERT_NO_FATAL_FAILURE(listener.Open());
        // Copied out because the listener, and its port member, are gone after this block.
        port = listener.port;
    } // closed: nothing listens there now
    Socket client;
    ASSERT_EQ(0, client.Create(kAddressFamilyInterNetwork, kSocketTypeStream, 6));
    EXPECT_EQ(1, client.Connect(kLoopback, port));
    // The same failure must be visible in two places: on the socket itself and through Error's
    // last socket error.
    EXPECT_EQ(WSAECONNREFUSED, client.GetLastError());
    EXPECT_EQ(WSAECONNREFUSED, Error::GetLastSocketError());
}

TEST(Socket, ReceiveAfterReceiveShutdownReportsInterruption)
{
    LoopbackListener listener;
    ASSERT_NO_FATAL_FAILURE(listener.Open());
    Socket client;
    ConnectClient(client, listener.port);
    Socket connection;
    ASSERT_EQ(0, listener.socket.Accept(&connection));

    ASSERT_EQ(0, client.Shutdown(kShutdownReceive));
    EXPECT_EQ(0, client.Record().stillReadable);
    char buffer[8];
    int32_t received = -1;
    // A plain recv would return 0 bytes here, just as when the peer ends the stream. This layer
    // must instead fail with WSAEINTR, so callers can tell their own shutdown from the peer's.
    EXPECT_EQ(1, client.Receive(buffer, sizeof(buffer), 0, &received));
    EXPECT_EQ(WSAEINTR, client.GetLastError());
    EXPECT_EQ(0, received);
}

TEST(Socket, RefusesUnknownFamiliesFlagsAndOptions)
{
    Socket bad;
    EXPECT_EQ(1, bad.Create(8, kSocketTypeStream, 0));
    EXPECT_EQ(WSAEAFNOSUPPORT, bad.GetLastError());
    // A refused Create must leave the record without a family.
    EXPECT_EQ(-1, bad.Record().family);

    Socket udp;
    ASSERT_EQ(0, udp.Create(kAddressFamilyInterNetwork, kSocketTypeDatagram, 17));
    EXPECT_EQ(1, udp.Record().created);
    EXPECT_EQ(1, udp.Record().stillReadable);
    char buffer[4];
    int32_t received = -1;
    EXPECT_EQ(1, udp.Receive(buffer, sizeof(buffer), 0x20, &received));
    EXPECT_EQ(WSAEOPNOTSUPP, udp.GetLastError());
    int32_t sent = -1;
    // This socket has no peer either, so the expected code shows that the flag is what gets
    // reported.
    EXPECT_EQ(1, udp.Send(buffer, sizeof(buffer), 0x40, &sent));
    EXPECT_EQ(WSAEOPNOTSUPP, udp.GetLastError());

    // Don't-fragment is accepted without a system call; use-loopback does not exist here.
    EXPECT_EQ(0, udp.SetSocketOption(kSocketOptionLevelIP, 14, 1));
    EXPECT_EQ(1, udp.SetSocketOption(kSocketOptionLevelSocket, 64, 1));
    EXPECT_EQ(WSAENOPROTOOPT, udp.GetLastError());
    EXPECT_EQ(1, udp.SetSocketOption(kSocketOptionLevelTcp, 2, 1));
    EXPECT_EQ(1, udp.SetSocketOption(kSocketOptionLevelIP, 5, 1));
    // Address reuse on a datagram socket also sets port reuse.
    EXPECT_EQ(0, udp.SetSocketOption(kSocketOptionLevelSocket, 4, 1));
    EXPECT_EQ(0, udp.SetSocketOption(kSocketOptionLevelSocket, 4098, 65536));
    EXPECT_EQ(0, udp.SetSocketOption(kSocketOptionLevelIP, 4, 32));
    // Do-not-linger from a 1-byte buffer only.
    const uint8_t off = 1;
    EXPECT_EQ(0, udp.SetSocketOption(kSocketOptionLevelSocket, -129, &off, 1));
    // The first byte equals the accepted one above, so only the length of 2 can cause the refusal.
    const uint8_t two[2] = {1, 0};
    EXPECT_EQ(1, udp.SetSocketOption(kSocketOptionLevelSocket, -129, two, 2));
    EXPECT_EQ(WSAEINVAL, udp.GetLastError());
    EXPECT_EQ(0, udp.SetSocketOption(kSocketOptionLevelSocket, 128, 1, 0));

    EXPECT_EQ(0, udp.Close());
    EXPECT_EQ(0, udp.Record().created);
    EXPECT_EQ(-1, udp.Record().descriptor);
    // The WSAEINVAL from the two-byte buffer must not linger after a successful Close.
    EXPECT_EQ(0, udp.GetLastError());
}

TEST(Socket, ReceiveFromReportsTheSenderOfALoopbackDatagram)
{
    Socket receiver, sender;
    ASSERT_EQ(0, receiver.Create(kAddressFamilyInterNetwork, kSocketTypeDatagram, 17));
    ASSERT_EQ(0,
              receiver.SetSocketOption(kSocketOptionLevelSocket, kOptionReceiveTimeout, kReceiveTimeoutMs));
    ASSERT_EQ(0, receiver.Bind(kLoopback, 0));
    SocketEndpoint receiverEndpoint;
    ASSERT_EQ(0, receiver.GetLocalEndpoint(&receiverEndpoint));
    ASSERT_EQ(0, sender.Create(kAddressFamilyInterNetwork, kSocketTypeDatagram, 17));
    // Binding the sender explicitly gives it a known port before it sends, to compare with the one
    // ReceiveFrom reports.
    ASSERT_EQ(0, sender.Bind(kLoopback, 0));
    SocketEndpoint senderEndpoint;
    ASSERT_EQ(0, sender.GetLocalEndpoint(&senderEndpoint));
    // On a datagram socket this only fixes the peer, so Send needs no address.
    ASSERT_EQ(0, sender.Connect(kLoopback, receiverEndpoint.port));
    int32_t sent = 0;
    ASSERT_EQ(0, sender.Send("ping", 4, 0, &sent));

    char buffer[16];
    int32_t received = 0;
    SocketEndpoint from;
    // The datagram already waits in the receiver's queue, so one thread is enough. Datagrams keep
    // their boundaries, hence a single call yields exactly 4 bytes despite the 16-byte buffer.
    ASSERT_EQ(0, receiver.ReceiveFrom(buffer, sizeof(buffer), 0, &received, &from));
    EXPECT_EQ(4, received);
    EXPECT_EQ(kAddressFamilyInterNetwork, from.family);
    EXPECT_EQ(kLoopback, from.ipv4Address);
    EXPECT_EQ(senderEndpoint.port, from.port);
}

TEST(SocketHandleTable, HandlesCountUpAndKeepAcquiredSocketsOpen)
{
    // The table takes ownership on Add, so the test never deletes the socket. References here go 1
    // after Add, 2 after Acquire, then 1 and 0 with the two releases.
    Socket* socket = new Socket();
    ASSERT_EQ(0, socket->Create(kAddressFamilyInterNetwork, kSocketTypeDatagram, 17));
    int32_t handle = SocketHandleTable::Add(socket);
    EXPECT_GE(handle, 1);
    Socket* other = new Socket();
    int32_t next = SocketHandleTable::Add(other);
    EXPECT_EQ(handle + 1, next);
    SocketHandleTable::Release(next);

    Socket* acquired = SocketHandleTable::Acquire(handle);
    ASSERT_EQ(socket, acquired);
    SocketHandleTable::Release(handle);       // the owner closes its handle...
    EXPECT_NE(-1, acquired->GetDescriptor()); // ...but the acquirer still uses the socket
    SocketHandleTable::Release(handle);       // the last reference closes and frees it
    // From here on socket and acquired point to a freed object, so only the handle number may be
    // used.
    EXPECT_EQ(nullptr, SocketHandleTable::Acquire(handle));
    EXPECT_EQ(nullptr, SocketHandleTable::Acquire(next));
    SocketHandleTable::Release(handle); // unknown handles are ignored
}

// The schedule where a handle is closed twice while another call still uses its socket: the
// second close changes nothing, so the user's reference keeps the socket open until released.
TEST(SocketHandleTable, RemovingTwiceNeverDropsAUsersReference)
{
    Socket* socket = new Socket();
    ASSERT_EQ(0, socket->Create(kAddressFamilyInterNetwork, kSocketTypeDatagram, 17));
    const int32_t handle = SocketHandleTable::Add(socket);
    Socket* inUse = SocketHandleTable::Acquire(handle); // a call on another thread
    ASSERT_EQ(socket, inUse);

    // Remove drops the table's own reference and hides the handle from Acquire; the reference
    // taken above remains.
    EXPECT_TRUE(SocketHandleTable::Remove(handle));
    EXPECT_EQ(nullptr, SocketHandleTable::Acquire(handle)) << "a closed handle is unknown to new calls";
    EXPECT_FALSE(SocketHandleTable::Remove(handle));
    EXPECT_NE(-1, inUse->GetDescriptor()) << "still open for the call that holds it";
    // Release must still find a handle that Acquire no longer does, or the last user could not
    // free the socket.
    SocketHandleTable::Release(handle); // the call ends: the last reference frees the socket
    EXPECT_FALSE(SocketHandleTable::Remove(handle));

    Socket* unused = new Socket();
    const int32_t alone = SocketHandleTable::Add(unused);
    EXPECT_TRUE(SocketHandleTable::Remove(alone));
    EXPECT_EQ(nullptr, SocketHandleTable::Acquire(alone));
}

TEST(Dns, ResolvesLocalhostAndRefusesTextThatIsNoAddress)
{
    std::string canonical;
    std::vector<std::string> aliases, addresses;
    ASSERT_EQ(0, Dns::GetHostByName("localhost", &canonical, &aliases, &addresses));
    // Searches the list instead of comparing it whole, since localhost may have further addresses.
    EXPECT_NE(addresses.end(), std::find(addresses.begin(), addresses.end(), "127.0.0.1"));
    EXPECT_TRUE(aliases.empty());

    // Not an address: refused before any lookup.
    EXPECT_EQ(1, Dns::GetHostByAddress("not an address", &canonical, &aliases, &addresses));
    // The vector still held the localhost results, so a refused call must clear its output.
    EXPECT_TRUE(addresses.empty());
}

// A Unix-socket path fits sun_path (108 bytes) only with its terminating 0: 107 bytes reach the
// platform (no such socket), 108 and more are refused with WSAEINVAL before it, never cut.
TEST(Socket, UnixPathsThatDoNotFitAreRefused)
{
    struct Case
    {
        size_t length;
        bool refused;
    };
    // With the terminating 0, 107 needs exactly 108 bytes and fits, while 108 needs 109 and does
    // not.
    const Case cases[] = {{107, false}, {108, true}, {300, true}};
    for (const Case& c : cases)
    {
        Socket socket;
        ASSERT_EQ(0, socket.Create(kAddressFamilyUnix, kSocketTypeStream, 0));
        // The 5 is the length of "/tmp/": for 107 the name gets 102 letters, so length counts the
        // whole path.
        const std::string path = "/tmp/" + std::string(c.length - 5, 'p');
        const int32_t result = socket.Connect(path);
        // Each case fails, as no such socket exists; only the error code tells a refused path from
        // one that reached the platform.
        EXPECT_NE(result, 0) << c.length;
        if (c.refused)
            EXPECT_EQ(socket.GetLastError(), WSAEINVAL) << c.length;
        else
            EXPECT_NE(socket.GetLastError(), WSAEINVAL) << c.length;
    }
}
