// The exporter's output stream, binary form: every value is written in the image's byte order by
// value (never by reinterpreting host memory), labels and pointer and size fields are collected in
// fixed lists of 100 and patched when the stream is destroyed.
#include "game/CAP/QorOutput.h"

#include <cstdarg>
#include <cstring>
#include <strings.h>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/CAP/ModelExport.h"
#include "platform/os/ByteOrder.h"

// Turns typed values into bytes in a caller's buffer or an open file, or into source text, and
// counts their footprint in both cases. Binary values pass through _Integer or PutFloat to
// PutUnsigned, which picks the byte order, and then to fwrite, which advances m_fp. Pointers and
// block sizes first go out as zeros while their names and offsets are noted; the destructor has
// UpdatePointers fill them in from the labels. The target must therefore be set before the first
// value, and the buffer must outlive this object.
const int32_t VarTypeSize[12] = {1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 4, 4};
const char* const VarTypeName[12] = {"Uint8",  "Sint8",  "Uint16",  "Sint16",  "Uint32",  "Sint32",
                                     "Uint64", "Sint64", "Uint128", "Sint128", "Float32", "Float64"};

// The exporter's messages are not shown in the game.
void QorMessage(const char*, ...) {}

// Storing big-endian and loading little-endian reverses the bytes on any host: 0x1234 is stored as
// 12 34 and read back as 0x3412.
void SwapEndian(uint16_t* v) {
    uint8_t b[2];
    BeWrite16(b, *v);
    *v = LeRead16(b);
}
void SwapEndian(uint32_t* v) {
    uint8_t b[4];
    BeWrite32(b, *v);
    *v = LeRead32(b);
}
// Each half is reversed and then the halves trade places, which together reverses all eight bytes.
void SwapEndian(uint64_t* v) {
    uint32_t hi = uint32_t(*v >> 32), lo = uint32_t(*v);
    SwapEndian(&hi);
    SwapEndian(&lo);
    *v = uint64_t(lo) << 32 | hi;
}
// The swap works on the integer bit pattern, copied with memcpy, so no float arithmetic touches
// the bits and no aliasing rule is broken.
void SwapEndian(float* v) {
    uint32_t u;
    memcpy(&u, v, 4);
    SwapEndian(&u);
    memcpy(v, &u, 4);
}

// Mirrors the bits within the width of the type, so bit 0 of a Uint8 moves to bit 7 and 0x01
// becomes 0x80. An unknown type counts as 32 bits, wider types are limited to 32, and bits above
// the width are dropped.
uint32_t SwapBitFieldEndian(uint32_t value, e_var_type type) {
    const int32_t bits = 8 * (type >= 0 && type < 12 ? VarTypeSize[type] : 4);
    const int32_t n = bits > 32 ? 32 : bits;
    uint32_t out = 0;
    for (int32_t i = 0; i < n; ++i)
        if (value & (1u << i)) out |= 1u << (n - 1 - i);
    return out;
}

QorOutput::QorOutput(void* buffer, e_output_type type, uint32_t capacity) {
    // Clear does not touch these three counts, so they are zeroed here. Clear also nulls the
    // buffer pointers and the capacity, which is why it runs before they are assigned.
    m_PointerList.count = m_SizeList.count = m_LabelList.count = 0;
    Clear();
    m_OutputType = type;
    m_basePointer = m_fp = m_endPointer = static_cast<uint8_t*>(buffer);
    m_Capacity = buffer ? capacity : 0;
}

void QorOutput::Clear() {
    m_Target = TARGET_GENERIC;
    m_RawLength = 0;
    m_filePointer = nullptr;
    m_fp = m_basePointer = m_endPointer = nullptr;
    m_closeFile = 0;
    memset(m_LineBuffer, 0, sizeof(m_LineBuffer));
    m_Base = 10;
    m_CommentColumn = 8;
    m_OpcodeColumn = 2;
    m_OperandColumn = 3;
    m_ByteCounter = 0;
    m_TabLength = 8;
    m_OutputType = OUTPUT_TYPE_ASM;
    m_VerifyUpdate = 0;
    m_TempIndex = 0;
    m_BaseName.Clear();
    m_Filename.Clear();
    m_BlockName.Clear();
    m_FloatOpcode.Set("ieee32");
    m_FixedSize = 0;
    m_FixedFracSize = 0;
    m_EnumValue = 0;
    m_PointerFootprint = 4;
    m_FloatFootprint = 4;
    m_DataFootprint = 0;
    m_RepeatCount = 1;
    m_Address = 0;
    m_StructFile = nullptr;
    m_BigEndian = 0;
    m_Quiet = 0;
    m_Capacity = 0;
    m_OutputBigEndian = false;
}

