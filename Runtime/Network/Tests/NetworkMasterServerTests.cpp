// The master server interface against an in-process test master server (a kit peer that keeps the
// rows of the lightweight-database tables): registration through the manager's peer, the row
// identifier, the 2-second guard, refusals, host list queries through the interface's own peer,
// and the address cell of host rows.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Platform/NetworkKit/KitLightweightDatabase.h"
#include "Platform/NetworkKit/KitPeer.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace NetMasterServerTests
{
// Every test drives three parties by hand on one thread: a host manager with its interface, a
// lister with its own interface, and a test master server that stores rows and answers over the
// kit. A call such as RegisterHost or QueryHostList only starts an exchange; Pump then carries the
// packets along, and the results show up in the shared event list, the server's counters and the
// host list. The clock moves only when a test adds to g_Wall. Its value carries over from one test
// to the next, so checks may rest on elapsed seconds but not on the absolute time.
time_t g_Wall = 10000;
time_t Wall()
{
    return g_Wall;
}

// Keeps rows per table, answers updates with the row id and queries with the table (each row
// with the "guid" column added).
class TestMasterServer
{
public:
    // A fatal ASSERT cannot be used in a constructor, so a failed start is recorded here and the
    // test goes on.
    TestMasterServer() { EXPECT_TRUE(peer.Startup(8, kMasterServerPort)); }
    void Serve()
    {
        // Drains everything that has arrived; each packet is freed at the end of its pass.
        while (std::unique_ptr<KitPacket> packet = peer.Receive())
        {
            KitBitStream stream(packet->data.data(), packet->length());
            uint8_t id = 0;
            // Reading the id moves the stream past it, so both branches start at the message body.
            stream.Read(id);
            if (id == kIdDatabaseUpdateRow)
            {
                KitRowUpdate update;
                ASSERT_TRUE(ReadRowUpdate(stream, update));
                ++updates;
                lastUpdate = update;
                // A first registration carries no row id and takes the next number, starting at 1.
                // A later update that names its row overwrites that row instead of adding one.
                const uint32_t rowId = update.hasRowId ? update.rowId : nextRow++;
                KitTableRow row;
                row.rowId = rowId;
                row.cells = update.cells;
                // Added to the stored row only, from the sender's packet. lastUpdate was copied
                // earlier and keeps just the cells the host sent, which is why the tests count 8
                // there.
                row.cells.push_back(KitTableCell::Text("guid", std::to_string(packet->guid)));
                tables[update.table][rowId] = row;
                KitBitStream answer;
                answer.Write(uint8_t(kMsgMasterServerRowID));
                answer.Write(rowId);
                peer.Send(answer, kKitHighPriority, kReliable, 0, packet->systemAddress, false);
            }
            else if (id == kIdDatabaseQuery)
            {
                std::string table, password;
                stream.ReadCompressedString(table);
                stream.ReadCompressedString(password);
                std::vector<KitTableRow> rows;
                // An unknown game type creates an empty table here, so its query is still
                // answered, with no rows.
                for (const auto& entry : tables[table])
                    rows.push_back(entry.second);
                SendTable(rows, packet->systemAddress);
            }
        }
    }
    // Kept apart from Serve so that a test can also push rows of its own making that were never
    // registered.
    void SendTable(const std::vector<KitTableRow>& rows, const KitSystemAddress& to)
    {
        KitBitStream answer;
        answer.Write(uint8_t(kIdDatabaseQueryReply));
        WriteTable(answer, rows);
        peer.Send(answer, kKitHighPriority, kReliable, 0, to, false);
    }

    KitPeer peer;
    std::map<std::string, std::map<uint32_t, KitTableRow>> tables;
    uint32_t nextRow = 1;
    int updates = 0;
    KitRowUpdate lastUpdate;
};

class NetworkMasterServer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        MasterServerInterface::SetClock(&Wall);
        host = Make();
        lister = Make();
        SetManagerPtrInContext(ManagerContext::kNetworkManager, host);
        // Only the host's manager starts a server. The lister's manager stays without one, which
        // the refusal test depends on.
        ASSERT_EQ(host->InitializeServer(8, 27200), 0);
        master = std::make_unique<TestMasterServer>();
        hostInterface = std::make_unique<MasterServerInterface>(*host);
        listInterface = std::make_unique<MasterServerInterface>(*lister);
        for (auto* msi : {hostInterface.get(), listInterface.get()})
        {
            msi->SetMasterServerAddress(KitSystemAddress::Loopback(kMasterServerPort));
            // Both interfaces report into the same list, so an event does not tell which of them
            // raised it.
            msi->SetMessageObserver([this](const MessageIdentifier& message, int32_t value)
                                    { events.emplace_back(message.messageName, value); });
        }
    }
    void TearDown() override
    {
        // The interfaces were built on the two managers, so they are destroyed before the managers
        // disconnect and the engine stops. The clock is restored once no interface is left to read
        // it.
        hostInterface.reset();
        listInterface.reset();
        master.reset();
        host->Disconnect(0, true);
        lister->Disconnect(0, true);
        MasterServerInterface::SetClock(nullptr);
        StopTestEngine();
    }
    NetworkManager* Make()
    {
        Object* object =
            Object::Produce(NetworkManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        return static_cast<NetworkManager*>(object);
    }
    // The host side runs before the server, so an answer to the host is read one round later,
    // while the lister can read its answer in the same round. Several rounds leave room for
    // connecting, asking and answering.
    void Pump()
    {
        for (int i = 0; i < 3; ++i)
        {
            host->NetworkUpdate();
            hostInterface->Update();
            master->Serve();
            listInterface->Update();
        }
    }
    bool Got(const char* name, int32_t value) const
    {
        // Events are not cleared between steps, so a match may come from any earlier point of the
        // same test.
        for (const auto& event : events)
            if (event.first == name && event.second == value)
                return true;
        return false;
    }

    NetworkManager* host = nullptr;
    NetworkManager* lister = nullptr;
    std::unique_ptr<TestMasterServer> master;
    std::unique_ptr<MasterServerInterface> hostInterface;
    std::unique_ptr<MasterServerInterface> listInterface;
    std::vector<std::pair<std::string, int32_t>> events;
};

