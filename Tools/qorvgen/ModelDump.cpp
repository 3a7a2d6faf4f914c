/*
 * Walks the model's assemblies, then each assembly's type ids, then each type's field and method
 * ids, and appends one line of text for each. The ids are positions in the model-wide arrays, so
 * the listing follows the order of the id lists and not of those arrays. The model is only read:
 * sizes, offsets and slots appear as they are stored at the time of the call.
 */
#include "Tools/qorvgen/ModelDump.h"
#include <cstdio>

namespace qorv::gen
{

namespace
{

// Unpadded lower-case hex, such as 0x1f for 31. The longest result, 0xffffffff, takes eleven bytes
// with its terminator, so the buffer is large enough.
std::string Hex(uint32_t v)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%x", v);
    return text;
}

// The element kind decides which member of the constant is read. A type-valued constant is marked
// by kQorvTypeEnd and read from typeOf.
std::string Constant(const DeclarationModel& model, const ConstantValue& c)
{
    switch (c.element)
    {
    case kQorvTypeBoolean:
        return c.bits ? "true" : "false";
    case kQorvTypeR4:
    case kQorvTypeR8:
        return std::to_string(c.real);
    case kQorvTypeString:
        return "\"" + c.text + "\"";
    case kQorvTypeObject:
        return "null";
    case kQorvTypeEnd:
        return "typeof(" + model.DisplayName(c.typeOf) + ")";
    case kQorvTypeI1:
    case kQorvTypeI2:
    case kQorvTypeI4:
    case kQorvTypeI8:
        return std::to_string(c.Signed());
    // The remaining kinds print their raw bits as an unsigned number, while the signed integer
    // kinds above go through Signed() so that negative values keep their sign.
    default:
        return std::to_string(c.bits);
    }
}

} // namespace

std::string DumpModel(const DeclarationModel& model)
{
    std::string out;
    for (const ModelAssembly& a : model.assemblies)
    {
        out += "assembly " + a.name + (a.directInternalCalls ? " (direct internal calls)" : "") + "\n";
        for (int32_t id : a.types)
        {
            const ModelType& t = model.types[id];
            out += "  type " + model.TypeFullName(id) + " attributes=" + Hex(t.attributes) +
                   " size=" + std::to_string(t.layout.instanceSize) +
                   " static=" + std::to_string(t.layout.staticFieldsSize) +
                   " vtable=" + std::to_string(t.vtableCount) + " symbol=" + t.symbol;
            // A negative parent means that there is none, so it must not be used as an index.
            if (t.parent >= 0)
                out += " parent=" + model.FullName(t.parent);
            if (!t.nativeType.empty())
                out += " native=" + t.nativeType;
            out += "\n";
            for (int32_t f : t.fields)
            {
                const ModelField& field = model.fields[f];
                out += "    field " + field.name + " : " + model.FullName(field.type) +
                       " attributes=" + Hex(field.attributes) + " offset=" + std::to_string(field.offset);
                // Tests whether a constant is present, not its value: a constant false still
                // prints "= false".
                if (field.value)
                    out += " = " + Constant(model, *field.value);
                out += "\n";
            }
            for (int32_t m : t.methods)
            {
                const ModelMethod& method = model.methods[m];
                out += "    method " + method.name + "(";
                for (size_t p = 0; p < method.parameters.size(); ++p)
                {
                    out += (p ? ", " : "") + model.FullName(method.parameters[p].type);
                    if (method.parameters[p].defaultValue)
                        out += " = " + Constant(model, *method.parameters[p].defaultValue);
                }
                out += ") : " + model.FullName(method.returnType) + " flags=" + Hex(method.flags);
                // 0xFFFF stands for no vtable slot. Slot 0 is a real slot and is printed.
                if (method.slot != 0xFFFF)
                    out += " slot=" + std::to_string(method.slot);
                if (!method.symbol.empty())
                    out += " symbol=" + method.symbol;
                if (method.externKind == ExternKind::kInternalCall)
                    out += " icall=\"" + method.internalCallName + "\"";
                if (method.externKind == ExternKind::kDirectCall)
                    out += " native=" + method.nativeFunction;
                out += "\n";
            }
        }
    }
    // Instances belong to the whole model and not to one assembly, so they follow after the last
    // assembly.
    for (const ModelGenericInstance& gi : model.genericInstances)
        out += "instance " + model.FullName(gi.type) + " size=" + std::to_string(gi.layout.instanceSize) +
               " methods=" + std::to_string(gi.methodInstances.size()) + "\n";
    for (const ModelMethodInstance& mi : model.methodInstances)
        out += "method instance " + mi.symbol + " invoker=" + mi.invokerSymbol + "\n";
    return out;
}

} // namespace qorv::gen