// Two flags are involved. m_OutputBigEndian sets the byte order of the values written, while
// m_BigEndian makes _BitEnum mirror its bits and _Array repack its colours. NGC and Wii set the
// first and leave the second as it was.
void QorOutput::SetTarget(e_QOR_TARGET target) {
    m_Target = target;
    if (target == TARGET_XBOX360 || target == TARGET_PS3)
        m_BigEndian = 1;
    else if (target != TARGET_NGC && target != TARGET_WII)
        m_BigEndian = 0;
    m_PointerFootprint = 4;
    m_OutputBigEndian = target == TARGET_NGC || target == TARGET_WII || target == TARGET_XBOX360 || target == TARGET_PS3;
}

QorOutput::~QorOutput() {
    // Patching writes through the same output, so it has to happen before the file is closed. A
    // file without m_closeFile is patched but left open for its owner.
    if (m_basePointer || m_filePointer) UpdatePointers();
    if (m_closeFile && m_filePointer) {
        ::fclose(m_filePointer);
        m_filePointer = nullptr;
        if (!m_Quiet) QorMessage("  Updated File %s\n", m_Filename.text);
    }
}

uint32_t QorOutput::fwrite(const void* data, uint32_t size, uint32_t count, uint8_t*& pos) {
    // The 64-bit product cannot wrap, so the capacity check below sees the true size.
    const uint64_t n = uint64_t(size) * count;
    // Without a buffer the data goes to the file at the file's own position and pos is ignored.
    // Either way the result is a count of bytes, not of items.
    if (!m_basePointer) return m_filePointer ? uint32_t(::fwrite(data, size, count, m_filePointer)) * size : 0;
    const uint64_t at = uint64_t(pos - m_basePointer);
    QOR_ASSERT_MSG(at + n <= m_Capacity, "position + size <= capacity", "QorOutput", __LINE__,
                   "QorOutput: image exceeds buffer (%llu > %u)\n", (unsigned long long)(at + n), unsigned(m_Capacity));
    // An empty write may come with null data, as from _String with no text, and memcpy must not be
    // given a null pointer.
    if (n) memcpy(pos, data, size_t(n));
    pos += n;
    // m_endPointer marks the furthest byte written. Patching an earlier field moves pos back but
    // never lowers this mark, so the end can be found again.
    if (pos > m_endPointer) m_endPointer = pos;
    return uint32_t(n);
}

uint32_t QorOutput::ftell() const {
    if (!m_basePointer) return m_filePointer ? uint32_t(::ftell(m_filePointer)) : 0;
    return uint32_t(m_fp - m_basePointer);
}

// whence 0 counts from the start and 2 counts backwards from the end; other values leave the
// position alone.
void QorOutput::fseek(uint32_t offset, uint32_t whence) {
    if (!m_basePointer) {
        if (m_filePointer && (whence == 0 || whence == 2))
            ::fseek(m_filePointer, whence == 0 ? long(offset) : -long(offset), whence == 0 ? SEEK_SET : SEEK_END);
        return;
    }
    // Positions are held within what has been written. With 100 bytes out, offset 150 from the
    // start lands on 100, offset 30 from the end on 70, and offset 150 from the end on 0.
    const uint64_t high = uint64_t(m_endPointer - m_basePointer);
    if (whence == 0)
        m_fp = offset >= high ? m_endPointer : m_basePointer + offset;
    else if (whence == 2)
        m_fp = offset >= high ? m_basePointer : m_endPointer - offset;
}

// These counters are separate from ftell: they also advance in the text forms, where no binary
// position exists.
void QorOutput::UpdateDataFootprint(int32_t n) {
    m_DataFootprint += n;
    m_Address += uint32_t(n);
}

