/*
 * Reads a command's arguments against a list of declared options, and offers strict parsers for
 * number pairs, sizes and decimals. The declaring methods all end in values(), which stores a
 * name, a value count and an accept function; read() then walks the words and calls the matching
 * function. Targets are captured by reference, so they have to outlive the reader. Options are
 * accepted one by one, so after a failed read the earlier targets are already changed.
 */
#include "dkit_options.h"

#include <charconv>

namespace dkit {

OptionReader& OptionReader::flag(std::string name, bool& target, bool value) {
    return values(std::move(name), 0, [&target, value](const std::vector<std::string>&) {
        target = value;
        return true;
    });
}

OptionReader& OptionReader::values(std::string name, size_t count, Accept accept) {
    options.push_back({std::move(name), count, std::move(accept)});
    return *this;
}

OptionReader& OptionReader::value(std::string name, std::function<bool(const std::string&)> accept) {
    return values(std::move(name), 1, [accept = std::move(accept)](const std::vector<std::string>& values) {
        return accept(values[0]);
    });
}

OptionReader& OptionReader::text(std::string name, std::string& target) {
    return value(std::move(name), [&target](const std::string& text) {
        target = text;
        return true;
    });
}

OptionReader& OptionReader::text(std::string name, std::optional<std::string>& target) {
    return value(std::move(name), [&target](const std::string& text) {
        target = text;
        return true;
    });
}

OptionReader& OptionReader::path(std::string name, std::optional<std::filesystem::path>& target) {
    return value(std::move(name), [&target](const std::string& text) {
        target = text;
        return true;
    });
}

OptionReader& OptionReader::single(std::string name, std::optional<std::string>& target) {
    return value(std::move(name), [&target](const std::string& text) {
        if (target) return false;
        target = text;
        return true;
    });
}

// Positional words may stand between options. A word such as "-3" is positional too, as only "--"
// marks an option.
bool OptionReader::read(const std::vector<std::string>& args, std::vector<std::string>& positional) const {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            positional.push_back(arg);
            continue;
        }
        const Option* found = nullptr;
        for (const Option& option : options) {
            // There is no break here: when a name is declared twice, the later declaration wins.
            if (option.name == arg) found = &option;
        }
        if (found == nullptr || args.size() - i - 1 < found->count) return false;
        // The next count words belong to the option whatever they look like, even with a leading
        // "--". For an option at index 2 with count 1, word 3 is the value and the loop goes on at
        // 4.
        const std::vector<std::string> values(args.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                              args.begin() + static_cast<std::ptrdiff_t>(i + 1 + found->count));
        if (!found->accept(values)) return false;
        i += found->count;
    }
    return true;
}

bool parseNumberPair(std::string_view text, char separator, std::pair<int, int>& out) {
    const size_t at = text.find(separator);
    std::pair<int, int> pair;
    if (at == std::string_view::npos || !parseNumber(text.substr(0, at), pair.first) ||
        !parseNumber(text.substr(at + 1), pair.second)) {
        return false;
    }
    // Written only once both halves have parsed, so a refused text leaves out as it was.
    out = pair;
    return true;
}

bool parseSize(std::string_view text, int maximum, int& width, int& height) {
    std::pair<int, int> size;
    if (!parseNumberPair(text, 'x', size) || size.first < 1 || size.second < 1 || size.first > maximum ||
        size.second > maximum) {
        return false;
    }
    width = size.first;
    height = size.second;
    return true;
}

bool parseDecimal(std::string_view text, double& value) {
    double parsed = 0;
    // The fixed format takes no exponent, so "1e3" stops at the e and fails the end check.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::fixed);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

}  // namespace dkit
