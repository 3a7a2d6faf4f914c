#pragma once
// Textual type names as reflection writes and reads them:
//   Namespace.Outer`1+Inner[[Arg, ArgAssembly],Bare]*[,][*]&, Assembly, Version=1.2.3.4,
//   Culture=neutral, PublicKeyToken=0123456789abcdef
// TypeNameParser fills one QorvTypeNameParseInfo from UTF-8 text. Parsing never raises: bad text
// (truncated brackets, a wrong argument count, ranks over kMaxArrayRank, generic arguments nested
// deeper than kMaxGenericDepth, an arity over kMaxArity) makes Parse return false, and the record
// is then left in an unspecified state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct QorvString;

namespace qorv::vm
{

struct QorvTypeNameParseInfo
{
    // Modifiers, in the order written.
    static constexpr int32_t kPointer = -1;          // "*"
    static constexpr int32_t kBoundedNextArray = -2; // "[*]": the next array is bounded
    static constexpr int32_t kByReference = 0;       // "&"; any n >= 1 is an array of rank n

    std::string typeNamespace;
    std::string typeName; // with its arity suffix ("`2") when written
    std::string assemblyName;
    std::string culture;
    std::string publicKey;        // empty when absent or "null"
    char publicKeyToken[17] = {}; // the 16 characters and a 0; empty when absent or "null"
    uint16_t versionMajor = 0;
    uint16_t versionMinor = 0;
    uint16_t versionBuild = 0;
    uint16_t versionRevision = 0;
    std::vector<int32_t> modifiers;
    std::vector<QorvTypeNameParseInfo> genericArguments;
    std::vector<std::string> nestedNames; // each with its arity suffix
};

class TypeNameParser
{
public:
    static constexpr int32_t kMaxArrayRank = 32;
    static constexpr int32_t kMaxGenericDepth = 64;
    static constexpr uint32_t kMaxArity = 0xFFFF;

    // `partial`: the text may continue after the name (Cursor() tells where the name ended).
    TypeNameParser(QorvTypeNameParseInfo& info, std::string_view text, bool partial);

    bool Parse(bool acceptAssembly);
    // A text that is only an assembly name with its properties.
    bool ParseAssembly();

    // A whole type name (assemblies accepted) that names no assembly: `name`, ", " and
    // `assemblyName`; any other text (one that names an assembly or does not parse): `name`.
    static std::string QualifyTypeName(std::string_view name, std::string_view assemblyName);
    // The same over managed strings; returns `name` itself when it is left as it is, and null for
    // a null name.
    static QorvString* QualifyTypeName(QorvString* name, const char* assemblyName);

    // Bytes of the text consumed.
    size_t Cursor() const { return static_cast<size_t>(m_Cursor - m_Begin); }

private:
    TypeNameParser(QorvTypeNameParseInfo& info, std::string_view text, bool partial, int32_t depth);

    bool AtEnd() const { return m_Cursor >= m_End; }
    char Peek() const { return *m_Cursor; }
    void SkipBlanks();
    bool ScanName(bool assembly, std::string_view& name);
    bool ScanArity(uint32_t& arity);
    bool ParseTypeName(uint32_t& arity);
    bool ParseNestedNames(uint32_t& arity);
    bool OpensArraySpecifier() const;
    bool ParseGenericArguments(uint32_t arity);
    bool ParseModifiers();
    bool ParseAssemblyName();
    void ParseProperties();
    bool Finish() const;

    QorvTypeNameParseInfo& m_Info;
    const char* m_Begin;
    const char* m_Cursor;
    const char* m_End;
    bool m_Partial;
    bool m_AcceptAssembly = true;
    int32_t m_Depth;
};

} // namespace qorv::vm
