# Asks the installed version file which requested versions it accepts, as find_package would.
# Usage: cmake -DVERSION_FILE=<...ConfigVersion.cmake> -DVERSION=<project version> -P CheckVersionFile.cmake
# One major version is one ABI: every request of the same major version up to ours is accepted,
# requests of another major version or of a newer minor version are refused.
string(REGEX MATCH "^[0-9]+" major "${VERSION}")
math(EXPR next_major "${major} + 1")
math(EXPR previous_major "${major} - 1")

function(expect_compatible requested expected)
    string(REPLACE "." ";" parts "${requested}")
    list(LENGTH parts PACKAGE_FIND_VERSION_COUNT)
    list(APPEND parts 0 0 0)
    list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
    list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
    list(GET parts 2 PACKAGE_FIND_VERSION_PATCH)
    set(PACKAGE_FIND_VERSION "${requested}")
    set(PACKAGE_VERSION_COMPATIBLE FALSE)
    include("${VERSION_FILE}")
    if(NOT PACKAGE_VERSION_COMPATIBLE STREQUAL expected)
        message(SEND_ERROR "version ${PACKAGE_VERSION}: a request for ${requested} should be ${expected}")
    endif()
endfunction()

expect_compatible("${major}" TRUE)
expect_compatible("${VERSION}" TRUE)
expect_compatible("${major}.99" FALSE)
expect_compatible("${next_major}" FALSE)
if(previous_major GREATER_EQUAL 0)
    expect_compatible("${previous_major}" FALSE)
endif()
