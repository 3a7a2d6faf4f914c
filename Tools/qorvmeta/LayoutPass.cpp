// Field layout of every declared class and of the generic instances in use, with the runtime's
// own layout rules (vm::ClassLayout), so that converter and runtime agree on every offset.
#include "Tools/qorvmeta/BuildPass.h"

namespace qorv::meta
{

using vm::ClassLayout;
using vm::FieldSizeAndAlignment;

bool BuildPass::FieldSize(TypeId type, const std::vector<TypeId>* arguments, FieldSizeAndAlignment& out,
                          const std::string& what)
{
    const TypeKey key = s.Key(type);
    if (key.byref)
    {
        out = ClassLayout::GetFieldSize(key.element, true);
        return true;
    }
    switch (key.element)
    {
    case kQorvTypeVar:
        if (arguments && key.b < static_cast<int32_t>(arguments->size()))
            return FieldSize((*arguments)[key.b], nullptr, out, what);
        out = ClassLayout::GetFieldSize(key.element, false); // a reference-sized slot in the definition
        return true;
    case kQorvTypeValueType:
    {
        const TypeDefId def{key.a};
        if (s.IsEnum(def))
            return FieldSize(s.types[def.index].desc.enumUnderlyingType, nullptr, out, what);
        const ClassLayoutInfo* layout = LayoutOfDefinition(def);
        if (!layout)
            return false;
        out = ClassLayout::GetValueTypeFieldSize(layout->instanceSize, layout->minimumAlignment);
        return true;
    }
    case kQorvTypeGenericInst:
    {
        const TypeDefId def = s.DefinitionOf(type);
        if (!s.IsValueType(def))
        {
            out = ClassLayout::GetFieldSize(key.element, false);
            return true;
        }
        if (s.IsEnum(def))
            return FieldSize(s.types[def.index].desc.enumUnderlyingType, nullptr, out, what);
        const TypeId inflated = arguments ? s.Inflate(type, arguments, nullptr) : type;
        const ClassLayoutInfo* layout = LayoutOfType(inflated);
        if (!layout)
            return false;
        out = ClassLayout::GetValueTypeFieldSize(layout->instanceSize, layout->minimumAlignment);
        return true;
    }
    default:
        out = ClassLayout::GetFieldSize(key.element, false);
        if (out.alignment == 0)
            return Fail(what + " has a type that cannot be stored in a field (element type " +
                        std::to_string(key.element) + ")");
        return true;
    }
}

bool BuildPass::LayoutFor(TypeDefId type, const std::vector<TypeId>* arguments, ClassLayoutInfo& out)
{
    const TypeDecl& decl = s.types[type.index];
    const TypeDesc& d = decl.desc;
    vm::ClassLayoutInput input{};
    input.isValueType = s.IsValueType(type);
    input.explicitLayout = (d.attributes & kTypeAttributeLayoutMask) == kTypeAttributeExplicitLayout;
    input.packingSize = d.packingSize;
    if (d.parent.IsValid())
    {
        const TypeId parent = arguments ? s.Inflate(d.parent, arguments, nullptr) : d.parent;
        const ClassLayoutInfo* parentLayout = LayoutOfType(parent);
        if (!parentLayout)
            return Fail("the parent of " + s.TypeName(type) + " has no layout");
        input.hasParent = true;
        input.parentInstanceSize = parentLayout->instanceSize;
        input.parentActualSize = parentLayout->actualSize;
        input.parentAlignment = parentLayout->minimumAlignment;
    }

    std::vector<vm::FieldLayoutInput> fields;
    fields.reserve(decl.fields.size());
    for (FieldId f : decl.fields)
    {
        const FieldDesc& fd = s.fields[f.index].desc;
        vm::FieldLayoutInput in{};
        in.explicitOffset = fd.explicitOffset;
        if (fd.attributes & kFieldAttributeLiteral)
            in.storage = vm::FieldStorage::kNone;
        else if (fd.threadStatic)
            in.storage = vm::FieldStorage::kThreadStatic;
        else if (fd.attributes & kFieldAttributeStatic)
            in.storage = vm::FieldStorage::kStatic;
        else
            in.storage = vm::FieldStorage::kInstance;
        if (in.storage != vm::FieldStorage::kNone &&
            !FieldSize(fd.type, arguments, in.size, "field " + s.TypeName(type) + "::" + fd.name))
            return false;
        fields.push_back(in);
    }
    out.fieldOffsets.assign(fields.size(), 0);
    out.threadStaticOffsets.assign(fields.size(), -1);
    const vm::ClassLayoutResult r = ClassLayout::LayoutClass(
        input, fields.data(), fields.size(), out.fieldOffsets.data(), out.threadStaticOffsets.data());
    out.instanceSize = r.instanceSize;
    out.actualSize = r.actualSize;
    out.minimumAlignment = r.minimumAlignment;
    out.staticFieldsSize = r.staticFieldsSize;
    out.threadStaticFieldsSize = r.threadStaticFieldsSize;
    return true;
}

const ClassLayoutInfo* BuildPass::LayoutOfDefinition(TypeDefId type)
{
    uint8_t& state = m_LayoutState[type.index];
    if (state == 2)
        return &m_Layouts[type.index];
    if (state == 1)
    {
        Fail(s.TypeName(type) + " contains itself: its layout depends on its own size");
        return nullptr;
    }
    state = 1;
    ClassLayoutInfo info;
    if (!LayoutFor(type, nullptr, info))
        return nullptr;
    m_Layouts[type.index] = std::move(info);
    state = 2;
    return &m_Layouts[type.index];
}

const ClassLayoutInfo* BuildPass::LayoutOfType(TypeId type)
{
    type = s.Plain(type, true);
    const TypeKey key = s.Key(type);
    if (key.element != kQorvTypeGenericInst)
    {
        const TypeDefId def = s.DefinitionOf(type);
        if (!def.IsValid())
        {
            Fail("type record " + std::to_string(type.index) + " (element type " +
                 std::to_string(key.element) + ") is not a declared class or struct");
            return nullptr;
        }
        return LayoutOfDefinition(def);
    }
    auto it = m_InstanceLayouts.find(type.index);
    if (it != m_InstanceLayouts.end())
        return &it->second;
    const TypeDefId def = s.DefinitionOf(type);
    if (!m_InstancesInProgress.insert(type.index).second)
    {
        Fail("a generic instance of " + s.TypeName(def) + " contains itself");
        return nullptr;
    }
    ClassLayoutInfo info;
    // Copy: laying out may intern new instances and move the argument lists.
    const std::vector<TypeId> arguments = *s.ArgumentsOf(type);
    const bool ok = LayoutFor(def, &arguments, info);
    m_InstancesInProgress.erase(type.index);
    if (!ok)
        return nullptr;
    return &m_InstanceLayouts.emplace(type.index, std::move(info)).first->second;
}

bool BuildPass::ComputeLayouts()
{
    m_Layouts.assign(s.types.size(), {});
    m_LayoutState.assign(s.types.size(), 0);
    for (size_t i = 0; i < s.types.size(); ++i)
        if (!LayoutOfDefinition(TypeDefId{static_cast<int32_t>(i)}))
            return false;
    // Instances in use, so that tools can ask for their layout (new ones may appear meanwhile).
    for (size_t i = 0; i < s.typeKeys.size(); ++i)
    {
        const TypeKey key = s.typeKeys[i];
        if (key.element != kQorvTypeGenericInst || key.byref || key.attrs != 0)
            continue;
        const TypeDefId def = s.genericClasses[key.a].definition;
        if (s.IsInterface(def))
            continue;
        if (!LayoutOfType(TypeId{static_cast<int32_t>(i)}))
            return false;
    }
    return true;
}

} // namespace qorv::meta
