// Skarrow.AtlasReplacementLoader (AtlasReplacementLoader.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/AtlasReplacementLoader.h"
#include "Skarrow/UIAtlas.h"
#include "VexelEngine/Resources.h"
#include "Skarrow/AtlasReplacementLoader.usages.h"

// Points two reference atlases at atlases loaded from resources and puts their former replacements
// back on destruction. Awake saves the current replacements, then LoadA and LoadB each fill their
// slot through LoadIfMissing and hand it to Apply. The saved values must be taken before the
// loads, because Apply overwrites them on the reference atlases. OnDestroy writes them back from
// savedA and savedB.
extern "C" void Skarrow_AtlasReplacementLoader_ctor(Skarrow_AtlasReplacementLoader_t*, const QorvMethod*) {}

extern "C" void Skarrow_AtlasReplacementLoader_LoadIfMissing(QorvString* name, Skarrow_UIAtlas_t** slot, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AtlasReplacementLoader_LoadIfMissing);
    // A live atlas in the slot is kept, so repeated calls do not load again; a dead one is cleared
    // and then loaded anew.
    if (slot == nullptr || SkarrowUI::Alive(*slot))
        return;
    *slot = nullptr;
    if (name == nullptr)
        return;
    // The name is appended to a fixed resource folder: "GameAtlas" becomes "UI/Atlases/GameAtlas".
    const std::string path =
        std::string("UI/Atlases/") + qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(name));
    VexelEngine_Object_t* loaded = VexelEngine_Resources_Load_String_System_Type_Wrapper(
        qorv::codegen::NewString(path.c_str()), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIAtlas")), nullptr);
    // The slot is written only for a live object of the right class; after a failed load it stays
    // null, which Apply then reports.
    if (SkarrowUI::Alive(loaded) && qorv::codegen::IsInst<QorvObject>(loaded, QORV_CLASS("Skarrow.UIAtlas")) != nullptr)
        *slot = reinterpret_cast<Skarrow_UIAtlas_t*>(loaded);
}

extern "C" void Skarrow_AtlasReplacementLoader_Apply(Skarrow_UIAtlas_t* reference, Skarrow_UIAtlas_t* atlas, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AtlasReplacementLoader_Apply);
    if (!SkarrowUI::Alive(reference) || !SkarrowUI::Alive(atlas))
    {
        GAME_LOG_ERROR(QORV_STRING("AtlasReplacementLoader: an atlas or its reference is missing"), nullptr);
        return;
    }
    Skarrow_UIAtlas_set_replacement(reference, atlas, nullptr);
}

extern "C" void Skarrow_AtlasReplacementLoader_LoadA(Skarrow_AtlasReplacementLoader_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AtlasReplacementLoader_LoadA);
    Skarrow_AtlasReplacementLoader_LoadIfMissing(QORV_STRING("GameAtlas"), &qorv::codegen::NullCheck(self)->loadedA, nullptr);
    Skarrow_AtlasReplacementLoader_Apply(self->referenceA, self->loadedA, nullptr);
}

extern "C" void Skarrow_AtlasReplacementLoader_LoadB(Skarrow_AtlasReplacementLoader_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AtlasReplacementLoader_LoadB);
    Skarrow_AtlasReplacementLoader_LoadIfMissing(QORV_STRING("GameAtlasExtra"), &qorv::codegen::NullCheck(self)->loadedB,
                                                 nullptr);
    Skarrow_AtlasReplacementLoader_Apply(self->referenceB, self->loadedB, nullptr);
}

extern "C" void Skarrow_AtlasReplacementLoader_Awake(Skarrow_AtlasReplacementLoader_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A missing reference saves null, so a stale value is never kept for it.
    self->savedA = SkarrowUI::Alive(self->referenceA) ? Skarrow_UIAtlas_get_replacement(self->referenceA, nullptr) : nullptr;
    self->savedB = SkarrowUI::Alive(self->referenceB) ? Skarrow_UIAtlas_get_replacement(self->referenceB, nullptr) : nullptr;
    Skarrow_AtlasReplacementLoader_LoadA(self, nullptr);
    Skarrow_AtlasReplacementLoader_LoadB(self, nullptr);
}

extern "C" void Skarrow_AtlasReplacementLoader_OnDestroy(Skarrow_AtlasReplacementLoader_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Both references have to be alive for either one to be restored.
    if (!SkarrowUI::Alive(self->referenceA) || !SkarrowUI::Alive(self->referenceB))
        return;
    Skarrow_UIAtlas_set_replacement(self->referenceA, self->savedA, nullptr);
    // Tested again because setting the first replacement may have run code that destroyed the
    // second atlas.
    if (SkarrowUI::Alive(self->referenceB))
        Skarrow_UIAtlas_set_replacement(self->referenceB, self->savedB, nullptr);
}
