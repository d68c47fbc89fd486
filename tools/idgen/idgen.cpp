// velnor-idgen: writes the headers of named ids that the game's code uses in place of bare numbers.
//
//   velnor-idgen effects MANIFEST OUTPUT   sound effects by their index in the loaded set, named after the file
//                                          of their manifest entry (sfx/decide.sfx gives ids::se::decide);
//                                          indices 50 and up belong to the stage sets and go to ids::se::stage
//   velnor-idgen acts SOURCE... OUTPUT     acts of act sources, one namespace per file (ids::act::menu::...)
//   velnor-idgen cells SOURCE... OUTPUT    cells of cell sources, one namespace per file (ids::cell::cockpit::...)
//
// An act is named after the label it starts at when no other act number of its file starts there. The statement
// 'name N NAME' names act or cell N outright (for an act it takes the place of the label). Within one file a
// number has one name and a name one number; anything else stops the build. An effect whose file the common part
// of the sets holds twice is named after the file at its first index and with a count at the next (item, item2);
// a stage index must play a file of the same name in every stage set that holds it. A stand-in beep is named
// by its source "@beep:NAME"; a plain "@beep" names nothing.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datakit/manifest.hpp"
#include "datakit/output.hpp"
#include "datakit/text.hpp"
#include "render/media_sets.hpp"

namespace {

using datakit::fail;
using datakit::SourcePos;
using datakit::toInt;

const std::set<std::string> kKeywords = {
    "alignas",  "alignof",  "and",      "asm",       "auto",      "bool",     "break",     "case",     "catch",
    "char",     "class",    "const",    "constexpr", "continue",  "default",  "delete",    "do",       "double",
    "else",     "enum",     "explicit", "export",    "extern",    "false",    "float",     "for",      "friend",
    "goto",     "if",       "inline",   "int",       "long",      "mutable",  "namespace", "new",      "not",
    "nullptr",  "operator", "or",       "private",   "protected", "public",   "register",  "return",   "short",
    "signed",   "sizeof",   "static",   "struct",    "switch",    "template", "this",      "throw",    "true",
    "try",      "typedef",  "typeid",   "typename",  "union",     "unsigned", "using",     "virtual",  "void",
    "volatile", "while",    "xor",      "concept",   "requires",  "co_await", "co_return", "co_yield", "char8_t"};

bool isIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Stops at pos, or at the file alone when the names come from a table rather than a line of a source.
[[noreturn]] void failAt(const SourcePos& pos, const std::string& message) {
    if (pos.line == 0) fail(pos.file + ": " + message);
    fail(pos, message);
}

// The names of one namespace, checked both ways as they are added.
class NameTable {
public:
    explicit NameTable(std::string what) : what_(std::move(what)) {}

