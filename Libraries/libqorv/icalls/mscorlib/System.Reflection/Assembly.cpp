// System.Reflection.Assembly: the manifest resources of an assembly's image, read from
// "<data folder>/Resources/<image name>-resources.dat".
#include <string>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System.Reflection/ResourceCache.h"
#include "Libraries/libqorv/os/Path.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/TypeNameParser.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/AssemblyName.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"

namespace qorv::icalls::mscorlib::System::Reflection::Assembly
{

// The resource's data, its size and the image's module; null (nothing written) when the image
// has no resources file or no resource of that name (compared byte for byte in UTF-8).
intptr_t GetManifestResourceInternal(QorvObject* self, QorvString* name, int32_t* size, QorvObject** module)
{
    // A null receiver or name answers 0 instead of raising, unlike the other methods here that
    // take the assembly object.
    if (self == nullptr || name == nullptr)
        return 0;
    const QorvAssembly* assembly = reinterpret_cast<QorvReflectionAssembly*>(self)->assembly;
    const QorvImage* image = assembly == nullptr ? nullptr : vm::Assembly::GetImage(assembly);
    if (image == nullptr)
        return 0;
    // For an image named "Game.dll" and a data folder "Data" this gives
    // "Data/Resources/Game.dll-resources.dat". The image's own name is used, not the name in the
    // assembly's name record.
    const std::string path = vm::Runtime::GetDataDir() + "/Resources/" + image->name + "-resources.dat";
    const std::string wanted = utils::StringUtils::Utf16ToUtf8(name->chars, name->length);
    uint32_t length = 0;
    const uint8_t* data = ResourceCache::Find(image, path, wanted, &length);
    // Returning before the two stores below is what keeps the caller's outputs untouched on a
    // miss.
    if (data == nullptr)
        return 0;
    // Both outputs are optional, so a caller that wants just the data may pass null for either.
    if (module != nullptr)
        *module = reinterpret_cast<QorvObject*>(vm::Reflection::GetModuleObject(image));
    if (size != nullptr)
        *size = static_cast<int32_t>(length);
    // The address from the cache is handed out as it is, with no copy made here, so the bytes must
    // stay in place for as long as the managed side reads them.
    return reinterpret_cast<intptr_t>(data);
}

namespace
{

// Raises for a null receiver, but answers null for an assembly object that has no native assembly
// behind it. Callers must handle that null themselves.
const QorvImage* ImageOf(QorvObject* self)
{
    // The code after this check dereferences self, so it depends on the raise not returning.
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
    // Without a native assembly the string stays empty, so the caller receives an empty managed
    // string and not null.
    if (assembly != nullptr)
        vm::AssemblyName::FormatFullName(name, assembly->aname);
    return vm::String::New(name.c_str());
}

// The receiver is ignored, so each assembly object, even a null one, gets the empty string as its
// location.
QorvString* get_Location(QorvObject*)
{
    return vm::String::Empty();
}

// The one module: that of the assembly's image.
QorvArray* GetModulesInternal(QorvObject* self)
{
    const QorvImage* image = ImageOf(self);
    QorvClass* moduleClass = vm::Class::FromName(qorv_defaults.corlib, "System.Reflection", "Module");
    // The length is 1 with an image and 0 without one, so the result is an empty array rather than
    // null. The store into element 0 must stay under the same condition.
    QorvArray* modules = vm::Array::NewFromElementClass(moduleClass, image == nullptr ? 0 : 1);
    if (image != nullptr)
        vm::Array::Element<QorvObject*>(modules, 0) =
            reinterpret_cast<QorvObject*>(vm::Reflection::GetModuleObject(image));
    return modules;
}

namespace
{

// "file://<folder of the executable>/<assembly name>.dll", back-slashes made forward.
std::string CodeBase(const QorvAssembly* assembly)
{
    std::string folder = os::Path::GetExecutablePath();
    const size_t slash = folder.find_last_of("/\\");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return "file://" + folder + "/" + vm::Assembly::GetName(assembly) + ".dll";
}

// Stores a plain value by passing the address of the local copy. T must have the width of the
// managed field, which is why callers spell out int32_t even where the record's member may have
// another type.
template <class T> void SetIfPresent(QorvObject* object, const char* name, T value)
{
    // A field the class lacks is skipped silently, so a renamed managed field shows up as an unset
    // value and not as an error.
    if (QorvField* field = vm::Class::GetFieldFromName(object->klass, name))
        vm::Field::SetValue(object, field, &value);
}

// The counterpart for reference fields: the reference itself is passed, not its address. Mixing up
// the two helpers would store a stack address as an object, or read an object's memory as the
// value. A null value clears the field.
void SetObjectIfPresent(QorvObject* object, const char* name, void* value)
{
    if (QorvField* field = vm::Class::GetFieldFromName(object->klass, name))
        vm::Field::SetValue(object, field, value);
}

} // namespace

QorvString* get_code_base(QorvObject* self, bool)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvAssembly* assembly = reinterpret_cast<QorvReflectionAssembly*>(self)->assembly;
    // The temporary string from CodeBase lives until the end of this full expression, so its
    // characters remain valid while the managed string is built from them.
    return vm::String::New(assembly == nullptr ? "" : CodeBase(assembly).c_str());
}

// Fills each field of the name object that its class has, from the assembly's name record.
void FillName(QorvObject* assemblyObject, QorvObject* name)
{
    // One raise serves both arguments. When both are null, the assembly's parameter name is the
    // one reported.
    if (assemblyObject == nullptr || name == nullptr)
        RaiseArgumentNull(assemblyObject == nullptr ? "ass" : "aname");
    const QorvAssembly* assembly = reinterpret_cast<QorvReflectionAssembly*>(assemblyObject)->assembly;
    // With no native assembly there is nothing to copy, and the name object keeps the values it
    // came with.
    if (assembly == nullptr)
        return;
    const QorvAssemblyName& record = assembly->aname;
    SetObjectIfPresent(name, "name", vm::String::New(vm::Assembly::GetName(assembly)));
    SetObjectIfPresent(name, "codebase", vm::String::New(CodeBase(assembly).c_str()));
    SetIfPresent<int32_t>(name, "major", record.major);
    SetIfPresent<int32_t>(name, "minor", record.minor);
    SetIfPresent<int32_t>(name, "build", record.build);
    SetIfPresent<int32_t>(name, "revision", record.revision);
    // The culture is taken from the static invariant_culture_info of the field's own class,
    // whatever the assembly's record holds. If that class or static cannot be found, culture stays
    // null and null is stored.
    if (QorvField* field = vm::Class::GetFieldFromName(name->klass, "cultureinfo"))
    {
        QorvClass* cultureClass = vm::Class::FromType(vm::Field::GetType(field));
        QorvField* invariant = cultureClass == nullptr
                                   ? nullptr
                                   : vm::Class::GetFieldFromName(cultureClass, "invariant_culture_info");
        QorvObject* culture = nullptr;
        if (invariant != nullptr)
            vm::Field::StaticGetValue(invariant, &culture);
        vm::Field::SetValue(name, field, culture);
    }
    SetIfPresent<int32_t>(name, "flags", static_cast<int32_t>(record.flags));
    SetIfPresent<int32_t>(name, "hashalg", static_cast<int32_t>(record.hashAlgorithm));
    SetObjectIfPresent(name, "keypair", nullptr);
    // The public key is set to an empty byte array, not null, and the record's key is not
    // consulted.
    SetObjectIfPresent(name, "publicKey", vm::Array::NewFromElementClass(qorv_defaults.byteClass, 0));
    // The token is null unless at least one of the record's eight bytes is nonzero; one such byte
    // is enough to produce the full eight-byte array. The field is written in both cases, so an
    // earlier token does not survive.
    if (QorvField* field = vm::Class::GetFieldFromName(name->klass, "keyToken"))
    {
        bool any = false;
        for (uint8_t b : record.publicKeyToken)
            any = any || b != 0;
        QorvArray* token = nullptr;
        if (any)
        {
            token = vm::Array::NewFromElementClass(qorv_defaults.byteClass, 8);
            for (size_t i = 0; i < 8; ++i)
                vm::Array::Element<uint8_t>(token, i) = record.publicKeyToken[i];
        }
        vm::Field::SetValue(name, field, token);
    }
    // This value and the processor architecture below are constants, the same for each assembly.
    SetIfPresent<int32_t>(name, "versioncompat", 2);
    if (QorvField* field = vm::Class::GetFieldFromName(name->klass, "version"))
    {
        QorvClass* versionClass = vm::Class::FromType(vm::Field::GetType(field));
        QorvObject* version = versionClass == nullptr ? nullptr : vm::Object::New(versionClass);
        if (version != nullptr)
        {
            SetIfPresent<int32_t>(version, "_Major", record.major);
            SetIfPresent<int32_t>(version, "_Minor", record.minor);
            SetIfPresent<int32_t>(version, "_Build", record.build);
            SetIfPresent<int32_t>(version, "_Revision", record.revision);
        }
        // Stored even when the version's class could not be resolved, in which case the field
        // becomes null.
        vm::Field::SetValue(name, field, version);
    }
    SetIfPresent<int32_t>(name, "processor_architecture", 1);
}

namespace
{

// The shared exit for failed lookups: it raises when the caller asked for errors and answers null
// otherwise.
QorvObject* TypeNotFound(bool throwOnError)
{
    if (throwOnError)
        vm::Exception::Raise(vm::Exception::GetTypeLoadException());
    return nullptr;
}

} // namespace

// A type of this assembly's image by name, with the name's array, pointer and by-reference
// modifiers applied; null or System.TypeLoadException when anything is missing.
QorvObject* InternalGetType(QorvObject* self, QorvObject*, QorvString* name, bool throwOnError,
                            bool ignoreCase)
{
    // A null name raises whatever throwOnError says; that flag governs just the lookup failures
    // below.
    if (name == nullptr)
        RaiseArgumentNull("name");
    const std::string text = utils::StringUtils::Utf16ToUtf8(name->chars, name->length);
    vm::QorvTypeNameParseInfo info;
    vm::TypeNameParser parser(info, text, false);
    // A name that does not parse and a null receiver both count as a type that was not found, so a
    // null receiver raises no ArgumentNullException here.
    if (!parser.Parse(true) || self == nullptr)
        return TypeNotFound(throwOnError);
    const QorvAssembly* assembly = reinterpret_cast<QorvReflectionAssembly*>(self)->assembly;
    const QorvImage* image = assembly == nullptr ? nullptr : vm::Assembly::GetImage(assembly);
    QorvClass* klass = image == nullptr ? nullptr : vm::Image::FromTypeNameParseInfo(image, info, ignoreCase);
    if (klass == nullptr)
        return TypeNotFound(throwOnError);
    vm::Class::Init(klass);
    // Set by a kBoundedNextArray marker and used by the next array modifier alone, then cleared.
    // The modifiers kBoundedNextArray, 1, 1 therefore make a bounded one-dimensional array and
    // then an ordinary array of it.
    bool bounded = false;
    // Modifiers apply from the inside out, each wrapping the class built so far. Modifiers 2 and
    // kPointer turn T into T[,] and then into a pointer to T[,].
    for (const int32_t modifier : info.modifiers)
    {
        // Creating a pointer or array class can leave null, which must not be wrapped again; the
        // check after the loop reports it as not found.
        if (klass == nullptr)
            break;
        // A by-reference type has no class of its own here. It is answered through the class's
        // thisType, which ends the loop at once and leaves later modifiers unread.
        if (modifier == vm::QorvTypeNameParseInfo::kBoundedNextArray)
            bounded = true;
        else if (modifier == vm::QorvTypeNameParseInfo::kPointer)
            klass = vm::Class::GetPtrClass(klass);
        else if (modifier == vm::QorvTypeNameParseInfo::kByReference)
            return reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(klass->thisType));
        else
        {
            // Values that match none of the three markers are taken as the array's rank.
            klass = vm::ArrayClasses::GetArrayClass(klass, static_cast<uint32_t>(modifier), bounded);
            bounded = false;
        }
    }
    if (klass == nullptr)
        return TypeNotFound(throwOnError);
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetTypeObject(klass->byValueType));
}

// The assembly of the innermost managed caller outside System.Type and Assembly (the core library
// when there is none).
QorvObject* GetCallingAssembly()
{
    const QorvImage* image = vm::Image::GetCallingImage();
    // The image holds an index rather than a pointer to its assembly, so the record is looked up
    // in the metadata cache. A missing image or record ends in null.
    const QorvAssembly* assembly =
        image == nullptr ? nullptr : vm::MetadataCache::GetAssemblyFromIndex(image->assemblyIndex);
    return assembly == nullptr ? nullptr
                               : reinterpret_cast<QorvObject*>(vm::Reflection::GetAssemblyObject(assembly));
}

} // namespace qorv::icalls::mscorlib::System::Reflection::Assembly
