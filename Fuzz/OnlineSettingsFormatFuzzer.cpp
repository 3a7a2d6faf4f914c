// The online settings' cache block and signed text (Managed/Skarrow/Http/OnlineSettingsFormat.h): the
// input's bytes go to the cache reader, and the same bytes as UTF-16 text to the signature check.
// Checks: no read goes past the input; a block that decodes encodes again to a block that decodes
// to the same entries; the signature line, when there is one, ends before the first line break.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Managed/Skarrow/Http/OnlineSettingsFormat.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<settingsformat::Entry> entries;
    if (settingsformat::DecodeCache(data, size, entries))
    {
        const std::vector<uint8_t> again = settingsformat::EncodeCache(entries);
        std::vector<settingsformat::Entry> reread;
        Check(settingsformat::DecodeCache(again.data(), again.size(), reread));
        Check(reread == entries);
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += char16_t(data[i] | (data[i + 1] << 8));
    std::u16string signature;
    if (settingsformat::SignatureLine(text, signature))
        Check(signature.size() == settingsformat::SignatureLineEnd(text));
    settingsformat::VerifySignedText(text, "suffix");
    settingsformat::PercentEncode(text);
    return 0;
}
