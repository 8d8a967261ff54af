# Builds a library that links MessageQueue and OpenCV core. Its code is compiled once, as the
# OBJECT library `<name>_objects`, with the library's internal headers (src/) on a PRIVATE path.
# The SHARED library `name` is made of those objects, with the alias ChromosomeAnalysis::<name>,
# the project's version and only include/ on its path: what a host may use. The INTERFACE
# library `internal` brings the same objects together with include/ and src/, for the unit
# tests and benchmarks that reach what the shared library keeps hidden. `building` is defined
# while the library's own code compiles, so that its export macro exports instead of imports.
# Usage: chromosome_analysis_add_library(name internal building source...)
function(chromosome_analysis_add_library name internal building)
    set(objects ${name}_objects)
    add_library(${objects} OBJECT ${ARGN})
    target_include_directories(${objects}
        PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
        PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${objects} PUBLIC MessageQueue opencv_core)
    target_compile_definitions(${objects} PRIVATE ${building})
    target_compile_features(${objects} PUBLIC cxx_std_17)
    set_target_properties(${objects} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    chromosome_analysis_warnings(${objects})

    add_library(${name} SHARED $<TARGET_OBJECTS:${objects}>)
    add_library(ChromosomeAnalysis::${name} ALIAS ${name})
    target_include_directories(${name} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${name} PUBLIC MessageQueue opencv_core)
    target_compile_features(${name} PUBLIC cxx_std_17)
    set_target_properties(${name} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})

    add_library(${internal} INTERFACE)
    target_sources(${internal} INTERFACE $<TARGET_OBJECTS:${objects}>)
    target_include_directories(${internal} INTERFACE
        ${CMAKE_CURRENT_SOURCE_DIR}/include
        ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${internal} INTERFACE MessageQueue opencv_core)
    target_compile_features(${internal} INTERFACE cxx_std_17)
endfunction()
