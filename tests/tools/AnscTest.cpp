// The animation-script compiler: exact bytes of records and entries, sharing, the refusals of bad
// sources, the raw form, and what it writes loaded back by the game's loader.
#include <gtest/gtest.h>

#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tools/lib/AnimScriptCompiler.h"
#include "tools/lib/AnimScriptVerify.h"

namespace {

// Gives the compiler one source named test.yaml. Its refusals quote that name with a line number,
// and AnscRefuses searches for exactly that text, so the name here and the one there must stay the
// same.
bool Compile(const std::string& yaml, AnsFileData* file, std::string* error) {
    return AnsCompileSources({{"test.yaml", yaml}}, file, error);
}

// One script "S" in the Movement set with the given command lines (YAML flow items, one a line).
std::string OneScript(const std::string& commands) {
    return "sets:\n  - set: Movement\n    scripts:\n      - script: S\n        anim: S\n        commands:\n" + commands;
}

// Reads pairs of hex digits with optional spaces between pairs, so "0B A0" gives the bytes 0x0B
// and 0xA0. The digits must come in unbroken pairs, as the pointer moves on by two each time;
// std::stoul throws on text that is not a number.
std::vector<uint8_t> Hex(const char* text) {
    std::vector<uint8_t> out;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        // Copying just two characters bounds the number: given the pointer itself, std::stoul
        // would run on through all the digits that follow without a space.
        out.push_back(uint8_t(std::stoul(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// Gets an entry's bytes by writing a file that holds nothing but one set, one script and this
// entry, then cutting the entry out. The script's name is left empty because the fixed offset
// below counts no letters of a name; a longer one would push the entry back.
std::vector<uint8_t> EntryBytes(const AnsEntry& e) {
    AnsFileData file;
    file.sets.resize(1);
    file.sets[0].scripts.push_back(Script("", {e}));
    const std::vector<uint8_t> bytes = AnsWriteFile(file);
    // 8 header, 4 script count, 4 + 4 names, 4 entry count: the entry follows.
    const size_t at = 24;
    // An inline entry carries its condition within itself and takes 24 bytes; one that names a
    // record takes 8. Cutting by the wrong size would drop bytes or run past the entry.
    return std::vector<uint8_t>(bytes.begin() + at, bytes.begin() + at + (e.isInline ? 24 : 8));
}

TEST(Ansc, SetXYVelocityRecordBytes) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(Compile(OneScript("          - [0, SetXYVelocity, 3, 4, 0]\n"), &file, &error)) << error;
    // A fatal check, since the next line indexes the first record and would read outside an empty
    // vector.
    ASSERT_EQ(file.records.size(), 1u);
    // Big-endian words: the tag 0BA0C93C, the count 3, then a kind letter and a value for each
    // parameter. 46 is 'F' with 40400000 for 3.0 and 40800000 for 4.0; 49 is 'I' with 0. The
    // source writes 3 and 4 without a point, so it is the command's parameter kinds that make them
    // floats.
    EXPECT_EQ(AnsWriteRecord(file.records[0]),
              Hex("0B A0 C9 3C 00 00 00 03 46 00 00 00 40 40 00 00 46 00 00 00 40 80 00 00 49 00 00 00 00 00 00 00"));
}

// A conditional of the inline sort makes no record: its tag, block length and parameter lie in the
// entry, which is why the record count below is 1 and not 2.
TEST(Ansc, InlineConditionalBytes) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(Compile(OneScript("          - if: [10, ExecuteIfRand, 50.0]\n"
                                  "            then:\n"
                                  "              - [10, End]\n"
                                  "              - [11, End]\n"),
                        &file, &error))
        << error;
    // The Movement set has the fixed slot 18, whatever the order or number of sets in the source;
    // the set list is therefore 19 long even with one set written.
    const AnsScript& s = file.sets[18].scripts[0];
    ASSERT_EQ(s.entries.size(), 3u);
    // FFFFFFFF stands where a record number would be. After the tag come the letter 'I', the block
    // length 2 for the two lines under "then", 42480000 for 50.0, and last the frame, 0A for 10.
    EXPECT_EQ(EntryBytes(s.entries[0]), Hex("FF FF FF FF 0A 65 BE 20 49 00 00 00 00 00 00 02 42 48 00 00 00 00 00 0A"));
    // The two End lines share one record; the set is written in its slot, the slots below it empty.
    EXPECT_EQ(file.records.size(), 1u);
    // The lines differ in frame, 10 against 11, and still share, because the frame is kept in the
    // entry and not in the record.
    EXPECT_EQ(s.entries[1].commandId, s.entries[2].commandId);
    EXPECT_EQ(file.sets.size(), 19u);
    EXPECT_TRUE(file.sets[0].scripts.empty());
}

// The chain flattens into one list with each condition ahead of its block: if at 0, its two lines
// at 1 and 2, else-if at 3, its line at 4, else at 5, its line at 6. The block length tells how
// many entries after a condition belong to it.
TEST(Ansc, ChainsGetBlockLengthsAndConditionRecordsAreNeverShared) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(Compile(OneScript("          - if: [0, IfHealthBelow, 0, 25]\n"
                                  "            then: [[0, End], [0, End]]\n"
                                  "          - elseif: [0, IfHealthBelow, 0, 25]\n"
                                  "            then: [[0, End]]\n"
                                  "          - else: 0\n"
                                  "            then: [[1, End]]\n"),
                        &file, &error))
        << error;
    const AnsScript& s = file.sets[18].scripts[0];
    ASSERT_EQ(s.entries.size(), 7u);
    // An entry's commandId is an index into the file's records, so it also serves to find the
    // record behind each condition.
    const AnsRecord& first = file.records[size_t(s.entries[0].commandId)];
    const AnsRecord& second = file.records[size_t(s.entries[3].commandId)];
    // Both conditions are written with the same parameters, 0 and 25. A shared record could hold
    // just one block length and one place in the chain, while these need 2 and 1, and if and
    // else-if.
    EXPECT_NE(s.entries[0].commandId, s.entries[3].commandId);
    EXPECT_EQ(first.fields[0].i, 2);   // block length
    EXPECT_EQ(first.fields[1].i, 1);   // if
    EXPECT_EQ(second.fields[0].i, 1);
    EXPECT_EQ(second.fields[1].i, 2);  // else-if
    // The compiler puts the block length and the chain kind ahead of the written parameters, so 0
    // and 25 land in fields 2 and 3.
    EXPECT_EQ(first.fields[3].i, 25);
    // The else has no record to hold its block length, so the count of 1 is read from the entry
    // itself.
    EXPECT_TRUE(s.entries[5].isInline);
    EXPECT_EQ(s.entries[5].ifCommandCount, 1);
    EXPECT_EQ(s.entries[5].tag, ZQ_AnimScriptCmd_Else::Tag);
}

// A run of frames is the same line written on each of its frames, all naming one record.
TEST(Ansc, ARunOfFramesWritesTheLineOnEachFrame) {
    // Compiles the short form and the same script written out by hand, then compares the whole
    // files, so a difference in entries, order or records would show.
    AnsFileData run, lines;
    std::string error;
    ASSERT_TRUE(Compile(OneScript("          - [2, End]\n"
                                  "          - [[3, 6], SetXYVelocity, 3, 4, 0]\n"
                                  "          - [[6, 6], End]\n"),
                        &run, &error))
        << error;
    // Both ends of a run count: [3, 6] covers four frames and [6, 6] just one. The second run may
    // start on frame 6, where the first ends, since equal frames are no decrease.
    ASSERT_TRUE(Compile(OneScript("          - [2, End]\n"
                                  "          - [3, SetXYVelocity, 3, 4, 0]\n"
                                  "          - [4, SetXYVelocity, 3, 4, 0]\n"
                                  "          - [5, SetXYVelocity, 3, 4, 0]\n"
                                  "          - [6, SetXYVelocity, 3, 4, 0]\n"
                                  "          - [6, End]\n"),
                        &lines, &error))
        << error;
    EXPECT_EQ(AnsWriteFile(run), AnsWriteFile(lines));
    const std::vector<AnsEntry>& e = run.sets[18].scripts[0].entries;
    ASSERT_EQ(e.size(), 6u);
    // Entry 0 is the End on frame 2, so entries 1 to 4 are the run and hold frames 3 to 6, hence i
    // + 2.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(e[size_t(i)].frame, i + 2);
        EXPECT_EQ(e[size_t(i)].commandId, e[1].commandId);
    }
    // One record for the End lines on frames 2 and 6, and one for all four frames of the velocity.
    EXPECT_EQ(run.records.size(), 2u);
}

// A raw line gives the tag and then each field as a kind letter and a value. The tag is that of
// SetXYVelocity, yet four fields are accepted where the keyword form takes three parameters: the
// raw form does not hold the line to the command's own list.
TEST(Ansc, RawLinesWriteExactFields) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(Compile(OneScript("          - [0, raw, 0x0BA0C93C, \"I:3\", \"F:4.0\", \"S:ab\", \"X:Q\"]\n"), &file, &error))
        << error;
    // The count is 4. The string is written as its length 2, the letters 61 62 and a zero byte.
    // "X:Q" writes a field whose kind letter is Q itself, 51, with a value of zero.
    EXPECT_EQ(AnsWriteRecord(file.records[0]),
              Hex("0B A0 C9 3C 00 00 00 04 49 00 00 00 00 00 00 03 46 00 00 00 40 80 00 00 53 00 00 00 02 61 62 00"
                  "51 00 00 00 00 00 00 00"));
}

