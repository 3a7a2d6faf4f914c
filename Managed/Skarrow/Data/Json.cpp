// Skarrow.Json (Json.decl): the entry points over the reader and writer of GameJson.h.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Data/GameJson.h"
#include "Runtime/Logging/Check.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Json.h"
#include "Skarrow/Json.usages.h"

namespace
{
// The initialiser goes by position, so its order must match the fields of PlainClasses. The
// entries share one pointer type, so the compiler would not notice two that are swapped. The
// caller supplies the list and map classes, and the rest come from the runtime's defaults.
SkarrowJson::PlainClasses JsonClasses(QorvClass* list, QorvClass* map)
{
    return SkarrowJson::PlainClasses{list,
                                     map,
                                     qorv::vm::Class::GetArrayClass(qorv_defaults.objectClass, 1),
                                     qorv_defaults.stringClass,
                                     qorv_defaults.booleanClass,
                                     qorv_defaults.int64Class,
                                     qorv_defaults.doubleClass,
                                     qorv_defaults.singleClass,
                                     qorv_defaults.int32Class,
                                     qorv_defaults.int16Class,
                                     qorv_defaults.sbyteClass,
                                     qorv_defaults.byteClass,
                                     qorv_defaults.uint16Class,
                                     qorv_defaults.uint32Class,
                                     qorv_defaults.uint64Class,
                                     qorv_defaults.charClass};
}
} // namespace

extern "C" QorvObject* Skarrow_Json_Deserialize(QorvString* json, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Json_Deserialize);
    // Null is answered before StringView needs a string. An empty string is not null and goes to
    // the reader, whose status decides the outcome.
    if (json == nullptr)
        return nullptr;
    SkarrowGameJson::ReadStatus status = SkarrowGameJson::ReadStatus::Value;
    QorvObject* value = SkarrowGameJson::Read(
        qorv::codegen::StringView(json),
        JsonClasses(QORV_CLASS("System.Collections.Generic.List<System.Object>"),
                    QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>")),
        status);
    // The status, not the returned pointer, tells success from failure. Excessive nesting takes
    // the SK_REFUSE path with null as its result, while each remaining status is raised as a
    // FormatException carrying the reader's description.
    switch (status)
    {
    case SkarrowGameJson::ReadStatus::Value:
        return value;
    case SkarrowGameJson::ReadStatus::TooDeep:
        SK_REFUSE(nullptr, "Json.Deserialize: %s", SkarrowGameJson::DescribeReadStatus(status));
    default:
        // There is no return after this call, so the function relies on Raise not coming back.
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetFormatException(SkarrowGameJson::DescribeReadStatus(status)));
    }
}

extern "C" QorvString* Skarrow_Json_Serialize(QorvObject* obj, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_Json_Serialize);
    // The text grows in a native buffer and becomes a managed string only after Write succeeds, so
    // a caller never receives half-written JSON.
    std::u16string text;
    // A false result is reported as too deep nesting, with an InvalidOperationException.
    // Deserialize treats the same condition differently, through SK_REFUSE.
    if (!SkarrowGameJson::Write(
            obj,
            JsonClasses(QORV_CLASS("System.Collections.Generic.List<System.Object>"),
                        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>")),
            text))
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetInvalidOperationException(
            "Json.Serialize: the value's lists and maps are nested deeper than 256 levels."));
    // The length is passed along with the data, so the string's end does not depend on a
    // terminating zero.
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}
