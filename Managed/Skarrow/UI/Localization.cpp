// Skarrow.Localization and Skarrow.LanguagePicker (Localization.decl).
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/UI/LocalizationRecords.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/LanguagePicker.h"
#include "Skarrow/Localization.h"
#include "Skarrow/UICamera.h"
#include "Skarrow/UIPopupList.h"
#include "Skarrow/UIRoot.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Resources.h"
#include "VexelEngine/TextAsset.h"
#include "mscorlib/GenericInstances.h"
#include "mscorlib/String.h"
#include "Skarrow/Localization.usages.h"

using qorv::codegen::NullCheck;

namespace
{
using Statics = Skarrow_Localization_StaticFields;
using TextMap = System_Collections_Generic_Dictionary_2_String_String_t;
using TextMapOps = qorv::corlib::DictionaryOps<TextMap, QorvString*, QorvString*>;
using TableMap = System_Collections_Generic_Dictionary_2_String_StringArray_t;
using TableMapOps = qorv::corlib::DictionaryOps<TableMap, QorvString*, QorvArray*>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;

// PlayerPrefs entry that holds the chosen language between runs. StoredLanguage, StoreLanguage and
// the delete in SwitchTo share it, so changing the text makes existing saved choices unreachable.
constexpr char16_t kLanguageKey[] = u"Language";
// Used when no language is stored and none is loaded yet. A freshly loaded table has its own
// fallback, its first column: with columns French and German, no current language and nothing
// stored, LoadTable picks French.
constexpr char16_t kDefaultLanguage[] = u"English";
constexpr char16_t kTableResource[] = u"Localization";
constexpr char16_t kChangeMessage[] = u"OnLocalize";
// The leading space belongs to the key in the language data: on touch, "Jump" is first looked up
// as "Jump Mobile".
constexpr char16_t kTouchSuffix[] = u" Mobile";
constexpr char16_t kControllerSuffix[] = u" Controller";
constexpr char16_t kNoDataMessage[] = u"Localization: no language data is loaded";

// The classes the bodies need, looked up once per body call by its prologue.
struct Classes
{
    QorvClass* localization;
    QorvClass* textMap;
    QorvClass* tableMap;
    QorvClass* string;
    QorvClass* textAsset;
};

// The length comes from the view, so a terminator is not counted: kLanguageKey gives 8 characters.
// A new managed string is made on each call, which is why names are compared by content in Same
// and not by pointer.
QorvString* NewText(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

// Null reads as an empty view, so a caller that must tell null from empty has to test the pointer
// first, as Same does. The view does not own its characters and must not outlive the string.
std::u16string_view View(QorvString* text)
{
    return text != nullptr ? qorv::codegen::StringView(text) : std::u16string_view();
}

// The index must lie inside the array. The callers here ensure this by sizing the array first or
// by testing the column before the call.
void SetText(QorvArray* texts, int32_t index, QorvString* text)
{
    qorv::codegen::ArrayElement<QorvString*>(texts, index) = text;
}

// An empty array has no element 0 to point at, so null is returned and the caller passes it on
// with length 0. The array itself must not be null; both callers test that first.
const uint8_t* BytesData(QorvArray* bytes)
{
    return qorv::codegen::ArrayLength(bytes) > 0 ? &qorv::codegen::ArrayElement<uint8_t>(bytes, 0) : nullptr;
}

bool Empty(QorvString* text)
{
    return text == nullptr || text->length == 0;
}

// Compares by content. Null equals nothing here, not even another null, so SetLanguage tests for
// two nulls separately.
bool Same(QorvString* a, QorvString* b)
{
    return a != nullptr && b != nullptr && View(a) == View(b);
}

// Builds the variant key, for example "Jump" and " Controller" give "Jump Controller". No
// separator is added, since the suffix brings its own space.
QorvString* Joined(QorvString* key, const char16_t* suffix)
{
    std::u16string text(View(key));
    text += suffix;
    return NewText(text);
}

// The mutable localization state lives in the managed class's static fields, so the helpers here
// and the exported methods work on the same tables, index and flags.
Statics* State(QorvClass* localization)
{
    return Skarrow_Localization_Statics(localization);
}

Statics* State(const Classes& c)
{
    return State(c.localization);
}

QorvString* StoredLanguage(QorvString* fallback)
{
    return VexelEngine_PlayerPrefs_GetString_String_String_Wrapper(NewText(kLanguageKey), fallback, nullptr);
}

// A null name is replaced by a string object, so SetString is not handed null.
void StoreLanguage(QorvString* name)
{
    VexelEngine_PlayerPrefs_SetString(NewText(kLanguageKey), name != nullptr ? name : NewText(u""), nullptr);
}

QorvArray* NewTexts(const Classes& c, int32_t count)
{
    return qorv::codegen::NewArray(c.string, count);
}

// A missing or destroyed asset yields null, which LoadTable answers with false and
// LoadKeyValueBytes treats as a table without entries.
QorvArray* BytesOf(const Classes& c, VexelEngine_TextAsset_t* asset)
{
    return SkarrowTools::Alive(asset) ? VexelEngine_TextAsset_get_bytes_Wrapper(asset, nullptr) : nullptr;
}

// The data of that resource name: through the loader callback when one is set, else the built-in
// text resource; null when there is none.
QorvArray* Fetch(const Classes& c, QorvString* name)
{
    // A loader that is set replaces the built-in resources completely: when it returns null, that
    // is the final answer and Resources is not tried.
    if (auto* loader = State(c)->LoaderCallback)
        return qorv::codegen::InvokeDelegate<QorvArray*, QorvString*>(reinterpret_cast<QorvDelegate*>(loader), name);
    // The load asks for the TextAsset type, which is what makes the cast of the result valid.
    auto* asset = reinterpret_cast<VexelEngine_TextAsset_t*>(
        VexelEngine_Resources_Load_String_System_Type_Wrapper(name, SkarrowUI::TypeOf(c.textAsset), nullptr));
    return BytesOf(c, asset);
}

// Called once the new state is complete, because listeners may look up texts straight away. While
// LoadTable is calling its listeners, Changed is null, so a nested call sends just the broadcast.
void Notify(const Classes& c)
{
    if (auto* changed = State(c)->Changed)
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(changed));
    Skarrow_UIRoot_Broadcast_String(NewText(kChangeMessage), nullptr);
}

// Gives -1 when the name is null, the array is null or nothing matches. The last flag decides
// between duplicates: for English, French, English the name English gives 0 without it and 2 with
// it.
int32_t ColumnOf(QorvArray* languages, QorvString* name, bool last)
{
    int32_t found = -1;
    for (int32_t i = 0; languages != nullptr && i < qorv::codegen::ArrayLength(languages); ++i)
        if (Same(qorv::codegen::ArrayElement<QorvString*>(languages, i), name))
        {
            found = i;
            if (!last)
                break;
        }
    return found;
}

// Declared ahead because the loading chain runs against the order of the definitions: EnsureLoaded
// calls LoadLanguageData, which calls LoadTable.
bool LoadTable(const Classes& c, QorvArray* bytes, bool merge);
bool LoadLanguageData(const Classes& c, QorvString* name);
bool SelectColumn(const Classes& c, QorvString* name);
bool SwitchTo(const Classes& c, QorvString* name);

// Makes a plain key-to-text map the active language. The map is adopted, not copied, so later
// SetText calls write into the caller's object. A null map becomes an empty one.
void UseKeyValueTable(const Classes& c, QorvString* language, TextMap* table)
{
    Statics* s = State(c);
    s->currentLanguage = language;
    StoreLanguage(language);
    s->singleTable = table != nullptr ? table : TextMapOps::New(c.textMap, 0, nullptr);
    s->isLoaded = true;
    // There is no column to select yet. The next Get sees -1 and finds the language in the
    // one-name array set below, which gives index 0.
    s->languageIndex = -1;
    QorvArray* names = NewTexts(c, 1);
    SetText(names, 0, language);
    s->languages = names;
    Notify(c);
}

// Null or empty bytes still switch to the language, with an empty table, and still notify.
// SwitchTo judges by the number of texts afterwards, so such a load does not count as success
// there.
void LoadKeyValueBytes(const Classes& c, QorvString* language, QorvArray* bytes)
{
    TextMap* table = TextMapOps::New(c.textMap, 0, nullptr);
    if (bytes != nullptr)
    {
        SkarrowLocalization::RecordReader reader(BytesData(bytes),
                                                 size_t(qorv::codegen::ArrayLength(bytes)));
        for (const auto& [key, value] : reader.ReadKeyValues())
            TextMapOps::Set(table, NewText(key), NewText(value));
    }
    UseKeyValueTable(c, language, table);
}

// The loading rule of the lookups: the stored language's data once nothing is loaded.
void EnsureLoaded(const Classes& c)
{
    // Once isLoaded is set this does nothing, so a load that found no data is not repeated at each
    // lookup. SetTable with null clears the flag and lets loading run again.
    if (!State(c)->isLoaded)
        LoadLanguageData(c, StoredLanguage(NewText(kDefaultLanguage)));
}

// Tries two sources in order: the shared table with one column per language, then a key/value
// resource named after the language. With no table resource, the name "French" fetches the
// resource "French" and makes its pairs the active texts. False means neither source gave data.
bool LoadLanguageData(const Classes& c, QorvString* name)
{
    QorvArray* bytes = nullptr;
    if (!State(c)->isLoaded)
    {
        bytes = Fetch(c, NewText(kTableResource));
        // Set even when nothing was fetched, so the shared table is requested once. Later calls
        // keep bytes null, LoadTable returns false at once and the work goes directly to the
        // language's own resource.
        State(c)->isLoaded = true;
    }
    if (LoadTable(c, bytes, false))
        return true;
    // Without a name, the language already in use decides which resource to read; without that
    // either, there is nothing to ask for.
    if (Empty(name))
        name = State(c)->currentLanguage;
    if (Empty(name))
        return false;
    bytes = Fetch(c, name);
    if (bytes == nullptr)
        return false;
    LoadKeyValueBytes(c, name, bytes);
    return true;
}

// Points lookups at the table column of that language. On failure languageIndex stays -1 while the
// language, the texts and the stored choice remain as they were; the next Get then works out a
// column again.
bool SelectColumn(const Classes& c, QorvString* name)
{
    Statics* s = State(c);
    s->languageIndex = -1;
    if (s->multiTable == nullptr || TableMapOps::Count(s->multiTable) == 0)
        return false;
    const int32_t column = ColumnOf(s->languages, name, false);
    if (column < 0)
        return false;
    // Texts from an earlier key/value load must not answer for the new language. Entries added
    // through SetText live in the same map and are dropped with it.
    s->singleTable = TextMapOps::New(c.textMap, 0, nullptr);
    s->languageIndex = column;
    s->currentLanguage = name;
    StoreLanguage(name);
    Notify(c);
    return true;
}

// Loads data if the table is empty, then tries the language as a column. After a key/value load
// there is no column, so SelectColumn fails and the texts in singleTable make the result true.
bool SwitchTo(const Classes& c, QorvString* name)
{
    Statics* s = State(c);
    if (!Empty(name))
    {
        if (TableMapOps::Count(s->multiTable) == 0 && !LoadLanguageData(c, name))
            return false;
        if (SelectColumn(c, name))
            return true;
    }
    // Reached for an empty name or one that is no column. Texts in singleTable keep the current
    // state and give true. Otherwise both maps are replaced by empty ones and the result is false:
    // after a column was selected, singleTable is empty, so an unknown name ends here.
    s = State(c);
    if (TextMapOps::Count(s->singleTable) != 0)
        return true;
    s->singleTable = TextMapOps::New(c.textMap, 0, nullptr);
    s->multiTable = TableMapOps::New(c.tableMap, 0, nullptr);
    // An empty name also forgets the saved choice, so the next read of it returns the fallback.
    if (Empty(name))
        VexelEngine_PlayerPrefs_DeleteKey_Wrapper(NewText(kLanguageKey), nullptr);
    return false;
}

// One row's texts, one per language column. A fresh load takes the fields after the key in order;
// a merge writes only the columns of the table's own (new) languages into the key's texts.
QorvArray* RowValues(const Classes& c, const std::vector<std::u16string>& row,
                     const std::vector<int32_t>* mergeColumns, QorvString* key)
{
    Statics* s = State(c);
    const int32_t count = s->languages != nullptr ? qorv::codegen::ArrayLength(s->languages) : 0;
    if (mergeColumns == nullptr)
    {
        // With three languages, the row "OK", "Yes", "Oui" becomes "Yes", "Oui", null. Fields
        // beyond the last language are ignored, and Lookup covers a null text with the first
        // column.
        QorvArray* texts = NewTexts(c, count);
        for (size_t i = 1; i < row.size() && i < size_t(count) + 1; ++i)
            SetText(texts, int32_t(i - 1), NewText(row[i]));
        return texts;
    }
    QorvArray* texts = nullptr;
    // The key may be new to the table, or its array may be shorter than the language list. Both
    // cases get a full-length array that keeps the texts already there; the other slots stay null.
    if (!TableMapOps::TryGetValue(s->multiTable, key, &texts) || texts == nullptr ||
        qorv::codegen::ArrayLength(texts) < count)
    {
        QorvArray* grown = NewTexts(c, count);
        for (int32_t i = 0; texts != nullptr && i < qorv::codegen::ArrayLength(texts); ++i)
            SetText(grown, i, qorv::codegen::ArrayElement<QorvString*>(texts, i));
        texts = grown;
    }
    // Entry j of mergeColumns is the column for field j + 1 of the row. Take English and French in
    // place and a merged file with French and German: the columns are 1 and 2, so "Hi", "Salut",
    // "Hallo" writes "Salut" to 1 and "Hallo" to 2. English in column 0 is left alone.
    for (size_t j = 0; j < mergeColumns->size(); ++j)
    {
        const int32_t column = (*mergeColumns)[j];
        // A row that ends early writes null for its remaining languages, which also removes the
        // first-language copy a new column started with.
        if (column >= 0 && column < qorv::codegen::ArrayLength(texts))
            SetText(texts, column, j + 1 < row.size() ? NewText(row[j + 1]) : nullptr);
    }
    return texts;
}

// Parses first and touches the shared state afterwards, so null bytes or data that ReadTable
// rejects return false with everything as it was. A fresh load replaces table and languages; a
// merge keeps existing columns and adds or updates texts.
bool LoadTable(const Classes& c, QorvArray* bytes, bool merge)
{
    if (bytes == nullptr)
        return false;
    SkarrowLocalization::TableText table;
    if (!SkarrowLocalization::ReadTable(BytesData(bytes),
                                        size_t(qorv::codegen::ArrayLength(bytes)), table))
        return false;
    Statics* s = State(c);
    // With no language in use, the flag LoadLanguageData has just set is taken back. That forces a
    // fresh load and lets the block below read the stored language.
    if (Empty(s->currentLanguage))
        s->isLoaded = false;
    // A merge needs loaded data with at least one language, plus either the merge argument or a
    // load started by a listener during the Changed call. In the remaining cases the old table is
    // discarded.
    const bool fresh = !s->isLoaded || (!merge && !s->merging) || s->languages == nullptr ||
                       qorv::codegen::ArrayLength(s->languages) == 0;
    std::vector<int32_t> mergeColumns;
    if (fresh)
    {
        s->multiTable = TableMapOps::New(c.tableMap, 0, nullptr);
        QorvArray* names = NewTexts(c, int32_t(table.languages.size()));
        for (size_t i = 0; i < table.languages.size(); ++i)
            SetText(names, int32_t(i), NewText(table.languages[i]));
        s->languages = names;
        if (!s->isLoaded)
        {
            s->currentLanguage = StoredLanguage(qorv::codegen::ArrayElement<QorvString*>(names, 0));
            s->isLoaded = true;
        }
        // Among duplicate names the last column is taken here, whereas SelectColumn takes the
        // first. If the language is not in the table, languageIndex keeps its earlier value.
        const int32_t column = ColumnOf(names, s->currentLanguage, true);
        if (column >= 0)
            s->languageIndex = column;
    }
    else
    {
        for (const std::u16string& language : table.languages)
        {
            QorvString* name = NewText(language);
            // A language already present keeps its column, so indexes held in languageIndex stay
            // valid. A name repeated within the new file finds the column added for its first
            // occurrence.
            if (ColumnOf(s->languages, name, false) >= 0)
                continue;
            // A new language column starts as a copy of every key's first-language text.
            const int32_t count = qorv::codegen::ArrayLength(s->languages);
            // Managed arrays have a fixed length, so a new one is built. An array handed out
            // earlier by GetLanguages keeps its old contents.
            QorvArray* names = NewTexts(c, count + 1);
            for (int32_t i = 0; i < count; ++i)
                SetText(names, i, qorv::codegen::ArrayElement<QorvString*>(s->languages, i));
            SetText(names, count, name);
            s->languages = names;
            // A second map is filled and swapped in afterwards, so the one being walked is not
            // changed during the walk. A map obtained earlier from GetTable is no longer the live
            // one after this.
            TableMap* grown = TableMapOps::New(c.tableMap, TableMapOps::Count(s->multiTable), nullptr);
            TableMapOps::ForEach(s->multiTable, [&](QorvString* key, QorvArray* texts) {
                // When German joins English and French, "Hello", "Salut" becomes "Hello", "Salut",
                // "Hello". Arrays shorter than the language list leave null in between, and a null
                // or empty array leaves the whole row null.
                QorvArray* wider = NewTexts(c, count + 1);
                const int32_t old = texts != nullptr ? qorv::codegen::ArrayLength(texts) : 0;
                for (int32_t i = 0; i < old && i < count; ++i)
                    SetText(wider, i, qorv::codegen::ArrayElement<QorvString*>(texts, i));
                if (old > 0)
                    SetText(wider, count, qorv::codegen::ArrayElement<QorvString*>(texts, 0));
                TableMapOps::Set(grown, key, wider);
            });
            s->multiTable = grown;
        }
        // Worked out after the new languages were appended, so each name in the file has a column
        // by now.
        for (const std::u16string& language : table.languages)
            mergeColumns.push_back(ColumnOf(s->languages, NewText(language), false));
    }
    for (const std::vector<std::u16string>& row : table.rows)
    {
        // A row needs a key and at least one text field; blank lines and bare keys add nothing.
        if (row.size() < 2 || row[0].empty())
            continue;
        QorvString* key = NewText(row[0]);
        TableMapOps::Set(s->multiTable, key, RowValues(c, row, fresh ? nullptr : &mergeColumns, key));
    }
    // Just the Changed delegate is called here. The broadcast through UIRoot comes from Notify,
    // when a column is selected or a key/value table is taken into use.
    if (!s->merging && s->Changed != nullptr)
    {
        // Listeners hear of the new table once, and a load they start while hearing of it merges.
        auto* changed = s->Changed;
        s->merging = true;
        // Cleared for the duration of the call, so a listener that selects a language does not set
        // off the same listeners again through Notify. The delegate is put back below.
        s->Changed = nullptr;
        qorv::codegen::InvokeDelegate<void>(reinterpret_cast<QorvDelegate*>(changed));
        s = State(c);
        s->Changed = changed;
        s->merging = false;
    }
    return true;
}

// The first hit of the overrides, the table's texts and the single-language table.
bool Lookup(const Classes& c, QorvString* key, bool variant, QorvString** found)
{
    // Overrides come first, so they win over loaded texts for exactly the same key. An override of
    // "Jump" does not cover "Jump Mobile", which Get looks up separately and earlier.
    Statics* s = State(c);
    if (TextMapOps::TryGetValue(s->overrides, key, found))
        return true;
    QorvArray* texts = nullptr;
    if (TableMapOps::TryGetValue(s->multiTable, key, &texts) && texts != nullptr)
    {
        const int32_t count = qorv::codegen::ArrayLength(texts);
        const int32_t column = s->languageIndex;
        // A variant counts only in the current language. Without a text there, the search goes on
        // to singleTable and then back to Get, which tries the plain key, so the player does not
        // get a first-language variant in place of a translated plain text.
        if (variant)
        {
            if (column >= 0 && column < count && qorv::codegen::ArrayElement<QorvString*>(texts, column) != nullptr)
            {
                *found = qorv::codegen::ArrayElement<QorvString*>(texts, column);
                return true;
            }
        }
        else if (count > 0)
        {
            QorvString* text = column >= 0 && column < count ? qorv::codegen::ArrayElement<QorvString*>(texts, column)
                                                             : nullptr;
            // For a plain key an empty text counts as untranslated: with English and French,
            // "Jump" holding "Jump!" and an empty French text shows "Jump!" in French. An index
            // outside the array is handled the same way.
            if (Empty(text))
                text = qorv::codegen::ArrayElement<QorvString*>(texts, 0);
            if (text != nullptr)
            {
                *found = text;
                return true;
            }
        }
    }
    return TextMapOps::TryGetValue(s->singleTable, key, found);
}

// The five parameters share one type and are passed by position, so the compiler cannot notice two
// swapped classes. Their order must match the fields of Classes.
Classes ClassesOf(QorvClass* localization, QorvClass* textMap, QorvClass* tableMap, QorvClass* string,
                  QorvClass* textAsset)
{
    return Classes{localization, textMap, tableMap, string, textAsset};
}
} // namespace

