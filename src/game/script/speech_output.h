#pragma once
// The bridge to the speech service. Scripts send it command messages ("Speak TEXT", "Stop");
// the current output decides what becomes of them. The default output is silent.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace game {

class SpeechOutput {
public:
    virtual ~SpeechOutput() = default;
    // One command message: "Speak", "Speak TEXT" or "Stop".
    virtual void send(const std::u16string& message) = 0;
};

// Installs the current output; null restores the silent one.
void setSpeechOutput(std::shared_ptr<SpeechOutput> output);
SpeechOutput& speechOutput();

// Sends the command, followed by one blank and the text when the text is not empty.
void sendTextToWav(const std::u16string& command, const std::u16string& text);

// Keeps every message (tests and tools).
class RecordingSpeechOutput : public SpeechOutput {
public:
    void send(const std::u16string& message) override;
    std::vector<std::u16string> takeMessages();

private:
    std::mutex mutex;
    std::vector<std::u16string> messages;
};

// Speaks through the speech-dispatcher service on a worker thread of its own, so that no
// script waits on speech. It connects on first use; when no service answers, one log line says
// so and the output stays silent.
class SpeechDispatcherOutput : public SpeechOutput {
public:
    SpeechDispatcherOutput();
    ~SpeechDispatcherOutput() override;
    void send(const std::u16string& message) override;

private:
    struct Worker;
    std::unique_ptr<Worker> worker;
};

// Registers the script class TextToWav (speak, stop).
void registerTextToWavClass();

}  // namespace game
