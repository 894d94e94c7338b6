// System-settings stand-in: the console's language, aspect ratio, progressive scan and sound mode.
// Host options set them; without options they are the console's defaults (English, 4:3, stereo).
#pragma once

#include <cstdint>

enum {
    SC_LANG_JAPANESE = 0,
    SC_LANG_ENGLISH = 1,
    SC_LANG_GERMAN = 2,
    SC_LANG_FRENCH = 3,
    SC_LANG_SPANISH = 4,
    SC_LANG_ITALIAN = 5,
    SC_LANG_DUTCH = 6,
};
enum { SC_ASPECT_RATIO_4x3 = 0, SC_ASPECT_RATIO_16x9 = 1 };
enum { SC_SOUND_MODE_MONO = 0, SC_SOUND_MODE_STEREO = 1, SC_SOUND_MODE_SURROUND = 2 };
enum { SC_STATUS_READY = 0, SC_STATUS_BUSY = 1 };

void SCInit();
int32_t SCCheckStatus();
uint8_t SCGetLanguage();
uint8_t SCGetAspectRatio();
uint8_t SCGetProgressiveMode();
uint8_t SCGetSoundMode();

// Host: the settings the console would hold.
struct SCHostSettings {
    uint8_t language = SC_LANG_ENGLISH;
    uint8_t aspectRatio = SC_ASPECT_RATIO_4x3;
    uint8_t progressive = 0;
    uint8_t soundMode = SC_SOUND_MODE_STEREO;
};
void SCHostSetSettings(const SCHostSettings& settings);
// Parses a language name ("english", "french", ...) or code; -1 when unknown.
int SCHostParseLanguage(const char* text);
