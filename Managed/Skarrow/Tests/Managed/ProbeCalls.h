#pragma once
// What the store and purchase probes share: a text as the record writes it ("null" for none), a
// delegate over one of their static handlers, and the call record itself (see Record.h).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"

namespace SkarrowProbeCalls
{
inline std::string Text(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

template <class D> D* Over(QorvClass* delegateClass, const QorvMethod* method)
{
    auto* made = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made), nullptr, method);
    return made;
}

inline void Record(const std::string& call)
{
    SkarrowTestRecord::Calls() += call + ";";
}
} // namespace SkarrowProbeCalls
