// Feeds arbitrary text to the core library's number parsers, number formats and composite
// formatting, with the runtime started on the generated core library so that refusals raise their
// managed exceptions. The first byte picks the operation; the rest is the text (Latin-1).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Fuzz/CoreLibraryFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const std::u16string text(data + 1, data + size);
    try
    {
        switch (data[0] % 4)
        {
        case 0:
        {
            int64_t integer = 0;
            uint64_t unsignedInteger = 0;
            double real = 0;
            bool overflow = false;
            qorv::corlib::ParseInteger(text, INT32_MIN, INT32_MAX, integer, overflow);
            qorv::corlib::ParseUnsigned(text, UINT64_MAX, unsignedInteger, overflow);
            qorv::corlib::ParseReal(text, real);
            break;
        }
        case 1:
            qorv::corlib::FormatInteger(-1234567, text, 4);
            qorv::corlib::FormatUnsigned(UINT64_MAX, text);
            break;
        case 2:
            qorv::corlib::FormatReal(-1234.5678e-3, text, false);
            qorv::corlib::FormatReal(3.0e38, text, true);
            break;
        default:
        {
            double value = 2.5;
            QorvObject* arguments[] = {qorv::vm::Object::Box(qorv_defaults.doubleClass, &value), nullptr,
                                       &qorv::vm::String::New("text")->object};
            qorv::corlib::FormatComposite(qorv::corlib::NewString(text), arguments, 3);
            break;
        }
        }
    }
    catch (const QorvExceptionWrapper&)
    {
        // A refused format or value: the managed exception is the expected answer.
    }
    return 0;
}
