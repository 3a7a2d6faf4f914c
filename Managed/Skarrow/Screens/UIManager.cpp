// Skarrow.UIManager (UIManager.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UIManager.h"
#include "mscorlib/Action.h"
#include "Skarrow/UIManager.usages.h"

extern "C" void Skarrow_UIManager_SelectBoard(int32_t board, const QorvMethod*)
{
    Skarrow_PlayerProfile_set_SelectedBoard(Skarrow_PlayerProfile_get_Instance(nullptr), board, nullptr);
}
