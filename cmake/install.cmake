# What "cmake --install" puts below the prefix, and the Debian package made of it
# ("cpack -G DEB" in the build folder; tools/package.sh builds and checks it).
include(GNUInstallDirs)
# Debian's place for a package's documents, named as the package.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/lexora)

install(TARGETS lexora lexora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The templates a new user's "Templates" folder starts with; an installed program takes them
# from here (a packager may change them), a build uses the copy compiled in.
install(FILES resources/Default.lxd DESTINATION ${CMAKE_INSTALL_DATADIR}/lexora)
install(FILES docs/benutzerhandbuch.md docs/strong-encryption.md DESTINATION ${doc_dir})
install(DIRECTORY docs/bilder DESTINATION ${doc_dir})

# The desktop entry, the MIME package and the icons come from the code that registers a program
# run from its build folder, so that both say the same.
find_package(Qt6 REQUIRED COMPONENTS Gui Svg)
add_executable(lexora_desktop_files tools/desktop_files/main.cpp)
target_link_libraries(lexora_desktop_files PRIVATE lexora_core Qt6::Gui Qt6::Svg)
set(desktop_dir ${CMAKE_CURRENT_BINARY_DIR}/desktop)
set(desktop_files ${desktop_dir}/${LEXORA_APP_ID}.desktop ${desktop_dir}/lexora.xml
    ${desktop_dir}/lexora.svg ${desktop_dir}/48.png ${desktop_dir}/128.png)
add_custom_command(OUTPUT ${desktop_files}
                   COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                           $<TARGET_FILE:lexora_desktop_files> ${desktop_dir}
                   DEPENDS lexora_desktop_files VERBATIM)
configure_file(resources/${LEXORA_APP_ID}.metainfo.xml ${desktop_dir}/${LEXORA_APP_ID}.metainfo.xml @ONLY)

# Manual pages, German, from their scdoc sources in docs/man, compressed as Debian wants them.
find_program(SCDOC scdoc REQUIRED)
set(man_pages)
foreach(page lexora.1 lexora-cli.1)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
                     COMMAND sh -c "${SCDOC} < '${PROJECT_SOURCE_DIR}/docs/man/${page}.scd' | gzip -9n > '${out}'"
                     DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page}.scd VERBATIM)
  list(APPEND man_pages ${out})
endforeach()

# The Debian changelog and copyright, which every package carries in its doc folder.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.gz)
configure_file(packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${changelog}
                   COMMAND sh -c "gzip -9n < '${CMAKE_CURRENT_BINARY_DIR}/debian/changelog' > '${changelog}'"
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog VERBATIM)
add_custom_target(lexora_install_files ALL DEPENDS ${desktop_files} ${man_pages} ${changelog})

install(FILES ${desktop_dir}/${LEXORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${LEXORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_dir}/lexora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${desktop_dir}/lexora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128)
  install(FILES ${desktop_dir}/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME lexora.png)
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES tools/completion/lexora-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME lexora-cli)
install(FILES ${changelog} packaging/copyright DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lexora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QZ-Software")
set(CPACK_PACKAGE_CONTACT "QZ-Software <lexora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "knowledge base for short notes, hints and code snippets")
# The long description; CPack puts the summary above it and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lexora keeps notes, hints and code snippets in one database file: a tree of
keys (folders) and items (HTML notes). An item is shown by merging its code
into the database's HTML and CSS templates and rendering the page in an
embedded browser.

It has an item editor with live preview, a template manager, strong password
encryption, embedded files, a search with conditions and highlighted hits,
import, merge and HTML export, and the command-line tool lexora-cli. The user
interface is German.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/lexora")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