    void add(int id, const std::string& name, const SourcePos& pos) {
        const std::string thing = what_ + " " + std::to_string(id);
        if (!isIdentifier(name)) failAt(pos, thing + ": '" + name + "' is not a name (letters, digits and '_')");
        if (kKeywords.count(name)) failAt(pos, thing + ": '" + name + "' is a C++ keyword; give it another name");
        if (auto it = byId_.find(id); it != byId_.end() && it->second != name)
            failAt(pos, thing + " is named both '" + it->second + "' and '" + name + "'");
        if (auto it = byName_.find(name); it != byName_.end() && it->second != id)
            failAt(pos,
                   "the name '" + name + "' is given to " + what_ + " " + std::to_string(it->second) + " and " + thing);
        byId_[id] = name;
        byName_[name] = id;
    }
    bool has(int id) const { return byId_.count(id) != 0; }
    bool empty() const { return byId_.empty(); }
    const std::map<int, std::string>& byId() const { return byId_; }

private:
    std::string what_;
    std::map<int, std::string> byId_;
    std::map<std::string, int> byName_;
};

std::string constants(const NameTable& t, const std::string& indent) {
    std::string s;
    for (const auto& [id, name] : t.byId())
        s += indent + "inline constexpr std::int32_t " + name + " = " + std::to_string(id) + ";\n";
    return s;
}

std::string fileNamespace(const std::string& path) {
    std::string stem = std::filesystem::path(path).stem().string();
    if (!isIdentifier(stem) || kKeywords.count(stem))
        fail(path + ": the file name '" + stem + "' cannot name a namespace");
    return stem;
}

void write(const std::string& path, const std::string& text) {
    datakit::writeOutput(path, std::vector<unsigned char>(text.begin(), text.end()));
}

std::string header(const std::string& purpose, const std::string& from) {
    return "// " + purpose + "\n// Generated from " + from + " by velnor-idgen, do not edit.\n#pragma once\n\n";
}

// ---- acts ----

NameTable actNames(const std::string& path) {
    std::map<std::string, std::vector<std::pair<int, SourcePos>>> starts;  // label -> act numbers starting there
    std::vector<std::pair<int, std::pair<std::string, SourcePos>>> explicitNames;
    for (const auto& line : datakit::readSource(path)) {
        const auto& t = line.tokens;
        if (t[0] == "act" && t.size() == 3) {
            starts[t[2]].push_back({static_cast<int>(toInt(line.pos, t[1], 1, 32767)), line.pos});
        } else if (t[0] == "name") {
            if (t.size() != 3) fail(line.pos, "usage: name N NAME");
            explicitNames.push_back({static_cast<int>(toInt(line.pos, t[1], 1, 32767)), {t[2], line.pos}});
        }
    }
    NameTable names("act");
    for (const auto& [n, named] : explicitNames) names.add(n, named.first, named.second);
    for (const auto& [label, acts] : starts)
        if (acts.size() == 1 && !names.has(acts[0].first)) names.add(acts[0].first, label, acts[0].second);
    return names;
}

// ---- cells ----

NameTable cellNames(const std::string& path) {
    std::set<int> defined;
    std::vector<std::pair<int, std::pair<std::string, SourcePos>>> explicitNames;
    for (const auto& line : datakit::readSource(path)) {
        const auto& t = line.tokens;
        if (t[0] == "cell" && t.size() >= 2) {
            defined.insert(static_cast<int>(toInt(line.pos, t[1], 0, 65535)));
        } else if (t[0] == "grid" && t.size() >= 9) {
            const int first = static_cast<int>(toInt(line.pos, t[1], 0, 65535));
            const int count = static_cast<int>(toInt(line.pos, t[8], 1, 65535));
            for (int n = first; n < first + count; ++n) defined.insert(n);
        } else if (t[0] == "name") {
            if (t.size() != 3) fail(line.pos, "usage: name N NAME");
            explicitNames.push_back({static_cast<int>(toInt(line.pos, t[1], 0, 65535)), {t[2], line.pos}});
        }
    }
    NameTable names("cell");
    for (const auto& [n, named] : explicitNames) {
        if (!defined.count(n))
            fail(named.second, "cell " + std::to_string(n) + " is named but this file has no such cell");
        names.add(n, named.first, named.second);
    }
    return names;
}

std::string setsHeader(const std::vector<std::string>& sources, bool acts) {
    const std::string kind = acts ? "act" : "cell";
    std::string s = header(acts ? "Act numbers by name: the act sources' named acts, one namespace per source file."
                                : "Cell numbers by name: the cell sources' named cells, one namespace per source file.",
                           "the " + kind + " sources in data/sets");
    s += "#include <cstdint>\n\nnamespace ids::" + kind + " {\n";
    for (const auto& path : sources) {
        NameTable names = acts ? actNames(path) : cellNames(path);
        if (names.empty()) continue;
        s += "\nnamespace " + fileNamespace(path) + " {  // " + std::filesystem::path(path).filename().string() + "\n";
        s += constants(names, "");
        s += "}  // namespace " + fileNamespace(path) + "\n";
    }
    s += "\n}  // namespace ids::" + kind + "\n";
    return s;
}

// ---- sound effects ----

std::string effectsHeader(const std::string& manifestPath) {
    std::map<int, datakit::ManifestEntry> entries;
    for (auto& e : datakit::readManifest(manifestPath)) entries[e.number] = e;
    // The name an entry gives its effects: its file's stem; none for an empty place or a generated stand-in.
    auto nameOf = [&](int entry) -> std::string {
        if (entry < 0) return "";
        auto it = entries.find(entry);
        if (it == entries.end())
            fail(manifestPath + ": the sound-effect sets play entry " + std::to_string(entry) +
                 ", which is not listed");
        if (it->second.kind != "sfx" && it->second.kind != "voice")
            fail(it->second.pos,
                 "entry " + std::to_string(entry) + " is played as a sound effect but is a " + it->second.kind);
        const std::string& source = it->second.source;
        if (source.rfind("@beep:", 0) == 0) return source.substr(6);  // a stand-in beep that names its sound
        if (source.empty() || source[0] == '@') return "";
        return std::filesystem::path(it->second.source).stem().string();
    };
    const SourcePos tablePos{"src/render/media_tables.cpp (effect set table)", 0};

    const auto& common = render::seSets[0];
    for (std::size_t s = 1; s < render::seSets.size(); ++s)
        for (std::size_t i = 0; i < common.size(); ++i)
            if (i >= render::seSets[s].size() || render::seSets[s][i] != common[i])
                fail("effect set " + std::to_string(s) + " differs from set 0 at index " + std::to_string(i) +
                     ", where every set plays the same effects");

    NameTable commonNames("effect");
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < common.size(); ++i) {
        std::string name = nameOf(common[i]);
        if (name.empty()) continue;
        const int count = ++seen[name];
        if (count > 1) name += std::to_string(count);
        commonNames.add(static_cast<int>(i), name, tablePos);
    }

