# Cross-build for 64-bit ARM Linux (Raspberry Pi OS 64-bit, Debian arm64)
# with Debian's cross toolchain (crossbuild-essential-arm64) and the arm64
# multiarch -dev packages, which live beside the amd64 ones under /usr.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TOOLCHAIN_PREFIX aarch64-linux-gnu)
find_program(CMAKE_C_COMPILER NAMES ${TOOLCHAIN_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TOOLCHAIN_PREFIX}-g++ REQUIRED)
set(CMAKE_LIBRARY_ARCHITECTURE ${TOOLCHAIN_PREFIX})

# Multiarch keeps arm64 libraries in /usr/lib/aarch64-linux-gnu, so the root
# stays /; the amd64 ones, in /usr/lib/x86_64-linux-gnu, are never searched.
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkgconf's cross personality reads only /usr/lib/aarch64-linux-gnu/pkgconfig
# and /usr/share/pkgconfig; wayland-scanner and the protocol XML it names
# are the build machine's.
find_program(PKG_CONFIG_EXECUTABLE NAMES ${TOOLCHAIN_PREFIX}-pkg-config REQUIRED)

# Build-time tools (rc2dialog) and the tests run under qemu-user. The arm64
# libc6 that the multiarch packages bring puts ld-linux-aarch64.so.1 in /lib,
# so qemu needs no -L.
find_program(LUMIVEX_QEMU NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LUMIVEX_QEMU})
