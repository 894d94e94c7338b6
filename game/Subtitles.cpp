// Timed captions (see the header).
#include "game/Subtitles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorBink.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"

// Runs a set of captions as a small state machine, advanced by a task. Start records the set and
// makes the task; Tick then reads the clock, loads the first entry, waits for its start, draws it
// until its time is up and moves on until no entry is left. Stop only marks the set, and the next
// Tick frees the caption and ends the task. A disc error pauses the set, which afterwards begins
// again from its first entry. Both managers share one archive and one font, but each has its own
// task and state.
SubtitleManager* g_sSubtitleManager = nullptr;
SubtitleManager* g_sSubSubtitleManager = nullptr;
s_wad* SubTitleWad = nullptr;
s_font* DisplayFont = nullptr;
s_thread* SubtitleThread = nullptr;
s_thread* SubSubtitleThread = nullptr;

namespace {

// Text after the n-th "-", or the empty text when the entry has fewer.
const char* TextAfter(const char* entry, int dashes) {
    // Only the first n dashes are skipped, so dashes in the text survive: "3-60-2000-Well-known"
    // with 3 gives "Well-known". The result points into the entry and is not a copy.
    const char* p = entry;
    for (int i = 0; i < dashes; ++i) {
        p = std::strchr(p, '-');
        if (!p) return "";
        ++p;
    }
    return p;
}

// The start frame of an entry ("%d-" at its head); none when it does not begin with one.
uint32_t StartOf(const char* entry) {
    int start = 0;
    // An unreadable next entry gets a start so far off that the current caption ends on its
    // duration alone.
    if (!entry || std::sscanf(entry, "%d-", &start) != 1) return SUBTITLE_NO_NEXT;
    return uint32_t(start);
}

// Only the first manager loads the shared archive and font. The font that was current is put back,
// so that making a manager does not change what the caller draws with.
SubtitleManager* MakeManager() {
    auto* m = new SubtitleManager();
    if (!SubTitleWad) SubTitleWad = WadLoadAsyncWait("SUBTITLE", 0);
    if (!DisplayFont) {
        s_font* current = FontSet(nullptr);
        DisplayFont = FontLoad("EUROSTILE18", nullptr);
        FontSet(current);
    }
    return m;
}

void TickManager(SubtitleManager* m) {
    if (!m) return;  // destroyed: the task is ended with it
    if (IsHardwareErrorMsgOn()) {
        // Tick still runs during the error: a paused set draws nothing and only keeps its clock
        // readings up to date, while a stopped one still gets its teardown.
        m->PauseForError();
        m->Tick();
    } else if (m->State == SUBTITLE_STATE_ERROR_PAUSE) {
        m->Play();
    } else {
        m->Tick();
    }
}

}  // namespace

SubtitleManager::SubtitleManager()
    : Active(0),
      State(SUBTITLE_STATE_STOPPED),
      PausedFrom(SUBTITLE_STATE_STOPPED),
      SubtitlesSyncWithMovies(0),
      SubtitlesSyncWithAudio(0),
      xCenter(320),
      yCenter(380),
      ActiveSubtitle(0),
      FirstSubtitle(0),
      StartTime(0),
      LastVBlank(0),
      TitleCount(0),
      StartFrame(0),
      DisplayStartTime(0),
      DisplayTime(0),
      NextStartFrame(0),
      lines(0),
      justification(0),
      wordwraplength(0),
      BinkLastFrame(0),
      SubtitleString(nullptr),
      SubtitleUnformattedStringPtr(nullptr),
      NextSubtitleUnformattedStringPtr(nullptr) {}

// Whichever manager goes first frees the archive and font for both; the null checks keep the
// second from freeing them again.
SubtitleManager::~SubtitleManager() {
    FreeCaption();
    if (SubTitleWad) {
        WadFree(SubTitleWad);
        SubTitleWad = nullptr;
    }
    if (DisplayFont) {
        FontFree(DisplayFont);
        DisplayFont = nullptr;
    }
}

SubtitleManager* SubtitleManager::Singleton() {
    if (!g_sSubtitleManager) g_sSubtitleManager = MakeManager();
    return g_sSubtitleManager;
}

SubtitleManager* SubtitleManager::SubSingleton() {
    if (!g_sSubSubtitleManager) g_sSubSubtitleManager = MakeManager();
    return g_sSubSubtitleManager;
}

void SubtitleManager::DeInit() {
    // The tasks end first, so that none runs on a destroyed manager.
    for (SubtitleManager** m : {&g_sSubtitleManager, &g_sSubSubtitleManager}) {
        if (!*m) continue;
        s_thread*& task = (*m)->TaskHandle();
        if (task) {
            ThreadKill(task);
            task = nullptr;
        }
        delete *m;
        *m = nullptr;
    }
}

s_thread*& SubtitleManager::TaskHandle() { return this == g_sSubSubtitleManager ? SubSubtitleThread : SubtitleThread; }

