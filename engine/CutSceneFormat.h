// The cut-scene file (".CSF"): a 32-byte header, the data definitions (32 bytes each), the object
// instances (64 bytes each), then commands in time order, each a 16-byte header followed by its data.
// Everything is big-endian. Each record is described once, by a Visit function that names every field
// with its offset; the player reads through it and the compiler in tools/ writes through it, so the two
// cannot disagree on a byte.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/MathUtil.h"
#include "platform/os/ByteOrder.h"

namespace csf {

constexpr uint32_t HEADER_SIZE = 32;
constexpr uint32_t DATA_DEF_SIZE = 32;
constexpr uint32_t INSTANCE_SIZE = 64;
constexpr uint32_t CMD_SIZE = 16;
constexpr uint32_t NAME_LENGTH = 16;  // a definition's name, zero-padded (15 characters and the zero)
constexpr uint32_t EXT_LENGTH = 4;
constexpr uint32_t MAGIC = FourCC("CSF ");

// The largest counts a file may declare: well above anything a scene needs, low enough that the
// definition block's size is a small 32-bit value.
constexpr int32_t MAX_DATA = 4096;
constexpr int32_t MAX_OBJECTS = 4096;
// The largest command data block (a load carries a whole model or animation bank).
constexpr int32_t MAX_CMD_DATA = 16 * 1024 * 1024;

}  // namespace csf

enum e_CS_CMD_TYPE : int32_t {
    CS_CMD_TYPE_NOP = 0,
    CS_CMD_TYPE_END = 1,
    CS_CMD_TYPE_LOAD_TEXTURE = 2,
    CS_CMD_TYPE_FREE_TEXTURE = 3,
    CS_CMD_TYPE_LOAD_MODEL = 4,
    CS_CMD_TYPE_FREE_MODEL = 5,
    CS_CMD_TYPE_LOAD_ANIM = 6,
    CS_CMD_TYPE_FREE_ANIM = 7,
    CS_CMD_TYPE_LOAD_PARTICLE = 8,
    CS_CMD_TYPE_FREE_PARTICLE = 9,
    CS_CMD_TYPE_LOAD_SPRITE = 10,
    CS_CMD_TYPE_FREE_SPRITE = 11,
    CS_CMD_TYPE_LOAD_SFX_BANK = 12,
    CS_CMD_TYPE_FREE_SFX_BANK = 13,
    CS_CMD_TYPE_SET_CAMERA = 14,
    CS_CMD_TYPE_DRAW_TRILIST_2D = 15,
    CS_CMD_TYPE_FADE_IN = 16,
    CS_CMD_TYPE_FADE_OUT = 17,
    CS_CMD_TYPE_SET_FADE = 18,
    CS_CMD_TYPE_PLAY_STREAM = 19,
    CS_CMD_TYPE_STOP_STREAM = 20,
    CS_CMD_TYPE_PLAY_SFX = 21,
    CS_CMD_TYPE_STOP_SFX = 22,
    CS_CMD_TYPE_PLAY_PARTICLE = 23,
    CS_CMD_TYPE_STOP_PARTICLE = 24,
    CS_CMD_TYPE_OBJECT_CREATE = 25,
    CS_CMD_TYPE_OBJECT_DESTROY = 26,
    CS_CMD_TYPE_OBJECT_SET_POS = 27,
    CS_CMD_TYPE_OBJECT_PLAY_ANIM = 28,
    CS_CMD_TYPE_OBJECT_STOP_ANIM = 29,
    CS_CMD_TYPE_OBJECT_FADE_IN = 30,
    CS_CMD_TYPE_OBJECT_FADE_OUT = 31,
    CS_CMD_TYPE_GAME_GAMESTATE_SET = 32,
    CS_CMD_TYPE_GAME_GAMESTATE_CLEAR = 33,
    CS_CMD_TYPE_GAME_OBJECT_CREATE = 34,
    CS_CMD_TYPE_GAME_OBJECT_PLAY_ANIM = 35,
    CS_CMD_TYPE_GAME_OBJECT_SET_POSITION = 36,
    CS_CMD_TYPE_GAME_OBJECT_HIDE = 37,
    CS_CMD_TYPE_GAME_OBJECT_SHOW = 38,
    CS_CMD_TYPE_GAME_WARP = 39,
    CS_CMD_TYPE_GAME_LEVEL_HIDE = 40,
    CS_CMD_TYPE_GAME_LEVEL_SHOW = 41,
    CS_CMD_TYPE_GAME_END_MISSION = 42,
    CS_CMD_TYPE_GAME_PLAYER_SET_POSITION = 43,
    CS_CMD_TYPE_SPEECH = 44,
    CS_CMD_TYPE_SFX = 45,
    CS_CMD_TYPE_GAME_PLAY_PARTICLE = 46,
    CS_CMD_TYPE_CHANGE_INTRO_ANIM = 47,
    CS_CMD_TYPE_ANIM_SPOOL_LOAD = 48,
    CS_CMD_TYPE_ANIM_SPOOL_WAIT_FOR_LOAD = 49,
    CS_CMD_TYPE_ANIM_SPOOL_FREE = 50,
    CS_CMD_TYPE_ANIM_SPOOL_FREE_ALL = 51,
    CS_CMD_TYPE_START_EMITTER = 52,
    CS_CMD_TYPE_STOP_EMITTER = 53,
    CS_CMD_TYPE_COUNT = 54,
};

