// The temporary names of a save: only our own pattern is taken for one.
#include "TempNames.h"

#include <gtest/gtest.h>

namespace {

TEST(TempFileNameTest, OnlyOurPatternIsRecognised) {
    long pid = 0;
    EXPECT_EQ(TempFileName("Ostrel.dat", 4711, "aB3dE6"), "Ostrel.dat.save-4711-aB3dE6");
    EXPECT_TRUE(IsTempFileName("Ostrel.dat.save-4711-aB3dE6", "Ostrel.dat", pid));
    EXPECT_EQ(pid, 4711);
    for (const char* other :
         {"Ostrel.dat.save--aB3dE6", "Ostrel.dat.save-47x1-aB3dE6", "Ostrel.dat.save-4711-aB3dE",
          "Ostrel.dat.save-4711-aB3dE6x", "Ostrel.dat.save-4711_aB3dE6",
          "Ostrel.dat.save-4711-aB3d.6", "ostrel.dat.save-4711-aB3dE6",
          "Ostrel.dat.save-12345678901-aB3dE6", "Ostrel.dat"}) {
        EXPECT_FALSE(IsTempFileName(other, "Ostrel.dat", pid)) << other;
    }
}

}  // namespace
