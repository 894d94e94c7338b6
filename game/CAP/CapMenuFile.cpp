// The checks of a create-a-player menu file that the game and the data compiler share.
#include "game/CAP/CapMenuFile.h"

namespace {

CAPMenuData RecordAt(const uint8_t* bytes, int32_t i) {
    CAPMenuData d;
    DecodeCapMenuRecord(bytes + kCapMenuHeaderSize + size_t(i) * kCapMenuRecordSize, d);
    return d;
}

}  // namespace

const char* CapMenuFileProblem(const uint8_t* bytes, size_t size, int32_t* record) {
    *record = -1;
    if (size < kCapMenuHeaderSize) return "shorter than its header";
    const uint32_t n = BeRead32(bytes);
    if (uint64_t(kCapMenuHeaderSize) + uint64_t(kCapMenuRecordSize) * n != size)
        return "its size is not 32 + 32 x its record count";
    const int32_t count = int32_t(n);
    auto inRange = [&](int32_t v) { return v >= -1 && v < count; };
    int32_t roots = 0;
    for (int32_t i = 0; i < count; ++i) {
        const CAPMenuData d = RecordAt(bytes, i);
        *record = i;
        if (d.m_MenuID != uint32_t(i)) return "its own index reads another";
        if (d.m_Type > eCAPMenuItemType_StateMovie) return "its item kind is none of the eight";
        if (!inRange(d.m_PrevSibling) || !inRange(d.m_NextSibling) || !inRange(d.m_FirstChild) || !inRange(d.m_Parent))
            return "a link is outside -1 to the last record";
        if (d.m_NextSibling >= 0 && RecordAt(bytes, d.m_NextSibling).m_PrevSibling != i)
            return "its next item does not lead back to it";
        if (d.m_PrevSibling >= 0 && RecordAt(bytes, d.m_PrevSibling).m_NextSibling != i)
            return "its previous item does not lead on to it";
        roots += d.m_Parent == -1;
    }
    // With the links agreeing both ways, every record lies either on a list walked from its first item
    // or on a loop: a record that no such walk reaches is on a loop.
    bool* reached = new bool[n]();
    for (int32_t i = 0; i < count; ++i) {
        if (RecordAt(bytes, i).m_PrevSibling != -1) continue;
        for (int32_t at = i; at >= 0 && !reached[at]; at = RecordAt(bytes, at).m_NextSibling) reached[at] = true;
    }
    const char* problem = nullptr;
    for (int32_t i = 0; i < count && !problem; ++i)
        if (!reached[i]) {
            *record = i;
            problem = "its list loops";
        }
    delete[] reached;
    if (problem) return problem;
    *record = -1;
    if (roots != kCapMenuRootCount) return "it holds other than four category roots";
    return nullptr;
}