// Starts with empty maps and no selected column. isLoaded, languages and currentLanguage keep
// their zero defaults, and that is what makes the first lookup load data.
extern "C" void Skarrow_Localization_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_cctor);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    Statics* s = State(c);
    s->singleTable = TextMapOps::New(c.textMap, 0, nullptr);
    s->multiTable = TableMapOps::New(c.tableMap, 0, nullptr);
    s->overrides = TextMapOps::New(c.textMap, 0, nullptr);
    s->languageIndex = -1;
}

// Reports the flag without starting a load. True means a load was attempted or a table was
// supplied, not that texts were found.
extern "C" bool Skarrow_Localization_get_IsLoaded(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_get_IsLoaded);
    return State(QORV_CLASS("Skarrow.Localization"))->isLoaded;
}

extern "C" int32_t Skarrow_Localization_get_LanguageIndex(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_get_LanguageIndex);
    return State(QORV_CLASS("Skarrow.Localization"))->languageIndex;
}

// Hands out the live map, so changes made to it show up in lookups.
extern "C" TableMap* Skarrow_Localization_GetTable(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_GetTable);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    EnsureLoaded(c);
    return State(c)->multiTable;
}

// Replaces just the map and the loaded flag. The language list and languageIndex stay, so each
// text array has to follow the column order already in place. Null empties the table and makes the
// next lookup load again.
extern "C" void Skarrow_Localization_SetTable(TableMap* table, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_SetTable);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    State(c)->multiTable = table != nullptr ? table : TableMapOps::New(c.tableMap, 0, nullptr);
    State(c)->isLoaded = table != nullptr;
}

