# The libraries' files are compiled TORVANE_LIB_BATCH at a time, as the test files are (tests/CMakeLists.txt):
# a generated file under build/batches/<library>/ includes up to that many consecutive files of one folder by
# their path from the repository root, so the compiler reads the headers once for them all and compiles the
# inline and template code they share once (a game file's compile is mostly headers; a tool's, yaml-cpp's
# templates). The generated files read the same in every clone, so a shared compiler cache serves them.
#
# The files of a batch share one translation unit. Two types or variables of one name stop the compile; what
# would not is checked by tools/check-library-batches.sh (the CTest case `library_batches_names`): a function
# or macro one file keeps to itself that a later file of its batch names (a second overload, or a call that
# would reach it), and a using-directive outside functions in any file but a batch's last. A file named in
# the library's ALONE list, a file that has a using-directive at the start of a line, and a file with
# compile settings of its own other than options (definitions, flags, include folders) are compiled alone;
# files with the same options of their own are batched together and keep them.
set(TORVANE_LIB_BATCH 8 CACHE STRING "Library files of one folder compiled as one unit (1: each file alone)")

# torvane_split_evenly(PREFIX SIZE file...): shares the files out over as few parts of at most SIZE files as
# hold them, evenly (9 files in parts of 8: 5 and 4, not 8 and 1), in order: sets PREFIX_count and PREFIX_1,
# PREFIX_2, ... in the caller's scope.
function(torvane_split_evenly prefix size)
  list(LENGTH ARGN n)
  math(EXPR parts "(${n} + ${size} - 1) / ${size}")
  set(${prefix}_count ${parts} PARENT_SCOPE)
  if(parts EQUAL 0)
    return()
  endif()
  foreach(b RANGE 1 ${parts})
    math(EXPR first "(${b} - 1) * ${n} / ${parts}")
    math(EXPR end "${b} * ${n} / ${parts}")
    math(EXPR length "${end} - ${first}")
    list(SUBLIST ARGN ${first} ${length} part)
    set(${prefix}_${b} ${part} PARENT_SCOPE)
  endforeach()
endfunction()

# torvane_write_batch(OUT HEADER file...): writes OUT, a first line HEADER and an include of each file by its
# path from the repository root, only when its text changes, so that a new configure rebuilds nothing.
function(torvane_write_batch out header)
  set(text "${header}\n")
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${TORVANE_ROOT} ${src})
    string(APPEND text "#include \"${rel}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out} CONTENT "${text}" @ONLY)
endfunction()

# torvane_library_batches(TARGET [ALONE file...] [ALONE_REGEX regex...]): replaces the target's sources by
# the batches that hold them, each batch where its first file was. ALONE files are relative to the
# repository root.
function(torvane_library_batches target)
  cmake_parse_arguments(ARG "" "" "ALONE;ALONE_REGEX" ${ARGN})
  get_target_property(srcs ${target} SOURCES)
  if(TORVANE_LIB_BATCH LESS_EQUAL 1)
    return()
  endif()
  get_target_property(target_dir ${target} SOURCE_DIR)
  # Runs of consecutive batchable files of one folder and of the same options of their own.
  set(runs)
  set(run_key)
  set(count 0)
  set(items)
  foreach(src ${srcs})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${target_dir}/${src})
    endif()
    set(key)
    file(RELATIVE_PATH rel ${TORVANE_ROOT} ${src})
    string(FIND "${src}/" "${CMAKE_BINARY_DIR}/" in_build)
    if(src MATCHES "\\.cpp$" AND NOT rel MATCHES "^\\.\\./" AND NOT in_build EQUAL 0 AND NOT rel IN_LIST ARG_ALONE)
      set(key batch)
      foreach(regex ${ARG_ALONE_REGEX})
        if(rel MATCHES "${regex}")
          set(key)
        endif()
      endforeach()
      foreach(prop COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${src} ${prop})
        if(value)
          set(key)
        endif()
      endforeach()
      if(key)
        file(STRINGS ${src} directives REGEX "^using namespace ")
        if(directives)
          set(key)
        endif()
      endif()
    endif()
    if(key)
      get_filename_component(dir ${rel} DIRECTORY)
      get_source_file_property(options ${src} COMPILE_OPTIONS)
      if(NOT options)
        set(options "")
      endif()
      string(MAKE_C_IDENTIFIER "${dir}|${options}" key)
    endif()
    if(NOT key OR NOT key STREQUAL run_key)
      math(EXPR count "${count} + 1")
      set(run_${count}_files)
      set(run_${count}_key ${key})
      set(run_${count}_options "")
      if(key)
        set(run_${count}_options "${options}")
        set(run_${count}_dir "${dir}")
      endif()
      set(run_key ${key})
    endif()
    list(APPEND run_${count}_files ${src})
  endforeach()
  set(result)
  set(batch_dir ${CMAKE_BINARY_DIR}/batches/${target})
  set(written)
  foreach(r RANGE 1 ${count})
    set(files ${run_${r}_files})
    if(NOT run_${r}_key)
      list(APPEND result ${files})
      continue()
    endif()
    torvane_split_evenly(part ${TORVANE_LIB_BATCH} ${files})
    foreach(b RANGE 1 ${part_count})
      set(part ${part_${b}})
      list(LENGTH part size)
      if(size EQUAL 1)
        list(APPEND result ${part})
        continue()
      endif()
      # Named by the folder and the first file, so that a file added elsewhere renames no batch.
      list(GET part 0 lead)
      get_filename_component(lead ${lead} NAME_WE)
      set(out ${batch_dir}/${run_${r}_dir}/${lead}_batch.cpp)
      torvane_write_batch(${out}
        "// Generated by cmake/LibraryBatches.cmake: these files of ${target} are compiled as one unit." ${part})
      # g++ takes the included files for headers and warns of every type in an anonymous namespace that a
      # member or base names, which compiled alone it does not.
      set_source_files_properties(${out} PROPERTIES COMPILE_OPTIONS
        "${run_${r}_options};$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
      list(APPEND result ${out})
      list(APPEND written ${out})
    endforeach()
  endforeach()
  # Batches of an earlier configure that are batches no more go, so that the check reads only these.
  file(GLOB_RECURSE old ${batch_dir}/*.cpp)
  foreach(file ${old})
    if(NOT file IN_LIST written)
      file(REMOVE ${file})
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${result})
endfunction()
