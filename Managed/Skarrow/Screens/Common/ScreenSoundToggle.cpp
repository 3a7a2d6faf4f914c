// Skarrow.ScreenSoundToggle (ScreenSoundToggle.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/CharacterSoundEvents.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/ScreenSoundToggle.h"
#include "VexelEngine/Object.h"
#include "Skarrow/ScreenSoundToggle.usages.h"

// Turns the character sounds on while the game screen is up and off on other screens. Start finds
// the sound events object in the scene and subscribes to the controller's class-wide screenChanged
// event, which passes each new screen's name to OnScreenChanged. OnDestroy takes the kept handler
// off again.
extern "C" void Skarrow_ScreenSoundToggle_ctor(Skarrow_ScreenSoundToggle_t*, const QorvMethod*) {}

extern "C" void Skarrow_ScreenSoundToggle_Start(Skarrow_ScreenSoundToggle_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenSoundToggle_Start);
    qorv::codegen::NullCheck(self);
    auto* found = reinterpret_cast<Skarrow_CharacterSoundEvents_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
        SkarrowUI::TypeOf(QORV_CLASS("Skarrow.CharacterSoundEvents")), nullptr));
    // A destroyed object is stored as a plain null, and OnScreenChanged then does nothing.
    self->soundEvents = SkarrowUI::Alive(found) ? found : nullptr;
    // A handler already kept means the toggle is subscribed; a second one would run it twice for
    // each change.
    if (self->screenChangedHandler != nullptr || !Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    self->screenChangedHandler = SkarrowScreenHandlers::NewTextAction(
        QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"), self,
        QORV_METHOD("Skarrow.ScreenSoundToggle::OnScreenChanged"));
    Skarrow_ScreenController_add_ScreenChanged(self->screenChangedHandler, nullptr);
}

// A destroyed toggle leaves the class-wide notification, which would otherwise call into it.
extern "C" void Skarrow_ScreenSoundToggle_OnDestroy(Skarrow_ScreenSoundToggle_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->screenChangedHandler == nullptr)
        return;
    System_Action_1_String_t* handler = self->screenChangedHandler;
    // Cleared before the removal, so a second call returns early.
    self->screenChangedHandler = nullptr;
    Skarrow_ScreenController_remove_ScreenChanged(handler, nullptr);
}

extern "C" void Skarrow_ScreenSoundToggle_OnScreenChanged(Skarrow_ScreenSoundToggle_t* self, QorvString* screenName,
                                                         const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->soundEvents))
        return;
    // A null name counts as some other screen and turns the sounds off. The comparison is by
    // content, as the name may be any string object with that text.
    const bool gameScreen = screenName != nullptr && qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(
                                                         screenName)) == SkarrowScreenTexts::kGameScreenName;
    Skarrow_CharacterSoundEvents_set_SoundsEnabled(self->soundEvents, gameScreen, nullptr);
}
