# Build settings that end up in a link must be plain values: a mail address
# or a host name, with nothing a shell, a URL parser or C++ could read as more.

set(_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
set(_host "${_label}(\\.${_label})*")

function(check_host_name variable)
    set(value "${${variable}}")
    string(LENGTH "${value}" length)
    if(NOT value MATCHES "^${_host}$" OR length GREATER 253)
        message(FATAL_ERROR
            "${variable} must be a plain host name such as example.org "
            "(letters, digits, hyphens and dots; no scheme, path, blank or quote), "
            "not '${value}'")
    endif()
endfunction()

function(check_mail_address variable)
    set(value "${${variable}}")
    if(NOT value MATCHES "^[A-Za-z0-9._%+-]+@${_host}$" OR value MATCHES "^\\." OR
       value MATCHES "\\.\\.")
        message(FATAL_ERROR
            "${variable} must be a plain mail address such as developer@example.org "
            "(no scheme, blank, quote or other punctuation), not '${value}'")
    endif()
endfunction()
