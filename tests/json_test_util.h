// A strict JSON reader for the tests (RFC 8259: one value, no trailing
// commas, no comments, escapes checked, valid UTF-8 required), so that the
// machine-readable output is read back the way any JSON library would.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace json_test {

// A parsed JSON value as a tagged record: kind says which one of boolean, number, text, items or
// members holds the data, and the fields for other kinds stay at their defaults.
struct value {
    // A default-constructed value is NUL, so the lookups below and parse() on failure both give a
    // null.
    enum kind_t { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<value> items;
    // Members are kept sorted by name, and a name can appear only once because parse_object
    // rejects duplicates.
    std::map<std::string, value> members;

    bool is_null() const { return kind == NUL; }
    // The member of an object (a null value when there is none).
    const value& operator[](const std::string& name) const
    {
        // A missing member returns this shared null rather than throwing. Lookups can therefore be
        // chained, as in v["a"]["b"], which is null when any step is missing.
        static const value none;
        auto it = members.find(name);
        return it == members.end() ? none : it->second;
    }
    const value& operator[](size_t k) const
    {
        static const value none;
        // An index past the end, or any index on a value that is not an array, gives the shared
        // null.
        return k < items.size() ? items[k] : none;
    }
    bool has(const std::string& name) const { return members.count(name) != 0; }
};

class reader {
public:
    // Only a reference to text is stored, so the text must outlive the reader.
    explicit reader(const std::string& text) : s_(text) {}

    // The document; false with a message in error() when it is not JSON.
    bool parse(value* out)
    {
        skip_space();
        // One value, with optional blanks before and after it, must make up the whole text. For
        // example, "1 2" fails here with "text after the value" at byte 2.
        if (!parse_value(out, 0))
            return false;
        skip_space();
        if (pos_ != s_.size())
            return fail("text after the value");
        return true;
    }
    const std::string& error() const { return error_; }

private:
    const std::string& s_;
    size_t pos_ = 0;
    std::string error_;

