# The Linux build takes the flags Debian builds its own packages with, from
# dpkg-buildflags: the stack protector, fortified C library calls, format
# checks, relro, and on Debian 13 stack-clash and control-flow protection.
# Debian 12's dpkg does not yet give -fcf-protection; it is added where the
# compiler takes it, so both Debians harden the same way.
#
# -ffile-prefix-map writes the source folder as "." into the debug
# information, which keeps the build folder out of the binary and its GNU
# build ID: a release is the same file wherever it is built. A debugger run
# from elsewhere then no longer finds the sources, so only builds that are
# handed out have it (SOCIABILITY_REPRODUCIBLE_PATHS, on in the release
# preset). It is given here rather than taken from dpkg-buildflags, which
# leaves it out for a folder whose name has a blank.
option(SOCIABILITY_REPRODUCIBLE_PATHS
       "Write source paths relative to the source folder (for builds that are handed out)" OFF)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: the build is not hardened as Debian's packages are")
    return()
endif()

function(_sociability_buildflags kind out)
    execute_process(COMMAND ${DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # The build type chooses the optimisation and the debug information.
    list(FILTER flags EXCLUDE REGEX "^-(O[0-3sg]?|g)$")
    list(FILTER flags EXCLUDE REGEX "^-f(file|debug|macro)-prefix-map=")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

_sociability_buildflags(CPPFLAGS _cppflags)
_sociability_buildflags(CXXFLAGS _cxxflags)
_sociability_buildflags(LDFLAGS _ldflags)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Fortified calls need the optimiser; unoptimised, GCC warns at every file.
    list(FILTER _cppflags EXCLUDE REGEX "^-D_FORTIFY_SOURCE=")
endif()
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fcf-protection SOCIABILITY_HAS_CF_PROTECTION)
if(SOCIABILITY_HAS_CF_PROTECTION AND NOT "-fcf-protection" IN_LIST _cxxflags)
    list(APPEND _cxxflags -fcf-protection)
endif()
if(SOCIABILITY_REPRODUCIBLE_PATHS)
    list(APPEND _cxxflags "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
endif()
add_compile_options(${_cppflags} ${_cxxflags})
add_link_options(${_ldflags})
list(JOIN _cppflags " " _cppflags_text)
list(JOIN _cxxflags " " _cxxflags_text)
list(JOIN _ldflags " " _ldflags_text)
message(STATUS "Hardened as Debian builds: ${_cppflags_text} ${_cxxflags_text} ${_ldflags_text}")
