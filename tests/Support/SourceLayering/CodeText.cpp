/*
 * Reduces C and C++ text to a form in which plain character and regex tests can find includes and
 * functions. Text goes through joinedLines, then lexed, which drops comments and keeps or blanks
 * literals, and then, for the code-only forms, withDirectivesBlanked. That order matters, because
 * each step relies on what the one before it removed. functionsOf walks such text with a stack of
 * brace scopes and hands each statement's head to functionOfHead or classOfHead. The matching is
 * textual, with no parsing of types or expansion of macros.
 */
#include "Support/SourceLayering/CodeText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

namespace ulvo::test::codetext {
namespace {

constexpr auto npos = std::string::npos;

bool isWordCharacter(char c) {
    // The cast is needed because isalnum is undefined for a negative char, which a non-ASCII byte
    // can be where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Lines continued by a backslash (before a line feed, or a carriage return and a line feed) joined.
std::string joinedLines(std::string_view text) {
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash with no line end after it is kept. Joining removes line feeds, so line
        // numbers in the result can be lower than in the file.
        if (text[i] == '\\') {
            std::size_t next = i + 1;
            if (next < text.size() && text[next] == '\r') ++next;
            if (next < text.size() && text[next] == '\n') {
                i = next;
                continue;
            }
        }
        joined += text[i];
    }
    return joined;
}

// Kept serves includeDirectives, which reads file names out of quotes; blanked serves the forms
// where a brace, semicolon or name inside a string must not count as code.
enum class Literals { kept, blanked };

// A literal from `text[begin]` (its opening quote) to `end`, kept or with all but its quotes and
// line feeds blanked.
void appendLiteral(std::string& out, std::string_view text, std::size_t begin, std::size_t end, Literals literals) {
    if (literals == Literals::kept) {
        out.append(text.substr(begin, end - begin));
        return;
    }
    for (std::size_t i = begin; i < end; ++i) {
        // The last character counts as a delimiter only if it is a quote, since an unterminated
        // literal ends without one. So "a;b" becomes two quotes around three spaces. Keeping the
        // quotes lets functionsOf still recognize extern "C", and keeping line feeds preserves the
        // lines of a raw string.
        const bool delimiter = i == begin || (i + 1 == end && (text[i] == '"' || text[i] == '\''));
        out += delimiter || text[i] == '\n' ? text[i] : ' ';
    }
}

std::string lexed(std::string_view original, Literals literals) {
    const std::string text = joinedLines(original);
    std::string out;
    out.reserve(text.size());
    // Where the run of word characters (a name, a number, a literal's prefix) before `i` began.
    std::size_t runStart = npos;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
            // A line comment ends before its line feed, a block comment after its closing star and slash.
            std::size_t end = npos;
            if (text[i + 1] == '/') {
                end = text.find('\n', i + 2);
            } else if (const std::size_t close = text.find("*/", i + 2); close != npos) {
                end = close + 2;
            }
            out += ' ';
            i = end == npos ? text.size() : end;
            runStart = npos;
            continue;
        }
        if (c == '"' || c == '\'') {
            // The run tells what a quote means: in 1'000 it is "1", so the quote is a separator;
            // in u'a' it is "u", so a literal opens. The prefix itself has already been copied to
            // the output.
            const std::string_view run =
                runStart == npos ? std::string_view() : std::string_view(text).substr(runStart, i - runStart);
            // A digit separator inside a number (1'000'000) opens no literal.
            if (c == '\'' && !run.empty() && std::isdigit(static_cast<unsigned char>(run.front())) != 0) {
                out += c;
                ++i;
                continue;
            }
            // The whole run must equal a prefix, so a longer name that merely ends in R does not
            // make a raw string.
            static const std::array<std::string_view, 5> rawPrefixes = {"R", "u8R", "uR", "UR", "LR"};
            std::size_t end = npos;
            if (c == '"' && std::find(rawPrefixes.begin(), rawPrefixes.end(), run) != rawPrefixes.end()) {
                const std::size_t open = text.find('(', i + 1);
                if (open != npos) {
                    // A raw string ends only at its own delimiter: for R"x(a)")x" the text sought
                    // is )x", so the )" inside does not close it. Without a closing match the
                    // literal takes the rest of the text.
                    const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
                    const std::size_t found = text.find(close, open + 1);
                    end = found == npos ? text.size() : found + close.size();
                }
            }
            if (end == npos) {
                // An escape skips two characters, so \" does not close the string. The skip can
                // pass the end of the text, hence the min below. An unterminated literal stops
                // before the line feed, which limits a stray quote to its own line.
                std::size_t j = i + 1;
                while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
                end = std::min(text.size(), j < text.size() && text[j] == c ? j + 1 : j);
            }
            appendLiteral(out, text, i, end, literals);
            i = end;
            runStart = npos;
            continue;
        }
        if (isWordCharacter(c)) {
            // A dot continues a run that began with a digit. In 0x1.f'0p0 the run at the quote is
            // therefore 0x1.f, still a number; broken at the dot it would be f, and the quote
            // would open a literal.
            if (runStart == npos) runStart = i;
        } else if (!(c == '.' && runStart != npos && std::isdigit(static_cast<unsigned char>(text[runStart])) != 0)) {
            runStart = npos;
        }
        out += c;
        ++i;
    }
    return out;
}

