# Pictures are held in QImage memory and text is drawn with QPainter (Qt Gui only, never
# widgets); PNG files are read and written with libpng.
find_package(Qt6 COMPONENTS Gui REQUIRED)
find_package(PNG REQUIRED)
target_link_libraries(${name} PUBLIC Qt6::Gui PNG::PNG)
# Sound: SDL2's audio output, Ogg Vorbis, MP3 and the MIDI synthesiser.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KIT_AUDIO REQUIRED IMPORTED_TARGET sdl2 vorbisfile vorbis ogg libmpg123 fluidsynth)
target_link_libraries(${name} PUBLIC PkgConfig::KIT_AUDIO)
# Game scripts run on threads of their own, started and stepped from here.
target_link_libraries(${name} PUBLIC script)
# Movies: FFmpeg's demuxers, decoders, scaler and resampler (headers only in src/media/video/*.cpp).
pkg_check_modules(KIT_VIDEO REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
target_link_libraries(${name} PRIVATE PkgConfig::KIT_VIDEO)
