// Animation-script tests: a disc folder of their own with the file layer over it, the script file
// writer of the compiler to build "ANS/ANS_BE.BIN", command images built with the big-endian writer,
// and a pawn rig (pawn, mesh, play-animation node, script player) for the commands to act on.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommands.h"
#include "game/UnMiniCore/UnTemplate.h"
#include "platform/dvd/dvd.h"
#include "tests/support/EngineFixture.h"
#include "tools/lib/AnimScriptWriter.h"
#include "tools/lib/BeWriter.h"

class AnimScriptTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        FName::bExternalMemory = 0;
        AnimScriptStaticInit();
        char pattern[] = "/tmp/torvane-ans-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        FileColdReset();
        FileWarmReset(0);
    }
    void TearDown() override {
        AnimScriptShutdown();
        AnimScriptMemoryPoolLimit = CMD_POOL_HOST_SIZE;
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }
    void WriteBytes(const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(m_Disc) / "ANS");
        FILE* f = std::fopen((std::filesystem::path(m_Disc) / "ANS" / "ANS_BE.BIN").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Writes the file and loads it.
    void Load(const AnsFileData& file) {
        WriteBytes(AnsWriteFile(file));
        AnimScriptStartup();
    }

    std::string m_Disc;
};

// Record and entry builders.
inline AnsField FI(int32_t v) {
    AnsField f;
    f.type = 'I';
    f.i = v;
    return f;
}
inline AnsField FF(float v) {
    AnsField f;
    f.type = 'F';
    f.f = v;
    return f;
}
inline AnsField FS(const std::string& s) {
    AnsField f;
    f.type = 'S';
    f.s = s;
    return f;
}
inline AnsRecord Rec(int32_t tag, std::vector<AnsField> fields = {}) {
    AnsRecord r;
    r.tag = tag;
    r.fields = std::move(fields);
    return r;
}
inline AnsEntry Ref(int32_t frame, int32_t id) {
    AnsEntry e;
    e.frame = frame;
    e.commandId = id;
    return e;
}
inline AnsEntry Inline(int32_t frame, int32_t tag, char type, int32_t owned, float chance = 0.0f) {
    AnsEntry e;
    e.isInline = true;
    e.frame = frame;
    e.tag = tag;
    e.condType = type;
    e.ifCommandCount = owned;
    e.randChance = chance;
    return e;
}
inline AnsScript Script(const std::string& name, std::vector<AnsEntry> entries, bool mirrored = false) {
    AnsScript s;
    s.name = s.anim = name;
    s.entries = std::move(entries);
    s.mirrored = mirrored;
    return s;
}
inline AnsFileData OneSet(std::vector<AnsRecord> records, std::vector<AnsScript> scripts) {
    AnsFileData file;
    file.records = std::move(records);
    file.sets.resize(1);
    file.sets[0].scripts = std::move(scripts);
    return file;
}

// A command built by the factory and read from a big-endian image (the enabled word first).
template <class T>
T* MakeCmd(const std::vector<uint8_t>& image) {
    ZQ_AnimScriptCmd* cmd = ZQ_AnimScriptCmd::Create(nullptr, T::Tag);
    if (!cmd) return nullptr;
    TArray<uint8_t> bytes;
    for (uint8_t b : image) new (bytes) uint8_t(b);
    FMemoryReader reader(bytes);
    cmd->Serialize(reader, nullptr);
    return static_cast<T*>(cmd);
}
// An image: the enabled word 1, then the values given.
inline BeWriter Image() {
    BeWriter w;
    w.S32(1);
    return w;
}
inline BeWriter& Str(BeWriter& w, const std::string& s) {
    w.S32(int32_t(s.size() + 1));
    w.Raw(s.data(), s.size());
    return w.U8(0);
}

// A pawn whose mesh is animated by a script player over one play-animation node, with a current
// animation state of its own ("Idle" at first) that the commands read.
struct PawnRig {
    PawnRig() : anim(*Cast<UZQ_AnimNodePlayAnimation>(player.Children(0).Anim)) {
        mesh.Owner = &pawn;
        pawn.Mesh = &mesh;
        player.SkelComponent = &mesh;
        stats.m_EnergyLevel = 100.0f;
        pawn.StatTracker = &stats;
        pawn.RotationInfo = &rotation;
        state.InternalName = FName("Idle");
        pawn.CurrentAnimSeq = &anim;
        Rigs().push_back(this);
        AnimScriptStateOf = &StateOf;
    }
    ~PawnRig() {
        pawn.StatTracker = nullptr;  // the rig owns its tracker
        Rigs().erase(std::find(Rigs().begin(), Rigs().end(), this));
    }
    PawnRig(const PawnRig&) = delete;
    PawnRig& operator=(const PawnRig&) = delete;

    static std::vector<PawnRig*>& Rigs() {
        static std::vector<PawnRig*> rigs;
        return rigs;
    }
    static FAnimScriptStateView* StateOf(AGamePawn* pawn) {
        for (PawnRig* rig : Rigs())
            if (&rig->pawn == pawn) return rig->hasState ? &rig->state : nullptr;
        return nullptr;
    }

    AGamePawn pawn;
    USkeletalMeshComponent mesh;
    UZQ_AnimNodeScriptPlayer player;
    UZQ_AnimNodePlayAnimation& anim;  // the player's own child
    UGamePawnStatTracker stats;
    UGamePlayerRotation rotation{&pawn};
    FAnimScriptStateView state;
    bool hasState = true;
};
