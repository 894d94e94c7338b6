// The trigger factory: record sizes, text order, every kind's fields read back, the empty and the
// class-less records, and its fatal reports.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/BeWriter.h"

namespace {

// Turns trigger descriptions into record bytes, writes them to a machine file and a string file,
// and has LoadTrigger build objects from the pair. Fields come from the first file and texts from
// the second, and both must advance together, so the tests check the bytes consumed as well as the
// object. The layout table serves both directions: it tells which field to fill and at which
// offset the object should hold it. A slot has to be null before a load, and the test deletes what
// the factory puts there.
class FactoryTest : public AnimFSMTest {
protected:
    // Writes one record pair and reads it back with the factory; returns the machine bytes it consumed.
    uint32_t Read(const std::vector<uint8_t>& an, const std::vector<uint8_t>& str, UZQ_AnimFSMTrigger** slot) {
        Write("REC_AN.BIN", an);
        Write("REC_STR.BIN", str);
        const int32_t file = FileOpen("REC_AN.BIN", "rb");
        const int32_t strings = FileOpen("REC_STR.BIN", "rb");
        const uint32_t n = LoadTrigger(file, strings, slot);
        // Measured before the file is closed. Zero means the factory took the record's texts to
        // the last byte; anything else would shift the names of the records that follow.
        m_StringsLeft = FileGetRemaining(strings);
        FileClose(strings);
        FileClose(file);
        return n;
    }
    uint32_t Read(const AfTrigger& trigger, UZQ_AnimFSMTrigger** slot) {
        std::vector<uint8_t> an, str;
        std::string error;
        // An ASSERT cannot stand here because it returns without a value, so a failed write is
        // reported and the read still runs.
        EXPECT_TRUE(AfWriteTrigger(trigger, &an, &str, &error)) << error;
        // Kept so that a test can check the order and width of the texts themselves, which the
        // factory's result does not show.
        m_Strings = str;
        return Read(an, str, slot);
    }
    std::vector<uint8_t> m_Strings;
    uint32_t m_StringsLeft = 0;
};

// Changes its own copy and returns it, so calls can be nested. The name must exist in the layout
// for the trigger's code, since the index is used unchecked.
AfTrigger Field(AfTrigger t, const char* name, double v) {
    t.fields[size_t(AnimFSMTriggerFieldIndex(*AnimFSMTriggerLayoutForCode(t.code), name))].number = v;
    return t;
}

struct SizeCase {
    // Called inside the test, so the record is built when its case runs and not when the cases are
    // listed.
    const char* Rule;
    std::function<AfTrigger()> Make;
    uint32_t Bytes;
    std::vector<std::string> Texts;  // the string file's fields in order
    bool Built;
};

class RecordSizeTest : public FactoryTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(RecordSizeTest, ARecordIsPaddedToThirtyTwoAndItsTextsComeInOrder) {
    UZQ_AnimFSMTrigger* slot = nullptr;
    EXPECT_EQ(Read(GetParam().Make(), &slot), GetParam().Bytes);
    EXPECT_EQ(slot != nullptr, GetParam().Built);
    EXPECT_EQ(m_StringsLeft, 0u);
    size_t at = 0;
    for (const std::string& text : GetParam().Texts) {
        // The mark "32:" stands for a 32-byte text and is cut off before the comparison; other
        // texts take 64 bytes. The custom flag case walks 32 + 64 = 96 bytes.
        const size_t width = text.rfind("32:", 0) == 0 ? 32 : 64;
        const std::string body = width == 32 ? text.substr(3) : text;
        ASSERT_LE(at + width, m_Strings.size());
        // Reads up to the first zero byte, so what fills the rest of the field is not compared.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m_Strings[at])), body);
        at += width;
    }
    // The listed texts must account for the whole string file, so an extra text fails here.
    EXPECT_EQ(at, m_Strings.size());
    delete slot;
}

// The two inner records take 32 bytes each, which leaves 32 of the expected 96 for the parent.
AfTrigger AttackType() {
    AfTrigger t = AfMakeTrigger(52, "Parent");
    t.fields[size_t(AnimFSMTriggerFieldIndex(*AnimFSMTriggerLayoutForCode(52), "AttackTriggers"))].nested = {
        AfMakeTrigger(35, "N1"), AfMakeTrigger(35, "N2")};
    return t;
}

AfTrigger CustomFlag() {
    AfTrigger t = AfMakeTrigger(102, "Check");
    t.fields[size_t(AnimFSMTriggerFieldIndex(*AnimFSMTriggerLayoutForCode(102), "Flag_To_Check"))].text = "NoPin";
    return t;
}

// The padding is 32 - size % 32 and is never zero: 16 gets 16, 18 gets 14, 43 gets 21, and 64,
// already a multiple, gets another 32. A reader that skipped the padding of full records would
// lose its place at the next one.
INSTANTIATE_TEST_SUITE_P(
    Factory, RecordSizeTest,
    testing::Values(SizeCase{"a plain named trigger is 16 bytes and 16 of padding", [] { return AfMakeTrigger(35, "Go"); },
                             32, {"Go"}, true},
                    SizeCase{"a timer is 18 bytes and 14 of padding", [] { return AfMakeTrigger(83, "T"); }, 32, {"T"}, true},
                    SizeCase{"a button trigger without buttons is 43 bytes and 21 of padding",
                             [] { return AfMakeTrigger(55, "B"); }, 64, {"B"}, true},
                    SizeCase{"a full 64-byte button record gets 32 bytes of padding",
                             [] {
                                 AfTrigger t = AfMakeTrigger(55, "B");
                                 // Twenty-one button bytes on top of the 43 fixed ones make
                                 // exactly 64.
                                 t.fields[size_t(AnimFSMTriggerFieldIndex(*AnimFSMTriggerLayoutForCode(55), "Buttons"))]
                                     .bytes.assign(21, 3);
                                 return t;
                             },
                             96, {"B"}, true},
                    SizeCase{"nested records count whole and their names come first", AttackType, 96,
                             {"N1", "N2", "Parent"}, true},
                    SizeCase{"a custom flag record's text comes before its name", CustomFlag, 32, {"32:NoPin", "Check"}, true},
                    SizeCase{"the empty record builds nothing and has no text", [] { return AfMakeTrigger(104, ""); }, 32,
                             {}, false}),
    RuleName<SizeCase>);

// A distinct value for every field of a row, lists of two entries.
AfTrigger Filled(const FAnimFSMTriggerLayout& row) {
    // The code is part of the name, so an object built from another row's record would be noticed.
    AfTrigger t = AfMakeTrigger(row.Code, std::string("Kind") + std::to_string(row.Code));
    for (int32_t f = 0; f < row.NumFields; ++f) {
        AfField& v = t.fields[size_t(f)];
        switch (row.Fields[f].Kind) {
            case ATF_U8:
            // The values depend on the field's index, so two swapped fields of the same kind do
            // not read back as equal.
            case ATF_U32U8: v.number = 10 + f; break;
            case ATF_S32: v.number = -1000 * (f + 1); break;
            case ATF_F32: v.number = 0.5 * (f + 1); break;
            case ATF_Bytes:
                // Two entries of ElemBytes each. The run starts at 100 + f, so field 3 with
                // one-byte entries gets 103 and 104.
                for (uint32_t b = 0; b < 2u * row.Fields[f].ElemBytes; ++b) v.bytes.push_back(uint8_t(100 + f + b));
                break;
            // The second entry is the empty record, which must keep its place in the list and come
            // back as null.
            case ATF_Nested: v.nested = {AfMakeTrigger(35, "Inner"), AfMakeTrigger(104, "")}; break;
            case ATF_Text32: v.text = "Text" + std::to_string(f); break;
            case ATF_Text32List: v.texts = {"First", "Second"}; break;
        }
    }
    return t;
}

// Goes through the whole layout table, so a new row is tested without a change here; a new field
// kind needs a case both in Filled and in the switch below.
TEST_F(FactoryTest, EveryKindReadsBackEveryFieldItWasWrittenWith) {
    for (int32_t r = 0; r < GAnimFSMTriggerLayoutCount; ++r) {
        const FAnimFSMTriggerLayout& row = GAnimFSMTriggerLayouts[r];
        SCOPED_TRACE(row.ClassName);
        UZQ_AnimFSMTrigger* slot = nullptr;
        const uint32_t n = Read(Filled(row), &slot);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(n % 32, 0u);
        EXPECT_EQ(m_StringsLeft, 0u);
        EXPECT_EQ(slot->qorTriggerType, row.Code);
        EXPECT_EQ(slot->InternalName, FName((std::string("Kind") + std::to_string(row.Code)).c_str()));
        // The table's offsets are applied to the base-class pointer, so the base part has to lie
        // at the start of each trigger class.
        const uint8_t* base = reinterpret_cast<const uint8_t*>(slot);
        for (int32_t f = 0; f < row.NumFields; ++f) {
            const FAnimFSMTriggerField& F = row.Fields[f];
            SCOPED_TRACE(F.Name);
            const uint8_t* m = base + F.Offset;
            // A field that another one names as its Count holds the length of that list. It reads
            // back as 2, the number of entries Filled gives a list, and not as 10 + f. The Count
            // of a plain byte field is left out of this search.
            bool counted = false;
            for (int32_t g = 0; g < row.NumFields; ++g)
                counted = counted || (row.Fields[g].Count == f && row.Fields[g].Kind != ATF_U8);
            switch (F.Kind) {
                case ATF_U8:
                case ATF_U32U8: EXPECT_EQ(*m, counted ? 2 : 10 + f); break;
                case ATF_S32: {
                    int32_t v;
                    // Copied out because the address is only a byte pointer; this way the read
                    // depends on neither alignment nor type.
                    std::memcpy(&v, m, 4);
                    EXPECT_EQ(v, -1000 * (f + 1));
                    break;
                }
                case ATF_F32: {
                    float v;
                    std::memcpy(&v, m, 4);
                    EXPECT_FLOAT_EQ(v, 0.5f * float(f + 1));
                    break;
                }
                case ATF_Bytes: {
                    const uint8_t* p;
                    // The object holds a pointer to the list, not the list itself, so the pointer
                    // is copied out first and its entries are read through it.
                    std::memcpy(&p, m, sizeof(p));
                    ASSERT_NE(p, nullptr);
                    for (uint32_t b = 0; b < 2u * F.ElemBytes; ++b) EXPECT_EQ(p[b], uint8_t(100 + f + b));
                    break;
                }
                case ATF_Nested: {
                    UZQ_AnimFSMTrigger** p;
                    std::memcpy(&p, m, sizeof(p));
                    ASSERT_NE(p, nullptr);
                    ASSERT_NE(p[0], nullptr);
                    EXPECT_EQ(p[0]->InternalName, FName("Inner"));
                    // The empty record still fills the second place, so the list's count and its
                    // positions stay valid.
                    EXPECT_EQ(p[1], nullptr);
                    break;
                }
                case ATF_Text32: EXPECT_EQ(*reinterpret_cast<const FName*>(m), FName(("Text" + std::to_string(f)).c_str())); break;
                case ATF_Text32List: {
                    FName* p;
                    std::memcpy(&p, m, sizeof(p));
                    ASSERT_NE(p, nullptr);
                    EXPECT_EQ(p[0], FName("First"));
                    EXPECT_EQ(p[1], FName("Second"));
                    break;
                }
            }
        }
        delete slot;
    }
}

TEST_F(FactoryTest, AChannelStoredInFourBytesKeepsItsLastByte) {
    UZQ_AnimFSMTrigger* slot = nullptr;
    // In four bytes 0x105 is 00 00 01 05, and only the final 05 is kept.
    Read(Field(AfMakeTrigger(35, "Go"), "nTriggerType", 0x105), &slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->nTriggerType, 5);
    delete slot;
}

TEST_F(FactoryTest, KindsWithoutAChannelTakeNoEventsAndButtonsKeepTheirConstructorValues) {
    UZQ_AnimFSMTrigger* flag = nullptr;
    Read(CustomFlag(), &flag);
    EXPECT_EQ(flag->nTriggerType, 0xAA);
    EXPECT_EQ(flag->bFacialTrigger, 0);
    UZQ_AnimFSMTrigger* reversal = nullptr;
    Read(AfMakeTrigger(45, "R"), &reversal);
    auto* r = static_cast<UGameAnimFSMReversalButtonTrigger*>(reversal);
    EXPECT_EQ(r->bIsReversalClass, 1);
    EXPECT_FLOAT_EQ(r->ReversalWindowDuration, 1.0f);
    // A record without buttons leaves the pointer null and not pointing at an empty list, so code
    // that walks Buttons has to go by the count.
    EXPECT_EQ(r->Buttons, nullptr);
    delete flag;
    delete reversal;
}

TEST_F(FactoryTest, AClasslessCodeKeepsBothFilesInStep) {
    BeWriter an, str;
    // A record written by hand: 4 bytes of code and 28 zeros make 32, with one 64-byte text beside
    // it. No object results, but both files must be consumed, or the next record would start in
    // the wrong place.
    an.U32(100).Zeros(28);
    str.Text("Nothing", 64);
    UZQ_AnimFSMTrigger* slot = nullptr;
    EXPECT_EQ(Read(an.Bytes(), str.Bytes(), &slot), 32u);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(m_StringsLeft, 0u);
}

TEST_F(FactoryTest, AShortPaddingOnlyPrintsTest) {
    std::vector<uint8_t> an, str;
    std::string error;
    ASSERT_TRUE(AfWriteTrigger(AfMakeTrigger(35, "Go"), &an, &str, &error));
    // The 16 bytes of fields stay whole and only 4 of the 16 padding bytes are left. The trigger
    // is therefore still built, and the return value counts the 20 bytes that were there.
    an.resize(20);
    ReportCapture report;
    UZQ_AnimFSMTrigger* slot = nullptr;
    EXPECT_EQ(Read(an, str, &slot), 20u);
    EXPECT_EQ(report.Text(), "Test");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->InternalName, FName("Go"));
    delete slot;
}

