// Managed audio streams: the list of managed streams over the disc streams, with per-type volumes,
// fades, stop events, and pause and resume of them all.
#include "engine/QorStream.h"

#include <new>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "engine/SpatialSfx.h"
#include "engine/Stream.h"

// Plays disc streams through pooled records held in one doubly linked list, newest first. Start
// takes a record and a disc stream together and links them. From then on the update task steps
// fades and watches for the end, while Stop can end a stream at once or hand it to the task as a
// fade-out. Mixes are kept without the type volume, which is applied when a mix goes to the disc
// stream. WarmReset must have created the pool and the task before a stream is started.
CQorStreamManager QorStreamManager;
CQorStream* StreamList = nullptr;
CRecord<CQorStream> StreamRecords;

namespace {

// The head moves on when `s` was first. The links are cleared last because the steps before still
// read them.
void Unlink(CQorStream* s) {
    if (s->m_Prev) s->m_Prev->m_Next = s->m_Next;
    if (s->m_Next) s->m_Next->m_Prev = s->m_Prev;
    if (StreamList == s) StreamList = s->m_Next;
    s->m_Next = s->m_Prev = nullptr;
}

// Releases a managed stream whose disc stream has stopped: the record goes back to the pool.
void Remove(CQorStream* s) {
    Unlink(s);
    s->m_Stream = nullptr;
    StreamRecords.Free(s);
}

// Returns a scaled copy, so a stored fade mix keeps its full levels from one step to the next.
s_VOLUME_MIX Scaled(const s_VOLUME_MIX& m, float f) {
    return s_VOLUME_MIX{m.volL * f, m.volR * f, m.volC * f, m.volLS * f, m.volRS * f, m.volLFE * f};
}

}  // namespace

// The type volumes return to full here only; WarmReset leaves them as they are.
e_error_code CQorStreamManager::ColdReset() {
    m_UpdateThreadPtr = nullptr;
    // The records of an earlier start go back while their heap is still whole.
    StreamRecords.Destroy();
    StreamList = nullptr;
    m_DialogVolume = m_EffectVolume = m_MusicVolume = 1.0f;
    return RET_NO_ERROR;
}

e_error_code CQorStreamManager::WarmReset() {
    // The null base puts the task in the main list, which lives in the task pool, so
    // ThreadWarmReset must have run before this.
    m_UpdateThreadPtr = ThreadInsertPriorityDebug("CQorStreamManager::UpdateThread", nullptr, nullptr, UpdateThread,
                                                  nullptr, QOR_STREAM_THREAD_PRIORITY);
    StreamRecords.Create(QOR_STREAM_RECORDS);
    StreamList = nullptr;
    m_Enabled = 1;
    m_Paused = 0;
    return RET_NO_ERROR;
}

CQorStream* CQorStreamManager::Start(s_stream_file* strFile, uint32_t streamNum, e_qor_stream_type type,
                                     const s_VOLUME_MIX* volumeMix, float fadeTime, QorStreamEventCallback callback,
                                     void* parm) {
    // The record is taken before the disc stream, so a full pool fails without having started
    // anything. At most QOR_STREAM_RECORDS (8) managed streams exist at once.
    void* memory = StreamRecords.Alloc();
    if (!memory) return nullptr;
    const uint32_t flags = (type & (QOR_STREAM_TYPE_EFFECT_LOOPING | QOR_STREAM_TYPE_MUSIC_LOOPING)) ? STREAM_FLAG_LOOP : 0;
    const float typeVolume = GetVolume(type);
    // A stream that fades in starts silent; its full mix is kept in m_FadeVolumeMix for the update
    // task to climb to.
    s_VOLUME_MIX start = Scaled(*volumeMix, fadeTime > 0.0f ? 0.0f : 1.0f);
    AudioSetVolumeMixScale(&start, typeVolume);
    s_stream* disc = StreamStart(strFile, streamNum, &start, flags);
    if (!disc) {
        StreamRecords.Free(memory);
        return nullptr;
    }
    CQorStream* s = new (memory) CQorStream();
    s->m_Type = type;
    s->m_Flags.flags = fadeTime > 0.0f ? QOR_STREAM_FLAG_IS_FADING_IN : 0;
    s->m_Stream = disc;
    s->m_EventCallback = callback;
    s->m_EventCallbackParm = parm;
    s->m_Child = nullptr;
    s->m_FadeTime = 0.0f;
    s->m_FadeTotalTime = fadeTime > 0.0f ? fadeTime : 0.0f;
    s->m_FadeVolumeMix = *volumeMix;
    s->m_Next = StreamList;
    if (StreamList) StreamList->m_Prev = s;
    StreamList = s;
    // A stream started during a pause is held at once, so that Resume releases it with the others.
    if (m_Paused) StreamPause(disc);
    return s;
}

