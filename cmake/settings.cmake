# Build settings a vendor may change, written into build_settings.h. The
# main tree, the fuzzers and the benchmark all take them from here.
set(HX_VENDOR_URL "https://www.halvex.example" CACHE STRING "Maker's web address (uninstaller caption, Add/Remove Programs)")
set(HX_SUPPORT_EMAIL "support@halvex.example" CACHE STRING "Support e-mail address shown by setup")
set(HX_PACK_PASSPHRASE "JjjJgrLygG27GD2H7Z4w4jSjFYKp59Eppc9DkW8zx7Cvrem8ARWv13twEZsrBBV3PePEd0Tqb"
    CACHE STRING "Pass phrase of pack headers (73 ASCII letters and digits)")
set(HX_SHIPPED_PROGRAMS_DIR "${CMAKE_SOURCE_DIR}/build/win32/bin"
    CACHE PATH "Folder of the shipped setup.exe and uninstall.exe that setupkit build takes by default")
configure_file(${CMAKE_CURRENT_LIST_DIR}/../src/core/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
