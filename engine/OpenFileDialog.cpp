// The file and data pickers of the development tools. The file picker browses the catalogue "files.txt"
// in the disc's root: one path per line, relative to the root, backslashes between names, a line whose
// last name has no dot being a directory. Directories are simulated from the paths: the browsed one is
// OpenFileDialogPath, kept between openings. Every limit of the catalogue, the listing, the path and the
// names is kept by stopping or cutting, never by writing past a buffer.
#include "engine/OpenFileDialog.h"

#include <cstdio>
#include <cstring>

#include "engine/Data.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/UIObject.h"

// Runs the picker loops over one list dialog and one set of shared buffers. OpenFileDialogStartup
// allocates the buffers and, for files, cuts the catalogue into lines; a Make function then fills
// OpenFileDialogFileList with rows whose texts lie in OpenFileDialogStringBuffer, and an Open
// function shows them. The loops poll NextAnswer once a frame until a choice or a cancel, and
// entering or leaving a directory rebuilds the rows and reopens the list. OpenFileDialogShutdown
// closes the list, restores the caller's directory and frees the buffers, so row pointers must not
// be kept past it.
s_window_obj* OpenFileDialogPtr = nullptr;
char* OpenFileDialogFiles = nullptr;
char** OpenFileDialogFileNames = nullptr;
long OpenFileDialogFileCount = 0;
char** OpenFileDialogFileList = nullptr;
long OpenFileDialogFileListSize = 0;
char* OpenFileDialogStringBuffer = nullptr;
char* OpenFileDialogStringPtr = nullptr;
char OpenFileDialogPath[OPEN_FILE_DIALOG_PATH_LENGTH] = {};
long OpenFileDialogDirDepth = 0;
char OpenFileDialogAppDir[256] = {};