extern "C" QorvArray* Skarrow_Localization_GetLanguages(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_GetLanguages);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    EnsureLoaded(c);
    return State(c)->languages;
}

// On first use the stored language is activated through SwitchTo, so asking for the language can
// load data, select a column and notify listeners.
extern "C" QorvString* Skarrow_Localization_GetLanguage(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_GetLanguage);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    if (Empty(State(c)->currentLanguage))
    {
        QorvString* name = StoredLanguage(NewText(kDefaultLanguage));
        // Set before the switch, so LoadTable sees a language in use and keeps it. The field is
        // read again for the return value because the switch may write it.
        State(c)->currentLanguage = name;
        SwitchTo(c, name);
    }
    return State(c)->currentLanguage;
}

// Choosing the language already in use does nothing, so no load, store or notification follows.
// For another name, currentLanguage changes even if SwitchTo then finds no data for it.
extern "C" void Skarrow_Localization_SetLanguage(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_SetLanguage);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    if (Same(name, State(c)->currentLanguage) || (name == nullptr && State(c)->currentLanguage == nullptr))
        return;
    State(c)->currentLanguage = name;
    SwitchTo(c, name);
}

extern "C" bool Skarrow_Localization_LoadLanguageData(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_LoadLanguageData);
    return LoadLanguageData(ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset")), name);
}

