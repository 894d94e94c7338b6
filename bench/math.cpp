// Hot engine math paths: matrix products, point transforms, and the cosine table's sine and cosine
// beside the C library's in the same run.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/MathUtil.h"
#include "game/UnMiniCore/UnMath.h"

namespace {

// Times matrix products, a batch of point transforms, sine and cosine from two sources, and a
// rotator turned into a matrix. Inputs are built before each timed loop from fixed numbers, so
// runs are repeatable. Results pass through DoNotOptimize, which keeps the compiler from dropping
// the work.
s_Matrix4 SampleMatrix(float angle) {
    s_Matrix4 m;
    Matrix4CreateXYZ(&m, angle, angle * 0.5f, angle * 0.25f);
    m.element[3] = 1.0f;
    m.element[7] = -2.0f;
    m.element[11] = 3.0f;
    return m;
}

// The angles run from -7.0 to about 7.015 (1023 * 0.0137 - 7), a little more than a full turn
// either side of zero, so both signs are covered.
std::vector<float> SampleAngles() {
    std::vector<float> angles(1024);
    for (size_t i = 0; i < angles.size(); ++i) angles[i] = float(i) * 0.0137f - 7.0f;
    return angles;
}

// Products written back over their first operand, as the engine's matrix stacks do.
template <void (*Product)(s_Matrix4*, const s_Matrix4*, const s_Matrix4*)>
void MatrixProduct(benchmark::State& state) {
    const s_Matrix4 b = SampleMatrix(1.1f);
    s_Matrix4 out = SampleMatrix(0.3f);
    for (auto _ : state) {
        // The result is the next iteration's first operand, so the products form a chain; Product
        // has to cope with its output aliasing that input.
        Product(&out, &out, &b);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(MatrixProduct<Matrix4MultMatrix4x4>);
BENCHMARK(MatrixProduct<Matrix4MultMatrix3x4>);

void TransformPoints(benchmark::State& state) {
    const s_Matrix4 m = SampleMatrix(0.7f);
    // The second vector can take its length from the first because declarators are initialised
    // left to right.
    std::vector<s_Vector3> in(size_t(state.range(0))), out(in.size());
    for (size_t i = 0; i < in.size(); ++i) in[i] = {float(i), float(i) * 0.5f, -float(i), 0.0f};
    for (auto _ : state) {
        Matrix4MultPoints(&m, out.data(), in.data(), int32_t(in.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(TransformPoints)->Arg(1024);

void SinCosTable(benchmark::State& state) {
    const std::vector<float> angles = SampleAngles();
    for (auto _ : state) {
        float sum = 0.0f;
        for (float a : angles) sum += MathSin(a) + MathCos(a);
        benchmark::DoNotOptimize(sum);
    }
    // An item is one angle, hence one sine plus one cosine: 1024 items for 2048 calls per
    // iteration.
    state.SetItemsProcessed(state.iterations() * int64_t(angles.size()));
}
BENCHMARK(SinCosTable);

void SinCosLibrary(benchmark::State& state) {
    const std::vector<float> angles = SampleAngles();
    for (auto _ : state) {
        float sum = 0.0f;
        // Float arguments select the single-precision overloads.
        for (float a : angles) sum += std::sin(a) + std::cos(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(angles.size()));
}
BENCHMARK(SinCosLibrary);

void RotatorMatrix(benchmark::State& state) {
    // Built outside the loop, so only the conversion to a matrix is timed.
    const FRotator r(12.5f, -40.0f, 170.0f);
    for (auto _ : state) {
        FRotationMatrix m(r);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(RotatorMatrix);

}  // namespace
