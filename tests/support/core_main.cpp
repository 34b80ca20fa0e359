/*
 * Runs all tests between setting up and tearing down the test home.
 */
#include <gtest/gtest.h>

#include "support/test_home.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    vx::test::setUpTestHome();
    int rc = RUN_ALL_TESTS();
    vx::test::tearDownTestHome();
    return rc;
}
