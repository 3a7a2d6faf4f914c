/*
 * Turns the text of a declaration file, written in C# syntax without method bodies, into a
 * FileSyntax tree by recursive descent. The Parser tokenizes the whole text up front, then Run
 * walks it through Body, which handles namespaces, usings, instantiations and types and passes
 * type contents down to Members and Member. All parse methods share one cursor, one nesting
 * counter and one output object. A SyntaxError unwinds to the loop in Body or Members, which skips
 * the broken piece and goes on; a FatalError unwinds to Run, which returns whatever was gathered
 * by then. Errors reach the caller through the Diagnostics object, not through the returned tree.
 */
#include "Tools/qorvgen/DeclarationParser.h"
#include "Tools/qorvgen/DeclarationLexer.h"

namespace qorv::gen
{

// Expects a single modifier bit. A combined mask such as kModifierPublic | kModifierStatic matches
// no case and gives "?".
const char* ModifierName(uint32_t modifier)
{
    switch (modifier)
    {
    case kModifierPublic:
        return "public";
    case kModifierPrivate:
        return "private";
    case kModifierProtected:
        return "protected";
    case kModifierInternal:
        return "internal";
    case kModifierStatic:
        return "static";
    case kModifierVirtual:
        return "virtual";
    case kModifierOverride:
        return "override";
    case kModifierAbstract:
        return "abstract";
    case kModifierSealed:
        return "sealed";
    case kModifierNew:
        return "new";
    case kModifierExtern:
        return "extern";
    case kModifierReadonly:
        return "readonly";
    case kModifierConst:
        return "const";
    case kModifierVolatile:
        return "volatile";
    case kModifierUnsafe:
        return "unsafe";
    case kModifierPartial:
        return "partial";
    default:
        return "?";
    }
}

namespace
{

// Nesting limit shared by namespace bodies, type declarations, types and expressions, so that
// hostile or broken input cannot exhaust the stack. An expression costs two levels, one in Binary
// and one in Unary. For an enum value in a top-level enum, Body and TypeDeclaration hold 2 levels
// and the literal takes 2 more, so 30 pairs of parentheses still fit (4 + 2 * 30 = 64) and the
// 31st fails.
constexpr int kMaximumDepth = 64;

// Words that are a complete type name by themselves. Type() stops after one of them without
// looking for dots or type arguments, and Member refuses them as member names.
const char* const kTypeKeywords[] = {"void",   "bool",    "char",   "sbyte", "byte",  "short",
                                     "ushort", "int",     "uint",   "long",  "ulong", "float",
                                     "double", "decimal", "string", "object"};

bool IsTypeKeyword(std::string_view word)
{
    for (const char* k : kTypeKeywords)
        if (word == k)
            return true;
    return false;
}

// Gives the bit for a modifier word, or 0 when the word is no modifier. Modifiers relies on the 0
// to know where the modifier list ends.
uint32_t ModifierOf(std::string_view word)
{
    // Keep this table in step with ModifierName: a modifier that is added here but has no case
    // there shows up as '?' in the duplicate modifier message.
    static const std::pair<const char*, uint32_t> kModifiers[] = {
        {"public", kModifierPublic},     {"private", kModifierPrivate},   {"protected", kModifierProtected},
        {"internal", kModifierInternal}, {"static", kModifierStatic},     {"virtual", kModifierVirtual},
        {"override", kModifierOverride}, {"abstract", kModifierAbstract}, {"sealed", kModifierSealed},
        {"new", kModifierNew},           {"extern", kModifierExtern},     {"readonly", kModifierReadonly},
        {"const", kModifierConst},       {"volatile", kModifierVolatile}, {"unsafe", kModifierUnsafe},
        {"partial", kModifierPartial},
    };
    for (const auto& [name, bit] : kModifiers)
        if (word == name)
            return bit;
    return 0;
}

// Thrown to unwind out of a member or type after a syntax error; caught where parsing resumes.
struct SyntaxError
{
};
// Thrown when nothing after this point of the file can be trusted (bad token, too deep).
struct FatalError
{
};

// Meant for one Run per object: the cursor is not reset, and m_Out points at a local of Run.
class Parser
{
public:
    Parser(std::string_view text, int32_t file, Diagnostics& diagnostics)
        : m_List(Tokenize(text)), m_File(file), m_Diagnostics(diagnostics)
    {
    }

    FileSyntax Run()
    {
        FileSyntax out;
        out.file = m_File;
        // Scope 0 is the unnamed root. It has to exist before Body runs, because Body and Using
        // index the scope list directly.
        out.scopes.push_back({});
        m_Out = &out;
        try
        {
            // The catch below can stay empty because each throw of FatalError comes after a report
            // to the diagnostics. What was stored in `out` before the throw is still returned.
            Body(0, true);
        }
        catch (const FatalError&)
        {
        }
        return out;
    }

private:
    // --- tokens ------------------------------------------------------------------------------
    const Token& At(size_t ahead = 0) const
    {
        // Clamps to the last token, so looking ahead near the end of the file yields that token
        // again instead of reading out of range. The token list must hold at least one token, or
        // size() - 1 would wrap around.
        const size_t i = std::min(m_Pos + ahead, m_List.tokens.size() - 1);
        return m_List.tokens[i];
    }
    const Token& Take()
    {
        // The reference stays valid after the cursor moves, since m_List does not change once it
        // is built. Callers depend on this when they keep a token to report an error on it later.
        const Token& t = At();
        if (t.kind == TokenKind::kError)
        {
            m_Diagnostics.Error(Position(t), std::string(t.text));
            throw FatalError{};
        }
        // The cursor stays on the last token, so taking the end token makes no progress. Loops
        // that recover from errors therefore need their own test for the end of the file.
        if (m_Pos < m_List.tokens.size() - 1)
            ++m_Pos;
        return t;
    }
    SourcePosition Position(const Token& t) const { return {m_File, t.line, t.column}; }

