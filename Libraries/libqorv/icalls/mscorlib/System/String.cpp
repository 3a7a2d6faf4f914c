// System.String: allocation and splitting; constructors are all redirected to managed code.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::String
{

void RedirectToCreateString(QorvString*)
{
    QORV_UNSUPPORTED_ICALL(23, "String::RedirectToCreateString - \"All String constructors should be "
                               "redirected to String.CreateString.\"");
}

} // namespace qorv::icalls::mscorlib::System::String
