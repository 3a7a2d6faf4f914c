// Bodies of VexelEngine.TextAsset's internal calls over the engine's text asset: the text as a
// string (UTF-8, up to its first zero byte) and as bytes (all of them).
#include <cstdint>
#include <cstring>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/SerializedFile/TextAsset.h"

namespace
{
// A null or dead wrapper, or one of another engine class, raises System.NullReferenceException.
const TextAsset& TextAssetOf(QorvObject* self)
{
    Object* object = ScriptingWrapperToNativeObject(self);
    if (!object->Is<TextAsset>())
        RaiseNullReferenceException();
    return static_cast<const TextAsset&>(*object);
}
} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    QorvString* VexelEngine_TextAsset_get_text(QorvObject* self)
    {
        const EngineString& text = TextAssetOf(self).GetScript();
        return Scripting::NewStringFromUTF8Length(text.c_str(), uint32_t(std::strlen(text.c_str())));
    }

    QorvArray* VexelEngine_TextAsset_get_bytes(QorvObject* self)
    {
        const EngineString& text = TextAssetOf(self).GetScript();
        QorvArray* bytes = Scripting::NewArray(qorv_defaults.byteClass, int32_t(text.size()));
        if (!text.empty())
            std::memcpy(Scripting::GetArrayElementAddress(bytes, 0, 1), text.c_str(), text.size());
        return bytes;
    }

} // extern "C"
