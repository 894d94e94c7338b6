// The exporter's output stream: typed writers by field name, named labels, pointer fields patched with
// their label's offset and size fields patched with a block's length when the stream is destroyed.
// The binary form writes into a memory buffer of a given capacity (a write past it stops the program
// before any byte of it is written) or to an attached file. The image's byte order is the target's:
// big-endian for the console targets (NGC, Wii), the Xbox 360 and the PlayStation 3, little-endian for
// the others, on any host; `m_BigEndian` keeps its own meaning for bit-field mirroring and colour-array
// conversion. The text forms (assembler, C, make, listing) write the same records as lines of source
// to the attached file, counting the same footprint.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/CAP/ExportTypes.h"

struct s_Vector3;
struct s_Vector4;
struct s_Matrix4;

enum e_var_type : int32_t {
    TYPE_UINT8 = 0,
    TYPE_SINT8 = 1,
    TYPE_UINT16 = 2,
    TYPE_SINT16 = 3,
    TYPE_UINT32 = 4,
    TYPE_SINT32 = 5,
    TYPE_UINT64 = 6,
    TYPE_SINT64 = 7,
    TYPE_UINT128 = 8,
    TYPE_SINT128 = 9,
    TYPE_FLOAT32 = 10,
    TYPE_FLOAT64 = 11,
    TYPE_RGBA = 12,
};
extern const int32_t VarTypeSize[12];
extern const char* const VarTypeName[12];

constexpr int32_t QOR_STRINGLIST_SIZE = 100;

// Names with a byte position each: labels, pointer fields, size fields.
struct s_qor_stringlist {
    s_qor_string stringList[QOR_STRINGLIST_SIZE];
    uint32_t parms[QOR_STRINGLIST_SIZE];
    int32_t count;
};

class QorOutput {
public:
    // `buffer` NULL writes to the file attached to m_filePointer; otherwise at most `capacity` bytes
    // are written into it.
    QorOutput(void* buffer, e_output_type type, uint32_t capacity);
    ~QorOutput();
    QorOutput(const QorOutput&) = delete;
    QorOutput& operator=(const QorOutput&) = delete;

    void Clear();
    void SetTarget(e_QOR_TARGET target);

    // Positioning.
    uint32_t fwrite(const void* data, uint32_t size, uint32_t count, uint8_t*& pos);
    uint32_t ftell() const;
    void fseek(uint32_t offset, uint32_t whence);

    // Value writers.
    void _Sint8(const char* name, int8_t v);
    void _Uint8(const char* name, uint8_t v);
    void _Sint16(const char* name, int16_t v);
    void _Uint16(const char* name, uint16_t v);
    void _Sint32(const char* name, int32_t v);
    void _Uint32(const char* name, uint32_t v);
    void _Uint64(const char* name, uint32_t v);  // the 32-bit value sign-extended
    void _Integer(const char* name, e_var_type type, int32_t value);
    void _Float32(const char* name, float v);
    void _Vector2(const char* name, float x, float y);
    void _Vector3(const char* name, float x, float y, float z, int32_t pad);
    void _Vector3(const char* name, const s_Vector3* v, int32_t pad);
    void _Vector4(const char* name, float x, float y, float z, float w);
    void _Vector4(const char* name, const s_Vector4* v);
    void _Matrix4(const char* name, const s_Matrix4* m);
    void _Rgba(const char* name, int32_t r, int32_t g, int32_t b, int32_t a);
    void _Rgba(const char* name, const s_Vector4* c);
    void _Enum(const char* name, uint32_t value, e_var_type type);
    void _Enum(const char* name, const char* enumName, int32_t value, e_var_type type);
    void _BitEnum(const char* name, uint32_t value, e_var_type type);
    void _BitEnum(const char* name, const char* enumName, uint32_t value, e_var_type type);
    void _String(const char* name, const char* text, int32_t length, int32_t align4);
    void _Array(const char* name, e_var_type type, const void* data, int32_t count);
    void _Pad(const char* name, int32_t n);
    void _NullPointer(const char* name);
    void _Pointer(const char* name, const char* target);
    void _BlockSize(const char* name, const char* block);
    void _Macro(const char* name, const char* macro, const char* args, int32_t footprint);
    void _Prototype(const char* type, const char* name);
    void _Include(const char*) {}  // text output only; the binary form has no includes