extern "C" bool Skarrow_Localization_SwitchTo(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_SwitchTo);
    return SwitchTo(ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset")), name);
}

extern "C" bool Skarrow_Localization_SelectColumn(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_SelectColumn);
    return SelectColumn(ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset")), name);
}

extern "C" bool Skarrow_Localization_LoadTableBytes(QorvArray* bytes, bool merge, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_LoadTableBytes);
    return LoadTable(ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset")), bytes, merge);
}

extern "C" bool Skarrow_Localization_LoadTableAsset(VexelEngine_TextAsset_t* asset, bool merge, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_LoadTableAsset);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    return LoadTable(c, BytesOf(c, asset), merge);
}

extern "C" void Skarrow_Localization_LoadKeyValueBytes(QorvString* language, QorvArray* bytes, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_LoadKeyValueBytes);
    LoadKeyValueBytes(ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset")), language, bytes);
}

// The asset's name is taken as the language name: an asset called "French" makes French the
// current language. A missing or destroyed asset changes nothing.
extern "C" void Skarrow_Localization_LoadKeyValueAsset(VexelEngine_TextAsset_t* asset, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_LoadKeyValueAsset);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    if (!SkarrowTools::Alive(asset))
        return;
    LoadKeyValueBytes(c, VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(asset), nullptr),
                      BytesOf(c, asset));
}

