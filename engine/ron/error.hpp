#pragma once
// engine::ron::Error: the first fault the object-notation reader met, with its
// kind, its details and its position (line and column, both from 1; the
// column counts characters, a tab is one).
//
// message() gives "<line>:<column>: <description>", for example
//   "3:5: Unexpected missing field named `height` in `DisplayConfig`"
//   "1:14: Unexpected variant named `Pawnn` in enum `EnemyMobType`, expected one of `Pawn`, `Drone`, or `Shelly` instead"
// failure_message() prefixes it the way the game reports a built-in text that
// does not read: "Failed to parse <Resource> from '<file>': <message()>".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ron {

enum class ErrorKind {
  UnexpectedEnd,         // the text ends inside a value
  UnclosedBlockComment,  // a /* comment is still open at the end of the text
  TrailingCharacters,    // something other than blanks and comments after the top value
  NestingLimit,          // values nested deeper than Parser::nesting_limit
  InvalidUtf8,           // the text is not valid UTF-8
  UnexpectedCharacter,   // no value can start with this character (found)
  ExpectedIdentifier,    // a field or variant name is not a bare identifier
  ExpectedColon,         // a field or map key is not followed by ':'
  ExpectedComma,         // two elements are not separated by ','
  ExpectedRecord,        // a record does not open with '(' (name = the record)
  DifferentRecordName,   // another name stands before a record (name = expected, found)
  DuplicateField,        // a field given twice (field, name = the record)
  MissingField,          // a required field absent at ')' (field = first absent, name = the record)
  ExpectedList,          // no '['
  ExpectedMap,           // no '{'
  ExpectedTuple,         // a tuple does not open with '('
  ExpectedTupleEnd,      // a tuple or payload has more elements than it takes
  WrongLength,           // a tuple or payload has fewer (expected_length, found_length)
  UnknownVariant,        // a name that the enumeration lacks (found, expected names, name = enumeration)
  ExpectedPayload,       // a variant that carries a payload without '(' (name = variant)
  ExpectedOption,        // neither `Some(...)` nor `None`
  ExpectedBool,          // neither `true` nor `false`
  ExpectedInteger,       // not a whole number (or a sign before an unsigned one)
  IntegerOutOfRange,     // a whole number beyond its field's width (name = "u8", "i32", ...)
  ExpectedFloat,         // not a number
  FloatOutOfRange,       // a finite number beyond the float's range (name = "f32")
  ExpectedString,        // no opening '"'
  InvalidEscape,         // an unknown or malformed escape in a string or character
  ExpectedChar,          // a malformed character literal
  InvalidValue,          // a check of the binding rejected the value (text)
};

struct Position {
  std::size_t line = 1;
  std::size_t column = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Error {
  ErrorKind kind = ErrorKind::UnexpectedEnd;
  Position position;
  std::string name;                   // record, enumeration, variant or integer type, per kind
  std::string found;                  // the name or character found
  std::string field;                  // the field of DuplicateField and MissingField
  std::vector<std::string> expected;  // the accepted variant names, in declared order
  std::size_t expected_length = 0;    // WrongLength
  std::size_t found_length = 0;       // WrongLength
  std::string text;                   // InvalidValue

  // The fault in words, without its position.
  std::string description() const;
  // "<line>:<column>: <description>".
  std::string message() const;
};

// The short name of a kind, e.g. "MissingField".
std::string_view kind_name(ErrorKind kind);

// "Failed to parse <resource> from '<file>': <error.message()>".
std::string failure_message(std::string_view resource, std::string_view file, const Error& error);

}  // namespace engine::ron
