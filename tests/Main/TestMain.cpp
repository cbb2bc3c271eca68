// The main of every test executable: GoogleTest's own, except that a run in which every selected
// case was skipped (no display server, a tool missing) exits with ULVO_TEST_ALL_SKIPPED_EXIT_CODE,
// so that CTest, which runs one suite per process, reports the suite as skipped rather than passed.
// A failure always wins: any failed case gives GoogleTest's failing status.

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (status == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count()) {
        return ULVO_TEST_ALL_SKIPPED_EXIT_CODE;
    }
    return status;
}