// Writes the low bytes of value in the image's order: 0x12345678 with 2 bytes gives 56 78
// big-endian and 78 56 little-endian. Sizes other than 1, 2, 4 and 8 write nothing.
void QorOutput::PutUnsigned(uint64_t value, int32_t bytes) {
    uint8_t b[8];
    switch (bytes) {
        case 1: b[0] = uint8_t(value); break;
        case 2:
            if (m_OutputBigEndian)
                BeWrite16(b, uint16_t(value));
            else
                LeWrite16(b, uint16_t(value));
            break;
        case 4:
            if (m_OutputBigEndian)
                BeWrite32(b, uint32_t(value));
            else
                LeWrite32(b, uint32_t(value));
            break;
        case 8:
            if (m_OutputBigEndian) {
                BeWrite32(b, uint32_t(value >> 32));
                BeWrite32(b + 4, uint32_t(value));
            } else {
                LeWrite32(b, uint32_t(value));
                LeWrite32(b + 4, uint32_t(value >> 32));
            }
            break;
        default: return;
    }
    fwrite(b, 1, uint32_t(bytes), m_fp);
}

void QorOutput::_Integer(const char* name, e_var_type type, int32_t value) {
    const int32_t size = type >= 0 && type < 12 ? VarTypeSize[type] : 0;
    // Eight-byte types sign-extend the 32-bit argument, so -1 fills all eight bytes with FF;
    // narrower types keep just the low bytes.
    if (Binary() && type <= TYPE_SINT64) PutUnsigned(size == 8 ? uint64_t(int64_t(value)) : uint64_t(uint32_t(value)), size);
    if (Text()) IntegerText(name, type, value);
    UpdateDataFootprint(size);
}

void QorOutput::_Sint8(const char* name, int8_t v) { _Integer(name, TYPE_SINT8, v); }
void QorOutput::_Uint8(const char* name, uint8_t v) { _Integer(name, TYPE_UINT8, v); }
void QorOutput::_Sint16(const char* name, int16_t v) { _Integer(name, TYPE_SINT16, v); }
void QorOutput::_Uint16(const char* name, uint16_t v) { _Integer(name, TYPE_UINT16, v); }
void QorOutput::_Sint32(const char* name, int32_t v) { _Integer(name, TYPE_SINT32, v); }
// The cast to int32_t loses nothing: 0xFFFFFFFF travels as -1, and _Integer turns it back into the
// same 32 bits.
void QorOutput::_Uint32(const char* name, uint32_t v) { _Integer(name, TYPE_UINT32, int32_t(v)); }
void QorOutput::_Uint64(const char* name, uint32_t v) { _Integer(name, TYPE_UINT64, int32_t(v)); }

void QorOutput::PutFloat(float v) {
    // A fixed size of 0 means plain floats, written as their 32-bit pattern.
    if (m_FixedSize == 0) {
        uint32_t u;
        memcpy(&u, &v, 4);
        PutUnsigned(u, 4);
        return;
    }
    // The value is scaled by two to the number of fraction bits: 1.5 with 8 of them becomes 384,
    // written as 0x0180 in two bytes. The mask keeps the shift below 32, and only the low
    // m_FixedSize bytes are kept.
    const int32_t fixed = QuantTrunc32(v * float(1u << (m_FixedFracSize & 31)));
    PutUnsigned(uint32_t(fixed), m_FixedSize);
}

void QorOutput::_Float32(const char* name, float v) {
    if (Binary()) PutFloat(v);
    if (Text()) FloatsText(name, &v, 1);
    UpdateDataFootprint(m_FloatFootprint);
}

void QorOutput::_Vector2(const char* name, float x, float y) {
    // The text forms put all components on one line and count them here. In binary each _Float32
    // call counts its own, so the footprint must not be added a second time.
    if (!Binary()) {
        const float v[2] = {x, y};
        if (Text()) FloatsText(name, v, 2);
        UpdateDataFootprint(2 * m_FloatFootprint);
        return;
    }
    _Float32(name, x);
    _Float32("", y);
}

void QorOutput::_Vector3(const char* name, float x, float y, float z, int32_t pad) {
    if (!Binary()) {
        const float v[4] = {x, y, z, 0.0f};
        // With pad set, a fourth component of zero follows, so a vector of floats takes 16 bytes
        // and not 12.
        const int32_t n = pad ? 4 : 3;
        if (Text()) FloatsText(name, v, n);
        UpdateDataFootprint(n * m_FloatFootprint);
        return;
    }
    _Float32(name, x);
    _Float32("", y);
    _Float32("", z);
    if (pad) _Float32("", 0.0f);
}

