// System.Reflection.Assembly: the manifest resources of an assembly's image, read from
// "<data folder>/Resources/<image name>-resources.dat".
#include <string>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System.Reflection/ResourceCache.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/AssemblyName.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"

namespace qorv::icalls::mscorlib::System::Reflection::Assembly
{

// The resource's data, its size and the image's module; null (nothing written) when the image
// has no resources file or no resource of that name (compared byte for byte in UTF-8).
intptr_t GetManifestResourceInternal(QorvObject* self, QorvString* name, int32_t* size, QorvObject** module)
{
    if (self == nullptr || name == nullptr)
        return 0;
    const QorvAssembly* assembly = reinterpret_cast<QorvReflectionAssembly*>(self)->assembly;
    const QorvImage* image = assembly == nullptr ? nullptr : vm::Assembly::GetImage(assembly);
    if (image == nullptr)
        return 0;
    const std::string path = vm::Runtime::GetDataDir() + "/Resources/" + image->name + "-resources.dat";
    const std::string wanted = utils::StringUtils::Utf16ToUtf8(name->chars, name->length);
    uint32_t length = 0;
    const uint8_t* data = ResourceCache::Find(image, path, wanted, &length);
    if (data == nullptr)
        return 0;
    if (module != nullptr)
        *module = reinterpret_cast<QorvObject*>(vm::Reflection::GetModuleObject(image));
    if (size != nullptr)
        *size = static_cast<int32_t>(length);
    return reinterpret_cast<intptr_t>(data);
}

namespace
{

const QorvImage* ImageOf(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvAssembly* assembly = reinterpret_cast<QorvReflectionAssembly*>(self)->assembly;
    return assembly == nullptr ? nullptr : vm::Assembly::GetImage(assembly);
}

} // namespace

QorvString* get_fullname(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvAssembly* assembly = reinterpret_cast<QorvReflectionAssembly*>(self)->assembly;
    std::string name;
    if (assembly != nullptr)
        vm::AssemblyName::FormatFullName(name, assembly->aname);
    return vm::String::New(name.c_str());
}

QorvString* get_Location(QorvObject*)
{
    return vm::String::Empty();
}

// The one module: that of the assembly's image.
QorvArray* GetModulesInternal(QorvObject* self)
{
    const QorvImage* image = ImageOf(self);
    QorvClass* moduleClass = vm::Class::FromName(qorv_defaults.corlib, "System.Reflection", "Module");
    QorvArray* modules = vm::Array::NewFromElementClass(moduleClass, image == nullptr ? 0 : 1);
    if (image != nullptr)
        vm::Array::Element<QorvObject*>(modules, 0) =
            reinterpret_cast<QorvObject*>(vm::Reflection::GetModuleObject(image));
    return modules;
}

} // namespace qorv::icalls::mscorlib::System::Reflection::Assembly
