#pragma once
// A metadata file in memory that has passed MetadataValidator: records are read in place, by
// table offset plus index times record size. Every index field of a validated file is in range,
// so the accessors below do not check again (debug builds assert).
//
// The view does not own its bytes: MetadataLoader maps a file (and unmaps it on request) or
// borrows a caller's buffer.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"

namespace qorv::vm
{

class MetadataFile
{
public:
    MetadataFile() = default;

    bool IsValid() const { return m_Base != nullptr; }
    const uint8_t* Base() const { return m_Base; }
    size_t Size() const { return m_Size; }
    bool IsMapped() const { return m_Mapped; }
    const QorvGlobalMetadataHeader& Header() const
    {
        return *reinterpret_cast<const QorvGlobalMetadataHeader*>(m_Base);
    }

    // Number of records of a table (bytes for the three byte areas).
    int32_t Count(QorvMetadataTable table) const;
    const uint8_t* TableData(QorvMetadataTable table) const { return m_Base + Header().tables[table].offset; }

    template <class T> int32_t Count() const { return Count(T::kTable); }
    template <class T> const T* Table() const { return reinterpret_cast<const T*>(TableData(T::kTable)); }
    template <class T> const T& Get(int64_t index) const
    {
        assert(index >= 0 && index < Count<T>());
        return Table<T>()[index];
    }
    // Entries of the int32 tables (nested types, interfaces, vtable methods, attribute types,
    // unresolved-call parameter types).
    int32_t Int32At(QorvMetadataTable table, int64_t index) const
    {
        assert(index >= 0 && index < Count(table));
        return reinterpret_cast<const int32_t*>(TableData(table))[index];
    }

    // The 0-terminated name at a string index.
    const char* GetString(int32_t index) const
    {
        assert(index >= 0 && index < Count(kMetadataStrings));
        return reinterpret_cast<const char*>(TableData(kMetadataStrings)) + index;
    }
    // The bytes of a string literal (not 0-terminated). Offsets are summed as pointers, never as
    // 32-bit integers: a table near 2 GiB plus an index inside it passes 2^31.
    const char* GetStringLiteralData(const QorvStringLiteral& literal) const
    {
        return reinterpret_cast<const char*>(TableData(kMetadataStringLiteralData)) + literal.dataIndex;
    }
    const uint8_t* GetDefaultValueData(int32_t dataIndex) const
    {
        return TableData(kMetadataDefaultValueData) + dataIndex;
    }

private:
    friend class MetadataLoader;
    MetadataFile(const uint8_t* base, size_t size, bool mapped) : m_Base(base), m_Size(size), m_Mapped(mapped)
    {
    }

    const uint8_t* m_Base = nullptr;
    size_t m_Size = 0;
    bool m_Mapped = false;
};

} // namespace qorv::vm
