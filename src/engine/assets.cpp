/*
 * Turns JSON art files and sound file headers into the symbols, colours and durations an
 * AssetLibrary hands out. An art file goes in by one of two paths: loaded whole, it is parsed and
 * then merged; loaded on demand, it is scanned for where each symbol's text lies, and a symbol is
 * parsed when first looked up. Order matters, because colour names are resolved while parsing, so
 * a folder's palette.json comes before its other files. References between symbols may point at
 * files loaded later, so they are collected during parsing and checked across the whole library
 * afterwards. Errors carry file, symbol and line, and the line is worked out when a message needs
 * it.
 */
#include "assets.hpp"

#include <cairo.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "log.hpp"

namespace fs = std::filesystem;

namespace eng {

namespace {

std::string formatError(const std::string& file, const std::string& symbol, int line, const std::string& what) {
    std::string m;
    if (!file.empty()) {
        m += file;
        if (line > 0) m += ":" + std::to_string(line);
        m += ": ";
    }
    if (!symbol.empty()) m += "symbol \"" + symbol + "\": ";
    return m + what;
}

}  // namespace

// The parts stay readable as fields beside the composed text, so a catcher can print what() as it
// is or look at the file, symbol and line one by one.
AssetError::AssetError(const std::string& file_, const std::string& symbol_, int line_, const std::string& what)
    : std::runtime_error(formatError(file_, symbol_, line_, what)), file(file_), symbol(symbol_), line(line_) {}

namespace {

using json = nlohmann::json;

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// ---------------------------------------------------------------------------
// Line numbers. nlohmann's SAX events carry no position, so the text is fed
// through an iterator that counts the newlines it has handed out; every key
// and array element is recorded under its JSON pointer with its line.

struct LineCounter {
    // The line of the next character to be read: it goes up as soon as a newline has been passed,
    // not when the following line's first character is read.
    int line = 1;
    // The character passed last. LineRecorder looks at it to tell whether a number was ended by a
    // newline, in which case `line` is already one too high for it.
    char last = 0;
};

// The parser may copy iterators freely, so the count lives outside in a LineCounter that the
// copies share through a pointer. That makes it a one-pass count: walking the same text again with
// another copy would add its newlines a second time. A default-made iterator has no counter and
// must not be advanced.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* p, LineCounter* counter) : p_(p), counter_(counter) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        // The character is looked at before the pointer moves, so this must not be called at the
        // end of the text.
        counter_->last = *p_;
        if (*p_ == '\n') ++counter_->line;
        ++p_;
        return *this;
    }
    CountingIterator operator++(int) { CountingIterator t = *this; ++*this; return t; }
    bool operator==(const CountingIterator& o) const { return p_ == o.p_; }
    bool operator!=(const CountingIterator& o) const { return p_ != o.p_; }

private:
    const char* p_ = nullptr;
    LineCounter* counter_ = nullptr;
};

// Follows the JSON Pointer escapes: the key "a/b~c" becomes "a~1b~0c". Without this a key holding
// a slash would look like two levels, and lineAt, which cuts a pointer at its last slash, would
// cut inside a name.
std::string escapePointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// A SAX handler that builds no document. It keeps a stack of the open objects and arrays, from
// which it forms the pointer of each value as it starts. Returning false from a handler method
// makes the parser stop.
class LineRecorder {
public:
    LineRecorder(LineCounter& counter, std::map<std::string, int>& lines) : counter_(counter), lines_(lines) {}

    std::string error;   // set when the parse was stopped
    // Above 0 just for a duplicate key, whose line is known on the spot. For a syntax error it
    // stays 0 and the place has to be worked out from errorPosition().
    int errorLine = 0;

    bool null() { value(false); return true; }
    bool boolean(bool) { value(false); return true; }
    bool number_integer(json::number_integer_t) { value(true); return true; }
    bool number_unsigned(json::number_unsigned_t) { value(true); return true; }
    bool number_float(json::number_float_t, const std::string&) { value(true); return true; }
    bool string(std::string&) { value(false); return true; }
    bool binary(json::binary_t&) { value(false); return true; }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { stack_.pop_back(); return true; }
    bool end_array() { stack_.pop_back(); return true; }
    // A member is recorded at the line of its key, even when its value starts further down. The
    // pointer is kept in `pending` because the value's own event, which comes next, does not
    // repeat the key.
    bool key(std::string& k) {
        Level& top = stack_.back();
        if (!top.keys.insert(k).second) {
            error = "duplicate key " + inQuotes(k);
            errorLine = counter_.line;
            return false;
        }
        top.pending = top.pointer + "/" + escapePointer(k);
        lines_[top.pending] = counter_.line;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        // A syntax error is stored instead of thrown; the caller sees sax_parse return false and
        // reads the message and position from here.
        position_ = position;
        error = ex.what();
        return false;
    }
    std::size_t errorPosition() const { return position_; }

private:
    // One open object or array. An object uses `pending` and `keys`, while an array uses `index`,
    // the number of its next element.
    struct Level {
        bool object;
        std::string pointer;
        std::size_t index = 0;
        std::string pending;  // pointer of the member whose value comes next
        std::set<std::string> keys;
    };

    // Returns the pointer of the value that starts now and records its line.
    std::string place(bool number) {
        // With nothing open this is the document's top value, whose JSON pointer is the empty
        // string.
        if (stack_.empty()) {
            lines_[""] = counter_.line;
            return "";
        }
        Level& top = stack_.back();
        if (top.object) return top.pending;  // the key's line was recorded
        std::string p = top.pointer + "/" + std::to_string(top.index++);
        // A number is only known to end when the character after it is read.
        int line = counter_.line;
        if (number && counter_.last == '\n') --line;
        lines_[p] = line;
        return p;
    }
    void value(bool number) { place(number); }
    bool open(bool object) {
        // The pointer must be taken before the push, since a container is a member or element of
        // its parent and not of itself.
        std::string p = place(false);
        stack_.push_back(Level{object, p, 0, {}, {}});
        return true;
    }

    // The same counter the iterators advance, so its value moves on between one event and the
    // next.
    LineCounter& counter_;
    std::map<std::string, int>& lines_;
    std::vector<Level> stack_;
    std::size_t position_ = 0;
};

// Builds the document as json::parse does, and notes a key given twice in one
// object (which the parse would keep the last of) so the file is refused.
class DomWithDuplicates {
public:
    // The builder writes straight into `doc`, which must outlive this handler. The `false` turns
    // off the builder's own exceptions, so trouble is told through return values and the fields
    // below.
    explicit DomWithDuplicates(json& doc) : dom_(doc, false) {}
    bool duplicate = false;

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
    bool string(std::string& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    // Key lists are kept per nesting depth and cleared instead of freed, so sibling objects reuse
    // the same storage. Arrays have no keys and do not change the depth: after an object inside an
    // array ends, the list in use is again that of the object around the array.
    bool start_object(std::size_t n) {
        if (keys_.size() <= depth_) keys_.emplace_back();
        keys_[depth_++].clear();
        return dom_.start_object(n);
    }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }
    // A repeated key is noted but the parse carries on and can still succeed. The caller therefore
    // has to test `duplicate` as well as the result of sax_parse.
    bool key(std::string& k) {
        std::vector<std::string>& seen = keys_[depth_ - 1];
        if (std::find(seen.begin(), seen.end(), k) != seen.end()) duplicate = true;
        seen.push_back(k);
        return dom_.key(k);
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        errorPosition = position;
        error = ex.what();
        return false;
    }
    std::size_t errorPosition = 0;
    std::string error;

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<std::vector<std::string>> keys_;  // per open object
    size_t depth_ = 0;
};

// The line of every value of a JSON text under its pointer; empty when the
// text is not JSON. Only run when a message needs a line: recording costs
// several times what parsing does.
std::map<std::string, int> recordLines(const std::string& text) {
    std::map<std::string, int> lines;
    LineCounter counter;
    LineRecorder rec(counter, lines);
    const char* b = text.data();
    // The last two arguments are the library's `strict`, which refuses text after the value, and
    // `ignore_comments`. They match the ones used for the real parse, so both take the same texts.
    // A repeated key stops the recorder as well and leaves the map empty.
    if (!json::sax_parse(CountingIterator(b, &counter), CountingIterator(b + text.size(), &counter), &rec,
                         json::input_format_t::json, true, true))
        lines.clear();
    return lines;
}

// The line of the value at `ptr`, or of its nearest recorded parent.
int lineAt(const std::map<std::string, int>& lines, std::string ptr) {
    // When a gradient lacks "stops", the pointer ".../fill/stops" was not recorded, so its last
    // part is cut and the line of ".../fill" is given. An empty map ends at the empty pointer and
    // gives 0, for unknown. A pointer that is not empty must contain a slash, or there would be
    // nothing to cut at.
    while (true) {
        auto it = lines.find(ptr);
        if (it != lines.end()) return it->second;
        if (ptr.empty()) return 0;
        ptr.erase(ptr.rfind('/'));
    }
}

