// The audio focus handler (AudioFocusHandler.decl) over the audio settings backup of the Audio area.
#include <cstdint>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AudioBackup.h"
#include "Skarrow/AudioFocusListener.h"
#include "Skarrow/AudioFocusHandler.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/UserSettings.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/PlayerPrefs.h"
#include "mscorlib/Action.h"
#include "Skarrow/AudioFocusHandler.usages.h"

using qorv::codegen::CallMethod;

namespace
{
// The runtime returns untyped static storage, so the cast holds only when klass is the
// AudioFocusHandler class.
Skarrow_AudioFocusHandler_StaticFields* FocusStatics(QorvClass* klass)
{
    return static_cast<Skarrow_AudioFocusHandler_StaticFields*>(qorv::codegen::StaticFields(klass));
}
} // namespace

// --- AudioFocusHandler ----------------------------------------------------------------------------

// The focus changes come from the Android platform: there the set-up makes the listener object the
// platform's messages address and listens to its event; elsewhere it makes nothing.
extern "C" void Skarrow_AudioFocusHandler_Setup(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioFocusHandler_Setup);
    auto* statics = FocusStatics(QORV_CLASS("Skarrow.AudioFocusHandler"));
    // The engine's comparison also treats a destroyed object as null. Calling the set-up twice
    // therefore does nothing while the listener lives, and makes a new one once it has been
    // destroyed.
    if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(statics->listener)))
        return;
    if (VexelEngine_Application_get_platform_Wrapper(nullptr) != 11)
        return;
    if (Skarrow_DeviceUtility_IsAndroidFlagB(nullptr))
        return;
    // The delegate is kept and used again when a later set-up replaces a destroyed listener. Its
    // target is null because OnFocusChanged is static.
    if (statics->handler == nullptr)
    {
        auto* made = qorv::codegen::New<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), nullptr,
                                         QORV_METHOD("Skarrow.AudioFocusHandler::OnFocusChanged"));
        statics->handler = made;
    }
    Skarrow_AudioFocusListener_t* listener = Skarrow_AudioFocusListener_Create(nullptr);
    if (listener == nullptr)
        return;
    statics = FocusStatics(QORV_CLASS("Skarrow.AudioFocusHandler"));
    // The game object is kept, not the component; it is what the test at the top compares on the
    // next call.
    statics->listener = VexelEngine_Component_get_gameObject_Wrapper(
        reinterpret_cast<VexelEngine_Component_t*>(listener), nullptr);
    // Subscribed before listening starts, so a change reported right at the start still reaches
    // OnFocusChanged.
    Skarrow_AudioFocusListener_add_FocusChanged(listener, statics->handler, nullptr);
    Skarrow_AudioFocusListener_StartListening(listener, nullptr);
}

// Lose sets this flag and Regain leaves it set, so it tells that focus was lost at some time, not
// that it is lost now.
extern "C" bool Skarrow_AudioFocusHandler_get_WasInterrupted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioFocusHandler_get_WasInterrupted);
    return FocusStatics(QORV_CLASS("Skarrow.AudioFocusHandler"))->interrupted;
}

extern "C" void Skarrow_AudioFocusHandler_OnFocusChanged(QorvString* hasFocus, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioFocusHandler_OnFocusChanged);
    bool gained = false;
    // The message is text: "True" or "true" counts as gained. Null or text that does not parse is
    // handled as a loss, like "false".
    if (!CallMethod<bool>(QORV_METHOD("System.Boolean::TryParse(System.String,System.Boolean&)"),
                          reinterpret_cast<QorvObject*>(hasFocus), &gained))
        gained = false;
    if (gained)
        Skarrow_AudioFocusHandler_Regain(nullptr);
    else
        Skarrow_AudioFocusHandler_Lose(nullptr);
}

extern "C" void Skarrow_AudioFocusHandler_Lose(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioFocusHandler_Lose);
    auto* statics = FocusStatics(QORV_CLASS("Skarrow.AudioFocusHandler"));
    statics->interrupted = true;
    // Only the first loss takes the backup. With sound on, a second loss before Regain would read
    // the setting already switched off, and Regain would then restore silence.
    if (!statics->muted)
    {
        statics->muted = true;
        statics->soundBackup = Skarrow_UserSettings_get_SoundEnabled(nullptr);
        statics->musicBackup = Skarrow_UserSettings_get_MusicEnabled(nullptr);
        Skarrow_AudioBackup_Save(statics->soundBackup, statics->musicBackup, nullptr);
    }
    // Stands outside the test, so a repeated loss also silences audio that was switched on in the
    // meantime.
    Skarrow_UserSettings_DisableAllAudio(nullptr);
}

extern "C" void Skarrow_AudioFocusHandler_Regain(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudioFocusHandler_Regain);
    QorvClass* klass = QORV_CLASS("Skarrow.AudioFocusHandler");
    // The settings' events run script code: the statics are read again after each.
    Skarrow_UserSettings_set_SoundEnabled(FocusStatics(klass)->soundBackup, nullptr);
    Skarrow_UserSettings_set_MusicEnabled(FocusStatics(klass)->musicBackup, nullptr);
    Skarrow_AudioBackup_Clear(nullptr);
    // Cleared last: a loss that comes in while the settings are being restored finds the flag
    // still set and keeps the existing backup.
    FocusStatics(klass)->muted = false;
}
