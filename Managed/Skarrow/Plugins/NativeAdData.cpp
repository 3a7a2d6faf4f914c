// Skarrow.NativeAdData (NativeAdData.decl): the loaded native ad and its checks.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/NativeAdData.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Texture2D.h"
#include "mscorlib/Object.h"
#include "Skarrow/NativeAdData.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using AdData = Skarrow_NativeAdData_t;

// Null reads as empty text, so Describe also works on an ad whose texts Clear has set to null.
std::string AdDataUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// Null and zero length both count as missing. Blanks count as present: a text of one space has
// length 1 and passes.
bool AdDataPresent(QorvString* text)
{
    return text != nullptr && text->length > 0;
}

// Empties the field before the destroy call, so code that runs during that call, or a later call,
// finds null instead of the old texture. Clear followed by Dispose therefore destroys each texture
// once.
void DestroyTexture(VexelEngine_Texture2D_t*& texture, const QorvMethod* destroy)
{
    VexelEngine_Texture2D_t* kept = texture;
    texture = nullptr;
    // The engine's own comparison decides here, not the bare pointer, as in Validate.
    if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(kept)))
        qorv::codegen::CallMethod<void>(destroy, kept);
}
} // namespace

// The ad takes over both textures, since Clear and Dispose destroy them; a texture that others
// still use should not be passed in.
extern "C" void Skarrow_NativeAdData_ctor(AdData* self, QorvString* title, QorvString* text2, QorvString* body,
                                          QorvString* text4, QorvString* buttonText, QorvString* text6,
                                          QorvString* text7, VexelEngine_Texture2D_t* icon,
                                          VexelEngine_Texture2D_t* cover, bool skipChecks, const QorvMethod*)
{
    NullCheck(self);
    self->title = title;
    self->text2 = text2;
    self->body = body;
    self->text4 = text4;
    self->buttonText = buttonText;
    self->text6 = text6;
    self->text7 = text7;
    self->icon = icon;
    self->cover = cover;
    // Must come before Validate, which can lower the flag but not raise it. With skipChecks the ad
    // keeps this true with nothing checked.
    self->isValid = true;
    if (!skipChecks)
        Skarrow_NativeAdData_Validate(self, nullptr);
}

// Makes a getter without a setter for one text field. After Clear the getter returns null, not an
// empty string.
#define SK_AD_DATA_TEXT(Name, field)                                                                           \
    extern "C" QorvString* Skarrow_NativeAdData_get_##Name(AdData* self, const QorvMethod*)                    \
    {                                                                                                         \
        return NullCheck(self)->field;                                                                        \
    }

SK_AD_DATA_TEXT(Title, title)
SK_AD_DATA_TEXT(Text2, text2)
SK_AD_DATA_TEXT(Body, body)
SK_AD_DATA_TEXT(Text4, text4)
SK_AD_DATA_TEXT(ButtonText, buttonText)
SK_AD_DATA_TEXT(Text6, text6)
SK_AD_DATA_TEXT(Text7, text7)
#undef SK_AD_DATA_TEXT

extern "C" VexelEngine_Texture2D_t* Skarrow_NativeAdData_get_Icon(AdData* self, const QorvMethod*)
{
    // Hands out the ad's own texture without giving up ownership. After Clear or Dispose the
    // result is null.
    return NullCheck(self)->icon;
}

extern "C" VexelEngine_Texture2D_t* Skarrow_NativeAdData_get_Cover(AdData* self, const QorvMethod*)
{
    return NullCheck(self)->cover;
}

// Returns the stored result and checks nothing anew, so a texture destroyed elsewhere does not
// show here until Validate runs again.
extern "C" bool Skarrow_NativeAdData_get_IsValid(AdData* self, const QorvMethod*)
{
    return NullCheck(self)->isValid;
}

// Writes false or leaves the flag alone, so an ad once found invalid stays invalid on later calls.
// text2, text4, text6 and text7 are not looked at.
extern "C" bool Skarrow_NativeAdData_Validate(AdData* self, const QorvMethod*)
{
    NullCheck(self);
    // Presence is tested first, so buttonText is known to be non-null when the next branch reads
    // its length. A button text of length 25 passes and one of 26 fails.
    if (!AdDataPresent(self->title) || !AdDataPresent(self->body) || !AdDataPresent(self->buttonText))
        self->isValid = false;
    else if (self->buttonText->length > 25)
        self->isValid = false;
    else if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(self->icon)) ||
             IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(self->cover)))
        self->isValid = false;
    return self->isValid;
}

extern "C" void Skarrow_NativeAdData_Clear(AdData* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeAdData_Clear);
    NullCheck(self);
    self->title = self->text2 = self->body = self->text4 = self->buttonText = self->text6 = self->text7 = nullptr;
    const QorvMethod* destroy = QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)");
    DestroyTexture(self->icon, destroy);
    DestroyTexture(self->cover, destroy);
    self->isValid = false;
}

// Frees the textures but keeps the texts, so Describe still prints them; Clear drops both and
// marks the ad invalid.
extern "C" void Skarrow_NativeAdData_Dispose(AdData* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NativeAdData_Dispose);
    NullCheck(self);
    const QorvMethod* destroy = QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)");
    DestroyTexture(self->icon, destroy);
    DestroyTexture(self->cover, destroy);
}

// The printed labels differ from the field names: text2 appears as subtitle, text4 as social
// context, and text6 and text7 as icon and cover. The two textures are not described.
extern "C" QorvString* Skarrow_NativeAdData_Describe(AdData* self, const QorvMethod*)
{
    NullCheck(self);
    const std::string text = "title: " + AdDataUtf8(self->title) + "; subtitle: " + AdDataUtf8(self->text2) +
                             "; body: " + AdDataUtf8(self->body) + "; social context: " + AdDataUtf8(self->text4) +
                             "; button: " + AdDataUtf8(self->buttonText) + "; icon: " + AdDataUtf8(self->text6) +
                             "; cover: " + AdDataUtf8(self->text7);
    return qorv::codegen::NewString(text.c_str());
}

// Accepts any managed object and takes its text from the virtual ToString. A null message, or a
// null result from ToString, logs the prefix alone.
extern "C" void Skarrow_NativeAdData_LogError(QorvObject* message, const QorvMethod*)
{
    QorvString* text =
        message != nullptr ? qorv::codegen::CallVirtual<QorvString*>(message, System_Object_ToString_Slot) : nullptr;
    GAME_LOG_ERROR(qorv::codegen::NewString(("NativeAdData: " + AdDataUtf8(text)).c_str()), nullptr);
}
