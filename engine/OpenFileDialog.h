// Pickers of the development tools: a file on the disc, browsed through the disc's text catalogue
// "files.txt" (the disc itself cannot be listed), or a loaded data entry of one type by name. Both show
// their choices in the tool kit's list dialog and run their own frame loop until a choice or a cancel.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_window_obj;

constexpr int32_t OPEN_FILE_DIALOG_MAX_LINES = 2000;       // catalogue lines and shown entries
constexpr uint32_t OPEN_FILE_DIALOG_STRING_BYTES = 65536;  // texts of the shown entries
constexpr uint32_t OPEN_FILE_DIALOG_PATH_LENGTH = 256;     // browsed path, terminator included
constexpr uint32_t OPEN_FILE_DIALOG_DIR_NAME = 63;         // characters of one directory name
constexpr uint32_t OPEN_FILE_DIALOG_BASE_NAME = 23;        // characters of a base name
constexpr int32_t OPEN_FILE_DIALOG_MAX_DATA = 256;         // data entries listed per type

extern s_window_obj* OpenFileDialogPtr;
extern char* OpenFileDialogFiles;
extern char** OpenFileDialogFileNames;
extern long OpenFileDialogFileCount;
extern char** OpenFileDialogFileList;
extern long OpenFileDialogFileListSize;
extern char* OpenFileDialogStringBuffer;
extern char* OpenFileDialogStringPtr;
extern char OpenFileDialogPath[OPEN_FILE_DIALOG_PATH_LENGTH];
extern long OpenFileDialogDirDepth;
extern char OpenFileDialogAppDir[256];

// Browses the catalogue. 1 with the chosen file's directory (as last given to the file layer), base
// name and extension (with its dot) in the caller's buffers; 0 when closed, quit or without a catalogue.
// `selection` is the highlighted row on entry and the last row on return.
int OpenFileDialog(char* directory, char* filename, char* ext, const char* title, long* selection);
// Lists the registered data entries of `type`; 1 with the chosen name in `dataname`, else 0 (empty name).
int OpenDataDialog(char* dataname, const char* title, const char* type, long* selection);
// The same list in the live list dialog at `center`; on a choice it returns 1 at once and leaves the list
// open so that a view can follow its highlighted row (the owner closes it).
int OpenDataDialogAtPoint(char* dataname, const char* title, const char* type, long* selection,
                          const s_Vector2& center);
int OpenFileDialogExists();
s_window_obj* OpenFileDialogPtrGet();
char* OpenFileDialogFileListGet(long* selection);

// Steps.
long OpenFileDialogStartup(int readFiles);
void OpenFileDialogShutdown();
void OpenFileDialogOpenDir(const char* title, long selection);
void OpenFileDialogOpenData(const char* type, const char* title, long selection);
void OpenFileDialogOpenDataAtPoint(const char* type, const char* title, long selection, s_Vector2 center);
long OpenFileDialogMakeFileList();
long OpenFileDialogMakeDataList(const char* type);
void OpenFileDialogSortList();
void OpenFileDialogPushDir(const char* name);
void OpenFileDialogPopDir();
// Splits `path` (lowered in place) into drive ("x:"), directory (up to and including the last backslash),
// base name and extension (the last dot and up to three characters). Each output holds at least
// OPEN_FILE_DIALOG_PATH_LENGTH bytes. Always 0.
int OpenFileDialogParsePath(char* path, char* drive, char* dir, char* basename, char* ext);
void OpenFileDialogStrBufReset();
// Copies `string` into the string buffer; NULL when it does not fit.
char* OpenFileDialogStrBufAdd(const char* string);
