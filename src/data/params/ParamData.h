// ParamData: the typed value holders of the parameter tables.
//
// A holder keeps one value of one kind (EPDType). Holders are shared by reference
// (std::shared_ptr): storing a table or array in another one does not copy it. PDObject keeps
// any value as std::any (a std::shared_ptr inside it is shared, not copied).
// Not thread-safe: a table is built by one thread and then handed over whole.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

enum class EPDType {
  Unknow = 0,
  Int = 1,
  UInt = 2,
  Int16 = 3,
  UInt16 = 4,
  Byte = 5,
  SByte = 6,
  Float = 7,
  Double = 8,
  String = 9,
  Bool = 10,
  Enum = 11,
  Object = 12,
  Table = 13,
  Array = 14,
};

class ParamData {
 public:
  ParamData() = default;
  virtual ~ParamData() = default;
  ParamData(const ParamData&) = delete;
  ParamData& operator=(const ParamData&) = delete;

  /// The holder's kind (constant per holder class).
  EPDType DataType() const { return GetDataType(); }
  virtual EPDType GetDataType() const = 0;

 protected:
  EPDType mDataType = EPDType::Unknow;  // kept as in every holder; the kind comes from GetDataType
};

/// One holder class per kind: private mData, Get() and Set(data).
template <class T, EPDType Kind>
class PDValue : public ParamData {
 public:
  using ValueType = T;
  static constexpr EPDType kKind = Kind;
  PDValue() = default;
  explicit PDValue(T data) : mData(std::move(data)) {}
  EPDType GetDataType() const override { return Kind; }
  const T& Get() const { return mData; }
  void Set(T data) { mData = std::move(data); }

 private:
  T mData{};
};

using PDInt = PDValue<int32_t, EPDType::Int>;
using PDUInt = PDValue<uint32_t, EPDType::UInt>;
using PDInt16 = PDValue<int16_t, EPDType::Int16>;
using PDUInt16 = PDValue<uint16_t, EPDType::UInt16>;
using PDSByte = PDValue<int8_t, EPDType::SByte>;
using PDByte = PDValue<uint8_t, EPDType::Byte>;
using PDFloat = PDValue<float, EPDType::Float>;
using PDDouble = PDValue<double, EPDType::Double>;
using PDString = PDValue<std::string, EPDType::String>;
using PDBool = PDValue<bool, EPDType::Bool>;
using PDEnum = PDValue<int32_t, EPDType::Enum>;
using PDObject = PDValue<std::any, EPDType::Object>;

class PDTable;
class PDArray;
using ParamDataPtr = std::shared_ptr<ParamData>;
using PDTablePtr = std::shared_ptr<PDTable>;
using PDArrayPtr = std::shared_ptr<PDArray>;
