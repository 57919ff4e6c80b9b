// SPDX-License-Identifier: MIT
// The process's place among the host's names: a working directory for a while, and whether a
// name is there at all.
#pragma once

#include <string>

namespace vd {

// In `dir` while it lives; back where it was afterwards. Throws std::runtime_error ("cannot
// enter DIR: why") when the directory cannot be entered.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  int back_;
};

// Whether `path` names an entry, a link counting as one whatever it points at; a name that
// cannot be looked up counts as none.
bool NameExists(const std::string& path);

}  // namespace vd
