// libhwkit exports every environment function under exactly its name, and
// the header compiles as C.
#include <dlfcn.h>

#include <gtest/gtest.h>

// Defined in a file compiled as C; extern "C" keeps the name unmangled so that the two link.
extern "C" int hwkit_env_header_compiles_as_c(void);

namespace {

constexpr const char* kExportedNames[] = {"hwkit_get_value_from_env", "hwkit_set_value_to_env",
                                          "hwkit_write_env_info",     "hwkit_get_mac",
                                          "hwkit_get_check_factory",  "hwkit_set_check_factory",
                                          "hwkit_get_RFKeyid_env",    "hwkit_set_RFKeyid_env"};

TEST(EnvExportsTest, LibraryExportsEveryName) {
  // RTLD_NOW resolves the library's function references at load, so an unresolved one fails here
  // instead of at a later call.
  void* library = dlopen(HWKIT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : kExportedNames) EXPECT_NE(dlsym(library, name), nullptr) << name;
  // Internal helpers must stay hidden from users of the library.
  EXPECT_EQ(dlsym(library, "nand_check_bad"), nullptr) << "internal";
  dlclose(library);
}

TEST(EnvExportsTest, HeaderCompilesAsC) {
  // Zero also confirms that a C compiler sees the batch entry as 130 bytes.
  EXPECT_EQ(hwkit_env_header_compiles_as_c(), 0);
}

}  // namespace
