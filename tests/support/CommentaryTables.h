// Commentary table fixtures built in code: the source model of tools/lib/CommentarySource.h filled by
// field name (the game's field table) and written by the one table writer the compiler uses.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/CommentaryWriter.h"

class CommTables {
public:
    // A line; with a row of the compiled-in sound-id table its key is that row's, otherwise a key that
    // no row holds. Returns its index for the category lists.
    int32_t Line(const std::string& name, int32_t row = -1);
    // A line with an explicit key.
    int32_t LineWithKey(const std::string& name, int32_t key);
    // A category with the named bytes set (others 0, tracking off) and its line sets.
    static CommSrcCategory Category(const std::string& name, std::initializer_list<std::pair<const char*, int>> bytes,
                                    std::vector<CommSrcLineSet> sets = {});
    // A table of two commentators holding the categories.
    static CommSrcTable Table(const std::string& name, std::vector<CommSrcCategory> categories = {});
    std::vector<uint8_t> Bytes(const CommSrcTable& table) const { return CommWriteTable(table, m_Lines); }

    // The sound id of a row of the compiled-in table.
    static int32_t SoundOfRow(int32_t row);

    std::vector<CommSrcLine> m_Lines;
};

// A line set with only these lists filled (list names of the field table).
CommSrcLineSet CommSet(std::initializer_list<std::pair<const char*, std::vector<int32_t>>> lists);