int lineAtOffset(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// nlohmann's message: "[json.exception.parse_error.101] parse error at line 3,
// column 5: syntax error while parsing ..." -> "syntax error while parsing ...".
std::string shortParseMessage(const std::string& what) {
    // The part up to the column goes because callers put their own line in front, and for a slice
    // of a file the library's line would count from the slice's start. A message without a column
    // loses just its bracketed tag, and one without either is kept whole.
    auto col = what.find("column ");
    if (col != std::string::npos) {
        auto colon = what.find(": ", col);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    auto bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// ---------------------------------------------------------------------------
// The index of an art file: where each symbol's JSON is, found without
// parsing it, so that a symbol is parsed the first time it is asked for.

struct Span {
    // Byte offsets into the file's text, with `end` one past the last character, so `end - begin`
    // is the length.
    size_t begin = 0, end = 0;
};

// What ArtScanner finds in one file. `palette` means something only when `hasPalette` is set, and
// the spans are of use only with the very text that was scanned.
struct FileIndex {
    bool hasPalette = false;
    Span palette;
    std::vector<std::pair<std::string, Span>> symbols;  // in file order, notes ("_...") left out
};

// A small hand-written scanner that follows quotes, brackets and comments but does not judge the
// values between them. A symbol with a misspelt word or a wrong type still gets a span, and its
// error shows when FileParser reads that span. It keeps a reference to the text, which must
// outlive it.
class ArtScanner {
public:
    explicit ArtScanner(const std::string& text) : t_(text) {}

    // The index, or an error message with the offset it is at.
    bool run(FileIndex& out) {
        if (!expect('{')) return fail("an art file is a JSON object {\"palette\": ..., \"symbols\": ...}");
        if (peek() == '}') return true;
        while (true) {
            std::string key;
            if (!readKey(key)) return false;
            skipSpace();
            if (key == "symbols" && peek() == '{') {
                ++i_;
                if (peek() != '}') {
                    while (true) {
                        std::string name;
                        if (!readKey(name)) return false;
                        skipSpace();
                        // Space is skipped first so that the span starts on the value's own first
                        // character; the line of `begin` is then the line reported for the symbol.
                        // The end is filled in once the value has been stepped over.
                        Span span{i_, 0};
                        if (!skipValue()) return false;
                        span.end = i_;
                        // Notes and empty names are left out of the index, though their values had
                        // to be skipped all the same to reach the next key.
                        if (!name.empty() && name[0] != '_') out.symbols.emplace_back(std::move(name), span);
                        if (!next('}')) break;
                    }
                    // The loop ends both on the closing brace and on an error, since next()
                    // returns false for either; `ok_` tells them apart.
                    if (!ok_) return false;
                } else {
                    ++i_;
                }
            } else {
                Span span{i_, 0};
                if (!skipValue()) return false;
                span.end = i_;
                if (key == "palette") {
                    out.hasPalette = true;
                    out.palette = span;
                }
            }
            if (!next('}')) break;
        }
        if (!ok_) return false;
        skipSpace();
        // Only space and comments may follow the object, as in the strict parse of a whole file.
        if (i_ != t_.size()) return fail("text after the art file's object");
        return true;
    }

    std::string error;
    size_t errorAt = 0;

private:
    // Keeps the first error and its place. Returning false lets callers write `return fail(...)`.
    bool fail(const std::string& why) {
        if (ok_) {
            error = why;
            errorAt = i_;
        }
        ok_ = false;
        return false;
    }
    // Stops on the next character that is neither space nor comment and does not consume it. The
    // end of the text reads as '\0', which none of the expected characters equals, so callers need
    // no end test of their own.
    char peek() {
        skipSpace();
        return i_ < t_.size() ? t_[i_] : '\0';
    }
    bool expect(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    // After a member: true on ',' (another follows), false on `close` or an error.
    bool next(char close) {
        char c = peek();
        // The position moves on even when the text has run out and can then be one past its size.
        // The other methods compare with `<`, and lineAtOffset clamps the offset, so that is
        // allowed.
        ++i_;
        if (c == ',') return true;
        if (c != close) fail(std::string("expected ',' or '") + close + "'");
        return false;
    }
    // Comments count as space, in step with the JSON parses, which are told to ignore them. An
    // unclosed block comment takes the rest of the text, and the caller then misses whatever it
    // expects next.
    void skipSpace() {
        while (i_ < t_.size()) {
            char c = t_[i_];
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++i_;
            } else if (c == '/' && i_ + 1 < t_.size() && t_[i_ + 1] == '/') {
                while (i_ < t_.size() && t_[i_] != '\n') ++i_;
            } else if (c == '/' && i_ + 1 < t_.size() && t_[i_ + 1] == '*') {
                size_t close = t_.find("*/", i_ + 2);
                i_ = close == std::string::npos ? t_.size() : close + 2;
            } else {
                return;
            }
        }
    }
    bool skipString() {
        ++i_;  // the opening quote
        while (i_ < t_.size()) {
            char c = t_[i_++];
            if (c == '\\') ++i_;
            else if (c == '"') return true;
        }
        return fail("unterminated string");
    }
    bool readKey(std::string& key) {
        if (peek() != '"') return fail("expected a key in quotes");
        size_t from = i_;
        if (!skipString()) return false;
        std::string_view raw(t_.data() + from, i_ - from);
        // A key without a backslash is copied from between its quotes. One with escapes is decoded
        // by the JSON library, so that the indexed name is the same one a full parse would give.
        if (raw.find('\\') == std::string_view::npos) {
            key.assign(raw.substr(1, raw.size() - 2));
        } else {
            try {
                key = json::parse(raw).get<std::string>();
            } catch (const json::exception&) {
                return fail("bad escape in a key");
            }
        }
        if (!expect(':')) return fail("expected ':' after a key");
        return true;
    }
    // Skips one value: a string, an object or array (brackets counted,
    // strings and comments inside skipped) or a bare word or number.
    bool skipValue() {
        char c = peek();
        if (c == '"') return skipString();
        if (c == '{' || c == '[') {
            // Holds the closers still due, innermost last. For `{"a": [1, "]"]}` it grows to `}`
            // and `]`, the quoted bracket is skipped as a string, and the value is over when the
            // last closer has been taken off. The position is then just past it.
            std::vector<char> open;
            while (i_ < t_.size()) {
                char d = t_[i_];
                if (d == '"') {
                    if (!skipString()) return false;
                    continue;
                }
                // A slash may open a comment, whose quotes and brackets must not count. If
                // skipSpace does not move, it was a plain slash and is stepped over like any other
                // character.
                if (d == '/') {
                    size_t before = i_;
                    skipSpace();
                    if (i_ != before) continue;
                }
                ++i_;
                if (d == '{' || d == '[') {
                    open.push_back(d == '{' ? '}' : ']');
                } else if (d == '}' || d == ']') {
                    if (open.empty() || open.back() != d) return fail("unbalanced brackets");
                    open.pop_back();
                    if (open.empty()) return true;
                }
            }
            return fail("unterminated object or array");
        }
        // A bare word or number runs up to a comma, a closing bracket, space or a slash. Finding
        // one of those at once, as in `"x": ,`, means that there is no value.
        size_t from = i_;
        while (i_ < t_.size() && !std::strchr(",}] \n\r\t/", t_[i_])) ++i_;
        if (i_ == from) return fail("expected a value");
        return true;
    }

    const std::string& t_;
    size_t i_ = 0;
    // Cleared by the first fail() and not set again, so one scanner serves one run.
    bool ok_ = true;
};

// ---------------------------------------------------------------------------
// Numbers, colours, paths.

constexpr double kKappa = 0.5522847498307936;  // cubic Bézier quarter circle

// Four cubic curves, each a quarter turn, starting at the rightmost point and passing through (cx,
// cy + ry), (cx - rx, cy) and (cx, cy - ry). With rx = 10 the control points sit about 5.52 from
// the axis. The radii are expected to be positive, which readPath checks.
void addEllipse(std::vector<PathOp>& ops, double cx, double cy, double rx, double ry) {
    auto cubic = [&](Point c1, Point c2, Point e) { ops.push_back({PathOp::Kind::Cubic, {c1, c2, e}}); };
    double kx = kKappa * rx, ky = kKappa * ry;
    ops.push_back({PathOp::Kind::Move, {{cx + rx, cy}}});
    cubic({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    cubic({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    cubic({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    cubic({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    ops.push_back({PathOp::Kind::Close, {}});
}

// Radii: top-left, top-right, bottom-right, bottom-left.
void addRoundRect(std::vector<PathOp>& ops, double x, double y, double w, double h, const double (&radius)[4]) {
    // No corner may take more than half the shorter side, or neighbouring corners would overlap: a
    // 100 by 40 rect with radius 30 gets 20. Negative radii become 0. Width and height must not be
    // negative, since std::clamp needs an upper bound no lower than its lower one.
    double lim = std::min(w, h) / 2;
    double tl = std::clamp(radius[0], 0.0, lim), tr = std::clamp(radius[1], 0.0, lim);
    double br = std::clamp(radius[2], 0.0, lim), bl = std::clamp(radius[3], 0.0, lim);
    auto line = [&](double px, double py) { ops.push_back({PathOp::Kind::Line, {{px, py}}}); };
    auto corner = [&](Point c1, Point c2, Point e) { ops.push_back({PathOp::Kind::Cubic, {c1, c2, e}}); };
    ops.push_back({PathOp::Kind::Move, {{x + tl, y}}});
    // Each side is a line to where the next corner begins, followed by that corner's curve. With a
    // radius of 0 the line ends on the corner itself and no curve is added.
    line(x + w - tr, y);
    if (tr > 0) corner({x + w - tr + kKappa * tr, y}, {x + w, y + tr - kKappa * tr}, {x + w, y + tr});
    line(x + w, y + h - br);
    if (br > 0) corner({x + w, y + h - br + kKappa * br}, {x + w - br + kKappa * br, y + h}, {x + w - br, y + h});
    line(x + bl, y + h);
    if (bl > 0) corner({x + bl - kKappa * bl, y + h}, {x, y + h - bl + kKappa * bl}, {x, y + h - bl});
    line(x, y + tl);
    if (tl > 0) corner({x, y + tl - kKappa * tl}, {x + tl - kKappa * tl, y}, {x + tl, y});
    ops.push_back({PathOp::Kind::Close, {}});
}

// Gives -1 for anything that is not a hex digit; parseHex rejects those first, so its arithmetic
// sees 0 to 15.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> parseHex(std::string_view s) {
    if (s.empty() || s[0] != '#') return std::nullopt;
    s.remove_prefix(1);
    for (char c : s)
        if (hexDigit(c) < 0) return std::nullopt;
    // One digit stands for the same digit twice: f gives 15 * 17 = 255, and 8 gives 136, which is
    // 0x88.
    auto one = [&](size_t i) { return static_cast<uint8_t>(hexDigit(s[i]) * 17); };
    // Two digits make one byte: "7f" gives 7 * 16 + 15 = 127.
    auto two = [&](size_t i) { return static_cast<uint8_t>(hexDigit(s[i]) * 16 + hexDigit(s[i + 1])); };
    switch (s.size()) {
        case 3: return Color{one(0), one(1), one(2), 255};
        case 4: return Color{one(0), one(1), one(2), one(3)};
        case 6: return Color{two(0), two(2), two(4), 255};
        case 8: return Color{two(0), two(2), two(4), two(6)};
        default: return std::nullopt;
    }
}

// True only when the whole text is one number, so "1.5x" is refused. The plus sign is taken off by
// hand because std::from_chars does not accept one. That function also ignores the locale, so the
// decimal mark is a point on every system.
bool parseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    if (s[0] == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// Takes a colour with an optional "@alpha" at its end. An empty result means "paint nothing" and
// is not an error; bad text throws std::invalid_argument, to which FileParser adds the file and
// line.
std::optional<Color> parseColour(std::string_view text, const Palette& palette) {
    std::string_view base = text;
    double alpha = 1;
    if (auto at = text.rfind('@'); at != std::string_view::npos) {
        base = text.substr(0, at);
        // The alpha is checked before the colour itself is looked at, so a bad one is refused even
        // after "none".
        if (!parseDouble(text.substr(at + 1), alpha) || alpha < 0 || alpha > 1)
            throw std::invalid_argument("bad alpha in colour " + inQuotes(text) + " (a number from 0 to 1 after '@')");
    }
    if (base == "none" || base == "transparent") return std::nullopt;
    std::optional<Color> c;
    if (!base.empty() && base[0] == '#') {
        c = parseHex(base);
        if (!c) throw std::invalid_argument("bad colour " + inQuotes(text) + " (expected #rgb, #rgba, #rrggbb or #rrggbbaa)");
    } else {
        auto it = palette.find(base);
        if (it == palette.end()) throw std::invalid_argument("unknown colour " + inQuotes(text) + " (not a #hex colour or a palette name)");
        c = it->second;
    }
    c->a = static_cast<uint8_t>(std::lround(c->a * alpha));
    return c;
}

// Reduces SVG path text to moves, lines, curves and closes in absolute coordinates. "M0 0 10 0 v5"
// becomes a move to (0,0), a line to (10,0) and a line to (10,5). The shorthand curves T and S are
// written out with their reflected control point. Arcs are not among the commands taken.
std::vector<PathOp> parseSvgPath(std::string_view d) {
    std::vector<PathOp> ops;
    size_t i = 0;
    // Throws each time it is called, and names the 1-based character at `i`. Callers therefore set
    // `i` back to the offending character before calling it.
    auto fail = [&](const std::string& why) -> void {
        throw std::invalid_argument("path " + inQuotes(d) + ": " + why + " at character " + std::to_string(i + 1));
    };
    auto skip = [&] {
        while (i < d.size() && (std::isspace(static_cast<unsigned char>(d[i])) || d[i] == ',')) ++i;
    };
    auto atNumber = [&] {
        skip();
        if (i >= d.size()) return false;
        char c = d[i];
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    };
    // Reads the longest number at this place, so separators may be left out: "1-2" is 1 and -2,
    // and "1.5.5" is 1.5 and .5.
    auto number = [&]() -> double {
        skip();
        size_t s = i;
        if (i < d.size() && (d[i] == '-' || d[i] == '+')) ++i;
        bool digits = false;
        while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) { ++i; digits = true; }
        if (i < d.size() && d[i] == '.') {
            ++i;
            while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) { ++i; digits = true; }
        }
        if (digits && i < d.size() && (d[i] == 'e' || d[i] == 'E')) {
            // An "e" counts as an exponent only with digits behind it. Otherwise the position goes
            // back to the letter, and the main loop then reports it as an unknown command.
            size_t e = i++;
            if (i < d.size() && (d[i] == '-' || d[i] == '+')) ++i;
            if (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) {
                while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) ++i;
            } else {
                i = e;  // "e" not followed by an exponent
            }
        }
        double v = 0;
        if (!digits || !parseDouble(d.substr(s, i - s), v)) {
            i = s;
            fail("expected a number");
        }
        return v;
    };

    // `cur` is where the pen is, `start` is where the current sub-path began and where Z returns
    // to, and `lastCtrl` is the control point that a following T or S mirrors.
    Point cur, start, lastCtrl;
    char prev = 0;   // previous command, upper case
    // Stays set between rounds, so numbers that follow without a letter repeat the last command.
    char cmd = 0;
    bool closed = false;
    while (true) {
        skip();
        if (i >= d.size()) break;
        char c = d[i];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            cmd = c;
            ++i;
            // The position steps back onto the letter so that the message points at it.
            if (!std::strchr("MmLlHhVvQqTtCcSsZz", cmd)) { --i; fail(std::string("unknown command '") + cmd + "'"); }
        } else if (cmd == 0) {
            fail("a path starts with M");
        } else if (cmd == 'Z' || cmd == 'z') {
            // Z takes no numbers, so it cannot be repeated by giving more of them.
            fail("expected a command");
        }
        // else: repeated arguments of the last command
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        // A lower-case letter means that the coordinates count from the current point.
        bool rel = cmd != up;
        if (ops.empty() && up != 'M') fail("a path starts with M");
        if (up == 'Z') {
            ops.push_back({PathOp::Kind::Close, {}});
            // Closing brings the pen back to the sub-path's start, so a relative command after Z
            // counts from there.
            cur = start;
            closed = true;
            prev = 'Z';
            continue;
        }
        if (!atNumber()) fail(std::string("expected a number after '") + cmd + "'");
        // Drawing after a close continues from the closed sub-path's start.
        if (closed && up != 'M') ops.push_back({PathOp::Kind::Move, {start}});
        closed = false;
        // The two reads are separate statements to fix their order, x before y. Relative points
        // count from `cur`, which the curve cases below change only after all their points are
        // read, so the control points and the end share one origin.
        auto pt = [&]() -> Point {
            double x = number();
            double y = number();
            return rel ? Point{cur.x + x, cur.y + y} : Point{x, y};
        };
        switch (up) {
            case 'M': {
                cur = start = pt();
                ops.push_back({PathOp::Kind::Move, {cur}});
                // "m1 1 2 2" is a move to (1,1) and then a line to (3,3). The replacement keeps
                // the case, so that further pairs stay relative or absolute as the move was.
                cmd = rel ? 'l' : 'L';  // further pairs are line-tos
                break;
            }
            case 'L': cur = pt(); ops.push_back({PathOp::Kind::Line, {cur}}); break;
            case 'H': {
                double x = number();
                cur.x = rel ? cur.x + x : x;
                ops.push_back({PathOp::Kind::Line, {cur}});
                break;
            }
            case 'V': {
                double y = number();
                cur.y = rel ? cur.y + y : y;
                ops.push_back({PathOp::Kind::Line, {cur}});
                break;
            }
            case 'Q': {
                Point c1 = pt(), e = pt();
                ops.push_back({PathOp::Kind::Quad, {c1, e}});
                lastCtrl = c1;
                cur = e;
                break;
            }
            case 'T': {
                // The control point is the last one mirrored through the current point: at (10,0)
                // with the last control at (5,5) it is (15,-5). After anything but Q or T there is
                // nothing to mirror and the current point is used. The result is stored as
                // `lastCtrl`, so a chain of T commands keeps mirroring.
                Point c1 = (prev == 'Q' || prev == 'T') ? Point{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
                Point e = pt();
                ops.push_back({PathOp::Kind::Quad, {c1, e}});
                lastCtrl = c1;
                cur = e;
                break;
            }
            case 'C': {
                Point c1 = pt(), c2 = pt(), e = pt();
                ops.push_back({PathOp::Kind::Cubic, {c1, c2, e}});
                lastCtrl = c2;
                cur = e;
                break;
            }
            case 'S': {
                // Mirrors the second control point of the curve before, and only after C or S; a
                // quadratic curve before it does not count.
                Point c1 = (prev == 'C' || prev == 'S') ? Point{2 * cur.x - lastCtrl.x, 2 * cur.y - lastCtrl.y} : cur;
                Point c2 = pt(), e = pt();
                ops.push_back({PathOp::Kind::Cubic, {c1, c2, e}});
                lastCtrl = c2;
                cur = e;
                break;
            }
        }
        // Set after each set of arguments and not just for each letter, so repeated arguments of S
        // or T mirror the curve just added.
        prev = up;
    }
    if (ops.empty()) throw std::invalid_argument("path " + inQuotes(d) + " is empty");
    return ops;
}

namespace {

// ---------------------------------------------------------------------------
// Bitmaps: cairo's PNG loader, converted to premultiplied ARGB32.

std::shared_ptr<Image> decodePng(const fs::path& file, std::string& error) {
    // Cairo returns a surface object even when loading fails, with the reason in its status, so
    // the failing path has to destroy it too. `error` is written only when null is returned.
    cairo_surface_t* src = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(src));
        cairo_surface_destroy(src);
        return nullptr;
    }
    int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    // Paint onto an ARGB32 surface whatever format the PNG decoded to.
    cairo_surface_t* dst = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(dst);
    cairo_set_source_surface(cr, src, 0, 0);
    // SOURCE replaces the target pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo asks for a flush before a surface's memory is read directly, so that pending drawing
    // is in it.
    cairo_surface_flush(dst);
    auto img = std::make_shared<Image>();
    img->width = w;
    img->height = h;
    img->source = file.string();
    img->pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const unsigned char* data = cairo_image_surface_get_data(dst);
    // Cairo may pad its rows, so a row can be longer than width * 4 bytes. The image's own rows
    // are packed, hence the copy row by row.
    int stride = cairo_image_surface_get_stride(dst);
    for (int y = 0; y < h; ++y)
        std::memcpy(img->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w), data + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    static_cast<size_t>(w) * 4);
    cairo_surface_destroy(dst);
    cairo_surface_destroy(src);
    return img;
}

// ---------------------------------------------------------------------------
// One art file.

struct ParsedFile {
    // Results stay here until a parse is over, so a file whose parse throws has added nothing to
    // the library.
    std::map<std::string, SymbolDef> symbols;
    // One entry for each instance read, naming the symbol it uses. Whether that symbol exists is
    // judged later, as it may be in a file not yet loaded.
    std::vector<AssetLibrary::Reference> refs;
    Palette sharedAdded;  // entries of a palette.json file
    std::vector<AssetError> skipped;  // broken symbols left out, when parsing leniently
};

// Reads one file whole with run(), or a single piece of it with filePalette() or readOne(). The
// text and the shared palette are held by reference and must outlive the parser. The results are
// moved out at the end, so one object is meant for one read.
class FileParser {
public:
    // With `skipBroken`, a broken symbol is left out (and its error kept)
    // while the rest of the file loads; otherwise its error is thrown.
    FileParser(const std::string& text, std::string label, const Palette& shared, bool skipBroken = false)
        : text_(text), label_(std::move(label)), shared_(shared), skipBroken_(skipBroken) {
        // Bitmap files are looked for relative to this folder, so the label has to be the JSON
        // file's path when the art names bitmaps.
        base_ = fs::path(label_).parent_path();
    }

    // On demand: the file's palette (the shared one with the file's own
    // "palette" entries, whose JSON text is `span`). Throws AssetError.
    Palette filePalette(const Span* span) {
        // Starts from the shared colours and lays the file's own on top, so a file can redefine a
        // shared name for itself. Without a span the result is just the shared palette.
        palette_ = shared_;
        if (span) readPalette(parseSpan(*span, "/palette"), "/palette", false);
        return palette_;
    }
    // On demand: the one symbol whose JSON text is `span`, with the file's
    // palette; a broken symbol is left out and its error kept.
    ParsedFile readOne(const std::string& name, const Span& span, const Palette& filePalette) {
        palette_ = filePalette;
        symbol_ = name;
        std::string ptr = "/symbols/" + escapePointer(name);
        // The span and its pointer must be set before any parsing, because an error thrown from
        // there asks lineOf for a line, which depends on both. They stay set afterwards:
        // parseWaiting still calls lineOf once this has returned.
        span_ = span;
        spanPtr_ = ptr;
        try {
            out_.symbols[name] = readSymbol(name, parseSpan(span, ptr), ptr);
        } catch (const AssetError& e) {
            // The references go together with the symbol; otherwise a clip that was left out would
            // still be reported for what it uses.
            out_.symbols.clear();
            out_.refs.clear();
            out_.skipped.push_back(e);
        }
        symbol_.clear();
        return std::move(out_);
    }

    // The line of the value at a JSON pointer of the file. Inside the symbol
    // read by readOne, only that symbol's text is gone through.
    int lineOf(const std::string& ptr) const {
        if (!spanPtr_.empty() && ptr.compare(0, spanPtr_.size(), spanPtr_) == 0) {
            // This cache holds either the whole file's pointers or one symbol's, under a single
            // flag, so one parser must not be asked for both kinds.
            if (!linesRecorded_) {
                lines_ = recordLines(text_.substr(span_.begin, span_.end - span_.begin));
                linesRecorded_ = true;
            }
            const int first = lineAtOffset(text_, span_.begin);
            return lines_.empty() ? first : first - 1 + lineAt(lines_, ptr.substr(spanPtr_.size()));
        }
        if (!linesRecorded_) {
            lines_ = recordLines(text_);
            linesRecorded_ = true;
        }
        return lineAt(lines_, ptr);
    }

    // The palette is read before the symbols because a colour name is looked up while its symbol
    // is parsed. When broken symbols are skipped, errors outside a symbol, such as bad JSON or a
    // bad palette entry, still throw and end the whole file.
    ParsedFile run() {
        readJson();
        // Decided by the file name alone: a palette.json passes its colours on to files loaded
        // later, while other files keep theirs to themselves.
        bool sharedPalette = fs::path(label_).filename() == "palette.json";
        const std::string root;
        if (!doc_.is_object()) fail(root, "an art file is a JSON object {\"palette\": ..., \"symbols\": ...}");
        checkKeys(doc_, root, {"palette", "symbols"});
        palette_ = shared_;
        if (doc_.contains("palette")) readPalette(doc_["palette"], "/palette", sharedPalette);
        if (doc_.contains("symbols")) {
            const json& syms = doc_["symbols"];
            if (!syms.is_object()) fail("/symbols", "\"symbols\" is an object {name: symbol}");
            for (auto it = syms.begin(); it != syms.end(); ++it) {
                if (it.key().empty()) fail("/symbols/", "a symbol needs a name");
                if (it.key()[0] == '_') continue;  // a note
                symbol_ = it.key();
                std::string ptr = "/symbols/" + escapePointer(it.key());
                // readInstances adds references as it goes, so a symbol that fails halfway may
                // have left some. With 5 before it and 2 added, the list is cut back to 5.
                const size_t refsBefore = out_.refs.size();
                try {
                    out_.symbols[it.key()] = readSymbol(it.key(), it.value(), ptr);
                } catch (const AssetError& e) {
                    if (!skipBroken_) throw;
                    out_.symbols.erase(it.key());
                    out_.refs.resize(refsBefore);
                    out_.skipped.push_back(e);
                }
                symbol_.clear();
            }
        }
        return std::move(out_);
    }

private:
    // --- messages (lines are recorded the first time one is asked for)
    [[noreturn]] void fail(const std::string& ptr, const std::string& what) const {
        // This is where the cost of finding a line is paid: the text is gone through again on the
        // first message, and not at all for a file without one.
        throw AssetError(label_, symbol_, lineOf(ptr), what);
    }
    void warn(const std::string& ptr, const std::string& what) const {
        log::warn(formatError(label_, symbol_, lineOf(ptr), what));
    }

    // The JSON value whose text is `span` of the file.
    json parseSpan(const Span& span, const std::string& ptr) const {
        json value;
        DomWithDuplicates handler(value);
        const char* b = text_.data();
        // The parse gets just this slice of the file, and the positions it reports count from the
        // slice's start.
        if (json::sax_parse(b + span.begin, b + span.end, &handler, json::input_format_t::json, true, true) &&
            !handler.duplicate)
            return value;
        if (handler.duplicate) fail(ptr, "a key is given twice in one object");
        // The position counts the characters read, the bad one included. For a span beginning at
        // 200 and a position of 7, the bad character is at offset 206.
        size_t at = span.begin + (handler.errorPosition == 0 ? 0 : handler.errorPosition - 1);
        throw AssetError(label_, symbol_, lineAtOffset(text_, at), "JSON syntax error: " + shortParseMessage(handler.error));
    }

    void readJson() {
        // The usual case is one pass that builds the document and watches for repeated keys. Only
        // when that fails is the text read again with line counting.
        DomWithDuplicates handler(doc_);
        if (json::sax_parse(text_, &handler, json::input_format_t::json, true, true) && !handler.duplicate) return;
        // Not JSON: a second pass finds where.
        LineCounter counter;
        std::map<std::string, int> lines;
        LineRecorder rec(counter, lines);
        const char* b = text_.data();
        bool ok = json::sax_parse(CountingIterator(b, &counter), CountingIterator(b + text_.size(), &counter), &rec,
                                  json::input_format_t::json, true, true);
        if (!ok) {
            // A line above 0 means the recorder stopped at a repeated key; otherwise it was a
            // syntax error with only a position.
            if (rec.errorLine > 0) throw AssetError(label_, "", rec.errorLine, rec.error);
            // The position counts the characters read, the bad one included.
            std::size_t pos = rec.errorPosition();
            throw AssetError(label_, "", lineAtOffset(text_, pos == 0 ? 0 : pos - 1),
                             "JSON syntax error: " + shortParseMessage(rec.error));
        }
        doc_ = json::parse(text_, nullptr, true, true);  // the SAX pass took it: so does this
    }

    // --- typed access
    static std::string member(const std::string& ptr, std::string_view key) { return ptr + "/" + escapePointer(key); }

    // An unknown key is a warning and not an error, so a misspelt option shows up in the log while
    // the symbol still loads with the default. Keys starting with "_" are notes and are passed
    // over.
    void checkKeys(const json& obj, const std::string& ptr, std::initializer_list<std::string_view> known) const {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& k = it.key();
            if (!k.empty() && k[0] == '_') continue;
            if (std::find(known.begin(), known.end(), k) == known.end())
                warn(member(ptr, k), "unknown key " + inQuotes(k) + " (ignored)");
        }
    }
    // The default stands in for a missing key only. A key that is there with the wrong type, null
    // included, is an error.
    double num(const json& obj, const std::string& ptr, std::string_view key, double def) const {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (!it->is_number()) fail(member(ptr, key), inQuotes(key) + " must be a number");
        double v = it->get<double>();
        if (!std::isfinite(v)) fail(member(ptr, key), inQuotes(key) + " must be finite");
        return v;
    }
    double numValue(const json& v, const std::string& ptr, const std::string& what) const {
        if (!v.is_number()) fail(ptr, what + " must be a number");
        return v.get<double>();
    }
    int integer(const json& v, const std::string& ptr, const std::string& what) const {
        if (!v.is_number()) fail(ptr, what + " must be a whole number");
        double d = v.get<double>();
        // 3.0 passes as 3 and 2.5 is refused. The limit of 1e9 keeps the conversion to int within
        // range.
        if (d != std::floor(d) || std::abs(d) > 1e9) fail(ptr, what + " must be a whole number");
        return static_cast<int>(d);
    }
    int integer(const json& obj, const std::string& ptr, std::string_view key, int def) const {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        return integer(*it, member(ptr, key), inQuotes(key));
    }
    bool boolean(const json& obj, const std::string& ptr, std::string_view key, bool def) const {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (!it->is_boolean()) fail(member(ptr, key), inQuotes(key) + " must be true or false");
        return it->get<bool>();
    }
    std::string str(const json& obj, const std::string& ptr, std::string_view key, const std::string& def) const {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (!it->is_string()) fail(member(ptr, key), inQuotes(key) + " must be a string");
        return it->get<std::string>();
    }
    std::vector<double> numbers(const json& v, const std::string& ptr, const std::string& what, size_t n) const {
        // The list must have exactly `n` entries, so callers can index the result without checking
        // its size. A bad entry is reported at its own pointer, which ends in its index.
        if (!v.is_array() || v.size() != n) fail(ptr, what + " must be a list of " + std::to_string(n) + " numbers");
        std::vector<double> out;
        for (size_t i = 0; i < n; ++i) out.push_back(numValue(v[i], ptr + "/" + std::to_string(i), what));
        return out;
    }

    // --- colours
    std::optional<Color> colour(const json& v, const std::string& ptr) const {
        // An empty result means "none"; each caller decides whether that is allowed. Errors from
        // parseColour carry no place, so they are thrown again here with one.
        if (!v.is_string()) fail(ptr, "a colour is a string: \"#rrggbb\", \"#rrggbbaa\" or a palette name");
        try {
            return parseColour(v.get<std::string>(), palette_);
        } catch (const std::invalid_argument& e) {
            fail(ptr, e.what());
        }
    }
    // A string is a plain colour, with "none" giving an empty Paint; an object is a gradient.
    Paint paint(const json& v, const std::string& ptr) const {
        if (v.is_string()) {
            auto c = colour(v, ptr);
            return c ? Paint::solid(*c) : Paint{};
        }
        if (!v.is_object()) fail(ptr, "a paint is a colour or a gradient {\"linear\"|\"radial\": [...], \"stops\": [...]}");
        checkKeys(v, ptr, {"linear", "radial", "stops"});
        Paint p;
        // The two tests are equal when both keys are there or both are missing, and either case is
        // refused.
        if (v.contains("linear") == v.contains("radial")) fail(ptr, "a gradient has either \"linear\" or \"radial\"");
        if (v.contains("linear")) {
            auto g = numbers(v["linear"], member(ptr, "linear"), "\"linear\" [x0, y0, x1, y1]", 4);
            p.kind = Paint::Kind::Linear;
            p.from = {g[0], g[1]};
            p.to = {g[2], g[3]};
        } else {
            auto g = numbers(v["radial"], member(ptr, "radial"), "\"radial\" [cx, cy, r0, r1]", 4);
            if (g[2] < 0 || g[3] <= 0) fail(member(ptr, "radial"), "radial radii must be r0 >= 0 and r1 > 0");
            p.kind = Paint::Kind::Radial;
            // A radial gradient has one centre here, so both ends share it and only the radii
            // differ.
            p.from = p.to = {g[0], g[1]};
            p.r0 = g[2];
            p.r1 = g[3];
        }
        std::string sp = member(ptr, "stops");
        if (!v.contains("stops") || !v["stops"].is_array() || v["stops"].empty())
            fail(sp, "a gradient needs \"stops\": [[offset, colour], ...]");
        // Offsets may repeat but not go down, so two stops at 0.5 are accepted and 0.6 followed by
        // 0.5 is not.
        double last = 0;
        for (size_t i = 0; i < v["stops"].size(); ++i) {
            const json& s = v["stops"][i];
            std::string ip = sp + "/" + std::to_string(i);
            if (!s.is_array() || s.size() != 2) fail(ip, "a stop is [offset, colour]");
            double off = numValue(s[0], ip + "/0", "a stop's offset");
            if (off < 0 || off > 1) fail(ip + "/0", "a stop's offset is from 0 to 1");
            if (off < last) fail(ip + "/0", "stops must be in ascending order of offset");
            last = off;
            auto c = colour(s[1], ip + "/1");
            // In a stop, "none" becomes fully transparent black, since the gradient needs a colour
            // at each offset.
            p.stops.push_back({off, c.value_or(Color{0, 0, 0, 0})});
        }
        return p;
    }

    void readPalette(const json& pal, const std::string& ptr, bool sharedPalette) {
        if (!pal.is_object()) fail(ptr, "\"palette\" is an object {name: \"#rrggbb\"}");
        // New entries wait here until all are read, so a value can name a colour known before this
        // block but not one defined beside it. The JSON library hands members out sorted by key,
        // so otherwise the alphabet would decide which names work.
        Palette added;
        for (auto it = pal.begin(); it != pal.end(); ++it) {
            if (!it.key().empty() && it.key()[0] == '_') continue;
            std::string p = member(ptr, it.key());
            auto c = colour(it.value(), p);  // hex, or a name of the shared palette
            if (!c) fail(p, "a palette colour cannot be \"none\"");
            added[it.key()] = *c;
        }
        for (auto& [k, c] : added) palette_[k] = c;
        // Comes after the loop above because the move empties `added`.
        if (sharedPalette) out_.sharedAdded = std::move(added);
    }

    // --- symbols
    SymbolDef readSymbol(const std::string& name, const json& v, const std::string& ptr) {
        // Without "kind" the symbol's other keys decide: "paths" means a shape, then "file" a
        // bitmap, then any of the clip keys a clip. A text field cannot be told this way and has
        // to give its kind.
        if (!v.is_object()) fail(ptr, "a symbol is an object");
        SymbolDef def;
        def.name = name;
        def.file = label_;  // its line is found when a message needs it
        std::string kind;
        if (v.contains("kind")) {
            kind = str(v, ptr, "kind", "");
        } else if (v.contains("paths")) {
            kind = "shape";
        } else if (v.contains("file")) {
            kind = "bitmap";
        } else if (v.contains("layers") || v.contains("children") || v.contains("frames") || v.contains("labels") ||
                   v.contains("actions") || v.contains("linkage") || v.contains("autoplay")) {
            kind = "clip";
        } else {
            fail(ptr, "no \"kind\" (shape, bitmap, text or clip)");
        }
        if (kind == "shape") readShape(def, v, ptr);
        else if (kind == "bitmap") readBitmap(def, v, ptr);
        else if (kind == "text") readText(def, v, ptr);
        else if (kind == "clip") readClip(def, v, ptr);
        else fail(member(ptr, "kind"), "unknown kind " + inQuotes(kind) + " (shape, bitmap, text or clip)");
        return def;
    }

    void readShape(SymbolDef& def, const json& v, const std::string& ptr) {
        def.kind = SymbolKind::Shape;
        checkKeys(v, ptr, {"kind", "paths", "fill", "stroke", "width"});
        std::string pp = member(ptr, "paths");
        if (!v.contains("paths") || !v["paths"].is_array() || v["paths"].empty())
            fail(pp, "a shape needs \"paths\": [path, ...]");
        // The shape's own JSON and pointer go along with each path, because a path falls back on
        // the shape's fill, stroke and width. The bounds are computed last, once the paths are in.
        auto drawing = std::make_shared<Drawing>();
        for (size_t i = 0; i < v["paths"].size(); ++i)
            drawing->paths.push_back(readPath(v["paths"][i], pp + "/" + std::to_string(i), v, ptr));
        drawing->paths.shrink_to_fit();
        drawing->computeBounds();
        def.drawing = std::move(drawing);
    }

    VectorPath readPath(const json& p, const std::string& ptr, const json& shape, const std::string& shapePtr) {
        if (!p.is_object()) fail(ptr, "a path is an object");
        checkKeys(p, ptr, {"rect", "radius", "circle", "ellipse", "polygon", "polyline", "d", "fill", "stroke", "width",
                           "evenOdd", "roundCaps"});
        VectorPath path;
        static const char* geometries[] = {"rect", "circle", "ellipse", "polygon", "polyline", "d"};
        int count = 0;
        // Two geometries in one path would leave one of them unread, so the count has to be
        // exactly 1.
        for (const char* g : geometries) count += p.contains(g) ? 1 : 0;
        if (count != 1) fail(ptr, "a path has exactly one of rect, circle, ellipse, polygon, polyline, d");
        if (p.contains("rect")) {
            auto r = numbers(p["rect"], member(ptr, "rect"), "\"rect\" [x, y, w, h]", 4);
            if (r[2] < 0 || r[3] < 0) fail(member(ptr, "rect"), "a rect's width and height cannot be negative");
            // In the order top-left, top-right, bottom-right, bottom-left, as addRoundRect
            // expects. A single number fills all four; without "radius" the corners are square.
            double radius[4] = {0, 0, 0, 0};
            if (p.contains("radius")) {
                const json& rv = p["radius"];
                if (rv.is_number()) {
                    std::fill(std::begin(radius), std::end(radius), rv.get<double>());
                } else {
                    auto rs = numbers(rv, member(ptr, "radius"), "\"radius\" (a number or [tl, tr, br, bl])", 4);
                    std::copy(rs.begin(), rs.end(), radius);
                }
            }
            addRoundRect(path.ops, r[0], r[1], r[2], r[3], radius);
        } else if (p.contains("circle")) {
            auto c = numbers(p["circle"], member(ptr, "circle"), "\"circle\" [cx, cy, r]", 3);
            if (c[2] <= 0) fail(member(ptr, "circle"), "a circle's radius must be positive");
            addEllipse(path.ops, c[0], c[1], c[2], c[2]);
        } else if (p.contains("ellipse")) {
            auto e = numbers(p["ellipse"], member(ptr, "ellipse"), "\"ellipse\" [cx, cy, rx, ry]", 4);
            if (e[2] <= 0 || e[3] <= 0) fail(member(ptr, "ellipse"), "an ellipse's radii must be positive");
            addEllipse(path.ops, e[0], e[1], e[2], e[3]);
        } else if (p.contains("polygon") || p.contains("polyline")) {
            // Both are a move followed by lines; a polygon is also closed, and needs 3 points
            // where a polyline needs 2.
            bool closed = p.contains("polygon");
            const char* key = closed ? "polygon" : "polyline";
            const json& pts = p[key];
            std::string kp = member(ptr, key);
            size_t minimum = closed ? 3 : 2;
            if (!pts.is_array() || pts.size() < minimum)
                fail(kp, inQuotes(key) + " needs at least " + std::to_string(minimum) + " points [[x, y], ...]");
            for (size_t i = 0; i < pts.size(); ++i) {
                auto xy = numbers(pts[i], kp + "/" + std::to_string(i), "a point [x, y]", 2);
                path.ops.push_back({i == 0 ? PathOp::Kind::Move : PathOp::Kind::Line, {{xy[0], xy[1]}}});
            }
            if (closed) path.ops.push_back({PathOp::Kind::Close, {}});
        } else {
            std::string dp = member(ptr, "d");
            if (!p["d"].is_string()) fail(dp, "\"d\" is an SVG path string");
            try {
                path.ops = parseSvgPath(p["d"].get<std::string>());
            } catch (const std::invalid_argument& e) {
                fail(dp, e.what());
            }
        }
        // Paint: the path's own, else the shape's defaults.
        auto inherited = [&](std::string_view key) -> std::pair<const json*, std::string> {
            // The pointer returned goes with the object the value came from, so an error in an
            // inherited fill names the shape's line and not the path's. A path that says "none"
            // has the key, and so switches the shape's paint off.
            if (p.contains(key)) return {&p[std::string(key)], member(ptr, key)};
            if (shape.contains(key)) return {&shape[std::string(key)], member(shapePtr, key)};
            return {nullptr, {}};
        };
        if (auto [f, fp] = inherited("fill"); f) path.fill = paint(*f, fp);
        if (auto [s, sp] = inherited("stroke"); s) {
            path.stroke = paint(*s, sp);
            // Gradients are accepted for fills but refused for strokes.
            if (path.stroke.kind != Paint::Kind::Solid && path.stroke.kind != Paint::Kind::None)
                fail(sp, "a stroke is a plain colour");
        }
        // The default, which counts only with a visible stroke: further down, the width becomes 0
        // when there is none. A negative width is refused before that, whether or not a stroke
        // would use it.
        path.strokeWidth = 3;
        if (auto [w, wp] = inherited("width"); w) {
            path.strokeWidth = numValue(*w, wp, "\"width\"");
            if (path.strokeWidth < 0) fail(wp, "\"width\" cannot be negative");
        }
        if (!path.stroke.visible()) path.strokeWidth = 0;
        path.evenOdd = boolean(p, ptr, "evenOdd", false);
        path.roundCaps = boolean(p, ptr, "roundCaps", true);
        path.ops.shrink_to_fit();  // the library keeps what it parsed for the whole run
        return path;
    }

    void readBitmap(SymbolDef& def, const json& v, const std::string& ptr) {
        def.kind = SymbolKind::Bitmap;
        checkKeys(v, ptr, {"kind", "file", "x", "y"});
        std::string fp = member(ptr, "file");
        std::string file = str(v, ptr, "file", "");
        if (file.empty()) fail(fp, "a bitmap needs \"file\": a PNG file beside the JSON file");
        fs::path full = base_ / file;
        // With an error code the test does not throw, so an unreadable path is reported as not
        // found, with the file and line.
        std::error_code ec;
        if (!fs::is_regular_file(full, ec)) fail(fp, "bitmap file " + inQuotes(file) + " not found (" + full.string() + ")");
        std::string why;
        // The PNG is decoded while the symbol is parsed. A bad picture therefore counts as a
        // broken symbol, and on-demand loading puts off the decoding until the symbol is first
        // asked for.
        auto image = decodePng(full, why);
        if (!image) fail(fp, "bitmap file " + inQuotes(file) + " could not be decoded as PNG: " + why);
        auto drawing = std::make_shared<Drawing>();
        drawing->image = std::move(image);
        drawing->imageOrigin = {num(v, ptr, "x", 0), num(v, ptr, "y", 0)};
        drawing->computeBounds();
        def.drawing = std::move(drawing);
    }

    void readText(SymbolDef& def, const json& v, const std::string& ptr) {
        def.kind = SymbolKind::Text;
        checkKeys(v, ptr, {"kind", "text", "font", "bold", "size", "color", "colour", "align", "width", "height",
                           "outline", "outlineWidth", "multiline"});
        // Each read below passes the field's present value as its default, so what the JSON leaves
        // out keeps the value TextFormat starts with.
        TextFormat& f = def.format;
        def.text = str(v, ptr, "text", "");
        f.font = str(v, ptr, "font", f.font);
        f.bold = boolean(v, ptr, "bold", f.bold);
        f.size = num(v, ptr, "size", f.size);
        if (f.size <= 0) fail(member(ptr, "size"), "\"size\" must be positive");
        // Both spellings are accepted; if a symbol gives both, "colour" is read last and wins.
        for (const char* key : {"color", "colour"}) {
            if (!v.contains(key)) continue;
            auto c = colour(v[key], member(ptr, key));
            if (!c) fail(member(ptr, key), "a text colour cannot be \"none\"");
            f.color = *c;
        }
        std::string align = str(v, ptr, "align", "centre");
        if (align == "left") f.align = Align::Left;
        else if (align == "centre" || align == "center") f.align = Align::Centre;
        else if (align == "right") f.align = Align::Right;
        else fail(member(ptr, "align"), "unknown align " + inQuotes(align) + " (left, centre or right)");
        f.width = num(v, ptr, "width", f.width);
        f.height = num(v, ptr, "height", f.height);
        if (f.width <= 0 || f.height <= 0) fail(ptr, "a text field's width and height must be positive");
        if (v.contains("outline")) {
            f.outline = paint(v["outline"], member(ptr, "outline"));
            if (f.outline.kind != Paint::Kind::Solid && f.outline.kind != Paint::Kind::None)
                fail(member(ptr, "outline"), "a text outline is a plain colour");
        }
        // An outline without a width gets 3. A width given without a visible outline is set back
        // to 0 just below, so a width above 0 implies an outline to draw.
        f.outlineWidth = num(v, ptr, "outlineWidth", f.outline.visible() ? 3 : 0);
        if (f.outlineWidth < 0) fail(member(ptr, "outlineWidth"), "\"outlineWidth\" cannot be negative");
        if (!f.outline.visible()) f.outlineWidth = 0;
        f.multiline = boolean(v, ptr, "multiline", f.multiline);
    }

    // --- clips
    struct RawKey {
        KeyframeDef key;
        bool hasDuration = false;
        std::string ptr;
    };

    // Goes in a fixed order because each step needs the one before. Labels, layers and the frames
    // of actions show how long the clip is; the length then settles open key durations; and the
    // actions themselves are read last, as a goto is checked against both the labels and the
    // length.
    void readClip(SymbolDef& def, const json& v, const std::string& ptr) {
        def.kind = SymbolKind::Clip;
        checkKeys(v, ptr, {"kind", "frames", "labels", "actions", "layers", "children", "linkage", "autoplay"});
        auto clip = std::make_shared<ClipDef>();
        def.linkage = str(v, ptr, "linkage", "");
        clip->autoplay = boolean(v, ptr, "autoplay", true);
        int last = 1;  // last frame anything uses

        // Remembers where each label was written, because whether it lies past the end can be told
        // only once the length is known.
        std::map<std::string, std::string> labelPtr;
        if (v.contains("labels")) {
            std::string lp = member(ptr, "labels");
            const json& labels = v["labels"];
            if (!labels.is_object()) fail(lp, "\"labels\" is an object {label: frame}");
            for (auto it = labels.begin(); it != labels.end(); ++it) {
                std::string p = member(lp, it.key());
                if (it.key().empty()) fail(p, "a label needs a name");
                int f = integer(it.value(), p, "label " + inQuotes(it.key()) + "'s frame");
                if (f < 1) fail(p, "label " + inQuotes(it.key()) + " is on frame " + std::to_string(f) + "; frames start at 1");
                clip->labels[it.key()] = f;
                labelPtr[it.key()] = p;
                last = std::max(last, f);
            }
        }

        // Layers, with their keys still missing their open durations.
        std::vector<std::vector<RawKey>> layers;
        if (v.contains("layers") && v.contains("children"))
            fail(member(ptr, "children"), "a clip has either \"layers\" or \"children\", not both");
        // Shorthand for a clip that does not change: one layer named "main" with a single key
        // whose open duration covers the frames up to the clip's end.
        if (v.contains("children")) {
            LayerDef layer;
            layer.name = "main";
            clip->layers.push_back(layer);
            RawKey rk;
            rk.ptr = ptr;
            rk.key.instances = readInstances(v["children"], member(ptr, "children"), def.name);
            layers.push_back({std::move(rk)});
        } else if (v.contains("layers")) {
            std::string lp = member(ptr, "layers");
            if (!v["layers"].is_array()) fail(lp, "\"layers\" is a list of layers");
            for (size_t li = 0; li < v["layers"].size(); ++li) {
                const json& lv = v["layers"][li];
                std::string p = lp + "/" + std::to_string(li);
                if (!lv.is_object()) fail(p, "a layer is an object {\"name\", \"keys\"}");
                checkKeys(lv, p, {"name", "keys", "children"});
                LayerDef layer;
                layer.name = str(lv, p, "name", "layer_" + std::to_string(li + 1));
                // `layers` and the clip's own list run side by side and are matched by index
                // below, so an entry must be added to both together.
                clip->layers.push_back(layer);
                layers.push_back(readLayerKeys(lv, p, def.name, last));
            }
        }

        // Total frames: given, or the last frame any key, label or action uses.
        std::map<int, std::pair<const json*, std::string>> actionSources;
        if (v.contains("actions")) {
            std::string ap = member(ptr, "actions");
            if (!v["actions"].is_object()) fail(ap, "\"actions\" is an object {frame or label: [actions]}");
            for (auto it = v["actions"].begin(); it != v["actions"].end(); ++it) {
                std::string p = member(ap, it.key());
                int f = 0;
                const std::string& k = it.key();
                // A key made of digits is a frame number even if a label has the same name;
                // anything else has to be a label.
                if (!k.empty() && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    f = std::atoi(k.c_str());
                    if (f < 1) fail(p, "actions on frame " + k + "; frames start at 1");
                } else {
                    auto lab = clip->labels.find(k);
                    if (lab == clip->labels.end()) fail(p, "actions on " + inQuotes(k) + ", which is neither a frame number nor a label");
                    f = lab->second;
                }
                // A number and a label can mean the same frame: with "start" on frame 1, lists
                // under both "start" and "1" are refused instead of one replacing the other.
                if (actionSources.count(f)) fail(p, "two action lists for frame " + std::to_string(f));
                actionSources[f] = {&it.value(), p};
                last = std::max(last, f);
            }
        }
        if (v.contains("frames")) {
            // A given length is final. It may be longer than anything used, leaving frames at the
            // end, but labels, keys and actions past it are errors below.
            clip->totalFrames = integer(v["frames"], member(ptr, "frames"), "\"frames\"");
            if (clip->totalFrames < 1) fail(member(ptr, "frames"), "\"frames\" must be at least 1");
        } else {
            clip->totalFrames = last;
        }
        const int total = clip->totalFrames;
        for (auto& [label, f] : clip->labels)
            if (f > total)
                fail(labelPtr[label], "label " + inQuotes(label) + " is on frame " + std::to_string(f) + ", past the clip's " +
                                          std::to_string(total) + " frames");

        // Keys: open durations run to the next key or the end; sorted, inside, no overlap.
        for (size_t li = 0; li < layers.size(); ++li) {
            auto& keys = layers[li];
            for (size_t k = 0; k < keys.size(); ++k) {
                KeyframeDef& key = keys[k].key;
                const std::string& kp = keys[k].ptr;
                std::string where = "layer " + inQuotes(clip->layers[li].name) + ": key on frame " + std::to_string(key.frame);
                if (key.frame > total)
                    fail(kp, where + " is past the clip's " + std::to_string(total) + " frames");
                // The key before this one has already been moved into the clip, but its frame
                // number is still read from this list, so the list must stay in place until the
                // loop is done.
                if (k > 0 && key.frame <= keys[k - 1].key.frame)
                    fail(kp, where + " comes after a key on frame " + std::to_string(keys[k - 1].key.frame) +
                                 " (keys must be in frame order)");
                // One past the last frame this key may cover. In a clip of 10 frames with open
                // keys on 1 and 4, the first has end 4 and lasts 3 frames, and the second has end
                // 11 and lasts 7.
                int end = k + 1 < keys.size() ? keys[k + 1].key.frame : total + 1;
                if (!keys[k].hasDuration) {
                    // If the next key is not later than this one, the difference is 0 or less; the
                    // duration is held at 1, and the next round reports the wrong order.
                    key.duration = std::max(1, end - key.frame);
                } else if (key.frame + key.duration > end) {
                    fail(kp, where + " lasts " + std::to_string(key.duration) + " frames, past " +
                                 (k + 1 < keys.size() ? "the next key on frame " + std::to_string(end)
                                                      : "the clip's " + std::to_string(total) + " frames"));
                }
                clip->layers[li].keys.push_back(std::move(key));
            }
        }

        // Actions.
        for (auto& [frame, src] : actionSources) {
            auto& [val, p] = src;
            if (frame > total)
                fail(p, "actions on frame " + std::to_string(frame) + ", past the clip's " + std::to_string(total) + " frames");
            std::vector<FrameAction> list;
            // A frame may give a list of actions or a single one without the brackets; both are
            // stored as a list, in the order written.
            if (val->is_array()) {
                for (size_t i = 0; i < val->size(); ++i)
                    list.push_back(readAction((*val)[i], p + "/" + std::to_string(i), *clip));
            } else {
                list.push_back(readAction(*val, p, *clip));
            }
            clip->actions[frame] = std::move(list);
        }
        def.clip = std::move(clip);
    }

    std::vector<RawKey> readLayerKeys(const json& lv, const std::string& p, const std::string& clipName, int& last) {
        // Returns the keys with open durations still unresolved and raises `last` to the last
        // frame they are known to use. A layer without "keys" or "children" is allowed and stays
        // empty.
        std::vector<RawKey> keys;
        if (lv.contains("keys") && lv.contains("children"))
            fail(member(p, "children"), "a layer has either \"keys\" or \"children\", not both");
        if (lv.contains("children")) {
            RawKey rk;
            rk.ptr = p;
            rk.key.instances = readInstances(lv["children"], member(p, "children"), clipName);
            keys.push_back(std::move(rk));
            return keys;
        }
        if (!lv.contains("keys")) return keys;
        std::string kp = member(p, "keys");
        if (!lv["keys"].is_array()) fail(kp, "\"keys\" is a list of keys");
        int next = 1;  // where a key without "frame" starts
        for (size_t k = 0; k < lv["keys"].size(); ++k) {
            const json& kv = lv["keys"][k];
            std::string ip = kp + "/" + std::to_string(k);
            if (!kv.is_object()) fail(ip, "a key is an object {\"frame\", \"children\"}");
            checkKeys(kv, ip, {"frame", "duration", "tween", "ease", "children"});
            RawKey rk;
            rk.ptr = ip;
            KeyframeDef& key = rk.key;
            key.frame = integer(kv, ip, "frame", next);
            if (key.frame < 1) fail(member(ip, "frame"), "a key's frame must be at least 1");
            rk.hasDuration = kv.contains("duration");
            key.duration = integer(kv, ip, "duration", 1);
            if (key.duration < 1) fail(member(ip, "duration"), "a key's duration must be at least 1");
            if (kv.contains("ease")) {
                std::string e = str(kv, ip, "ease", "");
                auto ease = easeByName(e);
                if (!ease)
                    fail(member(ip, "ease"), "unknown ease " + inQuotes(e) +
                                                 " (linear, quadIn, quadOut, quadInOut, expoOut, backOut, sineInOut)");
                key.ease = *ease;
            }
            // Giving an ease turns tweening on by itself; an explicit "tween" overrides that
            // either way.
            key.tween = boolean(kv, ip, "tween", kv.contains("ease"));
            if (kv.contains("children")) key.instances = readInstances(kv["children"], member(ip, "children"), clipName);
            // A key on frame 3 with duration 4 puts the next one on frame 7. An open duration
            // counts as 1 here, so after an open key on frame 3 the next starts on 4.
            next = key.frame + key.duration;
            // A key on frame 3 with duration 4 uses frames up to 6. An open key vouches just for
            // its own frame, since its real length depends on the total that is being worked out.
            last = std::max(last, rk.hasDuration ? key.frame + key.duration - 1 : key.frame);
            keys.push_back(std::move(rk));
        }
        return keys;
    }

    std::vector<InstanceDef> readInstances(const json& list, const std::string& ptr, const std::string& clipName) {
        if (!list.is_array()) fail(ptr, "\"children\" is a list of instances");
        std::vector<InstanceDef> out;
        // Counts the instances without id or name for each symbol, so two of "leaf" get the ids
        // "leaf#1" and "leaf#2".
        std::map<std::string, int> unnamed;
        std::set<std::string> ids;
        for (size_t i = 0; i < list.size(); ++i) {
            const json& v = list[i];
            std::string p = ptr + "/" + std::to_string(i);
            if (!v.is_object()) fail(p, "an instance is an object {\"symbol\", \"name\", \"x\", \"y\", ...}");
            checkKeys(v, p, {"id", "symbol", "name", "x", "y", "scaleX", "scaleY", "scale", "rotation", "alpha",
                             "visible", "text", "startFrame", "mouseEnabled", "mouseChildren", "blend"});
            InstanceDef inst;
            inst.symbol = str(v, p, "symbol", "");
            if (inst.symbol.empty()) fail(p, "an instance needs \"symbol\"");
            inst.name = str(v, p, "name", "");
            inst.id = str(v, p, "id", "");
            if (inst.id.empty())
                inst.id = !inst.name.empty() ? inst.name : inst.symbol + "#" + std::to_string(++unnamed[inst.symbol]);
            // Ids must differ within one key. They fall back on the name, so two instances of the
            // same name clash too, unless one is given an id.
            if (!ids.insert(inst.id).second)
                fail(p, "two instances with the id " + inQuotes(inst.id) + " on one key (give one an \"id\")");
            Placement& at = inst.at;
            at.x = num(v, p, "x", 0);
            at.y = num(v, p, "y", 0);
            // "scale" is the default for both axes and not a further factor: scale 2 with scaleX 3
            // gives 3 across and 2 down.
            double s = num(v, p, "scale", 1);
            at.scaleX = num(v, p, "scaleX", s);
            at.scaleY = num(v, p, "scaleY", s);
            at.rotation = num(v, p, "rotation", 0);
            at.alpha = num(v, p, "alpha", 1);
            if (at.alpha < 0 || at.alpha > 1) fail(member(p, "alpha"), "\"alpha\" is from 0 to 1");
            at.visible = boolean(v, p, "visible", true);
            // The field is set only when the key is there, so an empty text still counts as
            // setting one.
            if (v.contains("text")) inst.text = str(v, p, "text", "");
            inst.startFrame = integer(v, p, "startFrame", 1);
            if (inst.startFrame < 1) fail(member(p, "startFrame"), "\"startFrame\" must be at least 1");
            inst.mouseEnabled = boolean(v, p, "mouseEnabled", true);
            inst.mouseChildren = boolean(v, p, "mouseChildren", true);
            std::string blend = str(v, p, "blend", "normal");
            if (blend == "normal") inst.blend = "";
            else if (blend == "layer" || blend == "erase") inst.blend = blend;
            else fail(member(p, "blend"), "unknown blend " + inQuotes(blend) + " (normal, layer or erase)");
            // The line is left at 0 and the pointer kept, so that a line is looked up only for a
            // reference that turns out wrong. This has to come before the move below, which takes
            // the id and symbol out of `inst`.
            out_.refs.push_back({clipName, inst.id, inst.symbol, label_, 0, inst.text.has_value(), inst.startFrame, p});
            out.push_back(std::move(inst));
        }
        return out;
    }

    // Turns one action into its kind and target. The clip must already have its labels and length,
    // because a goto to a missing label or to a frame outside 1 to `totalFrames` is refused here.
    FrameAction readAction(const json& v, const std::string& p, const ClipDef& clip) const {
        FrameAction a;
        if (v.is_string()) {
            std::string s = v.get<std::string>();
            if (s == "stop") a.kind = FrameAction::Kind::Stop;
            else if (s == "play") a.kind = FrameAction::Kind::Play;
            else if (s == "hide") a.kind = FrameAction::Kind::Hide;
            else if (s == "hideParent") a.kind = FrameAction::Kind::HideParent;
            else if (s == "remove") a.kind = FrameAction::Kind::Remove;
            else fail(p, "unknown action " + inQuotes(s) + " (\"stop\", \"play\", \"hide\", \"hideParent\", \"remove\", {\"goto\": ...} or {\"signal\": ...})");
            return a;
        }
        if (!v.is_object()) fail(p, "an action is \"stop\", \"play\", {\"goto\": frame or label} or {\"signal\": name}");
        // A signal is looked for first, and a "goto" beside it is then warned about as an unknown
        // key.
        if (v.contains("signal")) {
            checkKeys(v, p, {"signal"});
            a.kind = FrameAction::Kind::Signal;
            a.label = str(v, p, "signal", "");
            if (a.label.empty()) fail(member(p, "signal"), "a signal needs a name");
            return a;
        }
        if (!v.contains("goto")) fail(p, "an action object has \"goto\" or \"signal\"");
        checkKeys(v, p, {"goto", "play"});
        // A goto stops on its target unless "play" is true.
        a.kind = boolean(v, p, "play", false) ? FrameAction::Kind::GotoAndPlay : FrameAction::Kind::GotoAndStop;
        const json& target = v["goto"];
        std::string gp = member(p, "goto");
        if (target.is_string()) {
            a.label = target.get<std::string>();
            if (!clip.labels.count(a.label)) fail(gp, "goto to unknown label " + inQuotes(a.label));
        } else {
            a.frame = integer(target, gp, "\"goto\"");
            if (a.frame < 1 || a.frame > clip.totalFrames)
                fail(gp, "goto to frame " + std::to_string(a.frame) + ", outside the clip's frames 1 to " +
                             std::to_string(clip.totalFrames));
        }
        return a;
    }

    const std::string& text_;
    std::string label_;
    const Palette& shared_;
    bool skipBroken_ = false;
    Palette palette_;
    fs::path base_;
    json doc_;
    // Mutable because lines are recorded from const methods, the first time a message needs one.
    mutable std::map<std::string, int> lines_;
    mutable bool linesRecorded_ = false;
    Span span_;              // readOne: the symbol's text
    std::string spanPtr_;    // and its pointer
    std::string symbol_;
    ParsedFile out_;
};

std::vector<fs::path> artFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw AssetError(dir.string(), "", 0, "art folder not found");
    // Links to folders are followed. A listing error ends the loop through `ec` and is thrown
    // after it, so a folder that was read in part is not taken for a whole one.
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::follow_directory_symlink, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) throw AssetError(dir.string(), "", 0, "cannot list the art folder: " + ec.message());
    // Sorting makes the load order the same whatever order the disk lists files in. A palette.json
    // goes first, even one in a subfolder, since the colours in it must be known before the files
    // that name them are parsed.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        bool pa = a.filename() == "palette.json", pb = b.filename() == "palette.json";
        if (pa != pb) return pa;
        return a < b;
    });
    return files;
}

// Calls `each` with every art file of the folders, in load order. A folder
// that is missing is logged; one that cannot be listed is logged and counted
// in `problems`, or thrown when `strict`.
template <class Each>
void forEachArtFile(const AssetDirs& dirs, bool strict, int& problems, Each each) {
    // Folders are taken in the order given, so a later folder's files can use an earlier one's
    // shared colours, but not the other way round.
    for (const auto& dir : dirs.art) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            log::warn("assets: art folder " + dir.string() + " not found");
            continue;
        }
        std::vector<fs::path> files;
        try {
            files = artFiles(dir);
        } catch (const AssetError& e) {
            // Only errors from listing the folder are caught here; what `each` throws goes on to
            // the caller.
            if (strict) throw;
            log::error(e.what());
            ++problems;
            continue;
        }
        for (const auto& f : files) each(f);
    }
}

