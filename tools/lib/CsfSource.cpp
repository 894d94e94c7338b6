/*
 * Compiles cut-scene sources in YAML to command lists, writes them to the disc and plays them
 * back. Each source is read definitions first, since commands refer to definitions by name and are
 * stored with an index. The camera path is expanded to camera commands and merged by time with the
 * listed commands, and CsfCheck judges the merged scene. Faults in a source are raised through the
 * reader's Fail and turned into an error text in CsfSourceLoad. Playback needs the scenes written
 * beforehand; its callbacks count commands in g_Taken, which is compared with the count from the
 * source.
 */
#include "tools/lib/CsfSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/Draw.h"
#include "engine/MathUtil.h"
#include "engine/QorCutScene.h"
#include "platform/os/os.h"
#include "tools/lib/ChildCheck.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/VerifyDisc.h"
#include "tools/lib/YamlReader.h"

namespace {

// The table's index is the command type itself, so the position found is the number stored in the
// file; -1 means the name is unknown.
int32_t TypeByName(const std::string& code) {
    for (int32_t t = 0; t < CS_CMD_TYPE_COUNT; ++t)
        if (code == CutSceneCommandTypes[t].codeName) return t;
    return -1;
}

// Takes a list of three numbers, each within 10000 of zero; the fourth component is left 0.
s_Vector3 Vec(const YamlReader& r, const YAML::Node& n, const char* key) {
    const YAML::Node v = r.Sequence(n, key, 3);
    return {r.Float(v[0], -1e4f, 1e4f, key), r.Float(v[1], -1e4f, 1e4f, key), r.Float(v[2], -1e4f, 1e4f, key), 0.0f};
}

// A camera at `eye` looking at `target`: the player turns the quaternion back into this view.
s_CS_CMD_SET_CAMERA Camera(const s_Vector3& eye, const s_Vector3& target, float fov) {
    s_Matrix4 view;
    Matrix4LookAt(&view, &eye, &target);
    // Starts zeroed, so a field not set below goes into the record as 0 rather than as stray
    // memory.
    s_CS_CMD_SET_CAMERA c{};
    Matrix4ToQuat(&c.quat, &view);
    c.position = {eye.x, eye.y, eye.z};
    c.fov = fov;
    return c;
}

struct CameraKey {
    float time;
    s_Vector3 position, lookAt;
    float fov;
};

s_Vector3 Lerp(const s_Vector3& a, const s_Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 0.0f};
}

// The camera path: keys joined on a circle about the look-at point when `orbit` is set (the angle and the
// distance from it turn and change evenly), in straight lines otherwise; one camera command every 1/rate s.
void CameraPath(const YamlReader& r, const YAML::Node& node, std::vector<CsfCommand>* out) {
    const float rate = r.Float(r.Member(node, "rate"), 1.0f, 60.0f, "rate");
    const YAML::Node orbitNode = r.Optional(node, "orbit");
    const bool orbit = orbitNode.IsDefined() && r.Bool(orbitNode, "orbit");
    std::vector<CameraKey> keys;
    for (const YAML::Node& k : r.Sequence(node, "keys", 0)) {
        CameraKey key{r.Float(r.Member(k, "time"), 0.0f, 600.0f, "time"), Vec(r, k, "position"), Vec(r, k, "lookAt"),
                      r.Float(r.Member(k, "fov"), 1.0f, 170.0f, "fov")};
        // An equal time is refused too, so each segment below lasts longer than zero seconds.
        if (!keys.empty() && key.time <= keys.back().time) r.Fail(k, "camera keys must be in time order");
        keys.push_back(key);
    }
    if (keys.empty()) r.Fail(node, "a camera path needs a key");
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const CameraKey& a = keys[i];
        const CameraKey& b = keys[i + 1];
        // The step count is rounded to a whole number and the segment divided evenly, so the real
        // spacing may differ a little from 1/rate. Keys 0.5 s apart at rate 30 give 15 steps; keys
        // 0.01 s apart give 0.3, which rounds to 0 and is raised to 1 so the key still gets its
        // command.
        const int steps = std::max(1, int(std::lround((b.time - a.time) * rate)));
        for (int s = 0; s < steps; ++s) {
            // Runs from 0 to just under 1: the segment's end is left to the next segment's first
            // step, or to the command after the loop, so no key is written twice.
            const float t = float(s) / float(steps);
            const s_Vector3 at = Lerp(a.lookAt, b.lookAt, t);
            s_Vector3 eye = Lerp(a.position, b.position, t);
            if (orbit) {
                // The angle is measured from +z towards +x, which is why x takes the sine and z
                // the cosine below. Height plays no part in it.
                const float aa = std::atan2(a.position.x - a.lookAt.x, a.position.z - a.lookAt.z);
                float ab = std::atan2(b.position.x - b.lookAt.x, b.position.z - b.lookAt.z);
                // Takes the shorter way round. With aa = 3.0 and ab = -3.0 the plain difference is
                // a turn of -6.0; adding a full circle makes ab about 3.28, a turn of 0.28. A path
                // that should go more than half a circle therefore needs keys in between.
                if (ab - aa > 3.14159265f) ab -= 6.2831853f;
                if (aa - ab > 3.14159265f) ab += 6.2831853f;
                const float ra = std::hypot(a.position.x - a.lookAt.x, a.position.z - a.lookAt.z);
                const float rb = std::hypot(b.position.x - b.lookAt.x, b.position.z - b.lookAt.z);
                const float ang = aa + (ab - aa) * t, rad = ra + (rb - ra) * t;
                // The circle is drawn about the look-at point of this step, which may itself be
                // moving. The eye's height keeps its straight-line value.
                eye.x = at.x + rad * std::sin(ang);
                eye.z = at.z + rad * std::cos(ang);
            }
            out->push_back(CsfMake(CS_CMD_TYPE_SET_CAMERA, a.time + (b.time - a.time) * t,
                                   Camera(eye, at, a.fov + (b.fov - a.fov) * t)));
        }
    }
    // The loop stops short of the last key, so it is added here; a path with a single key consists
    // of this command alone.
    const CameraKey& last = keys.back();
    out->push_back(CsfMake(CS_CMD_TYPE_SET_CAMERA, last.time, Camera(last.position, last.lookAt, last.fov)));
}

