#pragma once
// The ToString of the script API's value types: the fields, each boxed, in order through
// VexelEngine.StringFormat with the type's fixed format text.
#include <initializer_list>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"

namespace vexel::math
{
inline QorvObject* BoxedFloat(float value)
{
    return qorv::codegen::Box(qorv_defaults.singleClass, value);
}

inline QorvObject* BoxedByte(uint8_t value)
{
    return qorv::codegen::Box(qorv_defaults.byteClass, value);
}

// formatMethod is VexelEngine.StringFormat::Format.
inline QorvString* FormatValues(const QorvMethod* formatMethod, QorvString* format,
                                std::initializer_list<QorvObject*> values)
{
    QorvArray* arguments = qorv::codegen::NewArray(qorv_defaults.objectClass, int32_t(values.size()));
    int32_t index = 0;
    for (QorvObject* value : values)
        qorv::codegen::ArrayElement<QorvObject*>(arguments, index++) = value;
    return qorv::codegen::CallMethod<QorvString*>(formatMethod, format, arguments);
}
} // namespace vexel::math
