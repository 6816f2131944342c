# The program's identity, in one place for everything that carries it: the
# window titles, the Windows version resource, the desktop entry, the
# AppStream metadata, the man page and the package.
#
# The version is the project's own (project(... VERSION)). The title is the
# one the program shows, so it is read from ui/title.h, which the program and
# its Windows resources include, rather than written a second time here; a
# change there configures again. So is the copyright line, from LICENSE.

set(_title_source ${PROJECT_SOURCE_DIR}/ui/title.h)
file(READ ${_title_source} _title_code)
if(NOT _title_code MATCHES "#define TITLE_TEXT \"([^\"]+)\"")
    message(FATAL_ERROR "No definition of TITLE_TEXT found in ${_title_source}")
endif()
set(SOCIABILITY_TITLE "${CMAKE_MATCH_1}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_title_source})

# Names the installed program goes by.
set(SOCIABILITY_PACKAGE_NAME sociability-test)
set(SOCIABILITY_APP_ID org.example.sociability_test)
set(SOCIABILITY_DEVELOPER_NAME "Ludrevan")
# The copyright line is the licence's, which ships with the program as it is
# written; the build reads it there, and it must name the developer.
set(_licence ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${_licence} _copyright REGEX "^Copyright ")
string(REGEX MATCH "^Copyright \\(c\\) ([0-9][0-9, -]*[0-9]) (.+)$" _matched "${_copyright}")
if(NOT _matched OR NOT CMAKE_MATCH_2 STREQUAL SOCIABILITY_DEVELOPER_NAME)
    message(FATAL_ERROR "${_licence} has no line \"Copyright (c) YEARS ${SOCIABILITY_DEVELOPER_NAME}\"")
endif()
set(SOCIABILITY_COPYRIGHT "${_copyright}")
set(SOCIABILITY_COPYRIGHT_YEARS "${CMAKE_MATCH_1}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_licence})
# The developer's reverse-DNS id in the AppStream metadata: the app id's domain.
string(REGEX REPLACE "\\.[^.]+$" "" SOCIABILITY_DEVELOPER_ID ${SOCIABILITY_APP_ID})
# Software centres list a program under a name of at most 25 characters
# (appstreamcli rejects longer ones); the title itself is too long for that.
set(SOCIABILITY_CATALOGUE_NAME "Оценка общительности")

# The day this version was released, for the AppStream release, the man page
# and the Debian changelog: the date of the newest entry of NEWS.md, which
# must be this version's. scripts/release.sh takes the same date from there.
set(_news ${PROJECT_SOURCE_DIR}/NEWS.md)
file(STRINGS ${_news} _news_versions REGEX "^## ")
list(GET _news_versions 0 _newest)
if(NOT _newest MATCHES "^## ([0-9.]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$"
   OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${_news} must begin with \"## ${PROJECT_VERSION} (YYYY-MM-DD)\", "
                        "the release date of this version; its newest entry is \"${_newest}\"")
endif()
set(SOCIABILITY_RELEASE_DATE ${CMAKE_MATCH_2})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_news})

# The same day as RFC 2822 wants it ("Wed, 16 Dec 2026"), for the changelog.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _date "${SOCIABILITY_RELEASE_DATE}")
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "${CMAKE_MATCH_2}")
math(EXPR _day "${CMAKE_MATCH_3}")
# Two digits, as `date -R` writes it.
set(_day_text "${CMAKE_MATCH_3}")
# Sakamoto's rule for the day of the week, 0 being Sunday.
set(_month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR _month_index "${_month} - 1")
list(GET _month_offsets ${_month_index} _offset)
set(_y ${_year})
if(_month LESS 3)
    math(EXPR _y "${_y} - 1")
endif()
math(EXPR _weekday "(${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400 + ${_offset} + ${_day}) % 7")
set(_weekdays Sun Mon Tue Wed Thu Fri Sat)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _weekdays ${_weekday} _weekday_name)
list(GET _months ${_month_index} _month_name)
set(SOCIABILITY_RELEASE_DATE_RFC2822 "${_weekday_name}, ${_day_text} ${_month_name} ${_year} 12:00:00 +0000")
