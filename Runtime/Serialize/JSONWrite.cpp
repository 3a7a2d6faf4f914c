#include "Runtime/Serialize/JSONWrite.h"
#include <cmath>
#include <cstdio>
#include <new>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/HexText.h"

namespace
{
// Pool chunks of the document: small documents (one record) fit in one.
constexpr size_t kPoolChunkSize = 4096;
constexpr size_t kReservedFrames = 64;
} // namespace

struct JSONWrite::Impl
{
    struct Frame
    {
        // The field's own meta flags OR those of every enclosing field.
        TransferMetaFlags metaFlags;
        JSONValue* parent;
    };

    JSONTempAllocator base;
    JSONPoolAllocator pool{kPoolChunkSize, &base};
    JSONDocument document{&pool, 1024, &base};
    dynamic_array<Frame> frames{kMemTempAlloc};
};

JSONWrite::JSONWrite(uint32_t flags)
    : TransferBase(flags, kMemTempAlloc), m_Impl(SK_NEW(Impl, kMemTempAlloc)())
{
    m_Impl->document.SetObject();
    m_Current = &m_Impl->document;
    m_Impl->frames.reserve(kReservedFrames);
    m_Impl->frames.push_back({kNoTransferMetaFlags, nullptr});
}

JSONWrite::~JSONWrite()
{
    SK_DELETE(m_Impl, kMemTempAlloc);
}

const JSONValue& JSONWrite::GetRoot() const
{
    return m_Impl->document;
}

TransferMetaFlags JSONWrite::CurrentMetaFlags() const
{
    return m_Impl->frames.back().metaFlags;
}

bool JSONWrite::BeginField(const char* name, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kMetaExcludeFromJson) != 0 && HasFlag(kSkipJsonExcludedFields))
        return false;
    JSONPoolAllocator& allocator = m_Impl->pool;
    JSONValue* parent = m_Current;
    m_Impl->frames.push_back({CurrentMetaFlags() | metaFlags, parent});
    // The value is made in its place in the parent and filled there: nothing else is added to the
    // parent until the field ends, so the place stays put.
    if (parent->IsObject())
    {
        JSONValue key(name != nullptr ? name : "", allocator);
        JSONValue value(rapidjson::kObjectType);
        parent->AddMember(key, value, allocator);
        m_Current = &(parent->MemberEnd() - 1)->value;
    }
    else if (parent->IsArray())
    {
        JSONValue value(rapidjson::kObjectType);
        parent->PushBack(value, allocator);
        m_Current = &(*parent)[parent->Size() - 1];
    }
    else
    {
        // A field inside a value that became a string or number: it is filled and dropped. The
        // pool frees its memory with the document.
        SK_LOG_ERROR("Unexpected node type.");
        m_Current = new (allocator.Malloc(sizeof(JSONValue))) JSONValue(rapidjson::kObjectType);
    }
    return true;
}

void JSONWrite::EndField()
{
    m_Current = m_Impl->frames.back().parent;
    m_Impl->frames.pop_back();
}

void JSONWrite::SetVersion(int version)
{
    if (!m_Current->IsObject())
        return;
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%d", version);
    JSONPoolAllocator& allocator = m_Impl->pool;
    JSONValue key("serializedVersion", allocator);
    JSONValue value(text, rapidjson::SizeType(length), allocator);
    m_Current->AddMember(key, value, allocator);
}

void JSONWrite::SetStringValue(const char* text)
{
    WriteString(text, text != nullptr ? std::strlen(text) : 0);
}

void JSONWrite::MakeArray()
{
    m_Current->SetArray();
}

void JSONWrite::WriteSigned(int64_t value)
{
    m_Current->SetInt(int(value));
}

void JSONWrite::WriteUnsigned(uint64_t value)
{
    m_Current->SetUint(unsigned(value));
}

void JSONWrite::WriteByte(uint8_t value)
{
    if ((CurrentMetaFlags() & kMetaUInt8IsBool) != 0)
        m_Current->SetBool(value != 0);
    else
        m_Current->SetUint(value);
}

void JSONWrite::WriteBool(bool value)
{
    m_Current->SetBool(value);
}

void JSONWrite::WriteInteger64(uint64_t bits, bool isSigned)
{
    if ((CurrentMetaFlags() & kMetaJsonHexInteger) != 0)
    {
        char digits[16];
        BytesToHex(&bits, sizeof(bits), digits);
        m_Current->SetString(digits, rapidjson::SizeType(sizeof(digits)), m_Impl->pool);
    }
    else if (isSigned)
    {
        m_Current->SetInt64(int64_t(bits));
    }
    else
    {
        m_Current->SetUint64(bits);
    }
}

void JSONWrite::WriteDouble(double value)
{
    if (std::isnan(value))
        m_Current->SetString("NaN", m_Impl->pool);
    else if (std::isinf(value))
        m_Current->SetString(value > 0 ? "Infinity" : "-Infinity", m_Impl->pool);
    else
        m_Current->SetDouble(value == 0.0 ? 0.0 : value); // negative zero prints as 0.0
}

void JSONWrite::WriteString(const char* text, size_t length)
{
    m_Current->SetString(text != nullptr ? text : "", rapidjson::SizeType(length), m_Impl->pool);
}

void JSONWrite::TransferTypeless(uint32_t*, const char* name, TransferMetaFlags metaFlags)
{
    m_TypelessName = name;
    m_TypelessMetaFlags = metaFlags;
}

void JSONWrite::TransferTypelessData(uint32_t byteSize, const void* data, TransferMetaFlags)
{
    const char* name = m_TypelessName;
    m_TypelessName = nullptr;
    if (!BeginField(name, m_TypelessMetaFlags))
        return;
    MakeArray();
    JSONPoolAllocator& allocator = m_Impl->pool;
    m_Current->Reserve(rapidjson::SizeType(byteSize), allocator);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < byteSize && bytes != nullptr; ++i)
    {
        JSONValue value(static_cast<unsigned>(bytes[i]));
        m_Current->PushBack(value, allocator);
    }
    EndField();
}

void JSONWrite::OutputToString(EngineString& output, bool prettyPrint) const
{
    JSONTempAllocator allocator;
    using Buffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<char>, JSONTempAllocator>;
    Buffer buffer(&allocator);
    if (prettyPrint)
    {
        rapidjson::PrettyWriter<Buffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONTempAllocator>
            writer(buffer, &allocator);
        writer.SetIndent(' ', 4);
        m_Impl->document.Accept(writer);
    }
    else
    {
        rapidjson::Writer<Buffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONTempAllocator> writer(
            buffer, &allocator);
        m_Impl->document.Accept(writer);
    }
    output.assign(buffer.GetString(), buffer.GetSize());
}
