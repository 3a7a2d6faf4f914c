#pragma once
// Runtime utilities shared by every layer of the script runtime:
// - MemoryPool: region allocation for records that live as long as their owner;
// - Utf8, StringUtils: UTF-8 validation, UTF-16/UTF-8 conversion, lower-casing, formatting;
// - PathUtils: textual path splitting and joining;
// - CallbackList: functions the converted code registers to run at runtime start-up;
// - BlobReader: decoding of constant values stored in the metadata's blobs;
// - NonCopyable: base for objects that own a native resource.
#include "Libraries/libqorv/utils/BlobReader.h"
#include "Libraries/libqorv/utils/CallbackList.h"
#include "Libraries/libqorv/utils/MemoryPool.h"
#include "Libraries/libqorv/os/NonCopyable.h"
#include "Libraries/libqorv/os/PathUtils.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/utils/Utf8.h"
