// The data-only records: the bone record's native form, the host record's flags, the records
// without a native form, and the data-only attributes as their constructors leave them.
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "Managed/VexelEngine/NativeForms.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "VexelEngine/GcAchievementDescriptionData.h"
#include "VexelEngine/GcLeaderboard.h"
#include "VexelEngine/GcUserProfileData.h"
#include "VexelEngine/HostData.h"
#include "VexelEngine/HumanBone.h"
#include "VexelEngine/IntegerOptionAttribute.h"
#include "VexelEngine/ScriptMemberMarkerAttribute.h"
#include "VexelEngine/SectionHeaderAttribute.h"
#include "VexelEngine/SendMouseEvents.h"

namespace
{
using qorv::codegen::NewString;
using qorv::test::Utf8;

using DataRecords = EngineScriptsTest;

// Null strings stay null both ways; texts and the 44 payload bytes come back as they went; the
// release frees the C strings and clears them.
TEST_F(DataRecords, AHumanBoneCrossesToNativeFormAndBack)
{
    VexelEngine_HumanBone_t empty{};
    HumanBoneNativeForm native{};
    // Filled with a nonzero pattern, so the null pointers checked below must have been written by
    // the conversion and cannot be left over from the initializer.
    std::memset(&native, 0x5A, sizeof native);
    HumanBoneToNative(empty, native);
    EXPECT_EQ(native.firstName, nullptr);
    EXPECT_EQ(native.secondName, nullptr);
    VexelEngine_HumanBone_t back{};
    // A string is put in first to show that a null native name overwrites the field and does not
    // merely leave it as it was.
    back.firstName = NewString("stale");
    HumanBoneFromNative(native, back);
    EXPECT_EQ(back.firstName, nullptr);
    EXPECT_EQ(back.secondName, nullptr);
    // Releasing a form whose names are both null must work too; the same buffer is filled again
    // further down.
    HumanBoneFreeNative(native);

    VexelEngine_HumanBone_t bone{};
    VexelEngine_HumanBone_set_boneName(&bone, NewString("mixamorig:Hips"), nullptr);
    // The last two bytes are one character in UTF-8, so this name is six bytes long in native form
    // but five characters in the managed string.
    VexelEngine_HumanBone_set_humanName(&bone, NewString("Hips\xc3\xa9"), nullptr);
    unsigned char pattern[kHumanBonePayloadSize];
    // Gives 1, 8, 15 and so on, wrapping at 256: index 43 gives 302, stored as 46. As 7 is odd, no
    // value repeats within the payload, so a shifted or shortened copy would be noticed.
    for (size_t i = 0; i < sizeof pattern; ++i)
        pattern[i] = static_cast<unsigned char>(i * 7 + 1);
    std::memcpy(&bone.payload, pattern, sizeof pattern);
    HumanBoneToNative(bone, native);
    ASSERT_NE(native.firstName, nullptr);
    EXPECT_STREQ(native.firstName, "mixamorig:Hips");
    EXPECT_STREQ(native.secondName, "Hips\xc3\xa9") << "UTF-8";
    EXPECT_EQ(std::memcmp(&native.payload, pattern, sizeof pattern), 0);
    // Reads into the record whose names were nulled above, so the texts found in it come from this
    // conversion.
    HumanBoneFromNative(native, back);
    EXPECT_EQ(Utf8(VexelEngine_HumanBone_get_boneName(&back, nullptr)), "mixamorig:Hips");
    // Counts UTF-16 units: four for "Hips" and one for the accented letter.
    EXPECT_EQ(VexelEngine_HumanBone_get_humanName(&back, nullptr)->length, 5);
    EXPECT_NE(back.firstName, bone.firstName) << "converting back makes new strings";
    EXPECT_EQ(std::memcmp(&back.payload, pattern, sizeof pattern), 0);
    HumanBoneFreeNative(native);
    // The cleared pointers show that the form no longer refers to the freed strings.
    EXPECT_EQ(native.firstName, nullptr);
    EXPECT_EQ(native.secondName, nullptr);
}

TEST_F(DataRecords, TheHostRecordsFlagsReadBackAsStoredAndItsOtherFieldsUnchanged)
{
    // New only allocates the object; the constructor is run by the separate call that follows, as
    // for the attributes further down.
    auto* host = qorv::codegen::New<VexelEngine_HostData_t>(EngineClass("HostData"));
    Call<void>(Member("VexelEngine.HostData", ".ctor", {}), host);
    EXPECT_FALSE(VexelEngine_HostData_get_useNat(host, nullptr));
    VexelEngine_HostData_set_useNat(host, true, nullptr);
    EXPECT_TRUE(VexelEngine_HostData_get_useNat(host, nullptr));
    // The setter stores true as the word 1, while the getter below accepts other nonzero words as
    // well.
    EXPECT_EQ(host->m_Nat, 1);
    host->m_PasswordProtected = 7;
    EXPECT_TRUE(VexelEngine_HostData_get_passwordProtected(host, nullptr)) << "any nonzero word is true";
    VexelEngine_HostData_set_port(host, 25000, nullptr);
    EXPECT_EQ(VexelEngine_HostData_get_port(host, nullptr), 25000);
}

// Every conversion of a record whose reference fields the runtime cannot marshal raises, in both
// directions, and leaves the caller's buffer alone; releasing does nothing.
TEST_F(DataRecords, RecordsWithReferenceFieldsHaveNoNativeForm)
{
    unsigned char buffer[64];
    std::memset(buffer, 0xA5, sizeof buffer);
    const std::string prefix = "System.Runtime.InteropServices.MarshalDirectiveException: ";
    // Ending shared by four of the five messages. The one for 'm_IP' stops after the type name and
    // a full stop, so it does not use it.
    const std::string reference = ": Reference type field marshaling is not supported.";
    // Zeroed records are enough here, because the conversions raise even when the reference fields
    // are null.
    VexelEngine_HostData_t host{};
    VexelEngine_SendMouseEvents_HitInfo_t hit{};
    VexelEngine_SocialPlatforms_GameCenter_GcUserProfileData_t profile{};
    VexelEngine_SocialPlatforms_GameCenter_GcAchievementDescriptionData_t description{};
    VexelEngine_SocialPlatforms_GameCenter_GcLeaderboard_t leaderboard{};
    struct Case
    {
        // std::function hides the differing record types, so one loop can run all the conversions.
        std::function<void()> toNative, fromNative, release;
        std::string message;
    };
    // The lambdas capture by reference, so the buffer and the five records must outlive this
    // table. The message names the field that stops the marshaling, and both directions must give
    // the same one.
    const Case cases[] = {
        {[&] { HostDataToNative(host, buffer); }, [&] { HostDataFromNative(buffer, host); },
         [&] { HostDataFreeNative(buffer); }, "Cannot marshal field 'm_IP' of type 'HostData'."},
        {[&] { HitInfoToNative(hit, buffer); }, [&] { HitInfoFromNative(buffer, hit); },
         [&] { HitInfoFreeNative(buffer); }, "Cannot marshal field 'target' of type 'HitInfo'" + reference},
        {[&] { GcUserProfileDataToNative(profile, buffer); },
         [&] { GcUserProfileDataFromNative(buffer, profile); }, [&] { GcUserProfileDataFreeNative(buffer); },
         "Cannot marshal field 'image' of type 'GcUserProfileData'" + reference},
        {[&] { GcAchievementDescriptionDataToNative(description, buffer); },
         [&] { GcAchievementDescriptionDataFromNative(buffer, description); },
         [&] { GcAchievementDescriptionDataFreeNative(buffer); },
         "Cannot marshal field 'm_Image' of type 'GcAchievementDescriptionData'" + reference},
        {[&] { GcLeaderboardToNative(leaderboard, buffer); },
         [&] { GcLeaderboardFromNative(buffer, leaderboard); }, [&] { GcLeaderboardFreeNative(buffer); },
         "Cannot marshal field 'm_GenericLeaderboard' of type 'GcLeaderboard'" + reference},
    };
    for (const Case& c : cases)
    {
        // RaisedBy gives the class name and message of what was raised as one text, and an empty
        // text when nothing was raised, as the release case expects.
        EXPECT_EQ(RaisedBy(c.toNative), prefix + c.message);
        EXPECT_EQ(RaisedBy(c.fromNative), prefix + c.message);
        EXPECT_EQ(RaisedBy(c.release), "");
    }
    // Checked once after all fifteen calls: a single byte written by one of them would break the
    // pattern.
    for (unsigned char byte : buffer)
        ASSERT_EQ(byte, 0xA5);
}

TEST_F(DataRecords, TheDataOnlyAttributesHoldWhatTheirConstructorsSet)
{
    auto* option =
        qorv::codegen::New<VexelEngine_IntegerOptionAttribute_t>(EngineClass("IntegerOptionAttribute"));
    // Set to a value the constructor does not use, so the 1 read afterwards must come from the
    // constructor and not from the allocation.
    option->value = 99;
    Call<void>(Member("VexelEngine.IntegerOptionAttribute", ".ctor", {}), option);
    EXPECT_EQ(option->value, 1);

    auto* header =
        qorv::codegen::New<VexelEngine_SectionHeaderAttribute_t>(EngineClass("SectionHeaderAttribute"));
    // The constructor is looked up by the names of its parameter types, so the list must match the
    // managed signature.
    Call<void>(Member("VexelEngine.SectionHeaderAttribute", ".ctor", {"System.String"}), header,
               NewString("Preload settings"));
    EXPECT_EQ(Utf8(header->text), "Preload settings");
    EXPECT_TRUE(qorv::vm::Class::IsSubclassOf(EngineClass("SectionHeaderAttribute"),
                                              EngineClass("PropertyAttribute"), false));

    QorvClass* marker = EngineClass("ScriptMemberMarkerAttribute");
    QorvObject* made = qorv::codegen::New(marker);
    // This constructor leaves no field to check, so the test only asks that it runs and that the
    // object keeps its class.
    Call<void>(Member("VexelEngine.ScriptMemberMarkerAttribute", ".ctor", {}), made);
    EXPECT_EQ(made->klass, marker);
}
} // namespace
