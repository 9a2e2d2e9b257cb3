// `axle store list | get KEY | set KEY VALUE | reset`: the stored progress in the data
// directory, read and written the way the game does (a corrupt file is set aside first).
//
//   list   every key and value, one "KEY VALUE" line each, sorted by key
//   get    the value of KEY; exit 1 when it is not stored
//   set    stores VALUE as an int when it is written as one ("12", "-3"), as a float when it
//          has a point or an exponent ("0.5", "1e-3", "2.0"); anything else is refused
//   reset  removes every key (the file is replaced atomically)
//
// A key or value that cannot be stored is a usage error (app/usage_error.h).
#pragma once

#include <filesystem>
#include <string>

namespace axle {

struct StoreOptions {
  std::filesystem::path dataDir;  // empty: the default data directory
  std::string action;             // list, get, set or reset
  std::string key;
  std::string value;
};

int runStore(const StoreOptions& options);

}  // namespace axle
