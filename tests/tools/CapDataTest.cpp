// The create-a-player data compiler: the sample data, every refusal of the sources, and the checks of
// the written parts and menu files as the game reads them.
#include "tools/lib/CapData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include <sys/wait.h>

#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CapPartsFile.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/CapLabels.h"
#include "tools/lib/GameManifest.h"

namespace {

// The folder is fixed at build time through TORVANE_DATA_DIR, so the tests that use it read the
// sample data of the source tree, whatever the working directory.
const std::string kCapDir = std::string(TORVANE_DATA_DIR) + "/cap";

// A folder of its own for sources written by a test.
class CapSourceTest : public testing::Test {
protected:
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal. A failed ASSERT here also keeps the test body from running,
    // which would otherwise write its sources under "/".
    void SetUp() override {
        char pattern[] = "/tmp/torvane-cap-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    // The error_code form is used so that a file that can't be removed doesn't throw out of the
    // teardown and turn a passed test into a failed one.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    // Writing the same name again replaces the earlier text, which lets the case loops reuse one
    // path such as parts.yaml. The stream is a temporary: it is flushed and closed at the end of
    // its statement, before the returned path can reach a loader.
    std::string WriteSource(const std::string& name, const std::string& text) {
        const std::string path = m_Dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::string m_Dir;
};

// A small parts source: a skin format, hair, boots with their alternative model.
const char* kParts = R"(archives:
  - {name: "CAP/SKIN.WAD", textures: [SK01D, SK01S, SK02D, SK02S]}
  - {name: "CAP/HAIR.WAD", models: [HAIR01], textures: [HAIR01T]}
  - {name: "CAP/BOOT.WAD", models: [BOOT_01, BOOT_01_X]}
  - {name: "CAP/THUMB.WAD", textures: [T1, T2, T3, T4, T5]}
groups:
  - group: skin_type
    layer: 0
    thumbnails: "CAP/THUMB.WAD"
    parts:
      - {wad: "CAP/SKIN.WAD", texture: "SK%02dD", thumbnail: T1, meshes: all}
  - group: definition
    layer: 0
    thumbnails: "CAP/THUMB.WAD"
    parts:
      - {wad: "CAP/SKIN.WAD", texture: "SK%02dD", thumbnail: T2}
      - {wad: "CAP/SKIN.WAD", texture: "SK%02dD", thumbnail: T3}
  - group: hair
    layer: 3
    thumbnails: "CAP/THUMB.WAD"
    parts:
      - {wad: "CAP/HAIR.WAD", model: HAIR01, thumbnail: T4, colorA: 0x11223344, meshes: [HEAD, TORSO]}
  - group: boots_and_shoes
    layer: 3
    thumbnails: "CAP/THUMB.WAD"
    parts:
      - {wad: "CAP/BOOT.WAD", model: BOOT_01, thumbnail: T5}
)";

// Replaces the first occurrence and leaves later ones alone: "layer: 0" becomes "layer: -1" in
// skin_type while definition keeps its 0. If the text isn't there, the test fails with the
// searched text shown, so a case can't pass quietly on an unchanged source after the sample is
// edited. EXPECT is used because ASSERT can't return from a function that gives back a value.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Follows one part through load, layout, check and decode. The hair part is the one to look at
// because it sets a colour and a mesh list but has no texture, so given values and filled-in ones
// are seen side by side.
TEST_F(CapSourceTest, ASmallSourceLaysOutHeaderStringsAndEntries) {
    CapPartsSource parts;
    std::string error;
    ASSERT_TRUE(CapPartsLoad(WriteSource("parts.yaml", kParts), &parts, &error)) << error;
    const std::vector<uint8_t> bytes = CapPartsBytes(parts);
    ASSERT_TRUE(CapPartsVerify(bytes, &error)) << error;
    EXPECT_EQ(bytes.size() % 32, 0u);
    const int32_t strings = BeReadS32(bytes.data());
    // The second header word counts entries over the whole source: one skin_type, two definition,
    // one hair and one boots part make 5.
    ASSERT_EQ(BeReadS32(bytes.data() + 4), 5);
    // The rest of the header after the two counts is zero, and so is the whole first string slot.
    // That makes string 0 the empty name, which an entry's index of 0 refers to when the source
    // leaves a name out.
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16 + kCapPartsStringSize), std::string(8 + 32, '\0'));
    CAPPartDBEntry hair;
    // Entries follow the string table in source order, so the start of this one depends on the
    // number of strings. Hair is entry 3, after skin_type at 0 and definition at 1 and 2.
    DecodeCapPartEntry(&bytes[kCapPartsHeaderSize + size_t(strings) * kCapPartsStringSize + 3 * kCapPartsEntrySize], hair);
    EXPECT_EQ(hair.ID, 0x35D8FC99u);
    EXPECT_EQ(hair.colorA, 0x11223344u);
    EXPECT_EQ(hair.colorB, 0xDFB973FFu);  // the hair group's only record colour
    // One bit per body mesh: the two names HEAD and TORSO in the source give the two bits 2 and
    // 23.
    EXPECT_EQ(hair.defaults, (1u << 2) | (1u << 23));
    EXPECT_EQ(hair.texturelayer, 3);
    EXPECT_EQ(hair.texturename, 0);
    // Names in an entry are 16-bit indices into the table of fixed-size strings. Building the
    // string from a char pointer stops at the first zero byte, so the padding of the slot isn't
    // compared.
    auto text = [&](uint16_t i) {
        return std::string(reinterpret_cast<const char*>(&bytes[kCapPartsHeaderSize + size_t(i) * kCapPartsStringSize]));
    };
    EXPECT_EQ(text(hair.wadname), "CAP/HAIR.WAD");
    EXPECT_EQ(text(hair.modelname), "HAIR01");
    EXPECT_EQ(text(hair.thumbnailwadname), "CAP/THUMB.WAD");
}