std::string readFile(const fs::path& file) {
    // Binary mode leaves the bytes as they are, so offsets into the text are offsets into the
    // file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file.string(), "", 0, "cannot open the file");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---------------------------------------------------------------------------
// Sound headers.

uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
// Put together byte by byte, so the host's own byte order and the address's alignment do not
// matter.
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Ogg Vorbis: the sample rate from the identification header and the granule
// position of the last page. 0 when the file is not a Vorbis stream we can read.
double oggDurationMs(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    std::vector<unsigned char> head(64);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    if (in.gcount() < 58 || std::memcmp(head.data(), "OggS", 4) != 0) return 0;
    // An Ogg page has a fixed header of 27 bytes, whose last byte is the length of the segment
    // table after it. With one segment the first packet starts at byte 28.
    size_t segs = head[26];
    size_t packet = 27 + segs;
    if (packet + 16 > static_cast<size_t>(in.gcount()) || std::memcmp(head.data() + packet, "\x01vorbis", 7) != 0) return 0;
    // The packet opens with 7 bytes of type and name, 4 of version and 1 of channels, which puts
    // the sample rate at byte 12.
    uint32_t rate = le32(head.data() + packet + 12);
    if (rate == 0) return 0;
    // Reading 64 bytes from a shorter file sets the stream's fail state, and the seeks below would
    // not work until it is cleared.
    in.clear();
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // An Ogg page is at most 65307 bytes long, so the last 64 KiB hold the start of the last page.
    std::streamoff from = std::max<std::streamoff>(0, size - 65536);
    in.seekg(from);
    std::vector<unsigned char> tail(static_cast<size_t>(size - from));
    in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    // Searches backwards from the last place where a mark and a granule position still fit: 4
    // bytes of mark, 2 of version and flags, 8 of position. The end test is inside the loop
    // because an unsigned index cannot go below 0.
    for (size_t i = tail.size() >= 14 ? tail.size() - 14 : 0;; --i) {
        if (std::memcmp(tail.data() + i, "OggS", 4) == 0) {
            uint64_t granule = 0;
            // The position is stored lowest byte first, so it is built from the top byte down. It
            // counts samples: 96000 at a rate of 48000 gives 2000 ms.
            for (int b = 7; b >= 0; --b) granule = (granule << 8) | tail[i + 6 + static_cast<size_t>(b)];
            return static_cast<double>(granule) * 1000.0 / rate;
        }
        if (i == 0) break;
    }
    return 0;
}

}  // namespace

