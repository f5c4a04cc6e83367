# The windows every program has (print preview, picture viewer) bring their
# structure files in this folder; it goes into every program's archive.
set(VELMORA_SHARED_INTERFACE "${CMAKE_CURRENT_LIST_DIR}/../documents/interface")

# velmora_pack_interface(TARGET_NAME SOURCE_DIR OUTPUT_FILE [MORE_DIRS...])
# Packs a program's interface folder, and any further folders, into its
# archive with packdat. The archive is rebuilt whenever a file of the
# folders changes, is added or goes.
function(velmora_pack_interface target_name source_dir output_file)
  set(_dirs "${source_dir}" ${ARGN})
  set(_interface_files "")
  foreach(_d IN LISTS _dirs)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS "${_d}/*")
    list(APPEND _interface_files ${_found})
  endforeach()
  get_filename_component(_output_dir "${output_file}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output_file}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_output_dir}"
    COMMAND packdat ${_dirs} "${output_file}"
    DEPENDS packdat ${_interface_files}
    COMMENT "Packing ${source_dir} into ${output_file}"
    VERBATIM)
  add_custom_target(${target_name} ALL DEPENDS "${output_file}")
endfunction()

# velmora_add_program(NAME FOLDER SOURCES ... LIBS ... [INTERFACE dir] [FILES dir])
# A program laid out as the launcher expects it: the executable and its
# interface.dat in dist/FOLDER ("." for the launcher itself), with the
# loose files of FILES (skins and the like) copied beside them.
function(velmora_add_program name folder)
  cmake_parse_arguments(P "" "INTERFACE;FILES" "SOURCES;LIBS" ${ARGN})
  set(_dir "${VELMORA_DIST_DIR}/${folder}")
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  # The media module, opened at run time, takes the run-time's symbols
  # from the program.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${_dir}" ENABLE_EXPORTS ON)
  velmora_lay_out_media_module(${name})
  # The page trial's helper lies beside every program.
  add_dependencies(${name} velmora_trial)
  if(NOT folder STREQUAL ".")
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:velmora_trial> "${_dir}/"
      VERBATIM)
  endif()
  if(P_INTERFACE)
    velmora_pack_interface(${name}_interface "${P_INTERFACE}" "${_dir}/interface.dat"
                           "${VELMORA_SHARED_INTERFACE}")
    add_dependencies(${name} ${name}_interface)
  endif()
  if(P_FILES)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS RELATIVE "${P_FILES}" "${P_FILES}/*")
    foreach(_f IN LISTS _files)
      configure_file("${P_FILES}/${_f}" "${_dir}/${_f}" COPYONLY)
    endforeach()
  endif()
endfunction()

# velmora_lay_out_media_module(TARGET [LINK])
# Puts the media module beside TARGET's executable: a copy, or with LINK a
# symbolic link, so that a test that links the module itself and also opens
# it finds one and the same library.
function(velmora_lay_out_media_module target)
  cmake_parse_arguments(M "LINK" "" "" ${ARGN})
  add_dependencies(${target} velmora_media)
  set(_how copy_if_different)
  if(M_LINK)
    set(_how create_symlink)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E ${_how} $<TARGET_FILE:velmora_media>
            $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_NAME:velmora_media>
    VERBATIM)
endfunction()
