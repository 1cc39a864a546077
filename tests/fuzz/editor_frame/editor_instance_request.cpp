// A message on the editor's instance socket from arbitrary bytes: decoded as the socket does,
// then read as a raise request, which names no project or an absolute one of valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/frame/editor_main.h"
#include "platform/utf.h"
#include "toolkit/single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string reason;
    const auto arguments = toolkit::decodeInstanceMessage(bytes, &reason);
    if (!arguments) return 0;
    const auto request = editor::readInstanceRequest(*arguments);
    if (!request) return 0;
    const std::string& project = request->project;
    if (!project.empty() && (project.front() != '/' || project.size() > 4096 || !platform::isValidUtf8(project))) {
        std::abort();
    }
    return 0;
}
