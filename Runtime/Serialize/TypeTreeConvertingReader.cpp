/*
 * Reads an object from data whose layout is given by a stored type tree, matching requested fields
 * to stored ones by name. The first BeginTransfer opens the root; later ones find a stored child
 * of the innermost open field, work out its data position and push it on m_Fields. Values are read
 * at that position, and EndTransfer pops the field. BeginArrayTransfer adds an entry on m_Arrays
 * whose counter moves each element lookup on by one. InitRead must come first, and a begin call
 * that reports the field absent has no matching end call.
 */
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include <algorithm>
#include <climits>
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include "Runtime/Serialize/CacheReaderBase.h"

namespace
{
constexpr uint32_t kInnerAlignment = kMetaAlignAfter | kMetaChildAligned;
// Former names looked up per field: more than any class registers.
constexpr size_t kMaxFormerNames = 16;

bool SameText(const char* a, const char* b)
{
    return a == b || std::strcmp(a, b) == 0;
}

// An unknown name gives 0, which is the sizeof of no type, so ConversionFits turns it down for a
// basic value.
size_t BasicTypeSize(const char* typeName)
{
    struct Entry
    {
        const char* name;
        size_t size;
    };
    static const Entry kSizes[] = {
        {"bool", 1}, {"char", 1},  {"SInt8", 1},        {"UInt8", 1},  {"SInt16", 2}, {"UInt16", 2},
        {"int", 4},  {"float", 4}, {"unsigned int", 4}, {"SInt64", 8}, {"UInt64", 8}, {"double", 8},
    };
    for (const Entry& entry : kSizes)
        if (std::strcmp(entry.name, typeName) == 0)
            return entry.size;
    return 0;
}

void ReverseBytes(void* value, size_t size)
{
    auto* bytes = static_cast<uint8_t*>(value);
    std::reverse(bytes, bytes + size);
}
} // namespace

TypeTreeConvertingReader::TypeTreeConvertingReader(const TypeTree& storedTree, uint32_t flags,
                                                   MemLabelId label)
    : TransferBase(flags, label), m_StoredTree(storedTree), m_Fields(kMemTempAlloc), m_Arrays(kMemTempAlloc)
{
    m_Fields.reserve(64);
    m_Arrays.reserve(64);
}

TypeTreeConvertingReader::~TypeTreeConvertingReader() = default;

void TypeTreeConvertingReader::InitRead(CacheReaderBase& source, size_t position, size_t size)
{
    m_DataStart = position;
    // Capped at SIZE_MAX - 1 so that the sum does not wrap and a position beyond m_DataEnd can
    // still be expressed.
    m_DataEnd = size > SIZE_MAX - 1 - position ? SIZE_MAX - 1 : position + size;
    m_Fields.clear();
    m_Arrays.clear();
    m_Cache.InitRead(source, position, size);
}

size_t TypeTreeConvertingReader::End()
{
    return m_Cache.End();
}

bool TypeTreeConvertingReader::ConversionFits(bool basic, size_t size, const char* requestedType)
{
    return !basic || BasicTypeSize(requestedType) == size;
}

// --- The stored tree -----------------------------------------------------------------------------

uint32_t TypeTreeConvertingReader::FirstChild(uint32_t node) const
{
    const TypeTreeIterator child = TypeTreeIterator(&m_StoredTree, node).Children();
    return child ? uint32_t(child.GetIndex()) : kNoNode;
}

uint32_t TypeTreeConvertingReader::NextSibling(uint32_t node) const
{
    const TypeTreeIterator next = TypeTreeIterator(&m_StoredTree, node).Next();
    return next ? uint32_t(next.GetIndex()) : kNoNode;
}

size_t TypeTreeConvertingReader::Advance(size_t position, uint64_t bytes) const
{
    // Testing position first keeps the subtraction from wrapping. With m_DataEnd at 100, 4 bytes
    // from 96 give 100, while 5 bytes give PositionAfterData().
    if (position > m_DataEnd || bytes > uint64_t(m_DataEnd - position))
        return PositionAfterData();
    return position + size_t(bytes);
}

