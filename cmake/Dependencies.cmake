# Every library comes from Debian 12 packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(wt_recast INTERFACE)
target_include_directories(wt_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(wt_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIB stb REQUIRED)
add_library(wt_stb INTERFACE)
target_include_directories(wt_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(wt_stb INTERFACE ${STB_LIB})

# Model files: Debian builds tinygltf as a shared library (it links libstb for its pictures);
# meshoptimizer reorders model meshes for the vertex cache at load.
find_package(TinyGLTF REQUIRED)
find_package(meshoptimizer REQUIRED)

if(WT_TESTS)
  find_package(GTest REQUIRED)
endif()
if(WT_BENCH)
  find_package(benchmark REQUIRED)
endif()