    std::string Describe(const Token& t) const
    {
        switch (t.kind)
        {
        case TokenKind::kEnd:
            return "the end of the file";
        case TokenKind::kString:
            return "a string";
        case TokenKind::kError:
            return std::string(t.text);
        default:
            return "'" + std::string(t.text) + "'";
        }
    }

    // Reports at the current token and unwinds to the nearest recovery loop. Functions such as
    // Unary end with this call instead of a return, which is valid because it does not come back.
    [[noreturn]] void Expected(const std::string& what)
    {
        if (At().kind == TokenKind::kError)
            Take(); // reports the lexer's message and ends the file
        Error(At(), "expected " + what + ", found " + Describe(At()));
        throw SyntaxError{};
    }

    void Error(const Token& at, const std::string& message) { Error(Position(at), message); }
    // Returns normally while there is room for more diagnostics, so parsing continues after a
    // mistake that does not confuse the syntax. A caller that cannot continue has to throw
    // SyntaxError itself. Once the diagnostics are full, this call throws FatalError.
    void Error(const SourcePosition& at, const std::string& message)
    {
        m_Diagnostics.Error(at, message);
        if (m_Diagnostics.Full())
            throw FatalError{};
    }

    bool Accept(char c)
    {
        if (!At().Is(c))
            return false;
        Take();
        return true;
    }
    bool AcceptWord(std::string_view word)
    {
        if (!At().IsWord(word))
            return false;
        Take();
        return true;
    }
    void Expect(char c)
    {
        if (!Accept(c))
            Expected(std::string("'") + c + "'");
    }
    // The argument is the wording for the "expected ..." message, not a name to match.
    const Token& Identifier(const char* what = "a name")
    {
        if (At().kind != TokenKind::kIdentifier)
            Expected(what);
        return Take();
    }

    struct DepthGuard
    {
        explicit DepthGuard(Parser& p) : parser(p)
        {
            // A depth of exactly 64 is still accepted. When this constructor throws, the
            // destructor does not run and the count stays raised, which does no harm because
            // FatalError ends the whole parse.
            if (++parser.m_Depth > kMaximumDepth)
            {
                parser.Error(parser.At(), "declarations are nested too deeply");
                throw FatalError{};
            }
        }
        ~DepthGuard() { --parser.m_Depth; }
        Parser& parser;
    };

    // Skips to the end of the broken member or declaration: past the next ';' or balanced
    // '{...}' block at this level, or up to a '}' that closes the enclosing body.
    void Recover()
    {
        // Counts the '{' opened since the error. For `void F() { a; b; }` the error is raised on
        // the '{': the count goes to 1, the two ';' inside are passed over, and the '}' brings it
        // back to 0 and ends the skip.
        int depth = 0;
        for (;;)
        {
            const Token& t = At();
            // An error token is left in place. The next Take by the resumed parser reports it and
            // ends the file.
            if (t.kind == TokenKind::kEnd || t.kind == TokenKind::kError)
                return;
            // An access modifier starts the next member: the broken one ended before it. (The
            // callers skip a token themselves when nothing was consumed.)
            if (depth == 0 &&
                (t.IsWord("public") || t.IsWord("private") || t.IsWord("protected") || t.IsWord("internal")))
                return;
            if (t.Is('{'))
                ++depth;
            else if (t.Is('}'))
            {
                // This '}' belongs to the enclosing body and is not consumed, so that the caller's
                // loop sees it and its Expect('}') still matches.
                if (depth == 0)
                    return;
                if (--depth == 0)
                {
                    Take();
                    Accept(';');
                    return;
                }
            }
            else if (t.Is(';') && depth == 0)
            {
                Take();
                return;
            }
            Take();
        }
    }