// An empty comment registers; the row goes through the manager's peer and gets its identifier; a
// second registration within 2 seconds is ignored; the host appears in a listing.
TEST_F(NetworkMasterServer, AHostRegistersAndIsListed)
{
    hostInterface->RegisterHost("runner", "Skarrow race", "");
    // Nothing is registered yet at this point; the row goes out during Pump.
    EXPECT_TRUE(hostInterface->IsConnecting());
    Pump();
    EXPECT_EQ(master->updates, 1);
    EXPECT_TRUE(hostInterface->IsRegistered());
    EXPECT_EQ(hostInterface->GetRowID(), 1);
    EXPECT_TRUE(Got("OnMasterServerEvent", 3));
    EXPECT_EQ(master->lastUpdate.table, "runner");
    EXPECT_EQ(master->lastUpdate.prefix[0], 2);
    ASSERT_EQ(master->lastUpdate.cells.size(), 8u);
    EXPECT_EQ(master->lastUpdate.cells[1].text, "Skarrow race");
    EXPECT_EQ(master->lastUpdate.cells[2].number, 1.0) << "the host counts as a player";
    // The server was started for 8 players, and counting the host as one more gives 9.
    EXPECT_EQ(master->lastUpdate.cells[3].number, 9.0);
    EXPECT_EQ(master->lastUpdate.cells[6].number, 27200.0);
    // How many addresses the host has depends on the machine, so only the 16-byte slot size is
    // checked.
    EXPECT_EQ(master->lastUpdate.cells[5].binary.size() % 16, 0u);

    g_Wall += 1;
    hostInterface->RegisterHost("runner", "Another name", "x");
    Pump();
    EXPECT_EQ(master->updates, 1) << "within 2 seconds of the last one";

    listInterface->QueryHostList("runner");
    EXPECT_TRUE(listInterface->IsQueryPending());
    // Asking again while the first query is pending must not double the result: one host is
    // expected below.
    listInterface->QueryHostList("runner");
    Pump();
    EXPECT_TRUE(Got("OnMasterServerEvent", 4));
    ASSERT_EQ(listInterface->GetHostList().size(), 1u);
    const HostData& listed = listInterface->GetHostList()[0];
    // The first name also shows that the second registration, "Another name", changed nothing.
    EXPECT_EQ(listed.gameName, "Skarrow race");
    EXPECT_EQ(listed.gameType, "runner");
    EXPECT_EQ(listed.port, 27200);
    EXPECT_EQ(listed.comment, "");
    EXPECT_EQ(listed.connectedPlayers, 1);
    EXPECT_FALSE(listed.guid.empty());

    // Updates go out only when something changed, after the update interval.
    g_Wall += 11;
    // By now 12 seconds have passed since the registration, 1 from the guard check and 11 here.
    Pump();
    EXPECT_EQ(master->updates, 1) << "nothing changed";
}

