// The exporter's output stream, text forms: assembler source, C source and the make and listing forms
// that use the assembler lines. Each writer builds its line and prints it to the attached file at once.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/MathUtil.h"
#include "game/CAP/ModelExport.h"
#include "game/CAP/QorOutput.h"

namespace {

// The assembler data directive of a value type.
const char* VarTypeOp(e_var_type type) {
    switch (type) {
        case TYPE_UINT8:
        case TYPE_SINT8: return "db";
        case TYPE_UINT16:
        case TYPE_SINT16: return "dh";
        case TYPE_UINT32:
        case TYPE_SINT32:
        case TYPE_UINT64:
        case TYPE_SINT64:
        case TYPE_RGBA: return "dw";
        default: return "";
    }
}

// TYPE_RGBA is 12, one past the end of VarTypeSize, so it has its own answer before the range
// check; other values outside the table give 0.
int32_t ElementBytes(e_var_type type) {
    if (type == TYPE_RGBA) return 4;
    return type >= 0 && type < 12 ? VarTypeSize[type] : 0;
}

// Appends printf-style text to a line buffer of `size` bytes.
void Append(char* line, size_t size, const char* format, ...) {
    const size_t used = std::strlen(line);
    // A full line is left as it is. Otherwise vsnprintf cuts the new text to the room left and
    // still terminates it.
    if (used + 1 >= size) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + used, size - used, format, args);
    va_end(args);
}

}  // namespace

const char* QorOutput::CommentChar() const {
    switch (m_OutputType) {
        case OUTPUT_TYPE_C: return "//";
        case OUTPUT_TYPE_MAK: return "#";
        default: return ";";
    }
}

void QorOutput::Line(const char* format, ...) {
    // The single gate for text output: in the binary form, or with no file attached, each call
    // ends here, so callers such as _Comment and _NewLine need no check of their own.
    if (!Text()) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_filePointer, format, args);
    va_end(args);
}

int32_t QorOutput::StringLength(const char* text) const {
    const int32_t tab = TabSize();
    int32_t width = 0;
    // A tab moves on to the next multiple of the tab size: with 8, width 5 becomes 8 and width 8
    // becomes 16.
    for (const char* c = text; *c; ++c) width = *c == '\t' ? (width / tab + 1) * tab : width + 1;
    return width;
}

// `column` counts tab stops, not characters: column 3 is width 12 in the C form and 24 in the
// others. `line` must be a buffer as large as m_LineBuffer, because that size is the limit used
// here.
int32_t QorOutput::AddTabs(char* line, long column) const {
    const int32_t target = int32_t(column) * TabSize();
    int32_t width = StringLength(line);
    const size_t size = sizeof m_LineBuffer;
    // Text that already reaches the stop gets one blank, so that two fields never run together.
    if (width >= target) {
        Append(line, size, " ");
        return width + 1;
    }
    // The length test is needed to end the loop: Append adds nothing to a full buffer, so the
    // width would stop growing short of the target.
    while (width < target && std::strlen(line) + 1 < size) {
        Append(line, size, "\t");
        width = StringLength(line);
    }
    return width;
}

// Builds the line in m_LineBuffer, so no argument after the label may point into that buffer. An
// empty field is skipped together with its tabs; the later ones keep their place because each
// column is measured from the start of the line.
void QorOutput::FormatAsm(const char* label, const char* opcode, const char* operand, const char* comment) {
    char* line = m_LineBuffer;
    std::snprintf(line, sizeof m_LineBuffer, "%s", label ? label : "");
    if (opcode && *opcode) {
        AddTabs(line, m_OpcodeColumn);
        Append(line, sizeof m_LineBuffer, "%s", opcode);
    }
    if (operand && *operand) {
        AddTabs(line, m_OperandColumn);
        Append(line, sizeof m_LineBuffer, "%s", operand);
    }
    if (comment && *comment) {
        AddTabs(line, m_CommentColumn);
        Append(line, sizeof m_LineBuffer, "%s %s", CommentChar(), comment);
    }
    Line("%s\n", line);
}

