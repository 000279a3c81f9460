# The Debian package (cpack -G DEB, or scripts/package.sh): both programs
# from the install rules, with the documents Debian wants of every package.
# Runtime libraries are found by dpkg-shlibdeps; what it cannot see (Qt's
# plugins, loaded at run time) is named here.
include(GNUInstallDirs)

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tintlathe)
set(package_dir ${PROJECT_BINARY_DIR}/package)
execute_process(COMMAND date -R -u -d ${TINTLATHE_RELEASE_DATE}
    OUTPUT_VARIABLE TINTLATHE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${package_dir}/changelog @ONLY)
# -n: no name or time stamp inside, so the package builds the same twice.
execute_process(COMMAND gzip -9nf ${package_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${package_dir}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tintlathe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${package_dir})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TINTLATHE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TINTLATHE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window needs a platform plugin to open on X11 or Wayland; the image
# formats beyond PNG, JPEG and BMP come with Qt's plugins; the touch keyboard
# is Onboard.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "onboard")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "recolour the bitmaps of FireMonkey user-interface styles")
# The summary is the first line; CPack indents the rest and marks the blank line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tintlathe opens a FireMonkey style (a text .style or binary .fsf file),
lists its bitmaps by name and scale and recolours them in a zoomable
preview: red, green and blue offsets, or one exact colour swapped for
another. Apply All recolours a whole style at once, and Style Test shows
the window itself in the edited style.

The command-line program tintlathe-cli converts, lists, exports and
recolours styles and exchanges their images with image files in batches.")
include(CPack)
