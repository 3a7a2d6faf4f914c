#pragma once
// The social manager tests' engine: no runtime platform, the Game Center plugin's stand-in at
// system version 9.3 with no bridge sink, a loopback social backend that answers "<social></social>"
// on the paths a test names, and Game Center scripts with a signed-in local player. Main thread.
#include <initializer_list>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Platform/GameCenter/GameCenter.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/GameCenterPluginBridge.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/GameCenterFriendsService.h"
#include "TestSupport/WebServer/LoopbackHttpServer.h"

class SocialEngineTest : public SkarrowEngineTest
{
protected:
    // Called after SkarrowEngineTest::SetUp.
    void StartSocialBackend(std::initializer_list<const char*> paths)
    {
        SetRuntimePlatformForTests(-1);
        GameCenterPluginStandIn::Reset();
        GameCenterPluginStandIn::SetSystemVersion("9.3");
        bridge::SetMessageSink(nullptr);
        for (const char* path : paths)
            m_Server.Route(path,
                           [](const LoopbackRequest&, LoopbackResponse& response)
                           {
                               response.body = "<social></social>";
                               response.headers.push_back({"Connection", "close"});
                           });
        m_Server.Start();
        socialbackend::SetForTests(m_Server.Url("/social"), "social-test-secret");
    }
    // Lets Game Center and the plugin bridge answer what is still asked, before a tear-down.
    static void WaitForGameCenterAnswers()
    {
        GetGameCenter().WaitForAnswers();
        bridge::WaitForAnswers();
    }
    // Called before SkarrowEngineTest::TearDown.
    static void StopGameCenterSide()
    {
        Skarrow_GameCenterFriendsService_Discard(nullptr);
        GameCenterPluginStandIn::Reset();
        GetGameCenter().Reset(GameCenterScript{});
        socialbackend::ResetForTests();
    }
    // The local player `name` (`id`) with one friend, Bo (G:2), who has 10 on the leaderboard.
    static GameCenterScript SignedInScript(const char* name, const char* id)
    {
        GameCenterScript script;
        script.localPlayer = {name, id, false};
        GameCenterBoard board;
        board.id = "skarrow.highscore";
        board.scores = {{"skarrow.highscore", 10, 1700000000, "10", "G:2", 1}};
        script.boards = {board};
        script.users = {{"Bo", "G:2", false}};
        return script;
    }
    static std::string Utf8(QorvString* text)
    {
        return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    }

    LoopbackHttpServer m_Server;
};