void CQorStreamManager::UpdateThread(s_thread*, void*) {
    CQorStreamManager& m = QorStreamManager;
    if (!m.m_Enabled) return;
    for (CQorStream* s = StreamList; s;) {
        // Read before anything else because both the end of a stream and the end of a fade-out
        // give the record back to the pool.
        CQorStream* next = s->m_Next;
        if (s->m_Flags.flags & QOR_STREAM_FLAG_IS_CHILD) {
            s = next;
            continue;
        }
        if (m.IsFinished(s)) {
            if (s->m_EventCallback) {
                QorStreamEventCallback cb = s->m_EventCallback;
                // Cleared before the call, so the stopped event is delivered at most once.
                s->m_EventCallback = nullptr;
                cb(s, s->m_EventCallbackParm, QOR_STREAM_EVENT_STOPPED);
                s->m_EventCallbackParm = nullptr;
            }
            Remove(s);
            s = next;
            continue;
        }
        // Fades hold still while the game is paused, but ended streams are still collected above.
        if (!GamePaused() && s->m_FadeTotalTime > 0.0f) {
            bool done;
            if (s->m_Flags.flags & QOR_STREAM_FLAG_IS_FADING_IN) {
                s->m_FadeTime += RealDeltaTime;
                done = s->m_FadeTime >= s->m_FadeTotalTime;
            } else {
                // A fade-out counts down from the total to 0, so the ratio below serves both
                // directions.
                s->m_FadeTime -= RealDeltaTime;
                done = s->m_FadeTime <= 0.0f;
            }
            if (done) {
                s->m_FadeTime = s->m_FadeTotalTime = 0.0f;
                if (s->m_Flags.flags & QOR_STREAM_FLAG_IS_FADING_IN) {
                    s->m_Flags.flags &= ~QOR_STREAM_FLAG_IS_FADING_IN;
                    // The last step may overshoot the total, so the exact stored mix is set
                    // instead of a ratio above 1.
                    m.SetVolume(s, &s->m_FadeVolumeMix);
                } else {
                    s->m_Flags.flags &= ~QOR_STREAM_FLAG_IS_FADING_OUT;
                    m.Stop(s, 0.0f);
                }
            } else {
                // For a 2 second fade, m_FadeTime 0.5 gives a quarter of the stored mix: 0.5
                // seconds into a fade-in, or 1.5 seconds into a fade-out.
                const s_VOLUME_MIX mix = Scaled(s->m_FadeVolumeMix, s->m_FadeTime / s->m_FadeTotalTime);
                m.SetVolume(s, &mix);
            }
        }
        s = next;
    }
}

// Returns 1 when a fade-out was set up and the stream lives on until the update task ends it, 0
// when it is already gone or was null. Without a channel status there is no level to fade from, so
// the stream stops at once even if a fade was asked for.
int32_t CQorStreamManager::Stop(CQorStream* stream, float fadeTime) {
    if (!stream) return 0;
    const s_channel_status* cs = GetChannelStatus(stream);
    if (fadeTime > 0.0f && cs) {
        const float typeVolume = GetVolume(stream->m_Type);
        // Taking the level from the channel lets a stream caught halfway through its fade-in fade
        // out from where it is, without a jump.
        s_VOLUME_MIX full = cs->header.volumeMix;
        // The right level of a stereo stream is its right half's.
        const s_channel_status* right = GetChildChannelStatus(stream);
        if (!right && stream->m_Stream && stream->m_Stream->child)
            right = &ChannelStatus[stream->m_Stream->child->channel];
        if (right) full.volR = right->header.volumeMix.volR;
        float* level = &full.volL;
        // Divides the type volume out again, since SetVolume applies it on each fade step: a
        // channel level of 0.4 under a type volume of 0.5 is stored as 0.8. A type volume of 0
        // stores silence instead of dividing by zero. The loop relies on the mix being six
        // consecutive floats from volL.
        for (int i = 0; i < 6; ++i) level[i] = typeVolume > 0.0f ? level[i] / typeVolume : 0.0f;
        stream->m_FadeVolumeMix = full;
        stream->m_Flags.flags = (stream->m_Flags.flags & ~QOR_STREAM_FLAG_IS_FADING_IN) | QOR_STREAM_FLAG_IS_FADING_OUT;
        stream->m_FadeTime = stream->m_FadeTotalTime = fadeTime;
        return 1;
    }
    if ((stream->m_Flags.flags & QOR_STREAM_FLAG_IS_SPATIAL) && stream->m_Stream)
        SpatialSfxStopChannel(int32_t(stream->m_Stream->channel));
    // The event comes before StreamStop, so the callback still finds the disc stream attached.
    if (stream->m_EventCallback) {
        QorStreamEventCallback cb = stream->m_EventCallback;
        stream->m_EventCallback = nullptr;
        cb(stream, stream->m_EventCallbackParm, QOR_STREAM_EVENT_STOPPED);
        stream->m_EventCallbackParm = nullptr;
    }
    StreamStop(stream->m_Stream);
    // The disc stream's record may serve another stream from now on: the managed stream goes at once.
    Remove(stream);
    return 0;
}

