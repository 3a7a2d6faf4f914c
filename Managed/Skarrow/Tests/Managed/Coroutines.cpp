// The routine of the coroutine tests (Coroutines.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/Counter.h"
#include "SkarrowTests/Coroutines.usages.h"

extern "C" SkarrowTests_Counter_t* SkarrowTests_Counter_New(QorvString* name, int32_t limit,
                                                            const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_Counter_New);
    auto* made = qorv::codegen::New<SkarrowTests_Counter_t>(QORV_CLASS("SkarrowTests.Counter"));
    made->name = name;
    made->limit = limit;
    return made;
}

extern "C" QorvObject* SkarrowTests_Counter_get_Current(SkarrowTests_Counter_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" bool SkarrowTests_Counter_MoveNext(SkarrowTests_Counter_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (self->steps >= self->limit)
        return false;
    ++self->steps;
    const std::string name =
        self->name != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(self->name->chars, self->name->length)
                              : "";
    SkarrowTestRecord::Calls() += name + std::to_string(self->steps) + ";";
    return true;
}

extern "C" void SkarrowTests_Counter_Reset(SkarrowTests_Counter_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->steps = 0;
}
