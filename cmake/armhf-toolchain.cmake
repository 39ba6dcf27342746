# Cross build for the board: 32-bit ARM, little-endian, hard-float (Debian's
# armhf), with Debian's cross compiler and the armhf libraries installed
# through multiarch (scripts/setup-debian --armhf). The compiler searches the
# multiarch directories of the target (/usr/lib/arm-linux-gnueabihf,
# /usr/include/arm-linux-gnueabihf) and so does CMake through the library
# architecture. Programs built here run on this machine through qemu-arm,
# which takes the board's loader and libraries from the same paths under /.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(UNIT_TARGET_TRIPLET arm-linux-gnueabihf)
set(CMAKE_LIBRARY_ARCHITECTURE ${UNIT_TARGET_TRIPLET})

find_program(UNIT_CROSS_CXX ${UNIT_TARGET_TRIPLET}-g++)
find_program(UNIT_QEMU_ARM NAMES qemu-arm qemu-arm-static)
if(NOT UNIT_CROSS_CXX OR NOT UNIT_QEMU_ARM)
  message(FATAL_ERROR "ARM cross toolchain or qemu-arm missing: run scripts/setup-debian --armhf")
endif()
set(CMAKE_C_COMPILER ${UNIT_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${UNIT_TARGET_TRIPLET}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR "${UNIT_QEMU_ARM};-L;/")

# GCC notes on every std::vector or std::map of 64-bit members that their
# argument passing changed in GCC 7.1; everything here is built by one
# compiler and the libraries' exported interfaces are C.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# pkg-config reads the board's .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${UNIT_TARGET_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
