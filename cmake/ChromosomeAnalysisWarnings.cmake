# Warning flags for the project's own targets; PRIVATE so that hosts never inherit them.
function(chromosome_analysis_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(CHROMOSOME_ANALYSIS_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