void QorOutput::Format(const char* name, const char* text) {
    // Without a name the text goes straight to the file and is not limited by the size of
    // m_LineBuffer.
    if (!name || !*name) {
        Line("%s\n", text);
        return;
    }
    char* line = m_LineBuffer;
    // `text` may be m_LineBuffer itself; snprintf must not copy a buffer onto itself.
    if (line != text) std::snprintf(line, sizeof m_LineBuffer, "%s", text);
    // Adds tabs until the comment column is reached. Text already at or past it gets nothing, and
    // the comment marker follows directly.
    while (StringLength(line) / TabSize() < m_CommentColumn && std::strlen(line) + 1 < sizeof m_LineBuffer)
        Append(line, sizeof m_LineBuffer, "\t");
    Line("%s%s %s\n", line, CommentChar(), name);
}

// `buffer` must hold 32 bytes. A zero m_FixedSize selects decimal text; otherwise the value is
// scaled to fixed point and written as hexadecimal digits.
void QorOutput::FormatFloat(float value, char* buffer) const {
    if (m_FixedSize == 0) {
        std::snprintf(buffer, 32, "%0.6f", double(value));
        return;
    }
    // With 8 fraction bits 1.5 becomes 1.5 x 256 = 384, hexadecimal 180. The mask keeps the shift
    // count below 32, where the shift is defined.
    const uint32_t fixed = uint32_t(QuantTrunc32(value * float(1u << (m_FixedFracSize & 31))));
    char digits[16];
    // m_FixedSize acts as a byte count here: 1 gives two digits, 2 gives four and other sizes
    // eight. The masks drop the sign bits of a negative value, which would otherwise print as
    // extra digits.
    if (m_FixedSize == 1)
        std::snprintf(digits, sizeof digits, "%02x", fixed & 0xFFu);
    else if (m_FixedSize == 2)
        std::snprintf(digits, sizeof digits, "%04x", fixed & 0xFFFFu);
    else
        std::snprintf(digits, sizeof digits, "%08x", fixed);
    std::snprintf(buffer, 32, AsmLike() ? "$%s" : "0x%s", digits);
}

void QorOutput::IntegerText(const char* name, e_var_type type, int32_t value) {
    const int32_t size = type >= 0 && type < 12 ? VarTypeSize[type] : 0;
    char text[64];
    if (m_Base == 16) {
        // Going through unsigned and a mask keeps negative values to their width: -2 as one byte
        // prints as fe, not fffffffe. The C texts bring their own tab and comma because Format
        // adds neither.
        const uint32_t u = uint32_t(value);
        if (size == 1)
            std::snprintf(text, sizeof text, AsmLike() ? "$%02x" : "\t0x%02x,", u & 0xFFu);
        else if (size == 2)
            std::snprintf(text, sizeof text, AsmLike() ? "$%04x" : "\t0x%04x,", u & 0xFFFFu);
        else
            std::snprintf(text, sizeof text, AsmLike() ? "$%08x" : "\t0x%08x,", u);
    } else {
        std::snprintf(text, sizeof text, AsmLike() ? "%d" : "\t%d,", value);
    }
    if (AsmLike())
        FormatAsm("", VarTypeOp(type), text, name);
    else
        Format(name, text);
}

// `n` may be at most 4, the number of rows in `values`.
void QorOutput::FloatsText(const char* name, const float* v, int32_t n) {
    char values[4][32];
    for (int32_t i = 0; i < n; ++i) FormatFloat(v[i], values[i]);
    char text[192] = "";
    if (AsmLike()) {
        // The values become one operand, such as 1.000000,2.000000, so a whole vector shares a
        // single directive and one name comment.
        for (int32_t i = 0; i < n; ++i) Append(text, sizeof text, i ? ",%s" : "%s", values[i]);
        FormatAsm("", m_FloatOpcode.text, text, name);
        return;
    }
    for (int32_t i = 0; i < n; ++i) Append(text, sizeof text, i ? ",%sf" : "\t%sf", values[i]);
    Append(text, sizeof text, ",");
    Format(name, text);
}