// An id of 0 leaves a running set untouched. Both sync flags are cleared here, so
// SyncWithMovieTime has to be called after Start, once for each set.
void SubtitleManager::Start(unsigned long id, unsigned short x, unsigned short y, long wrapWidth, long justify) {
    if (id == 0) return;
    Active = 1;
    ActiveSubtitle = 0;
    FirstSubtitle = int32_t(uint32_t(id));
    xCenter = x;
    yCenter = y;
    SubtitlesSyncWithMovies = 0;
    SubtitlesSyncWithAudio = 0;
    State = SUBTITLE_STATE_LOAD;
    StartTime = VBlankCount;
    justification = int32_t(justify);
    wordwraplength = int32_t(wrapWidth);
    s_thread*& task = TaskHandle();
    // A set that was stopped but not yet torn down still has its task, which then simply carries
    // on with the new set.
    if (!task) {
        const bool sub = this == g_sSubSubtitleManager;
        task = ThreadInsertPriorityDebug(sub ? "SubSubtitleThread" : "SubtitleThread", nullptr, nullptr,
                                         sub ? SubSubtitleTickThread : SubtitleTickThread, nullptr,
                                         sub ? SUB_SUBTITLE_PRIORITY : SUBTITLE_PRIORITY);
    }
    Tick();
}

void SubtitleManager::SyncWithMovieTime() { SubtitlesSyncWithMovies = 1; }

// Only marks the set: the next Tick frees the caption, ends the task and clears Active.
void SubtitleManager::Stop() { State = SUBTITLE_STATE_STOPPED; }

// A set that has run out of entries rests in the done state and does not count as finished here;
// that takes a Stop.
bool SubtitleManager::Finished() const { return State == SUBTITLE_STATE_STOPPED; }

void SubtitleManager::PauseForError() {
    // A stopped set stays stopped: the error's end must not bring it back.
    if (State == SUBTITLE_STATE_ERROR_PAUSE || State == SUBTITLE_STATE_STOPPED) return;
    PausedFrom = State;
    State = SUBTITLE_STATE_ERROR_PAUSE;
}

// Resumes after an error by starting the set over: the first entry is loaded again and the clock
// begins anew.
void SubtitleManager::Play() {
    if (State != SUBTITLE_STATE_ERROR_PAUSE) return;
    FreeCaption();
    ActiveSubtitle = 0;
    State = SUBTITLE_STATE_LOAD;
    StartTime = VBlankCount;
    Tick();
}

void SubtitleManager::FreeCaption() {
    if (SubtitleString) QorFree(SubtitleString);
    SubtitleString = nullptr;
}

// Looks the table up afresh on each call, so one that arrives late is found on a later try. With
// 10 strings from the first id on, index 3 leaves 7 available and index 10 gives null.
const char* const* SubtitleManager::Entries(int32_t index, int32_t* available) const {
    *available = 0;
    uint32_t id = uint32_t(FirstSubtitle);
    if (id & SYMBOL_ID_FLAG) {
        const int32_t translated = SymbolTransDataId(id);
        if (translated <= 0) return nullptr;
        id = uint32_t(translated);
    }
    const int32_t left = StringTableStringsFrom(id);
    if (index < 0 || index >= left) return nullptr;
    *available = left - index;
    return StringTableGetStringAsArray(id) + index;
}

void SubtitleManager::Wrap(const char* text) {
    FreeCaption();
    // The text is measured in the font and height it is drawn with, then the previous font
    // returns. Without any font the caption stays null and DisplaySubtitle draws no text.
    s_font* previous = DisplayFont ? FontSet(DisplayFont) : CurrentFont;
    if (CurrentFont) FontSetHeight(SUBTITLE_FONT_HEIGHT);
    int32_t count = 0;
    SubtitleString = CurrentFont ? FontWordWrapStringMeta(text, float(wordwraplength), &count) : nullptr;
    lines = uint32_t(count);
    FontSet(previous);
}

