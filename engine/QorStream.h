// Managed audio streams: disc streams with a type (dialog, effect, music, looping or not), a per-type
// volume, fades and an event callback told when the stream stops, kept by the one manager object
// `QorStreamManager` and its task "CQorStreamManager::UpdateThread".
#pragma once

#include <cstdint>

#include "engine/Audio.h"
#include "engine/QorRecord.h"
#include "engine/QorTypes.h"

struct s_stream;
struct s_thread;

enum e_qor_stream_type : uint32_t {
    QOR_STREAM_TYPE_DIALOG = 0x80000000u,
    QOR_STREAM_TYPE_EFFECT = 0x40000000u,
    QOR_STREAM_TYPE_EFFECT_LOOPING = 0x20000000u,
    QOR_STREAM_TYPE_MUSIC = 0x10000000u,
    QOR_STREAM_TYPE_MUSIC_LOOPING = 0x08000000u,
};

enum e_qor_stream_event_type : uint32_t {
    QOR_STREAM_EVENT_NULL = 0,
    QOR_STREAM_EVENT_STOPPED = 1,
    QOR_STREAM_EVENT_USER1 = 2,
    QOR_STREAM_EVENT_USER2 = 3,
    QOR_STREAM_EVENT_USER3 = 4,
    QOR_STREAM_EVENT_USER4 = 5,
};

constexpr uint32_t QOR_STREAM_FLAG_IS_FADING_IN = 0x80000000u;
constexpr uint32_t QOR_STREAM_FLAG_IS_FADING_OUT = 0x40000000u;
constexpr uint32_t QOR_STREAM_FLAG_IS_CHILD = 0x20000000u;
constexpr uint32_t QOR_STREAM_FLAG_IS_SPATIAL = 0x10000000u;
union u_qor_stream_flags {
    uint32_t flags;
};

constexpr uint32_t QOR_STREAM_RECORDS = 8;
constexpr uint32_t QOR_STREAM_THREAD_PRIORITY = 3699;

class CQorStream;
typedef void (*QorStreamEventCallback)(CQorStream* stream, void* parm, e_qor_stream_event_type event);

class CQorStream : public CLinkedList<CQorStream> {
public:
    e_qor_stream_type m_Type;
    u_qor_stream_flags m_Flags;
    s_stream* m_Stream;
    QorStreamEventCallback m_EventCallback;
    void* m_EventCallbackParm;
    CQorStream* m_Child;
    float m_FadeTime;
    float m_FadeTotalTime;
    s_VOLUME_MIX m_FadeVolumeMix;
};

class CQorStreamManager {
public:
    e_error_code ColdReset();
    e_error_code WarmReset();
    static void UpdateThread(s_thread* task, void* arg);

    // Starts a disc stream as a managed stream of `type`, fading in over `fadeTime` seconds when that is
    // above 0; NULL when no record or no disc stream could be had. Removed from the list once stopped.
    CQorStream* Start(struct s_stream_file* strFile, uint32_t streamNum, e_qor_stream_type type,
                      const s_VOLUME_MIX* volumeMix, float fadeTime, QorStreamEventCallback callback, void* parm);

    int32_t Stop(CQorStream* stream, float fadeTime);
    void Stop(e_qor_stream_type type, float fadeTime);
    void Pause();
    void Resume();
    void SetVolume(CQorStream* stream, const s_VOLUME_MIX* volumeMix);
    float GetVolume(e_qor_stream_type type) const;
    s_channel_status* GetChannelStatus(const CQorStream* stream) const;
    s_channel_status* GetChildChannelStatus(const CQorStream* stream) const;
    int32_t IsActive(const CQorStream* stream) const;
    int32_t IsPlaying(const CQorStream* stream) const;
    int32_t IsFinished(const CQorStream* stream) const;
    void ClearCallback(CQorStream* stream);

    s_thread* m_UpdateThreadPtr = nullptr;
    int32_t m_Enabled = 0;
    int32_t m_Paused = 0;
    float m_DialogVolume = 1.0f;
    float m_EffectVolume = 1.0f;
    float m_MusicVolume = 1.0f;
};

extern CQorStreamManager QorStreamManager;
extern CQorStream* StreamList;
extern CRecord<CQorStream> StreamRecords;
