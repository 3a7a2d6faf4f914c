// Constant expressions (const fields, enumeration members, parameter defaults, attribute
// arguments) and attributes, the generator's own ones included ([Serializable], [ThreadStatic],
// [NativeType], [DirectInternalCalls]...).
#include <cmath>
#include "Tools/qorvgen/DeclarationAnalyzer.h"

namespace qorv::gen
{

namespace
{

// Set on a field by [NonSerialized] in PseudoAttribute.
constexpr uint16_t kFieldAttributeNotSerialized = 0x0080;

// Gives the inclusive bounds of an integer type. The bounds are 128 bits wide so that the lowest
// signed and the highest unsigned 64-bit value fit the same type. For other types it returns false
// and leaves both bounds alone; callers that ignore the result start them at 0, so then only 0 is
// in range.
bool IntegerRange(QorvTypeEnum e, __int128& low, __int128& high)
{
    switch (e)
    {
    case kQorvTypeChar:
        low = 0;
        high = 0xFFFF;
        return true;
    case kQorvTypeI1:
        low = INT8_MIN;
        high = INT8_MAX;
        return true;
    case kQorvTypeU1:
        low = 0;
        high = UINT8_MAX;
        return true;
    case kQorvTypeI2:
        low = INT16_MIN;
        high = INT16_MAX;
        return true;
    case kQorvTypeU2:
        low = 0;
        high = UINT16_MAX;
        return true;
    case kQorvTypeI4:
        low = INT32_MIN;
        high = INT32_MAX;
        return true;
    case kQorvTypeU4:
        low = 0;
        high = UINT32_MAX;
        return true;
    case kQorvTypeI8:
        low = INT64_MIN;
        high = INT64_MAX;
        return true;
    case kQorvTypeU8:
        low = 0;
        high = static_cast<__int128>(UINT64_MAX);
        return true;
    default:
        return false;
    }
}

// Writes the digits by hand, since std::to_string has no overload for 128-bit integers. Digits
// come out lowest first and each is put in front: 42 gives "2", then "42". Zero is handled apart
// because the loop would leave the text empty.
std::string IntegerText(__int128 v)
{
    if (v == 0)
        return "0";
    const bool negative = v < 0;
    // The sign is changed in the unsigned type, where it is defined even for the lowest 128-bit
    // value.
    unsigned __int128 u = negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    std::string s;
    while (u)
    {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    }
    return negative ? "-" + s : s;
}

// The largest magnitude, 2^100, that integer arithmetic may reach inside an expression. It lies
// far above 64 bits, so a large intermediate result is allowed as long as the final one fits its
// type, and it leaves room below the 128-bit limit for checks made after an addition.
constexpr __int128 kIntegerLimit = (static_cast<__int128>(1) << 100);

} // namespace

// Names a value's type for error messages. The enumeration type is tested first because an
// enumeration constant is also of kind integer and would otherwise be described as a bare number.
std::string DeclarationAnalyzer::Describe(const Value& v) const
{
    if (v.enumType >= 0)
        return Name(v.enumType);
    switch (v.kind)
    {
    case Value::Kind::kInteger:
        return "integer " + IntegerText(v.integer);
    case Value::Kind::kReal:
        return v.isFloat ? "float" : "double";
    case Value::Kind::kBoolean:
        return "bool";
    case Value::Kind::kChar:
        return "char";
    case Value::Kind::kString:
        return "string";
    case Value::Kind::kNull:
        return "null";
    case Value::Kind::kTypeOf:
        return "typeof";
    case Value::Kind::kDefault:
        return "default";
    case Value::Kind::kArray:
        return v.arrayType >= 0 ? Name(v.arrayType) : "array";
    }
    return "?";
}

// Finds the field that a constant's name refers to, or -1. A plain name is looked up in the
// enumeration being evaluated, then in the context's type and its outer types, each with its base
// classes. In a dotted name everything before the last segment is resolved as a type. The field
// found need not be a constant; FieldValue checks that.
int32_t DeclarationAnalyzer::FindConstantField(const TypeSyntax& name, const Context& context,
                                               int32_t enumScope)
{
    auto findIn = [&](int32_t type, const std::string& field, bool bases) -> int32_t
    {
        // The step count ends the walk after as many steps as there are types, so a circle of base
        // classes cannot loop forever.
        for (size_t steps = 0; type >= 0 && steps < m_Model.types.size(); ++steps)
        {
            for (int32_t f : m_Model.types[type].fields)
                if (m_Model.fields[f].name == field)
                    return f;
            if (!bases)
                break;
            type = m_Model.DefinitionOf(m_Model.types[type].parent);
        }
        return -1;
    };
    if (name.kind != TypeSyntax::Kind::kName || name.keyword)
        return -1;
    const std::string& last = name.segments.back().name;
    if (name.segments.size() == 1 && name.segments[0].arguments.empty())
    {
        // The enumeration's own members win over a field of the same name further out: in enum E {
        // A = 1, B = A }, A is E's. Its base types are not searched.
        if (enumScope >= 0)
        {
            const int32_t f = findIn(enumScope, last, false);
            if (f >= 0)
                return f;
        }
        for (int32_t t = context.type; t >= 0; t = m_Model.types[t].declaringType)
        {
            const int32_t f = findIn(t, last, true);
            if (f >= 0)
                return f;
        }
        return -1;
    }
    // For Color.Red the prefix is Color. The quiet counter is raised only around this lookup,
    // since a prefix that is no type just means -1 here, and Evaluate then reports the whole name
    // as unknown.
    TypeSyntax prefix = name;
    prefix.segments.pop_back();
    ++m_Quiet;
    m_QuietFailed = false;
    const TypeRefId owner = ResolveType(prefix, context);
    --m_Quiet;
    const int32_t def = owner >= 0 ? m_Model.DefinitionOf(owner) : -1;
    return def >= 0 ? findIn(def, last, true) : -1;
}

// Evaluates a constant field on first demand and keeps the result, so fields can refer to each
// other in any order. The states are 0 for not started, 1 for in progress, 2 for done and 3 for
// failed. When it returns false with an empty error, the fault has been dealt with at the field
// itself; a non-empty error is left for the caller to report at the place of use.
bool DeclarationAnalyzer::FieldValue(int32_t field, Value& out, std::string& error, SourcePosition& errorAt)
{
    // Both vectors are indexed by field and grow together when the model has gained fields; new
    // entries start in state 0.
    if (m_FieldState.size() < m_Model.fields.size())
    {
        m_FieldState.resize(m_Model.fields.size(), 0);
        m_FieldValues.resize(m_Model.fields.size());
    }
    ModelField& f = m_Model.fields[field];
    switch (m_FieldState[field])
    {
    case 2:
        out = m_FieldValues[field];
        return true;
    case 3:
        error.clear(); // reported at the field
        return false;
    // The field was asked for while it is being evaluated, so it depends on itself. With A = B and
    // B = A, evaluating A asks for B, which asks for A again: the error is reported once at A, and
    // both end in state 3 because the empty error keeps the callers silent.
    case 1:
        Error(f.position, "constant '" + f.name + "' depends on itself");
        m_FieldState[field] = 3;
        error.clear();
        return false;
    default:
        break;
    }
    // The state stays 0 here, so each use of a field that is not a constant gets its own error at
    // its own place.
    if (!(f.attributes & kFieldAttributeLiteral))
    {
        error = "'" + f.name + "' is not a constant";
        return false;
    }
    // Has to be set before any operand is evaluated, since it is what reveals a circle.
    m_FieldState[field] = 1;
    // owner and f are references held across the recursive evaluation, so the model's types and
    // fields must not move in memory until this call is done.
    const ModelType& owner = m_Model.types[f.owner];
    const ExpressionSyntax* expression = m_FieldExpression[field];
    const int32_t enumIndex = m_FieldEnumIndex[field];
    Value v;
    bool ok = true;
    if (owner.kind == TypeKind::kEnum)
    {
        if (expression)
        {
            std::string e;
            SourcePosition at = expression->position;
            // The enumeration is passed as scope, so members named in the expression are plain
            // integers and Both = A | B works. A character then counts as its code.
            ok = Evaluate(*expression, TypeContext(f.owner), f.owner, v, e, at);
            if (ok && v.kind == Value::Kind::kChar)
                v.kind = Value::Kind::kInteger;
            // A value that still carries another enumeration's type is refused even though it is
            // an integer.
            if (ok && (v.kind != Value::Kind::kInteger || (v.enumType >= 0 && v.enumType != f.type)))
            {
                ok = false;
                e = "wrong constant type: an enumeration member takes an integer, not " + Describe(v);
            }
            if (!ok && !e.empty())
                Error(at, e);
        }
        else if (enumIndex > 0)
        {
            // A member without an expression is the one before it plus one, found by recursion: in
            // { A = 5, B, C }, C asks for B, which asks for A, and gets 7. When the earlier member
            // failed, this one fails without a second message.
            std::string e;
            SourcePosition at = f.position;
            ok = FieldValue(owner.fields[enumIndex - 1], v, e, at);
            if (ok)
                v.integer += 1;
        }
        else
            v.kind = Value::Kind::kInteger;
        if (ok)
        {
            // The check also covers values that were counted up: with a byte as underlying type
            // and A = 255, the next member would be 256 and is reported at its own position, as it
            // has no expression.
            __int128 low = 0, high = 0;
            IntegerRange(owner.enumUnderlying, low, high);
            if (v.integer < low || v.integer > high)
            {
                Error(expression ? expression->position : f.position,
                      "constant " + IntegerText(v.integer) +
                          " does not fit in the enumeration's underlying type");
                ok = false;
            }
        }
        if (ok)
        {
            // Outside the enumeration the member must carry its type, which Evaluate takes off
            // again for uses inside it.
            v.kind = Value::Kind::kInteger;
            v.enumType = f.type;
            ConstantValue c;
            c.element = owner.enumUnderlying;
            // Keeps the low 64 bits, so a negative member is stored in two's complement: -1 has
            // all bits set.
            c.bits = static_cast<uint64_t>(v.integer);
            c.type = f.type;
            f.value = c;
        }
    }
    else if (!expression)
        ok = false; // "needs a value" was reported
    else
    {
        ConstantValue c;
        // The declared type decides the result here, and ConstantOf reports its own errors. A
        // field whose type was not resolved fails without another message.
        ok = f.type >= 0 && ConstantOf(*expression, f.type, TypeContext(f.owner), -1, false, c, true);
        if (ok)
        {
            m_Model.fields[field].value = c;
            // The value is rebuilt from the converted constant, so a later use sees the field's
            // declared type and not that of its expression: const float F = 1 is read as the float
            // 1, not as an integer.
            v = Value{};
            switch (c.element)
            {
            case kQorvTypeBoolean:
                v.kind = Value::Kind::kBoolean;
                v.integer = c.bits;
                break;
            case kQorvTypeChar:
                v.kind = Value::Kind::kChar;
                v.integer = c.bits;
                break;
            case kQorvTypeR4:
            case kQorvTypeR8:
                v.kind = Value::Kind::kReal;
                v.real = c.real;
                v.isFloat = c.element == kQorvTypeR4;
                break;
            case kQorvTypeString:
                v.kind = Value::Kind::kString;
                v.text = c.text;
                break;
            case kQorvTypeObject:
                // Outside attribute arguments an object constant can only be null, so this element
                // needs no further content.
                v.kind = Value::Kind::kNull;
                break;
            case kQorvTypeU1:
            case kQorvTypeU2:
            case kQorvTypeU4:
            case kQorvTypeU8:
                v.kind = Value::Kind::kInteger;
                v.integer = c.bits;
                break;
            default:
                v.kind = Value::Kind::kInteger;
                // Signed types go through int64_t to get their sign back. Read as they are, the
                // bits of -1 would give 18446744073709551615, which is why the unsigned types have
                // their own case.
                v.integer = static_cast<int64_t>(c.bits);
                break;
            }
            // A constant of enumeration type keeps that type. Otherwise it could be used as a
            // plain integer, which Convert refuses for enumeration values.
            const int32_t def = m_Model.DefinitionOf(f.type);
            if (def >= 0 && m_Model.types[def].kind == TypeKind::kEnum)
                v.enumType = f.type;
        }
    }
    // A failure is remembered as well, so a bad field is evaluated and reported once however many
    // others use it.
    m_FieldState[field] = ok ? 2 : 3;
    if (ok)
        m_FieldValues[field] = v;
    out = v;
    error.clear();
    return ok;
}

// Folds an expression from its operands upwards, without knowing the type it is meant for.
// Integers stay wide and untyped until Convert checks them, so 200 + 100 - 50 can still become a
// byte with the value 250. On failure error holds the message and errorAt its place; an empty
// error means there is nothing more for the caller to report.
bool DeclarationAnalyzer::Evaluate(const ExpressionSyntax& e, const Context& context, int32_t enumScope,
                                   Value& out, std::string& error, SourcePosition& errorAt)
{
    using K = ExpressionSyntax::Kind;
    errorAt = e.position;
    out = Value{};
    switch (e.kind)
    {
    case K::kInteger:
        out.kind = Value::Kind::kInteger;
        out.integer = e.integer;
        return true;
    case K::kReal:
        out.kind = Value::Kind::kReal;
        out.real = e.real;
        out.isFloat = e.floatSuffix;
        return true;
    case K::kString:
        out.kind = Value::Kind::kString;
        out.text = e.text;
        return true;
    case K::kChar:
        out.kind = Value::Kind::kChar;
        out.integer = e.integer;
        return true;
    case K::kBoolean:
        out.kind = Value::Kind::kBoolean;
        out.integer = e.integer;
        return true;
    case K::kNull:
        out.kind = Value::Kind::kNull;
        return true;
    case K::kDefault:
        out.kind = Value::Kind::kDefault;
        if (e.type)
        {
            const TypeRefId t = ResolveType(*e.type, context);
            if (t < 0)
            {
                error.clear();
                return false;
            }
            const int32_t def = m_Model.DefinitionOf(t);
            // Only an enumeration's type is kept with the value. Any other default is given its
            // form by the target type in Convert.
            if (def >= 0 && m_Model.types[def].kind == TypeKind::kEnum)
                out.enumType = t;
        }
        return true;
    case K::kArray:
    {
        out.kind = Value::Kind::kArray;
        if (e.type)
        {
            out.arrayType = ResolveType(*e.type, context);
            if (out.arrayType < 0)
            {
                error.clear();
                return false;
            }
            // kSzArray is the one array form that Convert can fill, so other type references are
            // refused here.
            if (m_Model.Ref(out.arrayType).kind != TypeRefKind::kSzArray)
            {
                error = "an array constant needs a one-dimensional array type, not " + Name(out.arrayType);
                return false;
            }
        }
        // Elements are only evaluated at this point; Convert fits them once the element type is
        // known. The first bad element ends the evaluation.
        for (const ExpressionSyntax& operand : e.operands)
        {
            Value element;
            if (!Evaluate(operand, context, enumScope, element, error, errorAt))
                return false;
            out.elements.push_back(std::move(element));
        }
        return true;
    }
    case K::kTypeOf:
    {
        const TypeRefId t = ResolveType(*e.type, context);
        if (t < 0)
        {
            error.clear();
            return false;
        }
        out.kind = Value::Kind::kTypeOf;
        out.typeOf = t;
        return true;
    }
    case K::kName:
    {
        const int32_t field = FindConstantField(*e.type, context, enumScope);
        if (field < 0)
        {
            // Rebuilds the dotted name for the message from the segments; type arguments are left
            // out.
            std::string name;
            for (const TypeSyntax::Segment& s : e.type->segments)
                name += (name.empty() ? "" : ".") + s.name;
            error = "unknown constant '" + name + "'";
            return false;
        }
        // FieldValue gets a position of its own, so errorAt stays at this use of the name.
        SourcePosition at = e.position;
        if (!FieldValue(field, out, error, at))
            return false;
        // Inside an enumeration, its members are plain integers of the underlying type.
        if (enumScope >= 0 && out.enumType == m_Model.Definition(enumScope))
            out.enumType = -1;
        return true;
    }
    case K::kUnary:
    {
        if (!Evaluate(e.operands[0], context, enumScope, out, error, errorAt))
            return false;
        // Evaluating the operand moved errorAt to that operand; an error in the operator itself
        // belongs to the whole expression.
        errorAt = e.position;
        // Arithmetic turns a character into its code, so -'a' is -97 and +'a' is the integer 97.
        if (out.kind == Value::Kind::kChar)
            out.kind = Value::Kind::kInteger;
        switch (e.op)
        {
        case '+':
            if (out.kind == Value::Kind::kInteger || out.kind == Value::Kind::kReal)
                return true;
            break;
        case '-':
            // An enumeration value has no negative here, while the complement below accepts one
            // and keeps its type, so that ~Flags.A can still be combined with other Flags.
            if (out.kind == Value::Kind::kInteger && out.enumType < 0)
            {
                out.integer = -out.integer;
                return true;
            }
            if (out.kind == Value::Kind::kReal)
            {
                out.real = -out.real;
                return true;
            }
            break;
        case '~':
            if (out.kind == Value::Kind::kInteger)
            {
                out.integer = ~out.integer;
                return true;
            }
            break;
        case '!':
            if (out.kind == Value::Kind::kBoolean)
            {
                out.integer = !out.integer;
                return true;
            }
            break;
        default:
            break;
        }
        error = std::string("operator '") + e.op + "' does not apply to " + Describe(out);
        return false;
    }
    case K::kBinary:
    {
        Value a, b;
        // The right side is not evaluated once the left one has failed, so one fault is reported
        // for each expression.
        if (!Evaluate(e.operands[0], context, enumScope, a, error, errorAt) ||
            !Evaluate(e.operands[1], context, enumScope, b, error, errorAt))
            return false;
        errorAt = e.position;
        // As with one operand, characters count as their codes: 'a' + 1 is 98.
        for (Value* v : {&a, &b})
            if (v->kind == Value::Kind::kChar)
                v->kind = Value::Kind::kInteger;
        // Joins text only when both sides are strings; a string plus a number ends in the error at
        // the bottom.
        if (e.op == '+' && a.kind == Value::Kind::kString && b.kind == Value::Kind::kString)
        {
            out = a;
            out.text += b.text;
            return true;
        }
        // Two different enumerations cannot be combined, but an enumeration and a plain integer
        // can.
        if (a.enumType >= 0 && b.enumType >= 0 && a.enumType != b.enumType)
        {
            error = "operator '" + std::string(1, e.op) + "' mixes " + Describe(a) + " and " + Describe(b);
            return false;
        }
        if (a.kind == Value::Kind::kInteger && b.kind == Value::Kind::kInteger)
        {
            out.kind = Value::Kind::kInteger;
            // The result takes the enumeration type of whichever side has one, so Color.Red + 1 is
            // a Color.
            out.enumType = a.enumType >= 0 ? a.enumType : b.enumType;
            const __int128 x = a.integer, y = b.integer;
            switch (e.op)
            {
            case '|':
                out.integer = x | y;
                break;
            case '&':
                out.integer = x & y;
                break;
            case '^':
                out.integer = x ^ y;
                break;
            case '+':
                out.integer = x + y;
                break;
            case '-':
                out.integer = x - y;
                break;
            case '*':
                // The limit is tested by division before multiplying, because the product itself
                // might not fit 128 bits. With x and y both 2^70 the limit divided by x is 2^30, y
                // is above it, and the overflow is reported without computing 2^140. Zero is let
                // through first, since the test divides by x.
                if ((x != 0 &&
                     (y > kIntegerLimit / (x < 0 ? -x : x) || y < -kIntegerLimit / (x < 0 ? -x : x))))
                {
                    error = "constant overflow";
                    return false;
                }
                out.integer = x * y;
                break;
            case '/':
            case '%':
                if (y == 0)
                {
                    error = "division by zero in a constant";
                    return false;
                }
                // Both operators round toward zero, as in C#: -7 / 2 is -3 and -7 % 2 is -1.
                out.integer = e.op == '/' ? x / y : x % y;
                break;
            case '<':
            case '>':
                // The operator is held as a single character, so '<' stands for a left shift and
                // '>' for a right shift. Counts from 0 to 63 are accepted.
                if (y < 0 || y > 63)
                {
                    error = "shift by " + IntegerText(y) + " in a constant";
                    return false;
                }
                out.integer = e.op == '<' ? x << static_cast<int>(y) : x >> static_cast<int>(y);
                break;
            default:
                error = "unknown operator";
                return false;
            }
            // Sums and differences can be tested afterwards: two values within the limit give at
            // most 2^101, which still fits 128 bits.
            if (out.integer > kIntegerLimit || out.integer < -kIntegerLimit)
            {
                error = "constant overflow";
                return false;
            }
            return true;
        }
        // Integers pair with reals here, but enumeration values do not, so Color.Red * 1.5 ends in
        // the error below.
        const bool numeric = (a.kind == Value::Kind::kInteger || a.kind == Value::Kind::kReal) &&
                             (b.kind == Value::Kind::kInteger || b.kind == Value::Kind::kReal) &&
                             a.enumType < 0 && b.enumType < 0;
        if (numeric && (e.op == '+' || e.op == '-' || e.op == '*' || e.op == '/'))
        {
            const double x = a.kind == Value::Kind::kReal ? a.real : static_cast<double>(a.integer);
            const double y = b.kind == Value::Kind::kReal ? b.real : static_cast<double>(b.integer);
            out.kind = Value::Kind::kReal;
            // The result is a float unless one side is a double; an integer does not count against
            // it. So 1 + 2.5f is a float and 1.0 + 2.5f is a double.
            out.isFloat =
                (a.kind != Value::Kind::kReal || a.isFloat) && (b.kind != Value::Kind::kReal || b.isFloat);
            // Computed in double even for floats; rounding to float happens when Convert stores
            // the value. Dividing by a real zero gives infinity or NaN, not the error that
            // integers get.
            out.real = e.op == '+' ? x + y : e.op == '-' ? x - y : e.op == '*' ? x * y : x / y;
            return true;
        }
        error = "operator '" + std::string(1, e.op) + "' does not apply to " + Describe(a) + " and " +
                Describe(b);
        return false;
    }
    }
    error = "not a constant";
    return false;
}

// Fits an evaluated value to the type it is stored as. The order of the tests matters: arrays,
// then enumeration targets, then enumeration values that fit nowhere else, then primitive types
// and last reference types. Every failure sets error, on which ConstantOf relies when it reports
// without testing for an empty text. attributeArgument opens the forms that only attributes may
// use: arrays, typeof and values passed as object.
bool DeclarationAnalyzer::Convert(const Value& v, TypeRefId target, bool attributeArgument,
                                  ConstantValue& out, std::string& error)
{
    out = ConstantValue{};
    out.type = target;
    const ModelTypeRef& r = m_Model.Ref(target);
    const int32_t def = m_Model.DefinitionOf(target);
    const bool isEnum = def >= 0 && m_Model.types[def].kind == TypeKind::kEnum;
    auto wrong = [&]()
    {
        error = "wrong constant type: " + Describe(v) + " cannot be " + Name(target);
        return false;
    };
    // Stores an integer after a range check and does not wrap it: 300 for a byte is an error. For
    // an enumeration the element is its underlying type, while the message names the enumeration.
    auto integer = [&](QorvTypeEnum element, __int128 value)
    {
        __int128 low = 0, high = 0;
        IntegerRange(element, low, high);
        if (value < low || value > high)
        {
            error = "constant " + IntegerText(value) + " does not fit in " + Name(target);
            return false;
        }
        out.element = element;
        out.bits = static_cast<uint64_t>(value);
        return true;
    };
    if (v.kind == Value::Kind::kArray)
    {
        // Arrays are attribute arguments only: of their own array type, or written with it where
        // an object is expected.
        TypeRefId arrayType = target;
        // An array passed where object is expected brings its own type. One written without a type
        // cannot do so and is refused, since object is no array type.
        if (r.kind == TypeRefKind::kPrimitive && r.primitive == kQorvTypeObject && v.arrayType >= 0)
            arrayType = v.arrayType;
        // A written array type has to match exactly; string[] is not accepted for object[].
        if (!attributeArgument || m_Model.Ref(arrayType).kind != TypeRefKind::kSzArray ||
            (v.arrayType >= 0 && v.arrayType != arrayType))
            return wrong();
        const TypeRefId elementType = m_Model.Ref(arrayType).arguments[0];
        out.element = kQorvTypeSzArray;
        out.type = arrayType;
        for (const Value& element : v.elements)
        {
            ConstantValue c;
            // Elements are attribute arguments as well, so the elements of an object[] may each
            // have a type of their own.
            if (!Convert(element, elementType, true, c, error))
                return false;
            out.elements.push_back(std::move(c));
        }
        return true;
    }
    if (isEnum)
    {
        const QorvTypeEnum underlying = m_Model.types[def].enumUnderlying;
        // A plain 0 or a default fits any enumeration, whereas a plain 1 fits none and has to be
        // written as a member.
        if (v.kind == Value::Kind::kDefault ||
            (v.kind == Value::Kind::kInteger && v.enumType < 0 && v.integer == 0))
            return integer(underlying, 0);
        if (v.kind == Value::Kind::kInteger && v.enumType == target)
            return integer(underlying, v.integer);
        return wrong();
    }
    // An enumeration value fits only its own type, which was handled above. The exception is an
    // attribute argument of type object, where the value is stored together with its enumeration
    // type.
    if (v.enumType >= 0 &&
        !(attributeArgument && r.kind == TypeRefKind::kPrimitive && r.primitive == kQorvTypeObject))
        return wrong();
    if (r.kind == TypeRefKind::kPrimitive)
    {
        const QorvTypeEnum e = r.primitive;
        if (v.kind == Value::Kind::kDefault)
        {
            // The default of a string is stored like a null object. The other accepted types keep
            // their own element type with the empty content of the fresh constant; void,
            // kQorvTypeI and kQorvTypeU are refused on the next line.
            out.element = e == kQorvTypeString || e == kQorvTypeI || e == kQorvTypeU ? kQorvTypeObject : e;
            return e != kQorvTypeVoid && e != kQorvTypeI && e != kQorvTypeU ? true : wrong();
        }
        switch (e)
        {
        case kQorvTypeBoolean:
            if (v.kind != Value::Kind::kBoolean)
                return wrong();
            out.element = e;
            out.bits = v.integer ? 1 : 0;
            return true;
        case kQorvTypeChar:
            // An integer is not accepted for a character, although a character is accepted for the
            // integer types below, where 'A' gives 65.
            if (v.kind != Value::Kind::kChar)
                return wrong();
            return integer(e, v.integer);
        case kQorvTypeI1:
        case kQorvTypeU1:
        case kQorvTypeI2:
        case kQorvTypeU2:
        case kQorvTypeI4:
        case kQorvTypeU4:
        case kQorvTypeI8:
        case kQorvTypeU8:
            if (v.kind != Value::Kind::kInteger && v.kind != Value::Kind::kChar)
                return wrong();
            return integer(e, v.integer);
        case kQorvTypeR4:
        case kQorvTypeR8:
            if (v.kind == Value::Kind::kInteger || v.kind == Value::Kind::kChar)
                out.real = static_cast<double>(v.integer);
            else if (v.kind == Value::Kind::kReal)
            {
                // Narrowing is refused because it could lose digits unseen. The other way round, a
                // float value for a double, passes.
                if (e == kQorvTypeR4 && !v.isFloat)
                {
                    error = "wrong constant type: a double constant cannot be float; write it with an 'f'";
                    return false;
                }
                out.real = v.real;
            }
            else
                return wrong();
            // Rounds to what a float can hold, so 0.1f is kept as about 0.10000000149 and not as
            // the double 0.1.
            if (e == kQorvTypeR4)
                out.real = static_cast<float>(out.real);
            out.element = e;
            return true;
        case kQorvTypeString:
            // Null needs nothing beyond the fresh constant, which already carries the target type.
            if (v.kind == Value::Kind::kNull)
                return true;
            if (v.kind != Value::Kind::kString)
                return wrong();
            out.element = e;
            out.text = v.text;
            return true;
        case kQorvTypeObject:
            if (v.kind == Value::Kind::kNull)
                return true;
            if (!attributeArgument)
            {
                error = "wrong constant type: an object constant can only be null";
                return false;
            }
            {
                // An attribute argument of type object keeps the value's own type.
                TypeRefId own = -1;
                switch (v.kind)
                {
                case Value::Kind::kBoolean:
                    own = m_Model.Primitive(kQorvTypeBoolean);
                    break;
                case Value::Kind::kChar:
                    own = m_Model.Primitive(kQorvTypeChar);
                    break;
                case Value::Kind::kInteger:
                    // A plain integer is stored as a 32-bit int and checked against that range; an
                    // enumeration value keeps its enumeration.
                    own = v.enumType >= 0 ? v.enumType : m_Model.Primitive(kQorvTypeI4);
                    break;
                case Value::Kind::kReal:
                    own = m_Model.Primitive(v.isFloat ? kQorvTypeR4 : kQorvTypeR8);
                    break;
                case Value::Kind::kString:
                    own = m_Model.Primitive(kQorvTypeString);
                    break;
                case Value::Kind::kTypeOf:
                    // A typeof has no element type of its own. kQorvTypeEnd together with typeOf
                    // marks it, both here and for System.Type further down.
                    out.element = kQorvTypeEnd;
                    out.typeOf = v.typeOf;
                    return true;
                default:
                    return wrong();
                }
                // The inner call resets out and fills it for the value's own type, so the declared
                // type and the boxed type can only be written after it.
                const bool ok = Convert(v, own, true, out, error);
                out.type = target;
                out.boxedType = own;
                return ok;
            }
        default:
            return wrong();
        }
    }
    // Reference types: null, and typeof for System.Type in attribute arguments.
    if (m_Model.IsReferenceType(target) || r.kind == TypeRefKind::kGenericParameter ||
        r.kind == TypeRefKind::kMethodGenericParameter)
    {
        if (v.kind == Value::Kind::kNull ||
            (v.kind == Value::Kind::kDefault && m_Model.IsReferenceType(target)))
            return true;
        // The target is recognised by its full name, and only in attribute arguments, since a
        // const field or a parameter default cannot hold a typeof.
        if (v.kind == Value::Kind::kTypeOf && attributeArgument && def >= 0 &&
            m_Model.TypeFullName(def) == "System.Type")
        {
            out.element = kQorvTypeEnd;
            out.typeOf = v.typeOf;
            return true;
        }
        // Only a generic parameter gets here, because the default of a reference type was accepted
        // above as null.
        if (v.kind == Value::Kind::kDefault)
        {
            error = "a default value of generic parameter type cannot be stored";
            return false;
        }
        return wrong();
    }
    // What is left, such as a struct that is no enumeration, has no constant form, not even for
    // its default value.
    error = "wrong constant type: " + Name(target) + " has no constants";
    return false;
}

// Evaluates an expression and converts the result in one step. A fault in the expression is
// reported at the part that caused it, one in the conversion at the whole expression. With report
// off a failure shows only in the result.
bool DeclarationAnalyzer::ConstantOf(const ExpressionSyntax& e, TypeRefId target, const Context& context,
                                     int32_t enumScope, bool attributeArgument, ConstantValue& out,
                                     bool report)
{
    Value v;
    std::string error;
    SourcePosition at = e.position;
    if (!Evaluate(e, context, enumScope, v, error, at))
    {
        // An empty error means that the fault has already been dealt with, for instance at the
        // constant field that the expression names.
        if (report && !error.empty())
            Error(at, error);
        return false;
    }
    if (!Convert(v, target, attributeArgument, out, error))
    {
        if (report)
            Error(e.position, error);
        return false;
    }
    return true;
}

// Fills in the value of each const field and enumeration member, then the parameter defaults. The
// order of the fields does not matter, since FieldValue evaluates on demand and returns at once
// for a field that an earlier one needed.
void DeclarationAnalyzer::EvaluateConstants()
{
    m_FieldState.resize(m_Model.fields.size(), 0);
    m_FieldValues.resize(m_Model.fields.size());
    for (size_t f = 0; f < m_Model.fields.size(); ++f)
    {
        // Other fields have to be skipped, because FieldValue would treat them as a wrong use of a
        // constant.
        if (!(m_Model.fields[f].attributes & kFieldAttributeLiteral))
            continue;
        Value v;
        std::string error;
        SourcePosition at;
        // The results can be dropped: a good value is stored in the model, and a fault in a
        // literal field has been reported by the time this returns.
        FieldValue(static_cast<int32_t>(f), v, error, at);
    }
    for (const PendingDefault& p : m_PendingDefaults)
    {
        ModelMethod& m = m_Model.methods[p.method];
        ModelParameter& parameter = m.parameters[p.parameter];
        // Without a resolved type there is nothing to convert the default to.
        if (parameter.type < 0)
            continue;
        Context context = TypeContext(m.owner);
        // Lets a default such as default(T) see the method's own type parameters. The context
        // points into the method, which therefore has to stay in place during the evaluation.
        context.methodGenerics = &m.genericParameters;
        ConstantValue c;
        if (ConstantOf(*p.value, parameter.type, context, -1, false, c, true))
            m_Model.methods[p.method].parameters[p.parameter].defaultValue = c;
    }
}

// ---------------------------------------------------------------------------------------------
// Attributes

bool DeclarationAnalyzer::PseudoAttribute(const AttributeSyntax& a, const AttributeSite& site)
{
    // Handles the attributes that change the model directly and need no attribute class. The
    // result tells whether the name is one of them, not whether it was used correctly: after a
    // reported misuse it is still true, so that ApplyAttributes does not go on to look for a
    // class. Only the last segment of the name counts.
    if (a.type.kind != TypeSyntax::Kind::kName || a.type.keyword)
        return false;
    std::string name = a.type.segments.back().name;
    // Both spellings are accepted: SerializableAttribute is cut to Serializable. The length test
    // leaves the bare name Attribute as it is.
    if (name.size() > 9 && name.compare(name.size() - 9, 9, "Attribute") == 0)
        name.resize(name.size() - 9);
    static const char* const kPseudo[] = {"Serializable",    "NonSerialized",       "ThreadStatic",
                                          "NativeType",      "DirectInternalCalls", "AssemblyVersion",
                                          "AssemblyCulture", "NativeField"};
    bool pseudo = false;
    for (const char* p : kPseudo)
        pseudo |= name == p;
    if (!pseudo)
        return false;

    // These attributes take only string constants. A named argument or a value of another kind
    // clears ok, and the branch for the attribute then reports the expected usage through expect.
    std::vector<std::string> strings;
    bool ok = a.named.empty();
    for (const ExpressionSyntax& e : a.positional)
    {
        Value v;
        std::string error;
        SourcePosition at;
        if (!Evaluate(e, site.context, -1, v, error, at) || v.kind != Value::Kind::kString)
        {
            if (!error.empty())
                Error(at, error);
            ok = false;
            continue;
        }
        strings.push_back(v.text);
    }
    // Checks the place first and the arguments second, so an attribute on the wrong kind of
    // declaration gets one message. The branches below change the model only after this returns
    // true, which also means that the site's index for that kind of declaration is the one to use.
    auto expect = [&](const char* target, size_t minimum, size_t maximum, const char* usage)
    {
        if (std::string(site.target) != target)
        {
            Error(a.position,
                  "[" + name + "] belongs on " +
                      (std::string(target) == "type" ? "a type" : "an " + std::string(target)) +
                      (std::string(target) == "assembly" ? " ([assembly: " + name + "...])" : ""));
            return false;
        }
        if (!ok || strings.size() < minimum || strings.size() > maximum ||
            a.positional.size() != strings.size())
        {
            Error(a.position, "[" + name + "] takes " + usage);
            return false;
        }
        return true;
    };
    if (name == "Serializable")
    {
        if (expect("type", 0, 0, "no arguments"))
            m_Model.types[site.type].attributes |= kTypeAttributeSerializable;
    }
    else if (name == "NonSerialized")
    {
        if (expect("field", 0, 0, "no arguments"))
            m_Model.fields[site.field].attributes |= kFieldAttributeNotSerialized;
    }
    else if (name == "ThreadStatic")
    {
        if (expect("field", 0, 0, "no arguments"))
        {
            ModelField& f = m_Model.fields[site.field];
            if (!(f.attributes & kFieldAttributeStatic) || (f.attributes & kFieldAttributeLiteral))
                Error(a.position, "[ThreadStatic] belongs on a static field that is not const");
            else
                f.threadStatic = true;
        }
    }
    else if (name == "NativeType")
    {
        if (expect("type", 1, 2, "the engine's C++ type name and optionally its header, as strings"))
        {
            ModelType& t = m_Model.types[site.type];
            if (t.kind != TypeKind::kStruct)
                Error(a.position, "[NativeType] names the engine's C++ type of a struct; " +
                                      TypeName(site.type) + " is not a struct");
            else
            {
                t.nativeType = strings[0];
                // The header is optional and is set to empty when left out, so it cannot keep an
                // older text beside the new type name.
                t.nativeHeader = strings.size() > 1 ? strings[1] : std::string();
            }
        }
    }
    else if (name == "NativeField")
    {
        if (expect("field", 1, 1, "the C++ member of the engine type, as a string such as \"m_Data[5]\""))
        {
            ModelField& f = m_Model.fields[site.field];
            if (f.attributes & (kFieldAttributeStatic | kFieldAttributeLiteral))
                Error(a.position, "[NativeField] belongs on an instance field");
            else
                f.nativeMember = strings[0];
        }
    }
    else if (name == "DirectInternalCalls")
    {
        if (expect("assembly", 0, 0, "no arguments"))
            m_Model.assemblies[site.assembly].directInternalCalls = true;
    }
    else if (name == "AssemblyVersion")
    {
        if (expect("assembly", 1, 1, "a version string such as \"1.0.0.0\""))
        {
            int32_t version[4] = {0, 0, 0, 0};
            int parts = 0;
            bool valid = !strings[0].empty();
            int64_t value = -1;
            // The added dot closes the last part, so that one branch stores them all. value is -1
            // between parts, which makes an empty part invalid. "1.2" gives 1, 2, 0, 0, while
            // "1..2" and "1.2.3.4.5" are refused.
            for (char c : strings[0] + ".")
            {
                if (c == '.')
                {
                    if (value < 0 || parts == 4)
                        valid = false;
                    else
                        version[parts++] = static_cast<int32_t>(value);
                    value = -1;
                }
                else if (c >= '0' && c <= '9' && value < 65535)
                    value = (value < 0 ? 0 : value * 10) + (c - '0');
                else
                    valid = false;
            }
            // The parts are collected in a local array and copied only when the whole text is
            // valid, so a bad version leaves the assembly's as it was.
            if (!valid)
                Error(a.positional[0].position, "'" + strings[0] + "' is not a version such as \"1.2.3.4\"");
            else
                for (int i = 0; i < 4; ++i)
                    m_Model.assemblies[site.assembly].version[i] = version[i];
        }
    }
    else if (name == "AssemblyCulture")
    {
        if (expect("assembly", 1, 1, "a culture name"))
            m_Model.assemblies[site.assembly].culture = strings[0];
    }
    return true;
}

// Turns a written attribute into a model attribute: it finds the class, picks a constructor by the
// positional arguments and then checks the named ones. Faults are reported here, and after a false
// result out may be half filled and is to be dropped. The constructor in out must be negative on
// entry, as in a fresh ModelAttribute, because that is how a failed search is recognised.
bool DeclarationAnalyzer::Attribute(const AttributeSyntax& a, const AttributeSite& site, ModelAttribute& out)
{
    out.position = a.position;
    // "X" names X or XAttribute.
    TypeRefId type = -1;
    {
        // [Marker] is looked up as Marker and then as MarkerAttribute. The first lookup may well
        // fail, so both run with the quiet counter raised.
        ++m_Quiet;
        type = ResolveType(a.type, site.context);
        if (type < 0 && a.type.kind == TypeSyntax::Kind::kName && !a.type.keyword)
        {
            TypeSyntax suffixed = a.type;
            suffixed.segments.back().name += "Attribute";
            type = ResolveType(suffixed, site.context);
        }
        --m_Quiet;
    }
    if (type < 0)
    {
        // Report the plain name's problem.
        ResolveType(a.type, site.context);
        return false;
    }
    const int32_t def = m_Model.DefinitionOf(type);
    const int32_t attribute = m_Model.FindType("System.Attribute");
    if (attribute < 0)
    {
        Error(a.position, "attributes need System.Attribute, which is not declared");
        return false;
    }
    if (def < 0 || m_Model.types[def].kind != TypeKind::kClass ||
        !m_Model.IsAssignableTo(type, m_Model.Definition(attribute)))
    {
        Error(a.position, Name(type) + " is not an attribute class (one derived from System.Attribute)");
        return false;
    }
    // An abstract class can have public constructors but no instances, so it is refused before one
    // is chosen.
    if (m_Model.types[def].attributes & kTypeAttributeAbstract)
    {
        Error(a.position, "attribute " + Name(type) + " is abstract");
        return false;
    }
    out.type = def;

    std::vector<Value> values;
    bool ok = true;
    // All arguments are evaluated before giving up, so several bad ones are reported in one run.
    for (const ExpressionSyntax& e : a.positional)
    {
        Value v;
        std::string error;
        SourcePosition at;
        if (!Evaluate(e, site.context, -1, v, error, at))
        {
            if (!error.empty())
                Error(at, error);
            ok = false;
        }
        values.push_back(v);
    }
    if (!ok)
        return false;
    // Takes the first public constructor, in the order of declaration, with the same number of
    // parameters and to which each value converts. Overloads are not ranked: if one taking object
    // is declared before one taking int, a plain 1 goes to the object one. Parameter defaults are
    // not filled in.
    for (int32_t m : m_Model.types[def].methods)
    {
        const ModelMethod& ctor = m_Model.methods[m];
        if (ctor.kind != MethodKind::kConstructor || ctor.parameters.size() != values.size() ||
            (ctor.flags & kMethodAttributeVisibilityMask) != kMethodAttributePublic)
            continue;
        std::vector<ConstantValue> converted;
        bool all = true;
        for (size_t i = 0; i < values.size() && all; ++i)
        {
            ConstantValue c;
            std::string error;
            // The message is dropped, because a failed conversion only means that the next
            // constructor is tried.
            all = ctor.parameters[i].type >= 0 && Convert(values[i], ctor.parameters[i].type, true, c, error);
            converted.push_back(c);
        }
        if (all)
        {
            out.constructor = m;
            out.positional = std::move(converted);
            break;
        }
    }
    if (out.constructor < 0)
    {
        std::string list;
        for (const Value& v : values)
            list += (list.empty() ? "" : ", ") + Describe(v);
        Error(a.position, "no public constructor of " + Name(type) + " takes (" + list + ")");
        return false;
    }
    for (size_t i = 0; i < a.named.size(); ++i)
    {
        const std::string& name = a.named[i].first;
        // Falls back to the attribute's own position when no position was recorded for this
        // argument.
        const SourcePosition at = i < a.namedPositions.size() ? a.namedPositions[i] : a.position;
        TypeRefId memberType = -1;
        bool isProperty = false;
        // Goes from the attribute class up through its bases and stops at the first level with a
        // match, so a member of the derived class wins over one of the same name in a base.
        for (int32_t t = def; t >= 0 && memberType < 0; t = m_Model.DefinitionOf(m_Model.types[t].parent))
        {
            for (int32_t f : m_Model.types[t].fields)
            {
                const ModelField& field = m_Model.fields[f];
                // Only a public instance field that can be written after construction qualifies,
                // since named arguments are set once the constructor has run. For the same reason
                // a property below needs a public setter that is not static.
                if (field.name == name && (field.attributes & 7) == kFieldAttributePublic &&
                    !(field.attributes & (kFieldAttributeStatic | kFieldAttributeInitOnly)))
                    memberType = field.type;
            }
            for (int32_t p : m_Model.types[t].properties)
            {
                const ModelProperty& property = m_Model.properties[p];
                if (property.name == name && property.setter >= 0 &&
                    (m_Model.methods[property.setter].flags & kMethodAttributeVisibilityMask) ==
                        kMethodAttributePublic &&
                    !m_Model.methods[property.setter].IsStatic())
                {
                    memberType = property.type;
                    isProperty = true;
                }
            }
        }
        if (memberType < 0)
        {
            Error(at, Name(type) + " has no public field or settable property '" + name + "'");
            // Goes on with the next argument, so each bad name is reported, but the attribute as a
            // whole fails.
            ok = false;
            continue;
        }
        ModelAttribute::Named named;
        named.name = name;
        named.isProperty = isProperty;
        if (!ConstantOf(a.named[i].second, memberType, site.context, -1, true, named.value, true))
        {
            ok = false;
            continue;
        }
        out.named.push_back(std::move(named));
    }
    return ok;
}

// Goes through the collected places and attaches each attribute to the declaration it stands on.
// One that the generator handles itself leaves no entry in a list; one with a fault is reported
// and left out, and the rest go on.
void DeclarationAnalyzer::ApplyAttributes()
{
    for (const AttributeSite& site : m_AttributeSites)
    {
        for (const AttributeSyntax& a : *site.syntax)
        {
            const std::string target = a.target;
            const std::string expected = site.target;
            // A written target such as [field: X] has to fit the declaration. Parameters are
            // called "parameter" here, while C# source writes "param", so both are accepted.
            const bool targetOk =
                target.empty() || target == expected || (expected == "parameter" && target == "param");
            if (!targetOk)
            {
                Error(a.position,
                      "attribute target '" + target + "' does not fit this declaration (a " + expected + ")");
                continue;
            }
            if (PseudoAttribute(a, site))
                continue;
            ModelAttribute attribute;
            if (!Attribute(a, site, attribute))
                continue;
            std::vector<ModelAttribute>* list = nullptr;
            // The order of these tests counts: the site of a parameter also carries its method, so
            // parameter has to be tested before method. The type is what remains when nothing more
            // specific is set.
            if (site.assembly >= 0)
                list = &m_Model.assemblies[site.assembly].customAttributes;
            else if (site.parameter >= 0)
                list = &m_Model.methods[site.method].parameters[site.parameter].customAttributes;
            else if (site.method >= 0)
                list = &m_Model.methods[site.method].customAttributes;
            else if (site.field >= 0)
                list = &m_Model.fields[site.field].customAttributes;
            else if (site.property >= 0)
                list = &m_Model.properties[site.property].customAttributes;
            else if (site.event >= 0)
                list = &m_Model.events[site.event].customAttributes;
            else
                list = &m_Model.types[site.type].customAttributes;
            list->push_back(std::move(attribute));
        }
    }
    // [NativeField] only means something beside the engine type it names a member of.
    for (const ModelField& f : m_Model.fields)
        if (!f.nativeMember.empty() && f.owner >= 0 && m_Model.types[f.owner].nativeType.empty())
            Error(f.position, "[NativeField] belongs on a field of a struct with [NativeType]");
    // A params parameter carries System.ParamArrayAttribute when the core library declares it.
    const int32_t paramArray = m_Model.FindType("System.ParamArrayAttribute");
    if (paramArray >= 0)
        for (ModelMethod& m : m_Model.methods)
            for (ModelParameter& p : m.parameters)
                if (p.isParams)
                {
                    // There is no syntax behind this attribute, so it is put together directly
                    // with the parameter's position and the constructor that takes no arguments.
                    ModelAttribute a;
                    a.position = p.position;
                    a.type = paramArray;
                    for (int32_t c : m_Model.types[paramArray].methods)
                        if (m_Model.methods[c].kind == MethodKind::kConstructor &&
                            m_Model.methods[c].parameters.empty())
                            a.constructor = c;
                    // Goes in front of the attributes written on the parameter, which the loop
                    // above has already appended.
                    p.customAttributes.insert(p.customAttributes.begin(), a);
                }
}

} // namespace qorv::gen
