// The wrap-content and centring tests' callbacks (CenteringProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/UICenterOnChild.h"
#include "Skarrow/UIWrapContent.h"
#include "SkarrowTests/CenteringProbe.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/CenteringProbes.usages.h"

namespace CenteringProbesBodies
{
// Turns wrap-content and centring callbacks into entries in the shared call text, naming the game
// object each one was given. The factory methods build delegates bound to a probe, and their
// targets pass the object through NameOf before writing. Since the probe itself is never read,
// entries from several probes cannot be told apart.
std::string NameOf(VexelEngine_GameObject_t* go)
{
    // Returns early because the name lookup needs an object; a callback that reports no object
    // thus still leaves a readable entry.
    if (go == nullptr)
        return "none";
    std::string out;
    // Each UTF-16 unit is narrowed to a single char, so only ASCII names come through unchanged.
    // Names used in expected entries should keep to ASCII.
    for (char16_t c : qorv::codegen::StringView(
             VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(go), nullptr)))
        out += char(c);
    return out;
}
} // namespace CenteringProbesBodies

extern "C" void SkarrowTests_CenteringProbe_Initialize(SkarrowTests_CenteringProbe_t*, VexelEngine_GameObject_t* go,
                                                       int32_t wrapIndex, int32_t realIndex, const QorvMethod*)
{
    // The order is name, wrap index, real index: an object called item with indexes -1 and 2 gives
    // "item:-1:2;". Negative values keep their sign.
    SkarrowTestRecord::Calls() +=
        CenteringProbesBodies::NameOf(go) + ":" + std::to_string(wrapIndex) + ":" + std::to_string(realIndex) + ";";
}

extern "C" Skarrow_UIWrapContent_OnInitializeItem_t* SkarrowTests_CenteringProbe_InitializeItem(
    SkarrowTests_CenteringProbe_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CenteringProbe_InitializeItem);
    auto* made =
        qorv::codegen::New<Skarrow_UIWrapContent_OnInitializeItem_t>(QORV_CLASS("Skarrow.UIWrapContent/OnInitializeItem"));
    // Initialize is an instance method, so the probe is passed as target although the body does
    // not use it.
    Skarrow_UIWrapContent_OnInitializeItem_ctor(
        made, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.CenteringProbe::Initialize")), nullptr);
    return made;
}

extern "C" void SkarrowTests_CenteringProbe_Centered(SkarrowTests_CenteringProbe_t*, VexelEngine_GameObject_t* go,
                                                     const QorvMethod*)
{
    // A null object reads "centred none;", so centring on nothing is still logged as a call.
    SkarrowTestRecord::Calls() += "centred " + CenteringProbesBodies::NameOf(go) + ";";
}

extern "C" Skarrow_UICenterOnChild_OnCenterCallback_t* SkarrowTests_CenteringProbe_OnCenter(
    SkarrowTests_CenteringProbe_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_CenteringProbe_OnCenter);
    auto* made = qorv::codegen::New<Skarrow_UICenterOnChild_OnCenterCallback_t>(
        QORV_CLASS("Skarrow.UICenterOnChild/OnCenterCallback"));
    Skarrow_UICenterOnChild_OnCenterCallback_ctor(
        made, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.CenteringProbe::Centered")), nullptr);
    return made;
}