// One bad source: a name for the case, the command lines given to OneScript, a part of the message
// to expect and the source line it must name. The texts are borrowed pointers, so whatever they
// point to must outlive the tests. The line is 8 where the second command is the one refused.
struct Refusal {
    const char* Rule;
    const char* commands;
    const char* message;
    int line = 7;
};
// 128 letters, one more than the 127 named in the message. It is a named constant because a case
// keeps just the pointer from c_str(), which would dangle if the string were a temporary.
const std::string kLongStringLine = "          - [0, SendTrigger, " + std::string(128, 'x') + "]\n";

class AnscRefuses : public testing::TestWithParam<Refusal> {};
TEST_P(AnscRefuses, WithTheSourceLine) {
    AnsFileData file;
    std::string error;
    EXPECT_FALSE(Compile(OneScript(GetParam().commands), &file, &error));
    EXPECT_NE(error.find("test.yaml:" + std::to_string(GetParam().line) + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}
// Many cases sit just past a limit: [0, 600] is 601 frames, as both ends count, and a line on
// frame 8 after the run [5, 9] is early because the run's last frame is what counts. A jump is
// refused when it would come round to itself again, as from frame 10 to 9.5, or from a run over 5
// to 12 to its own frame 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnscRefuses,
    testing::Values(
        Refusal{"unknown keyword", "          - [0, Fly, 1]\n", "unknown command"},
        Refusal{"a keyword no factory builds", "          - [0, SetSpecialMoveCooldown, 1, 1.0, 1.0]\n", "builds no command"},
        Refusal{"the separator", "          - [0, \"----------\"]\n", "builds no command"},
        Refusal{"too few parameters", "          - [0, SetXYVelocity, 3, 4]\n", "takes 3 parameters"},
        Refusal{"a fraction for an integer", "          - [0, SetXYVelocity, 3, 4, 0.5]\n", "whole number"},
        Refusal{"a word for a float", "          - [0, SetXYVelocity, fast, 4, 0]\n", "kind F"},
        Refusal{"decreasing frames", "          - [5, End]\n          - [4, End]\n", "must not decrease", 8},
        Refusal{"a negative frame", "          - [-1, End]\n", "0 or more"},
        Refusal{"a self-looping jump", "          - [10, GotoFrame, 9.5]\n", "loops for ever"},
        Refusal{"an unknown movement type", "          - [0, DynamicPlayRate, 1.0, 1.0, 3]\n", "movement type"},
        Refusal{"a flight of no frames", "          - [0, MovePawnToOffsetLocation, 1, 1, 0, \"\", 0]\n", "at least 1 frame"},
        Refusal{"an anchor on no bone", "          - [0, AnchorXY, \"(NULL)\", 1.0, 1]\n", "bone map"},
        Refusal{"an anchor on an unmapped bone", "          - [0, AnchorZ, pelvis, 1.0]\n", "bone map"},
        Refusal{"a glide of half a frame", "          - [0, InterpToGameWorldPoint, 0.5, 9, 0, 0, 0, 0, 0]\n",
                "at least 1 frame"},
        Refusal{"a leap of no frames",
                "          - [0, LeapAtTargetPawn, hips, hips, 0, 0, 30, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                "0]\n",
                "at least 1 frame"},
        Refusal{"a spline section past the cage rim",
                "          - [0, LeapAtSpline, hips, 6, 1, 0, 30, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]\n",
                "section is 0 to 5"},
        Refusal{"an attach to a spline section past the cage rim",
                "          - [0, AttachPlayerToSpline, 0, 0, 4, 45, -45, 0, 6, 0, \"\", 20, \"\"]\n", "section is 0 to 5"},
        Refusal{"an attach to a negative spline section",
                "          - [0, AttachPlayerToSpline, 0, 0, 4, 45, -45, 0, -1, 0, \"\", 20, \"\"]\n", "section is 0 to 5"},
        Refusal{"a turn of no ticks",
                "          - [0, RotateToTargetNEW, 0, 0, 0, 30, 0, 0, 0, 100, 0, 180, 0, 0, 0, 0]\n", "at least 1 tick"},
        Refusal{"an alignment of half a tick",
                "          - [0, AlignToTargetFacingNEW, 0, 0, 30, 0, 0, 180, 0.5, 0]\n", "at least 1 tick"},
        Refusal{"an aim template", "          - [0, AimBoneController, 1, 1, 1, head, 0, 0, 0, Look]\n", "aim templates"},
        Refusal{"a long string", kLongStringLine.c_str(), "127"},
        Refusal{"an else without an if", "          - else: 0\n            then: []\n", "must follow"},
        Refusal{"a condition as a line", "          - [0, ExecuteIfRand, 5.0]\n", "is a conditional"},
        Refusal{"a list as a raw field", "          - [10, raw, 1, [1, 2]]\n", "a raw field is one text"},
        Refusal{"a raw integer beyond 32 bits", "          - [0, raw, 1, \"I:4294967296\"]\n", "out of range"},
        Refusal{"a list as the keyword", "          - [0, [End], 1]\n", "keyword is one word"},
        Refusal{"a ground mesh past the table", "          - [0, BackgroundCollision, 1, 3]\n", "ground mesh is 0 to 2"},
        Refusal{"a negative ground mesh", "          - [0, BackgroundCollision, 1, -1]\n", "ground mesh is 0 to 2"},
        Refusal{"an unlisted custom flag", "          - [0, SetCustomFlag, NoSuchFlag, 1]\n", "neither of the flag manager"},
        Refusal{"an empty custom flag", "          - [0, SetCustomFlag, \"\", 1]\n", "neither of the flag manager"},
        Refusal{"an unlisted flag in a condition",
                "          - if: [0, IfCustomFlag, NoSuchFlag, 1, 10]\n            then: [[1, End]]\n",
                "neither of the flag manager"},
        Refusal{"a rope point past the toes", "          - [0, RopeLockBone, 10, 0, 0, 1]\n", "rope-simulation point is -1 to 9"},
        Refusal{"a rope point below none", "          - [0, RopeUnlockBone, -2]\n", "rope-simulation point is -1 to 9"},
        Refusal{"a short CRC name", "          - [0, SendZQ_AnimScriptEvent, \"crc:927B2E4\", 0, 0, 0, 0, 0]\n",
                "eight hex digits"},
        Refusal{"a run ending before it starts", "          - [[9, 5], End]\n", "ends at or after its first"},
        Refusal{"a run of three frames", "          - [[1, 2, 3], End]\n", "[first, last]"},
        Refusal{"a run of a negative frame", "          - [[-1, 5], End]\n", "0 or more"},
        Refusal{"a run longer than ten seconds", "          - [[0, 600], End]\n", "at most 600 frames"},
        Refusal{"a run whose jump lands on a frame of its own", "          - [[5, 12], GotoFrame, 9.0]\n",
                "loops for ever"},
        Refusal{"a line inside an earlier run", "          - [[5, 9], End]\n          - [8, End]\n", "must not decrease", 8},
        Refusal{"a weapon entry past the seven", "          - [0, SetAttachWeapon, 1, 7, 0.0, 0.0, 0.0, 0, 0]\n", "weapon index is 0 to 6"},
        Refusal{"a negative weapon entry", "          - [0, SetAttachWeapon, 0, -1, 0.0, 0.0, 0.0, 0, 0]\n", "weapon index is 0 to 6"}),
    RuleName<Refusal>);

