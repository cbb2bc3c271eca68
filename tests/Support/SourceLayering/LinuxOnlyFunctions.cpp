#include <cctype>
#include <map>
#include <set>

#include "Support/SourceLayering/CodeText.h"
#include "Support/SourceLayering/SourceFiles.h"

// A function the platform's root declares is one every side may provide; one that only
// Platform/Linux/ defines is Linux's, and whatever names it outside Linux and the assembly links a
// desktop's code by name, also in the simulated world. What Linux provides reaches its users through
// the services the platform assembles.
//
// Read from the text: functions declared at namespace scope in the root's headers (and static member
// functions of their classes), definitions with a body at namespace scope in every file, and names
// in code (comments, literals and include lines left out). By the house's naming, a qualifier that
// starts with a capital is a class and one in lower case a namespace: `Foo::open(` is Foo's member,
// not the free function `open`; `x.open(` or `x->open(` is a member of x's class, `::open(` the
// global namespace's, and a name right after a type's (`int open() const`) declares a function of
// its own.
namespace ulvo::test::layering {
namespace {

bool isWordCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isClassName(const std::string& name) {
    return !name.empty() && std::isupper(static_cast<unsigned char>(name.front())) != 0;
}

// "open" for a free function, "Tray::open" for a static member function or its definition outside
// the class; a free function defined with its namespace written out (`platform::open`) is "open".
std::string functionKey(const codetext::FunctionName& function) {
    if (!function.className.empty()) return function.className + "::" + function.name;
    if (isClassName(function.qualifier)) return function.qualifier + "::" + function.name;
    return function.name;
}

bool isRootHeader(const std::string& path) {
    return startsWith(path, "Platform/") && path.find('/', 9) == std::string::npos && isHeaderPath(path);
}

// The identifier written just before `end` in `code`, past spaces; empty when none is.
std::string identifierBefore(const std::string& code, std::size_t end) {
    std::size_t stop = end;
    while (stop > 0 && std::isspace(static_cast<unsigned char>(code[stop - 1])) != 0) --stop;
    std::size_t start = stop;
    while (start > 0 && isWordCharacter(code[start - 1])) --start;
    return code.substr(start, stop - start);
}

// Whether `code` names the function `key` ("open" or "Tray::open") as a function of that name, not
// a member of another class reached through a qualifier or an object.
bool namesFunction(const std::string& code, const std::string& key) {
    const std::size_t separator = key.find("::");
    const std::string name = separator == std::string::npos ? key : key.substr(separator + 2);
    const std::string className = separator == std::string::npos ? std::string() : key.substr(0, separator);
    for (std::size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at > 0 && isWordCharacter(code[at - 1])) || (end < code.size() && isWordCharacter(code[end]))) continue;
        std::size_t before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1])) != 0) --before;
        const bool qualified = before >= 2 && code.compare(before - 2, 2, "::") == 0;
        const bool member =
            (before >= 1 && code[before - 1] == '.') || (before >= 2 && code.compare(before - 2, 2, "->") == 0);
        const std::string qualifier = qualified ? identifierBefore(code, before - 2) : std::string();
        // `::open` alone is the global namespace's, not the platform's.
        const bool global = qualified && qualifier.empty();
        // A name right after a type's (`int open() const`) declares a function of its own.
        static const std::set<std::string> keywordsBeforeAnExpression = {
            "return", "case", "throw", "co_return", "co_yield", "co_await", "else", "do", "sizeof", "new", "delete"};
        const std::string wordBefore = qualified || member ? std::string() : identifierBefore(code, at);
        const bool declaredHere = !wordBefore.empty() && !keywordsBeforeAnExpression.count(wordBefore);
        if (className.empty() ? !member && !global && !declaredHere && !isClassName(qualifier) : qualifier == className)
            return true;
    }
    return false;
}

} // namespace

std::vector<LayeringBreach> linuxOnlyFunctionBreaches(const SourceFiles& files) {
    // key -> the root header that declares it
    std::map<std::string, std::string> declaredAtTheRoot;
    // key -> the files that define it
    std::map<std::string, std::set<std::string>> definedIn;
    for (const auto& [path, text] : files) {
        const auto functions = codetext::functionsOf(codetext::declarationsOnly(text));
        if (isRootHeader(path))
            for (const auto& declared : functions.declared) declaredAtTheRoot.emplace(functionKey(declared), path);
        for (const auto& defined : functions.defined) definedIn[functionKey(defined)].insert(path);
    }
    std::map<std::string, std::string> linuxOnly;
    for (const auto& [key, header] : declaredAtTheRoot) {
        const auto defined = definedIn.find(key);
        if (defined == definedIn.end()) continue;
        bool onlyLinux = true;
        for (const auto& file : defined->second) onlyLinux = onlyLinux && startsWith(file, "Platform/Linux/");
        if (onlyLinux) linuxOnly.emplace(key, header);
    }
    std::vector<LayeringBreach> breaches;
    if (linuxOnly.empty()) return breaches;
    for (const auto& [path, text] : files) {
        if (startsWith(path, "Platform/Linux/") || platformRootSourcesThatChooseTheDesktop().count(path)) continue;
        const std::string code = codetext::codeOnly(text);
        for (const auto& [key, header] : linuxOnly)
            if (path != header && namesFunction(code, key))
                breaches.push_back({path, key + "()",
                                    "a function that the platform's root declares and only Platform/Linux/ defines is "
                                    "named outside the assembly of the services (take it from what the platform "
                                    "assembles)"});
    }
    return breaches;
}

} // namespace ulvo::test::layering
