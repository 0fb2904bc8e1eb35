# The native test suites as 32-bit x86 Linux programs, where size_t and
# pointers have the 32 bits they have in the programs we ship. Static, so
# that a kernel without 32-bit support runs them under user-mode emulation
# (qemu-i386-static, called directly: registering it with binfmt_misc would
# route Wine's 32-bit loader through it too).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -static")
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# The host's 64-bit libraries never fit: googletest and libbz2 come from source.
set(CMAKE_FIND_ROOT_PATH /nonexistent)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(HX_QEMU_I386 qemu-i386-static)
if(HX_QEMU_I386)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HX_QEMU_I386})
endif()
