// SkarrowTests.PlacementProbe (PlaceholderProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/PlaceholderContainer.h"
#include "SkarrowTests/PlacementProbe.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"

namespace SkarrowPlaceholderProbes
{
// A null string becomes empty text, so a missing tag leaves a gap in the entry instead of a word
// such as "none".
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}
} // namespace SkarrowPlaceholderProbes

extern "C" void SkarrowTests_PlacementProbe_OnPlaced(SkarrowTests_PlacementProbe_t* self, Skarrow_PlaceholderContainer_t*,
                                                     VexelEngine_Transform_t* instance, const QorvMethod*)
{
    std::string name = "none";
    // An engine object can be destroyed while its managed pointer is still non-null, so both tests
    // are needed before the name is read. If either fails, the entry keeps "none".
    if (instance != nullptr && !IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(instance)))
        name = SkarrowPlaceholderProbes::Utf8(
            VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(instance), nullptr));
    SkarrowTestRecord::Calls() += "placed " + SkarrowPlaceholderProbes::Utf8(qorv::codegen::NullCheck(self)->tag) + " " +
                                  name + ";";
    // The entry is written before this step, so the name is still readable even if the doomed
    // object is the placed instance itself. The slot is emptied before the destroy call, which
    // makes the request one-shot: a nested or later placement finds null and destroys nothing.
    auto* doomed = static_cast<VexelEngine_Object_t*>(SkarrowTestRecord::Doomed());
    SkarrowTestRecord::Doomed() = nullptr;
    if (doomed != nullptr && !IsNullByEngineComparison(doomed))
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(doomed, nullptr);
}
