// Writes "ANS\ANS_BE.BIN" with the shared big-endian writer.
#include "tools/lib/AnimScriptWriter.h"

#include "tools/lib/BeWriter.h"

namespace {

void CountedString(BeWriter& out, const std::string& s) {
    // The padded size covers the length byte, the text and at least one zero, rounded up to 4.
    // Five characters take 8 bytes (1 + 5 + 2 zeros), three also take 8 (1 + 3 + 4 zeros). The
    // length must fit one byte.
    const size_t start = out.Size();
    out.U8(uint8_t(s.size()));
    out.Raw(s.data(), s.size());
    out.Zeros(AnsCountedSize(s.size()) - (out.Size() - start));
}

void Record(BeWriter& out, const AnsRecord& r) {
    out.S32(r.tag);
    // An empty record ends here, without even a field count.
    if (r.tag == 0) return;
    out.S32(int32_t(r.fields.size()));
    for (const AnsField& f : r.fields) {
        // Padding the type to four bytes keeps the value after it word-aligned.
        out.U8(uint8_t(f.type)).Zeros(3);
        if (f.type == 'S')
            CountedString(out, f.s);
        else if (f.type == 'F')
            out.F32(f.f);
        else
            out.S32(f.i);
    }
}

}  // namespace

std::vector<uint8_t> AnsWriteRecord(const AnsRecord& record) {
    BeWriter out;
    Record(out, record);
    return out.Bytes();
}

std::vector<uint8_t> AnsWriteFile(const AnsFileData& file) {
    BeWriter out;
    out.S32(int32_t(file.sets.size()));
    out.S32(int32_t(file.records.size()));
    for (const AnsRecord& r : file.records) Record(out, r);
    for (const AnsSet& set : file.sets) {
        out.S32(int32_t(set.scripts.size()));
        for (const AnsScript& s : set.scripts) {
            CountedString(out, s.name);
            CountedString(out, s.anim);
            const int32_t count = int32_t(s.entries.size());
            // The sign carries the mirrored flag: three entries are written as -3 when mirrored.
            out.S32(s.mirrored ? -count : count);
            for (const AnsEntry& e : s.entries) {
                if (e.isInline) {
                    // The -1 stands where a reference has its frame, so the two forms differ from
                    // their first word. An inline entry takes 24 bytes with its own frame last, a
                    // reference 8.
                    out.S32(-1).S32(e.tag).U8(uint8_t(e.condType)).Zeros(3).S32(e.ifCommandCount).F32(e.randChance).S32(e.frame);
                } else {
                    out.S32(e.frame).S32(e.commandId);
                }
            }
        }
    }
    out.Align(32);
    return out.Bytes();
}
