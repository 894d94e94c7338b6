// Level data arriving in an archive: the chunk type the warm reset registers builds the level's data and
// its instance list, and freeing the archive takes them away.
#include <gtest/gtest.h>

#include "engine/Data.h"
#include "engine/GameData.h"
#include "engine/InstanceList.h"
#include "engine/Wad.h"
#include "tests/engine/files/DiscFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/GamWriter.h"
#include "tools/lib/WadBuilder.h"

namespace {

class GameDataWadTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        CInstanceList::ColdReset();
        CInstanceList::WarmReset();
        CGameData::WarmReset();
    }
};

TEST_F(GameDataWadTest, AnArchiveChunkBecomesTheLevelDataAndGoesWithTheArchive) {
    GamSpec s;
    GamInstance in;
    in.name = "PROP";
    in.type = INSTANCE_TYPE_INSTANCE_OBJECT;
    s.instances = {in, in};
    s.areas = {{"RING", {}, 2.0f, 0}};
    WriteDiscFile("ARENA.WAD", WadBuilder().Add("GDARENA", "GAM", GamBytes(s)).Add("GDBROKEN", "GAM", PatternBytes(40, 1)).End().Bytes());
    ReportCapture report;
    s_wad* list = WadLoad("ARENA", 0);
    ASSERT_NE(list, nullptr);
    const auto* g = static_cast<const CGameData*>(list->address);
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->m_Name, "GDARENA");
    EXPECT_EQ(g->GetNumInstances(), 2);
    EXPECT_EQ(DataFindEntry("GDARENA", "GAM")->record, g);
    EXPECT_EQ(InstanceList, g->m_InstanceList);
    ASSERT_NE(list->next, nullptr);
    EXPECT_EQ(list->next->address, nullptr);  // the damaged one
    EXPECT_NE(report.Text().find("GameDataLoad: Damaged level data GDBROKEN (header)!\n"), std::string::npos);
    WadFree(list);
    EXPECT_EQ(DataFindEntry("GDARENA", "GAM"), nullptr);
    EXPECT_EQ(InstanceList, nullptr);
}

}  // namespace
