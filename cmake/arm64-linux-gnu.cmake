# Cross build for arm64 Linux (Debian multiarch): the cross compiler from
# crossbuild-essential-arm64, the :arm64 libraries in /usr/lib/aarch64-linux-gnu, and
# qemu-user to run the tests and tools on this machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
# The arm64 loader and libraries are installed under / by multiarch.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /)
# The generators' committed outputs are compared byte for byte with x86-64's: no fused
# multiply-add where x86-64 rounds twice.
set(CMAKE_C_FLAGS_INIT -ffp-contract=off)
set(CMAKE_CXX_FLAGS_INIT -ffp-contract=off)
