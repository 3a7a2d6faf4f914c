#include "Runtime/Cil/ManagedExceptionLog.h"
#include <string>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Runtime/Logging/LogAssert.h"

void LogManagedException(QorvException* exception)
{
    if (exception == nullptr)
        return;
    const QorvClass* klass = exception->object.klass;
    std::string text;
    if (klass->namespaceName != nullptr && klass->namespaceName[0] != '\0')
        text.append(klass->namespaceName).append(".");
    text.append(klass->name);
    if (exception->message != nullptr)
        text.append(": ").append(qorv::utils::StringUtils::Utf16ToUtf8(exception->message->chars,
                                                                         exception->message->length));
    LogMessage(text.c_str(), 0, "", 0, kLogModeException);
}