// The directive a line holds ("include", "define"...), or nothing for a line of code.
std::optional<std::string> directiveOf(std::string_view line) {
    // Spaces before the mark and between it and the word are allowed, so "  # include <a>" gives
    // "include". A lone # gives an empty string rather than nothing, so it still counts as a
    // directive and is blanked.
    std::size_t i = line.find_first_not_of(" \t\r\f\v");
    if (i == npos) return std::nullopt;
    if (line[i] == '#') {
        ++i;
    } else if (line.substr(i, 2) == "%:") {
        i += 2;
    } else {
        return std::nullopt;
    }
    i = line.find_first_not_of(" \t\r\f\v", i);
    if (i == npos) return std::string();
    std::size_t end = i;
    while (end < line.size() && isWordCharacter(line[end])) ++end;
    return std::string(line.substr(i, end - i));
}

// The text with the directives `blanked` says blanked, line by line.
std::string withDirectivesBlanked(const std::string& text, bool keepDefines) {
    // Expects lexed text: continued directives are already one line, so blanking a line removes
    // the whole directive. Each blanked line keeps its length, so offsets into the input stay
    // valid in the output.
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == npos) end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const auto directive = directiveOf(line);
        if (directive && !(keepDefines && *directive == "define")) {
            out.append(line.size(), ' ');
        } else {
            out.append(line);
        }
        if (end == text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

// The index just past the bracket that closes the one at `open` ('(' or '<' or '['), or npos.
std::size_t pastClosing(std::string_view text, std::size_t open) {
    const char opening = text[open];
    const char closing = opening == '(' ? ')' : opening == '<' ? '>' : ']';
    // Counts only the bracket kind found at `open`, so for "(a(b))" from 0 the depth goes 1, 2, 1,
    // 0 and the result is 6. Other kinds in between are ignored. `open` must be a valid index.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == opening) ++depth;
        if (text[i] == closing && --depth == 0) return i + 1;
    }
    return npos;
}

// A statement's head without what names no function: leading template headers, attributes
// ([[nodiscard]], __attribute__((...)), alignas(...), __declspec(...)).
std::string withoutTemplatesAndAttributes(std::string text) {
    static const std::regex leadingTemplate(R"(^\s*template\s*<)");
    std::smatch match;
    while (std::regex_search(text, match, leadingTemplate)) {
        // The match is anchored at the start and ends with the angle bracket, so its length less
        // one is that bracket's index: 9 in "template <class T> T f(T)". pastClosing gives 18,
        // leaving "T f(T)". The loop handles several headers in a row.
        const std::size_t end = pastClosing(text, static_cast<std::size_t>(match.length(0)) - 1);
        if (end == npos) return {};
        text = trimmed(std::string_view(text).substr(end));
    }
    // These carry parentheses that functionOfHead would take for the parameter list. Each pass
    // replaces one occurrence with a space, so the search can restart from the beginning and still
    // ends. An unclosed one yields an empty head, which names nothing.
    for (const std::string_view attribute : {"__attribute__", "alignas", "__declspec"}) {
        for (std::size_t at = text.find(attribute); at != npos; at = text.find(attribute)) {
            const std::size_t open = text.find('(', at);
            const std::size_t end = open == npos ? npos : pastClosing(text, open);
            if (end == npos) return {};
            text.replace(at, end - at, " ");
        }
    }
    for (std::size_t at = text.find("[["); at != npos; at = text.find("[[")) {
        const std::size_t end = text.find("]]", at);
        if (end == npos) return {};
        text.replace(at, end + 2 - at, " ");
    }
    return trimmed(text);
}