// Walks the chunks until it meets "data", using the block size and byte rate from the "fmt " chunk
// before it. Trouble is thrown as std::invalid_argument without the file's name, which loadSounds
// adds in its log line.
double wavDurationMs(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::invalid_argument("cannot open the file");
    in.seekg(0, std::ios::end);
    auto fileSize = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        throw std::invalid_argument("not a RIFF WAVE file");
    uint32_t byteRate = 0;
    uint16_t blockAlign = 0, format = 0;
    bool haveFmt = false;
    uint64_t pos = 12;
    while (true) {
        unsigned char hdr[8];
        // Each chunk is reached by its absolute position, because reading a chunk's body has moved
        // the stream by an amount that need not match the chunk's size.
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(hdr), 8)) break;
        uint32_t size = le32(hdr + 4);
        uint64_t body = pos + 8;
        if (std::memcmp(hdr, "fmt ", 4) == 0) {
            if (size < 16) throw std::invalid_argument("\"fmt \" chunk of " + std::to_string(size) + " bytes, fewer than 16");
            unsigned char f[16];
            if (!in.read(reinterpret_cast<char*>(f), 16)) throw std::invalid_argument("truncated \"fmt \" chunk");
            format = le16(f);
            uint16_t channels = le16(f + 2);
            uint32_t rate = le32(f + 4);
            byteRate = le32(f + 8);
            blockAlign = le16(f + 12);
            // Byte rate and block size are divisors below, so a zero has to be caught here.
            if (channels == 0 || rate == 0 || byteRate == 0 || blockAlign == 0)
                throw std::invalid_argument("\"fmt \" chunk with zero channels, rate or block size");
            haveFmt = true;
        } else if (std::memcmp(hdr, "data", 4) == 0) {
            if (!haveFmt) throw std::invalid_argument("\"data\" chunk before the \"fmt \" chunk");
            // Streamed files may leave the size unset: count what is there.
            uint64_t bytes = std::min<uint64_t>(size, fileSize > body ? fileSize - body : 0);
            (void)format;
            // The whole-number division drops a block cut short at the end: 10 bytes in blocks of
            // 4 count as 8. At 176400 bytes a second, 88200 bytes give 500 ms.
            return static_cast<double>(bytes / blockAlign) * blockAlign * 1000.0 / byteRate;
        }
        // RIFF chunks start on even offsets, so a chunk of 5 bytes takes 6. The position has 64
        // bits, so a size near the 32-bit limit cannot wrap it round.
        pos = body + size + (size & 1);
        if (pos >= fileSize) break;
    }
    throw std::invalid_argument(haveFmt ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

// ---------------------------------------------------------------------------
// The library.

void AssetLibrary::loadArtText(const std::string& jsonText, const std::string& fileLabel) {
    // The text is kept only after this succeeds, so a text that was refused leaves nothing behind.
    loadText(jsonText, fileLabel);
    texts_[fileLabel] = jsonText;  // no file to read the lines of a later message from
}

void AssetLibrary::loadText(const std::string& jsonText, const std::string& fileLabel) {
    FileParser parser(jsonText, fileLabel, palette_);
    ParsedFile parsed = parser.run();
    // Runs after the parser is done, since the parser reads `palette_` by reference and this may
    // add to it.
    merge(std::move(parsed.symbols), std::move(parsed.refs), parsed.sharedAdded);
}

std::vector<AssetError> AssetLibrary::loadArtFileSkippingBroken(const fs::path& file) {
    const std::string text = readFile(file);  // the parser keeps a reference to it
    FileParser parser(text, file.string(), palette_, /*skipBroken=*/true);
    ParsedFile parsed = parser.run();
    // Skipping covers errors inside a symbol. Bad JSON, a bad palette or a name that is already
    // defined still throws, and then nothing of the file is added.
    merge(std::move(parsed.symbols), std::move(parsed.refs), parsed.sharedAdded);
    return std::move(parsed.skipped);
}

int AssetLibrary::lineIn(const std::string& file, const std::string& pointer) const {
    // An empty map means that the file's lines are not recorded yet, so they are recorded now from
    // the first source there is: text handed in directly, text kept for on-demand parsing, or the
    // file on disk.
    auto& lines = lineCache_[file];
    if (lines.empty()) {
        auto text = texts_.find(file);
        auto kept = onDemandTexts_.find(file);
        try {
            lines = recordLines(text != texts_.end()      ? text->second
                                : kept != onDemandTexts_.end() ? kept->second->text
                                                               : readFile(file));
        } catch (const AssetError&) {
            return 0;  // the file has gone since: the message goes without a line
        }
    }
    return lineAt(lines, pointer);
}

int AssetLibrary::symbolLine(const SymbolDef& def) const {
    // A line already known is used as it is; otherwise it is looked up from the symbol's pointer
    // in its file.
    return def.line > 0 ? def.line : lineIn(def.file, "/symbols/" + escapePointer(def.name));
}

void AssetLibrary::merge(std::map<std::string, SymbolDef>&& parsed, std::vector<Reference>&& refs,
                         const Palette& sharedAdded) {
    // All names are checked before any is added, so a clash throws with the library unchanged. A
    // symbol that is indexed but not yet parsed counts as defined too.
    for (auto& [name, def] : parsed) {
        if (auto w = waiting_.find(name); w != waiting_.end())
            throw AssetError(def.file, name, symbolLine(def),
                             "already defined in " + w->second.file->label + ":" +
                                 std::to_string(lineAtOffset(w->second.file->text, w->second.begin)));
        auto it = symbols_.find(name);
        if (it != symbols_.end())
            throw AssetError(def.file, name, symbolLine(def),
                             "already defined in " + it->second.file + ":" + std::to_string(symbolLine(it->second)));
    }
    for (auto& [name, def] : parsed) symbols_.emplace(name, std::move(def));
    refs_.insert(refs_.end(), std::make_move_iterator(refs.begin()), std::make_move_iterator(refs.end()));
    // Shared colours arrive after the file's own symbols were parsed, so they serve the files
    // loaded from now on.
    for (auto& [k, c] : sharedAdded) palette_[k] = c;
}

void AssetLibrary::loadArtFile(const fs::path& file) { loadText(readFile(file), file.string()); }

void AssetLibrary::loadArt(const fs::path& artDir) {
    // The first broken file throws, and the files before it stay loaded. References between
    // symbols are not checked here; validate() does that.
    for (const auto& f : artFiles(artDir)) loadArtFile(f);
}

// Registers a file's symbols without parsing them. Each check comes before the registration at the
// end, so a file is either wholly waiting or left out with one logged problem.
void AssetLibrary::indexFile(const fs::path& file, int& problems) {
    // Shared, because the text and palette must live as long as any symbol of the file is still
    // unparsed.
    auto art = std::make_shared<ArtText>();
    art->label = file.string();
    try {
        art->text = readFile(file);
    } catch (const AssetError& e) {
        log::error(std::string(e.what()) + " (file skipped)");
        ++problems;
        return;
    }
    FileIndex index;
    ArtScanner scanner(art->text);
    if (!scanner.run(index)) {
        log::error(formatError(art->label, "", lineAtOffset(art->text, scanner.errorAt), scanner.error) +
                   " (file skipped)");
        ++problems;
        return;
    }
    try {
        FileParser parser(art->text, art->label, palette_);
        Span palette = index.palette;
        // The palette is worked out now, with the shared colours known at this point, and kept
        // with the text. A symbol parsed much later then gets the same colours as if the file had
        // been loaded whole at this moment.
        art->palette = parser.filePalette(index.hasPalette ? &palette : nullptr);
    } catch (const AssetError& e) {
        log::error(std::string(e.what()) + " (file skipped)");
        ++problems;
        return;
    }
    // A name given twice, here or in an earlier file, leaves the file out, as loading it whole would.
    std::set<std::string_view> names;
    for (auto& [name, span] : index.symbols) {
        std::string clash;
        if (!names.insert(name).second) {
            clash = "given twice in the file";
        } else if (auto it = symbols_.find(name); it != symbols_.end()) {
            clash = "already defined in " + it->second.file + ":" + std::to_string(symbolLine(it->second));
        } else if (auto w = waiting_.find(name); w != waiting_.end()) {
            clash = "already defined in " + w->second.file->label + ":" +
                    std::to_string(lineAtOffset(w->second.file->text, w->second.begin));
        }
        if (!clash.empty()) {
            log::error(formatError(art->label, name, lineAtOffset(art->text, span.begin), clash) + " (file skipped)");
            ++problems;
            return;
        }
    }
    for (auto& [name, span] : index.symbols) waiting_[name] = Waiting{art, span.begin, span.end};
    // This is one owner of the text beside the waiting symbols. When parseWaiting finds two owners
    // left, itself and this entry, no other symbol is waiting and it drops the entry.
    onDemandTexts_[art->label] = art;
}

// The count covers what can be seen without parsing the symbols: unreadable files, broken
// outlines, bad palettes and name clashes. A symbol's own errors are logged when it is first asked
// for and are not in this number.
int AssetLibrary::loadAllOnDemand(const AssetDirs& dirs) {
    int count = 0;
    forEachArtFile(dirs, /*strict=*/false, count, [&](const fs::path& f) {
        if (f.filename() == "palette.json")
            loadArtFileLeniently(f, count);  // the shared colours every other file may name: loaded now
        else
            indexFile(f, count);
    });
    if (!dirs.sounds.empty()) loadSounds(dirs.sounds);
    if (!dirs.fonts.empty()) fontDir = dirs.fonts;
    return count;
}

// The name is taken by value because parseAll passes the key of the very entry that is erased
// below; a reference to it would dangle. The name must be in `waiting_`, as the lookup is not
// checked.
const SymbolDef* AssetLibrary::parseWaiting(std::string name) const {
    auto it = waiting_.find(name);
    Waiting w = std::move(it->second);
    // Taken off the list before the parse, so a broken symbol is logged once and not tried again
    // at each later lookup.
    waiting_.erase(it);
    FileParser parser(w.file->text, w.file->label, palette_, /*skipBroken=*/true);
    ParsedFile parsed = parser.readOne(name, Span{w.begin, w.end}, w.file->palette);
    for (const AssetError& e : parsed.skipped) log::error(std::string(e.what()) + " (symbol skipped)");
    // An unknown symbol is logged here because on-demand loading makes no check over the whole
    // library. The line comes from the parser, which still has this symbol's text to hand.
    for (Reference& r : parsed.refs) {
        if (has(r.symbol)) continue;
        r.line = parser.lineOf(r.pointer);
        log::error(AssetError(r.file, r.clip, r.line,
                              "instance " + inQuotes(r.instance) + " uses unknown symbol " + inQuotes(r.symbol))
                       .what());
    }
    refs_.insert(refs_.end(), std::make_move_iterator(parsed.refs.begin()), std::make_move_iterator(parsed.refs.end()));
    // The file's last waiting symbol: its text goes (a later message reads the file for its lines).
    if (w.file.use_count() == 2) onDemandTexts_.erase(w.file->label);
    auto def = parsed.symbols.find(name);
    if (def == parsed.symbols.end()) return nullptr;
    // A std::map does not move its entries when others are added, so the pointer stays good as
    // more symbols are parsed.
    return &symbols_.emplace(name, std::move(def->second)).first->second;
}

// Each call takes one entry off the list, even for a broken symbol, so the loop ends. The first
// entry is fetched afresh each time because the call erases it.
void AssetLibrary::parseAll() const {
    while (!waiting_.empty()) parseWaiting(waiting_.begin()->first);
}

const std::map<std::string, SymbolDef>& AssetLibrary::symbols() const {
    // Without this the map would lack the symbols that nobody has asked for yet.
    parseAll();
    return symbols_;
}

std::vector<AssetError> AssetLibrary::problems() const {
    // Also protects the loop below: looking up a waiting symbol would parse it and add to `refs_`
    // while that list is being walked.
    parseAll();
    std::vector<AssetError> out;
    for (const Reference& ref : refs_) {
        const SymbolDef* s = symbol(ref.symbol);
        // A quick test first, so that the copy and the search for a line are made only for a
        // reference that has something wrong.
        bool fine = s && !(ref.setsText && s->kind != SymbolKind::Text) &&
                    !(ref.startFrame > 1 && (s->kind != SymbolKind::Clip || ref.startFrame > s->clip->totalFrames));
        if (fine) continue;
        Reference r = ref;
        if (r.line == 0) r.line = lineIn(r.file, r.pointer);
        std::string inst = "instance " + inQuotes(r.instance);
        if (!s) {
            out.emplace_back(r.file, r.clip, r.line, inst + " uses unknown symbol " + inQuotes(r.symbol));
            continue;
        }
        // Both tests run, so an instance that sets a text and a start frame on a shape is reported
        // twice.
        if (r.setsText && s->kind != SymbolKind::Text)
            out.emplace_back(r.file, r.clip, r.line, inst + " sets \"text\" but " + inQuotes(r.symbol) + " is not a text field");
        if (r.startFrame > 1) {
            if (s->kind != SymbolKind::Clip)
                out.emplace_back(r.file, r.clip, r.line, inst + " has \"startFrame\" but " + inQuotes(r.symbol) + " is not a clip");
            else if (r.startFrame > s->clip->totalFrames)
                out.emplace_back(r.file, r.clip, r.line,
                                 inst + " starts on frame " + std::to_string(r.startFrame) + " of " + inQuotes(r.symbol) +
                                     ", which has " + std::to_string(s->clip->totalFrames) + " frames");
        }
    }
    // No clip may contain itself, however deep: it could never be built.
    std::map<std::string, std::vector<std::string>> children;
    // Only clips can contain others, so references to shapes, bitmaps and text fields are left out
    // of the graph.
    for (const Reference& r : refs_)
        if (has(r.symbol) && symbols_.at(r.symbol).kind == SymbolKind::Clip) children[r.clip].push_back(r.symbol);
    // A missing entry reads as 0, not yet seen. Meeting a clip in state 1 means that it is on the
    // path being walked and so contains itself; in state 2 it has been gone through already and
    // needs no second visit.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& clip) {
        state[clip] = 1;
        path.push_back(clip);
        // Looking up a clip without children adds an empty entry, also while the loop that starts
        // the visits runs over the same map. A std::map keeps its iterators and references valid
        // through that.
        for (const std::string& c : children[clip]) {
            if (state[c] == 1) {
                std::string cycle;
                // The path from the repeated clip onwards is the cycle: with A and B on it and B
                // holding A, the message reads "A > B > A".
                auto from = std::find(path.begin(), path.end(), c);
                for (auto it = from; it != path.end(); ++it) cycle += *it + " > ";
                const SymbolDef& s = symbols_.at(c);
                out.emplace_back(s.file, c, symbolLine(s), "clip contains itself (" + cycle + c + ")");
            } else if (state[c] == 0) {
                visit(c);
            }
        }
        path.pop_back();
        state[clip] = 2;
    };
    for (auto& [name, kids] : children)
        if (state[name] == 0) visit(name);
    return out;
}

