#pragma once
// Renamed serialized fields: a class that renames a field registers (class, old name, new name)
// when it is initialised, so that the converting reader accepts data stored under the old name
// for the new field. Registration happens on the main thread at start-up; lookups may come from
// the loading thread afterwards without a lock. Names must be static texts.
#include <cstddef>

void RegisterAllowedFieldRename(const char* className, const char* oldName, const char* newName);
// True when the class registered oldName -> newName.
bool IsAllowedFieldRename(const char* className, const char* oldName, const char* newName);
// The old names registered for a class's field (in registration order); returns how many there
// are, writing at most `capacity` of them.
size_t GetAllowedOldFieldNames(const char* className, const char* newName, const char** outOldNames,
                               size_t capacity);
// Forgets every registration (engine clean-up).
void ClearAllowedFieldRenames();
