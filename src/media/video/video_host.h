#pragma once
// What the script function playVideo talks to: the game's main window, which holds the movie
// window (the toolkit implements this by sending the main window's video request message). The
// waiter is shared by the script and the window: telling it ends the script's wait.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace video {

struct VideoWaiter {
    std::atomic<bool> told{false};
};

class VideoHost {
public:
    virtual ~VideoHost() = default;
    // The window tells this waiter when the movie ends, is skipped or fails while playing.
    virtual void setWaiter(std::shared_ptr<VideoWaiter> waiter) = 0;
    // Opens and plays the movie at the stored path; the player's result (negative: failed, the
    // window has shown why).
    virtual int32_t open(const std::u16string& path) = 0;
    virtual int32_t resume() = 0;
    // Hides the movie window and closes the movie.
    virtual void close() = 0;
};

// Process-wide; null (the default) makes playVideo answer false.
void setVideoHost(std::shared_ptr<VideoHost> host);
std::shared_ptr<VideoHost> getVideoHost();

}  // namespace video
