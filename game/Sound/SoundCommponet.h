// The commentary's speech channels: each plays one entry of the speech stream at a time, through the
// stream layer; the game's pause and stop flows act on both at once.
#pragma once

#include <cstdint>

struct s_stream;
struct s_stream_file;

class USoundCommponet {
public:
    USoundCommponet() {}
    // Starts the line unless speech is off, the sounds are paused or the game is paused; a line still
    // playing on the channel is cut.
    void Play(unsigned int SoundId);
    void Stop();
    bool IsFinished() const;
    void Pause();
    void Resume();

    bool bEventStopped = false;
    s_stream* streamComm = nullptr;
};

extern USoundCommponet gPlayingCommentComponent[2];
// The open speech stream file "COMM/COMMSTRM.ASF", or null.
extern s_stream_file* streamfileComm;
// The gain on the speech mix of every line (the announcer uses it too).
extern float g_CommVolAdjust;

void PauseComm();
void ResumeComm();
void StopCommentary();

// The game's sound-pause nest count: non-zero while the game's sounds are paused. The speech channels
// start nothing while it is set.
extern int32_t g_SoundsPaused;
