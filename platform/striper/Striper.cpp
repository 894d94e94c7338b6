// Greedy strips over a map of directed edges: a strip starts at the lowest unused face, in the
// rotation of that face that runs longest, and grows while an unused face (lowest index first) carries
// the edge the next triangle of the strip needs in its own winding.
#include "platform/striper/Striper.h"

#include <cstddef>
#include <unordered_map>

namespace {

uint64_t EdgeKey(uint32_t from, uint32_t to) { return (uint64_t(from) << 32) | to; }

// Faces by directed edge: for each face and corner, the edge corner -> next corner and the third vertex.
struct EdgeUse {
    uint32_t face;
    uint32_t third;
};

class EdgeMap {
public:
    explicit EdgeMap(const std::vector<uint32_t>& faces) {
        const uint32_t n = uint32_t(faces.size() / 3);
        m_Map.reserve(size_t(n) * 3);
        for (uint32_t f = 0; f < n; ++f) {
            const uint32_t* v = &faces[size_t(f) * 3];
            for (int c = 0; c < 3; ++c) m_Map[EdgeKey(v[c], v[(c + 1) % 3])].push_back({f, v[(c + 2) % 3]});
        }
    }

    // The lowest unused face carrying the directed edge from -> to; false when none does.
    bool Find(uint32_t from, uint32_t to, const std::vector<uint8_t>& used, EdgeUse* out) const {
        const auto it = m_Map.find(EdgeKey(from, to));
        if (it == m_Map.end()) return false;
        for (const EdgeUse& u : it->second) {
            if (!used[u.face]) {
                *out = u;
                return true;
            }
        }
        return false;
    }

private:
    std::unordered_map<uint64_t, std::vector<EdgeUse>> m_Map;
};

// Grows `strip` (already holding its first triangle) over unused faces, marking them in `used` and
// listing them in `taken`.
void Grow(const EdgeMap& edges, std::vector<uint8_t>& used, std::vector<uint32_t>& strip, std::vector<uint32_t>& taken) {
    for (;;) {
        const size_t n = strip.size();
        const uint32_t p = strip[n - 2], q = strip[n - 1];
        // Triangle j = n - 2 of a strip is (s[j], s[j+1], s[j+2]) for even j and (s[j+1], s[j], s[j+2]) for odd j.
        const bool even = ((n - 2) & 1) == 0;
        EdgeUse next;
        if (!edges.Find(even ? p : q, even ? q : p, used, &next)) return;
        used[next.face] = 1;
        taken.push_back(next.face);
        strip.push_back(next.third);
    }
}

}  // namespace

Striper::Striper() : m_AskForWords(false), m_Ready(false) {}

Striper::~Striper() = default;

bool Striper::Init(STRIPERCREATE& create) {
    m_Ready = false;
    m_Faces.clear();
    if (create.NbFaces == 0 || (!create.DFaces && !create.WFaces)) return false;
    m_Faces.resize(size_t(create.NbFaces) * 3);
    for (size_t i = 0; i < m_Faces.size(); ++i) m_Faces[i] = create.DFaces ? create.DFaces[i] : create.WFaces[i];
    m_AskForWords = create.AskForWords;
    m_Ready = true;
    return true;
}

bool Striper::Compute(STRIPERRESULT& result) {
    if (!m_Ready) return false;
    const uint32_t n = uint32_t(m_Faces.size() / 3);
    const EdgeMap edges(m_Faces);
    std::vector<uint8_t> used(n, 0);
    m_Lengths.clear();
    m_Runs.clear();
    std::vector<uint32_t> best, trial, taken, bestTaken;
    for (uint32_t f = 0; f < n; ++f) {
        if (used[f]) continue;
        const uint32_t* v = &m_Faces[size_t(f) * 3];
        used[f] = 1;
        // Each rotation keeps the face's winding; the longest strip wins, the earliest rotation on a tie.
        best.clear();
        for (int r = 0; r < 3; ++r) {
            trial = {v[r], v[(r + 1) % 3], v[(r + 2) % 3]};
            taken.clear();
            Grow(edges, used, trial, taken);
            for (const uint32_t t : taken) used[t] = 0;
            if (trial.size() > best.size()) {
                best.swap(trial);
                bestTaken.swap(taken);
            }
        }
        for (const uint32_t t : bestTaken) used[t] = 1;
        m_Lengths.push_back(uint32_t(best.size()));
        m_Runs.insert(m_Runs.end(), best.begin(), best.end());
    }
    result.NbStrips = uint32_t(m_Lengths.size());
    result.StripLengths = m_Lengths.data();
    result.AskForWords = m_AskForWords;
    if (m_AskForWords) {
        m_WordRuns.assign(m_Runs.begin(), m_Runs.end());
        result.StripRuns = m_WordRuns.data();
    } else {
        result.StripRuns = m_Runs.data();
    }
    return true;
}
