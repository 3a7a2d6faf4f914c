#pragma once
// Shared by the bodies of the core library's stream, binary reader and writer and file entry
// classes (Streams.cpp, BinaryStreams.cpp, FileInfo.cpp).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::corlib
{
// An exception of the core library's class space.name with the message.
[[noreturn]] void RaiseNamedException(const char* space, const char* name, const std::string& message);
[[noreturn]] void RaiseObjectDisposed(const char* message);
// The address of buffer[offset]; a null buffer raises ArgumentNullException, a negative offset or
// count ArgumentOutOfRangeException, a range past the end ArgumentException (no sum can wrap).
uint8_t* CheckedBufferRange(QorvArray* buffer, int32_t offset, int32_t count);
} // namespace qorv::corlib