// Each case makes one change to a source that loads, so the refusal can come from that change
// alone. The message must name the fault and also carry the file's position, which is why
// "parts.yaml:" is looked for as well.
TEST_F(CapSourceTest, PartsSourcesAreRefusedWithTheirReason) {
    struct Case {
        const char* what;
        std::string from, to, expected;
    };
    // The searched texts carry enough of their surroundings to hit the right line, as the first
    // match is the one replaced. "SK%02dD" occurs three times, so the thumbnail after it picks the
    // part: T1 is the skin_type one, T2 the first definition. A skin format stands for a run of
    // textures, SK01D and SK02D here, and each needs its S partner, so dropping SK02S from the
    // archive is refused even though SK01S is still there.
    const Case cases[] = {
        {"unknown group", "group: hair", "group: hairdo", "unknown part group \"hairdo\""},
        {"a colour field is no group", "group: hair", "group: hair_color_a", "unknown part group"},
        {"group given twice", "group: boots_and_shoes", "group: hair", "given twice"},
        {"name of 32 characters", "model: HAIR01,", "model: HAIR01_ABCDEFGHIJKLMNOPQRSTUVWXYZ,", "longer than 31"},
        {"layer past 4", "layer: 3\n    thumbnails: \"CAP/THUMB.WAD\"\n    parts:\n      - {wad: \"CAP/HAIR",
         "layer: 5\n    thumbnails: \"CAP/THUMB.WAD\"\n    parts:\n      - {wad: \"CAP/HAIR", "layer is 5"},
        {"negative layer", "layer: 0", "layer: -1", "layer is -1"},
        {"skin name without a conversion", "texture: \"SK%02dD\", thumbnail: T1", "texture: \"SK01D\", thumbnail: T1",
         "exactly one integer conversion"},
        {"skin name with two conversions", "texture: \"SK%02dD\", thumbnail: T1",
         "texture: \"SK%d%dD\", thumbnail: T1", "exactly one integer conversion"},
        {"skin name with a text conversion", "texture: \"SK%02dD\", thumbnail: T2",
         "texture: \"SK%sD\", thumbnail: T2", "exactly one integer conversion"},
        {"D without its S", "SK02D, SK02S", "SK02D", "has no \"SK02S\""},
        {"boots without _X", "BOOT_01, BOOT_01_X", "BOOT_01", "have no \"BOOT_01_X\""},
        {"model not in its archive", "model: HAIR01,", "model: HAIR02,", "not in CAP/HAIR.WAD"},
        {"archive not listed", "wad: \"CAP/HAIR.WAD\"", "wad: \"CAP/HAT.WAD\"", "CAP/HAT.WAD is not listed"},
        {"thumbnail not in its archive", "thumbnail: T4", "thumbnail: T9", "\"T9\" is not in CAP/THUMB.WAD"},
        {"unknown body mesh", "[HEAD, TORSO]", "[HEAD, TAIL]", "unknown body mesh \"TAIL\""},
    };
    // Each round starts again from the untouched kParts, so the changes don't add up.
    for (const Case& c : cases) {
        CapPartsSource parts;
        std::string error;
        EXPECT_FALSE(CapPartsLoad(WriteSource("parts.yaml", Replaced(kParts, c.from, c.to)), &parts, &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("parts.yaml:"), std::string::npos) << c.what << ": " << error;
    }
}

// The parts file of the small source, changed by `edit` (entry i at `entry(i)`).
std::vector<uint8_t> EditedParts(const std::string& path,
                                 const std::function<void(std::vector<uint8_t>&, size_t strings)>& edit) {
    CapPartsSource parts;
    std::string error;
    // A source that fails to load is reported here, with the loader's reason, rather than as a
    // puzzling result of the check that follows.
    EXPECT_TRUE(CapPartsLoad(path, &parts, &error)) << error;
    std::vector<uint8_t> bytes = CapPartsBytes(parts);
    // The string count is read before the edit runs. An edit that overwrites the count itself,
    // such as the negative one, therefore still gets the true value for working out offsets.
    edit(bytes, size_t(BeReadS32(bytes.data())));
    return bytes;
}

// These faults are put into the bytes after the compiler has laid them out, because the source
// loader would refuse several of them first. They show that CapPartsVerify judges the file by
// itself and doesn't rely on who wrote it.
TEST_F(CapSourceTest, AWrittenPartsFileIsCheckedAsTheGameReadsIt) {
    const std::string path = WriteSource("parts.yaml", kParts);
    // Byte offset of entry i: past the header, past the string table, then i whole entries. The
    // string count is a parameter because the table's length shifts the entries.
    auto entry = [](size_t strings, size_t i) { return kCapPartsHeaderSize + strings * kCapPartsStringSize + i * kCapPartsEntrySize; };
    struct Case {
        const char* what;
        // Gets the file's bytes to change in place and the string count that `entry` needs.
        std::function<void(std::vector<uint8_t>&, size_t)> edit;
        std::string expected;
    };
    // Values sit just past their limits. With s strings the last index is s - 1, so s is the first
    // bad one; 5 follows the last layer, 4; and 0x1000000 is bit 24, while the 24 meshes use bits
    // 0 to 23. The split group comes from giving entry 2 an id that is already used elsewhere in
    // the table, away from its neighbours. Filling string 1 with 32 letters leaves no room for its
    // closing zero. 0xFFFFFFFF is -1 once read as a signed count.
    const Case cases[] = {
        {"string index out of range", [&](auto& b, size_t s) { BeWrite16(&b[entry(s, 3) + 6], uint16_t(s)); },
         "string index"},
        {"layer outside 0-4", [&](auto& b, size_t s) { BeWrite16(&b[entry(s, 0) + 14], 5); }, "layer 5"},
        {"unknown group id", [&](auto& b, size_t s) { BeWrite32(&b[entry(s, 4)], 0x12345678); }, "unknown group id"},
        {"groups not contiguous", [&](auto& b, size_t s) { BeWrite32(&b[entry(s, 2)], 0xC83DA7BC); }, "not next to each other"},
        {"a name without its end", [&](auto& b, size_t) { std::memset(&b[kCapPartsHeaderSize + 32], 'A', 32); },
         "does not end within 32 bytes"},
        {"more entries than bytes", [&](auto& b, size_t) { BeWrite32(&b[4], 100); }, "do not hold"},
        {"a negative string count", [&](auto& b, size_t) { BeWrite32(&b[0], 0xFFFFFFFF); }, "do not hold"},
        {"a skin name with two conversions",
         [&](auto& b, size_t s) {
             // Where the compiler puts a name in the table isn't assumed: the entry is decoded to
             // find its texture name. The copy of 5 bytes takes the four characters and the
             // closing zero, so nothing of the old name is left behind them.
             CAPPartDBEntry e;
             DecodeCapPartEntry(&b[entry(s, 0)], e);
             std::memcpy(&b[kCapPartsHeaderSize + e.texturename * kCapPartsStringSize], "%d%d", 5);
         },
         "exactly one integer conversion"},
        {"a mesh mask past the 24 meshes", [&](auto& b, size_t s) { BeWrite32(&b[entry(s, 0) + 24], 0x1000000); },
         "body mesh mask"},
    };
    // EditedParts compiles the source anew for each case, so every edit is applied to an unspoilt
    // file.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CapPartsVerify(EditedParts(path, c.edit), &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    // Four bytes can't hold even the two counts at the start, so the check has to look at the
    // length before it reads them.
    EXPECT_FALSE(CapPartsVerify({0, 0, 0, 1}, &error));
}

// Holds the sample data to what the rest of the tools and the game's menu need from it. The exact
// counts below are tied to the files in the cap folder and have to change along with them.
TEST(CapData, TheSampleDataCompilesAndCoversTheBuildersRules) {
    std::vector<uint8_t> partsFile, menuFile;
    std::string error;
    ASSERT_TRUE(CapCompileFolder(kCapDir, &partsFile, &menuFile, &error)) << error;
    CapPartsSource parts;
    ASSERT_TRUE(CapPartsLoad(kCapDir + "/parts.yaml", &parts, &error)) << error;
    // Model names from all groups go into one set, so the check below asks whether a model is used
    // somewhere and not in which group.
    std::set<std::string> models;
    for (const CapGroupSource& g : parts.groups)
        for (const CapPartSource& p : g.parts) models.insert(p.model);
    for (const char* m : {"TOP_001", "TOP_029", "BOT_001", "PNT_001", "OUTFT01", "OUTFT12", "BOOT_01"})
        EXPECT_TRUE(models.count(m)) << m;
    // Hair is held to exactly two parts because the menu check at the end of this test expects a
    // grid of 2 for it.
    EXPECT_EQ(parts.PartCount(0x35D8FC99), 2);  // hair
    EXPECT_EQ(parts.PartCount(0x77CCB63A), 2);  // definition
    EXPECT_GE(parts.PartCount(0x37D5FD44), 1);  // right knee pad
    EXPECT_GE(parts.PartCount(0x8C4BD895), 1);  // left knee pad
    // Every part group the record has (and the mask designs) has parts.
    for (int t = 0; t < eCSMT_MAX; ++t)
        if (t != eCSMT_HEAD && t != eCSMT_BOOTS_X) {
            EXPECT_GE(parts.PartCount(CapGroupId(CAP_SELECTED_MESH_TYPE(t))), 1) << t;
        }

    std::vector<CapLabelSource> labels;
    ASSERT_TRUE(CapLabelsLoad(kCapDir + "/labels.yaml", &labels, &error)) << error;
    EXPECT_EQ(labels.size(), 263u);
    // A label id and the symbol number that the label file must give it.
    struct Given {
        uint32_t id;
        int32_t symbol;
    };
    for (const Given& g : {Given{0x9FEA9AD1, 44083}, Given{0x33FA74A3, 44084}, Given{0xE18C96CA, 35784},
                           Given{0xBB835EA7, 35782}, Given{0xA427C990, 35779}, Given{0xD2AC146E, 35800},
                           Given{0x44452497, 35776}, Given{0x33F0580A, 35830}, Given{0x7F4EEC12, 35805},
                           Given{0x9391E7EA, 14407}}) {
        // The list is searched by id, so the order of labels in the file is free. The ASSERT after
        // it must stay ahead of the use of `it`, which may be the end of the list.
        auto it = std::find_if(labels.begin(), labels.end(), [&](const CapLabelSource& l) { return l.id == g.id; });
        ASSERT_NE(it, labels.end()) << std::hex << g.id;
        EXPECT_EQ(it->symbol, g.symbol);
    }
    // The boots item carries the feet-view label; the hair grid shows its two parts in one row.
    const uint32_t n = BeRead32(menuFile.data());
    bool bootsItem = false, hairRow = false;
    for (uint32_t i = 0; i < n; ++i) {
        CAPMenuData d;
        DecodeCapMenuRecord(&menuFile[kCapMenuHeaderSize + i * kCapMenuRecordSize], d);
        // The label alone isn't enough: the record must also have a first child, meaning that the
        // item opens a list. -1 stands for no link.
        if (d.m_UIName == 0x9391E7EA && d.m_FirstChild >= 0) bootsItem = true;
        // The field id and the item type are tested together, as the id alone doesn't say that the
        // record is the grid. Its grid count has to agree with the two hair parts counted above.
        if (d.m_NodeName == 0x35D8FC99 && d.m_Type == eCAPMenuItemType_GridSelection) hairRow = d.m_GridCount == 2;
        // The first four records are the category roots, which have nothing above them.
        if (i < 4) {
            EXPECT_EQ(d.m_Parent, -1) << i;
        }
    }
    EXPECT_TRUE(bootsItem);
    EXPECT_TRUE(hairRow);
}

TEST(CapData, TheShapeBonesHangUnderAnimatedBones) {
    GameManifest manifest;
    std::string error;
    ASSERT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &manifest, &error)) << error;
    std::vector<std::string> names;
    // The loader resolves parent names against this list, and parentIndex is a position in it, so
    // the manifest's order has to be kept.
    for (const ManifestBone& b : manifest.bones) names.push_back(b.name);
    std::vector<CapShapeBone> bones;
    ASSERT_TRUE(CapSkeletonLoad(kCapDir + "/skeleton.yaml", names, &bones, &error)) << error;
    // The 38 shape bones go with the bound of 42 for parent indices tested below, 80 bones
    // together. The small skeleton of the next test reaches the same total with 2 and 78.
    ASSERT_EQ(bones.size(), 38u);
    for (const char* used : {"ABS1", "OBLIQUE_L", "BICEP_R", "TRICEP_L", "BRACIALIS_R", "ELBOW_L", "CHEST_R", "DELT_L",
                             "TRAPS", "UPPER_THIGH_L", "INNER_THIGH_R", "KNEE_L", "CALF_R"})
        EXPECT_TRUE(std::any_of(bones.begin(), bones.end(), [&](const CapShapeBone& b) { return b.name == used; })) << used;
    // Parents must lie among the animated bones, numbered 0 to 41. An index from 42 on would hang
    // a shape bone under another shape bone.
    for (const CapShapeBone& b : bones) EXPECT_LT(b.parentIndex, 42) << b.name;
}

