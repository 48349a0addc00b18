# The libraries of the web build, built for WebAssembly by web/build into RANKS_WEB_PREFIX, under
# the same target names as the desktop build finds, so the layers' CMake files serve both.

if(NOT RANKS_WEB_PREFIX)
  message(FATAL_ERROR "the web build is made by web/build, which sets RANKS_WEB_PREFIX")
endif()

function(ranks_web_library target)
  cmake_parse_arguments(arg "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib ${arg_LIBS})
    list(APPEND files ${RANKS_WEB_PREFIX}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${files}"
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_COMPILE_OPTIONS "${arg_OPTIONS}")
endfunction()

set(web_include ${RANKS_WEB_PREFIX}/include)
set(web_system ${RANKS_WEB_PREFIX}/system-include)
ranks_web_library(glm::glm INCLUDES ${web_system})
ranks_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_system})
ranks_web_library(PkgConfig::Stb LIBS stb INCLUDES ${web_system}/stb)
ranks_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES ${web_include})
ranks_web_library(PkgConfig::BulletPhysics LIBS BulletDynamics BulletCollision LinearMath
  INCLUDES ${web_include}/bullet)
ranks_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES ${web_include}/SDL2)
ranks_web_library(PkgConfig::ImGui LIBS imgui INCLUDES ${web_include}/imgui)
# WebGL2 comes with Emscripten's own GL library, chosen at link time.
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)

# The game throws and catches (bad assets, bad input); Emscripten's default aborts on a throw.
add_compile_options(-fexceptions)
# Its library has coroutines only under std::experimental (see platform/core/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
