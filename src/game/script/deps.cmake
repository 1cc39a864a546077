# Speech goes to the speech-dispatcher service; JScript runs in Duktape, compiled from the
# source that duktape-dev installs (as third-party code, without -Werror).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KIT_SPEECH REQUIRED IMPORTED_TARGET speech-dispatcher)
target_link_libraries(${name} PRIVATE PkgConfig::KIT_SPEECH)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/game/script/duktape_build.c PROPERTIES
  COMPILE_OPTIONS "-w;-Wno-error;-fno-sanitize=undefined")