extern "C" void Skarrow_Localization_UseKeyValueTable(QorvString* language, TextMap* table, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_UseKeyValueTable);
    UseKeyValueTable(ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset")), language, table);
}

// Writes to the map Lookup reads last, so a table text for the same key wins. The entry is lost
// when a column is selected, and no notification is sent. Use SetOverride for a text that must win
// and outlast a language change.
extern "C" void Skarrow_Localization_SetText(QorvString* key, QorvString* text, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_SetText);
    TextMapOps::Set(State(QORV_CLASS("Skarrow.Localization"))->singleTable, NullCheck(key), text);
}

extern "C" void Skarrow_Localization_SetOverride(QorvString* key, QorvString* text, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_SetOverride);
    TextMap* overrides = State(QORV_CLASS("Skarrow.Localization"))->overrides;
    // A null or empty text withdraws the override, so the loaded text shows again. An override
    // therefore cannot blank out a text.
    if (Empty(text))
        TextMapOps::Remove(overrides, NullCheck(key));
    else
        TextMapOps::Set(overrides, NullCheck(key), text);
}

extern "C" void Skarrow_Localization_ClearOverrides(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_ClearOverrides);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    State(c)->overrides = TextMapOps::New(c.textMap, 0, nullptr);
}

// Looks at the languages known so far without loading; before any load the answer is false.
extern "C" bool Skarrow_Localization_HasColumn(QorvString* name, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_HasColumn);
    return ColumnOf(State(QORV_CLASS("Skarrow.Localization"))->languages, name, false) >= 0;
}

