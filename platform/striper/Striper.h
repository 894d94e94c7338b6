// Triangle-strip kit stand-in (the third-party kit is not available): cuts a list of triangles into
// strips. Every triangle lands in exactly one strip; a strip of n vertices stands for n - 2 triangles of
// alternating winding, its first triangle in the winding it was given; vertex numbers are the caller's.
// The same input always gives the same strips.
#pragma once

#include <cstdint>
#include <vector>

struct STRIPERCREATE {
    unsigned int NbFaces = 0;
    unsigned int* DFaces = nullptr;     // three vertex numbers per face
    unsigned short* WFaces = nullptr;   // 16-bit faces, read when DFaces is NULL
    bool AskForWords = false;           // strip runs as 16-bit numbers instead of 32-bit
    bool OneSided = true;
    bool SGIAlgorithm = true;
    bool ConnectAllStrips = false;
};

struct STRIPERRESULT {
    unsigned int NbStrips = 0;
    unsigned int* StripLengths = nullptr;  // vertices per strip
    void* StripRuns = nullptr;             // the strips' vertex numbers one after another
    bool AskForWords = false;
};

class Striper {
public:
    Striper();
    ~Striper();
    Striper(const Striper&) = delete;
    Striper& operator=(const Striper&) = delete;

    // False without faces.
    bool Init(STRIPERCREATE& create);
    // False before a successful Init. The result's arrays stay owned by the kit until it is destroyed.
    bool Compute(STRIPERRESULT& result);

private:
    std::vector<uint32_t> m_Faces;
    bool m_AskForWords;
    bool m_Ready;
    std::vector<uint32_t> m_Lengths;
    std::vector<uint32_t> m_Runs;
    std::vector<uint16_t> m_WordRuns;
};
