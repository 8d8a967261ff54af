# Runs the command given after the script and fails unless it exits with EXIT_CODE and, when
# MESSAGE is not empty, its stderr matches MESSAGE: a crash or the wrong failure must not pass.
# Usage: cmake -DEXIT_CODE=N [-DMESSAGE=REGEX] -P ExpectExit.cmake PROGRAM [ARGUMENT...]
# The command is everything after the script, which is the argument after -P.
set(command "")
set(script_index -1)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
    if(script_index GREATER_EQUAL 0 AND i GREATER script_index)
        list(APPEND command "${CMAKE_ARGV${i}}")
    elseif(script_index LESS 0 AND CMAKE_ARGV${i} STREQUAL "-P")
        math(EXPR script_index "${i} + 1")
    endif()
endforeach()
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result STREQUAL EXIT_CODE)
    message(FATAL_ERROR "exit ${result}, expected ${EXIT_CODE}; stderr:\n${errors}")
endif()
if(NOT "${MESSAGE}" STREQUAL "" AND NOT errors MATCHES "${MESSAGE}")
    message(FATAL_ERROR "stderr does not say '${MESSAGE}':\n${errors}")
endif()
