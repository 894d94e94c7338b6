// The commentary table writer.
#include "tools/lib/CommentaryWriter.h"

#include "tools/lib/BeWriter.h"

namespace {

// Writes one full category record. Each line is stored by name and sound key wherever it is used,
// so its index must already be resolved; a leftover -1 would index outside the vector.
void WriteCategory(BeWriter& w, const CommSrcCategory& c, const std::vector<CommSrcLine>& lines) {
    w.Text(c.name, COMM_TEXT_SIZE);
    for (int8_t b : c.bytes) w.U8(uint8_t(b));
    // The number of sets varies and is stored; the number of lists in a set is fixed, so only
    // their lengths are written.
    w.S32(int32_t(c.sets.size()));
    for (const CommSrcLineSet& set : c.sets)
        for (const std::vector<int32_t>& list : set) {
            w.S32(int32_t(list.size()));
            for (int32_t i : list) {
                w.Text(lines[size_t(i)].name, COMM_TEXT_SIZE);
                w.S32(lines[size_t(i)].key);
            }
        }
}

// A presence word and, when there is one, the category record.
void WriteOptional(BeWriter& w, const CommSrcTable& t, int32_t category, const std::vector<CommSrcLine>& lines) {
    // For no category the zero word stands alone, with no padding in place of the record.
    w.S32(category >= 0 ? 1 : 0);
    if (category >= 0) WriteCategory(w, t.categories[size_t(category)], lines);
}

}  // namespace

// The order of the writes is the file layout, so it has to match the game's reader. Slots, match
// types and characters embed whole category records, not indexes.
std::vector<uint8_t> CommWriteTable(const CommSrcTable& t, const std::vector<CommSrcLine>& lines) {
    BeWriter w;
    w.Text(t.name, COMM_TEXT_SIZE);
    for (float f : t.floats) w.F32(f);
    for (int32_t i : t.ints) w.S32(i);
    for (int32_t slot : t.slots) WriteOptional(w, t, slot, lines);
    w.S32(int32_t(t.matchTypes.size()));
    for (const CommSrcMatchType& m : t.matchTypes) {
        WriteOptional(w, t, m.category, lines);
        for (const std::vector<uint8_t>& list : m.lists) {
            w.S32(int32_t(list.size()));
            for (uint8_t b : list) w.U8(b);
        }
    }
    w.S32(int32_t(t.categories.size()));
    for (const CommSrcCategory& c : t.categories) WriteCategory(w, c, lines);
    w.S32(int32_t(t.characters.size()));
    for (const CommSrcCharacter& ch : t.characters) {
        for (int32_t c : ch.categories) WriteOptional(w, t, c, lines);
        for (const std::string& name : ch.names) w.Text(name, COMM_TEXT_SIZE);
    }
    return w.Bytes();
}
