// Writes the character tables of the core library's Char calls (CharTables.h) from the Unicode
// character database: general categories, numeric values and the simple case mappings.
//
//   QorvCharTableGenerator <UnicodeData.txt> <output .cpp>
//
// Ranges given by "<..., First>" and "<..., Last>" lines take their first line's properties;
// code points the database does not list are unassigned (category 29) and map to themselves.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/CharTables.h"

namespace
{

using namespace qorv::icalls::tables;

// The two-letter general categories in the order of System.Globalization.UnicodeCategory.
constexpr const char* kCategories[] = {"Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl",
                                       "No", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Pc", "Pd",
                                       "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc", "Sk", "So", "Cn"};

int CategoryIndex(const std::string& name)
{
    for (int i = 0; i < 30; ++i)
        if (name == kCategories[i])
            return i;
    return kUnassignedCategory;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ';'))
        fields.push_back(field);
    while (fields.size() < 15)
        fields.emplace_back();
    return fields;
}

double NumericValue(const std::string& text)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return std::strtod(text.c_str(), nullptr);
    return std::strtod(text.substr(0, slash).c_str(), nullptr) /
           std::strtod(text.substr(slash + 1).c_str(), nullptr);
}

template <class T>
void WriteArray(std::ostream& out, const char* type, const char* name, const std::vector<T>& values)
{
    out << "const " << type << " " << name << "[" << values.size() << "] = {";
    for (size_t i = 0; i < values.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << +values[i] << ",";
    out << "\n};\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <UnicodeData.txt> <output .cpp>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in)
    {
        std::fprintf(stderr, "%s: cannot read the Unicode character database %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<uint8_t> categories(kCategoryEntries, kUnassignedCategory);
    std::vector<double> numericOf(kNumericEntries, 0);
    std::vector<bool> numeric(kNumericEntries, false);
    std::vector<uint16_t> lowerLow(kLowerLowEntries), upperLow(kUpperLowEntries);
    std::vector<uint16_t> lowerHigh(kHighEntries), upperHigh(kHighEntries);
    for (uint32_t c = 0; c < kLowerLowEntries; ++c)
        lowerLow[c] = static_cast<uint16_t>(c);
    for (uint32_t c = 0; c < kUpperLowEntries; ++c)
        upperLow[c] = static_cast<uint16_t>(c);
    for (uint32_t i = 0; i < kHighEntries; ++i)
        lowerHigh[i] = upperHigh[i] = static_cast<uint16_t>(kHighStart + i);

    std::string line;
    long rangeStart = -1;
    size_t lines = 0;
    while (std::getline(in, line))
    {
        if (line.empty())
            continue;
        const std::vector<std::string> f = Fields(line);
        const long code = std::strtol(f[0].c_str(), nullptr, 16);
        const int category = CategoryIndex(f[2]);
        ++lines;
        if (f[1].find(", First>") != std::string::npos)
        {
            rangeStart = code;
            continue;
        }
        const long first = f[1].find(", Last>") != std::string::npos && rangeStart >= 0 ? rangeStart : code;
        rangeStart = -1;
        for (long c = first; c <= code && c < static_cast<long>(kCategoryEntries); ++c)
            categories[static_cast<size_t>(c)] = static_cast<uint8_t>(category);
        if (!f[8].empty() && code < static_cast<long>(kNumericEntries))
        {
            numeric[static_cast<size_t>(code)] = true;
            numericOf[static_cast<size_t>(code)] = NumericValue(f[8]);
        }
        const long upper = f[12].empty() ? code : std::strtol(f[12].c_str(), nullptr, 16);
        const long lower = f[13].empty() ? code : std::strtol(f[13].c_str(), nullptr, 16);
        // Only mappings within the 16-bit range: a character maps to one character.
        if (upper > 0xFFFF || lower > 0xFFFF || code > 0xFFFF)
            continue;
        if (code < static_cast<long>(kLowerLowEntries))
            lowerLow[static_cast<size_t>(code)] = static_cast<uint16_t>(lower);
        if (code < static_cast<long>(kUpperLowEntries))
            upperLow[static_cast<size_t>(code)] = static_cast<uint16_t>(upper);
        if (code >= static_cast<long>(kHighStart))
        {
            lowerHigh[static_cast<size_t>(code - kHighStart)] = static_cast<uint16_t>(lower);
            upperHigh[static_cast<size_t>(code - kHighStart)] = static_cast<uint16_t>(upper);
        }
    }
    if (lines < 1000)
    {
        std::fprintf(stderr, "%s: %s is not the Unicode character database\n", argv[0], argv[1]);
        return 1;
    }

    // The distinct numeric values in ascending order; each numeric character holds its value's index.
    std::map<double, uint8_t> indices;
    for (size_t c = 0; c < kNumericEntries; ++c)
        if (numeric[c])
            indices.emplace(numericOf[c], 0);
    if (indices.size() >= kNotNumeric)
    {
        std::fprintf(stderr, "%s: %zu numeric values do not fit the table\n", argv[0], indices.size());
        return 1;
    }
    std::vector<double> values;
    for (auto& entry : indices)
    {
        entry.second = static_cast<uint8_t>(values.size());
        values.push_back(entry.first);
    }
    std::vector<uint8_t> numericIndex(kNumericEntries, kNotNumeric);
    for (size_t c = 0; c < kNumericEntries; ++c)
        if (numeric[c])
            numericIndex[c] = indices[numericOf[c]];

    std::ostringstream out;
    out.precision(17);
    out << "// Generated by QorvCharTableGenerator from the Unicode character database; do not edit.\n"
        << "#include \"Libraries/libqorv/icalls/CharTables.h\"\n\nnamespace qorv::icalls::tables\n{\n\n";
    WriteArray(out, "uint8_t", "kCategoryData", categories);
    WriteArray(out, "uint8_t", "kNumericData", numericIndex);
    out << "const uint32_t kNumericValueCount = " << values.size() << ";\n";
    WriteArray(out, "double", "kNumericValues", values);
    WriteArray(out, "uint16_t", "kToLowerLow", lowerLow);
    WriteArray(out, "uint16_t", "kToLowerHigh", lowerHigh);
    WriteArray(out, "uint16_t", "kToUpperLow", upperLow);
    WriteArray(out, "uint16_t", "kToUpperHigh", upperHigh);
    out << "} // namespace qorv::icalls::tables\n";

    // Written only when the text changes, so that an unchanged database rebuilds nothing.
    std::ifstream old(argv[2]);
    std::stringstream existing;
    existing << old.rdbuf();
    if (old && existing.str() == out.str())
        return 0;
    std::ofstream file(argv[2], std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
