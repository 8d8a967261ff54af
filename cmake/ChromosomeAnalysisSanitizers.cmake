# AddressSanitizer and UndefinedBehaviorSanitizer for every target of the project, so that the
# unit tests and the fuzz harnesses stop at the first out-of-bounds access or undefined operation.
# The fuzz harnesses always run under them; they also need coverage instrumentation of the
# libraries' code, which only clang provides.
set(CHROMOSOME_ANALYSIS_SANITIZED OFF)
if(CHROMOSOME_ANALYSIS_SANITIZE OR CHROMOSOME_ANALYSIS_BUILD_FUZZERS)
    set(CHROMOSOME_ANALYSIS_SANITIZED ON)
    # float-cast-overflow is named because g++ leaves it out of "undefined"; a non-finite or
    # out-of-range double turned into an int must stop the run, not yield INT_MIN.
    set(chromosome_analysis_sanitizer_flags
        -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${chromosome_analysis_sanitizer_flags})
    add_link_options(${chromosome_analysis_sanitizer_flags})
endif()

if(CHROMOSOME_ANALYSIS_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "CHROMOSOME_ANALYSIS_BUILD_FUZZERS needs clang (libFuzzer), "
                            "for example -DCMAKE_CXX_COMPILER=clang++-14")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
