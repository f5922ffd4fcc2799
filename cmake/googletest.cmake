# GoogleTest for the tests: the packaged one, where it links with this
# toolchain; it is built for the system's default C++ library, so with
# another one (libc++) it is built here from the sources that Debian's
# googletest package installs. Sets QUADRATO_GTEST_MAIN.
find_package(GTest)
if(GTest_FOUND)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LIBRARIES GTest::gtest)
  check_cxx_source_compiles([[
#include <gtest/gtest.h>
#include <string>
TEST(Link, Strings) { EXPECT_EQ(std::string("a"), std::string("a")); }
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}]] QUADRATO_PACKAGED_GTEST_LINKS)
  unset(CMAKE_REQUIRED_LIBRARIES)
endif()
set(QUADRATO_GTEST_MAIN GTest::gtest_main)
if(NOT QUADRATO_PACKAGED_GTEST_LINKS)
  set(QUADRATO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  include(FetchContent)
  FetchContent_Declare(googletest SOURCE_DIR ${QUADRATO_GTEST_SOURCE})
  FetchContent_MakeAvailable(googletest)
  # Its own targets: the packaged ones keep the GTest:: names.
  set(QUADRATO_GTEST_MAIN gtest_main)
endif()
include(GoogleTest)

# libvterm, which shows what a terminal shows: of the bytes the line
# editor draws, and of the program's on a pseudo-terminal.
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
endif()
