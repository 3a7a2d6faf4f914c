// The UI toolkit's saved options (Managed/Skarrow/UI/UISavedOption.decl) for toggles, progress bars
// and radio groups of toggles, over the file-backed player preferences in a temporary device
// folder: states written on change, read back on enable after the store is closed and reopened.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Platform/Device/DeviceFolders.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UISavedOption.h"
#include "Skarrow/UIToggle.h"
#include "Skarrow/UIWidget.h"
#include "TestSupport/TempFolder.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/PlayerPrefs.h"

namespace UISavedOptionTests
{
class UISavedOptions : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        PlayerPrefs::Release();
        ASSERT_TRUE(SetDeviceRootFolder(m_Device.Path().c_str()));
    }
    void TearDown() override
    {
        PlayerPrefs::Release();
        SetDeviceRootFolder(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static QorvString* S(const char* text) { return qorv::codegen::NewString(text); }
    // Closes the store (writing it) so that the next read opens the file again.
    static void Restart() { PlayerPrefs::Release(); }
    static Skarrow_UIToggle_t* NewToggle(GameObject* go, int32_t group, bool startsOn)
    {
        auto* toggle = AddScript<Skarrow_UIToggle_t>(go, GameClass("UIToggle"));
        toggle->group = group;
        toggle->startsActive = startsOn;
        toggle->instantTween = true;
        return toggle;
    }
    static bool Value(Skarrow_UIToggle_t* toggle) { return Skarrow_UIToggle_get_value(toggle, nullptr); }
    static void SetEnabled(void* behaviour, bool on)
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(static_cast<VexelEngine_Behaviour_t*>(behaviour), on, nullptr);
    }

    TempFolder m_Device;
};

// A toggle's state is stored as 1 or 0; a missing key keeps the toggle's initial state.
TEST_F(UISavedOptions, AToggleStateSurvivesARestart)
{
    for (const bool startsOn : {false, true})
    {
        GameObject* go = Make("Sound");
        Skarrow_UIToggle_t* toggle = NewToggle(go, 0, startsOn);
        AddScript<Skarrow_UISavedOption_t>(go, GameClass("UISavedOption"));
        RunFrames(1);
        EXPECT_EQ(Value(toggle), startsOn);
        Skarrow_UIToggle_set_value(toggle, !startsOn, nullptr);
        EXPECT_EQ(VexelEngine_PlayerPrefs_GetInt_String_Int32_Wrapper(S("Saved option: Sound"), 7, nullptr),
                  startsOn ? 0 : 1);
        Restart();
        DestroyObjectImmediate(go);
        GameObject* again = Make("Sound");
        Skarrow_UIToggle_t* reread = NewToggle(again, 0, startsOn);
        AddScript<Skarrow_UISavedOption_t>(again, GameClass("UISavedOption"));
        RunFrames(1);
        EXPECT_EQ(Value(reread), !startsOn) << startsOn;
        DestroyObjectImmediate(again);
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(S("Saved option: Sound"), nullptr);
    }
}

// A progress bar's value is stored as a float; a missing key keeps the bar's value.
TEST_F(UISavedOptions, AProgressBarValueSurvivesARestart)
{
    auto makeBar = [](GameObject* go, float value)
    {
        auto* bar = AddScript<Skarrow_UIProgressBar_t>(go, GameClass("UIProgressBar"));
        auto* fg = AddScript<Skarrow_UIWidget_t>(Make("Foreground", go), TestClass("ProbeWidget"));
        Skarrow_UIWidget_SetDimensions(fg, 200, 20, nullptr);
        Skarrow_UIProgressBar_set_foregroundWidget(bar, fg, nullptr);
        bar->mValue = value;
        return bar;
    };
    GameObject* go = Make("Volume");
    Skarrow_UIProgressBar_t* bar = makeBar(go, 0.75f);
    auto* option = AddScript<Skarrow_UISavedOption_t>(go, GameClass("UISavedOption"));
    option->keyName = S("volume");
    SetEnabled(option, false);
    SetEnabled(option, true);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(bar, nullptr), 0.75f);
    Skarrow_UIProgressBar_set_value(bar, 0.25f, nullptr);
    EXPECT_FLOAT_EQ(VexelEngine_PlayerPrefs_GetFloat_Wrapper(S("volume"), -1.0f, nullptr), 0.25f);
    Restart();
    DestroyObjectImmediate(go);
    GameObject* again = Make("Volume");
    Skarrow_UIProgressBar_t* reread = makeBar(again, 0.75f);
    auto* second = AddScript<Skarrow_UISavedOption_t>(again, GameClass("UISavedOption"));
    second->keyName = S("volume");
    SetEnabled(second, false);
    SetEnabled(second, true);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Skarrow_UIProgressBar_get_value(reread, nullptr), 0.25f);
}

// Without a control on its object, the toggles below are a radio group: the name of the one on is
// written at disable and switched on again at enable; with none on, the stored name stays.
TEST_F(UISavedOptions, ARadioGroupKeepsTheNameOfTheChosenToggle)
{
    GameObject* host = Make("Quality");
    const char* names[] = {"Low", "Mid", "High"};
    Skarrow_UIToggle_t* toggles[3];
    for (int32_t i = 0; i < 3; ++i)
        toggles[i] = NewToggle(Make(names[i], host), 5, i == 0);
    auto* option = AddScript<Skarrow_UISavedOption_t>(host, GameClass("UISavedOption"));
    RunFrames(1);
    Skarrow_UIToggle_set_value(toggles[2], true, nullptr);
    EXPECT_FALSE(Value(toggles[0]));
    SetEnabled(option, false);
    EXPECT_EQ(qorv::codegen::StringView(VexelEngine_PlayerPrefs_GetString_String(S("Saved option: Quality"), nullptr)),
              u"High");

    // None on at disable: nothing is written.
    toggles[2]->allowNoneInGroup = true;
    SetEnabled(option, true);
    EXPECT_TRUE(Value(toggles[2]));
    Skarrow_UIToggle_set_value(toggles[2], false, nullptr);
    SetEnabled(option, false);
    EXPECT_EQ(qorv::codegen::StringView(VexelEngine_PlayerPrefs_GetString_String(S("Saved option: Quality"), nullptr)),
              u"High");

    Restart();
    DestroyObjectImmediate(host);
    GameObject* again = Make("Quality");
    Skarrow_UIToggle_t* reread[3];
    for (int32_t i = 0; i < 3; ++i)
        reread[i] = NewToggle(Make(names[i], again), 5, i == 0);
    AddScript<Skarrow_UISavedOption_t>(again, GameClass("UISavedOption"));
    RunFrames(1);
    EXPECT_FALSE(Value(reread[0]));
    EXPECT_FALSE(Value(reread[1]));
    EXPECT_TRUE(Value(reread[2]));
}
} // namespace UISavedOptionTests
