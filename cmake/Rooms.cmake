# A room is one folder of sources built as one static library. Its headers are
# included as "room/File.h"; the library exports a folder of its own that holds
# only a link to the room, so a room can include the rooms it links and no
# others (the sources' common parent folder is never on the include path).
# The room's folder is the current source folder unless a second argument names it.
function(folivo_export_room target)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 1)
    set(folder ${ARGV1})
  endif()
  get_filename_component(room ${folder} NAME)
  set(exported ${CMAKE_BINARY_DIR}/rooms/${target})
  file(MAKE_DIRECTORY ${exported})
  if(NOT IS_SYMLINK ${exported}/${room})
    file(CREATE_LINK ${folder} ${exported}/${room} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${exported})
endfunction()
