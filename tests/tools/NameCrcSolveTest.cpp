// Names made to a CRC: every 32-bit value gets a name of the prefix and seven characters from '@' to '_'
// whose name CRC it is, and the script compiler writes such a name where a script gives "crc:" and hex.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/UnMiniCore/UnNameCRC.h"
#include "tools/lib/AnimScriptCompiler.h"
#include "tools/lib/NameCrcSolve.h"

namespace {

// A character from '@' to '_' is one of 32, or 5 bits of choice, so seven give 35 bits, enough to
// cover a 32-bit CRC. Six would give 30 bits and leave some values without a name.
TEST(NameCrcSolve, EveryCrcGetsANameOfItsOwn) {
    const uint32_t crcs[] = {0x927B2E46, 0x9B821305, 0xD74B31A9, 0x6621B8DE, 0x00000000, 0xFFFFFFFF, 0x80000001};
    const char* prefixes[] = {"EVT_", "", "Flash Low On "};
    // The CRC is taken over the whole name, so the solver has to start from the state the prefix
    // leaves. The empty prefix covers the case where the seven characters alone make the value.
    for (const char* prefix : prefixes)
        for (uint32_t crc : crcs) {
            std::string name;
            // A failed solve ends the test here, so the checks below look only at a name that was
            // really made.
            ASSERT_TRUE(NameWithCrc(prefix, crc, &name)) << prefix << " " << std::hex << crc;
            EXPECT_EQ(NameCRC(name.c_str()), crc) << name;
            ASSERT_EQ(name.size(), std::string(prefix).size() + 7);
            EXPECT_EQ(name.compare(0, std::string(prefix).size(), prefix), 0) << name;
            // The loop starts after the prefix, whose own characters may lie outside the range, as
            // the lower-case letters and spaces of "Flash Low On " do.
            for (size_t i = std::string(prefix).size(); i < name.size(); ++i) {
                EXPECT_GE(uint8_t(name[i]), 0x40) << name;
                EXPECT_LE(uint8_t(name[i]), 0x5F) << name;
            }
        }
}

TEST(NameCrcSolve, OnlyCrcAndEightHexDigitsNameACrc) {
    // The refused texts each break one rule: seven digits, nine digits, a G among the digits, the
    // prefix in capitals, and a plain name without the prefix. Lower-case hex digits are accepted.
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
        // The output is compared only for an accepted text; what a refusal leaves in crc is not
        // part of the contract tested here.
        if (c.ok) {
            EXPECT_EQ(crc, c.crc) << c.text;
        }
    }
}

TEST(NameCrcSolve, TheCompilerWritesANameOfTheGivenCrc) {
    AnsFileData file;
    std::string error;
    // The command's list is the frame, the command's name and then its arguments, so the "crc:"
    // text becomes fields[0] of the one record.
    ASSERT_TRUE(AnsCompileSources({{"test.yaml", "sets:\n  - set: Movement\n    scripts:\n      - script: S\n        anim: S\n"
                                                 "        commands:\n          - [0, SendZQ_AnimScriptEvent, "
                                                 "\"crc:927B2E46\", 0, 0, 0, 0, 0]\n"}},
                                  &file, &error))
        << error;
    ASSERT_EQ(file.records.size(), 1u);
    ASSERT_FALSE(file.records[0].fields.empty());
    const std::string& name = file.records[0].fields[0].s;
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the name begins with the prefix.
    EXPECT_EQ(name.rfind(NAME_CRC_PREFIX, 0), 0u) << name;
    EXPECT_EQ(NameCRC(name.c_str()), 0x927B2E46u) << name;
}

// The sample's effects by script: the finisher's trail and its flashes by the events' CRCs, the
// knock-down's rope shake and shock ring at the landing.
TEST(NameCrcSolve, TheSampleFinisherAndKnockDownCarryTheirEffects) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(AnsCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts", &file, &error)) << error;
    // Collects a script's commands as pairs of frame and record, from every set that has a script
    // of that name. Inline entries are left out, so commandId is used as an index into the records
    // only for the others. The pointers lead into file.records, which must not change while they
    // are in use.
    auto lines = [&](const std::string& script) {
        std::vector<std::pair<int32_t, const AnsRecord*>> out;
        for (const AnsSet& set : file.sets)
            for (const AnsScript& s : set.scripts)
                if (s.name == script)
                    for (const AnsEntry& e : s.entries)
                        if (!e.isInline) out.emplace_back(e.frame, &file.records[size_t(e.commandId)]);
        return out;
    };
    auto find = [](const std::vector<std::pair<int32_t, const AnsRecord*>>& in, int32_t frame, int32_t tag) {
        for (const auto& [f, r] : in)
            if (f == frame && r->tag == tag) return r;
        // The cast gives both returns the same pointer type, which the lambda's deduced return
        // type needs; a bare nullptr would not compile.
        return static_cast<const AnsRecord*>(nullptr);
    };
    const auto finisher = lines("Finisher_01");
    // The flash goes on and off by the same command, so the tag alone can't tell the two apart;
    // the frame does, 8 against 58, and then the CRC of the event's name.
    const AnsRecord* on = find(finisher, 8, 0x0AD86244);
    const AnsRecord* off = find(finisher, 58, 0x0AD86244);
    const AnsRecord* trail = find(finisher, 0, 0x099EEED1);
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(NameCRC(on->fields[0].s.c_str()), 0x927B2E46u) << on->fields[0].s;
    EXPECT_EQ(NameCRC(off->fields[0].s.c_str()), 0x9B821305u) << off->fields[0].s;
    EXPECT_EQ(trail->fields[0].f, 0.3f);
    EXPECT_EQ(trail->fields[1].s, "righthand");
    EXPECT_EQ(trail->fields[5].s, "rightforearm");
    const auto fall = lines("KnockDown_01");
    // Both effects sit on frame 63, so here it is the tag that separates them.
    const AnsRecord* shake = find(fall, 63, 0x0A276A60);
    const AnsRecord* ring = find(fall, 63, 0x0B784920);
    ASSERT_NE(shake, nullptr);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(shake->fields[0].f, 1.0f);
    EXPECT_EQ(ring->fields[0].s, "FX_SLAM.PARTICLES.SLAM_DISTORT");
    EXPECT_EQ(ring->fields[1].s, "hips");
}

}  // namespace