// Resolves a key in stages: load if needed, settle the column, try the variant for the current
// control scheme, then the plain key. A missing text returns the key itself, so callers see null
// just for a null key or when no languages are loaded.
extern "C" QorvString* Skarrow_Localization_Get(QorvString* key, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_Get);
    const Classes c = ClassesOf(QORV_CLASS("Skarrow.Localization"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String>"),
                  QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.String[]>"),
                  QORV_CLASS("System.String"), QORV_CLASS("VexelEngine.TextAsset"));
    if (key == nullptr)
        return nullptr;
    EnsureLoaded(c);
    Statics* s = State(c);
    if (s->languages == nullptr)
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(NewText(kNoDataMessage)),
                              nullptr, nullptr);
        return nullptr;
    }
    // A column may still be open after a key/value load, a failed selection or a table without the
    // current language. It is settled here once and then reused by later lookups.
    if (s->languageIndex == -1)
    {
        QorvString* language = Skarrow_Localization_GetLanguage(nullptr);
        // GetLanguage may have loaded data or switched, so the language list is read after it and
        // not before.
        s = State(c);
        const int32_t column = ColumnOf(s->languages, language, false);
        if (column >= 0)
            s->languageIndex = column;
        else if (s->languages != nullptr && qorv::codegen::ArrayLength(s->languages) > 0)
        {
            // The first column takes over when the current language is not in the list. This
            // changes the running state but leaves the stored choice alone, so that language can
            // return with data that contains it.
            s->languageIndex = 0;
            s->currentLanguage = qorv::codegen::ArrayElement<QorvString*>(s->languages, 0);
        }
    }
    const int32_t scheme = Skarrow_UICamera_get_currentScheme(nullptr);
    const char16_t* suffix = scheme == Skarrow_UICamera_ControlScheme_Touch        ? kTouchSuffix
                             : scheme == Skarrow_UICamera_ControlScheme_Controller ? kControllerSuffix
                                                                                   : nullptr;
    // The suffixed key goes through all sources before the plain one. On touch, "Jump Mobile" from
    // the table therefore beats an override set for "Jump".
    QorvString* found = nullptr;
    if (suffix != nullptr && Lookup(c, Joined(key, suffix), true, &found))
        return found;
    if (Lookup(c, key, false, &found))
        return found;
    return key;
}

