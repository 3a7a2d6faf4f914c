// Feeds arbitrary text to the JSON reader (texts come from the backend and online settings):
// parsed in place and copying, then read into a record with every kind of field. An accepted text
// gives a record whose written JSON reads back into a record that writes the same text again; a
// refused text gives an error message. (Strings are written up to their first NUL, so one more
// round may merge map keys that differed after it: the text is stable from the second write on.)
// The reader's two parsers, the one-pass parser first and the general parser alone, give the same
// document, error and text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/JSONSerialization.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/Serialize.h"
#include "TestSupport/JSONParserComparison.h"

namespace
{
struct Inner
{
    int32_t id = 0;
    float weight = 0;
    std::string label;
    std::vector<int64_t> keys;
    BitField mask;
    static const char* GetTypeString() { return "Inner"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(id, "id");
        transfer.Transfer(weight, "weight");
        transfer.Transfer(label, "label");
        transfer.Transfer(keys, "keys", kMetaJsonHexInteger);
        transfer.Transfer(mask, "mask");
    }
};

struct Record
{
    int8_t sbyte = 0;
    uint8_t flag = 0;
    int16_t shortValue = 0;
    uint16_t ushortValue = 0;
    int32_t intValue = 0;
    uint32_t uintValue = 0;
    int64_t longValue = 0;
    uint64_t ulongValue = 0;
    float floatValue = 0;
    double doubleValue = 0;
    bool enabled = false;
    EngineString name;
    std::string text;
    std::vector<float> values;
    dynamic_array<uint8_t> switches;
    std::vector<Inner> children;
    std::map<std::string, int32_t> table;
    Inner child;
    ColorRGBA32 color{0, 0, 0, 0};
    Matrix4x4f matrix = Matrix4x4f::identity;
    std::vector<Vector3f> points;
    dynamic_array<uint8_t> blob;
    static const char* GetTypeString() { return "Record"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(sbyte, "sbyte");
        transfer.Transfer(flag, "flag", kMetaUInt8IsBool);
        transfer.Transfer(shortValue, "short");
        transfer.Transfer(ushortValue, "ushort");
        transfer.Transfer(intValue, "int");
        transfer.Transfer(uintValue, "uint");
        transfer.Transfer(longValue, "long");
        transfer.Transfer(ulongValue, "ulong", kMetaJsonHexInteger);
        transfer.Transfer(floatValue, "float");
        transfer.Transfer(doubleValue, "double");
        transfer.Transfer(enabled, "enabled");
        transfer.Transfer(name, "name");
        transfer.Transfer(text, "text");
        transfer.Transfer(values, "values");
        transfer.Transfer(switches, "switches", kMetaUInt8IsBool);
        transfer.Transfer(children, "children");
        transfer.Transfer(table, "table");
        transfer.Transfer(child, "child");
        transfer.Transfer(color, "color");
        transfer.Transfer(matrix, "matrix");
        transfer.Transfer(points, "points");
        uint32_t size = uint32_t(blob.size());
        transfer.TransferTypeless(&size, "blob");
        if constexpr (TransferFunction::IsReading())
            blob.resize_initialized(size, 0);
        transfer.TransferTypelessData(size, blob.data());
    }
};

std::string WriteRecord(Record& record)
{
    JSONWrite writer(0);
    record.Transfer(writer);
    EngineString text(kMemTempAlloc);
    writer.OutputToString(text, false);
    return std::string(text.c_str(), text.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    for (const bool inPlace : {true, false})
        if (!CompareJSONParsers(input, inPlace).empty())
            __builtin_trap();

    // Copying parse: the text stays as it is.
    std::string copied = input;
    {
        JSONRead reader(copied.data(), 0, kMemTempAlloc, false);
        if (reader.IsRootObject())
        {
            Record record;
            record.Transfer(reader);
        }
    }
    if (copied != input)
        __builtin_trap();

    std::string inPlace = input;
    EngineString error(kMemTempAlloc);
    JSONRead* reader = CreateJSONRead(inPlace.data(), error, 0);
    if (reader == nullptr)
    {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    Record first;
    first.Transfer(*reader);
    reader->GetDataVersion();
    DestroyJSONRead(reader);

    auto rewrite = [&error](const std::string& text)
    {
        std::string buffer = text;
        JSONRead* again = CreateJSONRead(buffer.data(), error, 0);
        if (again == nullptr)
            __builtin_trap();
        Record record;
        record.Transfer(*again);
        DestroyJSONRead(again);
        return WriteRecord(record);
    };
    const std::string second = rewrite(WriteRecord(first));
    if (rewrite(second) != second)
        __builtin_trap();
    return 0;
}
