// Feeds arbitrary text to the core library's base64 decoding, double conversion and splitting,
// with the runtime started on the generated core library so that refusals raise their managed
// exceptions. The first byte picks the operation and the split's count and options; the rest is
// the text (Latin-1). A decoded result never holds more bytes than its text's groups allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/Convert.h"
#include "mscorlib/Double.h"
#include "mscorlib/String.h"
#include "Fuzz/CoreLibraryFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t control = data[0];
    const std::u16string text(data + 1, data + size);
    try
    {
        switch (control % 3)
        {
        case 0:
        {
            QorvString* s = qorv::vm::String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
            QorvArray* bytes = System_Convert_InternalFromBase64String(s, (control & 8) != 0, nullptr);
            if (bytes == nullptr || static_cast<size_t>(bytes->maxLength) > text.size() / 4 * 3)
                std::abort();
            break;
        }
        case 1:
        {
            std::string bytes(data + 1, data + size);
            double value = 0;
            System_Double_ParseImpl(reinterpret_cast<uint8_t*>(bytes.data()), &value, nullptr);
            break;
        }
        default:
        {
            // The separators are the text's first two characters; counts from 0 to 7.
            QorvString* s = qorv::vm::String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
            QorvArray* separators = qorv::vm::Array::NewFromElementClass(qorv_defaults.charClass, 2);
            qorv::vm::Array::Element<char16_t>(separators, 0) = text.empty() ? u',' : text[0];
            qorv::vm::Array::Element<char16_t>(separators, 1) = text.size() < 2 ? u' ' : text[1];
            const int32_t count = (control >> 2) & 7;
            QorvArray* parts = System_String_InternalSplit(s, separators, count < 1 ? 1 : count,
                                                           (control >> 5) & 1, nullptr);
            size_t characters = 0;
            for (int32_t i = 0; i < parts->maxLength; ++i)
                characters += static_cast<size_t>(
                    qorv::vm::Array::Element<QorvString*>(parts, static_cast<size_t>(i))->length);
            if (parts->maxLength > (count < 1 ? 1 : count) || characters > text.size())
                std::abort();
            break;
        }
        }
    }
    catch (const QorvExceptionWrapper&)
    {
        // Malformed base64 text: the managed exception is the expected answer.
    }
    return 0;
}
