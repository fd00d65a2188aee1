// Gives every test binary the DIST, SOURCE_DIR and BUILD_DIR variables that whole-program
// tests use, also when the binary is started by hand rather than by CTest.
#include <cstdlib>

namespace {
struct TestEnvironment {
  TestEnvironment() {
    setenv("DIST", BRISOMEL_DIST_DIR, 0);
    setenv("SOURCE_DIR", BRISOMEL_SOURCE_DIR, 0);
    setenv("BUILD_DIR", BRISOMEL_BUILD_DIR, 0);
  }
} gTestEnvironment;
}  // namespace
