# Pictures are held in QImage memory and text is drawn with QPainter (Qt Gui only, never
# widgets); PNG files are read and written with libpng.
find_package(Qt6 COMPONENTS Gui REQUIRED)
find_package(PNG REQUIRED)
target_link_libraries(${name} PUBLIC Qt6::Gui PNG::PNG)
# Sound: SDL2's audio output, Ogg Vorbis, MP3 and the MIDI synthesiser; movies: FFmpeg's
# demuxers, decoders, scaler and resampler (headers only in src/media/video/*.cpp).
find_package(PkgConfig REQUIRED)
pkg_check_modules(KIT_AUDIO REQUIRED IMPORTED_TARGET sdl2 vorbisfile vorbis ogg libmpg123 fluidsynth)
pkg_check_modules(KIT_VIDEO REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
# FluidSynth and FFmpeg are opened when first used (src/media/audio/midi_synth.cpp,
# src/media/video/ffmpeg_functions.cpp), never linked: a program that plays no MIDI file and no
# movie does not load them and the hundred libraries they depend on. Their compile flags stay.
get_target_property(kit_audio_libraries PkgConfig::KIT_AUDIO INTERFACE_LINK_LIBRARIES)
list(FILTER kit_audio_libraries EXCLUDE REGEX "fluidsynth")
set_target_properties(PkgConfig::KIT_AUDIO PROPERTIES INTERFACE_LINK_LIBRARIES "${kit_audio_libraries}")
set_target_properties(PkgConfig::KIT_VIDEO PROPERTIES INTERFACE_LINK_LIBRARIES "")
target_link_libraries(${name} PUBLIC PkgConfig::KIT_AUDIO)
# Game scripts run on threads of their own, started and stepped from here.
target_link_libraries(${name} PUBLIC script)
target_link_libraries(${name} PRIVATE PkgConfig::KIT_VIDEO)
# Drawing's pixel loops are most of a sanitized game play's processor time (the test command
# plays the starter for minutes): in that build they compile at -O2, every check kept.
if(KIT_SANITIZE)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/graphics.cpp ${CMAKE_CURRENT_LIST_DIR}/pixel_rows.cpp
                              PROPERTIES COMPILE_OPTIONS -O2 SKIP_UNITY_BUILD_INCLUSION ON)
endif()