TEST_F(FactoryTest, UnknownCodesAndOccupiedSlotsStopTheLoad) {
    BeWriter an;
    an.U32(91).Zeros(28);
    UZQ_AnimFSMTrigger* slot = nullptr;
    // The death test runs the load in a child process, so the slot here is still null afterwards.
    // The string file can be empty because the load stops at the code.
    EXPECT_DEATH(Read(an.Bytes(), {}, &slot), BareAssert("0", "AnimFSM", "Unknown Trigger Type 91"));
    UZQ_AnimFSMTrigger taken;
    // Points at a local object, which must not be deleted; the load has to stop before it replaces
    // the pointer.
    UZQ_AnimFSMTrigger* occupied = &taken;
    EXPECT_DEATH(Read(AfMakeTrigger(35, "Go"), &occupied), BareAssert("*trigger == NULL", "AnimFSM", "Stomping on Trigger!"));
}

TEST_F(FactoryTest, InitWithoutANameKeepsTheNameAndClearsEveryFlag) {
    UZQ_AnimFSMTrigger t;
    t.Init("Go", 35, 0);
    // Set by hand so that the clearing in the second Init can be seen. That call also replaces
    // both numbers, and only the null name leaves the old value in place.
    for (uint8_t& flag : t.bSatisfied) flag = 1;
    t.Init(nullptr, 48, 40);
    EXPECT_EQ(t.InternalName, FName("Go"));
    for (uint8_t flag : t.bSatisfied) EXPECT_EQ(flag, 0);
    EXPECT_EQ(t.qorTriggerType, 48);
    EXPECT_EQ(t.nTriggerType, 40);
}

}  // namespace
