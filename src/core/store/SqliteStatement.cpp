/*
 * Wraps one sqlite3 statement through prepare, bind, step and column reads. A failed bind sets
 * failed_, so step and execute refuse to run until reset clears it. A null statement turns every
 * call into a no-op that returns false, 0 or empty text. Callers bind, then step through rows or
 * execute, then reset to run the statement again.
 */
#include "core/store/SqliteStatement.h"

#include <limits>

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) {
  // A null connection, or SQL longer than an int can hold (prepare takes an int length), leaves
  // statement_ null.
  if (!database || sql.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return;
  if (sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
    // Prepare may leave a handle set even when it fails, and finalize accepts null, so it is
    // always called here.
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::bind(int index, const std::string& text) {
  if (statement_ &&
      sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
    failed_ = true;
  }
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const std::optional<std::string>& text) {
  if (text) return bind(index, *text);
  if (statement_ && sqlite3_bind_null(statement_, index) != SQLITE_OK) failed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, int64_t number) {
  if (statement_ && sqlite3_bind_int64(statement_, index, number) != SQLITE_OK) failed_ = true;
  return *this;
}

SqliteStatement& SqliteStatement::bind(int index, const Value& value) {
  if (value.is_string()) return bind(index, value.get_ref<const std::string&>());
  if (value.is_number_float()) {
    if (statement_ && sqlite3_bind_double(statement_, index, value.get<double>()) != SQLITE_OK) failed_ = true;
    return *this;
  }
  // Integral numbers and booleans go through integerValue; null, arrays and objects bind NULL.
  if (value.is_number() || value.is_boolean()) return bind(index, integerValue(value));
  return bind(index, std::optional<std::string>());
}

bool SqliteStatement::step() {
  if (!statement_ || failed_) return false;
  const int result = sqlite3_step(statement_);
  // An error leaves both completed_ and the result false; only SQLITE_DONE sets completed_.
  completed_ = result == SQLITE_DONE;
  return result == SQLITE_ROW;
}

bool SqliteStatement::execute() {
  if (!statement_ || failed_) return false;
  int result = sqlite3_step(statement_);
  while (result == SQLITE_ROW) result = sqlite3_step(statement_);
  return result == SQLITE_DONE;
}

void SqliteStatement::reset() {
  if (!statement_) return;
  sqlite3_reset(statement_);
  // sqlite3_reset keeps the old bindings; clearing them makes any parameter left unbound read as
  // NULL on the next run.
  sqlite3_clear_bindings(statement_);
  failed_ = false;
  completed_ = false;
}

std::string SqliteStatement::text(int column) const {
  const auto* bytes = statement_ ? sqlite3_column_text(statement_, column) : nullptr;
  if (!bytes) return {};
  // The byte count is taken after column_text, so it is the UTF-8 length and embedded NUL bytes
  // are kept.
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

int64_t SqliteStatement::integer(int column) const { return statement_ ? sqlite3_column_int64(statement_, column) : 0; }

int SqliteStatement::columnCount() const { return statement_ ? sqlite3_column_count(statement_) : 0; }

std::string SqliteStatement::columnName(int column) const {
  const char* name = statement_ ? sqlite3_column_name(statement_, column) : nullptr;
  return name ? name : "";
}
