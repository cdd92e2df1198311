// Every function the model library exports is written once in its sources,
// on a line that names it: `grep -rn 'long Simulate_X(' domains` lands on
// the definition of Simulate_X, never on a table row that a macro turns into
// code. The exports are read from the built library's dynamic symbol table
// (nm -D); the definitions from the sources under domains/.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The functions the library exports: the defined text symbols of its
// dynamic symbol table.
std::set<std::string> ExportedFunctions()
{
    std::set<std::string> names;
    const std::string command = std::string(NM) + " -D --defined-only '" + DOMAINS_LIBRARY + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream words(line);
        std::string address, type, name;
        if (words >> address >> type >> name && (type == "T" || type == "t"))
            names.insert(name);
    }
    pclose(pipe);
    return names;
}

struct Source {
    std::string path;
    std::string text;
};

std::vector<Source> DomainsSources()
{
    std::vector<Source> sources;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(DOMAINS_SOURCE_DIR)) {
        const std::string extension = e.path().extension().string();
        if (!e.is_regular_file() || (extension != ".cpp" && extension != ".h" && extension != ".def"))
            continue;
        std::ifstream file(e.path(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        sources.push_back({fs::relative(e.path(), DOMAINS_SOURCE_DIR).string(), text.str()});
    }
    return sources;
}

int LineOf(const std::string& text, size_t offset)
{
    int line = 1;
    for (size_t i = 0; i < offset; ++i)
        line += text[i] == '\n';
    return line;
}

// Where each exported function is defined ("file:line"), and where a
// declaration or definition splits its return type and name over lines (which
// a grep for "long NAME(" would miss).
struct Definitions {
    std::map<std::string, std::vector<std::string>> places;
    std::vector<std::string> split;
};

// Reads every `DOMAINS_EXPORT type NAME(parameters)` of a source: followed by
// a body it is a definition, by ';' a declaration.
void ReadExports(const Source& source, Definitions& found)
{
    const std::string& text = source.text;
    const std::string marker = "DOMAINS_EXPORT";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + marker.size())) {
        const size_t lineStart = text.rfind('\n', at) + 1;  // 0 when at is on the first line
        const std::string before = text.substr(lineStart, at - lineStart);
        if (before.find("//") != std::string::npos || before.find('#') != std::string::npos)
            continue;  // a comment or the macro's own definition
        const size_t open = text.find('(', at);
        if (open == std::string::npos)
            break;
        size_t nameEnd = open;
        while (nameEnd > at && std::isspace(static_cast<unsigned char>(text[nameEnd - 1])))
            --nameEnd;
        size_t nameStart = nameEnd;
        while (nameStart > at
            && (std::isalnum(static_cast<unsigned char>(text[nameStart - 1])) || text[nameStart - 1] == '_'))
            --nameStart;
        const std::string name = text.substr(nameStart, nameEnd - nameStart);
        const std::string place = source.path + ":" + std::to_string(LineOf(text, at));
        if (text.substr(at, open - at).find('\n') != std::string::npos)
            found.split.push_back(place + " " + name);
        int depth = 0;
        size_t close = open;
        for (; close < text.size(); ++close) {
            depth += text[close] == '(';
            depth -= text[close] == ')';
            if (depth == 0)
                break;
        }
        size_t next = close + 1;
        while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
            ++next;
        if (next < text.size() && text[next] == '{')
            found.places[name].push_back(place);
    }
}

// The text of every #define: the directive with its continuation lines.
std::vector<std::string> Macros(const Source& source)
{
    std::vector<std::string> macros;
    std::istringstream lines(source.text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const size_t hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line.compare(hash, 7, "#define") != 0)
            continue;
        std::string macro = source.path + ":" + std::to_string(number) + ": " + line;
        while (!line.empty() && line.back() == '\\' && std::getline(lines, line)) {
            ++number;
            macro += "\n" + line;
        }
        macros.push_back(macro);
    }
    return macros;
}

// What a #define stands for: its text after the name and the parameters.
std::string ReplacementOf(const std::string& macro)
{
    size_t at = macro.find_first_not_of(" \t", macro.find("#define") + 7);
    while (at < macro.size() && (std::isalnum(static_cast<unsigned char>(macro[at])) || macro[at] == '_'))
        ++at;
    if (at < macro.size() && macro[at] == '(')
        at = macro.find(')', at) + 1;
    return macro.substr(at);
}

class ExportDefinitions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        exported_ = ExportedFunctions();
        for (const Source& s : DomainsSources()) {
            ReadExports(s, definitions_);
            for (const std::string& m : Macros(s))
                macros_.push_back(m);
        }
    }

    static inline std::set<std::string> exported_;
    static inline Definitions definitions_;
    static inline std::vector<std::string> macros_;
};

TEST_F(ExportDefinitions, EveryExportedFunctionHasOneDefinitionThatNamesIt)
{
    // GetVersionNumber, RegisterUserModel, RegisterUMODELFct and the models'
    // functions: the library exports nothing else.
    ASSERT_TRUE(exported_.count("RegisterUMODELFct")) << "no exports read from " << DOMAINS_LIBRARY;
    ASSERT_TRUE(exported_.count("Simulate_MASS_TR"));
    for (const std::string& name : exported_) {
        const auto it = definitions_.places.find(name);
        if (it == definitions_.places.end()) {
            ADD_FAILURE() << name << " is exported but no line under domains/ defines it";
            continue;
        }
        EXPECT_EQ(it->second.size(), 1u) << name << " is defined at " << testing::PrintToString(it->second);
    }
}

TEST_F(ExportDefinitions, EveryDefinitionIsExported)
{
    // A definition the library does not export sits in a file it does not
    // build, or is not what grep should find.
    for (const auto& [name, places] : definitions_.places)
        EXPECT_TRUE(exported_.count(name)) << name << " at " << places.front() << " is not exported";
}

TEST_F(ExportDefinitions, TypeAndNameShareTheLineOfEveryExport)
{
    EXPECT_TRUE(definitions_.split.empty()) << testing::PrintToString(definitions_.split);
}

TEST_F(ExportDefinitions, NoMacroDefinesAFunction)
{
    // A macro may stand for an attribute or make a table's row; one that
    // writes a function (a parameter list of the model interface, a body
    // returning a result, an export) hides the function from grep.
    ASSERT_FALSE(macros_.empty());
    for (const std::string& macro : macros_) {
        const std::string body = ReplacementOf(macro);
        for (const char* sign : {"CModUser*", "return", "DOMAINS_EXPORT"})
            EXPECT_EQ(body.find(sign), std::string::npos) << "a macro writes a function ('" << sign << "'):\n" << macro;
    }
}

}  // namespace