void QorOutput::_Vector3(const char* name, const s_Vector3* v, int32_t pad) { _Vector3(name, v->x, v->y, v->z, pad); }

void QorOutput::_Vector4(const char* name, float x, float y, float z, float w) {
    if (!Binary()) {
        const float v[4] = {x, y, z, w};
        if (Text()) FloatsText(name, v, 4);
        UpdateDataFootprint(4 * m_FloatFootprint);
        return;
    }
    _Float32(name, x);
    _Float32("", y);
    _Float32("", z);
    _Float32("", w);
}

void QorOutput::_Vector4(const char* name, const s_Vector4* v) { _Vector4(name, v->x, v->y, v->z, v->w); }

void QorOutput::_Matrix4(const char* name, const s_Matrix4* m) {
    const float* e = m->element;
    for (int32_t r = 0; r < 4; ++r) {
        const char* row = r == 0 ? name : "";
        // For NGC the matrix goes out transposed: the first row is elements 0, 4, 8 and 12, which
        // puts the translation at the end of the rows. Other targets, Wii included, get the
        // elements in memory order.
        if (m_Target == TARGET_NGC)
            _Vector4(row, e[r], e[4 + r], e[8 + r], e[12 + r]);
        else
            _Vector4(row, e[4 * r], e[4 * r + 1], e[4 * r + 2], e[4 * r + 3]);
    }
}

// The channel order depends on the target. For r, g, b, a of 0x11, 0x22, 0x33, 0x44 the word is
// 0x44332211 on PS2 and PSP, 0x44112233 on Windows and both Xbox targets, and 0x11223344
// elsewhere.
uint32_t QorOutput::PackRgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const {
    r &= 0xFF, g &= 0xFF, b &= 0xFF, a &= 0xFF;
    switch (m_Target) {
        case TARGET_PS2:
        case TARGET_PSP: return a << 24 | b << 16 | g << 8 | r;
        case TARGET_WIN:
        case TARGET_XBOX:
        case TARGET_XBOX360: return a << 24 | r << 16 | g << 8 | b;
        default: return r << 24 | g << 16 | b << 8 | a;
    }
}

// Expects red in the lowest byte and alpha in the highest, so 0x44332211 becomes 0x44112233 for
// TARGET_XBOX360.
uint32_t QorOutput::GetRgba(uint32_t word) const {
    return PackRgba(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF, word >> 24);
}

void QorOutput::_Rgba(const char* name, int32_t r, int32_t g, int32_t b, int32_t a) {
    // The number base is 16 only while the colour is written. It returns to 10 afterwards,
    // whatever it was before.
    m_Base = 16;
    if (Binary() || AsmLike()) {
        _Uint32(name, PackRgba(uint32_t(r), uint32_t(g), uint32_t(b), uint32_t(a)));
    } else {
        if (Text()) {
            char text[96];
            snprintf(text, sizeof text, "\ttoRGBA(%d,%d,%d,%d),", int(r), int(g), int(b), int(a));
            Format(name, text);
        }
        // Only this branch counts the four bytes itself; in the other one _Uint32 has already done
        // so.
        UpdateDataFootprint(4);
    }
    m_Base = 10;
}

// Components are expected in 0 to 1, which maps to 0 to 255. Nothing is clamped here, and PackRgba
// keeps only the low 8 bits of each channel.
void QorOutput::_Rgba(const char* name, const s_Vector4* c) {
    _Rgba(name, QuantTrunc32(c->x * 255.0f), QuantTrunc32(c->y * 255.0f), QuantTrunc32(c->z * 255.0f),
          QuantTrunc32(c->w * 255.0f));
}

void QorOutput::_Enum(const char* name, uint32_t value, e_var_type type) { _Enum(name, "", int32_t(value), type); }

// The listing forms show no enumerations; their footprint still counts.
void QorOutput::_Enum(const char* name, const char*, int32_t value, e_var_type type) {
    if (Listing())
        UpdateDataFootprint(type >= 0 && type < 12 ? VarTypeSize[type] : 0);
    else
        _Integer(name, type, value);
}

void QorOutput::_BitEnum(const char* name, uint32_t value, e_var_type type) {
    _Enum(name, "", int32_t(m_BigEndian ? SwapBitFieldEndian(value, type) : value), type);
}

