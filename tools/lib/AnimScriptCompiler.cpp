// The animation-script compiler: YAML sources to the script file model.
#include "tools/lib/AnimScriptCompiler.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <yaml-cpp/yaml.h>

#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsPlayerBuffs.h"
#include "game/Animation/Src/ZQ_AnimScriptVolumeCommands.h"
#include "game/GameGame/Match/GameCustomFlagManager.h"
#include "tools/lib/NameCrcSolve.h"
#include "tools/lib/YamlReader.h"

namespace {

// Compiles YAML script sources into sets of scripts whose timed entries point at numbered command
// records. AnsCompileSources first sorts the scripts of all sources by slot, then one Compiler
// walks each script: Block hands every list item to Line or Conditional, which read parameters
// with Field and test them with CheckValues. Plain commands with equal bytes share a record, while
// raw commands and conditionals add their own. A failing step sets the error text and returns
// false, and its callers pass that up. The folder functions gather the sources and the buff record
// names that Line checks against.
constexpr int32_t kSeparatorTag = 0x04924920;
constexpr int32_t kGotoFrameTag = 0x0A4B8520;
// The longest run of frames one line may give a command: ten seconds.
constexpr int32_t kMaxFrameRun = 600;
constexpr int32_t kDynamicPlayRateTag = 0x09EC4725;
constexpr int32_t kMovePawnTag = 0x0B259223;
constexpr int32_t kAimBoneTag = 0x09A7E6EF;
constexpr int32_t kEnableHitVolumeTag = 0x09FE6500;
constexpr int32_t kAnchorZTag = 0x0BA097EA;
constexpr int32_t kAnchorXYTag = 0x0BA09899;
constexpr int32_t kInterpToWorldPointTag = 0x0C1DE860;
constexpr int32_t kLeapAtSplineTag = 0x0ABA3CAE;
constexpr int32_t kAttachPlayerToSplineTag = 0x0996BCAE;
// The turning commands and the field that holds their tick count.
constexpr struct {
    int32_t tag;
    // A zero-based index into the command's parameters, without the frame and keyword. Index 10 is
    // therefore item 12 of the YAML line.
    size_t ticksField;
} kTurnTicks[] = {{0x0BA9DB17, 10}, {0x09791B17, 6}};
constexpr int32_t kBackgroundCollisionTag = 0x09C756A3;
constexpr int32_t kSetCustomFlagTag = 0x09DB7158;
constexpr int32_t kIfCustomFlagTag = 0x0A5E8627;
constexpr int32_t kRopeLockBoneTag = 0x0BA8F9A0;
constexpr int32_t kRopeUnlockBoneTag = 0x0BA90F30;
constexpr int32_t kSetAttachWeaponTag = 0x0996C198;
// The leap commands and the field that holds their tick count.
constexpr struct {
    int32_t tag;
    // Counted in the same way as the turning commands' index: from the first parameter, starting
    // at zero.
    size_t ticksField;
} kLeapTicks[] = {{0x0BA0AB98, 2}, {0x0ABA3862, 2}, {0x0ABA3346, 4}, {0x0C1DEB98, 2},
                  {0x0C4F8B98, 2}, {0x0BA0AE6A, 1}, {kLeapAtSplineTag, 2}};

// Matches these spellings exactly; a mix such as "nOnE" counts as a name.
bool IsNoneName(const std::string& s) { return s.empty() || s == "None" || s == "NONE" || s == "none"; }

bool IsMappedBone(const std::string& s) {
    // The map's empty rows carry "(NULL)", which names no bone.
    if (s == "(NULL)") return false;
    for (const char* name : BoneID2GameNames)
        if (strcasecmp(name, s.c_str()) == 0) return true;
    return false;
}

// A typed buff start: its first parameter names a buff parameter record.
bool NamesBuffRecord(const AnimScriptCmdDef& def) {
    // The 13 letters are a prefix test, so longer keywords that start the same way match too. The
    // parameter kind then leaves out those whose first parameter is not a string.
    return std::strncmp(def.mKeyword, "ApplyGameBuff", 13) == 0 && def.mArgs[0] == 'S';
}

// An older buff command: its last parameter names a player-buff composition.
bool NamesBuffComposition(int32_t tag) {
    return tag == ZQ_AnimScriptCmd_ApplyGameBuff::Tag || tag == ZQ_AnimScriptCmd_ApplyGameBuffNEW::Tag;
}

// A flag name of one of the custom-flag manager's two lists (names compare without case, as the
// game's names do).
bool IsCustomFlagName(const std::string& s) {
    for (int32_t i = 0; i < GCustomFlagNameCount; ++i)
        if (strcasecmp(GCustomFlagNames[i], s.c_str()) == 0) return true;
    for (int32_t i = 0; i < GCustomFlagNameCount_NoReset; ++i)
        if (strcasecmp(GCustomFlagNames_NoReset[i], s.c_str()) == 0) return true;
    return false;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal gets no end for b and would read past it if
    // b were shorter. The cast to unsigned char is needed because tolower is undefined for
    // negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Holds the state of one whole compile. The shared map and the inline count run on across scripts
// and sources, while the file name must be set before each script because Fail puts it in
// messages.
struct Compiler {
    std::string file;
    // Null turns the check of buff record names off.
    const std::vector<std::string>* buffRecords = nullptr;
    std::string* error;
    AnsFileData* out;
    std::map<std::vector<uint8_t>, int32_t> shared;  // record bytes -> record number
    // Inline conditionals have no record, but they count towards the command limit, so they are
    // tallied here.
    size_t inlineCount = 0;

    // Returns false so that a check can report and leave in one statement. YAML marks count lines
    // from zero, hence the added 1.
    bool Fail(const YAML::Node& at, const std::string& what) {
        *error = file + ":" + std::to_string(at.Mark().line + 1) + ": " + what;
        return false;
    }

    bool Frame(const YAML::Node& n, int32_t* frame) {
        try {
            // Read as 64 bits so that a number just above the 32-bit range reaches the range
            // message instead of failing as a bad conversion.
            const int64_t v = n.as<int64_t>();
            if (v < 0 || v > INT32_MAX) return Fail(n, "a frame is 0 or more");
            *frame = int32_t(v);
            return true;
        } catch (const YAML::Exception&) {
            return Fail(n, "a frame is a whole number");
        }
    }

    static bool Ascii(const std::string& s) {
        // Accepts bytes 0x20 to 0x7E. Bytes of 0x80 and up fail whether char is signed (negative,
        // so below 0x20) or unsigned (above 0x7F).
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    }

    bool Field(const YAML::Node& n, char kind, AnsField* f) {
        f->type = kind;
        try {
            if (kind == 'I') {
                const std::string text = n.as<std::string>();
                // Refuses 1.5 and 1e3. Hex numbers are let through because E is one of their
                // digits, as in 0x1E.
                if (text.find_first_of(".eE") != std::string::npos && text.rfind("0x", 0) != 0)
                    return Fail(n, "an integer parameter is a whole number");
                // The 64-bit read lets 0xFFFFFFFF arrive as 4294967295 and be refused as out of
                // range, rather than wrap to -1.
                const int64_t v = n.as<int64_t>();
                if (v < INT32_MIN || v > INT32_MAX) return Fail(n, "an integer parameter is out of range");
                f->i = int32_t(v);
            } else if (kind == 'F') {
                f->f = n.as<float>();
            } else {
                f->s = n.as<std::string>();
                // A name known only by its CRC is written as some text with that CRC.
                uint32_t crc = 0;
                // On success the reference in f->s is replaced by the made-up name, so the checks
                // below test the text that is stored. The message cuts off the four characters of
                // "crc:".
                if (NameCrcReference(f->s, &crc) && !NameWithCrc(NAME_CRC_PREFIX, crc, &f->s))
                    return Fail(n, "no name of the CRC " + f->s.substr(4) + " can be made");
                // Catches a malformed reference, such as one with too few digits, which would
                // otherwise be stored as an ordinary name.
                if (f->s.rfind("crc:", 0) == 0 && !NameCrcReference(f->s, &crc))
                    return Fail(n, "a name by its CRC is crc: and eight hex digits");
                if (f->s.size() > 127) return Fail(n, "a string parameter has at most 127 characters");
                if (!Ascii(f->s)) return Fail(n, "a string parameter is printable ASCII");
            }
        } catch (const YAML::Exception&) {
            return Fail(n, std::string("parameter of kind ") + kind + " expected");
        }
        return true;
    }

    // A raw field: "I:<int>", "F:<float>", "S:<text>", or "X:<char>" (a field of that type byte
    // followed by four zero bytes).
    bool RawField(const YAML::Node& n, AnsField* f) {
        // Raw fields carry their own type letter because a raw command isn't looked up in the
        // command table. Just the form of each value is checked.
        if (!n.IsScalar()) return Fail(n, "a raw field is one text: I:, F:, S: or X:");
        const std::string text = n.as<std::string>();
        if (text.size() < 2 || text[1] != ':') return Fail(n, "raw fields are I:, F:, S: or X:");
        const std::string value = text.substr(2);
        char* end = nullptr;
        switch (text[0]) {
            case 'I': {
                f->type = 'I';
                // strtoll sets errno on overflow but doesn't clear it on success, so an old ERANGE
                // would make a good number fail.
                errno = 0;
                // Base 0 takes the base from the prefix: 0x10 is 16 and 010 is 8.
                const long long v = std::strtoll(value.c_str(), &end, 0);
                if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return Fail(n, "a raw integer is out of range");
                f->i = int32_t(v);
                break;
            }
            case 'F': f->type = 'F'; f->f = std::strtof(value.c_str(), &end); break;
            case 'S': f->type = 'S'; f->s = value; return value.size() <= 127 || Fail(n, "a string has at most 127 characters");
            case 'X':
                if (value.size() != 1) return Fail(n, "X: takes one type character");
                f->type = value[0];
                return true;
            default: return Fail(n, "raw fields are I:, F:, S: or X:");
        }
        // Reached by the two numeric cases alone, as S and X return on their own. Text left after
        // the number, as in 12abc, is refused.
        if (!end || *end) return Fail(n, "bad raw value");
        return true;
    }

    // Returns the number of a record with these contents, adding it if it is new. The written
    // bytes are the key, so two commands with the same tag and fields get one record even when
    // they stand in different scripts.
    int32_t Share(const AnsRecord& r) {
        const std::vector<uint8_t> bytes = AnsWriteRecord(r);
        auto it = shared.find(bytes);
        if (it != shared.end()) return it->second;
        const int32_t id = int32_t(out->records.size());
        out->records.push_back(r);
        shared.emplace(bytes, id);
        return id;
    }

    // Adds a record without looking in the shared map or entering it there. A later plain command
    // with the same bytes therefore still gets a record of its own.
    int32_t Unique(const AnsRecord& r) {
        out->records.push_back(r);
        return int32_t(out->records.size() - 1);
    }

    // Checks of values the loader or a command would stop on, or misbehave with.
    bool CheckValues(const YAML::Node& at, int32_t tag, int32_t frame, const std::vector<AnsField>& f) {
        // The parameters are indexed without a size check, so callers must first have matched
        // their number against the command's table row. The frame matters to this test alone: at
        // frame 10, targets from 9.5 to 10 are refused, while 9 and 11 pass.
        if (tag == kGotoFrameTag && f[0].f <= float(frame) && f[0].f >= float(frame) - 0.5f)
            return Fail(at, "a GotoFrame to its own frame (or half a frame back) loops for ever");
        if (tag == kDynamicPlayRateTag && (f[2].i < 0 || f[2].i > 2))
            return Fail(at, "DynamicPlayRate movement type is 0 (walk), 1 (run) or 2 (injured)");
        if (tag == kMovePawnTag && f[4].i < 1) return Fail(at, "MovePawnToOffsetLocation needs at least 1 frame to reach");
        // "None" in any case means no trigger and passes; other names must have a row in the
        // table.
        if (tag == kEnableHitVolumeTag && strcasecmp(f[3].s.c_str(), "None") != 0 &&
            AttackTriggerRowOfString(f[3].s.c_str()) < 0)
            return Fail(at, "attack trigger \"" + f[3].s + "\" names no row of the attack-trigger table");
        // The two anchors differ: the Z anchor also takes an empty or "None" bone, the XY anchor
        // needs a mapped one.
        if ((tag == kAnchorXYTag || tag == kAnchorZTag) && !IsMappedBone(f[0].s) &&
            !(tag == kAnchorZTag && IsNoneName(f[0].s)))
            return Fail(at, "an anchor bone must be one of the bone map's names");
        if (tag == kInterpToWorldPointTag && f[0].f < 1.0f) return Fail(at, "a glide needs at least 1 frame");
        for (const auto& leap : kLeapTicks)
            if (tag == leap.tag && f[leap.ticksField].f < 1.0f) return Fail(at, "a leap needs at least 1 frame to reach");
        if (tag == kLeapAtSplineTag && (f[1].i < 0 || f[1].i > 5))
            return Fail(at, "LeapAtSpline section is 0 to 5");
        if (tag == kAttachPlayerToSplineTag && (f[6].i < 0 || f[6].i > 5))
            return Fail(at, "AttachPlayerToSpline section is 0 to 5");
        // The negated test also refuses a NaN, which a plain "less than 1" would let through.
        for (const auto& turn : kTurnTicks)
            if (tag == turn.tag && !(f[turn.ticksField].f >= 1.0f)) return Fail(at, "a turn needs at least 1 tick");
        if (tag == kBackgroundCollisionTag && (f[1].i < 0 || f[1].i > 2))
            return Fail(at, "BackgroundCollision ground mesh is 0 to 2");
        if ((tag == kSetCustomFlagTag || tag == kIfCustomFlagTag) && !IsCustomFlagName(f[0].s))
            return Fail(at, "custom flag \"" + f[0].s + "\" is in neither of the flag manager's lists");
        // Here -1 is accepted as well as the points 0 to 9.
        if ((tag == kRopeLockBoneTag || tag == kRopeUnlockBoneTag) && (f[0].i < -1 || f[0].i > 9))
            return Fail(at, "a rope-simulation point is -1 to 9");
        if (tag == kSetAttachWeaponTag && (f[1].i < 0 || f[1].i > 6))
            return Fail(at, "SetAttachWeapon weapon index is 0 to 6");
        if (tag == kAimBoneTag) {
            const std::string& name = f[7].s;
            // For a name longer than 15 characters just the part after the first 15 is judged, so
            // a name of 19 characters ending in "None" passes. A shorter name is judged whole.
            const std::string rest = name.size() > 15 ? name.substr(15) : name;
            if (!rest.empty() && rest != "None" && rest != "NONE" && rest != "none")
                return Fail(at, "no aim templates are known: the template name must be empty");
        }
        return true;
    }

    // A command line [frame, keyword, args...] into an entry; [[first, last], keyword, args...] gives the
    // command an entry on every frame from first to last (a state that must hold something against what
    // other states undo each frame).
    bool Line(const YAML::Node& n, std::vector<AnsEntry>* entries, int32_t* lastFrame) {
        // The two items needed here also keep n.size() - 2 below from wrapping, since sizes are
        // unsigned.
        if (!n.IsSequence() || n.size() < 2) return Fail(n, "a command is [frame, keyword, parameters...]");
        AnsEntry e;
        int32_t last = 0;
        if (n[0].IsSequence()) {
            if (n[0].size() != 2) return Fail(n[0], "a run of frames is [first, last]");
            if (!Frame(n[0][0], &e.frame) || !Frame(n[0][1], &last)) return false;
            if (last < e.frame) return Fail(n[0], "a run of frames ends at or after its first");
            // The difference is one less than the number of frames: [0, 599] is 600 frames and
            // passes, [0, 600] is 601 and is refused.
            if (last - e.frame >= kMaxFrameRun) return Fail(n[0], "a run of frames is at most 600 frames");
        } else if (!Frame(n[0], &e.frame)) {
            return false;
        } else {
            last = e.frame;
        }
        // The comparison uses the first frame, but the last frame is what gets stored. After a run
        // [5, 10] the next command may start at 10 but not at 9.
        if (e.frame < *lastFrame) return Fail(n, "frames must not decrease along a script");
        *lastFrame = last;
        if (!n[1].IsScalar()) return Fail(n[1], "a command's keyword is one word");
        const std::string keyword = n[1].as<std::string>();
        AnsRecord r;
        // A raw line is [frame, raw, tag, fields...]. It skips the table look-up, the parameter
        // count and CheckValues, so its contents are written as given.
        if (keyword == "raw") {
            if (n.size() < 3) return Fail(n, "raw needs a tag");
            try {
                r.tag = int32_t(n[2].as<int64_t>());
            } catch (const YAML::Exception&) {
                return Fail(n[2], "raw needs a tag");
            }
            for (size_t i = 3; i < n.size(); ++i) {
                AnsField f;
                if (!RawField(n[i], &f)) return false;
                r.fields.push_back(f);
            }
            // One record is made for the whole run, and all of the run's entries name it.
            e.commandId = Unique(r);
            PushRun(e, last, entries);
            return true;
        }
        const AnimScriptCmdDef* def = AnimScriptFindCmdDefByKeyword(keyword.c_str());
        if (!def) return Fail(n[1], "unknown command \"" + keyword + "\"");
        if (def->mTag == kSeparatorTag || def->mFactory == 0)
            return Fail(n[1], "\"" + keyword + "\" builds no command: the file would not load");
        // A conditional's record must hold the number of entries in its block, which Conditional
        // works out and a plain line has no place for.
        if (def->mCond != 0) return Fail(n[1], "\"" + keyword + "\" is a conditional: write it as if, elseif or else");
        const std::string kinds = def->mArgs;
        if (n.size() - 2 != kinds.size())
            return Fail(n, "\"" + keyword + "\" takes " + std::to_string(kinds.size()) + " parameters");
        r.tag = def->mTag;
        for (size_t i = 0; i < kinds.size(); ++i) {
            AnsField f;
            if (!Field(n[i + 2], kinds[i], &f)) return false;
            r.fields.push_back(f);
        }
        // Tested for each frame of the run because a frame can matter: a GotoFrame to 10 over the
        // run [0, 20] passes at frame 0 but is refused at 10. The 64-bit counter can step past a
        // last frame of INT32_MAX without overflowing.
        for (int64_t frame = e.frame; frame <= last; ++frame)
            if (!CheckValues(n, r.tag, int32_t(frame), r.fields)) return false;
        // The name is compared without case. It is the first parameter, which is item 2 of the
        // line, so the message points there.
        if (buffRecords && NamesBuffRecord(*def) &&
            std::none_of(buffRecords->begin(), buffRecords->end(),
                         [&](const std::string& name) { return EqualIgnoringCase(name, r.fields[0].s); }))
            return Fail(n[2], "\"" + r.fields[0].s + "\" names no buff parameter record");
        // The game would print its "Depricated Buff?" message at every run and attach nothing.
        if (NamesBuffComposition(r.tag) && !IsPlayerBuffCompositionText(r.fields[2].s.c_str()))
            return Fail(n[4], "\"" + r.fields[2].s + "\" names no player-buff composition");
        // Done after all the checks, so a refused command leaves no record behind.
        e.commandId = Share(r);
        PushRun(e, last, entries);
        return true;
    }

    // The entry on its frame and on every frame after it up to `last`, all naming its one record.
    static void PushRun(AnsEntry e, int32_t last, std::vector<AnsEntry>* entries) {
        // A run [3, 5] gives entries at 3, 4 and 5; a single frame has last equal to its own frame
        // and gives one. The entry was passed by value, so changing its frame doesn't touch the
        // caller's.
        for (int64_t frame = e.frame; frame <= last; ++frame) {
            e.frame = int32_t(frame);
            entries->push_back(e);
        }
    }

    // One link of a chain: if / elseif / else with its block.
    bool Conditional(const YAML::Node& n, const std::string& kind, std::vector<AnsEntry>* entries, int32_t* lastFrame) {
        // The value under the kind's key is a bare frame for else, and [frame, keyword,
        // parameters...] for if and elseif.
        const YAML::Node head = n[kind];
        AnsEntry e;
        const AnimScriptCmdDef* def = nullptr;
        std::vector<AnsField> args;
        if (kind == "else") {
            if (!Frame(head, &e.frame)) return false;
            def = AnimScriptFindCmdDefByKeyword("Else");
        } else {
            if (!head.IsSequence() || head.size() < 2) return Fail(head, "a condition is [frame, keyword, parameters...]");
            if (!Frame(head[0], &e.frame)) return false;
            const std::string keyword = head[1].as<std::string>();
            def = AnimScriptFindCmdDefByKeyword(keyword.c_str());
            // Refuses plain commands and keywords that build nothing, so that a block can't hang
            // on a command that makes no decision.
            if (!def || def->mCond != 1 || def->mFactory == 0) return Fail(head[1], "\"" + keyword + "\" is not a condition");
            const std::string kinds = def->mArgs;
            if (head.size() - 2 != kinds.size())
                return Fail(head, "\"" + keyword + "\" takes " + std::to_string(kinds.size()) + " parameters");
            for (size_t i = 0; i < kinds.size(); ++i) {
                AnsField f;
                if (!Field(head[i + 2], kinds[i], &f)) return false;
                args.push_back(f);
            }
            if (!CheckValues(head, def->mTag, e.frame, args)) return false;
        }
        if (e.frame < *lastFrame) return Fail(n, "frames must not decrease along a script");
        *lastFrame = e.frame;
        // The entry goes in ahead of its block, and its count is filled in afterwards. Its index
        // is kept, not a pointer, because the block's own entries may make the vector move its
        // storage.
        const size_t at = entries->size();
        entries->push_back(e);
        const YAML::Node block = n["then"];
        if (block && !Block(block, entries, lastFrame)) return false;
        // Counts all entries added since, nested ones included. A block with a command over frames
        // [0, 2] and an inner if holding one command owns 3 + 1 + 1 = 5. Without "then" the count
        // is 0.
        const int32_t owned = int32_t(entries->size() - at - 1);
        AnsEntry& c = (*entries)[at];
        // An inline conditional keeps its tag, type, count and first parameter in the entry
        // itself, so it makes no record and leaves commandId unset.
        if (def->mInline) {
            c.isInline = true;
            c.tag = def->mTag;
            c.condType = kind == "elseif" ? 'E' : 'I';
            c.ifCommandCount = owned;
            c.randChance = args.empty() ? 0.0f : args[0].f;
            ++inlineCount;
        } else {
            // The record starts with the block's count, then 1 for if or 2 for elseif, then the
            // condition's parameters; else has the count alone. An if that owns two entries starts
            // with 2, 1.
            AnsRecord r;
            r.tag = def->mTag;
            AnsField f;
            f.type = 'I';
            f.i = owned;
            r.fields.push_back(f);
            if (kind != "else") {
                f.i = kind == "elseif" ? 2 : 1;
                r.fields.push_back(f);
            }
            r.fields.insert(r.fields.end(), args.begin(), args.end());
            c.commandId = Unique(r);
        }
        return true;
    }

    // Nested blocks get the same lastFrame, so frames may not go back when a block starts or ends.
    bool Block(const YAML::Node& list, std::vector<AnsEntry>* entries, int32_t* lastFrame) {
        if (!list.IsSequence()) return Fail(list, "a block is a list of commands");
        // The kind of the item just before, empty for a plain command. A command between if and
        // else therefore breaks the chain, and so does an earlier else, since just if and elseif
        // may be followed.
        std::string previous;
        for (const YAML::Node& n : list) {
            std::string kind;
            if (n.IsMap()) {
                for (const char* k : {"if", "elseif", "else"})
                    if (n[k]) kind = k;
                if (kind.empty()) return Fail(n, "a map here is if, elseif or else with then");
                if (kind != "if" && previous != "if" && previous != "elseif")
                    return Fail(n, kind + " must follow if or elseif");
                if (!Conditional(n, kind, entries, lastFrame)) return false;
            } else if (!Line(n, entries, lastFrame)) {
                return false;
            }
            previous = kind;
        }
        return true;
    }

    // Used for script names and animation names, which have a longer limit than string parameters
    // and no crc: form.
    bool Name(const YAML::Node& n, std::string* text) {
        if (!n) return Fail(n, "missing name");
        *text = n.as<std::string>();
        if (text->size() > 250) return Fail(n, "a name has at most 250 characters");
        if (!Ascii(*text)) return Fail(n, "a name is printable ASCII");
        return true;
    }
};

int32_t SlotOf(const std::string& label) {
    // The last slot is left out of the search, so no label can select it and the slot lists below
    // need one entry fewer than the slot count. Labels must match in case.
    for (int32_t slot = 0; slot < ANIMSCRIPT_SLOT_COUNT - 1; ++slot)
        if (label == ScriptFiles[slot]) return slot;
    return -1;
}

}  // namespace

bool AnsCompileSources(const std::vector<std::pair<std::string, std::string>>& sources, AnsFileData* out,
                       std::string* error, const std::vector<std::string>* buffRecords) {
    *out = AnsFileData();
    // Scripts by slot, in source order within a slot; records are numbered in that order.
    std::vector<std::vector<std::pair<size_t, YAML::Node>>> slots(ANIMSCRIPT_SLOT_COUNT - 1);
    std::vector<YAML::Node> roots;
    for (size_t s = 0; s < sources.size(); ++s) {
        YAML::Node root;
        try {
            root = YamlLoadSource(sources[s].first, sources[s].second);
        } catch (const YamlError& e) {
            *error = e.text;
            return false;
        }
        roots.push_back(root);
        const YAML::Node sets = root["sets"];
        if (!sets || !sets.IsSequence()) {
            *error = sources[s].first + ": no sets list";
            return false;
        }
        try {
            for (const YAML::Node& set : sets) {
                // An entry that is not a mapping, or has no label, takes the same path as an
                // unknown label.
                const int32_t slot = set.IsMap() && set["set"] ? SlotOf(set["set"].as<std::string>()) : -1;
                if (slot < 0) {
                    *error = sources[s].first + ":" + std::to_string(set.Mark().line + 1) + ": unknown set label";
                    return false;
                }
                if (set["scripts"])
                    for (const YAML::Node& script : set["scripts"]) slots[size_t(slot)].push_back({s, script});
            }
        } catch (const YAML::Exception& e) {
            *error = YamlFailureText(sources[s].first, e);
            return false;
        }
    }
    // One more than the highest slot that has scripts. Scripts in slots 0 and 3 alone give four
    // sets, with 1 and 2 empty, so a set's index stays equal to its slot.
    int32_t used = 0;
    for (int32_t slot = 0; slot < ANIMSCRIPT_SLOT_COUNT - 1; ++slot)
        if (!slots[size_t(slot)].empty()) used = slot + 1;
    out->sets.resize(size_t(used));
    // One compiler serves all slots, which lets equal commands share a record across scripts and
    // source files.
    Compiler c;
    c.error = error;
    c.out = out;
    c.buffRecords = buffRecords;
    // A value of the wrong shape that a step reads without its own check is refused with its file.
    try {
        for (int32_t slot = 0; slot < used; ++slot) {
            for (auto& [source, node] : slots[size_t(slot)]) {
                c.file = sources[source].first;
                AnsScript script;
                if (!c.Name(node["script"], &script.name) || !c.Name(node["anim"], &script.anim)) return false;
                script.mirrored = node["mirrored"] && node["mirrored"].as<bool>();
                // Starts again at 0 for each script, as frames must not decrease within one script
                // but are not compared between scripts.
                int32_t lastFrame = 0;
                if (node["commands"] && !c.Block(node["commands"], &script.entries, &lastFrame)) return false;
                out->sets[size_t(slot)].scripts.push_back(script);
            }
        }
    } catch (const YAML::Exception& e) {
        *error = YamlFailureText(c.file, e);
        return false;
    }
    // Inline conditionals are added to the records before the total is compared with the limit. A
    // total equal to the limit still passes.
    if (out->records.size() + c.inlineCount > COMMAND_ARRAY_SIZE) {
        *error = "more than " + std::to_string(COMMAND_ARRAY_SIZE) + " commands";
        return false;
    }
    return true;
}

namespace {

// The texts of every *.yaml file of a folder, in name order.
bool ReadYamlFolder(const std::filesystem::path& folder, std::vector<std::pair<std::string, std::string>>* sources,
                    std::string* error) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With an error code passed in, a folder that can't be opened gives an empty range instead of
    // throwing, so the error is looked at after the loop. Subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".yaml") files.push_back(entry.path());
    if (ec) {
        *error = "cannot read " + folder.string();
        return false;
    }
    // A directory is listed in no fixed order. Sorting keeps the script order, and with it the
    // record numbers, the same from one run to the next.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        sources->push_back({path.string(), text.str()});
    }
    return true;
}

}  // namespace

