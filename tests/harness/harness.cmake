# The tests that use the harness beside this file (a person at a private
# desktop, at the Windows build under Wine, or at the web page in a browser):
# what each is told, its time limit on this machine, and the set-up test that
# makes another build of the program once for all of them.

# Where the tests import the harness from (`import harness`), and the
# benchmarks' floor page, which the browser driver's own test is tried on.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH tests_dir)
set(HARNESS_PYTHONPATH "${tests_dir}:${PROJECT_SOURCE_DIR}/benchmarks")

# add_harness_build(<windows|web> FIXTURE <name> LABELS <label>...)
# One set-up test, <fixture>.prepare, that builds the program for <build>
# into the calling folder's run/ with the settings of this build (see
# prepare.py). The tests of that build name it in add_harness_test(PROGRAM).
function(add_harness_build build)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FIXTURE" "LABELS")
    set(work ${CMAKE_CURRENT_BINARY_DIR}/run)
    set_property(GLOBAL PROPERTY harness_work_${build} ${work})
    set_property(GLOBAL PROPERTY harness_fixture_${build} ${arg_FIXTURE})
    add_test(NAME ${arg_FIXTURE}.prepare
        COMMAND ${TEST_PYTHON} -B -m harness.prepare ${build}
                --source ${PROJECT_SOURCE_DIR} --work ${work}
                --setting SOCIABILITY_DEVELOPER_MAIL=${SOCIABILITY_DEVELOPER_MAIL}
                --setting SOCIABILITY_SITE_HOST=${SOCIABILITY_SITE_HOST}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    # A whole build of the program, and for Wine its first start, take most
    # of the time; it starts before everything else, as its tests wait for it.
    set_tests_properties(${arg_FIXTURE}.prepare PROPERTIES
        TIMEOUT 900 COST 1000 FIXTURES_SETUP ${arg_FIXTURE} LABELS "${arg_LABELS}"
        ENVIRONMENT "PYTHONPATH=${HARNESS_PYTHONPATH}")
endfunction()

# add_harness_test(NAME <name> RUN <module|file.py> TIMEOUT <seconds>
#                  PROGRAM <linux|windows|web> LABELS <label>...
#                  [ARGS <arg>...] [ENVIRONMENT <NAME=VALUE>...])
# RUN is a unittest module (ARGS pick its tests, -k ...), or a script that
# decides for itself how it runs. TIMEOUT is what the test may take on an
# unloaded machine; every wait inside is bounded far below.
function(add_harness_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;RUN;TIMEOUT;PROGRAM" "LABELS;ARGS;ENVIRONMENT")
    if(arg_RUN MATCHES "\\.py$")
        set(command ${TEST_PYTHON} -B ${arg_RUN} -v ${arg_ARGS})
    else()
        set(command ${TEST_PYTHON} -B -m unittest -v ${arg_RUN} ${arg_ARGS})
    endif()
    add_test(NAME ${arg_NAME} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})

    set(shots ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
    file(MAKE_DIRECTORY ${shots})
    # What every test is told: where the harness is, the sources its texts
    # are read from, where the screenshots go, and the addresses About
    # should hand on.
    set(environment
        "PYTHONPATH=${HARNESS_PYTHONPATH}"
        "E2E_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        "E2E_SHOTS_DIR=${shots}"
        "E2E_DEVELOPER_MAIL=${SOCIABILITY_DEVELOPER_MAIL}"
        "E2E_SITE_HOST=${SOCIABILITY_SITE_HOST}")
    # And which program it meets.
    if(arg_PROGRAM STREQUAL "linux")
        list(APPEND environment "E2E_PROGRAM=$<TARGET_FILE:sociability-test>")
    else()
        get_property(work GLOBAL PROPERTY harness_work_${arg_PROGRAM})
        get_property(fixture GLOBAL PROPERTY harness_fixture_${arg_PROGRAM})
        if(NOT work)
            message(FATAL_ERROR "${arg_NAME}: no add_harness_build(${arg_PROGRAM}) before it")
        endif()
        set_tests_properties(${arg_NAME} PROPERTIES FIXTURES_REQUIRED ${fixture})
        if(arg_PROGRAM STREQUAL "windows")
            list(APPEND environment
                "WIN32_PROGRAM=${work}/windows-release/ui/sociability-test.exe"
                "WIN32_PROBE=${work}/window_probe.exe"
                "WIN32_TEMPLATE=${work}/prefix-template")
        else()
            list(APPEND environment "E2E_WEB_SITE=${work}/web/site")
        endif()
    endif()

    list(APPEND environment ${arg_ENVIRONMENT})

    math(EXPR timeout "${arg_TIMEOUT} * ${SOCIABILITY_TEST_TIME_SCALE}")
    # The longest start first (a time limit is a fair guess at how long each
    # takes), so that two cores are not left with them at the end.
    set_tests_properties(${arg_NAME} PROPERTIES
        TIMEOUT ${timeout}
        COST ${timeout}
        LABELS "${arg_LABELS}"
        ENVIRONMENT "${environment}")
endfunction()
