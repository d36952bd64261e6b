# Every library comes from Debian packages (see scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(box2d REQUIRED)
find_package(Bullet REQUIRED)
find_package(OpenAL REQUIRED)
find_package(Freetype REQUIRED)
find_package(CURL REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 CONFIG QUIET)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(PUGIXML IMPORTED_TARGET pugixml)
if(NOT PUGIXML_FOUND)
  find_package(pugixml REQUIRED)
endif()

# Bullet's find module gives plain variables; wrap them in a target.
add_library(vorlin_bullet INTERFACE)
target_include_directories(vorlin_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(vorlin_bullet INTERFACE ${BULLET_LIBRARIES})

# Dear ImGui: Debian's static library already holds the SDL2 and OpenGL3 backends.
add_library(vorlin_imgui INTERFACE)
target_include_directories(vorlin_imgui SYSTEM INTERFACE /usr/include/imgui /usr/include/imgui/backends)
# Its font code uses the system stb library.
find_library(VORLIN_STB_LIBRARY stb REQUIRED)
target_link_libraries(vorlin_imgui INTERFACE /usr/lib/x86_64-linux-gnu/libimgui.a SDL2::SDL2 ${VORLIN_STB_LIBRARY} ${CMAKE_DL_LIBS})

# stb is header-only.
add_library(vorlin_stb INTERFACE)
target_include_directories(vorlin_stb SYSTEM INTERFACE /usr/include/stb)
