// The two speech channels of the commentary and the pause and stop of both.
#include "game/Sound/SoundCommponet.h"

#include "engine/NGC/NGC_Main.h"
#include "engine/Stream.h"
#include "game/GameSettings.h"

// Plays commentary lines on two global channels that share one stream file, and pauses, resumes or
// stops both together. A channel holds at most one stream handle, and a null handle counts as
// finished.
USoundCommponet gPlayingCommentComponent[2];
s_stream_file* streamfileComm = nullptr;
float g_CommVolAdjust = 1.1f;

void USoundCommponet::Play(unsigned int SoundId) {
    const auto& current = g_GameSettings.m_Current;
    if (current.speechVolume == 0 || current.gameVolume == 0 || current.bCommentaryOn == 0) return;
    if (g_SoundsPaused != 0 || GamePaused()) return;
    // The mix is a copy, so the gain applies to this line alone and does not build up in the
    // settings from line to line.
    s_VOLUME_MIX mix = g_GameSettings.m_speechVolumeMix;
    mix.volL *= g_CommVolAdjust;
    mix.volR *= g_CommVolAdjust;
    mix.volC *= g_CommVolAdjust;
    mix.volLS *= g_CommVolAdjust;
    mix.volRS *= g_CommVolAdjust;
    mix.volLFE *= g_CommVolAdjust;
    // Only a stream still running is stopped here; the handle of a finished one is simply replaced
    // below.
    if (streamComm && !StreamIsFinished(streamComm)) {
        StreamStop(streamComm);
        streamComm = nullptr;
    }
    streamComm = StreamStart(streamfileComm, SoundId, &mix, 0);
}

void USoundCommponet::Stop() {
    if (!streamComm) return;
    StreamStop(streamComm);
    streamComm = nullptr;
}

// A channel that has not started anything is finished too, so the loops below pass over it.
bool USoundCommponet::IsFinished() const { return !streamComm || StreamIsFinished(streamComm); }

void USoundCommponet::Pause() {
    if (streamComm && !StreamIsFinished(streamComm)) StreamPause(streamComm);
}

void USoundCommponet::Resume() {
    if (streamComm) StreamResume(streamComm);
}

void PauseComm() {
    for (USoundCommponet& channel : gPlayingCommentComponent)
        if (!channel.IsFinished()) channel.Pause();
}

void ResumeComm() {
    for (USoundCommponet& channel : gPlayingCommentComponent)
        if (!channel.IsFinished()) channel.Resume();
}

void StopCommentary() {
    for (USoundCommponet& channel : gPlayingCommentComponent)
        if (!channel.IsFinished()) channel.Stop();
}
