# What the install puts beside the libraries, headers and tool: the manual pages, the shell
# completions and the Python module. The places depend on the install prefix, which is only
# known when installing (`cmake --install build --prefix P`, or /usr inside the Debian package),
# so the prefix-dependent ones are chosen by cmake/install_places.cmake at install time.

# Manual pages, from the same Markdown as the documentation (docs/vlmsg.md, docs/vorlane.3.md).
find_program(VL_PANDOC pandoc)
set(VL_MAN_PAGES vlmsg.1:${PROJECT_SOURCE_DIR}/docs/vlmsg.md vorlane.3:${PROJECT_SOURCE_DIR}/docs/vorlane.3.md)
set(VL_MAN_DIR ${PROJECT_BINARY_DIR}/man)
if(VL_PANDOC)
  set(man_outputs)
  foreach(entry ${VL_MAN_PAGES})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 page)
    list(GET parts 1 source)
    string(REGEX REPLACE "^(.*)\\.([0-9])$" "\\1;\\2" name_section ${page})
    list(GET name_section 0 name)
    list(GET name_section 1 section)
    string(TOUPPER ${name} title)
    add_custom_command(OUTPUT ${VL_MAN_DIR}/${page} ${VL_MAN_DIR}/${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VL_MAN_DIR}
      COMMAND ${VL_PANDOC} ${source} --standalone --to man
              --lua-filter ${PROJECT_SOURCE_DIR}/docs/man/man.lua
              -M title=${title} -M section=${section} -M header=Vorlane
              "-M" "footer=Vorlane ${PROJECT_VERSION}" -o ${VL_MAN_DIR}/${page}
      COMMAND gzip -n -9 -c ${VL_MAN_DIR}/${page} > ${VL_MAN_DIR}/${page}.gz
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/docs/man/man.lua
      COMMENT "Manual page ${page}" VERBATIM)
    list(APPEND man_outputs ${VL_MAN_DIR}/${page} ${VL_MAN_DIR}/${page}.gz)
    # The tool's page goes with the tool, the C interface's with the development files.
    if(section STREQUAL "1")
      set(component tool)
    else()
      set(component dev)
    endif()
    install(FILES ${VL_MAN_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
            COMPONENT ${component})
  endforeach()
  add_custom_target(vl_man_pages ALL DEPENDS ${man_outputs})
else()
  message(WARNING "pandoc was not found: no manual pages (scripts/setup.sh installs it)")
endif()

# Completions: bash-completion and fish look under share/ of any prefix in XDG_DATA_DIRS;
# zsh's place depends on the prefix (install_places.cmake).
install(FILES completions/vlmsg.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME vlmsg COMPONENT tool)
install(FILES completions/vlmsg.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
  COMPONENT tool)

# The Python module. VL_PYTHON_DIR (relative to the prefix, or absolute) overrides the folder
# the interpreter's own rule gives; the interpreter is the one on the path unless
# VL_PYTHON_INTERPRETER names another.
find_program(VL_PYTHON_INTERPRETER NAMES python3 python)
set(VL_PYTHON_DIR "" CACHE STRING "Where cmake --install puts the Python module vorlane (empty: the interpreter's site folder under the prefix)")

foreach(place zsh python)
  if(place STREQUAL "zsh")
    set(component tool)
  else()
    set(component python)
  endif()
  install(CODE "
  set(VL_PLACE \"${place}\")
  set(VL_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(VL_BINARY_DIR \"${PROJECT_BINARY_DIR}\")
  set(VL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(VL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(VL_PYTHON_DIR \"${VL_PYTHON_DIR}\")
  set(VL_PYTHON_INTERPRETER \"${VL_PYTHON_INTERPRETER}\")
  set(VL_SONAME \"libvorlane.so.${PROJECT_VERSION_MAJOR}\")
  set(VL_VERSION \"${PROJECT_VERSION}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_places.cmake\")
" COMPONENT ${component})
endforeach()
