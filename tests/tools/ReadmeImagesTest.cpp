// The README's pictures (docs/images/, written by tools/readme-images.sh from the sample match) are
// pictures the program writes: PNG files that decode, at the size of the console's picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ProgramRun.h"

TEST(ReadmeImages, AreDecodablePicturesOfTheProgramsSize) {
    const std::filesystem::path dir = std::filesystem::path(TORVANE_SOURCE_ROOT) / "docs/images";
    for (const char* name : {"kick.png", "pin.png", "celebration.png"}) {
        uint32_t width = 0, height = 0;
        const std::vector<uint8_t> rgb = ReadPngRgb((dir / name).string(), &width, &height);
        EXPECT_EQ(width, 640u) << name;
        EXPECT_EQ(height, 448u) << name;
        EXPECT_EQ(rgb.size(), size_t(width) * height * 3) << name;
    }
}
