#include "Tools/qorvmeta/MetadataDeclarations.h"
#include <cstring>

namespace qorv::meta
{

namespace
{

template <class T> Constant Make(QorvTypeEnum type, T value)
{
    Constant c;
    c.elementType = type;
    c.bytes.resize(sizeof(T));
    memcpy(c.bytes.data(), &value, sizeof(T)); // the host is little-endian, as the file
    return c;
}

} // namespace

Constant Constant::Boolean(bool v)
{
    return Make<uint8_t>(kQorvTypeBoolean, v ? 1 : 0);
}
Constant Constant::Char(char16_t v)
{
    return Make<uint16_t>(kQorvTypeChar, v);
}
Constant Constant::I1(int8_t v)
{
    return Make(kQorvTypeI1, v);
}
Constant Constant::U1(uint8_t v)
{
    return Make(kQorvTypeU1, v);
}
Constant Constant::I2(int16_t v)
{
    return Make(kQorvTypeI2, v);
}
Constant Constant::U2(uint16_t v)
{
    return Make(kQorvTypeU2, v);
}
Constant Constant::I4(int32_t v)
{
    return Make(kQorvTypeI4, v);
}
Constant Constant::U4(uint32_t v)
{
    return Make(kQorvTypeU4, v);
}
Constant Constant::I8(int64_t v)
{
    return Make(kQorvTypeI8, v);
}
Constant Constant::U8(uint64_t v)
{
    return Make(kQorvTypeU8, v);
}
Constant Constant::R4(float v)
{
    return Make(kQorvTypeR4, v);
}
Constant Constant::R8(double v)
{
    return Make(kQorvTypeR8, v);
}

Constant Constant::String(std::string_view utf8)
{
    Constant c = Make<int32_t>(kQorvTypeString, static_cast<int32_t>(utf8.size()));
    c.bytes.insert(c.bytes.end(), utf8.begin(), utf8.end());
    return c;
}

Constant Constant::Null()
{
    Constant c;
    c.elementType = kQorvTypeObject;
    return c;
}

} // namespace qorv::meta
