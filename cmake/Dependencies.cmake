# Every outside library comes from Debian's packages; nothing is downloaded.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
# Proxy auto-config scripts (libpacparser-dev), for plyxupdater; it ships no
# package configuration.
find_path(PACPARSER_INCLUDE_DIR pacparser.h REQUIRED)
find_library(PACPARSER_LIBRARY pacparser REQUIRED)
add_library(Pacparser::Pacparser UNKNOWN IMPORTED)
set_target_properties(Pacparser::Pacparser PROPERTIES IMPORTED_LOCATION ${PACPARSER_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${PACPARSER_INCLUDE_DIR})
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Multimedia)
if(KOV_TESTS)
    find_package(GTest REQUIRED)
endif()
find_package(benchmark QUIET)
