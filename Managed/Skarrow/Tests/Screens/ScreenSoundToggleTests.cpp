// The screen sound toggle in the running engine: it finds the loaded character sound events at
// start and turns them on for the game screen's name only.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/CharacterSoundEvents.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScreenSoundToggle.h"

namespace ScreenSoundToggleTesting
{
class ScreenSoundToggles : public SkarrowUIScreenTest
{
};

// Only the exact game screen name turns the sounds on; other names, the empty one, another case
// and no name turn them off. Without a sound-events object a change does nothing.
TEST_F(ScreenSoundToggles, OnlyTheGameScreensNameTurnsTheSoundsOn)
{
    auto* events = AddScript<Skarrow_CharacterSoundEvents_t>(Make("Character"), GameClass("CharacterSoundEvents"));
    AddScript<Skarrow_ScreenController_t>(Make("ScreenController"), GameClass("ScreenController"));
    GameObject* go = Make("Toggle");
    go->SetActive(false);
    auto* toggle = AddScript<Skarrow_ScreenSoundToggle_t>(go, GameClass("ScreenSoundToggle"));
    go->SetActive(true);
    RunFrames(1);
    ASSERT_EQ(toggle->soundEvents, events);
    struct Case
    {
        const char* name;
        bool on;
    };
    for (const Case& c : {Case{"GameScreen", true}, Case{"MainScreen", false}, Case{"GameScreen", true},
                          Case{"", false}, Case{"GameScreen", true}, Case{"gamescreen", false},
                          Case{"GameScreen", true}, Case{nullptr, false}})
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : "<null>");
        Skarrow_ScreenSoundToggle_OnScreenChanged(toggle, c.name != nullptr ? qorv::codegen::NewString(c.name) : nullptr,
                                                  nullptr);
        EXPECT_EQ(events->soundsEnabled, c.on);
    }
    toggle->soundEvents = nullptr;
    Skarrow_ScreenSoundToggle_OnScreenChanged(toggle, qorv::codegen::NewString("GameScreen"), nullptr);
    EXPECT_FALSE(events->soundsEnabled);
}
} // namespace ScreenSoundToggleTesting
