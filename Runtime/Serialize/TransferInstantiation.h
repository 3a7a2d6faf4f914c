#pragma once
// Explicit instantiation of a class's transfer function for every transfer functor. A class
// declares `template <class TransferFunction> void Transfer(TransferFunction&)` in its header,
// defines it in its .cpp and ends that .cpp with SK_INSTANTIATE_TRANSFER(ClassName), so the
// template is compiled once per functor in one place. A new functor adds its line here.
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONWrite.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedRunReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

#define SK_INSTANTIATE_TRANSFER(ClassName)                                                                   \
    template void ClassName::Transfer<StreamedWriter>(StreamedWriter&);                                      \
    template void ClassName::Transfer<StreamedReader>(StreamedReader&);                                      \
    template void ClassName::Transfer<SwappedStreamedReader>(SwappedStreamedReader&);                        \
    template void ClassName::Transfer<TypeTreeGenerator>(TypeTreeGenerator&);                                \
    template void ClassName::Transfer<PPtrRemapper>(PPtrRemapper&);                                          \
    template void ClassName::Transfer<TypeTreeConvertingReader>(TypeTreeConvertingReader&);                  \
    template void ClassName::Transfer<JSONWrite>(JSONWrite&);                                                \
    template void ClassName::Transfer<JSONRead>(JSONRead&);