void SubtitleManager::Tick() {
    if (!Active) return;

    // The clock: the movie's frames when it has one, else the retraces since the set started.
    const uint32_t movieFrame = BinkGetFrame();
    // A movie frame counts as two retraces: going from frame 10 to 13 advances by 6. If the movie
    // stands still or has jumped back, the retraces since the last Tick count instead.
    int64_t advance = 2 * (int64_t(movieFrame) - int64_t(BinkLastFrame));
    if (advance <= 0) advance = int64_t(VBlankCount - LastVBlank);
    BinkLastFrame = movieFrame;
    LastVBlank = VBlankCount;
    uint32_t nowFrames = 0;
    // Both clocks count in the unit of the entries' starts, so 120 retraces make 60 frames. A set
    // tied to the movie stays at 0 until the movie reports a frame.
    if (movieFrame) nowFrames = movieFrame;
    else if (!SubtitlesSyncWithMovies && !SubtitlesSyncWithAudio) nowFrames = (LastVBlank - StartTime) / 2;
    // Through 64 bits: a clock of more than 2^32 milliseconds wraps rather than overflowing the conversion.
    const uint32_t nowMs = uint32_t(uint64_t(float(nowFrames) * 33.3333f));
    const uint32_t elapsed = nowMs - DisplayStartTime;

    switch (State) {
    case SUBTITLE_STATE_LOAD: {
        // The start moves along with each try, so time spent waiting for the table does not use up
        // the first caption's delay.
        StartTime = VBlankCount;
        DisplayStartTime = nowMs;
        int32_t available = 0;
        const char* const* entries = Entries(ActiveSubtitle, &available);
        if (!entries || !entries[0]) break;  // not there yet: tried again next time
        SubtitleUnformattedStringPtr = entries[0];
        int count = 0, start = 0, duration = 0;
        // "3-60-2000-Hello" gives 3 entries, start frame 60 and 2000 milliseconds; the text
        // follows the third dash.
        std::sscanf(SubtitleUnformattedStringPtr, "%d-%d-%d", &count, &start, &duration);
        // The count is held to the entries the table really has.
        TitleCount = count > 0 ? uint32_t(count) : 0;
        if (TitleCount > uint32_t(available)) TitleCount = uint32_t(available);
        StartFrame = uint32_t(start);
        DisplayTime = uint32_t(duration);
        NextSubtitleUnformattedStringPtr = TitleCount > 1 ? entries[1] : nullptr;
        NextStartFrame = TitleCount > 1 ? StartOf(entries[1]) : SUBTITLE_NO_NEXT;
        Wrap(TextAfter(SubtitleUnformattedStringPtr, 3));
        State = SUBTITLE_STATE_WAIT;
        break;
    }
    case SUBTITLE_STATE_WAIT:
        if (StartFrame <= nowFrames) {
            DisplaySubtitle();
            DisplayStartTime = nowMs;
            State = SUBTITLE_STATE_SHOW;
        }
        break;
    case SUBTITLE_STATE_SHOW: {
        // The caption ends at whichever limit comes first. Shown at frame 60 for 2000
        // milliseconds, it would last to about frame 120, but a next start of 100 takes it down at
        // frame 101.
        if (elapsed <= DisplayTime && nowFrames <= NextStartFrame) {
            DisplaySubtitle();
            break;
        }
        ++ActiveSubtitle;
        // TitleCount is the number of entries left, the current one included, so a next entry
        // exists only while it is above 1.
        if (TitleCount > 0) --TitleCount;
        FreeCaption();
        int32_t available = 0;
        const char* const* entries = TitleCount > 0 ? Entries(ActiveSubtitle, &available) : nullptr;
        if (!entries || !entries[0]) {
            State = SUBTITLE_STATE_DONE;
            break;
        }
        SubtitleUnformattedStringPtr = entries[0];
        NextSubtitleUnformattedStringPtr = TitleCount > 1 && available > 1 ? entries[1] : nullptr;
        NextStartFrame = NextSubtitleUnformattedStringPtr ? StartOf(NextSubtitleUnformattedStringPtr) : SUBTITLE_NO_NEXT;
        int start = 0, duration = 0;
        std::sscanf(SubtitleUnformattedStringPtr, "%d-%d", &start, &duration);
        StartFrame = uint32_t(start);
        DisplayTime = uint32_t(duration);
        // Only the first entry carries the count, so here the text follows the second dash.
        Wrap(TextAfter(SubtitleUnformattedStringPtr, 2));
        State = SUBTITLE_STATE_WAIT;
        break;
    }
    case SUBTITLE_STATE_DONE:
        // Moving the start on by the time that passed holds the retrace clock still while the set
        // rests.
        StartTime += uint32_t(advance);
        break;
    case SUBTITLE_STATE_ERROR_PAUSE:
        break;
    case SUBTITLE_STATE_STOPPED: {
        FreeCaption();
        s_thread*& task = TaskHandle();
        if (task) {
            s_thread* own = task;
            // The handle is cleared so that a later Start makes a new task instead of relying on
            // the ended one.
            task = nullptr;
            ThreadKill(own);
        }
        Active = 0;
        break;
    }
    default:
        QOR_ASSERT_MSG(0, "0", "Subtitles", __LINE__, "Unknown Subtitle Manager State entered\n");
    }
}

void SubtitleManager::DisplaySubtitle() {
    if (!DisplayFont) return;
    FontSet(DisplayFont);
    FontSetHeight(SUBTITLE_FONT_HEIGHT);
    const uint32_t oldProjection = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t oldCombine = DrawSetCombineMode(DC_COMBINE_ALPHA);
    FontSetJustification(justification);
    const uint32_t oldColour = DrawSetFlatColor(0x000000FF);
    if (SubtitleString) {
        // The black copy goes first, one unit right and two down, as a shadow under the white
        // text: for 320, 380 it lies at 321, 382.
        FontDrawString(float(xCenter + 1), float(yCenter + 2), SubtitleString, 0);
        DrawSetFlatColor(0xFFFFFFFF);
        FontDrawString(float(xCenter), float(yCenter), SubtitleString, 0);
    }
    DrawSetFlatColor(oldColour);
    DrawSetProjection(oldProjection);
    DrawSetCombineMode(oldCombine);
}

void SubtitleTickThread(s_thread*, void*) { TickManager(g_sSubtitleManager); }

void SubSubtitleTickThread(s_thread*, void*) { TickManager(g_sSubSubtitleManager); }