void AssetLibrary::validate() const {
    // All problems are gathered, but only the first is thrown; a caller who wants the whole list
    // uses problems().
    auto all = problems();
    if (!all.empty()) throw all.front();
}

void AssetLibrary::loadSounds(const fs::path& soundDir) {
    std::error_code ec;
    if (!fs::is_directory(soundDir, ec)) {
        log::warn("sounds: folder " + soundDir.string() + " not found; no sounds loaded");
        return;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(soundDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        auto ext = it->path().extension();
        if (it->is_regular_file() && (ext == ".wav" || ext == ".ogg")) files.push_back(it->path());
    }
    // WAV before OGG of the same name, then by path.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        // Files of one name end up side by side with the WAV first, and the loop below keeps the
        // first it meets. That is how a WAV wins over an OGG.
        if (a.stem() != b.stem()) return a.stem() < b.stem();
        if (a.extension() != b.extension()) return a.extension() == ".wav";
        return a < b;
    });
    for (const auto& f : files) {
        std::string name = f.stem().string();
        // Sounds are known by file name without folder or extension, so "a/click.wav" and
        // "b/click.wav" clash and the second is skipped with a warning. Meeting the very same path
        // again, as when a folder is loaded twice, passes silently.
        if (soundFiles_.count(name)) {
            if (soundFiles_[name] != f)
                log::warn("sounds: " + f.string() + " has the same name as " + soundFiles_[name].string() + "; skipped");
            continue;
        }
        double ms = 0;
        if (f.extension() == ".wav") {
            try {
                ms = wavDurationMs(f);
            } catch (const std::invalid_argument& e) {
                log::error("sounds: " + f.string() + ": malformed WAV header: " + e.what() + "; skipped");
                continue;
            }
        } else {
            // An OGG whose length cannot be read is still registered, with a duration of 0 for
            // unknown, while a WAV with a bad header is left out.
            ms = oggDurationMs(f);
            if (ms == 0) log::debug("sounds: " + f.string() + ": duration unknown");
        }
        soundFiles_[name] = f;
        soundDurations_[name] = ms;
    }
}

