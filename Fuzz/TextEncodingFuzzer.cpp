// Feeds arbitrary bytes to the core library's text encodings the way a download's text is read:
// the input's first line is the charset name a server sends (looked up by name; an unknown one
// falls back to UTF-8), the rest the body, decoded by that encoding. The text decoded never holds
// more units than the bytes allow, and encoding it again and decoding the result gives it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "mscorlib/Encoding.h"
#include "Fuzz/CoreLibraryFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    const uint8_t* lineEnd = static_cast<const uint8_t*>(std::memchr(data, '\n', size));
    const size_t nameLength = lineEnd != nullptr ? size_t(lineEnd - data) : size;
    const std::u16string name(data, data + nameLength);
    const uint8_t* body = lineEnd != nullptr ? lineEnd + 1 : data + size;
    const size_t bodyLength = size_t(data + size - body);

    System_Text_Encoding_t* encoding = nullptr;
    try
    {
        encoding = System_Text_Encoding_GetEncoding_String(
            qorv::vm::String::NewUtf16(name.data(), int32_t(name.size())), nullptr);
    }
    catch (const QorvExceptionWrapper&)
    {
        // An unknown charset: the managed exception is the expected answer.
    }
    if (encoding == nullptr)
        encoding = System_Text_Encoding_get_UTF8(nullptr);

    QorvArray* bytes = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, int32_t(bodyLength));
    if (bodyLength != 0)
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(bytes), body, bodyLength);
    QorvString* text = System_Text_Encoding_GetString_ByteArray(encoding, bytes, nullptr);
    if (text == nullptr || size_t(text->length) > bodyLength)
        std::abort();

    QorvArray* again = System_Text_Encoding_GetBytes(encoding, text, nullptr);
    QorvString* back = System_Text_Encoding_GetString_ByteArray(encoding, again, nullptr);
    if (back->length != text->length ||
        std::memcmp(qorv::vm::String::GetChars(back), qorv::vm::String::GetChars(text),
                    size_t(text->length) * sizeof(char16_t)) != 0)
        std::abort();
    return 0;
}
