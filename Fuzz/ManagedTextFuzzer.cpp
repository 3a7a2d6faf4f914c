// Feeds arbitrary UTF-16 (the input's bytes taken as little-endian units) to the conversion of
// managed strings into engine text, on both of its scratch paths: the output must be well-formed
// UTF-8 (no surrogates, no overlong forms, nothing above U+10FFFF) and decode to the input's code
// points, each surrogate without its partner replaced by U+FFFD.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/Engine.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsHigh(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code points the units stand for, a lone surrogate read as U+FFFD.
std::vector<uint32_t> CodePointsOf(const char16_t* units, size_t count)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t unit = units[i];
        if (IsHigh(unit) && i + 1 < count && IsLow(units[i + 1]))
        {
            points.push_back(0x10000 + ((unit - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00));
            ++i;
        }
        else if (IsHigh(unit) || IsLow(unit))
            points.push_back(0xFFFD);
        else
            points.push_back(unit);
    }
    return points;
}

// Strict UTF-8 decoding; aborts on any ill-formed sequence.
std::vector<uint32_t> DecodeStrictUTF8(const char* text, size_t size)
{
    std::vector<uint32_t> points;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t i = 0;
    while (i < size)
    {
        const uint8_t lead = bytes[i];
        size_t length;
        uint32_t point;
        uint32_t minimum;
        if (lead < 0x80)
        {
            length = 1, point = lead, minimum = 0;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2, point = lead & 0x1F, minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3, point = lead & 0x0F, minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4, point = lead & 0x07, minimum = 0x10000;
        }
        else
        {
            Check(false);
            return points;
        }
        Check(i + length <= size);
        for (size_t k = 1; k < length; ++k)
        {
            Check((bytes[i + k] & 0xC0) == 0x80);
            point = (point << 6) | (bytes[i + k] & 0x3F);
        }
        Check(point >= minimum && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF));
        points.push_back(point);
        i += length;
    }
    return points;
}

// A managed string record built in plain memory: the conversion reads only its length and units.
std::vector<uint8_t> StringRecord(const char16_t* units, size_t count)
{
    std::vector<uint8_t> record(offsetof(QorvString, chars) + (count + 1) * sizeof(char16_t), 0);
    QorvString* string = reinterpret_cast<QorvString*>(record.data());
    string->length = int32_t(count);
    if (count > 0)
        std::memcpy(string->chars, units, count * sizeof(char16_t));
    return record;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The foundation: the main thread with its temporary allocator, which long conversions use.
    EngineStartOptions options;
    options.level = kEngineLevelFoundation;
    Check(StartEngine(options));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t count = size / 2;
    std::vector<char16_t> units(count);
    for (size_t i = 0; i < count; ++i)
        units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    const std::vector<uint32_t> expected = CodePointsOf(units.data(), count);

    std::vector<char> out(count * 4 + 1);
    const size_t written = Scripting::ConvertManagedTextToUTF8(units.data(), count, out.data());
    Check(written <= count * 4);
    Check(DecodeStrictUTF8(out.data(), written) == expected);

    // The string conversion itself; inputs of 500 units and more take the temporary-memory path.
    std::vector<uint8_t> record = StringRecord(units.data(), count);
    const EngineString text = Scripting::StringToNative(reinterpret_cast<const QorvString*>(record.data()));
    Check(text.size() == written && std::memcmp(text.c_str(), out.data(), written) == 0);
    return 0;
}