    // --- file structure ----------------------------------------------------------------------
    // The contents of the top level or of a namespace body, up to '}' or the end.
    void Body(int32_t scope, bool topLevel)
    {
        DepthGuard guard(*this);
        // Set once `namespace X;` has been read, to detect a second one at the same level.
        bool fileScoped = false;
        while (At().kind != TokenKind::kEnd && (topLevel || !At().Is('}')))
        {
            if (At().Is('}'))
            {
                // Reached at the top level alone, as the loop condition ends a nested body at '}'.
                // The brace is reported and skipped so that the rest of the file is still parsed.
                Error(At(), "unexpected '}'");
                Take();
                continue;
            }
            const size_t start = m_Pos;
            try
            {
                if (At().IsWord("using") && !At(1).Is('('))
                    Using(scope);
                else if (At().IsWord("namespace"))
                {
                    const Token& keyword = Take();
                    const std::string name = DottedName();
                    NamespaceScopeSyntax child;
                    // This reference has to be used up before the push_back below, which may move
                    // the scopes to new memory. A dotted name makes one scope, not one for each
                    // part: `namespace C.D` inside A.B yields a single scope named A.B.C.D.
                    const std::string& outer = m_Out->scopes[scope].name;
                    child.name = outer.empty() ? name : outer + "." + name;
                    child.parent = scope;
                    // Scopes are referred to by index because an index survives growth of the
                    // vector, and the nested Body call may add more scopes.
                    const int32_t index = static_cast<int32_t>(m_Out->scopes.size());
                    m_Out->scopes.push_back(std::move(child));
                    if (Accept(';'))
                    {
                        if (!topLevel || fileScoped)
                            Error(keyword, "a file-scoped namespace must be the file's only namespace");
                        fileScoped = true;
                        // There is no closing brace to wait for, so the rest of this loop simply
                        // runs with the new scope: later usings, types and instantiations are
                        // attached to it.
                        scope = index;
                        continue;
                    }
                    Expect('{');
                    Body(index, false);
                    Expect('}');
                    Accept(';');
                }
                else if (At().IsWord("instantiate"))
                {
                    Take();
                    InstantiationSyntax inst;
                    inst.position = Position(At());
                    inst.target = Type();
                    inst.scope = scope;
                    Expect(';');
                    m_Out->instantiations.push_back(std::move(inst));
                }
                else
                {
                    // An empty attribute list has two causes, a declaration without attributes and
                    // a section such as `[assembly: X]` whose attributes went to the file. This
                    // flag tells them apart, so that the latter need not be followed by a type.
                    const bool sections = At().Is('[');
                    std::vector<AttributeSyntax> attributes = Attributes(&m_Out->assemblyAttributes);
                    if (sections && attributes.empty())
                        continue; // assembly attributes only
                    if (At().Is('}') || At().kind == TokenKind::kEnd)
                    {
                        if (!attributes.empty())
                            Error(At(), "attributes without a declaration");
                        break;
                    }
                    TypeDeclarationSyntax type;
                    // On false the cursor is back on the first token after the attributes, so the
                    // message names that token.
                    if (!TypeDeclaration(std::move(attributes), type))
                        Expected("a type declaration, 'namespace', 'using' or 'instantiate'");
                    type.namespaceName = m_Out->scopes[scope].name;
                    type.scope = scope;
                    m_Out->types.push_back(std::move(type));
                }
            }
            catch (const SyntaxError&)
            {
                // For `public foo;` TypeDeclaration rewinds to `public`, and Recover returns at
                // once because it stops at access modifiers. Without the extra Take below, the
                // same error would repeat on the same token.
                Recover();
                if (m_Pos == start)
                    Take(); // always make progress
            }
        }
    }

    void Using(int32_t scope)
    {
        Take();
        UsingSyntax u;
        u.position = Position(At());
        // Two tokens tell an alias from a plain target: `using L = A.B;` has '=' after the first
        // name, `using A.B;` has '.' or ';'. The alias stays unset in the second form.
        if (At().kind == TokenKind::kIdentifier && At(1).Is('='))
        {
            u.alias = std::string(Take().text);
            Take();
        }
        u.target = Type();
        Expect(';');
        m_Out->scopes[scope].usings.push_back(std::move(u));
    }

    std::string DottedName()
    {
        std::string name(Identifier("a namespace name").text);
        while (Accept('.'))
            name += "." + std::string(Identifier("a name").text);
        return name;
    }

    // --- attributes and modifiers ------------------------------------------------------------
    // Attribute sections before a declaration. Sections with the target "assembly" go to
    // `assemblyAttributes` when given, else they are an error.
    std::vector<AttributeSyntax> Attributes(std::vector<AttributeSyntax>* assemblyAttributes = nullptr)
    {
        std::vector<AttributeSyntax> out;
        while (At().Is('['))
        {
            Take();
            std::string target;
            // Reads a target such as `return` in `[return: X]`. The third token is checked because
            // '::' arrives as two ':' tokens, and the first name of `a::b` is no target.
            if (At().kind == TokenKind::kIdentifier && At(1).Is(':') && !At(2).Is(':'))
            {
                const Token& t = Take();
                target = std::string(t.text);
                Take();
                // Reported without unwinding: the attribute is still parsed and lands in the
                // returned list like the others.
                if (target == "assembly" && !assemblyAttributes)
                    Error(t, "assembly attributes belong at the top level or in a namespace");
            }
            do
            {
                AttributeSyntax a;
                a.position = Position(At());
                // One target covers the whole section, so both attributes in `[return: A, B]` get
                // "return".
                a.target = target;
                a.type = Type(false);
                if (Accept('('))
                {
                    if (!At().Is(')'))
                    {
                        do
                        {
                            if (At().kind == TokenKind::kIdentifier && At(1).Is('='))
                            {
                                // Entry i of namedPositions belongs to entry i of named. If the
                                // value fails to parse, the whole attribute is dropped with the
                                // unwinding, so the two lists cannot get out of step in a stored
                                // attribute.
                                a.namedPositions.push_back(Position(At()));
                                std::string name(Take().text);
                                Take();
                                a.named.emplace_back(std::move(name), Expression());
                            }
                            else
                            {
                                // The misplaced argument is still read and stored, which lets the
                                // rest of the list be checked.
                                if (!a.named.empty())
                                    Error(At(), "positional arguments come before named ones");
                                a.positional.push_back(Expression());
                            }
                        } while (Accept(','));
                    }
                    Expect(')');
                }
                if (target == "assembly" && assemblyAttributes)
                    assemblyAttributes->push_back(std::move(a));
                else
                    out.push_back(std::move(a));
            } while (Accept(',') && !At().Is(']'));
            Expect(']');
        }
        return out;
    }