// A skeleton that loads is checked first, so the two refusals that follow can be put down to the
// one change made in each.
TEST_F(CapSourceTest, ShapeBonesUnderAShapeOrUnknownBoneAreRefused) {
    std::string text = "animatedBones: 2\nshapeBones:\n";
    for (int i = 0; i < 78; ++i) text += "  - {name: B" + std::to_string(i) + ", parent: hips}\n";
    std::vector<CapShapeBone> bones;
    std::string error;
    // Three names are passed while the source says animatedBones: 2, so "reference" and "hips" can
    // be parents but "abs", at index 2, can't. That is what the second load relies on: the name is
    // known and still refused.
    const std::vector<std::string> animated = {"reference", "hips", "abs"};
    EXPECT_TRUE(CapSkeletonLoad(WriteSource("skeleton.yaml", text), animated, &bones, &error)) << error;
    EXPECT_FALSE(CapSkeletonLoad(WriteSource("skeleton.yaml", Replaced(text, "B7, parent: hips", "B7, parent: abs")),
                                 animated, &bones, &error));
    EXPECT_NE(error.find("parent \"abs\" is not one of the animated bones"), std::string::npos) << error;
    EXPECT_FALSE(CapSkeletonLoad(WriteSource("skeleton.yaml", Replaced(text, "name: B7,", "name: B6,")), animated, &bones,
                                 &error));
    EXPECT_NE(error.find("given twice"), std::string::npos) << error;
}

