// System.AppDomain: the one domain of the runtime, its name, the current thread's context and the
// assemblies already loaded; the process identity and context switches of remoting are not
// supported, and nothing is loaded from disk.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/TypeNameParser.h"

namespace qorv::icalls::mscorlib::System::AppDomain
{

QorvString* InternalGetProcessGuid(QorvString*)
{
    QORV_UNSUPPORTED_ICALL(111, "AppDomain::InternalGetProcessGuid - \"This icall is only used in "
                                "System.Runtime.Remoting.RemotingConfiguraiton.ProcessId.\"");
}

QorvObject* InternalSetContext(QorvObject*)
{
    QORV_UNSUPPORTED_ICALL(133, "AppDomain::InternalSetContext - \"This icall is only used in the "
                                "System.Runtime.Remoting namespace.\"");
}

QorvObject* getCurDomain()
{
    QorvDomain* domain = vm::Domain::GetCurrent();
    if (domain->domainObject == nullptr)
        domain->domainObject = vm::Object::New(qorv_defaults.appDomainClass);
    return domain->domainObject;
}

QorvString* getFriendlyName(QorvObject*)
{
    const char* name = vm::Domain::GetCurrent()->friendlyName;
    return vm::String::New(name != nullptr ? name : "");
}

QorvObject* InternalGetContext()
{
    return vm::Thread::Current()->currentContext;
}

QorvObject* InternalGetDefaultContext()
{
    return vm::Thread::Current()->currentContext;
}

// Only assemblies of the program answer; an unparsable name answers null.
QorvObject* LoadAssembly(QorvObject*, QorvString* assemblyRef, QorvObject*, bool)
{
    if (assemblyRef == nullptr)
        return nullptr;
    const std::string text = utils::StringUtils::Utf16ToUtf8(assemblyRef->chars, assemblyRef->length);
    vm::QorvTypeNameParseInfo info;
    vm::TypeNameParser parser(info, text, false);
    if (!parser.ParseAssembly())
        return nullptr;
    const QorvAssembly* assembly = vm::Assembly::GetLoadedAssembly(info.assemblyName.c_str());
    if (assembly == nullptr)
        return nullptr;
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetAssemblyObject(assembly));
}

} // namespace qorv::icalls::mscorlib::System::AppDomain
