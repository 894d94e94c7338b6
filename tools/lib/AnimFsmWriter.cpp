// The machine compiler's writer: both files of a machine in the order the game's loader reads them.
#include "tools/lib/AnimFsmWriter.h"

#include <cstring>

#include "game/AnimFSM/AnimFSM.h"
#include "tools/lib/BeWriter.h"

namespace {

// kPart is a limit on the text itself, compared as kPart + 1. Two names of 95 bytes and the
// joining byte make 191, within the 256 of kText.
constexpr size_t kStateName = 96, kName = 64, kText = 256, kPart = 95, kText32 = 32;

bool Fail(std::string* error, const std::string& what) {
    *error = what;
    return false;
}

// Strictly less, so at least one byte of the field stays free after the text: a width of 64 takes
// names up to 63 bytes.
bool Fits(const std::string& s, size_t width) { return s.size() < width; }

void Text(std::vector<uint8_t>* out, const std::string& s, size_t width) {
    BeWriter w;
    w.Text(s, width);
    out->insert(out->end(), w.Bytes().begin(), w.Bytes().end());
}

// Ghost states are passed over, so a transition or the starting state cannot be bound to one by
// name; -1 means no other state has the name.
int32_t FindState(const AfMachine& m, const std::string& name) {
    for (size_t i = 0; i < m.states.size(); ++i)
        if (m.states[i].name == name && !m.states[i].record.isGhost) return int32_t(i);
    return -1;
}

bool Carries(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

}  // namespace

AfTrigger AfMakeTrigger(int32_t code, const std::string& name) {
    AfTrigger t;
    t.code = code;
    t.name = name;
    // The fields are sized to the layout row, as AfWriteTrigger demands. For a code without a row
    // they stay empty.
    if (const FAnimFSMTriggerLayout* row = AnimFSMTriggerLayoutForCode(code)) t.fields.resize(size_t(row->NumFields));
    return t;
}

std::string AfTransitionText(const AfTransition& t) { return t.source + '\xBB' + t.target; }

// Appends the trigger's numbers and raw bytes to an and its texts to str. Nested triggers recurse
// into the same two buffers, and a failure can leave partial output behind.
bool AfWriteTrigger(const AfTrigger& trigger, std::vector<uint8_t>* an, std::vector<uint8_t>* str, std::string* error) {
    const size_t start = an->size();
    BeWriter w;
    w.U32(uint32_t(trigger.code));
    an->insert(an->end(), w.Bytes().begin(), w.Bytes().end());
    // An empty trigger is its code padded with zeros to ANIMFSM_TRIGGER_ALIGN bytes; the layout is
    // not consulted and nothing goes to str, not even its name.
    if (trigger.code == ANIMFSM_TRIGGER_EMPTY) {
        an->resize(start + ANIMFSM_TRIGGER_ALIGN, 0);
        return true;
    }
    const FAnimFSMTriggerLayout* row = AnimFSMTriggerLayoutForCode(trigger.code);
    if (!row) return Fail(error, "trigger " + trigger.name + ": no trigger kind has code " + std::to_string(trigger.code));
    if (!Fits(trigger.name, kName)) return Fail(error, "trigger name too long: " + trigger.name);
    if (trigger.fields.size() != size_t(row->NumFields)) return Fail(error, "trigger " + trigger.name + ": wrong field count");
    // Count fields follow their lists.
    std::vector<double> numbers(trigger.fields.size());
    for (size_t f = 0; f < trigger.fields.size(); ++f) numbers[f] = trigger.fields[f].number;
    for (int32_t f = 0; f < row->NumFields; ++f) {
        const FAnimFSMTriggerField& F = row->Fields[f];
        const AfField& v = trigger.fields[size_t(f)];
        size_t count = 0;
        // The counts are settled before the fields are written, because a count may stand ahead of
        // its list. With 4-byte elements, 12 bytes give 3 and 10 are refused. F.Count is the index
        // of the field that receives the number, replacing what the trigger held there.
        if (F.Kind == ATF_Bytes) {
            if (v.bytes.size() % F.ElemBytes) return Fail(error, "trigger " + trigger.name + ": " + F.Name + " has a partial element");
            count = v.bytes.size() / F.ElemBytes;
        } else if (F.Kind == ATF_Nested) {
            count = v.nested.size();
        } else if (F.Kind == ATF_Text32List) {
            count = v.texts.size();
        } else {
            continue;
        }
        if (count > 255) return Fail(error, "trigger " + trigger.name + ": " + F.Name + " holds more than 255 entries");
        numbers[size_t(F.Count)] = double(count);
    }
    // Own texts are held back until the fields are done, while nested triggers write theirs during
    // the loop. In str the nested texts therefore come first, then this trigger's texts, and its
    // name last.
    std::vector<const std::string*> ownTexts;
    for (int32_t f = 0; f < row->NumFields; ++f) {
        const FAnimFSMTriggerField& F = row->Fields[f];
        const AfField& v = trigger.fields[size_t(f)];
        BeWriter b;
        switch (F.Kind) {
            // The step through int64_t gives a negative number a defined result, -1 becoming 255;
            // a direct cast from double to an unsigned type would not.
            case ATF_U8: b.U8(uint8_t(int64_t(numbers[size_t(f)]))); break;
            case ATF_U32U8: b.U32(uint32_t(int64_t(numbers[size_t(f)]))); break;
            case ATF_S32: b.S32(int32_t(int64_t(numbers[size_t(f)]))); break;
            case ATF_F32: b.F32(float(numbers[size_t(f)])); break;
            case ATF_Bytes: b.Raw(v.bytes.data(), v.bytes.size()); break;
            case ATF_Nested:
                for (const AfTrigger& n : v.nested)
                    if (!AfWriteTrigger(n, an, str, error)) return false;
                break;
            case ATF_Text32: ownTexts.push_back(&v.text); break;
            case ATF_Text32List:
                for (const std::string& t : v.texts) ownTexts.push_back(&t);
                break;
        }
        an->insert(an->end(), b.Bytes().begin(), b.Bytes().end());
    }
    for (const std::string* t : ownTexts) {
        if (!Fits(*t, kText32)) return Fail(error, "trigger " + trigger.name + ": text too long: " + *t);
        Text(str, *t, kText32);
    }
    Text(str, trigger.name, kName);
    // Padding is measured from the trigger's own start, not from the start of the file, so each
    // nested trigger is padded by itself first.
    an->resize(an->size() + AnimFSMTriggerPadding(uint32_t(an->size() - start)), 0);
    return true;
}

// Checks and links the transitions, then writes header, states and transitions in that order. base
// gives further states that a transition may name without m holding them. On failure the buffers
// may hold a partial machine.
bool AfWriteMachine(const AfMachine& m, const AfMachine* base, std::vector<uint8_t>* an, std::vector<uint8_t>* str,
                    std::string* error) {
    an->clear();
    str->clear();
    const size_t ns = m.states.size(), nt = m.transitions.size();
    std::vector<std::vector<uint32_t>> in(ns), out(ns);
    std::vector<int32_t> src(nt, -1), dst(nt, -1);
    for (size_t t = 0; t < nt; ++t) {
        const AfTransition& tr = m.transitions[t];
        const std::string text = AfTransitionText(tr);
        if (!Fits(tr.source, kPart + 1) || !Fits(tr.target, kPart + 1) || !Fits(text, kText))
            return Fail(error, "transition " + tr.source + " -> " + tr.target + ": name too long");
        if (Carries(tr.target, "None")) return Fail(error, "transition into a state named None");
        src[t] = FindState(m, tr.source);
        dst[t] = FindState(m, tr.target);
        const bool global = tr.source == "None";
        const bool known = base && FindState(*base, tr.source) >= 0;
        if (!global && src[t] < 0 && !known) return Fail(error, "transition from an unknown state: " + tr.source);
        const bool knownTarget = base && FindState(*base, tr.target) >= 0;
        // Taken with the next test: an overlay may aim at a state of base, or at an unknown one if
        // the transition is disabled, while a full machine needs the target among its own states.
        if (dst[t] < 0 && !knownTarget && !tr.record.Disable)
            return Fail(error, "transition into an unknown state: " + tr.target);
        if (!m.overlay && dst[t] < 0) return Fail(error, "transition into an unknown state: " + tr.target);
        if (src[t] >= 0) out[size_t(src[t])].push_back(uint32_t(t));
        if (dst[t] >= 0) in[size_t(dst[t])].push_back(uint32_t(t));
        for (const AfTrigger& trig : tr.triggers)
            if (trig.code == ANIMFSM_TRIGGER_NOCLASS_A || trig.code == ANIMFSM_TRIGGER_NOCLASS_B)
                return Fail(error, "transition " + text + ": trigger code " + std::to_string(trig.code) + " builds nothing");
    }
    AnimFSMMachineData header = m.header;
    header.NumStates = uint32_t(ns);
    header.NumTransitions = uint32_t(nt);
    // An overlay keeps the starting state its header came with; a full machine has it looked up by
    // name.
    if (!m.overlay) {
        const int32_t start = FindState(m, m.startingState);
        if (start < 0) return Fail(error, "unknown starting state: " + m.startingState);
        if (m.states[size_t(start)].record.StateType == EStateType_INTERMEDIATE)
            return Fail(error, "the starting state is intermediate: " + m.startingState);
        header.StartingState = uint32_t(start);
    }
    // One scratch buffer serves header, state and transition records, so it must hold the largest
    // of the three encodings.
    uint8_t bytes[64];
    AnimFSMEncodeRecord(GAnimFSMHeaderLayout, &header, bytes);
    an->insert(an->end(), bytes, bytes + ANIMFSM_HEADER_BYTES);

    uint32_t total = 0;
    for (size_t s = 0; s < ns; ++s) {
        const AfState& st = m.states[s];
        if (!Fits(st.name, kStateName) || st.name.empty()) return Fail(error, "bad state name: " + st.name);
        if (Carries(st.name, "None") || Carries(st.name, "DEBUG_"))
            return Fail(error, "state name would make its transitions global or disabled: " + st.name);
        if (st.scripts.size() > 32) return Fail(error, "state " + st.name + ": more than 32 scripts");
        if (st.slaveNames.size() > 3) return Fail(error, "state " + st.name + ": more than 3 slave trigger names");
        if (st.aimTemplates.size() > 255) return Fail(error, "state " + st.name + ": too many aim templates");
        if (in[s].size() > 0xFFFF || out[s].size() > 0xFFFF) return Fail(error, "state " + st.name + ": too many transitions");
        AnimFSMStateData rec = st.record;
        // Type 13 may carry slave triggers only in a full machine; in an overlay they are refused,
        // as for types other than 5.
        const bool slaves = rec.StateType == 5 || (!m.overlay && rec.StateType == 13);
        if (!slaves && (!st.slaves.empty() || !st.secondarySlaves.empty()))
            return Fail(error, "state " + st.name + ": slave triggers in a state of type " + std::to_string(rec.StateType));
        if (slaves) {
            if (st.slaves.size() > 0xFFFF || st.secondarySlaves.size() > 0xFFFF)
                return Fail(error, "state " + st.name + ": too many slave triggers");
            rec.NumSlaveTriggers = uint16_t(st.slaves.size());
            rec.NumSecondarySlaveTriggers = uint16_t(st.secondarySlaves.size());
        }
        rec.NumAnimTrees = int32_t(st.scripts.size());
        rec.NumSlaveTriggerNames = uint32_t(st.slaveNames.size());
        // The field carries the number of aim templates, which is why more than 255 are refused
        // above.
        rec.bHasAimData = uint8_t(st.aimTemplates.size());
        rec.NumInTransitions = uint16_t(in[s].size());
        rec.NumOutTransitions = uint16_t(out[s].size());
        AnimFSMEncodeRecord(GAnimFSMStateLayout, &rec, bytes);
        an->insert(an->end(), bytes, bytes + ANIMFSM_STATE_BYTES);
        BeWriter idx;
        for (uint32_t i : in[s]) idx.U32(i);
        for (uint32_t i : out[s]) idx.U32(i);
        an->insert(an->end(), idx.Bytes().begin(), idx.Bytes().end());
        total += uint32_t(in[s].size() + out[s].size());

        Text(str, st.name, kStateName);
        for (const std::string& sc : st.scripts) {
            if (!Fits(sc, kName)) return Fail(error, "state " + st.name + ": script name too long: " + sc);
            Text(str, sc, kName);
        }
        if (!Fits(st.inherits, kName)) return Fail(error, "state " + st.name + ": inherited name too long");
        Text(str, st.inherits, kName);
        for (const std::string& n : st.slaveNames) {
            if (!Fits(n, kName)) return Fail(error, "state " + st.name + ": slave trigger name too long: " + n);
            Text(str, n, kName);
        }
        // Position matters in str: the texts of slave triggers fall between the slave trigger
        // names and the aim template names.
        if (slaves) {
            for (const AfTrigger& t : st.slaves)
                if (!AfWriteTrigger(t, an, str, error)) return false;
            for (const AfTrigger& t : st.secondarySlaves)
                if (!AfWriteTrigger(t, an, str, error)) return false;
        }
        for (const std::string& n : st.aimTemplates) {
            if (!Fits(n, kName)) return Fail(error, "state " + st.name + ": aim template name too long: " + n);
            Text(str, n, kName);
        }
    }
    // total counts the 4-byte indices of all states, and zeros fill it up to a multiple of 8: 13
    // indices get 3 more, or 12 bytes, and 16 get none.
    if (total % 8) an->resize(an->size() + 4 * (8 - total % 8), 0);

    for (size_t t = 0; t < nt; ++t) {
        const AfTransition& tr = m.transitions[t];
        AnimFSMTransitionData rec = tr.record;
        rec.NumTriggers = int32_t(tr.triggers.size());
        // An overlay stores no indices, since its ends may lie in the base machine; the text
        // written below still names both.
        if (m.overlay) {
            rec.TargetStateIndex = rec.SourceStateIndex = 0xFFFFFFFFu;
        } else {
            rec.TargetStateIndex = uint32_t(dst[t]);
            // A global source is written as 0, the same as the first state, and the None in its
            // text tells the two apart.
            rec.SourceStateIndex = src[t] >= 0 ? uint32_t(src[t]) : 0;
        }
        AnimFSMEncodeRecord(GAnimFSMTransitionLayout, &rec, bytes);
        an->insert(an->end(), bytes, bytes + ANIMFSM_TRANSITION_BYTES);
        Text(str, AfTransitionText(tr), kText);
        for (const AfTrigger& trig : tr.triggers)
            if (!AfWriteTrigger(trig, an, str, error)) return false;
    }
    return true;
}

void AfEmptyOverlay(std::vector<uint8_t>* an, std::vector<uint8_t>* str) {
    // A header of zeros and no texts, so it declares no states and no transitions.
    an->assign(ANIMFSM_HEADER_BYTES, 0);
    str->clear();
}
