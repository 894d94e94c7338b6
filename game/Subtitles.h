// Timed captions over the campaign's narrated load screens and movies. The story flow starts a set (a
// run of strings in the "SUBTITLE" archive's string table: the first "count-start-duration-text", the
// rest "start-duration-text", starts in thirtieths of a second, durations in milliseconds), may tie
// its clock to the background movie, polls for the end and stops it. Each manager draws its caption
// from a task of its own and pauses, then restarts the set, while a disc error message is on screen.
// Two independent managers: Singleton() ("SubtitleThread", 5198) and SubSingleton()
// ("SubSubtitleThread", 5199).
#pragma once

#include <cstdint>

struct s_thread;
struct s_wad;
struct s_font;

constexpr unsigned char SUBTITLE_STATE_LOAD = 50;
constexpr unsigned char SUBTITLE_STATE_WAIT = 51;
constexpr unsigned char SUBTITLE_STATE_SHOW = 52;
constexpr unsigned char SUBTITLE_STATE_DONE = 53;
constexpr unsigned char SUBTITLE_STATE_ERROR_PAUSE = 54;
constexpr unsigned char SUBTITLE_STATE_STOPPED = 55;
constexpr uint32_t SUBTITLE_PRIORITY = 5198;
constexpr uint32_t SUB_SUBTITLE_PRIORITY = 5199;
constexpr uint32_t SUBTITLE_NO_NEXT = 0x7FFFFFFF;
constexpr float SUBTITLE_FONT_HEIGHT = 18.0f;

class SubtitleManager {
public:
    SubtitleManager();
    ~SubtitleManager();
    SubtitleManager(const SubtitleManager&) = delete;
    SubtitleManager& operator=(const SubtitleManager&) = delete;

    // The managers, made on first use (the first also loads the archive "SUBTITLE" and the font
    // "EUROSTILE18"). DeInit ends their tasks and destroys both.
    static SubtitleManager* Singleton();
    static SubtitleManager* SubSingleton();
    static void DeInit();

    void Start(unsigned long id, unsigned short x, unsigned short y, long wrapWidth, long justify);
    void SyncWithMovieTime();
    void Stop();
    bool Finished() const;
    void PauseForError();
    void Play();
    void Tick();
    void DisplaySubtitle();

    unsigned char Active;
    unsigned char State;
    unsigned char PausedFrom;
    unsigned char SubtitlesSyncWithMovies;
    unsigned char SubtitlesSyncWithAudio;
    unsigned short xCenter, yCenter;
    int32_t ActiveSubtitle;
    int32_t FirstSubtitle;
    uint32_t StartTime;
    uint32_t LastVBlank;
    uint32_t TitleCount;
    uint32_t StartFrame;
    uint32_t DisplayStartTime;
    uint32_t DisplayTime;
    uint32_t NextStartFrame;
    uint32_t lines;
    int32_t justification;
    int32_t wordwraplength;
    uint32_t BinkLastFrame;
    char* SubtitleString;
    const char* SubtitleUnformattedStringPtr;
    const char* NextSubtitleUnformattedStringPtr;

private:
    s_thread*& TaskHandle();
    // The set's entries from entry `index` on (null and 0 when the table is not there).
    const char* const* Entries(int32_t index, int32_t* available) const;
    void Wrap(const char* text);
    void FreeCaption();
};

extern SubtitleManager* g_sSubtitleManager;
extern SubtitleManager* g_sSubSubtitleManager;
extern s_wad* SubTitleWad;
extern s_font* DisplayFont;
extern s_thread* SubtitleThread;
extern s_thread* SubSubtitleThread;

void SubtitleTickThread(s_thread* thread, void* record);
void SubSubtitleTickThread(s_thread* thread, void* record);
