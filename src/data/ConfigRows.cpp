/*
 * Parses a table's XML and hands the rows with a positive key to the caller's function, in order.
 */
#include "data/ConfigRows.h"

#include "data/SimpleXml.h"

void ConfigRows::FromResource(const char* path, const RowFn& row, std::string_view keyAttr) {
  SimpleXml xml;
  xml.Parse(path, false, true);
  EachRow(xml, keyAttr, row);
}

void ConfigRows::FromText(std::string_view text, const RowFn& row, std::string_view keyAttr) {
  SimpleXml xml;
  xml.ParseText(text);
  EachRow(xml, keyAttr, row);
}

void ConfigRows::EachRow(const SimpleXml& xml, std::string_view keyAttr, const RowFn& row) {
  for (int i = 0; i < xml.GetNodeCount(); ++i) {
    // The fallback 0 makes a row without the attribute fail the test below.
    const int key = xml.GetAttrib_Int(i, keyAttr, 0);
    if (key > 0) row(xml, i, key);
  }
}