// One row per command type and a terminating row of zeros.
struct s_cs_cmd_type_name {
    int32_t type;
    const char* codeName;
    const char* displayName;
};
extern const s_cs_cmd_type_name CutSceneCommandTypes[CS_CMD_TYPE_COUNT + 1];

// ---- Records ----

struct s_cs_header {
    uint32_t magic;
    uint32_t flags;
    float totalTime;
    int32_t size;  // the whole file's size in bytes
    int32_t trailerOffset;
    int32_t numData;
    int32_t numObjects;
    uint32_t pad;
};

struct s_cs_data_def {
    char name[csf::NAME_LENGTH];
    char ext[csf::EXT_LENGTH];
    void* data;  // the loaded data while it is loaded (the stored word is ignored and written as 0)
};

struct s_cs_instance {
    s_Vector4 pos;
    s_Vector4 scale;
    s_Quaternion quat;
    uint32_t dataId;
};

struct s_cs_cmd {
    int32_t type;
    float time;
    int32_t size;
    uint32_t parm;
};

struct s_CS_VECTOR3 {
    float x, y, z;
};

struct s_CS_CMD_FADE_IN { float time; };
struct s_CS_CMD_FADE_OUT { float time; uint32_t color; };
struct s_CS_CMD_SET_FADE { float alpha; };
struct s_CS_CMD_SET_CAMERA { s_CS_VECTOR3 position; float fov; s_Quaternion quat; };
struct s_CS_CMD_OBJECT_CREATE { uint32_t instance; };
struct s_CS_CMD_OBJECT_DESTROY { uint32_t instance; };
struct s_CS_CMD_OBJECT_SET_POS { uint32_t instance; uint32_t newInstance; };
struct s_CS_CMD_OBJECT_PLAY_ANIM { uint32_t instance; uint32_t anim; float timeScale; };
struct s_CS_CMD_OBJECT_FADE_IN { uint32_t instance; float time; };
struct s_CS_CMD_OBJECT_FADE_OUT { uint32_t instance; float time; };
struct s_CS_CMD_CHANGE_INTRO_ANIM { int32_t id; float time; };
struct s_CS_CMD_ANIM_SPOOL_LOAD { int32_t id; int32_t waitForLoad; };
struct s_CS_CMD_START_EMITTER {
    int32_t id;
    float posX, posY, posZ;
    float emitterDuration;
    int32_t emitterLoops;
    int32_t EngineEmitterId;
};
struct s_CS_CMD_STOP_EMITTER { int32_t EngineEmitterId; };

