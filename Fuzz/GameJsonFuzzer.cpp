// Feeds arbitrary text (the input's bytes taken as little-endian UTF-16 units) to the game's JSON
// reader, Skarrow.Json.Deserialize, with the script runtime started on the game's program so that
// its read errors raise their managed System.FormatException. Whatever it reads is written back
// by Json.Serialize, which must give a text of the characters 32 to 126 only; a list written back
// reads again to a value. An input may describe a large text (Fuzz/FuzzExpand.h, up to 16 MiB:
// 8 Mi characters): thousands of keys that share a hash, or long runs of one token, so that work
// growing faster than the text shows as a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Fuzz/FuzzExpand.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Skarrow/Json.h"
#define MSCORLIB_METADATA GAME_SCRIPTS_METADATA
#include "Fuzz/CoreLibraryFuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = fuzz_expand::Expand(data, size, 16 << 20);
    std::u16string text(input.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(uint8_t(input[2 * i]) | (uint8_t(input[2 * i + 1]) << 8));
    try
    {
        QorvObject* value =
            Skarrow_Json_Deserialize(qorv::vm::String::NewUtf16(text.data(), int32_t(text.size())), nullptr);
        QorvString* written = Skarrow_Json_Serialize(value, nullptr);
        if (written == nullptr)
            std::abort();
        for (int32_t i = 0; i < written->length; ++i)
            if (written->chars[i] < 32 || written->chars[i] > 126)
                std::abort();
        if (Skarrow_Json_Deserialize(written, nullptr) == nullptr && value != nullptr)
            std::abort();
    }
    catch (const QorvExceptionWrapper&)
    {
        // The three read errors.
    }
    return 0;
}