size_t TypeTreeConvertingReader::SkipStoredField(size_t position, uint32_t node)
{
    if (position > m_DataEnd)
        return PositionAfterData();
    const TypeTreeNode& stored = m_StoredTree.GetNode(node);
    // A fixed size covers the whole subtree unless something inside is aligned; padding then
    // depends on where the field starts, so the children have to be walked.
    if (stored.m_ByteSize != -1 && (stored.m_MetaFlags & kMetaChildAligned) == 0)
    {
        position = Advance(position, uint32_t(stored.m_ByteSize));
    }
    else if (stored.m_IsArray)
    {
        uint32_t count = m_Cache.ReadUInt32At(position);
        if (ConvertEndianess())
            count = SwapBytes32(count);
        position = Advance(position, 4);
        const uint32_t size = FirstChild(node);
        const uint32_t element = size != kNoNode ? NextSibling(size) : kNoNode;
        if (element != kNoNode)
        {
            const TypeTreeNode& elementNode = m_StoredTree.GetNode(element);
            if (elementNode.m_ByteSize != -1 && (elementNode.m_MetaFlags & kInnerAlignment) == 0)
            {
                // The product of two 32-bit factors fits in 64 bits, so a huge count reaches
                // Advance intact and is caught there.
                position = Advance(position, uint64_t(count) * uint32_t(elementNode.m_ByteSize));
            }
            else
            {
                // Bounded by the data: every element that moves the position consumes bytes, and
                // an element that does not move it never will (the same bytes give the same size).
                for (uint32_t i = 0; i < count && position <= m_DataEnd; ++i)
                {
                    const size_t next = SkipStoredField(position, element);
                    if (next == position)
                        break;
                    position = next;
                }
            }
        }
    }
    else
    {
        for (uint32_t child = FirstChild(node); child != kNoNode && position <= m_DataEnd;
             child = NextSibling(child))
            position = SkipStoredField(position, child);
    }
    // Padding follows the field's own bytes and is measured on position itself, not from
    // m_DataStart: 13 moves on by 3 to 16, and 16 stays.
    if ((stored.m_MetaFlags & kMetaAlignAfter) != 0 && position <= m_DataEnd)
        position = Advance(position, (4 - position % 4) % 4);
    return position;
}

// Estimates the least room one array element takes, for the count limit in BeginArrayTransfer. A
// variable array counts as its 4-byte size alone, another variable field as the sum of its
// children. The result is at least 1, because the caller divides by it.
size_t TypeTreeConvertingReader::MinimumStoredSize(uint32_t node, int depth) const
{
    const TypeTreeNode& stored = m_StoredTree.GetNode(node);
    if (stored.m_ByteSize > 0 && (stored.m_MetaFlags & kMetaChildAligned) == 0)
        return size_t(stored.m_ByteSize);
    if (stored.m_IsArray)
        return 4;
    size_t total = 0;
    if (depth < TypeTree::kMaxRecursiveDepth * 4)
        for (uint32_t child = FirstChild(node); child != kNoNode; child = NextSibling(child))
            total += MinimumStoredSize(child, depth + 1);
    return std::max<size_t>(total, 1);
}

bool TypeTreeConvertingReader::IsFormerName(const char* className, const char* name,
                                            const char* storedName) const
{
    for (size_t i = 0; i < m_OwnRenameCount; ++i)
    {
        const ConvertingReaderRename& rename = m_OwnRenames[i];
        if (SameText(rename.className, className) && SameText(rename.newName, name) &&
            SameText(rename.oldName, storedName))
            return true;
    }
    const char* former[kMaxFormerNames];
    const size_t count =
        std::min(GetAllowedOldFieldNames(className, name, former, kMaxFormerNames), kMaxFormerNames);
    for (size_t i = 0; i < count; ++i)
        if (SameText(former[i], storedName))
            return true;
    return false;
}

// --- The field protocol --------------------------------------------------------------------------

