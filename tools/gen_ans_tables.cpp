// gen_ans_tables: writes the animation-script command tables from the command table under data/.
//   gen_ans_tables COMMANDS-YAML OUT-DIR
// writes OUT-DIR/AnimScriptCmdTables.h and OUT-DIR/AnimScriptCmdTables.cpp: the classes not written by
// hand (their named parameters with their defaults, and a Run that does nothing: the table marks each
// of them effect: none), both factories' tag tables, the keyword tables and the script compiler's table. A file whose text is unchanged is left alone. A bad table is
// refused with its line, and nothing is written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/lib/AnimScriptTable.h"

namespace {

bool WriteIfChanged(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream old;
        old << in.rdbuf();
        if (old.str() == text) return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

std::string Hex(int32_t tag) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", uint32_t(tag));
    return buf;
}

const char* MemberType(char kind) { return kind == 'I' ? "int32_t" : kind == 'F' ? "float" : "FName"; }

// The constructor's value of a parameter: the table's default, or 0 / the none name without one.
std::string DefaultValue(char kind, const std::string& value) {
    if (kind == 'S') return value.empty() ? "AnimScriptNoneName()" : "FName(\"" + value + "\")";
    if (value.empty()) return kind == 'F' ? "0.0f" : "0";
    if (kind == 'I') return value;
    const bool hasPoint = value.find_first_of(".eE") != std::string::npos;
    return value + (hasPoint ? "f" : ".0f");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_ans_tables COMMANDS-YAML OUT-DIR\n");
        return 2;
    }
    std::vector<AnsCommandDef> defs;
    std::string error;
    if (!AnsReadCommandTable(argv[1], &defs, &error)) {
        std::fprintf(stderr, "gen_ans_tables: %s\n", error.c_str());
        return 1;
    }
    std::ostringstream h, c;
    h << "// The animation-script command tables, written by tools/gen_ans_tables from data/ans/commands.yaml.\n"
         "// Do not edit: change the command table.\n#pragma once\n\n"
         "#include \"game/Animation/Src/ZQ_AnimScriptCommands.h\"\n\n";
    c << "// Written by tools/gen_ans_tables from data/ans/commands.yaml. Do not edit.\n"
         "#include \"AnimScriptCmdTables.h\"\n\n#include \"game/Animation/Src/ZQ_AnimScriptGameCommands.h\"\n\n";
    // The generated classes.
    for (const AnsCommandDef& d : defs) {
        if (d.className.empty() || d.hand) continue;
        const bool cond = d.cond == AnsCond::If;
        h << "// " << d.keyword << ": reads its parameters and has no effect.\n";
        h << "class " << d.className << " : public " << (cond ? "ZQ_AnimScriptCmd_If" : "ZQ_AnimScriptCmd") << " {\npublic:\n"
          << "    static constexpr int32_t Tag = " << Hex(d.tag) << ";\n    " << d.className << "();\n"
          << "    int32_t GetTag() const override { return Tag; }\n"
          << "    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;\n";
        if (cond)
            h << "    int RunConditional(UZQ_AnimNodeScriptPlayer*) override { return 0; }\n";
        else
            h << "    void Run(UZQ_AnimNodeScriptPlayer*) override {}\n";
        for (size_t i = 0; i < d.args.size(); ++i) h << "    " << MemberType(d.args[i]) << " " << d.params[i].name << ";\n";
        h << "};\n";
        c << d.className << "::" << d.className << "() {\n";
        for (size_t i = 0; i < d.args.size(); ++i)
            c << "    " << d.params[i].name << " = " << DefaultValue(d.args[i], d.params[i].value) << ";\n";
        c << "}\nvoid " << d.className << "::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {\n    "
          << (cond ? "ZQ_AnimScriptCmd_If" : "ZQ_AnimScriptCmd") << "::Serialize(Ar, uSet);\n";
        for (size_t i = 0; i < d.args.size(); ++i) {
            const char* fn = d.args[i] == 'I' ? "AnimScriptReadInt" : d.args[i] == 'F' ? "AnimScriptReadFloat" : "AnimScriptReadName";
            c << "    " << fn << "(Ar, " << d.params[i].name << ");\n";
        }
        c << "}\n";
    }
    // Factories.
    for (int f = 0; f < 2; ++f) {
        const AnsFactory which = f == 0 ? AnsFactory::First : AnsFactory::Game;
        const char* name = f == 0 ? "g_AnimScriptFactoryFirst" : "g_AnimScriptFactoryGame";
        size_t n = 0;
        std::ostringstream rows;
        for (const AnsCommandDef& d : defs) {
            if (d.factory != which) continue;
            ++n;
            rows << "    {" << Hex(d.tag) << ", "
                 << (d.className.empty() ? std::string("nullptr") : "&AnimScriptCreate<" + d.className + ">") << "},\n";
        }
        h << "extern const AnimScriptFactoryRow " << name << "[" << n << "];\n";
        c << "const AnimScriptFactoryRow " << name << "[" << n << "] = {\n" << rows.str() << "};\n";
        h << "constexpr int32_t " << name << "Count = " << n << ";\n";
    }
    // Keyword tables, each closed by an empty record.
    for (int f = 0; f < 2; ++f) {
        const char* name = f == 0 ? "cmdInfo" : "gAnimScriptCmdInfoGame";
        size_t n = 0;
        std::ostringstream rows;
        for (const AnsCommandDef& d : defs) {
            const bool inFirst = d.factory == AnsFactory::First || d.factory == AnsFactory::None;
            if ((f == 0) != inFirst || (f == 1 && d.factory != AnsFactory::Game)) continue;
            ++n;
            rows << "    {\"" << d.keyword << "\", " << Hex(d.tag) << "},\n";
        }
        rows << "    {nullptr, 0},\n";
        h << "extern const Info " << name << "[" << n + 1 << "];\n";
        c << "const Info " << name << "[" << n + 1 << "] = {\n" << rows.str() << "};\n";
    }
    // The compiler's table.
    h << "extern const AnimScriptCmdDef g_AnimScriptCmdDefs[" << defs.size() << "];\n"
      << "constexpr int32_t g_AnimScriptCmdDefCount = " << defs.size() << ";\n";
    c << "const AnimScriptCmdDef g_AnimScriptCmdDefs[" << defs.size() << "] = {\n";
    for (const AnsCommandDef& d : defs)
        c << "    {" << Hex(d.tag) << ", \"" << d.keyword << "\", \"" << d.className << "\", " << int(d.factory) << ", \""
          << d.args << "\", " << int(d.cond) << ", " << (d.inlineable ? 1 : 0) << "},\n";
    c << "};\n";
    const std::string out = argv[2];
    if (!WriteIfChanged(out + "/AnimScriptCmdTables.h", h.str()) ||
        !WriteIfChanged(out + "/AnimScriptCmdTables.cpp", c.str())) {
        std::fprintf(stderr, "gen_ans_tables: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
