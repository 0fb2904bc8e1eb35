# libbz2: natively the system's libbz2-dev; for Windows and the 32-bit Linux
# tree compiled from Debian's bzip2 source package, as it is wherever a source
# folder is given (the fuzzers instrument it that way).
set(HX_BZIP2_SOURCE_DIR "" CACHE PATH "Unpacked bzip2 source (empty: the system's natively, apt-get source otherwise)")
if(NOT WIN32 AND NOT CMAKE_CROSSCOMPILING AND NOT HX_BZIP2_SOURCE_DIR)
  find_package(BZip2 REQUIRED)
  add_library(hx_bz2 INTERFACE)
  target_link_libraries(hx_bz2 INTERFACE BZip2::BZip2)
  return()
endif()

if(NOT HX_BZIP2_SOURCE_DIR)
  set(_deps ${CMAKE_BINARY_DIR}/_deps/bzip2)
  file(GLOB _found LIST_DIRECTORIES true ${_deps}/bzip2-*)
  if(NOT _found)
    file(MAKE_DIRECTORY ${_deps})
    message(STATUS "Fetching the bzip2 source package")
    execute_process(COMMAND apt-get source -qq bzip2 WORKING_DIRECTORY ${_deps}
                    RESULT_VARIABLE _rc OUTPUT_QUIET)
    file(GLOB _found LIST_DIRECTORIES true ${_deps}/bzip2-*)
    if(NOT _rc EQUAL 0 OR NOT _found)
      message(FATAL_ERROR "apt-get source bzip2 failed (is a deb-src entry enabled?)")
    endif()
  endif()
  list(FILTER _found EXCLUDE REGEX "\\.(tar|dsc|gz|xz|bz2)")
  list(GET _found 0 HX_BZIP2_SOURCE_DIR)
endif()

set(_bz ${HX_BZIP2_SOURCE_DIR})
add_library(hx_bz2 STATIC
  ${_bz}/blocksort.c ${_bz}/huffman.c ${_bz}/crctable.c ${_bz}/randtable.c
  ${_bz}/compress.c ${_bz}/decompress.c ${_bz}/bzlib.c)
target_include_directories(hx_bz2 SYSTEM PUBLIC ${_bz})
target_compile_options(hx_bz2 PRIVATE -w -O2)
