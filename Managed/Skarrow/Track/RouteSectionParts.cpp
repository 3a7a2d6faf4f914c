// A route section's part search and its typed lookups (RouteSection.decl): the builder is the
// section's main object, the components on the section's object and below it are its parts.
//
// The test of FindPart is script code and may destroy any part, or the section: the parts are a
// copy taken before the first test, and each is compared with the engine's null before it is tested.
#include <cstdint>
#include <functional>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/RouteBuilder.h"
#include "Skarrow/RouteSection.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "Skarrow/RouteSectionParts.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowRouteParts
{
bool PartAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The first part, in hierarchy order, that exists when its turn comes and passes the test; null
// when none does.
QorvObject* SearchParts(Skarrow_RouteSection_t* section, QorvClass* componentClass,
                        const std::function<bool(QorvObject*)>& test)
{
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(componentClass)));
    QorvArray* parts = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(section), type, true, nullptr);
    const int32_t count = parts != nullptr ? qorv::codegen::ArrayLength(parts) : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        QorvObject* part = qorv::codegen::ArrayElement<QorvObject*>(parts, i);
        if (part != nullptr && PartAlive(part) && test(part))
            return part;
    }
    return nullptr;
}

// The builder when its class is exactly the wanted one, else the first part of that class or one
// derived from it; null when there is neither.
QorvObject* PartOfClass(Skarrow_RouteSection_t* section, QorvClass* wanted, QorvClass* componentClass)
{
    auto* builder = reinterpret_cast<QorvObject*>(
        qorv::codegen::CallVirtual<Skarrow_RouteBuilder_t*>(NullCheck(section), Skarrow_RouteSection_get_Builder_Slot));
    if (NullCheck(builder)->klass == wanted)
        return builder;
    return SearchParts(section, componentClass, [wanted](QorvObject* part) {
        return qorv::codegen::IsInst<QorvObject>(part, wanted) != nullptr;
    });
}

QorvClass* ClassOfType(System_Type_t* type)
{
    return qorv_class_from_system_type(reinterpret_cast<QorvReflectionType*>(NullCheck(type)));
}

// An engine object that was destroyed does not count; any other object does.
bool Exists(QorvObject* found, QorvClass* engineObjectClass)
{
    if (found == nullptr)
        return false;
    return qorv::codegen::IsInst<QorvObject>(found, engineObjectClass) == nullptr || PartAlive(found);
}
} // namespace SkarrowRouteParts

extern "C" VexelEngine_Component_t*
Skarrow_RouteSection_FindPart(Skarrow_RouteSection_t* self, System_Func_2_VexelEngine_Component_Boolean_t* test,
                              const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_FindPart);
    NullCheck(self);
    if (test == nullptr)
        return nullptr;
    return reinterpret_cast<VexelEngine_Component_t*>(SkarrowRouteParts::SearchParts(
        self, QORV_CLASS("VexelEngine.Component"), [test](QorvObject* part) {
            return System_Func_2_Invoke_VexelEngine_Component_Boolean(
                test, reinterpret_cast<VexelEngine_Component_t*>(part), nullptr);
        }));
}

extern "C" QorvObject* Skarrow_RouteSection_GetPartOfType_System_Type(Skarrow_RouteSection_t* self, System_Type_t* type,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_GetPartOfType_System_Type);
    return SkarrowRouteParts::PartOfClass(self, SkarrowRouteParts::ClassOfType(type),
                                          QORV_CLASS("VexelEngine.Component"));
}

extern "C" bool Skarrow_RouteSection_HasPartOfType_System_Type(Skarrow_RouteSection_t* self, System_Type_t* type,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_RouteSection_HasPartOfType_System_Type);
    return SkarrowRouteParts::Exists(
        SkarrowRouteParts::PartOfClass(self, SkarrowRouteParts::ClassOfType(type), QORV_CLASS("VexelEngine.Component")),
        QORV_CLASS("VexelEngine.Object"));
}
