#pragma once
// The one walk over a dkit command's arguments: a command declares its "--name" switches and
// "--name VALUE..." options, and every other word is positional. An unknown "--" word, a missing
// value or a value its option refuses makes the whole reading fail, so each command answers
// with its usage line instead of running on half-read arguments.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dkit_numbers.h"

namespace dkit {

class OptionReader {
public:
    using Accept = std::function<bool(const std::vector<std::string>& values)>;

    // "--name" sets `target` to `value`.
    OptionReader& flag(std::string name, bool& target, bool value = true);
    // "--name V1 .. Vcount": `accept` takes the values; false refuses them.
    OptionReader& values(std::string name, size_t count, Accept accept);
    // "--name VALUE": `accept` takes the value.
    OptionReader& value(std::string name, std::function<bool(const std::string&)> accept);

    OptionReader& text(std::string name, std::string& target);
    OptionReader& text(std::string name, std::optional<std::string>& target);
    OptionReader& path(std::string name, std::optional<std::filesystem::path>& target);
    // "--name VALUE" given at most once: a second one refuses the reading.
    OptionReader& single(std::string name, std::optional<std::string>& target);

    template <typename Integer>
    OptionReader& number(std::string name, Integer& target) {
        return value(std::move(name), [&target](const std::string& text) { return parseNumber(text, target); });
    }
    template <typename Integer>
    OptionReader& number(std::string name, std::optional<Integer>& target) {
        return value(std::move(name), [&target](const std::string& text) {
            Integer number{};
            if (!parseNumber(text, number)) return false;
            target = number;
            return true;
        });
    }

    // "--name N" with N a whole number within [low, high].
    template <typename Target>
    OptionReader& numberIn(std::string name, Target& target, long long low, long long high) {
        return value(std::move(name), [&target, low, high](const std::string& text) {
            long long number = 0;
            if (!parseNumber(text, number) || number < low || number > high) return false;
            target = static_cast<Target>(number);
            return true;
        });
    }

    // Reads `args`; the words that are not options are appended to `positional`.
    bool read(const std::vector<std::string>& args, std::vector<std::string>& positional) const;

private:
    struct Option {
        std::string name;
        size_t count = 0;
        Accept accept;
    };
    std::vector<Option> options;
};

// "A<separator>B" into two ints ("3,4", "20x10").
bool parseNumberPair(std::string_view text, char separator, std::pair<int, int>& out);

// "WxH" with each of W and H from 1 to `maximum`.
bool parseSize(std::string_view text, int maximum, int& width, int& height);

// A decimal number with an optional fraction ("1.5", "60"), nothing before or after it.
bool parseDecimal(std::string_view text, double& value);

}  // namespace dkit
