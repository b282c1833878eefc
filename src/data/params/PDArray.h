// PDArray: an ordered list of shared value holders, nestable with PDTable.
//
// Reads of a missing index or of another kind log "PDArray can not get:" + index and return
// 0, "" or null; writes replace the value of an existing element of the same kind, otherwise
// log "PDArray can not set:" + index and change nothing. Only tables and arrays are appended
// from outside; other holders are added through mData (public, as the game's code expects).
#pragma once

#include <any>
#include <string>
#include <vector>

#include "data/params/ParamData.h"
#include "data/params/PDTable.h"

class PDArray : public ParamData {
 public:
  static constexpr EPDType kKind = EPDType::Array;
  EPDType GetDataType() const override { return EPDType::Array; }

  void Clear() { mData.clear(); }
  int GetCount() const { return static_cast<int>(mData.size()); }
  bool HasValue(int index) const { return index >= 0 && index < GetCount(); }

  int32_t GetInt(int index) const;
  uint32_t GetUInt(int index) const;
  float GetFloat(int index) const;
  std::string GetString(int index) const;
  std::any GetObject(int index) const;
  PDTablePtr GetTable(int index) const;
  PDArrayPtr GetArray(int index) const;

  void SetInt(int index, int32_t data);
  void SetUInt(int index, uint32_t data);
  void SetFloat(int index, float data);
  void SetString(int index, std::string data);
  void SetObject(int index, std::any data);
  void SetTable(int index, PDTablePtr data);
  void SetArray(int index, PDArrayPtr data);

  /// Appends a new empty table / array and returns it.
  PDTablePtr AddTable();
  PDArrayPtr AddArray();

  std::vector<ParamDataPtr> mData;

 private:
  template <class H>
  H* Find(int index) const;
  template <class H, class V>
  V Read(int index, V fallback) const;
  template <class H, class V>
  void Write(int index, V&& data);
};
