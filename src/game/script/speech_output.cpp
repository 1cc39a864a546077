/*
 * Passes speech commands from scripts to whichever output is installed. A script call becomes one
 * text message, sendTextToWav picks the current output under currentMutex, and that output
 * records, ignores or speaks it. The speech-dispatcher output only queues the message; its worker
 * thread takes messages in order and is the only one to use the connection.
 */
#include "game/script/speech_output.h"

#include <condition_variable>
#include <deque>
#include <thread>

#include <libspeechd.h>

#include "foundation/file_logger.h"
#include "foundation/text_conversion.h"
#include "script/sq_class_def.h"

namespace game {
namespace {

class SilentSpeechOutput : public SpeechOutput {
public:
    void send(const std::u16string&) override {}
};

std::mutex currentMutex;
std::shared_ptr<SpeechOutput>& currentOutput() {
    static std::shared_ptr<SpeechOutput> output = std::make_shared<SilentSpeechOutput>();
    return output;
}

struct TextToWavClass {
    static void speak(const std::u16string& text) { sendTextToWav(u"Speak", text); }
    static void stop() { sendTextToWav(u"Stop", u""); }
};

}  // namespace

void setSpeechOutput(std::shared_ptr<SpeechOutput> output) {
    std::lock_guard<std::mutex> lock(currentMutex);
    currentOutput() = output ? std::move(output) : std::make_shared<SilentSpeechOutput>();
}

SpeechOutput& speechOutput() {
    std::lock_guard<std::mutex> lock(currentMutex);
    return *currentOutput();
}

void sendTextToWav(const std::u16string& command, const std::u16string& text) {
    std::shared_ptr<SpeechOutput> output;
    {
        // The lock covers only the copy of the handle. The copy keeps the output alive during send
        // even if another one is installed meanwhile, and a slow send does not hold up
        // setSpeechOutput.
        std::lock_guard<std::mutex> lock(currentMutex);
        output = currentOutput();
    }
    output->send(text.empty() ? command : command + u" " + text);
}

void RecordingSpeechOutput::send(const std::u16string& message) {
    std::lock_guard<std::mutex> lock(mutex);
    messages.push_back(message);
}

std::vector<std::u16string> RecordingSpeechOutput::takeMessages() {
    std::lock_guard<std::mutex> lock(mutex);
    // Hands over the messages and leaves an empty list in one step under the lock, so none is lost
    // or returned twice.
    return std::exchange(messages, {});
}

// State shared with the worker thread: mutex guards queue and ending, while connection and failed
// are touched by the worker alone and need no lock.
struct SpeechDispatcherOutput::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::u16string> queue;
    bool ending = false;
    std::thread thread;
    SPDConnection* connection = nullptr;
    bool failed = false;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            wake.wait(lock, [&] { return ending || !queue.empty(); });
            // Ending is tested before the queue, so messages still waiting at shutdown are
            // dropped.
            if (ending) break;
            const std::u16string message = std::move(queue.front());
            queue.pop_front();
            // Unlocked while the service is called, so send can add messages without waiting for
            // it.
            lock.unlock();
            handle(message);
            lock.lock();
        }
        if (connection) spd_close(connection);
        connection = nullptr;
    }

    bool connect() {
        if (connection) return true;
        // One failed attempt is final for this output; later messages neither retry nor log again.
        if (failed) return false;
        char* error = nullptr;
        connection = spd_open2("game", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
        if (!connection) {
            failed = true;
            const std::string reason = error ? error : "no connection";
            free(error);
            FileLogger::getInstance().error(toWide("speech output unavailable: " + reason));
        }
        return connection != nullptr;
    }

    void handle(const std::u16string& message) {
        // The prefix includes the blank, so "Speak hello" speaks "hello" from position 6. A bare
        // "Speak", sent for an empty text, matches neither branch and does nothing.
        if (message.rfind(u"Speak ", 0) == 0) {
            if (connect()) spd_say(connection, SPD_TEXT, toMultiByte(std::u16string_view(message).substr(6)).c_str());
        } else if (message == u"Stop") {
            if (connect()) spd_cancel(connection);
        }
    }
};

SpeechDispatcherOutput::SpeechDispatcherOutput() : worker(std::make_unique<Worker>()) {
    worker->thread = std::thread([w = worker.get()] { w->run(); });
}

SpeechDispatcherOutput::~SpeechDispatcherOutput() {
    {
        std::lock_guard<std::mutex> lock(worker->mutex);
        // Set under the lock so that the worker cannot miss the wake-up between testing its
        // condition and going to sleep. The join then waits for a message in progress, and only
        // afterwards is the Worker freed.
        worker->ending = true;
    }
    worker->wake.notify_one();
    worker->thread.join();
}

void SpeechDispatcherOutput::send(const std::u16string& message) {
    {
        std::lock_guard<std::mutex> lock(worker->mutex);
        worker->queue.push_back(message);
    }
    worker->wake.notify_one();
}

void registerTextToWavClass() {
    static SQClassDef<TextToWavClass> c("TextToWav");
    c.addStaticVoidMethod(&TextToWavClass::speak, "speak");
    c.addStaticVoidMethod(&TextToWavClass::stop, "stop");
    registerScriptClass(&c);
}

}  // namespace game
