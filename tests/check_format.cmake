# Fails, listing the files, when any C++ source differs from its formatted self.
# Skips, saying why, when CLANG_FORMAT is not version WANTED_VERSION.
execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version_text
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version_text MATCHES "version ([0-9]+)\\.")
    message(FATAL_ERROR "${CLANG_FORMAT} --version does not name a version: ${version_text}")
endif()
if(NOT CMAKE_MATCH_1 EQUAL WANTED_VERSION)
    message("format check skipped: the project's code is laid out by clang-format "
        "${WANTED_VERSION}, and ${CLANG_FORMAT} is version ${CMAKE_MATCH_1}. "
        "Install clang-format-${WANTED_VERSION} (Debian 12 has it) to run this check.")
    return()
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/questionnaire/*.cpp ${SOURCE_DIR}/questionnaire/*.h
    ${SOURCE_DIR}/toolkit/*.cpp ${SOURCE_DIR}/toolkit/*.h
    ${SOURCE_DIR}/ui/*.cpp ${SOURCE_DIR}/ui/*.h
    ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
    ${SOURCE_DIR}/benchmarks/*.cpp ${SOURCE_DIR}/benchmarks/*.h)
set(unformatted "")
foreach(source IN LISTS sources)
    execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${source}
        WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
        list(APPEND unformatted ${source})
    endif()
endforeach()
list(LENGTH sources count)
if(unformatted)
    string(REPLACE ";" "\n  " listing "${unformatted}")
    message(FATAL_ERROR "Not formatted by clang-format (run clang-format -i):\n  ${listing}")
endif()
message(STATUS "${count} sources formatted")
