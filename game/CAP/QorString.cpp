// The exporter's fixed 32-byte names.
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/CAP/ExportTypes.h"

void s_qor_string::Set(const char* s) {
    const size_t n = s ? strnlen(s, sizeof(text)) : 0;
    // strnlen gives the full buffer size for a longer name, so valid text is at most 31
    // characters; NULL becomes an empty name.
    QOR_ASSERT(n < sizeof(text), "strlen(string) < 32", "QorString", __LINE__);
    memcpy(text, s ? s : "", n);
    text[n] = 0;
}
