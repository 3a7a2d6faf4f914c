// Skarrow.LabelTrace (LabelTrace.decl): one log line of the active labels' texts below an object,
// after it is enabled.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/LabelTrace.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "Skarrow/LabelTrace.usages.h"

namespace SkarrowLabelTrace
{
// Null gives an empty string, which LateUpdate then treats like a label without text.
std::string Utf8(QorvString* text)
{
    if (text == nullptr)
        return std::string();
    const std::u16string_view view = qorv::codegen::StringView(text);
    return qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
}
} // namespace SkarrowLabelTrace

extern "C" void Skarrow_LabelTrace_ctor(Skarrow_LabelTrace_t* self, const QorvMethod*)
{
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(qorv::codegen::NullCheck(self)), nullptr);
}

extern "C" void Skarrow_LabelTrace_OnEnable(Skarrow_LabelTrace_t* self, const QorvMethod*)
{
    // Only marks the work. The texts are read in the next LateUpdate, so what gets logged is what
    // the labels hold then, and enabling several times before it still gives one line.
    qorv::codegen::NullCheck(self)->pending = true;
}

extern "C" void Skarrow_LabelTrace_LateUpdate(Skarrow_LabelTrace_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LabelTrace_LateUpdate);
    using SkarrowLabelTrace::Utf8;
    if (!qorv::codegen::NullCheck(self)->pending)
        return;
    // Cleared before the labels are read, so an exception further down is not repeated every
    // frame; the next enable sets it again.
    self->pending = false;
    // The false argument leaves out inactive labels.
    QorvArray* labels = VexelEngine_Component_GetComponentsInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UILabel")), false,
        nullptr);
    std::string texts;
    for (int32_t i = 0; labels != nullptr && i < qorv::codegen::ArrayLength(labels); ++i)
    {
        auto* label = qorv::codegen::ArrayElement<Skarrow_UILabel_t*>(labels, i);
        const std::string text = SkarrowUI::Alive(label) ? Utf8(Skarrow_UILabel_get_text(label, nullptr)) : "";
        // Empty texts add neither text nor separator: labels holding "Play", nothing and "Shop"
        // give "Play | Shop".
        if (!text.empty())
            texts += (texts.empty() ? "" : " | ") + text;
    }
    // The line is written even if no label had text; it then ends after the colon, which still
    // shows that the object was enabled.
    const std::string line =
        "Screens: frame " + std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr)) + " Labels " +
        Utf8(VexelEngine_Object_get_name_Wrapper(
            reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(self)), nullptr)) +
        ": " + texts;
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())), nullptr);
}