// Sixteen elements a line; `data` NULL gives zeros.
void QorOutput::ArrayText(const char* name, e_var_type type, const void* data, int32_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Zero for a type without a table size; `bits` then stays 0, as it does when `data` is NULL.
    const int32_t bytes = ElementBytes(type);
    char line[512] = "";
    int32_t onLine = 0;
    bool first = true;
    // Prints the pending line and resets it. `last` tells whether the array ends with this line.
    auto flush = [&](bool last) {
        // The C form names its full lines only; the assembler-like forms name the array's first line.
        const bool named = first && (AsmLike() || !last);
        Format(named ? name : "", line);
        line[0] = 0;
        onLine = 0;
        first = false;
    };
    const bool hex = m_Base == 16;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t bits = 0;
        if (p && bytes == 1) bits = p[i];
        // memcpy reads the element in the host's byte order without requiring `data` to be
        // aligned.
        if (p && bytes == 2) {
            uint16_t h;
            std::memcpy(&h, p + size_t(i) * 2, 2);
            bits = h;
        }
        if (p && bytes == 4) std::memcpy(&bits, p + size_t(i) * 4, 4);
        if (onLine == 0 && !AsmLike()) Append(line, sizeof line, "\t");
        char value[24] = "";
        bool known = true;
        switch (type) {
            case TYPE_UINT8:
            case TYPE_SINT8:
                if (hex) std::snprintf(value, sizeof value, AsmLike() ? "$%02x" : "0x%02x", bits & 0xFFu);
                else std::snprintf(value, sizeof value, "%d", int(int8_t(uint8_t(bits))));
                break;
            case TYPE_UINT16:
            case TYPE_SINT16:
                if (hex) std::snprintf(value, sizeof value, AsmLike() ? "$%04x" : "0x%04x", bits & 0xFFFFu);
                else std::snprintf(value, sizeof value, "%d", int(int16_t(uint16_t(bits))));
                break;
            case TYPE_UINT32:
            case TYPE_SINT32:
                if (hex) std::snprintf(value, sizeof value, AsmLike() ? "$%08x" : "0x%08x", bits);
                else std::snprintf(value, sizeof value, "%d", int32_t(bits));
                break;
            // Colours are first packed for the target by GetRgba and print as hexadecimal whatever
            // m_Base says.
            case TYPE_RGBA: std::snprintf(value, sizeof value, AsmLike() ? "$%08x" : "0x%08x", GetRgba(bits)); break;
            default: known = false; break;
        }
        // In the assembler-like forms the first element of a line opens the directive and the
        // others follow a comma. In the C form each element carries its own trailing comma, which
        // an initializer list allows even at the end.
        if (known && AsmLike() && onLine == 0)
            Append(line, sizeof line, "\t\t%s\t%s", VarTypeOp(type), value);
        else if (known && AsmLike())
            Append(line, sizeof line, ",%s", value);
        else if (known)
            Append(line, sizeof line, "%s,", value);
        // With 20 elements the first line goes out at i = 15 with `last` false, and the other 4
        // are left for the call after the loop. With exactly 16 `last` is true here.
        if (++onLine == 16) flush(i + 1 == count);
    }
    // Writes a partly filled line only, so a count that is a multiple of 16 gets no extra empty
    // line.
    if (onLine > 0) flush(true);
}

void QorOutput::_Prototype(const char* type, const char* name) {
    // With type int, base name ball and name verts this prints int ball_verts; and the other forms
    // print nothing.
    if (m_OutputType == OUTPUT_TYPE_C) Line("%s %s_%s;\n", type, m_BaseName.text, name);
}

void QorOutput::_Comment(const char* text) { Line("%s %s\n", CommentChar(), text); }

void QorOutput::_Comment(long value) { Line("%s %d\n", CommentChar(), int(value)); }

void QorOutput::_Separator(const char* title) {
    if (!Text()) return;
    const char* marker = CommentChar();
    Line("\n%s", marker);
    const int32_t stars = 78 - int32_t(std::strlen(marker) + std::strlen(title) + 4);
    for (int32_t i = 0; i < stars; ++i) Line("*");
    Line(" %s *\n\n", title);
}

void QorOutput::_NewLine() { Line("\n"); }
