// The buff parameter file: the envelope and its padding, the registry's buckets and duplicates, record
// sizes and offsets, a round trip of every record class through the loader, unloading, and the
// damaged-file paths.
#include "game/BuffManager/SerializeGameBuffs.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/NGC/NGC_File.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Sound.h"
#include "platform/os/ByteOrder.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/BuffParamFile.h"

namespace {

// Records made in code, freed with the test.
struct FRecords {
    // Holds plain pointers that the destructor passes to DeleteBuffParams, so a pointer belongs
    // here once at most, and never when the registry or an outer record already owns it.
    std::vector<UGameBuffParametersBase*> List;
    ~FRecords() {
        for (UGameBuffParametersBase* R : List) DeleteBuffParams(R);
    }
    // The common fields are derived from the type number, so that records of different types
    // differ: type 25 gets Lifetime 125, TicksToCooldown 25 and KillOnHitAmount -25. The record is
    // listed at once and so is freed even when a later ASSERT leaves the test early.
    template <class T>
    T* Make(BuffTypes Type) {
        T* R = new T();
        R->BuffType = Type;
        R->Lifetime = 100 + Type;
        R->TicksToCooldown = Type;
        R->KillOnHitAmount = -Type;
        R->TimeBased = 1;
        R->ShouldKillOnHit = 2;
        List.push_back(R);
        return R;
    }
};

// Placement new on the array appends one element, so names already in the list stay. Count 2 with
// stem "S" adds S0 and S1; count 0 adds nothing.
void AddNames(TArrayNoInit<FName>& List, int Count, const char* Stem) {
    for (int i = 0; i < Count; ++i) new (List) FName((std::string(Stem) + std::to_string(i)).c_str());
}

// Each test writes a parameter file into the disc folder, loads it into the global registry
// gBuffParams and checks what can be found there.
class BuffFileTest : public DiscFolderTest {
protected:
    // The registry is global: without the unload, records of one test would still be found in the
    // next and would change its counts.
    void TearDown() override {
        UnloadBuffParamInstances();
        DiscFolderTest::TearDown();
    }
    void WriteFile(const std::vector<uint8_t>& Bytes) { Write(kBuffParamFileName, Bytes); }
    void WriteEntries(const std::vector<BuffFileEntry>& Entries) { WriteFile(BuffFileBytes(Entries)); }
    // Looks up by FName, so the case of the text does not matter; null means that no record has
    // the name.
    UGameBuffParametersBase* Find(const char* Name) {
        FName Key(Name);
        return FindBuffParam(Key);
    }
    FRecords m_Records;
};

TEST_F(BuffFileTest, AMissingFileLoadsNothing) {
    ReportCapture Capture;
    EXPECT_EQ(LoadBuffParamInstances(), 0);
    EXPECT_NE(Capture.Text().find("Unable to open file"), std::string::npos) << Capture.Text();
    EXPECT_EQ(Find("OD_PUNCH"), nullptr);
    EXPECT_EQ(gBuffParams.Num(), 0);
}

// Unlike a missing file, a file of no bytes is a success: the loader returns 1 and the registry
// stays empty.
TEST_F(BuffFileTest, AnEmptyFileLoads) {
    WriteFile({});
    EXPECT_EQ(LoadBuffParamInstances(), 1);
    EXPECT_EQ(gBuffParams.Num(), 0);
}

TEST_F(BuffFileTest, ASkippedEntryTakes96BytesAndWarnsOnce) {
    auto* Next = m_Records.Make<UGameBuffMomentumDamageParams>(BT_MOMENTUM_DAMAGE);
    // A null record is written as a name and a type only: 64 + 4 = 68 bytes, padded up to the next
    // multiple of 32, which is 96.
    const std::vector<uint8_t> Bytes = BuffFileBytes({{"SKIPPED", nullptr}, {"NEXT", Next}});
    // A momentum-damage record without names ends the entry on a multiple of 32: a whole 32 bytes follow.
    ASSERT_EQ(Bytes.size(), 96u + 128u);
    // The second entry starts at byte 96 and its type word follows the 64-byte name, so it lies at
    // 160.
    EXPECT_EQ(BeRead32(&Bytes[96 + 64]), uint32_t(BT_MOMENTUM_DAMAGE));
    WriteFile(Bytes);
    ReportCapture Capture;
    EXPECT_EQ(LoadBuffParamInstances(), 1);
    // Comparing the whole text, not searching in it, also shows that the entry after the skipped
    // one adds no report.
    EXPECT_EQ(Capture.Text(), "Buff import warning - buff type skipped");
    EXPECT_EQ(Find("SKIPPED"), nullptr);
    ASSERT_NE(Find("NEXT"), nullptr);
    EXPECT_EQ(Find("NEXT")->Lifetime, Next->Lifetime);
}

TEST_F(BuffFileTest, TheBucketsDoubleAtThe25thRecord) {
    // Both sides of the limit: 24 records still fit the 8 starting buckets, one more makes them
    // 16.
    for (int Count : {24, 25}) {
        std::vector<BuffFileEntry> Entries;
        for (int i = 0; i < Count; ++i)
            Entries.push_back({"REC" + std::to_string(i), m_Records.Make<UGameBuffParametersBase>(BT_IMPACT_READY)});
        WriteEntries(Entries);
        ASSERT_EQ(LoadBuffParamInstances(), 1);
        EXPECT_EQ(gBuffParams.HashCount, Count == 24 ? 8 : 16);
        // REC23 is the last record of the first pass. In the second it is already in when the 25th
        // arrives, so it must still be found after the buckets were rebuilt.
        EXPECT_NE(Find("REC23"), nullptr);
        UnloadBuffParamInstances();
        // Unloading returns to the starting bucket count with no table allocated, so the second
        // pass starts as the first did.
        EXPECT_EQ(gBuffParams.HashCount, 8);
        EXPECT_EQ(gBuffParams.Hash, nullptr);
    }
}

TEST_F(BuffFileTest, NamesDifferingInCaseAreOneKeyAndTheLaterRecordIsFound) {
    auto* First = m_Records.Make<UGameBuffParametersBase>(BT_IMPACT_READY);
    auto* Second = m_Records.Make<UGameBuffParametersBase>(BT_IMPACT_READY);
    // The two records are otherwise alike, so this value tells which of them the lookup returns.
    Second->Lifetime = 777;
    WriteEntries({{"Abc", First}, {"ABC", Second}});
    ASSERT_EQ(LoadBuffParamInstances(), 1);
    // A duplicate key replaces nothing: both pairs stay in the list, and only the lookup prefers
    // the later one.
    EXPECT_EQ(gBuffParams.Num(), 2);
    EXPECT_EQ(gBuffParams.Pairs(0).Key, gBuffParams.Pairs(1).Key);
    EXPECT_EQ(Find("abc")->Lifetime, 777);
}

TEST_F(BuffFileTest, LoadingAgainKeepsTheFirstRecordsAndFindsTheNewOnes) {
    WriteEntries({{"ONE", m_Records.Make<UGameBuffParametersBase>(BT_IMPACT_READY)}});
    ASSERT_EQ(LoadBuffParamInstances(), 1);
    UGameBuffParametersBase* First = Find("ONE");
    ASSERT_EQ(LoadBuffParamInstances(), 1);
    // The second load appends a pair for the same name, so one entry in the file now counts as
    // two, and the lookup moves on to the new record.
    EXPECT_EQ(gBuffParams.Num(), 2);
    EXPECT_NE(Find("ONE"), First);
    EXPECT_EQ(Find("ONE"), gBuffParams.Pairs(1).Value);
}

// Record sizes and where fields lie in them, as the encoder writes them and the reader counts them.
TEST_F(BuffFileTest, RecordSizesAndOffsets) {
    auto* Plain = m_Records.Make<UGameBuffParametersBase>(BT_IMPACT_READY);
    AddNames(Plain->KillOn_StateNames, 1, "S");
    auto* Incoming = m_Records.Make<UGameBuffIncomingDamageParams>(BT_INCOMING_DAMAGE);
    AddNames(Incoming->KillOn_StateNames, 2, "S");
    AddNames(Incoming->KillOnStateNames, 1, "T");
    auto* Partner = m_Records.Make<UGameBuffTagPartnerParams>(BT_TAG_PARTNER);
    // The nested record is not put in m_Records, since its outer record owns it.
    Partner->pBuffParamsToApply = new UGameBuffParametersBase();
    AddNames(Partner->pBuffParamsToApply->KillOn_StateNames, 1, "N");
    // A value that stands out, so that the check at byte 96 below cannot take the nested record's
    // flags for the outer ones.
    Partner->TimeBased = 0x5A;
    auto* Counter = m_Records.Make<UGameBuffReactionCounterParams>(BT_REACTION_COUNTER);
    new (Counter->Buttons) uint8_t(7);
    new (Counter->Buttons) uint8_t(9);
    auto* Outgoing = m_Records.Make<UGameBuffOutgoingDamageParams>(BT_OUTGOING_DAMAGE);
    Outgoing->Icon = 4;
    Outgoing->AlwaysAdditive = 6;
    auto* Change = m_Records.Make<UGameBuffMomentumChangeParams>(BT_MOMENTUM_CHANGE);
    Change->fMaxPercent_DiminishingReturn = 50.0f;
    auto* Irish = m_Records.Make<UGameBuffIrishWhipTimerParams>(BT_IRISH);
    auto* BuildUp = m_Records.Make<UGameBuffBuildUpBuffParams>(BT_BUILD_UP);
    auto* Break = m_Records.Make<UGameBuffWeaponBreakParams>(BT_WEAPON_BREAK);
    AddNames(Break->KillOn_StateNames, 1, "S");
    Break->bResetHealthOnDone = 3;

    // Size is the record body alone. Entry adds the 64-byte name and the 4-byte type and pads to
    // the next multiple of 32: Plain gives 64 + 4 + 84 = 152, so 160; Counter gives 64 + 4 + 58 =
    // 126, so 128.
    struct Case {
        UGameBuffParametersBase* Record;
        size_t Size;
        size_t Entry;
    };
    const Case Cases[] = {{Plain, 84, 160}, {Incoming, 224, 320},   {Partner, 108, 192}, {Counter, 58, 128},
                          {Outgoing, 32, 128}, {Change, 36, 128}, {Irish, 84, 160},    {BuildUp, 120, 192},
                          {Break, 89, 160}};
    for (const Case& C : Cases) {
        EXPECT_EQ(BuffRecordBodyBytes(*C.Record).size(), C.Size) << C.Record->BuffType;
        EXPECT_EQ(BuffFileBytes({{"X", C.Record}}).size(), C.Entry) << C.Record->BuffType;
    }
    const std::vector<uint8_t> In = BuffRecordBodyBytes(*Incoming);
    // The count byte of the first name list. Its two names lie between it and the second count
    // byte, so the offset 156 checked next holds only for two names.
    EXPECT_EQ(In[23], 2);
    EXPECT_EQ(In[156], 1);  // the second count byte
    const std::vector<uint8_t> Tp = BuffRecordBodyBytes(*Partner);
    // The nested body starts at byte 12. With its one name it is 84 bytes long, like Plain, so the
    // outer record goes on at 12 + 84 = 96.
    EXPECT_EQ(Tp[12 + 15], 1);  // the nested record's count byte
    EXPECT_EQ(Tp[96], 0x5A);    // the outer flags
    const std::vector<uint8_t> Rc = BuffRecordBodyBytes(*Counter);
    // The button bytes end the record: two of them after 56 bytes give the size of 58.
    EXPECT_EQ(Rc[56], 7);
    EXPECT_EQ(Rc[57], 9);
    const std::vector<uint8_t> Od = BuffRecordBodyBytes(*Outgoing);
    EXPECT_EQ(Od[28], 4);  // Icon before AlwaysAdditive
    EXPECT_EQ(Od[29], 6);
    const std::vector<uint8_t> Mc = BuffRecordBodyBytes(*Change);
    // This class's own float comes before the common fields, which is why Lifetime lies at byte 8
    // and not at the front.
    EXPECT_EQ(BeReadF32(&Mc[0]), 50.0f);
    EXPECT_EQ(BeReadS32(&Mc[8]), Change->Lifetime);
    EXPECT_EQ(BuffRecordBodyBytes(*Break)[88], 3);
}

// Gives every field of a record a value of its own, through the field table.
struct FRecordFiller {
    // The running number that the fields draw their values from. Neighbouring fields get different
    // values, so a reader that swaps or skips one produces other bytes.
    int32_t Next;
    bool I32(const char*, int32_t& F) { return F = Next++, true; }
    // The quarter keeps the value from being a whole number and is exact in binary, so it survives
    // the round trip bit for bit.
    bool F32(const char*, float& F) { return F = float(Next++) + 0.25f, true; }
    // Only the low eight bits are kept: 2500 becomes 196.
    bool U8(const char*, uint8_t& F) { return F = uint8_t(Next++), true; }
    bool Name(const char*, FName& F) { return F = FName(("N" + std::to_string(Next++)).c_str()), true; }
    // The list length follows the running number, 0 to 2 names, so empty lists are covered as
    // well.
    bool Names(const char*, TArrayNoInit<FName>& L) {
        AddNames(L, Next++ % 3, "L");
        return true;
    }
    bool Bytes(const char*, TArrayNoInit<uint8_t>& L) {
        for (int i = 0; i < 3; ++i) new (L) uint8_t(uint8_t(Next++));
        return true;
    }
    // The nested record is filled from the same running number through the common field table, so
    // its values continue the outer record's. The old pointer is overwritten, so this is for newly
    // made records.
    bool Nested(const char*, UGameBuffParametersBase*& F) {
        F = new UGameBuffParametersBase();
        return BuffRecordFields(*this, *F);
    }
    bool Text32(const char*, FName& F) { return F = FName(("E" + std::to_string(Next++)).c_str()), true; }
    // Game groups 1-77, then crowd groups, as a cue text finds them (a group whose name holds an
    // earlier group's is found as the earlier one).
    void Sound(int32_t& Group, int32_t& Kind) {
        // 124 values: 0 to 76 become the game groups 1 to 77, and 77 to 123 the crowd groups 0 to
        // 46. For example, 2500 % 124 = 20 gives game group 21.
        const int32_t i = Next++ % 124;
        int K = 0;
        Group = FindSoundGroup(SoundGroupNameOf(i < 77 ? i + 1 : i - 77, i < 77 ? 0 : 1), &K);
        Kind = K;
    }
    bool Cue(const char*, FGameBuffSoundEvent& C) {
        Sound(C.EventSound, C.EventGroupType);
        Sound(C.StingerSound, C.StingerGroupType);
        return true;
    }
    // Only the stinger half draws values; the event half keeps what its constructor gave it.
    bool Stinger(const char*, FGameBuffSoundEvent& C) { return Sound(C.StingerSound, C.StingerGroupType), true; }
    bool Floats(const char*, TArrayNoInit<float>& L) {
        // The limit is worked out anew on each pass while the body advances Next, so the length is
        // not simply 1 + Next % 3. Starting remainders 0, 1 and 2 give 3, 2 and 1 floats; the list
        // is never empty.
        for (int i = 0; i < 1 + Next % 3; ++i) new (L) float(float(Next++) + 0.5f);
        return true;
    }
    bool Stages(const char*, TArrayNoInit<UGameBuffMetronomeMiniGameStageParams*>& L) {
        for (int i = 0; i < 2; ++i) {
            auto* S = new UGameBuffMetronomeMiniGameStageParams();
            new (L) UGameBuffMetronomeMiniGameStageParams*(S);
            BuffStageFields(*this, *S);
        }
        return true;
    }
    // The name and the number of the block are ignored; its fields are filled as if they stood
    // directly in the record.
    template <class F>
    bool Block(const char*, int32_t, F&& Fields) {
        return Fields(*this);
    }
};

// Every record class read by the loader, with every field set, written again gives the same bytes.
TEST_F(BuffFileTest, EveryRecordClassRoundTripsThroughTheLoader) {
    std::vector<BuffFileEntry> Entries;
    for (int32_t Type = 1; Type < BT_MAX; ++Type) {
        // The lambda receives a typed pointer that serves only to name the class to create. For a
        // number without a record class the null passed as fallback comes back, and the loop skips
        // it.
        UGameBuffParametersBase* Record = BuffRecordClassOf(Type, static_cast<UGameBuffParametersBase*>(nullptr),
                                                            [](auto* Tag) -> UGameBuffParametersBase* {
                                                                return new std::remove_pointer_t<decltype(Tag)>();
                                                            });
        if (Record == nullptr) continue;
        m_Records.List.push_back(Record);
        Record->BuffType = Type;
        FRecordFiller Fill{Type * 100};
        BuffRecordFieldsOf(Fill, *Record);
        Entries.push_back({"TYPE" + std::to_string(Type), Record});
    }
    // Guards the round trip against passing with classes left out, since types without a class are
    // skipped silently above.
    ASSERT_EQ(Entries.size(), 30u);
    const std::vector<uint8_t> Bytes = BuffFileBytes(Entries);
    WriteFile(Bytes);
    ASSERT_EQ(LoadBuffParamInstances(), 1);
    ASSERT_EQ(gBuffParams.Num(), 30);
    std::vector<BuffFileEntry> Loaded;
    for (int32_t i = 0; i < gBuffParams.Num(); ++i) {
        Loaded.push_back({gBuffParams.Pairs(i).Key.GetName(), gBuffParams.Pairs(i).Value});
        EXPECT_EQ(gBuffParams.Pairs(i).Value->BuffType, Entries[size_t(i)].record->BuffType);
    }
    // Comparing encoded bytes covers every field the encoder writes, without naming them. What the
    // file does not carry needs the separate checks below.
    EXPECT_EQ(BuffFileBytes(Loaded), Bytes);
    // The nested record is owned by its outer record and starts nothing; native stun times are set.
    auto* Partner = static_cast<UGameBuffTagPartnerParams*>(Find("TYPE25"));
    ASSERT_NE(Partner->pBuffParamsToApply, nullptr);
    EXPECT_EQ(Partner->pBuffParamsToApply->BuffType, BT_INVALID);
    // Type 25 starts at 25 * 100 = 2500, and three values are drawn before this field, which
    // leaves 2503.
    EXPECT_EQ(Partner->pBuffParamsToApply->Lifetime, 2503);
    auto* Stun = static_cast<UGameBuffStunNativeParams*>(Find("TYPE21"));
    // Not a filler value, as those end in .25: the stun times do not come from the file.
    EXPECT_EQ(Stun->HealthiestStunTime, 9.0f);
    EXPECT_EQ(Stun->CriticallyInjuredStunTime, 13.0f);
    EXPECT_EQ(static_cast<UGameBuffSendTriggerParams*>(Find("TYPE22"))->TriggerToSend.Num(), 0);
}

// The bounds walk measures each record as the reader consumes it, and refuses one byte less or an
// unknown type without stopping the program.
TEST_F(BuffFileTest, TheBoundsWalkMeasuresEveryRecordClassAsTheReaderReadsIt) {
    // Runs from 0 to BT_MAX inclusive, so that the empty type and a number past the last type are
    // measured too.
    for (int32_t Type = 0; Type <= BT_MAX; ++Type) {
        UGameBuffParametersBase* Record = BuffRecordClassOf(Type, static_cast<UGameBuffParametersBase*>(nullptr),
                                                            [](auto* Tag) -> UGameBuffParametersBase* {
                                                                return new std::remove_pointer_t<decltype(Tag)>();
                                                            });
        std::vector<uint8_t> Bytes = {0, 0, 0, 0};
        if (Record != nullptr) {
            m_Records.List.push_back(Record);
            Record->BuffType = Type;
            FRecordFiller Fill{Type * 100};
            BuffRecordFieldsOf(Fill, *Record);
            Bytes = BuffRecordBytes(*Record);
        }
        // For a real record this repeats the type already there; for the four zero bytes it puts
        // in the number under test.
        BeWrite32(&Bytes[0], uint32_t(Type));
        Bytes.push_back(0xEE);  // a byte of whatever follows
        Write("EMBED.BIN", Bytes);
        const int32_t File = FileOpen("EMBED.BIN", "rb");
        ASSERT_GT(File, 0);
        const uint32_t Size = uint32_t(Bytes.size());
        // Three outcomes: type 0 measures its 4-byte type word, a known class everything but the
        // extra byte, and an unknown type gives -1.
        const int32_t Known = Type == BT_INVALID || Record != nullptr ? int32_t(Size - 1) : -1;
        EXPECT_EQ(BuffParamsRecordBytes(File, Size), Known) << Type;
        EXPECT_EQ(FileGetRemaining(File), Size) << Type;  // the position stays
        if (Known > 0) {
            // Size - 2 is one byte short of the record, since Size includes the extra byte.
            EXPECT_EQ(BuffParamsRecordBytes(File, Size - 2), -1) << Type;
            UGameBuffParametersBase* Out = nullptr;
            ReportCapture Quiet;
            EXPECT_EQ(ReadBuffParams(File, Out), Known) << Type;
            // For type 0 the reader leaves Out null, so the list takes a null entry and
            // DeleteBuffParams has to accept it.
            m_Records.List.push_back(Out);
        }
        FileClose(File);
    }
}

TEST_F(BuffFileTest, AnEmbeddedRecordWithTypeZeroTakesFourBytesAndLeavesThePointer) {
    auto* Record = m_Records.Make<UGameBuffModifyAttributesParams>(BT_MOD_ATTR);
    std::vector<uint8_t> Bytes = {0, 0, 0, 0};
    const std::vector<uint8_t> Embedded = BuffRecordBytes(*Record);
    Bytes.insert(Bytes.end(), Embedded.begin(), Embedded.end());
    Write("EMBED.BIN", Bytes);
    int32_t File = FileOpen("EMBED.BIN", "rb");
    ASSERT_GT(File, 0);
    // Starts as a non-null pointer so that the check after the first read can tell "left alone"
    // from "set to null".
    UGameBuffParametersBase* Out = Record;
    EXPECT_EQ(ReadBuffParams(File, Out), 4);
    EXPECT_EQ(Out, Record);
    // The first read consumed exactly the four zero bytes, so the second starts on the embedded
    // record's type word.
    EXPECT_EQ(ReadBuffParams(File, Out), int(Embedded.size()));
    ASSERT_NE(Out, Record);
    EXPECT_EQ(Out->BuffType, BT_MOD_ATTR);
    m_Records.List.push_back(Out);
    FileClose(File);
}

// The damaged files: each stops the program with a line naming the file and the loader's message.
TEST_F(BuffFileTest, DamagedFilesStopWithTheLoadersMessage) {
    auto* Record = m_Records.Make<UGameBuffOutgoingDamageParams>(BT_OUTGOING_DAMAGE);
    AddNames(Record->KillOn_StateNames, 2, "S");
    const std::vector<uint8_t> Good = BuffFileBytes({{"GOOD", Record}});
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
        const char* Expected;
    };
    std::vector<uint8_t> Tail = Good;
    // The added bytes are zeros. 40 are too few for another 64-byte name, which the loader checks
    // before it reads one.
    Tail.resize(Good.size() + 40);
    // Keeps the name, the type and 40 bytes of a body that its two names make longer than that.
    std::vector<uint8_t> Cut(Good.begin(), Good.begin() + 64 + 4 + 40);
    std::vector<uint8_t> Type31 = Good, MiniGame = Good;
    // Byte 64 is the type word, right after the name; the body behind it stays that of an
    // outgoing-damage record.
    BeWrite32(&Type31[64], 31);
    BeWrite32(&MiniGame[64], BT_PIN_GAME);
    std::vector<uint8_t> Short(Good.begin(), Good.end() - 1);  // the padding cut short
    const Case Cases[] = {
        {"40 bytes after the last entry", Tail,
         "Assertion Failure: \"FileGetRemaining\\(file\\) > BPRM_NAMELEN\"(.|\n)*LoadBuffInstances failed - unexpected EOF!"},
        {"a record cut short", Cut, "LoadBuffInstances failed - unexpected EOF!"},
        {"padding cut short", Short, "LoadBuffInstances failed - unexpected EOF!"},
        {"type 31", Type31, "Assertion Failure: \"FALSE\"(.|\n)*Buff import error - invalid type!"},
        {"a pin record in the bytes of a shorter record", MiniGame, "LoadBuffInstances failed - unexpected EOF!"},
    };
    // EXPECT_DEATH runs the load in a child process, so the stop does not end the test and this
    // process's registry stays empty. The patterns use (.|\n)* because other report lines may
    // stand between the expected ones.
    for (const Case& C : Cases) {
        WriteFile(C.Bytes);
        // The stop names the file first.
        EXPECT_DEATH(LoadBuffParamInstances(), std::string("Damaged data file: BUFFS/BPRMS_BE.BIN\n(.|\n)*") + C.Expected)
            << C.What;
    }
}

