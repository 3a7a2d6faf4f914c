// System.Exception of the test program's core library.
#include "mscorlib/Exception.h"
#include "mscorlib/Exception.usages.h"

extern "C" void System_Exception_ctor(System_Exception_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Exception_ctor);
    self->message = QORV_STRING("Exception of type 'System.Exception' was thrown.");
    self->hresult = static_cast<int32_t>(0x80131500u);
}

extern "C" void System_Exception_ctor_String(System_Exception_t* self, QorvString* message,
                                             const QorvMethod* method)
{
    self->message = message;
    self->hresult = static_cast<int32_t>(0x80131500u);
}

extern "C" QorvString* System_Exception_get_Message(System_Exception_t* self, const QorvMethod* method)
{
    return self->message;
}
