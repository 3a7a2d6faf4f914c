// Skarrow.FloatingEffect (FloatingEffect.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/FloatingEffect.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/FloatingEffect.usages.h"

namespace
{
using Texts = System_Collections_Generic_List_1_String_t;
using TextOps = qorv::corlib::ListOps<Texts, QorvString*>;
} // namespace

// Makes the list on first use and keeps it in the class statics, so all effects share one list.
// Callers get that list itself, not a copy.
extern "C" Texts* Skarrow_FloatingEffect_get_Played(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FloatingEffect_get_Played);
    auto* statics = Skarrow_FloatingEffect_Statics(QORV_CLASS("Skarrow.FloatingEffect"));
    if (statics->played == nullptr)
        statics->played = TextOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    return statics->played;
}

// Records the text and its duration in the shared list. The unnamed parameters have no influence.
// A duration of 0 or less is logged and leaves no entry.
extern "C" void Skarrow_FloatingEffect_Play(Skarrow_FloatingEffect_t* self, QorvString* text, Vector3f, Vector3f,
                                            float duration, float, bool, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FloatingEffect_Play);
    if (duration <= 0.0f)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("FloatingEffect: a duration of 0 or less")),
                              reinterpret_cast<VexelEngine_Object_t*>(self), nullptr);
        return;
    }
    std::string entry;
    // Works on UTF-16 units: one outside ASCII becomes a question mark, and a surrogate pair
    // becomes two.
    for (char16_t c : qorv::codegen::StringView(text))
        entry += c < 0x80 ? char(c) : '?';
    // The number has six decimals, so "Hi" for 1.5 s is recorded as "Hi|1.500000".
    entry += "|" + std::to_string(duration);
    TextOps::Add(Skarrow_FloatingEffect_get_Played(nullptr), qorv::codegen::NewString(entry.c_str()));
}
