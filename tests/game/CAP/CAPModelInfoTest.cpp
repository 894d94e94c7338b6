// The created-player record: its default bytes, access by field id, colour pairs, the roster look-ups,
// copying, and the file form ten records are saved in.
#include "game/CAP/CAPModelInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "GameTables.h"
#include "platform/os/ByteOrder.h"

namespace {

// The same ids must match the field table: the group check below expects CapGroupId(eCSMT_HAIR) to
// give kHairId.
constexpr unsigned long kHairId = 0x35D8FC99;
constexpr unsigned long kHairColourId = 0x2A7A6C05;
constexpr unsigned long kHatsId = 0xCD084DA4;
constexpr unsigned long kHatsColourAId = 0x0D365139;
constexpr unsigned long kHatsColourBId = 0x007577E0;
constexpr unsigned long kEyeColourAId = 0xA75C0762;
constexpr unsigned long kWaistWidthId = 0xBB5A9375;
constexpr unsigned long kFinisherId = 0x166051C6;

// Tests compare records through their file form, so one vector comparison covers everything
// WriteCapModelInfo emits. The buffer must already hold kCapModelInfoSize bytes, since the writer
// gets a bare pointer.
std::vector<uint8_t> Bytes(const CAPModelInfo& info) {
    std::vector<uint8_t> out(kCapModelInfoSize);
    WriteCapModelInfo(info, out.data());
    return out;
}

// Takes one four-byte word. The offset is not checked, so offset + 4 must stay within the vector.
std::vector<uint8_t> At(const std::vector<uint8_t>& bytes, size_t offset) {
    return {bytes.begin() + long(offset), bytes.begin() + long(offset) + 4};
}

TEST(CAPModelInfo, ADefaultRecordHoldsTheDefaultBytes) {
    const std::vector<uint8_t> b = Bytes(CAPModelInfo());
    struct Case {
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // Words are listed as they lie in the file, high byte first: 00 00 00 02 is the integer 2 and
    // 3F 00 00 00 is the float 0.5.
    for (const Case& c : {Case{0, {0, 0, 0, 0}}, Case{4, {'B', 'O', 'B', 0}}, Case{24, {0x00, 0x00, 0x00, 0x02}},
                          Case{36, {0x3F, 0x00, 0x00, 0x00}}, Case{64, {0x32, 0x3D, 0x47, 0xFF}},
                          Case{368, {0xFF, 0x00, 0x00, 0xFF}}, Case{636, {0x80, 0x00, 0x00, 0xFF}}})
        EXPECT_EQ(At(b, c.offset), c.bytes) << "offset " << c.offset;
    // Every field after the name holds its default word.
    for (int i = 0; i < g_CapFieldCount; ++i)
        EXPECT_EQ(BeRead32(&b[g_CapFields[i].offset]), g_CapFields[i].defaultBits) << g_CapFields[i].name;
}

TEST(CAPModelInfo, SetDefaultsWritesOnlyTheNameAndItsTerminator) {
    CAPModelInfo info;
    // Filling the whole name first makes any byte SetDefaults leaves alone show up as an 'x'.
    std::memset(info.modelName, 'x', sizeof info.modelName);
    info.SetIntData(kHairId, 3);
    info.bIsUsed = 1;
    info.SetDefaults();
    EXPECT_STREQ(info.modelName, "BOB");
    // "BOB" and its terminator take bytes 0 to 3, so the other 12 of the 16 must be untouched.
    EXPECT_EQ(std::string(info.modelName + 4, 12), std::string(12, 'x'));
    // Starts at -1 so that a getter which writes nothing cannot pass for the default of 0.
    long hair = -1;
    info.GetIntData(kHairId, &hair);
    EXPECT_EQ(hair, 0);
    EXPECT_EQ(info.bIsUsed, 0);
}

TEST(CAPModelInfo, TheFieldTableHasOneIdPerFieldAndTheCountsOfEachKind) {
    std::set<uint32_t> ids;
    int ints = 0, floats = 0, colours = 0;
    for (int i = 0; i < g_CapFieldCount; ++i) {
        // insert reports false in second when the id is already in the set, which catches two
        // fields sharing an id.
        EXPECT_TRUE(ids.insert(g_CapFields[i].id).second) << g_CapFields[i].name;
        ints += g_CapFields[i].kind == CapFieldKind::Int;
        floats += g_CapFields[i].kind == CapFieldKind::Float;
        colours += g_CapFields[i].kind == CapFieldKind::Color;
    }
    EXPECT_EQ(ints, 51);
    EXPECT_EQ(floats, 23);
    EXPECT_EQ(colours, 81);
    // Every part group but the head and the boots' alternative has a group id, each its own.
    std::set<uint32_t> groups;
    // An id of 0 stands for "no group". For the other types the && stops at a zero id before
    // inserting it, so both a missing id and a repeated one fail.
    for (int t = 0; t < eCSMT_MAX; ++t) {
        const uint32_t id = CapGroupId(CAP_SELECTED_MESH_TYPE(t));
        if (t == eCSMT_HEAD || t == eCSMT_BOOTS_X)
            EXPECT_EQ(id, 0u) << t;
        else
            EXPECT_TRUE(id && groups.insert(id).second) << t;
    }
    EXPECT_EQ(CapGroupId(eCSMT_MASK_DESIGNS), kCapMaskDesignsId);
    EXPECT_EQ(CapGroupId(eCSMT_HAIR), kHairId);
}

TEST(CAPModelInfo, TypedAccessIgnoresIdsOfAnotherKindOrUnknown) {
    CAPModelInfo info;
    // One snapshot serves every case, because each refused write must leave the record exactly as
    // it was.
    const std::vector<uint8_t> before = Bytes(info);
    struct Case {
        const char* what;
        unsigned long id;
    };
    // The last case is the hair id with bit 32 set. A look-up that cut ids to 32 bits would find
    // the hair field and fail here.
    for (const Case& c : {Case{"float id", kWaistWidthId}, Case{"colour id", kHairColourId}, Case{"unknown", 0x12345678},
                          Case{"mask designs", kCapMaskDesignsId}, Case{"past 32 bits", 0x100000000ul | kHairId}}) {
        // A refused read must leave the caller's variable alone, so it starts at a value that is
        // not the hair default of 0.
        long l = -77;
        info.GetIntData(c.id, &l);
        EXPECT_EQ(l, -77) << c.what;
        info.SetIntData(c.id, 9);
        EXPECT_EQ(Bytes(info), before) << c.what;
    }
    // The same rule for the other getters: an integer id given to the float getter, then a float
    // id given to the colour getter.
    float f = -1.0f;
    info.GetFloatData(kHairId, &f);
    EXPECT_EQ(f, -1.0f);
    unsigned long rgb = 7;
    info.GetRGBData(kWaistWidthId, &rgb);
    EXPECT_EQ(rgb, 7ul);
    info.SetFloatData(kWaistWidthId, 1.0f);
    info.GetFloatData(kWaistWidthId, &f);
    EXPECT_EQ(f, 1.0f);
    // 1.0f has the bit pattern 0x3F800000, stored high byte first at the waist width's offset,
    // 216.
    EXPECT_EQ(At(Bytes(info), 216), (std::vector<uint8_t>{0x3F, 0x80, 0x00, 0x00}));
    long finisher = 0;
    // A negative value must keep its sign through the 32-bit word. Widened as unsigned into a
    // 64-bit long, -3 would come back as 4294967293.
    info.SetIntData(kFinisherId, -3);
    info.GetIntData(kFinisherId, &finisher);
    EXPECT_EQ(finisher, -3);
}

TEST(CAPModelInfo, ColourPairsAddressAGroupsColoursFromAnyOfItsIds) {
    struct Case {
        const char* what;
        unsigned long id;
        bool second;           // SetRGBData2 / GetColor2
        unsigned long field;   // the colour field written, 0 for none
    };
    // An id may name the part or either of its colours; it leads to the group, and the 1 or 2 in
    // the call picks the colour. Hats colour B's id with SetRGBData1 therefore writes colour A.
    // Hair has a single colour, so both calls reach it.
    for (const Case& c : {Case{"hair part, colour A", kHairId, false, kHairColourId},
                          Case{"hair part, colour B: its only colour", kHairId, true, kHairColourId},
                          Case{"hats part, colour B", kHatsId, true, kHatsColourBId},
                          Case{"hats colour B id, colour A", kHatsColourBId, false, kHatsColourAId},
                          Case{"hats colour A id, colour B", kHatsColourAId, true, kHatsColourBId},
                          Case{"eye colour: no group", kEyeColourAId, false, 0},
                          Case{"mask designs: no field", kCapMaskDesignsId, false, 0},
                          Case{"slider id", kWaistWidthId, true, 0}}) {
        // A fresh record for each case keeps an earlier write from satisfying a later check.
        CAPModelInfo info;
        const std::vector<uint8_t> before = Bytes(info);
        if (c.second)
            info.SetRGBData2(c.id, 0x11223344);
        else
            info.SetRGBData1(c.id, 0x11223344);
        const unsigned long read = c.second ? info.GetColor2(c.id) : info.GetColor1(c.id);
        // With no colour to address, the write changes nothing and the read gives all ones. A
        // field could hold that value too, so the byte comparison is what proves nothing was
        // stored.
        if (!c.field) {
            EXPECT_EQ(Bytes(info), before) << c.what;
            EXPECT_EQ(read, 0xFFFFFFFFul) << c.what;
            continue;
        }
        unsigned long stored = 0;
        // Reading through the field's own id shows which field took the write, independently of
        // the pair look-up.
        info.GetRGBData(c.field, &stored);
        EXPECT_EQ(stored, 0x11223344ul) << c.what;
        EXPECT_EQ(read, 0x11223344ul) << c.what;
    }
    CAPModelInfo info;
    // On an untouched record the pair getter returns the field's default colour; the spare group
    // has no colour, so it gives all ones.
    EXPECT_EQ(info.GetColor2(kHatsId), 0xC08080FFul);
    EXPECT_EQ(info.GetColor1(kCapSpareGroupId), 0xFFFFFFFFul);
}

TEST(CAPModelInfo, TheRosterTablesAreAlphabeticalAndTheLookUpsFallBackToTheFirstRow) {
    // Each table must be a permutation of the players 1 to kCapAlphabetizedRows: every row is in
    // range, and the set's size at the end shows that none repeats.
    for (const CAPFinRemapTableEntry* table : {AlphabetizedPlayerTable, AlphabetizedFinisherTable}) {
        std::set<int32_t> players;
        for (int p = 0; p < kCapAlphabetizedRows; ++p) {
            // These are ASSERTs because player - 1 indexes g_RosterWrestlers just below. Players
            // count from 1, the roster from 0.
            ASSERT_GE(table[p].player, 1);
            ASSERT_LE(table[p].player, kCapAlphabetizedRows);
            players.insert(table[p].player);
            if (p > 0) {
                // The order is strict and compares bytes, so two equal display names in a row
                // would fail as well.
                EXPECT_LT(std::string(g_RosterWrestlers[table[p - 1].player - 1].displayName),
                          std::string(g_RosterWrestlers[table[p].player - 1].displayName));
            }
        }
        EXPECT_EQ(players.size(), size_t(kCapAlphabetizedRows));
    }
    const long first = AlphabetizedPlayerTable[0].player;
    struct Case {
        long choice, entrance;
    };
    // Choice 0 gives -1 and choice 5 gives -6; from 6 on, the row is choice - 6. Choice 35 is thus
    // row 29, the last, and 36 would be row 30, so it falls back to the first row.
    for (const Case& c : {Case{0, -1}, Case{5, -6}, Case{6, first}, Case{7, AlphabetizedPlayerTable[1].player},
                          Case{35, AlphabetizedPlayerTable[29].player}, Case{36, first}, Case{40, first}})
        EXPECT_EQ(CAPModelInfo::GetEntranceRemap(c.choice), c.entrance) << c.choice;
    // -1 and 30 lie just outside rows 0 to 29, one on each side.
    for (long p : {-1L, 30L, 1000L}) {
        EXPECT_EQ(CAPModelInfo::GetBasicPlayer(p), first) << p;
        EXPECT_EQ(CAPModelInfo::GetFinisherPlayer(p), AlphabetizedFinisherTable[0].player) << p;
    }
    EXPECT_EQ(CAPModelInfo::GetFinisherPlayer(29), AlphabetizedFinisherTable[29].player);
}

TEST(CAPModelInfo, CopyingTakesTheNameAsAStringOfAtMostSixteenBytes) {
    CAPModelInfo from;
    // The literal has 15 characters and its own terminator, so exactly 16 bytes are copied, with
    // text left behind the first zero.
    std::memcpy(from.modelName, "BOB\0garbage!!!!", 16);
    from.SetIntData(kHairId, 2);
    CAPModelInfo to;
    std::memcpy(to.modelName, "ABCDEFGHIJKLMNO", 16);
    to = from;
    // Only "BOB" and its zero replace bytes 0 to 3. The target keeps its own tail from 'E' on, and
    // nothing of "garbage" crosses over.
    EXPECT_EQ(std::string(to.modelName, 16), std::string("BOB\0EFGHIJKLMNO", 16));
    long hair = 0;
    to.GetIntData(kHairId, &hair);
    EXPECT_EQ(hair, 2);
    // A name that fills the field has no terminator: sixteen bytes and no more are taken.
    std::memcpy(from.modelName, "SIXTEENCHARSNAME", 16);
    to = from;
    EXPECT_EQ(std::string(to.modelName, 16), "SIXTEENCHARSNAME");
    EXPECT_EQ(to.wrestlingstyle, from.wrestlingstyle);
    // The name now fills its field, so there is no tail behind a terminator in which the copy
    // could differ from the source.
    const CAPModelInfo copy(from);
    EXPECT_EQ(Bytes(copy), Bytes(from));
}

TEST(CAPModelInfo, TenRecordsReadBackFromTheirFileFormByteForByte) {
    constexpr int kSlots = 10;
    CAPModelInfo saved[kSlots];
    for (int s = 0; s < kSlots; ++s) {
        saved[s].bIsUsed = s & 1;
        std::snprintf(saved[s].modelName, sizeof saved[s].modelName, "PLAYER%d", s);
        for (int i = 0; i < g_CapFieldCount; ++i) {
            const CapFieldInfo& f = g_CapFields[i];
            // Values vary with slot and field, so a swapped record or field shows up: slot 3,
            // field 1 holds -3001 as an integer, and a colour in slot 0, field 5 would be
            // 0x01020305.
            if (f.kind == CapFieldKind::Int) saved[s].SetIntData(f.id, -(s * 1000 + i));
            if (f.kind == CapFieldKind::Float) saved[s].SetFloatData(f.id, float(s) / 10.0f + float(i) / 1000.0f);
            if (f.kind == CapFieldKind::Color) saved[s].SetRGBData(f.id, 0x01020300u * uint32_t(s + 1) + uint32_t(i));
        }
    }
    std::vector<uint8_t> file(kSlots * kCapModelInfoSize);
    for (int s = 0; s < kSlots; ++s) WriteCapModelInfo(saved[s], &file[size_t(s) * kCapModelInfoSize]);
    // Big-endian words whatever the host: slot 3's fin_finisher (-(3000 + 1)) at byte 24 of its record.
    EXPECT_EQ(At(file, 3 * kCapModelInfoSize + 24), (std::vector<uint8_t>{0xFF, 0xFF, 0xF4, 0x47}));
    // The name starts 4 bytes into the record, and building the string from a pointer stops at its
    // terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[9 * kCapModelInfoSize + 4])), "PLAYER9");
    for (int s = 0; s < kSlots; ++s) {
        CAPModelInfo loaded;
        // Any byte the reader fails to set keeps 0xAB and breaks the memcmp below, which covers
        // the whole object, including the name bytes after the terminator.
        std::memset(static_cast<void*>(&loaded), 0xAB, sizeof loaded);
        ReadCapModelInfo(&file[size_t(s) * kCapModelInfoSize], loaded);
        EXPECT_EQ(std::memcmp(&loaded, &saved[s], sizeof loaded), 0) << "slot " << s;
    }
}

}  // namespace