TEST(Ansc, RefusesBadSetsAndNames) {
    AnsFileData file;
    std::string error;
    // The script list is empty, so the label is the one thing left to refuse.
    EXPECT_FALSE(Compile("sets:\n  - set: Nowhere\n    scripts: []\n", &file, &error));
    EXPECT_NE(error.find("unknown set label"), std::string::npos) << error;
    // A name of 251 letters is one over the limit of 250 that the message must mention.
    EXPECT_FALSE(Compile("sets:\n  - set: Apron\n    scripts:\n      - script: " + std::string(251, 'n') + "\n        anim: A\n",
                         &file, &error));
    EXPECT_NE(error.find("250"), std::string::npos) << error;
}

// The other side of the refusals above: the lowest and highest values that must pass, ground mesh
// 0 and 2, rope point -1 and 9, weapon entry 0 and 6. The flag is written once in small letters
// and once in mixed case, so its case must not matter. Only acceptance is checked here, not the
// bytes.
TEST(Ansc, AcceptsTheEdgesOfGroundMeshFlagsRopePointsAndWeaponEntries) {
    AnsFileData file;
    std::string error;
    EXPECT_TRUE(Compile(OneScript("          - [0, BackgroundCollision, 1, 0]\n"
                                  "          - [0, BackgroundCollision, 1, 2]\n"
                                  "          - [0, SetCustomFlag, testcustomflag_noreset, 1]\n"
                                  "          - [0, SetCustomFlag, NoPin, 0]\n"
                                  "          - if: [0, IfCustomFlag, TestCustomFlag_NoReset, 1, 10]\n"
                                  "            then: [[1, RopeLockBone, -1, 0, 0, 1], [1, RopeUnlockBone, 9]]\n"
                                  "          - [1, SetAttachWeapon, 1, 0, 0.0, 0.0, 0.0, 0, 0]\n"
                                  "          - [1, SetAttachWeapon, 1, 6, 0.0, 0.0, 0.0, 0, 1]\n"),
                        &file, &error))
        << error;
}

