// Skarrow.ItemDisplayRecord and ItemDisplayTable, the stand-in of TournamentRowNeighbours.decl.
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemDisplayRecord.h"
#include "Skarrow/ItemDisplayTable.h"
#include "Skarrow/Tournament.h"
#include "Skarrow/TournamentService.h"
#include "Skarrow/TournamentServiceHolder.h"
#include "Skarrow/TournamentRowNeighbours.usages.h"

using qorv::codegen::NullCheck;

namespace SkarrowItemDisplay
{
using Records = System_Collections_Generic_Dictionary_2_String_Skarrow_ItemDisplayRecord_t;
using RecordOps = qorv::corlib::DictionaryOps<Records, QorvString*, Skarrow_ItemDisplayRecord_t*>;

// Folds the letters A to Z and leaves every other character as it is, so the result does not
// depend on a culture: "Gem_A1" becomes "gem_a1", while an accented capital keeps its case. Add
// and Find must both use it, or a stored record would not be found.
QorvString* Lower(QorvString* text)
{
    std::u16string out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
    return qorv::vm::String::NewUtf16(out.data(), int32_t(out.size()));
}
} // namespace SkarrowItemDisplay

namespace ID = SkarrowItemDisplay;

extern "C" void Skarrow_ItemDisplayRecord_ctor(Skarrow_ItemDisplayRecord_t* self, QorvString* name, QorvString* spriteName,
                                               const QorvMethod*)
{
    NullCheck(self)->Name = name;
    self->SpriteName = spriteName;
}

extern "C" void Skarrow_ItemDisplayTable_ctor(Skarrow_ItemDisplayTable_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemDisplayTable_ctor);
    // The dictionary gets no comparer of its own; ignoring case rests entirely on the folded keys.
    NullCheck(self)->records = ID::RecordOps::New(
        QORV_CLASS("System.Collections.Generic.Dictionary<System.String,Skarrow.ItemDisplayRecord>"), 0, nullptr);
}

// Makes the table on first use. A new table is empty until Add is called on it.
extern "C" Skarrow_ItemDisplayTable_t* Skarrow_ItemDisplayTable_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemDisplayTable_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.ItemDisplayTable");
    auto* statics = Skarrow_ItemDisplayTable_Statics(klass);
    if (statics->instance == nullptr)
    {
        auto* table = qorv::codegen::New<Skarrow_ItemDisplayTable_t>(klass);
        Skarrow_ItemDisplayTable_ctor(table, nullptr);
        // The table is published after its constructor has run, so the static never refers to a
        // table without its dictionary.
        statics->instance = table;
    }
    return statics->instance;
}

// Drops the shared reference; the next get_Instance makes an empty table. Code that still holds
// the old table keeps its records.
extern "C" void Skarrow_ItemDisplayTable_Discard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemDisplayTable_Discard);
    Skarrow_ItemDisplayTable_Statics(QORV_CLASS("Skarrow.ItemDisplayTable"))->instance = nullptr;
}

extern "C" void Skarrow_ItemDisplayTable_Add(Skarrow_ItemDisplayTable_t* self, QorvString* itemId, QorvString* name,
                                             QorvString* spriteName, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemDisplayTable_Add);
    auto* record = qorv::codegen::New<Skarrow_ItemDisplayRecord_t>(QORV_CLASS("Skarrow.ItemDisplayRecord"));
    Skarrow_ItemDisplayRecord_ctor(record, name, spriteName, nullptr);
    // Ids that differ only in the case of A to Z share one key. The id must not be null, whereas
    // name and sprite name are stored as given.
    ID::RecordOps::Set(NullCheck(self)->records, ID::Lower(NullCheck(itemId)), record);
}

// Answers null both for a null id and for an unknown one, so callers need a single test.
extern "C" Skarrow_ItemDisplayRecord_t* Skarrow_ItemDisplayTable_Find(Skarrow_ItemDisplayTable_t* self,
                                                                      QorvString* itemId, const QorvMethod*)
{
    Skarrow_ItemDisplayRecord_t* record = nullptr;
    if (itemId != nullptr)
        ID::RecordOps::TryGetValue(NullCheck(self)->records, ID::Lower(itemId), &record);
    return record;
}

// Never answers null: without a service, a tournament or a record for its prize item, the caller
// gets a record with empty texts. That one is made anew on each call, whereas a found record is
// the table's own object, and changes to it show up in later lookups.
extern "C" Skarrow_ItemDisplayRecord_t* Skarrow_ItemDisplayTable_GetTournamentPrize(Skarrow_ItemDisplayTable_t* self,
                                                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemDisplayTable_GetTournamentPrize);
    Skarrow_TournamentService_t* service = Skarrow_TournamentServiceHolder_get_Instance(nullptr);
    Skarrow_Tournament_t* tournament =
        service != nullptr ? Skarrow_TournamentService_get_CurrentTournament(service, nullptr) : nullptr;
    if (tournament != nullptr)
        if (Skarrow_ItemDisplayRecord_t* record =
                Skarrow_ItemDisplayTable_Find(self, Skarrow_Tournament_get_PrizeItemId(tournament, nullptr), nullptr))
            return record;
    auto* empty = qorv::codegen::New<Skarrow_ItemDisplayRecord_t>(QORV_CLASS("Skarrow.ItemDisplayRecord"));
    Skarrow_ItemDisplayRecord_ctor(empty, qorv::codegen::NewString(""), qorv::codegen::NewString(""), nullptr);
    return empty;
}