void QorOutput::_BitEnum(const char* name, const char*, uint32_t value, e_var_type type) { _BitEnum(name, value, type); }

// length is the width of the field, not of the text: longer text is cut, shorter text is filled up
// with zeros. With align4 the width is first rounded up to a multiple of 4, so 5 becomes 8.
void QorOutput::_String(const char* name, const char* text, int32_t length, int32_t align4) {
    if (length < 0) length = 0;
    if (align4) length = (length + 3) & ~3;
    if (!Binary()) {
        const int32_t n = text ? int32_t(strnlen(text, size_t(length))) : 0;
        char line[96];
        if (!AsmLike()) {
            snprintf(line, sizeof line, "\t\"%.*s\",", int(n), text ? text : "");
            if (Text()) Format(name, line);
            UpdateDataFootprint(length);
            return;
        }
        if (n > 0 && Text()) {
            snprintf(line, sizeof line, "\"%.*s\"", int(n), text);
            FormatAsm("", "db", line, name);
        }
        // Only the characters are counted here because _Pad counts its own bytes: "abc" in a field
        // of 8 adds 3 and then 5.
        UpdateDataFootprint(n);
        _Pad("", length - n);
        return;
    }
    if (Binary()) {
        // A terminating zero appears only when the text is shorter than the field; null text gives
        // a field of zeros.
        const size_t n = text ? strnlen(text, size_t(length)) : 0;
        fwrite(text, 1, uint32_t(n), m_fp);
        static const uint8_t zeros[64] = {};
        // The zeros go out in blocks of up to 64, so a remainder of 100 takes a write of 64 and
        // one of 36.
        for (int32_t left = length - int32_t(n); left > 0; left -= 64) fwrite(zeros, 1, uint32_t(left < 64 ? left : 64), m_fp);
    }
    UpdateDataFootprint(length);
}

void QorOutput::_Array(const char* name, e_var_type type, const void* data, int32_t count) {
    if (count < 0) count = 0;
    if (Text()) ArrayText(name, type, data, count);
    const int32_t size = type == TYPE_RGBA ? 4 : (type >= 0 && type < 12 ? VarTypeSize[type] : 0);
    if (Binary()) {
        // Elements are read from the caller's array and written in the image's order; the array
        // itself is left as it was.
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (int32_t i = 0; i < count; ++i) {
            switch (type) {
                case TYPE_UINT8:
                case TYPE_SINT8: PutUnsigned(p[i], 1); break;
                case TYPE_UINT16:
                case TYPE_SINT16: {
                    uint16_t v;
                    // Copying each element out with memcpy means the caller's array needs no
                    // particular alignment.
                    memcpy(&v, p + 2 * i, 2);
                    PutUnsigned(v, 2);
                    break;
                }
                case TYPE_UINT32:
                case TYPE_SINT32:
                case TYPE_RGBA: {
                    uint32_t v;
                    memcpy(&v, p + 4 * i, 4);
                    // Colours are repacked for the target only when m_BigEndian is set; otherwise
                    // the word keeps its channel order.
                    if (type == TYPE_RGBA && m_BigEndian) v = GetRgba(v);
                    PutUnsigned(v, 4);
                    break;
                }
                default: break;
            }
        }
    }
    UpdateDataFootprint(count * size);
}

void QorOutput::_Pad(const char* name, int32_t n) {
    // Callers may pass zero, as _String does when the text fills its field.
    if (n <= 0) return;
    if (Text()) ArrayText(name, TYPE_UINT8, nullptr, n);
    if (Binary()) {
        static const uint8_t zeros[64] = {};
        for (int32_t left = n; left > 0; left -= 64) fwrite(zeros, 1, uint32_t(left < 64 ? left : 64), m_fp);
    }
    UpdateDataFootprint(n);
}

void QorOutput::_NullPointer(const char* name) {
    // The alignment must come before the value and its footprint, so that an 8-byte pointer starts
    // on a multiple of 8.
    if (m_PointerFootprint == 8) _Align(8);
    if (Binary()) PutUnsigned(0, m_PointerFootprint);
    if (Text()) IntegerText(name, m_PointerFootprint == 8 ? TYPE_UINT64 : TYPE_UINT32, 0);
    UpdateDataFootprint(m_PointerFootprint);
}