// Two levels of damage are told apart: a broken symbol costs just itself, while an error that
// reaches the outer catch costs the file. Each logged error adds one to `problems`.
void AssetLibrary::loadArtFileLeniently(const fs::path& file, int& problems) {
    try {
        for (const AssetError& e : loadArtFileSkippingBroken(file)) {
            log::error(std::string(e.what()) + " (symbol skipped)");
            ++problems;
        }
    } catch (const AssetError& e) {
        log::error(std::string(e.what()) + " (file skipped)");
        ++problems;
    }
}

int AssetLibrary::loadAll(const AssetDirs& dirs, bool strict) {
    int count = 0;
    // The same counter goes to the walk and to the loader, so folder and file problems add up in
    // one number. In strict mode the first error is thrown instead. A missing folder is just a
    // warning in both modes.
    forEachArtFile(dirs, strict, count, [&](const fs::path& f) {
        if (strict)
            loadArtFile(f);
        else
            loadArtFileLeniently(f, count);
    });
    if (strict) {
        validate();
    } else {
        // References can be judged only now that the files are in, since a clip may use a symbol
        // from a file loaded after it.
        for (const auto& e : problems()) {
            log::error(e.what());
            ++count;
        }
    }
    if (!dirs.sounds.empty()) loadSounds(dirs.sounds);
    if (!dirs.fonts.empty()) fontDir = dirs.fonts;
#ifdef __GLIBC__
    malloc_trim(0);  // the parsed documents are gone: hand their memory back
#endif
    return count;
}

