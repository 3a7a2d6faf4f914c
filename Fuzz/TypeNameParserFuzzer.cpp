// Feeds arbitrary bytes to the script runtime's type-name parser: whole and partial names, with
// and without assembly parts, and bare assembly names. Bad text must be refused, never read past
// its end or recursed into without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <cstring>
#include <string_view>
#include "Libraries/libqorv/vm/TypeNameParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so a read past the end is caught.
    std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
    if (size > 0)
        std::memcpy(copy.get(), data, size);
    const std::string_view text(copy.get(), size);
    for (int mode = 0; mode < 4; ++mode)
    {
        qorv::vm::QorvTypeNameParseInfo info;
        qorv::vm::TypeNameParser parser(info, text, (mode & 1) != 0);
        if (parser.Parse((mode & 2) != 0) && parser.Cursor() > size)
            __builtin_trap();
    }
    qorv::vm::QorvTypeNameParseInfo assembly;
    qorv::vm::TypeNameParser assemblyParser(assembly, text, false);
    assemblyParser.ParseAssembly();
    (void)qorv::vm::TypeNameParser::QualifyTypeName(text, "Fuzz");
    return 0;
}