void QorOutput::_Pointer(const char* name, const char* target) {
    if (m_PointerFootprint == 8) _Align(8);
    if (Text()) {
        char line[128];
        const bool null = strcasecmp(target, "NULL") == 0;
        if (AsmLike()) {
            if (null) snprintf(line, sizeof line, "\t\tdw\tNULL");
            else if (m_BaseName.text[0]) snprintf(line, sizeof line, "\t\tdw\t.%s_%s", m_BaseName.text, target);
            else snprintf(line, sizeof line, "\t\tdw\t.%s", target);
        } else {
            if (null) snprintf(line, sizeof line, "\tNULL,");
            else if (m_BaseName.text[0]) snprintf(line, sizeof line, "\t%s_%s,", m_BaseName.text, target);
            else snprintf(line, sizeof line, "\t%s,", target);
        }
        Format(name, line);
    }
    // The name has to be recorded before the zeros are written, because AddPointer notes the
    // current position as the place to patch. NULL in any letter case is not recorded and stays
    // zero.
    if (Binary() && strcasecmp(target, "NULL") != 0) AddPointer(target);
    if (Binary()) PutUnsigned(0, m_PointerFootprint);
    UpdateDataFootprint(m_PointerFootprint);
}

void QorOutput::_BlockSize(const char* name, const char* block) {
    if (Text()) {
        char label[80], line[200];
        GetLabel(block, label, sizeof label);
        if (AsmLike()) snprintf(line, sizeof line, "\t\tdw\t.%s_end-.%s_start", label, label);
        else snprintf(line, sizeof line, "\t(Uint32)%s-(Uint32)%s,", label, label);
        Format(name, line);
    }
    if (Binary()) {
        // As with pointers, the position is noted before the placeholder goes out. The size itself
        // comes from the labels left by _BlockSizeBegin and _BlockSizeEnd for the same block name.
        AddBlockSize(block);
        PutUnsigned(0, m_PointerFootprint);
    }
    UpdateDataFootprint(m_PointerFootprint);
}

void QorOutput::_Macro(const char* name, const char* macro, const char* args, int32_t footprint) {
    if (Text() && AsmLike()) {
        FormatAsm("", macro, args, name);
    } else if (Text()) {
        char line[256];
        snprintf(line, sizeof line, "\t%s(%s)", macro, args);
        Format(name, line);
    }
    // Binary output gets no bytes from a macro; only the footprint given by the caller is counted.
    UpdateDataFootprint(footprint);
}

void QorOutput::AddToList(s_qor_stringlist* list, const char* name, uint32_t position) {
    QOR_ASSERT(list->count < QOR_STRINGLIST_SIZE, "count < 100", "QorOutput", __LINE__);
    list->stringList[list->count].Set(name);
    list->parms[list->count] = position;
    ++list->count;
}

// Labels are kept as offsets from the start of the output, and those offsets are what
// UpdatePointers stores in pointer fields.
void QorOutput::AddLabel(const char* name) { AddToList(&m_LabelList, name, ftell()); }

void QorOutput::AddPointer(const char* name) {
    if (strcasecmp(name, "NULL") == 0 || strcasecmp(name, "0") == 0) return;
    AddToList(&m_PointerList, name, ftell());
}

void QorOutput::AddBlockSize(const char* name) { AddToList(&m_SizeList, name, ftell()); }

void QorOutput::GetLabel(const char* name, char* out, uint32_t size) const {
    if (m_BaseName.text[0])
        snprintf(out, size, "%s_%s", m_BaseName.text, name);
    else
        snprintf(out, size, "%s", name);
}

void QorOutput::_BlockBegin(const char* type, const char* name) {
    // The label is stored without the base name, because _Pointer records its target without it
    // too and the two must match exactly. The base name appears only in text.
    if (Binary()) AddLabel(name);
    if (!Text()) return;
    const bool based = m_BaseName.text[0] != 0;
    if (AsmLike()) {
        if (based) Line(".%s_%s\n", m_BaseName.text, name);
        else Line(".%s\n", name);
    } else {
        if (based) Line("%s %s_%s = \n", type, m_BaseName.text, name);
        else Line("%s %s = \n", type, name);
        Line("{\n");
    }
}

void QorOutput::_BlockEnd() {
    if (Text() && !AsmLike()) Line("};\n");
}

