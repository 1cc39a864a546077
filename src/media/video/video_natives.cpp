/*
 * Holds the process-wide movie host and runs the script call that plays a movie through it. The
 * call shares a waiter with the host, then suspends the script repeatedly until the waiter is told
 * or the script is stopping.
 */
#include "media/video/video_natives.h"

#include <mutex>

#include "media/video/video_host.h"
#include "script/class_registry.h"
#include "script/interpreter.h"

namespace video {

namespace {

std::mutex hostMutex;
std::shared_ptr<VideoHost>& hostSlot() {
    static std::shared_ptr<VideoHost> host;
    return host;
}

}  // namespace

void setVideoHost(std::shared_ptr<VideoHost> host) {
    std::lock_guard lock(hostMutex);
    hostSlot() = std::move(host);
}

// Returns a shared reference, so a host replaced during a movie lives until the script call ends.
std::shared_ptr<VideoHost> getVideoHost() {
    std::lock_guard lock(hostMutex);
    return hostSlot();
}

}  // namespace video

int scriptPlayVideo(Interpreter& vm) {
    // Set first, so each early return answers false.
    vm.setReturnValue(OperandData::boolean(false));
    if (vm.getTop() < 1) {
        throw interpreter::InterpreterException(u"The number of arguments is invalid.", "ScriptSystem::PlayVideo", 0, 1);
    }
    const std::u16string path = vm.getString(0);
    // The wait yields to the main thread, which a run on the caller's thread cannot do.
    if (vm.isSynchronous()) return 0;
    const std::shared_ptr<video::VideoHost> host = video::getVideoHost();
    if (host == nullptr) return 0;
    auto waiter = std::make_shared<video::VideoWaiter>();
    // Handed over before open, so an end reported during opening is not missed.
    host->setWaiter(waiter);
    if (host->open(path) >= 0) {
        while (!vm.isStopping()) {
            if (waiter->told.load()) {
                vm.setReturnValue(OperandData::boolean(true));
                break;
            }
            vm.suspend();
        }
    }
    // Reached after a failed open and a stopped script too.
    host->close();
    return 0;
}

void registerVideoNatives() { registerGlobalFunction(scriptPlayVideo, "playVideo"); }
