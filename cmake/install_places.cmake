# Run by `cmake --install` (and by cpack) once the prefix is known: installs what goes to a
# place that depends on the prefix. Expects VL_SOURCE_DIR, VL_BINARY_DIR, VL_LIBDIR, VL_DATADIR,
# VL_PYTHON_DIR, VL_PYTHON_INTERPRETER, VL_SONAME and VL_VERSION; VL_PLACE says which of the two
# (zsh, python) this run installs, since they go into different packages.
set(prefix "${CMAKE_INSTALL_PREFIX}")

# zsh: Debian's zsh reads packaged completions from vendor-completions and a local admin's
# from site-functions (under /usr/local).
if(prefix STREQUAL "/usr")
  set(zsh_dir "${prefix}/${VL_DATADIR}/zsh/vendor-completions")
else()
  set(zsh_dir "${prefix}/${VL_DATADIR}/zsh/site-functions")
endif()
if(VL_PLACE STREQUAL "zsh")
  file(INSTALL "${VL_SOURCE_DIR}/completions/_vlmsg" DESTINATION "${zsh_dir}")
  return()
endif()

# Python: the folder Debian's packaged modules use for /usr; else the site folder the
# interpreter reads under this prefix; else the interpreter's layout under the prefix, for
# PYTHONPATH.
if(VL_PYTHON_DIR)
  if(IS_ABSOLUTE "${VL_PYTHON_DIR}")
    set(py_dir "${VL_PYTHON_DIR}")
  else()
    set(py_dir "${prefix}/${VL_PYTHON_DIR}")
  endif()
elseif(prefix STREQUAL "/usr")
  set(py_dir "${prefix}/lib/python3/dist-packages")
elseif(VL_PYTHON_INTERPRETER)
  execute_process(COMMAND "${VL_PYTHON_INTERPRETER}" -c "
import site, sys, sysconfig
prefix = sys.argv[1].rstrip('/')
for d in site.getsitepackages():
    if d.startswith(prefix + '/lib/'):
        print(d)
        break
else:
    print(sysconfig.get_path('purelib', 'posix_prefix', vars={'base': prefix, 'platbase': prefix}))
" "${prefix}" OUTPUT_VARIABLE py_dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT py_dir)
    message(FATAL_ERROR "${VL_PYTHON_INTERPRETER} could not name its site folder; set VL_PYTHON_DIR")
  endif()
else()
  set(py_dir "${prefix}/lib/python3/dist-packages")
endif()

# The module finds the library beside it in the same tree, wherever the tree is moved to
# (a package unpacked into another root, say): the path is kept relative to the module.
file(RELATIVE_PATH lib_rel "${py_dir}/vorlane" "${prefix}/${VL_LIBDIR}/${VL_SONAME}")
# One file per target tree: a package being made and an install elsewhere may run at once.
string(MD5 tree "$ENV{DESTDIR}${py_dir}")
set(generated "${VL_BINARY_DIR}/python/${tree}/_install.py")
file(WRITE "${generated}" "# Written when the module was installed.\nLIBRARY = \"${lib_rel}\"\nVERSION = \"${VL_VERSION}\"\n")
file(INSTALL "${VL_SOURCE_DIR}/python/vorlane/__init__.py" "${VL_SOURCE_DIR}/python/vorlane/py.typed"
             "${generated}" DESTINATION "${py_dir}/vorlane")
message(STATUS "Python module vorlane in ${py_dir}")
