# Runs every unit-test executable of the project (targets named *_tests) once more under
# valgrind memcheck, as ctest tests labelled "memcheck". One run per executable, not per test
# case, keeps the cost to a few valgrind start-ups. An executable that replaces operator new
# itself (valgrind puts its own in place of any) sets CHROMOSOME_ANALYSIS_NO_MEMCHECK.
function(chromosome_analysis_collect_test_executables directory result)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    set(found "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(no_memcheck ${target} CHROMOSOME_ANALYSIS_NO_MEMCHECK)
        if(type STREQUAL "EXECUTABLE" AND target MATCHES "_tests$" AND NOT no_memcheck)
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        chromosome_analysis_collect_test_executables(${subdirectory} below)
        list(APPEND found ${below})
    endforeach()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

function(chromosome_analysis_add_memcheck_tests)
    if(CHROMOSOME_ANALYSIS_SANITIZED)
        message(FATAL_ERROR "CHROMOSOME_ANALYSIS_MEMCHECK cannot run on a sanitizer build")
    endif()
    find_program(CHROMOSOME_ANALYSIS_VALGRIND valgrind REQUIRED)
    chromosome_analysis_collect_test_executables(${PROJECT_SOURCE_DIR} executables)
    foreach(executable IN LISTS executables)
        add_test(NAME memcheck.${executable}
            COMMAND ${CHROMOSOME_ANALYSIS_VALGRIND} --tool=memcheck --error-exitcode=99
                    --leak-check=full --errors-for-leak-kinds=definite,indirect
                    --track-origins=yes --quiet
                    $<TARGET_FILE:${executable}>)
        # The same tests run at the same time outside valgrind: files of their own keep them apart.
        set_tests_properties(memcheck.${executable} PROPERTIES LABELS memcheck
            ENVIRONMENT CHROMOSOME_ANALYSIS_SCRATCH=${PROJECT_BINARY_DIR}/memcheck-scratch/${executable})
    endforeach()
endfunction()
