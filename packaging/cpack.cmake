# The Debian package (cpack -G DEB, or "cpack --preset package"): stripped
# binaries installed under /usr, dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME gms-training)
set(CPACK_PACKAGE_VENDOR "GMS Training maintainers")
set(CPACK_PACKAGE_CONTACT "GMS Training maintainers <maintainers@users.noreply.c-seed-0735de67.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching module: optimal strategy of a guaranteeing system")
# The long description in lines of at most 80 characters, as Debian wants it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A desktop teaching module for an optimisation course, with a Russian user"
  "interface. On a worked example the student forms and fills a table of values"
  "and lists every strategy (every choice of k of the table's columns); the"
  "program evaluates each strategy by its guaranteed result and marks the"
  "optimal one. The theory documents are included.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR ON) # the desktop entry is written for the package's prefix, not a staging folder
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the platform plugins at run time, out of dpkg-shlibdeps' sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Opening the documents with the desktop's handler; the faces that stand in for the designed fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libglib2.0-bin, xdg-utils, fonts-liberation2, fonts-urw-base35, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