    // Collects modifiers into one mask and stops at the first word that is none. `where` receives
    // the position of the current token even when no modifier follows. The duplicate test needs
    // each modifier to have a bit of its own.
    uint32_t Modifiers(SourcePosition& where)
    {
        uint32_t modifiers = 0;
        where = Position(At());
        for (;;)
        {
            const uint32_t bit = At().kind == TokenKind::kIdentifier ? ModifierOf(At().text) : 0;
            // "new" is a modifier unless it starts a constraint; constraints are not here.
            if (bit == 0)
                return modifiers;
            if (modifiers & bit)
                Error(At(), std::string("duplicate modifier '") + ModifierName(bit) + "'");
            modifiers |= bit;
            Take();
        }
    }

    // --- types -------------------------------------------------------------------------------
    TypeSyntax Type(bool allowSuffixes = true)
    {
        // Recursion runs through TypeArguments, so each level of `A<B<C>>` counts against the
        // nesting limit.
        DepthGuard guard(*this);
        TypeSyntax t;
        t.position = Position(At());
        if (At().kind != TokenKind::kIdentifier)
            Expected("a type");
        if (IsTypeKeyword(At().text))
        {
            t.keyword = true;
            // A keyword type has exactly one segment and no type arguments.
            t.segments.push_back({std::string(Take().text), {}, t.position});
        }
        else
        {
            // `A.B<int>.C` gives three segments, the second with one argument. The loop looks past
            // the '.' before taking it, so a '.' without a name after it is left for the caller.
            do
            {
                TypeSyntax::Segment segment;
                segment.position = Position(At());
                segment.name = std::string(Identifier("a type name").text);
                if (At().Is('<'))
                    segment.arguments = TypeArguments();
                t.segments.push_back(std::move(segment));
            } while (At().Is('.') && At(1).kind == TokenKind::kIdentifier && Accept('.'));
        }
        // Names, attribute types and constants in expressions stop here. For a constant this
        // matters: in `A * B` the '*' must remain for Binary and not turn A into a pointer type.
        if (!allowSuffixes)
            return t;
        // Counts suffixes, which are read in a loop and so do not raise m_Depth, although each one
        // makes the type tree a level deeper.
        int wraps = 0;
        for (;;)
        {
            if (At().Is('?'))
            {
                Take();
                // Each suffix wraps what has been read so far, so the last one ends up outermost:
                // `int?[]` is an array whose element is a nullable int.
                t = Wrap(std::move(t), TypeSyntax::Kind::kNullable, wraps);
            }
            else if (At().Is('*'))
            {
                Take();
                t = Wrap(std::move(t), TypeSyntax::Kind::kPointer, wraps);
            }
            else if (At().Is('[') && (At(1).Is(']') || At(1).Is(',')))
            {
                Take();
                // The rank is one more than the number of commas: `[]` is 1, `[,,]` is 3. A '['
                // followed by anything but ']' or ',' is not consumed at all.
                int32_t rank = 1;
                while (Accept(','))
                    ++rank;
                Expect(']');
                if (rank > 32)
                    Error(At(), "arrays have at most 32 dimensions");
                t = Wrap(std::move(t), TypeSyntax::Kind::kArray, wraps);
                // Set after wrapping, because Wrap returns a new outer node and the rank belongs
                // to that one.
                t.rank = rank;
            }
            else
                return t;
        }
    }

    TypeSyntax Wrap(TypeSyntax inner, TypeSyntax::Kind kind, int& wraps)
    {
        // Adds the suffixes to the current depth. At depth 3, 61 suffixes pass (3 + 61 = 64) and
        // the next one is fatal.
        if (m_Depth + ++wraps > kMaximumDepth)
        {
            Error(At(), "declarations are nested too deeply");
            throw FatalError{};
        }
        TypeSyntax outer;
        outer.kind = kind;
        // The outer type keeps the start of the inner one, so messages point to where the whole
        // type begins.
        outer.position = inner.position;
        outer.element.push_back(std::move(inner));
        return outer;
    }

    std::vector<TypeSyntax> TypeArguments()
    {
        Expect('<');
        std::vector<TypeSyntax> arguments;
        do
            arguments.push_back(Type());
        while (Accept(','));
        // '>>' comes from the lexer as two tokens, so the inner and outer lists of `A<B<int>>`
        // each close with their own '>'.
        Expect('>');
        return arguments;
    }

    // --- expressions -------------------------------------------------------------------------
    ExpressionSyntax Expression() { return Binary(0); }

