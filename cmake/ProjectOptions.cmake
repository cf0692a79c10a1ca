# One place for the language standard, warnings and sanitizers; every target links it.
add_library(hzvtxl_options INTERFACE)
target_compile_features(hzvtxl_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

if(MSVC)
  target_compile_options(hzvtxl_options INTERFACE /W4 /utf-8)
else()
  target_compile_options(hzvtxl_options INTERFACE -Wall -Wextra -Wpedantic)
endif()

# Warnings are errors in CI. The choice is kept in the cache, so a later reconfigure of the
# same build folder without CI in the environment keeps it.
if(DEFINED ENV{CI})
  set(default_werror ON)
else()
  set(default_werror OFF)
endif()
option(HZVTXL_WERROR "Treat warnings as errors (on by default when CI is set)" ${default_werror})
if(HZVTXL_WERROR)
  if(MSVC)
    target_compile_options(hzvtxl_options INTERFACE /WX)
  else()
    target_compile_options(hzvtxl_options INTERFACE -Werror)
  endif()
endif()

set(HZVTXL_SANITIZE "" CACHE STRING
  "Sanitizers to build with, e.g. address,undefined, or thread (alone)")
if(HZVTXL_SANITIZE MATCHES "thread" AND HZVTXL_SANITIZE MATCHES "address|leak|memory")
  message(FATAL_ERROR "HZVTXL_SANITIZE: ThreadSanitizer cannot be combined with "
    "AddressSanitizer, LeakSanitizer or MemorySanitizer; build them in separate folders")
endif()
if(HZVTXL_SANITIZE)
  # A finding stops the test that made it, so the suite fails instead of printing a line
  # that nobody reads.
  target_compile_options(hzvtxl_options INTERFACE -fsanitize=${HZVTXL_SANITIZE}
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(hzvtxl_options INTERFACE -fsanitize=${HZVTXL_SANITIZE})
endif()

# Qt: no implicit casts from const char*, so every literal says how it is encoded.
target_compile_definitions(hzvtxl_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
  QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)

# Debian's hardening: fortified string and memory functions where the build optimises (the
# checks need it), a stack protector, and a read-only relocation table bound at start.
option(HZVTXL_HARDENING "Build with Debian's hardening flags" ON)
if(HZVTXL_HARDENING AND NOT MSVC)
  target_compile_options(hzvtxl_options INTERFACE -fstack-protector-strong
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  target_link_options(hzvtxl_options INTERFACE -Wl,-z,relro,-z,now)
endif()
