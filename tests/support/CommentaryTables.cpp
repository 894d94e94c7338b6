/*
 * Builds commentary tables in memory for tests. Lines gather in m_Lines and are referred to by
 * their index there, so a line is added before the lists that name it. Sets go into categories and
 * categories into a table, which Bytes writes out together with m_Lines. Field names are looked up
 * in the field tables, and an unknown one throws std::logic_error.
 */
#include "tests/support/CommentaryTables.h"

#include <cstring>
#include <stdexcept>

#include "game/Sound/CommentaryData.h"

int32_t CommTables::Line(const std::string& name, int32_t row) {
    // Keys of the compiled table are hashes; 0x7FFFFFFF - n is taken to be free of them.
    int32_t key = row >= 0 ? SrcSoundFiles[row].Key : int32_t(0x7FFFFFF0 - int32_t(m_Lines.size()));
    // The made-up key falls by one with each line already held: 0x7FFFFFF0 for the first line,
    // 0x7FFFFFEF for the second. A match in the sound table would tie the line to a real row, so
    // it throws.
    if (row < 0)
        for (int32_t i = 0; i < SrcSoundFilesCount; ++i)
            if (SrcSoundFiles[i].Key == key) throw std::logic_error("fixture key collides with the sound table");
    return LineWithKey(name, key);
}

int32_t CommTables::LineWithKey(const std::string& name, int32_t key) {
    CommSrcLine line;
    line.name = name;
    line.text = name;
    line.key = key;
    m_Lines.push_back(line);
    return int32_t(m_Lines.size() - 1);
}

CommSrcCategory CommTables::Category(const std::string& name, std::initializer_list<std::pair<const char*, int>> bytes,
                                     std::vector<CommSrcLineSet> sets) {
    CommSrcCategory c;
    c.name = name;
    for (int i = 0; i < COMM_CATEGORY_BYTE_COUNT; ++i) {
        const char* field = COMM_CATEGORY_BYTES[i].Name;
        // These two maxima start at -1, which leaves tracking off; the other bytes start at 0.
        c.bytes[size_t(i)] = int8_t(std::strcmp(field, "MatchTrackingMax") == 0 || std::strcmp(field, "TimeTrackingMax") == 0 ? -1 : 0);
    }
    for (const auto& [field, value] : bytes) {
        bool found = false;
        for (int i = 0; i < COMM_CATEGORY_BYTE_COUNT; ++i)
            if (std::strcmp(field, COMM_CATEGORY_BYTES[i].Name) == 0) {
                // A value outside -128 to 127 wraps: 200 is stored as -56.
                c.bytes[size_t(i)] = int8_t(value);
                found = true;
            }
        if (!found) throw std::logic_error(std::string("no category field ") + field);
    }
    c.sets = std::move(sets);
    return c;
}

CommSrcTable CommTables::Table(const std::string& name, std::vector<CommSrcCategory> categories) {
    CommSrcTable t;
    t.file = name + ".BIN";
    t.name = name;
    t.ints[0] = 2;  // NumCommentators
    t.categories = std::move(categories);
    return t;
}

int32_t CommTables::SoundOfRow(int32_t row) { return int32_t(SrcSoundFiles[row].SoundId); }

CommSrcLineSet CommSet(std::initializer_list<std::pair<const char*, std::vector<int32_t>>> lists) {
    CommSrcLineSet set;
    for (const auto& [field, lines] : lists) {
        bool found = false;
        for (int i = 0; i < COMM_LINE_LIST_COUNT; ++i)
            if (std::strcmp(field, COMM_LINE_LISTS[i].Name) == 0) {
                // A list named twice keeps only the later lines.
                set[size_t(i)] = lines;
                found = true;
            }
        if (!found) throw std::logic_error(std::string("no line list ") + field);
    }
    return set;
}
