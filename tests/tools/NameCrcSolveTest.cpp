// Names made to a CRC: every 32-bit value gets a name of the prefix and seven characters from '@' to '_'
// whose name CRC it is, and the script compiler writes such a name where a script gives "crc:" and hex.
#include <gtest/gtest.h>

#include "game/UnMiniCore/UnNameCRC.h"
#include "tools/lib/AnimScriptCompiler.h"
#include "tools/lib/NameCrcSolve.h"

namespace {

TEST(NameCrcSolve, EveryCrcGetsANameOfItsOwn) {
    const uint32_t crcs[] = {0x927B2E46, 0x9B821305, 0xD74B31A9, 0x6621B8DE, 0x00000000, 0xFFFFFFFF, 0x80000001};
    const char* prefixes[] = {"EVT_", "", "Flash Low On "};
    for (const char* prefix : prefixes)
        for (uint32_t crc : crcs) {
            std::string name;
            ASSERT_TRUE(NameWithCrc(prefix, crc, &name)) << prefix << " " << std::hex << crc;
            EXPECT_EQ(NameCRC(name.c_str()), crc) << name;
            ASSERT_EQ(name.size(), std::string(prefix).size() + 7);
            EXPECT_EQ(name.compare(0, std::string(prefix).size(), prefix), 0) << name;
            for (size_t i = std::string(prefix).size(); i < name.size(); ++i) {
                EXPECT_GE(uint8_t(name[i]), 0x40) << name;
                EXPECT_LE(uint8_t(name[i]), 0x5F) << name;
            }
        }
}

TEST(NameCrcSolve, OnlyCrcAndEightHexDigitsNameACrc) {
    const struct {
        const char* text;
        bool ok;
        uint32_t crc;
    } cases[] = {{"crc:927B2E46", true, 0x927B2E46}, {"crc:9b821305", true, 0x9B821305}, {"crc:927B2E4", false, 0},
                 {"crc:927B2E46F", false, 0},       {"crc:927B2G46", false, 0},          {"CRC:927B2E46", false, 0},
                 {"Finisher_Cinema_Play", false, 0}};
    for (const auto& c : cases) {
        uint32_t crc = 0;
        EXPECT_EQ(NameCrcReference(c.text, &crc), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(crc, c.crc) << c.text;
        }
    }
}

TEST(NameCrcSolve, TheCompilerWritesANameOfTheGivenCrc) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(AnsCompileSources({{"test.yaml", "sets:\n  - set: Movement\n    scripts:\n      - script: S\n        anim: S\n"
                                                 "        commands:\n          - [0, SendZQ_AnimScriptEvent, "
                                                 "\"crc:927B2E46\", 0, 0, 0, 0, 0]\n"}},
                                  &file, &error))
        << error;
    ASSERT_EQ(file.records.size(), 1u);
    ASSERT_FALSE(file.records[0].fields.empty());
    const std::string& name = file.records[0].fields[0].s;
    EXPECT_EQ(name.rfind(NAME_CRC_PREFIX, 0), 0u) << name;
    EXPECT_EQ(NameCRC(name.c_str()), 0x927B2E46u) << name;
}

}  // namespace
