// Push notification registration: the stored token in the player preferences, the token with the
// push flag off and on, the hexadecimal text of the device token and registration off iPhone.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/GameServicesTest.h"
#include "Platform/Notifications/Notifications.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/PushRegistration.h"
#include "VexelEngine/PlayerPrefs.h"

namespace
{
constexpr int32_t kIphonePlatform = 8;
constexpr int32_t kAndroidPlatform = 11;

class PushRegistrationTest : public GameServicesTest
{
protected:
    void SetUp() override
    {
        GameServicesTest::SetUp();
        SetRuntimePlatformForTests(-1);
        GetNotificationCenter().Reset(NotificationScript{});
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(Text("SocialPushToken"), nullptr);
        Skarrow_PushRegistration_ForgetStoredToken(nullptr);
        Skarrow_PushRegistration_Disable(nullptr);
    }
    void TearDown() override
    {
        Skarrow_PushRegistration_Disable(nullptr);
        Skarrow_PushRegistration_ForgetStoredToken(nullptr);
        GetNotificationCenter().Reset(NotificationScript{});
        SetRuntimePlatformForTests(-1);
        GameServicesTest::TearDown();
    }
    static std::string OrNull(QorvString* text)
    {
        return text == nullptr ? "null" : Utf8(text);
    }
    static bool PushFlag()
    {
        return Skarrow_PlayerProfile_get_PushNotificationsEnabled(Skarrow_PlayerProfile_get_Instance(nullptr),
                                                                  nullptr);
    }
    static QorvArray* Bytes(std::initializer_list<uint8_t> values)
    {
        QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(values.size()));
        int32_t i = 0;
        for (uint8_t v : values)
            qorv::codegen::ArrayElement<uint8_t>(array, i++) = v;
        return array;
    }
};
} // namespace

// The first store returns the token before (none), the same token again returns null; a new one
// returns the old; null removes the preference. A new process reads the stored token back.
TEST_F(PushRegistrationTest, StoreTokenReturnsTheOldTokenOnceAndNullRemovesIt)
{
    EXPECT_EQ(OrNull(Skarrow_PushRegistration_StoreToken(Text("AA01"), nullptr)), "null");
    EXPECT_EQ(OrNull(Skarrow_PushRegistration_StoreToken(Text("AA01"), nullptr)), "null");
    EXPECT_EQ(OrNull(VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(Text("SocialPushToken"), nullptr,
                                                                              nullptr)),
              "AA01");
    Skarrow_PushRegistration_ForgetStoredToken(nullptr);
    EXPECT_EQ(OrNull(Skarrow_PushRegistration_StoreToken(Text("BB02"), nullptr)), "AA01")
        << "the stored token is read from the preferences";
    EXPECT_EQ(OrNull(Skarrow_PushRegistration_StoreToken(Text("BB02"), nullptr)), "null");
    EXPECT_EQ(OrNull(Skarrow_PushRegistration_StoreToken(nullptr, nullptr)), "BB02");
    EXPECT_FALSE(VexelEngine_PlayerPrefs_HasKey_Wrapper(Text("SocialPushToken"), nullptr));
    EXPECT_EQ(OrNull(Skarrow_PushRegistration_StoreToken(nullptr, nullptr)), "null");
}

TEST_F(PushRegistrationTest, BytesToHexWritesUpperCaseDigitsHighNibbleFirst)
{
    EXPECT_EQ(Utf8(Skarrow_PushRegistration_BytesToHex(Bytes({}), nullptr)), "");
    EXPECT_EQ(Utf8(Skarrow_PushRegistration_BytesToHex(Bytes({0x0A, 0xFF}), nullptr)), "0AFF");
    EXPECT_EQ(Utf8(Skarrow_PushRegistration_BytesToHex(Bytes({0x00, 0x5c, 0x10}), nullptr)), "005C10");
}

// Off iPhone registration sets the flag and asks the system nothing; on iPhone it asks for alert,
// badge and sound with push, and the token the system delivered is read only while the flag is set.
TEST_F(PushRegistrationTest, RegisterSetsTheFlagAndTheTokenFollowsIt)
{
    SetRuntimePlatformForTests(kAndroidPlatform);
    Skarrow_PushRegistration_Register(nullptr, nullptr);
    EXPECT_TRUE(PushFlag());
    EXPECT_TRUE(GetNotificationCenter().GetRequests().empty());
    EXPECT_EQ(Utf8(Skarrow_PushRegistration_GetToken(nullptr)), "") << "no token off iPhone";

    SetRuntimePlatformForTests(kIphonePlatform);
    NotificationScript script;
    script.deviceToken = {0x0a, 0xff, 0x10};
    GetNotificationCenter().Reset(script);
    Skarrow_PushRegistration_Register(nullptr, nullptr);
    ASSERT_EQ(GetNotificationCenter().GetRequests().size(), 1u);
    EXPECT_EQ(GetNotificationCenter().GetRequests()[0].types, 7);
    EXPECT_TRUE(GetNotificationCenter().GetRequests()[0].remote);
    EXPECT_EQ(Utf8(Skarrow_PushRegistration_GetToken(nullptr)), "0AFF10");

    Skarrow_PushRegistration_Disable(nullptr);
    EXPECT_FALSE(PushFlag());
    EXPECT_EQ(Utf8(Skarrow_PushRegistration_GetToken(nullptr)), "") << "the flag is off";
}

// A token the device delivers after the registration (the shell's devicetoken event) is the token
// read from then on; before it the token is the empty text.
TEST_F(PushRegistrationTest, ATokenDeliveredLaterIsRead)
{
    SetRuntimePlatformForTests(kIphonePlatform);
    NotificationScript script;
    script.deviceToken = {};
    GetNotificationCenter().Reset(script);
    Skarrow_PushRegistration_Register(nullptr, nullptr);
    EXPECT_EQ(Utf8(Skarrow_PushRegistration_GetToken(nullptr)), "") << "no token delivered yet";
    GetNotificationCenter().SetDeviceToken({0x0a, 0xff});
    EXPECT_EQ(Utf8(Skarrow_PushRegistration_GetToken(nullptr)), "0AFF");
}