    // A higher number binds tighter, and 0 means no binary operator: `1 | 2 ^ 3 & 4` groups as 1 |
    // (2 ^ (3 & 4)).
    static int Precedence(char op)
    {
        switch (op)
        {
        case '|':
            return 1;
        case '^':
            return 2;
        case '&':
            return 3;
        case '<':
        case '>':
            return 4; // shifts
        case '+':
        case '-':
            return 5;
        case '*':
        case '/':
        case '%':
            return 6;
        default:
            return 0;
        }
    }

    // The binary operator at the current token ('<' and '>' only as doubled shifts), or 0.
    char BinaryOperator() const
    {
        const Token& t = At();
        if (t.kind != TokenKind::kPunctuation)
            return 0;
        const char c = t.text[0];
        // A shift is two equal tokens, the second flagged as adjacent. A single '<' or '>' gives 0
        // and ends the expression, since comparisons are not part of this grammar.
        if (c == '<' || c == '>')
            return At(1).Is(c) && At(1).adjacent ? c : 0;
        return Precedence(c) ? c : 0;
    }

    // Precedence climbing: reads operators that bind tighter than `minimum` and leaves the others
    // to the caller. In `1 + 2 * 3` the right side is read with minimum 5, and '*' (6) is above
    // it, so 2 * 3 becomes one operand. In `1 - 2 - 3` the second '-' (5) is not above 5, so the
    // inner call returns 2 and the result is (1 - 2) - 3.
    ExpressionSyntax Binary(int minimum)
    {
        DepthGuard guard(*this);
        ExpressionSyntax left = Unary();
        for (;;)
        {
            const char op = BinaryOperator();
            const int precedence = Precedence(op);
            if (op == 0 || precedence <= minimum)
                return left;
            const SourcePosition position = Position(At());
            Take();
            // Takes the second half of a shift. The node stores a single '<' or '>' as its
            // operator, which therefore stands for the shift.
            if (op == '<' || op == '>')
                Take();
            ExpressionSyntax right = Binary(precedence);
            ExpressionSyntax e;
            e.kind = ExpressionSyntax::Kind::kBinary;
            e.position = position;
            e.op = op;
            e.operands.push_back(std::move(left));
            e.operands.push_back(std::move(right));
            left = std::move(e);
        }
    }

    ExpressionSyntax Unary()
    {
        DepthGuard guard(*this);
        ExpressionSyntax e;
        e.position = Position(At());
        if (At().Is('-') || At().Is('+') || At().Is('~') || At().Is('!'))
        {
            e.kind = ExpressionSyntax::Kind::kUnary;
            // The sign is kept as a node and not folded into the number: -2147483648 becomes a
            // unary '-' over the integer 2147483648, so range checks have to look at both.
            e.op = Take().text[0];
            e.operands.push_back(Unary());
            return e;
        }
        const Token& t = At();
        switch (t.kind)
        {
        case TokenKind::kInteger:
            e.kind = ExpressionSyntax::Kind::kInteger;
            e.integer = t.integer;
            e.unsignedSuffix = t.unsignedSuffix;
            e.longSuffix = t.longSuffix;
            Take();
            return e;
        case TokenKind::kReal:
            if (t.decimalSuffix)
                Error(t, "decimal constants are not supported");
            e.kind = ExpressionSyntax::Kind::kReal;
            e.real = t.real;
            e.floatSuffix = t.floatSuffix;
            Take();
            return e;
        case TokenKind::kString:
            e.kind = ExpressionSyntax::Kind::kString;
            e.text = std::string(t.text);
            Take();
            return e;
        case TokenKind::kChar:
            e.kind = ExpressionSyntax::Kind::kChar;
            e.integer = t.integer;
            Take();
            return e;
        default:
            break;
        }
        if (Accept('('))
        {
            // Parentheses leave no node of their own. The grouping survives in the shape of the
            // tree, and the position is that of the inner expression.
            e = Expression();
            Expect(')');
            return e;
        }
        if (t.IsWord("true") || t.IsWord("false"))
        {
            e.kind = ExpressionSyntax::Kind::kBoolean;
            e.integer = t.IsWord("true") ? 1 : 0;
            Take();
            return e;
        }
        if (AcceptWord("null"))
        {
            e.kind = ExpressionSyntax::Kind::kNull;
            return e;
        }
        if (AcceptWord("typeof"))
        {
            e.kind = ExpressionSyntax::Kind::kTypeOf;
            Expect('(');
            e.type = Type();
            Expect(')');
            return e;
        }
        if (AcceptWord("new"))
        {
            e.kind = ExpressionSyntax::Kind::kArray;
            // `new[] { ... }` leaves the type unset. In `new int[] { ... }` Type() also reads the
            // brackets, so e.type is the array type int[] and not its element type.
            if (Accept('['))
                Expect(']');
            else
                e.type = Type();
            Expect('{');
            while (!At().Is('}'))
            {
                e.operands.push_back(Expression());
                // A comma before '}' is accepted, as the loop tests for the brace again.
                if (!Accept(','))
                    break;
            }
            Expect('}');
            return e;
        }
        if (AcceptWord("default"))
        {
            e.kind = ExpressionSyntax::Kind::kDefault;
            // A bare `default` leaves the type unset, which distinguishes it from `default(T)`.
            if (Accept('('))
            {
                e.type = Type();
                Expect(')');
            }
            return e;
        }
        // Has to come after the keyword tests: `new`, for one, is an identifier token as well and
        // would be taken for a name here.
        if (t.kind == TokenKind::kIdentifier)
        {
            e.kind = ExpressionSyntax::Kind::kName;
            e.type = Type(false);
            return e;
        }
        Expected("a constant");
    }

