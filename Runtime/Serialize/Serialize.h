#pragma once
// Serialize: how every engine class describes its serialized form once, in a transfer function,
// and the functors that run it:
//   TypeTreeGenerator       records the layout as a TypeTree (TypeTree.h, common strings)
//   StreamedWriter          writes it (CachedWriter over a CacheWriterBase)
//   StreamedReader          reads it in the machine's byte order (CachedReader over a CacheReaderBase)
//   SwappedStreamedReader   reads it in the other byte order
//   PPtrRemapper            rewrites its persistent pointers through a GenerateIDFunctor
//   TypeTreeConvertingReader  reads data stored with another layout, by field name through the
//                           stored type tree (TypeTreeConversions.h, AllowedFieldRenames.h)
// with memory streams (MemoryCacheReader/Writer, BlockMemoryCacheWriter, MemoryCacherReadBlocks),
// type traits for basic values and containers, the persistent-pointer stream form, StreamingInfo
// and SharedString.
// Include this in a .cpp that defines transfer functions; docs/SERIALIZATION.md shows the pattern.
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StlSerializeTraits.h"
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Serialize/TransferInstantiation.h"
