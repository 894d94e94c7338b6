// The home-button data writers against the platform's readers: compressed blocks decompress to what was
// written, damaged blocks and files are refused, and the menu's file set builds the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cx/cx.h"
#include "platform/hbm/hbm.h"
#include "platform/tpl/tpl.h"
#include "tools/lib/HomeButtonWriter.h"

namespace {

// The same phrase comes forty times with a changing number (0, 7, 14 up to 273), 863 bytes in all,
// so the LZ writer has long repeats to point back to.
std::vector<uint8_t> Sample() {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "home button menu " + std::to_string(i * 7) + "; ";
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Pairs a writer with the bounded reader that must undo it. Both readers share one signature
// (source, its size, output, its size), so the tests can run the same checks over each pair;
// `name` only labels a failure.
struct Codec {
    const char* name;
    std::vector<uint8_t> (*compress)(const std::vector<uint8_t>&);
    int32_t (*uncompress)(const void*, uint32_t, void*, uint32_t);
    uint32_t type;
};
const Codec kCodecs[] = {{"LZ", CxCompressLZ, CXUncompressLZBounded, CX_TYPE_LZ},
                         {"Huffman", CxCompressHuffman, CXUncompressHuffmanBounded, CX_TYPE_HUFFMAN}};

TEST(HomeButtonWriterTest, CompressedBlocksComeBackAsWritten) {
    const std::vector<uint8_t> data = Sample();
    for (const Codec& c : kCodecs) {
        const std::vector<uint8_t> packed = c.compress(data);
        EXPECT_EQ(CXGetCompressionType(packed.data()), c.type) << c.name;
        // An assertion, not an expectation: the output below is sized from `data`, so the round
        // trip means nothing if the header states another size.
        ASSERT_EQ(CXGetUncompressedSize(packed.data()), data.size()) << c.name;
        std::vector<uint8_t> out(data.size());
        EXPECT_EQ(c.uncompress(packed.data(), uint32_t(packed.size()), out.data(), uint32_t(out.size())), 0) << c.name;
        EXPECT_EQ(out, data) << c.name;
    }
    // Only LZ has to come out smaller than its input; the Huffman block's size is not checked.
    EXPECT_LT(CxCompressLZ(data).size(), data.size());
}

TEST(HomeButtonWriterTest, TruncatedOrOversizedBlocksAreRefused) {
    const std::vector<uint8_t> data = Sample();
    for (const Codec& c : kCodecs) {
        const std::vector<uint8_t> packed = c.compress(data);
        std::vector<uint8_t> out(data.size());
        // Half the block with full room for the output, so the input runs out first. The next
        // check turns this round: the whole block, but room for 862 of the 863 bytes.
        EXPECT_EQ(c.uncompress(packed.data(), uint32_t(packed.size() / 2), out.data(), uint32_t(out.size())), -1)
            << c.name;
        EXPECT_EQ(c.uncompress(packed.data(), uint32_t(packed.size()), out.data(), uint32_t(out.size() - 1)), -1)
            << c.name;
    }
    // A back-reference before the start of the output.
    std::vector<uint8_t> bad = {uint8_t(CX_TYPE_LZ << 4), 8, 0, 0, 0x80, 0x00, 0x05};
    // The room equals the 8 in the block's header, so the refusal cannot come from a short output.
    std::vector<uint8_t> out(8);
    EXPECT_EQ(CXUncompressLZBounded(bad.data(), uint32_t(bad.size()), out.data(), 8), -1);
}

TEST(HomeButtonWriterTest, TheIconFileBindsAndDamagedFilesDoNot) {
    std::vector<uint8_t> tpl = HomeButtonFiles()["homeBtnIcon.tpl"];
    TPLPalette palette;
    ASSERT_TRUE(TPLBind(&palette, tpl.data(), uint32_t(tpl.size())));
    const TPLDescriptor* d = TPLGet(&palette, 0);
    // Stops here on null, since the next lines read through the pointer.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->width, 32);
    EXPECT_EQ(d->height, 32);
    EXPECT_EQ(d->format, 5u);
    EXPECT_EQ(TPLGet(&palette, 1), nullptr);
    // Binds the same palette again with the file one byte short. The null below shows that a
    // refused bind also drops the image bound before, so a caller cannot go on using the old one.
    EXPECT_FALSE(TPLBind(&palette, tpl.data(), uint32_t(tpl.size() - 1)));
    EXPECT_EQ(TPLGet(&palette, 0), nullptr);
    tpl[11] = 0xF0;  // the image table outside the file
    // The full size is passed again, so the changed byte alone is what gets the file refused.
    EXPECT_FALSE(TPLBind(&palette, tpl.data(), uint32_t(tpl.size())));
}

TEST(HomeButtonWriterTest, TheMenuFilesBuildTheMenuAndAMissingOneDoesNot) {
    auto files = HomeButtonFiles();
    // Takes the output's size from the block's own header, then picks the reader by `lz`.
    auto unpack = [](std::vector<uint8_t> packed, bool lz) {
        std::vector<uint8_t> out(CXGetUncompressedSize(packed.data()));
        (lz ? CXUncompressLZBounded : CXUncompressHuffmanBounded)(packed.data(), uint32_t(packed.size()), out.data(),
                                                                  uint32_t(out.size()));
        return out;
    };
    std::vector<uint8_t> layout = unpack(files["LZ77_homeBtn_ENG.arc"], true);
    std::vector<uint8_t> speaker = unpack(files["Huf8_SpeakerSe.arc"], false);
    std::vector<uint8_t> sound = unpack(files["Huf8_HomeButtonSe.arc"], false);
    std::vector<uint8_t> mem(64);
    // The braces zero the fields not set below. The others point into `files` and the unpacked
    // vectors, which therefore have to outlive the calls.
    HBMDataInfo info = {};
    info.layoutBuf = layout.data();
    info.spkSeBuf = speaker.data();
    info.msgBuf = files["home.csv"].data();
    info.configBuf = files["config.txt"].data();
    info.mem = mem.data();
    EXPECT_TRUE(HBMCreate(&info));
    EXPECT_TRUE(HBMCreateSound(sound.data(), mem.data(), 64));
    // The other fields stay as they were when the menu was built, so the failure comes from the
    // missing speaker data alone.
    info.spkSeBuf = nullptr;
    EXPECT_FALSE(HBMCreate(&info));
}

}  // namespace
