# Each folder of src/ is one static library. A library's headers are published under
# build/include/<target>/<folder>/, and that root is the only include path it hands
# on, so a file sees the headers of its own library and of the libraries it links,
# and an include of any other folder fails to build.
#
#   morvanta_library(<target> <folder> <sources>...)
#       the folder's static library, its headers published (folder relative to src/)
#   morvanta_publish_headers(<target> <folder> [<header>...])
#       publishes the folder's headers (or only those named) as the target's include
#       root; for an INTERFACE target that hands on a part of a folder

function(morvanta_publish_headers target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(source_dir ${CMAKE_SOURCE_DIR}/src/${folder})
  if(ARGN)
    set(headers ${ARGN})
  else()
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/*.h)
  endif()
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    file(CREATE_LINK ${source_dir}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

function(morvanta_library target folder)
  add_library(${target} STATIC ${ARGN})
  morvanta_publish_headers(${target} ${folder})
endfunction()
