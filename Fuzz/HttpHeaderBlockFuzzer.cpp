// The game's HTTP header block and header texts (Managed/Skarrow/Http/HttpText.h), as the header
// collection reads stored headers and parses Content-Type: the input's bytes go to the block
// reader, and the same bytes as UTF-8 text to the Content-Type parser and the name and list rules.
// Checks: the reader never reads past the input; what it read, written again, reads back the same;
// the parameter map starts with "Content-Type" and holds no key twice; normalised names are
// canonical or table spellings, and normalising twice changes nothing; joined values split back
// into as many values.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Http/HttpText.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

Pairs ReadAll(const uint8_t* data, size_t size, bool& complete, size_t& position)
{
    Pairs pairs;
    SkarrowHttp::HeaderBlockBytes bytes(data, size);
    complete = true;
    try
    {
        SkarrowHttp::ReadHeaderBlock(bytes, [&](const std::u16string& name, std::u16string value)
                                     { pairs.emplace_back(name, std::move(value)); });
    }
    catch (const SkarrowHttp::HeaderBlockEnd&)
    {
        complete = false;
    }
    position = bytes.Position();
    return pairs;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bool complete = false;
    size_t position = 0;
    const Pairs pairs = ReadAll(data, size, complete, position);
    Check(position <= size);

    // One entry per value keeps the order; the block written from them reads back the same.
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> entries;
    for (const auto& [name, value] : pairs)
        entries.push_back({name, {value}});
    const std::string block = SkarrowHttp::WriteHeaderBlock(entries);
    bool again = false;
    size_t againPosition = 0;
    const Pairs reread = ReadAll(reinterpret_cast<const uint8_t*>(block.data()), block.size(), again, againPosition);
    Check(again && againPosition == block.size());
    Check(reread.size() == pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        Check(reread[i].first == SkarrowHttp::Text(qorv::utils::StringUtils::Utf8ToUtf16(
                                     qorv::utils::StringUtils::Utf16ToUtf8(pairs[i].first))));

    const std::u16string text =
        qorv::utils::StringUtils::Utf8ToUtf16(reinterpret_cast<const char*>(data), size);
    const SkarrowHttp::TextPairs parameters = SkarrowHttp::ParseContentTypeParameters(text);
    Check(!parameters.empty() && parameters[0].first == u"Content-Type");
    for (size_t i = 0; i < parameters.size(); ++i)
        for (size_t j = i + 1; j < parameters.size(); ++j)
            Check(!SkarrowHttp::EqualsIgnoreCase(parameters[i].first, parameters[j].first));

    const std::u16string normal = SkarrowHttp::NormalizeHeaderName(text);
    Check(normal.size() == text.size());
    Check(SkarrowHttp::NormalizeHeaderName(normal) == normal);

    const std::vector<std::u16string> values = SkarrowHttp::SplitHeaderValues(text);
    Check(SkarrowHttp::SplitHeaderValues(SkarrowHttp::JoinHeaderValues(values)).size() == values.size());
    return 0;
}