int TypeTreeConvertingReader::BeginTransfer(const char* name, const char* typeName,
                                            TypeTreeConversionFunction* converter, bool ignoreTypeName)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_DidRead = false;
    // The first field is the whole object: it maps to node 0 whatever its name, and a different
    // name is only logged.
    if (m_Fields.empty())
    {
        if (!SameText(m_StoredTree.GetName(0), name))
            LogMessage("name != m_OldBaseType.Name ()", 0, __FILE__, __LINE__, kLogModeError);
        m_Fields.push_back(FieldEntry{0, typeName, m_DataStart, 1, FirstChild(0), m_DataStart});
        return kStoredFieldSameType;
    }

    FieldEntry& parent = m_Fields.back();
    uint32_t match = kNoNode;
    size_t matchPosition = 0;
    // Skipping variable-sized stored fields reads their counts: an absent field leaves the reader
    // where it was, so that End() still tells how far the data that was read reaches.
    const size_t startPosition = m_Cache.GetPosition();
    // Fields are normally asked for in stored order: start where the last lookup matched.
    {
        // The cursor stays on the matched child instead of after it, so asking for the same name
        // again, as with array elements, matches at once.
        size_t position = parent.cursorPosition;
        for (uint32_t child = parent.cursorNode; child != kNoNode; child = NextSibling(child))
        {
            if (SameText(m_StoredTree.GetName(child), name))
            {
                match = child;
                matchPosition = position;
                break;
            }
            position = SkipStoredField(position, child);
        }
    }
    if (match == kNoNode)
    {
        // Moved or renamed: every child from the first, under its name or a former one.
        size_t position = parent.position;
        // Reached only when the name is not found at or after the cursor, so it starts over at the
        // parent's first byte. The parent's requested type serves as the class name for renames,
        // so SetCurrentTypeName affects which former names count.
        for (uint32_t child = FirstChild(parent.node); child != kNoNode; child = NextSibling(child))
        {
            const char* storedName = m_StoredTree.GetName(child);
            if (SameText(storedName, name) || IsFormerName(parent.requestedType, name, storedName))
            {
                match = child;
                matchPosition = position;
                break;
            }
            position = SkipStoredField(position, child);
        }
        if (match == kNoNode)
        {
            m_Cache.SetPosition(startPosition);
            return kStoredFieldAbsent;
        }
    }
    // For an array's element node this keeps the position of element 0; the shift to later
    // elements is applied to matchPosition only.
    parent.cursorNode = match;
    parent.cursorPosition = matchPosition;

    // An element of an array: the array's element counter says which one.
    const TypeTreeNode& parentNode = m_StoredTree.GetNode(parent.node);
    // Applies to the element node, not the size, and only if the innermost array entry belongs to
    // this parent: fieldDepth is the field count at which that array was the top field.
    if (parentNode.m_IsArray && match != FirstChild(parent.node) && !m_Arrays.empty() &&
        m_Arrays.back().fieldDepth == m_Fields.size())
    {
        ArrayEntry& array = m_Arrays.back();
        const int32_t index = array.elementCounter;
        const TypeTreeNode& element = m_StoredTree.GetNode(match);
        if (element.m_ByteSize == -1 || (element.m_MetaFlags & kInnerAlignment) != 0)
        {
            // Variable elements have to be walked. Asked for in order, element 5 costs one skip
            // from the cached element 4. The first lookup starts from element 0, since cachedIndex
            // begins at INT_MAX.
            size_t position = matchPosition;
            int32_t at = 0;
            if (array.cachedIndex <= index)
            {
                position = array.cachedPosition;
                at = array.cachedIndex;
            }
            for (; at < index && position <= m_DataEnd; ++at)
                position = SkipStoredField(position, match);
            array.cachedPosition = position;
            array.cachedIndex = index;
            matchPosition = position;
        }
        else
        {
            // Fixed elements are reached directly: with 12-byte elements starting at 100, index 3
            // is at 136.
            matchPosition = Advance(matchPosition, uint64_t(uint32_t(index)) * uint32_t(element.m_ByteSize));
        }
        // The counter advances per lookup, not per value read, so a caller must begin each element
        // once; it stops at INT_MAX to avoid signed overflow.
        if (array.elementCounter < INT_MAX)
            ++array.elementCounter;
    }

    m_Fields.push_back(FieldEntry{match, typeName, matchPosition, 1, FirstChild(match), matchPosition});
    const TypeTreeNode& stored = m_StoredTree.GetNode(match);
    // Raw is reported only when the stored size is fixed and no alignment applies, so consecutive
    // elements lie without gaps.
    if (ignoreTypeName || SameText(m_StoredTree.GetTypeName(match), typeName))
        return stored.m_ByteSize != -1 && (stored.m_MetaFlags & kInnerAlignment) == 0 ? kStoredFieldRaw
                                                                                      : kStoredFieldSameType;
    if (converter != nullptr)
        *converter = FindTypeTreeConversion(m_StoredTree.GetTypeName(match), typeName);
    // The field is open even when no converter was found, so EndTransfer is still due.
    return kStoredFieldNeedsConversion;
}

void TypeTreeConvertingReader::EndTransfer()
{
    SK_ASSERT(!m_Fields.empty());
    if (!m_Fields.empty())
        m_Fields.pop_back();
    // BeginTransfer clears this, so it is true after a field that was present and false after an
    // absent one.
    m_DidRead = true;
}