// Kill-on-state names that the state machine does not carry (a flipped byte in the file) are reported
// with the file and the record, in nested records too; known names and the input signal names are not.
TEST_F(BuffFileTest, KillOnStateNamesThatNoStateCarriesAreReported) {
    auto* Incoming = m_Records.Make<UGameBuffIncomingDamageParams>(BT_INCOMING_DAMAGE);
    new (Incoming->KillOn_StateNames) FName("Walk");
    // The hex escape takes in every hex digit that follows; it ends before the k because k is not
    // one, so this is a single odd byte.
    new (Incoming->KillOnStateNames) FName("Wa\x8Ck");
    auto* Partner = m_Records.Make<UGameBuffTagPartnerParams>(BT_TAG_PARTNER);
    Partner->pBuffParamsToApply = new UGameBuffParametersBase();
    new (Partner->pBuffParamsToApply->KillOn_StateNames) FName("Pinned");
    new (Partner->pBuffParamsToApply->KillOn_StateNames) FName("Pinnex");
    WriteEntries({{"IN", Incoming}, {"TAG", Partner}});
    ASSERT_EQ(LoadBuffParamInstances(), 1);

    AnimFSMMachine Machine;
    Machine.NumStates = 2;
    // The machine carries only these two names, so of the four in the file exactly the two damaged
    // ones are unknown.
    Machine.States = new AnimFSMState[2];
    Machine.States[0].InternalName = FName("Walk");
    Machine.States[1].InternalName = FName("Pinned");
    ReportCapture Capture;
    EXPECT_EQ(ReportUnknownBuffStateNames(Machine), 2);
    EXPECT_EQ(Capture.Text(),
              "BUFFS/BPRMS_BE.BIN: record IN: KillOnStateNames names the unknown state Wa\x8Ck\n"
              "BUFFS/BPRMS_BE.BIN: record TAG: KillOn_StateNames names the unknown state Pinnex\n");
}

TEST_F(BuffFileTest, ALongNameFieldIsBoundedToItsWidth) {
    std::vector<uint8_t> Bytes = BuffFileBytes({{"X", m_Records.Make<UGameBuffParametersBase>(BT_IMPACT_READY)}});
    // Fills the whole name field and leaves no terminating zero in it, so the field's width has to
    // end the name.
    std::fill(Bytes.begin(), Bytes.begin() + 64, uint8_t('A'));
    WriteFile(Bytes);
    ASSERT_EQ(LoadBuffParamInstances(), 1);
    // All 64 letters must be kept: a loader that gave up the last one for a terminator would store
    // another key.
    EXPECT_NE(Find(std::string(64, 'A').c_str()), nullptr);
}

}  // namespace
