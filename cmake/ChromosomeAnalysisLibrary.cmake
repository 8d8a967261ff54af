# Builds a library that links MessageQueue and OpenCV core. Its code is compiled once, as the
# OBJECT library `internal` (public and internal headers, so that the unit tests reach what the
# shared library keeps hidden), and the SHARED library `name` is made of those objects, with the
# alias ChromosomeAnalysis::<name> and the project's version. `building` is defined while the
# library's own code compiles, so that its export macro exports instead of imports.
# Usage: chromosome_analysis_add_library(name internal building source...)
function(chromosome_analysis_add_library name internal building)
    add_library(${internal} OBJECT ${ARGN})
    target_include_directories(${internal} PUBLIC
        ${CMAKE_CURRENT_SOURCE_DIR}/include
        ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${internal} PUBLIC MessageQueue opencv_core)
    target_compile_definitions(${internal} PRIVATE ${building})
    target_compile_features(${internal} PUBLIC cxx_std_17)
    set_target_properties(${internal} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    chromosome_analysis_warnings(${internal})

    add_library(${name} SHARED $<TARGET_OBJECTS:${internal}>)
    add_library(ChromosomeAnalysis::${name} ALIAS ${name})
    target_include_directories(${name} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    target_link_libraries(${name} PUBLIC MessageQueue opencv_core)
    target_compile_features(${name} PUBLIC cxx_std_17)
    set_target_properties(${name} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})
endfunction()