bool TypeTreeConvertingReader::BeginArrayTransfer(const char* name, const char* typeName, int32_t& count)
{
    if (BeginTransfer(name, typeName, nullptr) == kStoredFieldAbsent)
        return false;
    const size_t arrayPosition = m_Fields.back().position;
    const uint32_t arrayNode = m_Fields.back().node;
    TypeTreeConversionFunction converter = nullptr;
    const int result = BeginTransfer("size", "int", &converter);
    if (result != kStoredFieldAbsent)
    {
        if (result == kStoredFieldNeedsConversion)
        {
            // With no converter, count keeps the value the caller passed in and still goes through
            // the limit below.
            if (converter != nullptr)
                converter(&count, *this);
        }
        else
        {
            count = ReadCurrentValue<int32_t>();
        }
        EndTransfer();

        // The count must fit in the data that follows it.
        const uint32_t size = FirstChild(arrayNode);
        const uint32_t element = size != kNoNode ? NextSibling(size) : kNoNode;
        const size_t minimum = element != kNoNode ? MinimumStoredSize(element) : 1;
        const size_t first = Advance(arrayPosition, 4);
        const size_t available = first <= m_DataEnd ? m_DataEnd - first : 0;
        // With 100 bytes left and elements of at least 8, fits is 12: a count of 1000 becomes 12
        // and a negative one 0.
        const size_t fits = std::min<size_t>(available / minimum, INT32_MAX);
        if (count < 0 || size_t(count) > fits)
        {
            // Reported as the corruption it is; the container gets what the data can hold.
            m_Cache.SetPosition(m_DataEnd);
            m_Cache.RequireAvailable(1);
            count = count < 0 ? 0 : int32_t(fits);
        }
    }
    m_Arrays.push_back(ArrayEntry{m_Fields.size(), 0, 0, INT_MAX});
    return true;
}

void TypeTreeConvertingReader::EndArrayTransfer()
{
    SK_ASSERT(!m_Arrays.empty());
    if (!m_Arrays.empty())
        m_Arrays.pop_back();
    EndTransfer();
}

void TypeTreeConvertingReader::SetVersion(int16_t version)
{
    if (!m_Fields.empty())
        m_Fields.back().declaredVersion = version;
}

// The declared version is 1 until SetVersion runs, so a class has to set it inside its open field
// before asking.
bool TypeTreeConvertingReader::IsCurrentVersion() const
{
    return !m_Fields.empty() && GetCurrentStoredNode().m_Version == m_Fields.back().declaredVersion;
}

bool TypeTreeConvertingReader::IsStoredVersion(int16_t version) const
{
    return !m_Fields.empty() && GetCurrentStoredNode().m_Version == version;
}

bool TypeTreeConvertingReader::IsStoredVersionAtMost(int16_t version) const
{
    return !m_Fields.empty() && GetCurrentStoredNode().m_Version <= version;
}

void TypeTreeConvertingReader::SetCurrentTypeName(const char* typeName)
{
    if (!m_Fields.empty())
        m_Fields.back().requestedType = typeName;
}

const TypeTreeNode& TypeTreeConvertingReader::GetCurrentStoredNode() const
{
    return m_StoredTree.GetNode(m_Fields.empty() ? 0 : m_Fields.back().node);
}

const char* TypeTreeConvertingReader::GetCurrentStoredTypeName() const
{
    return m_StoredTree.GetTypeName(m_Fields.empty() ? 0 : m_Fields.back().node);
}

size_t TypeTreeConvertingReader::GetCurrentPosition() const
{
    return m_Fields.empty() ? m_DataStart : m_Fields.back().position;
}

// Reads at the field's start and leaves that position as it is, so a second read gives the same
// bytes.
void TypeTreeConvertingReader::ReadCurrentValue(void* destination, size_t size, bool reverse)
{
    m_Cache.ReadAt(destination, GetCurrentPosition(), size);
    if (reverse && size > 1 && ConvertEndianess())
        ReverseBytes(destination, size);
}

void TypeTreeConvertingReader::ReadElementBlock(void* destination, size_t count, size_t elementSize,
                                                bool reverseEach)
{
    // The caller decides on reversal: reverseEach is followed without asking ConvertEndianess(),
    // unlike in ReadCurrentValue.
    m_Cache.ReadAt(destination, GetCurrentPosition(), count * elementSize);
    if (reverseEach)
        for (size_t i = 0; i < count; ++i)
            ReverseBytes(static_cast<uint8_t*>(destination) + i * elementSize, elementSize);
}

void TypeTreeConvertingReader::TransferTypeless(uint32_t* byteSize, const char* name, TransferMetaFlags)
{
    int32_t count = 0;
    if (!BeginArrayTransfer(name, "TypelessData", count))
    {
        *byteSize = 0;
        return;
    }
    // The bytes start after the 4-byte count. The position is kept because EndArrayTransfer closes
    // the field, and TransferTypelessData, which has to follow, reads from it.
    m_TypelessPosition = Advance(GetCurrentPosition(), 4);
    EndArrayTransfer();
    *byteSize = uint32_t(std::max(count, 0));
}

void TypeTreeConvertingReader::TransferTypelessData(uint32_t byteSize, void* data, TransferMetaFlags)
{
    // An absent field gives size 0, which stops here before a position left from an earlier field
    // could be used.
    if (byteSize != 0 && data != nullptr)
        m_Cache.ReadAt(data, m_TypelessPosition, byteSize);
}
