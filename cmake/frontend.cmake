# The page: built by Vite; src/shell compresses every file into a generated source
# that the shell library compiles in.

set(FRONTEND_DIR ${CMAKE_SOURCE_DIR}/frontend)
set(FRONTEND_DIST ${CMAKE_BINARY_DIR}/frontend-dist)
set(FRONTEND_STAMP ${CMAKE_BINARY_DIR}/frontend-dist.stamp)

find_program(NPM npm REQUIRED)

# The page states the program's version too: it must be the project's.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FRONTEND_DIR}/package.json)
file(READ ${FRONTEND_DIR}/package.json frontend_package)
string(JSON frontend_version GET "${frontend_package}" version)
if(NOT frontend_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "frontend/package.json: version ${frontend_version} is not the project's ${PROJECT_VERSION}")
endif()
file(GLOB_RECURSE FRONTEND_INPUTS CONFIGURE_DEPENDS
  ${FRONTEND_DIR}/src/* ${FRONTEND_DIR}/public/*)
list(APPEND FRONTEND_INPUTS ${FRONTEND_DIR}/index.html ${FRONTEND_DIR}/package.json
  ${FRONTEND_DIR}/package-lock.json ${FRONTEND_DIR}/vite.config.ts ${FRONTEND_DIR}/tailwind.config.js
  ${FRONTEND_DIR}/postcss.config.js ${FRONTEND_DIR}/tsconfig.json)

# The cloud account's backend, given when the page is built; empty: the page runs as a guest.
set(MORVANTA_CLOUD_PROJECT_URL "" CACHE STRING "Address of the cloud account's hosted backend")
set(MORVANTA_CLOUD_PUBLISHABLE_KEY "" CACHE STRING "Publishable client key of the cloud account's backend")

add_custom_command(OUTPUT ${FRONTEND_STAMP}
  COMMAND ${CMAKE_COMMAND} -E env VITE_CLOUD_PROJECT_URL=${MORVANTA_CLOUD_PROJECT_URL}
    VITE_CLOUD_PUBLISHABLE_KEY=${MORVANTA_CLOUD_PUBLISHABLE_KEY}
    ${NPM} run --silent build -- --outDir ${FRONTEND_DIST} --emptyOutDir
  COMMAND ${CMAKE_COMMAND} -E touch ${FRONTEND_STAMP}
  WORKING_DIRECTORY ${FRONTEND_DIR}
  DEPENDS ${FRONTEND_INPUTS}
  COMMENT "Building the page"
  VERBATIM)

# The page as a target, for the shell library's generated source to wait on.
add_custom_target(morvanta_page DEPENDS ${FRONTEND_STAMP})
