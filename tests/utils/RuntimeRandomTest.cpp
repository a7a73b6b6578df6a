/*
 * Checks that the random generator repeats known sequences for known seeds, both as an object and
 * through the process-wide SeedRandom and Rand.
 */
#include "utils/CRuntimeRandom.h"

#include <gtest/gtest.h>

TEST(RuntimeRandom, MatchesTheRuntimeSequence) {
    // The runtime's first draws after srand(1) and srand(0).
    CRuntimeRandom one(1);
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}) {
        EXPECT_EQ(one.Next(), expected);
    }
    CRuntimeRandom zero(0);
    for (int expected : {38, 7719, 21238, 2437, 8855}) {
        EXPECT_EQ(zero.Next(), expected);
    }
}

TEST(RuntimeRandom, SeedRestartsAndStaysInRange) {
    CRuntimeRandom random;
    random.Seed(0xFFFFFFFFu);
    const int first = random.Next();
    for (int i = 0; i < 10000; ++i) {
        const int v = random.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CRuntimeRandom::kRandMax);
    }
    // Seeding again must discard the state left by the 10001 draws above.
    random.Seed(0xFFFFFFFFu);
    EXPECT_EQ(random.Next(), first);
}

TEST(RuntimeRandom, ProcessGeneratorFollowsItsSeed) {
    // The generator behind Rand is shared by the whole process, so the test seeds it first and
    // does not depend on draws made before.
    SeedRandom(1);
    EXPECT_EQ(Rand(), 41);
    EXPECT_EQ(Rand(), 18467);
}
