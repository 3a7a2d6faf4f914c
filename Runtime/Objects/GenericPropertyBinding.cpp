/*
 * Properties sit in parallel arrays, and a property's index ties its hash, type code, getter and
 * setter together. GenerateBinding turns a name into a stored hash, BindValue turns that hash back
 * into an index, and the float accessors use the index found in a curve's customIndex. Indices
 * stay valid because properties are only appended.
 */
#include "Runtime/Objects/GenericPropertyBinding.h"
#include <cstring>
#include "Runtime/Logging/Check.h"
#include "Runtime/Utilities/CRC32.h"

namespace
{
uint32_t HashPropertyName(const char* name)
{
    return ComputeCRC32(name, std::strlen(name));
}
} // namespace

int32_t GenericPropertyBinding::Register(const char* name, int32_t typeCode, Getter getter, Setter setter)
{
    // The check comes before the writes, so a full binding is left unchanged.
    SK_REFUSE_IF(m_Count >= kMaxProperties, m_Count,
                 "GenericPropertyBinding: '%s' not registered, a binding holds at most %d properties", name,
                 kMaxProperties);
    m_Hashes[m_Count] = HashPropertyName(name);
    m_TypeCodes[m_Count] = typeCode;
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    return ++m_Count;
}

int32_t GenericPropertyBinding::FindHash(uint32_t hash) const
{
    // With equal hashes the earliest registration wins, so a later one can't be bound by name.
    for (int32_t i = 0; i < m_Count; ++i)
        if (m_Hashes[i] == hash)
            return i;
    return -1;
}

float GenericPropertyBinding::GetFloatValue(const BoundCurve& curve) const
{
    SK_ASSERT(curve.customIndex >= 0 && curve.customIndex < m_Count && curve.targetObject != nullptr);
    return m_Getters[curve.customIndex](*curve.targetObject);
}

void GenericPropertyBinding::SetFloatValue(const BoundCurve& curve, float value) const
{
    SK_ASSERT(curve.customIndex >= 0 && curve.customIndex < m_Count && curve.targetObject != nullptr);
    m_Setters[curve.customIndex](*curve.targetObject, value);
}

int32_t GenericPropertyBinding::GenerateBinding(const char* attribute, bool isPPtrCurve,
                                                GenericBinding& outBinding) const
{
    if (isPPtrCurve || attribute == nullptr)
        return 0;
    const uint32_t hash = HashPropertyName(attribute);
    if (FindHash(hash) < 0)
        return 0;
    // Only the hash is filled in, and outBinding is untouched when 0 is returned.
    outBinding.attribute = hash;
    return 1;
}

int32_t GenericPropertyBinding::BindValue(Object& target, const GenericBinding& binding,
                                          int32_t& outIndex) const
{
    if (m_Count == 0 || binding.isPPtrCurve)
        return -1;
    const int32_t index = FindHash(binding.attribute);
    if (index < 0)
        return -1;
    // outIndex is written on success only; -1 means no match, otherwise the type code is answered.
    outIndex = index;
    return m_TypeCodes[index];
}
