/*
 * Finds, in C++ source text, the bodies of the model's methods and the metadata names that those
 * bodies mention in usage macros. ScanBodyFile tokenizes the text with Lexer, recognises a
 * definition by its symbol, and resolves the macros' string keys against the model through
 * SplitMember, SplitTypeArguments and ResolveUsageType. Results gather in one ScannedBodies, whose
 * symbol and type-name tables are filled on first use and shared by later files. The model must
 * therefore hold its methods and instances before the first scan. Problems go to Diagnostics, and
 * scanning continues.
 */
#include "Tools/qorvgen/UsageScanner.h"
#include <cstring>

namespace qorv::gen
{

namespace
{

// Digits count from the first character on, so numbers also come out as identifier tokens. Bytes
// outside ASCII do not match and become one punctuation token each.
bool IsIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct Token
{
    enum Kind
    {
        kIdentifier,
        kString,
        kPunctuation,
    } kind;
    std::string text; // identifiers and punctuation as written; strings decoded
    int32_t line, column;
};

// A C++ tokenizer good enough to find definitions and usage tokens: comments and preprocessor
// lines are skipped, string and character literals are read whole.
class Lexer
{
public:
    // The lexer keeps a reference to the text, not a copy, so the string must outlive it.
    Lexer(const std::string& text, int32_t file, Diagnostics& diagnostics)
        : s(text), m_File(file), m_Diagnostics(diagnostics)
    {
    }