// Appends to the list without clearing it. A record without a name is passed over.
bool AnsReadBuffRecordNames(const std::string& buffsFolder, std::vector<std::string>* names, std::string* error) {
    std::vector<std::pair<std::string, std::string>> sources;
    if (!ReadYamlFolder(buffsFolder, &sources, error)) return false;
    for (const auto& [path, text] : sources) {
        try {
            for (const YAML::Node& record : YamlLoadSource(path, text)["records"])
                if (record["name"]) names->push_back(record["name"].as<std::string>());
        } catch (const YamlError& e) {
            *error = e.text;
            return false;
        } catch (const YAML::Exception& e) {
            *error = YamlFailureText(path, e);
            return false;
        }
    }
    return true;
}

bool AnsCompileFolder(const std::string& folder, AnsFileData* out, std::string* error) {
    std::vector<std::pair<std::string, std::string>> sources;
    if (!ReadYamlFolder(folder, &sources, error)) return false;
    // Goes two levels up from the scripts' folder: for a/b/c this is a/buffs.
    const std::filesystem::path buffs = std::filesystem::path(folder) / ".." / ".." / "buffs";
    std::error_code ec;
    // Without that folder the scripts are compiled with no list of names, which leaves buff record
    // names unchecked.
    if (!std::filesystem::is_directory(buffs, ec)) return AnsCompileSources(sources, out, error);
    std::vector<std::string> names;
    // The names are read first; if that fails, nothing is compiled and its error text stands.
    return AnsReadBuffRecordNames(buffs.string(), &names, error) && AnsCompileSources(sources, out, error, &names);
}
