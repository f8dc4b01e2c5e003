/*
 * Parses a manifest by recursive descent over one string, with a single position that moves only
 * forward. manifest() reads the outer map and calls entry() for each key, which calls value() for
 * each field; value() calls itself for the content of Some. The token helpers skip blanks and
 * comments before they read, so callers do so only ahead of a bare peek(). The first mismatch ends
 * the parse through fail(), and no partial result is returned.
 */
#include "tests/tools/assetgen/manifest_reader.hpp"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace assetgen_test {

namespace {

class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}

  Manifest manifest() {
    Manifest m;
    expect('(');
    expect('{');
    // The closing brace is tested at the top of each round, which is what lets a comma stand
    // before it. A second comma in a row fails in text(), which wants a quote.
    while (true) {
      blanks();
      if (peek() == '}') break;
      const std::string key = text();
      expect(':');
      Entry e = entry();
      // The check runs once the entry has been read, so the reported position lies behind the
      // repeated entry, not at its key.
      if (m.entries.count(key)) fail("key defined twice: " + key);
      m.order.push_back(key);
      m.entries.emplace(key, std::move(e));
      blanks();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() != '}') fail("expected ',' or '}'");
    }
    expect('}');
    blanks();
    if (peek() == ',') ++pos_;
    expect(')');
    blanks();
    if (pos_ != s_.size()) fail("trailing characters after the manifest");
    return m;
  }

 private:
  // Line and column are counted from the start only when needed. Both begin at 1 and columns count
  // bytes: a fault at index 3 of "(", newline, space, "{" is reported as 2:2.
  [[noreturn]] void fail(const std::string& what) const {
    int line = 1, col = 1;
    for (std::size_t i = 0; i < pos_ && i < s_.size(); ++i) {
      if (s_[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    throw std::runtime_error(what + " at " + std::to_string(line) + ":" + std::to_string(col));
  }
  // The null character stands for the end of the text, so callers can compare without a bounds
  // check of their own.
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  void blanks() {
    while (pos_ < s_.size()) {
      if (std::isspace(static_cast<unsigned char>(s_[pos_]))) {
        ++pos_;
      } else if (s_.compare(pos_, 2, "//") == 0) {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }
  void expect(char c) {
    blanks();
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  std::string text() {
    blanks();
    if (peek() != '"') fail("expected a text in double quotes");
    ++pos_;
    std::string out;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      if (s_[pos_] == '\\' || s_[pos_] == '\n') fail("escapes and line breaks are not used in manifests");
      out += s_[pos_++];
    }
    if (peek() != '"') fail("unterminated text");
    ++pos_;
    return out;
  }
  std::string identifier() {
    blanks();
    std::string out;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) out += s_[pos_++];
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0]))) fail("expected an identifier");
    return out;
  }
  Value value() {
    blanks();
    Value v;
    const char c = peek();
    if (c == '"') {
      v.type = Value::Type::Text;
      v.text = text();
    } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      const std::size_t start = pos_;
      ++pos_;
      while (std::isdigit(static_cast<unsigned char>(peek())) || peek() == '.' || peek() == 'e' || peek() == 'E') ++pos_;
      v.type = Value::Type::Number;
      v.number = std::strtod(s_.substr(start, pos_ - start).c_str(), nullptr);
    } else {
      const std::string id = identifier();
      if (id == "Some") {
        expect('(');
        v.type = Value::Type::Some;
        // The recursion adds exactly one element, which users of a Some value rely on when they
        // read inner[0].
        v.inner.push_back(value());
        expect(')');
      } else if (id == "None") {
        v.type = Value::Type::None;
      } else {
        v.type = Value::Type::Identifier;
        v.text = id;
      }
    }
    return v;
  }
  Entry entry() {
    Entry e;
    e.kind = identifier();
    expect('(');
    while (true) {
      blanks();
      if (peek() == ')') break;
      const std::string field = identifier();
      expect(':');
      if (e.fields.count(field)) fail("field given twice: " + field);
      e.fields.emplace(field, value());
      blanks();
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() != ')') fail("expected ',' or ')'");
    }
    expect(')');
    return e;
  }

  // Only a reference is held, so the text must outlive the reader. read_manifest meets this by
  // using a temporary reader within one expression.
  const std::string& s_;
  std::size_t pos_ = 0;
};

}  // namespace

Manifest read_manifest(const std::string& text) { return Reader(text).manifest(); }

}  // namespace assetgen_test