// Commands store the animation's symbol id, not its name. Fail does not return, so an unknown name
// never yields an id.
int32_t AnimationId(const YamlReader& r, const YAML::Node& n, const GameManifest& manifest) {
    const std::string name = r.Text(n, "anim");
    for (const ManifestAnimation& a : manifest.animations)
        if (a.name == name) return ManifestAnimationSymbolId(a);
    r.Fail(n, "no animation \"" + name + "\" in the manifest");
}

// Turns one source entry into a command. Types with a data record go through CsfMake; the others
// carry what they need in parm. Only names and number ranges are tested here, while indices and
// extensions are left to CsfCheck.
CsfCommand Command(const YamlReader& r, const YAML::Node& n, const CsfScene& scene, const GameManifest& manifest) {
    const YAML::Node typeNode = r.Member(n, "type");
    const int32_t type = TypeByName(r.Text(typeNode, "type"));
    if (type < 0) r.Fail(typeNode, "unknown command \"" + typeNode.as<std::string>() + "\"");
    const float time = r.Float(r.Member(n, "time"), 0.0f, 600.0f, "time");
    // The upper limit keeps the value positive when it is read as a signed 32-bit number, as the
    // emitter's is below.
    auto u32 = [&](const char* key) { return uint32_t(r.Int(r.Member(n, key), 0, 0x7FFFFFFF, key)); };
    auto f32 = [&](const char* key) { return r.Float(r.Member(n, key), -1e6f, 1e6f, key); };
    // Gives the definition's place in the scene's list, so that list must be complete before the
    // first command is read, and reordering it afterwards would redirect the commands. Of two
    // definitions with one name the first is used.
    auto definition = [&]() {
        const YAML::Node d = r.Member(n, "definition");
        const std::string name = r.Text(d, "definition");
        for (size_t i = 0; i < scene.definitions.size(); ++i)
            if (scene.definitions[i].name == name) return uint32_t(i);
        r.Fail(d, "no definition \"" + name + "\"");
    };
    switch (type) {
        case CS_CMD_TYPE_FADE_IN: return CsfMake(type, time, s_CS_CMD_FADE_IN{f32("fadeTime")});
        case CS_CMD_TYPE_FADE_OUT: return CsfMake(type, time, s_CS_CMD_FADE_OUT{f32("fadeTime"), u32("color")});
        case CS_CMD_TYPE_SET_FADE: return CsfMake(type, time, s_CS_CMD_SET_FADE{f32("alpha")});
        case CS_CMD_TYPE_SET_CAMERA:
            return CsfMake(type, time, Camera(Vec(r, n, "position"), Vec(r, n, "lookAt"), f32("fov")));
        case CS_CMD_TYPE_OBJECT_CREATE: return CsfMake(type, time, s_CS_CMD_OBJECT_CREATE{u32("instance")});
        case CS_CMD_TYPE_OBJECT_DESTROY: return CsfMake(type, time, s_CS_CMD_OBJECT_DESTROY{u32("instance")});
        case CS_CMD_TYPE_OBJECT_SET_POS:
            return CsfMake(type, time, s_CS_CMD_OBJECT_SET_POS{u32("instance"), u32("newInstance")});
        case CS_CMD_TYPE_OBJECT_PLAY_ANIM:
            return CsfMake(type, time, s_CS_CMD_OBJECT_PLAY_ANIM{u32("instance"), definition(), f32("timeScale")});
        // This command has no data record: the instance goes in parm, where CsfCheck looks for it.
        case CS_CMD_TYPE_OBJECT_STOP_ANIM: return CsfCommand{type, time, u32("instance"), {}};
        case CS_CMD_TYPE_OBJECT_FADE_IN: return CsfMake(type, time, s_CS_CMD_OBJECT_FADE_IN{u32("instance"), f32("fadeTime")});
        case CS_CMD_TYPE_OBJECT_FADE_OUT:
            return CsfMake(type, time, s_CS_CMD_OBJECT_FADE_OUT{u32("instance"), f32("fadeTime")});
        case CS_CMD_TYPE_CHANGE_INTRO_ANIM:
            return CsfMake(type, time, s_CS_CMD_CHANGE_INTRO_ANIM{AnimationId(r, r.Member(n, "anim"), manifest), 0.0f});
        case CS_CMD_TYPE_ANIM_SPOOL_LOAD:
            return CsfMake(type, time, s_CS_CMD_ANIM_SPOOL_LOAD{AnimationId(r, r.Member(n, "anim"), manifest), 1});
        case CS_CMD_TYPE_STOP_EMITTER: return CsfMake(type, time, s_CS_CMD_STOP_EMITTER{int32_t(u32("emitter"))});
        default:
            if (csf::IsLoad(type)) r.Fail(n, "loads are not written from sources");
            // A free command names its definition in parm and has no data. Whether the extension
            // suits the command is tested later by CsfCheck.
            if (csf::IsFree(type)) return CsfCommand{type, time, definition(), {}};
            // A size of 0 or more means the type has a fixed record that this function cannot
            // fill, so it is refused here by name. Types without one, END among them, become a
            // bare command below.
            if (csf::CommandDataSize(type) >= 0) r.Fail(n, "command \"" + std::string(CutSceneCommandTypes[type].codeName) + "\" is not written from sources");
            return CsfCommand{type, time, 0, {}};
    }
}

}  // namespace