    NameTable stageNames("stage effect");
    std::map<int, std::size_t> namedBySet;  // index -> the set that named it first
    for (std::size_t s = 1; s < render::seSets.size(); ++s) {
        const auto& set = render::seSets[s];
        for (std::size_t i = common.size(); i < set.size(); ++i) {
            const std::string name = nameOf(set[i]);
            if (name.empty()) continue;
            const int index = static_cast<int>(i);
            if (auto it = stageNames.byId().find(index); it != stageNames.byId().end() && it->second != name)
                fail("effect " + std::to_string(i) + " plays '" + it->second + "' in set " +
                     std::to_string(namedBySet[index]) + " but '" + name + "' in set " + std::to_string(s));
            namedBySet.emplace(index, s);
            stageNames.add(index, name, tablePos);
        }
    }

    std::string s = header("Sound-effect ids: an effect's index in the loaded set, named after its source file.",
                           "data/manifest.txt and the effect set table in src/render/media_tables.cpp");
    s += "#include <array>\n#include <cstdint>\n\nnamespace ids::se {\n\n";
    s += "// Effects 0.." + std::to_string(common.size() - 1) + ", the same in every set.\n";
    s += constants(commonNames, "");
    s += "\n// The stage sets' own effects (from " + std::to_string(common.size()) +
         " on): the same name plays at the same index in every stage set that holds it.\nnamespace stage {\n";
    s += constants(stageNames, "");
    s += "}  // namespace stage\n\n";
    s += "struct NamedEffect {\n    const char* name;\n    std::int32_t index;\n};\n";
    s += "// Every named effect of the common part, by index.\n";
    s +=
        "inline constexpr std::array<NamedEffect, " + std::to_string(commonNames.byId().size()) + "> commonEffects{{\n";
    for (const auto& [id, name] : commonNames.byId()) s += "    {\"" + name + "\", " + std::to_string(id) + "},\n";
    s += "}};\n\n}  // namespace ids::se\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const bool effects = argc == 4 && std::strcmp(argv[1], "effects") == 0;
    const bool sets = argc >= 4 && (std::strcmp(argv[1], "acts") == 0 || std::strcmp(argv[1], "cells") == 0);
    if (!effects && !sets) {
        std::fprintf(stderr, "usage: velnor-idgen effects MANIFEST OUTPUT | acts|cells SOURCE... OUTPUT\n");
        return 2;
    }
    const std::string output = argv[argc - 1];
    if (effects) {
        write(output, effectsHeader(argv[2]));
    } else {
        std::vector<std::string> sources(argv + 2, argv + argc - 1);
        write(output, setsHeader(sources, std::strcmp(argv[1], "acts") == 0));
    }
    return 0;
}
