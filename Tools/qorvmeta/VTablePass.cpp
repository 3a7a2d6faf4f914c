// Virtual tables and interface offsets, the way the runtime's class set-up copies them: a class
// starts from its parent's table; a virtual method overrides the most derived inherited slot
// with the same name and signature unless it is marked new-slot, else it takes a new slot; then
// every interface the class lists and its parent lacks gets a block of slots (one per interface
// method, in the interface's order) whose first slot is the interface offset. A call through
// interface I uses I's offset plus the interface method's own slot (its index inside I).
#include <functional>
#include "Tools/qorvmeta/BuildPass.h"

namespace qorv::meta
{

TypeId BuildPass::SelfType(TypeDefId type)
{
    const TypeDesc& d = s.types[type.index].desc;
    if (d.genericParameters.empty())
        return s.Plain(
            s.Intern(TypeKey{static_cast<uint8_t>(s.IsValueType(type) ? kQorvTypeValueType : kQorvTypeClass),
                             0, 0, type.index}));
    // A generic definition sees its members through the instance over its own parameters, so
    // that inheriting through Base<X> substitutes X for them.
    std::vector<TypeId> parameters;
    for (int32_t i = 0; i < static_cast<int32_t>(d.genericParameters.size()); ++i)
        parameters.push_back(s.Intern(TypeKey{kQorvTypeVar, 0, 0, type.index, i}));
    const int32_t gc = s.InternGenericClass(type, s.InternInstance(parameters));
    return s.Intern(TypeKey{kQorvTypeGenericInst, 0, 0, gc});
}

bool BuildPass::IsSelfInstance(TypeId owner)
{
    const TypeKey key = s.Key(owner);
    if (key.element != kQorvTypeGenericInst)
        return true;
    const GenericClassDecl gc = s.genericClasses[key.a];
    const std::vector<TypeId>& arguments = s.instances[gc.instance];
    for (int32_t i = 0; i < static_cast<int32_t>(arguments.size()); ++i)
    {
        const TypeKey& a = s.Key(arguments[i]);
        if (a.element != kQorvTypeVar || a.a != gc.definition.index || a.b != i)
            return false;
    }
    return true;
}

const VTableInfo* BuildPass::VTableOf(TypeDefId type)
{
    uint8_t& state = m_VTableState[type.index];
    if (state == 2)
        return &m_VTables[type.index];
    if (state == 1)
    {
        Fail(s.TypeName(type) + " inherits from itself");
        return nullptr;
    }
    state = 1;
    VTableInfo vt;
    if (!BuildVTable(type, vt))
        return nullptr;
    if (vt.slots.size() > 0xFFFE)
    {
        Fail(s.TypeName(type) + " has more than 65534 vtable slots");
        return nullptr;
    }
    m_VTables[type.index] = std::move(vt);
    state = 2;
    return &m_VTables[type.index];
}

bool BuildPass::FindImplementation(TypeDefId type, const VTableInfo& vt, TypeId interfaceType,
                                   MethodId interfaceMethod, VSlot& out)
{
    const TypeId self = SelfType(type);
    // An explicit implementation by the class itself wins.
    for (MethodId m : s.types[type.index].methods)
        for (const InterfaceMethodRef& ref : s.methods[m.index].desc.implements)
            if (s.Plain(ref.interfaceType, true) == interfaceType && ref.method == interfaceMethod)
            {
                out = {m, self};
                return true;
            }
    // Else the most derived virtual method with the interface method's name and signature.
    const std::vector<TypeId> interfaceArguments =
        s.ArgumentsOf(interfaceType) ? *s.ArgumentsOf(interfaceType) : std::vector<TypeId>();
    for (size_t i = vt.slots.size(); i-- > 0;)
    {
        if (vt.interfaceSlot[i] || !vt.slots[i].method.IsValid())
            continue;
        const std::vector<TypeId>* ownerArguments = s.ArgumentsOf(vt.slots[i].owner);
        const std::vector<TypeId> slotArguments = ownerArguments ? *ownerArguments : std::vector<TypeId>();
        if (s.SameSignature(vt.slots[i].method, ownerArguments ? &slotArguments : nullptr, interfaceMethod,
                            interfaceArguments.empty() ? nullptr : &interfaceArguments))
        {
            out = vt.slots[i];
            return true;
        }
    }
    return false;
}

bool BuildPass::BuildVTable(TypeDefId type, VTableInfo& vt)
{
    const TypeDecl decl = s.types[type.index]; // copy: interning below may not touch it, but keep it simple
    const TypeId self = SelfType(type);
    auto isVirtual = [&](MethodId m)
    {
        const uint16_t flags = s.methods[m.index].desc.flags;
        return (flags & kMethodAttributeVirtual) && !(flags & kMethodAttributeStatic);
    };

    if (s.IsInterface(type))
    {
        // An interface's slots are its own methods; a method's slot is its index inside the interface.
        for (MethodId m : decl.methods)
        {
            if (!isVirtual(m))
                continue;
            m_MethodSlot[m.index] = static_cast<uint16_t>(vt.slots.size());
            vt.slots.push_back({m, self});
            vt.interfaceSlot.push_back(false);
        }
    }
    else if (decl.desc.parent.IsValid())
    {
        const TypeDefId parentDef = s.DefinitionOf(decl.desc.parent);
        const VTableInfo* parent = VTableOf(parentDef);
        if (!parent)
            return false;
        const std::vector<TypeId>* parentArgumentsPtr = s.ArgumentsOf(decl.desc.parent);
        const std::vector<TypeId> parentArguments =
            parentArgumentsPtr ? *parentArgumentsPtr : std::vector<TypeId>();
        const VTableInfo inherited = *parent; // copy: computing may grow m_VTables' contents
        for (const VSlot& slot : inherited.slots)
        {
            TypeId owner = slot.owner;
            if (parentArgumentsPtr && owner.IsValid())
                owner = s.Inflate(owner, &parentArguments, nullptr);
            vt.slots.push_back({slot.method, owner});
        }
        vt.interfaceSlot = inherited.interfaceSlot;
        for (const auto& [iface, offset] : inherited.interfaceOffsets)
            vt.interfaceOffsets.push_back(
                {parentArgumentsPtr ? s.Inflate(iface, &parentArguments, nullptr) : iface, offset});
    }

    if (s.IsInterface(type))
    {
        // The interface's base interfaces, listed so that reflection and casts find them.
        for (TypeId i : decl.desc.interfaces)
            vt.interfaces.push_back(s.Plain(i, true));
        return true;
    }

    // Overrides and new slots.
    const size_t inheritedSlots = vt.slots.size();
    for (MethodId m : decl.methods)
    {
        if (!isVirtual(m))
            continue;
        int32_t found = -1;
        if (!(s.methods[m.index].desc.flags & kMethodAttributeNewSlot))
        {
            for (size_t i = inheritedSlots; i-- > 0;)
            {
                if (vt.interfaceSlot[i] || !vt.slots[i].method.IsValid())
                    continue;
                const std::vector<TypeId>* argumentsPtr = s.ArgumentsOf(vt.slots[i].owner);
                const std::vector<TypeId> arguments = argumentsPtr ? *argumentsPtr : std::vector<TypeId>();
                if (s.SameSignature(m, nullptr, vt.slots[i].method, argumentsPtr ? &arguments : nullptr))
                {
                    found = static_cast<int32_t>(i);
                    break;
                }
            }
        }
        if (found >= 0)
        {
            // Every slot that held the overridden method (its class slot and any interface
            // slots it implemented) now calls the override.
            const VSlot old = vt.slots[found];
            for (VSlot& slot : vt.slots)
                if (slot == old)
                    slot = {m, self};
            m_MethodSlot[m.index] = static_cast<uint16_t>(found);
        }
        else
        {
            m_MethodSlot[m.index] = static_cast<uint16_t>(vt.slots.size());
            vt.slots.push_back({m, self});
            vt.interfaceSlot.push_back(false);
        }
    }

    // Interfaces the type lists: declared ones and, recursively, their base interfaces.
    std::function<bool(TypeId)> add = [&](TypeId iface) -> bool
    {
        iface = s.Plain(iface, true);
        for (TypeId known : vt.interfaces)
            if (known == iface)
                return true;
        const TypeDefId def = s.DefinitionOf(iface);
        if (!def.IsValid() || !s.IsInterface(def))
            return Fail(s.TypeName(type) + " lists a type that is not an interface");
        vt.interfaces.push_back(iface);
        const std::vector<TypeId> bases = s.types[def.index].desc.interfaces;
        const std::vector<TypeId>* argumentsPtr = s.ArgumentsOf(iface);
        const std::vector<TypeId> arguments = argumentsPtr ? *argumentsPtr : std::vector<TypeId>();
        for (TypeId base : bases)
            if (!add(argumentsPtr ? s.Inflate(base, &arguments, nullptr) : base))
                return false;
        return true;
    };
    for (TypeId iface : decl.desc.interfaces)
        if (!add(iface))
            return false;

    for (TypeId iface : vt.interfaces)
    {
        const TypeDefId def = s.DefinitionOf(iface);
        const VTableInfo* ifaceTable = VTableOf(def);
        if (!ifaceTable)
            return false;
        const std::vector<VSlot> ifaceSlots = ifaceTable->slots;
        int32_t start = -1;
        for (const auto& [known, offset] : vt.interfaceOffsets)
            if (known == iface)
                start = offset;
        if (start < 0)
        {
            start = static_cast<int32_t>(vt.slots.size());
            vt.interfaceOffsets.push_back({iface, start});
            vt.slots.resize(vt.slots.size() + ifaceSlots.size());
            vt.interfaceSlot.resize(vt.slots.size(), true);
        }
        // New blocks and blocks of interfaces this type lists again are (re)filled from this
        // type's methods; other inherited blocks keep their entries (overrides updated above).
        for (size_t k = 0; k < ifaceSlots.size(); ++k)
        {
            VSlot impl;
            if (!FindImplementation(type, vt, iface, ifaceSlots[k].method, impl))
                return Fail(s.TypeName(type) + " does not implement " + s.MethodName(ifaceSlots[k].method));
            vt.slots[start + k] = impl;
        }
    }
    return true;
}

uint32_t BuildPass::EncodeSlot(const VSlot& slot)
{
    if (!slot.method.IsValid())
        return 0;
    if (IsSelfInstance(slot.owner))
        return EncodeMetadataUsage(kUsageMethodDef, static_cast<uint32_t>(m_MethodIndex[slot.method.index]));
    // A method inherited through an instance of a generic base: a method instance of the
    // registration, which the runtime resolves (and inflates further for inflated classes).
    const int32_t classInstance = s.genericClasses[s.Key(slot.owner).a].instance;
    const MethodInstanceId mi = s.InternMethodInstance(slot.method, classInstance, -1);
    return EncodeMetadataUsage(kUsageMethodRef, static_cast<uint32_t>(mi.index));
}

bool BuildPass::ComputeVTables()
{
    m_VTables.assign(s.types.size(), {});
    m_VTableState.assign(s.types.size(), 0);
    m_MethodSlot.assign(s.methods.size(), kQorvInvalidSlot);
    for (size_t i = 0; i < s.types.size(); ++i)
        if (!VTableOf(TypeDefId{static_cast<int32_t>(i)}))
            return false;
    m_EncodedVTables.assign(s.types.size(), {});
    for (size_t i = 0; i < s.types.size(); ++i)
        for (const VSlot& slot : m_VTables[i].slots)
            m_EncodedVTables[i].push_back(EncodeSlot(slot));
    return true;
}

} // namespace qorv::meta
