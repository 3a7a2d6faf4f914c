// VexelEngine.TextAsset (TextAsset.decl): its string form is its text.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/TextAsset.h"
#include "VexelEngine/TextAsset.usages.h"

// Hands back whatever the get_text wrapper returns, so the conversion adds no formatting, copy or
// null substitute of its own.
extern "C" QorvString* VexelEngine_TextAsset_ToString(VexelEngine_TextAsset_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TextAsset_ToString);
    return VexelEngine_TextAsset_get_text_Wrapper(self, QORV_METHOD("VexelEngine.TextAsset::get_text"));
}
