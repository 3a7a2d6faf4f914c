/*
 * Reads and writes two line-based text forms of a substance graph: an assembly with names, inputs
 * and outputs, and a linked form that adds instances, constants and shuffle records. Both parsers
 * go through ReadLines, which checks the header and hands each line's keyword to a lambda that
 * appends to the graph. The helpers take words in the same fixed order in which the writers put
 * them out, so a change to a record needs both sides. The graph is reset first and filled line by
 * line, so after a false result it may be partly filled.
 */
#include "Platform/Substance/SubstanceAssembly.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace
{
// Compared with the whole first line, so even a trailing space or carriage return makes the text
// fail.
constexpr const char* kAssemblyHeader = "skarrow-substance-assembly 1";
constexpr const char* kLinkedHeader = "skarrow-substance-linked 1";

// The whole word must be a finite number: "1.5x" fails at the x, and "nan" or an overflowing
// "1e50" fails the finite test. The value may already be overwritten when this returns false.
bool ReadNumber(std::istringstream& words, float& value)
{
    std::string word;
    if (!(words >> word))
        return false;
    char* end = nullptr;
    value = std::strtof(word.c_str(), &end);
    return end != nullptr && *end == 0 && std::isfinite(value);
}

bool ReadUnsigned(std::istringstream& words, uint32_t& value)
{
    std::string word;
    // strtoull accepts a minus sign and wraps the result, so "-18446744073709551615" would come
    // out as 1; the sign is refused beforehand.
    if (!(words >> word) || word.empty() || word[0] == '-')
        return false;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(word.c_str(), &end, 10);
    // 4294967295 passes and 4294967296 fails. Input too long even for 64 bits comes back as the
    // largest value and fails here too.
    if (end == nullptr || *end != 0 || parsed > 0xFFFFFFFFull)
        return false;
    value = uint32_t(parsed);
    return true;
}

bool ReadColor(std::istringstream& words, float color[4])
{
    for (int c = 0; c < 4; ++c)
        if (!ReadNumber(words, color[c]))
            return false;
    return true;
}

// Word order is identifier, type, instance (linked form only), name, then four values whatever the
// type. The type count itself is already out of range.
bool ReadInput(std::istringstream& words, SubstanceGraphInput& input, bool withInstance)
{
    uint32_t type = 0;
    if (!ReadUnsigned(words, input.identifier) || !ReadUnsigned(words, type) ||
        type >= uint32_t(kSubstanceKitInputTypeCount))
        return false;
    input.type = int32_t(type);
    if (withInstance && !ReadUnsigned(words, input.instance))
        return false;
    return bool(words >> input.name) && ReadColor(words, input.values);
}

// Without an instance, "output 7 checker 8 0 0 0 1 1 1 1 1" gives identifier 7, 8 cells, first
// colour 0 0 0 1 and second colour 1 1 1 1.
bool ReadSource(std::istringstream& words, SubstanceGraphSource& source, bool withInstance)
{
    if (!ReadUnsigned(words, source.identifier))
        return false;
    if (withInstance && !ReadUnsigned(words, source.instance))
        return false;
    std::string kind;
    if (!(words >> kind))
        return false;
    // The comma sets the kind first and returns the result of reading the colour.
    if (kind == "flat")
        return source.kind = SubstanceGraphSource::kFlat, ReadColor(words, source.first);
    if (kind == "gradient")
        return source.kind = SubstanceGraphSource::kGradient,
               ReadColor(words, source.first) && ReadColor(words, source.second);
    if (kind == "checker")
    {
        uint32_t cells = 0;
        source.kind = SubstanceGraphSource::kChecker;
        if (!ReadUnsigned(words, cells) || cells == 0 || cells > 4096)
            return false;
        source.cells = int32_t(cells);
        return ReadColor(words, source.first) && ReadColor(words, source.second);
    }
    // The name is stored without checking that the graph has such an input; the caller has to
    // resolve it.
    if (kind == "input")
        return source.kind = SubstanceGraphSource::kInput, bool(words >> source.inputName);
    return false;
}

// A stream that has already failed also looks empty here, so the record reader's own result must
// be tested first, as ReadLines does.
bool NothingLeft(std::istringstream& words)
{
    std::string rest;
    return !(words >> rest);
}

template <class LineReader> bool ReadLines(const char* text, size_t size, const char* header, LineReader read)
{
    if (text == nullptr)
        return false;
    // The copy is bounded by size, so the text needs no terminating zero.
    std::istringstream lines(std::string(text, size));
    std::string line;
    if (!std::getline(lines, line) || line != header)
        return false;
    size_t items = 0;
    while (std::getline(lines, line))
    {
        // Only truly empty lines are skipped. A line of spaces yields an empty keyword, which both
        // parsers refuse.
        if (line.empty())
            continue;
        // Counts records of all kinds together: exactly kSubstanceGraphMaxItems lines pass and the
        // next one fails the parse.
        if (++items > kSubstanceGraphMaxItems)
            return false;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (!read(keyword, words) || !NothingLeft(words))
            return false;
    }
    return true;
}

void WriteColor(std::ostringstream& out, const float color[4])
{
    char text[96];
    // Nine significant digits bring a float back exactly. The longest number, such as
    // -1.17549435e-38, takes 15 characters, so four with their spaces and the final zero need 65
    // of the 96 bytes.
    std::snprintf(text, sizeof(text), " %.9g %.9g %.9g %.9g", double(color[0]), double(color[1]),
                  double(color[2]), double(color[3]));
    out << text;
}

void WriteSource(std::ostringstream& out, const SubstanceGraphSource& source, bool withInstance)
{
    out << "output " << source.identifier;
    if (withInstance)
        out << ' ' << source.instance;
    switch (source.kind)
    {
    case SubstanceGraphSource::kGradient:
        out << " gradient";
        WriteColor(out, source.first);
        WriteColor(out, source.second);
        break;
    case SubstanceGraphSource::kChecker:
        out << " checker " << source.cells;
        WriteColor(out, source.first);
        WriteColor(out, source.second);
        break;
    case SubstanceGraphSource::kInput:
        out << " input " << source.inputName;
        break;
    // Covers kFlat and any kind without a case of its own; only the first colour is written.
    default:
        out << " flat";
        WriteColor(out, source.first);
        break;
    }
    out << '\n';
}
} // namespace

