# The program as a desktop installs it: the binary, its menu entry, its icons
# in every size, its AppStream metadata, its man page, and its licence and
# changelog. Every path is relative to the install prefix.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert is missing: it draws the program's icons. "
        "Install the package librsvg2-bin (apt-get install librsvg2-bin).")
endif()
find_program(GZIP gzip REQUIRED)

set(_out ${CMAKE_CURRENT_BINARY_DIR})
set(SOCIABILITY_MAN_NAME ${SOCIABILITY_PACKAGE_NAME})
string(TOUPPER ${SOCIABILITY_MAN_NAME} SOCIABILITY_MAN_NAME)
configure_file(app.desktop.in ${_out}/${SOCIABILITY_APP_ID}.desktop @ONLY)
configure_file(app.metainfo.xml.in ${_out}/${SOCIABILITY_APP_ID}.metainfo.xml @ONLY)
configure_file(app.1.in ${_out}/${SOCIABILITY_PACKAGE_NAME}.1 @ONLY)
configure_file(copyright.in ${_out}/copyright @ONLY)
configure_file(changelog.in ${_out}/changelog.Debian @ONLY)

# Debian keeps man pages and changelogs compressed, without a time stamp in
# the gzip header (-n), so that the package is the same on every build.
set(_compressed)
foreach(file ${SOCIABILITY_PACKAGE_NAME}.1 changelog.Debian)
    add_custom_command(OUTPUT ${_out}/${file}.gz
        COMMAND ${GZIP} -9 -n -f -k ${file}
        DEPENDS ${_out}/${file}
        WORKING_DIRECTORY ${_out}
        COMMENT "Compressing ${file}")
    list(APPEND _compressed ${_out}/${file}.gz)
endforeach()

# The icons: the 16 px one is the designed picture itself, pixel for pixel;
# every larger size is drawn afresh from the scalable picture, which follows
# the same design, so that no size is a blown-up copy of a smaller one.
set(SOCIABILITY_ICON_SIZES 32 48 64 128 256)
set(_svg ${CMAKE_CURRENT_SOURCE_DIR}/icons/sociability-test.svg)
set(_icons ${_out}/icons)
file(MAKE_DIRECTORY ${_icons})
add_custom_command(OUTPUT ${_icons}/16.png
    COMMAND Python3::Interpreter -B ${CMAKE_CURRENT_SOURCE_DIR}/icons/designed_png.py
        ${PROJECT_SOURCE_DIR}/ui/AppIcon.cpp ${PROJECT_SOURCE_DIR}/ui/make_icon.py
        ${_icons}/16.png
    DEPENDS icons/designed_png.py ${PROJECT_SOURCE_DIR}/ui/AppIcon.cpp
        ${PROJECT_SOURCE_DIR}/ui/make_icon.py
    COMMENT "Writing the designed 16 px icon from AppIcon.cpp")
set(_pngs ${_icons}/16.png)
foreach(size ${SOCIABILITY_ICON_SIZES})
    add_custom_command(OUTPUT ${_icons}/${size}.png
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${_icons}/${size}.png
            ${_svg}
        DEPENDS ${_svg}
        COMMENT "Drawing the ${size} px icon")
    list(APPEND _pngs ${_icons}/${size}.png)
endforeach()
add_custom_target(desktop-files ALL DEPENDS ${_compressed} ${_pngs})

# Bind every symbol at start, so that the relocations can be made
# read-only (as Debian's hardened build flags do).
target_link_options(sociability-test PRIVATE LINKER:-z,now)
install(TARGETS sociability-test RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack strips) also drops the compiler's notes, as
# Debian's own packages do.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
            --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/sociability-test\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
install(FILES ${_out}/${SOCIABILITY_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${_out}/${SOCIABILITY_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
set(_hicolor ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
foreach(size 16 ${SOCIABILITY_ICON_SIZES})
    install(FILES ${_icons}/${size}.png DESTINATION ${_hicolor}/${size}x${size}/apps
        RENAME ${SOCIABILITY_APP_ID}.png)
endforeach()
install(FILES ${_svg} DESTINATION ${_hicolor}/scalable/apps RENAME ${SOCIABILITY_APP_ID}.svg)
install(FILES ${_out}/${SOCIABILITY_PACKAGE_NAME}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_out}/copyright ${_out}/changelog.Debian.gz DESTINATION ${SOCIABILITY_DOC_DIR})
install(FILES lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME ${SOCIABILITY_PACKAGE_NAME})