bool startsWithWord(std::string_view text, std::string_view word) {
    // The character after the word is checked so that "classify" does not start with "class".
    return text.substr(0, word.size()) == word && (text.size() == word.size() || !isWordCharacter(text[word.size()]));
}

// The function a statement's head declares or defines: a return type, the name (with its
// qualifiers) and its parameters, nothing assigned before them.
std::optional<FunctionName> functionOfHead(const std::string& rawHead) {
    const std::string head = withoutTemplatesAndAttributes(rawHead);
    for (const std::string_view word : {"using", "typedef", "static_assert", "friend", "return", "enum", "class",
                                        "struct", "union", "namespace", "concept", "requires", "extern template"})
        if (startsWithWord(head, word)) return std::nullopt;
    // The parameter list is the first parenthesis outside angle brackets: in
    // std::function<void(int)> make(int) the one after void is at depth 1 and is passed over.
    int angles = 0;
    std::size_t paren = npos;
    for (std::size_t i = 0; i < head.size() && paren == npos; ++i) {
        if (head[i] == '<') ++angles;
        if (head[i] == '>' && angles > 0) --angles;
        if (head[i] == '(' && angles == 0) paren = i;
    }
    if (paren == npos) return std::nullopt;
    const std::string before = head.substr(0, paren);
    // An equals sign before the parenthesis marks an initializer, as in int x = f(1). It also
    // leaves out operators spelled with one, such as operator==.
    if (before.find('=') != npos) return std::nullopt;
    // The first group is lazy so that qualifiers and name get all they can: "X A::B::open" splits
    // into "X", "A::B::" and "open", and the qualifier kept is "B".
    static const std::regex named(R"(^([\s\S]*?)((?:\w+\s*::\s*)*)(~?\w+)\s*$)");
    std::smatch match;
    if (!std::regex_match(before, match, named)) return std::nullopt;
    const std::string returnType = trimmed(match.str(1));
    // With no return type the head is a call such as f(1) or a constructor such as X::X(), and
    // neither is reported.
    if (returnType.empty() || returnType.back() == ':' || returnType.back() == ',') return std::nullopt;
    FunctionName function;
    function.name = match.str(3);
    static const std::regex lastQualifier(R"((\w+)\s*::\s*$)");
    std::smatch qualifier;
    const std::string qualifiers = match.str(2);
    if (std::regex_search(qualifiers, qualifier, lastQualifier)) function.qualifier = qualifier.str(1);
    for (const std::string_view keyword :
         {"if", "while", "for", "switch", "sizeof", "decltype", "alignof", "noexcept", "operator", "catch", "return"})
        if (function.name == keyword) return std::nullopt;
    return function;
}

// The name of the class a head opens (`class X final : public Y`), or nothing.
std::optional<std::string> classOfHead(const std::string& rawHead) {
    const std::string head = withoutTemplatesAndAttributes(rawHead);
    // Anchored at the start, so an enum class is not taken for a class. Any base list after the
    // colon is accepted unread.
    static const std::regex classHead(R"(^(?:class|struct|union)\s+(\w+)(?:\s+final)?\s*(?::[\s\S]*)?$)");
    std::smatch match;
    if (!std::regex_match(head, match, classHead)) return std::nullopt;
    return match.str(1);
}

} // namespace

std::string withoutComments(std::string_view text) {
    return lexed(text, Literals::kept);
}

std::string codeOnly(std::string_view text) {
    // Lexing comes first so that a # at the start of a line inside a comment or a raw string is
    // already gone and cannot pass for a directive.
    return withDirectivesBlanked(lexed(text, Literals::blanked), true);
}

std::string declarationsOnly(std::string_view text) {
    return withDirectivesBlanked(lexed(text, Literals::blanked), false);
}