    // --- declarations ------------------------------------------------------------------------
    std::vector<GenericParameterSyntax> GenericParameters()
    {
        std::vector<GenericParameterSyntax> out;
        // No '<' means the declaration is not generic, and the list is empty. Generic methods do
        // not pass through here; Member gets their parameters from the parsed name.
        if (!Accept('<'))
            return out;
        do
        {
            // Attributes on generic parameters must be well formed, but the result is dropped.
            Attributes();
            if (At().IsWord("in") || At().IsWord("out"))
                Take(); // variance is accepted and not recorded
            GenericParameterSyntax p;
            p.position = Position(At());
            p.name = std::string(Identifier("a generic parameter name").text);
            out.push_back(std::move(p));
        } while (Accept(','));
        Expect('>');
        return out;
    }

    std::vector<ConstraintSyntax> Constraints()
    {
        // Gets one entry for each `where` clause. `where T : class, IFoo, new()` sets the class
        // and new flags and adds one type.
        std::vector<ConstraintSyntax> out;
        while (At().IsWord("where"))
        {
            Take();
            ConstraintSyntax c;
            c.position = Position(At());
            c.parameter = std::string(Identifier("a generic parameter name").text);
            Expect(':');
            do
            {
                if (AcceptWord("class"))
                    c.classConstraint = true;
                else if (AcceptWord("struct"))
                    c.structConstraint = true;
                else if (At().IsWord("new") && At(1).Is('('))
                {
                    Take();
                    Take();
                    Expect(')');
                    c.newConstraint = true;
                }
                else
                    c.types.push_back(Type());
            } while (Accept(','));
            out.push_back(std::move(c));
        }
        return out;
    }

    std::vector<ParameterSyntax> Parameters(char close)
    {
        std::vector<ParameterSyntax> out;
        // `close` serves to recognise an empty list, ')' for methods and ']' for indexers. The
        // closing token is left for the caller to consume.
        if (At().Is(close))
            return out;
        do
        {
            ParameterSyntax p;
            p.attributes = Attributes();
            if (AcceptWord("ref"))
                p.mode = ParameterSyntax::Mode::kRef;
            else if (AcceptWord("out"))
                p.mode = ParameterSyntax::Mode::kOut;
            else if (AcceptWord("in"))
                p.mode = ParameterSyntax::Mode::kIn;
            else if (AcceptWord("params"))
                p.mode = ParameterSyntax::Mode::kParams;
            p.type = Type();
            p.position = Position(At());
            p.name = std::string(Identifier("a parameter name").text);
            // Without '=', defaultValue stays null, which is how a required parameter is told from
            // an optional one.
            if (Accept('='))
                p.defaultValue = std::make_unique<ExpressionSyntax>(Expression());
            out.push_back(std::move(p));
        } while (Accept(','));
        return out;
    }

    // Parses a type declaration if one starts here (after its attributes); false when the
    // tokens are no type declaration.
    bool TypeDeclaration(std::vector<AttributeSyntax> attributes, TypeDeclarationSyntax& type)
    {
        DepthGuard guard(*this);
        // Start of the modifiers, behind the attributes. When no type keyword follows, the cursor
        // returns here, but the attributes have already been moved into `type` and the caller no
        // longer has them.
        const size_t start = m_Pos;
        type.attributes = std::move(attributes);
        type.modifiers = Modifiers(type.modifiersPosition);
        using Kind = TypeDeclarationSyntax::Kind;
        if (AcceptWord("class"))
            type.kind = Kind::kClass;
        else if (AcceptWord("struct"))
            type.kind = Kind::kStruct;
        else if (AcceptWord("interface"))
            type.kind = Kind::kInterface;
        else if (AcceptWord("enum"))
            type.kind = Kind::kEnum;
        else if (AcceptWord("delegate"))
            type.kind = Kind::kDelegate;
        else
        {
            m_Pos = start;
            return false;
        }
        // A delegate has its return type before the name and ends with ';' instead of a body, so
        // it is finished here.
        if (type.kind == Kind::kDelegate)
        {
            type.returnType = Type();
            type.position = Position(At());
            type.name = std::string(Identifier("a delegate name").text);
            type.genericParameters = GenericParameters();
            Expect('(');
            type.parameters = Parameters(')');
            Expect(')');
            type.constraints = Constraints();
            Expect(';');
            return true;
        }
        type.position = Position(At());
        type.name = std::string(Identifier("a type name").text);
        if (type.kind != Kind::kEnum)
            type.genericParameters = GenericParameters();
        // Also read for enums, where `enum E : byte` puts byte into the list of bases.
        if (Accept(':'))
        {
            do
                type.bases.push_back(Type());
            while (Accept(','));
        }
        if (type.kind != Kind::kEnum)
            type.constraints = Constraints();
        Expect('{');
        if (type.kind == Kind::kEnum)
            EnumMembers(type);
        else
            Members(type);
        Expect('}');
        Accept(';');
        return true;
    }