    // Labels, blocks and the fix-up pass.
    void _BlockBegin(const char* type, const char* name);
    void _BlockEnd();
    void _BlockSizeBegin(const char* block);
    void _BlockSizeEnd(const char* block);
    void AddLabel(const char* name);
    void AddPointer(const char* name);
    void AddBlockSize(const char* name);
    void GetLabel(const char* name, char* out, uint32_t size) const;
    void UpdatePointers();

    void _Align(int32_t n);
    void UpdateDataFootprint(int32_t n);
    void SetFloat();
    void SetFixedPoint(int32_t bits, int32_t frac);

    // Text-form lines; the binary form writes nothing for them.
    void _Comment(const char* text);
    void _Comment(long value);
    void _Separator(const char* title);
    void _NewLine();

    // Text-form line builders: a text's width with tabs expanded; tabs (or a blank) up to a tab stop;
    // an assembler line of label, opcode, operand and commented name; a line with its name as a comment
    // at the comment column; a float's operand text.
    int32_t StringLength(const char* text) const;
    int32_t AddTabs(char* line, long column) const;
    void FormatAsm(const char* label, const char* opcode, const char* operand, const char* comment);
    void Format(const char* name, const char* text);
    void FormatFloat(float value, char* buffer) const;

    // Colour word (red lowest, alpha highest) packed for the target as _Rgba packs.
    uint32_t GetRgba(uint32_t word) const;
    uint32_t PackRgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const;
    // True when the image's multi-byte values are big-endian.
    bool OutputBigEndian() const { return m_OutputBigEndian; }

    e_QOR_TARGET m_Target;
    int32_t m_RawLength;
    FILE* m_filePointer;
    uint8_t* m_fp;
    uint8_t* m_basePointer;
    uint8_t* m_endPointer;
    int32_t m_closeFile;
    char m_LineBuffer[1025];
    int32_t m_Base;
    int32_t m_CommentColumn, m_OpcodeColumn, m_OperandColumn;
    int32_t m_ByteCounter;
    int32_t m_TabLength;
    e_output_type m_OutputType;
    int32_t m_VerifyUpdate;
    int32_t m_TempIndex;
    s_qor_string m_BaseName;
    s_qor_string m_Filename;
    s_qor_string m_BlockName;
    s_qor_string m_FloatOpcode;
    int32_t m_FixedSize;
    int32_t m_FixedFracSize;
    int32_t m_EnumValue;
    int32_t m_PointerFootprint;
    int32_t m_FloatFootprint;
    int32_t m_DataFootprint;
    int32_t m_RepeatCount;
    uint32_t m_Address;
    s_qor_stringlist m_PointerList;
    s_qor_stringlist m_SizeList;
    s_qor_stringlist m_LabelList;
    void* m_StructFile;
    int32_t m_BigEndian;
    int32_t m_Quiet;
    uint32_t m_Capacity;
    bool m_OutputBigEndian;

private:
    bool Binary() const { return m_OutputType == OUTPUT_TYPE_BIN; }
    // A text form with a file to write to; the assembler-like forms (assembler, make, listing).
    bool Text() const { return !Binary() && m_filePointer != nullptr; }
    bool AsmLike() const { return m_OutputType != OUTPUT_TYPE_C; }
    bool Listing() const { return m_OutputType == OUTPUT_TYPE_MAK || m_OutputType == OUTPUT_TYPE_TXT; }
    int32_t TabSize() const { return m_OutputType == OUTPUT_TYPE_C ? 4 : 8; }
    const char* CommentChar() const;
    void Line(const char* format, ...);
    void IntegerText(const char* name, e_var_type type, int32_t value);
    void FloatsText(const char* name, const float* v, int32_t n);
    void ArrayText(const char* name, e_var_type type, const void* data, int32_t count);
    void PutUnsigned(uint64_t value, int32_t bytes);
    void PutFloat(float v);
    static void AddToList(s_qor_stringlist* list, const char* name, uint32_t position);
};

// Byte order helpers: reverse the bytes of a value in place.
void SwapEndian(uint16_t* v);
void SwapEndian(uint32_t* v);
void SwapEndian(uint64_t* v);
void SwapEndian(float* v);
// The low 8 x size bits of `value` mirrored (bit i to bit 8 x size - 1 - i).
uint32_t SwapBitFieldEndian(uint32_t value, e_var_type type);
// The stream's message hook: shows nothing.
void QorMessage(const char* format, ...);
