#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// C and C++ source text read as the compiler's first phases read it, for the checks that judge the
// source tree by its text: lines continued by a backslash are joined, every comment becomes one
// space, and a directive is a line whose first token is `#` or its digraph `%:`.
namespace ulvo::test::codetext {

// The text with continued lines joined and each comment (a block comment across lines too) replaced
// by one space. String and character literals (raw strings, prefixed literals) are kept as written,
// and a digit separator (1'000) starts none.
std::string withoutComments(std::string_view text);

// withoutComments, with the contents of every string and character literal blanked and every
// directive but #define blanked: what is left is code, in which a name is a use of that name.
std::string codeOnly(std::string_view text);

// The same with #define lines blanked too: the declarations and definitions of the file.
std::string declarationsOnly(std::string_view text);

struct IncludeDirective {
    // The name as written, with its quotes or angle brackets; for an include whose file its text
    // does not spell (a macro), what follows the directive.
    std::string written;
    // Whether the name is quoted, and the name between the delimiters; nothing for a macro.
    std::optional<std::pair<bool, std::string>> spelled;
};

// Every directive that opens another file: #include, #include_next and #import, led by `#` or `%:`.
std::vector<IncludeDirective> includeDirectives(std::string_view text);

// A function declared or defined at namespace scope (`className` empty), or a static member function
// of a class declared at namespace scope. `qualifier` is the last name before `::` in a definition
// written outside its scope (`X11TraySelection` in `X11TraySelection::open(...) {`), else empty.
struct FunctionName {
    std::string name;
    std::string className;
    std::string qualifier;

    bool operator==(const FunctionName&) const = default;
};

struct FunctionsOfText {
    // Declared without a body (`int f(int);`, `static X make();` in a class).
    std::vector<FunctionName> declared;
    // Defined with a body at namespace scope (`int f(int) {`, `X X::make() {`).
    std::vector<FunctionName> defined;
};

// The functions text from declarationsOnly() declares and defines, read statement by statement:
// braces open namespaces (and extern "C"), classes, or anything else, whose insides are skipped.
FunctionsOfText functionsOf(std::string_view declarations);

} // namespace ulvo::test::codetext
