# Everything built from here on, the program and its tests, is checked by
# AddressSanitizer (with its leak checker) and UndefinedBehaviorSanitizer.
# Any finding ends the process with a report, so a test that meets one fails.
set(SOCIABILITY_SANITIZER_FLAGS
    -fsanitize=address,undefined
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
add_compile_options(${SOCIABILITY_SANITIZER_FLAGS})
add_link_options(${SOCIABILITY_SANITIZER_FLAGS})
