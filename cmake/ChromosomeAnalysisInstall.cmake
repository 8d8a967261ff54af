# Install rules: the four shared libraries with their public headers, the CMake package
# ChromosomeAnalysis (targets under the ChromosomeAnalysis:: namespace) and one pkg-config file
# per library. Only include/<lib>/ is installed; src/ holds internals and never leaves the tree.
include(CMakePackageConfigHelpers)

set(CHROMOSOME_ANALYSIS_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/ChromosomeAnalysis"
    CACHE STRING "Where the CMake package files are installed, relative to the prefix")
set(CHROMOSOME_ANALYSIS_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig"
    CACHE STRING "Where the pkg-config files are installed, relative to the prefix")
mark_as_advanced(CHROMOSOME_ANALYSIS_CMAKE_DIR CHROMOSOME_ANALYSIS_PKGCONFIG_DIR)

# centromere and Bendline need libMessageQueue, the analysis all three; they are installed beside
# one another, so a host that loads them from a private prefix does not also have to put that
# prefix on the search path.
set_target_properties(centromere Bendline analysis PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS MessageQueue centromere Bendline analysis
    EXPORT ChromosomeAnalysisTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)

foreach(library_dir IN ITEMS messaging centromere bendline analysis)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${library_dir}/include/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT Development
        FILES_MATCHING PATTERN "*.hpp")
endforeach()

install(EXPORT ChromosomeAnalysisTargets
    NAMESPACE ChromosomeAnalysis::
    DESTINATION ${CHROMOSOME_ANALYSIS_CMAKE_DIR}
    COMPONENT Development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ChromosomeAnalysisConfig.cmake.in
    ${PROJECT_BINARY_DIR}/ChromosomeAnalysisConfig.cmake
    INSTALL_DESTINATION ${CHROMOSOME_ANALYSIS_CMAKE_DIR})
# One major version is one ABI: the SOVERSION is the major version too.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ChromosomeAnalysisConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/ChromosomeAnalysisConfig.cmake
    ${PROJECT_BINARY_DIR}/ChromosomeAnalysisConfigVersion.cmake
    DESTINATION ${CHROMOSOME_ANALYSIS_CMAKE_DIR}
    COMPONENT Development)

# The pkg-config files find the prefix from their own location, so they stay right when the
# tree is installed with `cmake --install --prefix` somewhere other than the configured prefix.
if(IS_ABSOLUTE "${CHROMOSOME_ANALYSIS_PKGCONFIG_DIR}")
    set(PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH pc_up "/root/${CHROMOSOME_ANALYSIS_PKGCONFIG_DIR}" "/root")
    string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
    set(PC_PREFIX "\${pcfiledir}/${pc_up}")
endif()
foreach(dir IN ITEMS LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
        set(PC_${dir} "${CMAKE_INSTALL_${dir}}")
    else()
        set(PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
    endif()
endforeach()

# Writes and installs <name>.pc for the library `name`, which needs the modules `requires`.
function(chromosome_analysis_pkgconfig name description requires)
    set(PC_NAME "${name}")
    set(PC_DESCRIPTION "${description}")
    set(PC_REQUIRES "${requires}")
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ChromosomeAnalysis.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc
        @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc
        DESTINATION ${CHROMOSOME_ANALYSIS_PKGCONFIG_DIR}
        COMPONENT Development)
endfunction()

chromosome_analysis_pkgconfig(MessageQueue "Message store of the chromosome analysis libraries" "")
chromosome_analysis_pkgconfig(centromere "Centromere location on chromosome images"
    "MessageQueue = ${PROJECT_VERSION}, opencv4")
chromosome_analysis_pkgconfig(Bendline "Smoothing and resampling of traced chromosome axes"
    "MessageQueue = ${PROJECT_VERSION}, opencv4")
chromosome_analysis_pkgconfig(analysis "Analysis of chromosome images: from grey pixels to measured chromosomes"
    "centromere = ${PROJECT_VERSION}, Bendline = ${PROJECT_VERSION}, MessageQueue = ${PROJECT_VERSION}, opencv4")
