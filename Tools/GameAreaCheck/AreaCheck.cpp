/*
 * Reads the includes of an assembly's source files and reports those that lead from one area to a
 * later one. CheckAreas first walks the area folders, collecting the files and mapping each type
 * found by DeclaredTypes in a .decl file to its area. Only when that map is complete does it scan
 * the includes, since a generated header can belong to any area. Uses against the order are looked
 * up in the allow-list, and the entries matched there are then checked for a reason in the area's
 * README. Problems are gathered as findings in one result, so a single run shows them together.
 */
#include "Tools/GameAreaCheck/AreaCheck.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace gameareas
{

namespace fs = std::filesystem;

namespace
{

// Leaves text as it was and returns false when the file cannot be opened. Binary mode keeps
// carriage returns, so callers that compare whole lines have to allow for them.
bool ReadText(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

// The text with comments, string and character literals blanked (line breaks kept).
std::string WithoutCommentsAndStrings(const std::string& text)
{
    // Works on a copy of the same length, replacing characters in place, so words on either side
    // of a comment stay apart.
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '/')
        {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        }
        else if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '*')
        {
            size_t end = out.find("*/", i + 2);
            end = end == std::string::npos ? out.size() : end + 2;
            for (; i < end; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            // The inner loop stopped one past the comment; the outer loop's increment makes up for
            // this step back.
            --i;
        }
        else if (out[i] == '"' || out[i] == '\'')
        {
            // The quotes themselves stay and only what is between them is blanked. A literal also
            // ends at a line break, so a lone apostrophe cannot swallow the lines after it.
            const char quote = out[i];
            for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i)
            {
                // A backslash is blanked together with the character after it, so an escaped quote
                // does not end the literal.
                if (out[i] == '\\' && i + 1 < out.size())
                    out[i++] = ' ';
                out[i] = ' ';
            }
        }
    }
    return out;
}

bool IsNameChar(char c)
{
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits text into whole words and single other characters, dropping white space. No token is
// empty, so DeclaredTypes can look at a token's first character. ">>" becomes two tokens, which
// lets nested generic lists close one level at a time.
std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    for (size_t i = 0; i < text.size();)
    {
        if (std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        else if (IsNameChar(text[i]))
        {
            size_t end = i;
            while (end < text.size() && IsNameChar(text[end]))
                ++end;
            tokens.push_back(text.substr(i, end - i));
            i = end;
        }
        else
            tokens.push_back(std::string(1, text[i++]));
    }
    return tokens;
}

// The arity of a generic parameter list starting at tokens[i] == "<" (0 if there is none).
int Arity(const std::vector<std::string>& tokens, size_t i)
{
    // An index past the end counts as no list, so callers can pass the position after a name
    // without testing it.
    if (i >= tokens.size() || tokens[i] != "<")
        return 0;
    // Only commas at depth 1 separate this list's own parameters. For "<K, List<V, W>>" the first
    // comma counts and the second, at depth 2, does not, so the result is 1 + 1 = 2.
    int depth = 0, commas = 0;
    for (; i < tokens.size(); ++i)
    {
        if (tokens[i] == "<")
            ++depth;
        else if (tokens[i] == ">" && --depth == 0)
            return commas + 1;
        else if (tokens[i] == "," && depth == 1)
            ++commas;
        else if (tokens[i] == "{" || tokens[i] == ";" || tokens[i] == "(")
            return 0;
    }
    return 0;
}

void AddFault(CheckResult& result, Finding fault)
{
    result.faults.push_back(std::move(fault));
}

std::string Relative(const fs::path& path, const fs::path& root)
{
    // Purely textual, without touching the disk. Forward slashes on every platform make the result
    // comparable with the allow-list's entries.
    return path.lexically_relative(root).generic_string();
}

} // namespace

const std::vector<std::string>& DefaultAreaOrder()
{
    // The position in this list is the area's rank: an area may use those before it, and a use of
    // one after it is against the order. Moving a name therefore changes which includes are
    // faults.
    static const std::vector<std::string> order = {
        "Framework", "Services", "Data",         "Http",     "Plugins", "Social", "Audio", "UI",     "Widgets",
        "Track",     "Run",      "Presentation", "Features", "Store",   "Ads",    "Screens", "Debug"};
    return order;
}

