// The plug-in wrapper shape in the running engine, over a wrapper that only echoes
// (Tests/Managed/EchoPlugin.decl): the hand-over of the facade's handlers at Init, one receiver
// object, and bridge answers that arrive in the next delivery phase in the order sent.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "TestSupport/ConsoleCapture.h"
#include "SkarrowTests/EchoPlugin.h"
#include "SkarrowTests/Handlers.h"
#include "SkarrowTests/RelayEchoPlugin.h"

namespace
{
constexpr const char* kReceiver = "EchoPluginReceiver";

class PluginWrapperTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        SetRuntimePlatformForTests(-1);
        SkarrowTestRecord::Calls().clear();
    }
    void TearDown() override
    {
        SetRuntimePlatformForTests(-1);
        SkarrowEngineTest::TearDown();
    }
    static int32_t BridgeInits()
    {
        return static_cast<SkarrowTests_EchoPlugin_StaticFields*>(
                   qorv::codegen::StaticFields(TestClass("EchoPlugin")))
            ->BridgeInits;
    }
    static void Finish(const char* payload) { VexelSendMessage(kReceiver, "echo_didFinish", payload); }
};
} // namespace

// A handler added before Init runs for every answer; one added after Init never runs, and removing
// the early one from the facade after Init does not stop it.
TEST_F(PluginWrapperTest, TheHandOverVariantPassesOnTheHandlersAddedBeforeInit)
{
    System_Action_1_String_t* early = SkarrowTests_Handlers_TitleHandler(nullptr);
    SkarrowTests_EchoPlugin_AddFinished(early, nullptr);
    SkarrowTests_EchoPlugin_Init(qorv::codegen::NewString("key"), nullptr);
    ASSERT_TRUE(SkarrowTests_EchoPlugin_IsInitialized(nullptr));
    SkarrowTests_EchoPlugin_AddFinished(SkarrowTests_Handlers_TextHandler(nullptr), nullptr);
    SkarrowTests_EchoPlugin_RemoveFinished(early, nullptr);
    Finish("a");
    RunFrames(1);
    Finish("b");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titlea;titleb;");
}

// In the relay variant the facade's event is read at each answer: a handler added after Init runs,
// one removed after Init no longer does, and an answer while the facade has none is dropped.
TEST_F(PluginWrapperTest, TheRelayVariantRaisesTheFacadesHandlersAsTheyAreAtEachAnswer)
{
    System_Action_1_String_t* early = SkarrowTests_Handlers_TitleHandler(nullptr);
    SkarrowTests_RelayEchoPlugin_AddFinished(early, nullptr);
    SkarrowTests_RelayEchoPlugin_Init(qorv::codegen::NewString("key"), nullptr);
    ASSERT_TRUE(SkarrowTests_RelayEchoPlugin_IsInitialized(nullptr));
    Finish("a");
    RunFrames(1);
    SkarrowTests_RelayEchoPlugin_RemoveFinished(early, nullptr);
    Finish("b");
    RunFrames(1);
    SkarrowTests_RelayEchoPlugin_AddFinished(SkarrowTests_Handlers_TextHandler(nullptr), nullptr);
    Finish("c");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titlea;textset;");
    const int32_t inits = BridgeInits();
    SkarrowTests_RelayEchoPlugin_Init(qorv::codegen::NewString("key"), nullptr);
    EXPECT_EQ(BridgeInits(), inits);
    EXPECT_EQ(CountGameObjectsNamed(kReceiver), 1);
}

// Two answers sent in one frame reach the receiver in the order sent, in the next delivery phase
// and never during the call that sent them; an empty payload arrives as "", not as null.
TEST_F(PluginWrapperTest, AnswersOfOneFrameArriveInOrderInTheNextDelivery)
{
    SkarrowTests_EchoPlugin_AddFinished(SkarrowTests_Handlers_TitleHandler(nullptr), nullptr);
    SkarrowTests_EchoPlugin_Init(qorv::codegen::NewString("key"), nullptr);
    Finish("first");
    Finish("");
    Finish(nullptr);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "titlefirst;title;title;");
}

// Init twice makes one receiver object and initialises the bridge once.
TEST_F(PluginWrapperTest, InitTwiceMakesOneReceiverAndInitialisesTheBridgeOnce)
{
    const int32_t before = BridgeInits();
    SkarrowTests_EchoPlugin_Init(qorv::codegen::NewString("key"), nullptr);
    SkarrowTests_EchoPlugin_Init(qorv::codegen::NewString("key"), nullptr);
    EXPECT_EQ(CountGameObjectsNamed(kReceiver), 1);
    EXPECT_EQ(BridgeInits(), before + 1);
}

// An answer sent before the receiver object exists is logged by the delivery and lost; off the iOS
// platform Init makes nothing.
TEST_F(PluginWrapperTest, AnAnswerBeforeTheReceiverExistsIsLostAndOtherPlatformsMakeNothing)
{
    SkarrowTests_EchoPlugin_AddFinished(SkarrowTests_Handlers_TitleHandler(nullptr), nullptr);
    {
        ConsoleCapture console;
        Finish("early");
        RunFrames(1);
        EXPECT_NE(console.Text().find("SendMessage: object EchoPluginReceiver not found!\n"),
                  std::string::npos);
    }
    SetRuntimePlatformForTests(11);
    SkarrowTests_EchoPlugin_Init(qorv::codegen::NewString("key"), nullptr);
    EXPECT_FALSE(SkarrowTests_EchoPlugin_IsInitialized(nullptr));
    EXPECT_EQ(CountGameObjectsNamed(kReceiver), 0);
    SetRuntimePlatformForTests(-1);
    SkarrowTests_EchoPlugin_Init(qorv::codegen::NewString("key"), nullptr);
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "");
}
