// Skarrow.FixedTextLabels (FixedTextLabels.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/FixedTextLabels.h"
#include "Skarrow/LocalPlayerDirectory.h"
#include "Skarrow/LocalPlayerNameLabel.h"
#include "Skarrow/PlayerDirectoryEntry.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"

// Fills labels with fixed texts when their behaviours start: six labels from a table of text
// numbers, and one label with the name from the local player's directory entry. The two Start
// methods work apart and share no state. Both pass over a label that is not alive.
extern "C" void Skarrow_FixedTextLabels_Start(Skarrow_FixedTextLabels_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    struct Entry
    {
        Skarrow_UILabel_t* Skarrow_FixedTextLabels_t::*label;
        int32_t text;
    };
    // Each row pairs a pointer to a label field with a text number, so one loop serves all six
    // fields. Number 242 stands twice: the third and the sixth label show the same text.
    static constexpr Entry kEntries[] = {{&Skarrow_FixedTextLabels_t::firstLabel, 237},
                                         {&Skarrow_FixedTextLabels_t::secondLabel, 238},
                                         {&Skarrow_FixedTextLabels_t::thirdLabel, 242},
                                         {&Skarrow_FixedTextLabels_t::fourthLabel, 239},
                                         {&Skarrow_FixedTextLabels_t::fifthLabel, 240},
                                         {&Skarrow_FixedTextLabels_t::sixthLabel, 242}};
    // Setting a text runs no script code, but the behaviour is checked again anyway.
    for (const Entry& entry : kEntries)
    {
        if (!SkarrowTools::Alive(self))
            return;
        // A label that is not alive is passed over alone; the rows after it still get their text.
        if (Skarrow_UILabel_t* label = self->*entry.label; SkarrowTools::Alive(label))
            Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(entry.text, nullptr), nullptr);
    }
}

extern "C" void Skarrow_LocalPlayerNameLabel_Start(Skarrow_LocalPlayerNameLabel_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Skarrow_PlayerDirectoryEntry_t* entry = Skarrow_LocalPlayerDirectory_GetLocalEntry(nullptr);
    if (SkarrowTools::Alive(self) && SkarrowTools::Alive(self->label))
        Skarrow_UILabel_set_text(self->label, entry->name, nullptr);
}