const SymbolDef* AssetLibrary::symbol(const std::string& name) const {
    // A symbol still waiting is parsed by this lookup, so the first call for a name may take
    // longer, log errors and read a picture from disk. Null means the name is unknown or its
    // symbol was broken.
    auto it = symbols_.find(name);
    if (it != symbols_.end()) return &it->second;
    return waiting_.count(name) ? parseWaiting(name) : nullptr;
}

// For callers that cannot go on without the symbol: the null of symbol() becomes an exception
// here.
const SymbolDef& AssetLibrary::require(const std::string& name) const {
    const SymbolDef* s = symbol(name);
    if (!s) throw AssetError("", name, 0, "no such symbol in the asset library");
    return *s;
}

Color AssetLibrary::colour(std::string_view name, Color fallback) const {
    // Knows the shared colours only; what a file defines in its own "palette" is not found here. A
    // missing name is logged at each call.
    auto it = palette_.find(name);
    if (it != palette_.end()) return it->second;
    log::warn("assets: no colour " + inQuotes(name) + " in the palette");
    return fallback;
}

fs::path installedAssetDir(const fs::path& exe) {
    if (exe.empty()) return {};
    std::error_code ec;
    // Goes up from the program's folder to its prefix: "/usr/bin/game" leads to
    // "/usr/share/brindlemoor". The folder counts only if it has an "art" folder inside; otherwise
    // the result is empty.
    fs::path dir = exe.parent_path().parent_path() / "share" / "brindlemoor";
    if (fs::is_directory(dir / "art", ec)) return dir.lexically_normal();
    return {};
}

AssetRoots assetRoots() {
    // The environment comes first, then an installed copy, then the build tree. A variable that is
    // set but empty counts as not set. The folder it names serves as both the source and the
    // generated root.
    if (const char* env = std::getenv("BRINDLEMOOR_ASSETS"); env && *env) return {env, env, "environment"};
    std::error_code ec;
    // On Linux this link names the running program's file. If it cannot be read, an empty path
    // goes on, which installedAssetDir takes as not installed.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (fs::path installed = installedAssetDir(ec ? fs::path{} : exe); !installed.empty())
        return {installed, installed, "installed"};
    return {BM_ASSET_SRC, BM_ASSET_GEN, "build tree"};
}

fs::path defaultAssetDir() { return assetRoots().source; }

AssetDirs defaultAssetDirs() {
    AssetRoots roots = assetRoots();
    AssetDirs dirs;
    dirs.fonts = "/usr/share/fonts/opentype/comic-neue";
    // The source art comes before the generated art, so its shared colours are known when the
    // generated files load. None of these folders is tested here; the loaders warn about an art or
    // sound folder that is missing.
    dirs.art = {roots.source / "art", roots.generated / "art-gen"};
    dirs.sounds = roots.generated / "sounds";
    return dirs;
}

}  // namespace eng
