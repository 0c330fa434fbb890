# The libraries of the browser build, as the native build's find_package calls would name them,
# from the folder scripts/web-deps.sh fills (SDL2, Bullet, SQLite and GoogleTest built with
# emscripten from Debian's sources; nlohmann-json and stb headers copied from Debian's packages).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "CREASE_WEB needs emscripten's toolchain: configure with emcmake (scripts/web.sh)")
endif()
set(CREASE_WEB_DEPS "" CACHE PATH "Folder of the web libraries (printed by scripts/web-deps.sh)")
if(NOT EXISTS "${CREASE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "CREASE_WEB_DEPS (${CREASE_WEB_DEPS}) holds no finished build of scripts/web-deps.sh")
endif()

# Exceptions are on in every object (emscripten leaves them off by default), C++20 coroutines come
# from our own <coroutine> (libc++ 13 has only the experimental one), and clang's warning on typeid
# of a dereferenced pointer (GCC has none) stays quiet.
add_compile_options(-fexceptions -Wno-potentially-evaluated-expression)
add_link_options(-fexceptions)
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)

set(BULLET_INCLUDE_DIRS ${CREASE_WEB_DEPS}/bullet/include)
set(BULLET_LIBRARIES ${CREASE_WEB_DEPS}/bullet/lib/libBulletDynamics.a
                     ${CREASE_WEB_DEPS}/bullet/lib/libBulletCollision.a
                     ${CREASE_WEB_DEPS}/bullet/lib/libLinearMath.a)

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${CREASE_WEB_DEPS}/sqlite3/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${CREASE_WEB_DEPS}/sqlite3/lib/libsqlite3.a)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${CREASE_WEB_DEPS}/include)

# No threads in the page: they would need cross-origin isolation from every server.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(GTest::gtest INTERFACE IMPORTED)
target_include_directories(GTest::gtest SYSTEM INTERFACE ${CREASE_WEB_DEPS}/gtest/include)
target_link_libraries(GTest::gtest INTERFACE ${CREASE_WEB_DEPS}/gtest/lib/libgtest.a)
add_library(GTest::gtest_main INTERFACE IMPORTED)
target_link_libraries(GTest::gtest_main INTERFACE ${CREASE_WEB_DEPS}/gtest/lib/libgtest_main.a GTest::gtest)
add_library(GTest::gmock INTERFACE IMPORTED)
target_link_libraries(GTest::gmock INTERFACE ${CREASE_WEB_DEPS}/gtest/lib/libgmock.a GTest::gtest)

# Ours, not emscripten's own SDL2 config, which would ask its port system for a download.
set(SDL2_DIR ${CREASE_WEB_DEPS}/sdl2/lib/cmake/SDL2 CACHE PATH "" FORCE)

# The front end's OpenGL is WebGL 2 (OpenGL ES 3.0) behind a stand-in for epoxy's header, and stb's
# implementations are compiled into the page (Debian's libstb is a native library).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/web/compat)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE ${CREASE_WEB_DEPS}/include/stb)
