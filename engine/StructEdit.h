// The structure editor: a tool window that shows the fields of a record in memory as labelled
// controls and writes the edited values back when it closes. What it shows comes from a table of
// field rows that the calling tool owns: a structure row names the window and points at the run of
// member rows; each member row gives a field's kind, byte offset and label. Nested structures open
// further windows on top, up to four deep.
#pragma once

#include <cstdint>

#include "engine/UIObject.h"

enum e_struct_type : int32_t {
    TYPE_STRUCT = 0,
    TYPE_BOOLEAN = 1,
    TYPE_FLOAT32 = 2,
    TYPE_SINT8 = 3,
    TYPE_SINT16 = 4,
    TYPE_SINT32 = 5,
    TYPE_UINT8 = 6,
    TYPE_UINT16 = 7,
    TYPE_UINT32 = 8,
    TYPE_STRING = 9,
    TYPE_BIT_ARRAY = 10,
    TYPE_ENUM = 11,
    TYPE_VECTOR3 = 12,
    TYPE_VECTOR4 = 13,
    TYPE_RGBA = 14,
    TYPE_RGBAVECTOR = 15,
    TYPE_CONSTANT = 16
};

// One table row. parm: structure and enumeration rows [0] = first row index, [1] = row count;
// bit-array rows the same for their bit rows, each bit row's [0] = its bit number; number rows [2] =
// the step of the up/down buttons.
struct s_struct_var {
    e_struct_type type;
    uint16_t flags;  // free for the table's author
    uint16_t offset;
    const char* name;
    float parm[3];
};

enum e_struct_edit_event { STRUCT_EDIT_OKAY = 0, STRUCT_EDIT_CANCEL = 1, STRUCT_EDIT_APPLY = 2 };
typedef void (*StructEditCallbackFunc)(e_struct_edit_event event);

// One open editor window.
struct s_struct_edit {
    void* variable;  // the record, the structure row's offset already added
    s_struct_var* varList;
    long numVars;
    long baseIndex;
    s_window_obj* windowObj;
    long scrollbarValue;
    s_scrollbar_obj* scrollbarObj;  // NULL without a scroll bar
    s_ui_object** objects;          // the first control of each row, NULL for rows without one
    const char** strings;           // the choice names of the window's enumeration rows, or NULL
    long rightMargin;
};

constexpr uint32_t UI_OBJ_FLAG_EDIT_ROW = 0x100;  // a row control: moved by scrolling
constexpr uint32_t LINE_EDIT_FLAG_APPLY = 0x2;    // stepping a value notifies the owner at once
constexpr int STRUCT_EDIT_MAX_DEPTH = 4;
constexpr int STRUCT_EDIT_LINE = 26;

extern s_struct_var* StructEditVars;
extern long StructEditNumVars;
extern s_struct_edit StructEditStack[STRUCT_EDIT_MAX_DEPTH];
extern long StructEditStackDepth;
extern s_struct_edit* StructEditPtr;
extern StructEditCallbackFunc StructEditCallback;
extern s_struct_var* BitArrayVar;

void StructEditWarmReset();
// Installs the table that later opens use.
void StructEditStartup(s_struct_var* vars, long numVars);
// Opens an editor centred on (x, y) for the structure row `index`, editing the record at `variable`
// (the row's offset is added). NULL without a table, or when four windows are already open.
s_window_obj* StructEditOpen(long x, long y, long index, void* variable, StructEditCallbackFunc callback);

void StructEditLineEditCallBack(s_line_edit_obj* lineEdit, e_line_edit_event event);
int StructEditEventFunc(s_ui_object* obj, e_ui_obj_event_type type);
void StructEditDraw(s_struct_edit* edit);
int BitArrayEventFunc(s_ui_object* obj, e_ui_obj_event_type type);
int StructEditButtonFunc(s_ui_object* button);
int RGBAEditButtonFunc(s_ui_object* button);
int BitArrayButtonFunc(s_ui_object* button);
void StructEditAddObject(s_window_obj* win, s_ui_object* obj, long index, long id);
void StructEditScroll(long offset);
s_struct_edit* StructEditSetParent(s_ui_object* window);
s_struct_edit* StructEditSetParentFromChild(s_ui_object* child);
void StructEditUpdateStruct(s_struct_edit* edit);

// Field access: the field lies at `base` + the row's offset.
int8_t StructEditGetSint8(void* base, const s_struct_var* var);
void StructEditSetSint8(void* base, const s_struct_var* var, int8_t value);
int16_t StructEditGetSint16(void* base, const s_struct_var* var);
void StructEditSetSint16(void* base, const s_struct_var* var, int16_t value);
int32_t StructEditGetSint32(void* base, const s_struct_var* var);
void StructEditSetSint32(void* base, const s_struct_var* var, int32_t value);
uint8_t StructEditGetUint8(void* base, const s_struct_var* var);
void StructEditSetUint8(void* base, const s_struct_var* var, uint8_t value);
uint16_t StructEditGetUint16(void* base, const s_struct_var* var);
void StructEditSetUint16(void* base, const s_struct_var* var, uint16_t value);
uint32_t StructEditGetUint32(void* base, const s_struct_var* var);
void StructEditSetUint32(void* base, const s_struct_var* var, uint32_t value);
float StructEditGetFloat32(void* base, const s_struct_var* var);
void StructEditSetFloat32(void* base, const s_struct_var* var, float value);
void StructEditGetVector3(void* base, const s_struct_var* var, float* vector);
void StructEditSetVector3(void* base, const s_struct_var* var, const float* vector);
void StructEditGetVector4(void* base, const s_struct_var* var, float* vector);
void StructEditSetVector4(void* base, const s_struct_var* var, const float* vector);

// Text parsing of a row's line edits. Each returns 1 when the text held a number (the value is
// written to `out`), else 0 and `out` is left as it was.
int StructEditParseFloat32(const s_line_edit_obj* lineEdit, float* out);
int StructEditParseSint(const s_line_edit_obj* lineEdit, int32_t* out);
int StructEditParseUint(const s_line_edit_obj* lineEdit, uint32_t* out);
// The row's first line edit, then the window's children with the next ids; a component that does
// not parse keeps its value in `vector`.
void StructEditParseVector3(const s_line_edit_obj* lineEdit, float* vector);
void StructEditParseVector4(const s_line_edit_obj* lineEdit, float* vector);
