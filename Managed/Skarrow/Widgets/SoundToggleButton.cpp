// Skarrow.SoundToggleButton (SoundToggleButton.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/SoundToggleButton.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Behaviour.h"

namespace
{
// Shows the sound setting on a button, as a label text picked by id and a marker that is enabled
// while the sound is off. Awake, OnEnable and OnClick read the state from UserSettings and pass it
// to Show, which alone touches the label and the marker.
constexpr int32_t kSoundOnText = 184;
constexpr int32_t kSoundOffText = 185;
} // namespace

extern "C" void Skarrow_SoundToggleButton_Show(Skarrow_SoundToggleButton_t* self, bool on, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Label and marker are tested separately, so a button with just one of them still shows its
    // state.
    if (SkarrowTools::Alive(self->stateLabel))
        Skarrow_UILabel_set_text(self->stateLabel, Skarrow_Strings_Get(on ? kSoundOnText : kSoundOffText, nullptr),
                                 nullptr);
    if (SkarrowTools::Alive(self->offMarker))
        VexelEngine_Behaviour_set_enabled_Wrapper(self->offMarker, !on, nullptr);
}

extern "C" void Skarrow_SoundToggleButton_Awake(Skarrow_SoundToggleButton_t* self, const QorvMethod*)
{
    Skarrow_SoundToggleButton_Show(self, Skarrow_UserSettings_get_SoundEnabled(nullptr), nullptr);
}

// Sound silenced for another application's audio shows as off.
extern "C" void Skarrow_SoundToggleButton_OnEnable(Skarrow_SoundToggleButton_t* self, const QorvMethod*)
{
    Skarrow_SoundToggleButton_Show(
        self, Skarrow_UserSettings_get_SoundEnabled(nullptr) && !Skarrow_UserSettings_get_MutedForOtherAudio(nullptr),
        nullptr);
}

extern "C" void Skarrow_SoundToggleButton_OnClick(Skarrow_SoundToggleButton_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_UserSettings_ToggleSound(nullptr);
    // The setting is read back after the toggle instead of being assumed flipped, so the display
    // follows what UserSettings holds.
    if (SkarrowTools::Alive(self))
        Skarrow_SoundToggleButton_Show(self, Skarrow_UserSettings_get_SoundEnabled(nullptr), nullptr);
}
