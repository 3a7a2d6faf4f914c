#pragma once
// Helpers of the online service client's bodies (OnlineServiceClient.decl): typed reads and writes
// of the JSON maps the game's codec makes (Dictionary<string, object>, List<object>, boxed Int64,
// Double, Boolean, String), the classes the bodies make, the clock in epoch seconds, and the
// secrets of the platform's store.
#include <cstdint>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/GenericInstances.h"

struct Skarrow_OnlineServiceClient_t;
struct Skarrow_HttpRequest_t;

namespace SkarrowOnline
{
using Map = System_Collections_Generic_Dictionary_2_String_Object_t;
using MapOps = qorv::corlib::DictionaryOps<Map, QorvString*, QorvObject*>;
using List = System_Collections_Generic_List_1_Object_t;
using ListOps = qorv::corlib::ListOps<List, QorvObject*>;

// The classes the bodies make, looked up once by the client's constructor.
struct Classes
{
    QorvClass* map = nullptr;
    QorvClass* list = nullptr;
    QorvClass* friendRecord = nullptr;
    QorvClass* friendMap = nullptr;
    QorvClass* offerEntry = nullptr;
    QorvClass* person = nullptr;
    QorvClass* flow = nullptr;
    QorvClass* action = nullptr;
};
Classes& Kinds();

QorvString* Text(std::string_view utf8);
std::string Utf8Of(QorvString* text);
bool SameText(QorvString* a, QorvString* b);
bool IsEmpty(QorvString* text);

Map* NewMap();
List* NewList();
QorvObject* Get(Map* map, const char* key);
Map* GetMap(Map* map, const char* key);
List* GetList(Map* map, const char* key);
// A text value; null for anything else.
QorvString* GetText(Map* map, const char* key);
// A number (Int64, Int32 or a whole Double); the fallback for anything else.
int64_t GetLong(Map* map, const char* key, int64_t fallback);
int32_t GetInt(Map* map, const char* key, int32_t fallback);
bool GetBool(Map* map, const char* key);
bool Has(Map* map, const char* key);
void Set(Map* map, const char* key, QorvObject* value);
void SetText(Map* map, const char* key, QorvString* value);
void SetLong(Map* map, const char* key, int64_t value);
void SetBool(Map* map, const char* key, bool value);
bool Remove(Map* map, const char* key);
// Removes the list's element at the index, moving the later ones down.
void RemoveAt(List* list, int32_t index);
// Map of an object, null when it is no map of the codec.
Map* AsMap(QorvObject* value);
List* AsList(QorvObject* value);
QorvString* AsText(QorvObject* value);
bool AsLong(QorvObject* value, int64_t& out);

// Whole seconds since the epoch of Clock.UtcNow.
int64_t NowSeconds();

// The platform's secret store; "" when none is stored.
std::string LoadSecret(const char* name);
void SaveSecret(const char* name, const std::string& value);
void EraseSecret(const char* name);
// A digest of the text that can stand in the stores where the text may not (lower-case hex SHA-1).
std::string Fingerprint(const std::string& text);
} // namespace SkarrowOnline
