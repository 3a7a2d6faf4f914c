#pragma once
// A language of the test's own texts for the time of a test: the table is added to the resources
// as "Localization/Strings_<name>" and loaded; the language of the suite before is loaded again at
// the end (or none, which the next text read loads).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "Skarrow/Strings.h"

class TextTableScope
{
public:
    TextTableScope(QorvClass* stringsClass, const std::string& name, const std::string& table)
        : m_Strings(stringsClass)
    {
        auto* asset = static_cast<TextAsset*>(
            Object::Produce(TextAsset::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        asset->SetScript(table.data(), table.size(), false);
        std::string path = "localization/strings_";
        for (char c : name)
            path += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        GetResourceManager().AddResource(path.c_str(), PPtr<Object>(asset));
        auto* strings = Skarrow_Strings_Statics(m_Strings);
        m_HadLanguage = strings->currentLanguage != nullptr;
        if (m_HadLanguage)
            for (char16_t c : qorv::codegen::StringView(strings->currentLanguage))
                m_Language += char(c);
        Skarrow_Strings_SetLanguage(qorv::codegen::NewString(name.c_str()), nullptr);
    }
    ~TextTableScope()
    {
        auto* strings = Skarrow_Strings_Statics(m_Strings);
        if (m_HadLanguage)
            Skarrow_Strings_SetLanguage(qorv::codegen::NewString(m_Language.c_str()), nullptr);
        else
        {
            strings->currentLanguage = nullptr;
            strings->keys = strings->values = strings->slotOfId = nullptr;
            strings->tableCount = 0;
        }
    }
    TextTableScope(const TextTableScope&) = delete;
    TextTableScope& operator=(const TextTableScope&) = delete;

private:
    QorvClass* m_Strings;
    bool m_HadLanguage = false;
    std::string m_Language;
};
