/*
 * Walks a settings text event by event, gathering the plain top-level values and the first sign of
 * damage without building a document. The parser drives ScanEvents, whose depth counter tells
 * top-level values from nested ones. After the parse, finish turns the flags set on the way into
 * one reason; it moves the result out, so it can be called only once.
 */
#include "SettingsFileScan.hpp"

#include <exception>

namespace engine {

namespace {

using json = nlohmann::json;

// The parser's event interface: it calls these in document order and stops when one returns false.
class ScanEvents {
public:
    explicit ScanEvents(int maxDepth) : m_maxDepth(maxDepth) {}

    bool null() { return plain(nullptr); }
    bool boolean(bool value) { return plain(value); }
    bool number_integer(json::number_integer_t value) { return plain(value, true); }
    bool number_unsigned(json::number_unsigned_t value) { return plain(value, true); }
    bool number_float(json::number_float_t value, const json::string_t&) { return plain(value, true); }
    bool string(json::string_t& value) { return plain(value); }
    bool binary(json::binary_t&) { return plain(nullptr); }
    bool start_object(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    // Only keys of the top-level object are remembered: in {"a":{"b":1},"c":2} the key b leaves
    // m_key alone.
    bool key(json::string_t& name) {
        m_lastWasNumber = false; // a key after a number shows that the number ended
        if (m_depth == 1)
            m_key = name;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        m_scan.damage = error.what();
        m_errorAt = position;
        return false;
    }

    // The parser's own message comes first, then excess depth, then a wrong top-level type, since
    // each later reason is used only while damage is empty.
    SettingsFileScan finish(std::size_t textSize) {
        // A text that ends as {"a":1,"n":12 loses n, which may have been 125, but keeps a.
        if (!m_scan.damage.empty() && m_lastWasNumber && m_errorAt >= textSize)
            m_scan.plainValues.erase(m_lastKey);
        if (m_scan.damage.empty() && m_tooDeep)
            m_scan.damage = "nested more than " + std::to_string(m_maxDepth) + " levels deep";
        if (m_scan.damage.empty() && !m_topIsObject)
            m_scan.damage = "not a JSON object";
        return std::move(m_scan);
    }

private:
    template <typename V> bool plain(V value, bool number = false) {
        m_lastWasNumber = false;
        // A value outside any object or array, such as a text of just 5, ends the scan at once.
        if (m_depth == 0) {
            m_scan.damage = "not a JSON object";
            return false;
        }
        // Elements of a top-level array are also at depth 1 but have no key, so they are passed
        // over.
        if (m_depth == 1 && m_topIsObject) {
            m_scan.plainValues[m_key] = json(std::move(value));
            m_lastKey = m_key;
            m_lastWasNumber = number;
        }
        return true;
    }
    bool open(bool object) {
        m_lastWasNumber = false;
        if (m_depth == 0)
            m_topIsObject = object;
        ++m_depth;
        // Going on past the limit (rather than stopping) still finds the plain values after the deep one.
        m_tooDeep = m_tooDeep || m_depth > m_maxDepth;
        return true;
    }
    bool close() {
        m_lastWasNumber = false;
        --m_depth;
        return true;
    }

    int m_maxDepth;
    int m_depth = 0;
    bool m_tooDeep = false;
    bool m_topIsObject = false;
    std::string m_key;
    std::string m_lastKey;
    // True only while the latest event was a number directly in the top-level object.
    bool m_lastWasNumber = false;
    std::size_t m_errorAt = 0;
    SettingsFileScan m_scan;
};

} // namespace

SettingsFileScan scanSettingsText(const std::string& text, int maxDepth) {
    ScanEvents events(maxDepth);
    try {
        // The returned flag is not needed: both ways of stopping early leave a message in damage.
        json::sax_parse(text, &events);
    } catch (const std::exception& error) {
        // After an exception only its message is reported, without the values gathered so far.
        SettingsFileScan failed;
        failed.damage = error.what();
        return failed;
    }
    return events.finish(text.size());
}

} // namespace engine