class AnscLoad : public AnimScriptTest {};

TEST_F(AnscLoad, TheSampleScriptsLoadAsWritten) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(AnsCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts", &file, &error)) << error;
    // Loading comes before any FindAnimScript, which looks among the loaded scripts.
    Load(file);
    EXPECT_TRUE(AnsCompareLoaded(file, &error)) << error;
    FName walk("WalkFwd_01");
    ASSERT_NE(FindAnimScript(walk), nullptr);
    // A compiled chain runs as written: CoinFlip jumps to one of its two targets.
    PawnRig rig;
    // Without a play-animation child the jump starts no animation: only the time line moves over.
    rig.pawn.CurrentAnimSeq = nullptr;
    rig.player.RemoveChildAnimPlayer(0);
    FName coin("CoinFlip");
    rig.player.mScript = FindAnimScript(coin);
    // Named variables for the start time and the step of one frame at 60 a second.
    float t = 0.0f, d = 1.0f / 60.0f;
    // The jump replaces the player's mScript during this call, so the checks below read it afresh
    // from the player. Which target it holds is left to chance, and either one passes.
    EXPECT_EQ(rig.player.mScript->Run(&rig.player, t, d), 1);
    FName slide("SlideRight"), leap("LeapUp");
    EXPECT_TRUE(rig.player.mScript == FindAnimScript(slide) || rig.player.mScript == FindAnimScript(leap));
}

