#pragma once
// What the store providers' bodies (StoreProviders.decl) share: texts between the runtime and
// UTF-8, product arrays, delegates bound to a target's method, the receivers' forwarding and the
// shown part of a message that does not parse. Main thread only.
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Plugins/PurchaseMessages.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ProductInfo.h"
#include "mscorlib/Action.h"

namespace storeproviders
{
inline std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

inline QorvString* Managed(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// A new array of the product records, in order.
inline QorvArray* Products(QorvClass* productClass, const std::vector<purchasemessages::Product>& products)
{
    QorvArray* array = qorv::codegen::NewArray(productClass, int32_t(products.size()));
    for (size_t index = 0; index < products.size(); ++index)
    {
        Skarrow_ProductInfo_t& record = qorv::codegen::ArrayElement<Skarrow_ProductInfo_t>(array, int32_t(index));
        record.id = Managed(products[index].id);
        record.price = Managed(products[index].price);
        record.title = Managed(products[index].title);
        record.description = Managed(products[index].description);
    }
    return array;
}

// The error line's part of a message that does not parse: the first two fields at most, so that
// no token or receipt reaches the log.
inline std::string Shown(const std::string& text)
{
    std::vector<std::string> fields = purchasemessages::SplitFields(text);
    std::string shown = fields[0];
    if (fields.size() > 1)
        shown += ";" + fields[1];
    if (fields.size() > 2)
        shown += ";... (" + std::to_string(fields.size()) + " fields)";
    return shown;
}

// A new delegate of the class over `method` of `target` (an interface method runs the target's
// implementation).
template <class D> D* Bound(QorvClass* delegateClass, QorvObject* target, const QorvMethod* method)
{
    auto* callback = qorv::codegen::New<D>(delegateClass);
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback), target, method);
    return callback;
}

inline void Forward(System_Action_1_String_t* callback, QorvString* text)
{
    if (callback != nullptr)
        System_Action_1_Invoke_String(callback, text, nullptr);
}

inline void Forward(System_Action_t* callback)
{
    if (callback != nullptr)
        System_Action_Invoke(callback, nullptr);
}
} // namespace storeproviders
