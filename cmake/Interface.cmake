# velmora_pack_interface(TARGET_NAME SOURCE_DIR OUTPUT_FILE)
# Packs a program's interface folder into its archive with packdat. The
# archive is rebuilt whenever a file of the folder changes, is added or goes.
function(velmora_pack_interface target_name source_dir output_file)
  file(GLOB_RECURSE _interface_files CONFIGURE_DEPENDS "${source_dir}/*")
  get_filename_component(_output_dir "${output_file}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output_file}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_output_dir}"
    COMMAND packdat "${source_dir}" "${output_file}"
    DEPENDS packdat ${_interface_files}
    COMMENT "Packing ${source_dir} into ${output_file}"
    VERBATIM)
  add_custom_target(${target_name} ALL DEPENDS "${output_file}")
endfunction()
