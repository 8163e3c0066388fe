/*
 * Converts between text and values, and formats, joins, splits and replaces strings. The parsers
 * PUB_atoi, PUB_atof and PUB_atob accept only text that matches as a whole, return 0 or -1, and
 * write to out only on success. The functions share no state, so they can be called in any order.
 */
#include "common/PUB_Text.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Takes an optional minus followed by digits only: a plus sign, a space or a lone "-" is refused.
int PUB_atoi(const char* text, int* out) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    const bool negative = *text == '-';
    const char* digits = negative ? text + 1 : text;
    if (*digits == '\0') {
        return -1;
    }
    // Accumulated in 64 bits so that a value beyond int is refused rather than wrapped.
    long long value = 0;
    for (const char* at = digits; *at != '\0'; ++at) {
        if (std::isdigit(static_cast<unsigned char>(*at)) == 0) {
            return -1;
        }
        value = value * 10 + (*at - '0');
        // One past INT_MAX is let through here because "-2147483648" is a valid int; without the
        // minus, the check after the loop refuses the same digits. Stopping here also keeps the
        // 64-bit value from overflowing on long input.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return -1;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX) {
        return -1;
    }
    *out = static_cast<int>(value);
    return 0;
}

// Plain decimals only, with no exponent and no plus sign. "-.5" passes, while ".5" and "5." are
// refused.
int PUB_atof(const char* text, float* out) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    const std::size_t length = std::strlen(text);
    if (length == 0 || (text[0] != '-' && std::isdigit(static_cast<unsigned char>(text[0])) == 0)) {
        return -1;
    }
    bool point = false;
    // A leading digit already counts; after a minus, one must still turn up in the loop.
    bool digit = text[0] != '-';
    for (std::size_t i = 1; i < length; ++i) {
        if (text[i] == '.') {
            if (point || i == length - 1) {
                return -1;
            }
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
            digit = true;
        } else {
            return -1;
        }
    }
    if (!digit) {
        return -1;
    }
    *out = std::strtof(text, nullptr);
    return 0;
}

int PUB_atob(const char* text, bool* out) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    if (std::strcmp(text, "true") == 0) {
        *out = true;
        return 0;
    }
    if (std::strcmp(text, "false") == 0) {
        *out = false;
        return 0;
    }
    return -1;
}

int PUB_itoa(int& value, char* text) {
    std::sprintf(text, "%d", value);
    return 0;
}

int PUB_ftoa(float& value, char* text) {
    std::sprintf(text, "%f", static_cast<double>(value));
    return 0;
}

int PUB_btoa(float& /*value*/, char* /*text*/) {
    return 0;
}

std::string PUB_strformat(const char* format, ...) {
    if (format == nullptr) {
        return {};
    }
    // A first guess at the size. "%s" gets 5 bytes, so "hello", which needs 6 with its terminator,
    // takes the second pass.
    std::string text(2 * std::strlen(format) + 1, '\0');
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf uses up its argument list, so a second pass needs its own copy. Every
    // path out must end both lists.
    va_copy(again, arguments);
    const int needed = std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    if (needed < 0) {
        va_end(again);
        return {};
    }
    if (static_cast<std::size_t>(needed) >= text.size()) {
        text.assign(static_cast<std::size_t>(needed) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
    }
    va_end(again);
    // Drops the terminator and any unused room, so the length is that of the formatted text.
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

std::string PUB_vecto2str(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const std::string& part : parts) {
        text += part;
        text += separator != nullptr ? separator : "";
    }
    if (!text.empty()) {
        // The loop also puts a separator after the last part; this takes off the final character.
        text.pop_back();
    }
    return text;
}

// Empty pieces are kept: "a,,b" split at "," gives "a", "" and "b", and a trailing separator adds
// an empty last part. Without a separator the whole text is one part; null text gives none.
int PUB_Split(const char* text, const char* separator, std::vector<std::string>& parts) {
    parts.clear();
    if (text == nullptr) {
        return 0;
    }
    const std::size_t step = separator != nullptr ? std::strlen(separator) : 0;
    if (step == 0) {
        parts.emplace_back(text);
        return 0;
    }
    const char* start = text;
    for (const char* found = std::strstr(start, separator); found != nullptr;
         found = std::strstr(start, separator)) {
        parts.emplace_back(start, static_cast<std::size_t>(found - start));
        start = found + step;
    }
    parts.emplace_back(start);
    return 0;
}

int PUB_strreplace(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern matches at every position, so the loop would never end.
    if (from.empty()) {
        return 0;
    }
    int count = 0;
    // The search resumes after the inserted text, so a replacement containing the pattern is not
    // replaced again: "a" to "aa" turns "aba" into "aabaa" and returns 2.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

char* PUB_getMacAddress(char* text) {
    return text;
}
