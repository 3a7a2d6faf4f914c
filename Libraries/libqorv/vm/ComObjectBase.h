#pragma once
// The runtime's COM interfaces and the templates its native COM objects are built from.
//
// Every interface starts with the three IUnknown methods (QorvIUnknown.h), so a method's place in
// an interface's table is fixed: QorvIManagedObjectHolder::GetManagedObject is the fourth,
// QorvIInspectable::GetRuntimeClassName and QorvIManagedObjectHolder::Destroy the fifth. Results
// are COM result codes (kComOk = 0, failures negative).
//
// A COM object class derives from ComObjectBase<Entries...>: each entry names an interface the
// object implements (HiddenInterface<I> for one that GetIids does not list; ComNil for an empty
// place, at most ten places). The chain makes each interface a base class, so the object has one
// interface table per interface and the IUnknown methods reach the one implementation through
// this-adjusting entries.
#include <cstdint>
#include <cstring>
#include <type_traits>
#include "Libraries/libqorv/vm/QorvIUnknown.h"

struct QorvObject;

// COM result codes the runtime answers and tests.
constexpr int32_t kComOk = 0;
constexpr int32_t kComNotImplemented = static_cast<int32_t>(0x80004001u);
constexpr int32_t kComNoInterface = static_cast<int32_t>(0x80004002u);
constexpr int32_t kComPointer = static_cast<int32_t>(0x80004003u);
constexpr int32_t kComOutOfMemory = static_cast<int32_t>(0x8007000Eu);

inline bool operator==(const QorvGuid& a, const QorvGuid& b)
{
    return memcmp(&a, &b, sizeof(QorvGuid)) == 0;
}
inline bool operator!=(const QorvGuid& a, const QorvGuid& b)
{
    return !(a == b);
}

// {00000000-0000-0000-C000-000000000046}: the identity interface.
constexpr QorvGuid kQorvIUnknownGuid = {0x00000000u, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000003-0000-0000-C000-000000000046}: answered by the free-threaded marshaler.
constexpr QorvGuid kQorvIMarshalGuid = {0x00000003u, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Windows Runtime base interface: the interfaces an object lists, its class name, its trust level.
struct QorvIInspectable : QorvIUnknown
{
    static constexpr QorvGuid kIid = {
        0xAF86E2E0u, 0xB12D, 0x4C6A, {0x9C, 0x5A, 0xD7, 0xAA, 0x65, 0x10, 0x1E, 0x90}};
    // `iids` receives a block from the runtime's allocator (qorv::os::Memory) the caller frees.
    virtual int32_t GetIids(uint32_t* count, QorvGuid** iids) = 0;
    virtual int32_t GetRuntimeClassName(void** className) = 0;
    virtual int32_t GetTrustLevel(int32_t* trustLevel) = 0;

protected:
    ~QorvIInspectable() = default;
};

// Hidden interface of the runtime's wrappers of managed objects.
struct QorvIManagedObject : QorvIUnknown
{
    static constexpr QorvGuid kIid = {
        0xC3FCC19Eu, 0xA970, 0x11D2, {0x8B, 0x5A, 0x00, 0xA0, 0xC9, 0xB7, 0xC9, 0xC4}};
    virtual int32_t GetSerializedBuffer(void** buffer) = 0;
    virtual int32_t GetObjectIdentity(void** guid, int32_t* appDomainId, intptr_t* identity) = 0;

protected:
    ~QorvIManagedObject() = default;
};

// Hidden interface through which the runtime recognises its own wrappers of managed objects.
struct QorvIManagedObjectHolder : QorvIUnknown
{
    static constexpr QorvGuid kIid = {
        0xD4BBC1C8u, 0xF5BF, 0x4647, {0x94, 0x95, 0x2E, 0x5C, 0x0F, 0x20, 0xF7, 0x5D}};
    virtual QorvObject* GetManagedObject() = 0;
    // Frees the wrapper: the clean-up of the wrapper's owner (Release never frees it).
    virtual void Destroy() = 0;

protected:
    ~QorvIManagedObjectHolder() = default;
};

namespace qorv::vm
{
namespace details
{

// An empty place of a chain.
struct ComNil
{
};

// Marks an interface that the object answers but GetIids does not list.
template <class I> struct HiddenInterface
{
};

template <class Entry> struct ComEntry
{
    using Interface = Entry;
    static constexpr bool kHidden = false;
};
template <class I> struct ComEntry<HiddenInterface<I>>
{
    using Interface = I;
    static constexpr bool kHidden = true;
};

// The interfaces of a COM object, each a base class, with the lookups over them.
template <class... Entries> struct ComChain;

template <> struct ComChain<>
{
    static constexpr uint32_t kListedCount = 0;
    template <class Self> static QorvIUnknown* Find(Self*, const QorvGuid&) { return nullptr; }
    static void ListIids(QorvGuid*) {}
};

template <class... Rest> struct ComChain<ComNil, Rest...> : ComChain<Rest...>
{
};

template <class First, class... Rest>
struct ComChain<First, Rest...> : ComEntry<First>::Interface, ComChain<Rest...>
{
    static_assert(sizeof...(Rest) < 10, "a chain holds at most ten interfaces");
    using Interface = typename ComEntry<First>::Interface;
    // IInspectable itself is never listed.
    static constexpr bool kListed = !ComEntry<First>::kHidden && !std::is_same_v<Interface, QorvIInspectable>;
    static constexpr uint32_t kListedCount = (kListed ? 1 : 0) + ComChain<Rest...>::kListedCount;

    // The sub-object of the interface `iid` names, or null when the chain lacks it.
    template <class Self> static QorvIUnknown* Find(Self* self, const QorvGuid& iid)
    {
        if (iid == Interface::kIid)
            return static_cast<Interface*>(self);
        return ComChain<Rest...>::Find(self, iid);
    }
    static void ListIids(QorvGuid* out)
    {
        if (kListed)
            *out++ = Interface::kIid;
        ComChain<Rest...>::ListIids(out);
    }
};

// The interface part of a COM object over a chain.
template <class Chain> struct ComInterface : Chain
{
    using InterfaceChain = Chain;
};

} // namespace details

// IInspectable's list and trust level for an object over the chain of `Entries`; the object
// supplies the IUnknown methods and GetRuntimeClassName.
template <class... Entries> class ComObjectBase : public details::ComInterface<details::ComChain<Entries...>>
{
public:
    using Chain = details::ComChain<Entries...>;

    int32_t GetIids(uint32_t* count, QorvGuid** iids) override;
    int32_t GetTrustLevel(int32_t* trustLevel) override
    {
        if (trustLevel == nullptr)
            return kComPointer;
        *trustLevel = 0;
        return kComOk;
    }

protected:
    ~ComObjectBase() = default;
};

namespace details
{
// A block of `count` identifiers from the runtime's allocator (a zero-size block for 0); null
// when the allocator fails.
QorvGuid* AllocateIids(uint32_t count);
} // namespace details

template <class... Entries> int32_t ComObjectBase<Entries...>::GetIids(uint32_t* count, QorvGuid** iids)
{
    if (count == nullptr || iids == nullptr)
        return kComPointer;
    QorvGuid* block = details::AllocateIids(Chain::kListedCount);
    if (block == nullptr)
    {
        *count = 0;
        *iids = nullptr;
        return kComOutOfMemory;
    }
    Chain::ListIids(block);
    *count = Chain::kListedCount;
    *iids = block;
    return kComOk;
}

} // namespace qorv::vm
