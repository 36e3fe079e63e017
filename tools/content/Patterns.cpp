/*
 * Turns patterns and table rows into finished texts. Expand is the core: it copies a pattern,
 * looks up each "{field|filter}" place in a Row and runs the value through Filter step by step.
 * ExpandJson walks a JSON value and calls Expand on the texts it holds, while ExpandNames handles
 * number ranges and needs no row. No state is kept between calls, and a malformed pattern, filter
 * or range ends in an exception instead of a half-filled text.
 */
#include "Patterns.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "ArtStyle.h"

namespace content {

// The first match wins, so a field put at the front of the list hides a later one of the same
// name.
const std::string* Row::Find(const std::string& name) const {
    for (const auto& [field, value] : fields)
        if (field == name) return &value;
    return nullptr;
}

std::string Row::Fingerprint() const {
    std::string text;
    for (const auto& [field, value] : fields) {
        // The two control characters keep neighbours apart: without them the fields "a"="bc" and
        // "ab"="c" would give the same text.
        text += field;
        text += '\x1f';
        text += value;
        text += '\x1e';
    }
    return text;
}

namespace {

std::string Filter(std::string value, const std::string& filter) {
    if (filter == "upper") {
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    } else if (filter == "lower") {
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    } else if (filter == "hue") {
        value = ColorForKey(value);
    } else if (filter == "last3") {
        value = value.size() > 3 ? value.substr(value.size() - 3) : value;
    } else if (filter == "after_") {
        auto at = value.find('_');
        value = at == std::string::npos ? value : value.substr(at + 1);
    } else if (filter == "before_") {
        // Without a "_" find gives npos, so substr keeps the whole value.
        value = value.substr(0, value.find('_'));
    } else if (!filter.empty() && std::all_of(filter.begin(), filter.end(), [](unsigned char c) { return std::isdigit(c); })) {
        // The width is read as a number, so "03" and "3" both mean three; "7" becomes "007", and a
        // longer value stays uncut.
        const std::size_t width = std::stoul(filter);
        if (value.size() < width) value.insert(0, width - value.size(), '0');
    } else {
        throw std::runtime_error("unknown pattern filter \"" + filter + "\"");
    }
    return value;
}

} // namespace

std::string Expand(const std::string& pattern, const Row& row) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') {
            out += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        if (close == std::string::npos) throw std::runtime_error("pattern \"" + pattern + "\" has an open \"{\"");
        std::string place = pattern.substr(i + 1, close - i - 1);
        std::vector<std::string> filters;
        // Filters are peeled off from the right and put in front, so they run in the order
        // written: "{key|after_|upper}" turns "a_bc" into "bc" and then "BC".
        for (std::size_t bar; (bar = place.rfind('|')) != std::string::npos;) {
            filters.insert(filters.begin(), place.substr(bar + 1));
            place.resize(bar);
        }
        const std::string* value = row.Find(place);
        if (!value) throw std::runtime_error("pattern \"" + pattern + "\" names a field \"" + place + "\" the row does not have");
        std::string text = *value;
        for (const auto& f : filters) text = Filter(text, f);
        out += text;
        i = close;
    }
    return out;
}

nlohmann::json ExpandJson(const nlohmann::json& value, const Row& row) {
    if (value.is_string()) return Expand(value.get<std::string>(), row);
    if (value.is_array() || value.is_object()) {
        nlohmann::json copy = value;
        for (auto it = copy.begin(); it != copy.end(); ++it) *it = ExpandJson(*it, row);
        return copy;
    }
    return value;
}

std::vector<std::string> ExpandNames(const nlohmann::json& spec) {
    std::vector<std::string> names;
    if (spec.is_array()) {
        for (const auto& n : spec) {
            if (!n.is_string() || n.get<std::string>().empty()) throw std::runtime_error("a name list holds non-empty texts");
            names.push_back(n.get<std::string>());
        }
        return names;
    }
    if (!spec.is_string()) throw std::runtime_error("names are a list of texts or a text with a range");
    const std::string text = spec.get<std::string>();
    const std::size_t open = text.find('{'), dots = text.find("..", open), close = text.find('}', open);
    // A text without a complete range is one literal name, not an error.
    if (open == std::string::npos || dots == std::string::npos || close == std::string::npos || dots > close) return {text};
    const std::string from = text.substr(open + 1, dots - open - 1), to = text.substr(dots + 2, close - dots - 2);
    auto number = [&](const std::string& s) {
        if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
            throw std::runtime_error("the range in \"" + text + "\" needs two numbers");
        return std::stoi(s);
    };
    const int a = number(from), b = number(to);
    // Both bounds are included, so one text gives at most 10001 names.
    if (b < a || b - a > 10000) throw std::runtime_error("the range in \"" + text + "\" runs backwards or too far");
    for (int n = a; n <= b; ++n) {
        std::string digits = std::to_string(n);
        // The first bound of "face{08..10}" has two digits, so 8 and 9 gain a zero and 10 stays:
        // face08, face09, face10.
        if (digits.size() < from.size()) digits.insert(0, from.size() - digits.size(), '0');
        names.push_back(text.substr(0, open) + digits + text.substr(close + 1));
    }
    return names;
}

} // namespace content
