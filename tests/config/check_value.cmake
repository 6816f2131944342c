# Runs one setting's check on its own: cmake -DKIND=mail|host -DVALUE=... -P
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckAddress.cmake)
set(SETTING "${VALUE}")
if(KIND STREQUAL "mail")
    check_mail_address(SETTING)
else()
    check_host_name(SETTING)
endif()
message(STATUS "accepted: ${VALUE}")
