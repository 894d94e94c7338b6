#include "engine/QorRand.h"

#include "engine/NGC/NGC_Debug.h"

// List 0 is current from the start, so an object drawn from before it is given a list (or a seed) works
// as an unseeded generator does.
CQorRand::CQorRand() : m_pQorRandom(&m_QorRandom[0]), m_iQorRandomListIdx(0), Locked(0) {
    for (s_qor_random& r : m_QorRandom) {
        r.seeded = 0;
        r.left = 0;
        r.next = r.state;
    }
}

CQorRand::~CQorRand() {}

void CQorRand::SetSeed(uint32_t seed) { QorRandomSeedPair(m_QorRandom, seed); }

int32_t CQorRand::SetList(int32_t index) {
    QOR_ASSERT_MSG(index == 0 || index == 1, "(index == 0) || (index == 1)", "QorRand", __LINE__,
                   "CQorRand::SetList: Invalid list %d\n", int(index));
    int32_t old = m_iQorRandomListIdx;
    m_iQorRandomListIdx = index;
    m_pQorRandom = &m_QorRandom[index];
    return old;
}

void CQorRand::NextState() { QorRandomRegenerate(m_QorRandom, m_pQorRandom); }

uint32_t CQorRand::Rand() {
    QOR_ASSERT(!Locked, "!Locked", "QorRand", __LINE__);
    return QorRandomDraw(m_QorRandom, m_pQorRandom);
}
