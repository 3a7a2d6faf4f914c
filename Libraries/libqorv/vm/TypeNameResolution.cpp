// Resolution of parsed type names (TypeNameParser.h) to types: Class::GetTypeFromParseInfo and
// Image::FromTypeNameParseInfo.
#include <vector>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/TypeNameParser.h"

namespace qorv::vm
{

namespace
{

constexpr const char* kArityMismatchMessage =
    "The number of generic arguments provided doesn't equal the arity of the generic type definition.";

bool NamesEqual(const char* a, const std::string& b, bool ignoreCase)
{
    return ignoreCase ? utils::StringUtils::CaseInsensitiveEquals(a, b.c_str()) : b == a;
}

const QorvType* Fail(bool throwOnError)
{
    if (throwOnError)
        Exception::Raise(Exception::GetTypeLoadException());
    return nullptr;
}

} // namespace

QorvClass* Image::FromTypeNameParseInfo(const QorvImage* image, const QorvTypeNameParseInfo& info,
                                        bool ignoreCase)
{
    if (image == nullptr)
        return nullptr;
    ClassList classes;
    GetTypes(image, classes);
    QorvClass* current = nullptr;
    for (QorvClass* klass : classes)
    {
        if (klass->declaringClass != nullptr)
            continue;
        if (NamesEqual(klass->namespaceName, info.typeNamespace, ignoreCase) &&
            NamesEqual(klass->name, info.typeName, ignoreCase))
        {
            current = klass;
            break;
        }
    }
    for (const std::string& nestedName : info.nestedNames)
    {
        if (current == nullptr)
            return nullptr;
        QorvClass* found = nullptr;
        void* cursor = nullptr;
        while (QorvClass* nested = Class::GetNestedTypes(current, &cursor))
        {
            if (nestedName == nested->name)
            {
                found = nested;
                break;
            }
        }
        current = found;
    }
    return current;
}

const QorvType* Class::GetTypeFromParseInfo(const QorvTypeNameParseInfo& info, bool throwOnError,
                                            bool ignoreCase)
{
    QorvClass* klass = nullptr;
    if (!info.assemblyName.empty())
    {
        const QorvAssembly* assembly = Assembly::Load(info.assemblyName.c_str());
        if (assembly != nullptr)
            klass = Image::FromTypeNameParseInfo(Assembly::GetImage(assembly), info, ignoreCase);
    }
    else
    {
        const QorvImage* calling = Image::GetCallingImage();
        klass = Image::FromTypeNameParseInfo(calling, info, ignoreCase);
        const QorvImage* corlib = Image::GetCorlib();
        if (klass == nullptr && calling != corlib)
            klass = Image::FromTypeNameParseInfo(corlib, info, ignoreCase);
    }
    if (klass == nullptr)
        return Fail(throwOnError);

    if (!info.genericArguments.empty())
    {
        std::vector<const QorvType*> arguments;
        arguments.reserve(info.genericArguments.size());
        for (const QorvTypeNameParseInfo& argumentInfo : info.genericArguments)
        {
            const QorvType* argument = GetTypeFromParseInfo(argumentInfo, throwOnError, ignoreCase);
            if (argument == nullptr)
                return Fail(throwOnError);
            arguments.push_back(argument);
        }
        const QorvGenericContainer* container = GetGenericContainer(klass);
        const size_t parameterCount =
            container != nullptr ? static_cast<size_t>(container->typeArgumentCount) : size_t(0);
        if (parameterCount != arguments.size())
            Exception::Raise(Exception::GetArgumentException("name", kArityMismatchMessage));
        klass =
            GetInflatedGenericInstanceClass(klass, arguments.data(), static_cast<uint32_t>(arguments.size()));
        if (klass == nullptr)
            return Fail(throwOnError);
    }

    Init(klass);

    bool bounded = false;
    for (const int32_t modifier : info.modifiers)
    {
        if (modifier == QorvTypeNameParseInfo::kBoundedNextArray)
            bounded = true;
        else if (modifier == QorvTypeNameParseInfo::kPointer)
            klass = GetPtrClass(klass);
        else if (modifier == QorvTypeNameParseInfo::kByReference)
            return klass->thisType;
        else
        {
            klass = ArrayClasses::GetArrayClass(klass, static_cast<uint32_t>(modifier), bounded);
            bounded = false;
        }
    }
    return klass->byValueType;
}

} // namespace qorv::vm
