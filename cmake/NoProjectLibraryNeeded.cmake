# cmake -DPROGRAM=<file> -P NoProjectLibraryNeeded.cmake
# Fails when <file> needs one of the project's shared libraries at run time: it would then run
# that library's code beside its own copy of it.
find_program(READELF readelf REQUIRED)
execute_process(COMMAND "${READELF}" --dynamic "${PROGRAM}"
    OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[liblh_[^]]*\\]" needed "${dynamic}")
if(needed)
    message(FATAL_ERROR "${PROGRAM} needs project libraries it should hold itself: ${needed}")
endif()