std::vector<std::string> DeclaredTypes(const std::string& text)
{
    // Comments and literals are blanked first, so a word such as "class" inside them declares
    // nothing. The walk then keeps a stack of open braces to tell top-level types from nested
    // ones.
    const std::vector<std::string> tokens = Tokens(WithoutCommentsAndStrings(text));
    std::vector<std::string> names;
    // The kinds of the open braces: true for a namespace's.
    std::vector<bool> open;
    // Set by the word "namespace" and taken by the next opening brace. A semicolon clears it, so a
    // namespace declared without braces does not mark a later type's brace as its own.
    bool nextIsNamespace = false;
    // Top level means that every open brace is a namespace's, which also holds when none is open.
    // Inside a type's braces it is false, which leaves nested types out.
    auto topLevel = [&] { return std::all_of(open.begin(), open.end(), [](bool isNamespace) { return isNamespace; }); };
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const std::string& t = tokens[i];
        if (t == "namespace")
            nextIsNamespace = true;
        else if (t == "{")
        {
            open.push_back(nextIsNamespace);
            nextIsNamespace = false;
        }
        else if (t == "}")
        {
            // A closing brace without an opening one is ignored rather than popping an empty
            // stack.
            if (!open.empty())
                open.pop_back();
        }
        else if (t == ";")
            nextIsNamespace = false;
        else if ((t == "class" || t == "struct" || t == "interface" || t == "enum") && topLevel() &&
                 i + 1 < tokens.size() && IsNameChar(tokens[i + 1][0]))
        {
            // A parameter list would start right after the name, at i + 2: "class Pair<K, V>"
            // gives "Pair_2", a plain "class Pair" gives "Pair". The test that a name follows
            // keeps out the constraint in "where T : class {".
            const int arity = Arity(tokens, i + 2);
            names.push_back(tokens[i + 1] + (arity ? "_" + std::to_string(arity) : ""));
            ++i;
        }
        else if (t == "delegate" && topLevel())
        {
            // "delegate <return type> Name[<T>](": the name is the last one before the parameters.
            size_t j = i + 1;
            // 0 can stand for "no name found", because a name lies after the delegate keyword and
            // so has an index of at least 1.
            size_t name = 0;
            while (j < tokens.size() && tokens[j] != "(" && tokens[j] != ";" && tokens[j] != "{")
            {
                // Generic lists are skipped whole, so their arguments are not taken for the name.
                // In "delegate List<int> Make<T>(" the candidates are List and then Make; Make is
                // kept and gives "Make_1".
                if (tokens[j] == "<")
                {
                    int depth = 0;
                    for (; j < tokens.size(); ++j)
                    {
                        if (tokens[j] == "<")
                            ++depth;
                        else if (tokens[j] == ">" && --depth == 0)
                            break;
                    }
                }
                else if (IsNameChar(tokens[j][0]))
                    name = j;
                ++j;
            }
            if (name)
            {
                const int arity = Arity(tokens, name + 1);
                names.push_back(tokens[name] + (arity ? "_" + std::to_string(arity) : ""));
            }
            i = j;
        }
    }
    return names;
}