bool ParseSubstanceAssembly(const char* text, size_t size, SubstanceGraphData& graph)
{
    graph = SubstanceGraphData();
    return ReadLines(text, size, kAssemblyHeader,
                     [&](const std::string& keyword, std::istringstream& words)
                     {
                         // A further graph line replaces the name, while inputs and outputs keep
                         // collecting in the same graph.
                         if (keyword == "graph")
                             return bool(words >> graph.graphName);
                         if (keyword == "input")
                         {
                             // The entry is added first and filled in place, so a failed read
                             // leaves it half filled at the end of the list.
                             graph.inputs.emplace_back();
                             return ReadInput(words, graph.inputs.back(), false);
                         }
                         if (keyword == "output")
                         {
                             graph.sources.emplace_back();
                             return ReadSource(words, graph.sources.back(), false);
                         }
                         return false;
                     });
}

// One header serves all the graphs. Names are written bare, so each must be a single non-empty
// word, and values must be finite, for the parser to accept the text.
std::string WriteSubstanceAssembly(const std::vector<SubstanceGraphData>& graphs)
{
    std::ostringstream out;
    out << kAssemblyHeader << '\n';
    for (const SubstanceGraphData& graph : graphs)
    {
        out << "graph " << graph.graphName << '\n';
        for (const SubstanceGraphInput& input : graph.inputs)
        {
            out << "input " << input.identifier << ' ' << input.type << ' ' << input.name;
            WriteColor(out, input.values);
            out << '\n';
        }
        for (const SubstanceGraphSource& source : graph.sources)
            WriteSource(out, source, false);
    }
    return out.str();
}

bool ParseSubstanceLinkedGraph(const char* text, size_t size, SubstanceGraphData& graph)
{
    graph = SubstanceGraphData();
    return ReadLines(text, size, kLinkedHeader,
                     [&](const std::string& keyword, std::istringstream& words)
                     {
                         if (keyword == "input" || keyword == "constant")
                         {
                             graph.inputs.emplace_back();
                             // Constants share the input list and differ only by this flag, which
                             // keeps their order among the inputs.
                             graph.inputs.back().constant = keyword == "constant";
                             return ReadInput(words, graph.inputs.back(), true);
                         }
                         if (keyword == "output")
                         {
                             graph.sources.emplace_back();
                             return ReadSource(words, graph.sources.back(), true);
                         }
                         if (keyword == "shuffle")
                         {
                             // Built in a local and appended only once every field has been read,
                             // so a bad shuffle line adds no output.
                             SubstanceGraphOutput output;
                             uint32_t format = 0;
                             if (!ReadUnsigned(words, output.identifier) || !ReadUnsigned(words, format) ||
                                 format > 255 || !ReadUnsigned(words, output.mipCount))
                                 return false;
                             output.pixelFormat = uint8_t(format);
                             // Each channel takes four words: output identifier, channel 0 to 3,
                             // low level, high level. "7 2 0 1" selects channel 2 of output 7 with
                             // levels 0 and 1. The identifier is not matched against the outputs
                             // read so far.
                             for (SubstanceChannelSource& channel : output.description.channels)
                                 if (!ReadUnsigned(words, channel.outputID) ||
                                     !ReadUnsigned(words, channel.channel) || channel.channel > 3 ||
                                     !ReadNumber(words, channel.levelLow) ||
                                     !ReadNumber(words, channel.levelHigh))
                                     return false;
                             if (!ReadUnsigned(words, output.description.levelsUsed))
                                 return false;
                             graph.outputs.push_back(output);
                             return true;
                         }
                         return false;
                     });
}

std::string WriteSubstanceLinkedGraph(const SubstanceGraphData& graph)
{
    std::ostringstream out;
    out << kLinkedHeader << '\n';
    for (const SubstanceGraphInput& input : graph.inputs)
    {
        // The instance goes before the name, where ReadInput expects it when withInstance is true.
        out << (input.constant ? "constant " : "input ") << input.identifier << ' ' << input.type << ' '
            << input.instance << ' ' << input.name;
        WriteColor(out, input.values);
        out << '\n';
    }
    for (const SubstanceGraphSource& source : graph.sources)
        WriteSource(out, source, true);
    for (const SubstanceGraphOutput& output : graph.outputs)
    {
        // Without the cast the uint8_t would be streamed as a character: format 65 would appear as
        // A and fail to parse as a number.
        out << "shuffle " << output.identifier << ' ' << unsigned(output.pixelFormat) << ' '
            << output.mipCount;
        for (const SubstanceChannelSource& channel : output.description.channels)
        {
            char text[96];
            std::snprintf(text, sizeof(text), " %u %u %.9g %.9g", channel.outputID, channel.channel,
                          double(channel.levelLow), double(channel.levelHigh));
            out << text;
        }
        out << ' ' << output.description.levelsUsed << '\n';
    }
    return out.str();
}
