# The Windows installer, made by CPack's NSIS generator (Debian's makensis)
# beside the ZIP: the same files, put into Program Files, with a Start-menu
# entry, an entry in the list of installed programs and an uninstaller.

# CPack's default is a 32-bit installer, which a Windows without its 32-bit
# layer (and a 64-bit-only Wine) cannot start. The target has to come through
# the defines: makensis's pre-arguments are split at the blank. Without the
# files' own times in it, two builds of one commit make the same installer.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")

# One folder and one registry key for every version, so that a newer
# installer replaces the older one where it is rather than beside it; the
# older one's uninstaller runs first (silently under /S), so that no file of
# it is left that the newer one no longer has.
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${SOCIABILITY_PACKAGE_NAME})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${SOCIABILITY_PACKAGE_NAME})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)

# What the person sees: the program's title in the installer, in the Start
# menu and in the list of installed programs, with the program's own icon.
set(CPACK_NSIS_PACKAGE_NAME ${SOCIABILITY_TITLE})
set(CPACK_NSIS_DISPLAY_NAME ${SOCIABILITY_TITLE})
set(CPACK_PACKAGE_EXECUTABLES ${SOCIABILITY_PACKAGE_NAME} ${SOCIABILITY_TITLE})
# The program sits at the top of the installed folder, not in bin/.
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_INSTALLED_ICON_NAME ${SOCIABILITY_PACKAGE_NAME}.exe)
# The icon file the program's resources are made with (ui/).
set(CPACK_NSIS_MUI_ICON ${PROJECT_BINARY_DIR}/ui/sociability.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_BINARY_DIR}/ui/sociability.ico)
set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
set(CPACK_NSIS_CONTACT ${SOCIABILITY_DEVELOPER_MAIL})

# CPack's uninstaller removes the program's own key under the publisher's but
# leaves the publisher's, empty. The program's key goes first here (CPack's
# own removal of it, later, then finds nothing), so that the publisher's can
# go when nothing else of that publisher's is in it.
# (In single quotes: CPack writes the value into its configuration file as it
# is, where a double quote would end the string.)
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "DeleteRegKey SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}\\\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}'
  DeleteRegKey /ifempty SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'")