// Works in four steps that depend on each other: collect files and types, read the allow-list,
// check the includes, then check the entries that were used. Only a missing root ends it early;
// other faults are added and the check goes on.
CheckResult CheckAreas(const std::string& rootText, const std::vector<std::string>& order, const std::string& allowPath)
{
    CheckResult result;
    const fs::path root = fs::path(rootText).lexically_normal();
    // Folder and file paths as the caller named the root, for the messages.
    auto where = [&](const fs::path& path) { return path.generic_string(); };
    // With an error code, the file system calls given it report failure through it instead of
    // throwing.
    std::error_code ec;
    if (!fs::is_directory(root, ec))
    {
        AddFault(result, {rootText, 0, "no such folder"});
        return result;
    }
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i)
        rank[order[i]] = i;

    // The game files of each area, and the area of each generated type header.
    std::vector<std::pair<fs::path, std::string>> files; // path, area
    std::map<std::string, std::string> typeArea;          // "Skarrow/X.h" -> area
    std::map<std::string, std::string> typeFile;          // "Skarrow/X.h" -> declaring file
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ec))
        if (entry.is_directory())
            folders.push_back(entry.path());
    // Directory iteration has no fixed order. Sorting folders here and files below keeps the
    // findings in the same order from run to run.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders)
    {
        const std::string area = folder.filename().string();
        if (area == "Tests")
            continue;
        // An unknown folder is reported once and left out entirely: its includes are not checked
        // and its types are not recorded.
        if (!rank.count(area))
        {
            AddFault(result, {where(folder), 0, "a folder that is no area of the order"});
            continue;
        }
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ec))
        {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".decl"))
                found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        for (const fs::path& path : found)
        {
            // Each kind of game file has its includes checked later, declaration files too; only
            // .decl files go on to supply types.
            files.emplace_back(path, area);
            if (path.extension() != ".decl")
                continue;
            std::string text;
            if (!ReadText(path, text))
            {
                AddFault(result, {where(path), 0, "cannot read the file"});
                continue;
            }
            for (const std::string& type : DeclaredTypes(text))
            {
                const std::string header = "Skarrow/" + type + ".h";
                // Two declarations of a type in one file are accepted, such as the parts of a
                // split type. From two files they are a fault, and the later file in sorted order
                // then sets the area and file recorded for the type.
                auto known = typeFile.find(header);
                if (known != typeFile.end() && known->second != Relative(path, root))
                    AddFault(result, {where(path), 0,
                                             "declares " + type + ", which " + known->second + " declares too"});
                typeArea[header] = area;
                typeFile[header] = Relative(path, root);
            }
        }
    }

    // The allow-list: its entries and where each stands.
    std::map<std::string, int> allowLine; // "file -> include" -> line
    // Holds just the allow-list keys that some include matched. What is missing here at the end is
    // stale, and what is present needs a reason.
    std::set<std::string> allowUsed;
    if (!allowPath.empty())
    {
        std::string text;
        // After a failed read text is empty, so no entry is known and uses against the order are
        // reported as faults.
        if (!ReadText(allowPath, text))
            AddFault(result, {allowPath, 0, "cannot read the allow-list"});
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number)
        {
            // Trailing white space, including the carriage return of a Windows line ending, would
            // otherwise keep the entry from matching its key.
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            // The whole line is the key and is later compared exactly, so its spacing and slashes
            // must match the form built from the include.
            if (line.find(" -> ") == std::string::npos)
                AddFault(result, {allowPath, number, "not \"<file> -> <include>\": " + line});
            else if (!allowLine.emplace(line, number).second)
                AddFault(result, {allowPath, number, "listed twice: " + line});
        }
    }

    const std::string localPrefix = "Managed/Skarrow/";
    for (const auto& [path, area] : files)
    {
        std::string text;
        if (!ReadText(path, text))
            continue;
        const std::string file = Relative(path, root);
        const std::string shown = where(path);
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number)
        {
            // Blanks are accepted before and after the "#", so an indented directive counts too.
            // Lines are read as they stand, without blanking comments or following conditionals.
            size_t at = line.find_first_not_of(" \t");
            if (at == std::string::npos || line.compare(at, 1, "#") != 0)
                continue;
            at = line.find_first_not_of(" \t", at + 1);
            if (at == std::string::npos || line.compare(at, 7, "include") != 0)
                continue;
            const size_t open = line.find('"', at);
            // A missing opening quote is passed on as npos, so the one test below covers both
            // quotes. Includes in angle brackets are passed over this way.
            const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
            if (close == std::string::npos)
                continue;
            const std::string include = line.substr(open + 1, close - open - 1);
            std::string used;
            if (include.rfind(localPrefix, 0) == 0)
            {
                // For "Managed/Skarrow/Track/Coins.h" the rest is "Track/Coins.h" and the area
                // "Track". Without a slash the header lies directly in the assembly folder and
                // belongs to no area.
                const std::string rest = include.substr(localPrefix.size());
                const size_t slash = rest.find('/');
                if (slash == std::string::npos || rest.compare(0, slash, "Tests") == 0)
                    continue;
                used = rest.substr(0, slash);
                // Must come before rank is read with [] below, which would insert an unknown area
                // with rank 0, as if it were the lowest.
                if (!rank.count(used))
                {
                    AddFault(result, {shown, number, "includes " + include + ", which is in no area"});
                    continue;
                }
            }
            else if (include.rfind("Skarrow/", 0) == 0 && include.find('/', 8) == std::string::npos)
            {
                // These generated headers come from no single declaration, so they are left out
                // before the lookup, which would report them as undeclared.
                if (include == "Skarrow/GenericInstances.h" || (include.size() > 10 &&
                                                                   include.compare(include.size() - 9, 9, ".usages.h") == 0))
                    continue;
                auto known = typeArea.find(include);
                if (known == typeArea.end())
                {
                    AddFault(result, {shown, number, "includes " + include + ", which no declaration file declares"});
                    continue;
                }
                used = known->second;
            }
            else
                continue;
            if (used == area)
                continue;
            // Counted per include line, so two files of an area that include the same header make
            // two uses.
            ++result.uses;
            // Equal areas are already out, so what passes this test comes later in the order. In
            // the default order Audio has rank 6 and Track 9: Track may include Audio, while Audio
            // including Track goes on to the allow-list.
            if (rank[used] < rank[area])
                continue;
            // Counted before the allow-list is consulted, so permitted uses are part of this
            // number.
            ++result.againstOrder;
            const std::string key = file + " -> " + include;
            if (allowLine.count(key))
            {
                allowUsed.insert(key);
                continue;
            }
            // The key goes along as the finding's entry, so a caller can print it as a ready
            // allow-list line.
            AddFault(result, {shown, number,
                                     area + " uses " + used + " (" + include +
                                         "), against the order of the areas and not on the allow-list",
                                     key});
        }
    }
    // Entries come in the order of their text, not of their line numbers, because the map is
    // sorted by key.
    for (const auto& [key, number] : allowLine)
        if (!allowUsed.count(key))
            AddFault(result, {allowPath, number, "no longer used, remove it from the allow-list: " + key});

    // Each use that stays has its reason in its area's README: a line of the section "Uses of later
    // areas" that names the file (in backticks) and the used type or header.
    std::map<std::string, std::vector<std::string>> reasons; // area -> the section's lines
    for (const std::string& key : allowUsed)
    {
        // For "Track/Coins.cpp -> Skarrow/Character.h" this gives the file "Track/Coins.cpp", the
        // include "Skarrow/Character.h" and the area "Track"; 4 is the length of the arrow with
        // its spaces.
        const std::string file = key.substr(0, key.find(" -> "));
        const std::string include = key.substr(key.find(" -> ") + 4);
        const std::string area = file.substr(0, file.find('/'));
        const fs::path readme = root / area / "README.md";
        if (!reasons.count(area))
        {
            // Taking the reference creates the area's entry even if nothing is added, so each
            // README is read at most once.
            std::vector<std::string>& section = reasons[area];
            std::string text;
            // The result is not needed: a README that cannot be read leaves the section empty, and
            // each of the area's allowed uses is then reported as lacking a reason.
            ReadText(readme, text);
            std::istringstream lines(text);
            std::string line;
            bool inside = false;
            while (std::getline(lines, line))
            {
                // Each second-level heading opens or closes the section, while deeper ones such as
                // "### " stay part of it.
                if (line.rfind("## ", 0) == 0)
                    inside = line == "## Uses of later areas";
                else if (inside)
                    section.push_back(line);
            }
        }
        const std::string fileName = "`" + fs::path(file).filename().string() + "`";
        // The stem drops the folder and ".h", so a generic type is looked for with its suffix, as
        // in "BufferList_1".
        const std::string used = fs::path(include).stem().string();
        bool found = false;
        // One line must name both; the file on one line and the type on another do not make a
        // reason.
        for (const std::string& line : reasons[area])
            if (line.find(fileName) != std::string::npos && line.find(used) != std::string::npos)
                found = true;
        if (!found)
            AddFault(result, {where(readme), 0,
                                     "no reason for " + key + ": a line of \"## Uses of later areas\" naming " +
                                         fileName + " and " + used});
    }
    // Counts distinct entries, so it can be lower than the number of permitted include lines when
    // a file repeats an include.
    result.allowed = static_cast<int>(allowUsed.size());
    return result;
}

} // namespace gameareas
