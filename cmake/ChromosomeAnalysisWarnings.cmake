# Warning flags for the project's own targets; PRIVATE so that hosts never inherit them.
# -Wmissing-declarations: a function with external linkage is declared in a header, or it is
# file-local and belongs in an anonymous namespace.
function(chromosome_analysis_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wmissing-declarations)
    if(CHROMOSOME_ANALYSIS_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
