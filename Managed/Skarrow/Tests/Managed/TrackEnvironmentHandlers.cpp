// SkarrowTests.TrackEnvironmentHandlers (TrackEnvironmentHandlers.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/EnvironmentBlockHandler.h"
#include "Skarrow/EnvironmentKind.h"
#include "Skarrow/RouteSection.h"
#include "Skarrow/Theme.h"
#include "Skarrow/ThemeChangedHandler.h"
#include "SkarrowTests/TrackEnvironmentHandlers.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/TrackEnvironmentHandlers.usages.h"

// Provides static handlers that write what a track tells them into the shared test record, plus
// factories that wrap those handlers in delegates for a test to subscribe. Each notification
// appends one entry ending in a semicolon to the string behind Calls(), so a test can compare the
// whole sequence as text. The block handler also destroys the object left in Doomed(), which puts
// the destruction in the middle of the notification. Each factory call makes a new delegate with a
// null target, since the handlers take no self.
extern "C" void SkarrowTests_TrackEnvironmentHandlers_OnBlock(Skarrow_EnvironmentKind_t kind, int32_t blockZ,
                                                              Skarrow_RouteSection_t*, const QorvMethod*)
{
    // Type 2, variant 1 and blockZ 30 give "block 2/1@30;".
    SkarrowTestRecord::Calls() += "block " + std::to_string(kind.type) + "/" + std::to_string(kind.variant) +
                                  "@" + std::to_string(blockZ) + ";";
    auto* doomed = static_cast<VexelEngine_Object_t*>(SkarrowTestRecord::Doomed());
    // The slot is emptied before the destruction, so a nested or later call finds nothing to
    // destroy until a test fills it again.
    SkarrowTestRecord::Doomed() = nullptr;
    if (doomed != nullptr && !IsNullByEngineComparison(doomed))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(doomed, nullptr);
}

extern "C" Skarrow_EnvironmentBlockHandler_t*
SkarrowTests_TrackEnvironmentHandlers_BlockRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackEnvironmentHandlers_BlockRecorder);
    auto* made =
        qorv::codegen::New<Skarrow_EnvironmentBlockHandler_t>(QORV_CLASS("Skarrow.EnvironmentBlockHandler"));
    Skarrow_EnvironmentBlockHandler_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TrackEnvironmentHandlers::OnBlock")), nullptr);
    return made;
}

extern "C" void SkarrowTests_TrackEnvironmentHandlers_OnThemeChanged(Skarrow_Theme_t* theme,
                                                                     const QorvMethod*)
{
    // Kept for a null theme, for one the engine compares as null, and for a live theme whose name
    // comes back as a null string.
    std::string name = "none";
    if (theme != nullptr && !IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(theme)))
        if (QorvString* text =
                VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(theme), nullptr))
            name = qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
    SkarrowTestRecord::Calls() += "theme " + name + ";";
}

extern "C" Skarrow_ThemeChangedHandler_t*
SkarrowTests_TrackEnvironmentHandlers_ThemeRecorder(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_TrackEnvironmentHandlers_ThemeRecorder);
    auto* made = qorv::codegen::New<Skarrow_ThemeChangedHandler_t>(QORV_CLASS("Skarrow.ThemeChangedHandler"));
    Skarrow_ThemeChangedHandler_ctor(
        made, nullptr,
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.TrackEnvironmentHandlers::OnThemeChanged")),
        nullptr);
    return made;
}
