# The library's message catalogues: po/LANG.po compiled by msgfmt into the build tree's
# locale/LANG/LC_MESSAGES/vorlane.mo (beside the library, where it finds them there) and
# installed under share/locale with the library.
find_program(VL_MSGFMT msgfmt REQUIRED)
file(STRINGS ${PROJECT_SOURCE_DIR}/po/LINGUAS VL_LANGUAGES REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/LINGUAS)
set(VL_CATALOGUES "")
foreach(lang ${VL_LANGUAGES})
  set(po ${PROJECT_SOURCE_DIR}/po/${lang}.po)
  set(mo ${PROJECT_BINARY_DIR}/locale/${lang}/LC_MESSAGES/vorlane.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/locale/${lang}/LC_MESSAGES
    COMMAND ${VL_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po} VERBATIM)
  list(APPEND VL_CATALOGUES ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES COMPONENT lib)
endforeach()
add_custom_target(vl_catalogues ALL DEPENDS ${VL_CATALOGUES})
add_dependencies(vorlane_objects vl_catalogues)
target_compile_definitions(vorlane_objects PRIVATE
  VL_LOCALE_INSTALL_DIR="${CMAKE_INSTALL_FULL_LOCALEDIR}")