std::vector<IncludeDirective> includeDirectives(std::string_view text) {
    std::vector<IncludeDirective> includes;
    const std::string code = withoutComments(text);
    static const std::regex directive(R"(^\s*(?:#|%:)\s*(?:include_next|include|import)\b\s*(.*)$)");
    std::size_t start = 0;
    while (start < code.size()) {
        std::size_t end = code.find('\n', start);
        if (end == npos) end = code.size();
        const std::string line = code.substr(start, end - start);
        start = end + 1;
        std::smatch match;
        if (!directiveOf(line) || !std::regex_match(line, match, directive)) continue;
        const std::string rest = trimmed(match.str(1));
        // For "<a.h> x" the closing bracket is at 4, so the name is "a.h", the written form is
        // "<a.h>" and the tail is dropped. A rest that opens with neither delimiter, or never
        // closes it, is recorded whole with no spelled name.
        const char close = rest.empty() ? '\0' : rest.front() == '<' ? '>' : rest.front() == '"' ? '"' : '\0';
        const std::size_t closing = close == '\0' ? npos : rest.find(close, 1);
        if (closing == npos) {
            includes.push_back({rest, std::nullopt});
            continue;
        }
        const std::string name = rest.substr(1, closing - 1);
        includes.push_back({rest.substr(0, closing + 1), std::pair{close == '"', name}});
    }
    return includes;
}

// `statement` gathers text since the last brace, semicolon or access specifier. Text inside a body
// is gathered too, but no test accepts it while a scope of kind other is on the stack.
FunctionsOfText functionsOf(std::string_view declarations) {
    enum class Kind { namespaceScope, classScope, other };
    struct Scope {
        Kind kind;
        std::string className;
    };
    std::vector<Scope> scopes;
    const auto atNamespaceScope = [&] {
        // True for an empty stack as well, which is the file's top level.
        return std::all_of(scopes.begin(), scopes.end(), [](const Scope& s) { return s.kind == Kind::namespaceScope; });
    };
    const auto inClassAtNamespaceScope = [&] {
        // The empty test must come first, since the range below stops one before the end. A class
        // nested in another class is pushed as other, so its static members are not collected.
        return !scopes.empty() && scopes.back().kind == Kind::classScope &&
               std::all_of(scopes.begin(), scopes.end() - 1,
                           [](const Scope& s) { return s.kind == Kind::namespaceScope; });
    };
    static const std::regex namespaceHead(R"(^(?:inline\s+)?namespace\b[\s\S]*$|^extern\s*"[^"]*"$)");
    static const std::regex accessSpecifier(R"(^(?:public|private|protected)(?:\s+\w+)?$)");
    FunctionsOfText found;
    std::string statement;
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        const char c = declarations[i];
        if (c == '{') {
            const std::string head = trimmed(statement);
            statement.clear();
            if (atNamespaceScope() && std::regex_match(head, namespaceHead)) {
                scopes.push_back({Kind::namespaceScope, {}});
                continue;
            }
            if (atNamespaceScope()) {
                if (const auto named = classOfHead(head)) {
                    scopes.push_back({Kind::classScope, *named});
                    continue;
                }
                // Only definitions at namespace scope are recorded, with their qualifier. The
                // body's brace then becomes an other scope, as do those of enums and initializers.
                if (const auto function = functionOfHead(head)) found.defined.push_back(*function);
            }
            scopes.push_back({Kind::other, {}});
        } else if (c == '}') {
            // The guard lets an unmatched closing brace pass without popping an empty stack.
            if (!scopes.empty()) scopes.pop_back();
            statement.clear();
        } else if (c == ';') {
            const std::string head = withoutTemplatesAndAttributes(trimmed(statement));
            statement.clear();
            if (atNamespaceScope()) {
                // A qualified name before a semicolon is dropped: int A::count(0); has the shape
                // of a function declaration but defines a variable.
                if (const auto function = functionOfHead(head); function && function->qualifier.empty())
                    found.declared.push_back(*function);
            } else if (inClassAtNamespaceScope() && startsWithWord(head, "static")) {
                // Six is the length of "static"; removing it keeps the word from passing as the
                // return type. The class name comes from the innermost scope, which is known to be
                // a class here.
                if (auto function = functionOfHead(head.substr(6)); function && function->qualifier.empty()) {
                    function->className = scopes.back().className;
                    found.declared.push_back(*function);
                }
            }
        } else if (c == ':' && inClassAtNamespaceScope() && std::regex_match(trimmed(statement), accessSpecifier) &&
                   (i + 1 >= declarations.size() || declarations[i + 1] != ':')) {
            // Without this, "public: static X make()" would not start with static and would be
            // missed. The look at the next character keeps a :: from being read as the end of an
            // access specifier.
            statement.clear();
        } else {
            statement += c;
        }
    }
    return found;
}

} // namespace ulvo::test::codetext
