// The exporter stream's text forms: the line builders' tab stops, each writer's assembler and C lines,
// arrays sixteen to a line, alignment padding, separators, and footprints that match the binary form.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/MathUtil.h"
#include "game/CAP/QorOutput.h"

namespace {

// A stream of one text form writing to a temporary file; Text() closes the stream and returns the file.
class TextStream {
public:
    explicit TextStream(e_output_type type) : m_File(std::tmpfile()), m_Out(new QorOutput(nullptr, type, 0)) {
        m_Out->m_filePointer = m_File;
    }
    // The stream goes first because it still refers to the file. It must leave the file open,
    // since Text() reads the file after deleting the stream and this class closes it.
    ~TextStream() {
        delete m_Out;
        if (m_File) std::fclose(m_File);
    }
    // Null once Text() has run, so anything read from the stream, such as its footprint, must be
    // read before that.
    QorOutput* operator->() { return m_Out; }
    std::string Text() {
        delete m_Out;
        m_Out = nullptr;
        std::string s;
        std::rewind(m_File);
        // The character is held as an int so that EOF stays distinct from a byte of 0xFF.
        for (int c; (c = std::fgetc(m_File)) != EOF;) s.push_back(char(c));
        return s;
    }

private:
    FILE* m_File;
    QorOutput* m_Out;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    // Text after the last newline is not returned, so the number of lines equals the number of
    // newlines.
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) out.push_back(text.substr(at, nl - at));
    return out;
}

// The column (tabs expanded to `tab`) where `what` starts in `line`, or -1.
int ColumnOf(const std::string& line, const std::string& what, int tab) {
    const size_t at = line.find(what);
    if (at == std::string::npos) return -1;
    int width = 0;
    // A tab moves to the next multiple of `tab`, even from a multiple: with 8, both 0 and 5 go to
    // 8, and 8 goes to 16.
    for (size_t i = 0; i < at; ++i) width = line[i] == '\t' ? (width / tab + 1) * tab : width + 1;
    return width;
}

TEST(QorOutputText, ANamedCLinePadsToTheCommentColumnWithTabs) {
    TextStream c(OUTPUT_TYPE_C);
    c->m_CommentColumn = 9;
    // Column 9 in tabs of 4 is 36. The first tab goes from 7 to 8 and seven more reach 36, hence
    // the eight tabs expected.
    c->Format("width", "\tabc");  // width 7 in tabs of 4
    // Without a name there is neither padding nor a comment.
    c->Format("", "\tplain");
    c->Format("long", "\t0123456789012345678901234567890123456789");  // past the column already
    EXPECT_EQ(c.Text(), "\tabc" + std::string(8, '\t') + "// width\n\tplain\n\t0123456789012345678901234567890123456789// long\n");
}

TEST(QorOutputText, AssemblerIntegersTakeTheirDirectiveAndBaseAtTheirTabStops) {
    // The directive and the value keep their columns, 16 and 24, while the comment moves with
    // m_CommentColumn, from 64 to 72.
    for (int32_t commentColumn : {8, 9}) {
        TextStream a(OUTPUT_TYPE_ASM);
        a->m_CommentColumn = commentColumn;
        a->m_Base = 16;
        a->_Uint16("count", 0x1234);
        a->_Uint8("small", 0xAB);
        a->m_Base = 10;
        a->_Sint32("neg", -5);
        const std::vector<std::string> l = Lines(a.Text());
        ASSERT_EQ(l.size(), 3u);
        EXPECT_EQ(ColumnOf(l[0], "dh", 8), 16);
        EXPECT_EQ(ColumnOf(l[0], "$1234", 8), 24);
        EXPECT_EQ(ColumnOf(l[0], "; count", 8), 8 * commentColumn);
        EXPECT_NE(l[1].find("db\t$ab"), std::string::npos);
        EXPECT_NE(l[2].find("dw\t-5"), std::string::npos);
    }
    TextStream c(OUTPUT_TYPE_C);
    c->m_Base = 16;
    c->_Uint16("count", 0x1234);
    EXPECT_EQ(Lines(c.Text())[0].rfind("\t0x1234,", 0), 0u);
}

