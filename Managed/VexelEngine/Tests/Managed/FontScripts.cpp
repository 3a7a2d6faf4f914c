// Bodies of the font tests' listeners (FontScripts.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "EngineTests/FontListeners.h"
#include "EngineTests/FontScripts.usages.h"

// Two listeners draw from one running counter in the FontListeners statics and each keeps the
// number it drew, so comparing the two fields shows which ran later.
extern "C" void EngineTests_FontListeners_OnTextureRebuilt(VexelEngine_Font_t* font, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_FontListeners_OnTextureRebuilt);
    EngineTests_FontListeners_StaticFields* statics =
        EngineTests_FontListeners_Statics(QORV_CLASS("EngineTests.FontListeners"));
    // The increment comes before the store. Starting from zero, this handler gets 1 if it runs
    // first and a callback after it gets 2, which leaves 0 to mean that a listener has not run.
    statics->staticHandlerCall = ++statics->calls;
    statics->lastFont = font;
}

extern "C" void EngineTests_FontListeners_OnFontCallback(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_FontListeners_OnFontCallback);
    EngineTests_FontListeners_StaticFields* statics =
        EngineTests_FontListeners_Statics(QORV_CLASS("EngineTests.FontListeners"));
    statics->fontCallbackCall = ++statics->calls;
}

extern "C" void EngineTests_FontListeners_NeverAdded(VexelEngine_Font_t*, const QorvMethod*) {}
