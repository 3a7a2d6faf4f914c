#pragma once
// The native form of Skarrow.NativeTextRecord (PresentationRecords.decl): a newly allocated C
// string of the text (UTF-8, null for a null text) and the number. A native call takes the record
// in this form; NativeTextRecordFromNative brings a changed record back, and FreeNativeTextRecord
// frees the string after the call (once: the pointer is cleared).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "Skarrow/NativeTextRecord.h"

struct NativeTextRecordNative
{
    char* text;
    int32_t value;
};

inline NativeTextRecordNative NativeTextRecordToNative(const Skarrow_NativeTextRecord_t& record)
{
    NativeTextRecordNative native{nullptr, record.value};
    if (record.text != nullptr)
    {
        const std::string utf8 = qorv::utils::StringUtils::Utf16ToUtf8(
            record.text->chars, record.text->length);
        native.text = static_cast<char*>(std::malloc(utf8.size() + 1));
        if (native.text != nullptr)
            std::memcpy(native.text, utf8.c_str(), utf8.size() + 1);
    }
    return native;
}

inline Skarrow_NativeTextRecord_t NativeTextRecordFromNative(const NativeTextRecordNative& native)
{
    Skarrow_NativeTextRecord_t record{};
    record.text = native.text != nullptr ? qorv::codegen::NewString(native.text) : nullptr;
    record.value = native.value;
    return record;
}

inline void FreeNativeTextRecord(NativeTextRecordNative& native)
{
    std::free(native.text);
    native.text = nullptr;
}
