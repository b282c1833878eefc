// ConfigRows: how the configuration tables read their XML: the resource by path (or, for tests
// and tools, a text), one call per row whose key attribute ("id", or "lang" for the name table)
// is a positive number, in file order. Rows without one are skipped. Main thread.
#pragma once

#include <functional>
#include <string_view>

class SimpleXml;

class ConfigRows {
 public:
  /// One row: the reader, the row's index in it and the row's key (> 0).
  using RowFn = std::function<void(const SimpleXml& xml, int row, int key)>;

  /// Reads the resource at `path` (a missing one logs an error and yields no rows).
  static void FromResource(const char* path, const RowFn& row, std::string_view keyAttr = "id");
  static void FromText(std::string_view text, const RowFn& row, std::string_view keyAttr = "id");

 private:
  static void EachRow(const SimpleXml& xml, std::string_view keyAttr, const RowFn& row);
};