    // Only the first message is kept, so the innermost failure is what error() reports even after
    // the callers above it also fail.
    bool fail(const std::string& why)
    {
        if (error_.empty())
            error_ = why + " at byte " + std::to_string(pos_);
        return false;
    }
    void skip_space()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            pos_++;
    }
    bool literal(const char* word)
    {
        const std::string w = word;
        // compare() clamps at the end of the text. A truncated "tru" therefore differs from "true"
        // and fails instead of reading past the end.
        if (s_.compare(pos_, w.size(), w) != 0)
            return fail("bad literal");
        pos_ += w.size();
        return true;
    }
    bool parse_value(value* v, int depth)
    {
        // Top-level values have depth 0 and each array or object adds one. So 65 nested brackets
        // parse, and a 66th fails before the recursion can grow the stack further.
        if (depth > 64)
            return fail("too deep");
        if (pos_ >= s_.size())
            return fail("end of text");
        const char c = s_[pos_];
        if (c == '{')
            return parse_object(v, depth);
        if (c == '[')
            return parse_array(v, depth);
        if (c == '"') {
            v->kind = value::STRING;
            return parse_string(&v->text);
        }
        if (c == 't' || c == 'f') {
            v->kind = value::BOOL;
            v->boolean = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            v->kind = value::NUL;
            return literal("null");
        }
        // Any other first character is taken as a number. Text such as "x" therefore fails in
        // parse_number with "number expected".
        v->kind = value::NUMBER;
        return parse_number(&v->number);
    }
    bool parse_object(value* v, int depth)
    {
        v->kind = value::OBJECT;
        // Skips the '{'; parse_value calls this only when that brace is the current byte.
        pos_++;
        skip_space();
        // The empty object is handled before the loop, because the loop requires a member name.
        // That also makes "{,}" and trailing commas such as {"a":1,} fail.
        if (pos_ < s_.size() && s_[pos_] == '}') {
            pos_++;
            return true;
        }
        for (;;) {
            skip_space();
            std::string name;
            if (pos_ >= s_.size() || s_[pos_] != '"' || !parse_string(&name))
                return fail("object member name");
            // A repeated name is an error rather than a silent overwrite.
            if (v->members.count(name))
                return fail("duplicate member " + name);
            skip_space();
            if (pos_ >= s_.size() || s_[pos_++] != ':')
                return fail("':' expected");
            skip_space();
            // operator[] inserts the member before its value is parsed, so the duplicate check
            // above must run before this line.
            if (!parse_value(&v->members[name], depth + 1))
                return false;
            skip_space();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                pos_++;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '}') {
                pos_++;
                return true;
            }
            return fail("',' or '}' expected");
        }
    }
    bool parse_array(value* v, int depth)
    {
        v->kind = value::ARRAY;
        pos_++;
        skip_space();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            pos_++;
            return true;
        }
        for (;;) {
            skip_space();
            // The slot is appended first and parsed in place, so a failure leaves a partly filled
            // item at the back.
            v->items.emplace_back();
            if (!parse_value(&v->items.back(), depth + 1))
                return false;
            skip_space();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                pos_++;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == ']') {
                pos_++;
                return true;
            }
            return fail("',' or ']' expected");
        }
    }
    // Encodes a code point in one to four bytes by its range. For example, 0xE9 (< 0x800) becomes
    // 0xC3 0xA9.
    static void put_utf8(unsigned long cp, std::string* out)
    {
        if (cp < 0x80) {
            *out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out += static_cast<char>(0xC0 | (cp >> 6));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += static_cast<char>(0xE0 | (cp >> 12));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (cp >> 18));
            *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool hex4(unsigned long* cp)
    {
        // Four hex digits must remain in the text before any is read.
        if (pos_ + 4 > s_.size())
            return fail("short \\u escape");
        *cp = 0;
        for (int k = 0; k < 4; k++) {
            const char h = s_[pos_++];
            int d = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                                                     : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
            if (d < 0)
                return fail("bad \\u escape");
            *cp = *cp * 16 + static_cast<unsigned long>(d);
        }
        return true;
    }
    // A UTF-8 sequence copied whole; false when it is not a valid one.
    bool copy_utf8(std::string* out)
    {
        const unsigned char c = static_cast<unsigned char>(s_[pos_]);
        // The lead byte sets the sequence length: 0xC2–0xDF gives 2, 0xE0–0xEF gives 3, and
        // 0xF0–0xF4 gives 4. Continuation bytes 0x80–0xBF and the leads 0xC0–0xC1 give 0 and fail.
        int n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        if (c >= 0xF5)
            n = 0;
        if (n == 0 || pos_ + static_cast<size_t>(n) > s_.size())
            return fail("invalid UTF-8");
        // Each following byte must have the form 10xxxxxx before the bytes are copied unchanged.
        for (int k = 1; k < n; k++)
            if ((static_cast<unsigned char>(s_[pos_ + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return fail("invalid UTF-8");
        out->append(s_, pos_, static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return true;
    }
    bool parse_string(std::string* out)
    {
        // Skips the opening quote. Callers check that the current byte is '"' before calling.
        pos_++;
        while (pos_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                pos_++;
                return true;
            }
            // Bytes below 0x20 must be escaped inside a JSON string, so a raw tab or line feed
            // fails here.
            if (c < 0x20)
                return fail("raw control character in a string");
            // Non-ASCII bytes are checked and copied as whole sequences. They are never split into
            // single bytes.
            if (c >= 0x80) {
                if (!copy_utf8(out))
                    return false;
                continue;
            }
            // The byte is consumed here. Plain ASCII is then copied as is, and a backslash goes on
            // to read its escape letter.
            pos_++;
            if (c != '\\') {
                *out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size())
                return fail("escape at the end");
            const char e = s_[pos_++];
            switch (e) {
            case '"': *out += '"'; break;
            case '\\': *out += '\\'; break;
            case '/': *out += '/'; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'u': {
                unsigned long cp = 0;
                if (!hex4(&cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDFFF)
                    return fail("surrogate escapes are not written here");
                put_utf8(cp, out);
                break;
            }
            default:
                return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }
    bool parse_number(double* out)
    {
        // The token is scanned by the JSON grammar first, and only the checked span is handed to
        // strtod.
        const size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-')
            pos_++;
        if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_])))
            return fail("number expected");
        // A leading zero stands alone. In "01" only the "0" is taken, and the "1" then fails as
        // text after the value or a missing separator.
        if (s_[pos_] == '0')
            pos_++;
        else
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                pos_++;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            pos_++;
            // A '.' must be followed by at least one digit, so "1." fails here.
            if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_])))
                return fail("digit after '.'");
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                pos_++;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            pos_++;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-'))
                pos_++;
            // An exponent needs at least one digit after its optional sign. For example, "1e+"
            // fails here, while "1e+5" gives 100000.
            if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_])))
                return fail("digit in exponent");
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
                pos_++;
        }
        *out = std::strtod(s_.substr(start, pos_ - start).c_str(), nullptr);
        return true;
    }
};

// The document of text, or a null value and a failure message in *error.
inline value parse(const std::string& text, std::string* error)
{
    // Default-constructed, so it is null until parse fills it.
    value v;
    reader r(text);
    if (!r.parse(&v)) {
        *error = r.error();
        // On failure a fresh null is returned rather than the partly filled v, and *error holds
        // the reader's first message.
        return value();
    }
    // An empty *error marks success, so callers can test it alone.
    error->clear();
    return v;
}

}  // namespace json_test