TEST_F(NetworkMasterServer, RegistrationsAreRefused)
{
    LogCapture log;
    hostInterface->RegisterHost("", "name", "");
    hostInterface->RegisterHost("type", "", "");
    // Type and name are both filled in, so the only ground left for refusal is the missing server.
    // No Pump is needed, as refusals are reported inside the call.
    listInterface->RegisterHost("type", "name", "");
    EXPECT_TRUE(Got("OnMasterServerEvent", 0));
    EXPECT_TRUE(Got("OnMasterServerEvent", 1));
    EXPECT_TRUE(Got("OnMasterServerEvent", 2)) << "the lister's manager runs no server";
    EXPECT_TRUE(log.Contains("It's not possible to register a host until it is running."));
    listInterface->QueryHostList("");
    EXPECT_TRUE(log.Contains("Empty game type given in QueryHostList(), aborting query."));
}

// Address cells are 16-character texts back to back: 48 bytes give three addresses, 40 none with
// the malformed-data message; rows without a required column are skipped.
TEST_F(NetworkMasterServer, HostRowsAreCheckedCellByCell)
{
    // The query opens the lister's peer, so that the table pushed below has somewhere to arrive.
    listInterface->QueryHostList("runner");
    Pump();
    ASSERT_TRUE(listInterface->GetPeer().IsActive());
    auto row = [](size_t addressBytes, bool withGuid)
    {
        std::vector<uint8_t> cell(addressBytes, 0);
        // Copies only whole slots: 48 bytes are filled at 0, 16 and 32, but 40 bytes only at 0 and
        // 16, leaving 8 bytes over. The zero fill ends each text.
        for (size_t at = 0; at + 16 <= addressBytes; at += 16)
            std::memcpy(cell.data() + at, "10.0.0.7", 8);
        KitTableRow made;
        made.cells = {KitTableCell::Text("Game name", "g"), KitTableCell::Binary("IP address", cell),
                      KitTableCell::Numeric("Port", 1234), KitTableCell::Text("guid", withGuid ? "77" : "")};
        // Marks the column as absent, which differs from a column that is present with an empty
        // text.
        if (!withGuid)
            made.cells[3].present = false;
        return made;
    };
    LogCapture log;
    // The row without a guid is dropped, leaving two hosts. The 40-byte row stays in the list but
    // has no addresses.
    master->SendTable({row(48, true), row(40, true), row(16, false)},
                      listInterface->GetPeer().GetInternalID());
    Pump();
    ASSERT_EQ(listInterface->GetHostList().size(), 2u);
    EXPECT_EQ(listInterface->GetHostList()[0].ip.size(), 3u);
    EXPECT_EQ(listInterface->GetHostList()[0].ip[2], "10.0.0.7");
    EXPECT_TRUE(listInterface->GetHostList()[1].ip.empty());
    EXPECT_TRUE(log.Contains("Malformed data inside IP information packet. Size was 40.000000"));
    EXPECT_TRUE(log.Contains("Received malformed data in the host list from the master server"));

    std::vector<std::string> addresses;
    // 32 is a multiple of 16, so the split succeeds even though it yields nothing.
    EXPECT_TRUE(SplitHostAddresses(std::vector<uint8_t>(32, 0), addresses));
    EXPECT_TRUE(addresses.empty()) << "an empty text ends the list";

    // The query peer closes 20 seconds after the last query when nothing is registered.
    g_Wall += 21;
    // The lister never registered a host, so 21 seconds without a query are enough for this one
    // Update to close its peer.
    listInterface->Update();
    EXPECT_FALSE(listInterface->GetPeer().IsActive());
}

} // namespace NetMasterServerTests