    void EnumMembers(TypeDeclarationSyntax& type)
    {
        // Testing for '}' after each comma allows a trailing one, as in `{ A, B, }`. When a comma
        // is missing the loop ends, and the caller's Expect('}') reports the stray token.
        while (!At().Is('}'))
        {
            MemberSyntax m;
            m.kind = MemberSyntax::Kind::kEnumMember;
            m.attributes = Attributes();
            m.position = Position(At());
            m.name = std::string(Identifier("an enumeration member").text);
            if (Accept('='))
                m.value = std::make_unique<ExpressionSyntax>(Expression());
            type.members.push_back(std::move(m));
            if (!Accept(','))
                break;
        }
    }

    void Members(TypeDeclarationSyntax& type)
    {
        type.members.reserve(16);
        // The end test matters for an unclosed type: Take does not move past the end, so the loop
        // would fail and recover there until the diagnostics are full. The caller's Expect('}')
        // reports the missing brace instead.
        while (!At().Is('}') && At().kind != TokenKind::kEnd)
        {
            const size_t start = m_Pos;
            try
            {
                // Errors are caught member by member, so one broken member does not cost the type
                // its other members.
                Member(type);
            }
            catch (const SyntaxError&)
            {
                Recover();
                if (m_Pos == start)
                    Take();
            }
        }
    }

    std::vector<AccessorSyntax> Accessors(bool events)
    {
        std::vector<AccessorSyntax> out;
        Expect('{');
        // No end test is needed here, because Identifier throws at the end of the file.
        while (!At().Is('}'))
        {
            AccessorSyntax a;
            a.attributes = Attributes();
            SourcePosition unused;
            a.modifiers = Modifiers(unused);
            a.position = Position(At());
            // The argument covers a token that is no word at all; a wrong word is reported by the
            // last branch below. `events` decides which pair is legal, so `get` in an event is an
            // error.
            const Token& t = Identifier(events ? "'add' or 'remove'" : "'get' or 'set'");
            if (!events && t.text == "get")
                a.kind = AccessorSyntax::Kind::kGet;
            else if (!events && t.text == "set")
                a.kind = AccessorSyntax::Kind::kSet;
            else if (events && t.text == "add")
                a.kind = AccessorSyntax::Kind::kAdd;
            else if (events && t.text == "remove")
                a.kind = AccessorSyntax::Kind::kRemove;
            else
            {
                Error(t, std::string("expected ") + (events ? "'add' or 'remove'" : "'get' or 'set'") +
                             ", found '" + std::string(t.text) + "'");
                throw SyntaxError{};
            }
            // Checked before Expect(';') to give a clearer message than "expected ';'".
            if (At().Is('{'))
            {
                Error(At(), "declarations have no bodies");
                throw SyntaxError{};
            }
            Expect(';');
            out.push_back(std::move(a));
        }
        Expect('}');
        return out;
    }

    // Ends a member's declaration with ';'. It throws with the cursor still on the '{' or '=', so
    // Recover can skip the balanced block or run to the ';' of an expression body.
    void NoBody()
    {
        if (At().Is('{') || (At().Is('=') && At(1).Is('>')))
        {
            Error(At(), "declarations have no bodies; write the method in C++");
            throw SyntaxError{};
        }
        Expect(';');
    }

