#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// One prepared statement, finalized when it goes out of scope. A statement that failed to prepare
// binds nothing and steps to failure, so callers can treat both the same way.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* database, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool isPrepared() const { return statement_ != nullptr; }

  // Parameters are numbered from 1. A nil text binds NULL; a Value binds as its own type.
  SqliteStatement& bind(int index, const std::string& text);
  SqliteStatement& bind(int index, const std::optional<std::string>& text);
  SqliteStatement& bind(int index, int64_t number);
  SqliteStatement& bind(int index, const Value& value);

  // Binds the arguments to parameters 1, 2, ... in order.
  template <class... Args>
  SqliteStatement& bindAll(const Args&... args) {
    [[maybe_unused]] int index = 0;
    (bind(++index, args), ...);
    return *this;
  }

  // Moves to the next row: true while there is one; false at the end and on failure.
  bool step();
  // True once step() has passed the last row; false while rows remain and after a failure.
  bool completed() const { return completed_; }
  // Runs a statement that yields no rows: true when it completed.
  bool execute();
  // Makes the statement ready to run again with new values.
  void reset();

  // Column reads of the current row; a NULL text reads as the empty text, a NULL number as 0.
  std::string text(int column) const;
  int64_t integer(int column) const;
  int columnCount() const;
  std::string columnName(int column) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
  bool failed_ = false;
  bool completed_ = false;
};
