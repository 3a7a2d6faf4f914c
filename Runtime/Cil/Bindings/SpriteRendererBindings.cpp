// The internal calls of VexelEngine.SpriteRenderer over the graphics module: the sprite set by its
// instance id (null sets none) and the tint colour copied out or in, with no further effect.
//
// Thread rules: main thread.
#include "Runtime/Cil/Bindings/EngineObjectArguments.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Math/ColorRGBAf.h"

namespace
{
using EngineBindings::ArgumentAs;
using EngineBindings::ReceiverAs;
} // namespace

extern "C"
{
    void VexelEngine_SpriteRenderer_SetSprite_INTERNAL(QorvObject* self, QorvObject* sprite)
    {
        Sprite* native = ArgumentAs<Sprite>(sprite);
        ReceiverAs<SpriteRenderer>(self).SetSprite(native != nullptr ? native->GetInstanceID() : 0);
    }
    void VexelEngine_SpriteRenderer_INTERNAL_get_color(QorvObject* self, ColorRGBAf* value)
    {
        *value = ReceiverAs<SpriteRenderer>(self).GetColor();
    }
    void VexelEngine_SpriteRenderer_INTERNAL_set_color(QorvObject* self, const ColorRGBAf* value)
    {
        ReceiverAs<SpriteRenderer>(self).SetColor(*value);
    }
} // extern "C"
