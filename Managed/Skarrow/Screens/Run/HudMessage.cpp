// Skarrow.HudMessage (HudMessage.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/HudMessage.h"
#include "VexelEngine/GenericInstances.h"
#include "Skarrow/HudMessage.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
} // namespace

// Keeps a static list of message lines, each made of a text and two numbers joined by bars. Show
// builds a line and appends it to the list that this getter creates on first use, so callers get a
// list even before any message was added.
extern "C" TextList* Skarrow_HudMessage_get_Shown(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_HudMessage_get_Shown);
    auto* statics = Skarrow_HudMessage_Statics(QORV_CLASS("Skarrow.HudMessage"));
    if (statics->shown == nullptr)
        statics->shown = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    return statics->shown;
}

extern "C" void Skarrow_HudMessage_Show(QorvString* text, int32_t a, int32_t b, const QorvMethod*)
{
    // Null text counts as empty, so Show(null, 3, 7) adds "|3|7", while "Go" gives "Go|3|7".
    std::u16string line(text != nullptr ? qorv::codegen::StringView(text) : std::u16string_view());
    // Digits, minus signs and bars are ASCII, so widening each char is exact.
    for (char c : "|" + std::to_string(a) + "|" + std::to_string(b))
        line += char16_t(c);
    TextListOps::Add(Skarrow_HudMessage_get_Shown(nullptr),
                     qorv::vm::String::NewUtf16(line.data(), int32_t(line.size())));
}