void QorOutput::_BlockSizeBegin(const char* block) {
    char name[80];
    // The _start and _end suffixes must stay the same as the ones UpdatePointers builds when it
    // looks up a block size.
    snprintf(name, sizeof(name), "%s_start", block);
    if (Binary()) AddLabel(name);
    if (Text() && AsmLike()) {
        char label[80];
        GetLabel(block, label, sizeof label);
        Line(".%s_start\n", label);
    }
}

void QorOutput::_BlockSizeEnd(const char* block) {
    char name[80];
    snprintf(name, sizeof(name), "%s_end", block);
    if (Binary()) AddLabel(name);
    if (Text() && AsmLike()) {
        char label[80];
        GetLabel(block, label, sizeof label);
        Line(".%s_end\n", label);
    }
}

// The position of the first label called `name`, or -1.
static int64_t FindLabel(const s_qor_stringlist& labels, const char* name) {
    for (int32_t i = 0; i < labels.count; ++i)
        if (strcmp(labels.stringList[i].text, name) == 0) return labels.parms[i];
    // The 64-bit result keeps -1 apart from every 32-bit offset, including 0, which is a valid
    // label position.
    return -1;
}

void QorOutput::UpdatePointers() {
    if (!Binary()) return;
    for (int32_t i = 0; i < m_PointerList.count; ++i) {
        const int64_t at = FindLabel(m_LabelList, m_PointerList.stringList[i].text);
        // A pointer whose label was never written keeps its zero placeholder.
        if (at < 0) continue;
        // The placeholder lies inside the data already written, so this write replaces it and the
        // output does not grow.
        fseek(m_PointerList.parms[i], 0);
        PutUnsigned(uint64_t(at), m_PointerFootprint);
        UpdateDataFootprint(m_PointerFootprint);
    }
    for (int32_t i = 0; i < m_SizeList.count; ++i) {
        char name[80];
        snprintf(name, sizeof(name), "%s_start", m_SizeList.stringList[i].text);
        const int64_t start = FindLabel(m_LabelList, name);
        snprintf(name, sizeof(name), "%s_end", m_SizeList.stringList[i].text);
        const int64_t end = FindLabel(m_LabelList, name);
        if (start < 0 || end < 0) continue;
        fseek(m_SizeList.parms[i], 0);
        // The size is the distance between the two labels: a start at 0x40 and an end at 0x70
        // store 0x30.
        PutUnsigned(uint64_t(uint32_t(end - start)), m_PointerFootprint);
        UpdateDataFootprint(m_PointerFootprint);
    }
    // Returns to the end of the output, since patching left the position just behind the last
    // field filled in.
    fseek(0, 2);
}

void QorOutput::_Align(int32_t n) {
    if (n <= 0) return;
    if (m_OutputType == OUTPUT_TYPE_ASM) {
        // The assembler source pads by the data it has written so far.
        const int32_t k = (m_DataFootprint + n - 1) / n * n - m_DataFootprint;
        if (k) _Pad("Align", k);
        return;
    }
    if (!Binary()) return;
    const uint32_t p = ftell();
    // Rounds the real position up to the next multiple of n: at 13 with n = 8 the target is 16, so
    // 3 bytes are added. The division works for any positive n, not just powers of two.
    const uint32_t pad = (p + uint32_t(n) - 1) / uint32_t(n) * uint32_t(n) - p;
    if (pad) _Pad("Align", int32_t(pad));
}

void QorOutput::SetFloat() {
    m_FixedSize = 0;
    m_FixedFracSize = 0;
    m_FloatFootprint = 4;
    m_FloatOpcode.Set("ieee32");
}

// Makes the later float writers emit integers of this width; the footprint per float changes with
// it, so the counters stay in step with the bytes.
void QorOutput::SetFixedPoint(int32_t bits, int32_t frac) {
    switch (bits) {
        case 8: m_FixedSize = 1, m_FloatFootprint = 1, m_FloatOpcode.Set("db"); break;
        case 16: m_FixedSize = 2, m_FloatFootprint = 2, m_FloatOpcode.Set("dh"); break;
        case 32: m_FixedSize = 4, m_FloatFootprint = 4, m_FloatOpcode.Set("dw"); break;
        // Any other width falls back to plain floats, and the return keeps frac from overwriting
        // the zero that SetFloat stored.
        default: SetFloat(); return;
    }
    m_FixedFracSize = frac;
}
