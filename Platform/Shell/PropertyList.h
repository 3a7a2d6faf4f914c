#pragma once
// The XML property lists of the application folder (Info.plist, the provisioning profile, the
// notification and Game Center stand-ins' files): a reader of our own for the document
// "<plist version="1.0"> value </plist>" whose values are dict (key, value pairs in order),
// array, string, integer, real, true, false, date (kept as its text) and data (base64).
//
//   PropertyListValue root;
//   std::string error;
//   if (ParsePropertyList(text.data(), text.size(), root, error))
//       if (const PropertyListValue* name = root.Find("UILaunchStoryboardName")) ...
//
// What is read: an optional "<?xml ...?>" declaration, a "<!DOCTYPE ...>" and comments around the
// root; the entities &lt; &gt; &amp; &quot; &apos; and numeric character references in texts;
// the empty forms "<dict/>", "<array/>", "<string/>" and "<data/>". Anything else (an unknown
// element, a key without a value, text after "</plist>", nesting deeper than
// kPropertyListMaxDepth) is refused with a message naming what and where.
//
// Thread rules: any thread; no shared state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int kPropertyListMaxDepth = 256;

struct PropertyListEntry;

struct PropertyListValue
{
    enum Type
    {
        kNone,
        kDictionary,
        kArray,
        kString,
        kInteger,
        kReal,
        kBoolean,
        kDate,
        kData,
    };

    Type type = kNone;
    std::string text; // string, date (its ISO 8601 text) and data (the decoded bytes)
    int64_t integer = 0;
    double real = 0.0;
    bool boolean = false;
    std::vector<PropertyListValue> items;                           // array
    std::vector<PropertyListEntry> entries; // dictionary, in order

    // The value of a dictionary's key (the first when repeated); null for another type or no key.
    const PropertyListValue* Find(const char* key) const;
    // True only for a boolean true.
    bool IsTrue() const { return type == kBoolean && boolean; }
};

// One key of a dictionary and its value.
struct PropertyListEntry
{
    std::string first;
    PropertyListValue second;
};

// Parses a whole property-list document. False with `error` set (and `out` untouched) when it is
// not one.
bool ParsePropertyList(const char* text, size_t length, PropertyListValue& out, std::string& error);

// Reads and parses a property-list file: false when it cannot be read (nothing logged) or does not
// parse (the reason logged as an error).
bool ReadPropertyListFile(const char* path, PropertyListValue& out);
