// Bodies of EngineTests.DisplayWatcher (DisplayScripts.decl).
#include <string>
#include <vector>
#include "EngineTests/DisplayScripts.usages.h"
#include "EngineTests/DisplayWatcher.h"
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/VexelEngine/Tests/Managed/DelegateOver.h"
#include "Managed/VexelEngine/Tests/Managed/TestScripts.h"
#include "VexelEngine/Display.h"

// The watcher methods append text lines to one process-wide list, which DisplayNotes hands out by
// reference. Watch and WatchThrowing each wrap a static handler in a new delegate and add it to
// the static onDisplaysUpdated field of the display class. When that field is invoked, the plain
// handler notes what the display statics hold at that moment, and the throwing one notes its call
// and then throws. Look writes the same description directly, without going through a delegate.
std::vector<std::string>& DisplayNotes()
{
    static std::vector<std::string> notes;
    return notes;
}

namespace
{
// Reads the statics afresh at each call, so the text shows the state at that moment. With two
// displays whose handles are 5 and 9, the first being main, it gives "2 displays, handles 5 9,
// main 5".
std::string Describe(QorvClass* displayClass)
{
    QorvArray* displays = VexelEngine_Display_Statics(displayClass)->displays;
    const int32_t count = qorv::codegen::ArrayLength(qorv::codegen::NullCheck(displays));
    std::string text = std::to_string(count) + " displays, handles";
    for (int32_t i = 0; i < count; ++i)
    {
        VexelEngine_Display_t* display = qorv::codegen::ArrayElement<VexelEngine_Display_t*>(displays, i);
        text += " " + std::to_string(qorv::codegen::NullCheck(display)->m_Ptr);
    }
    // A null main display is an expected outcome and becomes "main none", whereas the array and
    // its elements have to pass NullCheck first.
    VexelEngine_Display_t* main = VexelEngine_Display_get_main(nullptr);
    return text + (main != nullptr ? ", main " + std::to_string(main->m_Ptr) : std::string(", main none"));
}
} // namespace

namespace
{
void AddHandler(QorvClass* displayClass, VexelEngine_Display_DisplaysUpdatedDelegate_t* handler)
{
    VexelEngine_Display_StaticFields* display = VexelEngine_Display_Statics(displayClass);
    // The combined delegate has to be stored back, because combining yields a delegate rather than
    // changing the one in the field. Handlers added earlier stay in the chain, so calling Watch
    // twice makes one update write two notes.
    display->onDisplaysUpdated = reinterpret_cast<VexelEngine_Display_DisplaysUpdatedDelegate_t*>(
        qorv::codegen::CombineDelegates(reinterpret_cast<QorvDelegate*>(display->onDisplaysUpdated),
                                        reinterpret_cast<QorvDelegate*>(handler)));
}
} // namespace

extern "C" void EngineTests_DisplayWatcher_Watch(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_DisplayWatcher_Watch);
    AddHandler(QORV_CLASS("VexelEngine.Display"),
               DelegateOver(QORV_CLASS("VexelEngine.Display/DisplaysUpdatedDelegate"),
                            QORV_METHOD("EngineTests.DisplayWatcher::OnDisplaysUpdated"),
                            &VexelEngine_Display_DisplaysUpdatedDelegate_ctor));
}

extern "C" void EngineTests_DisplayWatcher_WatchThrowing(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_DisplayWatcher_WatchThrowing);
    AddHandler(QORV_CLASS("VexelEngine.Display"),
               DelegateOver(QORV_CLASS("VexelEngine.Display/DisplaysUpdatedDelegate"),
                            QORV_METHOD("EngineTests.DisplayWatcher::OnDisplaysUpdatedThrowing"),
                            &VexelEngine_Display_DisplaysUpdatedDelegate_ctor));
}

extern "C" void EngineTests_DisplayWatcher_Look(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_DisplayWatcher_Look);
    DisplayNotes().push_back("look " + Describe(QORV_CLASS("VexelEngine.Display")));
}

extern "C" void EngineTests_DisplayWatcher_OnDisplaysUpdated(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_DisplayWatcher_OnDisplaysUpdated);
    DisplayNotes().push_back("updated " + Describe(QORV_CLASS("VexelEngine.Display")));
}

extern "C" void EngineTests_DisplayWatcher_OnDisplaysUpdatedThrowing(const QorvMethod*)
{
    // The note goes in before the throw, so it remains as proof that the handler ran although the
    // call never returns normally.
    DisplayNotes().push_back("thrown");
    qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException("the handler failed"));
}