TEST(QorOutputText, PointersNameTheirTargetWithTheBaseName) {
    const struct {
        e_output_type type;
        const char* base;
        const char* target;
        const char* line;
    } cases[] = {
        {OUTPUT_TYPE_ASM, "B", "T", "\t\tdw\t.B_T"},
        {OUTPUT_TYPE_ASM, "", "T", "\t\tdw\t.T"},
        {OUTPUT_TYPE_ASM, "B", "null", "\t\tdw\tNULL"},
        {OUTPUT_TYPE_C, "B", "T", "\tB_T,"},
        {OUTPUT_TYPE_C, "", "T", "\tT,"},
        {OUTPUT_TYPE_C, "B", "NULL", "\tNULL,"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        TextStream s(k.type);
        s->m_BaseName.Set(k.base);
        s->_Pointer("ptr", k.target);
        EXPECT_EQ(s->m_DataFootprint, 4);
        const std::string text = s.Text();
        // rfind with position 0 can match only at the start, so this tests how the text begins and
        // leaves the padding before the comment open.
        EXPECT_EQ(text.rfind(k.line, 0), 0u) << text;
        EXPECT_NE(text.find(" ptr\n"), std::string::npos);
    }
}

TEST(QorOutputText, ArraysWriteSixteenToALineWithTheFirstLineNamed) {
    std::vector<uint8_t> bytes(20);
    for (int i = 0; i < 20; ++i) bytes[size_t(i)] = uint8_t(i);
    TextStream a(OUTPUT_TYPE_ASM);
    // Twenty values make a line of 16 and one of 4, and only the first carries the name. Assembler
    // lines end without a comma, while the C lines below end with one and carry no name.
    a->_Array("table", TYPE_UINT8, bytes.data(), 20);
    a->_Array("five", TYPE_UINT8, bytes.data(), 5);
    const std::vector<std::string> l = Lines(a.Text());
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].rfind("\t\tdb\t0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\t", 0), 0u) << l[0];
    EXPECT_NE(l[0].find("; table"), std::string::npos);
    EXPECT_EQ(l[1], "\t\tdb\t16,17,18,19");
    EXPECT_NE(l[2].find("; five"), std::string::npos);

    TextStream c(OUTPUT_TYPE_C);
    c->m_Base = 16;
    c->_Array("five", TYPE_UINT8, bytes.data(), 5);
    const int16_t halves[2] = {-2, 0x1234};
    c->m_Base = 10;
    c->_Array("halves", TYPE_SINT16, halves, 2);
    EXPECT_EQ(c.Text(), "\t0x00,0x01,0x02,0x03,0x04,\n\t-2,4660,\n");
}