// Tests for a key without logging. The touch variant counts on any control scheme, while overrides
// and controller variants are not consulted, so the answer can differ from what Get finds.
extern "C" bool Skarrow_Localization_Contains(QorvString* key, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_Contains);
    QorvClass* localization = QORV_CLASS("Skarrow.Localization");
    if (key == nullptr)
        return false;
    // Loading goes through SetLanguage here and not EnsureLoaded, so a first call can also select
    // the column, store the language and broadcast the change.
    if (!State(localization)->isLoaded)
        Skarrow_Localization_SetLanguage(StoredLanguage(NewText(kDefaultLanguage)), nullptr);
    Statics* s = State(localization);
    QorvString* touch = Joined(key, kTouchSuffix);
    return TableMapOps::ContainsKey(s->multiTable, touch) || TextMapOps::ContainsKey(s->singleTable, touch) ||
           TableMapOps::ContainsKey(s->multiTable, key) || TextMapOps::ContainsKey(s->singleTable, key);
}

// For an unknown key, Get returns the key, which then serves as the format text itself.
extern "C" QorvString* Skarrow_Localization_GetFormatted(QorvString* key, QorvArray* parameters,
                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Localization_GetFormatted);
    QorvString* text = Skarrow_Localization_Get(key, nullptr);
    // Without language data Get has logged it and there is nothing to format.
    if (text == nullptr)
        return nullptr;
    // The texts come from the language files: a placeholder they hold wrongly ("{3}" for two
    // arguments, an unclosed brace) is reported and the text shown as it is.
    QorvString* formatted = text;
    qorv::codegen::TryCatch(
        QORV_CLASS("System.FormatException"),
        [&] { formatted = System_String_Format_String_ObjectArray(text, parameters, nullptr); },
        [&](QorvException*)
        {
            std::u16string message = u"Localization: the text of \"";
            // The key is not null here, since Get returns null for a null key and that case has
            // already left the method.
            message += qorv::codegen::StringView(key);
            message += u"\" is not a valid format for its arguments";
            Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(
                                      qorv::vm::String::NewUtf16(message.data(), int32_t(message.size()))),
                                  nullptr, nullptr);
        });
    return formatted;
}