    std::vector<Token> Run()
    {
        std::vector<Token> out;
        // Blanks leave this flag set, so an indented directive is still recognised. After any
        // other character a '#' is plain punctuation.
        bool lineStart = true;
        while (i < s.size())
        {
            const char c = s[i];
            if (c == '\n')
            {
                Advance();
                lineStart = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r')
            {
                Advance();
                continue;
            }
            // Skipping directives with their continuation lines keeps the #define of a usage macro
            // from being read as a usage. The look at s[i - 1] happens only on a newline, and the
            // scan starts on '#', so the index cannot drop below zero.
            if (c == '#' && lineStart)
            {
                // Preprocessor line, with continuations.
                while (i < s.size() && !(s[i] == '\n' && s[i - 1] != '\\'))
                    Advance();
                continue;
            }
            lineStart = false;
            if (c == '/' && Peek(1) == '/')
            {
                while (i < s.size() && s[i] != '\n')
                    Advance();
                continue;
            }
            if (c == '/' && Peek(1) == '*')
            {
                Advance();
                Advance();
                while (i < s.size() && !(s[i] == '*' && Peek(1) == '/'))
                    Advance();
                Advance();
                Advance();
                continue;
            }
            // The position is taken before the token is read, because reading moves m_Line and
            // m_Column.
            const int32_t line = m_Line, column = m_Column;
            if (IsIdentifierChar(c))
            {
                std::string word;
                while (i < s.size() && IsIdentifierChar(s[i]))
                {
                    word += s[i];
                    Advance();
                }
                // A prefix directly before the quote belongs to the literal. As a token of its own
                // it would stand between '(' and the string and make the usage check in
                // ScanBodyFile fail.
                if (i < s.size() && (s[i] == '"' || s[i] == '\'') &&
                    (word == "u8" || word == "u" || word == "U" || word == "L" || word == "R"))
                {
                    out.push_back({Token::kString, Literal(word == "R"), line, column});
                    continue;
                }
                out.push_back({Token::kIdentifier, word, line, column});
                continue;
            }
            if (c == '"' || c == '\'')
            {
                std::string value = Literal(false);
                // An unprefixed character literal yields no token, but it has to be read whole:
                // the brace in '{' would otherwise be counted as the start of a block.
                if (c == '"')
                    out.push_back({Token::kString, value, line, column});
                continue;
            }
            out.push_back({Token::kPunctuation, std::string(1, c), line, column});
            Advance();
        }
        return out;
    }

private:
    // Past the end this gives '\0', so the two-character tests in Run need no bounds check of
    // their own.
    char Peek(size_t k) const { return i + k < s.size() ? s[i + k] : '\0'; }
    // The only place that moves i, so line and column stay in step with it. It may step past the
    // end, which is why the loops compare i with the size before they read. Columns count bytes.
    void Advance()
    {
        if (i < s.size() && s[i] == '\n')
        {
            ++m_Line;
            m_Column = 1;
        }
        else
            ++m_Column;
        ++i;
    }

    // Reads a quoted literal at i and returns its value (escapes decoded, UTF-8 kept).
    std::string Literal(bool raw)
    {
        // Expects i on the opening quote, behind any prefix, and leaves it behind the closing one.
        const char quote = s[i];
        std::string value;
        if (raw)
        {
            // R"delimiter( ... )delimiter"
            Advance();
            std::string delimiter;
            while (i < s.size() && s[i] != '(')
            {
                delimiter += s[i];
                Advance();
            }
            Advance();
            // Only the full closing sequence ends a raw literal: R"x(a)"b)x" has the end mark )x"
            // and the value a)"b. Backslashes are kept as they are.
            const std::string end = ")" + delimiter + "\"";
            while (i < s.size() && s.compare(i, end.size(), end) != 0)
            {
                value += s[i];
                Advance();
            }
            for (size_t k = 0; k < end.size(); ++k)
                Advance();
            return value;
        }
        Advance();
        while (i < s.size() && s[i] != quote)
        {
            if (s[i] == '\n')
            {
                // The newline is left unread, so Run handles it as a normal line end and scanning
                // resumes on the next line with the part read so far as the value.
                m_Diagnostics.Error({m_File, m_Line, m_Column}, "unterminated literal");
                return value;
            }
            if (s[i] != '\\')
            {
                value += s[i];
                Advance();
                continue;
            }
            Advance();
            const char e = i < s.size() ? s[i] : '\0';
            Advance();
            switch (e)
            {
            case 'n':
                value += '\n';
                break;
            case 't':
                value += '\t';
                break;
            case 'r':
                value += '\r';
                break;
            case '0':
                value += '\0';
                break;
            case 'a':
                value += '\a';
                break;
            case 'b':
                value += '\b';
                break;
            case 'f':
                value += '\f';
                break;
            case 'v':
                value += '\v';
                break;
            case 'x':
            {
                // Takes as many hex digits as follow, as C++ does: "\x41" gives 4 * 16 + 1 = 65,
                // the letter A. Only the low byte of a longer number is kept.
                unsigned v = 0;
                while (i < s.size() && isxdigit(static_cast<unsigned char>(s[i])))
                {
                    v = v * 16 + static_cast<unsigned>(isdigit(static_cast<unsigned char>(s[i]))
                                                           ? s[i] - '0'
                                                           : (tolower(s[i]) - 'a' + 10));
                    Advance();
                }
                value += static_cast<char>(v);
                break;
            }
            default:
                value += e;
                break;
            }
        }
        Advance();
        return value;
    }

    const std::string& s;
    size_t i = 0;
    int32_t m_Line = 1, m_Column = 1;
    int32_t m_File;
    Diagnostics& m_Diagnostics;
};

struct TokenName
{
    const char* macro;
    UsageKind kind;
};
// Both the check for macros outside a body and the one inside use this table. A new kind also
// needs a case in the switch of ScanBodyFile, or its key would be stored unresolved.
constexpr TokenName kUsageTokens[] = {
    {"QORV_CLASS", UsageKind::kClass},   {"QORV_TYPE", UsageKind::kType},
    {"QORV_METHOD", UsageKind::kMethod}, {"QORV_FIELD", UsageKind::kField},
    {"QORV_STRING", UsageKind::kString},
};

// Applied to keys as well as to model names before they are compared, so "Pair<A, B>" and
// "Pair<A,B>" are the same.
std::string StripSpaces(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

// "Type::Name" or "Type::Name(P1,P2)" -> type part, name, parameter list (empty when absent).
bool SplitMember(const std::string& key, std::string& type, std::string& name, std::string& parameters,
                 bool& hasParameters)
{
    const std::string k = StripSpaces(key);
    const size_t open = k.find('(');
    const std::string head = open == std::string::npos ? k : k.substr(0, open);
    // The parameter list is cut off first and the last "::" is used: "N.T::Add(System.Int32, N.U)"
    // gives type "N.T", name "Add" and parameters "System.Int32,N.U". A key without "::" or
    // without a type before it is refused.
    const size_t colons = head.rfind("::");
    if (colons == std::string::npos || colons == 0)
        return false;
    type = head.substr(0, colons);
    name = head.substr(colons + 2);
    // This flag tells "T::M" from "T::M()". Both leave the parameter text empty, but the first
    // accepts any signature and the second only a method without parameters.
    hasParameters = open != std::string::npos;
    if (hasParameters)
    {
        if (k.back() != ')')
            return false;
        parameters = k.substr(open + 1, k.size() - open - 2);
    }
    return !name.empty();
}

// "Name<A,B>" -> "Name" and the resolved type arguments; false when one does not resolve.
bool SplitTypeArguments(std::string& member, std::vector<TypeRefId>& arguments, DeclarationModel& model,
                        ScannedBodies& bodies)
{
    // A member without '<' is a success with no arguments. Otherwise the list is cut from member,
    // which then holds the bare name even if an argument fails later.
    const size_t open = member.find('<');
    if (open == std::string::npos)
        return true;
    if (member.back() != '>')
        return false;
    const std::string list = member.substr(open + 1, member.size() - open - 2);
    member.erase(open);
    int depth = 0;
    size_t start = 0;
    // Only commas outside nested brackets separate: "A,Map<B,C>" gives "A" and "Map<B,C>". The
    // index runs one past the end so that the last argument is handled too.
    for (size_t i = 0; i <= list.size(); ++i)
    {
        if (i < list.size() && list[i] == '<')
            ++depth;
        else if (i < list.size() && list[i] == '>')
            --depth;
        else if (i == list.size() || (list[i] == ',' && depth == 0))
        {
            const TypeRefId argument = ResolveUsageType(model, bodies, list.substr(start, i - start));
            if (argument < 0)
                return false;
            arguments.push_back(argument);
            start = i + 1;
        }
    }
    return !arguments.empty();
}

} // namespace

// Maps a C++ function symbol to its method index, for plain methods and for generic method
// instances. A method without an invokerSymbol gets no entry from the first loop. If a symbol
// occurs twice, the first entry stays.
std::map<std::string, int32_t> CodeSymbols(const DeclarationModel& model)
{
    std::map<std::string, int32_t> symbols;
    for (size_t m = 0; m < model.methods.size(); ++m)
        if (!model.methods[m].invokerSymbol.empty())
            symbols.emplace(model.methods[m].symbol, static_cast<int32_t>(m));
    for (const ModelMethodInstance& mi : model.methodInstances)
        symbols.emplace(mi.symbol, mi.method);
    return symbols;
}

// Turns a written type name into a reference of the model, or -1 without a message; the callers
// report it. It tries arrays, the name table, plain definitions and finally generic instances, and
// calls itself for element types and type arguments.
TypeRefId ResolveUsageType(DeclarationModel& model, ScannedBodies& bodies, const std::string& name)
{
    const std::string key = StripSpaces(name);
    // One "[]" is taken off per call, so "A[][]" resolves A, wraps it and wraps the result again.
    if (key.size() > 2 && key.compare(key.size() - 2, 2, "[]") == 0)
    {
        const TypeRefId element = ResolveUsageType(model, bodies, key.substr(0, key.size() - 2));
        return element < 0 ? -1 : model.Wrap(TypeRefKind::kSzArray, element);
    }
    // The table is filled once from the closed types, under both the full and the display name.
    // References added to the model afterwards are not in it, which is why the lookups below still
    // search the model.
    if (bodies.typeNames.empty())
        for (size_t id = 0; id < model.typeRefs.size(); ++id)
        {
            const ModelTypeRef& r = model.typeRefs[id];
            if (r.kind != TypeRefKind::kPrimitive && r.kind != TypeRefKind::kDefinition &&
                r.kind != TypeRefKind::kGenericInstance)
                continue;
            if (!model.IsClosed(static_cast<TypeRefId>(id)))
                continue;
            const TypeRefId ref = static_cast<TypeRefId>(id);
            bodies.typeNames.emplace(StripSpaces(model.FullName(ref)), ref);
            bodies.typeNames.emplace(StripSpaces(model.DisplayName(ref)), ref);
        }
    auto it = bodies.typeNames.find(key);
    if (it != bodies.typeNames.end())
        return it->second;
    // Finds a type that is declared but has no reference in the table. A generic definition is
    // refused here, because a usage needs a closed type.
    const int32_t type = model.FindType(key);
    if (type >= 0 && !model.types[type].IsGenericDefinition())
        return model.Definition(type);
    // "Name<A,B>" with the arguments spelled in any accepted way: the program's instance of
    // Name`2 with those arguments.
    const size_t open = key.find('<');
    if (open == std::string::npos || open == 0 || key.back() != '>')
        return -1;
    std::vector<TypeRefId> arguments;
    const std::string base = key.substr(0, open);
    // SplitTypeArguments expects a member name before '<', so a dummy "x" stands in for it. For
    // "Map<A,B>" it yields two arguments, and the definition asked for is "Map`2".
    std::string member = "x" + key.substr(open);
    if (!SplitTypeArguments(member, arguments, model, bodies))
        return -1;
    const int32_t definition = model.FindType(base + "`" + std::to_string(arguments.size()));
    if (definition < 0)
        return -1;
    // Only an instance the model already has is accepted; none is created. The spelling is then
    // stored in the table, so the same key skips this search next time.
    for (size_t id = 0; id < model.typeRefs.size(); ++id)
    {
        const ModelTypeRef& r = model.typeRefs[id];
        if (r.kind == TypeRefKind::kGenericInstance && r.definition == definition && r.arguments == arguments)
        {
            bodies.typeNames.emplace(key, static_cast<TypeRefId>(id));
            return static_cast<TypeRefId>(id);
        }
    }
    return -1;
}

// Makes one pass over the tokens with two states. While current is null it looks for the
// definition of a known symbol; while it is set it collects usages until the matching brace
// closes. A usage is stored only when it resolved fully.
void ScanBodyFile(DeclarationModel& model, const std::string& assembly, const std::string& path, int32_t file,
                  const std::string& text, ScannedBodies& out, Diagnostics& diagnostics)
{
    // The symbols are computed for the first file and reused for the others that share this
    // ScannedBodies.
    if (out.codeSymbols.empty())
        out.codeSymbols = CodeSymbols(model);
    const std::map<std::string, int32_t>& symbols = out.codeSymbols;

    const std::vector<Token> tokens = Lexer(text, file, diagnostics).Run();
    BodyFile bodyFile{path, assembly, {}};
    auto at = [&](const Token& t) { return SourcePosition{file, t.line, t.column}; };
    // The bounds check in here is what allows the code below to ask for k + 1 or j + 1 at the end
    // of the tokens.
    auto isPunct = [&](size_t k, char c)
    { return k < tokens.size() && tokens[k].kind == Token::kPunctuation && tokens[k].text[0] == c; };

    // Points into out.methods. Entries are added there only while this is null, so no insertion
    // can disturb the pointer in use.
    MethodBody* current = nullptr;
    int depth = 0;     // brace depth inside the current body
    int fileDepth = 0; // brace depth outside bodies (namespaces)
    for (size_t k = 0; k < tokens.size(); ++k)
    {
        const Token& t = tokens[k];
        if (current == nullptr)
        {
            if (isPunct(k, '{'))
                ++fileDepth;
            else if (isPunct(k, '}'))
                --fileDepth;
            else if (t.kind == Token::kIdentifier && isPunct(k + 1, '(') && symbols.count(t.text))
            {
                // A definition when the parameter list is followed by a body.
                int parens = 0;
                size_t j = k + 1;
                for (; j < tokens.size(); ++j)
                {
                    if (isPunct(j, '('))
                        ++parens;
                    else if (isPunct(j, ')') && --parens == 0)
                        break;
                }
                // The brace must follow the closing parenthesis directly. A call or a declaration,
                // followed by ';' for instance, is passed over, and so is an unclosed list, where
                // j has reached the end.
                if (isPunct(j + 1, '{'))
                {
                    auto [it, inserted] = out.methods.emplace(t.text, MethodBody{});
                    // A symbol may have one body across all scanned files. The first one is kept,
                    // and its file is named in the message.
                    if (!inserted)
                    {
                        diagnostics.Error(at(t), "the body of " + t.text + " is defined twice (also in " +
                                                     it->second.file + ")");
                        continue;
                    }
                    current = &it->second;
                    current->symbol = t.text;
                    current->file = path;
                    bodyFile.symbols.push_back(t.text);
                    depth = 1;
                    // k now stands on the opening brace, which depth = 1 has already counted; the
                    // loop's own step moves past it.
                    k = j + 1;
                }
            }
            else if (t.kind == Token::kIdentifier && (t.text.rfind("QORV_", 0) == 0) && isPunct(k + 1, '('))
            {
                for (const TokenName& u : kUsageTokens)
                    if (t.text == u.macro)
                        diagnostics.Error(at(t), t.text + " outside the body of a declared method");
            }
            continue;
        }
        if (isPunct(k, '{'))
            ++depth;
        else if (isPunct(k, '}'))
        {
            // The closing brace of the body itself brings depth to 0 and returns the scan to file
            // level.
            if (--depth == 0)
                current = nullptr;
        }
        else if (t.kind == Token::kIdentifier && t.text == "QORV_METHOD_PROLOGUE" && isPunct(k + 1, '('))
        {
            // The macro's argument has to be the symbol of the enclosing method, which catches a
            // prologue copied from another body.
            if (k + 2 < tokens.size() && tokens[k + 2].text == current->symbol)
                current->hasPrologue = true;
            else
                diagnostics.Error(at(t), "QORV_METHOD_PROLOGUE in the body of " + current->symbol +
                                             " must name that method");
        }
        else if (t.kind == Token::kIdentifier && isPunct(k + 1, '('))
        {
            const TokenName* usage = nullptr;
            for (const TokenName& u : kUsageTokens)
                if (t.text == u.macro)
                    usage = &u;
            if (usage == nullptr)
                continue;
            // One or more adjacent string literals, then ')'.
            std::string key;
            // k + 2 is the first token after '('. Adjacent literals are joined as in C++, so
            // ("N.T::" "M") gives the key "N.T::M"; no literal at all, or anything else before
            // ')', is an error.
            size_t j = k + 2;
            for (; j < tokens.size() && tokens[j].kind == Token::kString; ++j)
                key += tokens[j].text;
            if (j == k + 2 || !isPunct(j, ')'))
            {
                diagnostics.Error(at(t), t.text + " takes one string literal");
                continue;
            }
            k = j;
            BodyUsage item;
            item.kind = usage->kind;
            item.key = key;
            // The same kind and key is recorded once per body. Failed usages are not stored, so a
            // wrong key is reported at each place where it occurs.
            bool duplicate = false;
            for (const BodyUsage& u : current->usages)
                duplicate |= u.kind == item.kind && u.key == item.key;
            if (duplicate)
                continue;
            // Inside this switch, continue goes on with the next token and drops the item, while
            // break leads to the push_back below. An error path must therefore use continue.
            switch (item.kind)
            {
            case UsageKind::kClass:
            case UsageKind::kType:
                item.type = ResolveUsageType(model, out, key);
                if (item.type < 0)
                {
                    diagnostics.Error(at(t), "unknown type \"" + key + "\" in " + t.text);
                    continue;
                }
                break;
            case UsageKind::kString:
                break;
            case UsageKind::kMethod:
            case UsageKind::kField:
            {
                std::string typeName, member, parameters;
                bool hasParameters = false;
                if (!SplitMember(key, typeName, member, parameters, hasParameters))
                {
                    diagnostics.Error(at(t), t.text + " names \"Type::Member\", not \"" + key + "\"");
                    continue;
                }
                const TypeRefId type = ResolveUsageType(model, out, typeName);
                const int32_t definition = type < 0 ? -1 : model.DefinitionOf(type);
                if (definition < 0)
                {
                    diagnostics.Error(at(t), "unknown type \"" + typeName + "\" in " + t.text);
                    continue;
                }
                // For a member of a generic instance such as Box<int>, the members are listed on
                // the definition Box`1 and the arguments are kept aside to replace its parameters.
                const bool instance = model.Ref(type).kind == TypeRefKind::kGenericInstance;
                const std::vector<TypeRefId> classArguments =
                    instance ? *model.ArgumentsOf(type) : std::vector<TypeRefId>();
                std::vector<TypeRefId> methodArguments;
                // Only methods can carry type arguments of their own; a field name is compared as
                // written.
                if (item.kind == UsageKind::kMethod &&
                    !SplitTypeArguments(member, methodArguments, model, out))
                {
                    diagnostics.Error(at(t), "unknown type argument in \"" + key + "\"");
                    continue;
                }
                item.type = type;
                const ModelType& owner = model.types[definition];
                if (item.kind == UsageKind::kField)
                {
                    for (int32_t f : owner.fields)
                        if (model.fields[f].name == member)
                            item.field = f;
                    if (item.field < 0)
                    {
                        diagnostics.Error(at(t), typeName + " has no field \"" + member + "\"");
                        continue;
                    }
                    break;
                }
                int matches = 0;
                for (int32_t m : owner.methods)
                {
                    const ModelMethod& method = model.methods[m];
                    if (method.name != member)
                        continue;
                    // The number of type arguments must agree, so "T::Get" does not match a
                    // generic Get<U>, and "T::Get<A>" does not match a plain Get.
                    if (method.genericParameters.size() != methodArguments.size())
                        continue;
                    if (hasParameters)
                    {
                        // The signature is built from full names after the type arguments are put
                        // in: for "Box<System.Int32>::Set(System.Int32)" the parameter T becomes
                        // System.Int32. A display name in the key's parameter list is not
                        // translated, so it has to be written as the full name.
                        std::string signature;
                        for (const ModelParameter& p : method.parameters)
                        {
                            const TypeRefId parameter =
                                instance || !methodArguments.empty()
                                    ? model.Inflate(p.type, instance ? &classArguments : nullptr,
                                                    &methodArguments)
                                    : p.type;
                            signature +=
                                (signature.empty() ? "" : ",") + StripSpaces(model.FullName(parameter));
                        }
                        if (signature != parameters)
                            continue;
                    }
                    item.method = m;
                    // All overloads are counted instead of stopping at the first, so that an
                    // ambiguous key can be told from a unique one.
                    ++matches;
                }
                // A method on a generic type or with type arguments also needs its concrete
                // instance in the model. Owner, method and arguments must all agree; for a generic
                // method on a plain type the declaring instance is -1.
                if (matches == 1 && (instance || !methodArguments.empty()))
                {
                    for (size_t i = 0; i < model.methodInstances.size(); ++i)
                    {
                        const ModelMethodInstance& mi = model.methodInstances[i];
                        if (mi.method == item.method && mi.declaringInstance == (instance ? type : -1) &&
                            mi.methodArguments == methodArguments)
                            item.methodInstance = static_cast<int32_t>(i);
                    }
                    if (item.methodInstance < 0)
                    {
                        diagnostics.Error(at(t), "\"" + key +
                                                     "\" is no method instance of the program; declare it "
                                                     "with `instantiate`");
                        continue;
                    }
                }
                if (matches != 1)
                {
                    diagnostics.Error(at(t), matches == 0
                                                 ? typeName + " has no method \"" + member +
                                                       (hasParameters ? "(" + parameters + ")" : "") + "\""
                                                 : "\"" + key +
                                                       "\" names several overloads; add the "
                                                       "parameter types, e.g. \"" +
                                                       typeName + "::" + member + "(System.Int32)\"");
                    continue;
                }
                break;
            }
            }
            current->usages.push_back(std::move(item));
        }
    }
    // Reached with a body still open when its braces do not balance before the end of the text.
    // Line and column are 0 because the message concerns the file as a whole.
    if (current != nullptr)
        diagnostics.Error({file, 0, 0}, "the body of " + current->symbol + " does not end");
    // Checked after the scan, when both the usages and the prologue of a body are known, and only
    // for the bodies this file added. A body without usages needs no prologue.
    for (const std::string& symbol : bodyFile.symbols)
    {
        const MethodBody& body = out.methods[symbol];
        if (!body.usages.empty() && !body.hasPrologue)
            diagnostics.Error({file, 0, 0}, "the body of " + symbol +
                                                " uses metadata but does not start with "
                                                "QORV_METHOD_PROLOGUE(" +
                                                symbol + ")");
    }
    // The file is listed even when it defines no known method or had errors.
    out.files.push_back(std::move(bodyFile));
}

} // namespace qorv::gen