void CQorStreamManager::Stop(e_qor_stream_type type, float) {
    for (CQorStream* s = StreamList; s;) {
        // Stop gives the record back to the pool, so the link is read first.
        CQorStream* next = s->m_Next;
        // Types are compared exactly: stopping QOR_STREAM_TYPE_MUSIC leaves looping music playing.
        if (!(s->m_Flags.flags & QOR_STREAM_FLAG_IS_CHILD) && s->m_Type == type) Stop(s, 0.0f);
        s = next;
    }
}

void CQorStreamManager::Pause() {
    // Kept as state as well, because Start consults it for streams that begin during the pause.
    m_Paused = 1;
    for (CQorStream* s = StreamList; s; s = s->m_Next)
        if (!(s->m_Flags.flags & QOR_STREAM_FLAG_IS_CHILD)) StreamPause(s->m_Stream);
}

void CQorStreamManager::Resume() {
    m_Paused = 0;
    for (CQorStream* s = StreamList; s; s = s->m_Next)
        if (!(s->m_Flags.flags & QOR_STREAM_FLAG_IS_CHILD)) StreamResume(s->m_Stream);
}

// Takes a mix without the type volume and scales a copy, leaving the caller's untouched. During a
// running fade the next update step overwrites the level set here.
void CQorStreamManager::SetVolume(CQorStream* stream, const s_VOLUME_MIX* volumeMix) {
    if (!stream || !volumeMix) return;
    s_VOLUME_MIX mix = *volumeMix;
    AudioSetVolumeMixScale(&mix, GetVolume(stream->m_Type));
    StreamSetVolume(stream->m_Stream, &mix);
}

// Looping and one-shot streams share a volume. An unknown type yields 0 and is therefore silent.
float CQorStreamManager::GetVolume(e_qor_stream_type type) const {
    switch (type) {
        case QOR_STREAM_TYPE_MUSIC:
        case QOR_STREAM_TYPE_MUSIC_LOOPING:
            return m_MusicVolume;
        case QOR_STREAM_TYPE_EFFECT:
        case QOR_STREAM_TYPE_EFFECT_LOOPING:
            return m_EffectVolume;
        case QOR_STREAM_TYPE_DIALOG:
            return m_DialogVolume;
    }
    return 0.0f;
}

// Null when there is no disc stream or its status is 0, so callers must test the result.
s_channel_status* CQorStreamManager::GetChannelStatus(const CQorStream* stream) const {
    if (!stream || !stream->m_Stream || !stream->m_Stream->status) return nullptr;
    return &ChannelStatus[stream->m_Stream->channel];
}

s_channel_status* CQorStreamManager::GetChildChannelStatus(const CQorStream* stream) const {
    return stream ? GetChannelStatus(stream->m_Child) : nullptr;
}

int32_t CQorStreamManager::IsActive(const CQorStream* stream) const {
    return stream && stream->m_Stream ? StreamGetKeyStatus(stream->m_Stream) : 0;
}
int32_t CQorStreamManager::IsPlaying(const CQorStream* stream) const {
    return stream && stream->m_Stream ? StreamIsPlaying(stream->m_Stream) : 0;
}
// A missing stream counts as finished, whereas IsActive and IsPlaying answer 0 for it. The update
// task thus also collects a record without a disc stream.
int32_t CQorStreamManager::IsFinished(const CQorStream* stream) const {
    return !stream || !stream->m_Stream ? 1 : StreamIsFinished(stream->m_Stream);
}

// For an owner that goes away before its stream: the sound plays on, but its end is no longer
// reported.
void CQorStreamManager::ClearCallback(CQorStream* stream) {
    if (!stream) return;
    stream->m_EventCallback = nullptr;
    stream->m_EventCallbackParm = nullptr;
}