// Labels and a menu source for the menu's refusals.
const char* kLabels = R"(labels:
  - {name: A, id: 1, symbol: 20001, text: "A"}
  - {name: B, id: 2, symbol: 20002, text: "B"}
)";
// Four categories, the number a menu must have, each with another shape of list: two siblings, a
// selection with three labels, a single colour, and a list inside a list. The selection repeats
// label A, so the same label may stand on more than one item.
const char* kMenu = R"(categories:
  - label: A
    items:
      - {label: B, type: scalar, field: waist_width}
      - {label: B, type: grid, field: hair}
  - label: A
    items:
      - {type: selection, field: nickname, labels: [A, B, A]}
  - label: A
    items:
      - {label: B, type: color, field: hair_color_a}
  - label: B
    items:
      - label: A
        items:
          - {label: B, type: grid, field: boots_and_shoes}
)";

// The indices expected here pin down the record order. They matter because the links between
// records are plain positions in the file, so moving a list changes the links that lead to it.
TEST_F(CapSourceTest, AMenuSourceIsLaidOutListByListAndItsMistakesRefused) {
    std::vector<CapLabelSource> labels;
    CapPartsSource parts;
    std::string error;
    ASSERT_TRUE(CapLabelsLoad(WriteSource("labels.yaml", kLabels), &labels, &error)) << error;
    ASSERT_TRUE(CapPartsLoad(WriteSource("parts.yaml", kParts), &parts, &error)) << error;
    std::vector<CAPMenuData> menu;
    ASSERT_TRUE(CapMenuLoad(WriteSource("menu.yaml", kMenu), labels, parts, &menu, &error)) << error;
    // Roots 0-3, then the lists in the order they are reached.
    ASSERT_EQ(menu.size(), 4u + 2u + 3u + 1u + 1u + 1u);
    EXPECT_EQ(menu[0].m_FirstChild, 4);
    EXPECT_EQ(menu[4].m_Type, eCAPMenuItemType_Scalar);
    EXPECT_EQ(menu[4].m_NodeName, 0xBB5A9375u);
    EXPECT_EQ(menu[4].m_NextSibling, 5);
    EXPECT_EQ(menu[5].m_Type, eCAPMenuItemType_GridSelection);
    // The count comes from the parts source passed in, where hair has a single part.
    EXPECT_EQ(menu[5].m_GridCount, 1);
    EXPECT_EQ(menu[5].m_NextSibling, -1);
    EXPECT_EQ(menu[1].m_FirstChild, 6);
    // Record 8 is the last of the labels [A, B, A], hence id 1 again, with 7 before it and root 1
    // above.
    EXPECT_EQ(menu[8].m_UIName, 1u);
    EXPECT_EQ(menu[8].m_PrevSibling, 7);
    EXPECT_EQ(menu[8].m_Parent, 1);
    EXPECT_EQ(menu[3].m_FirstChild, 10);
    EXPECT_EQ(menu[10].m_FirstChild, 11);
    EXPECT_EQ(menu[11].m_Parent, 10);
    EXPECT_TRUE(CapMenuVerify(CapMenuBytes(menu), &error)) << error;
    // A 32-byte header and 32 bytes for each of the 12 records: 416 bytes.
    EXPECT_EQ(CapMenuBytes(menu).size(), 32u + 32u * menu.size());

    struct Case {
        const char* what;
        std::string from, to, expected;
    };
    // The field cases separate three faults: waist_size isn't a field at all, nickname is a field
    // but has no part group, and hats is a group for which the small parts source lists nothing.
    // hair_color_a is a known field too, but a scalar item can't drive it.
    const Case cases[] = {
        {"three categories",
         "  - label: B\n    items:\n      - label: A\n        items:\n          - {label: B, type: grid, field: boots_and_shoes}\n",
         "", "has 3 entries, expected 4"},
        {"a category without a list", "  - label: A\n    items:\n      - {label: B, type: color", "  - label: A\n    itemz:\n      - {label: B, type: color",
         "missing \"items\""},
        {"unknown label", "{label: B, type: scalar", "{label: C, type: scalar", "unknown label \"C\""},
        {"unknown field", "field: waist_width", "field: waist_size", "unknown field \"waist_size\""},
        {"a slider on a colour", "field: waist_width", "field: hair_color_a", "of another kind"},
        {"a grid of no group", "field: hair}", "field: nickname}", "no part group"},
        {"a grid of a group without parts", "field: hair}", "field: hats}", "has no parts"},
        {"an unknown item type", "type: color", "type: colour", "unknown item type"},
    };
    // The menu vector is reused from case to case, and what it holds after a refusal isn't looked
    // at.
    for (const Case& c : cases) {
        EXPECT_FALSE(CapMenuLoad(WriteSource("menu.yaml", Replaced(kMenu, c.from, c.to)), labels, parts, &menu, &error))
            << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
    // With the case of three categories above, this tests the count of four from both sides.
    std::string five = std::string(kMenu) + "  - label: A\n    items:\n      - {label: B, type: scalar, field: waist_width}\n";
    EXPECT_FALSE(CapMenuLoad(WriteSource("menu.yaml", five), labels, parts, &menu, &error));
    EXPECT_NE(error.find("expected 4"), std::string::npos) << error;
    // This comes last because the load is handed the same labels vector that the menu cases look
    // their names up in.
    EXPECT_FALSE(CapLabelsLoad(WriteSource("labels.yaml", Replaced(kLabels, "id: 2,", "id: 1,")), &labels, &error));
    EXPECT_NE(error.find("given twice"), std::string::npos) << error;
}

// A menu file of records, each given as (prev, next, child, parent).
std::vector<uint8_t> MenuFile(const std::vector<std::array<int32_t, 4>>& links, uint32_t node = 0) {
    std::vector<CAPMenuData> records;
    for (size_t i = 0; i < links.size(); ++i) {
        // Value initialisation zeroes the fields not set here, so the records differ in their
        // links and index alone. A node id of 0 passes the check, as the first assertion of the
        // next test shows.
        CAPMenuData d{};
        d.m_MenuID = uint32_t(i);
        d.m_NodeName = node;
        d.m_PrevSibling = links[i][0];
        d.m_NextSibling = links[i][1];
        d.m_FirstChild = links[i][2];
        d.m_Parent = links[i][3];
        records.push_back(d);
    }
    return CapMenuBytes(records);
}

TEST(CapData, AWrittenMenuFileIsCheckedAsTheGameReadsIt) {
    using L = std::vector<std::array<int32_t, 4>>;
    // Records 0-3 are the chain of roots, and 4-5 are the children of root 0, joined to each other
    // both ways. The faulty link tables below are mostly this one with one or two numbers changed.
    const L good = {{-1, 1, 4, -1}, {0, 2, -1, -1}, {1, 3, -1, -1}, {2, -1, -1, -1}, {-1, 5, -1, 0}, {4, -1, -1, 0}};
    std::string error;
    ASSERT_TRUE(CapMenuVerify(MenuFile(good), &error)) << error;
    ASSERT_TRUE(CapMenuVerify(MenuFile(good, 0xBB5A9375), &error)) << error;
    // The header still says 6 records, which calls for 32 + 32 x 6 = 224 bytes, while the file now
    // has 256.
    std::vector<uint8_t> longer = MenuFile(good);
    longer.resize(longer.size() + 32);
    std::vector<uint8_t> ownIndex = MenuFile(good);
    // The first word of a record is its own index. This is the one of record 2, at byte 96, which
    // now reads 7.
    BeWrite32(&ownIndex[32 + 32 * 2], 7);
    std::vector<uint8_t> kind = MenuFile(good);  // the item kind, a u16 at 28 of each record
    // Byte 156 is the high half of the big-endian kind of record 3, so the value becomes 0xFF00 or
    // more, far past the eight kinds.
    kind[32 + 32 * 3 + 28] = 0xFF;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string expected;
    };
    // With 6 records a link may be -1 to 5, so 6 and -2 are the nearest bad values. In the loop
    // case records 4 and 5 name each other as both previous and next: each link has its way back,
    // so the neighbour checks find nothing and the fault shows only when the list is followed. The
    // messages name the record, which also fixes the side of a broken pair that gets reported.
    const Case cases[] = {
        {"shorter than its header", {0, 0, 0, 0}, "shorter than its header"},
        {"size not 32 + 32 N", longer, "not 32 + 32 x its record count"},
        {"a record's own index", ownIndex, "record 2: its own index reads another"},
        {"an item kind past the eight", kind, "record 3: its item kind is none of the eight"},
        {"an index below -1", MenuFile({{-1, 1, 4, -1}, {0, 2, -1, -1}, {1, 3, -1, -1}, {2, -1, -1, -1}, {-2, 5, -1, 0}, {4, -1, -1, 0}}),
         "record 4: a link is outside -1"},
        {"an index past the last", MenuFile({{-1, 1, 6, -1}, {0, 2, -1, -1}, {1, 3, -1, -1}, {2, -1, -1, -1}, {-1, 5, -1, 0}, {4, -1, -1, 0}}),
         "record 0: a link is outside -1"},
        {"next without its way back", MenuFile({{-1, 1, 4, -1}, {0, 2, -1, -1}, {1, 3, -1, -1}, {2, -1, -1, -1}, {-1, 5, -1, 0}, {-1, -1, -1, 0}}),
         "record 4: its next item does not lead back"},
        {"previous without its way on", MenuFile({{-1, 1, 4, -1}, {0, 2, -1, -1}, {1, 3, -1, -1}, {2, -1, -1, -1}, {-1, -1, -1, 0}, {4, -1, -1, 0}}),
         "record 5: its previous item does not lead on"},
        {"a loop", MenuFile({{-1, 1, 4, -1}, {0, 2, -1, -1}, {1, 3, -1, -1}, {2, -1, -1, -1}, {5, 5, -1, 0}, {4, 4, -1, 0}}),
         "record 4: its list loops"},
        {"three roots", MenuFile({{-1, 1, 3, -1}, {0, 2, -1, -1}, {1, -1, -1, -1}, {-1, -1, -1, 0}}), "other than four category roots"},
        {"five roots", MenuFile({{-1, 1, -1, -1}, {0, 2, -1, -1}, {1, 3, -1, -1}, {2, 4, -1, -1}, {3, -1, -1, -1}}),
         "other than four category roots"},
        {"unknown node id", MenuFile(good, 0x12345678), "unknown field id 0x12345678"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(CapMenuVerify(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

// capc as the build runs it: both files written and read back; a refused source writes nothing.
TEST_F(CapSourceTest, CapcWritesBothFilesOrNothing) {
    // Runs the program through the shell and gives its exit code, or -1 if it didn't exit by
    // itself, for example after a signal. The error output goes to err.txt, which each run
    // overwrites, so it has to be read before the next one.
    auto run = [&](const std::string& data, const std::string& out, const char* extra) {
        const std::string cmd = std::string(CAPC_BIN) + " " + data + " " + out + " " + extra + " 2>" + m_Dir + "/err.txt";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // A file that can't be opened reads as an empty string, so a missing output shows up as a
    // mismatch in the comparison.
    auto read = [](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    // The program takes the data folder and finds cap below it, unlike CapCompileFolder, which is
    // given the cap folder itself.
    ASSERT_EQ(run(TORVANE_DATA_DIR, m_Dir + "/disc", "--verify"), 0) << read(m_Dir + "/err.txt");
    std::vector<uint8_t> parts, menu;
    std::string error;
    ASSERT_TRUE(CapCompileFolder(kCapDir, &parts, &menu, &error)) << error;
    // The program's files must match, byte for byte, what the library gives in this process for
    // the same sources.
    EXPECT_EQ(read(m_Dir + "/disc/" + kCapPartsFileName), text(parts));
    EXPECT_EQ(read(m_Dir + "/disc/" + kCapMenuFileName), text(menu));

    // The parent folder has to exist first, as the copy creates just the last folder of its
    // target. The copy lets the test spoil a source without touching the real data.
    std::filesystem::create_directories(m_Dir + "/data");
    std::filesystem::copy(kCapDir, m_Dir + "/data/cap");
    // The text is read into memory before the file is opened for writing, since opening it empties
    // it.
    const std::string menuText = read(m_Dir + "/data/cap/menu.yaml");
    std::ofstream(m_Dir + "/data/cap/menu.yaml") << Replaced(menuText, "field: waist_width", "field: waist_size");
    // Exit code 1 means that a source was refused. The fault is in menu.yaml while parts.yaml is
    // still good, so this also shows that a good parts file isn't written by itself.
    EXPECT_EQ(run(m_Dir + "/data", m_Dir + "/refused", ""), 1);
    const std::string err = read(m_Dir + "/err.txt");
    // rfind with position 0 can match at the very start alone, so this asks that the message
    // begins with the program's name.
    EXPECT_EQ(err.rfind("capc: ", 0), 0u) << err;
    EXPECT_NE(err.find("menu.yaml:"), std::string::npos) << err;
    EXPECT_NE(err.find("unknown field \"waist_size\""), std::string::npos) << err;
    // Not even the output folder is there, so the sources are checked before anything is created.
    EXPECT_FALSE(std::filesystem::exists(m_Dir + "/refused"));
    // The empty output path vanishes when the shell splits the line, so the program gets one
    // argument; code 2 tells a wrong call from a refused source.
    EXPECT_EQ(run(m_Dir + "/data", "", ""), 2);
}

}  // namespace