// Fills the result while reading, so after a false return it may hold part of a scene and should
// be dropped.
bool CsfSourceLoad(const std::string& path, const GameManifest& manifest, CsfSourceScene* out, std::string* error) {
    const YamlReader r(path);
    try {
        const YAML::Node root = r.Load();
        out->name = r.Text(r.Member(root, "name"), "name");
        CsfScene& s = out->scene;
        s = CsfScene{};
        if (const YAML::Node defs = r.Optional(root, "definitions"); defs.IsDefined())
            for (const YAML::Node& d : defs)
                s.definitions.push_back({r.Name(r.Member(d, "name"), "name", csf::NAME_LENGTH - 1), r.Text(r.Member(d, "ext"), "ext")});
        std::vector<CsfCommand> cameras, commands;
        if (const YAML::Node cam = r.Optional(root, "camera"); cam.IsDefined()) CameraPath(r, cam, &cameras);
        const YAML::Node list = r.Sequence(root, "commands", 0);
        for (const YAML::Node& n : list) {
            commands.push_back(Command(r, n, s, manifest));
            // Equal times are allowed and keep their order in the source.
            if (commands.size() > 1 && commands.back().time < commands[commands.size() - 2].time)
                r.Fail(n, "commands out of time order");
        }
        // The camera commands go before the other commands of their time.
        size_t c = 0;
        // Merges two lists already in time order. Cameras at 0, 0.5 and 1 with commands at 0 and 1
        // come out as camera 0, command 0, camera 0.5, camera 1, command 1. A camera at END's own
        // time thus still lands before END.
        for (const CsfCommand& cmd : commands) {
            while (c < cameras.size() && cameras[c].time <= cmd.time) s.commands.push_back(cameras[c++]);
            s.commands.push_back(cmd);
        }
        // What is left over is later than the last command and could only follow END, which has to
        // be last.
        if (c < cameras.size()) r.Fail(list, "the camera path runs past END");
        // Checks the merged list, so a command number in the message counts the camera commands
        // too. That is why the fault is reported at the root and not at one entry.
        const std::string why = CsfCheck(s);
        if (!why.empty()) r.Fail(root, why);
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    return true;
}

bool CsfSourceLoadFolder(const std::string& folder, const GameManifest& manifest, std::vector<CsfSourceScene>* out,
                         std::string* error) {
    std::vector<std::string> paths;
    std::error_code ec;
    // If the folder cannot be opened the iterator starts at its end, the loop does nothing and the
    // error code is tested afterwards. A folder without sources is no error.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".yaml") paths.push_back(e.path().string());
    if (ec) {
        *error = "cannot read " + folder;
        return false;
    }
    // Directory order is unspecified; sorting makes the order of scenes, and which fault is
    // reported first, the same on each run.
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths) {
        CsfSourceScene scene;
        if (!CsfSourceLoad(p, manifest, &scene, error)) return false;
        out->push_back(std::move(scene));
    }
    return true;
}

