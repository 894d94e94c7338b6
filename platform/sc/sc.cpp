// System-settings stand-in.
#include "platform/sc/sc.h"

#include <cstdlib>
#include <strings.h>

namespace {
SCHostSettings s_Settings;
}

// The host hands its settings in before the game starts (SCHostSetSettings); there is nothing to start.
void SCInit() {}
int32_t SCCheckStatus() { return SC_STATUS_READY; }
uint8_t SCGetLanguage() { return s_Settings.language; }
uint8_t SCGetAspectRatio() { return s_Settings.aspectRatio; }
uint8_t SCGetProgressiveMode() { return s_Settings.progressive; }
uint8_t SCGetSoundMode() { return s_Settings.soundMode; }

void SCHostSetSettings(const SCHostSettings& settings) { s_Settings = settings; }

int SCHostParseLanguage(const char* text) {
    static const char* const names[] = {"japanese", "english", "german", "french", "spanish", "italian", "dutch"};
    for (int i = 0; i < 7; ++i)
        if (strcasecmp(text, names[i]) == 0) return i;
    if (text[0] >= '0' && text[0] <= '6' && text[1] == 0) return text[0] - '0';
    return -1;
}