namespace {

// Static text, so it outlives the buffers that RunDataDialog frees right after opening the alert.
const char* const OpenFileDialogNoData[1] = {"No Data of that type!"};

void Lower(char* s) {
    for (; *s; ++s)
        if (*s >= 'A' && *s <= 'Z') *s = char(*s - 'A' + 'a');
}

// Copies at most `max` characters and terminates.
void CopyCut(char* dst, const char* src, size_t max) {
    // The read is bounded too, so src needs no terminator within max characters. dst needs max + 1
    // bytes: with max 3, "music" becomes "mus" in four bytes.
    const size_t n = strnlen(src, max);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

// The lines in OpenFileDialogFileNames point into OpenFileDialogFiles and the rows in
// OpenFileDialogFileList into OpenFileDialogStringBuffer, so all four go together. With the
// pointers cleared, OpenFileDialogStrBufAdd and OpenFileDialogFileListGet return null until the
// next start-up.
void FreeBuffers() {
    QorMallocFree(OpenFileDialogFiles);
    QorMallocFree(OpenFileDialogFileNames);
    QorMallocFree(OpenFileDialogFileList);
    QorMallocFree(OpenFileDialogStringBuffer);
    OpenFileDialogFiles = nullptr;
    OpenFileDialogFileNames = nullptr;
    OpenFileDialogFileList = nullptr;
    OpenFileDialogStringBuffer = OpenFileDialogStringPtr = nullptr;
    OpenFileDialogFileCount = OpenFileDialogFileListSize = 0;
}

void CloseList() {
    if (OpenFileDialogPtr) ListDialogClose(OpenFileDialogPtr);
    OpenFileDialogPtr = nullptr;
}

// The count rises only when the text was stored, so a full string buffer drops the entry without
// leaving a null row.
void AddListEntry(const char* text) {
    if (OpenFileDialogFileListSize >= OPEN_FILE_DIALOG_MAX_LINES || !OpenFileDialogFileList) return;
    char* s = OpenFileDialogStrBufAdd(text);
    if (s) OpenFileDialogFileList[OpenFileDialogFileListSize++] = s;
}

void MakeModal() {
    if (OpenFileDialogPtr) OpenFileDialogPtr->obj.flags |= UI_OBJ_FLAG_MODAL;
}

// Each name part can hold a whole line, because one part may receive all of it: "readme" is all
// base name, ".cfg" all extension.
struct PathParts {
    char drive[4], dir[OPEN_FILE_DIALOG_PATH_LENGTH], base[OPEN_FILE_DIALOG_PATH_LENGTH],
        ext[OPEN_FILE_DIALOG_PATH_LENGTH];
};

// The parts of a catalogue line (the line itself is left alone).
void SplitLine(const char* line, PathParts* p) {
    // OpenFileDialogParsePath lowers its input in place, hence the copy. A line longer than 255
    // characters is split as if it ended there.
    char copy[OPEN_FILE_DIALOG_PATH_LENGTH];
    CopyCut(copy, line, sizeof copy - 1);
    OpenFileDialogParsePath(copy, p->drive, p->dir, p->base, p->ext);
}

int32_t Row(const long* selection) { return selection ? int32_t(*selection) : 0; }

// One frame of a picker's loop: the list's answer, the row kept in `selection`, and on a choice the
// chosen entry (NULL when the row shows none). A quit or a list that is gone reads as a cancel.
e_list_dialog_state NextAnswer(long* selection, const char** entry) {
    *entry = nullptr;
    // The wait comes before the tests, so a quit or a vanished list that came up meanwhile is seen
    // before the list is queried.
    EventWait(1);
    if (UIQuitFlag || !OpenFileDialogPtr) return LIST_DIALOG_STATE_CLOSE;
    // The dialog works on an int32_t row while the callers keep a long, hence the copying in and
    // out. Without a selection the query starts from row 0 each frame.
    int32_t row = Row(selection);
    e_list_dialog_state state = ListDialogQuery(OpenFileDialogPtr, &row);
    if (selection) *selection = row;
    if (state == LIST_DIALOG_STATE_INVALID) state = LIST_DIALOG_STATE_CLOSE;
    if (state == LIST_DIALOG_STATE_SELECT) {
        long at = row;
        *entry = OpenFileDialogFileListGet(&at);
    }
    return state;
}

}  // namespace

// ---- Strings ----

void OpenFileDialogStrBufReset() { OpenFileDialogStringPtr = OpenFileDialogStringBuffer; }

// The buffer never moves, so returned pointers hold until the next reset or free. With 65530 bytes
// used, "abcde" needs 6 with its terminator and just fits, while "abcdef" is refused. A refusal
// leaves the position alone, so a shorter text may still fit later.
char* OpenFileDialogStrBufAdd(const char* string) {
    if (!OpenFileDialogStringBuffer || !OpenFileDialogStringPtr) return nullptr;
    const size_t used = size_t(OpenFileDialogStringPtr - OpenFileDialogStringBuffer);
    const size_t n = std::strlen(string) + 1;
    if (used + n > OPEN_FILE_DIALOG_STRING_BYTES) return nullptr;
    char* s = OpenFileDialogStringPtr;
    std::memcpy(s, string, n);
    OpenFileDialogStringPtr += n;
    return s;
}

// ---- Paths ----

int OpenFileDialogParsePath(char* path, char* drive, char* dir, char* basename, char* ext) {
    drive[0] = dir[0] = basename[0] = ext[0] = 0;
    Lower(path);
    char* p = path;
    if (p[0] && p[1] == ':') {
        drive[0] = p[0], drive[1] = ':', drive[2] = 0;
        p += 2;
    }
    // At most 255 characters are split, which leaves each 256-byte output room for its terminator.
    const size_t len = strnlen(p, OPEN_FILE_DIALOG_PATH_LENGTH - 1);
    // The extension is looked for in the last name only, so a dot in a directory name is no extension.
    size_t lastSlash = len;
    for (size_t i = len; i-- > 0;)
        if (p[i] == '\\') {
            lastSlash = i;
            break;
        }
    // lastSlash still equal to len means that no backslash was found. For "sound\v1.2\hit.wav" len
    // is 18, lastSlash 10, nameStart 11 and extStart 14, giving "sound\v1.2\", "hit" and ".wav".
    // Without a dot in the last name extStart stays at len and the extension is empty.
    const size_t nameStart = lastSlash == len ? 0 : lastSlash + 1;
    size_t extStart = len;
    for (size_t i = len; i-- > nameStart;)
        if (p[i] == '.') {
            extStart = i;
            break;
        }
    std::memcpy(ext, p + extStart, len - extStart);
    ext[len - extStart] = 0;
    std::memcpy(dir, p, nameStart);
    dir[nameStart] = 0;
    std::memcpy(basename, p + nameStart, extStart - nameStart);
    basename[extStart - nameStart] = 0;
    return 0;
}

// Takes a shown row such as "[music]" or a bare "music"; from "sound\" both lead to
// "sound\music\".
void OpenFileDialogPushDir(const char* name) {
    const char* open = std::strchr(name, '[');
    const char* start = open ? open + 1 : name;
    const char* close = std::strchr(start, ']');
    size_t n = close ? size_t(close - start) : std::strlen(start);
    if (n > OPEN_FILE_DIALOG_DIR_NAME) n = OPEN_FILE_DIALOG_DIR_NAME;
    const size_t used = std::strlen(OpenFileDialogPath);
    // The name and its backslash must keep the path within 255 characters: with 250 used, a name
    // of 4 fits exactly and one of 5 is refused. An empty name would add a lone backslash. A
    // refusal changes neither path nor depth, so the caller lists the same directory again.
    if (n == 0 || used + n + 1 > OPEN_FILE_DIALOG_PATH_LENGTH - 1) {
        DEBUG_PRINT("OpenFileDialog: path too long, %.*s not entered\n", int(n), start);
        return;
    }
    std::memcpy(OpenFileDialogPath + used, start, n);
    OpenFileDialogPath[used + n] = '\\';
    OpenFileDialogPath[used + n + 1] = 0;
    FileChangeDirectory(OpenFileDialogPath);
    ++OpenFileDialogDirDepth;
}

void OpenFileDialogPopDir() {
    if (OpenFileDialogDirDepth > 0) --OpenFileDialogDirDepth;
    size_t len = std::strlen(OpenFileDialogPath);
    // The trailing backslash has to go first, or the search below would stop at once and remove
    // nothing. "sound\music\" becomes "sound\", "sound\" becomes the empty root path, and an empty
    // path stays empty.
    if (len && OpenFileDialogPath[len - 1] == '\\') --len;
    while (len && OpenFileDialogPath[len - 1] != '\\') --len;
    OpenFileDialogPath[len] = 0;
    FileChangeDirectory(OpenFileDialogPath);
}

// ---- Start-up and shut-down ----

long OpenFileDialogStartup(int readFiles) {
    // Buffers of a live data list left open by its owner are released here at the latest.
    FreeBuffers();
    // Must be taken before the directory changes below, since OpenFileDialogShutdown goes back to
    // it.
    FileGetDirectory(OpenFileDialogAppDir);
    FileChangeDirectory("");
    OpenFileDialogPtr = nullptr;
    OpenFileDialogFileNames = static_cast<char**>(QorAlignedMalloc(
        uint32_t(OPEN_FILE_DIALOG_MAX_LINES * sizeof(char*)), 32, "Malloc", "OpenFileDialog", __LINE__));
    OpenFileDialogFileList = static_cast<char**>(QorAlignedMalloc(
        uint32_t(OPEN_FILE_DIALOG_MAX_LINES * sizeof(char*)), 32, "Malloc", "OpenFileDialog", __LINE__));
    OpenFileDialogStringBuffer = static_cast<char*>(
        QorAlignedMalloc(OPEN_FILE_DIALOG_STRING_BYTES, 32, "Malloc", "OpenFileDialog", __LINE__));
    OpenFileDialogStrBufReset();
    if (readFiles) {
        uint32_t size = 0;
        char* text = static_cast<char*>(FileLoad("files.txt", &size));
        if (!text) {
            DEBUG_PRINT("RVIEWER: Unable to find file list (files.txt)\n");
            // The directory is still the root here and buffers are allocated; OpenFileDialog
            // answers a 0 with OpenFileDialogShutdown, which puts both right.
            return 0;
        }
        // The loaded block is the file's bytes alone: a copy one byte longer gets the terminator.
        OpenFileDialogFiles = static_cast<char*>(QorAlignedMalloc(size + 1, 32, "Malloc", "OpenFileDialog", __LINE__));
        if (OpenFileDialogFiles) {
            std::memcpy(OpenFileDialogFiles, text, size);
            OpenFileDialogFiles[size] = 0;
        }
        QorMallocFree(text);
        if (!OpenFileDialogFiles || !OpenFileDialogFileNames) return 0;
        char* line = OpenFileDialogFiles;
        // Running up to and including size reaches the added terminator, so a last line without a
        // newline is still taken. The text is cut in place: "sound\r\nmusic" yields the lines
        // "sound" and "music".
        for (uint32_t i = 0; i <= size; ++i) {
            char& c = OpenFileDialogFiles[i];
            if (c != '\n' && c != 0) continue;
            // Noted before c is overwritten; afterwards a newline and the end of the text would
            // look alike.
            const bool end = c == 0;
            c = 0;
            // The first test keeps the look back inside the current line, and at index 0 inside
            // the buffer.
            if (&c > line && c == 0 && *(&c - 1) == '\r') *(&c - 1) = 0;
            if (*line) {
                if (OpenFileDialogFileCount < OPEN_FILE_DIALOG_MAX_LINES) {
                    Lower(line);
                    OpenFileDialogFileNames[OpenFileDialogFileCount++] = line;
                } else if (OpenFileDialogFileCount == OPEN_FILE_DIALOG_MAX_LINES) {
                    DEBUG_PRINT("OpenFileDialog: files.txt holds more than %d lines; the rest is not listed\n",
                                int(OPEN_FILE_DIALOG_MAX_LINES));
                    ++OpenFileDialogFileCount;  // reported once
                }
            }
            if (end) break;
            line = &c + 1;
        }
        // The count may stand one above the limit as the mark that the message was printed. It has
        // to come back, because OpenFileDialogMakeFileList reads that many line pointers.
        if (OpenFileDialogFileCount > OPEN_FILE_DIALOG_MAX_LINES) OpenFileDialogFileCount = OPEN_FILE_DIALOG_MAX_LINES;
    }
    FileChangeDirectory(OpenFileDialogPath);
    // The path outlives a picker, so its depth is counted afresh from the backslashes:
    // "sound\music\" gives 2.
    long depth = 0;
    for (const char* p = OpenFileDialogPath; *p; ++p) depth += *p == '\\';
    OpenFileDialogDirDepth = depth;
    return 1;
}

void OpenFileDialogShutdown() {
    // The list goes before the row texts it was opened with are freed.
    CloseList();
    FileChangeDirectory(OpenFileDialogAppDir);
    FreeBuffers();
}

// ---- Listings ----

long OpenFileDialogMakeFileList() {
    OpenFileDialogFileListSize = 0;
    OpenFileDialogStrBufReset();
    // The root has no parent, so only a non-empty path gets the way back, always as the first row.
    if (OpenFileDialogPath[0]) AddListEntry("[..]");
    char text[2 * OPEN_FILE_DIALOG_PATH_LENGTH];  // a whole base name and extension, or a bracketed name
    PathParts parts;
    // Two passes put directories before files, each group in catalogue order. In "sound\", the
    // line "sound\music" gives "[music]" and "sound\hit.wav" gives "hit.wav", while
    // "sound\music\a.wav" belongs to "sound\music\" and is skipped.
    for (int pass = 0; pass < 2; ++pass) {
        for (long i = 0; i < OpenFileDialogFileCount; ++i) {
            SplitLine(OpenFileDialogFileNames[i], &parts);
            // An exact comparison is enough because the lines were lowered at start-up and
            // OpenFileDialog lowers a chosen name before pushing it.
            if (std::strcmp(parts.dir, OpenFileDialogPath) != 0) continue;
            const bool isDir = parts.ext[0] == 0;
            if (isDir != (pass == 0)) continue;
            // Cuts the shown name to 23 characters; for a shorter one the write lands behind its
            // terminator and changes nothing.
            parts.base[OPEN_FILE_DIALOG_BASE_NAME] = 0;
            if (isDir)
                std::snprintf(text, sizeof text, "[%s]", parts.base);
            else
                std::snprintf(text, sizeof text, "%s%s", parts.base, parts.ext);
            AddListEntry(text);
        }
    }
    return OpenFileDialogFileListSize;
}

long OpenFileDialogMakeDataList(const char* type) {
    OpenFileDialogFileListSize = 0;
    OpenFileDialogStrBufReset();
    // Static to keep 256 records off the stack. Each call overwrites them, which is harmless as
    // the names are copied into the string buffer.
    static s_data_list_entry entries[OPEN_FILE_DIALOG_MAX_DATA];
    const int32_t count = DataGetList(entries, type, OPEN_FILE_DIALOG_MAX_DATA);
    for (int32_t i = 0; i < count; ++i) {
        char name[DATA_NAME_LENGTH + 1];
        CopyCut(name, entries[i].name, DATA_NAME_LENGTH);
        AddListEntry(name);
    }
    OpenFileDialogSortList();
    return OpenFileDialogFileListSize;
}

// Swaps row pointers only; the texts stay where they are. The order is by byte value, so "Zed"
// comes before "apple". At the data limit of 256 rows this takes 32640 comparisons.
void OpenFileDialogSortList() {
    for (long i = 0; i < OpenFileDialogFileListSize; ++i)
        for (long j = i + 1; j < OpenFileDialogFileListSize; ++j)
            if (std::strcmp(OpenFileDialogFileList[j], OpenFileDialogFileList[i]) < 0) {
                char* t = OpenFileDialogFileList[i];
                OpenFileDialogFileList[i] = OpenFileDialogFileList[j];
                OpenFileDialogFileList[j] = t;
            }
}

// ---- Opening the list ----

void OpenFileDialogOpenDir(const char* title, long selection) {
    // The open list was given OpenFileDialogFileList, whose rows and texts are rewritten next, so
    // it is closed first.
    CloseList();
    OpenFileDialogMakeFileList();
    OpenFileDialogPtr = ListDialogOpen(150, 150, OpenFileDialogFileList, int32_t(OpenFileDialogFileListSize), "Open",
                                       int32_t(selection), title);
    MakeModal();
}

void OpenFileDialogOpenData(const char* type, const char* title, long selection) {
    CloseList();
    OpenFileDialogMakeDataList(type);
    OpenFileDialogPtr = ListDialogOpen(150, 150, OpenFileDialogFileList, int32_t(OpenFileDialogFileListSize), "Ok",
                                       int32_t(selection), title);
    MakeModal();
}

void OpenFileDialogOpenDataAtPoint(const char* type, const char* title, long selection, s_Vector2 center) {
    CloseList();
    OpenFileDialogMakeDataList(type);
    OpenFileDialogPtr = ListDialogOpen2(int32_t(center.x), int32_t(center.y), OpenFileDialogFileList,
                                        int32_t(OpenFileDialogFileListSize), int32_t(selection), title);
    MakeModal();
}

// The pointer alone is not enough: it stays set after the list has reported its close, until
// CloseList or a start-up clears it.
int OpenFileDialogExists() {
    return OpenFileDialogPtr && ListDialogState != LIST_DIALOG_STATE_CLOSE &&
           ListDialogState != LIST_DIALOG_STATE_INVALID;
}

s_window_obj* OpenFileDialogPtrGet() { return OpenFileDialogPtr; }

// A null selection means row 0. A row outside the list, including row 0 of an empty one, gives
// null.
char* OpenFileDialogFileListGet(long* selection) {
    const long row = selection ? *selection : 0;
    if (!OpenFileDialogFileList || row < 0 || row >= OpenFileDialogFileListSize) return nullptr;
    return OpenFileDialogFileList[row];
}

// ---- The pickers ----

int OpenFileDialog(char* directory, char* filename, char* ext, const char* title, long* selection) {
    filename[0] = 0;
    if (!OpenFileDialogStartup(1)) {
        OpenFileDialogShutdown();
        return 0;
    }
    OpenFileDialogOpenDir(title, Row(selection));
    while (!UIQuitFlag) {
        const char* entry = nullptr;
        const e_list_dialog_state state = NextAnswer(selection, &entry);
        if (state == LIST_DIALOG_STATE_CLOSE) break;
        if (state != LIST_DIALOG_STATE_SELECT) continue;
        if (!entry) {
            OpenFileDialogOpenDir(title, 0);
            continue;
        }
        char chosen[OPEN_FILE_DIALOG_PATH_LENGTH];
        // The entry lies in the string buffer, which reopening the list refills, and parsing
        // lowers its input, so the loop works on a copy.
        CopyCut(chosen, entry, sizeof chosen - 1);
        char drive[4];
        // Has to be tested before parsing: the dots in "[..]" would give the extension ".]" and
        // make the row pass for a file.
        if (!std::strcmp(chosen, "[..]")) {
            if (selection) *selection = 0;
            OpenFileDialogPopDir();
            OpenFileDialogOpenDir(title, 0);
            continue;
        }
        OpenFileDialogParsePath(chosen, drive, directory, filename, ext);
        // Directory rows carry no dot, so an empty extension means entering the directory and
        // browsing on from its first row.
        if (!ext[0]) {
            if (selection) *selection = 0;
            OpenFileDialogPushDir(chosen);
            OpenFileDialogOpenDir(title, 0);
            filename[0] = 0;
            continue;
        }
        // Replaces the empty directory parsed from the bare row text, and must come before the
        // shutdown, which changes back to the caller's directory.
        FileGetDirectory(directory);
        OpenFileDialogShutdown();
        return 1;
    }
    filename[0] = 0;
    OpenFileDialogShutdown();
    return 0;
}

namespace {

int RunDataDialog(char* dataname, const char* title, const char* type, long* selection, const s_Vector2* center) {
    dataname[0] = 0;
    // Without the catalogue this returns 1 in every case, so the result is not tested.
    OpenFileDialogStartup(0);
    // This first listing only tells whether there is anything to show; the Open functions below
    // build it again.
    if (OpenFileDialogMakeDataList(type) == 0) {
        const int32_t x = center ? int32_t(center->x) : DrawContext.screenCenter.x;
        const int32_t y = center ? int32_t(center->y) : DrawContext.screenCenter.y;
        DialogOpen(x, y, OpenFileDialogNoData, 1, "Alert");
        OpenFileDialogShutdown();
        return 0;
    }
    if (center)
        OpenFileDialogOpenDataAtPoint(type, title, Row(selection), *center);
    else
        OpenFileDialogOpenData(type, title, Row(selection));
    while (!UIQuitFlag && OpenFileDialogPtr) {
        const char* entry = nullptr;
        const e_list_dialog_state state = NextAnswer(selection, &entry);
        if (state == LIST_DIALOG_STATE_CLOSE) break;
        if (state != LIST_DIALOG_STATE_SELECT) continue;
        if (entry) CopyCut(dataname, entry, DATA_NAME_LENGTH);
        // Leaving without OpenFileDialogShutdown keeps the rows readable through
        // OpenFileDialogFileListGet, until a shutdown or the next start-up frees them.
        if (center) return dataname[0] != 0;  // the live list stays open for its owner
        break;
    }
    OpenFileDialogShutdown();
    return dataname[0] != 0;
}

}  // namespace

// The null centre picks the fixed list position and a full shutdown after a choice too.
int OpenDataDialog(char* dataname, const char* title, const char* type, long* selection) {
    return RunDataDialog(dataname, title, type, selection, nullptr);
}

int OpenDataDialogAtPoint(char* dataname, const char* title, const char* type, long* selection,
                          const s_Vector2& center) {
    return RunDataDialog(dataname, title, type, selection, &center);
}