    // Decides the kind of member by what comes first: a nested type, '~', `event` or a
    // constructor's name. All other members begin with a type and are told apart by what follows
    // it. The finished member is appended to `type`.
    void Member(TypeDeclarationSyntax& type)
    {
        MemberSyntax m;
        m.attributes = Attributes();
        {
            // A nested type?
            const size_t start = m_Pos;
            SourcePosition where;
            Modifiers(where);
            const bool isType = At().IsWord("class") || At().IsWord("struct") || At().IsWord("interface") ||
                                At().IsWord("enum") || At().IsWord("delegate");
            // The modifiers were read just to see the word behind them. The cursor goes back in
            // both cases, as TypeDeclaration and the Modifiers call below read them again.
            m_Pos = start;
            if (isType)
            {
                m.kind = MemberSyntax::Kind::kType;
                m.nested = std::make_unique<TypeDeclarationSyntax>();
                // The result can be ignored: one of the five type keywords was just seen behind
                // the modifiers, so this cannot return false. Attributes and modifiers are stored
                // on the nested type, not on the member that wraps it.
                TypeDeclaration(std::move(m.attributes), *m.nested);
                m.attributes.clear();
                m.position = m.nested->position;
                m.name = m.nested->name;
                type.members.push_back(std::move(m));
                return;
            }
        }
        m.modifiers = Modifiers(m.modifiersPosition);
        if (At().Is('~'))
        {
            Take();
            m.kind = MemberSyntax::Kind::kFinalizer;
            m.position = Position(At());
            m.name = std::string(Identifier("the type's name").text);
            Expect('(');
            Expect(')');
            NoBody();
            type.members.push_back(std::move(m));
            return;
        }
        if (At().IsWord("event"))
        {
            Take();
            m.kind = MemberSyntax::Kind::kEvent;
            m.type = Type();
            m.position = Position(At());
            m.name = std::string(Identifier("an event name").text);
            // An accessor list ends the event by itself, and a plain event needs ';'. The
            // accessors stay empty in the plain form.
            if (At().Is('{'))
                m.accessors = Accessors(true);
            else
                Expect(';');
            type.members.push_back(std::move(m));
            return;
        }
        // Constructor: the type's own name followed by '('.
        if (At().kind == TokenKind::kIdentifier && At().text == type.name && At(1).Is('('))
        {
            m.kind = MemberSyntax::Kind::kConstructor;
            m.position = Position(At());
            m.name = std::string(Take().text);
            Take();
            m.parameters = Parameters(')');
            Expect(')');
            if (At().Is(':'))
            {
                Error(At(), "declarations have no bodies; constructor chaining is written in C++");
                throw SyntaxError{};
            }
            NoBody();
            type.members.push_back(std::move(m));
            return;
        }
        // The constructor test had to come before this: `Foo(` would otherwise be read as a member
        // of type Foo whose name is missing.
        m.type = Type();
        if (At().IsWord("this") && At(1).Is('['))
        {
            m.kind = MemberSyntax::Kind::kIndexer;
            m.position = Position(At());
            // Indexers have no name in the source; "Item" is the usual .NET name for them.
            m.name = "Item";
            Take();
            Take();
            m.parameters = Parameters(']');
            Expect(']');
            m.accessors = Accessors(false);
            type.members.push_back(std::move(m));
            return;
        }
        // The member's name; a dotted name is an explicit interface implementation.
        m.position = Position(At());
        if (At().kind != TokenKind::kIdentifier)
            Expected("a member name");
        // Parsing the name as a type handles dots and type arguments together. For
        // `IList<int>.Add(` the last segment, Add, becomes the member's name and the rest,
        // IList<int>, the explicit interface.
        TypeSyntax name = Type(false);
        if (name.keyword)
            Expected("a member name");
        TypeSyntax::Segment last = std::move(name.segments.back());
        name.segments.pop_back();
        if (!name.segments.empty())
            m.explicitInterface = std::move(name);
        m.position = last.position;
        m.name = last.name;
        if (At().Is('('))
        {
            m.kind = MemberSyntax::Kind::kMethod;
            // The list was parsed as type arguments, yet a method declares parameters here. `F<T>`
            // passes, while `F<int>`, `F<A.B>` and `F<T[]>` are refused.
            for (TypeSyntax& argument : last.arguments)
            {
                if (argument.kind != TypeSyntax::Kind::kName || argument.keyword ||
                    argument.segments.size() != 1 || !argument.segments[0].arguments.empty())
                {
                    Error(argument.position, "a generic parameter must be a plain name");
                    throw SyntaxError{};
                }
                m.genericParameters.push_back({argument.position, argument.segments[0].name});
            }
            Take();
            m.parameters = Parameters(')');
            Expect(')');
            m.constraints = Constraints();
            NoBody();
            type.members.push_back(std::move(m));
            return;
        }
        // Methods alone may have generic parameters, so without '(' the list is an error.
        if (!last.arguments.empty())
            Expected("'('");
        if (At().Is('{'))
        {
            m.kind = MemberSyntax::Kind::kProperty;
            m.accessors = Accessors(false);
            type.members.push_back(std::move(m));
            return;
        }
        // A field cannot implement an interface member, so a dotted name must lead to a method or
        // a property.
        if (m.explicitInterface)
            Expected("'(' or '{'");
        // Fields: one or more declarators.
        m.kind = MemberSyntax::Kind::kField;
        for (;;)
        {
            if (Accept('='))
            {
                // Expression() could parse an array creation, and attribute arguments may use one,
                // but a field's value has to be a constant.
                if (At().Is('{') || At().IsWord("new"))
                {
                    Error(At(),
                          "a field initializer that is no constant needs code; set it in a constructor");
                    throw SyntaxError{};
                }
                m.value = std::make_unique<ExpressionSyntax>(Expression());
            }
            if (!At().Is(','))
                break;
            Take();
            // `const int A = 1, B = 2;` becomes two members. At the comma, B copies the
            // attributes, modifiers and type from A, and A is then moved into the list, so the
            // copies must be made first. The value is not copied.
            MemberSyntax next;
            next.kind = MemberSyntax::Kind::kField;
            next.attributes = m.attributes;
            next.modifiers = m.modifiers;
            next.modifiersPosition = m.modifiersPosition;
            next.type = m.type;
            type.members.push_back(std::move(m));
            m = std::move(next);
            m.position = Position(At());
            m.name = std::string(Identifier("a field name").text);
        }
        // The last declarator is stored after the ';' has been seen. If that is missing, this one
        // is dropped while those before it are already in the list.
        Expect(';');
        type.members.push_back(std::move(m));
    }

    TokenList m_List;
    // Index into m_List.tokens. Saving it and assigning it back is all that is needed to rewind,
    // as long as nothing was stored in the output in between.
    size_t m_Pos = 0;
    int32_t m_File;
    Diagnostics& m_Diagnostics;
    // Set by Run to its local result and valid just while Run is active.
    FileSyntax* m_Out = nullptr;
    int m_Depth = 0;
};

} // namespace

// Returns a tree even when the text has errors, possibly with parts left out. Callers have to look
// at `diagnostics` to know whether it is complete. `file` is not interpreted here; it is copied
// into the result and into each position.
FileSyntax ParseDeclarations(std::string_view text, int32_t file, Diagnostics& diagnostics)
{
    return Parser(text, file, diagnostics).Run();
}

} // namespace qorv::gen