// The scene's name may contain folders, which become part of the path. Files written before a
// failure stay on the disc.
bool CsfWriteScenes(const std::string& disc, const std::vector<CsfSourceScene>& scenes, std::string* error) {
    for (const CsfSourceScene& s : scenes)
        if (!DiscWriteFile(disc, s.name + ".CSF", CsfBuild(s.scene), error)) return false;
    return true;
}

namespace {

// Global because the player's callbacks have no argument for the caller's own data; reset before
// each scene.
int g_Taken = 0;

// The commands the check takes itself: the screen's (camera and fades) and the game's.
bool Taken(int32_t t) {
    // The last test relies on the game's commands forming the end of the type numbering, from this
    // one on.
    return t == CS_CMD_TYPE_SET_CAMERA || t == CS_CMD_TYPE_FADE_IN || t == CS_CMD_TYPE_FADE_OUT ||
           t == CS_CMD_TYPE_SET_FADE || t >= CS_CMD_TYPE_GAME_GAMESTATE_SET;
}

// Serves as both the pre-command and the command callback. It counts and claims a command by
// returning 1, returns 0 for those it does not take, and answers 1 to an update call.
int32_t TakeAll(s_qor_cut_scene*, s_cs_cmd_queue* e, e_cs_func_type type, s_cs_cmd*) {
    if (type != CS_FUNC_CMD || !e) return type == CS_FUNC_UPDATE ? 1 : 0;
    if (!Taken(e->cmd.type)) return 0;
    ++g_Taken;
    return 1;
}

void Collect(const char* text, void* user) { *static_cast<std::string*>(user) += text; }

bool VerifyHere(const std::string& disc, const std::vector<CsfSourceScene>& scenes, std::string* error) {
    if (!VerifyDiscOpen(disc, error)) return false;
    // A fixed step makes playback independent of the machine's speed.
    DeltaTime = 1.0f / 60.0f;
    for (const CsfSourceScene& s : scenes) {
        std::string report;
        OSHostSetReportHook(Collect, &report);
        g_Taken = 0;
        s_qor_cut_scene* cs = QorCutScenePlay(s.name.c_str(), 2.0f, 0, 1.0f);
        bool ended = false;
        if (cs) {
            QorCutSceneSetPreCmdCallback(cs, TakeAll);
            QorCutSceneSetCmdCallback(cs, TakeAll);
            // At 1/60 s a frame this allows 600 s, the largest time a source may give a command,
            // and keeps a scene that never ends from hanging the check.
            for (int frame = 0; frame < 60 * 600 && QorCutScenePlaying(cs); ++frame) QorCutSceneThread(nullptr, cs);
            // Read before the stop call. Leaving the loop is not enough, as it also ends when the
            // frames run out.
            ended = cs->state == CS_STATE_DONE;
            QorCutSceneStop(cs);
        }
        // The hook holds a pointer to this pass's report, so it must be removed before that string
        // goes away.
        OSHostSetReportHook(nullptr, nullptr);
        // A scene that reached its end still fails if the player reported anything under its own
        // prefix. A scene that could not be started lands here too, with ended still false.
        if (!ended || report.find("QorCutScene: ") != std::string::npos) {
            *error = s.name + ".CSF does not play to its END: " + report;
            return false;
        }
        // Counts with the same test as the callback, so a command skipped or handed over twice
        // shows up as a difference.
        size_t expected = 0;
        for (const CsfCommand& c : s.scene.commands) expected += Taken(c.type) ? 1 : 0;
        if (size_t(g_Taken) != expected) {
            *error = s.name + ".CSF: " + std::to_string(g_Taken) + " of " + std::to_string(expected) + " commands ran";
            return false;
        }
    }
    return true;
}

}  // namespace

// The check changes the engine's frame time and report hook, so it runs in a child. The detailed
// reason goes to the child's error text, while the caller gets the general line below.
bool CsfVerifyScenes(const std::string& disc, const std::vector<CsfSourceScene>& scenes, std::string* error) {
    if (CheckInChild("", [&](std::string* childError) { return VerifyHere(disc, scenes, childError); })) return true;
    *error = "the cut scenes failed their check";
    return false;
}
