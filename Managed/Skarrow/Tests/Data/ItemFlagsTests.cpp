// The item flags (ItemFlags.decl): counted per kind, saved in the player preferences at each
// change and read back once by Initialize, with entries that do not parse dropped and logged.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Skarrow/ItemFlags.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/PlayerPrefs.h"

namespace itemflags_tests
{
class ItemFlagsTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        Skarrow_ItemFlags_Discard(nullptr);
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Text("item_flags"), nullptr);
    }
    void TearDown() override
    {
        Skarrow_ItemFlags_Discard(nullptr);
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Text("item_flags"), nullptr);
        GameServicesTest::TearDown();
    }
    // A store as a new process makes it.
    static Skarrow_ItemFlags_t* Fresh()
    {
        Skarrow_ItemFlags_Discard(nullptr);
        return Skarrow_ItemFlags_get_Instance(nullptr);
    }
    static std::string Saved()
    {
        return Utf8(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(Text("item_flags"), Text("none"), nullptr));
    }
    LogCapture m_Log;
};

// Flags count per kind, a second set of one flag changes nothing, a cleared flag no longer counts,
// and a new process reads the same flags back.
TEST_F(ItemFlagsTest, FlagsCountPerKindAndOutlastTheProcess)
{
    Skarrow_ItemFlags_t* flags = Fresh();
    Skarrow_ItemFlags_Initialize(flags, nullptr);
    EXPECT_EQ(Skarrow_ItemFlags_CountSet(flags, 3, nullptr), 0);
    Skarrow_ItemFlags_Set(flags, 3, 7, true, nullptr);
    Skarrow_ItemFlags_Set(flags, 3, 2, true, nullptr);
    Skarrow_ItemFlags_Set(flags, 3, 7, true, nullptr);
    Skarrow_ItemFlags_Set(flags, 2, 7, true, nullptr);
    Skarrow_ItemFlags_Set(flags, -1, 4, true, nullptr);
    EXPECT_EQ(Skarrow_ItemFlags_CountSet(flags, 3, nullptr), 2);
    EXPECT_EQ(Skarrow_ItemFlags_CountSet(flags, 2, nullptr), 1);
    EXPECT_EQ(Skarrow_ItemFlags_CountSet(flags, 5, nullptr), 0);
    EXPECT_EQ(Saved(), "-1:4,2:7,3:2,3:7") << "each entry once, in order";
    Skarrow_ItemFlags_Set(flags, 3, 2, false, nullptr);
    Skarrow_ItemFlags_Set(flags, 9, 9, false, nullptr);
    EXPECT_FALSE(Skarrow_ItemFlags_IsSet(flags, 3, 2, nullptr));
    EXPECT_TRUE(Skarrow_ItemFlags_IsSet(flags, 3, 7, nullptr));

    Skarrow_ItemFlags_t* again = Fresh();
    ASSERT_NE(again, flags);
    Skarrow_ItemFlags_Initialize(again, nullptr);
    EXPECT_EQ(Skarrow_ItemFlags_CountSet(again, 3, nullptr), 1);
    EXPECT_TRUE(Skarrow_ItemFlags_IsSet(again, 2, 7, nullptr));
    EXPECT_TRUE(Skarrow_ItemFlags_IsSet(again, -1, 4, nullptr));
}

// Saved texts with broken entries keep the entries that parse and log each dropped one; a change
// made before Initialize still keeps the saved flags.
TEST_F(ItemFlagsTest, BrokenEntriesAreDroppedAndNoChangeLosesTheSavedFlags)
{
    struct Case
    {
        const char* saved;
        int32_t countOfKind3;
        int32_t dropped;
    };
    const Case cases[] = {{"3:1,3:x,3:4", 2, 1},  {"3:1,,3:2", 2, 1},       {"3:1:2,3:5", 1, 1},
                          {"99999999999:1,3:6", 1, 1}, {"garbage", 0, 1}, {"", 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saved);
        VexelEngine_PlayerPrefs_SetString(Text("item_flags"), Text(c.saved), nullptr);
        m_Log.Clear();
        Skarrow_ItemFlags_t* flags = Fresh();
        Skarrow_ItemFlags_Initialize(flags, nullptr);
        Skarrow_ItemFlags_Initialize(flags, nullptr);
        EXPECT_EQ(Skarrow_ItemFlags_CountSet(flags, 3, nullptr), c.countOfKind3);
        int32_t logged = 0;
        for (const auto& entry : m_Log.Messages())
            logged += entry.message.find("ItemFlags: an item flag that does not parse was dropped") != std::string::npos;
        EXPECT_EQ(logged, c.dropped) << "each broken entry once, even with a second Initialize";
    }

    VexelEngine_PlayerPrefs_SetString(Text("item_flags"), Text("3:1,3:2"), nullptr);
    Skarrow_ItemFlags_t* flags = Fresh();
    Skarrow_ItemFlags_Set(flags, 3, 9, true, nullptr);
    EXPECT_EQ(Saved(), "3:1,3:2,3:9") << "the saved flags are read before the first change";
    EXPECT_TRUE(Skarrow_ItemFlags_get_IsInitialized(flags, nullptr));
}
} // namespace itemflags_tests
