// The field step and the mark-descriptor step of class set-up (declared in Class.h): field
// records, which classes hold references, the layout of inflated generic classes, static-field
// blocks, thread-static slots, and the collector's mark descriptor of each class's objects.
//
// Layouts are those of the 64-bit host (ClassLayout, shared with the metadata builder): a
// reference takes 8 bytes, 8-byte values align to 8, and the object header is 16 bytes.
#include <atomic>
#include <cstring>
#include <vector>
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/utils/RuntimeAllocator.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/Type.h"
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{

namespace
{

using ClassList = std::vector<QorvClass*, utils::RuntimeAllocator<QorvClass*>>;

// Guarded by the metadata lock.
ClassList& StaticFieldClasses()
{
    static ClassList* list = new ClassList();
    return *list;
}

// Classes whose field step the (one) thread holding the metadata lock is running.
ClassList& FieldsInProgress()
{
    static ClassList* list = new ClassList();
    return *list;
}

// Changed under the metadata lock, yet atomic because GetStaticFieldBytes reads it without that
// lock.
std::atomic<uint64_t> g_StaticFieldBytes{0};

bool HasFlag(const QorvClass* klass, uint16_t flag)
{
    // The acquire load pairs with the release in SetFlag: a thread that sees kClassFieldsSetUp
    // also sees the records, offsets and sizes written before it.
    return (__atomic_load_n(&klass->flagBits, __ATOMIC_ACQUIRE) & flag) != 0;
}

void SetFlag(QorvClass* klass, uint16_t flag)
{
    // The atomic OR keeps bits that another thread sets in the same word at the same moment; a
    // plain read and write could lose them.
    __atomic_or_fetch(&klass->flagBits, flag, __ATOMIC_RELEASE);
}

bool IsInProgress(const QorvClass* klass)
{
    for (const QorvClass* c : FieldsInProgress())
        if (c == klass)
            return true;
    return false;
}

struct InProgressGuard
{
    explicit InProgressGuard(QorvClass* klass) { FieldsInProgress().push_back(klass); }
    ~InProgressGuard() { FieldsInProgress().pop_back(); }
};

// The class a struct-typed field holds, or null for other types.
QorvClass* StructClassOf(const QorvType* type)
{
    if (type->byref)
        return nullptr;
    if (type->type == kQorvTypeValueType || Type::IsGenericInstanceValueType(type))
        return Class::FromType(type);
    return nullptr;
}

// Size and alignment of a field of this type inside an object.
FieldSizeAndAlignment FieldSizeOf(const QorvType* type)
{
    type = Type::GetUnderlyingType(type);
    if (!type->byref)
    {
        if (QorvClass* structClass = StructClassOf(type))
        {
            // A struct already marked kClassInitPending is not initialised again from here; its
            // sizes are read as they stand.
            if (!HasFlag(structClass, kClassInitPending))
                Class::Init(structClass);
            // instanceSize is the boxed size, so the header comes off again: a struct of two
            // 4-byte integers has instanceSize 24 and takes 8 bytes as a field, aligned to 4.
            return ClassLayout::GetValueTypeFieldSize(structClass->instanceSize,
                                                      structClass->minimumAlignment);
        }
    }
    return ClassLayout::GetFieldSize(type->type, type->byref);
}

// Literals also carry the static attribute, so they are sorted out before the other statics. A
// thread-static field is known by its offset, kThreadStaticFieldOffset; if that value were
// overwritten, the field would count as an ordinary static.
FieldStorage StorageOf(const QorvField& field)
{
    const uint16_t attrs = field.type->attrs;
    if (!(attrs & kFieldAttributeStatic))
        return FieldStorage::kInstance;
    if (attrs & kFieldAttributeLiteral)
        return FieldStorage::kNone;
    return field.offset == kThreadStaticFieldOffset ? FieldStorage::kThreadStatic : FieldStorage::kStatic;
}

bool MakeFieldRecords(QorvClass* klass)
{
    auto* fields = static_cast<QorvField*>(
        MetadataCache::Calloc(klass->fieldCount > 0 ? klass->fieldCount : 1, sizeof(QorvField)));
    if (klass->genericClass != nullptr)
    {
        QorvClass* definition = GenericClass::GetTypeDefinition(klass->genericClass);
        Class::SetupFields(definition);
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
        {
            // The copy keeps the definition's name, token and offset, including the thread-static
            // marker. Parent and type are then replaced, with the type parameters filled in from
            // this class's context.
            fields[i] = definition->fields[i];
            fields[i].parent = klass;
            fields[i].type = Generics::InflateType(definition->fields[i].type, &klass->genericClass->context);
        }
    }
    else if (klass->typeDefinition != nullptr)
    {
        const int32_t definitionIndex = MetadataCache::GetTypeDefinitionIndex(klass);
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
        {
            const QorvFieldDefinition& d = *MetadataCache::GetField(klass->typeDefinition->fieldStart + i);
            fields[i].name = MetadataCache::GetString(d.nameIndex);
            fields[i].type = MetadataCache::GetTypeFromIndex(d.typeIndex);
            fields[i].parent = klass;
            fields[i].offset = MetadataCache::GetFieldOffset(definitionIndex, i);
            fields[i].customAttributeIndex = d.customAttributeIndex;
            fields[i].token = d.token;
        }
    }
    klass->fields = fields;
    return true;
}

// Sets hasReferences from the instance fields; false (with a logged error) when a field's type
// is a generic instance the converter did not generate.
bool ScanInstanceFields(QorvClass* klass)
{
    for (uint16_t i = 0; i < klass->fieldCount; ++i)
    {
        const QorvField& field = klass->fields[i];
        if (field.type->attrs & kFieldAttributeStatic)
            continue;
        const QorvType* type = Type::GetUnderlyingType(field.type);
        if (Type::IsMissingGenericInstance(type))
        {
            const std::string message = std::string("The field '") + field.name + "' in type '" +
                                        klass->name +
                                        "' has a type which was not generated by qorv.exe. Consider using a "
                                        "generic type which is not nested so deeply.";
            SK_LOG_ERROR(message.c_str());
            return false;
        }
        if (Type::IsReference(type) && !type->byref)
            SetFlag(klass, kClassHasReferences);
        else if (QorvClass* structClass = StructClassOf(type))
        {
            // A struct marked as pending counts as holding references without a look at its own
            // flag, which may still change. Otherwise Init runs first, and a failed Init adds
            // nothing.
            if (HasFlag(structClass, kClassInitPending) ||
                (Class::Init(structClass) && structClass->hasReferences))
                SetFlag(klass, kClassHasReferences);
        }
    }
    return true;
}

void SetupFieldsLocked(QorvClass* klass)
{
    // The second test ends cycles: sizing a struct's static field of the struct's own type calls
    // Init on that struct, which can lead back here while its layout is still being worked out.
    if (HasFlag(klass, kClassFieldsSetUp) || IsInProgress(klass))
        return;
    // The parent goes first because its sizes, alignment and hasReferences are the starting values
    // for this class.
    if (klass->parent != nullptr)
        SetupFieldsLocked(klass->parent);
    // Records made by an earlier attempt that stopped in ScanInstanceFields are kept and used
    // again.
    if (klass->fields == nullptr && klass->fieldCount > 0)
        MakeFieldRecords(klass);
    // A generic definition gets records but no layout, since the size of a field typed by a type
    // parameter depends on the arguments. Its inflated classes copy the records and are laid out
    // themselves.
    if (klass->genericDefinition)
    {
        SetFlag(klass, kClassFieldsSetUp);
        return;
    }
    const QorvClass* parent = klass->parent;
    if (parent != nullptr && parent->hasReferences)
        SetFlag(klass, kClassHasReferences);

    ClassLayoutInput input{};
    input.hasParent = parent != nullptr;
    input.parentInstanceSize = parent != nullptr ? parent->instanceSize : 0;
    input.parentActualSize = parent != nullptr ? parent->actualSize : 0;
    input.parentAlignment = parent != nullptr ? parent->minimumAlignment : 0;
    input.isValueType = klass->valueType;
    input.explicitLayout = (klass->typeAttributes & kTypeAttributeExplicitLayout) != 0;
    input.packingSize = klass->packingSize;

    const bool inflated = klass->genericClass != nullptr;
    ClassLayoutResult layout{};
    std::vector<int32_t, utils::RuntimeAllocator<int32_t>> offsets(klass->fieldCount);
    std::vector<int32_t, utils::RuntimeAllocator<int32_t>> threadStaticOffsets(klass->fieldCount);
    if (klass->fieldCount > 0)
    {
        if (!ScanInstanceFields(klass))
            return; // the class stays without fieldsSetUp; the next use tries again
        std::vector<FieldLayoutInput, utils::RuntimeAllocator<FieldLayoutInput>> inputs(klass->fieldCount);
        // The class is listed before its fields are sized, as FieldSizeOf may initialise a struct
        // whose set-up asks for this class again.
        InProgressGuard guard(klass);
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
        {
            const QorvField& field = klass->fields[i];
            inputs[i].storage = StorageOf(field);
            inputs[i].size = inputs[i].storage == FieldStorage::kNone ? FieldSizeAndAlignment{0, 0}
                                                                      : FieldSizeOf(field.type);
            // An explicit-layout class keeps its definition's offsets, counted from the fields' start.
            inputs[i].explicitOffset =
                input.explicitLayout && inputs[i].storage == FieldStorage::kInstance
                    ? field.offset - static_cast<int32_t>(ClassLayout::GetInstanceStart(input).total)
                    : -1;
        }
        // With a start of 16, an explicit field at offset 20 was passed as 4, and LayoutClass adds
        // the 16 back.
        layout = ClassLayout::LayoutClass(input, inputs.data(), inputs.size(), offsets.data(),
                                          threadStaticOffsets.data());
    }
    else
    {
        layout = ClassLayout::LayoutClass(input, nullptr, 0, nullptr);
    }

    klass->minimumAlignment = static_cast<uint8_t>(layout.minimumAlignment);
    klass->actualSize = layout.actualSize;
    // Inflated classes alone take their instance size, static sizes and offsets from this layout.
    // Other classes keep the values they came with and gain just the alignment and actualSize
    // above.
    if (inflated)
    {
        klass->instanceSize = layout.instanceSize;
        klass->staticFieldsSize = layout.staticFieldsSize;
        klass->threadStaticFieldsSize = layout.threadStaticFieldsSize;
        for (uint16_t i = 0; i < klass->fieldCount; ++i)
        {
            QorvField& field = klass->fields[i];
            const FieldStorage storage = StorageOf(field);
            if (storage == FieldStorage::kThreadStatic || storage == FieldStorage::kNone)
                continue;
            if (!input.explicitLayout || storage == FieldStorage::kStatic)
                field.offset = offsets[i];
        }
    }
    // The block is made once per class and cleared, so static fields start as zero or null.
    // Listing the class lets ReleaseStaticFields find the block again.
    if (klass->staticFieldsSize != 0 && klass->staticFields == nullptr)
    {
        void* block = gc::GarbageCollector::AllocateFixed(klass->staticFieldsSize);
        memset(block, 0, klass->staticFieldsSize);
        klass->staticFields = block;
        StaticFieldClasses().push_back(klass);
        g_StaticFieldBytes.fetch_add(klass->staticFieldsSize);
    }
    if (klass->threadStaticFieldsSize != 0 && klass->threadStaticFieldsOffset == -1)
        klass->threadStaticFieldsOffset = Thread::AllocThreadStaticData(klass->threadStaticFieldsSize);
    // This comes last: SetupFields returns without the lock as soon as it sees the flag, so
    // another thread could miss whatever was written after it.
    SetFlag(klass, kClassFieldsSetUp);
}

// Sets the bits of the reference-holding words of a list of fields placed at `base` bytes.
void MarkReferences(const QorvClass* klass, uint32_t base,
                    std::vector<uintptr_t, utils::RuntimeAllocator<uintptr_t>>& bitmap, int64_t& highest)
{
    constexpr uint32_t kBitsPerEntry = sizeof(uintptr_t) * 8;
    for (uint16_t i = 0; i < klass->fieldCount; ++i)
    {
        const QorvField& field = klass->fields[i];
        if (field.type->attrs & (kFieldAttributeStatic | kFieldAttributeHasFieldRVA))
            continue;
        const QorvType* type = Type::GetUnderlyingType(field.type);
        const uint32_t offset = base + static_cast<uint32_t>(field.offset);
        if (Type::IsReference(type) || type->type == kQorvTypeVar || type->type == kQorvTypeMVar)
        {
            const uint32_t word = offset / sizeof(void*);
            // Offset 520 is word 65, which is bit 1 of entry 1. The bitmap grows by zeroed entries
            // when the word lies beyond it.
            if (word / kBitsPerEntry >= bitmap.size())
                bitmap.resize(word / kBitsPerEntry + 1, 0);
            bitmap[word / kBitsPerEntry] |= uintptr_t(1) << (word % kBitsPerEntry);
            highest = std::max<int64_t>(highest, word);
        }
        else if (QorvClass* structClass = StructClassOf(type))
        {
            Class::Init(structClass);
            if (!structClass->hasReferences)
                continue;
            for (const QorvClass* c = structClass; c != nullptr && c != qorv_defaults.valueTypeClass;
                 c = c->parent)
            {
                Class::SetupFields(const_cast<QorvClass*>(c));
                // The header is taken off because a struct inside an object has none: a struct at
                // offset 24 gives base 8, and its reference at offset 16 lands on 8 + 16 = 24,
                // word 3.
                MarkReferences(c, offset - kObjectHeaderSize, bitmap, highest);
            }
        }
    }
}

} // namespace

void Class::SetupFields(QorvClass* klass)
{
    if (HasFlag(klass, kClassFieldsSetUp))
        return;
    // SetupFieldsLocked tests the flag again under the lock, since another thread may have
    // finished the class in the meantime.
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    SetupFieldsLocked(klass);
}

void Class::SetupGCDescriptor(QorvClass* klass)
{
    if (klass->genericDefinition)
        return;
    if (klass == qorv_defaults.stringClass)
    {
        klass->gcDescriptor = gc::GarbageCollector::MakeDescriptorForString();
        return;
    }
    if (klass->rank != 0)
    {
        klass->gcDescriptor = gc::GarbageCollector::MakeDescriptorForArray();
        return;
    }
    // The bitmap has one bit per 8-byte word of the object: 24 bytes are 3 words, and 3 / 64 + 1
    // gives one entry. The added entry also keeps the bitmap from being empty.
    std::vector<uintptr_t, utils::RuntimeAllocator<uintptr_t>> bitmap(
        (klass->instanceSize / sizeof(void*)) / (sizeof(uintptr_t) * 8) + 1, 0);
    int64_t highest = -1;
    // Inherited references are marked too. Offsets count from the start of the object at each
    // level, so the base stays 0.
    for (const QorvClass* c = klass; c != nullptr; c = c->parent)
    {
        SetupFields(const_cast<QorvClass*>(c));
        if (c->fields != nullptr)
            MarkReferences(c, 0, bitmap, highest);
    }
    // Words after the last reference are left out: references at offsets 16 and 32 set bits 2 and
    // 4, and 5 bits are passed. Without references highest stays -1 and the count is 0.
    klass->gcDescriptor =
        gc::GarbageCollector::MakeDescriptorForObject(bitmap.data(), static_cast<size_t>(highest + 1));
}

const QorvClass* const* Class::GetStaticFieldClasses(size_t* count)
{
    ClassList& list = StaticFieldClasses();
    *count = list.size();
    // The pointer goes into the list itself, so it may stop being valid when another class adds
    // its static block or ReleaseStaticFields runs.
    return list.data();
}

uint64_t Class::GetStaticFieldBytes()
{
    return g_StaticFieldBytes.load();
}

// This must come after the last use of static fields: the classes keep kClassFieldsSetUp, so
// SetupFields does not give them a new block.
void Class::ReleaseStaticFields()
{
    os::FastMutex::AutoLock lock(MetadataCache::MetadataLock());
    for (QorvClass* klass : StaticFieldClasses())
    {
        gc::GarbageCollector::FreeFixed(klass->staticFields);
        klass->staticFields = nullptr;
    }
    // Swapping with an empty list gives back the old list's memory as well, which clear() would
    // keep.
    ClassList().swap(StaticFieldClasses());
    g_StaticFieldBytes.store(0);
}

} // namespace qorv::vm