extern "C" QorvString* Skarrow_Localization_GetLegacy(QorvString* key, const QorvMethod*)
{
    return Skarrow_Localization_Get(key, nullptr);
}

extern "C" bool Skarrow_Localization_get_AlwaysActive(const QorvMethod*)
{
    return true;
}

// --- LanguagePicker --------------------------------------------------------------------------------

extern "C" void Skarrow_LanguagePicker_Awake(Skarrow_LanguagePicker_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanguagePicker_Awake);
    auto* list = SkarrowUI::ComponentOf<Skarrow_UIPopupList_t>(NullCheck(self), QORV_CLASS("Skarrow.UIPopupList"));
    // A missing popup is kept as null, which turns Fill and Start into no-ops.
    self->list = SkarrowTools::Alive(list) ? list : nullptr;
    Skarrow_LanguagePicker_Fill(self, nullptr);
}

extern "C" void Skarrow_LanguagePicker_Fill(Skarrow_LanguagePicker_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanguagePicker_Fill);
    if (!SkarrowTools::Alive(NullCheck(self)->list))
        return;
    // This can load the language data and run listeners, so the popup is tested again afterwards.
    QorvArray* languages = Skarrow_Localization_GetLanguages(nullptr);
    Skarrow_UIPopupList_t* list = self->list;
    if (languages == nullptr || !SkarrowTools::Alive(list) || list->items == nullptr)
        return;
    // The list's items are replaced in place: its count drops to zero, the slots are cleared.
    TextList* items = list->items;
    // Clearing the slots drops the references to the old names; the loop has to run before the
    // size is reset, because the count is its bound.
    for (int32_t i = 0; i < TextListOps::Count(items); ++i)
        qorv::codegen::ArrayElement<QorvString*>(items->_items, i) = nullptr;
    items->_size = 0;
    // Changing the version tells an enumerator still running over this list that its contents
    // changed, as the list's own methods do.
    ++items->_version;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(languages); ++i)
        TextListOps::Add(list->items, qorv::codegen::ArrayElement<QorvString*>(languages, i));
    // Shows the active language as the selection. If this raises OnSelected, SetLanguage finds the
    // same name and returns at once, so filling the list does not cause a switch.
    Skarrow_UIPopupList_set_value(list, Skarrow_Localization_GetLanguage(nullptr), nullptr);
}

// The subscription is kept apart from Fill, so refilling the list does not register the callback
// again.
extern "C" void Skarrow_LanguagePicker_Start(Skarrow_LanguagePicker_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanguagePicker_Start);
    if (!SkarrowTools::Alive(NullCheck(self)->list) || self->list->onChange == nullptr)
        return;
    auto* callback = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(callback), reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("Skarrow.LanguagePicker::OnSelected"));
    Skarrow_EventDelegate_Add_System_Collections_Generic_List_1_Skarrow_EventDelegate_Skarrow_EventDelegate_Callback(
        self->list->onChange, callback, nullptr);
}

extern "C" void Skarrow_LanguagePicker_OnSelected(Skarrow_LanguagePicker_t*, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanguagePicker_OnSelected);
    // The choice is read from the popup held in the static current field, not from this picker's
    // own list. With no live popup there, the language stays as it is.
    Skarrow_UIPopupList_t* current = Skarrow_UIPopupList_Statics(QORV_CLASS("Skarrow.UIPopupList"))->current;
    if (SkarrowTools::Alive(current))
        Skarrow_Localization_SetLanguage(Skarrow_UIPopupList_get_value(current, nullptr), nullptr);
}
