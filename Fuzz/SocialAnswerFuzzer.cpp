// The social backend's answer rules (Managed/Skarrow/Social/SocialBackendRules.h): the input's bytes
// as UTF-16 text go to the payload search, the signature check and the stored-time rule.
// Checks: a payload is a part of the answer that ends before an end marker; the signature check
// of a text against itself holds and against a text of another length fails.
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Managed/Skarrow/Social/SocialBackendRules.h"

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
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += char16_t(data[i] | (data[i + 1] << 8));
    if (const std::optional<std::u16string> payload = socialrules::ExtractPayload(text))
    {
        Check(payload->size() + socialrules::kStartMarker.size() + socialrules::kEndMarker.size() <= text.size());
        Check(text.find(*payload) != std::u16string::npos);
    }
    Check(socialrules::SameSignature(text, text));
    Check(!socialrules::SameSignature(text, text + u"x"));
    socialrules::StaleInputs in;
    in.storedTime = text;
    std::string error;
    Check(socialrules::IsPlayerInfoStale(in, error) || error.empty());
    socialrules::Mask(text);
    return 0;
}
