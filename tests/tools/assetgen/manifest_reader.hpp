// A strict reader for the asset manifests the generator writes, used by the
// tests to check the pack the way the game's asset server will read it:
//   ( { "key": Kind(field: value, ...), ... } )
// with line comments, trailing commas, text values in double quotes, numbers,
// bare identifiers and `Some(value)` / `None` for optional fields.
// read_manifest throws std::runtime_error with the line and column of the
// first fault.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen_test {

struct Value {
  enum class Type { Text, Number, Identifier, Some, None } type = Type::None;
  std::string text;      // Text and Identifier
  double number = 0.0;   // Number
  std::vector<Value> inner;  // Some: exactly one
};

struct Entry {
  std::string kind;  // File, Image, TextureAtlasLayout, Folder, Files
  std::map<std::string, Value> fields;
};

struct Manifest {
  std::vector<std::string> order;  // keys in file order
  std::map<std::string, Entry> entries;
};

Manifest read_manifest(const std::string& text);

}  // namespace assetgen_test
