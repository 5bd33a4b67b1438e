# Run by cpack after it made the packages (CPACK_POST_BUILD_SCRIPTS): the library package gets
# its ldconfig through the trigger in its control files, so the postinst and postrm that CPack
# wrote (they only call ldconfig) are taken out and the package is built again.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND dpkg-deb -I "${deb}" triggers RESULT_VARIABLE has_triggers
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT has_triggers EQUAL 0)
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  foreach(script postinst postrm)
    if(EXISTS "${tree}/DEBIAN/${script}")
      file(READ "${tree}/DEBIAN/${script}" body)
      string(REGEX REPLACE "#[^\n]*\n|set -e\n|ldconfig\n|fi\n|if [^\n]*\n|[ \t\n]" "" rest "${body}")
      if(rest STREQUAL "")
        file(REMOVE "${tree}/DEBIAN/${script}")
      endif()
    endif()
  endforeach()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${deb}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