namespace csf {

// ---- The field table: one Visit per record, naming each field with its byte offset ----
// `f` is called as f(offset, field) for numbers and f(offset, chars, length) for character fields.

#define CSF_FIELDS(Record, Size, ...)                                  \
    template <class F> void VisitFields(Record& r, F&& f) { __VA_ARGS__ } \
    template <> constexpr uint32_t RecordSize<Record>() { return Size; }

template <class R> constexpr uint32_t RecordSize();

CSF_FIELDS(s_cs_header, HEADER_SIZE,
           f(0, r.magic); f(4, r.flags); f(8, r.totalTime); f(12, r.size); f(16, r.trailerOffset); f(20, r.numData);
           f(24, r.numObjects); f(28, r.pad);)
CSF_FIELDS(s_cs_data_def, DATA_DEF_SIZE, f(0, r.name, NAME_LENGTH); f(16, r.ext, EXT_LENGTH);)  // 20: data, 24: pad
CSF_FIELDS(s_cs_instance, INSTANCE_SIZE,
           f(0, r.pos.x); f(4, r.pos.y); f(8, r.pos.z); f(12, r.pos.w); f(16, r.scale.x); f(20, r.scale.y);
           f(24, r.scale.z); f(28, r.scale.w); f(32, r.quat.x); f(36, r.quat.y); f(40, r.quat.z); f(44, r.quat.w);
           f(48, r.dataId);)
CSF_FIELDS(s_cs_cmd, CMD_SIZE, f(0, r.type); f(4, r.time); f(8, r.size); f(12, r.parm);)
CSF_FIELDS(s_CS_CMD_FADE_IN, 4, f(0, r.time);)
CSF_FIELDS(s_CS_CMD_FADE_OUT, 8, f(0, r.time); f(4, r.color);)
CSF_FIELDS(s_CS_CMD_SET_FADE, 4, f(0, r.alpha);)
CSF_FIELDS(s_CS_CMD_SET_CAMERA, 32,
           f(0, r.position.x); f(4, r.position.y); f(8, r.position.z); f(12, r.fov); f(16, r.quat.x); f(20, r.quat.y);
           f(24, r.quat.z); f(28, r.quat.w);)
CSF_FIELDS(s_CS_CMD_OBJECT_CREATE, 4, f(0, r.instance);)
CSF_FIELDS(s_CS_CMD_OBJECT_DESTROY, 4, f(0, r.instance);)
CSF_FIELDS(s_CS_CMD_OBJECT_SET_POS, 8, f(0, r.instance); f(4, r.newInstance);)
CSF_FIELDS(s_CS_CMD_OBJECT_PLAY_ANIM, 12, f(0, r.instance); f(4, r.anim); f(8, r.timeScale);)
CSF_FIELDS(s_CS_CMD_OBJECT_FADE_IN, 8, f(0, r.instance); f(4, r.time);)
CSF_FIELDS(s_CS_CMD_OBJECT_FADE_OUT, 8, f(0, r.instance); f(4, r.time);)
CSF_FIELDS(s_CS_CMD_CHANGE_INTRO_ANIM, 8, f(0, r.id); f(4, r.time);)
CSF_FIELDS(s_CS_CMD_ANIM_SPOOL_LOAD, 8, f(0, r.id); f(4, r.waitForLoad);)
CSF_FIELDS(s_CS_CMD_START_EMITTER, 28,
           f(0, r.id); f(4, r.posX); f(8, r.posY); f(12, r.posZ); f(16, r.emitterDuration); f(20, r.emitterLoops);
           f(24, r.EngineEmitterId);)
CSF_FIELDS(s_CS_CMD_STOP_EMITTER, 4, f(0, r.EngineEmitterId);)

#undef CSF_FIELDS

struct FieldReader {
    const uint8_t* p;
    void operator()(uint32_t at, uint32_t& v) const { v = BeRead32(p + at); }
    void operator()(uint32_t at, int32_t& v) const { v = BeReadS32(p + at); }
    void operator()(uint32_t at, float& v) const { v = BeReadF32(p + at); }
    void operator()(uint32_t at, char* s, uint32_t n) const { std::memcpy(s, p + at, n); }
};

struct FieldWriter {
    uint8_t* p;
    void operator()(uint32_t at, const uint32_t& v) const { BeWrite32(p + at, v); }
    void operator()(uint32_t at, const int32_t& v) const { BeWrite32(p + at, uint32_t(v)); }
    void operator()(uint32_t at, const float& v) const { BeWriteF32(p + at, v); }
    void operator()(uint32_t at, const char* s, uint32_t n) const { std::memcpy(p + at, s, n); }
};

// Reads a record from its stored bytes (RecordSize<R>() of them, which the caller has checked).
template <class R> void Read(const uint8_t* bytes, R& out) {
    out = R{};
    VisitFields(out, FieldReader{bytes});
}

// Writes a record's stored bytes; bytes the table does not name (padding, run-time words) become 0.
template <class R> void Write(const R& in, uint8_t* bytes) {
    std::memset(bytes, 0, RecordSize<R>());
    VisitFields(const_cast<R&>(in), FieldWriter{bytes});
}

// The size of the data record a command type carries, or -1 when its data has no fixed layout (loads
// carry a whole chunk image; types without data carry none).
constexpr int32_t CommandDataSize(int32_t type) {
    switch (type) {
        case CS_CMD_TYPE_FADE_IN: return RecordSize<s_CS_CMD_FADE_IN>();
        case CS_CMD_TYPE_FADE_OUT: return RecordSize<s_CS_CMD_FADE_OUT>();
        case CS_CMD_TYPE_SET_FADE: return RecordSize<s_CS_CMD_SET_FADE>();
        case CS_CMD_TYPE_SET_CAMERA: return RecordSize<s_CS_CMD_SET_CAMERA>();
        case CS_CMD_TYPE_OBJECT_CREATE: return RecordSize<s_CS_CMD_OBJECT_CREATE>();
        case CS_CMD_TYPE_OBJECT_DESTROY: return RecordSize<s_CS_CMD_OBJECT_DESTROY>();
        case CS_CMD_TYPE_OBJECT_SET_POS: return RecordSize<s_CS_CMD_OBJECT_SET_POS>();
        case CS_CMD_TYPE_OBJECT_PLAY_ANIM: return RecordSize<s_CS_CMD_OBJECT_PLAY_ANIM>();
        case CS_CMD_TYPE_OBJECT_FADE_IN: return RecordSize<s_CS_CMD_OBJECT_FADE_IN>();
        case CS_CMD_TYPE_OBJECT_FADE_OUT: return RecordSize<s_CS_CMD_OBJECT_FADE_OUT>();
        case CS_CMD_TYPE_CHANGE_INTRO_ANIM: return RecordSize<s_CS_CMD_CHANGE_INTRO_ANIM>();
        case CS_CMD_TYPE_ANIM_SPOOL_LOAD: return RecordSize<s_CS_CMD_ANIM_SPOOL_LOAD>();
        case CS_CMD_TYPE_START_EMITTER: return RecordSize<s_CS_CMD_START_EMITTER>();
        case CS_CMD_TYPE_STOP_EMITTER: return RecordSize<s_CS_CMD_STOP_EMITTER>();
        default: return -1;
    }
}

// The definition extension a load or free command needs ("" for other types).
constexpr const char* CommandExt(int32_t type) {
    switch (type) {
        case CS_CMD_TYPE_LOAD_TEXTURE: case CS_CMD_TYPE_FREE_TEXTURE: return "TIM";
        case CS_CMD_TYPE_LOAD_MODEL: case CS_CMD_TYPE_FREE_MODEL: return "PHM";
        case CS_CMD_TYPE_LOAD_ANIM: case CS_CMD_TYPE_FREE_ANIM: return "PHA";
        case CS_CMD_TYPE_LOAD_PARTICLE: case CS_CMD_TYPE_FREE_PARTICLE: return "PAT";
        case CS_CMD_TYPE_LOAD_SPRITE: case CS_CMD_TYPE_FREE_SPRITE: return "SPR";
        case CS_CMD_TYPE_LOAD_SFX_BANK: case CS_CMD_TYPE_FREE_SFX_BANK: return "SFX";
        default: return "";
    }
}

constexpr bool IsLoad(int32_t type) {
    return type >= CS_CMD_TYPE_LOAD_TEXTURE && type <= CS_CMD_TYPE_FREE_SFX_BANK && (type % 2) == 0;
}
constexpr bool IsFree(int32_t type) {
    return type >= CS_CMD_TYPE_LOAD_TEXTURE && type <= CS_CMD_TYPE_FREE_SFX_BANK && (type % 2) == 1;
}

}  // namespace csf
