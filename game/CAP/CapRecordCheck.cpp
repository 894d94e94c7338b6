// The check of a created-player record read from outside (see the header).
#include "game/CAP/CapRecordCheck.h"

#include <cmath>
#include <cstdio>

#include "game/CAP/CAPPartTable.h"

namespace {

// The number of choices a plain integer field of the record has; 0 for a field of no such limit.
long PlainChoices(uint32_t id) {
    switch (id) {
        case 0xA25E8697u: return kCapStyleChoices;     // wrestlingstyle
        case 0x166051C6u: return kCapStyleChoices;     // fin_finisher
        case 0x23744F9Au: return kCapEntranceChoices;  // introcinema
        case 0x102E1655u: return kCapNicknameChoices;  // nickname
        default: return 0;
    }
}

}  // namespace

bool CheckCapModelInfo(const CAPModelInfo& info, const CAPPartTable* table, char* why, size_t whySize) {
    const bool parts = table && table->NumEntries() > 0;
    for (int i = 0; i < g_CapFieldCount; ++i) {
        const CapFieldInfo& field = g_CapFields[i];
        if (field.kind == CapFieldKind::Float) {
            float value = 0.5f;
            info.GetFloatData(field.id, &value);
            if (!(value >= 0.0f && value <= 1.0f)) {
                std::snprintf(why, whySize, "%s %g is outside 0-1", field.name, double(value));
                return false;
            }
            continue;
        }
        if (field.kind != CapFieldKind::Int) continue;  // any colour word is a colour
        long value = 0;
        info.GetIntData(field.id, &value);
        long choices = PlainChoices(field.id);
        if (field.group != eCSMT_MAX) {
            if (!parts) continue;
            // A group the table has no parts for only takes the default.
            choices = table->GetNumEntries(field.id);
            if (choices < 1) choices = 1;
        }
        if (choices > 0 && (value < 0 || value >= choices)) {
            std::snprintf(why, whySize, "%s %ld is outside 0-%ld", field.name, value, choices - 1);
            return false;
        }
    }
    return true;
}
