#pragma once
// The built-in component rules, keyed by persistent type id: which classes a component needs on
// its game object (REQUIRES), which it may not share one with (CONFLICTS), and which may appear
// more than once (ALLOW-MULTIPLE).
//
// The tables are built on first use from the type registry as it stands then: a rule on class A
// is entered for A and for every class registered as derived from A; the right-hand ids are
// stored as written, and ids of classes this build does not register keep their rules. Main
// thread only.
#include <cstddef>
#include <cstdint>

// A sorted list of type ids (empty when the class has no rule).
struct TypeIDList
{
    const int32_t* ids = nullptr;
    size_t count = 0;

    const int32_t* begin() const { return ids; }
    const int32_t* end() const { return ids + count; }
    bool Contains(int32_t id) const;
};

TypeIDList GetRequiredTypes(int32_t persistentTypeID);
TypeIDList GetConflictingTypes(int32_t persistentTypeID);
bool IsMultipleComponentAllowed(int32_t persistentTypeID);

// Frees the tables; the next query builds them again from the registry (engine clean-up, and a
// registry that was started afresh).
void CleanupComponentRules();