TEST_F(AnscLoad, TheSampleWalkAndRunSetTheSpeedsInUnitsPerTick) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(AnsCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts", &file, &error)) << error;
    Load(file);
    PawnRig rig;
    // Both speeds use entry 5 of their multiplier tables, set to 1, so scaling leaves the scripts'
    // numbers as they are and the checks can name them directly.
    rig.pawn.nWalkSpeedIndex = rig.pawn.nRunSpeedIndex = 5;
    rig.pawn.WalkSpeedMultipliers[5] = rig.pawn.RunSpeedMultipliers[5] = 1.0f;
    // The walk runs the first frame of its script each time its animations change: the speeds it
    // sets are the control velocity per tick, the pawn's own 4.2 walking and 9.2 running.
    FName walk("WalkFwd_01"), run("RunFwd_Shared_01");
    FindAnimScript(walk)->RunSimple(&rig.player, 0.0f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig.pawn.WalkSpeed, 4.2f);
    FindAnimScript(run)->RunSimple(&rig.player, 0.0f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig.pawn.RunSpeed, 9.2f);
}

TEST_F(AnscLoad, ExtraParametersOfARawLineAreIgnored) {
    AnsFileData file;
    std::string error;
    // Five fields for a command that reads three. The 99 and the text come after the last one it
    // reads.
    ASSERT_TRUE(Compile(OneScript("          - [0, raw, 0x0BA0C93C, \"F:3\", \"F:4\", \"I:0\", \"I:99\", \"S:extra\"]\n"), &file,
                        &error));
    Load(file);
    FName s("S");
    // The cast is unchecked and relies on the tag in the raw line, which makes the loader build
    // this class.
    auto* vel = static_cast<ZQ_AnimScriptCmd_SetXYVelocity*>(FindAnimScript(s)->mList(0));
    EXPECT_EQ(vel->mXVelocity, 3.0f);
    // 0 is the third field; a 99 here would mean that an extra one had been read in its place.
    EXPECT_EQ(vel->TicksToInterpVelocity, 0);
}

TEST_F(AnscLoad, ASampleScriptMovesAPawnTwoUnitsAFrame) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(AnsCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts", &file, &error)) << error;
    Load(file);
    PawnRig rig;
    FName slide("SlideRight");
    FName none = AnimScriptNoneName();
    // The script must be set before the first Tick, which is what runs its commands.
    rig.player.SetScript(none, 0, FindAnimScript(slide));
    std::vector<float> xs;
    for (int frame = 0; frame < 5; ++frame) {
        float delta = 1.0f / 60.0f;
        rig.player.Tick(delta);
        // The stand-in's motion: the script velocity once per frame.
        rig.pawn.Location.x += rig.pawn.ZQ_Velocity.x;
        xs.push_back(rig.pawn.Location.x);
    }
    // The first Tick already moves the pawn, so the list starts at 2 and not at 0. Exact
    // comparison holds because small whole numbers and their sums have no rounding in a float.
    EXPECT_EQ(xs, (std::vector<float>{2.0f, 4.0f, 6.0f, 8.0f, 10.0f}));
}

}  // namespace