TEST(QorOutputText, AlignPadsTheAssemblerSourceOnlyByItsFootprint) {
    const struct {
        e_output_type type;
        const char* text;
    } cases[] = {
        {OUTPUT_TYPE_ASM, "\t\tdb\t0,0,0,0,0,0"},
        {OUTPUT_TYPE_MAK, ""},
        {OUTPUT_TYPE_TXT, ""},
        {OUTPUT_TYPE_C, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        TextStream s(k.type);
        // Sets the count to 10 without writing text. Reaching 16 then takes six zero bytes in the
        // assembler form; the other forms write nothing and leave the count at 10.
        s->UpdateDataFootprint(10);
        s->_Align(16);
        EXPECT_EQ(s->m_DataFootprint, k.type == OUTPUT_TYPE_ASM ? 16 : 10);
        const std::string text = s.Text();
        EXPECT_EQ(text.rfind(k.text, 0), 0u) << text;
        if (k.type == OUTPUT_TYPE_ASM) {
            EXPECT_NE(text.find("; Align\n"), std::string::npos) << text;
            EXPECT_EQ(Lines(text).size(), 1u);
        } else {
            // Needed because the prefix check above holds for every text when the expected prefix
            // is empty.
            EXPECT_EQ(text, "");
        }
    }
}

TEST(QorOutputText, SeparatorsCommentsAndBlocksUseTheFormsMarkers) {
    TextStream a(OUTPUT_TYPE_ASM);
    a->m_BaseName.Set("man");
    a->_Separator("Collide");
    a->_Comment("note");
    a->_Comment(42L);
    a->_BlockBegin("s_model", "Header");
    a->_BlockSizeBegin("Verts");
    a->_BlockSize("size", "Verts");
    a->_BlockSizeEnd("Verts");
    a->_BlockEnd();
    a->_Prototype("s_model", "Header");
    // The row has 66 stars after ";" and, in the C form, 65 after "//", so both are 67 characters
    // wide. The size is written as the difference of the start and end labels, for the assembler
    // to work out. _BlockEnd and _Prototype add nothing in this form.
    EXPECT_EQ(a.Text(), "\n;" + std::string(66, '*') +
                            " Collide *\n\n; note\n; 42\n.man_Header\n.man_Verts_start\n\t\tdw\t.man_Verts_end-.man_Verts_start\t\t; size\n"
                            ".man_Verts_end\n");

    TextStream c(OUTPUT_TYPE_C);
    c->m_BaseName.Set("man");
    c->_Separator("Collide");
    c->_BlockBegin("s_model", "Header");
    c->_BlockSizeBegin("Verts");
    c->_BlockSize("size", "Verts");
    c->_BlockEnd();
    c->_Prototype("s_model", "Header");
    c->_NewLine();
    EXPECT_EQ(c.Text(), "\n//" + std::string(65, '*') +
                            " Collide *\n\ns_model man_Header = \n{\n\t(Uint32)man_Verts-(Uint32)man_Verts,// size\n};\n"
                            "s_model man_Header;\n\n");
}

TEST(QorOutputText, FloatsVectorsStringsAndColoursByForm) {
    TextStream a(OUTPUT_TYPE_ASM);
    a->_Vector3("pos", 1.5f, -2.0f, 0.25f, 1);
    // With 8 fraction bits 1.5 becomes 384, written as the 16-bit $0180. The mode stays in force
    // until SetFloat().
    a->SetFixedPoint(16, 8);
    a->_Float32("fixed", 1.5f);
    a->SetFloat();
    // Six characters in a field of 8 need a second line with two zero bytes, so four calls give
    // five lines.
    a->_String("name", "abcdef", 8, 0);
    a->_Rgba("colour", 1, 2, 3, 4);
    const std::vector<std::string> l = Lines(a.Text());
    ASSERT_EQ(l.size(), 5u);
    EXPECT_NE(l[0].find("ieee32\t1.500000,-2.000000,0.250000,0.000000"), std::string::npos) << l[0];
    EXPECT_NE(l[1].find("dh\t$0180"), std::string::npos) << l[1];
    EXPECT_NE(l[2].find("db\t\"abcdef\""), std::string::npos) << l[2];
    EXPECT_EQ(l[3].rfind("\t\tdb\t0,0", 0), 0u) << l[3];  // the rest of the field
    EXPECT_NE(l[4].find("dw\t$01020304"), std::string::npos) << l[4];

    TextStream c(OUTPUT_TYPE_C);
    c->_Vector2("uv", 0.5f, 1.0f);
    // The text is cut to the field's 4 characters.
    c->_String("name", "abcdefghij", 4, 0);
    c->_Rgba("colour", 1, 2, 3, 4);
    c->_Macro("m", "GX_BEGIN", "1,2", 3);
    const std::vector<std::string> cl = Lines(c.Text());
    ASSERT_EQ(cl.size(), 4u);
    EXPECT_EQ(cl[0].rfind("\t0.500000f,1.000000f,", 0), 0u) << cl[0];
    EXPECT_EQ(cl[1].rfind("\t\"abcd\",", 0), 0u) << cl[1];
    EXPECT_EQ(cl[2].rfind("\ttoRGBA(1,2,3,4),", 0), 0u) << cl[2];
    EXPECT_EQ(cl[3].rfind("\tGX_BEGIN(1,2)", 0), 0u) << cl[3];
}

TEST(QorOutputText, ListingFormsLeaveOutEnumerationsAndPrototypes) {
    for (e_output_type type : {OUTPUT_TYPE_MAK, OUTPUT_TYPE_TXT}) {
        TextStream s(type);
        s->_Enum("kind", 3u, TYPE_UINT8);
        s->_BitEnum("bits", 5u, TYPE_UINT16);
        s->_Prototype("s_model", "Header");
        s->_Uint8("value", 7);
        // The two enumerations write no line but still count: 1 byte, 2 bytes and 1 for the value
        // make 4. Without that, the count would fall behind the binary image.
        EXPECT_EQ(s->m_DataFootprint, 4);
        const std::string text = s.Text();
        EXPECT_EQ(Lines(text).size(), 1u) << text;
        EXPECT_NE(text.find(type == OUTPUT_TYPE_MAK ? "# value" : "; value"), std::string::npos) << text;
    }
}

// The same records in every form: the footprint the text forms count is the binary image's.
TEST(QorOutputText, EveryFormCountsTheBinaryFootprint) {
    // One writer serves every form, so a difference in footprint can come only from the form. The
    // 3-byte pad puts the fields after it at odd offsets, where a form that rounded up by itself
    // would show.
    auto write = [](QorOutput* o) {
        o->_Uint32("a", 1);
        o->_Vector3("v", 1, 2, 3, 1);
        o->_Vector2("uv", 1, 2);
        static const s_Matrix4 m = {};
        o->_Matrix4("m", &m);
        o->_String("s", "abc", 5, 1);
        o->_Rgba("c", 1, 2, 3, 4);
        o->_Pad("p", 3);
        o->_NullPointer("n");
        const uint16_t h[3] = {1, 2, 3};
        o->_Array("h", TYPE_UINT16, h, 3);
        o->_Enum("e", 2u, TYPE_UINT16);
    };
    std::vector<uint8_t> image(512);
    QorOutput bin(image.data(), OUTPUT_TYPE_BIN, uint32_t(image.size()));
    write(&bin);
    for (e_output_type type : {OUTPUT_TYPE_ASM, OUTPUT_TYPE_C, OUTPUT_TYPE_MAK, OUTPUT_TYPE_TXT}) {
        TextStream s(type);
        write(s.operator->());
        // Both counts are read while the streams are still open; closing is not needed for the
        // footprint.
        EXPECT_EQ(s->m_DataFootprint, bin.m_DataFootprint) << type;
    }
}

}  // namespace
