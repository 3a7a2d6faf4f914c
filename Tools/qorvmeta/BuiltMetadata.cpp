#include "Tools/qorvmeta/BuiltMetadata.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Tools/qorvmeta/BuiltTables.h"

namespace qorv::meta
{

BuiltMetadata::BuiltMetadata() : m_Tables(std::make_unique<BuiltTables>()) {}

BuiltMetadata::~BuiltMetadata() = default;

const QorvCodeRegistration& BuiltMetadata::CodeRegistration() const
{
    return m_Tables->code;
}

const QorvMetadataRegistration& BuiltMetadata::MetadataRegistration() const
{
    return m_Tables->metadata;
}

namespace
{

int32_t Lookup(const std::vector<int32_t>& map, int32_t id)
{
    return id >= 0 && id < static_cast<int32_t>(map.size()) ? map[id] : -1;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int32_t BuiltMetadata::TypeIndex(TypeId type) const
{
    return Lookup(m_Tables->typeIndex, type.index);
}
int32_t BuiltMetadata::TypeDefinitionIndex(TypeDefId type) const
{
    return Lookup(m_Tables->typeDefinitionIndex, type.index);
}
int32_t BuiltMetadata::MethodIndex(MethodId method) const
{
    return Lookup(m_Tables->methodIndex, method.index);
}
int32_t BuiltMetadata::FieldIndex(FieldId field) const
{
    return Lookup(m_Tables->fieldIndex, field.index);
}
int32_t BuiltMetadata::ParameterIndex(MethodId method, int32_t position) const
{
    const int32_t start = Lookup(m_Tables->parameterStart, method.index);
    return start < 0 || position < 0 ? -1 : start + position;
}
int32_t BuiltMetadata::PropertyIndex(PropertyId property) const
{
    return Lookup(m_Tables->propertyIndex, property.index);
}
int32_t BuiltMetadata::EventIndex(EventId event) const
{
    return Lookup(m_Tables->eventIndex, event.index);
}
int32_t BuiltMetadata::MethodInstanceIndex(MethodInstanceId instance) const
{
    return Lookup(m_Tables->methodInstanceIndex, instance.index);
}

int32_t BuiltMetadata::GenericParameterIndex(TypeDefId owner, int32_t position) const
{
    if (owner.index < 0 || owner.index >= static_cast<int32_t>(m_Tables->typeGenericParameters.size()))
        return -1;
    return Lookup(m_Tables->typeGenericParameters[owner.index], position);
}

const ClassLayoutInfo& BuiltMetadata::Layout(TypeDefId type) const
{
    static const ClassLayoutInfo kNone;
    if (type.index < 0 || type.index >= static_cast<int32_t>(m_Tables->layouts.size()))
        return kNone;
    return m_Tables->layouts[type.index];
}

const ClassLayoutInfo* BuiltMetadata::LayoutOf(TypeId type) const
{
    auto it = m_Tables->instanceLayouts.find(type.index);
    if (it != m_Tables->instanceLayouts.end())
        return &it->second;
    const int32_t def = Lookup(m_Tables->typeDefinitionOfType, type.index);
    return def >= 0 ? &m_Tables->layouts[def] : nullptr;
}

void* BuiltMetadata::UsageSlotValue(int32_t slot) const
{
    if (slot < 0 || slot >= static_cast<int32_t>(m_Tables->usageSlotValues.size()))
        return nullptr;
    return m_Tables->usageSlotValues[slot];
}

bool BuiltMetadata::WriteFile(const std::string& path, std::string& error) const
{
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
    {
        error = "cannot create a temporary file next to " + path + ": " + strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the metadata file is an ordinary readable data file.
    bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, m_File.data(), m_File.size()) && fsync(fd) == 0;
    int savedError = errno;
    if (close(fd) != 0 && ok)
    {
        ok = false;
        savedError = errno;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    if (ok)
        savedError = errno;
    error = "cannot write " + path + ": " + strerror(savedError);
    unlink(temporary.c_str());
    return false;
}

} // namespace qorv::meta
